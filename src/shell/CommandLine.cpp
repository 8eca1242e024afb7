/*
 * Turns the program's argument list into a TKelLaunchOptions in one pass, then checks the rules
 * that tie options together. Each word is matched in turn. Options that take a value read the next
 * argument through a shared lambda, and small helpers parse numbers, N=VALUE pairs, party lists,
 * SECTION.KEY=VALUE settings and FRAME:FILE screenshots, throwing std::invalid_argument with the
 * option in the message. Setting options are only collected as overrides here;
 * ApplySettingOverrides later writes them into options.settings. CommandLineHelp builds the usage
 * text, ending with the key names an --input script may use.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "data/CodePage.h"
#include "platform/KeyNames.h"

namespace {
// Parses the whole of `text` as one number of type Number. std::from_chars takes no leading spaces
// or '+', and it rejects '-' for unsigned types. Because the end pointer must reach the end of the
// text, "12x" fails even though "12" was read. A value too large for Number gives an error code,
// so overflow throws rather than wraps.
template <typename Number>
Number ParseWhole(const std::string& option, const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) throw std::invalid_argument(option + " needs a whole number, not \"" + text + "\"");
  return value;
}

// "N=V": a number, then a value the caller reads.
std::pair<std::int32_t, std::string> SplitAssignment(const std::string& option, const std::string& text) {
  // Only the first '=' splits the text, so the value may itself hold '='. "5=on" gives {5, "on"},
  // while "=on", "5=" and "on" all throw.
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
    throw std::invalid_argument(option + " needs N=VALUE, not \"" + text + "\"");
  const auto id = ParseWhole<std::int32_t>(option, text.substr(0, equals));
  if (id < 1) throw std::invalid_argument(option + " needs a number from 1, not \"" + text + "\"");
  return {id, text.substr(equals + 1)};
}

std::pair<std::int32_t, bool> ParseSwitch(const std::string& text) {
  auto [id, value] = SplitAssignment("--switch", text);
  // Both words and digits are accepted: "7=on" and "7=1" both give {7, true}.
  if (value == "on" || value == "1") return {id, true};
  if (value == "off" || value == "0") return {id, false};
  throw std::invalid_argument("--switch needs N=on or N=off, not \"" + text + "\"");
}

std::vector<std::int32_t> ParseParty(const std::string& text) {
  std::vector<std::int32_t> party;
  std::size_t from = 0;
  // Uses <= so a trailing comma still yields one more empty piece. That piece then fails
  // ParseWhole, so "1," and an empty list both throw. "1,3" gives {1, 3}.
  while (from <= text.size()) {
    // The last piece has no comma, so npos is clamped to the text's end.
    const auto comma = std::min(text.find(',', from), text.size());
    const auto hero = ParseWhole<std::int32_t>("--party", text.substr(from, comma - from));
    if (hero < 1) throw std::invalid_argument("--party needs hero numbers from 1, not \"" + text + "\"");
    party.push_back(hero);
    from = comma + 1;
  }
  // The count is checked only after every piece is parsed, so a bad number is reported before a
  // list that is too long.
  if (party.size() > 4) throw std::invalid_argument("--party takes at most 4 heroes, not \"" + text + "\"");
  return party;
}

TKelSettingOverride ParseSet(const std::string& text) {
  const auto dot = text.find('.');
  const auto equals = text.find('=');
  // The first '.' must come before the first '=' with at least one character between them. So
  // "Keys.Decide=Space,A" splits into Keys, Decide and "Space,A", while "A=B.C" throws. An empty
  // value after '=' is allowed.
  if (dot == std::string::npos || equals == std::string::npos || dot == 0 || dot + 1 >= equals)
    throw std::invalid_argument("--set needs SECTION.KEY=VALUE, not \"" + text + "\"");
  // The option text is kept with the value so that ApplySettingOverrides can name it if the value
  // turns out to be bad.
  return {"--set " + text, text.substr(0, dot), text.substr(dot + 1, equals - dot - 1), text.substr(equals + 1)};
}

// Options that stand for one setting each; the value follows the option.
struct SettingOption {
  const char* option;
  const char* section;
  const char* key;
};
// Each entry maps a value-taking option to one config section and key. ParseCommandLine searches
// it only after the fixed option words fail to match.
constexpr SettingOption kSettingOptions[] = {
    {"--scale", "Video", "Scale"},
    {"--scaling", "Video", "Scaling"},
    {"--pixels", "Video", "Pixels"},
    {"--music-volume", "Audio", "MusicVolume"},
    {"--effect-volume", "Audio", "EffectVolume"},
    {"--soundfont", "Audio", "SoundFont"},
    {"--fast-forward-speed", "Player", "FastForwardSpeed"},
    {"--controller-mappings", "Controller", "Mappings"},
};

TKelScreenshotRequest ParseScreenshot(const std::string& text) {
  const auto colon = text.find(':');
  // A colon at the start leaves an empty frame text, which ParseWhole rejects. Frame 0 is rejected
  // later, in ParseCommandLine's final checks.
  if (colon == std::string::npos || colon + 1 == text.size())
    throw std::invalid_argument("--screenshot needs FRAME:FILE.png, not \"" + text + "\"");
  // Only the first colon splits, so the file path may contain further colons.
  return {ParseWhole<std::uint64_t>("--screenshot", text.substr(0, colon)), text.substr(colon + 1)};
}
}  // namespace

TKelLaunchOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  TKelLaunchOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Advances the loop index past the value it returns, so the for loop's own ++i moves on to the
    // next option. An option given as the last word throws instead of reading past the end.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(word + " needs a value");
      return arguments[++i];
    };
    if (word == "--game") options.gameFolder = value();
    else if (word == "--package") options.packageFolder = value();
    else if (word == "--headless") options.headless = true;
    else if (word == "--frames") options.frameLimit = ParseWhole<std::uint64_t>(word, value());
    else if (word == "--seed") options.seed = ParseWhole<std::uint32_t>(word, value());
    else if (word == "--input") options.inputScript = value();
    else if (word == "--record") options.record = value();
    else if (word == "--encoding") {
      // The name is stored first, then checked by building a TKelCodePage and discarding it. An
      // unknown code page's error is rethrown as std::invalid_argument, so callers catch only one
      // exception type.
      options.encoding = value();
      try {
        TKelCodePage{*options.encoding};
      } catch (const EKelCodePageUnknown& e) {
        throw std::invalid_argument("--encoding: " + std::string(e.what()));
      }
    }
    else if (word == "--screenshot") options.screenshots.push_back(ParseScreenshot(value()));
    else if (word == "--dump-state") options.dumpState = value();
    else if (word == "--audio-out") options.audioOut = value();
    else if (word == "--set") options.settingOverrides.push_back(ParseSet(value()));
    else if (word == "--mute") options.settingOverrides.push_back({word, "Audio", "Mute", "1"});
    else if (word == "--no-controller") options.settingOverrides.push_back({word, "Controller", "Enabled", "0"});
    else if (word == "--remember-window") options.settingOverrides.push_back({word, "Video", "RememberWindow", "1"});
    else if (word == "--save-settings") options.saveSettings = true;
    else if (const auto* setting = std::find_if(std::begin(kSettingOptions), std::end(kSettingOptions),
                                                [&](const SettingOption& o) { return word == o.option; });
             setting != std::end(kSettingOptions)) {
      // For example, "--scale 3" becomes the override {"--scale 3", "Video", "Scale", "3"}. The
      // value itself is checked only when the overrides are applied.
      const std::string& given = value();
      options.settingOverrides.push_back({word + " " + given, setting->section, setting->key, given});
    } else if (word == "--window") options.window = true;
    else if (word == "--fullscreen") options.window = false;
    else if (word == "--start") {
      // Consumes three following words in order: map, X and Y. A missing one throws "--start needs
      // a value". The map number is checked only after all three are read.
      options.testStart.MapId = ParseWhole<std::int32_t>(word, value());
      options.testStart.X = ParseWhole<std::int32_t>(word, value());
      options.testStart.Y = ParseWhole<std::int32_t>(word, value());
      if (options.testStart.MapId < 1) throw std::invalid_argument("--start needs a map number from 1");
    } else if (word == "--switch") options.testStart.Switches.push_back(ParseSwitch(value()));
    else if (word == "--variable") {
      auto [id, number] = SplitAssignment(word, value());
      // The part after '=' must itself be a whole number. "4=-2" sets variable 4 to -2.
      options.testStart.Variables.emplace_back(id, ParseWhole<std::int32_t>(word, number));
    } else if (word == "--party") options.testStart.Party = ParseParty(value());
    else if (word == "--help" || word == "-h") options.showHelp = true;
    else if (word == "--version") options.showVersion = true;
    else if (word.size() > 1 && word[0] == '-' && word[1] == '-') throw std::invalid_argument("unknown option " + word);
    else if (options.positional.size() < 4) options.positional.push_back(word);
    else throw std::invalid_argument("too many arguments: \"" + word + "\"");
  }
  // Runs after the loop so that --frames and --screenshot may come in any order. With "--frames
  // 100", a request for frame 150 throws, while with no --frames (limit 0) any frame from 1 is
  // accepted.
  for (const TKelScreenshotRequest& shot : options.screenshots) {
    const std::string given = "--screenshot " + std::to_string(shot.frame) + ":" + shot.path;
    if (shot.frame == 0) throw std::invalid_argument(given + ": frames count from 1");
    if (options.frameLimit != 0 && shot.frame > options.frameLimit)
      throw std::invalid_argument(given + " is after the last frame (--frames " + std::to_string(options.frameLimit) +
                                  ")");
  }
  // Test-start options are accepted only when the first positional word is exactly "TestPlay". A
  // BattleTest run with --switch therefore throws.
  if (options.testStart.Any() && options.Argument(1) != "TestPlay")
    throw std::invalid_argument("--start, --switch, --variable and --party apply only to a test play (TestPlay)");
  return options;
}

// Overrides are applied in the order they were given on the command line. Any
// std::invalid_argument from ApplySetting is rethrown with the option's own text in front.
void ApplySettingOverrides(TKelLaunchOptions& options) {
  for (const TKelSettingOverride& given : options.settingOverrides) {
    try {
      ApplySetting(options.settings, given.section, given.key, given.value);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(given.option + ": " + e.what());
    }
  }
}

std::string CommandLineHelp() {
  std::string help =
      "usage: zarplayer [options] [BattleTest|TestPlay [HideTitle [Window [TROOP]]]]\n"
      "  --game DIR            the game folder (default: the current folder when it holds\n"
      "                        ZAR_RT.kdb, else the program's folder)\n"
      "  --package DIR         the run-time package folder\n"
      "  --window, --fullscreen\n"
      "                        the screen to start with (otherwise the third word decides:\n"
      "                        Window, else full screen)\n"
      "  --headless            no window, no audio device, a virtual clock\n"
      "  --frames N            end after N frames\n"
      "  --seed N              fixed random seed\n"
      "  --input FILE          scripted keys: lines 'FRAME KEYS [HOLD]', keys joined by '+'\n"
      "  --record FILE         write every key change of the play as an --input script\n"
      "  --encoding CP         the game's code page (default: Encoding in ZAR_RT.ini, else the\n"
      "                        [Text] CodePage setting, else CP932)\n"
      "  --screenshot N:FILE   write the picture presented after frame N as PNG\n"
      "  --dump-state FILE     write the game state as JSON at the end\n"
      "  --audio-out FILE      headless: write everything heard as a WAV file\n"
      "  settings for this run (see the config file's sections):\n"
      "  --scale N             the window's size, N times 320 x 240\n"
      "  --scaling integer|fill  whole factors only, or fill keeping 4:3\n"
      "  --pixels sharp|smooth\n"
      "  --music-volume N, --effect-volume N   0..100\n"
      "  --mute                no sound\n"
      "  --soundfont FILE      the General MIDI soundfont\n"
      "  --fast-forward-speed N  2..8 game frames a shown frame while Tab is held\n"
      "  --controller-mappings FILE  SDL controller mappings to add\n"
      "  --no-controller       ignore game controllers\n"
      "  --remember-window     keep the window's size and mode for the next run\n"
      "  --set SECTION.KEY=VALUE  any setting, e.g. --set Keys.Decide=Space,A\n"
      "  --save-settings       write the settings in effect to the config file\n"
      "  test play only (TestPlay):\n"
      "  --start MAP X Y       a new game starts on MAP at X, Y\n"
      "  --switch N=on|off     switch N before the first frame (repeatable)\n"
      "  --variable N=V        variable N before the first frame (repeatable)\n"
      "  --party 1,3           the party's heroes instead of the database's\n"
      "  --help, --version\n"
      "Key names for --input:";
  // Appends every key name from KeyNames, each preceded by a space, so the usage text ends with
  // the full list on one line.
  for (const std::string_view name : KeyNames()) help += " " + std::string(name);
  return help + "\n";
}
