// The demo's character set "Animals": the village's chicken, dog and cat,
// low on four legs (the chicken on two), in the 288x256 layout with three
// walking pictures for each of the four facings.

#include <utility>

#include "DemoArt.h"
#include "SpriteCell.h"

namespace {

enum { anChicken, anDog, anCat, anCount };

void Ellipse(Cell& cell, int cx, int cy, int rx, int ry, std::uint8_t index) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) Fill(cell, x, y, x, y, index);
    }
}

// A pointed ear: a small triangle standing on (x, y), `width` wide at its foot.
void Ear(Cell& cell, int x, int y, int width, std::uint8_t index) {
  for (int row = 0; row < width; ++row) Fill(cell, x + row / 2, y - row, x + width - 1 - row / 2, y - row, index);
}

// Each animal facing right; the left facing is its mirror picture.
void DrawSide(Cell& cell, int animal, int stride) {
  switch (animal) {
    case anChicken:
      Fill(cell, 10 - stride, 26, 10 - stride, 29, wpFlowerYellow);  // legs
      Fill(cell, 13 + stride, 26, 13 + stride, 29, wpFlowerYellow);
      Ellipse(cell, 11, 22, 6, 5, wpWhite);
      Ellipse(cell, 5, 18, 2, 3, wpSnowShade);  // tail feathers
      Ellipse(cell, 10, 22, 3, 2, wpSnowShade);  // the folded wing
      Ellipse(cell, 16, 15, 3, 3, wpWhite);
      Fill(cell, 15, 10, 17, 12, wpFlowerRed);  // comb
      Fill(cell, 19, 15, 20, 16, wpFlowerYellow);  // beak
      Fill(cell, 18, 17, 18, 18, wpFlowerRed);  // wattle
      Fill(cell, 17, 14, 17, 14, wpEye);
      break;
    case anDog:
      Fill(cell, 3, 16, 4, 19, wpWoodDark);  // tail up
      Fill(cell, 6 + stride, 24, 7 + stride, 29, wpWoodDark);  // hind legs
      Fill(cell, 14 - stride, 24, 15 - stride, 29, wpWoodDark);
      Ellipse(cell, 11, 21, 7, 4, wpWood);
      Fill(cell, 8 - stride, 24, 9 - stride, 29, wpWood);  // near legs
      Fill(cell, 16 + stride, 24, 17 + stride, 29, wpWood);
      Ellipse(cell, 17, 15, 4, 4, wpWood);
      Fill(cell, 19, 16, 22, 18, wpWoodLight);  // snout
      Fill(cell, 22, 15, 22, 16, wpOutline);  // nose
      Fill(cell, 14, 12, 16, 18, wpWoodDark);  // hanging ear
      Fill(cell, 18, 14, 18, 14, wpEye);
      Fill(cell, 13, 20, 17, 20, wpFlowerRed);  // collar
      break;
    default:
      for (int y = 10; y <= 20; ++y) Fill(cell, 3 + (y < 13 ? 1 : 0), y, 4 + (y < 13 ? 1 : 0), y, wpRockDark);  // tail
      Fill(cell, 7 + stride, 24, 7 + stride, 29, wpRockDark);
      Fill(cell, 14 - stride, 24, 14 - stride, 29, wpRockDark);
      Ellipse(cell, 11, 22, 6, 3, wpRock);
      for (int x = 7; x <= 15; x += 3) Fill(cell, x, 20, x, 22, wpRockDark);  // stripes
      Fill(cell, 9 - stride, 24, 9 - stride, 29, wpRock);
      Fill(cell, 16 + stride, 24, 16 + stride, 29, wpRock);
      Ellipse(cell, 17, 16, 4, 3, wpRock);
      Ear(cell, 14, 13, 3, wpRock);
      Ear(cell, 18, 13, 3, wpRock);
      Fill(cell, 19, 15, 19, 15, wpLeafLight);  // eye
      Fill(cell, 21, 17, 21, 17, wpFlowerRed);  // nose
      break;
  }
}

