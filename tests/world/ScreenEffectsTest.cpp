// The screen's tint, flash, shake, weather and map animation, and the
// twenty pictures, on a small map in memory.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "WorldFixture.h"
#include "data/LD_Animation.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/MapView.h"

namespace {

// Runs Update `count` times; every timed effect in these tests moves only through Update, so
// `count` is the number of frames, and zero or less does nothing.
void Frames(TKelgScreen& screen, int count) {
  for (int i = 0; i < count; ++i) screen.Update();
}

// Halfway through the 30-frame change, red and blue stand at 50, midway between where they started
// and 0. The last frame lands exactly on the targets rather than near them, so no drift from the
// repeated steps is left behind.
TEST(ScreenTint, MovesLinearlyAndArrivesExactly) {
  TKelgScreen screen;
  screen.SetTint(0, 0, 0, 100, 30);
  Frames(screen, 15);
  EXPECT_NEAR(screen.TintRed, 50, 1e-9);
  EXPECT_NEAR(screen.TintBlue, 50, 1e-9);
  EXPECT_EQ(screen.TintRedRounded(), 50);
  Frames(screen, 15);
  EXPECT_EQ(screen.TintRed, 0);
  EXPECT_EQ(screen.TintGreen, 0);
  EXPECT_EQ(screen.TintBlue, 0);
  EXPECT_EQ(screen.TintSaturation, 100);

  screen.SetTint(150, 60, 80, 20, 0);  // no frames: at once
  EXPECT_EQ(screen.TintRed, 150);
  EXPECT_EQ(screen.TintSaturation, 20);
}

// Tint and flash use the same rounding: 50.5 gives 50 and 51.5 gives 52 (halves go to the even
// neighbour), while 49.4999 gives 49.
TEST(ScreenTint, RoundsHalvesToEven) {
  TKelgScreen screen;
  for (const auto& [value, rounded] : {std::pair{50.5, 50}, {51.5, 52}, {49.4999, 49}}) {
    screen.TintGreen = value;
    screen.FlashLevel = value;
    EXPECT_EQ(screen.TintGreenRounded(), rounded) << value;
    EXPECT_EQ(screen.FlashLevelRounded(), rounded) << value;
  }
}

// For the first 19 frames the level falls strictly but stays above 0. The 20th frame sets it to
// exactly 0, so a test against zero ends the flash.
TEST(ScreenFlash, FadesToExactlyZero) {
  TKelgScreen screen;
  screen.SetFlash(31, 31, 31, 31, 20);
  double last = screen.FlashLevel;
  for (int i = 0; i < 19; ++i) {
    screen.Update();
    EXPECT_LT(screen.FlashLevel, last);
    EXPECT_GT(screen.FlashLevel, 0);
    last = screen.FlashLevel;
  }
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 0);
}

TEST(ScreenShake, FollowsTheSineWithinItsStepAndStops) {
  TKelgScreen screen;
  // Strength 5, speed 5, lasting 60 frames. Only ShakeX moves, and ShakeY stays 0 throughout.
  screen.SetShake(5, 5, 60);
  int previous = 0, widest = 0;
  for (int frame = 1; frame < 60; ++frame) {
    screen.Update();
    EXPECT_LE(std::abs(screen.ShakeX - previous), 7) << frame;  // 5 x 5 div 4 + 1
    widest = std::max(widest, std::abs(screen.ShakeX));
    previous = screen.ShakeX;
    EXPECT_EQ(screen.ShakeY, 0);
  }
  EXPECT_EQ(widest, 11);  // 2 x 5 + 1, where the sine is 1
  // This is the 60th Update, after the loop's 59, and the shake ends with the offset back at 0.
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);
}

