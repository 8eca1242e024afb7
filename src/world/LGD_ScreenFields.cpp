// What a save holds of the screen effects: every field, also those whose
// effect is drawn elsewhere, so that a save keeps them all.

#include "world/LGD_Screen.h"

#include <algorithm>

// Ids are grouped by tens: 1 to 4 are the target tint, 11 to 15 the current tint and its frames,
// 21 to 25 the flash, 31 to 35 the shake, and 41 to 49 weather and animation. Each default equals
// what Clear sets. Any other id describes nothing.
void TKelgScreen::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  switch (id) {
    case 1: v.Number("TargetRed", &TargetRed, 100); break;
    case 2: v.Number("TargetGreen", &TargetGreen, 100); break;
    case 3: v.Number("TargetBlue", &TargetBlue, 100); break;
    case 4: v.Number("TargetSaturation", &TargetSaturation, 100); break;
    case 11: v.Real("TintRed", &TintRed, 100.0); break;
    case 12: v.Real("TintGreen", &TintGreen, 100.0); break;
    case 13: v.Real("TintBlue", &TintBlue, 100.0); break;
    case 14: v.Real("TintSaturation", &TintSaturation, 100.0); break;
    case 15: v.Number("TintFrames", &TintFrames, 0); break;
    case 21: v.Number("FlashRed", &FlashRed, 0); break;
    case 22: v.Number("FlashGreen", &FlashGreen, 0); break;
    case 23: v.Number("FlashBlue", &FlashBlue, 0); break;
    case 24: v.Real("FlashLevel", &FlashLevel, 0.0); break;
    case 25: v.Number("FlashFrames", &FlashFrames, 0); break;
    case 31: v.Number("ShakeStrength", &ShakeStrength, 0); break;
    case 32: v.Number("ShakeSpeed", &ShakeSpeed, 0); break;
    case 33: v.Number("ShakeX", &ShakeX, 0); break;
    case 34: v.Number("ShakeY", &ShakeY, 0); break;
    case 35: v.Number("ShakeFrames", &ShakeFrames, 0); break;
    case 41: v.Number("WeatherX", &WeatherX, 0); break;
    case 42: v.Number("WeatherY", &WeatherY, 0); break;
    case 43: v.Number("AnimationId", &AnimationId, 0); break;
    case 44: v.Number("AnimationTarget", &AnimationTarget, 0); break;
    case 45: v.Number("AnimationCount", &AnimationCount, 0); break;
    case 46: v.Byte("AnimationPlaying", &AnimationPlaying, 0); break;
    case 47: v.Byte("AnimationFullScreen", &AnimationFullScreen, 0); break;
    case 48: v.Number("Weather", &Weather, 0); break;
    case 49: v.Number("WeatherStrength", &WeatherStrength, 0); break;
    default: break;
  }
}

// Leaves a neutral screen: tint at 100 percent and target 100, with no flash, shake, weather or
// animation.
void TKelgScreen::Clear() {
  TCatalogBaseItem::Clear();
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  TintRed = TintGreen = TintBlue = TintSaturation = 100;
  TintFrames = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = 0;
  FlashFrames = 0;
  ShakeStrength = ShakeSpeed = ShakeX = ShakeY = ShakeFrames = 0;
  WeatherX = WeatherY = 0;
  AnimationId = AnimationTarget = AnimationCount = 0;
  AnimationPlaying = AnimationFullScreen = 0;
  Weather = WeatherStrength = 0;
}

// A negative counter from a save becomes 0, so no countdown starts below zero. Weather and
// WeatherStrength are kept within 0..2; for example, 5 becomes 2.
void TKelgScreen::AfterLoad() {
  TintFrames = std::max(TintFrames, 0);
  FlashFrames = std::max(FlashFrames, 0);
  ShakeFrames = std::max(ShakeFrames, 0);
  AnimationCount = std::max(AnimationCount, 0);
  Weather = std::clamp(Weather, 0, 2);
  WeatherStrength = std::clamp(WeatherStrength, 0, 2);
}
