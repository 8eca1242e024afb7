/*
 * Implements the bounded reader, the growing writer and the BER helpers built on them. Every
 * TStreamReader read goes through a bounds check against its own span, and failures throw
 * EKelDataError through FailAt, which adds BaseOffset_ so that a nested reader from TakeReader
 * reports offsets in the whole file. Numbers are written high group first in 7-bit groups, with
 * the top bit marking that more follow; strings are a BER length followed by the raw bytes. The
 * whole-file helpers turn EKelFileError into EKelDataError, so callers catch one type.
 */
#include "data/StreamUtils.h"

#include <cstring>

#include "data/FileAccess.h"

TStreamReader::TStreamReader(std::span<const std::uint8_t> bytes, std::string fileName, std::size_t baseOffset)
    : Bytes_(bytes), FileName_(std::make_shared<const std::string>(std::move(fileName))), BaseOffset_(baseOffset) {}

TStreamReader::TStreamReader(std::span<const std::uint8_t> bytes, std::shared_ptr<const std::string> fileName,
                             std::size_t baseOffset)
    : Bytes_(bytes), FileName_(std::move(fileName)), BaseOffset_(baseOffset) {}

void TStreamReader::Fail(const std::string& problem) const { FailAt(problem, Position_); }

void TStreamReader::FailAt(const std::string& problem, std::size_t position) const {
  throw EKelDataError(*FileName_ + ": " + problem + " at byte " + std::to_string(BaseOffset_ + position));
}

// Seeking exactly to Size() is allowed and leaves the reader at its end.
void TStreamReader::Seek(std::size_t position) {
  if (position > Bytes_.size()) Fail("seek past the end of the data");
  Position_ = position;
}

std::uint8_t TStreamReader::ReadByte() {
  if (Position_ >= Bytes_.size()) Fail("unexpected end of data");
  return Bytes_[Position_++];
}

void TStreamReader::ReadBytes(void* destination, std::size_t count) {
  auto bytes = Take(count);
  // The guard keeps memcpy from being called with a null destination when the count is zero.
  if (count > 0) std::memcpy(destination, bytes.data(), count);
}

std::span<const std::uint8_t> TStreamReader::Take(std::size_t count) {
  // Comparing count with Remaining(), rather than adding it to Position_, means a huge count
  // cannot wrap around and pass the check.
  if (count > Remaining()) Fail("unexpected end of data (" + std::to_string(count) + " bytes needed, " + std::to_string(Remaining()) + " left)");
  auto result = Bytes_.subspan(Position_, count);
  Position_ += count;
  return result;
}

TStreamReader TStreamReader::TakeReader(std::size_t count) {
  // The child's base is taken before Take moves past its bytes: a parent with base 100 at position
  // 20 gives a child whose byte 0 is reported as byte 120.
  std::size_t start = FileOffset();
  return TStreamReader(Take(count), FileName_, start);
}

std::size_t TStreamReader::CheckLength(std::int32_t length, const char* what) const {
  if (length < 0) Fail(std::string("negative ") + what + " " + std::to_string(length));
  if (static_cast<std::size_t>(length) > Remaining())
    Fail(std::string(what) + " " + std::to_string(length) + " exceeds the " + std::to_string(Remaining()) + " bytes that remain");
  return static_cast<std::size_t>(length);
}

void TStreamWriter::WriteBytes(const void* data, std::size_t count) {
  auto bytes = static_cast<const std::uint8_t*>(data);
  Bytes_.insert(Bytes_.end(), bytes, bytes + count);
}

// Any count of bytes is accepted; bits shifted out at the top are lost.
std::int32_t ReadBerNumber(TStreamReader& stream) { return stream.ReadBer(); }

// Counts 7-bit groups: 127 needs 1 byte, 128 needs 2 (bits >> 7 is 1), and any negative value,
// taken as its unsigned bits, needs all 5, since 5 × 7 = 35 bits cover 32.
int BerNumberSize(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  int size = 1;
  while (size < 5 && (bits >> (7 * size)) != 0) ++size;
  return size;
}

void WriteBerNumber(TStreamWriter& stream, std::int32_t value, bool withLength) {
  auto bits = static_cast<std::uint32_t>(value);
  int size = BerNumberSize(value);
  if (withLength) stream.WriteByte(static_cast<std::uint8_t>(size));
  // The highest group goes first and every byte but the last carries 0x80: 300 is 2·128 + 44,
  // written as 0x82 0x2C.
  for (int group = size - 1; group >= 0; --group) {
    auto byte = static_cast<std::uint8_t>((bits >> (7 * group)) & 0x7F);
    if (group > 0) byte |= 0x80;
    stream.WriteByte(byte);
  }
}

void ReadBerString(TStreamReader& stream, std::string& text) {
  // The position before the length is kept, so a bad length is reported at the start of the string
  // rather than after its prefix.
  std::size_t start = stream.Position();
  std::int32_t length = ReadBerNumber(stream);
  // A five-byte length with the top bit set decodes negative and is rejected here, before the
  // size_t cast.
  if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining())
    stream.FailAt("string length " + std::to_string(length) + " exceeds the " + std::to_string(stream.Remaining()) + " bytes that remain", start);
  auto bytes = stream.Take(static_cast<std::size_t>(length));
  text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteBerString(TStreamWriter& stream, const std::string& text) {
  WriteBerNumber(stream, static_cast<std::int32_t>(text.size()));
  stream.WriteBytes(text.data(), text.size());
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  try {
    return ReadRegularFile(path, kMaxDataFileBytes);
  } catch (const EKelFileError& e) {
    throw EKelDataError(e.what());
  }
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    WriteFileReplacing(path, bytes);
  } catch (const EKelFileError& e) {
    throw EKelDataError(e.what());
  }
}

void ReadMagic(TStreamReader& stream, const char* magic) {
  std::string found;
  try {
    ReadBerString(stream, found);
  } catch (const EKelDataError&) {
    // Any failure reading the string, a bad length included, leaves found empty, so the check
    // below reports a wrong magic at byte 0 instead of the string error.
    found.clear();  // too short for any magic
  }
  // The system's own words first, then what they mean for a window whose
  // font may lack Japanese.
  if (found != magic)
    stream.FailAt(std::string(kStreamReadError) + " (read error: the file does not start with \"" + magic + "\")", 0);
}
