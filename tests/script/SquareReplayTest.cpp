// The demo's square and meadow race, played with scripted keys: the chest,
// the gatekeeper, the quiz, the companion, the trainer, the well and the
// timer race.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

namespace {

// Keys at frames counted on from the last one given.
class Keys {
public:
  explicit Keys(std::string start, int frame) : Text(std::move(start)), Frame(frame) {}
  Keys& Then(int gap, const std::string& keys, int hold = 1) {
    Frame += gap;
    Text += std::to_string(Frame) + " " + keys + (hold > 1 ? " " + std::to_string(hold) : "") + "\n";
    return *this;
  }
  // Waits `gap` frames, then reads the message and answers it with Return.
  Keys& Confirm(int gap = 60) { return Then(gap, "Return"); }
  std::string Text;
  int Frame;
};

// New game, then from the start (10, 9) down and west through the hedge at
// (0, 10): the square is shown with the hero at (18, 7) by frame 700.
Keys ToSquare() { return Keys("385 Return\n520 Down 8\n540 Left 88\n", 700); }
// From (18, 7): to (14, 4) below the chest, facing it.
Keys& ToChest(Keys& keys) { return keys.Then(0, "Left", 32).Then(40, "Up", 32).Then(50, "Return"); }
// From the chest: the gatekeeper at (10, 3), from below.
Keys& ChestToGatekeeper(Keys& keys) { return keys.Then(60, "Left", 32).Then(40, "Up", 8).Then(30, "Return"); }

std::string Line(const ReplayRun& run, int index = 0) {
  const auto& lines = run.state["MessageWindow"]["Lines"];
  return static_cast<int>(lines.size()) > index ? lines[index].get<std::string>() : "";
}
int Switch(const ReplayRun& run, int id) {
  const auto& switches = run.state["Switches"];
  return static_cast<int>(switches.size()) >= id ? switches[id - 1].get<int>() : 0;
}
int Variable(const ReplayRun& run, int id) {
  const auto& variables = run.state["Variables"];
  return static_cast<int>(variables.size()) >= id ? variables[id - 1].get<int>() : 0;
}
std::vector<int> Members(const ReplayRun& run) {
  std::vector<int> ids;
  for (const auto& member : run.state["PartyInfo"]["Members"]) ids.push_back(member["Id"]);
  return ids;
}

TEST(SquareReplay, TheChestGivesItsKeyAndGoldOnce) {
  Keys keys = ToSquare();
  ToChest(keys);
  const ReplayRun opening = Replay(keys.Frame + 50, keys.Text);
  ASSERT_EQ(opening.error, "");
  EXPECT_EQ(opening.state["MapId"], 20);
  EXPECT_EQ(Line(opening, 1), "Inside: a Silver Key and 100 gold!");

  keys.Confirm(70).Then(60, "Return");
  const ReplayRun again = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Line(again), "The chest is empty.");
  EXPECT_EQ(again.state["PartyInfo"]["Gold"], 100);
  EXPECT_EQ(again.state["PartyInfo"]["Items"], (nlohmann::json{{"20", 1}}));
  EXPECT_EQ(Switch(again, 201), 1);
  EXPECT_EQ(again.state["Events"]["201"]["Page"], 2);  // the open chest
  Review(again, "square_chest_open");
  EXPECT_EQ(BoardHash(again.board), 0x4ca799c851018efdull);  // the chest open below the tavern's facade, the gates, lamps and fountain
}

