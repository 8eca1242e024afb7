// The demo's battle pictures: the enemies ("Monster"), the backdrops
// ("Backdrop"), the sheets of battle animation cells ("Battle") and the
// knight who waits on the meadow ("CharSet").

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "DemoArt.h"
#include "SpriteCell.h"

namespace {

constexpr double kPi = 3.14159265358979;

// A colour of the map pictures' palette: the enemies are shaded from the same
// colours as the world they roam.
TVantraRgb World(std::uint8_t index) {
  static const TVantraBitmap palette = [] {
    TVantraBitmap bitmap;
    bitmap.SetFormat(1, 1, 8);
    SetWorldPalette(bitmap);
    return bitmap;
  }();
  return palette.Palette[index];
}

// Index 0 is the colour key of every picture here, 1 its outline.
enum : std::uint8_t { bpClear = 0, bpOutline = 1, bpWhite = 2, bpEye = 3, bpFirstRamp = 4 };
constexpr int kRampSize = 4;  // dark, mid, light, highlight

std::uint8_t Ramp(int ramp, int tone) { return static_cast<std::uint8_t>(bpFirstRamp + ramp * kRampSize + tone); }

void SetRamps(TVantraBitmap& bitmap, std::initializer_list<TVantraRgb> bases) {
  bitmap.Palette[bpClear] = {0, 0, 0};
  bitmap.Palette[bpOutline] = World(wpOutline);
  bitmap.Palette[bpWhite] = World(wpWhite);
  bitmap.Palette[bpEye] = World(wpEye);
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

// Eyes under brows that slope down towards the nose: the look of something
// that means harm. The pupils look inwards; `glow` colours the whites.
void AngryEyes(TVantraBitmap& bitmap, int leftX, int rightX, int y, int size, std::uint8_t glow = bpWhite) {
  for (int side : {0, 1}) {
    const int x = side == 0 ? leftX : rightX;
    Box(bitmap, x, y, x + size - 1, y + size - 1, glow);
    const int pupil = side == 0 ? x + size - 2 : x;
    Box(bitmap, pupil, y + size / 3, pupil + 1, y + size - 1, bpEye);
    for (int i = -1; i <= size; ++i) {  // the brow, lower at the inner end
      const int bx = x + i, by = y - 2 + (side == 0 ? (i + 1) * 3 / (size + 1) : (size - i) * 3 / (size + 1));
      Put(bitmap, bx, by, bpOutline);
      Put(bitmap, bx, by - 1, bpOutline);
      for (int k = by + 1; k < y + (side == 0 ? (i + 1) * 3 / (size + 1) : (size - i) * 3 / (size + 1)); ++k)
        if (k >= y) Put(bitmap, bx, k, bpOutline);  // the lid under the brow hides part of the eye
    }
  }
}

// A wide dark mouth with a row of pointed teeth along its top.
void Fangs(TVantraBitmap& bitmap, int left, int right, int top, int depth) {
  for (int x = left; x <= right; ++x) {
    const int edge = (x == left || x == right) ? 1 : 0;
    Box(bitmap, x, top + edge, x, top + depth - edge, bpEye);
  }
  for (int x = left + 1; x + 2 <= right; x += 3) Triangle(bitmap, x, top, x + 2, top, x + 1, top + depth * 2 / 3, bpWhite);
}

}  // namespace

// ---- Enemies ----

// A green slime that rears up with a glare and a toothy mouth, dripping.
void DrawSlimePicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 56, 8);
  SetRamps(bitmap, {World(wpLeafLight)});
  Blob(bitmap, 32, 38, 29, 16, 0);
  Blob(bitmap, 32, 24, 17, 15, 0);
  Triangle(bitmap, 25, 14, 39, 14, 36, 2, Ramp(0, 2));
  for (int drip : {10, 22, 44, 53}) Blob(bitmap, drip, 52, 2.5, 3, 0);
  Blob(bitmap, 22, 17, 4, 3, 0);
  Box(bitmap, 20, 15, 23, 16, Ramp(0, 3));  // a wet gleam
  Box(bitmap, 44, 28, 45, 29, Ramp(0, 3));
  AngryEyes(bitmap, 21, 36, 26, 7);
  Fangs(bitmap, 23, 41, 37, 7);
  Outline(bitmap);
}

