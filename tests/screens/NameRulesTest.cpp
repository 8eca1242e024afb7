/*
 * Checks the name-entry rules directly, without running the game: how `FilterName` trims typed
 * text, how `MoveNameCursor` wraps and skips empty cells, and what `NameTableCell` returns for
 * each page, column and row. The cases work as tables, and each failure is tagged with its
 * description.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/LS_Name.h"

namespace {

const std::string kA = "\x82\xA0";  // あ
const std::string kKa = "\x82\xA9";  // か

// Concatenates `n` copies of `text`; an `n` of zero or less gives an empty string.
std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(NameRules, ANameKeepsOnlyItsLeadingWholeTwoByteCharactersAtMostSix) {
  struct Case {
    const char* what;
    std::string text, kept;
  };
  // Filtering stops at the first byte that does not begin a whole two-byte character and keeps at
  // most six. For example, eight kana (16 bytes) keep 12, and a letter pair ends the name after
  // the first kana.
  const Case cases[] = {
      {"empty", "", ""},
      {"a one-byte start", "Alex", ""},
      {"three kana", Times(kKa, 3), Times(kKa, 3)},
      {"three kana and one byte", Times(kKa, 3) + "A", Times(kKa, 3)},
      {"three kana and a lone lead byte", Times(kKa, 3) + "\x82", Times(kKa, 3)},
      {"kana, a letter pair, kana", kKa + "AB" + kA, kKa},
      {"six kana", Times(kA, 6), Times(kA, 6)},
      {"eight kana", Times(kA, 8), Times(kA, 6)},
      {"a one-byte cell added", Times(kKa, 2) + "A ", Times(kKa, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterName(c.text), c.kept) << c.what;
}

TEST(NameRules, TheCursorWrapsAndPassesOverEmptyCells) {
  struct Case {
    const char* what;
    int page;
    TKelNameCursor from;
    TKelNameMove move;
    TKelNameCursor to;
  };
  // In each cursor, the second value is the row: going up from row 0 lands on row 8. Empty cells
  // are passed over, so column 9 lands on column 8.
  const Case cases[] = {
      {"down onto the empty cell left of the confirm command", 0, {7, 7}, nmDown, {6, 8}},
      {"right from the page command over the gap", 0, {6, 8}, nmRight, {8, 8}},
      {"right from the confirm command round to the first column", 0, {8, 8}, nmRight, {0, 8}},
      {"left from the first column round to the confirm command", 1, {0, 8}, nmLeft, {8, 8}},
      {"left from the confirm command to the page command", 1, {8, 8}, nmLeft, {6, 8}},
      {"up from the top row to the bottom", 0, {0, 0}, nmUp, {0, 8}},
      {"up from the top onto an empty cell", 0, {9, 0}, nmUp, {8, 8}},
      {"down from the bottom to the top", 0, {3, 8}, nmDown, {3, 0}},
      {"right at the end of a row wraps", 0, {9, 3}, nmRight, {0, 3}},
  };
  for (const Case& c : cases) {
    const TKelNameCursor to = MoveNameCursor(c.page, c.from, c.move);
    EXPECT_EQ(to.Column, c.to.Column) << c.what;
    EXPECT_EQ(to.Row, c.to.Row) << c.what;
  }
}

TEST(NameRules, TheTablesHoldKanaCommandsAndTheirOneByteCells) {
  for (int page = 0; page < 2; ++page) {
    EXPECT_TRUE(NameTableCell(page, kNamePageColumn, kNameCommandRow).starts_with('<'));
    EXPECT_EQ(NameTableCell(page, kNameConfirmColumn, kNameCommandRow), "<Okey>");
    // Row 0 is skipped because it holds one-byte cells. On the command row only the first six
    // columns are kana, and each kana filters to exactly one two-byte character.
    for (int row = 1; row < kNameTableRows; ++row)
      for (int column = 0; column < (row == kNameCommandRow ? 6 : kNameTableColumns); ++column)
        EXPECT_EQ(FilterName(NameTableCell(page, column, row)).size(), 2u) << page << " " << column << " " << row;
  }
  EXPECT_EQ(NameTableCell(0, 0, 1), kKa);
  EXPECT_EQ(NameTableCell(1, 0, 1), "\x83\x4A");  // カ
  EXPECT_EQ(NameTableCell(0, 4, 0), "E");
  EXPECT_EQ(FilterName(NameTableCell(0, 0, 0)), "");
  // A column or page outside the table gives an empty cell.
  EXPECT_EQ(NameTableCell(0, 10, 0), "");
  EXPECT_EQ(NameTableCell(2, 0, 0), "");
}

}  // namespace
