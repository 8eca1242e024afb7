/*
 * Reads and writes the player's INI-style settings. ParsePlayerSettings walks the text line by
 * line and tracks the current section. It hands each KEY=VALUE in one of the six owned sections to
 * ApplySetting, and turns any std::invalid_argument it throws into a FILE:LINE warning, so that
 * setting keeps its previous value. WritePlayerSettings copies every line outside the owned
 * sections and appends those sections regenerated from the settings in kSections order. The
 * action-name tables serve both directions, so a name that parses is the name that gets written.
 */
#include "shell/PlayerSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "data/FileAccess.h"
#include "platform/KeyNames.h"
#include "shell/Assets.h"

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs, CR and LF from both ends, so CRLF files parse like LF ones; an all-blank
// string becomes empty.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
// which it does not accept.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The sections this file owns, in the order they are written.
const char* const kSections[] = {"Keys", "Controller", "Video", "Audio", "Text", "Player"};

// Compares without case, so "[keys]" and "[KEYS]" both select the owned [Keys] section.
bool IsPlayerSection(const std::string& section) {
  return std::any_of(std::begin(kSections), std::end(kSections),
                     [&](const char* name) { return Lower(name) == Lower(section); });
}

// Pairs an action with its config key name; FindAction matches that name without case.
struct ActionName {
  Action action;
  const char* name;
};
// The order here is the order WritePlayerSettings writes the eight buttons, both in [Keys] and in
// [Controller].
constexpr ActionName kGameButtons[] = {
    {Action::Up, "Up"},         {Action::Down, "Down"},     {Action::Left, "Left"}, {Action::Right, "Right"},
    {Action::Decide, "Decide"}, {Action::Cancel, "Cancel"}, {Action::Shift, "Shift"}, {Action::Ctrl, "Ctrl"},
};
// The same two actions are named with a "Key" suffix in [Player] and without it in [Controller],
// so each section needs its own table.
constexpr ActionName kPlayerKeys[] = {{Action::FastForward, "FastForwardKey"}, {Action::Screenshot, "ScreenshotKey"}};
constexpr ActionName kPlayerPads[] = {{Action::FastForward, "FastForward"}, {Action::Screenshot, "Screenshot"}};

// Linear, case-insensitive search; returns nullopt when no entry matches, and the callers treat
// that as an unknown key.
template <std::size_t N>
std::optional<Action> FindAction(const ActionName (&table)[N], const std::string& key) {
  for (const ActionName& entry : table)
    if (Lower(entry.name) == Lower(key)) return entry.action;
  return std::nullopt;
}

// Splits on commas and drops blank items, so " A , ,B " gives {"A", "B"} and an empty value gives
// an empty list.
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::stringstream in(value);
  std::string item;
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Every name must look up as a key-down event, so controller names are rejected here. One bad name
// throws for the whole list, and none of that list is applied.
std::vector<Key> ParseKeys(const std::string& value) {
  std::vector<Key> keys;
  for (const std::string& name : SplitList(value)) {
    const auto named = LookupKeyName(name, NameCase::Ignored);
    if (!named || named->downKind != InputEvent::Kind::KeyDown)
      throw std::invalid_argument("\"" + name + "\" is not a key name");
    keys.push_back(static_cast<Key>(named->code));
  }
  return keys;
}

std::vector<PadButton> ParsePads(const std::string& value) {
  std::vector<PadButton> pads;
  for (const std::string& name : SplitList(value)) {
    const auto named = LookupKeyName(name, NameCase::Ignored);
    if (!named || named->downKind != InputEvent::Kind::PadDown)
      throw std::invalid_argument("\"" + name + "\" is not a controller button name (PadA, PadB, ...)");
    pads.push_back(static_cast<PadButton>(named->code));
  }
  return pads;
}

// from_chars accepts no leading space or '+', and the ptr != end test rejects trailing text. So
// "7x" and "" both throw. The range is inclusive: ParseRange("96", 5, 95) throws, and "95" gives
// 95.
int ParseRange(const std::string& value, int low, int high) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (ec != std::errc() || ptr != end || number < low || number > high)
    throw std::invalid_argument("\"" + value + "\" is not a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  return number;
}

