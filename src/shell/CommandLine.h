#pragma once
// The player's command line: the four positional words the editor passes
// ("BattleTest"/"TestPlay", "HideTitle", "Window", troop number) and our options.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/KelProgram.h"
#include "shell/PlayerSettings.h"

struct TKelScreenshotRequest {
  std::uint64_t frame;
  std::string path;
};

// One setting given on the command line: SECTION.KEY=VALUE or an option that stands for one.
struct TKelSettingOverride {
  std::string option;  // as given, for messages
  std::string section;
  std::string key;
  std::string value;
};

struct TKelLaunchOptions {
  std::vector<std::string> positional;  // at most four
  std::optional<std::filesystem::path> gameFolder;
  std::optional<std::filesystem::path> packageFolder;
  bool headless = false;
  std::uint64_t frameLimit = 0;  // 0: run until the game ends
  std::optional<std::uint32_t> seed;
  std::optional<std::filesystem::path> inputScript;
  std::vector<TKelScreenshotRequest> screenshots;
  std::optional<std::filesystem::path> dumpState;
  std::optional<std::filesystem::path> audioOut;
  std::optional<bool> window;  // --window or --fullscreen; otherwise the third word decides
  TKelTestStart testStart;  // only with "TestPlay"
  // The player's settings: the config file's, then the command line's on top
  // (the entry point applies `settingOverrides`); defaults in tests.
  TKelPlayerSettings settings;
  std::vector<TKelSettingOverride> settingOverrides;
  bool saveSettings = false;
  bool showHelp = false;
  bool showVersion = false;

  std::string Argument(std::size_t index) const {  // 1-based, as the editor numbers them
    return index >= 1 && index <= positional.size() ? positional[index - 1] : std::string();
  }
  // --window or --fullscreen, else the setting, else the third word.
  bool StartsInWindow() const {
    if (window) return *window;
    if (settings.FullScreen) return !*settings.FullScreen;
    return Argument(3) == "Window";
  }
};

// Throws std::invalid_argument with a message naming the bad option; also for
// a screenshot after the last frame that --frames allows.
TKelLaunchOptions ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineHelp();

// Applies the command line's settings on top of the file's; throws
// std::invalid_argument naming the option and what is wrong with its value.
void ApplySettingOverrides(TKelLaunchOptions& options);
