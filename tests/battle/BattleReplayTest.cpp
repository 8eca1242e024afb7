// Battles played by the real player, headless with seed 1: the battle test,
// the knight's challenge and its branches, a random battle lost, first strike.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "common/Replay.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "graphics/VantraPng.h"

namespace {

namespace fs = std::filesystem;

// Return pressed every 12 frames from `from` up to `to`.
std::string Decide(int from, int to) {
  std::string keys;
  for (int frame = from; frame < to; frame += 12) keys += std::to_string(frame) + " Return\n";
  return keys;
}

// New game, through the east gate, four steps right and two up: facing the
// knight at (5, 4); his challenge is read from frame 820.
const std::string kToKnight = "385 Return\n520 Right 120\n720 Right 32\n770 Up 16\n820 Return\n";
std::string EscapeAt(int frame) {
  return std::to_string(frame) + " Down\n" + std::to_string(frame + 10) + " Down\n" + std::to_string(frame + 20) +
         " Return\n";
}

// The demo copied to a folder of its own, with its database or a map changed.
fs::path PatchedDemo(const std::string& name, const std::function<void(TKelDataBase&)>& database,
                     const std::function<void(TKelMap&)>& meadow = nullptr) {
  // Per process: other checkouts may run the same test in the same /tmp at once.
  const fs::path game = fs::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(game);
  fs::copy(DemoGame(), game, fs::copy_options::recursive);
  if (database) {
    TKelDataBase data;
    data.Load(game);
    database(data);
    data.SaveToFile(game / "ZAR_RT.kdb");
  }
  if (meadow) {
    TKelMap map;
    map.LoadFromFile(game / "Map0005.kmu");
    meadow(map);
    map.SaveToFile(game / "Map0005.kmu");
  }
  return game;
}

const std::vector<std::string> kBattleTest = {"BattleTest", "x", "Window", "1"};

TEST(BattleReplay, TheBattleTestIsWonByDecidingAndTheProgramEnds) {
  const ReplayRun run = Replay(6000, Decide(60, 6000), kBattleTest);
  ASSERT_EQ(run.error, "");
  EXPECT_LT(run.state["frames"], 6000);  // ended by itself
  EXPECT_EQ(run.state["SceneId"], 7);
  EXPECT_EQ(run.state["Battle"]["LastResult"], 0);
  const nlohmann::json& party = run.state["PartyInfo"];
  const nlohmann::json& alex = party["Members"][0];
  const nlohmann::json& bryn = party["Members"][1];
  // Two slimes of 30 experience each on top of level 2's threshold, 8 gold each.
  EXPECT_EQ(alex["Exp"], 30 + 60);
  EXPECT_EQ(bryn["Exp"], 25 + 60);
  EXPECT_EQ(alex["Level"], 3);
  EXPECT_EQ(bryn["Level"], 3);
  EXPECT_EQ(alex["Skills"], nlohmann::json({2}));  // Fire, learned at level 3
  EXPECT_EQ(party["Gold"], 16);
  EXPECT_EQ(party["Items"]["13"], 1);  // the slime's jelly
  EXPECT_TRUE(run.Heard("Battle.mid"));
  EXPECT_TRUE(run.Heard("Victory.mid"));
  EXPECT_TRUE(run.Heard("EnemyDefeated"));
  // The battle test never counts.
  EXPECT_EQ(party["BattleCount"], 0);
}

TEST(BattleReplay, TheCommandPhaseAndAnAttacksAnimationOnScreen) {
  // Fight: the first hero's command window slid in beside the party's status.
  const ReplayRun command = Replay(240, "200 Return\n", kBattleTest);
  ASSERT_EQ(command.error, "");
  EXPECT_EQ(command.state["Battle"]["Phase"], 1);
  Review(command, "battle_command");
  EXPECT_EQ(BoardHash(command.board), 0x8b459c0638c74d75ull);  // Alex marked, his four commands

  // Alex's slash on the first slime, which flashes white.
  const ReplayRun slash = Replay(257, Decide(200, 257), kBattleTest);
  EXPECT_EQ(slash.state["Battle"]["Phase"], 2);
  Review(slash, "battle_animation");
  EXPECT_EQ(BoardHash(slash.board), 0x71e0da95146d4a3full);  // the cut across the pale slime
}

TEST(BattleReplay, TheLevelUpLinesShowAfterTheVictory) {
  // The rewards' page is read; Alex's page of the level reached and the skill learned waits.
  const ReplayRun run = Replay(1800, Decide(60, 1770), kBattleTest);
  ASSERT_EQ(run.error, "");
  const nlohmann::json& lines = run.state["MessageWindow"]["Lines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Alex= level\u0001" "3\u0001reached!");
  EXPECT_EQ(lines[1], "Fire learned!");
  Review(run, "battle_level_up");
  EXPECT_EQ(BoardHash(run.board), 0x78387558dbb7891bull);  // the enemies gone, the page at the bottom
}

TEST(BattleReplay, TheKnightsEscapeBranchRunsAfterFailedAttemptsRaiseTheChance) {
  const std::string tries = kToKnight + "880 Return\n" + EscapeAt(1100);
  const ReplayRun failed = Replay(1180, tries);
  ASSERT_EQ(failed.error, "");
  EXPECT_EQ(failed.state["SceneId"], 2);
  EXPECT_EQ(failed.state["Battle"]["TroopId"], 2);
  EXPECT_EQ(failed.state["Battle"]["BackdropName"], "Dusk");
  EXPECT_EQ(failed.state["Battle"]["EscapeChance"], 25 + 10);
  EXPECT_EQ(failed.state["Battle"]["Phase"], 2);  // the knight's free turn
  EXPECT_EQ(failed.state["PartyInfo"]["TurnCount"], 1);

  const ReplayRun escaped = Replay(2250, tries + EscapeAt(1500) + EscapeAt(1800) + EscapeAt(2100));
  EXPECT_EQ(escaped.state["SceneId"], 0);
  EXPECT_EQ(escaped.state["Battle"]["LastResult"], 1);
  EXPECT_EQ(escaped.state["PartyInfo"]["EscapeCount"], 1);
  EXPECT_EQ(escaped.state["PartyInfo"]["BattleCount"], 1);
  ASSERT_EQ(escaped.state["MessageWindow"]["Lines"].size(), 1u);
  EXPECT_EQ(escaped.state["MessageWindow"]["Lines"][0], "Run, then! Come back when you are braver.");
  EXPECT_TRUE(escaped.Heard("Escape"));
}

TEST(BattleReplay, LosingToTheKnightReturnsToTheMapWithHisLineAndARest) {
  const std::string fight = kToKnight + "900 Return\n" + Decide(1100, 3010);
  const ReplayRun lost = Replay(3100, fight);
  ASSERT_EQ(lost.error, "");
  EXPECT_EQ(lost.state["SceneId"], 0);
  EXPECT_EQ(lost.state["Party"]["MapId"], 5);
  EXPECT_EQ(lost.state["Battle"]["LastResult"], 2);
  EXPECT_EQ(lost.state["PartyInfo"]["DefeatCount"], 1);
  EXPECT_EQ(lost.state["PartyInfo"]["BattleCount"], 1);
  ASSERT_EQ(lost.state["MessageWindow"]["Lines"].size(), 1u);
  EXPECT_EQ(lost.state["MessageWindow"]["Lines"][0], "You are not ready. Rest now, and try again.");
  EXPECT_TRUE(lost.Heard("GameOver.mid"));

  const ReplayRun rested = Replay(3300, fight + "3120 Return\n");
  for (const nlohmann::json& hero : rested.state["PartyInfo"]["Members"]) {
    EXPECT_EQ(hero["HP"], hero["MaxHp"]);
    EXPECT_EQ(hero["States"], nlohmann::json::array());
  }
}

TEST(BattleReplay, ARandomBattleLostEndsTheGame) {
  const fs::path game = PatchedDemo("battle_lost", [](TKelDataBase& data) {
    for (int i = 0; i < data.KelMonster.Count(); ++i) data.KelMonster.ItemAt(i)->Attack = 999;
  });
  const std::string grass = "385 Return\n520 Right 120\n720 Down 60\n800 Right 60\n880 Left 60\n";
  const ReplayRun run = Replay(1500, grass + Decide(1000, 1400), {"x", "x", "Window"}, game);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["SceneId"], 7);
  EXPECT_EQ(run.state["Battle"]["LastResult"], 2);
  EXPECT_EQ(run.state["PartyInfo"]["DefeatCount"], 0);
  EXPECT_TRUE(run.Heard("GameOver.mid"));
}