// Compares the lowered word, so "TRUE", "Yes" and "ON" are accepted too; anything else throws.
bool ParseBool(const std::string& value) {
  const std::string word = Lower(value);
  if (word == "1" || word == "true" || word == "yes" || word == "on") return true;
  if (word == "0" || word == "false" || word == "no" || word == "off") return false;
  throw std::invalid_argument("\"" + value + "\" is neither 1 nor 0 (true/false, yes/no, on/off)");
}

// One of the given words, as its index.
int ParseChoice(const std::string& value, std::initializer_list<const char*> words) {
  // Returns the position of the matching word, which the callers cast to an enum or compare. Only
  // the value is lowered, so every word must be written lowercase. The error lists the words
  // joined by '|', as in "\"x\" is not left|right|none".
  int index = 0;
  std::string known;
  for (const char* word : words) {
    if (Lower(value) == word) return index;
    known += (index == 0 ? "" : "|") + std::string(word);
    ++index;
  }
  throw std::invalid_argument("\"" + value + "\" is not " + known);
}

// Joins with ", ", which SplitList reads back, so a written list parses to the same keys.
std::string KeyList(const std::vector<Key>& keys) {
  std::string text;
  for (const Key key : keys) text += (text.empty() ? "" : ", ") + std::string(KeyName(key));
  return text;
}

std::string PadList(const std::vector<PadButton>& pads) {
  std::string text;
  for (const PadButton pad : pads) text += (text.empty() ? "" : ", ") + std::string(PadButtonName(pad));
  return text;
}

// Declared noreturn so the else-if chains in ApplySetting need nothing after a call to it.
[[noreturn]] void UnknownKey(const std::string& section, const std::string& key) {
  throw std::invalid_argument("unknown key \"" + key + "\" in [" + section + "]");
}

}  // namespace

void ApplySetting(TKelPlayerSettings& s, const std::string& sectionName, const std::string& keyName,
                  const std::string& rawValue) {
  // Only the section and key lose their case; the value is trimmed but keeps its case, so file
  // names such as SoundFont and Mappings stay as typed.
  const std::string section = Lower(sectionName), key = Lower(keyName), value = Trim(rawValue);
  if (section == "keys") {
    const auto action = FindAction(kGameButtons, keyName);
    if (!action) UnknownKey(sectionName, keyName);
    s.Bindings.SetKeys(*action, ParseKeys(value));
  } else if (section == "controller") {
    // Fixed key names are tried before the button tables, and game buttons before the player pads.
    // A button name never collides with Enabled, Mappings, Stick or DeadZone.
    if (key == "enabled") s.ControllerEnabled = ParseBool(value);
    else if (key == "mappings") s.ControllerMappings = value;
    else if (key == "stick") s.Bindings.Stick = static_cast<PadStick>(ParseChoice(value, {"left", "right", "none"}));
    else if (key == "deadzone") s.Bindings.DeadZonePercent = ParseRange(value, 5, 95);
    else if (const auto action = FindAction(kGameButtons, keyName)) s.Bindings.SetPads(*action, ParsePads(value));
    else if (const auto player = FindAction(kPlayerPads, keyName)) s.Bindings.SetPads(*player, ParsePads(value));
    else UnknownKey(sectionName, keyName);
  } else if (section == "video") {
    // kMaxScale bounds Scale here, and the same constant is used wherever the scale is checked.
    if (key == "scale") s.Scale = ParseRange(value, 1, kMaxScale);
    else if (key == "fullscreen") s.FullScreen = ParseBool(value);
    else if (key == "scaling") s.Scaling = static_cast<TKelScaling>(ParseChoice(value, {"integer", "fill"}));
    else if (key == "pixels") s.SmoothPixels = ParseChoice(value, {"sharp", "smooth"}) == 1;
    else if (key == "rememberwindow") s.RememberWindow = ParseBool(value);
    else UnknownKey(sectionName, keyName);
  } else if (section == "audio") {
    if (key == "musicvolume") s.MusicVolume = ParseRange(value, 0, 100);
    else if (key == "effectvolume") s.EffectVolume = ParseRange(value, 0, 100);
    else if (key == "mute") s.Mute = ParseBool(value);
    else if (key == "soundfont") s.SoundFont = value;
    else UnknownKey(sectionName, keyName);
  } else if (section == "text") {
    if (key == "codepage") s.CodePage = value;
    else UnknownKey(sectionName, keyName);
  } else if (section == "player") {
    // Any other key in [Player] must be one of the kPlayerKeys names, such as FastForwardKey.
    if (key == "fastforwardspeed") s.FastForwardSpeed = ParseRange(value, 2, 8);
    else if (const auto action = FindAction(kPlayerKeys, keyName)) s.Bindings.SetKeys(*action, ParseKeys(value));
    else UnknownKey(sectionName, keyName);
  } else {
    // ParsePlayerSettings passes only owned sections, so this branch is reached only by callers
    // that pick the section themselves.
    throw std::invalid_argument("unknown section [" + sectionName + "]");
  }
}

