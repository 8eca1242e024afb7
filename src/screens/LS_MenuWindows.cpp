/*
 * Implements the menu's own windows: the main screen's party rows, the target chooser with its two
 * info windows, the teleport list, the equipment screen and the quit question. Every window reads
 * the game through one shared TKelMenuGame (save data, database, map tree), so each Refresh
 * redraws from the current state rather than from a copy. The equipment screen's candidate list
 * drives the screen: in Update it runs either the slot window or its own list. While a candidate
 * is tried, it swaps the hero's equipment for a moment and restores the snapshot taken in
 * Remembered.
 */
#include "screens/LS_MenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_DataBase.h"
#include "data/LD_MapTree.h"
#include "state/LGD_SaveData.h"

namespace {

// Colour indices passed to DrawText; kWordColor marks fixed labels, and the higher and lower
// colours mark the equipment preview. kRowTextHeight is the height the cursor covers inside a
// 58-pixel row, so it spans the three text lines and not the gap below them.
constexpr int kWordColor = 1;
constexpr int kHigherColor = 2;
constexpr int kLowerColor = 3;
constexpr int kRowTextHeight = 48;

// Indices into KelVocabulary.Text; kVocabularyAttack and kVocabularyWeapon are bases that code
// offsets by parameter or slot number.
constexpr int kVocabularyExp = 127;
constexpr int kVocabularyLevel = 128;
constexpr int kVocabularyHp = 129;
constexpr int kVocabularyMp = 130;
constexpr int kVocabularyMpCost = 131;
constexpr int kVocabularyAttack = 132;
constexpr int kVocabularyWeapon = 136;
constexpr int kVocabularyShield = 137;
constexpr int kVocabularyItemsHeld = 92;
constexpr int kVocabularyQuitQuestion = 151;
constexpr int kVocabularyYes = 152;
constexpr int kVocabularyNo = 153;

// snprintf cuts anything past 31 characters, so the text always ends in a terminator; the format
// must take exactly one integer.
std::string Format(const char* format, std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Same as Format, but for formats that take two integers, with a 48-byte buffer.
std::string Format2(const char* format, std::int32_t a, std::int32_t b) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The party's rows share one shape: the cursor covers the texts of a row.
void ShapeRows(TKelWindow& window, int members, int itemWidth) {
  // One visible row per member and as many items as rows, so these lists never scroll. A 64-pixel
  // margin leaves the face column free.
  window.RowHeight = kMenuRowHeight;
  window.MarginX = 64;
  window.ItemWidth = itemWidth;
  window.ItemHeight = kRowTextHeight;
  window.VisibleRows = members;
  window.ItemCount = members;
}

void DrawFaces(TVantraBoard& target, const TKelWindow& window, TKelgPartyInfo& party) {
  // Nothing is drawn before the window is ready. Faces sit 8 pixels in from each row's corner;
  // member 2, for example, is drawn at Y + 2*58 + 8 = Y + 124.
  if (!window.IsReady()) return;
  for (int i = 0; i < party.MemberCount(); ++i) {
    // A hero without a face leaves the corner to the window.
    const TKelgPlayerItem* hero = party.Member(i);
    if (hero == nullptr || hero->FaceName().empty()) continue;
    TVantraSheet& face = party.FaceSheet(i);
    target.Draw(window.X + 8, window.Y + i * kMenuRowHeight + 8, face.GetBounds(), face);
  }
}

}  // namespace

// Example: now 10, after 12 gives kHigherColor (2); after 8 gives kLowerColor (3); equal values
// give colour 0.
int EquipPreviewColor(std::int32_t now, std::int32_t after) {
  if (after > now) return kHigherColor;
  if (after < now) return kLowerColor;
  return 0;
}

// ---- The main screen's status rows ----

TKelMenuStatusWindow1::TKelMenuStatusWindow1(const TKelWindowServices& services, const TKelMenuGame& game)
    : TKelWindow(services), Menu(game) {}

void TKelMenuStatusWindow1::Setup() {
  // The rows must be shaped before Refresh, because Refresh draws one row per member counted here.
  TKelWindow::Setup(88, 0, 232, 240, false);
  ShapeRows(*this, Menu.Game.PartyInfo.MemberCount(), 160);
  Refresh();
}

void TKelMenuStatusWindow1::Refresh() {
  TKelWindow::Refresh();
  if (!Exists()) return;
  const TKelgPartyInfo& party = Menu.Game.PartyInfo;
  const TKelVocabulary& words = Menu.DataBase.KelVocabulary;
  for (int a = 0; a < party.MemberCount(); ++a) {
    const TKelgPlayerItem* hero = party.Member(a);
    // A missing member leaves its row blank. Row positions come from the index a, so later members
    // keep their places.
    if (hero == nullptr) continue;
    const TKelHeroStatusLine line = Menu.Game.Player.StatusLine(hero->Key);
    const int y = a * kMenuRowHeight;
    DrawText(64, y + 8, true, 0, line.Name);
    DrawText(152, y + 8, true, 0, hero->Title());
    DrawText(64, y + 24, true, kWordColor, words.Text(kVocabularyLevel));
    DrawText(64, y + 40, true, kWordColor, words.Text(kVocabularyExp));
    DrawText(170, y + 24, true, kWordColor, words.Text(kVocabularyHp));
    DrawText(170, y + 40, true, kWordColor, words.Text(kVocabularyMp));
    DrawText(76, y + 24, true, 0, Format("%2d", line.Level));
    DrawText(106, y + 24, true, line.ConditionColor, line.Condition);
    // At or past the effective maximum level there is no next level, so dashes replace the exp
    // pair.
    const bool atTop = hero->Level >= hero->Record().EffectiveMaxLevel();
    DrawText(76, y + 40, true, 0, atTop ? "------/------" : Format2("%6d/%6d", hero->Exp, hero->ExpForNextLevel()));
    DrawText(182, y + 24, true, line.HPColor, Format("%3d", line.HP));
    DrawText(182, y + 40, true, line.SPColor, Format("%3d", line.SP));
    DrawText(200, y + 24, true, 0, Format("/%3d", line.MaxHP));
    DrawText(200, y + 40, true, 0, Format("/%3d", line.MaxSP));
  }
}

void TKelMenuStatusWindow1::Draw(TVantraBoard& target) {
  TKelWindow::Draw(target);
  if (Exists()) DrawFaces(target, *this, Menu.Game.PartyInfo);
}

// ---- The target chooser ----

TKelMenuStatusWindow2::TKelMenuStatusWindow2(const TKelWindowServices& services, const TKelMenuGame& game)
    : TKelWindow(services), InfoWindow1(services), InfoWindow2(services), Menu(game) {}

void TKelMenuStatusWindow2::Setup(TKelTargetMode mode, int userRow) {
  TKelWindow::Setup(136, 0, 184, 240, false);
  const int members = Menu.Game.PartyInfo.MemberCount();
  ShapeRows(*this, members, 112);
  // Whole party: a single item tall enough to cover every row, members*58-10 but at least 48 (4
  // members give 222). An empty party gets zero items because of std::min.
  if (mode == tmWholeParty) {
    ItemCount = std::min(members, 1);
    ItemHeight = std::max(members * kMenuRowHeight - 10, kRowTextHeight);
  } else if (mode == tmUserOnly) {
    // User only: a single item pushed down to the user's row; row 2 gives MarginY = 58*2 + 8 =
    // 124. tmOneMember keeps the shape ShapeRows gave.
    ItemCount = std::min(members, 1);
    MarginY = kMenuRowHeight * userRow + 8;
  }
  // The info windows sit left of the rows, in the 136 pixels the chooser leaves free, one above
  // the other.
  InfoWindow1.Setup(0, 0, 136, 32, false);
  InfoWindow2.Setup(0, 32, 136, 32, false);
  Refresh();
}

void TKelMenuStatusWindow2::SetSubject(std::int32_t itemId, std::int32_t skillId) {
  ItemId = itemId;
  SkillId = skillId;
  FillInfo();
}

void TKelMenuStatusWindow2::FillInfo() {
  if (!InfoWindow1.Exists()) return;
  InfoWindow1.Refresh();
  InfoWindow2.Refresh();
  const TKelDataBase& db = Menu.DataBase;
  const TKelVocabulary& words = db.KelVocabulary;
  // An item id above zero takes precedence over the skill. The held count is drawn even when the
  // item is not found. If neither is found, both info windows are left blank after their refresh.
  if (ItemId > 0) {
    if (const TKelItemItem* item = db.KelItem.Find(ItemId)) InfoWindow1.DrawText(8, 8, true, 0, item->Name);
    InfoWindow2.DrawText(8, 8, true, kWordColor, words.Text(kVocabularyItemsHeld));
    InfoWindow2.DrawText(116, 8, true, 0, Format("%2d", Menu.Game.PartyInfo.ItemCount(ItemId)));
  } else if (const TKelSkillItem* skill = db.KelSkill.Find(SkillId)) {
    InfoWindow1.DrawText(8, 8, true, 0, skill->Name);
    InfoWindow2.DrawText(8, 8, true, kWordColor, words.Text(kVocabularyMpCost));
    InfoWindow2.DrawText(110, 8, true, 0, Format("%3d", skill->MpCost));
  }
}

void TKelMenuStatusWindow2::Refresh() {
  // The rows lie where the full party's cursor would have them.
  const int marginY = MarginY;
  MarginY = 8;
  TKelWindow::Refresh();
  MarginY = marginY;
  if (!Exists()) return;
  const TKelgPartyInfo& party = Menu.Game.PartyInfo;
  const TKelVocabulary& words = Menu.DataBase.KelVocabulary;
  for (int a = 0; a < party.MemberCount(); ++a) {
    const TKelgPlayerItem* hero = party.Member(a);
    if (hero == nullptr) continue;
    const TKelHeroStatusLine line = Menu.Game.Player.StatusLine(hero->Key);
    const int y = a * kMenuRowHeight;
    DrawText(64, y + 8, true, 0, line.Name);
    DrawText(64, y + 24, true, kWordColor, words.Text(kVocabularyLevel));
    DrawText(122, y + 24, true, kWordColor, words.Text(kVocabularyHp));
    DrawText(122, y + 40, true, kWordColor, words.Text(kVocabularyMp));
    DrawText(76, y + 24, true, 0, Format("%2d", line.Level));
    DrawText(64, y + 40, true, line.ConditionColor, line.Condition);
    DrawText(134, y + 24, true, line.HPColor, Format("%3d", line.HP));
    DrawText(134, y + 40, true, line.SPColor, Format("%3d", line.SP));
    DrawText(152, y + 24, true, 0, Format("/%3d", line.MaxHP));
    DrawText(152, y + 40, true, 0, Format("/%3d", line.MaxSP));
  }
  ComposeItem(Index, true);
  // The info windows are refilled on every Refresh, so the held count or cost shown follows the
  // party's current state.
  FillInfo();
}

void TKelMenuStatusWindow2::Release() {
  TKelWindow::Release();
  InfoWindow1.Release();
  InfoWindow2.Release();
  // Clearing the subject means a reopened chooser shows nothing until SetSubject is called again.
  ItemId = SkillId = 0;
}

void TKelMenuStatusWindow2::Draw(TVantraBoard& target) {
  TKelWindow::Draw(target);
  if (!Exists()) return;
  DrawFaces(target, *this, Menu.Game.PartyInfo);
  InfoWindow1.Draw(target);
  InfoWindow2.Draw(target);
}

// ---- Teleport destinations ----

TKelTeleportWindow::TKelTeleportWindow(const TKelWindowServices& services, const TKelMenuGame& game)
    : TKelWindow(services), Menu(game) {}

void TKelTeleportWindow::Setup() {
  // Two columns in a 320x80 strip along the bottom; the item count comes straight from the game's
  // destination list.
  Columns = 2;
  TKelWindow::Setup(0, 160, 320, 80, false);
  ItemCount = Menu.Game.Teleport.DestinationCount();
  SetActive(true);
  Refresh();
}

std::string TKelTeleportWindow::DestinationName(int index) const {
  const TKelgTeleport& list = Menu.Game.Teleport;
  // An out-of-range index, no map tree, or a map the tree does not know all give an empty name.
  if (index < 0 || index >= list.DestinationCount() || Menu.MapTree == nullptr) return {};
  const TKelMapTreeItem* map = Menu.MapTree->Find(list.Destination(index).MapId);
  return map != nullptr ? map->Name : std::string();
}

void TKelTeleportWindow::DrawItem(int x, int y, int index) { DrawText(x, y, false, 0, DestinationName(index)); }

// ---- Equipment: parameters ----

void TKelEquipSubWindow1::Setup(TKelEquipWindow& owner) {
  // Owner must be set before Refresh, because DrawValues reads the hero through it; with a null
  // Owner only the empty frame is drawn.
  Owner = &owner;
  TKelWindow::Setup(0, 32, 124, 96, false);
  Refresh();
}

void TKelEquipSubWindow1::Refresh() { DrawValues(nullptr); }

void TKelEquipSubWindow1::ShowPreview(const std::array<std::int32_t, 4>& after) { DrawValues(&after); }

// The current values always come from Owner->Parameters(). The third column appears only when
// `after` is given. Rows run 16 pixels apart from y 24: 24, 40, 56, 72.
void TKelEquipSubWindow1::DrawValues(const std::array<std::int32_t, 4>* after) {
  TKelWindow::Refresh();
  if (!Exists() || Owner == nullptr) return;
  const TKelVocabulary& words = Owner->Game().DataBase.KelVocabulary;
  const std::array<std::int32_t, 4> now = Owner->Parameters();
  DrawText(8, 8, true, 0, Owner->Hero().GetName());
  for (int p = 0; p < 4; ++p) {
    const int y = 24 + 16 * p;
    DrawText(8, y, true, kWordColor, words.Text(kVocabularyAttack + p));
    DrawText(68, y, true, 0, Format("%3d", now[static_cast<std::size_t>(p)]));
    DrawText(86, y, true, kWordColor, "->");
    if (after != nullptr) {
      const std::int32_t value = (*after)[static_cast<std::size_t>(p)];
      DrawText(98, y, true, EquipPreviewColor(now[static_cast<std::size_t>(p)], value), Format("%3d", value));
    }
  }
}

// ---- Equipment: slots ----

void TKelEquipSubWindow2::Setup(TKelEquipWindow& owner) {
  Owner = &owner;
  TKelWindow::Setup(124, 32, 196, 96, false);
  // One item per equipment slot, drawn 16 pixels apart from y 8.
  ItemCount = kEquipmentSlots;
  Refresh();
}

void TKelEquipSubWindow2::Refresh() {
  TKelWindow::Refresh();
  if (!Exists() || Owner == nullptr) return;
  const TKelDataBase& db = Owner->Game().DataBase;
  const TKelVocabulary& words = db.KelVocabulary;
  const TKelgPlayerItem& hero = Owner->Hero();
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const int y = 8 + 16 * slot;
    // Slot s normally shows word kVocabularyWeapon + s. Slot 1 shows the weapon word again when
    // the hero holds two weapons, and otherwise shows the shield word.
    int word = kVocabularyWeapon + slot;
    if (slot == 1 && !hero.TwoWeapons()) word = kVocabularyShield;
    else if (slot == 1) word = kVocabularyWeapon;
    DrawText(8, y, true, 0, words.Text(word));
    // An empty slot, or an id the database lacks, leaves the name column blank.
    if (const TKelItemItem* item = db.KelItem.Find(hero.EquipmentAt(slot))) DrawText(68, y, true, 0, item->Name);
  }
  ComposeItem(Index, true);
}

