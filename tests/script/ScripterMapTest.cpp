// The map, character and screen commands against the real map, hero and
// field scene of the demo, on its first map.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "ScriptRig.h"
#include "common/Replay.h"
#include "data/LD_Animation.h"
#include "data/LD_CommonEvent.h"
#include "graphics/VantraDraw.h"
#include "script/LGD_Scripter.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_MapEvent.h"
#include "world/LS_Field.h"

namespace {

class ScripterMap : public ::testing::Test {
protected:
  void SetUp() override {
    game = &demo.Game();
    game->NewGame();
    demo.Program().Draw->Board.Brightness = 100;
  }

  // Runs the script as event `eventId` until it ends or waits.
  void Run(TKelEventScriptList script, int eventId = 0) {
    TKelgScripter& scripter = *game->Scripter;
    scripter.StartScript(eventId, script);
    for (int i = 0; i < 1000 && scripter.IsRunning() && scripter.Step(); ++i) {
    }
  }
  // The frames one line makes the script wait.
  int WaitOf(const ScriptLine& line) {
    TKelgScripter& scripter = *game->Scripter;
    scripter.StartScript(0, MakeScript({line}));
    scripter.Step();
    return scripter.WaitFrames;
  }
  // Runs the interpreter a frame at a time until switch 1 is on; the frame
  // it came on in, counted from 1, or 0 when it never did.
  int FrameOfSwitchOne(TKelEventScriptList script, int limit = 200) {
    game->Scripter->StartScript(0, script);
    for (int frame = 1; frame <= limit; ++frame) {
      game->Scripter->UpdateFrame();
      if (game->System.Switch(1) != 0) return frame;
    }
    return 0;
  }
  TKelgMapEvent& Event(int id) const { return static_cast<TKelgMapEvent&>(*game->Map.Events[id - 1]); }
  TKelFieldScene& Field() const { return *dynamic_cast<TKelFieldScene*>(demo.Program().Scenes[scField]); }
  TKelDataBase& DataBase() const { return *demo.Program().DataBase; }
  TKelgPictureItem& Picture(int id) const { return game->Picture.Item(id); }

  DemoProgram demo;
  TKelgSaveData* game = nullptr;
};

// Show picture: number, position (constants), moves with the map,
// magnification, transparency, colour key, tint, effect and power.
ScriptLine ShowPicture(int number, const std::string& name, int x = 160, int y = 120, int effect = 0, int power = 0) {
  return {11110, 0, name, {number, 0, x, y, 0, 100, 0, 1, 100, 100, 100, 100, effect, power}};
}

TEST_F(ScripterMap, TintWithoutTimeButWithWaitHoldsTheScriptOneFrame) {
  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11030, 0, "", {40, 50, 60, 70, 0, 1}}, SwitchOn(1)})), 2);
  EXPECT_EQ(game->Screen.TintRed, 40);  // no time: at once
  EXPECT_EQ(game->Screen.TintSaturation, 70);
  game->System.SetSwitch(1, 0);
  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11030, 0, "", {100, 100, 100, 100, 0, 0}}, SwitchOn(1)})), 1);
  game->System.SetSwitch(1, 0);
  // Two tenths are twelve frames of tint and of waiting.
  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11030, 0, "", {0, 0, 0, 100, 2, 1}}, SwitchOn(1)})), 13);
  EXPECT_EQ(game->Screen.TintFrames, 12);
}

TEST_F(ScripterMap, AnAnimationWithWaitHoldsTheScriptTwiceItsFrames) {
  TKelAnimationItem& animation = DataBase().KelAnimation.Get(99);
  animation.GraphicName = "Sparkle";
  for (int f = 1; f <= 10; ++f) animation.Frames.Get(f).Cells.Get(1).CellIndex = 0;
  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11210, 0, "", {99, chrHero, 1, 0}}, SwitchOn(1)})), 21);
  EXPECT_EQ(game->Screen.AnimationTarget, chrHero);

  // Without frames nothing holds the script.
  DataBase().KelAnimation.Get(98).GraphicName = "Sparkle";
  game->System.SetSwitch(1, 0);
  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11210, 0, "", {98, chrHero, 1, 0}}, SwitchOn(1)})), 1);

  // 10005 is the running event's number.
  Run(MakeScript({{11210, 0, "", {99, chrThisEvent, 0, 1}}}), 2);
  EXPECT_EQ(game->Screen.AnimationTarget, 2);
  EXPECT_EQ(game->Screen.AnimationFullScreen, 1);
}

