/*
 * Keeps character-set sheets in four parallel vectors with the same indexing: names, sheets, ready
 * copies and used flags. A sheet is loaded on first request and found again by name after that.
 * Callers mark sheets through Load, clear the marks with ClearUsed and drop unmarked ones with
 * Purge; erasing shifts the indices after it, so anyone holding an index must check the name
 * again. DrawCharacter cuts one 24x32 cell from a sheet and sinks its lower rows into bushes. For
 * fully opaque draws it goes through ReadyFor and BlitReady, which keep the sheet as pre-coloured
 * 16-bit pixels with a mask.
 */
#include "world/GR_CharSet.h"

#include <algorithm>
#include <cstring>

#include "graphics/VantraImage.h"

namespace {

constexpr int kCellWidth = 24;
constexpr int kCellHeight = 32;
// Purge removes entries only while at least this many are cached.
constexpr std::size_t kKeptUnused = 20;

}  // namespace

int TKelCharSetGraphic::IndexOf(const std::string& name) const {
  const auto found = std::find(Names.begin(), Names.end(), name);
  return found == Names.end() ? -1 : static_cast<int>(found - Names.begin());
}

int TKelCharSetGraphic::Load(const std::string& name) {
  int index = IndexOf(name);
  if (index < 0) {
    // The sheet is sized on both sides of the load, so it ends up 288x256 whatever the picture's
    // own size.
    auto sheet = std::make_unique<TVantraSheet>(kCharSheetWidth, kCharSheetHeight);
    LoadPictureAsset(*sheet, Folders, FindAsset(Folders, name, "CharSet", kImageExtensions));
    sheet->SetSize(kCharSheetWidth, kCharSheetHeight);
    Names.push_back(name);
    Sheets.push_back(std::move(sheet));
    // All four vectors grow together, so one index addresses the same entry in each.
    ReadySheets.push_back(std::make_unique<TReadySheet>());
    Used.push_back(true);
    index = Count() - 1;
  }
  Used[index] = true;
  return index;
}

int TKelCharSetGraphic::LoadPicture(const std::string& name, const TVantraBitmap& picture) {
  int index = IndexOf(name);
  if (index < 0) {
    Names.push_back(name);
    Sheets.push_back(std::make_unique<TVantraSheet>(kCharSheetWidth, kCharSheetHeight));
    ReadySheets.push_back(std::make_unique<TReadySheet>());
    Used.push_back(true);
    index = Count() - 1;
  }
  // The ready copy is reset after this, so the next opaque draw rebuilds from the new pixels
  // instead of showing the old picture.
  Sheets[index]->LoadFromBitmap(picture, 0, 0);
  *ReadySheets[index] = TReadySheet();
  Used[index] = true;
  return index;
}

void TKelCharSetGraphic::ClearUsed() { std::fill(Used.begin(), Used.end(), false); }

