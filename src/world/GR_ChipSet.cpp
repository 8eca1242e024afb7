/*
 * Turns map tile IDs into the sheet areas that draw them, and draws them. DecodeCombination reads
 * an autotile or water combination number as bordered sides and inner corners. WaterQuarters and
 * AutotileQuarters then pick an 8x8 source quarter for each corner of the tile, and Layout gathers
 * these as pieces. SetChipSet loads the sheet, and ComputeFlags records each chip's origin,
 * blankness and solidity. DrawTile either draws the pieces directly, scaled to the given size, or,
 * once BeginCachedFrame has run, uses DrawCached, which keeps each tile ID as a 16x16 block of
 * indices that is recoloured when the table changes.
 */
#include "world/GR_ChipSet.h"

#include <algorithm>
#include <cstring>

#include "graphics/VantraImage.h"
#include "world/TileIds.h"

namespace {

// In a quarter number, bit 0 is the right half and bit 1 the bottom half.
constexpr int kQuarterTL = 0, kQuarterTR = 1, kQuarterBL = 2, kQuarterBR = 3;

// Which sides of a tile border on something else, and which quarters show
// an inner corner, as the editor encoded them in the combination.
struct TBorders {
  bool Left = false, Top = false, Right = false, Bottom = false;
  std::array<bool, 4> Inner{};
};

// Values 0 to 15 are inner corners alone, one bit each for TL, TR, BR and BL. Values 16 to 31 are
// one bordered side in groups of four, each with its two far inner corners. Values 32 to 46 are
// fixed combinations of two to four sides. For example, 21 is Top with the bottom-right inner
// corner.
TBorders DecodeCombination(int combination) {
  TBorders b;
  const int c = combination;
  if (c < 16) {
    b.Inner[kQuarterTL] = c & 1;
    b.Inner[kQuarterTR] = c & 2;
    b.Inner[kQuarterBR] = c & 4;
    b.Inner[kQuarterBL] = c & 8;
  } else if (c < 20) {
    b.Left = true;
    b.Inner[kQuarterTR] = (c - 16) & 1;
    b.Inner[kQuarterBR] = (c - 16) & 2;
  } else if (c < 24) {
    b.Top = true;
    b.Inner[kQuarterBR] = (c - 20) & 1;
    b.Inner[kQuarterBL] = (c - 20) & 2;
  } else if (c < 28) {
    b.Right = true;
    b.Inner[kQuarterBL] = (c - 24) & 1;
    b.Inner[kQuarterTL] = (c - 24) & 2;
  } else if (c < 32) {
    b.Bottom = true;
    b.Inner[kQuarterTL] = (c - 28) & 1;
    b.Inner[kQuarterTR] = (c - 28) & 2;
  } else {
    switch (c) {
      case 32: b.Left = b.Right = true; break;
      case 33: b.Top = b.Bottom = true; break;
      case 34: case 35: b.Top = b.Left = true; b.Inner[kQuarterBR] = c == 35; break;
      case 36: case 37: b.Top = b.Right = true; b.Inner[kQuarterBL] = c == 37; break;
      case 38: case 39: b.Bottom = b.Right = true; b.Inner[kQuarterTL] = c == 39; break;
      case 40: case 41: b.Bottom = b.Left = true; b.Inner[kQuarterTR] = c == 41; break;
      case 42: b.Top = b.Left = b.Right = true; break;
      case 43: b.Top = b.Left = b.Bottom = true; break;
      case 44: b.Left = b.Bottom = b.Right = true; break;
      case 45: b.Top = b.Right = b.Bottom = true; break;
      case 46: b.Left = b.Top = b.Right = b.Bottom = true; break;
      default: break;  // 47, 48 and 49 border nothing
    }
  }
  return b;
}

// Row, column or both choose the 3x3 cell of an autotile along one axis.
int AutotileCell(bool nearSide, bool farSide, int half) {
  // With borders on both sides of an axis the tile is a one-cell strip: its first half takes the
  // near cell and its second half the far one. Cell 1 is the middle of the 3x3 block.
  if (nearSide && farSide) return half == 0 ? 0 : 2;
  if (nearSide) return 0;
  if (farSide) return 2;
  return 1;
}

// Pixel origins of the twelve 48x64 autotile blocks.
constexpr std::array<std::array<int, 2>, 12> kAutotileOrigins{{
    {0, 128}, {48, 128}, {0, 192}, {48, 192}, {96, 0}, {144, 0},
    {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192},
}};

TVantraRect Area(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

}  // namespace

// Results are quarter positions in 8-pixel units. kind picks the water variant, cornerFlags holds
// one bit per quarter, and step is the animation frame.
TKelTileQuarters WaterQuarters(int kind, int cornerFlags, int combination, int step) {
  TKelTileQuarters q;
  const TBorders b = DecodeCombination(combination);
  for (int quarter = 0; quarter < 4; ++quarter) {
    // h and v are the quarter's column and row within the tile.
    const int h = quarter & 1, v = quarter >> 1;
    int x = h, y = v;
    if (combination == 49) {
      if (kind == 1) x = 6 + h;
      if (kind == 2) y = 12 + v;
    } else {
      const bool ownH = h == 0 ? b.Left : b.Right;
      const bool ownV = v == 0 ? b.Top : b.Bottom;
      // piece 0 borders both ways, 1 only sideways, 2 only up or down, 3 shows an inner corner,
      // and 4 is open water. Pieces 0 to 3 sit two quarter rows apart. For example, kind 0,
      // combination 16, quarter 0 borders only on the left, so piece 1 gives x 0, y 2.
      int piece = 4;
      if (ownH && ownV) piece = 0;
      else if (ownH) piece = 1;
      else if (ownV) piece = 2;
      else if (b.Inner[quarter]) piece = 3;
      if (piece < 4) {
        x = kind == 1 ? 6 + h : h;
        y = 2 * piece + v;
      } else {
        y = (kind == 2 ? 14 : 8) + v;
      }
    }
    // A set corner flag overrides whatever was chosen for that quarter.
    if (cornerFlags & (1 << quarter)) {
      x = h;
      y = (kind == 2 ? 12 : 10) + v;
    }
    // Each animation step lies two quarters (16 pixels) further right. With step 1 the example
    // above becomes x 2, y 2, which is pixel (16, 16).
    q.X[quarter] = x + step * 2;
    q.Y[quarter] = y;
  }
  return q;
}

TKelTileQuarters AutotileQuarters(int combination) {
  TKelTileQuarters q;
  const TBorders b = DecodeCombination(combination);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const int h = quarter & 1, v = quarter >> 1;
    // Combination 49 takes the block's top-left 16x16 cell. Inner corners come from the 16x16 cell
    // at quarter column 4.
    if (combination == 49) {
      q.X[quarter] = h;
      q.Y[quarter] = v;
    } else if (b.Inner[quarter]) {
      q.X[quarter] = 4 + h;
      q.Y[quarter] = v;
    } else {
      // Everything else uses the 3x3 grid below the first row. Combination 0 borders nothing, so
      // both axes choose cell 1, and the quarters form the 16x16 cell at pixel (16, 32) from the
      // origin.
      q.X[quarter] = 2 * AutotileCell(b.Left, b.Right, h) + h;
      q.Y[quarter] = 2 + 2 * AutotileCell(b.Top, b.Bottom, v) + v;
    }
  }
  return q;
}

