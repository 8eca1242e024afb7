/*
 * Runs a shop as a state machine. The choice menu leads to the buy or sell list, then to a
 * quantity window, then to a short pause after each deal, and then back to the list. Free
 * functions hold the pricing and quantity rules, so the windows and the scene use the same
 * numbers. The item windows keep references to the database and the party; the buy window also
 * refers to the scene's Goods, so changes to Goods reach it directly. RefreshInfo redraws the item
 * panel only when the item or its counts change. Each deal is reported through ResultSlot.
 */
#include "screens/LS_Shop.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "data/CodePage.h"
#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"
#include "ui/GameFont.h"

namespace {

constexpr int kFadeStep = 20;
constexpr int kDealPause = 30;
// The most of one item the party can hold; buying stops here.
constexpr std::int32_t kMaxHeld = 99;
constexpr int kDisabledColor = 3;
constexpr int kWordColor = 1;

constexpr int kVocabularyHeld = 92;
constexpr int kVocabularyWorn = 93;
constexpr int kVocabularyCurrency = 95;

// Positions in a shop message set.
enum TShopMessage : int {
  // Numbered from 1 to match message-set positions; Message subtracts 1 to index the array.
  smGreeting = 1, smRegreeting, smBuy, smSell, smLeave, smBuyWhich, smBuyHowMany, smBought, smSellWhich,
  smSellHowMany, smSold,
};
// Buy, sell and leave, taken from the consecutive positions smBuy, smBuy + 1 and smBuy + 2.
constexpr int kChoiceCount = 3;

// Passed as the icon index to DrawIcon above each member.
enum TShopArrow : int { saStronger, saSame, saWeaker, saWorn };

constexpr int kWithFaceTextX = 80, kTextX = 8;
constexpr int kWithFaceLimit = 38, kTextLimit = 50;
constexpr int kWithFaceChoiceWidth = 220, kChoiceWidth = 292;

std::string Format(const char* format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// At most `limit` bytes, never half of a two-byte character.
std::string Cut(const std::string& text, int limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    // A lead byte counts as a two-byte character, anything else as one byte.
    const std::size_t width = GameCodePage().IsLead(static_cast<std::uint8_t>(text[end])) ? 2 : 1;
    // Stops before a character that would pass the limit, or before a lead byte that lacks its
    // second byte. For example, with limit 5, "ab" followed by two two-byte characters keeps 4
    // bytes.
    if (end + width > static_cast<std::size_t>(limit) || end + width > text.size()) break;
    end += width;
  }
  return text.substr(0, end);
}

}  // namespace

// ---- The shop's rules ----

std::int64_t ShopBuyCost(std::int64_t quantity, std::int32_t price) { return quantity * std::max(price, 0); }

std::int32_t ShopMaxBuyQuantity(std::int32_t gold, std::int32_t price, std::int32_t held) {
  // A price below 1 counts as free, so the cap is 99. For example, with gold 250, price 30 and 95
  // held, the result is min(8, 4) = 4.
  const std::int32_t affordable = price < 1 ? kMaxHeld : gold / price;
  return std::min(affordable, kMaxHeld - held);
}

bool ShopCanBuy(std::int32_t gold, std::int32_t price, std::int32_t held) {
  // Only checks that one unit is affordable and that there is room for one more.
  return gold >= price && held < kMaxHeld;
}

// Halves the product: 3 units at price 5 show 15 / 2 = 7.
std::int64_t ShopSellShown(std::int64_t quantity, std::int32_t price) { return quantity * price / 2; }

// Halves the unit price first: 3 units at price 5 give 3 * 2 = 6.
std::int64_t ShopSellGain(std::int64_t quantity, std::int32_t price) { return quantity * (price / 2); }

bool ShopCanSell(const TKelItemItem* item) { return item != nullptr && item->Price > 0; }

std::int32_t ShopStepQuantity(std::int32_t quantity, int step, std::int32_t maximum) {
  // The lower bound wins when it clashes with the upper one: 5 - 10 with maximum 20 gives 1, 95 +
  // 10 with maximum 99 gives 99, and a maximum below 1 still gives 1.
  return std::max(1, std::min(quantity + step, maximum));
}

