/*
 * Keeps a looping background picture and the offsets that decide which part of it shows behind
 * each map cell. A picture is loaded or handed in and copied into Sheet with a 16-pixel wrap
 * margin. BeginFrame turns Sheet into a 16-bit Ready copy again whenever the colour table or the
 * brightness has changed, and DrawCell maps a screen cell through SourceX/SourceY to copy a 16x16
 * block. Offsets are kept modulo the picture size times 32 and move with the map scroll or by
 * UpdateFrame's automatic scrolling; on an axis that neither scrolls nor loops they are fitted to
 * the map's scroll instead. Generation is bumped when the picture is reset or replaced and when
 * Ready is rebuilt.
 */
#include "world/LGD_Panorama.h"

#include <algorithm>
#include <cmath>

#include "world/LGD_Map.h"

namespace {

// Remainder that always lies in 0..size-1 for a positive size, unlike %, which keeps the sign of
// value: -5 with size 32 gives r = -5, returned as 27.
std::int64_t FlooredMod(std::int64_t value, std::int64_t size) {
  const std::int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// Auto-scroll distance per frame for a speed setting, in 1/16 pixel.
int AutoScrollAmount(int speed) {
  // Negative speeds give the same amount as positive ones, since the caller picks the direction.
  // Speed 3 or -3 gives 2^3 = 8, speeds beyond 8 are held at 2^8 = 256, and 0 gives 1.
  const int s = std::clamp(std::abs(speed), 0, 8);
  return static_cast<int>(std::pow(2.0, s));
}

// The axis' fitted offset: a wide picture slides so that its far edge meets
// the view's far edge when the map is scrolled to its end.
std::int64_t FittedOffset(int mapTiles, int viewTiles, int pictureSize, int viewPixels, std::int64_t scroll) {
  // range is how far the map can scroll on this axis in pixels and extra is how far the picture
  // overhangs the view; the picture moves at most the smaller of the two. Example: a 40-tile map
  // in a 20-tile view gives range 320, and a 480-pixel picture in a 320-pixel view gives extra
  // 160, so reach is 160 and a scroll of 160 yields 160*160*2/320 = 160.
  const std::int64_t range = static_cast<std::int64_t>(mapTiles - viewTiles) * 16;
  const std::int64_t extra = std::max(0, pictureSize - viewPixels);
  const std::int64_t reach = std::min(range, extra);
  // A map exactly as large as the view cannot scroll, so the offset stays 0 and the division by
  // range is avoided.
  return range != 0 ? reach * scroll * 2 / range : 0;
}

}  // namespace

void TKelgPanorama::Clear() {
  TCatalogBaseItem::Clear();
  ReadyValid = false;
  // The bumped Generation tells composed views to redraw even though the picture is gone.
  ++Generation;
  OffsetX = OffsetY = 0;
  Width = Height = 0;
  Sheet.Clear();
  Sheet.SetSize(0, 0);
}

// Order matters: the picture must be loaded first, because SetOffsetX/Y wrap by Width and Height
// and would reset the offsets to 0 while those are still 0.
void TKelgPanorama::AfterLoad() {
  LoadImage();
  SetOffsetX(Map.ScrollX);
  SetOffsetY(Map.ScrollY);
  FitToMap();
}

void TKelgPanorama::LoadImage() {
  Width = Height = 0;
  ReadyValid = false;
  ++Generation;
  Sheet.Clear();
  Sheet.SetSize(0, 0);
  if (Map.UsesPanorama()) {
    const std::string name = Map.PanoramaFileName();
    if (name.empty()) {
      // A blank 16x16 picture: nothing shows, and no file is touched.
      Width = Height = 16;
      // The 16-pixel picture plus the 16-pixel wrap margin gives 32 on each axis; the sheet is
      // left unpainted.
      Sheet.SetSize(32, 32);
    } else {
      TVantraSheet picture;
      picture.AutoSize = true;
      LoadPictureAsset(picture, Folders, FindAsset(Folders, name, "Panorama", kImageExtensions));
      // UsePicture ends with its own FitToMap, hence the early return.
      UsePicture(picture);
      return;
    }
  }
  FitToMap();
}

void TKelgPanorama::UsePicture(const TVantraSheet& picture) {
  Width = picture.GetWidth();
  Height = picture.GetHeight();
  // An empty or failed load leaves Width and Height at 0, which HasPicture and the offset setters
  // treat as no picture.
  if (Width < 1 || Height < 1) {
    Width = Height = 0;
    Sheet.SetSize(0, 0);
    FitToMap();
    return;
  }
  // The picture with its left strip repeated at the right and its top rows
  // at the bottom, so that no 16x16 read needs to wrap.
  Sheet.SetSize(Width + 16, Height + 16);
  for (int y = 0; y < Height + 16; ++y) {
    const std::uint8_t* source = picture.ScanLine(y % Height);
    std::uint8_t* out = Sheet.ScanLine(y);
    // Example: a 100x80 picture gives a 116x96 sheet, in which column 105 copies column 5 and row
    // 85 copies row 5.
    for (int x = 0; x < Width + 16; ++x) out[x] = source[x % Width];
  }
  Sheet.Palette = picture.Palette;
  Sheet.BuildColorTable();
  // Ready was built from the previous sheet, so it stays stale until BeginFrame rebuilds it.
  ReadyValid = false;
  ++Generation;
  FitToMap();
}

void TKelgPanorama::SetOffsetX(std::int64_t value) {
  // Offsets are in 1/32 pixel, so one full period is Width * 32: with Width 320, 10240 wraps to 0
  // and -32 wraps to 10208.
  OffsetX = Width == 0 ? 0 : FlooredMod(value, static_cast<std::int64_t>(Width) * 32);
}

void TKelgPanorama::SetOffsetY(std::int64_t value) {
  OffsetY = Height == 0 ? 0 : FlooredMod(value, static_cast<std::int64_t>(Height) * 32);
}

void TKelgPanorama::ScrollLeft(int amount) {
  // On an axis that does not scroll, the offset is recomputed from the map's scroll rather than
  // moved by amount.
  if (Map.PanoramaHorizontalScroll()) SetOffsetX(OffsetX - amount);
  else FitToMap();
}

void TKelgPanorama::ScrollRight(int amount) {
  if (Map.PanoramaHorizontalScroll()) SetOffsetX(OffsetX + amount);
  else FitToMap();
}

void TKelgPanorama::ScrollUp(int amount) {
  if (Map.PanoramaVerticalScroll()) SetOffsetY(OffsetY - amount);
  else FitToMap();
}

void TKelgPanorama::ScrollDown(int amount) {
  if (Map.PanoramaVerticalScroll()) SetOffsetY(OffsetY + amount);
  else FitToMap();
}

void TKelgPanorama::FitToMap() {
  // An axis that loops or scrolls by itself keeps its running offset; only the remaining axes are
  // pinned to the map scroll, measured against a 20x15-tile, 320x240-pixel view.
  if (!Map.PanoramaHorizontalScroll() && !Map.LoopsHorizontally())
    OffsetX = FittedOffset(Map.Width(), 20, Width, 320, Map.ScrollX);
  if (!Map.PanoramaVerticalScroll() && !Map.LoopsVertically())
    OffsetY = FittedOffset(Map.Height(), 15, Height, 240, Map.ScrollY);
}

void TKelgPanorama::UpdateFrame() {
  // A negative speed moves the picture right or down, a positive one left or up, each by
  // AutoScrollAmount; speed 0 leaves it still.
  if (Map.PanoramaHorizontalScroll() && Map.PanoramaHorizontalAuto()) {
    const int speed = Map.PanoramaHorizontalSpeed();
    if (speed < 0) ScrollRight(AutoScrollAmount(speed));
    else if (speed > 0) ScrollLeft(AutoScrollAmount(speed));
  }
  if (Map.PanoramaVerticalScroll() && Map.PanoramaVerticalAuto()) {
    const int speed = Map.PanoramaVerticalSpeed();
    if (speed < 0) ScrollDown(AutoScrollAmount(speed));
    else if (speed > 0) ScrollUp(AutoScrollAmount(speed));
  }
}

void TKelgPanorama::BeginFrame(const TVantraBoard& board) {
  if (Width < 1 || Height < 1) return;
  // A brightness change rebuilds the sheet's colour table, which then no longer equals ReadyTable
  // and so forces the rebuild below.
  if (Sheet.Brightness != board.Brightness) {
    Sheet.Brightness = board.Brightness;
    Sheet.BuildColorTable();
  }
  // Ready is reused while its table still matches, so the per-pixel conversion runs only after a
  // picture or colour change.
  if (ReadyValid && Sheet.ColorTable == ReadyTable) return;
  Ready.SetSize(Sheet.GetWidth(), Sheet.GetHeight());
  for (int y = 0; y < Sheet.GetHeight(); ++y) {
    const std::uint8_t* in = Sheet.ScanLine(y);
    std::uint16_t* out = Ready.ScanLine(y);
    for (int x = 0; x < Sheet.GetWidth(); ++x) out[x] = Sheet.ColorTable[in[x]];
  }
  ReadyTable = Sheet.ColorTable;
  ReadyValid = true;
  ++Generation;
}

int TKelgPanorama::SourceX(int cellX, int shakeX) const {
  // OffsetX / 32 gives whole pixels, and the result stays in 0..Width-1 so that a 16-pixel read
  // stays inside the margin. Example: OffsetX 3200, Width 320, cellX 16 and shakeX 0 give (100 +
  // 320 + 16) mod 320 = 116.
  return Width < 1 ? 0 : static_cast<int>(FlooredMod(OffsetX / 32 + Width + cellX - shakeX, Width));
}

int TKelgPanorama::SourceY(int cellY, int shakeY) const {
  return Height < 1 ? 0 : static_cast<int>(FlooredMod(OffsetY / 32 + Height + cellY - shakeY, Height));
}

void TKelgPanorama::DrawCell(TVantraBoard& board, int cellX, int cellY, int shakeX, int shakeY) {
  if (!HasPicture()) return;
  DrawSource(board, cellX, cellY, SourceX(cellX, shakeX), SourceY(cellY, shakeY));
}

void TKelgPanorama::DrawSource(TVantraBoard& board, int x, int y, int sourceX, int sourceY) {
  if (!HasPicture()) return;
  const TVantraRect source{sourceX, sourceY, sourceX + 16, sourceY + 16};
  // The fast copy from Ready is used only while it matches the current table and the board's
  // brightness; otherwise the block is drawn from the 8-bit sheet.
  if (ReadyValid && Sheet.ColorTable == ReadyTable && Sheet.Brightness == board.Brightness) {
    board.CopyRect(x, y, source, Ready);
    return;
  }
  board.Draw(x, y, source, Sheet);
}
