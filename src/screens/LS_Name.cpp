#include "screens/LS_Name.h"

#include <array>

#include <nlohmann/json.hpp>

#include "data/CodePage.h"
#include "graphics/VantraDraw.h"
#include "shell/MultiInput.h"
#include "shell/StateText.h"
#include "state/LGD_SaveData.h"
#include "ui/GameFont.h"

namespace {

constexpr int kFadeStep = 20;
constexpr int kMaxCharacters = kNameMaxBytes / 2;
constexpr int kCellHeight = 16;
constexpr int kCellWidth = 12;
constexpr int kCommandWidth = 36;

using TTablePage = std::array<std::array<const char*, kNameTableColumns>, kNameTableRows>;

// Shift-JIS kana; the one-byte cells of row 0 offer nothing a name keeps.
constexpr std::array<TTablePage, 2> kTable = {{
    {{  // hiragana
        {"A ", "B ", "C ", "D ", "E", "F ", "\x82\xAC", "\x82\xAE", "\x82\xB0", "\x82\xB2"},  // ぎ ぐ げ ご
        {"\x82\xA9", "\x82\xAB", "\x82\xAD", "\x82\xAF", "\x82\xB1", "\x82\xB4", "\x82\xB6", "\x82\xB8", "\x82\xBA",
         "\x82\xBC"},  // か き く け こ ざ じ ず ぜ ぞ
        {"\x82\xB3", "\x82\xB5", "\x82\xB7", "\x82\xB9", "\x82\xBB", "\x82\xBE", "\x82\xC0", "\x82\xC3", "\x82\xC5",
         "\x82\xC7"},  // さ し す せ そ だ ぢ づ で ど
        {"\x82\xBD", "\x82\xBF", "\x82\xC2", "\x82\xC4", "\x82\xC6", "\x82\xCE", "\x82\xD1", "\x82\xD4", "\x82\xD7",
         "\x82\xDA"},  // た ち つ て と ば び ぶ べ ぼ
        {"\x82\xC8", "\x82\xC9", "\x82\xCA", "\x82\xCB", "\x82\xCC", "\x82\xCF", "\x82\xD2", "\x82\xD5", "\x82\xD8",
         "\x82\xDB"},  // な に ぬ ね の ぱ ぴ ぷ ぺ ぽ
        {"\x82\xCD", "\x82\xD0", "\x82\xD3", "\x82\xD6", "\x82\xD9", "\x82\x9F", "\x82\xA1", "\x82\xA3", "\x82\xA5",
         "\x82\xA7"},  // は ひ ふ へ ほ ぁ ぃ ぅ ぇ ぉ
        {"\x82\xDC", "\x82\xDD", "\x82\xDE", "\x82\xDF", "\x82\xE0", "\x82\xC1", "\x82\xE1", "\x82\xE3", "\x82\xE5",
         "\x82\xEC"},  // ま み む め も っ ゃ ゅ ょ ゎ
        {"\x82\xE2", "\x82\xE4", "\x82\xE6", "\x82\xED", "\x82\xF1", "\x81\x5B", "\x81\x60", "\x81\x45", "\x81\x81",
         "\x81\x99"},  // や ゆ よ わ ん ー ～ ・ ＝ ☆
        {"\x82\xE7", "\x82\xE8", "\x82\xE9", "\x82\xEA", "\x82\xEB", "\x83\x94", "<KaNa>", "", "<Okey>",
         ""},  // ら り る れ ろ ヴ
    }},
    {{  // katakana
        {"a ", "b", "\x83\x45", "\x83\x47", "\x83\x49", "\x83\x4B", "\x83\x4D", "\x83\x4F", "  ",
         "\x83\x53"},  // ウ エ オ ガ ギ グ ゴ
        {"\x83\x4A", "\x83\x4C", "\x83\x4E", "\x83\x50", "\x83\x52", "\x83\x55", "\x83\x57", "\x83\x59", "\x83\x5B",
         "\x83\x5D"},  // カ キ ク ケ コ ザ ジ ズ ゼ ゾ
        {"\x83\x54", "\x83\x56", "\x83\x58", "\x83\x5A", "\x83\x5C", "\x83\x5F", "\x83\x61", "\x83\x64", "\x83\x66",
         "\x83\x68"},  // サ シ ス セ ソ ダ ヂ ヅ デ ド
        {"\x83\x5E", "\x83\x60", "\x83\x63", "\x83\x65", "\x83\x67", "\x83\x6F", "\x83\x72", "\x83\x75", "\x83\x78",
         "\x83\x7B"},  // タ チ ツ テ ト バ ビ ブ ベ ボ
        {"\x83\x69", "\x83\x6A", "\x83\x6B", "\x83\x6C", "\x83\x6D", "\x83\x70", "\x83\x73", "\x83\x76", "\x83\x79",
         "\x83\x7C"},  // ナ ニ ヌ ネ ノ パ ピ プ ペ ポ
        {"\x83\x6E", "\x83\x71", "\x83\x74", "\x83\x77", "\x83\x7A", "\x83\x40", "\x83\x42", "\x83\x44", "\x83\x46",
         "\x83\x48"},  // ハ ヒ フ ヘ ホ ァ ィ ゥ ェ ォ
        {"\x83\x7D", "\x83\x7E", "\x83\x80", "\x83\x81", "\x83\x82", "\x83\x62", "\x83\x83", "\x83\x85", "\x83\x87",
         "\x83\x8E"},  // マ ミ ム メ モ ッ ャ ュ ョ ヮ
        {"\x83\x84", "\x83\x86", "\x83\x88", "\x83\x8F", "\x83\x93", "\x81\x5B", "\x81\x60", "\x81\x45", "\x81\x81",
         "\x81\x99"},  // ヤ ユ ヨ ワ ン ー ～ ・ ＝ ☆
        {"\x83\x89", "\x83\x8A", "\x83\x8B", "\x83\x8C", "\x83\x8D", "\x83\x94", "<Kana>", "", "<Okey>",
         ""},  // ラ リ ル レ ロ ヴ
    }},
}};

int CellX(int column) { return column < 5 ? 8 + 24 * column : 14 + 24 * column; }
int CellY(int row) { return 8 + kCellHeight * row; }
int Wrap(int value, int count) { return (value % count + count) % count; }

}  // namespace

