// Frames per second of the headless main loop on the demo: the spine itself
// (schedule, input, scene dispatch, drawing, present) with the title's logos,
// fades and window, and then the map after "new game"; the time to the first
// frame; and a played game replayed from its keys.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "FrameCopy.h"
#include "graphics/VantraDraw.h"
#include "platform/HeadlessPlatform.h"
#include "shell/GameMain.h"

namespace {

void RunFrames(std::uint64_t frames, const std::string& script,
               const std::filesystem::path& game = ZAR_BINARY_DIR "/demo") {
  HeadlessPlatform machine(ParseInputScript(script, "bench"));
  TKelLaunchOptions options;
  options.headless = true;
  options.frameLimit = frames;
  options.seed = 1;
  TFormKelGameMain form(machine, options);
  form.SetFolders({game, {}});
  form.FormCreate();
  form.FormShow();
  try {
    form.Run();
  } catch (const EVantraDrawAbort&) {
  }
}

void BM_HeadlessTitleFrames(benchmark::State& state) {
  constexpr std::uint64_t kFrames = 2000;
  for (auto _ : state) RunFrames(kFrames, "");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
  state.SetLabel("items/s = frames per second");
}
BENCHMARK(BM_HeadlessTitleFrames)->Unit(benchmark::kMillisecond);

void BM_HeadlessFieldFrames(benchmark::State& state) {
  constexpr std::uint64_t kFrames = 2000;
  // Decide once the title window is open (after the logos and the fade-in).
  for (auto _ : state) RunFrames(kFrames, "380 Return");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
  state.SetLabel("items/s = frames per second");
}
BENCHMARK(BM_HeadlessFieldFrames)->Unit(benchmark::kMillisecond);

// From nothing to the first frame drawn: the database, the map tree, the
// window and the title's first picture. Maps are read only when entered, so
// this does not grow with their number.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) RunFrames(1, "");
  state.SetLabel("goal <= 100 ms");
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// The keys of a short game: new game, walking about and deciding at whatever
// is ahead (talking, doors), the menu opened and closed, a save in the first
// slot, a return to the title and that save loaded, more walking. Played on a
// copy of the game so that the save lands there.
std::string PlaythroughKeys() {
  std::string keys = "385 Return\n";
  int frame = 420;
  const char* const walk[] = {"Up", "Left", "Down", "Right", "Up", "Up", "Right", "Down"};
  auto wander = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      keys += std::to_string(frame) + " " + walk[i % 8] + " 24\n";
      keys += std::to_string(frame + 30) + " Return\n";
      keys += std::to_string(frame + 60) + " Return\n";
      frame += 90;
    }
  };
  wander(16);
  for (const char* key : {"Escape", "Down", "Down", "Escape", "Escape"}) {  // the menu, looked at
    keys += std::to_string(frame) + " " + key + "\n";
    frame += 20;
  }
  for (const char* key : {"Escape", "Down", "Down", "Down", "Return", "Return", "Return", "Escape", "Escape"}) {
    keys += std::to_string(frame) + " " + key + "\n";  // saved in slot 1
    frame += 30;
  }
  for (const char* key : {"F12", "Down", "Return", "Return"}) {  // back to the title, loaded
    keys += std::to_string(frame) + " " + key + "\n";
    frame += 80;
  }
  wander(16);
  return keys;
}

void BM_WholeGame(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zar-bench-" + std::to_string(::getpid()));
  const std::filesystem::path game = root / "demo";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(game);
  std::filesystem::copy(ZAR_BINARY_DIR "/demo", game, std::filesystem::copy_options::recursive);
  const std::string keys = PlaythroughKeys();
  constexpr std::uint64_t kFrames = 4200;
  const double start = CpuSeconds();
  for (auto _ : state) RunFrames(kFrames, keys, game);
  const double perSecond = static_cast<double>(kFrames * state.iterations()) / (CpuSeconds() - start);
  state.counters["frames_per_cpu_second"] = perSecond;
  state.SetLabel(std::string("goal >= 5000 frames per second") + (perSecond >= 5000 ? "" : " (MISSED)"));
  std::error_code error;
  std::filesystem::remove_all(root, error);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace
