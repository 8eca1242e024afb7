// The battle animation player: flash tables, the screen length, sounds, and
// drawing that survives any animation data.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BattleRig.h"
#include "battle/GR_Animation.h"
#include "data/LD_Animation.h"
#include "shell/Assets.h"

namespace {

namespace fs = std::filesystem;

// Frames of one plain cell each, no timings.
void Fill(TKelAnimationItem& animation, int frames, const std::string& picture = "Slash") {
  // Cleared first, so a database entry reused by a test loses its earlier frames and timings.
  animation.Clear();
  animation.GraphicName = picture;
  for (int f = 0; f < frames; ++f) animation.Frames.Add().Cells.Add();
}

// The colour (31, 20, 10) and the "(OFF)" sound are fixed, so each test varies only frame, scope
// and strength.
TKelAnimationTimingItem& Timing(TKelAnimationItem& animation, int frame, int scope, int strength) {
  TKelAnimationTimingItem& timing = animation.Timings.Add();
  timing.Frame = frame;
  timing.FlashScope = static_cast<std::uint8_t>(scope);
  timing.FlashRed = 31;
  timing.FlashGreen = 20;
  timing.FlashBlue = 10;
  timing.FlashStrength = strength;
  timing.Sound.Name = "(OFF)";
  return timing;
}

// Reads frames 0..count-1 from the target table or the screen table.
std::vector<int> Strengths(const TKelAnimationGraphic& graphic, bool target, int count) {
  std::vector<int> strengths;
  for (int f = 0; f < count; ++f) strengths.push_back((target ? graphic.TargetFlash(f) : graphic.ScreenFlash(f)).Strength);
  return strengths;
}

TEST(AnimationFlashes, AFlashStartsAtSevenSixthsAndFallsBySixthsOverItsFrame) {
  const AssetFolders folders{DemoGame(), {}};
  TKelAnimationGraphic graphic(folders, nullptr);
  TKelAnimationItem animation;
  Fill(animation, 10);
  Timing(animation, 3, 1, 30);
  graphic.Load(animation, false);
  // Strength 30 at Frame 3 gives 35 (seven sixths) capped to 31, then 30, 25, 20, 15, 10, starting
  // one index before the Frame value. Nothing in the screen table.
  EXPECT_EQ(Strengths(graphic, true, 10), (std::vector<int>{0, 0, 31, 30, 25, 20, 15, 10, 0, 0}));
  EXPECT_EQ(Strengths(graphic, false, 10), std::vector<int>(10, 0));
  // Frame 4 is 30 × 5/6 = 25, with the timing's colours.
  EXPECT_EQ(graphic.TargetFlash(4), (TKelAnimationFlash{31, 20, 10, 25}));
  // Frames outside the table return an empty flash.
  EXPECT_EQ(graphic.TargetFlash(-1), TKelAnimationFlash{});
  EXPECT_EQ(graphic.TargetFlash(99), TKelAnimationFlash{});

  // The screen's own table; a later entry overwrites an earlier one.
  TKelAnimationItem screen;
  Fill(screen, 4);
  Timing(screen, 1, 2, 12);
  Timing(screen, 2, 2, 6);
  graphic.Load(screen, false);
  // Strength 12 at Frame 1 puts 14 at index 0. The Frame 2 timing (strength 6) overwrites from
  // index 1 with 7, 6, 5, 4, 3, 2.
  EXPECT_EQ(Strengths(graphic, false, 8), (std::vector<int>{14, 7, 6, 5, 4, 3, 2, 0}));
  EXPECT_EQ(Strengths(graphic, true, 8), std::vector<int>(8, 0));

  // Played on the whole screen: no flashes at all.
  graphic.Load(animation, true);
  EXPECT_EQ(Strengths(graphic, true, 10), std::vector<int>(10, 0));
}

TEST(AnimationFlashes, FlashDataOutOfRangeIsClamped) {
  const AssetFolders folders{DemoGame(), {}};
  TKelAnimationGraphic graphic(folders, nullptr);
  TKelAnimationItem animation;
  Fill(animation, 3);
  // Strength and colours far out of range: red -4 becomes 0, blue 99 and the strength become 31,
  // and green 20 stays.
  TKelAnimationTimingItem& wild = Timing(animation, 1, 1, 1000000000);
  wild.FlashRed = -4;
  wild.FlashBlue = 99;
  Timing(animation, -50, 1, 20);         // before the first frame: nothing
  Timing(animation, 2000000000, 1, 20);  // far past the last
  graphic.Load(animation, false);
  EXPECT_EQ(graphic.TargetFlash(0), (TKelAnimationFlash{0, 20, 31, 31}));
}

TEST(AnimationFlashes, ScreenLengthIsTheLastTimingsFrameUpToTwenty) {
  const AssetFolders folders{DemoGame(), {}};
  TKelAnimationGraphic graphic(folders, nullptr);
  struct Case {
    std::vector<int> frames;
    int length;
  };
  // The last timing in the list sets the length even when it is smaller ({12, 7} gives 7); 40 is
  // capped to 20 and -3 gives 0.
  const Case cases[] = {{{}, 0}, {{4}, 4}, {{12, 7}, 7}, {{40}, 20}, {{-3}, 0}};
  for (const Case& c : cases) {
    TKelAnimationItem animation;
  // Thirty frames, so the frame count never limits the length.
  Fill(animation, 30);
    for (int frame : c.frames) Timing(animation, frame, 0, 0);
    graphic.Load(animation, false);
    EXPECT_EQ(graphic.ScreenLength(), c.length);
  }
}

// Both "(OFF)" and an empty name stay silent; the others play in frame order.
TEST(AnimationSounds, EachTimingSoundsOnItsFrameAndOffIsSilent) {
  const AssetFolders folders{DemoGame(), {}};
  std::vector<std::string> played;
  TKelAnimationGraphic graphic(folders, [&played](const TKelSound& sound) { played.push_back(sound.Name); });
  TKelAnimationItem animation;
  Fill(animation, 4);
  Timing(animation, 1, 0, 0).Sound.Name = "Slash";
  Timing(animation, 1, 0, 0);  // "(OFF)"
  Timing(animation, 2, 0, 0).Sound.Name = "";
  Timing(animation, 3, 0, 0).Sound.Name = "Flame";
  graphic.Load(animation, false);
  for (int frame = 0; frame < 4; ++frame) graphic.PlaySounds(frame);
  EXPECT_EQ(played, (std::vector<std::string>{"Slash", "Flame"}));
}

class AnimationDrawing : public ::testing::Test {
protected:
  // How many pixels of a black board the frame changes.
  int Drawn(TKelAnimationGraphic& graphic, int frame = 0) {
    TVantraBoard board(320, 240);
    graphic.DrawFrame(board, 160, frame, 120);
    int changed = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) changed += board.Pixel(x, y) != 0;
    return changed;
  }
  AssetFolders folders{DemoGame(), {}};
};

