// The flow and game-data commands against the real map, hero and scenes of
// the demo, on its first map.

#include <gtest/gtest.h>

#include "ScriptRig.h"
#include "common/Replay.h"
#include "graphics/VantraDraw.h"
#include "script/LGD_Scripter.h"
#include "data/LD_Event.h"
#include "world/LGD_MapEvent.h"

namespace {

// Each test gets a fresh demo with a new game started, so switches, variables, the party and the
// first map's events begin from the same state every time.
class ScripterWorld : public ::testing::Test {
protected:
  void SetUp() override {
    game = &demo.Game();
    game->NewGame();
    // Set to 100 so the game-over tests, which expect 0, see the script black out the screen
    // rather than a starting value of 0.
    demo.Program().Draw->Board.Brightness = 100;
  }

  // Runs the script as event `eventId` until it ends or waits.
  void Run(TKelEventScriptList script, int eventId = 0) {
    TKelgScripter& scripter = *game->Scripter;
    scripter.StartScript(eventId, script);
    // Stops when the script ends or when Step returns false because it waits. The 1000-step cap
    // keeps a script that never does either from hanging the test.
    for (int i = 0; i < 1000 && scripter.IsRunning() && scripter.Step(); ++i) {
    }
  }
  std::int32_t Var(int id) const { return game->System.Variable(id); }
  // Event ids start at 1 and the map's list starts at 0, so Event(1) is Events[0]. The cast
  // assumes every map event is a TKelgMapEvent.
  TKelgMapEvent& Event(int id) const { return static_cast<TKelgMapEvent&>(*game->Map.Events[id - 1]); }