// A bat with torn wings spread on their bones, ears up, red eyes, fangs.
void DrawBatPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(96, 56, 8);
  SetRamps(bitmap, {World(wpPurple), World(wpFlowerRed)});
  for (int side : {-1, 1}) {
    Triangle(bitmap, 48, 22, 48 + side * 46, 6, 48 + side * 40, 42, Ramp(0, 1));
    Triangle(bitmap, 48 + side * 14, 30, 48 + side * 40, 42, 48 + side * 24, 46, Ramp(0, 0));
    // The scalloped trailing edge between the fingers.
    for (int k = 0; k < 3; ++k) {
      const double x0 = 48 + side * (18 + k * 9), x1 = 48 + side * (27 + k * 9);
      Triangle(bitmap, x0, 44 - k * 2, x1, 42 - k * 2, (x0 + x1) / 2, 34 - k * 3, bpClear);
    }
    for (int t = 0; t <= 40; ++t) {  // the finger bones
      Put(bitmap, 48 + side * (8 + t * 38 / 40), 22 - t * 15 / 40, Ramp(0, 3));
      Put(bitmap, 48 + side * (8 + t * 30 / 40), 24 + t * 16 / 40, Ramp(0, 2));
    }
    Triangle(bitmap, 48 + side * 6, 16, 48 + side * 14, 1, 48 + side * 15, 18, Ramp(0, 2));  // an ear
  }
  Blob(bitmap, 48, 28, 13, 14, 0);
  AngryEyes(bitmap, 40, 51, 24, 5, Ramp(1, 3));
  Fangs(bitmap, 42, 54, 34, 5);
  Outline(bitmap);
}

// A toadstool on stubby legs: a spotted cap, a scowling stem, grasping arms.
void DrawMushroomPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 72, 8);
  SetRamps(bitmap, {World(wpBrickLight), World(wpRoof), World(wpDirtDark)});
  Blob(bitmap, 12, 54, 5, 4, 0);  // the arms
  Blob(bitmap, 52, 54, 5, 4, 0);
  Box(bitmap, 15, 53, 20, 55, Ramp(0, 1));
  Box(bitmap, 44, 53, 49, 55, Ramp(0, 1));
  Blob(bitmap, 25, 67, 5, 3, 2);  // the feet
  Blob(bitmap, 39, 67, 5, 3, 2);
  Blob(bitmap, 32, 26, 29, 20, 1);
  Box(bitmap, 2, 30, 62, 45, bpClear);  // the cap's flat underside
  for (int x = 8; x <= 56; ++x) {        // and the gills beneath it
    const int depth = 3 - std::abs(x - 32) / 10;
    for (int y = 30; y < 30 + std::max(1, depth); ++y) Put(bitmap, x, y, x % 3 == 0 ? std::uint8_t{bpOutline} : Ramp(0, 0));
  }
  Blob(bitmap, 32, 50, 13, 16, 0);
  const int spots[][3] = {{20, 16, 4}, {38, 11, 5}, {49, 22, 3}, {11, 25, 3}, {30, 23, 3}};
  for (const auto& spot : spots) Blob(bitmap, spot[0], spot[1], spot[2], spot[2], 0);
  AngryEyes(bitmap, 23, 36, 42, 5);
  Fangs(bitmap, 26, 38, 53, 5);
  Outline(bitmap);
}

// A spiny puffball, purple with poison, that leers and breathes spores.
void DrawPuffballPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 64, 8);
  SetRamps(bitmap, {World(wpPurpleLight), World(wpFlowerYellow)});
  for (int k = 0; k < 12; ++k) {
    const double a = k * 2 * kPi / 12;
    Triangle(bitmap, 32 + 18 * std::cos(a + 0.25), 36 + 18 * std::sin(a + 0.25), 32 + 18 * std::cos(a - 0.25),
             36 + 18 * std::sin(a - 0.25), 32 + 27 * std::cos(a), 36 + 27 * std::sin(a), Ramp(0, 0));
  }
  Blob(bitmap, 32, 36, 20, 20, 0);
  for (const auto& wart : {std::array<int, 2>{20, 26}, {42, 22}, {40, 46}, {22, 46}, {32, 20}})
    Box(bitmap, wart[0], wart[1], wart[0] + 1, wart[1] + 1, Ramp(0, 3));
  const int spores[][3] = {{8, 8, 3}, {16, 4, 2}, {52, 6, 3}, {58, 14, 2}, {6, 18, 2}, {44, 2, 2}};
  for (const auto& spore : spores) Blob(bitmap, spore[0], spore[1], spore[2], spore[2], 1);
  AngryEyes(bitmap, 22, 36, 29, 6, Ramp(1, 3));
  Fangs(bitmap, 24, 40, 41, 6);
  Outline(bitmap);
}

