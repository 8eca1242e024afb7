// The town, the square and the tavern: stone and sandstone, two kinds of roof,
// cobbles, and the tavern's furniture. Every tile is 16 × 16, painted pixel
// by pixel in the world palette.

#include "TownTiles.h"

#include "WorldPalette.h"

namespace {

// --- Stone ------------------------------------------------------------------

// The rampart: grey blocks in staggered courses, lit from above.
std::uint8_t AshlarPixel(int x, int y) {
  const int course = y / 5, row = y % 5;
  if (row == 4 || (x + (course % 2) * 5) % 10 == 9) return wpRockDark;
  if (row == 0) return wpRockLight;
  return Noise(x, y, 11) == 0 ? wpRockDark : wpRock;
}

// Merlons against the sky (index 0 lets the panorama through), then the
// parapet's face.
std::uint8_t BattlementPixel(int x, int y) {
  if (y < 7) {
    const int m = x % 8;
    if (m >= 5) return wpClear;
    if (m == 0 || m == 4 || y == 0) return y == 0 ? wpRockLight : wpRockDark;
    return wpRock;
  }
  if (y == 7) return wpRockDark;
  return AshlarPixel(x, y + 1);
}

// Sandstone walls of the town's buildings: long blocks, a darker footing.
std::uint8_t SandstonePixel(int x, int y) {
  if (y >= 13) return y == 15 || (x + 3) % 8 == 0 ? wpBrickDark : wpSandDark;  // the footing
  const int course = y / 4, row = y % 4;
  if (row == 3 || (x + (course % 2) * 4) % 8 == 0) return wpBrickDark;
  if (row == 0) return wpBrickLight;
  return Noise(x, y, 9) == 0 ? wpBrickLight : wpBrick;
}

std::uint8_t TownWindowPixel(int x, int y) {
  if (y < 2 || y > 12 || x < 2 || x > 13) return SandstonePixel(x, y);
  if (x <= 3 || x >= 12) return y == 2 ? wpWoodDark : (y % 3 == 0 ? wpWoodDark : wpWood);  // the shutters
  if (y == 12) return wpRockLight;                                                       // the sill
  if (x == 4 || x == 11 || y == 2 || y == 11 || x == 7 || x == 8 || y == 6) return wpWoodDark;
  return (x + y) % 6 == 0 || (x < 7 && y < 6) ? wpWaterLight : wpWater;
}

// A round-headed oak door under a stone arch.
std::uint8_t TownDoorPixel(int x, int y) {
  const int dx = x * 2 - 15;  // -15..15
  const bool archStone = dx * dx + (y - 6) * (y - 6) * 4 <= 13 * 13 && y < 6;
  const bool opening = x >= 3 && x <= 12 && (y >= 6 || dx * dx + (y - 6) * (y - 6) * 4 <= 10 * 10);
  if (!opening) return archStone || (y >= 4 && (x == 2 || x == 13)) ? std::uint8_t{wpRockLight} : SandstonePixel(x, y);
  if (x == 3 || x == 12 || (y < 6 && dx * dx + (y - 6) * (y - 6) * 4 > 8 * 8)) return wpOutline;
  if (x == 10 && y >= 8 && y <= 9) return wpFlowerYellow;  // the ring
  if (y == 15) return wpWoodDark;
  if (y == 5 || y == 11) return wpWoodDark;  // the iron bands
  return x % 3 == 2 ? wpWoodDark : (x < 8 ? wpWood : wpWoodLight);
}

// An open shop front: a beam, and shelves of coloured bottles in the shade.
std::uint8_t ShopFrontPixel(int x, int y) {
  if (y < 2) return y == 0 ? wpOutline : wpWoodDark;
  if (y == 7 || y == 13) return wpWood;  // the shelves
  if (y == 14) return wpWoodDark;
  if (y == 15) return wpOutline;
  const int slot = x / 4, shelfBottom = y < 7 ? 6 : 12;
  const int inSlot = x % 4;
  const int height = 2 + (slot + (y < 7 ? 0 : 1)) % 2;  // bottles of two sizes
  if (inSlot >= 1 && inSlot <= 2 && y > shelfBottom - height - 2 && y <= shelfBottom) {
    if (y <= shelfBottom - height) return inSlot == 1 ? wpRockLight : wpRock;  // the neck
    static constexpr std::uint8_t kBottles[] = {wpFlowerRed, wpCrystal, wpPurpleLight, wpGrassLight};
    return kBottles[(slot + (y < 7 ? 0 : 2)) % 4];
  }
  return Noise(x, y, 7) == 0 ? wpWoodDark : wpOutline;
}

// --- Roofs --------------------------------------------------------------------

struct RoofColours {
  std::uint8_t Base, Dark, Light;
};
constexpr RoofColours kRedRoof{wpRoof, wpRoofDark, wpRoofLight};
constexpr RoofColours kSlateRoof{wpMountain, wpMountainShade, wpMountainFar};

// Rounded tiles in courses of four rows; part 0 adds the ridge, part 2 the
// eaves and their shadow.
std::uint8_t RoofTilePixel(const RoofColours& c, int part, int x, int y) {
  if (part == 0 && y < 3) return y == 0 ? std::uint8_t{wpOutline} : (y == 1 ? c.Light : c.Dark);
  if (part == 2 && y >= 12) return y == 15 ? std::uint8_t{wpOutline} : (y == 12 ? c.Light : c.Dark);
  const int course = y / 4, row = y % 4;
  const int seam = (x + (course % 2) * 2) % 4;
  if (row == 3) return c.Dark;
  if (seam == 3) return row == 0 ? c.Base : c.Dark;
  if (row == 0 && seam == 1) return c.Light;
  return c.Base;
}

// Grey cobbles of the square, each stone lit on its upper left.
std::uint8_t CobblePixel(int x, int y) {
  const int row = y / 4;
  const int bx = (x + (row % 2) * 2 + (Noise(row, 0, 2))) % 4, by = y % 4;
  if (bx == 3 || by == 3) return Noise(x, y, 5) == 0 ? wpGrassDark : wpRockDark;
  if (bx == 0 && by == 0) return wpRockLight;
  return Noise(x, y, 13) == 0 ? wpRockLight : wpRock;
}

// --- The tavern -----------------------------------------------------------------

std::uint8_t PlankWallPixel(int x, int y) {
  if (y >= 14) return y == 15 ? wpOutline : wpWoodDark;
  return x % 4 == 0 ? wpWoodDark : (Noise(x, y, 9) == 0 ? wpWoodLight : wpWood);
}

// Shelves of jugs and bottles on the wall behind the bar.
std::uint8_t ShelfWallPixel(int x, int y) {
  if (y == 6 || y == 12) return wpWoodLight;
  if (y == 7 || y == 13) return wpWoodDark;
  if (y >= 14) return y == 15 ? wpOutline : wpWoodDark;
  const int slot = (x + 1) / 5, inSlot = (x + 1) % 5;
  const int bottom = y < 6 ? 5 : 11;
  if (inSlot >= 1 && inSlot <= 3 && y >= bottom - 3 && y <= bottom) {
    if (y == bottom - 3) return inSlot == 2 ? std::uint8_t{wpWoodDark} : PlankWallPixel(x, y);  // the cork
    const bool jug = (slot + (y < 6 ? 0 : 1)) % 2 == 0;
    return jug ? (inSlot == 1 ? wpSandLight : wpSand) : (inSlot == 1 ? wpGrassLight : wpGrassDark);
  }
  return PlankWallPixel(x, y);
}

// A stone hearth with a fire in it.
std::uint8_t HearthPixel(int x, int y) {
  if (x < 2 || x > 13) return PlankWallPixel(x, y);
  if (y < 3) return y == 0 ? wpRockDark : wpRockLight;  // the mantel
  if (x < 4 || x > 11) return (y % 4 == 0) ? wpRockDark : wpRock;
  if (y >= 13) return y == 15 ? wpRockDark : wpRock;  // the hearthstone
  const int dx = x * 2 - 15;
  if (y >= 10) return (x + y) % 3 == 0 ? wpWoodDark : wpWood;  // the logs
  const int reach = (y - 3) * 2 + 1;
  if (dx * dx <= reach * 3) return dx * dx <= reach ? wpFireLight : (y < 6 ? wpFireDark : wpFire);
  return wpOutline;
}

// A woven rug in red and yellow diamonds that join up when laid side by side.
std::uint8_t RugPixel(int x, int y) {
  const int dx = x < 8 ? 7 - x : x - 8, dy = y < 8 ? 7 - y : y - 8;
  if (dx + dy == 4 || dx + dy == 11) return wpFlowerYellow;
  if (dx + dy < 2) return wpFlowerYellow;
  return (dx + dy) % 2 ? wpRoof : wpRoofDark;
}

// The top of a timber wall seen from above: dark beams along its length,
// joining up with their neighbours.
std::uint8_t WallTopPixel(int x, int y) {
  if (y % 8 == 0) return wpOutline;
  return Noise(x / 3, y, 5) == 0 ? wpWood : wpWoodDark;
}

// The tavern's door seen from inside: daylight through the opening.
std::uint8_t WayOutPixel(int x, int y) {
  if (x < 2 || x > 13) return PlankWallPixel(x, y);
  if (x == 2 || x == 13 || y == 0) return wpWoodDark;
  return y > 10 ? GrassPixel(x, y) : (y > 8 ? wpRockLight : (y % 3 ? wpSkyFirst + 24 : wpSkyFirst + 20));
}

// --- Upper tiles ------------------------------------------------------------------

std::uint8_t TablePixel(int x, int y) {
  const int dx = x * 2 - 15, dy = y * 2 - 15;
  if (y >= 12 && x >= 7 && x <= 8) return wpWoodDark;  // the foot
  if (y >= 14 && x >= 5 && x <= 10) return wpWoodDark;
  const int d = dx * dx + dy * dy * 2;
  if (d > 15 * 15) return wpClear;
  if (d > 13 * 13) return wpOutline;
  if (d > 11 * 11) return wpWoodDark;
  if (x >= 9 && x <= 11 && y >= 4 && y <= 7) return y == 4 ? wpWhite : (x == 11 ? wpSandDark : wpFlowerYellow);  // a mug
  return Noise(x, y, 6) == 0 ? wpWood : wpWoodLight;
}

std::uint8_t StoolPixel(int x, int y) {
  const int dx = x * 2 - 15, dy = y * 2 - 17;
  if (y >= 11 && y <= 14 && (x == 5 || x == 10)) return wpOutline;
  const int d = dx * dx + dy * dy * 3;
  if (d > 7 * 7 + 8) return wpClear;
  return d > 6 * 6 ? wpOutline : (d > 4 * 4 ? wpWoodDark : wpWood);
}

// A board hanging from a bracket, with a bottle (shop) or a bed (inn).
std::uint8_t HangingSignPixel(bool inn, int x, int y) {
  if (y == 0 && x >= 1 && x <= 14) return wpOutline;
  if (y == 1 && x >= 1 && x <= 14) return wpWoodDark;  // the bracket
  if (y >= 2 && y <= 3) return (x == 3 || x == 12) ? wpOutline : wpClear;
  if (y < 4 || y > 13 || x < 1 || x > 14) return wpClear;
  if (y == 4 || y == 13 || x == 1 || x == 14) return wpOutline;
  if (inn) {
    if (y >= 6 && y <= 8 && x >= 3 && x <= 5) return wpWhite;  // the pillow
    if (y >= 6 && y <= 10 && x >= 6 && x <= 12) return y == 6 ? wpRoofLight : wpRoof;  // the blanket
    if (y >= 9 && y <= 11 && (x == 3 || x == 12)) return wpWoodDark;
    if (y == 11 && x >= 3 && x <= 12) return wpWoodDark;
    return wpWoodLight;
  }
  const int dx = x * 2 - 15;
  if (y >= 5 && y <= 6 && x >= 7 && x <= 8) return y == 5 ? wpWoodDark : wpRockLight;  // cork and neck
  if (y >= 7 && y <= 12 && dx * dx + (y - 10) * (y - 10) * 4 <= 40) return y <= 8 ? wpCrystalLight : wpFlowerRed;
  return wpWoodLight;
}

std::uint8_t LampPixel(int x, int y) {
  if (y >= 14) return x >= 5 && x <= 10 ? (y == 14 ? wpRockLight : wpRockDark) : wpClear;
  if (y >= 7) return x >= 7 && x <= 8 ? (x == 7 ? wpRockLight : wpRockDark) : wpClear;
  if (y == 0) return x >= 6 && x <= 9 ? std::uint8_t{wpOutline} : std::uint8_t{wpClear};
  if (x < 5 || x > 10) return wpClear;
  if (y == 1 || y == 6 || x == 5 || x == 10) return wpOutline;
  return (x == 6 || y == 2) ? wpFlowerYellow : wpFireLight;
}

std::uint8_t BenchPixel(int x, int y) {
  if (x < 1 || x > 14) return wpClear;
  if (y >= 4 && y <= 6) return y == 4 || x == 1 || x == 14 ? wpWoodDark : wpWood;  // the back
  if (y >= 8 && y <= 10) return y == 10 ? wpWoodDark : wpWoodLight;                  // the seat
  if (y >= 11 && y <= 14 && (x == 2 || x == 13)) return wpWoodDark;
  if (y == 7 && (x == 2 || x == 13)) return wpWoodDark;
  return wpClear;
}

std::uint8_t PlanterPixel(int x, int y) {
  if (y >= 9) {
    if (x < 2 || x > 13) return wpClear;
    return y == 9 || y == 15 || x == 2 || x == 13 ? wpWoodDark : (y == 12 ? wpWoodDark : wpWood);
  }
  if (x < 2 || x > 13 || y < 2) return wpClear;
  const int k = Noise(x, y, 5);
  if ((x + y * 3) % 5 == 0) return k % 2 ? wpFlowerRed : wpFlowerYellow;
  return k == 0 ? wpClear : (k == 1 ? wpLeafDark : wpLeaf);
}

}  // namespace

