#include "world/LGD_Screen.h"

#include <algorithm>
#include <cstdint>

void TKelgScreen::Update() {
  UpdateTint();
  UpdateFlash();
  UpdateShake();
}

void TKelgScreen::UpdateTint() {
  if (TintFrames > 0) --TintFrames;
  const double steps = TintFrames + 1;
  TintRed += (TargetRed - TintRed) / steps;
  TintGreen += (TargetGreen - TintGreen) / steps;
  TintBlue += (TargetBlue - TintBlue) / steps;
  TintSaturation += (TargetSaturation - TintSaturation) / steps;
}

void TKelgScreen::UpdateFlash() {
  if (FlashFrames > 0) --FlashFrames;
  // Each frame takes its share of what is left, so the last frame ends at 0.
  FlashLevel -= FlashLevel / (std::max(FlashFrames, 0) + 1);
}

void TKelgScreen::UpdateShake() {
  if (ShakeFrames > 0) --ShakeFrames;
  if (ShakeFrames <= 0) {
    ShakeX = 0;
  } else {
    // The offset follows a sine wave but moves at most `limit` pixels a frame.
    const auto angle = static_cast<std::uint8_t>(ShakeFrames * (ShakeSpeed + 2) * 4 % 256);
    const int wave = static_cast<int>(std::trunc(SinTable[angle] * (2 * ShakeStrength + 1)));
    const int limit = ShakeStrength * ShakeSpeed / 4 + 1;
    ShakeX = std::clamp(wave, ShakeX - limit, ShakeX + limit);
  }
  ShakeY = 0;
}