bool ShopMemberMayUse(const TKelgPlayerItem& hero, const TKelItemItem& item) {
  // A hero holding two weapons cannot take a shield.
  if (item.ItemType == itShield && hero.TwoWeapons()) return false;
  return item.UsableBy(hero.Key);
}

int ShopTryOnArrow(TKelgPlayerItem& hero, const TKelItemItem& item) {
  // Items with no equipment slot keep this arrow: worn if equipped, otherwise same.
  int arrow = hero.IsEquipped(item.Key) ? saWorn : saSame;
  const int slot = item.EquipSlot();
  if (slot < 0) return arrow;
  // A copy of the equipment, restored after each trial so the hero ends unchanged.
  const auto worn = hero.Equipment;
  const std::int32_t before = hero.ParameterSum();
  const auto tryIn = [&](int trialSlot) {
    hero.SetEquipment(trialSlot, item.Key);
    const std::int32_t after = hero.ParameterSum();
    hero.Equipment = worn;
    return after;
  };
  const std::int32_t after = tryIn(slot);
  // Compares the parameter sum with the item put on against the sum before.
  if (after > before) arrow = saStronger;
  else if (after < before) arrow = saWeaker;
  // A weapon is also tried in slot 1 for a two-weapon hero; a gain there shows as stronger.
  if (item.IsWeapon() && hero.TwoWeapons() && tryIn(1) > before) arrow = saStronger;
  return arrow;
}

// ---- The goods ----

TKelShopBuyItemWindow::TKelShopBuyItemWindow(const TKelWindowServices& services, const TKelDataBase& dataBase,
                                             TKelgPartyInfo& party, const std::vector<std::int32_t>& goods)
    : TKelWindow(services), DataBase(dataBase), Party(party), Goods(goods) {}

void TKelShopBuyItemWindow::Setup() {
  TKelWindow::Setup(0, 32, 184, 128, false);
  Refresh();
}

void TKelShopBuyItemWindow::Refresh() {
  // One row even without goods, for the cursor to stand on.
  ItemCount = std::max<int>(1, static_cast<int>(Goods.size()));
  TKelWindow::Refresh();
}

void TKelShopBuyItemWindow::DrawItem(int x, int y, int index) {
  // The spare row of an empty list draws nothing.
  if (index >= static_cast<int>(Goods.size())) return;
  const TKelItemItem* item = DataBase.KelItem.Find(Goods[static_cast<std::size_t>(index)]);
  if (item == nullptr) return;
  // Drawn in the disabled colour when the gold is short of one unit or 99 are already held.
  const bool dear = !ShopCanBuy(Party.GoldAmount, item->Price, Party.ItemCount(item->Key));
  const int color = dear ? kDisabledColor : 0;
  DrawText(x, y, false, color, item->Name);
  DrawText(x + 132, y, false, color, Format("%6lld", item->Price));
}

std::int32_t TKelShopBuyItemWindow::SelectedItem() const {
  // Returns 0 for no goods or an unknown item; callers treat 0 as nothing chosen.
  if (Index < 0 || Index >= static_cast<int>(Goods.size())) return 0;
  const std::int32_t id = Goods[static_cast<std::size_t>(Index)];
  return DataBase.KelItem.Find(id) != nullptr ? id : 0;
}

// ---- The party's items ----

TKelShopSellItemWindow::TKelShopSellItemWindow(const TKelWindowServices& services, const TKelDataBase& dataBase,
                                               TKelgPartyInfo& party)
    : TKelWindow(services), DataBase(dataBase), Party(party) {}

void TKelShopSellItemWindow::Setup() {
  Columns = 2;
  TKelWindow::Setup(0, 32, 320, 128, false);
  Refresh();
}

void TKelShopSellItemWindow::Refresh() {
  ItemCount = Party.ItemKinds();
  // After a sale the number of kinds can shrink, so the cursor is pulled back into the list.
  Index = std::clamp(Index, 0, std::max(0, ItemCount - 1));
  const int lastTop = std::max(0, (ItemCount + Columns - 1) / Columns - VisibleRows);
  // Keeps the top row at or above the cursor's row, and never past the last row that still fills
  // the window.
  TopRow = std::clamp(std::min(TopRow, Index / Columns), 0, lastTop);
  // If the cursor is below the visible rows, scrolls so its row is the last one shown.
  if (Index >= (TopRow + VisibleRows) * Columns) TopRow = Index / Columns - VisibleRows + 1;
  TKelWindow::Refresh();
}