std::uint8_t TownLowerPixel(int k, int x, int y) {
  switch (k) {
    case 125: return WallTopPixel(x, y);
    case 126: return AshlarPixel(x, y);
    case 127: return SandstonePixel(x, y);
    case 128: return TownWindowPixel(x, y);
    case 129: return TownDoorPixel(x, y);
    case 130: return ShopFrontPixel(x, y);
    case 131: case 132: case 133: return RoofTilePixel(kRedRoof, k - 131, x, y);
    case 134: case 135: case 136: return RoofTilePixel(kSlateRoof, k - 134, x, y);
    case 137: return BattlementPixel(x, y);
    case 138: return CobblePixel(x, y);
    case 139: return ShelfWallPixel(x, y);
    case 140: return HearthPixel(x, y);
    case 141: return RugPixel(x, y);
    default: return WayOutPixel(x, y);
  }
}

std::uint8_t TownUpperPixel(int u, int x, int y) {
  switch (u) {
    case 54: return TablePixel(x, y);
    case 55: return StoolPixel(x, y);
    case 56: return HangingSignPixel(false, x, y);
    case 57: return HangingSignPixel(true, x, y);
    case 58: return LampPixel(x, y);
    case 59: return BenchPixel(x, y);
    default: return PlanterPixel(x, y);
  }
}
