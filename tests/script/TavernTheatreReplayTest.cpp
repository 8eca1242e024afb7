// The demo's tavern and theatre played headless: the bard changes the battle
// music and the cursor sound, the bell fades the music out and back, the
// notice forbids saving and the menu and allows them again, and the usher
// shows the sunrise movie with its sound, the music starting again after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "graphics/VantraPng.h"

namespace {

const std::vector<std::string> kTestPlay = {"TestPlay", "x", "Window"};

// Keys as the replay takes them, each step a number of frames after the last.
struct Keys {
  Keys& Then(std::uint64_t gap, const std::string& keys, int hold = 1) {
    At += gap;
    Script += std::to_string(At) + " " + keys + " " + std::to_string(hold) + "\n";
    return *this;
  }
  std::string Script;
  std::uint64_t At = 0;
};

// From the title through the village and the square into the tavern: the
// hero stands just inside its door (10, 12), free to walk at the last step.
Keys IntoTheTavern() {
  Keys keys;
  keys.Then(60, "Return").Then(140, "Down", 8).Then(20, "Left", 100).Then(160, "Left", 16).Then(20, "Up", 70);
  keys.At += 160;
  return keys;
}

// Up to the bard and asked for a song: the three choices are shown.
Keys AskTheBard() {
  Keys keys = IntoTheTavern();
  keys.Then(0, "Up", 48).Then(60, "Right", 32).Then(40, "Up").Then(20, "Return");
  return keys;
}

// From the title into the house and up to the usher, his reels offered.
Keys AskTheUsher() {
  Keys keys;
  keys.Then(60, "Return").Then(140, "Down", 40).Then(140, "Right", 40).Then(60, "Up", 64).Then(80, "Return");
  return keys;
}

int Count(const ReplayRun& run, const std::string& call) {
  return static_cast<int>(std::count(run.soundCalls.begin(), run.soundCalls.end(), call));
}

// Where the call comes first, and last, in the sound log; -1 when never.
long IndexOf(const ReplayRun& run, const std::string& call) {
  const auto found = std::find(run.soundCalls.begin(), run.soundCalls.end(), call);
  return found == run.soundCalls.end() ? -1 : found - run.soundCalls.begin();
}
long LastIndexOf(const ReplayRun& run, const std::string& call) {
  const auto found = std::find(run.soundCalls.rbegin(), run.soundCalls.rend(), call);
  return found == run.soundCalls.rend() ? -1 : run.soundCalls.rend() - found - 1;
}

std::string Demo(const std::string& file) { return (DemoGame() / file).string(); }

// "event E page P line L" of the house's line that plays the movie, read
// from the map as a test-play report would name it.
std::string MoviePlace(const std::filesystem::path& game, const std::string& movie) {
  TKelMap house;
  house.LoadMap(game, 4);
  for (int e = 0; e < house.Events.Count(); ++e) {
    const TKelEventItem& event = *house.Events.ItemAt(e);
    for (int p = 0; p < event.Pages.Count(); ++p) {
      const TKelEventScriptList& lines = event.Pages.ItemAt(p)->Lines;
      for (int i = 0; i < lines.Count(); ++i)
        if (lines.Line(i).Code == 11560 && lines.Line(i).Text == movie)
          return "event " + std::to_string(event.Key) + " page " + std::to_string(event.Pages.ItemAt(p)->Key) + " line " +
                 std::to_string(i + 1);
    }
  }
  return "(no line plays " + movie + ")";
}

TEST(TavernReplay, TheBardChangesTheBattleMusicAndTheCursorSoundAndBack) {
  Keys ballad = AskTheBard();
  ballad.Then(60, "Return").Then(80, "Return");
  const ReplayRun sung = Replay(ballad.At + 20, ballad.Script, kTestPlay);
  ASSERT_EQ(sung.error, "");
  EXPECT_EQ(sung.state["Overrides"]["BattleMusic"]["Name"], "Ballad");
  EXPECT_EQ(sung.state["Overrides"]["CursorSound"]["Name"], "Pluck");
  EXPECT_EQ(Count(sung, "MelvoxReserveSound(" + Demo("Sound/Pluck.wav") + ")"), 1);
  Review(sung, "tavern_ballad");
  EXPECT_EQ(BoardHash(sung.board), 0x616c349b97dbb383ull);  // the hero facing the bard on his rug, the bar, the hearth, tables

  // The menu's cursor plucks now.
  Keys menu = ballad;
  menu.Then(30, "Escape").Then(50, "Down");
  const ReplayRun plucked = Replay(menu.At + 10, menu.Script, kTestPlay);
  EXPECT_EQ(plucked.state["SceneId"], 1);
  EXPECT_EQ(Count(plucked, "MelvoxPlaySoundEx(" + Demo("Sound/Pluck.wav") + ", 100, 100, 50)"), 1);

  // The old tunes are the database's: no override is left.
  Keys old = ballad;
  old.Then(30, "Return").Then(60, "Down").Then(20, "Return").Then(80, "Return");
  const ReplayRun restored = Replay(old.At + 20, old.Script, kTestPlay);
  EXPECT_EQ(restored.state["MessageWindow"]["Exists"], false);
  EXPECT_EQ(restored.state["Overrides"], nlohmann::json::object());
}

TEST(TavernReplay, TheBellFadesTheMusicOutAndBringsItBack) {
  Keys keys = IntoTheTavern();
  // To the bell on the north wall, above (5, 1).
  keys.Then(0, "Up", 88).Then(100, "Left", 40).Then(40, "Up").Then(20, "Return").Then(80, "Return");
  const std::string tavern = "MelvoxPlayMusic(" + Demo("Music/Tavern.mid") + ")";
  const ReplayRun fading = Replay(keys.At + 60, keys.Script, kTestPlay);
  ASSERT_EQ(fading.error, "");
  EXPECT_EQ(Count(fading, "MelvoxPlaySoundEx(" + Demo("Sound/Bell.wav") + ", 100, 100, 50)"), 1);
  EXPECT_EQ(Count(fading, "MelvoxFadeOutMusic(2000)"), 1);
  EXPECT_EQ(Count(fading, tavern), 1);  // entering the tavern only
  EXPECT_EQ(fading.state["MemorisedMusic"]["Name"], "Tavern");

  const ReplayRun back = Replay(keys.At + 200, keys.Script, kTestPlay);
  EXPECT_EQ(Count(back, tavern), 2);
  EXPECT_GT(LastIndexOf(back, "MelvoxFadeInMusic(0)"), IndexOf(back, "MelvoxFadeOutMusic(2000)"));
  EXPECT_EQ(back.state["CurrentMusic"]["Name"], "Tavern");
  EXPECT_EQ(back.state["MessageWindow"]["Lines"][0], "...and the music strikes up again.");
}

TEST(TavernReplay, TheNoticeForbidsSavingAndTheMenuUntilItIsReadAgain) {
  Keys keys = IntoTheTavern();
  // Below the notice at (16, 10), facing it, its first side read.
  keys.Then(0, "Up", 8).Then(20, "Right", 48).Then(60, "Up").Then(20, "Return").Then(80, "Return");
  const ReplayRun forbidden = Replay(keys.At + 20, keys.Script, kTestPlay);
  ASSERT_EQ(forbidden.error, "");
  EXPECT_EQ(forbidden.state["Permissions"]["Save"], false);
  EXPECT_EQ(forbidden.state["Permissions"]["Menu"], false);

  Keys escape = keys;
  escape.Then(30, "Escape");
  EXPECT_EQ(Replay(escape.At + 30, escape.Script, kTestPlay).state["SceneId"], 0);  // no menu

  Keys again = keys;
  again.Then(60, "Return").Then(80, "Return").Then(30, "Escape");
  const ReplayRun allowed = Replay(again.At + 30, again.Script, kTestPlay);
  EXPECT_EQ(allowed.state["Permissions"]["Save"], true);
  EXPECT_EQ(allowed.state["Permissions"]["Menu"], true);
  EXPECT_EQ(allowed.state["SceneId"], 1);

  // Out on the square the map allows saving again; the menu stays forbidden.
  Keys outside = keys;
  outside.Then(20, "Left", 48).Then(50, "Down", 24);
  const ReplayRun out = Replay(outside.At + 100, outside.Script, kTestPlay);
  EXPECT_EQ(out.state["Party"]["MapId"], 20);
  EXPECT_EQ(out.state["Permissions"]["Save"], true);
  EXPECT_EQ(out.state["Permissions"]["Menu"], false);
}

// The first movie picture shows after this frame of AskTheUsher + "Return".
constexpr std::uint64_t kMovieStart = 568;

TEST(TheatreReplay, TheSunrisePlaysForItsThreeSecondsWithinItsRectangle) {
  Keys keys = AskTheUsher();
  keys.Then(80, "Return");
  const ReplayRun early = Replay(kMovieStart, keys.Script, kTestPlay);
  ASSERT_EQ(early.error, "");
  EXPECT_EQ(early.state["Movie"], (nlohmann::json{{"Name", "Sunrise"}, {"Frame", 0}}));
  // Escape and Decide do not skip it.
  keys.Then(20, "Escape").Then(20, "Return");
  const ReplayRun middle = Replay(kMovieStart + 90, keys.Script, kTestPlay);
  EXPECT_EQ(middle.state["Movie"]["Frame"], 18);  // one and a half seconds in, at 12 a second
  // The sunrise inside the house's floor and plank walls, its sun halfway up.
  Review(middle, "theatre_sunrise");
  EXPECT_EQ(BoardHash(middle.board), 0x5ed2d9df057e3d37ull) << std::hex << BoardHash(middle.board);

  // Three seconds: the last picture shows until its end, then the usher speaks.
  EXPECT_EQ(Replay(kMovieStart + 179, keys.Script, kTestPlay).state["Movie"]["Frame"], 35);
  const ReplayRun after = Replay(kMovieStart + 180, keys.Script, kTestPlay);
  EXPECT_FALSE(after.state.contains("Movie"));
  EXPECT_EQ(after.state["MessageWindow"]["Lines"][0], "Usher: Wasn't that lovely?");
}

TEST(TheatreReplay, TheSharperReelFillsTheScreen) {
  if (!std::filesystem::exists(DemoGame() / "Movie" / "SunriseMpeg.mpg")) GTEST_SKIP() << "no MPEG copy in this build";
  Keys keys = AskTheUsher();
  keys.Then(65, "Down").Then(15, "Return");
  const ReplayRun run = Replay(kMovieStart + 60, keys.Script, kTestPlay);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["Movie"], (nlohmann::json{{"Name", "SunriseMpeg"}, {"Frame", 24}}));  // a second at 24 a second
  const ReplayRun still = Replay(kMovieStart - 2, keys.Script, kTestPlay);
  EXPECT_NE(run.board.Pixel(0, 0), still.board.Pixel(0, 0));  // the movie's sky over the house's wall
}

