#include <gtest/gtest.h>

#include "party/PartyFixture.h"
#include "screens/LS_Shop.h"

namespace {

TEST(ShopRules, QuantityLimitsFollowGoldPriceAndWhatIsHeld) {
  struct Case {
    const char* what;
    std::int32_t gold, price, held, maximum;
    bool canBuy;
  };
  const Case cases[] = {
      {"gold for five", 500, 100, 0, 5, true},
      {"gold for exactly one", 100, 100, 0, 1, true},
      {"too dear", 99, 100, 0, 0, false},
      {"room for two more", 999999, 1, 97, 2, true},
      {"98 held", 999999, 1, 98, 1, true},
      {"99 held", 999999, 1, 99, 0, false},
      {"free, nothing held", 0, 0, 0, 99, true},
      {"free, 4 held", 0, 0, 4, 95, true},
      {"a negative price", 0, -30, 10, 89, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShopCanBuy(c.gold, c.price, c.held), c.canBuy);
    EXPECT_EQ(ShopMaxBuyQuantity(c.gold, c.price, c.held), c.maximum);
  }
}

TEST(ShopRules, WhatADealCostsAndBrings) {
  EXPECT_EQ(ShopBuyCost(3, 20), 60);
  EXPECT_EQ(ShopBuyCost(99, 0), 0);
  // A negative price never pays the party for buying.
  EXPECT_EQ(ShopBuyCost(5, -30), 0);
  // Three at 5: the window shows 15 div 2, the party gets 3 x (5 div 2).
  EXPECT_EQ(ShopSellShown(3, 5), 7);
  EXPECT_EQ(ShopSellGain(3, 5), 6);
  EXPECT_EQ(ShopSellShown(4, 10), ShopSellGain(4, 10));
  // No overflow at the limits.
  EXPECT_EQ(ShopBuyCost(99, 2147483647), 99LL * 2147483647);

  TKelItemItem item;
  for (const auto& [price, sellable] : {std::pair{1, true}, {0, false}, {-5, false}}) {
    item.Price = price;
    EXPECT_EQ(ShopCanSell(&item), sellable) << price;
  }
  EXPECT_FALSE(ShopCanSell(nullptr));
}

TEST(ShopRules, TheQuantityStepsWithinOneAndTheMaximum) {
  struct Case {
    std::int32_t quantity;
    int step;
    std::int32_t maximum, after;
  };
  const Case cases[] = {{1, 1, 5, 2}, {5, 1, 5, 5}, {1, -1, 5, 1}, {1, 10, 5, 5},
                        {3, 10, 99, 13}, {13, -10, 99, 3}, {3, -10, 99, 1}, {1, 1, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ShopStepQuantity(c.quantity, c.step, c.maximum), c.after)
        << c.quantity << " " << c.step << " of " << c.maximum;
}

// Hero 1 holds a sword of attack 10; hero 2 holds two weapons.
class ShopTryOn : public PartyFixture {
protected:
  ShopTryOn() {
    Hero(1);
    Hero(2).TwoWeapons = 1;
    Item(1, itWeapon).AttackBonus = 10;   // the sword worn
    Item(2, itWeapon).AttackBonus = 20;   // stronger
    Item(3, itWeapon).AttackBonus = 5;    // weaker
    Item(4, itWeapon).AttackBonus = 10;   // as strong
    Item(5, itShield).DefenseBonus = 5;
    Item(6, itHelmet).DefenseBonus = 0;   // nothing to gain
    Item(7, itWeapon).AttackBonus = 30;
    Item(7, itWeapon).TwoHanded = 1;
    StartGame();
    party.AddMember(1);
    party.AddMember(2);
    heroes.ById(1).SetEquipment(0, 1);
    heroes.ById(1).SetEquipment(1, 5);
    heroes.ById(2).SetEquipment(0, 1);
  }
};

TEST_F(ShopTryOn, ArrowsShowWornStrongerWeakerAndEqualWithTheEquipmentRestored) {
  struct Case {
    int hero, item, arrow;
  };
  const Case cases[] = {
      {1, 1, 3},  // worn
      {1, 2, 0},  // stronger
      {1, 3, 2},  // weaker
      {1, 4, 1},  // as strong
      {1, 6, 1},  // an empty helmet slot filled by nothing better
      {1, 7, 0},  // two-handed: the shield comes off in the trial only
      {2, 3, 0},  // weaker in the first hand, but a gain in the empty second hand
      {2, 1, 0},  // worn, and a second one in the other hand adds
  };
  for (const Case& c : cases) {
    TKelgPlayerItem& hero = heroes.ById(c.hero);
    const auto worn = hero.Equipment;
    EXPECT_EQ(ShopTryOnArrow(hero, db.KelItem.ById(c.item)), c.arrow) << "hero " << c.hero << " item " << c.item;
    EXPECT_EQ(hero.Equipment, worn);
  }
  EXPECT_EQ(party.ItemKinds(), 0);  // the trials never touch the inventory
}

TEST_F(ShopTryOn, AShieldIsRefusedToAHeroWithTwoWeaponsAndAnUnlistedHero) {
  const TKelItemItem& shield = db.KelItem.ById(5);
  EXPECT_TRUE(ShopMemberMayUse(heroes.ById(1), shield));
  EXPECT_FALSE(ShopMemberMayUse(heroes.ById(2), shield));
  TKelItemItem& sword = db.KelItem.Get(2);
  SetTable(sword.HeroUsable, sword.HeroCount, 2, 0, 1);
  EXPECT_TRUE(ShopMemberMayUse(heroes.ById(1), sword));
  EXPECT_FALSE(ShopMemberMayUse(heroes.ById(2), sword));
}

}  // namespace