// ---- Equipment: the candidate list that runs the screen ----

TKelEquipWindow::TKelEquipWindow(const TKelWindowServices& services, const TKelMenuGame& game)
    : TKelWindow(services), HelpWindow(services), ParameterWindow(services), SlotWindow(services), Menu(game) {}

// The hero is looked up by HeroId on every call, so after ChangeMember every window follows the
// new member.
TKelgPlayerItem& TKelEquipWindow::Hero() const { return Menu.Game.Player.ById(HeroId); }

// The request and finished flags are reset first so a reopened screen does not act on old input.
// SlotWindow and ParameterWindow are set up before SetupCandidates, which refreshes both.
void TKelEquipWindow::Setup(std::int32_t heroId) {
  HeroId = heroId;
  MemberStepRequest = 0;
  Finished = false;
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.Text.clear();
  SlotWindow.Setup(*this);
  SlotWindow.SetActive(true);
  ParameterWindow.Setup(*this);
  SetupCandidates();
  UpdateHelp();
}

// Rebuilt whenever the slot, the member, or the worn equipment changes. Fixed equipment gives an
// empty list, so nothing can be chosen.
void TKelEquipWindow::SetupCandidates() {
  Columns = 2;
  TKelWindow::Setup(0, 128, 320, 112, false);
  const TKelgPlayerItem& hero = Hero();
  ItemCount = hero.FixedEquipment() ? 0 : hero.CandidateCount(Slot());
  Refresh();
  SlotWindow.Refresh();
  ParameterWindow.Refresh();
}

