#include "world/LGD_Screen.h"

#include <algorithm>

void TKelgScreen::Update() { UpdateFlash(); }

void TKelgScreen::UpdateFlash() {
  if (FlashFrames > 0) --FlashFrames;
  // Each frame takes its share of what is left, so the last frame ends at 0.
  FlashLevel -= FlashLevel / (std::max(FlashFrames, 0) + 1);
}