void TKelShopSellItemWindow::DrawItem(int x, int y, int index) {
  const std::int32_t id = Party.ItemIdAt(index);
  const TKelItemItem* item = DataBase.KelItem.Find(id);
  const int color = ShopCanSell(item) ? 0 : kDisabledColor;
  // An unknown id draws an empty name but still shows its count.
  DrawText(x, y, false, color, item != nullptr ? item->Name : std::string());
  DrawText(x + 120, y, false, color, Format(": %2lld", Party.ItemCountAt(index)));
}

std::int32_t TKelShopSellItemWindow::SelectedItem() const {
  // An index past the party's kinds gives 0.
  if (Index < 0 || Index >= Party.ItemKinds()) return 0;
  return Party.ItemIdAt(Index);
}

// ---- Quantity ----

TKelShopItemNumberWindow::TKelShopItemNumberWindow(const TKelWindowServices& services, const TKelDataBase& dataBase)
    : TKelWindow(services), DataBase(dataBase) {}

void TKelShopItemNumberWindow::Setup() {
  TKelWindow::Setup(0, 32, 184, 128, false);
  // Places the cursor cell over the quantity digits, which are drawn at (158, 40).
  MarginX = 158;
  MarginY = 40;
  ItemWidth = 12;
  ItemCount = 1;
  // Item 0 means empty; Refresh then draws only the frame.
  Item = 0;
  Refresh();
}

void TKelShopItemNumberWindow::Open(std::int32_t item, std::int32_t maximum, bool selling) {
  Item = item;
  // Each opening starts at one unit.
  Quantity = 1;
  MaxQuantity = maximum;
  Selling = selling;
  Refresh();
  SetActive(true);
}

void TKelShopItemNumberWindow::Empty() {
  Item = 0;
  SetCursorVisible(false);
  Refresh();
}

std::int32_t TKelShopItemNumberWindow::Price() const {
  const TKelItemItem* item = DataBase.KelItem.Find(Item);
  // An unknown item is priced 0.
  return item != nullptr ? item->Price : 0;
}

std::int64_t TKelShopItemNumberWindow::ShownTotal() const {
  return Selling ? ShopSellShown(Quantity, Price()) : ShopBuyCost(Quantity, Price());
}

void TKelShopItemNumberWindow::Refresh() {
  TKelWindow::Refresh();
  if (!Exists() || Item == 0) return;
  const TKelItemItem* item = DataBase.KelItem.Find(Item);
  const std::string& currency = DataBase.KelVocabulary.Text(kVocabularyCurrency);
  const int length = static_cast<int>(currency.size());
  DrawText(8, 40, true, 0, item != nullptr ? item->Name : std::string());
  DrawText(140, 40, true, 0, " x");
  DrawText(158, 40, true, 0, Format("%2lld", Quantity));
  // The total ends where the currency word begins. For example, with a one-byte word, the number
  // starts at x 134 and the word at 170.
  DrawText(140 - 6 * length, 72, true, 0, Format("%6lld", ShownTotal()));
  DrawText(176 - 6 * length, 72, true, kWordColor, currency);
  ComposeItem(Index, true);
}

void TKelShopItemNumberWindow::Update() {
  TKelWindow::Update();
  // Reacts only while it holds an item and is active.
  if (Item == 0 || !IsReady() || !Active) return;
  const TMultiInput& input = Services.Input;
  std::int32_t quantity = Quantity;
  // Right and left step by 1, up and down by 10. Keys held together all apply in this order, each
  // clamped to 1..MaxQuantity.
  if (input.Repeated(ibRight)) quantity = ShopStepQuantity(quantity, 1, MaxQuantity);
  if (input.Repeated(ibLeft)) quantity = ShopStepQuantity(quantity, -1, MaxQuantity);
  if (input.Repeated(ibUp)) quantity = ShopStepQuantity(quantity, 10, MaxQuantity);
  if (input.Repeated(ibDown)) quantity = ShopStepQuantity(quantity, -10, MaxQuantity);
  // At a limit the key has no effect: no sound and no redraw.
  if (quantity == Quantity) return;
  Quantity = quantity;
  Services.Sound.PlayCursorSound();
  Refresh();
}

