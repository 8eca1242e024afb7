#pragma once
// The player's own settings: keys, controller, video, audio, text and
// fast-forward, from the config file that also names the run-time package,
// each overridable for one run from the command line. A game never sees them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeyBindings.h"

enum class TKelScaling : std::uint8_t { Integer, Fill };

struct TKelPlayerSettings {
  KeyBindings Bindings;  // [Keys], [Controller] buttons and stick, [Player] keys
  // [Controller]
  bool ControllerEnabled = true;
  std::string ControllerMappings;  // a file of SDL controller mappings; empty: the built-in ones
  // [Video]
  int Scale = 2;                    // the window's size in whole multiples of 320 × 240
  std::optional<bool> FullScreen;   // unset: the editor's third word decides
  TKelScaling Scaling = TKelScaling::Integer;
  bool SmoothPixels = false;
  bool RememberWindow = false;
  // [Audio]
  int MusicVolume = 100;  // 0..100, on top of the game's own volumes
  int EffectVolume = 100;
  bool Mute = false;
  std::string SoundFont;
  // [Text]
  std::string CodePage;  // empty: the game's own
  // [Player]
  int FastForwardSpeed = 4;

  bool operator==(const TKelPlayerSettings&) const = default;
};

constexpr int kMaxScale = 16;

// Sets one value; throws std::invalid_argument saying what is wrong with it
// (an unknown section or key, or a value out of its range).
void ApplySetting(TKelPlayerSettings& settings, const std::string& section, const std::string& key,
                  const std::string& value);

// Reads a settings file's text. Each bad line is named in `warnings` with the
// file and line ("FILE:LINE: ..."), and the setting keeps its default.
// Sections the player does not own ([ZAR_RT]) are left alone.
TKelPlayerSettings ParsePlayerSettings(const std::string& text, const std::string& fileName,
                                       std::vector<std::string>& warnings);
// The same from a file; a missing file holds no settings.
TKelPlayerSettings LoadPlayerSettings(const std::filesystem::path& file, std::vector<std::string>& warnings);

// The file's text with every player section written from `settings` and every
// other section (the package folder's) kept as it was.
std::string WritePlayerSettings(const TKelPlayerSettings& settings, const std::string& existingText);

// Where the window's last size and screen mode are kept between runs
// ($XDG_STATE_HOME/zarkit/window.ini), apart from the settings, which only
// --save-settings writes.
std::filesystem::path WindowStatePath();

struct TKelWindowState {
  int Width = 0;
  int Height = 0;
  bool FullScreen = false;
};
std::optional<TKelWindowState> LoadWindowState();
void SaveWindowState(const TKelWindowState& state);

// $XDG_PICTURES_DIR/zarkit (from the environment or user-dirs.dirs), else
// $XDG_DATA_HOME/zarkit.
std::filesystem::path ScreenshotFolder();