int WaterAnimationStep(int frameCount, int animationType, int animationSpeed) {
  // The count advances every 12 frames, or every 24 when the speed is 0. Type 0 goes back and
  // forth 0, 1, 2, 1, while other types repeat 0, 1, 2. For example, frame 60 at speed 0 gives
  // count 2 and step 2 either way.
  const int c = frameCount / (animationSpeed != 0 ? 12 : 24);
  if (animationType == 0) {
    static constexpr int kPingPong[4] = {0, 1, 2, 1};
    return kPingPong[c % 4];
  }
  return c % 3;
}

void TKelChipSetGraphic::SetChipSet(const TKelChipSetItem* record) {
  if (record != ChipSet) ClearCache();  // its animation settings may differ
  ChipSet = record;
  // With no record, DrawTile raises an assertion until a record is set.
  if (record == nullptr) return;
  // The same picture is not read again; a chip set without one (an empty
  // name) still gets its blank sheet, which every tile reads from.
  if (record->GraphicName == FileName && Sheet.GetWidth() == kChipSheetWidth) return;
  FileName = record->GraphicName;
  Sheet.Clear();
  // The sheet is sized on both sides of the load, so it keeps the full chip-sheet size whatever
  // was read.
  Sheet.SetSize(kChipSheetWidth, kChipSheetHeight);
  const std::string path = FindAsset(Folders, FileName, "ChipSet", kImageExtensions);
  LoadPictureAsset(Sheet, Folders, path);
  Sheet.SetSize(kChipSheetWidth, kChipSheetHeight);
  ComputeFlags();
  // The cache is cleared again after the sheet changes, because cached tiles hold the old sheet's
  // indices.
  ClearCache();
}

