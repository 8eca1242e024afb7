// The fast row loops against the plain ones: rows of every length and
// alignment, then whole random scenes drawn both ways in every form and
// pixel mode. Any pixel that differs is a fault of the fast loops.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/VantraSheet.h"

namespace {

using VantraRows::Fast;
using VantraRows::Plain;

// Indices with long runs of 0 and of colour, as pictures have, and lone pixels.
std::vector<std::uint8_t> RandomIndices(std::mt19937& random, int count) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(count));
  int i = 0;
  // Runs are 1 to 20 long. The inner loop also stops at count, so the last run may be cut short,
  // and a count of 0 gives an empty vector.
  while (i < count) {
    const int run = std::uniform_int_distribution<int>(1, 20)(random);
    // Kind 0 fills the run with zeros, kind 1 with any index 0..255, and kind 2 with indices 0..3,
    // so zeros also turn up singly among colours.
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    for (int k = 0; k < run && i < count; ++k, ++i)
      indices[i] = kind == 0 ? 0 : static_cast<std::uint8_t>(random() % (kind == 1 ? 256 : 4));
  }
  return indices;
}

std::vector<std::uint16_t> RandomPixels(std::mt19937& random, int count) {
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(count));
  // mt19937 yields 32 bits and the cast keeps the low 16, so any 16-bit pixel value can occur.
  for (auto& pixel : pixels) pixel = static_cast<std::uint16_t>(random());
  return pixels;
}

TEST(RowLoops, FastRowsEqualPlainRowsAtEveryLengthAndOffset) {
  // A fixed seed gives every round the same data on every run, so a failure can be replayed
  // exactly.
  std::mt19937 random(7);
  std::vector<std::uint16_t> table(256);
  for (int round = 0; round < 3000; ++round) {
    // The colour table is redrawn each round, so the loops are compared under 3000 different
    // tables.
    for (auto& entry : table) entry = static_cast<std::uint16_t>(random());
    // count cycles through 0..69 and offset through 0..8 independently. Round 75, for example,
    // gives count 5 at offset 3. Together they cover empty rows and start pointers shifted by up
    // to eight pixels.
    const int count = round % 70, offset = round % 9;
    // Every buffer is count + offset long and the loops start at offset. Because whole vectors are
    // compared, anything written outside the drawn span must also agree between the two loop sets.
    const auto in = RandomIndices(random, count + offset);
    const auto board = RandomPixels(random, count + offset);
    const auto ready = RandomPixels(random, count + offset);
    std::vector<std::uint16_t> mask(static_cast<std::size_t>(count + offset));
    // The mask is 0xFFFF wherever the index is non-zero and 0 elsewhere, so it follows the same
    // runs as the indices.
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = in[i] != 0 ? 0xFFFF : 0;
    // Alpha covers 1..256, the same range the blend cases below reach at both ends.
    const int alpha = std::uniform_int_distribution<int>(1, 256)(random);
    SCOPED_TRACE("count " + std::to_string(count) + ", offset " + std::to_string(offset) + ", alpha " +
                 std::to_string(alpha));
    for (int loop = 0; loop < 4; ++loop) {
      // Both outputs start from one copy of the board for each form, so each form is compared from
      // identical pixels.
      auto plain = board, fast = board;
      auto run = [&](const VantraRows::TRowSet& rows, std::vector<std::uint16_t>& out) {
        std::uint16_t* to = out.data() + offset;
        const std::uint8_t* from = in.data() + offset;
        if (loop == 0) rows.Opaque(to, from, count, table.data());
        if (loop == 1) rows.Keyed(to, from, count, table.data());
        if (loop == 2) rows.Blended(to, from, count, table.data(), alpha);
        // Form 3 takes its pixels from ready and the mask instead of from the table and the
        // indices.
        if (loop == 3) rows.Masked(to, 0, ready.data() + offset, mask.data() + offset, 0, count, 1);
      };
      run(Plain, plain);
      run(Fast, fast);
      // ASSERT ends the test at the first mismatch, and the trace above names the count, offset
      // and alpha that caused it.
      ASSERT_EQ(plain, fast) << "loop " << loop;
    }
  }
}