void TKelCharSetGraphic::Purge() {
  std::size_t i = 0;
  // The loop stops one short of the end, so the last entry is never examined or removed. An erase
  // moves the next entry into slot i, which is why i only advances past used entries.
  while (i + 1 < Names.size()) {
    if (Used[i]) {
      ++i;
      continue;
    }
    // Stops once fewer than 20 remain. For example, 22 entries with five unused lose only the
    // first three unused ones found (22 to 21, to 20, to 19).
    if (Names.size() < kKeptUnused) break;
    Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(i));
    Sheets.erase(Sheets.begin() + static_cast<std::ptrdiff_t>(i));
    ReadySheets.erase(ReadySheets.begin() + static_cast<std::ptrdiff_t>(i));
    Used.erase(Used.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TKelCharSetGraphic::Clear() {
  Names.clear();
  Sheets.clear();
  ReadySheets.clear();
  Used.clear();
  ColorKey = false;
  Transparency = 0;
  Grey = false;
}

void TKelCharSetGraphic::DrawCharacter(TVantraBoard& board, int x, int y, int bush, int frame, int facing,
                                       int charIndex, int sheetIndex) {
  if (sheetIndex < 0 || sheetIndex >= Count()) return;
  TVantraSheet& sheet = *Sheets[sheetIndex];
  // Every character drawn from this sheet shares it, so the key, tone, brightness and opacity are
  // set on each draw, and opacity is put back to 255 at the end.
  sheet.Transparent = ColorKey;
  sheet.OwnColor.SetTone(100, 100, 100, Grey ? 0 : 100, true);
  // Frames 0 to 3 map to columns 0, 1, 2, 1, so frames 1 and 3 draw the same middle cell.
  const int column = frame == 3 ? 1 : std::clamp(frame, 0, 2);
  const int index = std::clamp(charIndex, 0, 7);
  // The eight characters sit four across and two down. Each is a 72x128 block of three frame
  // columns by four facing rows. For example, charIndex 5, frame 2, facing 3 gives left 72+48 =
  // 120 and top 128+96 = 224.
  const int left = (index % 4) * 72 + column * kCellWidth;
  const int top = (index / 4) * 128 + std::clamp(facing, 0, 3) * kCellHeight;
  // Each transparency level takes away 30, so level 7 draws at 45.
  const int opacity = 255 - 30 * std::clamp(Transparency, 0, 7);
  const int cellX = x - kCellWidth / 2, cellY = y - kCellHeight;
  // Rows below the split are sunk into the bush: drawn at half opacity.
  int split = kCellHeight;
  // Bush 1 sinks the lowest 11 rows, bush 2 the lowest 16, and bush 3 or more the whole cell.
  if (bush == 1) split = 21;
  else if (bush == 2) split = 16;
  else if (bush >= 3) split = 0;
  // A change in board brightness rebuilds the colour table, and ReadyFor then notices the new
  // table.
  if (sheet.Brightness != board.Brightness) {
    sheet.Brightness = board.Brightness;
    sheet.BuildColorTable();
  }
  if (split > 0) {
    const TVantraRect upper{left, top, left + kCellWidth, top + split};
    // The ready copy carries no opacity, so only fully opaque draws may use it. A null result
    // falls back to the sheet's own drawing.
    TReadySheet* ready = opacity >= 255 ? ReadyFor(sheetIndex) : nullptr;
    if (ready != nullptr) {
      BlitReady(board, cellX, cellY, upper, *ready, sheet.Transparent);
    } else {
      sheet.Opacity = opacity;
      board.Draw(cellX, cellY, upper, sheet);
    }
  }
  if (split < kCellHeight) {
    sheet.Opacity = opacity / 2;
    board.Draw(cellX, cellY + split, {left, top + split, left + kCellWidth, top + kCellHeight}, sheet);
  }
  sheet.Opacity = 255;
}

TKelCharSetGraphic::TReadySheet* TKelCharSetGraphic::ReadyFor(int index) {
  const TVantraSheet& sheet = *Sheets[index];
  TReadySheet& ready = *ReadySheets[index];
  // The first test reuses the copy when the sheet's table has not changed since the copy last
  // matched it. The second covers a table that changed but ended with the same colours: the copy
  // still fits, and only its stamp is updated.
  if (ready.Valid && sheet.TableChanges == ready.TableChanges) return &ready;
  if (ready.Valid && sheet.ColorTable == ready.Table) {
    ready.TableChanges = sheet.TableChanges;
    return &ready;
  }
  // A new table must be seen on two calls in a row before the copy is rebuilt. A table that keeps
  // changing, as during a flash, stays on the slower path instead of rebuilding every frame.
  if (!(ready.HasPending && sheet.ColorTable == ready.Pending)) {
    ready.Pending = sheet.ColorTable;
    ready.HasPending = true;
    return nullptr;
  }
  const int width = sheet.GetWidth(), height = sheet.GetHeight();
  ready.Pixels.SetSize(width, height);
  ready.Mask.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = sheet.ScanLine(y);
    std::uint16_t* out = ready.Pixels.ScanLine(y);
    std::uint16_t* mask = ready.Mask.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      out[x] = sheet.ColorTable[in[x]];
      // Index 0 is the colour key. Its mask is zero, and keyed blits leave the board untouched
      // there.
      mask[x] = in[x] != 0 ? 0xFFFF : 0;
    }
  }
  ready.Table = sheet.ColorTable;
  ready.TableChanges = sheet.TableChanges;
  ready.Valid = true;
  ready.HasPending = false;
  return &ready;
}

void TKelCharSetGraphic::BlitReady(TVantraBoard& board, int x, int y, const TVantraRect& source,
                                   const TReadySheet& ready, bool keyed) {
  TVantraRect src = source;
  // ClipCopy trims src and moves x and y to the part that lies inside both the ready pixels and
  // the board. When nothing is left, nothing is drawn.
  if (!ClipCopy(x, y, src, ready.Pixels.GetWidth(), ready.Pixels.GetHeight(), board.GetWidth(), board.GetHeight()))
    return;
  const int stride = ready.Pixels.GetWidth();
  const std::uint16_t* in = ready.Pixels.ScanLine(src.Top) + src.Left;
  std::uint16_t* out = board.ScanLine(y) + x;
  // Unkeyed rows are copied whole, at two bytes per pixel.
  if (!keyed) {
    for (int row = 0; row < src.Height(); ++row)
      std::memcpy(out + row * board.GetWidth(), in + row * stride, static_cast<std::size_t>(src.Width()) * 2);
    return;
  }
  // The mask is laid out like the pixels, so the pixel pointer's offset also locates the mask.
  board.Rows->Masked(out, board.GetWidth(), in, ready.Mask.data() + (in - ready.Pixels.ScanLine(0)), stride,
                     src.Width(), src.Height());
}
