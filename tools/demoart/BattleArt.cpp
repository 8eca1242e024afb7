// The demo's battle pictures: the enemies ("Monster"), the backdrops
// ("Backdrop"), the sheets of battle animation cells ("Battle") and the
// knight who waits on the meadow ("CharSet").

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DemoArt.h"
#include "SpriteCell.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Index 0 is the colour key of every picture here, 1 its outline.
enum : std::uint8_t { bpClear = 0, bpOutline = 1, bpWhite = 2, bpEye = 3, bpFirstRamp = 4 };
constexpr int kRampSize = 4;  // dark, mid, light, highlight

std::uint8_t Ramp(int ramp, int tone) { return static_cast<std::uint8_t>(bpFirstRamp + ramp * kRampSize + tone); }

void SetRamps(TVantraBitmap& bitmap, std::initializer_list<TVantraRgb> bases) {
  bitmap.Palette[bpClear] = {0, 0, 0};
  bitmap.Palette[bpOutline] = {24, 16, 32};
  bitmap.Palette[bpWhite] = {248, 248, 248};
  bitmap.Palette[bpEye] = {16, 8, 24};
  int ramp = 0;
  for (const TVantraRgb& base : bases) {
    const double factors[kRampSize] = {0.55, 0.8, 1.0, 1.25};
    for (int tone = 0; tone < kRampSize; ++tone) {
      const auto scale = [&](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::min(255.0, c * factors[tone] + (tone == 3 ? 40 : 0)));
      };
      bitmap.Palette[Ramp(ramp, tone)] = {scale(base.R), scale(base.G), scale(base.B)};
    }
    ++ramp;
  }
}

void Put(TVantraBitmap& bitmap, int x, int y, std::uint8_t index) {
  if (x >= 0 && y >= 0 && x < bitmap.Width && y < bitmap.Height) bitmap.ScanLine(y)[x] = index;
}

// An ellipse shaded by a light from the upper left, in the ramp's tones.
void Blob(TVantraBitmap& bitmap, double cx, double cy, double rx, double ry, int ramp) {
  for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y)
    for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy > 1) continue;
      const double light = -0.6 * dx - 0.7 * dy;
      const int tone = light > 0.75 ? 3 : light > 0.15 ? 2 : light > -0.45 ? 1 : 0;
      Put(bitmap, x, y, Ramp(ramp, tone));
    }
}

void Box(TVantraBitmap& bitmap, int left, int top, int right, int bottom, std::uint8_t index) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Put(bitmap, x, y, index);
}

// A filled triangle.
void Triangle(TVantraBitmap& bitmap, double ax, double ay, double bx, double by, double cx, double cy,
              std::uint8_t index) {
  const auto side = [](double px, double py, double qx, double qy, double x, double y) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  const int left = static_cast<int>(std::min({ax, bx, cx})), right = static_cast<int>(std::max({ax, bx, cx}));
  const int top = static_cast<int>(std::min({ay, by, cy})), bottom = static_cast<int>(std::max({ay, by, cy}));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
      const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
      if (!(negative && positive)) Put(bitmap, x, y, index);
    }
}

// A dark line around everything drawn.
void Outline(TVantraBitmap& bitmap) {
  const TVantraBitmap drawn = bitmap;
  for (int y = 0; y < bitmap.Height; ++y)
    for (int x = 0; x < bitmap.Width; ++x) {
      if (drawn.ScanLine(y)[x] != bpClear) continue;
      const auto at = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < drawn.Width && py < drawn.Height && drawn.ScanLine(py)[px] != bpClear;
      };
      if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) bitmap.ScanLine(y)[x] = bpOutline;
    }
}

void Eyes(TVantraBitmap& bitmap, int leftX, int rightX, int y, int size) {
  for (int x : {leftX, rightX}) {
    Box(bitmap, x, y, x + size - 1, y + size, bpWhite);
    Box(bitmap, x + size / 2, y + 1, x + size - 1, y + size, bpEye);
  }
}

}  // namespace

// ---- Enemies ----

void DrawSlimePicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 56, 8);
  SetRamps(bitmap, {{72, 176, 96}});
  Blob(bitmap, 32, 36, 28, 18, 0);
  Blob(bitmap, 32, 22, 15, 14, 0);
  Triangle(bitmap, 26, 14, 38, 14, 33, 3, Ramp(0, 2));
  Eyes(bitmap, 22, 36, 28, 5);
  Box(bitmap, 28, 40, 36, 41, Ramp(0, 0));
  Outline(bitmap);
}

void DrawBatPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(96, 56, 8);
  SetRamps(bitmap, {{120, 72, 152}, {200, 40, 48}});
  for (int side : {-1, 1}) {
    Triangle(bitmap, 48, 22, 48 + side * 46, 8, 48 + side * 40, 40, Ramp(0, 1));
    Triangle(bitmap, 48 + side * 14, 30, 48 + side * 40, 40, 48 + side * 26, 44, Ramp(0, 0));
    Triangle(bitmap, 48 + side * 8, 14, 48 + side * 14, 2, 48 + side * 16, 16, Ramp(0, 2));
  }
  Blob(bitmap, 48, 28, 14, 15, 0);
  Box(bitmap, 41, 24, 44, 27, Ramp(1, 3));
  Box(bitmap, 52, 24, 55, 27, Ramp(1, 3));
  Triangle(bitmap, 43, 35, 46, 35, 44, 39, bpWhite);
  Triangle(bitmap, 50, 35, 53, 35, 52, 39, bpWhite);
  Outline(bitmap);
}

void DrawMushroomPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 72, 8);
  SetRamps(bitmap, {{216, 200, 160}, {208, 56, 48}});
  Blob(bitmap, 32, 52, 14, 17, 0);
  Blob(bitmap, 32, 26, 29, 20, 1);
  Box(bitmap, 2, 30, 62, 45, bpClear);  // the cap's flat underside
  Blob(bitmap, 32, 52, 14, 17, 0);
  const int spots[][3] = {{20, 16, 4}, {38, 12, 5}, {48, 24, 3}, {12, 26, 3}, {30, 24, 3}};
  for (const auto& spot : spots) Blob(bitmap, spot[0], spot[1], spot[2], spot[2], 0);
  Eyes(bitmap, 24, 36, 46, 4);
  Outline(bitmap);
}

void DrawPuffballPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 64, 8);
  SetRamps(bitmap, {{232, 136, 40}, {96, 88, 80}});
  for (int k = 0; k < 12; ++k) {
    const double a = k * 2 * kPi / 12;
    Triangle(bitmap, 32 + 18 * std::cos(a + 0.25), 36 + 18 * std::sin(a + 0.25), 32 + 18 * std::cos(a - 0.25),
             36 + 18 * std::sin(a - 0.25), 32 + 27 * std::cos(a), 36 + 27 * std::sin(a), Ramp(0, 0));
  }
  Blob(bitmap, 32, 36, 20, 20, 0);
  Box(bitmap, 31, 4, 33, 15, Ramp(1, 1));
  Blob(bitmap, 32, 4, 3, 3, 1);
  Eyes(bitmap, 23, 36, 30, 5);
  Box(bitmap, 26, 44, 38, 45, bpEye);
  Outline(bitmap);
}

void DrawKnightPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(96, 112, 8);
  SetRamps(bitmap, {{168, 176, 192}, {48, 72, 168}, {200, 40, 48}, {200, 160, 72}});
  // Legs, body, arms, head; a shield on one side and a sword raised on the other.
  Box(bitmap, 36, 84, 44, 108, Ramp(0, 0));
  Box(bitmap, 52, 84, 60, 108, Ramp(0, 1));
  Blob(bitmap, 48, 66, 20, 24, 0);
  Blob(bitmap, 48, 34, 14, 15, 0);
  Box(bitmap, 38, 32, 58, 36, bpEye);
  Box(bitmap, 46, 16, 50, 22, Ramp(2, 2));
  Triangle(bitmap, 44, 10, 52, 10, 48, 19, Ramp(2, 1));
  Box(bitmap, 70, 8, 73, 62, Ramp(0, 3));
  Box(bitmap, 64, 60, 79, 63, Ramp(3, 1));
  Box(bitmap, 70, 64, 73, 72, Ramp(3, 0));
  Blob(bitmap, 25, 68, 15, 22, 1);
  Box(bitmap, 23, 50, 27, 86, Ramp(3, 2));
  Box(bitmap, 12, 66, 38, 70, Ramp(3, 2));
  Outline(bitmap);
}