// The meadow's knight: dark plate under a red plume and tabard, the visor's
// slit lit red, a kite shield and a raised sword.
void DrawKnightPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(96, 112, 8);
  SetRamps(bitmap, {World(wpRock), World(wpDeepLight), World(wpRoof), World(wpSandDark)});
  Box(bitmap, 35, 84, 44, 104, Ramp(0, 1));  // the legs, greaves and boots
  Box(bitmap, 52, 84, 61, 104, Ramp(0, 0));
  Box(bitmap, 33, 104, 45, 108, Ramp(0, 0));
  Box(bitmap, 51, 104, 63, 108, Ramp(0, 0));
  Box(bitmap, 35, 90, 44, 91, Ramp(0, 2));
  Box(bitmap, 52, 90, 61, 91, Ramp(0, 1));
  Triangle(bitmap, 28, 48, 68, 48, 48, 92, Ramp(0, 1));  // the breastplate narrowing to the waist
  Box(bitmap, 32, 48, 64, 72, Ramp(0, 1));
  Box(bitmap, 32, 48, 40, 70, Ramp(0, 2));
  Triangle(bitmap, 40, 52, 56, 52, 48, 94, Ramp(2, 1));  // the tabard
  Box(bitmap, 40, 52, 56, 74, Ramp(2, 1));
  Box(bitmap, 40, 52, 43, 72, Ramp(2, 2));
  Box(bitmap, 34, 74, 62, 77, Ramp(3, 0));  // the belt
  Box(bitmap, 46, 74, 50, 77, Ramp(3, 2));
  Blob(bitmap, 29, 50, 9, 7, 0);  // the pauldrons
  Blob(bitmap, 67, 50, 9, 7, 0);
  Blob(bitmap, 48, 30, 12, 14, 0);  // the helm, flat-faced
  Box(bitmap, 37, 30, 59, 44, Ramp(0, 1));
  Box(bitmap, 37, 30, 44, 42, Ramp(0, 2));
  Box(bitmap, 38, 32, 58, 35, bpEye);  // the visor's slit and the eyes in it
  Box(bitmap, 42, 33, 44, 34, Ramp(2, 3));
  Box(bitmap, 51, 33, 53, 34, Ramp(2, 3));
  for (int y = 38; y <= 42; y += 2) Box(bitmap, 44, y, 52, y, Ramp(0, 0));  // breaths
  Triangle(bitmap, 44, 16, 54, 16, 40, 4, Ramp(2, 1));  // the plume
  Box(bitmap, 46, 14, 50, 18, Ramp(2, 2));
  Box(bitmap, 73, 6, 76, 60, Ramp(0, 3));  // the sword
  Triangle(bitmap, 73, 6, 76, 6, 74.5, 1, Ramp(0, 3));
  Box(bitmap, 66, 58, 83, 61, Ramp(3, 1));
  Box(bitmap, 73, 62, 76, 70, Ramp(3, 0));
  Blob(bitmap, 74.5, 72, 3, 2, 3);
  Blob(bitmap, 70, 66, 5, 5, 0);  // the sword hand
  Triangle(bitmap, 8, 54, 42, 54, 25, 98, Ramp(1, 1));  // the kite shield
  Blob(bitmap, 25, 56, 17, 8, 1);
  Box(bitmap, 22, 52, 28, 88, Ramp(3, 2));
  Box(bitmap, 12, 62, 38, 67, Ramp(3, 2));
  Outline(bitmap);
}