std::int32_t TKelEquipWindow::CandidateAt(int index) const { return Hero().Candidate(Slot(), index); }

void TKelEquipWindow::DrawItem(int x, int y, int index) {
  const std::int32_t id = CandidateAt(index);
  const TKelItemItem* item = Menu.DataBase.KelItem.Find(id);
  if (id == 0 || item == nullptr) return;  // the empty entry takes the item off
  DrawText(x, y, false, 0, item->Name);
  DrawText(x + 120, y, false, 0, Format(": %2d", Menu.Game.PartyInfo.ItemCount(id)));
}

// The order (attack, defence, mind, agility) matches the four vocabulary words starting at
// kVocabularyAttack.
std::array<std::int32_t, 4> TKelEquipWindow::Parameters() const {
  const TKelgPlayerItem& hero = Hero();
  return {hero.GetAttack(), hero.GetDefense(), hero.GetMind(), hero.GetAgility()};
}

// The whole equipment array is copied before the trial and written back afterwards, so
// SetEquipment's changes leave no trace.
std::array<std::int32_t, 4> TKelEquipWindow::PreviewParameters(int index) {
  TKelgPlayerItem& hero = Hero();
  const auto worn = hero.Equipment;
  hero.SetEquipment(Slot(), CandidateAt(index));
  const std::array<std::int32_t, 4> values = Parameters();
  hero.Equipment = worn;
  return values;
}

