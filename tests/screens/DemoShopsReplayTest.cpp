// The demo's shops and the Elder's question, walked to as a player would.

#include <gtest/gtest.h>

#include <string>

#include "screens/LS_Shop.h"
#include "screens/MenuReplay.h"

namespace {

int Held(const ReplayRun& run, int itemId) {
  const nlohmann::json& items = run.state["PartyInfo"]["Items"];
  const std::string key = std::to_string(itemId);
  return items.contains(key) ? items[key].get<int>() : 0;
}

std::string Lines(const ReplayRun& run) {
  std::string text;
  for (const nlohmann::json& line : run.state["MessageWindow"]["Lines"]) text += line.get<std::string>() + "|";
  return text;
}

// A purse for the shops, nothing else.
void Purse(const TKelProgram& program) { program.SaveData->PartyInfo.GoldAmount = 1000; }

TEST(DemoScenes, TheElderAsksTheHerosNameAndUsesIt) {
  // Up to the Elder at (5, 5); his greeting turns his page, the second talk asks.
  const std::string toElder = "520 Left 40\n610 Up 24\n670 Return\n720 Return\n760 Return\n800 Return\n";
  const ReplayRun asking = MenuReplay(860, toElder, Purse);
  ASSERT_EQ(asking.error, "");
  ASSERT_EQ(asking.state["SceneId"], scName);
  EXPECT_EQ(asking.state["NameEntry"]["HeroId"], 1);
  EXPECT_EQ(asking.state["NameEntry"]["Name"], "");  // "Alex" keeps no two-byte character

  // か twice, then up and left onto the confirm command.
  const std::string named = toElder + "880 Down\n890 Return\n900 Return\n910 Up\n920 Up\n930 Left\n940 Return\n";
  const ReplayRun back = MenuReplay(1010, named, Purse);
  EXPECT_EQ(back.state["SceneId"], scField);
  EXPECT_EQ(back.state["PartyInfo"]["Members"][0]["Name"], "かか");
  EXPECT_EQ(Lines(back), "Safe travels, かか.|");
}

TEST(DemoScenes, TheWeaponSellerSellsABladeAndSaysSo) {
  // Up three and right eight to the seller at the east edge; his line, then his shop.
  const std::string toSeller = "520 Up 24\n560 Right 64\n640 Right\n680 Return\n740 Return\n";
  const ReplayRun shop = MenuReplay(800, toSeller, Purse);
  ASSERT_EQ(shop.error, "");
  ASSERT_EQ(shop.state["SceneId"], scShop);
  EXPECT_EQ(shop.state["Shop"]["Kind"], skBuyOnly);
  EXPECT_EQ(shop.state["Shop"]["Goods"], nlohmann::json::array({2, 38, 41}));
  // The iron sword, one of it, and out: buy only, so Escape leaves at once.
  const std::string bought = toSeller + "800 Down\n820 Return\n840 Return\n900 Escape\n";
  const ReplayRun back = MenuReplay(1000, bought, Purse);
  EXPECT_EQ(back.state["SceneId"], scField);
  EXPECT_EQ(back.state["PartyInfo"]["Gold"], 750);
  EXPECT_EQ(Held(back, 38), 1);
  EXPECT_EQ(Lines(back), "Swing it well.|");
  // Leaving without a deal takes the other branch.
  const ReplayRun looked = MenuReplay(1000, toSeller + "800 Escape\n", Purse);
  EXPECT_EQ(Lines(looked), "Suit yourself.|");
}

}  // namespace

namespace {

// Bryn learns Warp from the Quartermaster's book and casts it to the Town,
// arriving at (14, 20) by frame 900.
const std::string kWarpToTown =
    "520 Escape\n540 Return\n560 Down\n580 Down\n600 Right\n620 Return\n640 Down\n660 Return\n680 Escape\n"
    "700 Escape\n720 Down\n740 Return\n760 Down\n780 Return\n800 Right\n820 Return\n840 Right\n860 Return\n";

void KitAndPurse(const TKelProgram& program) {
  GiveMenuKit(*program.SaveData);
  Purse(program);
}

TEST(DemoScenes, TheTownsShopkeeperBuysAndSells) {
  // Up five and left eight, then up to face the shopkeeper across his counter.
  const std::string toShop = kWarpToTown + "920 Up 40\n980 Left 64\n1060 Up\n1100 Return\n1160 Return\n";
  const ReplayRun shop = MenuReplay(1260, toShop, KitAndPurse);
  ASSERT_EQ(shop.error, "");
  ASSERT_EQ(shop.state["SceneId"], scShop);
  EXPECT_EQ(shop.state["Shop"]["Kind"], skBuyAndSell);
  EXPECT_EQ(shop.state["Shop"]["Goods"], nlohmann::json::array({1, 30, 2, 3}));

  // Three potions at 20; back to the choice, then one of the first item sold for 10.
  const std::string dealt = toShop + "1260 Return\n1280 Return\n1300 Right\n1310 Right\n1320 Return\n1370 Escape\n"
                                     "1390 Down\n1400 Return\n1420 Return\n1440 Return\n1490 Escape\n1510 Escape\n";
  const ReplayRun back = MenuReplay(1620, dealt, KitAndPurse);
  EXPECT_EQ(back.state["SceneId"], scField);
  EXPECT_EQ(back.state["PartyInfo"]["Gold"], 1000 - 60 + 10);
  EXPECT_EQ(Held(back, 1), 5 + 3 - 1);
  EXPECT_EQ(Lines(back), "Pleasure doing business!|");
}

}  // namespace
