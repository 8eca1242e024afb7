#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screens/LS_Shop.h"
#include "screens/MenuReplay.h"
#include "screens/SceneReplay.h"

namespace {

// What the shop command would hand over, and the party's purse and bag.
struct Visit {
  int Kind = skBuyAndSell;
  std::vector<std::int32_t> Goods;
  int Gold = 0;
  std::vector<std::pair<int, int>> Items;
};

// The shop opens over the village at frame 500, as the shop command opens it;
// its first state is ready from frame 530. The result slot lands in `result`.
std::function<void(const TKelProgram&)> OpenShop(Visit visit, std::shared_ptr<int> result) {
  return [visit, result](const TKelProgram& program) {
    TKelgSaveData& game = *program.SaveData;
    game.PartyInfo.GoldAmount = visit.Gold;
    for (const auto& [id, count] : visit.Items) game.PartyInfo.AddItem(id, count);
    auto& shop = dynamic_cast<TKelShopScene&>(*program.Scenes[scShop]);
    shop.ShopKind = visit.Kind;
    shop.MessageSet = 0;
    shop.Goods = visit.Goods;
    shop.ResultSlot = [result](int value) { *result = value; };
    game.System.SceneId = scShop;
  };
}

int Held(const ReplayRun& run, int itemId) {
  const nlohmann::json& items = run.state["PartyInfo"]["Items"];
  const std::string key = std::to_string(itemId);
  return items.contains(key) ? items[key].get<int>() : 0;
}

const Visit kTownShop{skBuyAndSell, {1, 30, 2, 3}, 500, {}};

TEST(ShopReplay, BuyingThreePotionsPaysForThemAndTellsTheEvent) {
  // Buy, the potion, two steps up to three.
  const std::string buy = Keys({"Return", "Return", "Right", "Right"});
  auto result = std::make_shared<int>(-1);
  const ReplayRun asking = MenuReplay(600, buy, OpenShop(kTownShop, result));
  ASSERT_EQ(asking.error, "");
  ASSERT_EQ(asking.state["SceneId"], scShop);
  EXPECT_EQ(asking.state["Shop"]["State"], TKelShopScene::shBuyQuantity);
  EXPECT_EQ(asking.state["Shop"]["Quantity"], 3);
  EXPECT_EQ(asking.state["Shop"]["Total"], 60);
  EXPECT_EQ(*result, 1);  // nothing bought yet
  Review(asking, "shop_buy_quantity");
  EXPECT_EQ(BoardHash(asking.board), 0x117b5e9eb2259887ull);

  const std::string bought = buy + "600 Return\n";
  const ReplayRun paid = MenuReplay(615, bought, OpenShop(kTownShop, result));
  EXPECT_EQ(paid.state["Shop"]["State"], TKelShopScene::shBought);
  EXPECT_EQ(paid.state["PartyInfo"]["Gold"], 440);
  EXPECT_EQ(Held(paid, 1), 3);
  EXPECT_EQ(*result, 0);
  // After the pause the list is back, the cursor where it was.
  const ReplayRun again = MenuReplay(640, bought, OpenShop(kTownShop, result));
  EXPECT_EQ(again.state["Shop"]["State"], TKelShopScene::shBuyList);
  EXPECT_EQ(again.state["Shop"]["Index"], 0);

  // Cancel to the choice, cancel again: back on the map, the answer kept.
  const ReplayRun left = MenuReplay(720, bought + "640 Escape\n660 Escape\n", OpenShop(kTownShop, result));
  EXPECT_EQ(left.state["SceneId"], scField);
  EXPECT_FALSE(left.state.contains("Shop"));
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(left.state["PartyInfo"]["Gold"], 440);
}

TEST(ShopReplay, SellingThreeAtFiveShowsSevenAndPaysSix) {
  // A sell-only shop opens on the party's items: the jelly (price 5), then the key (price 0).
  const Visit visit{skSellOnly, {}, 100, {{13, 3}, {20, 1}}};
  const std::string sell = Keys({"Return", "Right", "Right"});
  auto result = std::make_shared<int>(-1);
  const ReplayRun asking = MenuReplay(580, sell, OpenShop(visit, result));
  ASSERT_EQ(asking.error, "");
  EXPECT_EQ(asking.state["Shop"]["State"], TKelShopScene::shSellQuantity);
  EXPECT_EQ(asking.state["Shop"]["Total"], 7);
  Review(asking, "shop_sell_quantity");
  EXPECT_EQ(BoardHash(asking.board), 0xb6f001a8dbe82446ull);

  const std::string sold = sell + "580 Return\n";
  const ReplayRun paid = MenuReplay(640, sold, OpenShop(visit, result));
  EXPECT_EQ(paid.state["PartyInfo"]["Gold"], 106);
  EXPECT_EQ(Held(paid, 13), 0);
  EXPECT_EQ(*result, 0);
  // The jelly's row is gone; the key under the cursor is not bought back.
  EXPECT_EQ(paid.state["Shop"]["State"], TKelShopScene::shSellList);
  EXPECT_EQ(paid.state["Shop"]["Index"], 0);
  const ReplayRun refused = MenuReplay(660, sold + "640 Return\n", OpenShop(visit, result));
  EXPECT_EQ(refused.state["Shop"]["State"], TKelShopScene::shSellList);
  EXPECT_EQ(SoundCount(refused, "Buzzer"), 1);
  // Sell only: cancel leaves at once.
  const ReplayRun left = MenuReplay(720, sold + "650 Escape\n", OpenShop(visit, result));
  EXPECT_EQ(left.state["SceneId"], scField);
}

// Decide where nothing may be bought or sold: the buzzer, and the list stays.
TEST(ShopReplay, WhatCannotBeDealtGivesTheBuzzer) {
  struct Case {
    const char* what;
    Visit visit;
    int state;
  };
  const Case cases[] = {
      {"no goods", {skBuyOnly, {}, 500, {}}, TKelShopScene::shBuyList},
      {"an item the database lacks", {skBuyOnly, {500}, 500, {}}, TKelShopScene::shBuyList},
      {"too dear", {skBuyOnly, {2}, 99, {}}, TKelShopScene::shBuyList},
      {"99 held", {skBuyOnly, {1}, 500, {{1, 99}}}, TKelShopScene::shBuyList},
      {"an empty bag", {skSellOnly, {}, 500, {}}, TKelShopScene::shSellList},
      {"priced 0", {skSellOnly, {}, 500, {{20, 1}}}, TKelShopScene::shSellList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = std::make_shared<int>(-1);
    const ReplayRun run = MenuReplay(560, Keys({"Return"}), OpenShop(c.visit, result));
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.state["Shop"]["State"], c.state);
    EXPECT_EQ(SoundCount(run, "Buzzer"), 1);
    // No deal: the event learns nothing was bought or sold.
    const ReplayRun left = MenuReplay(620, Keys({"Return", "Escape"}), OpenShop(c.visit, result));
    EXPECT_EQ(left.state["SceneId"], scField);
    EXPECT_EQ(*result, 1);
  }
}

TEST(ShopReplay, AFreeItemCostsNothingAndAllowsUpToNinetyNineHeld) {
  // The key is priced 0: with no gold, up by ten nine times reaches 99 - 4 held.
  const Visit visit{skBuyOnly, {20}, 0, {{20, 4}}};
  std::string keys = Keys({"Return"});
  for (int i = 0; i < 11; ++i) keys += std::to_string(560 + 10 * i) + " Up\n";
  auto result = std::make_shared<int>(-1);
  const ReplayRun asking = MenuReplay(680, keys, OpenShop(visit, result));
  EXPECT_EQ(asking.state["Shop"]["Quantity"], 95);
  EXPECT_EQ(asking.state["Shop"]["Total"], 0);
  const ReplayRun bought = MenuReplay(700, keys + "680 Return\n", OpenShop(visit, result));
  EXPECT_EQ(bought.state["PartyInfo"]["Gold"], 0);
  EXPECT_EQ(Held(bought, 20), 99);
  EXPECT_EQ(*result, 0);
}

}  // namespace
