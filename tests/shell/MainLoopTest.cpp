/*
 * Runs the game form on the headless backend for a fixed number of frames with scripted key input,
 * then checks the scene, the frame count and whether anything was drawn. The remaining tests check
 * that input scripts parse, and that a bad script fails with its file and line named. RunGame
 * parses the script into the platform and sets the launch options. It then calls SetFolders,
 * FormCreate, FormShow and Run in that order before it reads DumpState and the draw board.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "graphics/VantraDraw.h"
#include "platform/HeadlessPlatform.h"
#include "shell/GameMain.h"
#include "shell/Melvox.h"

namespace {

struct RunResult {
  nlohmann::json state;
  // Set by the scan of the 320 by 240 board below once any pixel is nonzero.
  bool anyLitPixel = false;
};

// The real form on the headless backend, as zarplayer --headless runs it.
RunResult RunGame(std::uint64_t frames, const std::string& script, std::vector<std::string> positional = {}) {
  // The second argument is the name that parse errors report, as the InputScript tests below show
  // with "keys.txt:2:".
  HeadlessPlatform machine(ParseInputScript(script, "script"));
  TKelLaunchOptions options;
  options.headless = true;
  options.frameLimit = frames;
  options.positional = std::move(positional);
  RunResult result;
  TFormKelGameMain form(machine, options);
  form.SetFolders({ZAR_BINARY_DIR "/demo", {}});
  form.FormCreate();
  form.FormShow();
  // An EVantraDrawAbort out of Run is caught and ignored, so the state and the board below are
  // still read.
  try {
    form.Run();
  } catch (const EVantraDrawAbort&) {
  }
  result.state = form.DumpState();
  const TVantraBoard& board = form.GetProgram().Draw->Board;
  // The outer condition ends the scan after the row where the first lit pixel was found.
  for (int y = 0; y < 240 && !result.anyLitPixel; ++y)
    for (int x = 0; x < 320; ++x)
      if (board.Pixel(x, y) != 0) result.anyLitPixel = true;
  return result;
}

TEST(MainLoop, TitleComesAfterTwentyFramesOfBlack) {
  // At frame 20 the scene is still the cleared field state; only the 120-frame run reaches the
  // title.
  EXPECT_EQ(RunGame(20, "").state["SceneId"], scField);  // cleared state, not yet the title
  const RunResult run = RunGame(120, "");
  EXPECT_EQ(run.state["SceneId"], scTitle);
  EXPECT_EQ(run.state["frames"], 120);
  EXPECT_TRUE(run.anyLitPixel);
}

TEST(MainLoop, HeldF12KeepsTheScreenBlackUntilReleasedThenTwentyFrames) {
  // F12 goes down at frame 100 and is held 50 frames; the reset waits for the
  // release at 150, then 20 frames, and the title fades in from there.
  const char* script = "100 F12 50";
  // Traced: the release comes at 150, so frame 149 is still held and frame 170 (150 + 20) is still
  // black; only the 200-frame run shows the title.
  const RunResult held = RunGame(149, script);
  EXPECT_EQ(held.state["SceneId"], scField);
  EXPECT_FALSE(held.anyLitPixel);
  const RunResult waiting = RunGame(170, script);
  EXPECT_EQ(waiting.state["SceneId"], scField);
  EXPECT_FALSE(waiting.anyLitPixel);
  const RunResult back = RunGame(200, script);
  EXPECT_EQ(back.state["SceneId"], scTitle);
  EXPECT_TRUE(back.anyLitPixel);
}

TEST(MainLoop, AGameRunKeepsNoSoundCallLog) {
  // The log is switched off first, so the run after it shows that a game run alone does not start
  // one.
  MelvoxStopCallLog();
  // The title plays its music and the cursor sounds on every move.
  RunGame(200, "150 Down\n160 Down\n170 Up\n", {"TestPlay"});
  EXPECT_TRUE(MelvoxCallLog().empty());
  MelvoxStartCallLog();
  RunGame(200, "150 Down\n", {"TestPlay"});
  EXPECT_FALSE(MelvoxCallLog().empty()) << "a test that asks for the log gets it";
  MelvoxStopCallLog();
}

TEST(MainLoop, BattleTestNeedsANumericTroop) {
  // "slime" is not a number, so the troop is refused with a runtime_error; "1" reaches the battle
  // scene.
  EXPECT_THROW(RunGame(60, "", {"BattleTest", "x", "Window", "slime"}), std::runtime_error);
  EXPECT_EQ(RunGame(60, "", {"BattleTest", "x", "Window", "1"}).state["SceneId"], scBattle);
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
  const char* bad[] = {"x Return", "10", "10 Return x", "10 Retrun", "10 Up+", "10 Up 2 3"};
  for (const char* line : bad) {
    try {
      ParseInputScript(std::string("# ok\n") + line, "keys.txt");
      ADD_FAILURE() << line;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("keys.txt:2:"), std::string::npos) << e.what();
    }
  }
  // "Up+PadA 3" presses both keys at frame 5 and releases them 3 frames later: four events, the
  // last at frame 8.
  const auto events = ParseInputScript("5 Up+PadA 3 # walk\n", "keys.txt");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 5u);
  EXPECT_EQ(events[3].frame, 8u);
}

TEST(InputScript, EnterIsReturnAndAnUnknownKeyListsTheNames) {
  const auto enter = ParseInputScript("5 Enter", "keys.txt");
  const auto ret = ParseInputScript("5 Return", "keys.txt");
  // A key without a duration still gives two events, the first of which is compared with Return's.
  ASSERT_EQ(enter.size(), 2u);
  EXPECT_EQ(enter[0].event.kind, ret[0].event.kind);
  EXPECT_EQ(enter[0].event.code, ret[0].event.code);
  try {
    ParseInputScript("5 Entr", "keys.txt");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("unknown key \"Entr\" (key names: Up Down"), std::string::npos) << e.what();
  }
}

}  // namespace