void TKelChipSetGraphic::SetChipSetPicture(const TKelChipSetItem* record, const TVantraBitmap& picture) {
  // Unlike SetChipSet, this always replaces the sheet and, through ClearCache, the cache, even for
  // the same record.
  ChipSet = record;
  FileName = record != nullptr ? record->GraphicName : std::string();
  Sheet.Clear();
  Sheet.SetSize(kChipSheetWidth, kChipSheetHeight);
  Sheet.LoadFromBitmap(picture, 0, 0);
  ComputeFlags();
  ClearCache();
}

void TKelChipSetGraphic::ComputeFlags() {
  for (int kind = 0; kind < 3; ++kind) {
    // The fields are the origin in 8-pixel units, blankness and opaqueness. The three water kinds
    // share origin 0 and are opaque only when both water areas are fully solid.
    Chips[kind] = {0, 0, false, Sheet.IsSolid(Area(0, 0, 96, 64)) && Sheet.IsSolid(Area(0, 64, 48, 64))};
  }
  for (int n = 0; n < 3; ++n) {
    const int x = 48 + n * 16;
    // Animated tiles are 16-wide columns at x 48, 64 and 80 starting at y 64. Layout reads their
    // four frames stacked downward, 16 pixels apart.
    Chips[3 + n] = {x / 8, 8, false, Sheet.IsSolid(Area(x, 64, 16, 64))};
  }
  for (int n = 0; n < 12; ++n) {
    const auto [x, y] = kAutotileOrigins[n];
    Chips[6 + n] = {x / 8, y / 8, false, Sheet.IsSolid(Area(x, y, 48, 64))};
  }
  for (int k = 0; k < kPlainLowerCount; ++k) {
    // Plain lower tiles run six across and 16 down in each 96-pixel column, starting at x 192. For
    // example, k 100 lands at x 192+96+64 = 352, y 0.
    const int x = 192 + (k / 96) * 96 + (k % 6) * 16, y = ((k % 96) / 6) * 16;
    const TVantraRect cell = Area(x, y, 16, 16);
    Chips[18 + k] = {x / 8, y / 8, Sheet.IsBlank(cell), Sheet.IsSolid(cell)};
  }
  for (int u = 0; u < kUpperTileCount; ++u) {
    // Upper tiles start 48 places into the same scheme from x 288, so u 0 lands at x 288, y 128.
    // They are never marked opaque.
    const int x = 288 + ((u + 48) / 96) * 96 + (u % 6) * 16, y = (((u + 48) % 96) / 6) * 16;
    UpperChips[u] = {x / 8, y / 8, Sheet.IsBlank(Area(x, y, 16, 16)), false};
  }
}

// Uses the same scale as character transparency: 255 minus 30 per level.
void TKelChipSetGraphic::SetTransparency(int level) { Sheet.Opacity = 255 - 30 * std::clamp(level, 0, 7); }

bool TKelChipSetGraphic::IsOpaque(int tileId) const {
  const int chip = LowerChipIndex(tileId);
  return chip >= 0 && Chips[chip].Opaque;
}

void TKelChipSetGraphic::AddQuarters(TLayout& layout, int originX, int originY, const TKelTileQuarters& q) const {
  // Four quarters that form the 2x2 of one 16x16 cell become a single piece. Otherwise each
  // quarter is its own 8x8 piece at its offset in the tile.
  const bool contiguous = q.X[1] == q.X[0] + 1 && q.Y[1] == q.Y[0] && q.X[2] == q.X[0] && q.Y[2] == q.Y[0] + 1 &&
                          q.X[3] == q.X[0] + 1 && q.Y[3] == q.Y[0] + 1;
  if (contiguous) {
    layout.Pieces[layout.Count++] = {Area(originX + q.X[0] * 8, originY + q.Y[0] * 8, 16, 16), 0, 0};
    return;
  }
  for (int quarter = 0; quarter < 4; ++quarter)
    layout.Pieces[layout.Count++] = {Area(originX + q.X[quarter] * 8, originY + q.Y[quarter] * 8, 8, 8),
                                     (quarter & 1) * 8, (quarter >> 1) * 8};
}

