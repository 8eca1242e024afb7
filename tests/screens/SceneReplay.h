#pragma once
// Helpers of the shop, name-entry and debug replays.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

// With ZAR_WRITE_GOLDEN set to a folder, the board goes there as a PNG to be
// looked at, and its hash is printed for the test.
inline void Review(const ReplayRun& run, const std::string& name) {
  if (const char* folder = std::getenv("ZAR_WRITE_GOLDEN")) {
    WriteBoardPng(run.board, std::string(folder) + "/" + name + ".png");
    std::printf("%s: 0x%016llxull\n", name.c_str(), static_cast<unsigned long long>(BoardHash(run.board)));
  }
}

// Keys pressed one at a time, 10 frames apart.
inline std::string Keys(std::initializer_list<const char*> keys, int from = 540) {
  std::string script;
  for (const char* key : keys) {
    script += std::to_string(from) + " " + key + "\n";
    from += 10;
  }
  return script;
}

// How often a system sound ("Buzzer", "Decision" ...) was played.
inline int SoundCount(const ReplayRun& run, const std::string& sound) {
  int count = 0;
  for (const std::string& call : run.soundCalls)
    count += call.starts_with("MelvoxPlaySoundEx(") && call.find("/" + sound + ".wav") != std::string::npos;
  return count;
}