void TKelEquipWindow::ShowPreview() {
  TKelgPlayerItem& hero = Hero();
  // Equipment is first reset to the snapshot from entering the list, so each preview starts from
  // what was worn then.
  hero.Equipment = Remembered;
  ParameterWindow.ShowPreview(PreviewParameters(Index));
}

void TKelEquipWindow::UpdateHelp() {
  // While choosing, help describes the candidate under the cursor; otherwise it describes what the
  // current slot holds. Id 0 or an unknown item clears the text.
  std::int32_t id = Active ? CandidateAt(Index) : Hero().EquipmentAt(Slot());
  const TKelItemItem* item = Menu.DataBase.KelItem.Find(id);
  HelpWindow.SetText(id != 0 && item != nullptr ? item->Description : std::string());
}

void TKelEquipWindow::LeaveCandidates(bool equip) {
  TKelgPlayerItem& hero = Hero();
  // The candidate is read before Remembered is written back, and Equip then acts on the restored
  // equipment. Cancel only restores it.
  const std::int32_t chosen = CandidateAt(Index);
  hero.Equipment = Remembered;
  if (equip) hero.Equip(Slot(), chosen);
  SetCursorVisible(false);
  SlotWindow.SetActive(true);
  SetupCandidates();
  UpdateHelp();
}