bool TKelChipSetGraphic::Layout(int tileId, int frameCount, TLayout& layout, bool skipBlank) const {
  if (tileId < 0 || tileId >= kNoTileId) return false;
  if (tileId < kAnimatedTileBase) {
    // Water needs ChipSet to be set. The ID splits into thousands (kind), fifties within them
    // (corner flags) and the rest (combination); for example, 1234 gives kind 1, flags 4,
    // combination 34.
    const int step = WaterAnimationStep(frameCount, ChipSet->WaterAnimation, ChipSet->AnimationSpeed);
    AddQuarters(layout, 0, 0, WaterQuarters(tileId / 1000, (tileId % 1000) / 50, tileId % 50, step));
    return true;
  }
  if (tileId >= kUpperTileBase) {
    const TKelChip& c = UpperChips[UpperChipIndex(tileId)];
    // skipBlank drops a fully blank cell only when the colour key is on; otherwise the cell still
    // draws its background.
    if (skipBlank && c.Transparent && Sheet.Transparent) return false;
    layout.Pieces[layout.Count++] = {Area(c.OriginX * 8, c.OriginY * 8, 16, 16), 0, 0};
    return true;
  }
  const int chip = LowerChipIndex(tileId);
  if (chip < 0) return false;
  const TKelChip& c = Chips[chip];
  if (tileId < kAutotileBase) {
    // Animated tiles show frame (frameCount/6)%4, one 16-pixel row lower per frame.
    layout.Pieces[layout.Count++] = {Area(c.OriginX * 8, c.OriginY * 8 + ((frameCount / 6) % 4) * 16, 16, 16), 0, 0};
  } else if (tileId < kPlainTileBase) {
    AddQuarters(layout, c.OriginX * 8, c.OriginY * 8, AutotileQuarters(tileId % 50));
  } else {
    if (skipBlank && c.Transparent && Sheet.Transparent) return false;
    layout.Pieces[layout.Count++] = {Area(c.OriginX * 8, c.OriginY * 8, 16, 16), 0, 0};
  }
  return true;
}

// Returns the part of the frame count that changes a tile's look, and DrawCached rebuilds a tile
// only when this value differs. Autotiles, plain tiles and upper tiles always return 0.
int TKelChipSetGraphic::TilePhase(int tileId, int frameCount) const {
  if (tileId < kAnimatedTileBase)
    return WaterAnimationStep(frameCount, ChipSet->WaterAnimation, ChipSet->AnimationSpeed);
  if (tileId < kAutotileBase) return (frameCount / 6) % 4;
  return 0;
}

void TKelChipSetGraphic::DrawTile(TVantraBoard& board, int x, int y, int frameCount, int tileId, int size) {
  // A missing chip set or a negative frame count is a caller's error and raises an assertion.
  if (frameCount < 0 || ChipSet == nullptr) throw EKelAssertion("GR_ChipSet", __LINE__);
  if (tileId < 0 || tileId >= kNoTileId) return;
  // The cache holds unscaled, fully opaque 16x16 blocks in the board's brightness, so any other
  // case draws the pieces directly.
  if (CacheReady && size == 16 && Sheet.Opacity >= 255 && board.Brightness == Sheet.Brightness) {
    DrawCached(board, x, y, tileId, frameCount);
    return;
  }
  TLayout layout;
  if (!Layout(tileId, frameCount, layout, true)) return;
  for (int i = 0; i < layout.Count; ++i) {
    const TPiece& piece = layout.Pieces[i];
    // Offsets and widths scale by size/16. At size 8, a quarter 8 wide at offset 8 lands at offset
    // 4, 4 wide, and is stretched.
    const int px = x + piece.X * size / 16, py = y + piece.Y * size / 16;
    const int length = piece.Source.Width() * size / 16;
    if (length == piece.Source.Width()) board.Draw(px, py, piece.Source, Sheet);
    else board.StretchDraw(Area(px, py, length, length), Sheet, piece.Source);
  }
}