TEST_F(ScripterMap, APanWaitsTheFramesItNeeds) {
  // Five tiles at speed 3 (16 a frame): 1280 / 16.
  EXPECT_EQ(WaitOf({11060, 0, "", {2, 0, 5, 3, 1}}), 80);
  EXPECT_EQ(game->Party.CameraTargetY, kCameraHomeY + 1280);
  game->Party.CameraY = game->Party.CameraTargetY;  // as if the pan had run
  EXPECT_EQ(WaitOf({11060, 0, "", {3, 0, 0, 6, 1}}), 10);  // back at 128 a frame
  Run(MakeScript({{11060, 0, "", {0, 0, 0, 0, 0}}}));
  EXPECT_FALSE(game->Party.CameraFollows);
  Run(MakeScript({{11060, 0, "", {1, 0, 0, 0, 0}}}));
  EXPECT_TRUE(game->Party.CameraFollows);

  // Out-of-range script values neither overflow the camera nor pick a speed
  // outside the table.
  EXPECT_GT(WaitOf({11060, 0, "", {2, 3, INT_MAX, 99, 1}}), 0);
  EXPECT_EQ(game->Party.CameraPanSpeed, 128);
  EXPECT_GT(game->Party.CameraTargetX, kCameraHomeX);
  EXPECT_EQ(WaitOf({11060, 0, "", {2, 7, 5, 3, 1}}), 0);  // no such direction
}

TEST_F(ScripterMap, WaitForAllMovementReleasesAfterTheFirstPassOfARepeatingRoute) {
  TKelgMapEvent& walker = Event(2);
  // Face right, then left, over and over; the walker alone runs each frame.
  game->Scripter->StartScript(0, MakeScript({{11330, 0, "", {2, 8, 1, 0, 13, 15}}, {11340}, SwitchOn(1)}));
  int released = 0;
  for (int i = 1; i <= 400 && released == 0; ++i) {
    walker.Updated = false;
    walker.Update();
    game->Scripter->UpdateFrame();
    if (game->System.Switch(1) != 0) released = i;
  }
  EXPECT_GT(released, 0);
  EXPECT_TRUE(walker.RouteForced);  // still walking its route
  EXPECT_TRUE(walker.ForcedRouteDone);
  EXPECT_EQ(walker.Facing, 3);
}

TEST_F(ScripterMap, ARouteForTheRiddenBoatIsTheHerosAndCommandsAreLowBytes) {
  TKelgParty& hero = game->Party;
  game->Boat.SetPosition(hero.MapId, hero.X, hero.Y);
  hero.Aboard = true;
  hero.VehicleType = 1;
  // 256 + 1: only the low byte counts, "move right".
  Run(MakeScript({{11330, 0, "", {chrBoat, 3, 0, 1, 257}}}));
  EXPECT_TRUE(hero.RouteForced);
  EXPECT_FALSE(game->Boat.RouteForced);
  ASSERT_EQ(hero.ForcedRoute.Commands.size(), 1u);
  EXPECT_EQ(hero.ForcedRoute.Commands[0].Code, 1);
  EXPECT_EQ(hero.MoveFrequency, 3);

  // A frequency past the table is brought into it; an empty route ends at once.
  Run(MakeScript({{11330, 0, "", {1, 99, 1, 0, 2}}}));
  EXPECT_EQ(Event(1).MoveFrequency, 8);
  Run(MakeScript({{11330, 0, "", {1, 3, 1, 0}}}));
  EXPECT_FALSE(Event(1).RouteForced);
}

TEST_F(ScripterMap, EraseScreenWhileDarkDoesNothingAtAll) {
  TVantraDraw& draw = *demo.Program().Draw;
  draw.Board.Brightness = 0;
  const std::uint64_t before = draw.FramesDone();
  Run(MakeScript({{11010, 0, "", {0}}}));
  EXPECT_EQ(draw.FramesDone(), before);

  draw.Board.Brightness = 100;
  Run(MakeScript({{11010, 0, "", {0}}}));
  EXPECT_GT(draw.FramesDone(), before);  // the transition ran its frames
  EXPECT_EQ(draw.Board.Brightness, 0);
  Run(MakeScript({{11020, 0, "", {-1}}}));  // the teleport's transition
  EXPECT_EQ(draw.Board.Brightness, 100);
}