TEST(SquareReplay, TheGatekeeperAnswersByKeyAndGold) {
  // Straight to him: no key.
  Keys direct = ToSquare();
  direct.Then(0, "Left", 64).Then(80, "Up", 24).Then(50, "Return");
  const ReplayRun refused = Replay(direct.Frame + 50, direct.Text);
  ASSERT_EQ(refused.error, "");
  EXPECT_EQ(Line(refused), "Gatekeeper: No key, no passage.");

  // With the chest's key and gold: the toll is paid with both.
  Keys keys = ToSquare();
  ToChest(keys).Confirm(70);
  ChestToGatekeeper(keys);
  const ReplayRun paying = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Line(paying), "Gatekeeper: A silver key and 100 gold!");
  keys.Confirm().Then(50, "Return");
  const ReplayRun paid = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(paid.state["PartyInfo"]["Gold"], 0);
  EXPECT_TRUE(paid.state["PartyInfo"]["Items"].empty());
  EXPECT_EQ(Switch(paid, 202), 1);
  EXPECT_EQ(Line(paid), "Gatekeeper: The toll is paid. Safe roads!");
}

TEST(SquareReplay, TheQuizLoopsUntilThreeAnswersAreRight) {
  Keys keys = ToSquare();
  keys.Then(0, "Left", 96).Then(110, "Up", 24).Then(50, "Return");  // to (6, 4), facing the quizmaster
  keys.Confirm();                                                     // "Answer three questions right!"
  const ReplayRun asked = Replay(keys.Frame + 50, keys.Text);
  ASSERT_EQ(asked.error, "");
  EXPECT_EQ(Line(asked), "What is 2 + 2?");

  keys.Then(60, "Down").Then(20, "Return");  // wrong: 5
  keys.Confirm(50);                          // "Wrong!"
  const ReplayRun wrong = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Line(wrong), "Right answers so far: 0 of 3.");  // the common event it calls
  EXPECT_EQ(Variable(wrong, 202), 1);

  keys.Confirm(50).Then(60, "Return");                      // 4
  keys.Confirm(50).Then(60, "Down").Then(20, "Return");     // 9
  keys.Confirm(50).Then(60, "Return");                      // 4 legs
  const ReplayRun won = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Line(won), "Three right in 4 tries. Well done!");
  EXPECT_EQ(Variable(won, 201), 3);
  EXPECT_EQ(Variable(won, 202), 4);
  keys.Confirm();
  const ReplayRun done = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Switch(done, 203), 1);
  EXPECT_EQ(done.state["PartyInfo"]["Gold"], 30);
}

TEST(SquareReplay, CaraJoinsAndLaterLeavesAtTheMeetingPoint) {
  Keys keys = ToSquare();
  keys.Then(40, "Down", 16).Then(30, "Left", 112).Then(130, "Return");  // to (4, 9), facing Cara
  keys.Confirm();                                                       // Yes
  const ReplayRun joined = Replay(keys.Frame + 50, keys.Text);
  ASSERT_EQ(joined.error, "");
  EXPECT_EQ(Line(joined), "Cara joined the party!");
  EXPECT_EQ(Members(joined), (std::vector<int>{1, 2, 10}));
  EXPECT_EQ(joined.state["Events"]["204"]["Page"], 2);  // she walks with the party now
  EXPECT_EQ(joined.state["PartyInfo"]["Members"][2]["Name"], "Cara");

  keys.Confirm().Then(50, "Down", 16).Then(30, "Left", 8).Then(30, "Return");  // the sign at (3, 11)
  keys.Confirm().Confirm();
  const ReplayRun left = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Members(left), (std::vector<int>{1, 2}));
  EXPECT_EQ(left.state["Events"]["204"]["Page"], 1);
  EXPECT_EQ(left.state["Heroes"]["10"]["Name"], "Cara");  // touched, outside the party
}

