/*
 * Paints one frame of the map view. DrawMapView gathers active on-screen events, the hero and
 * grounded vehicles into three layer lists and sorts each one. It turns the scroll position and
 * screen shake into a first cell (c0, r0) and a pixel offset (fx, fy). ReadCells then gathers
 * every cell's tiles and flags. DrawFirstPass draws the panorama and the non-star tiles through a
 * ring cache that keeps cells between frames and redraws only those whose key changed. After that
 * come the bottom-layer characters, the middle layer ordered by the cell row of its bottom edge,
 * the star tiles over them, the top layer, a flying airship, and last the weather, the animation
 * and the pictures.
 */
#include "world/MapView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "data/LD_Map.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/TileIds.h"

namespace {

// Rows run -1..15 and columns -1..20, so 17 rows and 22 columns. That covers a 20×15-cell view
// shifted by up to a cell in either direction, and matches the ring cache's 22×17 size.
constexpr int kFirstRow = -1, kLastRow = 15;  // rows drawn around the view
constexpr int kFirstColumn = -1, kLastColumn = 20;
constexpr int kRows = kLastRow - kFirstRow + 1;
constexpr int kColumns = kLastColumn - kFirstColumn + 1;

struct TCell {
  int Lower = -1, Upper = -1;  // -1 outside the map
  bool LowerStar = false, UpperStar = false, LowerOpaque = false;
};

// Screen position taken once at collection, used both for sorting and for row bucketing.
struct TDrawn {
  TKelgCharacter* Character;
  int ScreenX, ScreenY;
  bool IsHero;
};

// By layer, then bottom edge, the hero after others on the same row of
// pixels, then left to right.
void SortForDrawing(std::vector<TDrawn>& list) {
  // Stable, so fully tied entries keep the order they were added in.
  std::stable_sort(list.begin(), list.end(), [](const TDrawn& a, const TDrawn& b) {
    if (a.Character->Layer != b.Character->Layer) return a.Character->Layer < b.Character->Layer;
    if (a.ScreenY != b.ScreenY) return a.ScreenY < b.ScreenY;
    // When exactly one entry is the hero, a sorts first only if b is the hero, so the hero is
    // drawn over others with the same bottom edge.
    if (a.IsHero != b.IsHero) return b.IsHero;
    return a.ScreenX < b.ScreenX;
  });
}

// Rounds toward negative infinity: -17/16 truncates to -1, and since the remainder is nonzero and
// the signs differ the result is -2. It takes 64-bit input so scroll values plus shake do not
// overflow.
int FloorDiv(std::int64_t value, int divisor) {
  std::int64_t q = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
  return static_cast<int>(q);
}


// Result in 0..size-1 for a positive size: FloorMod(-1, 22) is 21.
int FloorMod(int value, int size) {
  const int r = value % size;
  return r < 0 ? r + size : r;
}

using TCells = std::array<std::array<TCell, kColumns>, kRows>;

// A layer's index for each column and row around the view, brought into
// range along looping axes; -1 outside the layer.
struct TLayerPlaces {
  std::array<int, kColumns> Columns{};
  std::array<int, kRows> Rows{};