TEST(TheatreReplay, TheFoyerMusicStopsForTheMovieAndStartsAgainAfterIt) {
  Keys keys = AskTheUsher();
  keys.Then(80, "Return");
  const ReplayRun run = Replay(kMovieStart + 185, keys.Script, kTestPlay);
  const std::string foyer = "MelvoxPlayMusic(" + Demo("Music/Foyer.wav") + ")";
  const std::vector<std::string> steps = {foyer,
                                          "MelvoxFadeOutMusic(0)",
                                          "MelvoxTermWave()",
                                          "MelvoxOpenStream()",
                                          "MelvoxCloseStream()",
                                          "MelvoxInitWave()",
                                          "MelvoxReserveSound(" + Demo("Sound/Cursor.wav") + ")",
                                          foyer,
                                          "MelvoxFadeInMusic(0)"};
  long last = -1;
  for (const std::string& step : steps) {
    const auto found = std::find(run.soundCalls.begin() + (last + 1), run.soundCalls.end(), step);
    ASSERT_NE(found, run.soundCalls.end()) << step << " after call " << last;
    last = found - run.soundCalls.begin();
  }
  EXPECT_EQ(run.state["CurrentMusic"]["Name"], "Foyer");
}

// Power of one frequency in a stretch of the left channel (Goertzel).
double Power(const std::vector<std::int16_t>& stereo, int rate, double seconds, double length, double frequency) {
  const auto first = static_cast<std::size_t>(seconds * rate), count = static_cast<std::size_t>(length * rate);
  const double k = 2 * std::cos(2 * 3.141592653589793 * frequency / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i < first + count && 2 * i < stereo.size(); ++i) {
    const double s0 = stereo[2 * i] / 32768.0 + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(count);
}

TEST(TheatreReplay, TheMoviesSoundIsHeardInTheAudioOutput) {
  Keys keys = AskTheUsher();
  keys.Then(80, "Return");
  ScratchGame scratch;
  const std::string wav = (scratch.Folder.parent_path() / "heard.wav").string();
  {
    HeadlessPlatform machine(ParseInputScript(keys.Script, "keys"), wav);
    TKelLaunchOptions options;
    options.headless = true;
    options.frameLimit = kMovieStart + 60;
    options.seed = 1;
    options.positional = kTestPlay;
    TFormKelGameMain form(machine, options);
    form.SetFolders({DemoGame(), {}});
    try {
      form.FormCreate();
      form.FormShow();
      form.Run();
    } catch (const EVantraDrawAbort&) {
    }
    form.FormCloseQuery();
  }
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 44u);
  std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  // The movie's first half second is its C of 523 Hz; the foyer music has stopped.
  const double movie = (kMovieStart + 6) / 60.0;
  const double tone = Power(samples, 44100, movie, 0.4, 523.25);
  const double beside = Power(samples, 44100, movie, 0.4, 440.0);
  EXPECT_GT(tone, 1e-4);
  EXPECT_GT(tone, 50 * beside);
}