TEST_F(ScripterMap, ATeleportFromAParallelEventHappensAfterItsUpdate) {
  TKelCommonEventItem& keeper = DataBase().KelCommonEvent.Get(99);
  keeper.Trigger = kCommonTriggerParallel;
  keeper.HasSwitch = 0;
  keeper.Lines.Assign(MakeScript({{10810, 0, "", {1, 4, 4}}, SwitchOn(1)}));
  game->CommonEvents.Reset(DataBase());
  game->CommonEvents.Update(game->System, game->ScriptServices());
  EXPECT_EQ(game->Party.X, 10);  // not yet
  EXPECT_EQ(game->System.Switch(1), 1);  // the script went on past the request
  EXPECT_TRUE(Field().TransferPending);
  Field().DoTransfer();
  EXPECT_EQ(game->Party.X, 4);
  EXPECT_EQ(game->Party.Y, 4);
}

TEST_F(ScripterMap, EventsArePlacedSwappedAndFound) {
  Run(MakeScript({{10860, 0, "", {1, 0, 7, 6}}}));
  EXPECT_EQ(Event(1).X, 7);
  EXPECT_EQ(Event(1).Y, 6);
  game->System.SetVariable(5, 3);
  game->System.SetVariable(6, 2);
  Run(MakeScript({{10860, 0, "", {chrThisEvent, 1, 5, 6}}}), 2);  // from variables
  EXPECT_EQ(Event(2).X, 3);
  EXPECT_EQ(Event(2).Y, 2);
  Run(MakeScript({{10870, 0, "", {1, 2}}}));
  EXPECT_EQ(Event(1).X, 3);
  EXPECT_EQ(Event(2).X, 7);
  EXPECT_EQ(Event(2).Y, 6);

  Run(MakeScript({{10920, 0, "", {0, 7, 6, 9}}, {10920, 0, "", {0, 1, 1, 10}}, {10910, 0, "", {0, 10, 9, 11}}}));
  EXPECT_EQ(game->System.Variable(9), 2);
  EXPECT_EQ(game->System.Variable(10), 0);
  EXPECT_EQ(game->System.Variable(11), game->Map.TerrainAt(10, 9));
  EXPECT_GT(game->System.Variable(11), 0);

  // A common event's frame has no event of its own.
  game->Scripter->StartScript(0, MakeScript({{10860, 0, "", {chrThisEvent, 0, 1, 1}}}));
  try {
    game->Scripter->Step();
    FAIL();
  } catch (const EKelInvalid& e) {
    EXPECT_STREQ(e.what(), "Invalid Event!");
  }
}

TEST_F(ScripterMap, PictureCommandsIgnoreNumbersOutsideOneToTwenty) {
  for (const int number : {0, 21, -3, INT_MAX}) {
    Run(MakeScript({ShowPicture(number, "StainedGlass"), {11130, 0, "", {number}}}));
    // The wait of a move still holds.
    EXPECT_EQ(WaitOf({11120, 0, "", {number, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5, 1}}), 30) << number;
  }
  for (int id = 1; id <= 20; ++id) EXPECT_FALSE(Picture(id).Shown()) << id;
  Run(MakeScript({ShowPicture(20, "StainedGlass", 100, 90, 1, 4)}));
  EXPECT_TRUE(Picture(20).Shown());
  EXPECT_GT(Picture(20).Sheet.GetWidth(), 0);
  EXPECT_EQ(Picture(20).Effect, 1);
  Run(MakeScript({{11130, 0, "", {20}}}));
  EXPECT_FALSE(Picture(20).Shown());
}