// The cave's warden: a stone giant with ember eyes and a crystal heart.
void DrawWardenPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(112, 120, 8);
  SetRamps(bitmap, {World(wpRock), World(wpFire), World(wpCrystal)});
  Box(bitmap, 32, 92, 48, 116, Ramp(0, 0));
  Box(bitmap, 64, 92, 80, 116, Ramp(0, 1));
  Blob(bitmap, 56, 66, 34, 32, 0);
  for (int side : {-1, 1}) {
    Blob(bitmap, 56 + side * 40, 52, 14, 16, 0);
    Blob(bitmap, 56 + side * 44, 82, 11, 20, 0);
    Blob(bitmap, 56 + side * 45, 102, 10, 8, 0);
  }
  Blob(bitmap, 56, 26, 19, 17, 0);
  AngryEyes(bitmap, 44, 61, 23, 8, Ramp(1, 3));
  Fangs(bitmap, 47, 65, 33, 5);
  // Cracks that glow from within, and the crystal heart.
  for (int y = 48; y < 90; ++y) {
    Put(bitmap, 40 + (y * 7 / 10) % 6, y, Ramp(1, 1));
    Put(bitmap, 70 - (y * 3 / 5) % 5, y + 2, Ramp(1, 1));
  }
  Triangle(bitmap, 48, 62, 64, 62, 56, 80, Ramp(2, 2));
  Triangle(bitmap, 48, 62, 64, 62, 56, 52, Ramp(2, 3));
  Outline(bitmap);
}

// The warden's guard, hidden until called: a sentinel of the same stone with
// ember eyes, a round shield and a long spear.
void DrawGuardPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(64, 96, 8);
  SetRamps(bitmap, {World(wpRock), World(wpRockDark), World(wpFire)});
  Box(bitmap, 50, 6, 52, 92, Ramp(1, 0));  // the spear
  Triangle(bitmap, 46, 12, 56, 12, 51, 0, Ramp(1, 3));
  Box(bitmap, 21, 72, 29, 92, Ramp(0, 0));  // the legs
  Box(bitmap, 35, 72, 43, 92, Ramp(0, 1));
  Box(bitmap, 18, 40, 46, 72, Ramp(0, 1));  // a blocky torso
  Box(bitmap, 18, 40, 27, 70, Ramp(0, 2));
  Box(bitmap, 18, 56, 46, 57, Ramp(0, 0));
  Box(bitmap, 32, 40, 33, 72, Ramp(0, 0));
  Blob(bitmap, 17, 42, 7, 5, 0);  // the shoulders
  Blob(bitmap, 47, 42, 7, 5, 0);
  Box(bitmap, 22, 14, 42, 36, Ramp(0, 1));  // a squared head under a brow ridge
  Box(bitmap, 22, 14, 29, 34, Ramp(0, 2));
  Box(bitmap, 20, 20, 44, 22, Ramp(0, 0));
  Box(bitmap, 25, 24, 29, 26, Ramp(2, 3));
  Box(bitmap, 35, 24, 39, 26, Ramp(2, 3));
  Box(bitmap, 26, 31, 38, 32, bpEye);
  Box(bitmap, 28, 8, 36, 13, Ramp(0, 0));  // the crest
  for (int y = 44; y < 70; ++y) Put(bitmap, 38 + (y * 5 / 7) % 4, y, Ramp(2, 1));  // a glowing crack
  Blob(bitmap, 48, 48, 5, 5, 0);            // the spear hand
  Blob(bitmap, 14, 58, 11, 13, 1);          // the shield, studded
  Blob(bitmap, 14, 58, 3, 3, 2);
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

