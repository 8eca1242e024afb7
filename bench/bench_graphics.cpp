// Picture speed: sheet drawing in each pixel mode beside pixman compositing
// the same indexed picture onto r5g6b5, turned and waved drawing, and PNG
// decoding beside libpng.

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FrameCopy.h"
#include "graphics/VantraImage.h"
#include "graphics/VantraPng.h"
#include "graphics/VantraSheet.h"

namespace {

// Every buffer, pixman image, PNG header and row loop below assumes these sizes; the rotate and
// wave tests use a 160 x 120 sheet but still draw onto a board of this size.
constexpr int kWidth = 320, kHeight = 240;

// A picture like a game's: areas of flat colour, gradients and index 0 holes.
void PaintPicture(TVantraSheet& sheet) {
  // Entry i gets red i*3, green 255-i and blue i*7, each cut to 8 bits; entry 100, for example, is
  // (44, 155, 188).
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 7));
  // A fixed seed makes every call paint the same pixels, so the sheet, pixman and libpng runs all
  // work on one identical picture.
  std::uint32_t noise = 99;
  for (int y = 0; y < sheet.GetHeight(); ++y)
    for (int x = 0; x < sheet.GetWidth(); ++x) {
      // A linear congruential step that wraps modulo 2^32 through unsigned arithmetic.
      noise = noise * 1664525 + 1013904223;
      // A 16 x 16 cell becomes an index 0 hole when its column plus row is a multiple of 3; other
      // pixels get a diagonal gradient, e.g. x=20, y=10 gives cell sum 1, so index 30/3 = 10.
      int index = ((x / 16 + y / 16) % 3 == 0) ? 0 : (x + y) / 3 % 256;
      // When the top four bits are zero (about one pixel in sixteen), a random index replaces the
      // pixel, holes included.
      if ((noise >> 28) == 0) index = static_cast<int>(noise >> 20) & 255;
      sheet.ScanLine(y)[x] = static_cast<std::uint8_t>(index);
    }
  // Runs only after every palette entry and pixel is set.
  sheet.BuildColorTable();
}

// Passed as the benchmark argument; TPixmanDraw only tells kBlended apart from the rest.
enum TMode { kOpaque, kTransparent, kBlended };

// The same picture through pixman: SRC for opaque (and, lacking a colour
// key, for transparent), OVER with a constant mask for blended.
class TPixmanDraw {
public:
  TPixmanDraw(const TVantraSheet& sheet, int mode)
      : Indexed(std::make_unique<pixman_indexed_t>()), SourceBits(kWidth * kHeight / 4), DestBits(kWidth * kHeight / 2) {
    std::memset(Indexed.get(), 0, sizeof(pixman_indexed_t));
    for (int i = 0; i < 256; ++i)
      Indexed->rgba[i] = 0xFF000000u | (sheet.Palette[i].R << 16) | (sheet.Palette[i].G << 8) | sheet.Palette[i].B;
    // One copy of kWidth*kHeight bytes from row 0 needs the sheet's rows to lie back to back with
    // a stride of kWidth.
    std::memcpy(SourceBits.data(), sheet.ScanLine(0), kWidth * kHeight);
    Source = pixman_image_create_bits(PIXMAN_c8, kWidth, kHeight, SourceBits.data(), kWidth);
    pixman_image_set_indexed(Source, Indexed.get());
    // Strides are in bytes: one per pixel for the source, two for r5g6b5.
    Dest = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, DestBits.data(), kWidth * 2);
    const bool blended = mode == kBlended;
    // pixman channels are 16-bit; 161*257 = 41377 scales 8-bit 161 the way 255*257 gives 65535, an
    // alpha near the sheet's Opacity of 160.
    const pixman_color_t maskColor = {0, 0, 0, static_cast<std::uint16_t>(161 * 257)};
    Mask = blended ? pixman_image_create_solid_fill(&maskColor) : nullptr;
    Op = blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  }
  ~TPixmanDraw() {
    // Mask is created only in blended mode.
    if (Mask) pixman_image_unref(Mask);
    pixman_image_unref(Dest);
    pixman_image_unref(Source);
  }
  void Draw() {
    pixman_image_composite32(Op, Source, Mask, Dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(DestBits.data());
    benchmark::ClobberMemory();
  }
  // Processor seconds of one composite.
  double Seconds() {
    // Many rounds average out the coarse resolution of std::clock.
    constexpr int kRounds = 300;
    const double start = CpuSeconds();
    for (int i = 0; i < kRounds; ++i) Draw();
    return (CpuSeconds() - start) / kRounds;
  }

private:
  std::unique_ptr<pixman_indexed_t> Indexed;
  std::vector<std::uint32_t> SourceBits, DestBits;
  pixman_image_t *Source = nullptr, *Dest = nullptr, *Mask = nullptr;
  pixman_op_t Op = PIXMAN_OP_SRC;
};

