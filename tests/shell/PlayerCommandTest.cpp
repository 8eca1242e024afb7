/*
 * Runs the built zarplayer and zartool programs as child processes through a shell, then checks
 * their exit status, their merged output and the files they write: screenshots, state dumps, audio
 * and settings. Each PlayerCommand test gets its own empty temporary folder, made in SetUp and
 * removed in TearDown. Input scripts and copies of the demo game go there. CopyDemoWith changes a
 * copy by dumping its data to JSON with zartool, editing the JSON and packing it back. A few plain
 * tests call ParseCommandLine and CommandLineHelp directly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "platform/KeyNames.h"
#include "shell/CommandLine.h"

namespace fs = std::filesystem;

namespace {

struct CommandResult {
  int status;
  std::string output;
};

// Returns status -1 with empty output when the pipe cannot be opened.
CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, {}};
  // stderr is redirected into the pipe, so output holds both streams in the order the shell
  // delivers them.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int raw = pclose(pipe);
  // A child ended by a signal, not by exit, is reported as -1; the signal test below therefore
  // reads the status from an echo instead.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

const std::string kPlayer = ZAR_BINARY_DIR "/bin/zarplayer";
const std::string kTool = ZAR_BINARY_DIR "/bin/zartool";

class PlayerCommand : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep folders apart when test binaries or tests run side by
    // side.
    dir = fs::temp_directory_path() /
          ("zar_cli_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left in the folder by an earlier run that was cut short.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Zeroed, so a missing or short file reads as size 0 by 0 instead of leaving garbage.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, so the
  // big-endian width sits at byte 16 and the height at byte 20.
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {be32(16), be32(20)};
}

TEST_F(PlayerCommand, HeadlessRunWritesScreenshotAndState) {
  // The Return at frame 200 lies past the 120-frame limit, so no key is pressed during this run.
  std::ofstream(dir / "keys.txt") << "# nothing pressed until the title shows\n200 Return\n";
  const CommandResult run = RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --frames 120 --seed 7" +
                                       " --input " + (dir / "keys.txt").string() + " --screenshot 60:" +
                                       (dir / "a.png").string() + " --dump-state " + (dir / "s.json").string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(PngSize(dir / "a.png"), std::make_pair(320, 240));
  std::ifstream stateFile(dir / "s.json");
  const nlohmann::json state = nlohmann::json::parse(stateFile);
  EXPECT_EQ(state["SceneId"], 6);
  EXPECT_EQ(state["frames"], 120);
}

TEST_F(PlayerCommand, MissingPackageStopsBeforeAnyWindow) {
  // A game without ZAR_RT.ini needs the package.
  fs::create_directories(dir / "game");
  // Only the database and the map tree are copied; ZAR_RT.ini and the game's assets are left out.
  for (const char* file : {"ZAR_RT.kdb", "ZAR_RT.kmt"}) fs::copy_file(fs::path(ZAR_BINARY_DIR "/demo") / file, dir / "game" / file);
  const std::string player = kPlayer + " --headless --frames 10 --game " + (dir / "game").string();

  // ZARKIT_PACKAGE is unset and XDG_CONFIG_HOME points at the empty test folder, so neither the
  // environment nor a user config names a package.
  const CommandResult none = RunCommand("env -u ZARKIT_PACKAGE XDG_CONFIG_HOME=" + dir.string() + " " + player);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.output.find("zarplayer: Zarkit Runtime Package Setup: no run-time package folder is set"),
            std::string::npos) << none.output;

  // Names a folder that was never created, so the message must quote ZARKIT_PACKAGE as the source.
  const CommandResult named = RunCommand("ZARKIT_PACKAGE=" + (dir / "nowhere").string() + " " + player);
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.output.find("the run-time package folder " + (dir / "nowhere").string() +
                              " (named by ZARKIT_PACKAGE) does not exist"),
            std::string::npos) << named.output;

  const fs::path config = dir / "zarkit" / "zarkit.ini";
  fs::create_directories(config.parent_path());
  // The configured path is the database file itself, so the setting names something that exists
  // but is not a folder.
  std::ofstream(config) << "[ZAR_RT]\nRuntimePackagePath=" << (dir / "game" / "ZAR_RT.kdb").string() << "\n";
  const CommandResult configured = RunCommand("env -u ZARKIT_PACKAGE XDG_CONFIG_HOME=" + dir.string() + " " + player);
  EXPECT_EQ(configured.status, 1);
  EXPECT_NE(configured.output.find("zarplayer: Zarkit Runtime Package Setup: the run-time package folder " +
                                   (dir / "game" / "ZAR_RT.kdb").string() + " (named by RuntimePackagePath in " +
                                   config.string() + ") is not a folder"),
            std::string::npos) << configured.output;
}

TEST_F(PlayerCommand, AFolderWithoutAGameIsNamedWithWhatIsWrong) {
  fs::create_directories(dir / "empty");
  std::ofstream(dir / "file") << "x";
  fs::create_directories(dir / "notes");
  std::ofstream(dir / "notes" / "readme.txt") << "x";
  // One case for each way a folder can fail to hold a game: absent, a plain file, empty, or with
  // files but no database.
  const std::pair<std::string, std::string> cases[] = {
      {"missing", "the folder does not exist"},
      {"file", "it is a file, not a folder"},
      {"empty", "the folder is empty"},
      {"notes", "ZAR_RT.kdb is missing"},
  };
  for (const auto& [name, problem] : cases) {
    const fs::path game = dir / name;
    // The package setting is never reached: the folder is the problem.
    const CommandResult run = RunCommand("env -u ZARKIT_PACKAGE " + kPlayer + " --headless --game " + game.string());
    EXPECT_EQ(run.status, 1) << name;
    // The whole output is compared, so any extra line, such as a package warning, fails the case.
    EXPECT_EQ(run.output, "zarplayer: no game found in " + game.string() + ": " + problem + "\n");
  }
}

// The demo game copied to folder, its database and map tree passed through
// zartool's JSON with the edits applied.
void CopyDemoWith(const fs::path& folder, const std::function<void(nlohmann::json&)>& editDataBase,
                  const std::function<void(nlohmann::json&)>& editTree = {}) {
  // fs::copy is given no overwrite option, so copying into a game folder that already holds these
  // files would fail; the loops below remove the folder first.
  fs::copy(ZAR_BINARY_DIR "/demo", folder, fs::copy_options::recursive);
  const std::pair<const char*, std::function<void(nlohmann::json&)>> files[] = {{"ZAR_RT.kdb", editDataBase},
                                                                                {"ZAR_RT.kmt", editTree}};
  for (const auto& [file, edit] : files) {
    // An empty edit leaves that file as copied, with no zartool round trip.
    if (!edit) continue;
    const fs::path data = folder / file, json = folder / (std::string(file) + ".json");
    // zartool writes the JSON to stdout, which the shell redirects into the side file.
    ASSERT_EQ(RunCommand(kTool + " dump " + data.string() + " > " + json.string()).status, 0);
    nlohmann::json document = nlohmann::json::parse(std::ifstream(json));
    edit(document);
    std::ofstream(json) << document.dump();
    ASSERT_EQ(RunCommand(kTool + " pack " + json.string() + " -o " + data.string()).status, 0);
    // Removes the JSON so the game folder ends with the same file names as the demo.
    fs::remove(json);
  }
}

TEST_F(PlayerCommand, GameDataNeverOpensAFileOutsideTheGame) {
  // Run from inside the game folder, as with no --game: a name that is not
  // found must never be opened relative to it. /dev/zero would be read until
  // memory ran out; the time limit catches a run that does.
  const std::string names[] = {"../../../../../../../../../../dev/zero", "..\\..\\..\\..\\etc\\passwd"};
  for (const std::string& name : names) {
    const fs::path game = dir / "game";
    fs::remove_all(game);
    CopyDemoWith(game, [&](nlohmann::json& db) { db["KelSystem"]["SystemName"] = name; });
    const CommandResult run =
        RunCommand("cd " + game.string() + " && timeout 60 " + kPlayer + " --headless --frames 30");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("zarplayer: refused the picture name \"" + name + "\" in System"), std::string::npos)
        << run.output;
  }
}

// Every reason the player stops at start-up (a new game included) is an
// error of the lint too.
TEST_F(PlayerCommand, TheDataToolFindsWhatStopsThePlayerAtStartUp) {
  using TEdit = std::function<void(nlohmann::json&)>;
  struct Case {
    const char* name;
    TEdit editDataBase, editTree;
    std::function<void(const fs::path& game)> alter;  // after the copy, if any
    const char* words;                                 // the player's positional words
    const char* playerSays;
    const char* checkSays;
  };
  // Builds an alter step that loads map 1 of the copied game, applies the edit, and writes it back
  // over Map0001.kmu.
  const auto startMap = [](const std::function<void(TKelMap&)>& edit) {
    return [edit](const fs::path& game) {
      TKelMap map;
      map.LoadMap(game, 1);
      edit(map);
      map.SaveToFile(game / "Map0001.kmu");
    };
  };
  // Each case breaks one thing the start-up or a new game needs. It gives the text the player
  // prints and the text zartool check prints for the same fault.
  const Case cases[] = {
      {"no system graphic", [](nlohmann::json& db) { db["KelSystem"]["SystemName"] = ""; }, {}, {}, "TestPlay",
       "No system graphic", "KelSystem.SystemName: error: no system graphic is named"},
      {"system graphic missing", [](nlohmann::json& db) { db["KelSystem"]["SystemName"] = "Nowhere"; }, {}, {},
       "TestPlay", "missing picture System/Nowhere", "KelSystem.SystemName: error: missing picture System/Nowhere"},
      // The hidden title is loaded all the same.
      {"no title picture, title hidden", [](nlohmann::json& db) { db["KelSystem"]["TitleName"] = ""; }, {}, {},
       "TestPlay HideTitle", "no picture named for Title", "KelSystem.TitleName: error: no title picture is named"},
      {"no start position", {}, [](nlohmann::json& tree) { tree["StartPosition"]["PartyMapId"] = 0; }, {}, "TestPlay",
       "Create Start Party Position", "ZAR_RT.kmt StartPosition.PartyMapId: error: no start position is set"},
      {"start map not in the tree", {}, [](nlohmann::json& tree) { tree["StartPosition"]["PartyMapId"] = 999; }, {},
       "TestPlay", "Map0999.kmu: cannot open the file", "StartPosition.PartyMapId: error: map 999 does not exist"},
      {"start map's file missing", {}, {}, [](const fs::path& game) { fs::remove(game / "Map0001.kmu"); }, "TestPlay",
       "Map0001.kmu: cannot open the file", "Map0001.kmu: error: "},
      {"start map's chip set missing", {}, {}, startMap([](TKelMap& map) { map.ChipSetId = 99; }), "TestPlay",
       "Invalid ChipSet", "Map0001.kmu.ChipSetId: error: chip set 99 does not exist"},
      {"battle test's hero missing", [](nlohmann::json& db) { db["KelSystem"]["TestParty"]["1"]["HeroId"] = 77; }, {}, {},
       "BattleTest x Window 1", "Invalid Hero", "KelSystem.TestParty 1: error: hero 77 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path game = dir / "game";
    fs::remove_all(game);
    // A missing database edit becomes a no-op, so the database always goes through zartool dump
    // and pack; the tree goes through only when it is edited.
    CopyDemoWith(game, c.editDataBase ? c.editDataBase : [](nlohmann::json&) {}, c.editTree);
    if (c.alter) c.alter(game);
    // Past the title: a new game begins at the start position.
    std::ofstream(dir / "keys.txt") << "150 Return\n";
    const CommandResult play = RunCommand(kPlayer + " --headless --frames 400 --game " + game.string() + " --input " +
                                          (dir / "keys.txt").string() + " " + c.words);
    EXPECT_EQ(play.status, 1) << play.output;
    EXPECT_NE(play.output.find(c.playerSays), std::string::npos) << play.output;
    // Both the player and the checker must exit with status 1 on the same broken copy.
    const CommandResult check = RunCommand(kTool + " check " + game.string());
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find(c.checkSays), std::string::npos) << check.output;
  }
}

TEST_F(PlayerCommand, ErrorsEndWithAMessageAndNonZeroStatus) {
  // "nine" is not a numeric troop, which stops the battle test with a nonzero status.
  const CommandResult battle = RunCommand(kPlayer + " --headless --frames 60 --game " ZAR_BINARY_DIR "/demo BattleTest x Window nine");
  EXPECT_NE(battle.status, 0);
  EXPECT_NE(battle.output.find("Invalid Monsters Group"), std::string::npos) << battle.output;

  // A value --frames cannot parse is a usage error with status 2, and the message names the
  // option.
  const CommandResult option = RunCommand(kPlayer + " --frames many");
  EXPECT_EQ(option.status, 2);
  EXPECT_NE(option.output.find("--frames"), std::string::npos);

  const CommandResult keys = RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --input /nonexistent/keys.txt");
  EXPECT_NE(keys.status, 0);
  EXPECT_NE(keys.output.find("/nonexistent/keys.txt"), std::string::npos) << keys.output;
}

TEST_F(PlayerCommand, ADamagedDatabaseEndsWithItsFileAndPlaceNamed) {
  fs::copy(ZAR_BINARY_DIR "/demo", dir / "game", fs::copy_options::recursive);
  const fs::path database = dir / "game" / "ZAR_RT.kdb";
  // Cuts the database to half its length, so reading runs out partway and the message must give
  // the file and the byte position.
  fs::resize_file(database, fs::file_size(database) / 2);
  const CommandResult run = RunCommand(kPlayer + " --headless --frames 60 --game " + (dir / "game").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("ZAR_RT.kdb"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("at byte"), std::string::npos) << run.output;
}

// Runs the player with a file size limit standing in for a full disk.
CommandResult RunOnAFullDisk(const std::string& arguments) {
  // Ignoring SIGXFSZ makes a write past the one-block file size limit fail with an error instead
  // of killing the process. exec makes the player's status the shell's status.
  return RunCommand("sh -c \"trap '' XFSZ; ulimit -f 1; exec " + kPlayer + " " + arguments + "\"");
}

TEST_F(PlayerCommand, AnOutputThatCannotBeWrittenIsAnErrorAndLeavesNoHalfFile) {
  const std::string game = "--headless --frames 120 --game " ZAR_BINARY_DIR "/demo ";
  struct Case {
    std::string option;  // followed by the file's path
    fs::path file;
    bool onAFullDisk;    // else the file's folder is missing
  };
  // Three outputs are tried against the size limit; the last names a folder that does not exist.
  const Case cases[] = {
      {"--dump-state ", dir / "state.json", true},
      {"--audio-out ", dir / "heard.wav", true},
      {"--screenshot 100:", dir / "shot.png", true},
      {"--dump-state ", dir / "missing" / "state.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + c.file.string());
    // Pre-writes "old" so the test can tell whether the player replaced or truncated the file
    // after its write failed.
    if (c.onAFullDisk) std::ofstream(c.file) << "old";
    const CommandResult run = c.onAFullDisk ? RunOnAFullDisk(game + c.option + c.file.string())
                                            : RunCommand(kPlayer + " " + game + c.option + c.file.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.file.string() + ": cannot"), std::string::npos) << run.output;
    // rfind at position 0 only matches at the start, so the output must begin with the program's
    // prefix.
    EXPECT_EQ(run.output.rfind("zarplayer: ", 0), 0u) << run.output;
    if (!c.onAFullDisk) continue;
    std::ifstream kept(c.file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old") << "nothing half-written";
    // Each full-disk case leaves its "old" file in dir. Case index 2 (shot.png) must therefore see
    // exactly 3 entries: state.json, heard.wav and shot.png, and nothing temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1 + (&c - cases)) << "no stray file";
  }
}

TEST_F(PlayerCommand, ScreenshotsThatAreNeverReachedAreReported) {
  // Frame 60 lies past --frames 50, so the request is refused as a usage error with status 2
  // before the run.
  const CommandResult beyond = RunCommand(kPlayer + " --headless --frames 50 --screenshot 60:" + (dir / "a.png").string() +
                                          " --game " ZAR_BINARY_DIR "/demo");
  EXPECT_EQ(beyond.status, 2);
  EXPECT_NE(beyond.output.find("zarplayer: --screenshot 60:" + (dir / "a.png").string() +
                               " is after the last frame (--frames 50)"),
            std::string::npos) << beyond.output;

  // The game ends on the title's Quit before the frame comes.
  std::ofstream(dir / "keys.txt") << "100 Down\n110 Down\n120 Enter\n";
  // No --frames is given. Down twice then Enter at 120 picks Quit on the title, so the run ends
  // long before frame 5000 and exits with 1.
  const CommandResult quit = RunCommand(kPlayer + " --headless --screenshot 5000:" + (dir / "b.png").string() +
                                        " --input " + (dir / "keys.txt").string() + " --game " ZAR_BINARY_DIR "/demo TestPlay");
  EXPECT_EQ(quit.status, 1) << quit.output;
  EXPECT_NE(quit.output.find("zarplayer: --screenshot 5000:" + (dir / "b.png").string() + " not written: the run ended after"),
            std::string::npos) << quit.output;
}

TEST_F(PlayerCommand, ASignalEndsAHeadlessRunWithItsDump) {
  // 143 and 130 are the shell's 128 plus the signal number, 15 for TERM and 2 for INT.
  for (const auto& [signal, status] : {std::pair{"TERM", 143}, std::pair{"INT", 130}}) {
    const fs::path dump = dir / (std::string(signal) + ".json");
    // No frame limit: only the signal ends the run.
    const CommandResult run = RunCommand("sh -c '" + kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --dump-state " +
                                         dump.string() + " & sleep 2; kill -" + signal + " $!; wait $!; echo status=$?'");
    EXPECT_NE(run.output.find("status=" + std::to_string(status)), std::string::npos) << run.output;
    ASSERT_TRUE(fs::exists(dump)) << signal;
    const nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));
    // A positive frame count shows the dump was written after the run had actually advanced.
    EXPECT_GT(state["frames"].get<int>(), 0);
  }
}

TEST_F(PlayerCommand, AMissingAssetIsReportedOnceInEveryMode) {
  fs::copy(ZAR_BINARY_DIR "/demo", dir / "game", fs::copy_options::recursive);
  // Only the cursor sound is removed; the rest of the demo is intact.
  fs::remove(dir / "game" / "Sound" / "Cursor.wav");
  // The cursor sound plays on every move on the title.
  std::ofstream(dir / "keys.txt") << "150 Down\n160 Down\n170 Up\n180 Up\n";
  // One mode without TestPlay and one with it; both must succeed and print the missing sound once,
  // though four cursor moves play it.
  for (const char* mode : {"x x Window", "TestPlay x Window"}) {
    const CommandResult run = RunCommand(kPlayer + " --headless --frames 200 --input " + (dir / "keys.txt").string() +
                                         " --game " + (dir / "game").string() + " " + mode);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "zarplayer: missing sound effect Sound/Cursor: no .wav in the game folder " +
                              (dir / "game").string() + " (no run-time package)\n")
        << mode;
  }
}

TEST(CommandLine, WindowAndFullScreenOptionsStandBesideTheThirdWord) {
  EXPECT_TRUE(ParseCommandLine({"x", "x", "Window"}).StartsInWindow());
  EXPECT_FALSE(ParseCommandLine({"x", "x", "x"}).StartsInWindow());
  EXPECT_TRUE(ParseCommandLine({"--window"}).StartsInWindow());
  // --fullscreen overrides the "Window" third word.
  EXPECT_FALSE(ParseCommandLine({"--fullscreen", "x", "x", "Window"}).StartsInWindow());
  EXPECT_TRUE(ParseCommandLine({"TestPlay", "--window"}).StartsInWindow());
  // A screenshot at frame 0 is refused while parsing, with invalid_argument.
  EXPECT_THROW(ParseCommandLine({"--screenshot", "0:a.png"}), std::invalid_argument);
}

TEST(CommandLine, TheReadmeNamesEveryKeyAnInputScriptTakes) {
  std::ifstream file(ZAR_SOURCE_DIR "/README.md");
  const std::string readme(std::istreambuf_iterator<char>(file), {});
  // Each key name an input script accepts must appear in backticks somewhere in the README.
  for (const std::string_view name : KeyNames())
    EXPECT_NE(readme.find("`" + std::string(name) + "`"), std::string::npos) << name;
  EXPECT_NE(CommandLineHelp().find("Enter"), std::string::npos);
}

}  // namespace

namespace {

nlohmann::json ReadState(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

std::vector<int> MemberIds(const nlohmann::json& state) {
  std::vector<int> ids;
  // Keeps the order of the members as dumped, so party order can be compared.
  for (const auto& member : state["PartyInfo"]["Members"]) ids.push_back(member["Id"]);
  return ids;
}

}  // namespace

// The title's "New Game" at frame 70 of a test play shows the map from frame 140.
constexpr const char* kNewGame = "70 Return\n";
// Used both as the frame limit and in the messages, so a run cut here dumps the state of the first
// map frame.
constexpr int kFirstMapFrame = 140;

// The test-play presets are in place on the first frame that shows the map.
TEST_F(PlayerCommand, TestPlayStartsWhereAndWithWhatItIsTold) {
  std::ofstream(dir / "keys.txt") << kNewGame;
  const std::string dump = (dir / "s.json").string();
  // Switch 2 is set on and then off, so the later setting must win. Switches and variables are
  // numbered from 1 on the command line, but the dump's arrays start at 0: variable 7 is index 6.
  const CommandResult run =
      RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --frames " + std::to_string(kFirstMapFrame) +
                 " --input " + (dir / "keys.txt").string() + " --dump-state " + dump +
                 " --start 3 4 5 --switch 1=on --switch 2=on --switch 2=off --variable 7=-42"
                 " --party 2,1 TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json state = ReadState(dump);
  // Scene 0 is what the dumps of this file show once a new game is on the map.
  EXPECT_EQ(state["SceneId"], 0);
  EXPECT_EQ(state["MapId"], 3);
  EXPECT_EQ(state["Party"]["MapId"], 3);
  EXPECT_EQ(state["Party"]["X"], 4);
  EXPECT_EQ(state["Party"]["Y"], 5);
  EXPECT_EQ(state["Switches"][0], 1);
  EXPECT_EQ(state["Switches"][1], 0);
  EXPECT_EQ(state["Variables"][6], -42);
  EXPECT_EQ(MemberIds(state), (std::vector<int>{2, 1}));
}

TEST_F(PlayerCommand, TestPlayPresetsRefuseWhatCannotBe) {
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const std::string game = " --headless --frames 5 --game " ZAR_BINARY_DIR "/demo ";
  std::ofstream(dir / "keys.txt") << kNewGame;
  const std::string played = " --headless --frames " + std::to_string(kFirstMapFrame) + " --input " +
                             (dir / "keys.txt").string() + " --game " ZAR_BINARY_DIR "/demo ";
  // Options that make sense only for a test play, or that do not parse, stop with status 2 before
  // any frame. Options checked against the game's data need the played run up to the first map
  // frame and stop with status 1.
  const Case cases[] = {
      {game + "--start 4 10 6", 2, "apply only to a test play (TestPlay)"},
      {game + "--switch 1=on BattleTest", 2, "apply only to a test play (TestPlay)"},
      {game + "--switch 1=maybe TestPlay", 2, "--switch needs N=on or N=off, not \"1=maybe\""},
      {game + "--variable 0=3 TestPlay", 2, "--variable needs a number from 1"},
      {game + "--variable 3 TestPlay", 2, "--variable needs N=VALUE"},
      {game + "--party 1,,3 TestPlay", 2, "--party needs a whole number"},
      {game + "--party 1,2,3,4,1 TestPlay", 2, "--party takes at most 4 heroes"},
      {game + "--start 4 10 TestPlay", 2, "--start needs a whole number, not \"TestPlay\""},
      {played + "--start 99 1 1 TestPlay", 1, "--start: map 99 is not in the map tree"},
      {played + "--start 4 10 600 TestPlay", 1, "--start: cell 10,600 is outside map 4"},
      {played + "--party 1,99 TestPlay", 1, "--party: hero 99 is not in the database"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(kPlayer + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

// An author tries the house's host straight away, with a switch already on.
TEST_F(PlayerCommand, TestPlayFromTheHouseWithASwitchSet) {
  // "Up 4" holds Up for 4 frames from frame 200, turning the party at 10,5 toward the host, whose
  // cell is 10,4 (as the next test searches), then Return at 220 talks to it.
  std::ofstream(dir / "keys.txt") << kNewGame << "200 Up 4\n220 Return\n";
  const std::string dump = (dir / "s.json").string();
  const CommandResult run =
      RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --frames 280 --seed 3 --dump-state " + dump +
                 " --input " + (dir / "keys.txt").string() + " --start 4 10 5 --switch 100=on TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json state = ReadState(dump);
  EXPECT_EQ(state["MapId"], 4);
  // Y staying 5 shows the party did not step onto the host's cell.
  EXPECT_EQ(state["Party"]["Y"], 5);
  // Switch 100 is index 99 in the zero-based array.
  EXPECT_EQ(state["Switches"][99], 1);
  EXPECT_EQ(state["MessageWindow"]["Lines"][0], "Make yourself at home. Rest a while?");  // and its choices
}

// A line the player cannot run is named once, with its map, event and line,
// however often it is reached.
TEST_F(PlayerCommand, TestPlayNamesAnUnknownCommandOnceWithItsPlace) {
  fs::copy(ZAR_BINARY_DIR "/demo", dir / "game", fs::copy_options::recursive);
  TKelMap house;
  house.LoadMap(dir / "game", 4);
  int host = 0;
  // Takes the key of the event at cell 10,4; if several stand there, the last one wins.
  for (int i = 0; i < house.Events.Count(); ++i)
    if (house.Events.ItemAt(i)->X == 10 && house.Events.ItemAt(i)->Y == 4) host = house.Events.ItemAt(i)->Key;
  ASSERT_NE(host, 0) << "the house's host moved";
  auto& lines = house.Events.ById(host).Pages.ItemAt(0)->Lines;
  // Code 19990 is a command code the test expects the player to report as unknown.
  const TKelEventScriptLine unknown{.Code = 19990, .Indent = 0, .Text = "", .Params = {}};
  lines.ClearLines();
  lines.AddLine() = unknown;
  lines.AddLine() = TKelEventScriptLine{};
  house.SaveToFile(dir / "game" / "Map0004.kmu");
  // Talking at 220 and again at 250 reaches the unknown line twice, yet the report must appear
  // once.
  std::ofstream(dir / "keys.txt") << kNewGame << "200 Up 4\n220 Return\n250 Return\n";
  const CommandResult run = RunCommand(kPlayer + " --headless --game " + (dir / "game").string() + " --frames 280 --input " +
                                       (dir / "keys.txt").string() + " --start 4 10 5 TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string report = "Map0004.kmu event " + std::to_string(host) + " page 1 line 1: command code 19990 is unknown";
  const auto at = run.output.find(report);
  ASSERT_NE(at, std::string::npos) << run.output;
  // Searching again from just past the first match must find nothing.
  EXPECT_EQ(run.output.find(report, at + 1), std::string::npos) << run.output;
}

namespace {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kDemoTestPlay = " --headless --game " ZAR_BINARY_DIR "/demo TestPlay x Window";

}  // namespace

TEST_F(PlayerCommand, TheScreenshotKeyWritesThePictureOfItsFrameAndSaysWhere) {
  // F6 at frame 150 is the screenshot key. --screenshot 150 also writes frame.png from the same
  // frame for a byte-for-byte comparison.
  std::ofstream(dir / "keys.txt") << "70 Return\n150 F6\n";
  fs::create_directories(dir / "config");
  std::ofstream(dir / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n";
  struct Case {
    std::string env;
    fs::path folder;
  };
  // The three ways the pictures folder is found: XDG_PICTURES_DIR set directly, the user-dirs.dirs
  // file under XDG_CONFIG_HOME with $HOME expanded, or a fallback under XDG_DATA_HOME when neither
  // gives one.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=" + (dir / "pictures").string(), dir / "pictures" / "zarkit"},
      {"HOME=" + dir.string() + " XDG_CONFIG_HOME=" + (dir / "config").string(), dir / "Pics" / "zarkit"},
      {"XDG_CONFIG_HOME=" + (dir / "none").string() + " XDG_DATA_HOME=" + (dir / "data").string(),
       dir / "data" / "zarkit"},
  };
  for (const Case& c : cases) {
    // XDG_PICTURES_DIR is first removed from the inherited environment, so only the first case
    // sets it.
    const CommandResult run = RunCommand("env -u XDG_PICTURES_DIR " + c.env + " " + kPlayer + " --frames 160 --input " +
                                         (dir / "keys.txt").string() + " --screenshot 150:" +
                                         (dir / "frame.png").string() + kDemoTestPlay);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<fs::path> written;
    if (fs::is_directory(c.folder))
      for (const auto& entry : fs::directory_iterator(c.folder)) written.push_back(entry.path());
    // Exactly one picture must be in the expected folder; each case has its own folder, so files
    // do not pile up.
    ASSERT_EQ(written.size(), 1u) << c.env << "\n" << run.output;
    EXPECT_EQ(written[0].filename().string().rfind("Zarkit Demo ", 0), 0u) << written[0];
    EXPECT_EQ(written[0].extension(), ".png");
    EXPECT_EQ(run.output, "zarplayer: screenshot written to " + written[0].string() + "\n");
    EXPECT_EQ(ReadText(written[0]), ReadText(dir / "frame.png")) << c.env;
  }
}

TEST_F(PlayerCommand, ABadSettingIsNamedWithItsLineAndTheFileIsOnlyWrittenWhenAsked) {
  fs::create_directories(dir / "zarkit");
  // Scale=0 is on the fifth line: [ZAR_RT], RuntimePackagePath, the blank line, [Video], then
  // Scale=0. That is the ":5:" the warning must name.
  const std::string original = "[ZAR_RT]\nRuntimePackagePath=/opt/none\n\n[Video]\nScale=0\n[Keys]\nDecide=A\n";
  std::ofstream(dir / "zarkit" / "zarkit.ini") << original;
  const std::string env = "XDG_CONFIG_HOME=" + dir.string() + " ";
  // A is mapped to Decide by the settings file, so pressing A at 70 must start the new game.
  std::ofstream(dir / "keys.txt") << "70 A\n";
  const CommandResult run = RunCommand(env + kPlayer + " --frames 150 --input " + (dir / "keys.txt").string() +
                                       " --dump-state " + (dir / "s.json").string() + kDemoTestPlay);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "zarplayer: " + (dir / "zarkit" / "zarkit.ini").string() +
                            ":5: Scale: \"0\" is not a whole number from 1 to 16; the default is used\n");
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir / "s.json"))["SceneId"], 0) << "A decides";
  // Without --save-settings, the file is left byte for byte as written, bad line included.
  EXPECT_EQ(ReadText(dir / "zarkit" / "zarkit.ini"), original);

  // The same bad value on the command line is a usage error with status 2, not a warning.
  const CommandResult refused = RunCommand(env + kPlayer + " --frames 1 --scale 0" + kDemoTestPlay);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("zarplayer: --scale 0: \"0\" is not a whole number from 1 to 16\n"), std::string::npos)
      << refused.output;

  const CommandResult saved = RunCommand(env + kPlayer + " --frames 1 --save-settings --scale 3 --mute" + kDemoTestPlay);
  ASSERT_EQ(saved.status, 0) << saved.output;
  const std::string written = ReadText(dir / "zarkit" / "zarkit.ini");
  // The saved file keeps the package path at its start, adds the new values and keeps Decide=A. It
  // also writes FastForwardSpeed and FastForwardKey, which the original lacked.
  EXPECT_EQ(written.rfind("[ZAR_RT]\nRuntimePackagePath=/opt/none\n", 0), 0u) << written;
  for (const char* line : {"\nScale=3\n", "\nMute=1\n", "\nDecide=A\n", "\nFastForwardSpeed=4\n", "\nFastForwardKey=Tab\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << written;
  // An empty output shows the file written by --save-settings parses with no warnings.
  const CommandResult again = RunCommand(env + kPlayer + " --frames 1" + kDemoTestPlay);
  EXPECT_EQ(again.output, "") << "the saved file reads without a warning";
}

TEST_F(PlayerCommand, MutedPlayIsSilentAndOtherwiseTheSame) {
  // The title's cursor and decision sounds, then the map's music.
  std::ofstream(dir / "keys.txt") << "30 Down\n40 Up\n70 Return\n";
  std::vector<std::string> states;
  std::vector<bool> heard;
  // Plain play, --mute, and both volumes at 0, each with the same seed and keys.
  for (const char* options : {"", " --mute", " --effect-volume 0 --music-volume 0"}) {
    const CommandResult run = RunCommand(kPlayer + " --frames 200 --seed 3 --input " + (dir / "keys.txt").string() +
                                         " --audio-out " + (dir / "a.wav").string() + " --dump-state " +
                                         (dir / "s.json").string() + options + kDemoTestPlay);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string wav = ReadText(dir / "a.wav");
    // Skips the first 44 bytes, the size of a canonical WAV header, and counts the audio as heard
    // if any later byte is nonzero.
    heard.push_back(wav.substr(44).find_first_not_of('\0') != std::string::npos);
    states.push_back(ReadText(dir / "s.json"));
  }
  EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));
  // The dumps must match exactly, so silencing the audio changes nothing else in the game's state.
  EXPECT_TRUE(states[1] == states[0]) << "muted";
  EXPECT_TRUE(states[2] == states[0]) << "at volume 0";
}