// ---- The scene ----

TKelShopScene::TKelShopScene(TKelProgram& program)
    : TKelScene(program),
      HelpWindow(WindowServices()),
      Panel(WindowServices()),
      MessageWindow(WindowServices()),
      BuyWindow(WindowServices(), *program.DataBase, program.SaveData->PartyInfo, Goods),
      SellWindow(WindowServices(), *program.DataBase, program.SaveData->PartyInfo),
      NumberWindow(WindowServices(), *program.DataBase),
      PartyWindow(WindowServices()),
      InfoWindow(WindowServices()),
      GoldWindow(WindowServices(), program.SaveData->PartyInfo) {
  Reset();
}

void TKelShopScene::Reset() {
  TKelScene::Reset();
  Started = false;
  // All nine windows are released together.
  for (TKelWindow* window : std::initializer_list<TKelWindow*>{&HelpWindow, &Panel, &MessageWindow, &BuyWindow,
                                                               &SellWindow, &NumberWindow, &PartyWindow,
                                                               &InfoWindow, &GoldWindow})
    window->Release();
}

void TKelShopScene::Start() {
  BackBuffer().Clear();
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.Text.clear();
  HelpWindow.Refresh();
  Panel.Setup(0, 32, 320, 128, false);
  MessageWindow.Setup(0, 160, 320, 80, false);
  // The cursors return to the top before Setup refreshes the lists.
  BuyWindow.Index = 0;
  BuyWindow.Setup();
  SellWindow.Index = 0;
  SellWindow.Setup();
  NumberWindow.Setup();
  PartyWindow.Setup(184, 32, 136, 48, false);
  InfoWindow.Setup(184, 80, 136, 48, false);
  GoldWindow.Setup(184, 128, 136, 32, false);
  GoldWindow.Refresh();
  const TKelgSystem& system = System();
  // The text moves right only for a face on the left; the length limit shrinks for a face on
  // either side.
  TextX = system.FaceShown() && system.FaceRight == 0 ? kWithFaceTextX : kTextX;
  TextLimit = system.FaceShown() ? kWithFaceLimit : kTextLimit;
  Started = true;
  // -1 never matches the id of 0 or more that RefreshInfo compares against, so the first call
  // always draws.
  InfoItem = InfoHeld = InfoWorn = -1;
  SellItem = 0;
  Timer = 0;
  // A buy-only or sell-only shop skips the menu.
  switch (ShopKind) {
    case skBuyOnly: OpenBuyList(); break;
    case skSellOnly: OpenSellList(); break;
    default: OpenChoice(smGreeting); break;
  }
  // The command's answer is no deal until Buy or Sell writes srDealt.
  WriteResult(srNothing);
  TKelgSaveData& game = *Program.SaveData;
  // Loads each member's character sheet before DrawParty needs it.
  for (int k = 0; k < game.PartyInfo.MemberCount(); ++k)
    if (const TKelgPlayerItem* hero = game.PartyInfo.Member(k)) game.Map.CharSetGraphic.Load(hero->CharSetName());
  FadeIn(kFadeStep);
}

void TKelShopScene::Leave() {
  FadeOut(kFadeStep);
  BackBuffer().Clear();
  Program.Draw->Present();
  Reset();
  // The command's frame has its answer; nothing more goes there.
  ResultSlot = nullptr;
  SwitchTo(scField);
}

void TKelShopScene::WriteResult(int value) {
  // Without a slot the result goes nowhere.
  if (ResultSlot) ResultSlot(value);
}

std::string TKelShopScene::Message(int position) const {
  TKelVocabulary::TShopMessages messages{};
  // An unknown message set gives an empty message.
  if (!Program.DataBase->KelVocabulary.ShopMessages(MessageSet, messages)) return {};
  // A position with no text gives an empty message.
  const std::string* text = messages[static_cast<std::size_t>(position - 1)];
  return text != nullptr ? Cut(*text, TextLimit) : std::string();
}

