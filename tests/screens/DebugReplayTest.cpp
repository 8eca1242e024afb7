#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/LS_Debug.h"
#include "screens/SceneReplay.h"

namespace {

const std::vector<std::string> kTestPlay = {"TestPlay", "x", "Window"};
const std::vector<std::string> kBattleTest = {"BattleTest", "x", "Window", "1"};

// Test play: a new game, and F9 on the map at frame 200 opens the screen.
const std::string kOnTheMap = "70 Return\n200 F9\n";
// Switch 1 on, back to the list, over to the last page of variables (501-600: the
// demo's highest variable is 600), variable 501:
// units 3, tens 2, hundreds 1, and the sign.
const std::string kEdits =
    kOnTheMap + Keys({"Return", "Return", "Escape", "Left", "Return", "Return", "Up", "Up", "Up", "Left", "Up",
                           "Up", "Left", "Up", "Left", "Left", "Left", "Left", "Up"}, 230);

TEST(DebugReplay, OnTheMapASwitchAndASignedVariableChangeAndThePagesFollow) {
  const ReplayRun asking = Replay(430, kEdits, kTestPlay);
  ASSERT_EQ(asking.error, "");
  ASSERT_EQ(asking.state["SceneId"], scDebug);
  EXPECT_EQ(asking.state["Debug"]["Window"], "Value");
  EXPECT_EQ(asking.state["Debug"]["DebugMode"], dmVariables);
  EXPECT_EQ(asking.state["Debug"]["Group"], 50);
  EXPECT_EQ(asking.state["Debug"]["EntryId"], 501);
  EXPECT_EQ(asking.state["Debug"]["Value"], -123);
  EXPECT_EQ(asking.state["Debug"]["Cursor"], 0);
  EXPECT_EQ(asking.state["Switches"][0], 1);
  Review(asking, "debug_value");
  EXPECT_EQ(BoardHash(asking.board), 0x9cc5fbb7cd51355aull);  // variables 501-510, the sign under the cursor

  // Decide stores it; Cancel twice leaves, and the Elder's page follows his switch.
  const ReplayRun left = Replay(500, kEdits + "430 Return\n440 Escape\n450 Escape\n", kTestPlay);
  EXPECT_EQ(left.state["SceneId"], scField);
  EXPECT_FALSE(left.state.contains("Debug"));
  EXPECT_EQ(left.state["Variables"][500], -123);
  EXPECT_EQ(left.state["Events"]["1"]["Page"], 2);
}

TEST(DebugReplay, ThePlaceIsKeptForTheNextVisitEvenAfterARestart) {
  // Over to the variables' last page, down to row 2, leave; F12, a new game, F9 again.
  const std::string keys = kOnTheMap + Keys({"Left", "Down", "Down", "Escape"}, 230) + "300 F12\n370 Return\n500 F9\n";
  const ReplayRun run = Replay(530, keys, kTestPlay);
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.state["SceneId"], scDebug);
  EXPECT_EQ(run.state["Debug"]["DebugMode"], dmVariables);
  EXPECT_EQ(run.state["Debug"]["Group"], 52);  // the last page of variables (501-600), row 2
  EXPECT_EQ(run.state["Debug"]["Cursor"], 2);
}

TEST(DebugReplay, InABattleTheSwitchChangesAndTheBattleGoesOn) {
  const std::string keys = "150 F9\n" + Keys({"Return", "Return", "Escape", "Escape"}, 180);
  const ReplayRun run = Replay(250, keys, kBattleTest);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["SceneId"], scBattle);
  EXPECT_EQ(run.state["Battle"]["Started"], true);
  EXPECT_EQ(run.state["Switches"][0], 1);
}

}  // namespace