TEST_F(ScripterMap, ScriptValuesOutOfRangeAreClampedOrIgnored) {
  TKelgMap& map = game->Map;
  Run(MakeScript({{11750, 0, "", {2, 0, 5}}, {11750, 0, "", {0, 0, 144}}, {11750, 0, "", {0, -1, 5}}}));
  EXPECT_EQ(map.LowerSubst[0], 0);
  Run(MakeScript({{11750, 0, "", {0, 10, 24}}, {11750, 0, "", {1, 3, 4}}}));
  EXPECT_EQ(map.LowerSubst[10], 24);
  EXPECT_EQ(map.UpperSubst[3], 4);

  Run(MakeScript({{11740, 0, "", {-5}}}));
  EXPECT_EQ(map.EncounterStepValue(), 0);
  Run(MakeScript({{11740, 0, "", {30}}}));
  EXPECT_EQ(map.EncounterStepValue(), 30);

  Run(MakeScript({{11720, 0, "Sky", {1, 1, 1, 99, 1, -99}}}));
  EXPECT_EQ(map.PanoramaFileName(), "Sky");
  EXPECT_EQ(map.PanoramaHorizontalSpeed(), 8);
  EXPECT_EQ(map.PanoramaVerticalSpeed(), -8);

  Run(MakeScript({{11040, 0, "", {99, -5, 20, 1000, 3, 0}}}));
  EXPECT_EQ(game->Screen.FlashRed, 31);
  EXPECT_EQ(game->Screen.FlashGreen, 0);
  EXPECT_EQ(game->Screen.FlashLevel, 31);
  EXPECT_EQ(game->Screen.FlashFrames, 18);

  Run(MakeScript({{11070, 0, "", {1, 9}}}));
  EXPECT_EQ(game->Screen.Weather, 1);
  EXPECT_EQ(game->Screen.WeatherStrength, 2);

  // Tenths of any size make a wait, never a negative one.
  EXPECT_GT(WaitOf({11050, 0, "", {3, 5, INT_MAX, 1}}), 0);
  EXPECT_GT(game->Screen.ShakeFrames, 0);
  EXPECT_EQ(WaitOf({11050, 0, "", {3, 5, -10, 1}}), 1);
}

TEST_F(ScripterMap, TheHeroIsHiddenAndCharactersFlash) {
  Run(MakeScript({{11310, 0, "", {0}}}));
  EXPECT_TRUE(game->Party.Hidden);
  Run(MakeScript({{11310, 0, "", {1}}}));
  EXPECT_FALSE(game->Party.Hidden);

  EXPECT_EQ(FrameOfSwitchOne(MakeScript({{11320, 0, "", {1, 31, 0, 40, 20, 1, 1}}, SwitchOn(1)})), 7);
  EXPECT_EQ(Event(1).FlashRed, 31);
  EXPECT_EQ(Event(1).FlashBlue, 31);  // a channel holds 0..31
  EXPECT_EQ(Event(1).FlashLevel, 20);
  EXPECT_EQ(Event(1).FlashFrames, 6);
}

TEST_F(ScripterMap, AChangeOfMapErasesPicturesAndStopsTheAnimationButKeepsTintAndWeather) {
  DataBase().KelAnimation.Get(99).GraphicName = "Sparkle";
  DataBase().KelAnimation.Get(99).Frames.Get(1);
  Run(MakeScript({ShowPicture(3, "StainedGlass"), {11030, 0, "", {50, 60, 70, 80, 0, 0}},
                  {11040, 0, "", {31, 31, 31, 31, 10, 0}},
                  {11210, 0, "", {99, chrHero, 0, 1}}}));
  ASSERT_TRUE(Picture(3).Shown());
  ASSERT_EQ(game->Screen.AnimationPlaying, 1);
  Run(MakeScript({{10810, 0, "", {1, 3, 3}}}));  // the same map: all stays
  EXPECT_TRUE(Picture(3).Shown());
  EXPECT_EQ(game->Screen.AnimationPlaying, 1);
  Run(MakeScript({{11070, 0, "", {2, 1}}}));  // after the village's own clear sky
  Run(MakeScript({{10810, 0, "", {20, 18, 7}}}));  // the square, which has no weather of its own
  EXPECT_FALSE(Picture(3).Shown());
  EXPECT_EQ(game->Screen.AnimationPlaying, 0);
  EXPECT_EQ(game->Screen.FlashLevel, 0);
  EXPECT_EQ(game->Screen.TintRed, 50);
  EXPECT_EQ(game->Screen.Weather, 2);

  nlohmann::json state;
  game->DumpState(state);
  EXPECT_EQ(state["Screen"]["Tint"], nlohmann::json({50.0, 60.0, 70.0, 80.0}));
  EXPECT_EQ(state["Screen"]["Weather"], 2);
  EXPECT_EQ(state["Pictures"], nlohmann::json::object());
}

