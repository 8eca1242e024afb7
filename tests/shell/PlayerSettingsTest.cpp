/*
 * Tests how player settings text becomes TKelPlayerSettings, how those settings are written back
 * and overridden from the command line, and how their bindings decide which game buttons
 * TMultiInput reports. A bad line gives exactly one warning, and the value falls back to its
 * default. Writing must keep sections the parser does not own and read back equal. Overrides are
 * stored by ParseCommandLine and only take effect in ApplySettingOverrides, and a bad one throws
 * instead of warning. The input helpers deliver one frame of scripted or queued events before
 * Poll, so Pressed reflects them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/TestPlatform.h"
#include "platform/HeadlessPlatform.h"
#include "shell/CommandLine.h"
#include "shell/MultiInput.h"
#include "shell/PlayerSettings.h"

namespace {

// The fixed file name "zarkit.ini" is what every warning begins with, so cases can match on the
// "zarkit.ini:N:" prefix.
TKelPlayerSettings Parse(const std::string& text, std::vector<std::string>& warnings) {
  return ParsePlayerSettings(text, "zarkit.ini", warnings);
}

// Each case parses one text, checks a predicate on the result, and expects either no warning or
// exactly one containing the given fragment and "the default is used". A rejected value keeps its
// default: Scale=0 and Scale=2x both leave Scale at 2, and MusicVolume=101 leaves 100.
TEST(PlayerSettings, EachLineSetsItsValueOrIsNamedAndIgnored) {
  using Check = std::function<bool(const TKelPlayerSettings&)>;
  struct Case {
    const char* text;
    // Gets the parsed settings; lambdas that compare with defaults capture it by reference.
    Check holds;
    const char* warning;  // part of the one warning expected; nullptr: none
  };
  // The reference for rejected lines: a key list with one bad name ("Space, Jump") leaves Bindings
  // exactly at the defaults, so the good names on that line are not applied either.
  const TKelPlayerSettings defaults;
  const Case cases[] = {
      {"[Video]\nScale=3", [](auto& s) { return s.Scale == 3; }, nullptr},
      {"[video]\n  scale = 16  ", [](auto& s) { return s.Scale == 16; }, nullptr},
      {"[Video]\nScale=0", [](auto& s) { return s.Scale == 2; }, "zarkit.ini:2: Scale: \"0\" is not a whole number from 1 to 16"},
      {"[Video]\nScale=2x", [](auto& s) { return s.Scale == 2; }, ":2: Scale:"},
      {"[Video]\nFullScreen=yes", [](auto& s) { return s.FullScreen == true; }, nullptr},
      {"[Video]\nFullScreen=0", [](auto& s) { return s.FullScreen == false; }, nullptr},
      {"[Video]\nFullScreen=maybe", [](auto& s) { return !s.FullScreen; }, "FullScreen: \"maybe\" is neither"},
      {"[Video]\nScaling=fill", [](auto& s) { return s.Scaling == TKelScaling::Fill; }, nullptr},
      {"[Video]\nScaling=stretch", [](auto& s) { return s.Scaling == TKelScaling::Integer; }, "is not integer|fill"},
      {"[Video]\nPixels=Smooth", [](auto& s) { return s.SmoothPixels; }, nullptr},
      {"[Video]\nRememberWindow=1", [](auto& s) { return s.RememberWindow; }, nullptr},
      {"[Audio]\nMusicVolume=40\nEffectVolume=0\nMute=on",
       [](auto& s) { return s.MusicVolume == 40 && s.EffectVolume == 0 && s.Mute; }, nullptr},
      {"[Audio]\nMusicVolume=101", [](auto& s) { return s.MusicVolume == 100; }, "from 0 to 100"},
      {"[Audio]\nSoundFont=/usr/share/sf2/x.sf2", [](auto& s) { return s.SoundFont == "/usr/share/sf2/x.sf2"; }, nullptr},
      {"[Text]\nCodePage=CP1252", [](auto& s) { return s.CodePage == "CP1252"; }, nullptr},
      {"[Player]\nFastForwardSpeed=8", [](auto& s) { return s.FastForwardSpeed == 8; }, nullptr},
      {"[Player]\nFastForwardSpeed=1", [](auto& s) { return s.FastForwardSpeed == 4; }, "from 2 to 8"},
      {"[Player]\nFastForwardKey=Backspace, F", [](auto& s) {
         // The order of names on the line is kept: "Backspace, F" gives Backspace first, then F.
         return s.Bindings.Keys(Action::FastForward) == std::vector<Key>{Key::Backspace, Key::F};
       }, nullptr},
      {"[Player]\nScreenshotKey=F11", [](auto& s) { return s.Bindings.Keys(Action::Screenshot) == std::vector<Key>{Key::F11}; },
       nullptr},
      {"[Keys]\nDecide=a, enter", [](auto& s) {
         // Names match regardless of case, and "enter" is read as Key::Return.
         return s.Bindings.Keys(Action::Decide) == std::vector<Key>{Key::A, Key::Return};
       }, nullptr},
      {"[Keys]\nCancel=", [](auto& s) { return s.Bindings.Keys(Action::Cancel).empty(); }, nullptr},
      {"[Keys]\nDecide=Space, Jump", [&](auto& s) { return s.Bindings == defaults.Bindings; }, "\"Jump\" is not a key name"},
      {"[Keys]\nDecide=PadA", [&](auto& s) { return s.Bindings == defaults.Bindings; }, "\"PadA\" is not a key name"},
      {"[Keys]\nJump=Space", [&](auto& s) { return s == defaults; }, "zarkit.ini:2: unknown key \"Jump\" in [Keys]"},
      {"[Controller]\nDecide=PadY\nFastForward=PadLeftShoulder, PadRightShoulder\nStick=right\nDeadZone=40",
       [](auto& s) {
         // [Controller] binds pad buttons, not keys, and also sets the walking stick and the dead
         // zone; a keyboard name such as Escape there is refused.
         return s.Bindings.Pads(Action::Decide) == std::vector<PadButton>{PadButton::Y} &&
                s.Bindings.Pads(Action::FastForward).size() == 2 && s.Bindings.Stick == PadStick::Right &&
                s.Bindings.DeadZonePercent == 40;
       }, nullptr},
      {"[Controller]\nCancel=Escape", [&](auto& s) { return s == defaults; }, "not a controller button name"},
      {"[Controller]\nEnabled=0\nMappings=/tmp/db.txt",
       [](auto& s) { return !s.ControllerEnabled && s.ControllerMappings == "/tmp/db.txt"; }, nullptr},
      {"[Sound]\nMute=1", [&](auto& s) { return s == defaults; }, "zarkit.ini:1: unknown section [Sound]"},
      {"[Audio]\nMute", [&](auto& s) { return s == defaults; }, "zarkit.ini:2: \"Mute\" is not KEY=VALUE"},
      // The package's section is the original tools' business; comments are skipped.
      {"[ZAR_RT]\nRuntimePackagePath=/opt/p\nSoundFont=/x.sf2\n; a comment\n# another",
       [&](auto& s) { return s == defaults; }, nullptr},
      // A key outside any section sits in no section of ours.
      {"Scale=3", [&](auto& s) { return s == defaults; }, nullptr},
  };
  // A fresh warnings vector per case keeps the count of one from adding up across cases.
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    const TKelPlayerSettings settings = Parse(c.text, warnings);
    EXPECT_TRUE(c.holds(settings)) << c.text;
    if (c.warning == nullptr) {
      // The message shows the first warning, or nothing when there is none.
      EXPECT_TRUE(warnings.empty()) << c.text << ": " << (warnings.empty() ? "" : warnings[0]);
    } else {
      // A failed ASSERT returns from the whole test, so a wrong warning count stops the remaining
      // cases too.
      ASSERT_EQ(warnings.size(), 1u) << c.text;
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
      // Every warning must also say that the default took over.
      EXPECT_NE(warnings[0].find("the default is used"), std::string::npos) << warnings[0];
    }
  }
}

// A bad line is dropped on its own: Scale=zero does not reset the earlier Scale=3 to the default,
// and the Pixels line after it still applies.
TEST(PlayerSettings, ABadLineLeavesTheLinesAroundItInForce) {
  std::vector<std::string> warnings;
  const TKelPlayerSettings s = Parse("[Video]\nScale=3\nScale=zero\nPixels=smooth\n", warnings);
  EXPECT_EQ(s.Scale, 3);
  EXPECT_TRUE(s.SmoothPixels);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("zarkit.ini:3: ", 0), 0u) << warnings[0];
}

// Fields from every section, plus key, pad and stick bindings, are written over text that has a
// [ZAR_RT] section and an unknown [Video] key. [ZAR_RT] must stay first and unchanged, Bogus must
// vanish, and parsing the output must give back s.
TEST(PlayerSettings, WrittenSettingsReadBackAndKeepThePackageSection) {
  TKelPlayerSettings s;
  s.Scale = 5;
  s.FullScreen = true;
  s.Scaling = TKelScaling::Fill;
  s.MusicVolume = 30;
  s.Mute = true;
  s.CodePage = "CP1251";
  s.FastForwardSpeed = 6;
  s.Bindings.SetKeys(Action::Decide, {Key::A, Key::Digit1});
  // An empty key list must be written so that it reads back empty, as "Cancel=" parses.
  s.Bindings.SetKeys(Action::Cancel, {});
  s.Bindings.SetPads(Action::Screenshot, {PadButton::Back});
  s.Bindings.Stick = PadStick::None;
  const std::string existing = "[ZAR_RT]\nRuntimePackagePath=/opt/package\n\n[Video]\nScale=3\nBogus=1\n";
  const std::string text = WritePlayerSettings(s, existing);
  EXPECT_EQ(text.rfind("[ZAR_RT]\nRuntimePackagePath=/opt/package\n", 0), 0u) << text;
  EXPECT_EQ(text.find("Bogus"), std::string::npos) << text;
  std::vector<std::string> warnings;
  EXPECT_EQ(Parse(text, warnings), s);
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  // Written twice, the text is the same: nothing piles up.
  EXPECT_EQ(WritePlayerSettings(s, text), text);
}

// Each text is parsed, written back over itself, and parsed again. The kept fragment must appear,
// and the second parse must equal the first. The first parse's warnings are not checked, because
// some texts, such as the unclosed "[Video", are meant to warn.
TEST(PlayerSettings, WritingKeepsOtherSectionsAndReadsBackAsRead) {
  struct Case {
    const char* text;
    // An empty fragment is found at position 0 in any output, so those cases test only the round
    // trip.
    const char* kept;  // must survive the writing
  };
  const Case cases[] = {
      {"", ""},
      {"top=1\n[ZAR_RT]\nSoundFont=/a.sf2\n", "top=1\n[ZAR_RT]\nSoundFont=/a.sf2\n"},
      {"[Video]\nScale=4\n[Mine]\nx=1\n[Audio]\nMute=1\n", "[Mine]\nx=1\n"},
      {"[Video\nScale=5\n[zar_rt]\n  RuntimePackagePath = /p \n", "[zar_rt]\n  RuntimePackagePath = /p \n"},
      {"[Keys]\n#[ZAR_RT]\nDecide=A\n[Text]\nCodePage= CP1250 \n", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings, again;
    const TKelPlayerSettings read = Parse(c.text, warnings);
    const std::string written = WritePlayerSettings(read, c.text);
    EXPECT_NE(written.find(c.kept), std::string::npos) << written;
    EXPECT_EQ(Parse(written, again), read) << c.text << "\n---\n" << written;
    for (const std::string& warning : again)  // only sections kept as they were
      EXPECT_NE(warning.find("unknown section"), std::string::npos) << warning;
  }
}

// --set takes SECTION.KEY=VALUE with names matched regardless of case. The file's settings are put
// into options before ApplySettingOverrides, so the overrides land on top, and values the command
// line leaves alone, such as SmoothPixels, stay as read.
TEST(PlayerSettings, CommandLineSettingsOverrideTheFileForOneRun) {
  std::vector<std::string> warnings;
  TKelLaunchOptions options = ParseCommandLine(
      {"--scale", "4", "--mute", "--music-volume", "20", "--set", "Keys.Decide=A", "--set", "player.fastforwardspeed=3"});
  options.settings = Parse("[Video]\nScale=2\nPixels=smooth\n[Audio]\nMusicVolume=90\n", warnings);
  ApplySettingOverrides(options);
  EXPECT_EQ(options.settings.Scale, 4);
  EXPECT_TRUE(options.settings.SmoothPixels);  // from the file, untouched
  EXPECT_TRUE(options.settings.Mute);
  EXPECT_EQ(options.settings.MusicVolume, 20);
  EXPECT_EQ(options.settings.FastForwardSpeed, 3);
  EXPECT_EQ(options.settings.Bindings.Keys(Action::Decide), std::vector<Key>{Key::A});

  // Unlike a file line, a bad override throws std::invalid_argument. Its message starts with the
  // option as given and then reuses the file parser's wording.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--scale", "0"}, "--scale 0: \"0\" is not a whole number from 1 to 16"},
      {{"--set", "Video.Zoom=2"}, "--set Video.Zoom=2: unknown key \"Zoom\" in [Video]"},
      {{"--pixels", "blurry"}, "--pixels blurry: \"blurry\" is not sharp|smooth"},
  };
  for (const auto& [arguments, message] : bad) {
    TKelLaunchOptions given = ParseCommandLine(arguments);
    try {
      ApplySettingOverrides(given);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // A --set without a section is rejected by ParseCommandLine itself, before any override is
  // applied.
  EXPECT_THROW(ParseCommandLine({"--set", "Scale=3"}), std::invalid_argument);
}

// FullScreen=true outweighs "Window" as the third word, and --window outweighs FullScreen. With
// FullScreen false and an "x" third word, play is in a window.
TEST(PlayerSettings, TheFullScreenSettingStandsBetweenTheOptionsAndTheThirdWord) {
  TKelLaunchOptions options = ParseCommandLine({"x", "x", "Window"});
  options.settings.FullScreen = true;
  EXPECT_FALSE(options.StartsInWindow());
  options.window = true;  // --window
  EXPECT_TRUE(options.StartsInWindow());
  TKelLaunchOptions plain = ParseCommandLine({"x", "x", "x"});
  plain.settings.FullScreen = false;
  EXPECT_TRUE(plain.StartsInWindow());
}

// The buttons held after the scripted keys of frame 1, through the given settings.
TInputButtons ButtonsAfter(const std::string& settingsText, const std::string& keys) {
  std::vector<std::string> warnings;
  const TKelPlayerSettings settings = ParsePlayerSettings(settingsText, "zarkit.ini", warnings);
  EXPECT_TRUE(warnings.empty()) << settingsText;
  // An empty keys string gives an empty script; otherwise the keys are put at frame 1.
  HeadlessPlatform machine(ParseInputScript(keys.empty() ? "" : "1 " + keys, "keys"));
  // The parsed bindings, not the defaults, decide which key or pad button feeds which game button.
  TMultiInput input(machine, settings.Bindings);
  // Frame 1's scripted events must be delivered before Poll, or Pressed would read nothing.
  machine.PumpEvents(1);
  input.Poll();
  return input.Pressed();
}

// Player actions such as Tab and the right shoulder map to no game button. Rebinding one button
// takes its old keys away but leaves the other buttons' keys in place, and a swap of Decide and
// Cancel holds both ways.
TEST(KeyRemapping, RemappedKeysReachTheGameAsItsButtons) {
  const TInputButtons decide = ButtonBit(ibDecide), cancel = ButtonBit(ibCancel), down = ButtonBit(ibDown);
  struct Case {
    const char* settings;
    const char* keys;
    TInputButtons buttons;
  };
  const Case cases[] = {
      {"", "Z", decide},
      {"", "Tab", 0},  // fast-forward is the player's, not the game's
      {"", "F6", 0},
      {"[Keys]\nDecide=A", "A", decide},
      {"[Keys]\nDecide=A", "Z", 0},  // a key taken off a button does nothing
      {"[Keys]\nDecide=A", "Return", 0},
      {"[Keys]\nDecide=A", "Escape", cancel},  // other buttons keep their keys
      {"[Keys]\nDown=S\nCancel=Backspace", "S+Backspace", down | cancel},
      {"[Keys]\nDown=S", "Down", 0},
      {"[Keys]\nDecide=Escape\nCancel=Space", "Escape", decide},  // swapped
      {"[Keys]\nDecide=Escape\nCancel=Space", "Space", cancel},
      {"[Keys]\nShift=Q", "Q", ButtonBit(ibShift)},
      {"[Keys]\nShift=Q", "Shift", 0},
      {"[Keys]\nDecide=A", "Alt+A", 0},  // Alt still silences the keyboard's buttons
      {"[Keys]\nUp=W, I", "I", ButtonBit(ibUp)},
      {"", "PadA", decide},
      {"[Controller]\nDecide=PadY", "PadA", 0},
      {"[Controller]\nDecide=PadY", "PadY", decide},
      {"[Controller]\nCancel=PadStart", "PadStart", cancel},
      {"", "PadRightShoulder", 0},
  };
  // "" parses without warnings, so the empty settings exercise the default bindings.
  for (const Case& c : cases)
    EXPECT_EQ(ButtonsAfter(c.settings, c.keys), c.buttons) << c.settings << " / " << c.keys;
}

// By default the left stick walks and the right does nothing. Stick=right swaps that, and
// Stick=none turns both off. -10000 on X reads as Left under the default dead zone but falls
// inside a 50 percent one.
TEST(KeyRemapping, TheWalkingStickAndItsDeadZoneFollowTheSettings) {
  struct Case {
    const char* settings;
    PadAxis axis;
    std::int16_t value;
    TInputButtons buttons;
  };
  const Case cases[] = {
      {"", PadAxis::LeftY, 20000, ButtonBit(ibDown)},
      {"", PadAxis::RightY, 20000, 0},
      {"[Controller]\nStick=right", PadAxis::RightY, 20000, ButtonBit(ibDown)},
      {"[Controller]\nStick=right", PadAxis::LeftY, 20000, 0},
      {"[Controller]\nStick=none", PadAxis::LeftX, -30000, 0},
      {"", PadAxis::LeftX, -10000, ButtonBit(ibLeft)},
      {"[Controller]\nDeadZone=50", PadAxis::LeftX, -10000, 0},
  };
  for (const Case& c : cases) {
    // Warnings are not checked here, unlike in ButtonsAfter.
    std::vector<std::string> warnings;
    const TKelPlayerSettings settings = ParsePlayerSettings(c.settings, "zarkit.ini", warnings);
    // TestPlatform takes events queued directly, with no frame to pump; Poll reads the queued axis
    // move.
    TestPlatform machine;
    TMultiInput input(machine, settings.Bindings);
    machine.QueueEvent({InputEvent::Kind::PadAxisMove, static_cast<std::uint8_t>(c.axis), c.value});
    input.Poll();
    EXPECT_EQ(input.Pressed(), c.buttons) << c.settings << " / axis " << static_cast<int>(c.axis);
  }
}

}  // namespace
