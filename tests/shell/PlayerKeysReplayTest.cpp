#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Replay.h"
#include "shell/PlayerSettings.h"

namespace {

// A test play's title: "New Game" at frame 70 shows the map from frame 140.
const std::vector<std::string> kTestPlay = {"TestPlay", "x", "Window"};

TKelPlayerSettings Settings(const std::string& text) {
  std::vector<std::string> warnings;
  TKelPlayerSettings settings = ParsePlayerSettings(text, "zarkit.ini", warnings);
  EXPECT_TRUE(warnings.empty()) << text;
  return settings;
}

TEST(PlayerKeys, ARemappedDecideStartsTheGameAndTheOldKeyDoesNot) {
  const TKelPlayerSettings remapped = Settings("[Keys]\nDecide=A\nDown=S\n");
  const ReplayRun byA = Replay(200, "70 A\n150 S 16\n", kTestPlay, DemoGame(), remapped);
  const ReplayRun byEnter = Replay(200, "70 Return\n150 S 16\n", kTestPlay, DemoGame(), remapped);
  const ReplayRun original = Replay(200, "70 Return\n150 Down 16\n", kTestPlay);
  ASSERT_EQ(byA.error, "");
  EXPECT_EQ(byA.state["SceneId"], scField);
  EXPECT_EQ(byEnter.state["SceneId"], scTitle);
  // The game cannot tell: the same play with the original keys ends the same.
  EXPECT_EQ(byA.state, original.state);
}

TEST(PlayerKeys, FastForwardRunsFourGameFramesForEveryShownFrame) {
  // Walking, talking and a menu on the way, so that the state has much to differ in.
  const std::string play =
      "70 Return\n150 Down 24\n190 Right 40\n250 Up 16\n300 Escape\n340 Down\n380 Escape\n"
      "420 Left 60\n520 Down 30\n600 Space\n640 Space\n700 Right 100\n850 Up 40\n";
  const ReplayRun normal = Replay(960, play, kTestPlay);
  ASSERT_EQ(normal.error, "");
  EXPECT_NEAR(normal.wallMs, 16000, 100);
  for (const int speed : {4, 8}) {
    TKelPlayerSettings settings;
    settings.FastForwardSpeed = speed;
    const ReplayRun fast = Replay(960, play + "1 Tab 960\n", kTestPlay, DemoGame(), settings);
    ASSERT_EQ(fast.error, "");
    EXPECT_EQ(fast.state["frames"], 960);
    EXPECT_EQ(fast.state, normal.state) << "speed " << speed;
    EXPECT_EQ(fast.soundCalls, normal.soundCalls) << "speed " << speed;
    // A player waited a quarter (an eighth) of the time and saw at most one
    // picture for every run of frames (the game skips some, as at normal speed).
    EXPECT_NEAR(fast.wallMs, normal.wallMs / speed, 20) << "speed " << speed;
    EXPECT_LE(fast.presents, 960u / speed + 2) << "speed " << speed;
    EXPECT_GE(fast.presents, normal.presents / speed - 20) << "speed " << speed;
  }
}

TEST(PlayerKeys, FastForwardLastsWhileItsKeyOrShoulderIsHeld) {
  struct Case {
    const char* settings;
    const char* keys;
    double wallMs;
  };
  const Case cases[] = {
      {"", "1 Tab 480", 8000 / 4 + 8000},  // the first half fast
      {"", "1 PadRightShoulder 960", 16000 / 4},
      {"[Player]\nFastForwardKey=F", "1 Tab 960", 16000},
      {"[Player]\nFastForwardKey=F", "1 F 960", 16000 / 4},
      {"[Controller]\nFastForward=", "1 PadRightShoulder 960", 16000},
  };
  for (const Case& c : cases) {
    const ReplayRun run = Replay(960, c.keys, kTestPlay, DemoGame(), Settings(c.settings));
    EXPECT_NEAR(run.wallMs, c.wallMs, 40) << c.settings << " / " << c.keys;
  }
}

}  // namespace