// ---- Backdrops ----

namespace {

int Hill(int x, double base, double height, double waves, double phase) {
  return static_cast<int>(base - height * (0.6 * std::sin(waves * x / 320.0 * 2 * kPi + phase) +
                                           0.4 * std::sin(waves * 2.7 * x / 320.0 * 2 * kPi + phase * 1.3)));
}

// Sky, two rows of hills and the ground, each a band of shades in the palette.
void DrawBackdrop(TVantraBitmap& bitmap, TVantraRgb skyTop, TVantraRgb skyBottom, TVantraRgb farHill,
                  TVantraRgb nearHill, TVantraRgb ground) {
  bitmap.SetFormat(320, 160, 8);
  constexpr int kSky = 1, kSkyShades = 32, kFar = kSky + kSkyShades, kNear = kFar + 2, kGround = kNear + 2;
  for (int i = 0; i < kSkyShades; ++i) {
    const auto mix = [i](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * i / 31); };
    bitmap.Palette[kSky + i] = {mix(skyTop.R, skyBottom.R), mix(skyTop.G, skyBottom.G), mix(skyTop.B, skyBottom.B)};
  }
  const auto shade = [](TVantraRgb c, double f) {
    return TVantraRgb{static_cast<std::uint8_t>(c.R * f), static_cast<std::uint8_t>(c.G * f),
                      static_cast<std::uint8_t>(c.B * f)};
  };
  bitmap.Palette[kFar] = farHill;
  bitmap.Palette[kFar + 1] = shade(farHill, 0.85);
  bitmap.Palette[kNear] = nearHill;
  bitmap.Palette[kNear + 1] = shade(nearHill, 0.8);
  for (int i = 0; i < 4; ++i) bitmap.Palette[kGround + i] = shade(ground, 0.7 + 0.1 * i);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) {
      std::uint8_t index = static_cast<std::uint8_t>(kSky + std::min(kSkyShades - 1, y * kSkyShades / 100));
      if (y >= Hill(x, 78, 14, 2, 0.4)) index = static_cast<std::uint8_t>(kFar + (Noise(x, y, 11) == 0));
      if (y >= Hill(x, 96, 10, 3, 2.1)) index = static_cast<std::uint8_t>(kNear + (Noise(x, y, 7) == 0));
      if (y >= 104) {
        // Rows widen towards the viewer.
        const int band = (y - 104) * (y - 104) / 40;
        index = static_cast<std::uint8_t>(kGround + (band + Noise(x / 3, y, 5)) % 4);
      }
      bitmap.ScanLine(y)[x] = index;
    }
}

}  // namespace

void DrawMeadowBackdrop(TVantraBitmap& bitmap) {
  DrawBackdrop(bitmap, {56, 104, 200}, {168, 208, 240}, {120, 152, 200}, {64, 136, 72}, {104, 176, 80});
}

void DrawDuskBackdrop(TVantraBitmap& bitmap) {
  DrawBackdrop(bitmap, {48, 32, 88}, {240, 144, 80}, {96, 64, 104}, {56, 48, 72}, {136, 112, 96});
}

// ---- Battle animation cells: five 96 × 96 cells in a row ----

namespace {

enum : std::uint8_t { acClear = 0, acFirst = 1 };
constexpr int kAnimationShades = 16;

// A palette from dark to bright of one hue, index 1..16.
void SetGlowPalette(TVantraBitmap& bitmap, TVantraRgb dark, TVantraRgb bright) {
  bitmap.SetFormat(480, 96, 8);
  for (int i = 0; i < kAnimationShades; ++i) {
    const auto mix = [i](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * i / 15); };
    bitmap.Palette[acFirst + i] = {mix(dark.R, bright.R), mix(dark.G, bright.G), mix(dark.B, bright.B)};
  }
}

