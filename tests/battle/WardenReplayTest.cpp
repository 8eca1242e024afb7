// The warden of the meadow's cave, played by the real player headless with
// seed 1: its battle test runs through every page of the troop, and in the
// game the Ward Stone from the cave's chest ends the battle early.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

namespace {

// Return pressed every 12 frames from `from` up to `to`.
std::string Decide(int from, int to) {
  std::string keys;
  for (int frame = from; frame < to; frame += 12) keys += std::to_string(frame) + " Return\n";
  return keys;
}

const std::vector<std::string> kWardenTest = {"BattleTest", "x", "Window", "50"};

const nlohmann::json& Warden(const ReplayRun& run) { return run.state["Battle"]["Enemies"]["1"]; }
const nlohmann::json& Guard(const ReplayRun& run) { return run.state["Battle"]["Enemies"]["2"]; }
std::vector<std::string> Lines(const ReplayRun& run) { return run.state["MessageWindow"]["Lines"]; }
int Heard(const ReplayRun& run, const std::string& part) {
  int count = 0;
  for (const std::string& call : run.soundCalls) count += call.find(part) != std::string::npos ? 1 : 0;
  return count;
}

TEST(WardenReplay, TheBattleTestRunsThroughEveryPageOfTheTroop) {
  const std::string keys = Decide(60, 6000);

  // Before the first turn the warden speaks; the guard waits hidden.
  const ReplayRun woken = Replay(100, keys, kWardenTest);
  ASSERT_EQ(woken.error, "");
  EXPECT_EQ(woken.state["Battle"]["TurnCount"], 0);
  EXPECT_EQ(woken.state["Battle"]["PageRun"], nlohmann::json({1}));
  EXPECT_EQ(Lines(woken),
            (std::vector<std::string>{"Warden: Who wakes the warden of the deep?", "Leave, or be ground to dust!"}));
  EXPECT_EQ(Guard(woken)["Present"], false);

  // Turn 1 checks for the Ward Stone, which the test party lacks.
  const ReplayRun first = Replay(220, keys, kWardenTest);
  EXPECT_EQ(first.state["Battle"]["TurnCount"], 1);
  EXPECT_EQ(first.state["Battle"]["PageRun"], nlohmann::json({5}));
  EXPECT_EQ(first.state["Battle"]["Started"], true);

  // At half its HP the warden calls its guard, in the same turn the hit lands.
  const ReplayRun called = Replay(1200, keys, kWardenTest);
  EXPECT_EQ(called.state["Battle"]["TurnCount"], 4);
  EXPECT_EQ(called.state["Battle"]["PageRun"], nlohmann::json({2}));
  EXPECT_LE(Warden(called)["HP"].get<int>(), 45);
  EXPECT_EQ(Guard(called)["Present"], true);

  // At a third it mends once, with its animation's sound.
  const ReplayRun before = Replay(1480, keys, kWardenTest);
  EXPECT_EQ(Warden(before)["HP"], 31);
  const ReplayRun mended = Replay(1520, keys, kWardenTest);
  EXPECT_EQ(mended.state["Battle"]["PageRun"], nlohmann::json({3}));
  EXPECT_EQ(Warden(mended)["HP"], 61);
  EXPECT_EQ(Lines(mended), std::vector<std::string>{"The warden draws on its crystal heart!"});
  EXPECT_GT(Heard(mended, "Sparkle"), Heard(before, "Sparkle"));

  // Below a quarter the cave burns.
  const ReplayRun burning = Replay(2750, keys, kWardenTest);
  EXPECT_EQ(burning.state["Battle"]["BackdropName"], "CaveBurning");
  EXPECT_EQ(burning.state["Battle"]["PageRun"], nlohmann::json({4}));
  EXPECT_TRUE(burning.Heard("Fury.mid"));  // page 4 changes the music
  Review(burning, "warden_burning");
  EXPECT_EQ(BoardHash(burning.board), 0x835c8fef1f59a4caull);  // the cave aflame behind the warden and its guard

  // No page runs twice: the warden mended once and is beaten.
  const ReplayRun won = Replay(6000, keys, kWardenTest);
  ASSERT_EQ(won.error, "");
  EXPECT_LT(won.state["frames"], 6000);
  EXPECT_EQ(won.state["Battle"]["LastResult"], 0);
  EXPECT_EQ(won.state["PartyInfo"]["Gold"], 100);
}

// New game, through the east gate, round the knight and up into the cave
// mouth; in the cave up and left to the chest, then right and up to the warden.
const std::string kToWarden =
    "385 Return\n520 Right 120\n720 Right 32\n770 Up 16\n800 Left 16\n830 Up 64\n910 Right 16\n940 Up 16\n"
    "1100 Up 56\n1170 Left 48\n1230 Return\n1300 Return\n1320 Right 40\n1370 Up 40\n1420 Return\n";

TEST(WardenReplay, TheWardStoneEndsTheBattleAndNoBranchOfTheEventRuns) {
  const ReplayRun chest = Replay(1260, kToWarden);
  ASSERT_EQ(chest.error, "");
  EXPECT_EQ(chest.state["Party"]["MapId"], 60);
  EXPECT_EQ(Lines(chest), std::vector<std::string>{"You open the chest... Inside: a Ward Stone!"});

  const std::string fight = kToWarden + Decide(1460, 1712);
  const ReplayRun woken = Replay(1600, fight);
  EXPECT_EQ(woken.state["SceneId"], 2);
  EXPECT_EQ(woken.state["Battle"]["TroopId"], 50);
  EXPECT_EQ(woken.state["Battle"]["BackdropName"], "Cave");
  EXPECT_EQ(woken.state["Battle"]["PageRun"], nlohmann::json({1}));

  const ReplayRun blazing = Replay(1760, fight);
  EXPECT_EQ(blazing.state["Battle"]["TurnCount"], 1);
  EXPECT_EQ(blazing.state["Battle"]["PageRun"], nlohmann::json({5}));
  EXPECT_EQ(Lines(blazing), (std::vector<std::string>{"The Ward Stone blazes and crumbles to dust!",
                                                      "The warden shrinks back into the rock."}));

  // Back on the map: result 3 skips victory, escape and defeat; only the battle counts.
  const ReplayRun back = Replay(1900, fight + "1800 Return\n");
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.state["SceneId"], 0);
  EXPECT_EQ(back.state["Party"]["MapId"], 60);
  EXPECT_EQ(back.state["Battle"]["LastResult"], 3);
  const nlohmann::json& party = back.state["PartyInfo"];
  EXPECT_EQ(party["BattleCount"], 1);
  EXPECT_EQ(party["VictoryCount"], 0);
  EXPECT_EQ(party["EscapeCount"], 0);
  EXPECT_EQ(party["DefeatCount"], 0);
  EXPECT_FALSE(party["Items"].contains("50"));  // the stone is spent
  EXPECT_EQ(back.state["Variables"][599], 4);  // the outcome the event noted: none of its branches
  EXPECT_EQ(Lines(back), (std::vector<std::string>{"The warden has sunk into the rock.", "It will be back."}));
}

}  // namespace