TEST(ScreenShake, ASpeedBelowMinusTwoSwingsTheOtherWay) {
  TKelgScreen screen;
  // Speed -3: the phase runs backwards, -36 then -32 of 256: the sine is
  // read from the table's end, never before its start.
  screen.SetShake(1, -3, 10);
  // With a negative speed the first offsets are -1 and then -2, so the swing starts on the
  // negative side.
  screen.Update();
  EXPECT_EQ(screen.ShakeX, -1);
  screen.Update();
  EXPECT_EQ(screen.ShakeX, -2);

  // Whatever a script gives, the offset stays within the wave.
  for (const int speed : {-1000, -9, -3, -2, 0, 9, 1000000})
    for (const int strength : {-9, 0, 3, 9}) {
      // Each case starts from Clear() so that no phase or offset from the previous case carries
      // over.
      screen.Clear();
      screen.SetShake(strength, speed, 100);
      for (int i = 0; i < 100; ++i) {
        screen.Update();
        // The bound is the same 2 × strength + 1 as the widest swing above, for example 19 for
        // strength 9.
        ASSERT_LE(std::abs(screen.ShakeX), 2 * std::abs(strength) + 1) << strength << " " << speed;
      }
    }
  // A strength past any screen is held where the drawing's sums stay in range.
  screen.Clear();
  // This case is kept out of the loop above, because there 2 * std::abs(INT_MAX) + 1 would
  // overflow int. The widest offset must equal kShakeLimit exactly, so the limit is reached but
  // never passed.
  screen.SetShake(INT_MAX, 1000, 100);
  int widest = 0;
  for (int i = 0; i < 100; ++i) {
    screen.Update();
    widest = std::max(widest, std::abs(screen.ShakeX));
  }
  EXPECT_EQ(widest, TKelgScreen::kShakeLimit);
}

TEST(ScreenWeather, KindAndStrengthStayInTheirRanges) {
  TKelgScreen screen;
  struct Case {
    int kind, strength, weather, weatherStrength;
  };
  // Kinds 1 and 2 are kept, and their strength is clamped into 0..2 (7 becomes 2, -4 becomes 0).
  // Kinds 5 and -1 become 0, while strength 1 is kept as given.
  for (const Case c : {Case{1, 2, 1, 2}, {2, 0, 2, 0}, {1, 7, 1, 2}, {2, -4, 2, 0}, {5, 1, 0, 1}, {-1, 1, 0, 1}}) {
    screen.SetWeather(c.kind, c.strength);
    EXPECT_EQ(screen.Weather, c.weather) << c.kind << " " << c.strength;
    EXPECT_EQ(screen.WeatherStrength, c.weatherStrength) << c.kind << " " << c.strength;
  }
}

// Every particle alive on a cell of its own; counts those drawn.
int DrawnParticles(TKelgScreen& screen, int weather, int strength) {
  // Particle i sits at ((i % 10) × 30 + 10, (i / 10) × 14 + 10), so i = 23 lands at (100, 38).
  // Each gets its own cell and Life 6, and no drawing covers another.
  for (int i = 0; i < TKelgScreen::kParticleCount; ++i)
    screen.Particles[i] = {6, (i % 10) * 30 + 10, (i / 10) * 14 + 10};
  screen.Weather = weather;
  screen.WeatherStrength = strength;
  TVantraBoard board(320, 240);
  screen.DrawWeather(board);
  int drawn = 0;
  for (int i = 0; i < TKelgScreen::kParticleCount; ++i) {
    const TKelgScreen::TParticle& p = screen.Particles[i];
    // The streak's first row lies at its right edge, the flake's at its left.
    const int x = weather == wtRain ? p.X + 5 : p.X;
    // A particle counts as drawn when the pixel sampled at its first row is not 0.
    drawn += board.Pixel(x, p.Y) != 0 ? 1 : 0;
  }
  return drawn;
}

// Strength 0 draws 20 particles, 1 draws 60 and 2 draws 100. Snow at 0 matches rain at 0, and
// wtNone draws nothing at any strength.
TEST(ScreenWeather, StrengthSizesTheParticlesDrawn) {
  TKelgScreen screen;
  EXPECT_EQ(DrawnParticles(screen, wtRain, 0), 20);
  EXPECT_EQ(DrawnParticles(screen, wtRain, 1), 60);
  EXPECT_EQ(DrawnParticles(screen, wtRain, 2), 100);
  EXPECT_EQ(DrawnParticles(screen, wtSnow, 0), 20);
  // A strength beyond the table (from a damaged save) draws every particle once.
  EXPECT_EQ(DrawnParticles(screen, wtRain, 1000), 100);
  EXPECT_EQ(DrawnParticles(screen, wtNone, 2), 0);
}