TEST_F(AnimationDrawing, CellDataOutOfRangeIsSkippedNotACrash) {
  struct Case {
    const char* name;
    int pattern, zoom, transparency;
    bool drawn;
  };
  // Each case names the out-of-range value it feeds the cell.
  const Case cases[] = {
      {"a plain cell", 1, 100, 0, true},
      {"fully transparent", 1, 100, 100, false},
      {"transparency above 100", 1, 100, 150, false},
      {"transparency below 0 is opaque", 1, 100, -20, true},
      {"zoom 0", 1, 0, 0, false},
      {"negative zoom", 1, -50, 0, false},
      {"pattern past the picture", 99, 100, 0, false},
      {"negative pattern", -1, 100, 0, false},
      {"pattern far past the picture", 2000000000, 100, 0, false},
  };
  TKelAnimationGraphic graphic(folders, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKelAnimationItem animation;
  Fill(animation, 1);
    // The single cell that Fill made.
    TKelAnimationCellItem& cell = *animation.Frames.ItemAt(0)->Cells.ItemAt(0);
    cell.CellIndex = c.pattern;
    cell.Zoom = c.zoom;
    cell.Transparency = c.transparency;
    graphic.Load(animation, false);
    EXPECT_EQ(Drawn(graphic) > 0, c.drawn);
  }
}

