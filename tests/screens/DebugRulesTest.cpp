#include <gtest/gtest.h>

#include "screens/LS_Debug.h"

namespace {

TEST(DebugRules, PagesRunThroughTheSwitchesIntoTheVariablesAndBack) {
  // 150 switches (two pages) and 250 variables (three pages); the cursor on row 3.
  constexpr int kSwitches = 150, kVariables = 250, kRow = 3;
  struct Step {
    int direction;
    int mode, group;
  };
  TKelDebugPosition position;
  position.SwitchGroup = kRow;
  const Step forward[] = {
      {1, dmSwitches, 13},    // switches 101-200, of which 101-150 exist
      {1, dmVariables, 3},    // the first page of variables
      {1, dmVariables, 13},
      {1, dmVariables, 23},
      {1, dmSwitches, 3},     // round to the first page of switches
      {-1, dmVariables, 23},  // back from the first page: the last page of variables
      {-1, dmVariables, 13},
      {-1, dmVariables, 3},
      {-1, dmSwitches, 13},   // the last page of switches
  };
  for (const Step& step : forward) {
    StepDebugPage(position, step.direction, kRow, kSwitches, kVariables);
    EXPECT_EQ(position.DebugMode, step.mode);
    EXPECT_EQ(position.Group(), step.group);
  }
  // A table without entries still has its one page.
  TKelDebugPosition empty;
  StepDebugPage(empty, -1, 0, 10, 0);
  EXPECT_EQ(empty.DebugMode, dmVariables);
  EXPECT_EQ(empty.Group(), 0);
}

TEST(DebugRules, TheNumberInputTurnsDigitsAndTheSign) {
  EXPECT_EQ(DebugValueText(123), "+000123");
  EXPECT_EQ(DebugValueText(-45), "-000045");
  EXPECT_EQ(DebugValueText(0), "+000000");
  EXPECT_EQ(DebugValueText(1234567), "+999999");  // six digits show no more
  struct Case {
    std::int32_t value;
    int index, direction;
    std::int32_t after;
  };
  const Case cases[] = {
      {123, 0, 1, -123},      // the sign
      {-123, 0, -1, 123},
      {9, 6, 1, 0},           // a digit up from 9
      {0, 6, -1, 9},          // and down from 0
      {-5, 6, 1, -6},         // digits of a negative number
      {999999, 1, 1, 99999},
      {123, 4, 1, 223},
      {0, 0, 1, 0},           // no minus zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepDebugValue(c.value, c.index, c.direction), c.after) << c.value << " at " << c.index;
}

}  // namespace
