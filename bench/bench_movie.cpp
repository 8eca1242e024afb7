// Movie playback cost per picture: decoding the next picture (and the sound
// that comes with it) and drawing it over the whole 320 x 240 picture, beside
// the 16.7 ms a frame may take. The demo's raw copy (160 x 120, stretched)
// and its MPEG-1 copy (320 x 240 with MPEG audio).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/VantraMovie.h"
#include "graphics/VantraSheet.h"

namespace {

constexpr int kSoundRate = 44100;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

void BM_MoviePicture(benchmark::State& state, const std::string& file) {
  const std::string path = std::string(ZAR_BINARY_DIR "/demo/Movie/") + file;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no " + path + " in this build").c_str());
    return;
  }
  auto movie = std::make_unique<TVantraMovie>(path, kSoundRate);
  TVantraBoard board(320, 240);
  for (auto _ : state) {
    while (movie->QueuedPictures() == 0 && !movie->AtEnd()) movie->ReadPacket();
    if (movie->QueuedPictures() == 0) {
      // Over: the same movie again, its opening not counted.
      state.PauseTiming();
      movie = std::make_unique<TVantraMovie>(path, kSoundRate);
      state.ResumeTiming();
      continue;
    }
    movie->TakePicture();
    benchmark::DoNotOptimize(movie->TakeSound());
    movie->DrawPicture(board, {0, 0, 320, 240});
    benchmark::DoNotOptimize(board.ScanLine(0));
    benchmark::ClobberMemory();
  }
  // CPU time per picture as a percentage of one frame's time.
  state.counters["frame_budget_%"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds / 100.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_MoviePicture, raw_avi_160x120, std::string("Sunrise.avi"));
BENCHMARK_CAPTURE(BM_MoviePicture, mpeg1_320x240, std::string("SunriseMpeg.mpg"));

}  // namespace