void TKelShopScene::ShowMessage(int position, bool withChoices) {
  TKelWindow& w = MessageWindow;
  w.SetCursorVisible(false);
  // Without choices the window has no items, so no cursor stands in it.
  w.ItemCount = withChoices ? kChoiceCount : 0;
  w.MarginX = TextX + 6;
  w.ItemWidth = System().FaceShown() ? kWithFaceChoiceWidth : kChoiceWidth;
  // The first choice row lies one item height plus 8 px below the top, matching the text drawn at
  // y 24.
  w.MarginY = w.ItemHeight + 8;
  w.Index = 0;
  // Refresh clears the window before the text is drawn over it.
  w.Refresh();
  w.DrawText(TextX, 8, true, 0, Message(position));
  if (!withChoices) return;
  // The two-space indent leaves room for the cursor; the indented line is cut again to the limit.
  for (int i = 0; i < kChoiceCount; ++i) w.DrawText(TextX, 24 + 16 * i, true, 0, Cut("  " + Message(smBuy + i), TextLimit));
  w.SetActive(true);
}

void TKelShopScene::OpenChoice(int greeting) {
  State = shChoice;
  ShowMessage(greeting, true);
}

void TKelShopScene::OpenBuyList() {
  State = shBuyList;
  ShowMessage(smBuyWhich, false);
  NumberWindow.Empty();
  BuyWindow.SetActive(true);
  RefreshInfo(false);
}

void TKelShopScene::OpenBuyQuantity() {
  const std::int32_t id = BuyWindow.SelectedItem();
  const TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  // Only reached after UpdateBuyList has checked that the id is nonzero.
  const std::int32_t price = Program.DataBase->KelItem.ById(id).Price;
  State = shBuyQuantity;
  ShowMessage(smBuyHowMany, false);
  // The quantity is capped by both the gold and the room left below 99.
  NumberWindow.Open(id, ShopMaxBuyQuantity(party.GoldAmount, price, party.ItemCount(id)), false);
}

void TKelShopScene::OpenSellList() {
  State = shSellList;
  ShowMessage(smSellWhich, false);
  NumberWindow.Empty();
  // The list is rebuilt so sold-out kinds disappear.
  SellWindow.Refresh();
  SellWindow.SetActive(true);
  RefreshInfo(false);
}

void TKelShopScene::OpenSellQuantity() {
  SellItem = SellWindow.SelectedItem();
  State = shSellQuantity;
  ShowMessage(smSellHowMany, false);
  // The party cannot sell more than it holds.
  NumberWindow.Open(SellItem, Program.SaveData->PartyInfo.ItemCount(SellItem), true);
}

void TKelShopScene::Buy() {
  TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  const std::int32_t id = NumberWindow.Item;
  // Gold is taken at full price times quantity.
  party.LoseGold(ShopBuyCost(NumberWindow.Quantity, Program.DataBase->KelItem.ById(id).Price));
  party.AddItem(id, NumberWindow.Quantity);
  State = shBought;
  ShowMessage(smBought, false);
  GoldWindow.Refresh();
  RefreshInfo(true);
  // Redrawn so goods that became too dear turn grey.
  BuyWindow.Refresh();
  WriteResult(srDealt);
  NumberWindow.Empty();
  // The thank-you message stays for 30 frames before the list returns.
  Timer = kDealPause;
}

void TKelShopScene::Sell() {
  TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  // Each unit brings in half its price, rounded down.
  party.AddGold(ShopSellGain(NumberWindow.Quantity, Program.DataBase->KelItem.ById(SellItem).Price));
  party.RemoveItem(SellItem, NumberWindow.Quantity);
  State = shSold;
  ShowMessage(smSold, false);
  GoldWindow.Refresh();
  WriteResult(srDealt);
  RefreshInfo(true);
  // Clamps the cursor in case the last unit of a kind was sold.
  SellWindow.Refresh();
  NumberWindow.Empty();
  Timer = kDealPause;
}