// Each mode as frame copies, with its goal, and as a share of pixman's time
// for the same picture measured in the same run (below 1: ahead).
void BM_SheetDraw(benchmark::State& state) {
  // One of the TMode values registered below.
  const int mode = static_cast<int>(state.range(0));
  TVantraSheet sheet(kWidth, kHeight);
  PaintPicture(sheet);
  sheet.Transparent = mode == kTransparent;
  sheet.Opacity = mode == kBlended ? 160 : 255;
  TVantraBoard board(kWidth, kHeight);
  // Processor time is taken beside the framework's own timer so the result can be compared with
  // pixman's processor time.
  const double start = CpuSeconds();
  for (auto _ : state) {
    board.Draw(0, 0, sheet.GetBounds(), sheet);
    benchmark::DoNotOptimize(board.ScanLine(0));
    benchmark::ClobberMemory();
  }
  const double perDraw = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // Frame-copy goals: 15 for blended, 6 for opaque and transparent.
  ReportFrameCopies(state, perDraw, mode == kBlended ? 15 : 6);
  TPixmanDraw pixman(sheet, mode);
  // pixman is timed after the loop on the same picture under the same load; a share of 0.8 means
  // 80% of pixman's time.
  const double share = perDraw / pixman.Seconds();
  state.counters["of_pixman"] = share;
  // Replaces the label from ReportFrameCopies, so being behind pixman shows MISSED even within the
  // copy goal.
  if (share >= 1) state.SetLabel("goal <= " + std::to_string(mode == kBlended ? 15 : 6) + " copies, behind pixman (MISSED)");
}
BENCHMARK(BM_SheetDraw)->Arg(kOpaque)->Arg(kTransparent)->Arg(kBlended)->ArgName("mode");

void BM_PixmanComposite(benchmark::State& state) {
  TVantraSheet sheet(kWidth, kHeight);
  PaintPicture(sheet);
  // Only opaque and blended are registered; transparent would composite exactly as opaque.
  TPixmanDraw pixman(sheet, static_cast<int>(state.range(0)));
  for (auto _ : state) pixman.Draw();
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PixmanComposite)->Arg(kOpaque)->Arg(kBlended)->ArgName("mode");

void BM_DrawRotate(benchmark::State& state) {
  TVantraSheet sheet(160, 120);
  PaintPicture(sheet);
  sheet.Transparent = true;
  TVantraBoard board(kWidth, kHeight);
  // The uint8_t wraps at 256, so the angle cycles for any number of iterations.
  std::uint8_t angle = 0;
  for (auto _ : state) {
    // Pivot 80, 60 is the sheet's centre, placed at the board's centre at scale 1.5.
    board.DrawRotate(160, 120, 1.5, angle += 7, 80, 60, sheet.GetBounds(), sheet);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawRotate);

void BM_DrawWave(benchmark::State& state) {
  TVantraSheet sheet(160, 120);
  PaintPicture(sheet);
  sheet.Transparent = true;
  TVantraBoard board(kWidth, kHeight);
  std::uint8_t phase = 0;
  for (auto _ : state) {
    board.DrawWave(160, 120, 1.5, phase += 5, 32, 16, 80, 60, sheet.GetBounds(), sheet);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawWave);

// libpng's write callback appends each block to the vector given as the io pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// An 8-bit 320 x 240 PNG as a common encoder writes it (adaptive filters).
const std::vector<std::uint8_t>& TestPng() {
  // Encoded once on first use, keeping PNG encoding out of every timed loop.
  static const std::vector<std::uint8_t> file = [] {
    TVantraSheet sheet(kWidth, kHeight);
    PaintPicture(sheet);
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {sheet.Palette[i].R, sheet.Palette[i].G, sheet.Palette[i].B};
    png_set_PLTE(png, info, palette.data(), 256);
    // Lets libpng pick a filter per row, the adaptive filtering a common encoder does.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    // Each row is kWidth palette indices, matching the 8-bit palette header.
    for (int y = 0; y < kHeight; ++y) png_write_row(png, sheet.ScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
  }();
  return file;
}


struct TMemorySource {
  const std::vector<std::uint8_t>* File;
  std::size_t Offset;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<TMemorySource*>(png_get_io_ptr(png));
  // Advances Offset so the next call continues where this one stopped.
  std::memcpy(data, source->File->data() + source->Offset, length);
  source->Offset += length;
}

void DecodeWithLibpng(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& pixels) {
  TMemorySource source{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  // Rows land directly at y*kWidth, so pixels must hold kWidth*kHeight bytes.
  for (int y = 0; y < kHeight; ++y) png_read_row(png, pixels.data() + y * kWidth, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

// Our decoding as a share of libpng's time for the same file in the same run.
void BM_DecodePng(benchmark::State& state) {
  const auto& file = TestPng();
  const double start = CpuSeconds();
  for (auto _ : state) {
    TVantraBitmap bitmap;
    ReadPng(bitmap, file);
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  }
  const double ours = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  // libpng's time is measured after our loop, over a fixed 200 decodes of the same file.
  constexpr int kRounds = 200;
  const double libpngStart = CpuSeconds();
  for (int i = 0; i < kRounds; ++i) DecodeWithLibpng(file, pixels);
  // Below 1.0 means our decoder took less processor time per file than libpng.
  const double share = ours / ((CpuSeconds() - libpngStart) / kRounds);
  state.counters["of_libpng"] = share;
  state.SetLabel(std::string("goal <= 1.0 of libpng") + (share <= 1.0 ? "" : " (MISSED)"));
}
BENCHMARK(BM_DecodePng);

void BM_DecodePngLibpng(benchmark::State& state) {
  const auto& file = TestPng();
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  for (auto _ : state) DecodeWithLibpng(file, pixels);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DecodePngLibpng);

}  // namespace
