#pragma once
// The unit most drawing goals are given in: one plain copy of a full 16-bit
// 320 x 240 frame, measured in processor time of this process (the machine
// is shared, so wall time would measure the neighbours).

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "graphics/VantraSheet.h"

inline double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

inline double SecondsPerFullFrameCopy() {
  TVantraBoard source(320, 240), target(320, 240);
  source.FillRect({0, 0, 320, 240}, {12, 34, 56});
  constexpr int kCopies = 20000;
  const double start = CpuSeconds();
  for (int i = 0; i < kCopies; ++i) {
    target.CopyRect(0, 0, {0, 0, 320, 240}, source);
    benchmark::DoNotOptimize(target.ScanLine(0));
    benchmark::ClobberMemory();
  }
  return (CpuSeconds() - start) / kCopies;
}

// Sets the ratio counter and prints the goal beside it.
inline void ReportFrameCopies(benchmark::State& state, double secondsPerFrame, double goal) {
  const double copies = secondsPerFrame / SecondsPerFullFrameCopy();
  state.counters["full_frame_copies"] = copies;
  state.SetLabel("goal <= " + std::to_string(static_cast<int>(goal)) + " copies" + (copies <= goal ? "" : " (MISSED)"));
}
