// Saving and loading in memory on the demo game: encoding the fifteen
// objects, and decoding a save into a fresh object set (what loading does
// twice: once to check the file, once into the game).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/HeadlessPlatform.h"
#include "shell/GameMain.h"
#include "state/LGD_SaveData.h"

namespace {

struct DemoGame {
  HeadlessPlatform Machine;
  TKelLaunchOptions Options;
  std::unique_ptr<TFormKelGameMain> Form;

  DemoGame() {
    Options.headless = true;
    Form = std::make_unique<TFormKelGameMain>(Machine, Options);
    Form->SetFolders({ZAR_BINARY_DIR "/demo", {}});
    Form->FormCreate();
    Form->FormShow();
    Game().NewGame();
  }
  TKelgSaveData& Game() { return *Form->GetProgram().SaveData; }
};

void BM_EncodeSave(benchmark::State& state) {
  DemoGame demo;
  for (auto _ : state) benchmark::DoNotOptimize(demo.Game().EncodeSave(true));
}
BENCHMARK(BM_EncodeSave)->Unit(benchmark::kMicrosecond);

void BM_CheckSave(benchmark::State& state) {
  DemoGame demo;
  const std::vector<std::uint8_t> bytes = demo.Game().EncodeSave(true);
  for (auto _ : state) benchmark::DoNotOptimize(demo.Game().CheckSave(bytes, "bench.ksd"));
}
BENCHMARK(BM_CheckSave)->Unit(benchmark::kMillisecond);

}  // namespace
