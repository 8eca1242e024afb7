#include "platform/ProgramMessage.h"

#include <cstdio>
#include <string>

void PrintProgramMessage(std::string_view text) {
  // One write per line, so lines from the sound thread never interleave.
  const std::string line = std::string(kProgramName) + ": " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