  // Column k stands for map column c0 + k - 1. Looping axes wrap it into the layer, while other
  // axes mark anything outside the layer as -1. A width or height of 0 never wraps and gives -1
  // everywhere.
  TLayerPlaces(const TKelMapLayer& layer, int c0, int r0) {
    for (int column = 0; column < kColumns; ++column) {
      int x = c0 + column + kFirstColumn;
      if (layer.LoopX && layer.Width > 0) x = FloorMod(x, layer.Width);
      Columns[column] = x >= 0 && x < layer.Width ? x : -1;
    }
    for (int row = 0; row < kRows; ++row) {
      int y = r0 + row + kFirstRow;
      if (layer.LoopY && layer.Height > 0) y = FloorMod(y, layer.Height);
      // Stores the row's start offset (y × Width), so Tile only adds the column.
      Rows[row] = y >= 0 && y < layer.Height ? y * layer.Width : -1;
    }
  }
  int Tile(const TKelMapLayer& layer, int row, int column) const {
    return Rows[row] < 0 || Columns[column] < 0 ? -1 : layer.Tiles[static_cast<std::size_t>(Rows[row] + Columns[column])];
  }
};

// The tiles of every cell around the view with their star and opaque flags,
// read straight from the layers: what the map's own lookups give, without
// their wrapping and table checks at every cell.
void ReadCells(const TKelgMap& map, TCells& cells, int c0, int r0) {
  const TKelMapLayer& lowerLayer = map.MapData().LowerLayer;
  const TKelMapLayer& upperLayer = map.MapData().UpperLayer;
  const TLayerPlaces lowerPlaces(lowerLayer, c0, r0), upperPlaces(upperLayer, c0, r0);
  const TKelChipSetItem* record = map.ChipSetRecord;
  const TKelChipSetGraphic& chips = map.ChipSetGraphic;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      TCell& cell = cells[row][column];
      cell = TCell{};
      int lower = lowerPlaces.Tile(lowerLayer, row, column);
      // Outside the lower layer the cell keeps its -1 defaults, and nothing is drawn there, not
      // even the upper tile.
      if (lower < 0) continue;
      // Plain lower ids 5000..5143 are remapped through LowerSubst's 144 entries; upper ids go
      // through UpperSubst the same way below.
      if (lower >= kPlainTileBase && lower < kPlainTileBase + 144) lower = kPlainTileBase + map.LowerSubst[lower - kPlainTileBase];
      int upper = upperPlaces.Tile(upperLayer, row, column);
      if (upper >= kUpperTileBase && upper < kUpperTileBase + 144) upper = kUpperTileBase + map.UpperSubst[upper - kUpperTileBase];
      const int lowerChip = LowerChipIndex(lower), upperChip = UpperChipIndex(upper);
      cell.Lower = lower;
      cell.Upper = upper;
      // Without a chip-set record no tile counts as a star.
      cell.LowerStar = record != nullptr && lowerChip >= 0 && (record->LowerFlags[lowerChip] & kPassStar);
      cell.UpperStar = record != nullptr && upper >= 0 && upperChip >= 0 && (record->UpperFlags[upperChip] & kPassStar);
      // An opaque lower tile hides the panorama behind it.
      cell.LowerOpaque = lowerChip >= 0 && chips.Chips[lowerChip].Opaque;
    }
}

