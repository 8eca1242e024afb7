// The board's operations that draw a sheet: plain, stretched, zoomed, turned
// and waved, each in the sheet's pixel mode.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/VantraSheet.h"

namespace {

// How one sheet index becomes a board pixel, prepared once per drawing.
class TPixelWriter {
public:
  // PutRow tests Blended first, so SkipZero decides only at full opacity, where it follows
  // Transparent. std::max turns a negative opacity into 0, so Alpha runs from 1 at opacity 0 to
  // 255 at opacity 254; the unblended paths never read it.
  TPixelWriter(const TVantraBoard& board, const TVantraSheet& sheet)
      : Rows(*board.Rows), Table(sheet.ColorTable.data()), Blended(sheet.Opacity < 255),
        SkipZero(sheet.Opacity < 255 || sheet.Transparent), Alpha(std::max(sheet.Opacity, 0) + 1) {}

  // A run of indices onto consecutive board pixels.
  void PutRow(std::uint16_t* out, const std::uint8_t* in, int count) const {
    if (Blended) Rows.Blended(out, in, count, Table, Alpha);
    else if (SkipZero) Rows.Keyed(out, in, count, Table);
    else Rows.Opaque(out, in, count, Table);
  }

private:
  // A reference into the board's row set, so a writer must not outlive the board.
  const VantraRows::TRowSet& Rows;
  const std::uint16_t* Table;
  bool Blended;
  bool SkipZero;
  int Alpha;  // new := (src·Alpha + dst·(257 − Alpha)) div 256 per field
};

// Rebuilds the colour table only when the board's brightness has changed, so repeated draws at one
// brightness reuse it. Every draw calls this before building its TPixelWriter, which keeps the
// table's pointer, so the writer reads a table made for the current brightness.
void SyncBrightness(const TVantraBoard& board, TVantraSheet& sheet) {
  if (sheet.Brightness == board.Brightness) return;
  sheet.Brightness = board.Brightness;
  sheet.BuildColorTable();
}

int RoundToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void TVantraBoard::Draw(int x, int y, const TVantraRect& sourceRect, TVantraSheet& sheet) {
  TVantraRect src = sourceRect;
  // A false result from ClipCopy means no part of src lands on the board, so nothing is drawn and
  // the colour table is left alone.
  if (!ClipCopy(x, y, src, sheet.GetWidth(), sheet.GetHeight(), Width, Height)) return;
  SyncBrightness(*this, sheet);
  const TPixelWriter writer(*this, sheet);
  for (int row = 0; row < src.Height(); ++row)
    writer.PutRow(ScanLine(y + row) + x, sheet.ScanLine(src.Top + row) + src.Left, src.Width());
}

void TVantraBoard::StretchDraw(const TVantraRect& destRect, TVantraSheet& sheet, const TVantraRect& sourceRect) {
  const long long srcW = sourceRect.Width(), srcH = sourceRect.Height();
  const long long destW = destRect.Width(), destH = destRect.Height();
  // An unscaled stretch goes through Draw, which copies whole clipped rows.
  if (srcW == destW && srcH == destH) {
    Draw(destRect.Left, destRect.Top, sourceRect, sheet);
    return;
  }
  if (srcW <= 0 || srcH <= 0 || destW <= 0 || destH <= 0) return;
  // Source column of every visible destination column, or −1 where it falls
  // outside the sheet: clipping either side keeps the mapping intact.
  const int left = std::max(destRect.Left, 0), right = std::min(destRect.Right, Width);
  const int top = std::max(destRect.Top, 0), bottom = std::min(destRect.Bottom, Height);
  if (left >= right || top >= bottom) return;
  // Columns map in order, so those inside the sheet form one run.
  std::vector<int> columns;
  int first = -1;
  for (int x = left; x < right; ++x) {
    // Nearest neighbour by integer division: with srcW 10 and destW 20, board columns 0 and 1 both
    // take source column Left + 0, columns 2 and 3 take Left + 1. The long long factors keep (x −
    // Left)·srcW from overflowing int.
    const long long sx = sourceRect.Left + (x - destRect.Left) * srcW / destW;
    if (sx < 0 || sx >= sheet.GetWidth()) continue;
    if (first < 0) first = x;
    columns.push_back(static_cast<int>(sx));
  }
  if (columns.empty()) return;
  SyncBrightness(*this, sheet);
  const TPixelWriter writer(*this, sheet);
  const int count = static_cast<int>(columns.size());
  // One buffer is reused for every row; PutRow writes its count pixels starting at board column
  // first.
  std::vector<std::uint8_t> indices(columns.size());
  for (int y = top; y < bottom; ++y) {
    // Rows map the same way as columns; rows that fall outside the sheet are skipped.
    const long long sy = sourceRect.Top + (y - destRect.Top) * srcH / destH;
    if (sy < 0 || sy >= sheet.GetHeight()) continue;
    const std::uint8_t* in = sheet.ScanLine(static_cast<int>(sy));
    for (int i = 0; i < count; ++i) indices[i] = in[columns[i]];
    writer.PutRow(ScanLine(y) + first, indices.data(), count);
  }
}

void TVantraBoard::DrawZoom(int x, int y, double zoom, int originX, int originY, const TVantraRect& sourceRect,
                            TVantraSheet& sheet) {
  if (zoom == 1.0) {
    Draw(x - originX, y - originY, sourceRect, sheet);
    return;
  }
  const TVantraRect dest{RoundToEven(x - zoom * originX), RoundToEven(y - zoom * originY),
                         RoundToEven(x + zoom * originX), RoundToEven(y + zoom * originY)};
  StretchDraw(dest, sheet, sourceRect);
}

void TVantraBoard::DrawRotate(int x, int y, double zoom, std::uint8_t angle, int originX, int originY,
                              const TVantraRect& sourceRect, TVantraSheet& sheet) {
  // The negated test also turns away NaN, besides zero and negative zooms, each of which would
  // break the division by zoom below.
  if (!(zoom > 0)) return;
  const double s = SinTable[angle], c = CosTable[angle];
  const double w = sourceRect.Width(), h = sourceRect.Height();
  // (x0, y0) is where the source's top-left corner lands when the point (originX, originY) is put
  // at (x, y) and the picture is turned and scaled. x1..y3 are the other three corners, and their
  // bounding box, clipped to the board, limits the rows and columns scanned.
  const double x0 = std::trunc(x - zoom * (originX * c - originY * s));
  const double y0 = std::trunc(y - zoom * (originX * s + originY * c));
  const double x1 = std::trunc(x0 + zoom * w * c), y1 = std::trunc(y0 + zoom * w * s);
  const double x2 = std::trunc(x0 - zoom * h * s), y2 = std::trunc(y0 + zoom * h * c);
  const double x3 = std::trunc(x2 + zoom * w * c), y3 = std::trunc(y2 + zoom * w * s);
  const double boxLeft = std::max(std::min({x0, x1, x2, x3}), 0.0);
  const double boxTop = std::max(std::min({y0, y1, y2, y3}), 0.0);
  const double boxRight = std::min(std::max({x0, x1, x2, x3}), static_cast<double>(Width));
  const double boxBottom = std::min(std::max({y0, y1, y2, y3}), static_cast<double>(Height));
  if (boxLeft >= boxRight || boxTop >= boxBottom) return;
  const int left = static_cast<int>(boxLeft), top = static_cast<int>(boxTop);
  const int right = static_cast<int>(boxRight), bottom = static_cast<int>(boxBottom);

  // The source rectangle limited to the sheet, so every hit is a real pixel.
  const long long srcLeft = std::max(sourceRect.Left, 0), srcTop = std::max(sourceRect.Top, 0);
  const long long srcRight = std::min(sourceRect.Right, sheet.GetWidth());
  const long long srcBottom = std::min(sourceRect.Bottom, sheet.GetHeight());
  if (srcLeft >= srcRight || srcTop >= srcBottom) return;

  SyncBrightness(*this, sheet);
  const TPixelWriter writer(*this, sheet);
  // Inverse mapping in 16.16 fixed point: each step right on the board moves the source position
  // by (cos, −sin)/zoom. With c = 1, s = 0 and zoom 2, du is 32768, half a source pixel per board
  // column.
  const long long du = static_cast<long long>(std::trunc(c * 65536 / zoom));
  const long long dv = static_cast<long long>(std::trunc(-s * 65536 / zoom));
  const double dx = left - x;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(right - left));
  for (int row = top; row < bottom; ++row) {
    const double dy = row - y;
    // The row's first board pixel mapped back through the inverse rotation, shifted by the origin
    // and the source corner, then scaled to 16.16.
    long long u = static_cast<long long>(std::trunc(((dx * c + dy * s) / zoom + originX + sourceRect.Left) * 65536));
    long long v = static_cast<long long>(std::trunc(((-s * dx + dy * c) / zoom + originY + sourceRect.Top) * 65536));
      // Source positions move along a line, so the hits form one run.
    int first = -1, last = -1;
    for (int col = left; col < right; ++col, u += du, v += dv) {
      // In C++20 >> on a negative value is an arithmetic shift, so a position left of or above 0
      // floors to a negative index and fails the bounds test, instead of rounding to 0.
      const long long sx = u >> 16, sy = v >> 16;
      if (sx >= srcLeft && sx < srcRight && sy >= srcTop && sy < srcBottom) {
        if (first < 0) first = col;
        last = col;
        indices[col - left] = sheet.ScanLine(static_cast<int>(sy))[sx];
      } else if (first >= 0) {
        break;
      }
    }
    // indices is filled at col − left, so the run starts at first − left in the buffer.
    if (first >= 0) writer.PutRow(ScanLine(row) + first, indices.data() + (first - left), last - first + 1);
  }
}

