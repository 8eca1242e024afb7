#pragma once
// The battle scene's own windows: the command lists, the party's status
// rows (also the ally target list), the living enemies to aim at, and the
// four lines of the battle's running commentary.

#include <array>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

class TKelgPartyInfo;
class TKelgPlayer;
class TKelgMonster;

// A short list of words, each in its own colour.
class TKelBattleCommandWindow : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  struct TEntry {
    std::string Text;
    int Color = 0;
  };
  // At (x, 160), 76 × 80, open at once.
  void Open(int x, std::vector<TEntry> entries);
  void DrawItem(int x, int y, int index) override;

private:
  std::vector<TEntry> Entries;
};

// One row per party member: name, condition, HP and MP.
class TKelBattleStatusWindow : public TKelWindow {
public:
  TKelBattleStatusWindow(const TKelWindowServices& services, const TKelgPartyInfo& party, const TKelgPlayer& heroes);
  // At (x, 160), 244 × 80, open at once.
  void Open(int x);
  void DrawItem(int x, int y, int index) override;
  // Redrawn when a shown value changed.
  void Update() override;

private:
  std::string Snapshot() const;

  const TKelgPartyInfo& Party;
  const TKelgPlayer& Heroes;
  std::string Shown;
};

// The present enemies that still live, in troop order.
class TKelBattleMonsterWindow : public TKelWindow {
public:
  TKelBattleMonsterWindow(const TKelWindowServices& services, const TKelgMonster& troop);
  void Open();
  void DrawItem(int x, int y, int index) override;
  // The troop position under the cursor, -1 when the list is empty.
  int SelectedTroopIndex() const;

private:
  const TKelgMonster& Troop;
  std::vector<int> Listed;
};

// Four lines of text across the bottom of the screen.
class TKelBattleMessageWindow : public TKelWindow {
public:
  static constexpr int kLines = 4;
  using TKelWindow::TKelWindow;
  // Shown and empty.
  void ResetLines();
  // Line 0..3; any other raises the scene's assertion.
  void SetLine(int line, const std::string& text);
  // Empties lines from..3.
  void ClearFrom(int from);
  const std::string& Line(int line) const { return Lines[static_cast<std::size_t>(line)]; }
  void DrawItem(int x, int y, int index) override;
  void Release() override;

private:
  std::array<std::string, kLines> Lines;
};