TEST(BattleReplay, FirstStrikeLetsThePartyActAloneAndEscapeForSure) {
  const fs::path game = PatchedDemo("battle_first_strike", nullptr, [](TKelMap& meadow) {
    TKelEventScriptLine& battle = meadow.Events.ById(100).Pages.ById(1).Lines.Line(1);
    ASSERT_EQ(battle.Code, 10710);
    battle.Params[5] = 1;
  });
  const std::string keys = kToKnight + "880 Return\n";
  const ReplayRun shown = Replay(1000, keys, {"x", "x", "Window"}, game);
  ASSERT_EQ(shown.error, "");
  EXPECT_EQ(shown.state["Battle"]["FirstStrike"], true);

  // At a chance of 25; the line of the first strike makes the start 90 frames longer.
  const ReplayRun escaped = Replay(1300, keys + EscapeAt(1200), {"x", "x", "Window"}, game);
  EXPECT_EQ(escaped.state["SceneId"], 0);
  EXPECT_EQ(escaped.state["Battle"]["LastResult"], 1);
  EXPECT_EQ(escaped.state["PartyInfo"]["TurnCount"], 0);
  for (const nlohmann::json& hero : escaped.state["PartyInfo"]["Members"]) EXPECT_EQ(hero["HP"], hero["MaxHp"]);
}

TEST(BattleReplay, F9InABattleTestOpensTheDebugScreenAndCancelComesBack) {
  const ReplayRun open = Replay(200, "150 F9\n", kBattleTest);
  ASSERT_EQ(open.error, "");
  EXPECT_EQ(open.state["SceneId"], 8);
  const ReplayRun back = Replay(260, "150 F9\n200 Escape\n", kBattleTest);
  EXPECT_EQ(back.state["SceneId"], 2);
  EXPECT_EQ(back.state["Battle"]["Started"], true);
}

TEST(BattleReplay, ABattleTestOfATroopTheDataBaseLacksNamesIt) {
  const ReplayRun run = Replay(300, "", {"BattleTest", "x", "Window", "42"});
  EXPECT_EQ(run.error, "Invalid Monsters Group (ZAR_RT.kdb has no entry 42)");
}

}  // namespace