// One frame takes the particle at (100, 50) with Life 3 to (99, 54) with Life 2: rain moves one
// pixel left and four down each frame.
TEST(ScreenWeather, RainFallsAndIsRebornInTheField) {
  TKelgScreen screen;
  screen.SetWeather(wtRain, 2);
  screen.Particles[0] = {3, 100, 50};
  screen.Update();
  EXPECT_EQ(screen.Particles[0].Life, 2);
  EXPECT_EQ(screen.Particles[0].X, 99);
  EXPECT_EQ(screen.Particles[0].Y, 54);
  for (int i = 0; i < 400; ++i) screen.Update();
  // After 400 frames every particle has Life at most 12 and X in [-12, 320), so particles that
  // expired were reborn inside the field.
  for (const TKelgScreen::TParticle& p : screen.Particles) {
    EXPECT_LE(p.Life, 12);
    EXPECT_GE(p.X, -12);
    EXPECT_LT(p.X, 320);
  }
}

class ScreenOnMap : public WorldFixture {
protected:
  // The base SetUp runs before MakeMap. Screen() and Pictures() then reach the map's own screen
  // and pictures, which is why the map's scrolls reach them.
  void SetUp() override {
    WorldFixture::SetUp();
    MakeMap(40, 30, 0, 20, 15);
  }
  TKelgScreen& Screen() { return Map().Screen(); }
  TKelgPicture& Pictures() { return Map().Pictures(); }

  // A battle animation of `frames` frames with a sound on the first.
  TKelAnimationItem& Animation(int id, int frames) {
    TKelAnimationItem& animation = dataBase.KelAnimation.Get(id);
    animation.GraphicName = "Sparkle";
    // Frames 1 to `frames` each get cell 1 with CellIndex 0. The only timing is on frame 1; it
    // plays "Sparkle" and flashes with scope 1 and strength 20, which the hero test below relies
    // on.
    for (int f = 1; f <= frames; ++f) animation.Frames.Get(f).Cells.Get(1).CellIndex = 0;
    TKelAnimationTimingItem& timing = animation.Timings.Get(1);
    timing.Frame = 1;
    timing.Sound.Name = "Sparkle";
    timing.FlashScope = 1;
    timing.FlashStrength = 20;
    return animation;
  }

  // Only X and Y are set; every other field keeps TKelPictureLook's defaults.
  static TKelPictureLook At(double x, double y) {
    TKelPictureLook look;
    look.X = x;
    look.Y = y;
    return look;
  }
};

