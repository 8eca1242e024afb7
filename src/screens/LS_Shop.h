#pragma once
// The shop: buying the goods an event offers and selling the party's items
// for half their price, with the party's sprites showing who could use the
// item under the cursor and whether it would make them stronger.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

class TKelDataBase;
class TKelItemItem;
class TKelgPartyInfo;
class TKelgPlayerItem;

// What the shop offers.
enum TKelShopKind : std::uint8_t { skBuyAndSell, skBuyOnly, skSellOnly };
// What the shop writes into its caller's branch slot.
enum TKelShopResult : std::uint8_t { srDealt, srNothing };

// ---- The shop's rules ----

// Buying at a negative price costs nothing.
std::int64_t ShopBuyCost(std::int64_t quantity, std::int32_t price);
// What the gold pays for (99 when the price is below 1) and what fits below 99 held.
std::int32_t ShopMaxBuyQuantity(std::int32_t gold, std::int32_t price, std::int32_t held);
// The gold covers the price and fewer than 99 are held.
bool ShopCanBuy(std::int32_t gold, std::int32_t price, std::int32_t held);
// The sum the quantity window shows for a sale, and the gold the sale brings:
// (Q x price) div 2 against Q x (price div 2), so odd prices show more.
std::int64_t ShopSellShown(std::int64_t quantity, std::int32_t price);
std::int64_t ShopSellGain(std::int64_t quantity, std::int32_t price);
// Only items with a price above 0 are bought back.
bool ShopCanSell(const TKelItemItem* item);
// The quantity after a step of the quantity window, within 1..maximum (1 wins).
std::int32_t ShopStepQuantity(std::int32_t quantity, int step, std::int32_t maximum);

// A member may use the item: listed for it, and no shield for a hero who holds two weapons.
bool ShopMemberMayUse(const TKelgPlayerItem& hero, const TKelItemItem& item);
// The arrow over a member who may use a piece of equipment: 0 stronger,
// 1 the same, 2 weaker, 3 already worn. The item is tried on without touching
// the inventory; the member's equipment is as it was afterwards.
int ShopTryOnArrow(TKelgPlayerItem& hero, const TKelItemItem& item);

// ---- Windows ----

class TKelShopBuyItemWindow : public TKelWindow {
public:
  TKelShopBuyItemWindow(const TKelWindowServices& services, const TKelDataBase& dataBase, TKelgPartyInfo& party,
                        const std::vector<std::int32_t>& goods);
  void Setup();
  void Refresh() override;
  void DrawItem(int x, int y, int index) override;
  // The goods under the cursor; 0 past the end (no goods) or for an item the database lacks.
  std::int32_t SelectedItem() const;

private:
  const TKelDataBase& DataBase;
  TKelgPartyInfo& Party;
  const std::vector<std::int32_t>& Goods;
};

class TKelShopSellItemWindow : public TKelWindow {
public:
  TKelShopSellItemWindow(const TKelWindowServices& services, const TKelDataBase& dataBase, TKelgPartyInfo& party);
  void Setup();
  // Follows the inventory; the cursor stays within a list that shrank.
  void Refresh() override;
  void DrawItem(int x, int y, int index) override;
  // The inventory item under the cursor; 0 with an empty inventory.
  std::int32_t SelectedItem() const;

private:
  const TKelDataBase& DataBase;
  TKelgPartyInfo& Party;
};

class TKelShopItemNumberWindow : public TKelWindow {
public:
  TKelShopItemNumberWindow(const TKelWindowServices& services, const TKelDataBase& dataBase);
  void Setup();
  void Open(std::int32_t item, std::int32_t maximum, bool selling);
  void Empty();
  void Refresh() override;
  void Update() override;
  // The sum shown beside the quantity.
  std::int64_t ShownTotal() const;

  std::int32_t Item = 0;
  std::int32_t Quantity = 1;
  std::int32_t MaxQuantity = 1;
  bool Selling = false;

private:
  std::int32_t Price() const;
  const TKelDataBase& DataBase;
};

// ---- The scene ----

class TKelShopScene : public TKelScene {
public:
  enum TShopState : std::uint8_t { shChoice, shBuyList, shBuyQuantity, shBought, shSellList, shSellQuantity, shSold };

  explicit TKelShopScene(TKelProgram& program);
  void Reset() override;
  void Update() override;
  void Draw() override;
  void DumpState(nlohmann::json& state) const override;

  // Inputs, filled by the shop command.
  std::int32_t ShopKind = skBuyAndSell;
  std::int32_t MessageSet = 0;
  // Receives srDealt when anything was bought or sold, else srNothing; nil: nobody asks.
  std::function<void(int)> ResultSlot;
  std::vector<std::int32_t> Goods;

  bool Started = false;
  TShopState State = shChoice;
  int Timer = 0;
  std::int32_t SellItem = 0;
  int TextX = 8;
  int TextLimit = 50;

  TKelHelpWindow HelpWindow;
  TKelWindow Panel;
  TKelWindow MessageWindow;
  TKelShopBuyItemWindow BuyWindow;
  TKelShopSellItemWindow SellWindow;
  TKelShopItemNumberWindow NumberWindow;
  TKelWindow PartyWindow;
  TKelWindow InfoWindow;
  TKelGoldWindow GoldWindow;

private:
  void Start();
  void Leave();
  void WriteResult(int value);
  // Message `position` (1..11) of the shop's set, cut to the text limit.
  std::string Message(int position) const;
  void ShowMessage(int position, bool withChoices);
  void OpenChoice(int greeting);
  void OpenBuyList();
  void OpenBuyQuantity();
  void OpenSellList();
  void OpenSellQuantity();
  void Buy();
  void Sell();
  // The item the info windows and the party display are about in this state.
  std::int32_t ShownItem() const;
  void RefreshInfo(bool force);
  void DrawParty(TVantraBoard& board);

  void UpdateChoice();
  void UpdateBuyList();
  void UpdateBuyQuantity();
  void UpdateSellList();
  void UpdateSellQuantity();
  void UpdatePause();

  std::int32_t InfoItem = -1;
  std::int32_t InfoHeld = -1;
  std::int32_t InfoWorn = -1;
};