TEST(RowLoops, BlendWeighsEachFieldAndKeepsItsRange) {
  struct TCase {
    std::uint16_t Dst, Src;
    int Alpha;
    std::uint16_t Expected;
  };
  const TCase cases[] = {
      {0x0000, 0xFFFF, 256, 0xFFFF},  // full weight reaches the top of every field
      {0xFFFF, 0x0000, 1, 0xFFFF},    // (0·1 + 31·256) div 256 = 31, 63 likewise
      {0xFFFF, 0xFFFF, 128, 0xFFFF},  // 31·257 div 256 stays 31: no carry between fields
      {0x0000, 0xFFFF, 1, 0x0000},
      // (10·128 + 20·129) div 256 = 15, (20·128 + 40·129) div 256 = 30, (30·128 + 10·129) div 256 = 20
      {static_cast<std::uint16_t>(20 << 11 | 40 << 5 | 10), static_cast<std::uint16_t>(10 << 11 | 20 << 5 | 30), 128,
       static_cast<std::uint16_t>(15 << 11 | 30 << 5 | 20)},
  };
  // Each case is checked once through BlendPixel and once through Fast.Blended. In the second
  // check, table[1] maps every index of a nine-pixel row to Src, so every pixel must equal the
  // single-pixel result.
  for (const TCase& c : cases) {
    EXPECT_EQ(VantraRows::BlendPixel(c.Dst, c.Src, c.Alpha), c.Expected) << c.Dst << " " << c.Src << " " << c.Alpha;
    std::uint16_t row[9];
    std::fill(std::begin(row), std::end(row), c.Dst);
    std::uint8_t in[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::uint16_t table[256] = {};
    table[1] = c.Src;
    Fast.Blended(row, in, 9, table, c.Alpha);
    for (std::uint16_t pixel : row) EXPECT_EQ(pixel, c.Expected);
  }
}

// Random pictures drawn with random places, sizes, zooms, angles, waves,
// brightness and pixel modes, once with each set of loops.
TEST(RowLoops, RandomScenesDrawTheSameWithFastAndPlainLoops) {
  std::mt19937 random(11);
  // number returns a value in the inclusive range low..high, as uniform_int_distribution does.
  auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int scene = 0; scene < 300; ++scene) {
    TVantraBoard plain(number(1, 90), number(1, 70));
    for (int y = 0; y < plain.GetHeight(); ++y)
      for (int x = 0; x < plain.GetWidth(); ++x) plain.ScanLine(y)[x] = static_cast<std::uint16_t>(random());
    // fast is copied from plain after the random fill, so both boards start equal pixel for pixel
    // and differ only in their row loops.
    TVantraBoard fast = plain;
    plain.Rows = &Plain;
    fast.Rows = &Fast;
    // One scene in five gets a brightness of 0..200 and the rest get 100; both boards always share
    // the same value.
    plain.Brightness = fast.Brightness = number(0, 4) == 0 ? number(0, 200) : 100;
    for (int drawing = 0; drawing < 6; ++drawing) {
      TVantraSheet sheet(number(1, 60), number(1, 50));
      for (int i = 0; i < 256; ++i)
        sheet.SetPaletteEntry(i, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                              static_cast<std::uint8_t>(random()));
      for (int y = 0; y < sheet.GetHeight(); ++y) {
        const auto row = RandomIndices(random, sheet.GetWidth());
        std::memcpy(sheet.ScanLine(y), row.data(), row.size());
      }
      sheet.Transparent = number(0, 1) == 1;
      // Two sheets in three have opacity 255; the rest draw from -5..254, which reaches below
      // zero.
      sheet.Opacity = number(0, 2) == 0 ? 255 : number(-5, 254);
      // Source rectangles, places, sizes and origins reach past the sheet and board edges and into
      // zero or negative sizes, so those drawings are compared as well.
      const TVantraRect source{number(-10, 20), number(-10, 20), number(0, 70), number(0, 60)};
      const int x = number(-40, 100), y = number(-40, 80), form = number(0, 4);
      const double zoom = number(1, 30) / 10.0;
      const auto angle = static_cast<std::uint8_t>(random());
      const int width = number(-5, 80), height = number(-5, 60), originX = number(0, 30), originY = number(0, 30);
      const int period = number(0, 40), amplitude = number(0, 20);
      SCOPED_TRACE("scene " + std::to_string(scene) + ", drawing " + std::to_string(drawing) + ", form " +
                   std::to_string(form));
      // Both boards get the same drawing with the same values, one after the other.
      for (TVantraBoard* board : {&plain, &fast}) {
        if (form == 0) board->Draw(x, y, source, sheet);
        if (form == 1) board->StretchDraw({x, y, x + width, y + height}, sheet, source);
        if (form == 2) board->DrawZoom(x, y, zoom, originX, originY, source, sheet);
        if (form == 3) board->DrawRotate(x, y, zoom, angle, originX, originY, source, sheet);
        if (form == 4) board->DrawWave(x, y, zoom, angle, period, amplitude, originX, originY, source, sheet);
      }
      // Pixels are 16-bit, so each row is GetWidth() * 2 bytes.
      for (int row = 0; row < plain.GetHeight(); ++row)
        ASSERT_EQ(0, std::memcmp(plain.ScanLine(row), fast.ScanLine(row), plain.GetWidth() * 2u)) << "row " << row;
    }
  }
}

}  // namespace