TEST_F(AnimationDrawing, AMissingPictureDrawsNothingAndFramesOutsideDoNothing) {
  TKelAnimationGraphic graphic(folders, nullptr);
  TKelAnimationItem missing;
  Fill(missing, 1, "NoSuchPicture");
  graphic.Load(missing, false);
  // A missing picture draws nothing and does not throw.
  EXPECT_EQ(Drawn(graphic), 0);
  TKelAnimationItem slash;
  Fill(slash, 2);
  graphic.Load(slash, false);
  EXPECT_GT(Drawn(graphic, 1), 0);
  // The animation has frames 0 and 1, so frames 2 and -1 draw nothing.
  EXPECT_EQ(Drawn(graphic, 2), 0);
  EXPECT_EQ(Drawn(graphic, -1), 0);
}

TEST_F(AnimationDrawing, TwoAnimationsOfOnePictureLoadItOnce) {
  // A private folder holding only a renamed copy, so deleting it cannot touch the demo game.
  const fs::path game = fs::path(testing::TempDir()) / "animation_once";
  fs::remove_all(game);
  fs::create_directories(game / "Battle");
  fs::copy_file(DemoGame() / "Battle" / "Slash.png", game / "Battle" / "Cut.png");
  const AssetFolders local{game, {}};
  TKelAnimationGraphic graphic(local, nullptr);
  TKelAnimationItem first;
  Fill(first, 1, "Cut");
  graphic.Load(first, false);
  EXPECT_GT(Drawn(graphic), 0);
  // Gone from the folder: the second animation of the same picture still shows it.
  fs::remove(game / "Battle" / "Cut.png");
  TKelAnimationItem second;
  Fill(second, 1, "Cut");
  // The file is gone, so the picture can only come from the earlier load.
  graphic.Load(second, false);
  EXPECT_GT(Drawn(graphic), 0);
  EXPECT_EQ(graphic.PictureName(), "Cut");
}

// The troop's player on the whole screen stops after twice the screen length.
class TroopAnimation : public BattleRig {};

TEST_F(TroopAnimation, AWholeScreenAnimationStopsAfterTwiceItsScreenLength) {
  EnterBattle({1});
  TKelAnimationItem& animation = DataBase().KelAnimation.Get(40);
  Fill(animation, 30);
  // A timing at 40 makes the screen length 20. Target -2 runs 2 × 20 = 40 frames and target 0 runs
  // 60. The 1000-frame cap keeps a stuck player from hanging the test.
  Timing(animation, 40, 0, 0);
  struct Case {
    int target, frames;
  };
  for (const Case c : {Case{-2, 40}, Case{0, 60}}) {
    Game().Monster.PlayAnimation(40, c.target);
    int frames = 0;
    while (Game().Monster.AnimationPlaying && frames < 1000) {
      Game().Monster.UpdateFrame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.target;
  }
}

TEST_F(TroopAnimation, ATargetFlashShowsForItsFrameOnly) {
  EnterBattle({1, 1});
  TKelAnimationItem& animation = DataBase().KelAnimation.Get(41);
  Fill(animation, 2);
  Timing(animation, 1, 1, 31);
  Game().Monster.PlayAnimation(41, 1);
  Game().Monster.UpdateEffects();
  Game().Monster.UpdateFrame();
  // Only the targeted enemy flashes.
  EXPECT_DOUBLE_EQ(Enemy(1).FlashStrength, 31);
  EXPECT_DOUBLE_EQ(Enemy(0).FlashStrength, 0);
  Game().Monster.UpdateEffects();
  // The next effect update clears it.
  EXPECT_DOUBLE_EQ(Enemy(1).FlashStrength, 0);
}

TEST_F(TroopAnimation, AnAnimationThatIsNotInTheDataBaseIsNamed) {
  EnterBattle({1});
  try {
    Game().Monster.PlayAnimation(77, 0);
    FAIL() << "no error";
  } catch (const EKelInvalid& error) {
    // The message names the database file and the missing entry.
    EXPECT_STREQ(error.what(), "Invalid Name Of Battle Animation (ZAR_RT.kdb has no entry 77)");
  }
}

}  // namespace
