// Feeds arbitrary text to the ini reader as the game's ZAR_RT.ini and the
// player's config file are read: every key the player asks for.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "shell/IniFile.h"
#include "shell/PlayerSettings.h"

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
  // The player's sections: whatever was read, written back it reads the same
  // and without a warning, and the sections that are not the player's stay.
  std::vector<std::string> warnings;
  const TKelPlayerSettings settings = ParsePlayerSettings(text, "zarkit.ini", warnings);
  const std::string written = WritePlayerSettings(settings, text);
  std::vector<std::string> again;
  if (!(ParsePlayerSettings(written, "zarkit.ini", again) == settings)) std::abort();
  for (const std::string& warning : again)
    if (warning.find("unknown section") == std::string::npos) std::abort();
  return 0;
}
