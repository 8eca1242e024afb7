#pragma once
// The checks every fuzz target of one kind makes, so each target names only
// its reader and writer; and the seeding every target shares.

#include <fnmatch.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileAccess.h"

#include "data/StreamUtils.h"
#include "graphics/VantraImage.h"
#include "graphics/VantraSheet.h"

using TPictureReader = void (*)(TVantraBitmap&, std::span<const std::uint8_t>);
using TPictureWriter = std::vector<std::uint8_t> (*)(const TVantraBitmap&);

// Whatever the reader accepts must load into a sheet, draw, and come back
// unchanged from a write and a second read.
inline int FuzzPictureReader(std::span<const std::uint8_t> data, TPictureReader read, TPictureWriter write) {
  TVantraBitmap bitmap;
  try {
    read(bitmap, data);
  } catch (const EVantraError&) {
    return 0;
  }
  if (bitmap.BitsPerPixel != 8 || bitmap.Empty()) return 0;

  TVantraSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBitmap(bitmap, 0, 0);
  TVantraBoard board(64, 48);
  board.DrawRotate(32, 24, 0.75, 40, sheet.GetWidth() / 2, sheet.GetHeight() / 2, sheet.GetBounds(), sheet);

  TVantraBitmap again;
  read(again, write(bitmap));
  if (again.Width != bitmap.Width || again.Height != bitmap.Height || again.Pixels != bitmap.Pixels) std::abort();
  return 0;
}

using TDataRewriter = std::vector<std::uint8_t> (*)(std::span<const std::uint8_t>);

// Any bytes give an error or data that writes back stably. A second pass
// settles values that read back as another (a hero id of 0).
inline int FuzzDataDecoder(std::span<const std::uint8_t> data, TDataRewriter rewrite) {
  std::vector<std::uint8_t> once;
  try {
    once = rewrite(data);
  } catch (const EKelDataError&) {
    return 0;
  } catch (const EKelInvalid&) {
    return 0;
  }
  const std::vector<std::uint8_t> twice = rewrite(once);
  if (rewrite(twice) != twice) std::abort();
  return 0;
}

// Seeds. `./dev` runs each target once with ZARKIT_FUZZ_SEEDS naming its
// corpus folder (and -runs=0); the target's LLVMFuzzerInitialize then puts
// the demo game's inputs of its kind there. Without the variable it does nothing.
inline const char* FuzzSeedFolder() { return std::getenv("ZARKIT_FUZZ_SEEDS"); }

inline void SeedBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (const char* folder = FuzzSeedFolder()) {
    std::filesystem::create_directories(folder);
    WriteFileReplacing(std::filesystem::path(folder) / name, bytes);
  }
}

// Copies the files matching each pattern ("Sound/*.wav", "*/*.png": paths
// relative to the built demo game, or to the sources when the pattern starts
// with "source:").
inline void SeedFromDemo(std::initializer_list<std::string_view> patterns) {
  namespace fs = std::filesystem;
  if (FuzzSeedFolder() == nullptr) return;
  for (std::string_view pattern : patterns) {
    fs::path root = ZAR_BINARY_DIR "/demo";
    if (pattern.starts_with("source:")) {
      root = ZAR_SOURCE_DIR;
      pattern.remove_prefix(7);
    }
    const std::string wanted(pattern);
    // The walk starts below the components that hold no wildcard.
    fs::path start = root;
    for (const fs::path& part : fs::path(wanted).parent_path()) {
      if (part.string().find_first_of("*?[") != std::string::npos) break;
      start /= part;
    }
    std::error_code error;
    for (fs::recursive_directory_iterator it(start, error), end; !error && it != end; it.increment(error)) {
      const std::string relative = it->path().lexically_relative(root).string();
      if (!it->is_regular_file() || fnmatch(wanted.c_str(), relative.c_str(), FNM_PATHNAME) != 0) continue;
      std::string name = "demo-" + relative;
      for (char& c : name)
        if (c == '/') c = '-';
      SeedBytes(name, ReadRegularFile(it->path(), kMaxDataFileBytes));
    }
  }
}