void TKelChipSetGraphic::ClearCache() {
  // The generation counts cache resets. Every tile ID gets slot -1, meaning not yet cached.
  ++Generation;
  CacheSlots.assign(kNoTileId, -1);
  CacheTiles.clear();
}

void TKelChipSetGraphic::BeginCachedFrame(const TVantraBoard& board) {
  // This must run before any cached drawing: it sets CacheReady, and DrawCached indexes CacheSlots
  // directly.
  if (CacheSlots.empty()) ClearCache();
  if (Sheet.Brightness != board.Brightness) {
    Sheet.Brightness = board.Brightness;
    Sheet.BuildColorTable();
  }
  // A new table bumps the stamp, so each cached tile recolours lazily on its next draw.
  if (Sheet.ColorTable != CacheTable) {
    CacheTable = Sheet.ColorTable;
    ++TableStamp;
  }
  CacheReady = true;
}

void TKelChipSetGraphic::DrawCached(TVantraBoard& board, int x, int y, int tileId, int frameCount) {
  int& slot = CacheSlots[tileId];
  if (slot < 0) {
    slot = static_cast<int>(CacheTiles.size());
    CacheTiles.emplace_back();
  }
  TCachedTile& tile = CacheTiles[slot];
  const int phase = TilePhase(tileId, frameCount);
  if (tile.Phase != phase) {
    // Blank cells are kept whole: the colour key decides when drawing.
    TLayout layout;
    // skipBlank is off here so blank tiles are cached too. Nothing marks IDs that have no layout.
    tile.Nothing = !Layout(tileId, frameCount, layout, false);
    for (int i = 0; i < layout.Count; ++i) {
      const TPiece& piece = layout.Pieces[i];
      for (int row = 0; row < piece.Source.Height(); ++row)
        std::copy_n(Sheet.ScanLine(piece.Source.Top + row) + piece.Source.Left, piece.Source.Width(),
                    tile.Indices.data() + (piece.Y + row) * 16 + piece.X);
    }
    // The mask, hole and emptiness flags all follow index 0, the colour key.
    for (int i = 0; i < 256; ++i) tile.Mask[i] = tile.Indices[i] != 0 ? 0xFFFF : 0;
    const auto zeros = std::count(tile.Indices.begin(), tile.Indices.end(), 0);
    tile.HasHole = zeros > 0;
    tile.Empty = zeros == 256;
    tile.Phase = phase;
    tile.TableStamp = 0;
  }
  if (tile.TableStamp != TableStamp) {
    for (int i = 0; i < 256; ++i) tile.Pixels[i] = CacheTable[tile.Indices[i]];
    tile.TableStamp = TableStamp;
  }
  // Masking is needed only for a transparent sheet and a tile with a key pixel. A tile with no
  // hole is copied plainly, even on a transparent sheet.
  const bool keyed = Sheet.Transparent && tile.HasHole;
  if (tile.Nothing || (keyed && tile.Empty)) return;
  // Clips the 16x16 block to the board; offset is where the visible part starts inside the tile.
  const int left = std::max(x, 0), right = std::min(x + 16, board.GetWidth());
  const int top = std::max(y, 0), bottom = std::min(y + 16, board.GetHeight());
  if (left >= right || top >= bottom) return;
  const int offset = (top - y) * 16 + (left - x);
  std::uint16_t* out = board.ScanLine(top) + left;
  if (!keyed) {
    for (int row = 0; row < bottom - top; ++row) {
      const std::uint16_t* in = tile.Pixels.data() + offset + row * 16;
      // A full row is 16 pixels of two bytes each, which is 32 bytes.
      if (right - left == 16) std::memcpy(out + row * board.GetWidth(), in, 32);
      else std::copy_n(in, right - left, out + row * board.GetWidth());
    }
    return;
  }
  // Keyed tiles are most of the upper layer: masked, without a branch a pixel.
  board.Rows->Masked(out, board.GetWidth(), tile.Pixels.data() + offset, tile.Mask.data() + offset, 16, right - left,
                     bottom - top);
}
