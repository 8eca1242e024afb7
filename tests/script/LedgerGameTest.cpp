// A small game of its own, "Ledger": one map whose auto-start event runs a
// long script of flow, switch, variable, gold, item, party and hero
// commands, then erases itself. Played by the real player headless; the end
// state is what the rules make of that script, worked out by hand.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/Replay.h"

namespace {

namespace fs = std::filesystem;

// The fixture's data packed, with the demo's pictures and sounds beside it.
fs::path LedgerGame() {
  const fs::path game = fs::temp_directory_path() / ("zar_ledger_" + std::to_string(::getpid()));
  fs::remove_all(game);
  fs::create_directories(game);
  for (const char* folder : {"System", "ChipSet", "CharSet", "FaceSet", "Title", "GameOver", "Music", "Sound"})
    fs::copy(DemoGame() / folder, game / folder, fs::copy_options::recursive);
  fs::copy_file(DemoGame() / "ZAR_RT.ini", game / "ZAR_RT.ini");
  for (const char* file : {"ZAR_RT.kdb", "ZAR_RT.kmt", "Map0001.kmu"}) {
    const std::string pack = std::string(ZAR_BINARY_DIR "/bin/zartool pack ") + ZAR_SOURCE_DIR +
                             "/tests/script/fixture/" + file + ".json -o " + (game / file).string();
    EXPECT_EQ(std::system(pack.c_str()), 0) << pack;
  }
  return game;
}

const nlohmann::json* Member(const nlohmann::json& state, int id) {
  for (const nlohmann::json& member : state["PartyInfo"]["Members"])
    if (member["Id"] == id) return &member;
  return nullptr;
}

TEST(LedgerGame, ItsScriptEndsWithTheStateTheRulesDictate) {
  const fs::path game = LedgerGame();
  const ReplayRun run = Replay(700, "385 Return", {"x", "x", "Window"}, game);
  fs::remove_all(game);
  ASSERT_EQ(run.error, "");
  const nlohmann::json& state = run.state;
  ASSERT_EQ(state["MapId"], 1);
  EXPECT_EQ(state["Events"]["1"]["Active"], false);  // it erased itself at its end

  // Switches: 1 on; 2..4 on, then 3 and 4 toggled off; 5..9 an empty
  // range; 20 jumped over; 30.. the branches that held, 40.. their else.
  std::vector<int> on;
  for (std::size_t i = 0; i < state["Switches"].size(); ++i)
    if (state["Switches"][i] != 0) on.push_back(static_cast<int>(i) + 1);
  EXPECT_EQ(on, (std::vector<int>{1, 2, 30, 31, 33, 34, 35, 36, 37, 42, 48}));

  // Variables: set, copy, multiply, clamp, divide by 0, remainder, by
  // reference, a target from a variable, random 5..5, a loop to 4 and two
  // calls adding 5, timer seconds, simulated damage, item counts, attack,
  // party size, the hero's x.
  const std::vector<int> variables = {7, 7, 43, 999999, -2, 3, 42, 5, 5, 14, 30, 57, 99, 1, 32, 3, 10};
  ASSERT_GE(state["Variables"].size(), variables.size());
  for (std::size_t i = 0; i < variables.size(); ++i) EXPECT_EQ(state["Variables"][i], variables[i]) << "V" << i + 1;

  const nlohmann::json& party = state["PartyInfo"];
  EXPECT_EQ(party["Gold"], 750);  // 500, +100 taken negatively, -200, a negative gift stops at 0, +750
  EXPECT_EQ(party["Items"], (nlohmann::json{{"1", 99}, {"2", 1}, {"4", 1}}));
  EXPECT_EQ(party["TimerFrames"], 30 * 60 + 59);
  EXPECT_EQ(party["TimerRunning"], false);

  // Ann, Ben and Eve; Dee joined and left, Cid was refused by the full party.
  std::vector<int> members;
  for (const nlohmann::json& member : party["Members"]) members.push_back(member["Id"]);
  EXPECT_EQ(members, (std::vector<int>{1, 2, 5}));

  const nlohmann::json& ann = *Member(state, 1);
  EXPECT_EQ(ann["Level"], 3);
  EXPECT_EQ(ann["Exp"], 25);
  EXPECT_EQ(ann["MaxHpPlus"], 999);
  EXPECT_EQ(ann["MaxHp"], 999);
  EXPECT_EQ(ann["AttackPlus"], 7);
  EXPECT_EQ(ann["HP"], 43);  // 100 less 100 - 23 - 20 of the simulated attack
  EXPECT_EQ(ann["MP"], 30);
  EXPECT_EQ(ann["Skills"], (nlohmann::json{1}));
  EXPECT_EQ(ann["Equipment"], (nlohmann::json{2, 0, 5, 0, 0}));
  EXPECT_EQ(ann["States"], (nlohmann::json{2}));

  const nlohmann::json& ben = *Member(state, 2);
  EXPECT_EQ(ben["Level"], 15);  // up to the maximum 20, then down 5
  EXPECT_EQ(ben["Exp"], 140);
  EXPECT_EQ(ben["HP"], 240);  // fully recovered after being left at 1
  EXPECT_EQ(ben["MP"], 50);
  EXPECT_EQ(ben["Skills"], (nlohmann::json{2}));
  EXPECT_EQ(ben["Equipment"], (nlohmann::json{0, 0, 0, 0, 0}));

  const nlohmann::json& eve = *Member(state, 5);
  EXPECT_EQ(eve["HP"], 0);  // killed, and raising HP leaves the dead dead
  EXPECT_EQ(eve["States"], (nlohmann::json{1}));
  EXPECT_EQ(eve["Skills"], (nlohmann::json{2}));

  // Heroes outside the party that the script changed.
  const nlohmann::json& heroes = state["Heroes"];
  ASSERT_TRUE(heroes.contains("3"));
  EXPECT_EQ(heroes["3"]["Name"], "Cidney");
  EXPECT_EQ(heroes["3"]["Title"], "Sage");
  EXPECT_EQ(heroes["3"]["Level"], 2);
  EXPECT_EQ(heroes["3"]["CharSetIndex"], 6);
  EXPECT_EQ(heroes["3"]["FaceIndex"], 9);
  ASSERT_TRUE(heroes.contains("4"));
  EXPECT_EQ(heroes["4"]["Level"], 1);
  EXPECT_EQ(heroes.size(), 2u);
}

}  // namespace
