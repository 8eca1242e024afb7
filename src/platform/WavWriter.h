#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A 16-bit stereo PCM wave file of interleaved samples.
std::vector<std::uint8_t> EncodeWav16Stereo(const std::vector<std::int16_t>& samples, int rate);
// Throws EKelFileError naming the path when the file cannot be written whole.
void WriteWav16Stereo(const std::string& path, const std::vector<std::int16_t>& samples, int rate);