TKelPlayerSettings ParsePlayerSettings(const std::string& text, const std::string& fileName,
                                       std::vector<std::string>& warnings) {
  TKelPlayerSettings settings;
  std::istringstream in(text);
  std::string line, section;
  // Starts false, so lines before the first header are skipped without a warning.
  bool owned = false;
  int lineNumber = 0;
  auto warn = [&](const std::string& what) {
    warnings.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + what + "; the default is used");
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    line = Trim(line);
    // Lines starting with ';' or '#' are comments and are skipped.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A header with no ']' takes the rest of the line as its name; "[Keys" selects Keys.
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      owned = IsPlayerSection(section);
      // The package's own section belongs to the original's tools.
      if (!owned && Lower(section) != "zar_rt") warn("unknown section [" + section + "]");
      continue;
    }
    // Keys in unowned sections, [ZAR_RT] among them, are skipped silently; only their header is
    // warned about, and only when it is unknown.
    if (!owned) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      warn("\"" + line + "\" is not KEY=VALUE");
      continue;
    }
    const std::string key = Trim(line.substr(0, equals));
    try {
      // The raw value goes in untrimmed; ApplySetting trims it.
      ApplySetting(settings, section, key, line.substr(equals + 1));
    } catch (const std::invalid_argument& e) {
      // Messages that start with "unknown" already name the key and section, so only the others
      // get the key in front. For example: "f.ini:3: scale: \"0\" is not a whole number from 1 to
      // 16; the default is used".
      warn(key.empty() || std::string(e.what()).starts_with("unknown") ? e.what() : key + ": " + e.what());
    }
  }
  return settings;
}

TKelPlayerSettings LoadPlayerSettings(const fs::path& file, std::vector<std::string>& warnings) {
  std::string text;
  try {
    text = ReadRegularTextFile(file, kMaxTextFileBytes);
  } catch (const EKelFileError&) {
    // The warnings vector is left untouched in this case.
    return {};  // a missing or unusable file holds no settings
  }
  return ParsePlayerSettings(text, file.string(), warnings);
}

std::string WritePlayerSettings(const TKelPlayerSettings& s, const std::string& existingText) {
  std::string out;
  std::istringstream in(existingText);
  std::string line;
  bool owned = false;
  // Each header line sets owned before the line is copied. The header of an owned section is
  // therefore dropped along with its body, and the header of a following unowned section is kept.
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const auto close = trimmed.find(']');
      owned = IsPlayerSection(Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
    }
    if (!owned) out += line + "\n";
  }
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  if (!out.empty()) out += "\n";
  auto onOff = [](bool value) { return value ? "1" : "0"; };
  const KeyBindings& b = s.Bindings;
  out += "[Keys]\n";
  for (const ActionName& entry : kGameButtons) out += std::string(entry.name) + "=" + KeyList(b.Keys(entry.action)) + "\n";
  out += "\n[Controller]\n";
  out += std::string("Enabled=") + onOff(s.ControllerEnabled) + "\n";
  out += "Mappings=" + s.ControllerMappings + "\n";
  // Indexed by the stick value, so this order must match the word list ParseChoice uses for
  // "stick" in ApplySetting.
  const char* sticks[] = {"left", "right", "none"};
  out += std::string("Stick=") + sticks[static_cast<int>(b.Stick)] + "\n";
  out += "DeadZone=" + std::to_string(b.DeadZonePercent) + "\n";
  for (const ActionName& entry : kGameButtons) out += std::string(entry.name) + "=" + PadList(b.Pads(entry.action)) + "\n";
  for (const ActionName& entry : kPlayerPads) out += std::string(entry.name) + "=" + PadList(b.Pads(entry.action)) + "\n";
  out += "\n[Video]\n";
  out += "Scale=" + std::to_string(s.Scale) + "\n";
  // FullScreen is written only when it is set, so an unset value stays unset after a save and
  // reload.
  if (s.FullScreen) out += std::string("FullScreen=") + onOff(*s.FullScreen) + "\n";
  out += std::string("Scaling=") + (s.Scaling == TKelScaling::Fill ? "fill" : "integer") + "\n";
  out += std::string("Pixels=") + (s.SmoothPixels ? "smooth" : "sharp") + "\n";
  out += std::string("RememberWindow=") + onOff(s.RememberWindow) + "\n";
  out += "\n[Audio]\n";
  out += "MusicVolume=" + std::to_string(s.MusicVolume) + "\n";
  out += "EffectVolume=" + std::to_string(s.EffectVolume) + "\n";
  out += std::string("Mute=") + onOff(s.Mute) + "\n";
  out += "SoundFont=" + s.SoundFont + "\n";
  out += "\n[Text]\nCodePage=" + s.CodePage + "\n";
  out += "\n[Player]\n";
  out += "FastForwardSpeed=" + std::to_string(s.FastForwardSpeed) + "\n";
  for (const ActionName& entry : kPlayerKeys) out += std::string(entry.name) + "=" + KeyList(b.Keys(entry.action)) + "\n";
  return out;
}