// Test play names the script line that asked for the movie.
TEST(TheatreReplay, AMovieThatCannotPlayIsSkippedWithALineSayingWhyAndWhere) {
  struct Case {
    const char* what;
    bool garbled;  // else removed
    std::string said;
  };
  const Case cases[] = {
      {"missing", false, "zarplayer: missing movie Movie/Sunrise: no .avi or .mpg in the game folder "},
      {"not a movie", true, "/Movie/Sunrise.avi\" skipped: is not an AVI or MPEG movie ("},
  };
  for (const Case& c : cases) {
    ScratchGame game;
    const std::string place = "; asked for by Map0004.kmu " + MoviePlace(game.Folder, "Sunrise") + "\n";
    const std::filesystem::path movie = game.Folder / "Movie" / "Sunrise.avi";
    std::filesystem::remove(movie);
    if (c.garbled) std::ofstream(movie, std::ios::binary) << std::string(4000, 'x');
    Keys keys = AskTheUsher();
    keys.Then(80, "Return");
    testing::internal::CaptureStderr();
    const ReplayRun run = Replay(kMovieStart + 30, keys.Script, kTestPlay, game.Folder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find(place), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(said.find(c.said, said.find(c.said) + 1), std::string::npos) << "said once: " << said;
    EXPECT_FALSE(run.state.contains("Movie")) << c.what;
    EXPECT_EQ(run.state["MessageWindow"]["Lines"][0], "Usher: Wasn't that lovely?") << c.what;
    EXPECT_EQ(run.state["CurrentMusic"]["Name"], "Foyer") << c.what;
  }
}

}  // namespace
