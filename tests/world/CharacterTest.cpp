/*
 * Tests map characters through WorldFixture: a map is built, events are placed with AddEvent,
 * routes of numeric codes are given with SetRoute, and UpdateFrame advances the world one frame
 * while fields such as StepRemaining, X, Y, Facing and Frame are checked. The Characters fixture
 * covers step timing, blocked, diagonal and jump moves, animation, flashes, collision, looping
 * maps and facing. CharacterDrawing loads an all-white sheet to measure the opacity of drawn rows.
 * The CharSetCache tests build their own cache from AssetFolders, checking that its fast path
 * matches plain drawing and that Purge keeps used sheets.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "WorldFixture.h"
#include "world/GR_CharSet.h"

namespace {

// Only Code is set; every other member of each item takes its default, so codes alone drive these
// routes.
std::vector<TKelMoveRouteItem> Route(std::initializer_list<int> codes) {
  std::vector<TKelMoveRouteItem> route;
  for (int code : codes) route.push_back({.Code = code});
  return route;
}

class Characters : public WorldFixture {
protected:
  // The base SetUp runs first so that MakeMap has a world to build the 20 by 15 map in.
  void SetUp() override {
    WorldFixture::SetUp();
    MakeMap(20, 15, 0, 0, 0);
  }
};

// At speed 4 a step of 256 units takes 8 frames, so 32 units a frame; frequency 3 leaves frames 9
// to 72 standing, 64 frames, before the second step starts at 73.
TEST_F(Characters, AnImposedRouteStepsThenWaitsItsFrequencyThenStepsAgain) {
  TKelgCharacter& walker = AddEvent(5, 5);
  walker.MoveSpeed = 4;
  walker.MoveFrequency = 3;
  walker.SetRoute(Route({2, 2}), false, false, 3);
  std::vector<int> stepStarts, stepEnds;
  for (int frame = 1; frame <= 100; ++frame) {
    // StepRemaining is sampled before the update so a step's start (0 to positive) and end
    // (positive to 0) can be told apart.
    const int before = walker.StepRemaining;
    UpdateFrame();
    if (before == 0 && walker.StepRemaining > 0) stepStarts.push_back(frame);
    if (before > 0 && walker.StepRemaining == 0) stepEnds.push_back(frame);
  }
  // Each step takes 8 frames at speed 4; between them 64 frames of standing.
  EXPECT_EQ(stepStarts, (std::vector<int>{1, 73}));
  EXPECT_EQ(stepEnds, (std::vector<int>{8, 80}));
  EXPECT_EQ(walker.Y, 7);
  EXPECT_FALSE(walker.RouteForced);
  EXPECT_EQ(walker.MoveFrequency, 3);
}

// At speed 3 each frame takes 16 of the 256 units, one pixel, so the 16 updates bring the offset
// from 16 down to 0.
TEST_F(Characters, ScreenPositionDuringAStep) {
  TKelgCharacter& walker = AddEvent(5, 5);
  walker.MoveSpeed = 3;
  walker.Move(1);
  ASSERT_EQ(walker.StepRemaining, 256);
  // X is already 6 when the step starts; the drawing lags a full cell behind until the step runs
  // down.
  EXPECT_EQ(walker.ScreenX(), 6 * 16 + 8 - 16);
  std::vector<int> xs;
  for (int i = 0; i < 16; ++i) {
    UpdateFrame();
    xs.push_back(walker.ScreenX());
  }
  EXPECT_EQ(xs.front(), 6 * 16 + 8 - 15);
  EXPECT_EQ(xs.back(), 6 * 16 + 8);
  walker.Move(2);
  UpdateFrame();
  // After one frame 240 units remain, and (240 + 15) / 16 rounds up to 15 pixels behind the target
  // cell.
  EXPECT_EQ(walker.ScreenY(), 6 * 16 + 16 - 15);  // down: (240 + 15) div 16 pixels short
}

TEST_F(Characters, BlockedMovesTurnButOnlySkippableRoutesGoOn) {
  // Up, up-right and right of (5, 5) are walled, so neither L-shaped path to the diagonal is free.
  mapData.LowerLayer.SetTile(6, 4, 5001);
  mapData.LowerLayer.SetTile(5, 4, 5001);
  mapData.LowerLayer.SetTile(6, 5, 5001);
  chipSet->LowerFlags[19] = 0;  // plain tile 1 is a wall
  TKelgCharacter& stuck = AddEvent(5, 5);
  stuck.Direction = stuck.Facing = 2;
  stuck.SetRoute(Route({4, 3}), false, false, 8);  // up-right, then left
  for (int i = 0; i < 5; ++i) UpdateFrame();
  // A route that is not skippable stays on its blocked item and retries it every frame.
  EXPECT_EQ(stuck.ForcedRoutePos, 0) << "keeps trying the blocked diagonal";
  EXPECT_EQ(stuck.Facing, 0) << "facing down turned up by the attempt";
  EXPECT_EQ(stuck.X, 5);

  // The third argument puts this event on layer 0, so it does not collide with the stuck event on
  // the same cell.
  TKelgCharacter& skipper = AddEvent(5, 5, 0);  // below the hero: no collision with the first
  skipper.Direction = skipper.Facing = 2;
  // The third SetRoute argument makes the route skippable: the blocked diagonal is passed over and
  // code 3 moves it left in the same frame.
  skipper.SetRoute(Route({4, 3}), false, true, 8);
  UpdateFrame();
  EXPECT_EQ(skipper.X, 4) << "the diagonal was skipped and the left step taken";
  EXPECT_EQ(skipper.Direction, 3);
}

// A diagonal goes ahead when at least one of its two L-shaped paths is open; here (5, 4) is closed
// but (6, 5) then (6, 4) is not.
TEST_F(Characters, DiagonalsNeedOneFreeLShapedPath) {
  chipSet->LowerFlags[19] = 0;
  mapData.LowerLayer.SetTile(5, 4, 5001);  // above is blocked, the path via the right is free
  TKelgCharacter& walker = AddEvent(5, 5);
  walker.Move(4);
  EXPECT_EQ(walker.X, 6);
  EXPECT_EQ(walker.Y, 4);
  // Ends the first step at once so the second Move is tried from (6, 4).
  walker.StepRemaining = 0;
  mapData.LowerLayer.SetTile(7, 4, 5001);
  mapData.LowerLayer.SetTile(6, 3, 5001);
  walker.Move(4);  // both paths blocked now
  EXPECT_EQ(walker.X, 6);
  EXPECT_EQ(walker.StepRemaining, 0);
  // Even a refused diagonal records its direction.
  EXPECT_EQ(walker.Direction, 4);
}

// Moves between codes 24 and 25 add up to the landing: two right and one up give (7, 4) from (5,
// 5).
TEST_F(Characters, AJumpBlockArcsOverTwoCellsInSixteenFrames) {
  TKelgCharacter& jumper = AddEvent(5, 5);
  jumper.MoveSpeed = 3;
  jumper.SetRoute(Route({24, 1, 1, 0, 25}), false, false, 8);
  UpdateFrame();
  EXPECT_EQ(jumper.X, 7);
  EXPECT_EQ(jumper.Y, 4);
  EXPECT_TRUE(jumper.Jumping);
  EXPECT_EQ(jumper.Facing, 1) << "facing the landing cell";
  int frames = 1;
  std::vector<int> heights{jumper.JumpHeight()};
  while (jumper.StepRemaining > 0) {
    // At 128 units the jump is halfway: peak height 16, drawn midway between start and landing
    // cell.
    if (jumper.StepRemaining == 128) {
      EXPECT_EQ(jumper.JumpHeight(), 16);
      EXPECT_EQ(jumper.ScreenX(), (7 * 16 + 5 * 16) / 2 + 8);
      EXPECT_EQ(jumper.ScreenY(), (4 * 16 + 5 * 16) / 2 + 16);
      EXPECT_EQ(jumper.Frame, 1);
    }
    UpdateFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_FALSE(jumper.Jumping);
  EXPECT_EQ(jumper.JumpHeight(), 0);
}

// With tile flags cleared the own cell could not be entered by walking, yet a zero-length jump
// still starts.
TEST_F(Characters, AJumpOntoTheOwnCellAlwaysSucceeds) {
  chipSet->LowerFlags[18] = 0;  // even where nobody could stand
  TKelgCharacter& jumper = AddEvent(5, 5);
  jumper.SetRoute(Route({24, 25}), false, false, 8);
  UpdateFrame();
  EXPECT_TRUE(jumper.Jumping);
  EXPECT_EQ(jumper.X, 5);
  // One frame has used 16 of the 256 units.
  EXPECT_EQ(jumper.StepRemaining, 256 - 16);
}

// The landing (7, 5) is a wall, so the whole block from code 24 is retried, leaving the route
// position at 0.
TEST_F(Characters, ABlockedJumpRetriesTheWholeBlockUnlessSkippable) {
  chipSet->LowerFlags[19] = 0;
  mapData.LowerLayer.SetTile(7, 5, 5001);
  TKelgCharacter& jumper = AddEvent(5, 5);
  jumper.SetRoute(Route({24, 1, 1, 25, 3}), false, false, 8);
  UpdateFrame();
  EXPECT_FALSE(jumper.Jumping);
  EXPECT_EQ(jumper.ForcedRoutePos, 0);
  TKelgCharacter& other = AddEvent(5, 8);
  other.SetRoute(Route({24, 1, 1, 25, 3}), false, true, 8);
  other.Direction = other.Facing = 2;
  mapData.LowerLayer.SetTile(7, 8, 5001);
  UpdateFrame();
  // When skippable the jump block is passed over as a whole and the following code 3 moves the
  // event left.
  EXPECT_EQ(other.X, 4) << "the jump was skipped and the step left taken";
}

// Two steps at speed 3 take 32 frames; the expected picture is (1 + i / 8) % 4, so 1, 2, 3, 0 and
// back to 1 at frame 32.
TEST_F(Characters, WalkingAnimationStepsAndComesToRestOnAStandingFrame) {
  TKelgCharacter& walker = AddEvent(2, 5);
  walker.MoveSpeed = 3;
  walker.SetRoute(Route({1, 1}), false, false, 8);
  std::vector<int> frames;
  for (int i = 0; i < 32; ++i) {
    UpdateFrame();
    frames.push_back(walker.Frame);
  }
  // 32 frames of walking: the picture changes every 8 frames.
  std::vector<int> expected;
  for (int i = 1; i <= 32; ++i) expected.push_back((1 + i / 8) % 4);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(walker.Frame, 1);
  // Stopped on frame 1 (a standing pose), with AnimCount at 0: it counts up
  // to 7 and rests there.
  for (int i = 0; i < 30; ++i) UpdateFrame();
  EXPECT_EQ(walker.Frame, 1);
  EXPECT_EQ(walker.AnimCount, 7);

  // From a mid-stride frame the picture moves on to 3 after 10 frames, not staying on 2.
  walker.Frame = 2;  // stopping mid-stride steps on to the next standing pose
  walker.AnimCount = 0;
  int changedAfter = 0;
  for (int i = 1; i <= 20 && walker.Frame == 2; ++i) {
    UpdateFrame();
    changedAfter = i;
  }
  EXPECT_EQ(walker.Frame, 3);
  EXPECT_EQ(changedAfter, 10);

  walker.Frame = 1;
  walker.AnimCount = 7;
  // With AnimCount already at 7 the first walking frame changes the picture.
  walker.SetRoute(Route({1}), false, false, 8);
  UpdateFrame();
  EXPECT_EQ(walker.Frame, 2) << "walking off again changes the picture at once";
}

// Animation type 5 at speed 6 turns on every fourth frame: facings change on updates 4, 8 and 12.
TEST_F(Characters, SpinningTurnsEveryFewFramesAndFixedPicturesNeverStep) {
  TKelgCharacter& spinner = AddEvent(3, 3);
  spinner.AnimType = 5;
  spinner.MoveSpeed = 6;
  spinner.Facing = 0;
  std::vector<int> facings;
  for (int i = 0; i < 12; ++i) {
    UpdateFrame();
    facings.push_back(spinner.Facing);
  }
  EXPECT_EQ(facings, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
  TKelgCharacter& statue = AddEvent(4, 4);
  // Animation type 4 keeps frame 0 while the event still walks two cells to x 6.
  statue.AnimType = 4;
  statue.Frame = 0;
  statue.SetRoute(Route({1, 1}), false, false, 8);
  for (int i = 0; i < 40; ++i) UpdateFrame();
  EXPECT_EQ(statue.Frame, 0);
  EXPECT_EQ(statue.X, 6);
}

TEST_F(Characters, AFlashFadesToExactlyZero) {
  TKelgCharacter& flashing = AddEvent(3, 3);
  // The last argument is the length in frames; the level stays above 0 for 9 frames and reaches 0
  // on the tenth.
  flashing.SetFlash(31, 0, 0, 31, 10);
  for (int i = 0; i < 9; ++i) UpdateFrame();
  EXPECT_GT(flashing.FlashLevel, 0);
  UpdateFrame();
  EXPECT_EQ(flashing.FlashLevel, 0);
}

// Each check changes one property of the blocker and restores nothing until the block ends, so the
// order of the steps matters.
TEST_F(Characters, CollisionBetweenCharacters) {
  TKelgCharacter& mover = AddEvent(5, 5);
  TKelgCharacter& blocker = AddEvent(6, 5);
  EXPECT_FALSE(mover.CanMove(5, 5, 6, 5)) << "same layer";
  blocker.Layer = 0;
  EXPECT_TRUE(mover.CanMove(5, 5, 6, 5)) << "other layer";
  blocker.NoOverlap = true;
  EXPECT_FALSE(mover.CanMove(5, 5, 6, 5)) << "two events, one refusing to overlap";
  blocker.Through = true;
  EXPECT_TRUE(mover.CanMove(5, 5, 6, 5)) << "pass-through";
  blocker.Through = false;
  blocker.Active = false;
  EXPECT_TRUE(mover.CanMove(5, 5, 6, 5)) << "erased";
  blocker.Active = true;
  blocker.NoOverlap = false;

  // A tile-showing event below the hero whose tile is closed this way also
  // stops at characters on the hero's layer.
  mover.CharSetName.clear();
  mover.Layer = 0;
  mover.CharSetIndex = 5;
  chipSet->UpperFlags[5] = 0;
  blocker.Layer = 1;
  EXPECT_FALSE(mover.CanMove(5, 5, 6, 5));
  chipSet->UpperFlags[5] = 0x0F;
  EXPECT_TRUE(mover.CanMove(5, 5, 6, 5));
}

// The airship stands where the hero steps, yet the move is allowed; the ship on the other cell
// does block.
TEST_F(Characters, TheHeroAndTheAirshipPassEachOther) {
  save->Airship.MapId = 1;
  save->Airship.SetPosition(1, 1, 0);
  save->Airship.Layer = 1;
  EXPECT_TRUE(Hero().CanMove(0, 0, 1, 0));
  save->Ship.SetPosition(1, 0, 1);
  EXPECT_FALSE(Hero().CanMove(0, 0, 0, 1)) << "the ship stands in the way of the hero";
  // A ship sails only where the terrain and the star bit let it.
  chipSet->TerrainIds[18] = 1;
  dataBase.KelGround.Get(1).ShipPass = 1;
  chipSet->UpperFlags[0] = 0x1F;
  EXPECT_TRUE(save->Ship.CanMove(0, 1, 0, 0)) << "but a vehicle never collides with the hero";
}

TEST_F(Characters, ABlockerMovesAwayFirstWhenItIsUpdatedDuringTheTest) {
  TKelgCharacter& blocker = AddEvent(6, 5);
  blocker.SetRoute(Route({1}), false, false, 8);
  TKelgCharacter& follower = AddEvent(5, 5);
  follower.SetRoute(Route({1}), false, false, 8);
  // The follower comes first in this frame's order only if it is updated first.
  for (int i = 0; i < Map().CharacterCount(); ++i) Map().CharacterAt(i).Updated = false;
  follower.Update();
  EXPECT_EQ(blocker.X, 7) << "the blocker was updated by the follower's test";
  EXPECT_EQ(follower.X, 6);
  EXPECT_TRUE(blocker.Updated);
}

// On the looping map a step left from column 0 wraps to 19 while the drawing starts from the old
// column.
TEST_F(Characters, OnALoopingMapStepsWrapAndScreenPositionsFollow) {
  MakeMap(20, 15, 2, 0, 0);
  Map().SetScrollX(0);
  TKelgCharacter& walker = AddEvent(0, 5);
  walker.Move(3);
  EXPECT_EQ(walker.X, 19);
  EXPECT_EQ(walker.ScreenX(), 8) << "still drawn at its old column";
  UpdateFrame();
  // The offset is kept past the right edge, 20 * 16 + 7, rather than going negative at the left.
  EXPECT_EQ(walker.ScreenX(), 20 * 16 + 7) << "positions up to 7 past the right edge are kept";
  walker.StepRemaining = 0;
  EXPECT_EQ(walker.ScreenX(), 19 * 16 + 8);
  TKelgCharacter& jumper = AddEvent(19, 7);
  // A jump to column 21 wraps to 1, and the start column is held as -1 so the arc still spans two
  // cells.
  jumper.Jump(21, 7);
  EXPECT_EQ(jumper.X, 1);
  EXPECT_EQ(jumper.JumpFromX, -1);
}

// All these setting codes run within one frame because none of them moves the event.
TEST_F(Characters, RouteSettingsAndLapsInOneFrame) {
  TKelgCharacter& c = AddEvent(5, 5);
  c.AnimType = 2;
  c.SetRoute(Route({26, 27, 28, 28, 28, 28, 29, 30, 36, 40, 40, 41, 38}), false, false, 8);
  UpdateFrame();
  EXPECT_TRUE(c.FacingLocked) << "unlocking is refused for animation type 2";
  EXPECT_EQ(c.MoveSpeed, 5);
  EXPECT_TRUE(c.Through);
  EXPECT_EQ(c.Transparency, 1);
  EXPECT_TRUE(c.AnimPaused);
  EXPECT_FALSE(c.RouteForced) << "all in one frame, and the route ended";

  // A repeating route of settings only makes one lap per frame.
  c.SetRoute(Route({40}), true, false, 8);
  UpdateFrame();
  EXPECT_EQ(c.Transparency, 2);
  EXPECT_TRUE(c.ForcedRouteDone);
  UpdateFrame();
  EXPECT_EQ(c.Transparency, 3);
}

TEST_F(Characters, ASwitchCommandThatRestartsTheRouteStopsForTheFrame) {
  TKelgCharacter& c = AddEvent(5, 5);
  int refreshes = 0;
  // The first refresh sets the route position back to 0, as a page change would, and that stops
  // the route for this frame.
  Map().RefreshEvents = [&] {
    if (refreshes++ == 0) c.ForcedRoutePos = 0;  // as a page change restarting the route
  };
  c.SetRoute(Route({}), false, false, 8);
  std::vector<TKelMoveRouteItem> route = Route({32, 1});
  route[0].SwitchId = 4;
  c.SetRoute(route, false, false, 8);
  UpdateFrame();
  // The switch is set, but the step after it waits for the next frame.
  EXPECT_EQ(save->System.Switch(4), 1);
  EXPECT_EQ(c.X, 5);
  EXPECT_EQ(c.ForcedRoutePos, 0);
  UpdateFrame();
  EXPECT_EQ(c.X, 6);
}

TEST_F(Characters, AnEmptyRouteEndsAtOnceAndRestoresTheFrequency) {
  TKelgCharacter& c = AddEvent(5, 5);
  c.MoveFrequency = 2;
  // The last argument replaces the frequency for the route; the old value 2 is saved for when the
  // route ends.
  c.SetRoute(Route({23, 23}), false, false, 6);
  EXPECT_EQ(c.MoveFrequency, 6);
  c.SetRoute(Route({}), false, false, 7);
  EXPECT_FALSE(c.RouteForced);
  EXPECT_EQ(c.MoveFrequency, 2);
  // An empty route ends at once, restoring frequency 2 and setting MoveWait to 128.
  EXPECT_EQ(c.MoveWait, 128);
  c.SetRoute(Route({23}), false, false, 99);  // a frequency out of range is held at 8
  EXPECT_EQ(c.MoveFrequency, 8);
}

TEST_F(Characters, TurnsAndFacingTowardsTargets) {
  TKelgCharacter& c = AddEvent(5, 5);
  struct Case { int x, y, direction; };
  // The larger distance picks the axis; on a tie such as (8, 8) or (2, 2), 3 and 3 away, the
  // vertical direction wins.
  const Case cases[] = {{5, 2, 0}, {9, 4, 1}, {1, 6, 3}, {6, 9, 2}, {8, 8, 2}, {2, 2, 0}};
  for (const Case& t : cases) {
    c.FaceTowards(t.x, t.y);
    EXPECT_EQ(c.Direction, t.direction) << t.x << "," << t.y;
  }
  const int right[] = {1, 2, 3, 0}, left[] = {3, 0, 1, 2}, around[] = {2, 3, 0, 1};
  for (int d = 0; d < 4; ++d) {
    c.Direction = d;
    c.TurnRight();
    EXPECT_EQ(c.Direction, right[d]);
    c.Direction = d;
    c.TurnLeft();
    EXPECT_EQ(c.Direction, left[d]);
    c.Direction = d;
    c.TurnAround();
    EXPECT_EQ(c.Direction, around[d]);
  }
  // Diagonal moves keep a facing that already points along one of their axes.
  c.Facing = 3;
  c.Direction = 6;
  c.UpdateFacing();
  EXPECT_EQ(c.Facing, 3);
  c.Facing = 0;
  c.UpdateFacing();
  EXPECT_EQ(c.Facing, 2);
}

TEST_F(Characters, OnALoopingMapFacingTakesTheShortWayRound) {
  MakeMap(20, 15, 2, 0, 0);
  TKelgCharacter& c = AddEvent(1, 5);
  // Going left is 3 cells across the wrap against 17 to the right, so it faces left.
  c.FaceTowards(18, 5);
  EXPECT_EQ(c.Direction, 3);
}

class CharacterDrawing : public WorldFixture {
protected:
  void SetUp() override {
    WorldFixture::SetUp();
    MakeMap(20, 15, 0, 0, 0);
    // A 288 by 256 sheet where every pixel is palette index 1, near-white, so any drawn pixel
    // shows its opacity alone.
    TVantraBitmap sheet;
    sheet.SetFormat(288, 256, 8);
    sheet.Palette[1] = {248, 248, 248};
    for (auto& pixel : sheet.Pixels) pixel = 1;
    Map().CharSetGraphic.LoadPicture("White", sheet);
  }
  // The colour a full-white pixel over black gets at an opacity, as the board draws it.
  std::uint16_t WhiteAt(int opacity) {
    // Draws one pixel on a black board at the given opacity and restores 255 so later draws are
    // not affected.
    TVantraBoard board(1, 1);
    TVantraSheet& sheet = Map().CharSetGraphic.SheetAt(0);
    sheet.Opacity = opacity;
    board.Draw(0, 0, {0, 0, 1, 1}, sheet);
    sheet.Opacity = 255;
    return board.Pixel(0, 0);
  }
};

TEST_F(CharacterDrawing, TransparencyAndBushDepthSetTheOpacityOfTheRows) {
  struct Case { int transparency, bush, top, bottom, split; };
  // Transparency 7 gives opacity 45; bush depth 1 halves the lower rows from row 21, and depth 3
  // with transparency 7 leaves 22 on every row.
  const Case cases[] = {{0, 0, 255, 255, 32}, {7, 0, 45, 45, 32}, {7, 3, 22, 22, 0},
                        {0, 1, 255, 127, 21}, {2, 2, 195, 97, 16}};
  for (const Case& c : cases) {
    TKelCharSetGraphic& cache = Map().CharSetGraphic;
    cache.ColorKey = true;
    cache.Transparency = c.transparency;
    TVantraBoard board(48, 48);
    cache.DrawCharacter(board, 24, 40, c.bush, 1, 2, 0, 0);
    // The cell's bottom centre is (24, 40): rows 8..39, columns 12..35.
    if (c.split > 0) {
      EXPECT_EQ(board.Pixel(12, 8), WhiteAt(c.top)) << c.transparency << "/" << c.bush;
    }
    EXPECT_EQ(board.Pixel(35, 39), WhiteAt(c.bottom)) << c.transparency << "/" << c.bush;
    if (c.split > 0 && c.split < 32) {
      EXPECT_EQ(board.Pixel(20, 8 + c.split - 1), WhiteAt(c.top));
      EXPECT_EQ(board.Pixel(20, 8 + c.split), WhiteAt(c.bottom));
    }
    // Pixels just outside the cell stay black.
    EXPECT_EQ(board.Pixel(11, 20), 0);
    EXPECT_EQ(board.Pixel(24, 7), 0);
  }
}

// The first draw of a sheet goes through the board's plain drawing; from the
// third on, its ready 16-bit pixels are copied instead. Over many random
// sheets, places (clipped at every edge), bush depths and transparencies the
// two must leave the same picture.
TEST(CharSetCache, ReadyPixelsDrawTheSameAsPlainDrawing) {
  AssetFolders folders;
  TKelCharSetGraphic cache(folders);
  // A fixed seed makes the 300 scenes the same on every run.
  std::mt19937 random(26);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  TVantraBitmap picture;
  picture.SetFormat(288, 256, 8);
  for (int scene = 0; scene < 300; ++scene) {
    // Index 0 is not given a random colour; holes write index 0.
    for (int i = 1; i < 256; ++i)
      picture.Palette[i] = {static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255)),
                            static_cast<std::uint8_t>(pick(0, 255))};
    // Holes in runs of every length, as sprites have them.
    const int holes = pick(0, 100);
    for (std::size_t p = 0; p < picture.Pixels.size();) {
      const bool hole = pick(0, 99) < holes;
      for (int run = pick(1, 12); run > 0 && p < picture.Pixels.size(); --run, ++p)
        picture.Pixels[p] = hole ? 0 : static_cast<std::uint8_t>(pick(1, 255));
    }
    cache.LoadPicture("Random", picture);
    cache.ColorKey = pick(0, 3) != 0;
    cache.Transparency = pick(0, 3) == 0 ? pick(1, 7) : 0;
    const int x = pick(-20, 60), y = pick(-10, 70), bush = pick(0, 4) == 0 ? pick(1, 3) : 0;
    const int frame = pick(0, 3), facing = pick(0, 3), character = pick(0, 7);
    TVantraBoard plain(48, 48), ready(48, 48), scratch(48, 48);
    // Both boards start from the same random background so any difference in blending shows.
    for (int row = 0; row < 48; ++row)
      for (int column = 0; column < 48; ++column)
        plain.ScanLine(row)[column] = ready.ScanLine(row)[column] = static_cast<std::uint16_t>(pick(0, 0xFFFF));
    cache.DrawCharacter(plain, x, y, bush, frame, facing, character, 0);
    // The draw on scratch only counts toward the sheet's draws, so the third draw, onto ready,
    // takes the ready-pixel path.
    cache.DrawCharacter(scratch, x, y, bush, frame, facing, character, 0);
    cache.DrawCharacter(ready, x, y, bush, frame, facing, character, 0);
    for (int row = 0; row < 48; ++row)
      ASSERT_EQ(std::vector<std::uint16_t>(plain.ScanLine(row), plain.ScanLine(row) + 48),
                std::vector<std::uint16_t>(ready.ScanLine(row), ready.ScanLine(row) + 48))
          << "scene " << scene << ", row " << row;
  }
}

TEST(CharSetCache, PurgeKeepsUsedSheetsAndUpToTwentyUnused) {
  AssetFolders folders;
  TKelCharSetGraphic cache(folders);
  TVantraBitmap blank;
  blank.SetFormat(288, 256, 8);
  // 25 sheets are loaded, then ClearUsed marks them all unused and Load marks only Set3 used,
  // moving it to the front.
  for (int i = 0; i < 25; ++i) cache.LoadPicture("Set" + std::to_string(i), blank);
  cache.ClearUsed();
  cache.Load("Set3");
  cache.Purge();
  // Unused entries from the front go while 20 or more are cached.
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Names.front(), "Set3");
  EXPECT_GE(cache.IndexOf("Set24"), 0);
  EXPECT_EQ(cache.IndexOf("Set0"), -1);
}

}  // namespace
