// zaricon OUT.png SIZE: the player's desktop icon, a hero on a grass tile
// under a sky, drawn as 16 x 16 pixel art and scaled up to SIZE (a multiple of 16).

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "graphics/VantraImage.h"
#include "graphics/VantraPng.h"
#include "graphics/VantraSheet.h"

namespace {

constexpr int kArtSize = 16;

// One letter a pixel; the palette below says which colour each letter is.
constexpr const char* kArt[kArtSize] = {
    "ssssssssssssssss",
    "sssssswwssssssss",
    "ssssswwwwsssssss",
    "ssssssssssssyyss",
    "ssssssrrrrssyyss",
    "sssssrrrrrrsssss",
    "sssssskffkssssss",
    "ssssssffffssssss",
    "sssssbbbbbbsssss",
    "ssssfbbbbbbfssss",
    "ssssssbbbbssssss",
    "ssssssbssbssssss",
    "gggggkkggkkggggg",
    "GgggGgggggGgggGg",
    "gGgggggGgggggGgg",
    "dddddddddddddddd",
};

struct Colour {
  char letter;
  TVantraRgb rgb;
};
constexpr Colour kPalette[] = {
    {'s', {96, 168, 232}},  {'w', {248, 248, 248}}, {'y', {248, 216, 64}},
    {'r', {208, 48, 40}},   {'k', {40, 32, 32}},   {'f', {248, 200, 152}}, {'b', {48, 72, 176}},
    {'g', {72, 176, 64}},   {'G', {40, 128, 48}},  {'d', {120, 80, 40}},
};

std::uint8_t IndexOf(char letter) {
  for (std::size_t i = 0; i < std::size(kPalette); ++i)
    if (kPalette[i].letter == letter) return static_cast<std::uint8_t>(i);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  if (argc == 3) {
    const std::string_view text(argv[2]);
    std::from_chars(text.data(), text.data() + text.size(), size);
  }
  if (argc != 3 || size < kArtSize || size % kArtSize != 0) {
    std::fprintf(stderr, "usage: zaricon OUT.png SIZE (a multiple of %d)\n", kArtSize);
    return 2;
  }
  try {
    TVantraBitmap bitmap;
    for (std::size_t i = 0; i < std::size(kPalette); ++i) bitmap.Palette[i] = kPalette[i].rgb;
    bitmap.SetFormat(size, size, 8);
    const int scale = size / kArtSize;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) bitmap.ScanLine(y)[x] = IndexOf(kArt[y / scale][x / scale]);
    WriteFileBytes(argv[1], WritePng(bitmap));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zaricon: %s\n", e.what());
    return 1;
  }
  return 0;
}
