// The shrine's pictures: the stained-glass window shown as a picture, and
// the rune circle's animation sheet.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DemoArt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void Put(TVantraBitmap& bitmap, int x, int y, std::uint8_t index) {
  if (x >= 0 && y >= 0 && x < bitmap.Width && y < bitmap.Height) bitmap.ScanLine(y)[x] = index;
}

// Window colours: 0 is the see-through background.
enum : std::uint8_t { sgClear, sgLead, sgStone, sgStoneDark, sgGlassFirst };
constexpr int kGlassShades = 4;  // each glass colour in four tones, light at the top
constexpr TVantraRgb kGlass[] = {
    {200, 40, 56},   // ruby
    {40, 88, 200},   // sapphire
    {232, 184, 48},  // amber
    {48, 160, 88},   // emerald
    {152, 72, 184},  // amethyst
    {232, 232, 216}, // pale
};

std::uint8_t Glass(int colour, double light) {
  const int shade = std::clamp(static_cast<int>(light * kGlassShades), 0, kGlassShades - 1);
  return static_cast<std::uint8_t>(sgGlassFirst + colour * kGlassShades + shade);
}

}  // namespace

// A pointed arch of leaded glass, 96 × 128: a rose of six petals above two
// lancets, in a stone frame.
void DrawStainedGlassPicture(TVantraBitmap& bitmap) {
  constexpr int kWidth = 96, kHeight = 128;
  bitmap.SetFormat(kWidth, kHeight, 8);
  bitmap.Palette[sgClear] = {0, 0, 0};
  bitmap.Palette[sgLead] = {24, 24, 32};
  bitmap.Palette[sgStone] = {168, 160, 144};
  bitmap.Palette[sgStoneDark] = {112, 104, 96};
  for (int c = 0; c < static_cast<int>(std::size(kGlass)); ++c)
    for (int s = 0; s < kGlassShades; ++s) {
      const double f = 0.55 + 0.15 * s;
      bitmap.Palette[sgGlassFirst + c * kGlassShades + s] = {
          static_cast<std::uint8_t>(std::min(255.0, kGlass[c].R * f + 30 * s)),
          static_cast<std::uint8_t>(std::min(255.0, kGlass[c].G * f + 30 * s)),
          static_cast<std::uint8_t>(std::min(255.0, kGlass[c].B * f + 30 * s))};
    }

  const double cx = kWidth / 2.0;
  const double archRadius = 64;  // two arcs meeting in a point at the top
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Inside the arch: below the spring line at y = 56 a plain rectangle,
      // above it the overlap of two circles centred on the opposite sides.
      const double px = x + 0.5, py = y + 0.5;
      double inside;  // distance inside the outline, negative outside
      if (py >= 56) {
        inside = std::min({px - 2, kWidth - 2 - px, kHeight - 2 - py});
      } else {
        const double left = archRadius - std::hypot(px - (kWidth - 2 - archRadius + 32), py - 56);
        const double right = archRadius - std::hypot(px - (archRadius - 32 + 2), py - 56);
        inside = std::min(left, right);
      }
      if (inside < 0) continue;
      if (inside < 5) {
        Put(bitmap, x, y, inside < 1.5 || (static_cast<int>(px + py) % 9 == 0) ? sgStoneDark : sgStone);
        continue;
      }
      if (inside < 6.5) {
        Put(bitmap, x, y, sgLead);
        continue;
      }
      const double light = 1.0 - py / kHeight;
      // The rose: six petals round a centre at (48, 40).
      const double rx = px - cx, ry = py - 40;
      const double r = std::hypot(rx, ry);
      if (r < 22) {
        const double angle = std::atan2(ry, rx);
        const double petal = std::fmod(angle + kPi + kPi / 6, kPi / 3) - kPi / 6;
        if (r < 5) {
          Put(bitmap, x, y, Glass(2, 1.0));
        } else if (std::abs(r - 5.5) < 1 || std::abs(r - 21) < 1.2 || std::abs(petal) * r < 0.9) {
          Put(bitmap, x, y, sgLead);
        } else {
          const int sector = static_cast<int>(std::floor((angle + kPi) / (kPi / 3))) % 6;
          Put(bitmap, x, y, Glass(sector % 2 == 0 ? 0 : 4, light + (r < 14 ? 0.25 : 0)));
        }
        continue;
      }
      // Two lancets below, split by a mullion; diamond quarries of glass.
      if (py > 66 && std::abs(px - cx) < 2.5) {
        Put(bitmap, x, y, sgLead);
        continue;
      }
      const int u = static_cast<int>(std::floor((px + py) / 10)), v = static_cast<int>(std::floor((px - py) / 10));
      const bool leading = std::fmod(px + py + 100, 10) < 1 || std::fmod(px - py + 200, 10) < 1;
      if (leading) {
        Put(bitmap, x, y, sgLead);
        continue;
      }
      const int colour = py > 66 ? ((u + v * 3) % 3 == 0 ? 1 : ((u + v) % 2 == 0 ? 3 : 5)) : ((u + v) % 2 == 0 ? 1 : 5);
      Put(bitmap, x, y, Glass(colour, light));
    }
}

// Five cells of a ring of runes that opens out and fades: 480 × 96.
void DrawRuneSheet(TVantraBitmap& bitmap) {
  bitmap.SetFormat(480, 96, 8);
  constexpr int kShades = 16;
  for (int i = 0; i < kShades; ++i)
    bitmap.Palette[1 + i] = {static_cast<std::uint8_t>(96 + i * 10), static_cast<std::uint8_t>(48 + i * 12),
                             static_cast<std::uint8_t>(160 + i * 6)};
  auto glow = [](double brightness) {
    return static_cast<std::uint8_t>(1 + std::clamp(static_cast<int>(brightness * kShades), 0, kShades - 1));
  };
  for (int cell = 0; cell < 5; ++cell) {
    const double radius = 14 + cell * 7;
    const double width = 3.0 - cell * 0.4;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const double dx = x - 47.5, dy = y - 47.5;
        const double r = std::hypot(dx, dy), angle = std::atan2(dy, dx) + cell * 0.3;
        const double ring = std::abs(r - radius);
        // Eight runes sit on the ring: short strokes across it.
        const double runeAngle = std::fmod(angle + 2 * kPi, kPi / 4);
        const bool rune = std::abs(runeAngle - kPi / 8) < 0.09 && ring < width + 4;
        if (ring < width || rune) Put(bitmap, cell * 96 + x, y, glow(1.0 - ring / (width + 5)));
      }
  }
}
