// Feeds arbitrary bytes to the font loader as the game's own "Zarsan" font,
// packed with gzip or not (the first byte's lowest bit), and draws the
// characters a game shows through it.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzChecks.h"
#include "ui/GameFont.h"

namespace fs = std::filesystem;

namespace {

// A game folder of the process's own, gone when it ends.
struct TScratchGame {
  fs::path Path = fs::temp_directory_path() / ("zar-fuzz-fonts-" + std::to_string(::getpid()));
  TScratchGame() { fs::create_directories(Path / "Font"); }
  ~TScratchGame() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
};

const fs::path& Game() {
  static const TScratchGame game;
  return game.Path;
}

void SeedFont(const fs::path& file, std::uint8_t packed) {
  std::vector<std::uint8_t> bytes = ReadRegularFile(file, kMaxDataFileBytes);
  bytes.insert(bytes.begin(), packed);
  SeedBytes("system-" + file.filename().string(), bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The demo brings no font: the system faces the player falls back on are the seeds.
  if (FuzzSeedFolder() != nullptr)
    for (const char* name : {"shnm6x12r.pcf.gz", "shnmk12.pcf.gz"}) SeedFont(TKelFontSearch{}.SystemFolder / name, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool packed = (data[0] & 1) != 0;
  for (const char* stale : {"Zarsan.bdf", "Zarsan.pcf.gz"}) fs::remove(Game() / "Font" / stale);
  WriteFileReplacing(Game() / "Font" / (packed ? "Zarsan.pcf.gz" : "Zarsan.bdf"), std::span(data + 1, size - 1));

  TKelFontSearch search{{Game(), {}}, Game() / "none"};  // the author's font alone
  search.Folders.problems = std::make_shared<TKelProblemLog>([](const std::string&) {});
  try {
    TKelGameFonts fonts(search);
    for (const char* text : {"A", "z", "\x82\xa0", "\x88\x9f", "\x81\x40", "\xb1", "\x01"}) {
      TKelGlyph glyph{};
      fonts.DrawCharacter(ffGothic, text, glyph);
      fonts.DrawCharacter(ffMincho, text, glyph);
    }
  } catch (const EKelFontMissing&) {
  }
  return 0;
}