fs::path WindowStatePath() { return EnvFolder("XDG_STATE_HOME", ".local/state") / "zarkit" / "window.ini"; }

// Lines without '=' are skipped, the [Window] header among them, and unknown keys are ignored.
// Width and height must each be between 1 and 32768.
std::optional<TKelWindowState> LoadWindowState() {
  std::string text;
  try {
    text = ReadRegularTextFile(WindowStatePath(), kMaxTextFileBytes);
  } catch (const EKelFileError&) {
    return std::nullopt;
  }
  TKelWindowState state;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, equals))), value = Trim(line.substr(equals + 1));
    try {
      if (key == "width") state.Width = ParseRange(value, 1, 1 << 15);
      else if (key == "height") state.Height = ParseRange(value, 1, 1 << 15);
      else if (key == "fullscreen") state.FullScreen = ParseBool(value);
    } catch (const std::invalid_argument&) {
      return std::nullopt;  // ours to write, so a damaged one is simply forgotten
    }
  }
  // A file that sets no width or no height leaves it at 0 and counts as no saved state.
  if (state.Width == 0 || state.Height == 0) return std::nullopt;
  return state;
}

void SaveWindowState(const TKelWindowState& state) {
  std::error_code error;
  // The error_code overload keeps a failure to create the folder from throwing here.
  fs::create_directories(WindowStatePath().parent_path(), error);
  // Writes the same key names that LoadWindowState reads back.
  WriteFileReplacing(WindowStatePath(), "[Window]\nWidth=" + std::to_string(state.Width) + "\nHeight=" +
                                            std::to_string(state.Height) +
                                            "\nFullScreen=" + (state.FullScreen ? "1" : "0") + "\n");
}

fs::path ScreenshotFolder() {
  // The environment value is used only when it is an absolute path.
  if (const char* value = std::getenv("XDG_PICTURES_DIR"); value != nullptr && value[0] == '/')
    return fs::path(value) / "zarkit";
  // user-dirs.dirs holds lines like XDG_PICTURES_DIR="$HOME/Pictures".
  try {
    const std::string text =
        ReadRegularTextFile(EnvFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", kMaxTextFileBytes);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      line = Trim(line);
      if (!line.starts_with("XDG_PICTURES_DIR=")) continue;
      std::string value = line.substr(std::string("XDG_PICTURES_DIR=").size());
      // user-dirs.dirs quotes its values, so a surrounding pair of quotes is removed.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.starts_with("$HOME")) {
        const char* home = std::getenv("HOME");
        // substr(5) drops the "$HOME" prefix. With HOME=/h, "$HOME/Pictures" becomes
        // "/h/Pictures"; with HOME unset it becomes "/Pictures".
        value = std::string(home != nullptr ? home : "") + value.substr(5);
      }
      // The first absolute value wins; a relative one is passed over and the search goes on.
      if (!value.empty() && value.front() == '/') return fs::path(value) / "zarkit";
    }
  } catch (const EKelFileError&) {
  }
  // Used when neither source gives an absolute path, or when user-dirs.dirs cannot be read.
  return EnvFolder("XDG_DATA_HOME", ".local/share") / "zarkit";
}
