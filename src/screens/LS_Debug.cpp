#include "screens/LS_Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

namespace {

constexpr int kRows = 10;
constexpr int kGroupsPerPage = 10;
constexpr int kEntriesPerPage = 100;
constexpr int kDigits = 6;
constexpr std::int32_t kValueLimit = 999999;
constexpr char kThinSpace = '\x01';

std::int32_t LastKey(const TCatalog& table) {
  const TCatalogItem* last = table.ItemAt(table.Count() - 1);
  return last != nullptr ? std::max(last->Key, 0) : 0;
}

std::string Format(const char* format, std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---- Rules ----

void StepDebugPage(TKelDebugPosition& position, int direction, int row, std::int32_t switchCount,
                   std::int32_t variableCount) {
  const bool switches = position.DebugMode == dmSwitches;
  const std::int32_t count = switches ? switchCount : variableCount;
  const std::int32_t otherCount = switches ? variableCount : switchCount;
  std::int32_t& group = position.Group();
  const std::int32_t page = group / kGroupsPerPage;
  const std::uint8_t otherMode = switches ? dmVariables : dmSwitches;
  std::int32_t& otherGroup = switches ? position.VariableGroup : position.SwitchGroup;
  if (direction > 0) {
    if (page < (count - 1) / kEntriesPerPage) {
      group += kGroupsPerPage;
    } else {
      position.DebugMode = otherMode;
      otherGroup = row;
    }
  } else {
    if (page > 0) {
      group -= kGroupsPerPage;
    } else {
      position.DebugMode = otherMode;
      otherGroup = (otherCount - 1) / kEntriesPerPage * kGroupsPerPage + row;
    }
  }
}

std::string DebugValueText(std::int32_t value) {
  value = std::clamp(value, -kValueLimit, kValueLimit);
  return (value < 0 ? "-" : "+") + Format("%.6d", std::abs(value));
}

std::int32_t StepDebugValue(std::int32_t value, int index, int direction) {
  std::string text = DebugValueText(value);
  if (index <= 0) return -std::clamp(value, -kValueLimit, kValueLimit);
  if (index > kDigits) return std::clamp(value, -kValueLimit, kValueLimit);
  char& digit = text[static_cast<std::size_t>(index)];
  digit = static_cast<char>('0' + ((digit - '0') + direction + 10) % 10);
  const std::int32_t magnitude = std::atoi(text.c_str() + 1);
  return text[0] == '-' ? -magnitude : magnitude;
}

std::int32_t TKelDebugGame::SwitchCount() const { return LastKey(DataBase.KelSwitch); }
std::int32_t TKelDebugGame::VariableCount() const { return LastKey(DataBase.KelVariable); }

// ---- Windows ----

TKelDebugLeftWindow::TKelDebugLeftWindow(const TKelWindowServices& services, const TKelDebugGame& game)
    : TKelWindow(services), Game(game) {}

void TKelDebugLeftWindow::DrawItem(int x, int y, int index) {
  const std::int32_t first = Game.Position.Group() / kGroupsPerPage * kEntriesPerPage + kRows * index;
  std::string label(1, Game.Position.DebugMode == dmSwitches ? 'S' : 'V');
  label += kThinSpace;
  label += '[';
  label += kThinSpace;
  label += Format("%.4d", first + 1) + "-" + Format("%.4d", first + kRows);
  label += kThinSpace;
  label += ']';
  DrawText(x, y, false, 0, label);
}

TKelDebugRightWindow::TKelDebugRightWindow(const TKelWindowServices& services, const TKelDebugGame& game)
    : TKelWindow(services), Game(game) {}

std::int32_t TKelDebugRightWindow::EntryAt(int row) const {
  const std::int32_t id = kRows * Game.Position.Group() + row + 1;
  const bool switches = Game.Position.DebugMode == dmSwitches;
  return id <= (switches ? Game.SwitchCount() : Game.VariableCount()) ? id : 0;
}

void TKelDebugRightWindow::DrawItem(int x, int y, int index) {
  const std::int32_t id = EntryAt(index);
  if (id == 0) return;
  if (Game.Position.DebugMode == dmSwitches) {
    const TKelSwitchItem* entry = Game.DataBase.KelSwitch.Find(id);
    char text[16];
    std::snprintf(text, sizeof text, "%.4d:", id);
    DrawText(x, y, false, 0, text + (entry != nullptr ? entry->Name : std::string()));
    DrawText(x + 172, y, false, 0, Game.System.Switch(id) != 0 ? "[ ON ]" : "[\x01OFF\x01]");
  } else {
    const TKelVariableItem* entry = Game.DataBase.KelVariable.Find(id);
    char text[16];
    std::snprintf(text, sizeof text, "%.4d:", id);
    DrawText(x, y, false, 0, text + (entry != nullptr ? entry->Name : std::string()));
    DrawText(x + 160, y, false, 0, Format("%8d", Game.System.Variable(id)));
  }
}

void TKelDebugValueWindow::Open(std::int32_t value) {
  Columns = kDigits + 1;
  Setup(120, 104, 94, 32, false);
  ItemCount = kDigits + 1;
  ItemWidth = 6;
  ColumnWidth = 12;
  Value = std::clamp(value, -kValueLimit, kValueLimit);
  Index = kDigits;
  Refresh();
  SetActive(true);
}

void TKelDebugValueWindow::Refresh() {
  TKelWindow::Refresh();
  if (!Exists()) return;
  const std::string text = DebugValueText(Value);
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    DrawText(12 * i + MarginX, 8, true, 0, text.substr(static_cast<std::size_t>(i), 1));
  ComposeItem(Index, true);
}

void TKelDebugValueWindow::Update() {
  TKelWindow::Update();
  if (!IsReady() || !Active) return;
  const TMultiInput& input = Services.Input;
  std::int32_t value = Value;
  if (input.Repeated(ibUp)) value = StepDebugValue(value, Index, 1);
  if (input.Repeated(ibDown)) value = StepDebugValue(value, Index, -1);
  if (value == Value) return;
  Value = value;
  Services.Sound.PlayCursorSound();
  Refresh();
}

// ---- The scene ----

TKelDebugScene::TKelDebugScene(TKelProgram& program)
    : TKelScene(program),
      Game{*program.DataBase, program.SaveData->System, Position},
      LeftWindow(WindowServices(), Game),
      RightWindow(WindowServices(), Game),
      ValueWindow(WindowServices()) {
  Reset();
}

void TKelDebugScene::Reset() {
  TKelScene::Reset();
  Prepared = false;
  LeftWindow.Release();
  RightWindow.Release();
  ValueWindow.Release();
}

void TKelDebugScene::Prepare() {
  Prepared = true;
  LeftWindow.Setup(0, 32, 96, 176, false);
  LeftWindow.SetActive(true);
  LeftWindow.SetIndex(Position.Group() % kGroupsPerPage);
  RightWindow.Setup(96, 32, 224, 176, false);
  RightWindow.SetIndex(DebugRightIndex);
  LeftWindow.Refresh();
  RightWindow.Refresh();
  LeftWindow.ComposeItem(LeftWindow.Index, true);
}

void TKelDebugScene::RefreshLists() {
  LeftWindow.Refresh();
  RightWindow.Refresh();
  LeftWindow.SetActive(true);
}

void TKelDebugScene::Leave() {
  DebugRightIndex = RightWindow.Index;
  Reset();
  TKelgSaveData& game = *Program.SaveData;
  SwitchTo(game.Monster.Count() > 0 ? scBattle : scField);
  // Switches changed here take effect on the map at once.
  game.Map.RefreshEvents();
}

void TKelDebugScene::Update() {
  if (!Prepared) Prepare();
  enum { wLeft, wRight, wValue } front = ValueWindow.Exists() ? wValue : LeftWindow.Active ? wLeft : wRight;
  LeftWindow.Update();
  RightWindow.Update();
  if (ValueWindow.Exists()) ValueWindow.Update();
  switch (front) {
    case wLeft: UpdateLeft(); break;
    case wRight: UpdateRight(); break;
    case wValue: UpdateValue(); break;
  }
}

void TKelDebugScene::UpdateLeft() {
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  std::int32_t& group = Position.Group();
  if (LeftWindow.Index != group % kGroupsPerPage) {
    group = group / kGroupsPerPage * kGroupsPerPage + LeftWindow.Index;
    RightWindow.Refresh();
  }
  if (input.Repeated(ibRight) || input.Repeated(ibLeft)) {
    system.PlayCursorSound();
    StepDebugPage(Position, input.Repeated(ibRight) ? 1 : -1, LeftWindow.Index, Game.SwitchCount(),
                  Game.VariableCount());
    RefreshLists();
  } else if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    LeftWindow.SetActive(false);
    RightWindow.SetActive(true);
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    Leave();
  }
}

void TKelDebugScene::UpdateRight() {
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    const std::int32_t id = RightWindow.EntryAt(RightWindow.Index);
    if (id == 0) return;
    system.PlaySystemSound(ssDecision);
    if (Position.DebugMode == dmSwitches) {
      system.SetSwitch(id, system.Switch(id) != 0 ? 0 : 1);
      RightWindow.Refresh();
      RightWindow.SetActive(true);
    } else {
      RightWindow.SetActive(false);
      ValueWindow.Open(system.Variable(id));
    }
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    LeftWindow.SetActive(true);
    RightWindow.SetCursorVisible(false);
  }
}

