// Save files: any bytes give a game that loads or an error, decoded into a
// fresh object set beside the demo game, which stays untouched; and what
// loads writes back to bytes that load again to the same bytes.
//
// A longer run, keeping what it finds in a scratch corpus beside the seeds:
//   mkdir -p build-san/corpus-save
//   build-san/bin/fuzz_save build-san/corpus-save fuzz/corpus/save -max_total_time=600

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "data/StreamUtils.h"
#include "platform/HeadlessPlatform.h"
#include "script/LGD_Scripter.h"
#include "shell/GameMain.h"
#include "state/LGD_SaveData.h"

namespace {

// The demo game's data files and window skin alone, in a folder of their
// own: without the other pictures to load, each fresh object set is quick to make.
std::filesystem::path DataOnlyGame() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("zar-fuzz-save-" + std::to_string(::getpid())) / "demo";
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(ZAR_DEMO_DIR)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".kdb" || extension == ".kmt" || extension == ".kmu" || extension == ".ini")
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::create_directories(folder / "System");
  fs::copy(fs::path(ZAR_DEMO_DIR) / "System", folder / "System",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return folder;
}

// The demo game started headless, as the player runs it, once for every input.
class TDemoGame {
public:
  TDemoGame() : Form(Machine, Options()) {
    Form.SetFolders({DataOnlyGame(), {}});
    Form.FormCreate();
    Form.FormShow();
    Form.GetProgram().SaveData->NewGame();
  }
  ~TDemoGame() {
    std::error_code error;
    std::filesystem::remove_all(Form.GetProgram().Folders.game.parent_path(), error);
  }
  TKelgSaveData& Game() { return *Form.GetProgram().SaveData; }

private:
  static TKelLaunchOptions Options() {
    TKelLaunchOptions options;
    options.headless = true;
    return options;
  }
  HeadlessPlatform Machine;
  TFormKelGameMain Form;
};

std::vector<std::uint8_t> Rewrite(TKelgSaveData& game, std::span<const std::uint8_t> bytes) {
  return game.CheckSave(bytes, "fuzz.ksd");
}

}  // namespace

// A new game of the demo, saved, besides the committed saves of play further on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (FuzzSeedFolder() != nullptr) {
    TDemoGame demo;
    SeedBytes("demo-new-game.ksd", demo.Game().EncodeSave(true));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TDemoGame demo;
  static const std::vector<std::uint8_t> running = demo.Game().EncodeSave(false);
  static unsigned inputs = 0;
  TKelgSaveData& game = demo.Game();
  std::vector<std::uint8_t> once;
  try {
    once = Rewrite(game, {data, size});
  } catch (const EKelDataError&) {
  } catch (const EKelInvalid&) {
  } catch (const EKelScriptError&) {
  }
  // Whatever the file, the game it was checked beside stays as it was
  // (looked at now and then: writing the whole game is slow here).
  if (++inputs % 16 == 0 && game.EncodeSave(false) != running) std::abort();
  if (once.empty()) return 0;
  // A second pass settles values that read back as others (save counters
  // that now match); after it the bytes stay.
  const std::vector<std::uint8_t> twice = Rewrite(game, once);
  if (twice != once && Rewrite(game, twice) != twice) std::abort();
  return 0;
}