// Panorama, lower tiles and upper tiles that are not stars, composed per
// cell into the view cache and copied to the board in runs.
void DrawFirstPass(TKelgMap& map, TVantraBoard& board, const TCells& cells, int c0, int r0, int fx, int fy) {
  TKelMapViewCache& cache = map.ViewCache;
  TKelChipSetGraphic& chips = map.ChipSetGraphic;
  TKelgPanorama& panorama = map.Panorama();
  const TKelgScreen& screen = map.Screen();
  // Any change of colour tables, picture generation or colour key voids every slot. A default
  // slot's Lower is -2, which no key has (keys hold -1 or more), so every cell is redrawn once.
  if (cache.ChipColors != chips.Sheet.ColorTable || cache.PanoramaColors != panorama.Sheet.ColorTable ||
      cache.ChipGeneration != chips.PictureGeneration() || cache.PanoramaGeneration != panorama.PictureGeneration() ||
      cache.ColorKey != chips.Sheet.Transparent) {
    cache.Slots.fill(TKelMapViewCache::TSlot{});
    cache.ChipColors = chips.Sheet.ColorTable;
    cache.PanoramaColors = panorama.Sheet.ColorTable;
    cache.ChipGeneration = chips.PictureGeneration();
    cache.PanoramaGeneration = panorama.PictureGeneration();
    cache.ColorKey = chips.Sheet.Transparent;
  }
  const int frame = map.FrameCount();
  // What depends only on the column or only on the row, worked out once:
  // the panorama's source and the ring's place.
  const bool panoramaShows = panorama.HasPicture();
  std::array<int, kColumns> panoramaX{}, ringColumns{};
  std::array<int, kRows> panoramaY{}, ringRows{};
  for (int column = 0; column < kColumns; ++column) {
    if (panoramaShows) panoramaX[column] = panorama.SourceX((column + kFirstColumn) * 16 - fx, screen.ShakeX);
    // A map column always lands in the same ring column (mod 22), so scrolling by one cell leaves
    // the other slots valid.
    ringColumns[column] = FloorMod(c0 + column + kFirstColumn, TKelMapViewCache::kColumns);
  }
  for (int row = 0; row < kRows; ++row) {
    if (panoramaShows) panoramaY[row] = panorama.SourceY((row + kFirstRow) * 16 - fy, screen.ShakeY);
    ringRows[row] = FloorMod(r0 + row + kFirstRow, TKelMapViewCache::kRows);
  }
  // A tile's animation step depends only on its kind.
  const int waterPhase = chips.TilePhase(0, frame), animatedPhase = chips.TilePhase(kAnimatedTileBase, frame);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const TCell& cell = cells[row][column];
      // The key holds all that decides the cell's pixels. Outside the map only Lower (-1) is set;
      // the other fields keep their defaults.
      TKelMapViewCache::TSlot key;
      key.Lower = cell.Lower;
      if (cell.Lower >= 0) {
        key.Upper = cell.Upper;
        key.LowerPhase = cell.Lower < kAnimatedTileBase ? waterPhase : cell.Lower < kAutotileBase ? animatedPhase : 0;
        key.LowerStar = cell.LowerStar;
        key.UpperStar = cell.UpperStar;
        // Panorama coordinates enter the key only when the panorama can show through; otherwise
        // they stay -1.
        if (panoramaShows && !cell.LowerOpaque) {
          key.PanoramaX = panoramaX[column];
          key.PanoramaY = panoramaY[row];
        }
      }
      const int ringColumn = ringColumns[column], ringRow = ringRows[row];
      TKelMapViewCache::TSlot& slot = cache.Slots[ringRow * TKelMapViewCache::kColumns + ringColumn];
      // One test for the whole slot: most cells stay as they were.
      const int differs = (slot.Lower ^ key.Lower) | (slot.Upper ^ key.Upper) | (slot.LowerPhase ^ key.LowerPhase) |
                          (slot.PanoramaX ^ key.PanoramaX) | (slot.PanoramaY ^ key.PanoramaY) |
                          (slot.LowerStar ^ key.LowerStar) | (slot.UpperStar ^ key.UpperStar);
      if (differs == 0) continue;
      TVantraBoard& scratch = cache.Cell;
      scratch.Clear();
      scratch.Brightness = board.Brightness;
      if (key.Lower >= 0) {
        // The panorama goes behind, then the lower and upper tiles unless they are stars; star
        // tiles are drawn later, over the characters.
        if (key.PanoramaX >= 0) panorama.DrawSource(scratch, 0, 0, key.PanoramaX, key.PanoramaY);
        if (!key.LowerStar) chips.DrawTile(scratch, 0, 0, frame, key.Lower, 16);
        if (key.Upper >= 0 && !key.UpperStar) chips.DrawTile(scratch, 0, 0, frame, key.Upper, 16);
      }
      cache.Ring.CopyRect(ringColumn * 16, ringRow * 16, {0, 0, 16, 16}, scratch);
      slot = key;
    }

  // The ring to the board: every board row is the same few runs of a ring row.
  const int ringWidth = TKelMapViewCache::kColumns * 16;
  struct TRun {
    int X, RingX, Length;
  };
  // A board row crosses the ring's right edge at most a few times, so each split is kept as a run.
  // For example, a 320-pixel board starting at ring x 300 of 352 gives a 52-pixel run and then 268
  // pixels from ring x 0.
  std::array<TRun, 4> runs{};
  int runCount = 0;
  for (int x = 0; x < board.GetWidth() && runCount < static_cast<int>(runs.size());) {
    const int column = FloorDiv(x + fx, 16);
    const int ringX = FloorMod(c0 + column, TKelMapViewCache::kColumns) * 16 + (x + fx - column * 16);
    const int run = std::min(board.GetWidth() - x, ringWidth - ringX);
    runs[runCount++] = {x, ringX, run};
    x += run;
  }
  for (int y = 0; y < board.GetHeight(); ++y) {
    // fy lies in -15..15, so the row is between -1 and 15.
    const int row = FloorDiv(y + fy, 16);  // -1 .. 15
    const int inner = y + fy - row * 16;
    const int ringY = FloorMod(r0 + row, TKelMapViewCache::kRows) * 16 + inner;
    const std::uint16_t* ringLine = cache.Ring.ScanLine(ringY);
    std::uint16_t* out = board.ScanLine(y);
    for (int k = 0; k < runCount; ++k)
      std::memcpy(out + runs[k].X, ringLine + runs[k].RingX, static_cast<std::size_t>(runs[k].Length) * 2);
  }
}
}  // namespace

