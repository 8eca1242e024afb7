/*
 * Builds a canonical 44-byte RIFF/WAVE header for 16-bit stereo PCM, appends the samples
 * little-endian, and writes the whole buffer to a file.
 */
#include "platform/WavWriter.h"

#include "data/FileAccess.h"

namespace {
// Writes the low `bytes` bytes of value, least significant first; for example, 36 with 4 bytes
// gives 24 00 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

std::vector<std::uint8_t> EncodeWav16Stereo(const std::vector<std::int16_t>& samples, int rate) {
  // Each 16-bit sample takes two bytes; stereo frames are already interleaved in samples.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
  // data.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 2, 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  // Byte rate: 2 channels × 2 bytes per sample, so 44100 Hz gives 176400.
  PutLe(out, static_cast<std::uint32_t>(rate) * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

void WriteWav16Stereo(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  WriteFileReplacing(path, EncodeWav16Stereo(samples, rate));
}
