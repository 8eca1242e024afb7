// Feeds arbitrary bytes to the wave reader. Whatever it accepts decodes to
// whole 16-bit stereo frames at a rate the mixer can use.

#include <cstdint>
#include <cstdlib>

#include "FuzzChecks.h"
#include "shell/MelvoxMidi.h"
#include "shell/MelvoxWave.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SeedFromDemo({"Sound/*.wav", "Music/*.wav"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WaveClip clip;
  try {
    clip = DecodeWave({data, size});
  } catch (const EMelvoxFile&) {
    return 0;
  }
  if (clip.Rate <= 0 || clip.Samples.empty() || clip.Samples.size() % 2 != 0) std::abort();
  return 0;
}
