#pragma once
// The screen's tint, flash and shake as the map view applies them to every
// sheet it draws, advanced one frame at a time.

#include <cmath>
#include <cstdint>

#include "data/Catalog.h"
#include "graphics/VantraSheet.h"

class TKelgScreen : public TCatalogBaseItem {
public:
  void DescribeField(int id, TCatalogVarData& v, bool loading) override;
  void Clear() override;
  // Counters from a save are kept within what the effects can run.
  void AfterLoad() override;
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
  // One frame of the effects under way: the tint change, the fading flash and
  // the shake, from the field and battle scenes' updates.
  void Update();
  // The rounded tint and flash into the sheet's screen colour control.
  void ApplyTo(TVantraSheet& sheet) const {
    sheet.ScreenColor.SetAll(Round(TintRed), Round(TintGreen), Round(TintBlue), Round(TintSaturation), FlashRed,
                             FlashGreen, FlashBlue, Round(FlashLevel), true);
  }

  int TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  double TintRed = 100, TintGreen = 100, TintBlue = 100, TintSaturation = 100;
  int TintFrames = 0;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int FlashFrames = 0;
  int ShakeStrength = 0, ShakeSpeed = 0, ShakeX = 0, ShakeY = 0, ShakeFrames = 0;
  // Weather and the animation on the map are kept and saved; they are shown
  // once the screen effects are drawn.
  int WeatherX = 0, WeatherY = 0;
  int AnimationId = 0;
  int AnimationTarget = 0;
  int AnimationCount = 0;
  std::uint8_t AnimationPlaying = 0;
  std::uint8_t AnimationFullScreen = 0;
  int Weather = 0;
  int WeatherStrength = 0;

private:
  void UpdateTint();
  void UpdateFlash();
  void UpdateShake();
  // Nearest integer, ties to even.
  static int Round(double value) { return static_cast<int>(std::nearbyint(value)); }
};