void TVantraBoard::DrawWave(int x, int y, double zoom, std::uint8_t phase, int period, int amplitude, int originX,
                            int originY, const TVantraRect& sourceRect, TVantraSheet& sheet) {
  // period divides the wave step, so zero or a negative period draws nothing.
  if (period <= 0) return;
  const int w = sourceRect.Width(), h = sourceRect.Height();
  const int reachX = static_cast<int>(std::trunc(originX * zoom));
  const int reachY = static_cast<int>(std::trunc(originY * zoom));
  const int left = x - reachX, top = y - reachY;
  const int destW = static_cast<int>(std::trunc(zoom * w)), destH = static_cast<int>(std::trunc(zoom * h));
  // The scale box spans twice the origin's reach; the column and row maps divide by it.
  const long long boxW = 2LL * reachX, boxH = 2LL * reachY;
  if (w <= 0 || h <= 0 || destW <= 0 || destH <= 0 || boxW <= 0 || boxH <= 0) return;

  // Columns map in order, so those inside the sheet form one run.
  std::vector<int> columns(static_cast<std::size_t>(destW));
  int firstColumn = destW, lastColumn = -1;
  for (int i = 0; i < destW; ++i) {
    // Source column from the scale box, capped at w − 1. With w 10, zoom 2 and originX 2 (reachX
    // 4, boxW 8, destW 20), i = 4 takes 10·4/8 = 5, and every i from 8 on is capped to 9.
    const int sx = sourceRect.Left + static_cast<int>(std::min<long long>(w - 1, w * static_cast<long long>(i) / boxW));
    columns[i] = sx;
    if (sx >= 0 && sx < sheet.GetWidth()) {
      firstColumn = std::min(firstColumn, i);
      lastColumn = i;
    }
  }
  if (lastColumn < 0) return;
  SyncBrightness(*this, sheet);
  const TPixelWriter writer(*this, sheet);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(destW));
  // Rows are clipped to the board once, here; columns are clipped per row, because each row has
  // its own shift.
  const int firstRow = std::max(0, -top), lastRow = std::min(destH, Height - top);
  for (int j = firstRow; j < lastRow; ++j) {
    const int sy = sourceRect.Top + static_cast<int>(std::min<long long>(h - 1, h * static_cast<long long>(j) / boxH));
    if (sy < 0 || sy >= sheet.GetHeight()) continue;
    // step advances 256 table entries per period rows of source: with h 100, destH 200, period 50
    // and j 100 it is 100·100·256/200/50 = 256, one whole turn. All factors are non-negative, so
    // the % 256 index stays in 0..255.
    const long long step = static_cast<long long>(h) * j * 256 / destH / period;
    const int shift = static_cast<int>(std::trunc(zoom * SinTable[(phase + step) % 256] * amplitude));
    const int rowLeft = left + shift;
    // Each row's run is clipped three ways: at the board's left edge (−rowLeft), at its right edge
    // (Width − rowLeft) and to the columns that lie inside the sheet.
    const int first = std::max({0, -rowLeft, firstColumn}), last = std::min({destW, Width - rowLeft, lastColumn + 1});
    if (first >= last) continue;
    const std::uint8_t* in = sheet.ScanLine(sy);
    for (int i = first; i < last; ++i) indices[i] = in[columns[i]];
    writer.PutRow(ScanLine(top + j) + rowLeft + first, indices.data() + first, last - first);
  }
}
