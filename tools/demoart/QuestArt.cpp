// The quest's own pictures: the character set "Quest" (the island's three
// sun levers, its barred garden gate, the churning channel on the meadow
// lake) and the dawn over the village that the ending shows.

#include <algorithm>
#include <cmath>

#include "DemoArt.h"
#include "SpriteCell.h"

namespace {

enum { qsLever, qsGate, qsChannel, qsCount };

void Disc(Cell& cell, int cx, int cy, int r, std::uint8_t index) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Fill(cell, x, y, x, y, index);
}

// A stone plinth with a brass plate showing the sun low on the left
// (rising), high (noon) or low on the right (setting); the handle leans back
// when the lever stands, forward when it has been pulled.
Cell DrawLever(int sun, bool pulled) {
  Cell cell{};
  Fill(cell, 5, 22, 18, 30, wpRock);
  Fill(cell, 5, 22, 18, 22, wpRockLight);
  Fill(cell, 5, 30, 18, 30, wpRockDark);
  Fill(cell, 7, 24, 16, 29, wpFlowerYellow);  // the plate
  Fill(cell, 7, 29, 16, 29, wpDirtDark);       // its horizon
  const int sunX = sun == 0 ? 9 : (sun == 1 ? 12 : 14), sunY = sun == 1 ? 25 : 28;
  Fill(cell, sunX - 1, sunY, sunX + 1, sunY, wpFire);
  Fill(cell, sunX, sunY - 1, sunX, sunY + 1, wpFire);
  // The handle: a shaft from the pivot on the plinth to a red knob.
  const int pivotX = 11, pivotY = 21;
  const int tipX = pulled ? 19 : 5, tipY = pulled ? 14 : 6;
  for (int step = 0; step <= 16; ++step) {
    const int x = pivotX + (tipX - pivotX) * step / 16, y = pivotY + (tipY - pivotY) * step / 16;
    Fill(cell, x, y, x + 1, y, wpWoodDark);
  }
  Disc(cell, tipX, tipY, 2, wpFlowerRed);
  Fill(cell, 10, 20, 13, 22, wpRockDark);  // the pivot's collar
  return Outlined(cell);
}

// Two stone posts with an iron grille between them; opened, the grille is
// drawn up out of sight and only its spikes show under the lintel.
Cell DrawGate(bool open) {
  Cell cell{};
  for (int post : {0, 19}) {
    Fill(cell, post, 6, post + 4, 31, wpRock);
    Fill(cell, post, 6, post + 4, 7, wpRockLight);
    for (int y = 11; y < 31; y += 6) Fill(cell, post, y, post + 4, y, wpRockDark);
  }
  Fill(cell, 0, 2, 23, 6, wpRockDark);  // the lintel
  Fill(cell, 1, 3, 22, 4, wpRock);
  if (open) {
    for (int x = 6; x <= 17; x += 3) Fill(cell, x, 7, x, 9, wpRockDark);
    Fill(cell, 5, 29, 18, 31, wpDirt);  // the threshold worn by feet
    return Outlined(cell);
  }
  for (int x = 6; x <= 17; x += 3) Fill(cell, x, 7, x, 31, wpRockDark);
  for (int y : {12, 22}) Fill(cell, 5, y, 18, y + 1, wpRockDark);
  Fill(cell, 10, 16, 13, 19, wpFlowerYellow);  // the lock plate
  Fill(cell, 11, 17, 12, 18, wpOutline);
  return Outlined(cell);
}

// Foam that churns round in three steps, on the water it blocks.
Cell DrawChannel(int step) {
  Cell cell{};
  for (int y = 16; y < 32; ++y)
    for (int x = 2; x < 22; ++x) {
      const double dx = x - 11.5, dy = (y - 23.5) * 1.3;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > 9.5) continue;
      const double angle = std::atan2(dy, dx) + step * 2.0944 + r * 0.55;
      const bool crest = std::fmod(angle + 12.566, 2.0944) < 0.8;
      cell[y][x] = crest ? std::uint8_t{wpFoam} : (r < 3 ? std::uint8_t{wpDeep} : std::uint8_t{wpWaterLight});
    }
  return cell;
}