TEST_F(ScreenOnMap, AnAnimationOnTheHeroRunsTwiceItsFramesAndFlashesHim) {
  Animation(50, 10);
  // Starts recording calls so that the loop at the end can find the timing's sound by its name.
  MelvoxStartCallLog();
  Screen().ShowAnimation(50, 10001, false);
  // The length is 20, twice the 10 frames.
  EXPECT_EQ(Screen().AnimationLength(), 20);
  Screen().Update();  // count 1: frame 0, the target's flash from the first timing
  EXPECT_GT(Hero().FlashLevel, 0);
  int frames = 1;
  // The first Update already counted as frame 1. The cap of 100 stops an animation that never ends
  // from hanging the test.
  while (Screen().AnimationPlaying != 0 && frames < 100) {
    Screen().Update();
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  bool heard = false;
  for (const std::string& call : MelvoxCallLog()) heard = heard || call.find("Sparkle") != std::string::npos;
  EXPECT_TRUE(heard);
}

TEST_F(ScreenOnMap, AnUnknownAnimationIsReportedByItsTable) {
  try {
    // Table 50 was never filled, so 77 is unknown. The thrown EKelInvalid must name 77. FAIL is
    // reached only if nothing is thrown, and afterwards no animation is playing.
    Screen().ShowAnimation(77, 10001, false);
    FAIL();
  } catch (const EKelInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("77"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Screen().AnimationPlaying, 0);
}

TEST_F(ScreenOnMap, AnAnimationPlayingWhenSavedIsPreparedAgainAfterLoading) {
  Animation(50, 10);
  Screen().ShowAnimation(50, 10001, false);
  // The animation is saved 4 frames in.
  Frames(Screen(), 4);
  TStreamWriter writer;
  Screen().SaveToStream(writer);
  const std::vector<std::uint8_t> bytes = writer.TakeBytes();
  TKelgScreen screen;  // nothing prepared yet, as after starting the program
  screen.AttachMap(Map());
  TStreamReader reader(bytes, "save");
  screen.LoadFromStream(reader);
  EXPECT_EQ(screen.AnimationCount, 4);
  EXPECT_EQ(screen.AnimationLength(), 20);
  // The loaded count of 4 plus these 15 frames gives 19, still playing. The next Update reaches 20
  // and ends the animation, as it would have without the save.
  Frames(screen, 15);
  EXPECT_EQ(screen.AnimationPlaying, 1);
  screen.Update();
  EXPECT_EQ(screen.AnimationPlaying, 0);
}

TEST_F(ScreenOnMap, TheWeatherFieldAndScrollingPicturesStayWithTheMap) {
  TKelgPictureItem& fixed = Pictures().Item(1);
  TKelgPictureItem& moving = Pictures().Item(2);
  fixed.Show("", At(160, 120), false, false);
  moving.Show("", At(160, 120), true, false);
  // The scrolling picture moves from X 160 to 128, and its target moves with it. The fixed one
  // stays at 160. The weather origin drops by the same 512.
  ASSERT_TRUE(Map().ScrollRight(512));  // 32 pixels
  EXPECT_EQ(moving.X, 128);
  EXPECT_EQ(moving.TargetX, 128);
  EXPECT_EQ(fixed.X, 160);
  EXPECT_EQ(Screen().WeatherX, 5120 - 512);
  // 32 is 2 pixels: the scrolling picture goes from 120 to 118, and WeatherY drops by 32.
  ASSERT_TRUE(Map().ScrollDown(32));
  EXPECT_EQ(moving.Y, 118);
  EXPECT_EQ(Screen().WeatherY, 2560 - 32);

  // The scroll collected so far stays in the target of a move.
  moving.Move(At(100, 100), 10);
  // The targets are the requested point minus the scroll so far: 100 − 32 = 68 and 100 − 2 = 98.
  // The fixed picture keeps 100.
  EXPECT_EQ(moving.TargetX, 68);
  EXPECT_EQ(moving.TargetY, 98);
  fixed.Move(At(100, 100), 10);
  EXPECT_EQ(fixed.TargetX, 100);
}

TEST_F(ScreenOnMap, AStoppedRotationCompletesItsTurnAndStandsUpright) {
  TKelgPictureItem& picture = Pictures().Item(5);
  TKelPictureLook look = At(160, 120);
  look.Effect = peRotation;
  look.EffectPower = 8;
  picture.Show("", look, false, false);
  for (int i = 0; i < 10; ++i) picture.Update();
  // Power 8 adds 8 to the angle each frame: 10 frames give 80.
  EXPECT_EQ(picture.Angle, 80);
  look.Effect = peNone;
  picture.Move(look, 60);
  // The effect reads peNone at once, but the picture still turns until it is upright.
  EXPECT_EQ(picture.Effect, peNone);
  // 32 frames a turn: it keeps turning while more than that remain of the
  // move, then finishes the turn it is in.
  int upright = -1;
  // The check traces the finish: 80 + 8 × 28 = 304, which wraps to 48, and 48 needs (256 − 48) / 8
  // = 26 more frames. So it stands upright at frame 54 and stays at 0 afterwards.
  for (int frame = 1; frame <= 100; ++frame) {
    picture.Update();
    if (picture.Angle == 0 && upright < 0) upright = frame;
    if (upright >= 0) {
      EXPECT_EQ(picture.Angle, 0) << frame;
    }
  }
  // At frame 28 (32 frames left) it stands at 48 and completes that turn.
  EXPECT_EQ(upright, 54);
}

TEST_F(ScreenOnMap, ARotatingAngleStaysWithinOneTurnInLongPlay) {
  TKelgPictureItem& picture = Pictures().Item(20);
  TKelPictureLook look = At(0, 0);
  look.Effect = peRotation;
  look.EffectPower = 37;
  picture.Show("", look, false, false);
  for (int i = 0; i < 100000; ++i) {
    picture.Update();
    // The angle stays in (0, 256], so a full turn is kept as 256, not 0.
    ASSERT_GT(picture.Angle, 0);
    ASSERT_LE(picture.Angle, 256);
  }
  // 37 × 100000 = 3700000, which leaves 32 after dividing by 256.
  EXPECT_EQ(picture.Angle, std::fmod(37.0 * 100000, 256));
}

// A move cannot start an effect from none. Wave to none keeps the wave with target power 0, and
// the power falls linearly, 10 to 5 in 5 frames and to 0 in 10. Wave to rotation switches at once,
// with power and target both 6.
TEST_F(ScreenOnMap, MovesChangeEffectsByTheirRules) {
  TKelgPictureItem& picture = Pictures().Item(3);
  TKelPictureLook wave = At(0, 0);
  wave.Effect = peWave;
  wave.EffectPower = 10;
  TKelPictureLook none = At(0, 0);
  TKelPictureLook turn = At(0, 0);
  turn.Effect = peRotation;
  turn.EffectPower = 6;

  picture.Show("", none, false, false);
  picture.Move(wave, 10);  // an effect is not started by a move
  EXPECT_EQ(picture.Effect, peNone);

  picture.Show("", wave, false, false);
  picture.Move(none, 10);  // the wave calms down over the move
  EXPECT_EQ(picture.Effect, peWave);
  EXPECT_EQ(picture.TargetEffectPower, 0);
  for (int i = 0; i < 5; ++i) picture.Update();
  EXPECT_NEAR(picture.EffectPower, 5, 1e-9);
  for (int i = 0; i < 5; ++i) picture.Update();
  EXPECT_EQ(picture.EffectPower, 0);

  picture.Move(turn, 10);  // wave to rotation: at once, with the new power
  EXPECT_EQ(picture.Effect, peRotation);
  EXPECT_EQ(picture.EffectPower, 6);
  EXPECT_EQ(picture.TargetEffectPower, 6);
}

TEST_F(ScreenOnMap, AShownPictureMovesItsLookTowardsTheTargets) {
  TKelgPictureItem& picture = Pictures().Item(7);
  TKelPictureLook look = At(10, 20);
  look.Transparency = 100;
  look.Magnification = 50;
  picture.Show("", look, false, false);
  // Show sets the targets to the look itself.
  EXPECT_EQ(picture.TargetTransparency, 100);
  look = At(110, 220);
  look.Transparency = 0;
  look.Magnification = 150;
  look.Red = 0;
  picture.Move(look, 20);
  // After 10 of 20 frames each value is halfway: X goes 10 to 60 on its way to 110, transparency
  // 100 to 50, and magnification 50 to 100.
  for (int i = 0; i < 10; ++i) picture.Update();
  EXPECT_NEAR(picture.X, 60, 1e-9);
  EXPECT_NEAR(picture.Transparency, 50, 1e-9);
  EXPECT_NEAR(picture.Magnification, 100, 1e-9);
  EXPECT_NEAR(picture.Red, 50, 1e-9);
  for (int i = 0; i < 10; ++i) picture.Update();
  EXPECT_EQ(picture.Y, 220);
  EXPECT_EQ(picture.Magnification, 150);
}

TEST_F(ScreenOnMap, AMissingPictureShowsNothingAndIsReportedOnce) {
  std::vector<std::string> said;
  // Problems go into `said` so the number of reports can be counted.
  program.Folders.problems = std::make_shared<TKelProblemLog>([&said](const std::string& line) { said.push_back(line); });
  Pictures().Item(1).Show("NoSuchPicture", At(160, 120), false, false);
  Pictures().Item(2).Show("NoSuchPicture", At(100, 100), false, false);
  // Two pictures asking for the same missing file give a single report, and the first one gets an
  // empty sheet (width 0).
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("missing picture Picture/NoSuchPicture: ", 0), 0u) << said[0];
  EXPECT_EQ(Pictures().Item(1).Sheet.GetWidth(), 0);
  TVantraBoard board(320, 240);
  board.Clear();
  // After board.Clear(), drawing every picture leaves each sampled pixel, one every 8 in both
  // directions, still at 0.
  Pictures().DrawAll(board, Screen());
  for (int y = 0; y < 240; y += 8)
    for (int x = 0; x < 320; x += 8) ASSERT_EQ(board.Pixel(x, y), 0);
}

TEST_F(ScreenOnMap, PicturesOutsideOneToTwentyAreAnInternalFault) {
  // Valid ids run from 1 to 20. Ids 0, 21 and -1 throw EKelAssertion, while 20 is accepted.
  for (const int id : {0, 21, -1}) EXPECT_THROW(Pictures().Item(id), EKelAssertion) << id;
  EXPECT_NO_THROW(Pictures().Item(20));
}

}  // namespace
