/*
 * Tests TKelInputRecorder and the recorded script. The recorder stands in as the Platform for the
 * code reading input: it takes the events of each pumped frame and writes a text script with the
 * seed, one line per press (start frame, name and frames held), any quit, and the frame count.
 * ReadInputScript and ParseInputScript turn that text back into scripted events for
 * HeadlessPlatform, and a replay must give TMultiInput the same readings frame by frame.
 * RecordedPlay runs the built player twice, once recording and once replaying, and compares the
 * two state dumps.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/HeadlessPlatform.h"
#include "shell/InputRecorder.h"
#include "shell/MultiInput.h"

namespace fs = std::filesystem;

namespace {

using Kind = InputEvent::Kind;

// Key and pad events carry the key or button as a byte and a value of 0; only Stick uses the
// value, as the axis position.
InputEvent KeyEvent(Kind kind, Key key) { return {kind, static_cast<std::uint8_t>(key), 0}; }
InputEvent PadEvent(Kind kind, PadButton button) { return {kind, static_cast<std::uint8_t>(button), 0}; }
InputEvent Stick(PadAxis axis, std::int16_t value) { return {Kind::PadAxisMove, static_cast<std::uint8_t>(axis), value}; }

// What the game reads each frame: the logical buttons and the direction.
struct Reading {
  // What TMultiInput reports each frame: buttons held, newly pressed, and repeating.
  TInputButtons pressed, triggered, repeated;
  int direction;
  // The defaulted comparison covers all four fields, so any difference on any frame fails.
  bool operator==(const Reading&) const = default;
};

// A fresh TMultiInput reads every frame from 1. Each frame is pumped before Poll, so that frame's
// events count in its own reading.
std::vector<Reading> ReadFrames(Platform& machine, std::uint64_t frames) {
  TMultiInput input(machine);
  std::vector<Reading> readings;
  for (std::uint64_t frame = 1; frame <= frames; ++frame) {
    machine.PumpEvents(frame);
    input.Poll();
    readings.push_back({input.Pressed(), input.Triggered(), input.Repeated(), input.Direction()});
  }
  return readings;
}

// Expected hold lengths follow the frames. Down from 5 to 9 is held 4, and the Return tap inside
// frame 3 is held 0 and written as Enter. The stick pushed left at 14, the pad Left at 15, the
// stick back to -100 at 16 and Left released at 18 make one PadLeft held 4. Escape, never
// released, counts frames 24 through 30, so it is held 7.
TEST(Recording, WritesEachPressWithItsFrameAndHold) {
  // A tap inside one frame, a held key, a pad button, the stick pushed left
  // while the pad's left button is also held, a mouse click, and a key still
  // held at the end.
  HeadlessPlatform machine({
      {3, KeyEvent(Kind::KeyDown, Key::Return)},
      {3, KeyEvent(Kind::KeyUp, Key::Return)},
      {5, KeyEvent(Kind::KeyDown, Key::Down)},
      {9, KeyEvent(Kind::KeyUp, Key::Down)},
      {10, PadEvent(Kind::PadDown, PadButton::A)},
      {12, PadEvent(Kind::PadUp, PadButton::A)},
      {14, Stick(PadAxis::LeftX, -30000)},
      {15, PadEvent(Kind::PadDown, PadButton::Left)},
      {16, Stick(PadAxis::LeftX, -100)},
      {18, PadEvent(Kind::PadUp, PadButton::Left)},
      {19, Stick(PadAxis::LeftY, 20000)},
      {21, Stick(PadAxis::LeftY, 0)},
      {22, {Kind::MouseDown, static_cast<std::uint8_t>(MouseButton::Left), 0}},
      {23, {Kind::MouseUp, static_cast<std::uint8_t>(MouseButton::Left), 0}},
      {24, KeyEvent(Kind::KeyDown, Key::Escape)},
  });
  // The seed 77 and the header text open the script, which ends with frames 30 here.
  TKelInputRecorder recorder(machine, 77, 30, "# test\n");
  // Frames are pumped through the recorder, not through machine, so the recorder sees every event
  // it writes.
  for (std::uint64_t frame = 1; frame <= 30; ++frame) recorder.PumpEvents(frame);
  EXPECT_EQ(recorder.Script(),
            "# test\n"
            "seed 77\n"
            "3 Enter 0\n"
            "5 Down 4\n"
            "10 PadA 2\n"
            "14 PadLeft 4\n"
            "19 PadDown 2\n"
            "22 MouseLeft 1\n"
            "24 Escape 7\n"
            "frames 30\n");
}

TEST(Recording, ReplayReadsTheSameButtonsFrameByFrame) {
  // Rolls from one key to another of the same button, taps, stick and pad
  // together: the replay must give the game the same readings every frame.
  const std::vector<ScriptedInput> play = {
      {2, KeyEvent(Kind::KeyDown, Key::Space)},     {4, KeyEvent(Kind::KeyDown, Key::Return)},
      {4, KeyEvent(Kind::KeyUp, Key::Space)},       {6, KeyEvent(Kind::KeyUp, Key::Return)},
      {7, KeyEvent(Kind::KeyDown, Key::Left)},      {7, KeyEvent(Kind::KeyUp, Key::Left)},
      {8, KeyEvent(Kind::KeyDown, Key::Up)},        {9, KeyEvent(Kind::KeyDown, Key::Right)},
      {12, KeyEvent(Kind::KeyUp, Key::Up)},         {40, KeyEvent(Kind::KeyUp, Key::Right)},
      {41, Stick(PadAxis::LeftX, 32767)},           {42, PadEvent(Kind::PadDown, PadButton::Right)},
      {44, Stick(PadAxis::LeftX, 0)},               {47, PadEvent(Kind::PadUp, PadButton::Right)},
      {50, PadEvent(Kind::PadDown, PadButton::B)},  {50, PadEvent(Kind::PadUp, PadButton::B)},
      {52, KeyEvent(Kind::KeyDown, Key::Shift)},    {53, KeyEvent(Kind::KeyDown, Key::Z)},
  };
  HeadlessPlatform live(play);
  // The recorder is pumped through ReadFrames, so the live readings and the recording come from
  // the same pass.
  TKelInputRecorder recorder(live, 1, 0, "");
  const std::vector<Reading> played = ReadFrames(recorder, 60);

  // The recording is parsed back into scripted events for a second, fresh platform.
  HeadlessPlatform replay(ParseInputScript(recorder.Script(), "recording"));
  const std::vector<Reading> replayed = ReadFrames(replay, 60);
  // On failure, the 1-based frame and the whole script are printed.
  for (std::size_t frame = 0; frame < played.size(); ++frame)
    EXPECT_EQ(played[frame], replayed[frame]) << "frame " << frame + 1 << "\n" << recorder.Script();
}

TEST(Recording, AClosedWindowIsReplayedAsAQuitAtTheSameFrame) {
  HeadlessPlatform machine;
  // The platform reports a quit at frame 12, as a closed window would.
  machine.SetQuitFrame(12);
  TKelInputRecorder recorder(machine, 5, 100, "");
  std::uint64_t frame = 0;
  while (!recorder.QuitRequested()) recorder.PumpEvents(++frame);
  EXPECT_EQ(frame, 12u);
  const InputScript script = ReadInputScript(recorder.Script(), "recording");
  EXPECT_EQ(script.quitFrame, 12u);
  EXPECT_EQ(script.seed, 5u);
  EXPECT_EQ(script.frames, 0u) << "the quit ends the replay, not the frame limit";
}

TEST(InputScriptLines, RecordingLinesAndTheirMistakes) {
  // 4294967295 is the largest unsigned 32-bit value and is accepted; 4294967296 below is refused.
  // "5 Up 0" becomes a KeyDown and a KeyUp, both at frame 5.
  const InputScript script = ReadInputScript("seed 4294967295\nframes 900\nquit 800\n5 Up 0\n", "rec.txt");
  EXPECT_EQ(script.seed, 4294967295u);
  EXPECT_EQ(script.frames, 900u);
  EXPECT_EQ(script.quitFrame, 800u);
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].event.kind, Kind::KeyDown);
  EXPECT_EQ(script.events[1].event.kind, Kind::KeyUp);
  EXPECT_EQ(script.events[1].frame, 5u) << "held 0 frames: released before frame 5 runs";

  struct Bad {
    const char* line;
    const char* says;
  };
  const Bad bad[] = {
      {"seed", "seed needs a whole number"},
      {"seed 4294967296", "seed needs a whole number, found \"4294967296\""},
      {"frames 0", "frames needs a frame number from 1"},
      {"quit -3", "quit needs a frame number from 1"},
      {"seed 1 2", "unexpected \"2\""},
      {"5 Up -1", "hold must be a number of frames"},
  };
  for (const Bad& entry : bad) {
    try {
      ReadInputScript(std::string("# ok\n") + entry.line, "rec.txt");
      ADD_FAILURE() << entry.line;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("rec.txt:2: ") + entry.says), std::string::npos) << e.what();
    }
  }
}

// The real program: a scripted play recorded, its recording replayed.
class RecordedPlay : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps concurrent test runs in separate folders, and remove_all first clears
    // what an earlier run left.
    dir = fs::temp_directory_path() / ("zar_record_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static int Run(const std::string& command) {
    const int raw = std::system(command.c_str());
    // std::system returns a wait status; this turns it into the exit code, or -1 when the shell
    // did not exit normally.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  static std::string Read(const fs::path& file) {
    // A missing file reads as an empty string.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir;
  // ZAR_BINARY_DIR is a string literal joined to the path at compile time.
  const std::string player = ZAR_BINARY_DIR "/bin/zarplayer";
  const std::string game = ZAR_BINARY_DIR "/demo";
};

TEST_F(RecordedPlay, HeadlessPlayReplaysToTheSameDump) {
  // New game, walk to the Sage and talk to him, close the message, tap down.
  std::ofstream(dir / "keys.txt") << "385 Return\n520 Left 40\n610 Up 24\n670 Return\n700 Escape 0\n720 Down 0\n";
  // The first run records the scripted keys and dumps the state after 780 frames.
  ASSERT_EQ(Run(player + " --headless --game " + game + " --frames 780 --input " + (dir / "keys.txt").string() +
                " --record " + (dir / "rec.txt").string() + " --dump-state " + (dir / "played.json").string() +
                " x x Window"),
            0);
  const std::string recording = Read(dir / "rec.txt");
  // The recording must carry the seed, the zero-frame Escape tap and the frame count that the
  // replay relies on.
  EXPECT_NE(recording.find("seed "), std::string::npos) << recording;
  EXPECT_NE(recording.find("700 Escape 0\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("frames 780\n"), std::string::npos) << recording;
  // No --frames and no --seed: the recording carries both.
  ASSERT_EQ(Run(player + " --headless --game " + game + " --input " + (dir / "rec.txt").string() + " --dump-state " +
                (dir / "replayed.json").string() + " x x Window"),
            0);
  const auto played = nlohmann::json::parse(Read(dir / "played.json"));
  const auto replayed = nlohmann::json::parse(Read(dir / "replayed.json"));
  // MapId is compared first so that a failure shows the map before the full dump difference.
  EXPECT_EQ(played["MapId"], replayed["MapId"]);
  EXPECT_EQ(played, replayed);
  EXPECT_EQ(played["frames"], 780);
}

// Real keys through a window under a virtual display, then the replay.
TEST_F(RecordedPlay, WindowPlayUnderXvfbReplaysHeadlessToTheSameDump) {
  // Run returns the shell's exit status, which is nonzero when either tool is missing.
  if (Run("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  const fs::path script = dir / "play.sh";
  // Keys go to the window once it is shown: New Game, then a walk and a talk.
  // The X display's own libraries (D-Bus, GL) keep allocations to the end,
  // which the sanitizer build would report as leaks of the player.
  std::ofstream(script) << "set -e\n"
                        << "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " << player << " --game " << game << " --frames 600 --record "
                        << (dir / "rec.txt").string() << " --dump-state " << (dir / "played.json").string()
                        << " TestPlay x Window &\n"
                        << "pid=$!\n"
                        << "window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Zarkit Demo' | head -n 1)\n"
                        << "xdotool windowfocus $window || true\n"
                        << "sleep 2\n"
                        << "xdotool key Return\n"
                        << "sleep 2\n"
                        << "xdotool keydown Left; sleep 0.6; xdotool keyup Left\n"
                        << "xdotool keydown Up; sleep 0.4; xdotool keyup Up\n"
                        << "xdotool key Return; sleep 0.3; xdotool key Escape\n"
                        << "wait $pid\n";
  // timeout bounds the whole window run, and xvfb-run -a picks a free display number.
  ASSERT_EQ(Run("timeout 90 xvfb-run -a sh " + script.string()), 0);
  const std::string recording = Read(dir / "rec.txt");
  // With no Left in the recording, the keys never reached the window, and comparing two idle plays
  // would prove nothing.
  ASSERT_NE(recording.find("Left"), std::string::npos) << recording;
  // The replay uses the same three words as the recorded window run, here run headless.
  ASSERT_EQ(Run(player + " --headless --game " + game + " --input " + (dir / "rec.txt").string() + " --dump-state " +
                (dir / "replayed.json").string() + " TestPlay x Window"),
            0);
  EXPECT_EQ(nlohmann::json::parse(Read(dir / "played.json")), nlohmann::json::parse(Read(dir / "replayed.json")))
      << recording;
}

}  // namespace
