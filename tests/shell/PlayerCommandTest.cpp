#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/LD_Event.h"
#include "data/LD_Map.h"

namespace fs = std::filesystem;

namespace {

struct CommandResult {
  int status;
  std::string output;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

const std::string kPlayer = ZAR_BINARY_DIR "/bin/zarplayer";

class PlayerCommand : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zar_cli_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {be32(16), be32(20)};
}

TEST_F(PlayerCommand, HeadlessRunWritesScreenshotAndState) {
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
  fs::create_directories(dir / "game");
  const CommandResult run = RunCommand("env -u ZARKIT_PACKAGE XDG_CONFIG_HOME=" + dir.string() + " " + kPlayer +
                                       " --headless --frames 10 --game " + (dir / "game").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("Zarkit Runtime Package Setup"), std::string::npos) << run.output;
}

TEST_F(PlayerCommand, ErrorsEndWithAMessageAndNonZeroStatus) {
  const CommandResult battle = RunCommand(kPlayer + " --headless --frames 60 --game " ZAR_BINARY_DIR "/demo BattleTest x Window nine");
  EXPECT_NE(battle.status, 0);
  EXPECT_NE(battle.output.find("Invalid Monsters Group"), std::string::npos) << battle.output;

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
  fs::resize_file(database, fs::file_size(database) / 2);
  const CommandResult run = RunCommand(kPlayer + " --headless --frames 60 --game " + (dir / "game").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("ZAR_RT.kdb"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("at byte"), std::string::npos) << run.output;
}

}  // namespace

namespace {

nlohmann::json ReadState(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

std::vector<int> MemberIds(const nlohmann::json& state) {
  std::vector<int> ids;
  for (const auto& member : state["PartyInfo"]["Members"]) ids.push_back(member["Id"]);
  return ids;
}

}  // namespace

// The title's "New Game" at frame 70 of a test play shows the map from frame 140.
constexpr const char* kNewGame = "70 Return\n";
constexpr int kFirstMapFrame = 140;

// The test-play presets are in place on the first frame that shows the map.
TEST_F(PlayerCommand, TestPlayStartsWhereAndWithWhatItIsTold) {
  std::ofstream(dir / "keys.txt") << kNewGame;
  const std::string dump = (dir / "s.json").string();
  const CommandResult run =
      RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --frames " + std::to_string(kFirstMapFrame) +
                 " --input " + (dir / "keys.txt").string() + " --dump-state " + dump +
                 " --start 3 4 5 --switch 1=on --switch 2=on --switch 2=off --variable 7=-42"
                 " --party 2,1 TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json state = ReadState(dump);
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
  std::ofstream(dir / "keys.txt") << kNewGame << "200 Up 4\n220 Return\n";
  const std::string dump = (dir / "s.json").string();
  const CommandResult run =
      RunCommand(kPlayer + " --headless --game " ZAR_BINARY_DIR "/demo --frames 280 --seed 3 --dump-state " + dump +
                 " --input " + (dir / "keys.txt").string() + " --start 4 10 5 --switch 100=on TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json state = ReadState(dump);
  EXPECT_EQ(state["MapId"], 4);
  EXPECT_EQ(state["Party"]["Y"], 5);
  EXPECT_EQ(state["Switches"][99], 1);
  EXPECT_EQ(state["MessageWindow"]["Lines"], nlohmann::json::array({"Make yourself at home. Rest a while?"}));
}

// A line the player cannot run is named once, with its map, event and line,
// however often it is reached.
TEST_F(PlayerCommand, TestPlayNamesAnUnknownCommandOnceWithItsPlace) {
  fs::copy(ZAR_BINARY_DIR "/demo", dir / "game", fs::copy_options::recursive);
  TKelMap house;
  house.LoadMap(dir / "game", 4);
  int host = 0;
  for (int i = 0; i < house.Events.Count(); ++i)
    if (house.Events.ItemAt(i)->X == 10 && house.Events.ItemAt(i)->Y == 4) host = house.Events.ItemAt(i)->Key;
  ASSERT_NE(host, 0) << "the house's host moved";
  auto& lines = house.Events.ById(host).Pages.ItemAt(0)->Lines;
  const TKelEventScriptLine unknown{.Code = 19990, .Indent = 0, .Text = "", .Params = {}};
  lines.ClearLines();
  lines.AddLine() = unknown;
  lines.AddLine() = TKelEventScriptLine{};
  house.SaveToFile(dir / "game" / "Map0004.kmu");
  std::ofstream(dir / "keys.txt") << kNewGame << "200 Up 4\n220 Return\n250 Return\n";
  const CommandResult run = RunCommand(kPlayer + " --headless --game " + (dir / "game").string() + " --frames 280 --input " +
                                       (dir / "keys.txt").string() + " --start 4 10 5 TestPlay x Window");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string report = "Map0004.kmu event " + std::to_string(host) + " line 1: command code 19990 is unknown";
  const auto at = run.output.find(report);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(report, at + 1), std::string::npos) << run.output;
}