// The warden's cave: rock walls under hanging stone, crystals in the walls and
// a floor that widens towards the viewer. Burning, the same cave glows red
// and the floor cracks open over embers.
namespace {

void PaintCave(TVantraBitmap& bitmap, bool burning) {
  bitmap.SetFormat(320, 160, 8);
  constexpr int kWall = 1, kWallShades = 6, kFloor = kWall + kWallShades, kFloorShades = 4;
  constexpr int kCrystal = kFloor + kFloorShades, kGlow = kCrystal + 2;
  const TVantraRgb wall = burning ? TVantraRgb{112, 56, 48} : TVantraRgb{72, 76, 96};
  const TVantraRgb floor = burning ? TVantraRgb{96, 48, 40} : TVantraRgb{88, 80, 80};
  const auto shade = [](TVantraRgb c, double f) {
    return TVantraRgb{static_cast<std::uint8_t>(std::min(255.0, c.R * f)), static_cast<std::uint8_t>(std::min(255.0, c.G * f)),
                      static_cast<std::uint8_t>(std::min(255.0, c.B * f))};
  };
  for (int i = 0; i < kWallShades; ++i) bitmap.Palette[kWall + i] = shade(wall, 0.35 + 0.15 * i);
  for (int i = 0; i < kFloorShades; ++i) bitmap.Palette[kFloor + i] = shade(floor, 0.6 + 0.15 * i);
  bitmap.Palette[kCrystal] = burning ? TVantraRgb{248, 160, 48} : TVantraRgb{96, 208, 216};
  bitmap.Palette[kCrystal + 1] = burning ? TVantraRgb{255, 232, 120} : TVantraRgb{208, 248, 248};
  bitmap.Palette[kGlow] = {248, 96, 24};
  bitmap.Palette[kGlow + 1] = {255, 200, 64};
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) {
      // Light falls off away from the middle of the floor.
      const double lx = (x - 160) / 230.0, ly = (y - 110) / 150.0;
      const double light = 1.0 - std::sqrt(lx * lx + ly * ly);
      int tone = static_cast<int>(light * kWallShades) + (Noise(x / 2, y / 3, 5) == 0 ? -1 : 0);
      tone += ((x / 12 + y / 20) % 3 == 0 && Noise(x / 12, y / 20, 2) == 0) ? -1 : 0;
      std::uint8_t index = static_cast<std::uint8_t>(kWall + std::clamp(tone, 0, kWallShades - 1));
      if (y >= 104) {
        const int band = (y - 104) * (y - 104) / 48;
        index = static_cast<std::uint8_t>(kFloor + (band + Noise(x / 4, y, 6)) % kFloorShades);
        if (burning && Noise(x / 6, (y - 104) / 3, 9) == 0 && Noise(x, y, 3) != 0)
          index = static_cast<std::uint8_t>(kGlow + (Noise(x, y / 2, 4) == 0));
      }
      bitmap.ScanLine(y)[x] = index;
    }
  // Hanging stone, darkest at the tip.
  for (int k = 0; k < 14; ++k) {
    const double cx = 12 + k * 23 + Noise(k, 1, 9), length = 18 + Noise(k, 2, 28);
    Triangle(bitmap, cx - 8, 0, cx + 8, 0, cx, length, static_cast<std::uint8_t>(kWall + 1 + k % 2));
  }
  // Crystals in the walls.
  const int crystals[][2] = {{38, 62}, {84, 40}, {250, 54}, {290, 80}, {200, 30}};
  for (const auto& c : crystals) {
    Triangle(bitmap, c[0] - 4, c[1], c[0] + 4, c[1], c[0], c[1] - 12, kCrystal + 1);
    Triangle(bitmap, c[0] - 4, c[1], c[0] + 4, c[1], c[0], c[1] + 6, kCrystal);
  }
}

}  // namespace

void DrawCaveBackdrop(TVantraBitmap& bitmap) { PaintCave(bitmap, false); }
void DrawBurningCaveBackdrop(TVantraBitmap& bitmap) { PaintCave(bitmap, true); }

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

// ---- The warden's cave ----

namespace {

// Sprite 0: the cave's mouth in the rock, the same from every side. Sprite 1:
// the warden, hunched over.
Cell DrawCaveSprite(int sprite, int facing, int column) {
  Cell cell{};
  if (sprite == 0) {
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellWidth; ++x) {
        const double dx = (x - 11.5) / 12.5, dy = (y - 31.5) / 28.0;
        if (dx * dx + dy * dy > 1) continue;
        cell[y][x] = Noise(x, y, 4) == 0 ? wpRockDark : (dx + dy < -0.9 ? wpRockLight : wpRock);
        const double hx = (x - 11.5) / 6.5, hy = (y - 32.0) / 15.0;
        if (hx * hx + hy * hy <= 1) cell[y][x] = wpOutline;
      }
    return Outlined(cell);
  }
  const int stride = column == 1 ? 0 : (column == 0 ? 1 : -1);
  Fill(cell, 6 - stride, 25, 10 - stride, 30, wpRockDark);
  Fill(cell, 13 + stride, 25, 17 + stride, 30, wpRockDark);
  Fill(cell, 3, 12, 20, 26, wpRock);
  Fill(cell, 3, 24, 20, 26, wpRockDark);
  Fill(cell, 6, 4, 17, 13, wpRockLight);
  if (facing == 2) {
    Fill(cell, 8, 8, 9, 9, wpFire);
    Fill(cell, 14, 8, 15, 9, wpFire);
    Fill(cell, 10, 17, 13, 20, wpCrystal);
  }
  if (facing == 1) Fill(cell, 14, 8, 16, 9, wpFire);
  if (facing == 3) Fill(cell, 7, 8, 9, 9, wpFire);
  return Outlined(cell);
}

}  // namespace

void DrawCaveSetPicture(TVantraBitmap& bitmap) { LayOutCharacterSet(bitmap, 2, DrawCaveSprite); }
