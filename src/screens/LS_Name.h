#pragma once
// Name entry: a hero's new name picked from two pages of kana, at most six
// two-byte characters.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/VantraSheet.h"
#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

inline constexpr int kNameTableRows = 9;
inline constexpr int kNameTableColumns = 10;
inline constexpr int kNameMaxBytes = 12;
inline constexpr int kNamePageColumn = 6, kNameConfirmColumn = 8, kNameCommandRow = 8;

// The text of a cell of the character table: a two-byte character, a
// command ("<...>"), a one-byte text or empty. Empty outside the table.
std::string_view NameTableCell(int page, int column, int row);
// The leading run of whole two-byte characters, at most six of them.
std::string FilterName(std::string_view text);

struct TKelNameCursor {
  int Column = 0;
  int Row = 0;
};
enum TKelNameMove : std::uint8_t { nmDown, nmUp, nmRight, nmLeft };
// One step of the cursor over the table: rows and columns wrap, empty cells
// are passed over.
TKelNameCursor MoveNameCursor(int page, TKelNameCursor cursor, TKelNameMove move);

// The name typed so far: six cells with the cursor after the last character.
class TKelNameViewWindow : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  void Setup();
  void SetName(std::string_view text);
  void Refresh() override;
  TVantraRect GetCursorRect(int index) const override;
  TVantraRect GetItemRect(int index) const override;

  std::string Name;
};

// The character table; the cursor moves over its cells.
class TKelNameInputWindow : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  void Setup();
  void SetPage(int page);
  void MoveTo(int column, int row);
  void MoveCursor() override;
  void Refresh() override;
  void DrawItem(int x, int y, int index) override;
  TVantraRect GetCursorRect(int index) const override;
  TVantraRect GetItemRect(int index) const override;
  std::string_view Cell() const { return NameTableCell(Page, Column, Row); }

  int Column = 0;
  int Row = 0;
  int Page = 0;
};

class TKelNameScene : public TKelScene {
public:
  explicit TKelNameScene(TKelProgram& program);
  void Reset() override;
  void Update() override;
  void Draw() override;
  void DumpState(nlohmann::json& state) const override;

  // Inputs, filled by the name-entry command.
  std::int32_t HeroId = 0;
  std::int32_t TablePage = 0;
  bool ShowCurrentName = false;

  bool Started = false;
  TKelWindow FaceWindow;
  TKelNameViewWindow NameView;
  TKelNameInputWindow Input;
  TVantraSheet FaceSheet{48, 48};

private:
  void Start();
  void Close();
  std::string CurrentName() const;
};
