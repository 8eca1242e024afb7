// Feeds arbitrary text to the ini reader as the game's ZAR_RT.ini and the
// player's config file are read: every key the player asks for.

#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "shell/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SeedFromDemo({"ZAR_RT.ini"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"FullPackageFlag", "GameTitle", "RuntimePackagePath", "SoundFont"}) {
    const auto value = FindIniString(text, "ZAR_RT", key);
    // A value is one line of the file, trimmed.
    if (value && (value->find('\n') != std::string::npos || value->size() > size)) std::abort();
  }
  return 0;
}