  DemoProgram demo;
  TKelgSaveData* game = nullptr;
};

// Builds a line that stores one property of a character into a variable: parameter 1 is the
// variable, 5 the character and 6 the property. Properties 0 to 6 are read below as map, X, Y,
// facing, screen X, screen Y and a last one that gives 0 for the hero on foot.
ScriptLine Read(int variable, int reference, int property) {
  return {10220, 0, "", {0, variable, 0, 0, 6, reference, property}};
}

TEST_F(ScripterWorld, CharacterOperandsReadTheMapsCharacters) {
  TKelgParty& hero = game->Party;
  hero.Facing = 3;
  ASSERT_EQ(Event(1).Source.Name, "Elder");
  Event(1).Facing = 1;
  Run(MakeScript({Read(1, chrHero, 0), Read(2, chrHero, 1), Read(3, chrHero, 2), Read(4, chrHero, 3),
                  Read(5, chrHero, 4), Read(6, chrHero, 5), Read(7, 1, 1), Read(8, 1, 2), Read(9, chrThisEvent, 3),
                  Read(10, 1, 0), Read(11, chrBoat, 0), Read(12, chrHero, 6)}),
      1);
  EXPECT_EQ(Var(1), 1);                  // the hero's map
  EXPECT_EQ(Var(2), hero.X);
  EXPECT_EQ(Var(3), hero.Y);
  EXPECT_EQ(Var(4), 4);                  // facing left, as the keypad shows it
  EXPECT_EQ(Var(5), hero.ScreenX());
  EXPECT_EQ(Var(6), hero.ScreenY());
  EXPECT_EQ(Var(7), 5);
  EXPECT_EQ(Var(8), 5);
  EXPECT_EQ(Var(9), 6);                  // the running event faces right
  EXPECT_EQ(Var(10), 0);                 // events carry no map number
  EXPECT_EQ(Var(11), game->Boat.MapId);
  EXPECT_EQ(Var(12), 0);
}

TEST_F(ScripterWorld, FacingAndVehicleBranchesReadTheHero) {
  game->Party.Facing = 1;
  // Each branch sets its own switch before its end line. Hero facing 1 matches only the first
  // condition, and the third tests a vehicle the hero is not in.
  Run(MakeScript({{12010, 0, "", {6, chrHero, 1}}, SwitchOn(1, 1), {22011},
                  {12010, 0, "", {6, chrHero, 2}}, SwitchOn(2, 1), {22011},
                  {12010, 0, "", {7, 0}}, SwitchOn(3, 1), {22011}}));
  EXPECT_EQ(game->System.Switch(1), 1);
  EXPECT_EQ(game->System.Switch(2), 0);
  EXPECT_EQ(game->System.Switch(3), 0);  // on foot
}

TEST_F(ScripterWorld, EventsAreErasedCalledAndStopped) {
  // Run as event 2 with no parameters, the erase deactivates only the running event.
  Run(MakeScript({{12320}}), 2);
  EXPECT_FALSE(Event(2).Active);
  EXPECT_TRUE(Event(1).Active);

  // Page 2 of the elder, whatever page he shows now.
  TKelgScripter& scripter = *game->Scripter;
  // A call pushes a second frame after one Step, so the depth is 2 and the top frame holds event
  // 1's page 2 lines.
  scripter.StartScript(0, MakeScript({{12330, 0, "", {1, 1, 2}}}));
  scripter.Step();
  ASSERT_EQ(scripter.Depth(), 2);
  EXPECT_EQ(scripter.TopFrame()->EventId, 1);
  EXPECT_EQ(scripter.TopFrame()->Lines.Line(0).Text, "Safe travels.");
  // Clears the call stack so the next start begins at depth 1. A page that event 1 lacks makes
  // Step throw.
  scripter.Clear();
  scripter.StartScript(0, MakeScript({{12330, 0, "", {1, 1, 9}}}));
  EXPECT_THROW(scripter.Step(), EKelInvalid);

  Event(3).RouteForced = true;
  game->Party.RouteForced = true;
  // One line with no parameters clears forced routes on both the events and the party.
  Run(MakeScript({{11350}}));
  EXPECT_FALSE(Event(3).RouteForced);
  EXPECT_FALSE(game->Party.RouteForced);
}

TEST_F(ScripterWorld, TheHeroOnTheMapWearsTheNewLeadersGraphic) {
  ASSERT_EQ(game->Party.CharSetIndex, 0);
  // The map hero's graphic follows whoever leads after each party change.
  Run(MakeScript({{10330, 0, "", {1, 0, 1}}}));
  EXPECT_EQ(game->Party.CharSetIndex, 1);  // Bryn leads now
  Run(MakeScript({{10630, 0, "Hero", {2, 5, 1}}}));
  EXPECT_EQ(game->Party.CharSetIndex, 5);
  EXPECT_EQ(game->Party.Transparency, 3);
  // Removing the last member leaves no graphic name.
  Run(MakeScript({{10330, 0, "", {1, 0, 2}}}));
  EXPECT_EQ(game->Party.CharSetName, "");
  EXPECT_EQ(game->System.SceneId, scField);  // an empty party is no defeat
}

TEST_F(ScripterWorld, KillingTheWholePartyOnTheMapEndsTheGame) {
  Run(MakeScript({{10460, 0, "", {1, 1, 1, 0, 999, 1}}}));
  EXPECT_EQ(game->System.SceneId, scField);  // Bryn still stands
  Run(MakeScript({{10460, 0, "", {0, 0, 1, 0, 999, 1}}}));
  EXPECT_EQ(game->System.SceneId, scGameOver);
  EXPECT_EQ(game->System.CurrentMusic.Name, "GameOver");
  EXPECT_EQ(demo.Program().Draw->Board.Brightness, 0);
}

TEST_F(ScripterWorld, GameOverAndReturnToTitleFromAScript) {
  Run(MakeScript({{12420}}));
  EXPECT_EQ(game->System.SceneId, scGameOver);
  EXPECT_EQ(game->System.CurrentMusic.Name, "GameOver");
  EXPECT_EQ(demo.Program().Draw->Board.Brightness, 0);

  // The scene is set back to the field first, because the game-over line left it at scGameOver.
  // Return to title is signalled by EVantraDrawReset out of Step.
  game->System.SceneId = scField;
  game->Scripter->StartScript(0, MakeScript({{12510}}));
  EXPECT_THROW(game->Scripter->Step(), EVantraDrawReset);
}

}  // namespace