TEST(SquareReplay, TheTrainerRaisesLevelsWithTheirLinesAndTeachesASkill) {
  Keys keys = ToSquare();
  keys.Then(0, "Down", 24).Then(40, "Left", 64).Then(80, "Down", 8).Then(30, "Return");  // (10, 10), facing down
  keys.Confirm();
  const ReplayRun levelled = Replay(keys.Frame + 50, keys.Text);
  ASSERT_EQ(levelled.error, "");
  // The level-up lines come from the message pool: name, level word, level, level-up word.
  EXPECT_EQ(Line(levelled), "Alex= level\x01" "2\x01reached!");
  keys.Confirm().Confirm();
  const ReplayRun taught = Replay(keys.Frame + 50, keys.Text);
  EXPECT_EQ(Line(taught), "Alex learned Whirlwind!");
  const auto& members = taught.state["PartyInfo"]["Members"];
  EXPECT_EQ(members[0]["Level"], 2);
  EXPECT_EQ(members[1]["Level"], 2);
  EXPECT_EQ(members[0]["Skills"], (nlohmann::json{20}));
}

TEST(SquareReplay, TheThornsHurtAndTheWellRecoversTheParty) {
  Keys keys = ToSquare();
  keys.Then(0, "Down", 24).Then(40, "Left", 32).Then(40, "Down", 8).Then(20, "Left", 8).Then(20, "Return");
  keys.Confirm();
  const ReplayRun pricked = Replay(keys.Frame + 50, keys.Text);
  ASSERT_EQ(pricked.error, "");
  for (const auto& member : pricked.state["PartyInfo"]["Members"]) EXPECT_EQ(member["HP"], 25);

  keys.Then(40, "Right", 8).Then(20, "Return").Confirm().Confirm();
  const ReplayRun drunk = Replay(keys.Frame + 50, keys.Text);
  for (const auto& member : drunk.state["PartyInfo"]["Members"]) EXPECT_EQ(member["HP"], member["MaxHp"]);
}

// New game, east to the meadow, two steps on to face the starter at (3, 8),
// and his race begun: the timer runs from about frame 820.
Keys RaceStarted() {
  Keys keys("385 Return\n520 Right 64\n", 700);
  keys.Then(0, "Right", 16).Then(30, "Down", 8).Then(30, "Return").Confirm();
  return keys;
}

TEST(SquareReplay, TheMeadowRaceIsWonBeforeTheTimerRunsOut) {
  Keys keys = RaceStarted();
  const ReplayRun running = Replay(950, keys.Text);
  ASSERT_EQ(running.error, "");
  EXPECT_EQ(running.state["PartyInfo"]["TimerRunning"], true);
  EXPECT_EQ(running.state["PartyInfo"]["TimerVisible"], true);
  Review(running, "square_race_timer");
  EXPECT_EQ(BoardHash(running.board), 0x68ad006079f1b660ull);  // 00:18 at the top left, the hero by the starter on the path, the knight, the cave mouth, the churning channel, light rain

  // Around the lake to the flag at (18, 4).
  keys.Then(60, "Up", 40).Then(50, "Right", 120).Then(130, "Down", 24);
  const ReplayRun finished = Replay(keys.Frame + 80, keys.Text);
  EXPECT_EQ(Line(finished), "Finish! 16 seconds to spare. Splendid!");
  EXPECT_EQ(Variable(finished, 210), 16);
  EXPECT_EQ(finished.state["PartyInfo"]["TimerRunning"], false);
  EXPECT_EQ(finished.state["PartyInfo"]["TimerVisible"], false);
  keys.Confirm(80);
  const ReplayRun paid = Replay(keys.Frame + 30, keys.Text);
  EXPECT_EQ(paid.state["PartyInfo"]["Gold"], 50);
  EXPECT_EQ(Switch(paid, 210), 0);
}

TEST(SquareReplay, TheMeadowRaceIsLostWhenTheTimerRunsOut) {
  const ReplayRun lost = Replay(2150, RaceStarted().Text);
  ASSERT_EQ(lost.error, "");
  EXPECT_EQ(Line(lost), "Time is up! Talk to the starter to try again.");
  EXPECT_EQ(lost.state["PartyInfo"]["TimerRunning"], false);
  EXPECT_LT(lost.state["PartyInfo"]["TimerFrames"], 60);
}

}  // namespace
