#pragma once
// The screen's tint, flash and shake as the map view applies them to every
// sheet it draws, the rain and snow over the map and a battle animation
// played on the map, advanced one frame at a time.

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "data/Catalog.h"
#include "graphics/VantraSheet.h"
#include "shell/Random.h"

class TKelgMap;
class TKelgCharacter;
class TKelAnimationGraphic;
class TKelAnimationItem;

// Nearest integer, ties to even, held within the range of an int.
inline int RoundEven(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > INT_MIN)) return INT_MIN;  // also NaN
  if (rounded >= INT_MAX) return INT_MAX;
  return static_cast<int>(rounded);
}

enum TKelWeather : std::int32_t { wtNone, wtRain, wtSnow };

class TKelgScreen : public TCatalogBaseItem {
public:
  static constexpr int kParticleCount = 100;
  static constexpr int kMaxWeatherStrength = 2;
  // The weather field repeats every 320 × 160 pixels; its offset is kept in 1/16 pixel.
  static constexpr int kWeatherWidth = 320, kWeatherHeight = 160;
  // However strong a script's shake, the offset stays far off screen but
  // small enough for the drawing's sums.
  static constexpr int kShakeLimit = 1 << 16;

  struct TParticle {
    int Life = 0, X = 0, Y = 0;
  };

  TKelgScreen();
  ~TKelgScreen() override;
  void DescribeField(int id, TCatalogVarData& v, bool loading) override;
  void Clear() override;
  // Counters from a save are kept within what the effects can run.
  void AfterLoad() override;

  // The map whose characters the animation plays on and whose program
  // gives the database, the folders and the sounds.
  void AttachMap(TKelgMap& map) { Map = &map; }

  void SetTint(int red, int green, int blue, int saturation, int frames);
  void SetFlash(int red, int green, int blue, double level, int frames) {
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashLevel = level;
    FlashFrames = frames;
  }
  void SetShake(int strength, int speed, int frames) {
    ShakeStrength = strength;
    ShakeSpeed = speed;
    ShakeFrames = frames;
  }
  // Kinds and strengths outside their ranges are brought into them.
  void SetWeather(int kind, int strength);
  // Plays the database animation on the map: over the character (10001 the
  // hero, 10002..10004 the vehicles, else a map event) or the whole screen.
  void ShowAnimation(int animationId, int target, bool fullScreen);
  void StopAnimation() { AnimationPlaying = 0; }
  // The game frames the animation runs: twice its frame count.
  int AnimationLength();

  int TintRedRounded() const { return RoundEven(TintRed); }
  int TintGreenRounded() const { return RoundEven(TintGreen); }
  int TintBlueRounded() const { return RoundEven(TintBlue); }
  int TintSaturationRounded() const { return RoundEven(TintSaturation); }
  int FlashLevelRounded() const { return RoundEven(FlashLevel); }

  // The rounded tint and flash into the sheet's screen colour control.
  void ApplyTo(TVantraSheet& sheet) const {
    sheet.ScreenColor.SetAll(TintRedRounded(), TintGreenRounded(), TintBlueRounded(), TintSaturationRounded(),
                             FlashRed, FlashGreen, FlashBlue, FlashLevelRounded(), true);
  }

  // One frame of the effects under way: the tint change, the fading flash,
  // the shake, the map animation and the weather, from the field and battle
  // scenes' updates.
  void Update();
  void DrawWeather(TVantraBoard& board);
  void DrawAnimation(TVantraBoard& board);

  // The map scrolled by this many 1/16 pixels: the weather field stays on the map.
  void ScrollDown(int amount);
  void ScrollLeft(int amount);
  void ScrollRight(int amount);
  void ScrollUp(int amount);

  // Screen {Tint, FlashLevel, ShakeX, Weather, WeatherStrength, Animation} for the state dump.
  void DumpState(nlohmann::json& state) const;

  int TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  double TintRed = 100, TintGreen = 100, TintBlue = 100, TintSaturation = 100;
  int TintFrames = 0;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int FlashFrames = 0;
  int ShakeStrength = 0, ShakeSpeed = 0, ShakeX = 0, ShakeY = 0, ShakeFrames = 0;
  int WeatherX = 0, WeatherY = 0;
  int AnimationId = 0;
  int AnimationTarget = 0;
  int AnimationCount = 0;
  std::uint8_t AnimationPlaying = 0;
  std::uint8_t AnimationFullScreen = 0;
  int Weather = wtNone;
  int WeatherStrength = 0;

  // Not saved: the particles are reborn at random anyway.
  std::array<TParticle, kParticleCount> Particles{};
  // A 6 × 26 sheet: the slanted rain streak above a 2 × 2 snow flake.
  TVantraSheet WeatherSheet;
  // The particles draw from a generator of their own, so that whether it
  // rains does not change what the game's own random numbers give.
  TKelRandom ParticleRandom;

private:
  void UpdateTint();
  void UpdateFlash();
  void UpdateShake();
  void UpdateAnimation();
  void UpdateParticles();
  // The animation prepared for drawing, also after a save was loaded; nil
  // when there is none to play.
  TKelAnimationGraphic* PreparedAnimation();
  void LoadAnimation(const TKelAnimationItem& animation);
  TKelgCharacter* AnimationCharacter() const;

  TKelgMap* Map = nullptr;
  std::unique_ptr<TKelAnimationGraphic> AnimationGraphic;
  bool PreparedFullScreen = false;
};