void TKelDebugScene::UpdateValue() {
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    ValueWindow.Release();
    const std::int32_t id = RightWindow.EntryAt(RightWindow.Index);
    if (id != 0) system.SetVariable(id, ValueWindow.Value);
    RightWindow.Refresh();
    RightWindow.SetActive(true);
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    ValueWindow.Release();
    RightWindow.SetActive(true);
  }
}

void TKelDebugScene::Draw() {
  if (!Prepared) return;
  TVantraBoard& board = BackBuffer();
  board.FillRect({0, 0, 320, 240}, System().Graphic().BackgroundColor());
  LeftWindow.Draw(board);
  RightWindow.Draw(board);
  ValueWindow.Draw(board);
}

void TKelDebugScene::DumpState(nlohmann::json& state) const {
  if (!Prepared) return;
  const char* front = ValueWindow.Exists() ? "Value" : LeftWindow.Active ? "Left" : "Right";
  const int cursor = ValueWindow.Exists() ? ValueWindow.Index : LeftWindow.Active ? LeftWindow.Index : RightWindow.Index;
  nlohmann::json& debug = state["Debug"];
  debug = {{"DebugMode", Position.DebugMode}, {"Page", Position.Group() / kGroupsPerPage},
           {"Group", Position.Group()},       {"Cursor", cursor},
           {"Window", front},                 {"EntryId", RightWindow.EntryAt(RightWindow.Index)}};
  if (ValueWindow.Exists()) debug["Value"] = ValueWindow.Value;
}