void TKelEquipWindow::ChangeMember(int step) {
  const TKelgPartyInfo& party = Menu.Game.PartyInfo;
  const int count = party.MemberCount();
  MemberStepRequest = 0;
  // With fewer than two members there is nothing to cycle to; the request is still cleared.
  if (count < 2) return;
  // A position below zero (the hero not found) is treated as 0.
  const int position = std::max(party.PositionOf(HeroId), 0);
  // The double modulo keeps the index non-negative: position 0, step -1, count 3 gives ((-1 % 3) +
  // 3) % 3 = 2.
  HeroId = party.MemberId(((position + step) % count + count) % count);
  SetupCandidates();
  UpdateHelp();
}

void TKelEquipWindow::Update() {
  TKelgSystem& system = Menu.Game.System;
  const TMultiInput& input = Services.Input;
  HelpWindow.Update();
  ParameterWindow.Update();
  // Inactive means the slot window has the input; Active means the candidate list has it.
  if (!Active) {
    const int slot = SlotWindow.Index;
    SlotWindow.Update();
    TKelWindow::Update();
    // The candidate list is rebuilt only when the slot cursor actually moved.
    if (SlotWindow.Index != slot) SetupCandidates();
    UpdateHelp();
    if (input.Triggered(ibDecide)) {
      if (Hero().FixedEquipment()) {
        system.PlaySystemSound(ssBuzzer);
        return;
      }
      system.PlaySystemSound(ssDecision);
      // This snapshot is what ShowPreview and LeaveCandidates restore before trying or equipping.
      Remembered = Hero().Equipment;
      SlotWindow.SetActive(false);
      SetActive(true);
      ShowPreview();
      UpdateHelp();
    } else if (input.Triggered(ibCancel)) {
      system.PlaySystemSound(ssCancel);
      Finished = true;
    } else if ((input.Triggered(ibLeft) || input.Triggered(ibRight)) && Menu.Game.PartyInfo.MemberCount() >= 2) {
      system.PlaySystemSound(ssCursor);
      // Only the request is recorded here; the member changes later through ChangeMember. If both
      // directions trigger at once, left wins.
      MemberStepRequest = input.Triggered(ibLeft) ? -1 : 1;
    }
    return;
  }
  SlotWindow.Update();
  const int old = Index;
  TKelWindow::Update();
  // The preview is redrawn only when the cursor moves, not on every frame.
  if (Index != old) ShowPreview();
  UpdateHelp();
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    LeaveCandidates(true);
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    LeaveCandidates(false);
  }
}

