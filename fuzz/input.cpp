// Feeds arbitrary text to the --input script reader. What it accepts is
// played into the headless machine: every press has its release, in frame order.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzChecks.h"
#include "platform/HeadlessPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ScriptedInput> script;
  try {
    script = ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (script.size() % 2 != 0) std::abort();
  for (std::size_t i = 1; i < script.size(); ++i)
    if (script[i].frame < script[i - 1].frame) std::abort();
  HeadlessPlatform machine(script);
  std::size_t delivered = 0;
  // The frames that hold events, not every frame up to the last.
  for (const ScriptedInput& entry : script) delivered += machine.PumpEvents(entry.frame).size();
  if (delivered != script.size()) std::abort();
  return 0;
}