std::string_view NameTableCell(int page, int column, int row) {
  if (page < 0 || page > 1 || column < 0 || column >= kNameTableColumns || row < 0 || row >= kNameTableRows)
    return {};
  return kTable[static_cast<std::size_t>(page)][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string FilterName(std::string_view text) {
  // A character counts only when both of its bytes are there: a name never
  // ends in half a character, here or in a save.
  std::size_t kept = 0;
  while (kept / 2 < kMaxCharacters && kept + 2 <= text.size() &&
         GameCodePage().IsLead(static_cast<std::uint8_t>(text[kept])))
    kept += 2;
  return std::string(text.substr(0, kept));
}

TKelNameCursor MoveNameCursor(int page, TKelNameCursor cursor, TKelNameMove move) {
  const auto empty = [page](const TKelNameCursor& c) { return NameTableCell(page, c.Column, c.Row).empty(); };
  switch (move) {
    case nmDown: cursor.Row = Wrap(cursor.Row + 1, kNameTableRows); break;
    case nmUp: cursor.Row = Wrap(cursor.Row - 1, kNameTableRows); break;
    case nmRight: cursor.Column = Wrap(cursor.Column + 1, kNameTableColumns); break;
    case nmLeft: cursor.Column = Wrap(cursor.Column - 1, kNameTableColumns); break;
  }
  if (!empty(cursor)) return cursor;
  if (move == nmRight) cursor.Column = Wrap(cursor.Column + 1, kNameTableColumns);
  if (move == nmLeft) cursor.Column = Wrap(cursor.Column - 1, kNameTableColumns);
  if (empty(cursor)) cursor.Column = Wrap(cursor.Column - 1, kNameTableColumns);
  return cursor;
}

// ---- The name ----

void TKelNameViewWindow::Setup() {
  TKelWindow::Setup(96, 40, 192, 32, false);
  ItemCount = 1;
  Name.clear();
  SetCursorVisible(true);
}

void TKelNameViewWindow::SetName(std::string_view text) {
  Name = FilterName(text);
  Refresh();
}

void TKelNameViewWindow::Refresh() {
  TKelWindow::Refresh();
  if (!Exists()) return;
  for (int i = 0; i < kMaxCharacters; ++i) {
    const std::size_t at = static_cast<std::size_t>(2 * i);
    DrawText(48 + 16 * i, 8, true, 0, at + 2 <= Name.size() ? Name.substr(at, 2) : std::string("__"));
  }
  ComposeItem(0, true);
}

TVantraRect TKelNameViewWindow::GetCursorRect(int) const {
  const int x = 48 + 16 * static_cast<int>(Name.size() / 2);
  return {x, 8, x + kCellWidth, 8 + kCellHeight};
}

TVantraRect TKelNameViewWindow::GetItemRect(int index) const { return GetCursorRect(index); }

// ---- The table ----

void TKelNameInputWindow::Setup() {
  Columns = kNameTableColumns;
  TKelWindow::Setup(32, 72, 256, 160, false);
  ItemCount = kNameTableColumns * kNameTableRows;
  Column = Row = 0;
  Index = 0;
  SetActive(true);
}

void TKelNameInputWindow::SetPage(int page) {
  Page = page != 0 ? 1 : 0;
  Refresh();
}

void TKelNameInputWindow::MoveTo(int column, int row) {
  ComposeItem(Index, false);
  Column = column;
  Row = row;
  Index = Row * kNameTableColumns + Column;
  CursorTimer = 0;
  ComposeItem(Index, true);
}

void TKelNameInputWindow::MoveCursor() {
  const TMultiInput& input = Services.Input;
  TKelNameCursor cursor{Column, Row};
  if (input.Repeated(ibDown)) cursor = MoveNameCursor(Page, cursor, nmDown);
  if (input.Repeated(ibUp)) cursor = MoveNameCursor(Page, cursor, nmUp);
  if (input.Repeated(ibRight)) cursor = MoveNameCursor(Page, cursor, nmRight);
  if (input.Repeated(ibLeft)) cursor = MoveNameCursor(Page, cursor, nmLeft);
  Column = cursor.Column;
  Row = cursor.Row;
  // The window base plays the cursor sound and redraws when the index changed.
  Index = Row * kNameTableColumns + Column;
}

void TKelNameInputWindow::Refresh() {
  TKelWindow::Refresh();
  if (Exists()) ComposeItem(Index, true);
}

void TKelNameInputWindow::DrawItem(int, int, int index) {
  const int column = index % kNameTableColumns;
  const int row = index / kNameTableColumns;
  DrawText(CellX(column), CellY(row), false, 0, NameTableCell(Page, column, row));
}

TVantraRect TKelNameInputWindow::GetCursorRect(int index) const {
  const int column = index % kNameTableColumns;
  const int row = index / kNameTableColumns;
  const int width = NameTableCell(Page, column, row).starts_with('<') ? kCommandWidth : kCellWidth;
  return {CellX(column), CellY(row), CellX(column) + width, CellY(row) + kCellHeight};
}

TVantraRect TKelNameInputWindow::GetItemRect(int index) const { return GetCursorRect(index); }

// ---- The scene ----

TKelNameScene::TKelNameScene(TKelProgram& program)
    : TKelScene(program), FaceWindow(WindowServices()), NameView(WindowServices()), Input(WindowServices()) {
  Reset();
}

void TKelNameScene::Reset() {
  TKelScene::Reset();
  Started = false;
  FaceWindow.Release();
  NameView.Release();
  Input.Release();
  FaceSheet.Clear();
  FaceSheet.SetSize(48, 48);
  HeroId = 0;
  TablePage = 0;
  ShowCurrentName = false;
}

std::string TKelNameScene::CurrentName() const { return Program.SaveData->Player.ById(HeroId).GetName(); }

void TKelNameScene::Start() {
  const TKelgPlayerItem& hero = Program.SaveData->Player.ById(HeroId);
  FaceSheet.Clear();
  FaceSheet.SetSize(48, 48);
  if (!hero.FaceName().empty())
    LoadFaceCell(FaceSheet, Program.Folders, FindAsset(Program.Folders, hero.FaceName(), "FaceSet", kImageExtensions),
                 hero.FaceIndex());
  FaceSheet.Transparent = true;
  BackBuffer().Clear();
  Program.Draw->Present();
  Started = true;
  FaceWindow.Setup(32, 8, 64, 64, false);
  NameView.Setup();
  Input.Setup();
  Input.SetPage(TablePage);
  Input.MoveTo(0, 0);
  NameView.SetName(ShowCurrentName ? CurrentName() : std::string());
  FadeIn(kFadeStep);
}

void TKelNameScene::Close() {
  FadeOut(kFadeStep);
  BackBuffer().Clear();
  Program.Draw->Present();
  Reset();
  SwitchTo(scField);
}

void TKelNameScene::Update() {
  if (!Started) {
    Start();
    return;
  }
  NameView.Update();
  Input.Update();
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    if (Input.Row == kNameCommandRow && Input.Column == kNameConfirmColumn) {
      system.PlaySystemSound(ssDecision);
      if (NameView.Name.empty()) {
        NameView.SetName(CurrentName());
        return;
      }
      Program.SaveData->Player.ById(HeroId).SetName(NameView.Name);
      Close();
    } else if (Input.Row == kNameCommandRow && Input.Column == kNamePageColumn) {
      system.PlaySystemSound(ssDecision);
      TablePage = 1 - Input.Page;
      Input.SetPage(TablePage);
    } else if (NameView.Name.size() > kNameMaxBytes - 2) {
      system.PlaySystemSound(ssBuzzer);
    } else {
      system.PlaySystemSound(ssDecision);
      NameView.SetName(NameView.Name + std::string(Input.Cell()));
      if (NameView.Name.size() == kNameMaxBytes) Input.MoveTo(kNameConfirmColumn, kNameCommandRow);
    }
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    if (NameView.Name.size() > 1) NameView.SetName(NameView.Name.substr(0, NameView.Name.size() - 2));
  }
}

void TKelNameScene::Draw() {
  if (!Started) return;
  TVantraBoard& board = BackBuffer();
  board.FillRect({0, 0, 320, 240}, System().Graphic().BackgroundColor());
  FaceWindow.Draw(board);
  NameView.Draw(board);
  Input.Draw(board);
  board.Draw(40, 16, FaceSheet.GetBounds(), FaceSheet);
}

void TKelNameScene::DumpState(nlohmann::json& state) const {
  if (!Started) return;
  state["NameEntry"] = {{"HeroId", HeroId},          {"Name", StateText(NameView.Name)}, {"Page", Input.Page},
                        {"Column", Input.Column},    {"Row", Input.Row}};
}
