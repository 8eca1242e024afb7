#pragma once
// Helpers of the shop, name-entry and debug replays.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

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