TEST_F(ScripterMap, TheStateDumpShowsTheScreenAndThePicturesShown) {
  Run(MakeScript({ShowPicture(4, "StainedGlass", 150, 90, 2, 3), {11050, 0, "", {4, 4, 10, 0}}}));
  game->Screen.Update();
  nlohmann::json state;
  game->DumpState(state);
  const nlohmann::json& picture = state["Pictures"]["4"];
  EXPECT_EQ(picture["Name"], "StainedGlass");
  EXPECT_EQ(picture["X"], 150.0);
  EXPECT_EQ(picture["Y"], 90.0);
  EXPECT_EQ(picture["Magnification"], 100.0);
  EXPECT_EQ(picture["Transparency"], 0.0);
  EXPECT_EQ(picture["Effect"], 2);
  EXPECT_EQ(state["Pictures"].size(), 1u);
  EXPECT_EQ(state["Screen"]["ShakeX"], game->Screen.ShakeX);
  EXPECT_EQ(state["Screen"]["FlashLevel"], 0.0);
  EXPECT_EQ(state["Screen"]["Animation"], 0);
}

TEST_F(ScripterMap, VehiclesArePlacedAndBoardedByScript) {
  TKelgParty& hero = game->Party;
  Run(MakeScript({{10850, 0, "", {0, 0, 1, 4, 5}}}));
  EXPECT_EQ(game->Boat.MapId, 1);
  EXPECT_EQ(game->Boat.X, 4);
  EXPECT_EQ(game->Boat.Y, 5);
  // From variables 7, 8 and 9.
  game->System.SetVariable(7, 1);
  game->System.SetVariable(8, 6);
  game->System.SetVariable(9, 7);
  Run(MakeScript({{10850, 0, "", {1, 1, 7, 8, 9}}}));
  EXPECT_EQ(game->Ship.X, 6);
  EXPECT_EQ(game->Ship.Y, 7);
  // No such vehicle: nothing moves.
  Run(MakeScript({{10850, 0, "", {3, 0, 1, 9, 9}}, {10850, 0, "", {-1, 0, 1, 9, 9}}}));
  EXPECT_NE(game->Airship.X, 9);
  EXPECT_NE(hero.X, 9);

  // The airship on the hero's cell is boarded; the ridden airship, when
  // placed, takes its rider along.
  game->Airship.SetPosition(hero.MapId, hero.X, hero.Y);
  Run(MakeScript({{10840}}));
  EXPECT_TRUE(hero.Aboard);
  EXPECT_EQ(hero.VehicleType, 3);
  Run(MakeScript({{10850, 0, "", {2, 0, 1, 3, 4}}}));
  EXPECT_EQ(hero.X, 3);
  EXPECT_EQ(hero.Y, 4);
  EXPECT_EQ(game->Airship.X, 3);
  EXPECT_EQ(game->Airship.Y, 4);
}

TEST_F(ScripterMap, TheTileSetIsChangedAndAnUnknownOneIsReported) {
  Run(MakeScript({{11710, 0, "", {1}}}));
  EXPECT_EQ(game->Map.GetChipSetId(), 1);
  game->Scripter->StartScript(0, MakeScript({{11710, 0, "", {77}}}));
  EXPECT_THROW(game->Scripter->Step(), EKelInvalid);
}

TEST_F(ScripterMap, PicturesAreShownAndMovedToPositionsFromVariables) {
  game->System.SetVariable(3, 40);
  game->System.SetVariable(4, 50);
  Run(MakeScript({{11110, 0, "StainedGlass", {2, 1, 3, 4, 0, 150, 20, 1, 90, 80, 70, 60, 0, 0}}}));
  const TKelgPictureItem& picture = Picture(2);
  EXPECT_EQ(picture.X, 40);
  EXPECT_EQ(picture.Y, 50);
  EXPECT_EQ(picture.Magnification, 150);
  EXPECT_EQ(picture.Transparency, 20);
  EXPECT_EQ(picture.UseColorKey, 1);
  EXPECT_EQ(picture.Saturation, 60);
  game->System.SetVariable(3, 100);
  EXPECT_EQ(WaitOf({11120, 0, "", {2, 1, 3, 4, 0, 50, 0, 0, 100, 100, 100, 100, 0, 0, 1, 1}}), 6);
  EXPECT_EQ(picture.TargetX, 100);
  EXPECT_EQ(picture.TargetY, 50);
  EXPECT_EQ(picture.TargetMagnification, 50);
  EXPECT_EQ(picture.MoveFrames, 6);
  for (int i = 0; i < 6; ++i) game->Picture.UpdateAll();
  EXPECT_EQ(picture.X, 100);
  EXPECT_EQ(picture.Magnification, 50);
}

}  // namespace
