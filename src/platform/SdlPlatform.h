#pragma once
// The real machine through SDL2: a window (or offscreen when there is no
// display), the audio device (or a clock-driven silent pull without one),
// keyboard, game controllers and mouse.

#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

struct SdlWindowSize {
  int width = 0;
  int height = 0;
  bool fullScreen = false;
};

struct SdlOptions {
  bool allowMessageBox = true;
  int scale = 2;               // the zoomed window is this many times 320 × 240
  bool fillScreen = false;     // fill keeping 4:3, else whole factors only
  bool smoothPixels = false;
  SdlWindowSize startWindow;   // a remembered window size (0: none)
  bool controllers = true;
  std::string controllerMappings;  // a file of mappings added to SDL's own
  // Called as the window closes with its size and mode, to remember them.
  std::function<void(const SdlWindowSize&)> onClose;
};

std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options);
