/*
 * Loads pictures from memory or from files and gives image readers a bounds-checked byte cursor.
 * The file helpers turn file-layer errors into EVantraError. LoadImageData chooses a reader from
 * the first bytes and refuses a result with no area. LoadImageFile adds the file name to whatever
 * the load raises.
 */
#include "graphics/VantraImage.h"

#include <cstring>

#include "data/FileAccess.h"
#include "graphics/VantraBmp.h"
#include "graphics/VantraPng.h"
#include "graphics/VantraXyz.h"

// The system's own texts, each followed by its English, as a message box's
// font may lack the Japanese.
const char* const kMsgBitmapEmpty = "ビットマップが空です (the picture is empty)";
const char* const kMsgInvalidImageFormat = "画像フォーマットが不正です (invalid image format)";
const char* const kMsgZlibError = "Zlib Error";

void TVantraBitmap::SetFormat(int width, int height, int bitsPerPixel) {
  Width = width;
  Height = height;
  BitsPerPixel = bitsPerPixel;
  Pixels.assign(RowBytes() * static_cast<std::size_t>(height), 0);
}

std::span<const std::uint8_t> TVantraByteReader::Take(std::size_t count) {
  // The check compares against Remaining() instead of adding count to Offset, so a huge count
  // cannot wrap past the end unnoticed.
  if (count > Remaining()) throw EVantraInvalidGraphic(ShortMessage);
  auto part = Data.subspan(Offset, count);
  Offset += count;
  return part;
}

std::uint16_t TVantraByteReader::U16LE() {
  auto b = Take(2);
  // The bytes are read low byte first: 0x34 then 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TVantraByteReader::U32LE() {
  auto b = Take(4);
  // The top byte is widened to 32 bits before the shift, because a byte of 0x80 or more promoted
  // to int would shift into the sign bit.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t TVantraByteReader::U32BE() {
  auto b = Take(4);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName) {
  try {
    return ReadRegularFile(fileName, kMaxPictureFileBytes);
  } catch (const EKelFileError& e) {
    throw EVantraError(e.what());
  }
}

void WriteFileBytes(const std::string& fileName, std::span<const std::uint8_t> data) {
  try {
    WriteFileReplacing(fileName, data);
  } catch (const EKelFileError& e) {
    throw EVantraError(e.what());
  }
}

void LoadImageData(TVantraBitmap& bitmap, std::span<const std::uint8_t> data) {
  static const std::uint8_t kPngStart[4] = {0x89, 'P', 'N', 'G'};
  // Anything that is neither PNG nor XYZ1, including data shorter than four bytes, goes to the
  // bitmap reader, which then reports the format problem.
  if (data.size() >= 4 && std::memcmp(data.data(), kPngStart, 4) == 0)
    ReadPng(bitmap, data);
  else if (data.size() >= 4 && std::memcmp(data.data(), "XYZ1", 4) == 0)
    ReadXyz(bitmap, data);
  else
    ReadBmp(bitmap, data);
  // A reader that leaves the width or the height at zero or below counts as a failed load.
  if (bitmap.Empty()) throw EVantraInvalidGraphic(kMsgBitmapEmpty);
}

void LoadImageFile(TVantraBitmap& bitmap, const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
  // The reader's message says what is wrong; the author also needs to know where.
  try {
    LoadImageData(bitmap, bytes);
  } catch (const EVantraInvalidGraphic& e) {
    throw EVantraInvalidGraphic(fileName + ": " + e.what());
  } catch (const EVantraError& e) {
    throw EVantraError(fileName + ": " + e.what());
  }
}