void DrawMapView(TKelgMap& map, TVantraBoard& board) {
  // No chip set means no map was entered: only a cleared board is drawn.
  if (map.ChipSetGraphic.ChipSet == nullptr) {  // no map entered yet
    board.Clear();
    return;
  }
  std::array<std::vector<TDrawn>, 3> layers;
  auto add = [&](TKelgCharacter& character, int list, bool isHero) {
    layers[list].push_back({&character, character.ScreenX(), character.ScreenY(), isHero});
  };
  for (auto& event : map.Events)
    if (event->Active && event->IsOnScreen()) add(*event, std::clamp(event->Layer, 0, 2), false);
  add(map.Hero(), 1, true);
  for (int v = 0; v < 3; ++v) {
    TKelgShip& vehicle = map.Vehicle(v);
    // A flying airship is left out here and drawn after the top layer.
    if (vehicle.IsOnScreen() && !(vehicle.VehicleKind == vkAirship && vehicle.Flying)) add(vehicle, 1, false);
  }
  for (auto& list : layers) SortForDrawing(list);

  TKelgScreen& screen = map.Screen();
  const std::int64_t sx = map.ScrollX - screen.ShakeX * 16, sy = map.ScrollY - screen.ShakeY * 16;
  // One cell is 256 scroll units and one pixel is 16. For example, sx = 1000 gives c0 = 3 and fx =
  // FloorDiv(1000, 16) % 16 = 62 % 16 = 14.
  const int c0 = static_cast<int>(sx / 256), r0 = static_cast<int>(sy / 256);
  // Floored division, then a remainder that keeps its sign: paired with the
  // truncated first cell above so that a shake left of column 0 shifts the map.
  const int fx = FloorDiv(sx, 16) % 16, fy = FloorDiv(sy, 16) % 16;

  TCells cells;
  ReadCells(map, cells, c0, r0);
  TKelChipSetGraphic& chips = map.ChipSetGraphic;
  TKelgPanorama& panorama = map.Panorama();
  // The screen's tone goes into both sheets before any tile or panorama pixels are drawn.
  screen.ApplyTo(chips.Sheet);
  screen.ApplyTo(panorama.Sheet);
  chips.BeginCachedFrame(board);
  panorama.BeginFrame(board);
  const int frame = map.FrameCount();
  auto cellX = [&](int column) { return (column + kFirstColumn) * 16 - fx; };
  auto cellY = [&](int row) { return (row + kFirstRow) * 16 - fy; };

  DrawFirstPass(map, board, cells, c0, r0, fx, fy);
  for (const TDrawn& drawn : layers[0]) drawn.Character->Draw(board);
  // Row by row of cells, each character in the row its bottom edge falls in.
  std::vector<std::pair<int, const TDrawn*>> byRow;
  byRow.reserve(layers[1].size());
  for (const TDrawn& drawn : layers[1]) {
    // The bottom edge's cell row; the -1 puts an edge lying exactly on a cell boundary into the
    // row above. For example, ScreenY 32 with fy 0 gives row 1. Rows outside -1..16 are not drawn.
    const int row = FloorDiv(static_cast<std::int64_t>(drawn.ScreenY) + fy - 1, 16);
    if (row >= kFirstRow && row <= kLastRow + 1) byRow.emplace_back(row, &drawn);
  }
  // Stable, so characters in one row keep the order the layer sort gave them.
  std::stable_sort(byRow.begin(), byRow.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [row, drawn] : byRow) drawn->Character->Draw(board);

  // Second pass: star tiles, lower before upper, over the bottom and middle characters.
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const TCell& cell = cells[row][column];
      if (cell.Lower < 0) continue;
      const int x = cellX(column), y = cellY(row);
      if (cell.LowerStar) chips.DrawTile(board, x, y, frame, cell.Lower, 16);
      if (cell.Upper >= 0 && cell.UpperStar) chips.DrawTile(board, x, y, frame, cell.Upper, 16);
    }

  for (const TDrawn& drawn : layers[2]) drawn.Character->Draw(board);
  TKelgShip& airship = map.Vehicle(2);
  if (airship.Flying && airship.IsOnScreen()) airship.Draw(board);
  // Closes the frame opened by BeginCachedFrame.
  chips.EndCachedFrame();

  // Weather, the map's animation and the pictures go over everything else.
  screen.DrawWeather(board);
  screen.DrawAnimation(board);
  map.Pictures().DrawAll(board, screen);
}