Cell DrawQuestSprite(int sprite, int facing, int column) {
  switch (sprite) {
    case qsLever: return DrawLever(column, facing == 0);
    case qsGate: return DrawGate(facing == 0);
    default: return DrawChannel(column);
  }
}

void SetRamp(TVantraBitmap& bitmap, int first, int count, TVantraRgb from, TVantraRgb to) {
  for (int i = 0; i < count; ++i) {
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
      return static_cast<std::uint8_t>(a + (b - a) * i / std::max(count - 1, 1));
    };
    bitmap.Palette[first + i] = {mix(from.R, to.R), mix(from.G, to.G), mix(from.B, to.B)};
  }
}

}  // namespace

void DrawQuestSetPicture(TVantraBitmap& bitmap) {
  LayOutCharacterSet(bitmap, qsCount, DrawQuestSprite);
}

void DrawDawnPicture(TVantraBitmap& bitmap) {
  bitmap.SetFormat(320, 240, 8);
  // 1..39 sky from night blue to the glow at the horizon (0 stays unused, so
  // that a picture shown with its colour key keeps all of it), 40..47 the sun,
  // 48..55 far hills, 56..63 the village's hill, 64.. walls, roofs, windows.
  SetRamp(bitmap, 1, 39, {28, 32, 88}, {252, 176, 96});
  SetRamp(bitmap, 40, 8, {252, 200, 96}, {255, 250, 220});
  SetRamp(bitmap, 48, 8, {120, 84, 120}, {84, 60, 100});
  SetRamp(bitmap, 56, 8, {56, 96, 56}, {24, 52, 36});
  bitmap.Palette[64] = {60, 44, 52};
  bitmap.Palette[65] = {132, 52, 44};
  bitmap.Palette[66] = {255, 220, 130};
  bitmap.Palette[67] = {90, 64, 60};
  const int horizon = 150;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>(std::clamp(1 + y * 39 / horizon, 1, 39));
  // The sun half risen behind the far hills, and its rays.
  const int sunX = 196, sunY = 150;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const int dx = x - sunX, dy = y - sunY;
      const int d2 = dx * dx + dy * dy;
      if (d2 < 26 * 26) {
        bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>(47 - std::min(d2 * 8 / (26 * 26), 7));
        continue;
      }
      const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
      if (dy < 0 && d2 < 120 * 120 && std::fmod(angle + 6.2832, 0.3927) < 0.1) bitmap.ScanLine(y)[x] = 40;
    }
  for (int x = 0; x < 320; ++x) {
    const int far = 142 + static_cast<int>(9 * std::sin(x / 27.0 + 0.5) + 4 * std::sin(x / 11.0));
    const int nearTop = 178 + static_cast<int>(12 * std::sin(x / 41.0 + 2.2) + 4 * std::sin(x / 15.0));
    for (int y = far; y < 240; ++y) bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>(48 + std::min((y - far) / 5, 7));
    for (int y = nearTop; y < 240; ++y)
      bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>(56 + std::min((y - nearTop) / 6, 7));
  }
  // The village on its hill: houses with pitched roofs and lit windows.
  auto fill = [&](int left, int top, int right, int bottom, std::uint8_t index) {
    for (int y = std::max(top, 0); y < std::min(bottom, 240); ++y)
      for (int x = std::max(left, 0); x < std::min(right, 320); ++x) bitmap.ScanLine(y)[x] = index;
  };
  const int houses[][3] = {{40, 188, 34}, {86, 194, 26}, {236, 186, 38}, {282, 196, 24}};
  for (const auto& house : houses) {
    const int left = house[0], top = house[1], width = house[2];
    fill(left, top, left + width, top + 30, 64);
    for (int row = 0; row < width / 2 + 2; ++row)
      fill(left - 2 + row, top - row, left + width + 2 - row, top - row + 1, 65);
    fill(left + width / 2 - 3, top + 16, left + width / 2 + 3, top + 30, 67);  // the door
    fill(left + 4, top + 8, left + 9, top + 13, 66);
    fill(left + width - 9, top + 8, left + width - 4, top + 13, 66);
  }
}