void TKelEquipWindow::Release() {
  TKelWindow::Release();
  HelpWindow.Release();
  ParameterWindow.Release();
  SlotWindow.Release();
}

// The candidate list is drawn last, over its companion windows.
void TKelEquipWindow::Draw(TVantraBoard& target) {
  HelpWindow.Draw(target);
  ParameterWindow.Draw(target);
  SlotWindow.Draw(target);
  TKelWindow::Draw(target);
}

// ---- Quit ----

TKelEndWindow::TKelEndWindow(const TKelWindowServices& services, const TKelMenuGame& game)
    : TKelWindow(services), QuestionWindow(services), Menu(game) {}

// Widths allow 6 pixels per byte of text plus 16 of border, centred on x 160. A 15-byte question,
// for example, gives width 106 at x 107.
void TKelEndWindow::Setup() {
  const TKelVocabulary& words = Menu.DataBase.KelVocabulary;
  const std::string& question = words.Text(kVocabularyQuitQuestion);
  const int questionWidth = 6 * static_cast<int>(question.size()) + 16;
  QuestionWindow.Setup(160 - questionWidth / 2, 72, questionWidth, 32, false);
  QuestionWindow.DrawText(8, 8, true, 0, question);
  const std::size_t longest = std::max(words.Text(kVocabularyYes).size(), words.Text(kVocabularyNo).size());
  const int width = 6 * static_cast<int>(longest) + 16;
  // 48 pixels high holds the two choices at y 8 and 24.
  TKelWindow::Setup(160 - width / 2, 120, width, 48, false);
  DrawText(8, 8, true, 0, words.Text(kVocabularyYes));
  DrawText(8, 24, true, 0, words.Text(kVocabularyNo));
  SetActive(true);
}

void TKelEndWindow::Release() {
  TKelWindow::Release();
  QuestionWindow.Release();
}

void TKelEndWindow::Update() {
  // The question window only displays text; the base Update handles the yes/no choice.
  QuestionWindow.Update();
  TKelWindow::Update();
}

void TKelEndWindow::Draw(TVantraBoard& target) {
  QuestionWindow.Draw(target);
  TKelWindow::Draw(target);
}