std::uint8_t Glow(double brightness) {
  return static_cast<std::uint8_t>(acFirst + std::clamp(static_cast<int>(brightness * kAnimationShades), 0,
                                                        kAnimationShades - 1));
}

}  // namespace

void DrawSlashSheet(TVantraBitmap& bitmap) {
  SetGlowPalette(bitmap, {96, 96, 128}, {255, 255, 240});
  for (int cell = 0; cell < 5; ++cell) {
    // A diagonal cut that grows, then thins out.
    const double reach = std::min(1.0, (cell + 1) / 3.0), width = cell < 3 ? 6.0 : 6.0 - (cell - 2) * 2.2;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const double u = (x - 8) / 80.0;
        const double curve = 88 - u * 80 - 14 * std::sin(u * kPi);
        const double d = std::abs(y - curve);
        if (u < 0 || u > reach || d > width) continue;
        Put(bitmap, cell * 96 + x, y, Glow(1.0 - d / (width + 1)));
      }
  }
}

void DrawFlameSheet(TVantraBitmap& bitmap) {
  SetGlowPalette(bitmap, {136, 24, 8}, {255, 240, 120});
  for (int cell = 0; cell < 5; ++cell) {
    const double height = 30 + cell * 12;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const double rise = (92 - y) / height;
        if (rise < 0 || rise > 1) continue;
        const double half = 30 * (1 - rise) * (0.8 + 0.2 * std::sin(y * 0.4 + cell * 1.7));
        const double dx = std::abs(x - 48 - 4 * std::sin(y * 0.15 + cell));
        if (dx > half) continue;
        Put(bitmap, cell * 96 + x, y, Glow((1 - dx / (half + 1)) * (1 - 0.5 * rise) + 0.1 * (Noise(x, y + cell, 4) == 0)));
      }
  }
}

void DrawSparkleSheet(TVantraBitmap& bitmap) {
  SetGlowPalette(bitmap, {40, 120, 96}, {240, 255, 240});
  for (int cell = 0; cell < 5; ++cell)
    for (int k = 0; k < 7; ++k) {
      const int cx = 14 + (k * 37) % 68, cy = 84 - ((k * 23 + cell * 16) % 76);
      const int arm = 3 + (k + cell) % 4;
      for (int d = -arm; d <= arm; ++d) {
        const std::uint8_t c = Glow(1.0 - std::abs(d) / (arm + 1.0));
        Put(bitmap, cell * 96 + cx + d, cy, c);
        Put(bitmap, cell * 96 + cx, cy + d, c);
      }
    }
}

// ---- The knight on the meadow ----

namespace {

Cell DrawArmouredKnight(int, int facing, int column) {
  Cell cell{};
  const int stride = column == 1 ? 0 : (column == 0 ? 1 : -1);
  const bool side = facing == 1 || facing == 3;
  Fill(cell, side ? 10 - stride : 8, 25, side ? 12 - stride : 10, 30, wpRockDark);
  Fill(cell, side ? 11 + stride : 13, 25, side ? 13 + stride : 15, 30, wpRockDark);
  Fill(cell, 6, 15, 17, 26, wpRock);
  Fill(cell, 6, 24, 17, 26, wpRockDark);
  Fill(cell, 7, 3, 16, 15, wpRockLight);
  Fill(cell, 11, 0, 12, 3, wpFlowerRed);
  if (facing == 2) Fill(cell, 8, 8, 15, 9, wpOutline);
  if (facing == 1) Fill(cell, 12, 8, 16, 9, wpOutline);
  if (facing == 3) Fill(cell, 7, 8, 11, 9, wpOutline);
  if (facing != 0) Fill(cell, facing == 3 ? 17 : 3, 16, facing == 3 ? 19 : 5, 24, wpBrick);
  return Outlined(cell);
}

}  // namespace

void DrawKnightSetPicture(TVantraBitmap& bitmap) { LayOutCharacterSet(bitmap, 1, DrawArmouredKnight); }
