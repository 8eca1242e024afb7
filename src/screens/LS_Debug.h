#pragma once
// The debug screen of test play (F9 on the map or in a battle): every switch
// and variable of the database in pages of 100, a switch toggled with Decide,
// a variable set through a signed six-digit number.

#include <cstdint>
#include <string>

#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

class TKelDataBase;
class TKelgSystem;

enum TKelDebugMode : std::uint8_t { dmSwitches, dmVariables };

// Where the screen stands: the mode and each mode's group (group g holds the
// entries 10g + 1 .. 10g + 10; g div 10 is the page, g mod 10 the row).
struct TKelDebugPosition {
  std::uint8_t DebugMode = dmSwitches;
  std::int32_t SwitchGroup = 0;
  std::int32_t VariableGroup = 0;

  std::int32_t& Group() { return DebugMode == dmSwitches ? SwitchGroup : VariableGroup; }
  std::int32_t Group() const { return DebugMode == dmSwitches ? SwitchGroup : VariableGroup; }
};

// The next page (+1) or the previous one (-1), on from the last page of one
// mode to the first of the other and back; `row` is the group's row on its page.
void StepDebugPage(TKelDebugPosition& position, int direction, int row, std::int32_t switchCount,
                   std::int32_t variableCount);
// The text of the number input: the sign and six digits.
std::string DebugValueText(std::int32_t value);
// The value after Up (+1) or Down (-1) on character `index` of the text:
// the sign negates, a digit turns round within 0..9.
std::int32_t StepDebugValue(std::int32_t value, int index, int direction);

// What the two lists show of the game.
struct TKelDebugGame {
  const TKelDataBase& DataBase;
  TKelgSystem& System;
  TKelDebugPosition& Position;
  // The highest id of each table: the ids the screen offers.
  std::int32_t SwitchCount() const;
  std::int32_t VariableCount() const;
};

class TKelDebugLeftWindow : public TKelWindow {
public:
  TKelDebugLeftWindow(const TKelWindowServices& services, const TKelDebugGame& game);
  void DrawItem(int x, int y, int index) override;

private:
  const TKelDebugGame& Game;
};

class TKelDebugRightWindow : public TKelWindow {
public:
  TKelDebugRightWindow(const TKelWindowServices& services, const TKelDebugGame& game);
  void DrawItem(int x, int y, int index) override;
  // The id of the entry at `row` of the current group; 0 past the table.
  std::int32_t EntryAt(int row) const;

private:
  const TKelDebugGame& Game;
};

class TKelDebugValueWindow : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  void Open(std::int32_t value);
  void Refresh() override;
  void Update() override;

  std::int32_t Value = 0;
};

class TKelDebugScene : public TKelScene {
  // Kept between visits and across a restart.
  TKelDebugPosition Position;
  TKelDebugGame Game;

public:
  explicit TKelDebugScene(TKelProgram& program);
  void Reset() override;
  void Update() override;
  void Draw() override;
  void DumpState(nlohmann::json& state) const override;

  void Prepare();
  void Leave();

  const TKelDebugPosition& DebugPosition() const { return Position; }
  int DebugRightIndex = 0;
  bool Prepared = false;
  TKelDebugLeftWindow LeftWindow;
  TKelDebugRightWindow RightWindow;
  TKelDebugValueWindow ValueWindow;

private:
  void RefreshLists();
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
};
