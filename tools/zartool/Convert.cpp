/*
 * Converts one picture file into another picture format, chosen by the output's extension.
 * RunConvert drops every argument up to and including "convert", then reads and decodes the input
 * into a TVantraBitmap. It refuses pictures the player cannot load, then encodes and writes the
 * output. Usage problems return 2, failures to read, decode, encode or write return 1, and success
 * returns 0; each failure prints one line to standard error.
 */
#include "Convert.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/VantraBmp.h"
#include "graphics/VantraImage.h"
#include "graphics/VantraPng.h"
#include "graphics/VantraXyz.h"

namespace {

// Lower-cased so "OUT.PNG" matches ".png". The extension keeps its dot and is empty when the name
// has none, which then fails the check in RunConvert.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Any extension other than .xyz and .png gets BMP. RunConvert has already refused everything but
// the three, so only ".bmp" reaches the last line.
std::vector<std::uint8_t> Encode(const TVantraBitmap& bitmap, const std::string& extension) {
  if (extension == ".xyz") return WriteXyz(bitmap);
  if (extension == ".png") return WritePng(bitmap);
  return WriteBmp(bitmap);
}

}  // namespace

int RunConvert(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // For "zartool convert a.png b.xyz", everything through "convert" is erased, leaving ["a.png",
  // "b.xyz"]. Without a "convert" argument nothing is erased, and the program name counts toward
  // the two.
  const auto command = std::find(args.begin(), args.end(), "convert");
  if (command != args.end()) args.erase(args.begin(), command + 1);
  if (args.size() != 2) {
    std::cerr << "usage: zartool convert IN OUT   (OUT ending in .xyz, .png or .bmp)\n";
    return 2;
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  const std::string extension = LowerExtension(output);
  if (extension != ".xyz" && extension != ".png" && extension != ".bmp") {
    std::cerr << "zartool convert: " << output << ": unknown picture type \"" << extension
              << "\" (use .xyz, .png or .bmp)\n";
    return 2;
  }

  TVantraBitmap bitmap;
  try {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(input);  // its errors name the file
    // The inner handlers add the input's name to decode errors. The outer handler catches read
    // errors, whose text already names the file.
    try {
      LoadImageData(bitmap, bytes);
    } catch (const EVantraInvalidGraphic& e) {
      std::cerr << "zartool convert: " << input << ": not a picture the player can load (" << e.what() << ")\n";
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "zartool convert: " << input << ": " << e.what() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "zartool convert: " << e.what() << "\n";
    return 1;
  }
  // The check comes after decoding, so a readable picture of another depth gets this message
  // rather than a decode error.
  if (bitmap.BitsPerPixel != 8) {
    std::cerr << "zartool convert: " << input << ": a " << bitmap.BitsPerPixel
              << "-bit picture; the player loads only 8-bit paletted (256-colour) pictures\n";
    return 1;
  }
  if (extension == ".xyz" && (bitmap.Width > 65535 || bitmap.Height > 65535)) {
    std::cerr << "zartool convert: " << input << ": too large for an XYZ file\n";
    return 1;
  }
  std::vector<std::uint8_t> encoded;
  try {
    encoded = Encode(bitmap, extension);
  } catch (const std::exception& e) {
    std::cerr << "zartool convert: " << output << ": " << e.what() << "\n";
    return 1;
  }
  try {
    WriteFileBytes(output, encoded);  // its errors name the file
  } catch (const std::exception& e) {
    std::cerr << "zartool convert: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