std::int32_t TKelShopScene::ShownItem() const {
  // Chooses which item the help and count panels follow. The choice menu keeps the last item
  // shown.
  switch (State) {
    case shBuyList:
    case shBuyQuantity:
    case shBought: return BuyWindow.SelectedItem();
    case shSellList: return SellWindow.SelectedItem();
    case shSellQuantity:
    case shSold: return SellItem;
    default: return InfoItem;
  }
}

void TKelShopScene::RefreshInfo(bool force) {
  const TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  // A negative id is read as 0.
  const std::int32_t id = std::max(ShownItem(), 0);
  const std::int32_t held = party.ItemCount(id);
  const std::int32_t worn = party.EquippedCount(id);
  // Skips the redraw when nothing changed; Buy and Sell force it.
  if (!force && id == InfoItem && held == InfoHeld && worn == InfoWorn) return;
  InfoItem = id;
  InfoHeld = held;
  InfoWorn = worn;
  const TKelItemItem* item = Program.DataBase->KelItem.Find(id);
  HelpWindow.SetText(item != nullptr ? item->Description : std::string());
  const TKelVocabulary& words = Program.DataBase->KelVocabulary;
  // Clears the panel before the words and counts are drawn.
  InfoWindow.Refresh();
  InfoWindow.DrawText(8, 8, true, kWordColor, words.Text(kVocabularyHeld));
  InfoWindow.DrawText(8, 24, true, kWordColor, words.Text(kVocabularyWorn));
  InfoWindow.DrawText(116, 8, true, 0, Format("%2lld", held));
  InfoWindow.DrawText(116, 24, true, 0, Format("%2lld", worn));
}

void TKelShopScene::Update() {
  // The first frame sets the shop up and then runs its state.
  if (!Started) Start();
  switch (State) {
    case shChoice: UpdateChoice(); break;
    case shBuyList: UpdateBuyList(); break;
    case shBuyQuantity: UpdateBuyQuantity(); break;
    case shSellList: UpdateSellList(); break;
    case shSellQuantity: UpdateSellQuantity(); break;
    case shBought:
    case shSold: UpdatePause(); break;
  }
}

void TKelShopScene::UpdateChoice() {
  MessageWindow.Update();
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    // Choice 0 buys, 1 sells, and anything else leaves.
    switch (MessageWindow.Index) {
      case 0: OpenBuyList(); break;
      case 1: OpenSellList(); break;
      default: Leave(); break;
    }
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    Leave();
  }
}

void TKelShopScene::UpdateBuyList() {
  BuyWindow.Update();
  // The panels follow the cursor every frame.
  RefreshInfo(false);
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    const TKelgPartyInfo& party = Program.SaveData->PartyInfo;
    const std::int32_t id = BuyWindow.SelectedItem();
    // No goods under the cursor: nothing to look up.
    if (id == 0 || !ShopCanBuy(party.GoldAmount, Program.DataBase->KelItem.ById(id).Price, party.ItemCount(id))) {
      system.PlaySystemSound(ssBuzzer);
      return;
    }
    system.PlaySystemSound(ssDecision);
    OpenBuyQuantity();
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    // A single-mode shop has no menu to return to.
    if (ShopKind == skBuyOnly || ShopKind == skSellOnly) Leave();
    else OpenChoice(smRegreeting);
  }
}

void TKelShopScene::UpdateBuyQuantity() {
  NumberWindow.Update();
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    Buy();
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    // Cancel goes back to the list; nothing is spent.
    OpenBuyList();
  }
}

void TKelShopScene::UpdateSellList() {
  SellWindow.Update();
  RefreshInfo(false);
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    // An emptied list has no item under the cursor, and only priced items are bought back.
    if (!ShopCanSell(Program.DataBase->KelItem.Find(SellWindow.SelectedItem()))) {
      system.PlaySystemSound(ssBuzzer);
      return;
    }
    system.PlaySystemSound(ssDecision);
    OpenSellQuantity();
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    if (ShopKind == skBuyOnly || ShopKind == skSellOnly) Leave();
    else OpenChoice(smRegreeting);
  }
}

void TKelShopScene::UpdateSellQuantity() {
  NumberWindow.Update();
  const TMultiInput& input = *Program.Input;
  TKelgSystem& system = System();
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    Sell();
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    OpenSellList();
  }
}

