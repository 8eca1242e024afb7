// Frames per second of a whole battle played headless: the demo's battle test
// of troop 1 from its start to the end of the program, deciding every 12
// frames (commands, targets, the pages of the victory).

#include <benchmark/benchmark.h>

#include <string>

#include "FrameCopy.h"
#include "graphics/VantraDraw.h"
#include "platform/HeadlessPlatform.h"
#include "shell/GameMain.h"

namespace {

// The frames the battle took; the program ends with it.
std::uint64_t PlayBattleTest(const std::string& script) {
  HeadlessPlatform machine(ParseInputScript(script, "bench"));
  TKelLaunchOptions options;
  options.headless = true;
  options.seed = 1;
  options.frameLimit = 20000;  // a guard: the battle ends long before
  options.positional = {"BattleTest", "x", "Window", "1"};
  TFormKelGameMain form(machine, options);
  form.SetFolders({ZAR_BINARY_DIR "/demo", {}});
  form.FormCreate();
  form.FormShow();
  try {
    form.Run();
  } catch (const EVantraDrawAbort&) {
  }
  return form.GetProgram().Draw->FramesDone();
}

void BM_HeadlessBattleTest(benchmark::State& state) {
  std::string script;
  for (int frame = 60; frame < 20000; frame += 12) script += std::to_string(frame) + " Return\n";
  std::uint64_t frames = 0;
  const double start = CpuSeconds();
  for (auto _ : state) frames += PlayBattleTest(script);
  const double perFrame = (CpuSeconds() - start) / static_cast<double>(frames);
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  // A battle frame, its rules and the start-up included; set from the first
  // measurement (about 33 copies on a loaded machine).
  ReportFrameCopies(state, perFrame, 40);
}
BENCHMARK(BM_HeadlessBattleTest)->Unit(benchmark::kMillisecond);

}  // namespace