// Facing the viewer (`front`) or walking away.
void DrawFrontOrBack(Cell& cell, int animal, int stride, bool front) {
  const int left = stride > 0 ? 1 : 0, right = stride < 0 ? 1 : 0;  // the foot lifted on a stride
  switch (animal) {
    case anChicken:
      Fill(cell, 10, 26, 10, 29 - left, wpFlowerYellow);
      Fill(cell, 14, 26, 14, 29 - right, wpFlowerYellow);
      Ellipse(cell, 12, 22, 6, 5, wpWhite);
      if (!front) Ellipse(cell, 12, 18, 2, 3, wpSnowShade);  // tail feathers towards the viewer
      Ellipse(cell, 12, 15, 3, 3, wpWhite);
      Fill(cell, 11, 10, 13, 12, wpFlowerRed);
      if (front) {
        Fill(cell, 12, 16, 12, 17, wpFlowerYellow);
        Fill(cell, 10, 15, 10, 15, wpEye);
        Fill(cell, 14, 15, 14, 15, wpEye);
      }
      break;
    case anDog:
      Fill(cell, 9, 24, 10, 29 - left, wpWoodDark);
      Fill(cell, 14, 24, 15, 29 - right, wpWoodDark);
      Ellipse(cell, 12, 22, 5, 5, wpWood);
      if (!front) Fill(cell, 12, 15, 12, 19, wpWoodDark);  // the tail, raised
      Ellipse(cell, 12, front ? 15 : 14, 5, 4, wpWood);
      Fill(cell, 6, 12, 7, 18, wpWoodDark);  // ears
      Fill(cell, 17, 12, 18, 18, wpWoodDark);
      if (front) {
        Fill(cell, 10, 16, 14, 19, wpWoodLight);
        Fill(cell, 11, 16, 13, 17, wpOutline);  // nose
        Fill(cell, 9, 13, 9, 14, wpEye);
        Fill(cell, 15, 13, 15, 14, wpEye);
        Fill(cell, 8, 20, 16, 20, wpFlowerRed);
      }
      break;
    default:
      if (!front) Fill(cell, 12, 9, 13, 18, wpRockDark);  // the tail, straight up
      Fill(cell, 9, 25, 10, 29 - left, wpRock);
      Fill(cell, 14, 25, 15, 29 - right, wpRock);
      Ellipse(cell, 12, 23, 4, 4, wpRock);
      Ellipse(cell, 12, 16, 5, 4, wpRock);
      Ear(cell, 7, 13, 4, wpRock);
      Ear(cell, 14, 13, 4, wpRock);
      Fill(cell, 10, 12, 10, 13, wpRockDark);  // stripes on the brow
      Fill(cell, 14, 12, 14, 13, wpRockDark);
      if (front) {
        Fill(cell, 9, 16, 10, 16, wpLeafLight);
        Fill(cell, 14, 16, 15, 16, wpLeafLight);
        Fill(cell, 12, 18, 12, 18, wpFlowerRed);
      }
      break;
  }
}

// One picture: facing 0 up, 1 right, 2 down, 3 left; column 0 and 2 are the
// two strides, 1 standing.
Cell DrawAnimal(int animal, int facing, int column) {
  Cell cell{};
  const int stride = column == 1 ? 0 : (column == 0 ? 1 : -1);
  if (facing == 1 || facing == 3) {
    DrawSide(cell, animal, stride);
    if (facing == 3)
      for (auto& row : cell)
        for (int x = 0; x < kCellWidth / 2; ++x) std::swap(row[x], row[kCellWidth - 1 - x]);
  } else {
    DrawFrontOrBack(cell, animal, stride, facing == 2);
  }
  return Outlined(cell);
}

}  // namespace

void DrawAnimalSetPicture(TVantraBitmap& bitmap) {
  LayOutCharacterSet(bitmap, anCount, DrawAnimal);
}
