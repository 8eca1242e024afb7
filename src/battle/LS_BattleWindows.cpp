/*
 * Defines the battle scene's four list windows, all of which share one pattern: Setup places the
 * window, ItemCount sets how many rows there are, and Refresh redraws them through DrawItem once
 * per row. The command window draws its caller's entries. The status window rebuilds a text
 * snapshot on each Update and redraws only when that snapshot differs from what was last drawn.
 * The monster window maps its cursor rows back to troop positions. The message window keeps four
 * lines that it shows on demand and empties on Release.
 */
#include "battle/LS_BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "battle/LGD_Monster.h"
#include "data/StreamUtils.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace {

// Every battle window sits in the same strip at y 160 with height 80; only x and width differ.
constexpr int kWindowY = 160;
constexpr int kWindowHeight = 80;
constexpr int kCommandWidth = 76;
constexpr int kStatusWidth = 244;
constexpr int kMonsterWidth = 136;
constexpr int kScreenWidth = 320;
constexpr int kWordColor = 1;
// Column offsets of a status row from the name.
constexpr int kConditionX = 82, kHpWordX = 138, kHpX = 150, kMaxHpX = 168, kMpWordX = 198, kMpX = 210;

// Fills a 32-byte buffer, which is ample for one int; for example, Format("%3d", 7) gives "  7".
std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---- Commands ----

void TKelBattleCommandWindow::Open(int x, std::vector<TEntry> entries) {
  // The entries are stored before Refresh, because Refresh draws each row from Entries through
  // DrawItem.
  Entries = std::move(entries);
  Setup(x, kWindowY, kCommandWidth, kWindowHeight, false);
  ItemCount = static_cast<int>(Entries.size());
  Refresh();
}

void TKelBattleCommandWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(Entries.size())) return;
  const TEntry& entry = Entries[static_cast<std::size_t>(index)];
  DrawText(x, y, false, entry.Color, entry.Text);
}

// ---- Party status ----

TKelBattleStatusWindow::TKelBattleStatusWindow(const TKelWindowServices& services, const TKelgPartyInfo& party,
                                               const TKelgPlayer& heroes)
    : TKelWindow(services), Party(party), Heroes(heroes) {}

void TKelBattleStatusWindow::Open(int x) {
  Setup(x, kWindowY, kStatusWidth, kWindowHeight, false);
  ItemCount = Party.MemberCount();
  // Storing the snapshot here means the first Update after opening finds no change and does not
  // redraw.
  Shown = Snapshot();
  Refresh();
}

// Joins every shown member's name, condition, condition colour, HP, MaxHP, SP and MaxSP into one
// string. The newline and space separators keep adjacent fields from running together. HPWord,
// SPWord, HPColor and SPColor are not part of it, so a change to those alone does not trigger a
// redraw.
std::string TKelBattleStatusWindow::Snapshot() const {
  std::string values;
  for (int i = 0; i < Party.MemberCount(); ++i) {
    const TKelHeroStatusLine line = Heroes.StatusLine(Party.MemberId(i));
    values += line.Name + '\n' + line.Condition + '\n' + std::to_string(line.ConditionColor) + ' ' +
              std::to_string(line.HP) + ' ' + std::to_string(line.MaxHP) + ' ' + std::to_string(line.SP) + ' ' +
              std::to_string(line.MaxSP) + '\n';
  }
  return values;
}

void TKelBattleStatusWindow::Update() {
  TKelWindow::Update();
  // A window that is not open is neither compared nor redrawn.
  if (!Exists()) return;
  std::string now = Snapshot();
  if (now == Shown) return;
  Shown = std::move(now);
  // The party may have grown or shrunk since the last draw, so the row count is reset before
  // redrawing.
  ItemCount = Party.MemberCount();
  Refresh();
}

void TKelBattleStatusWindow::DrawItem(int x, int y, int index) {
  if (index >= Party.MemberCount()) return;
  const TKelHeroStatusLine line = Heroes.StatusLine(Party.MemberId(index));
  DrawText(x, y, false, 0, line.Name);
  DrawText(x + kConditionX, y, false, line.ConditionColor, line.Condition);
  DrawText(x + kHpWordX, y, false, kWordColor, line.HPWord);
  DrawText(x + kHpX, y, false, line.HPColor, Format("%3d", line.HP));
  // The slash comes before the padding, so a MaxHP of 45 draws as "/ 45".
  DrawText(x + kMaxHpX, y, false, 0, Format("/%3d", line.MaxHP));
  DrawText(x + kMpWordX, y, false, kWordColor, line.SPWord);
  DrawText(x + kMpX, y, false, line.SPColor, Format("%3d", line.SP));
}

// ---- Enemy targets ----

TKelBattleMonsterWindow::TKelBattleMonsterWindow(const TKelWindowServices& services, const TKelgMonster& troop)
    : TKelWindow(services), Troop(troop) {}

void TKelBattleMonsterWindow::Open() {
  Listed.clear();
  // Only living monsters are listed, by troop position; for example, if monsters 0 and 2 of three
  // live, Listed is {0, 2}.
  for (int i = 0; i < Troop.Count(); ++i)
    if (Troop.ItemAt(i)->IsAlive()) Listed.push_back(i);
  Setup(0, kWindowY, kMonsterWidth, kWindowHeight, false);
  ItemCount = static_cast<int>(Listed.size());
  Refresh();
}

void TKelBattleMonsterWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(Listed.size())) return;
  DrawText(x, y, false, 0, Troop.ItemAt(Listed[static_cast<std::size_t>(index)])->GetName());
}

int TKelBattleMonsterWindow::SelectedTroopIndex() const {
  // With Listed {0, 2}, a cursor on row 1 yields troop position 2; a cursor outside the list
  // yields -1.
  return Index >= 0 && Index < static_cast<int>(Listed.size()) ? Listed[static_cast<std::size_t>(Index)] : -1;
}

// ---- Battle lines ----

void TKelBattleMessageWindow::ResetLines() {
  for (std::string& line : Lines) line.clear();
  Setup(0, kWindowY, kScreenWidth, kWindowHeight, false);
  ItemCount = kLines;
  Refresh();
}

void TKelBattleMessageWindow::SetLine(int line, const std::string& text) {
  // Checks the range before writing, so an out-of-range line never touches Lines.
  if (line < 0 || line >= kLines) throw EKelAssertion("LS_Battle", 276);
  Lines[static_cast<std::size_t>(line)] = text;
  // A closed window is opened here without clearing the other lines, so text set earlier still
  // shows.
  if (!Exists()) {
    Setup(0, kWindowY, kScreenWidth, kWindowHeight, false);
    ItemCount = kLines;
  }
  Refresh();
}

void TKelBattleMessageWindow::ClearFrom(int from) {
  bool changed = false;
  // A negative start is clamped to 0; a start of kLines or more clears nothing.
  for (int i = std::max(from, 0); i < kLines; ++i) {
    changed = changed || !Lines[static_cast<std::size_t>(i)].empty();
    Lines[static_cast<std::size_t>(i)].clear();
  }
  // Redraws only if a non-empty line was cleared and the window is shown.
  if (changed && Exists()) Refresh();
}

void TKelBattleMessageWindow::DrawItem(int x, int y, int index) {
  if (index >= 0 && index < kLines) DrawText(x, y, false, 0, Lines[static_cast<std::size_t>(index)]);
}

void TKelBattleMessageWindow::Release() {
  TKelWindow::Release();
  // Emptying the lines after release means a later SetLine reopens the window without old text.
  for (std::string& line : Lines) line.clear();
}