void TKelShopScene::UpdatePause() {
  // Counts down the 30-frame pause set by Buy or Sell.
  Timer -= 1;
  if (Timer > 0) return;
  if (State == shBought) OpenBuyList();
  else OpenSellList();
}

void TKelShopScene::DrawParty(TVantraBoard& board) {
  TKelgSaveData& game = *Program.SaveData;
  TKelCharSetGraphic& cache = game.Map.CharSetGraphic;
  // While selling, the arrows follow the item being sold; otherwise they follow the buy cursor.
  const std::int32_t id = State == shSellQuantity || State == shSold ? SellItem : BuyWindow.SelectedItem();
  const TKelItemItem* item = Program.DataBase->KelItem.Find(id);
  // The walking frame changes every 12 frames and the arrow frame every 8, each over four frames.
  const int step = (System().FrameCount / 12) % 4;
  const int phase = (System().FrameCount / 8) % 4;
  // The cache's colour key is saved and restored below, so other users of the map cache see it
  // unchanged.
  const bool colorKey = cache.ColorKey;
  cache.ColorKey = true;
  for (int k = 0; k < game.PartyInfo.MemberCount(); ++k) {
    TKelgPlayerItem* hero = game.PartyInfo.Member(k);
    if (hero == nullptr) continue;
    const int sheet = cache.Load(hero->CharSetName());
    cache.SheetAt(sheet).ScreenColor.Reset(true);
    cache.Transparency = hero->CharSetTransparencyValue();
    // With no item under the cursor every member counts as able to use it.
    const bool usable = item == nullptr || ShopMemberMayUse(*hero, *item);
    cache.Grey = !usable;
    // A member who cannot use the item is drawn grey and standing in frame 1.
    cache.DrawCharacter(board, 200 + 32 * k, 68, 0, usable ? step : 1, 2, hero->CharSetIndex(), sheet);
    // Arrows appear only for equipment the member may use. ShopTryOnArrow changes and then
    // restores the hero's equipment on each frame.
    if (item != nullptr && usable && item->EquipSlot() >= 0)
      System().Graphic().DrawIcon(board, 208 + 32 * k, 60, phase, ShopTryOnArrow(*hero, *item));
  }
  cache.Grey = false;
  cache.Transparency = 0;
  cache.ColorKey = colorKey;
}

void TKelShopScene::Draw() {
  if (!Started) return;
  TVantraBoard& board = BackBuffer();
  TKelgSystem& system = System();
  board.FillRect({0, 0, 320, 240}, system.Graphic().BackgroundColor());
  HelpWindow.Draw(board);
  if (State == shChoice) {
    Panel.Draw(board);
    MessageWindow.Draw(board);
  } else {
    MessageWindow.Draw(board);
    if (State == shBuyList) BuyWindow.Draw(board);
    else if (State == shSellList) SellWindow.Draw(board);
    else NumberWindow.Draw(board);
    // The sell list spans the full width, so the party panels stay hidden behind it.
    if (State != shSellList) {
      PartyWindow.Draw(board);
      InfoWindow.Draw(board);
      GoldWindow.Draw(board);
      DrawParty(board);
    }
  }
  if (system.FaceShown()) {
    TVantraSheet& face = system.FaceSheet;
    // A face is drawn at x 256 when set on the right, otherwise at x 16.
    board.Draw(system.FaceRight != 0 ? 256 : 16, 176, face.GetBounds(), face);
  }
}

void TKelShopScene::DumpState(nlohmann::json& state) const {
  if (!Started) return;
  int index = 0;
  // Records the cursor of whichever list belongs to the current state.
  switch (State) {
    case shChoice: index = MessageWindow.Index; break;
    case shBuyList:
    case shBuyQuantity:
    case shBought: index = BuyWindow.Index; break;
    default: index = SellWindow.Index; break;
  }
  state["Shop"] = {{"Kind", ShopKind},   {"MessageSet", MessageSet}, {"Goods", Goods},
                   {"State", State},     {"Index", index},           {"Quantity", NumberWindow.Quantity},
                   {"SellItem", SellItem}};
  // The total is dumped only while the quantity window holds an item.
  if (NumberWindow.Item != 0) state["Shop"]["Total"] = NumberWindow.ShownTotal();
}
