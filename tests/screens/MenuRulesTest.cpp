/*
 * Checks the menu's rules by calling them directly instead of replaying keys. The MenuRules
 * fixture builds a two-hero party in the menu scene; its tests call MenuMedicine,
 * MenuSkillOnTarget, SkillCost and MenuItemUser on those heroes and compare HP, MP and states. The
 * MenuWindows fixture builds the teleport and equipment windows over the demo's program and checks
 * their lists and previews. The table-driven tests rebuild the item or skill and reset Alex at the
 * top of each case, so one case's result never carries into the next.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/Replay.h"
#include "data/LD_MapTree.h"
#include "party/PartyFixture.h"
#include "screens/LS_Menu.h"
#include "screens/LS_MenuWindows.h"

namespace {

// One hero with 100 HP and 100 MP at every level, a death state and a poison.
class MenuRules : public PartyFixture {
protected:
  MenuRules() {
    Hero(1, 100);
    Hero(2, 100);
    State(1, 100).Restriction = 1;  // death: cannot act
    State(2, 40);
    StartGame();
    party.AddMember(1);
    party.AddMember(2);
    system.SceneId = scMenu;
  }
  TKelgPlayerItem& alex() { return heroes.ById(1); }
  TKelgPlayerItem& bryn() { return heroes.ById(2); }

  // Adds each given state to an item's or skill's state table through SetTable, which also keeps
  // the count in step; the cases use it to make a medicine or skill remove death or poison.
  static void Cures(std::vector<std::uint8_t>& table, std::int32_t& count, std::initializer_list<int> states) {
    for (int state : states) SetTable(table, count, state, 1, 0);
  }
};

TEST_F(MenuRules, MedicineOnTheDeadAndTheLiving) {
  struct Case {
    const char* what;
    int hpPercent, hpAmount, mpAmount;
    bool deadOnly, curesDeath, curesPoison;
    int hp;  // 0: dead
    bool poisoned;
    bool effect;
    int hpAfter, mpAfter;
    bool poisonedAfter;
  };
  // Worked values: 90 + 50 stops at the 100 maximum; revival at half gives 50% of 100 = 50; a
  // revival with no recovery leaves the risen hero at 1 HP; a revival that is not dead-only heals
  // the living too, so 30 + 50 = 80.
  const Case cases[] = {
      {"potion on the wounded", 0, 50, 0, false, false, false, 30, false, true, 80, 40, false},
      {"potion past the maximum", 0, 50, 0, false, false, false, 90, false, true, 100, 40, false},
      {"potion on the unhurt", 0, 50, 0, false, false, false, 100, false, false, 100, 40, false},
      {"potion on the dead", 0, 50, 0, false, false, false, 0, false, false, 0, 40, false},
      {"revival at half on the dead", 50, 0, 0, true, true, false, 0, false, true, 50, 40, false},
      {"revival with no recovery", 0, 0, 0, true, true, false, 0, false, true, 1, 40, false},
      {"revival on the living", 50, 0, 0, true, true, false, 30, false, false, 30, 40, false},
      {"revival that also heals the living", 50, 0, 0, false, true, false, 30, false, true, 80, 40, false},
      {"ether", 0, 0, 20, false, false, false, 100, false, true, 100, 60, false},
      {"antidote on the poisoned", 0, 0, 0, false, false, true, 100, true, true, 100, 40, false},
      {"antidote on the healthy", 0, 0, 0, false, false, true, 100, false, false, 100, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKelItemItem& item = Item(1, itMedicine);
    item.HpPercent = c.hpPercent;
    item.HpAmount = c.hpAmount;
    item.MpAmount = c.mpAmount;
    item.DeadOnly = c.deadOnly ? 1 : 0;
    item.StateCount = 0;
    item.States.clear();
    if (c.curesDeath) Cures(item.States, item.StateCount, {1});
    if (c.curesPoison) Cures(item.States, item.StateCount, {2});
    // Each case starts from full HP with MP at 40, so the ether's 20 shows as 60.
    alex().FullRecovery();
    alex().MP = 40;
    if (c.hp == 0) alex().AddState(1);
    else alex().HP = c.hp;
    if (c.poisoned) alex().AddState(2);

    EXPECT_EQ(MenuMedicine(item, alex()), c.effect);
    EXPECT_EQ(alex().HP, c.hpAfter);
    EXPECT_EQ(alex().MP, c.mpAfter);
    EXPECT_EQ(alex().HasState(2), c.poisonedAfter);
    // Death must hold exactly when HP ends at zero.
    EXPECT_EQ(alex().HasState(1), c.hpAfter == 0);
  }
}

TEST_F(MenuRules, SkillsHealCureAndReviveAsInBattle) {
  struct Case {
    const char* what;
    bool affectsHp, curesDeath;
    int basePower;
    int hp;  // 0: dead
    bool effect;
    int hpAfter;
  };
  // Heal on the wounded gives 50 + 30 = 80; raising by percentage gives 25% of the 100 maximum =
  // 25.
  const Case cases[] = {
      {"heal on the wounded", true, false, 30, 50, true, 80},
      {"heal on the unhurt", true, false, 30, 100, false, 100},
      {"heal on the dead", true, false, 30, 0, false, 0},
      {"raise that heals", true, true, 30, 0, true, 30},
      // Without HP the power is a percentage of the maximum.
      {"raise by percentage", false, true, 25, 0, true, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKelSkillItem& skill = Skill(1);
    skill.Scope = ssOneAlly;
    skill.AffectsHp = c.affectsHp ? 1 : 0;
    skill.BasePower = c.basePower;
    skill.StateCount = 0;
    skill.States.clear();
    if (c.curesDeath) Cures(skill.States, skill.StateCount, {1});
    alex().FullRecovery();
    if (c.hp == 0) alex().AddState(1);
    else alex().HP = c.hp;
    // Bryn casts and Alex is the target.
    EXPECT_EQ(MenuSkillOnTarget(skill, bryn(), alex()), c.effect);
    EXPECT_EQ(alex().HP, c.hpAfter);
  }
}

TEST_F(MenuRules, AHalfCostAccessoryHalvesRoundingUp) {
  Item(1, itAccessory).HalfMpCost = 1;
  // Pairs of cost and cost paid with the charm, rounding up: 9 gives 5, 3 gives 2, 1 stays 1, 0
  // stays 0.
  const int costs[][2] = {{0, 0}, {1, 1}, {3, 2}, {4, 2}, {9, 5}};
  for (const auto& [cost, paid] : costs) {
    Skill(1).MpCost = cost;
    // Slot 4 is emptied first so the full cost is seen, then the accessory (item 1) is equipped
    // there for the halved cost.
    bryn().SetEquipment(4, 0);
    EXPECT_EQ(bryn().SkillCost(db.KelSkill.ById(1)), cost);
    bryn().SetEquipment(4, 1);
    EXPECT_EQ(bryn().SkillCost(db.KelSkill.ById(1)), paid) << "cost " << cost;
    EXPECT_EQ(heroes.PaysHalfSkillCost(2), true);
  }
}

TEST_F(MenuRules, ASpecialItemIsUsedByTheHighestLevelMemberWhoMayAndCanAct) {
  TKelItemItem& item = Item(1, itSpecial);
  EXPECT_EQ(MenuItemUser(party, item), &alex());  // equal levels: the first
  bryn().Level = 5;
  EXPECT_EQ(MenuItemUser(party, item), &bryn());
  bryn().AddState(1);
  EXPECT_EQ(MenuItemUser(party, item), &alex());  // the dead cannot use it
  // Alex is marked as unable to use the item; with Bryn dead, nobody is left to use it.
  SetTable(item.HeroUsable, item.HeroCount, 1, 0, 1);
  EXPECT_EQ(MenuItemUser(party, item), nullptr);
}

// The menu's windows over the demo's program: its database, map tree and skin.
class MenuWindows : public ::testing::Test {
protected:
  MenuWindows() {
    game.Game().NewGame();
    game.Game().System.SceneId = scMenu;
  }
  TKelWindowServices Services() {
    TKelgSystem& system = game.Game().System;
    return {system.Graphic(), *game.Program().Input, system};
  }
  DemoProgram game;
  // Declared after game, so game is already built when this initializer reads its database and map
  // tree.
  TKelMenuGame menu{game.Game(), *game.Program().DataBase, game.Program().MapTree};
};

// Three destinations and one escape point are set; only the destinations are listed, in map-id
// order 2, 3, 5, and an index past the end gives an empty name.
TEST_F(MenuWindows, TeleportDestinationsAreListedInKeyOrderByTheirMapsNames) {
  TKelgTeleport& list = game.Game().Teleport;
  list.SetDestination(5, 1, 1, false, 0);
  list.SetDestination(2, 1, 1, false, 0);
  list.SetDestination(3, 1, 1, false, 0);
  list.SetEscapePoint(4, 1, 1, false, 0);
  TKelTeleportWindow window(Services(), menu);
  window.Setup();
  ASSERT_EQ(window.ItemCount, 3);
  EXPECT_EQ(window.DestinationName(0), "Island");
  EXPECT_EQ(window.DestinationName(1), "Town");
  EXPECT_EQ(window.DestinationName(2), "Meadow");
  EXPECT_EQ(window.DestinationName(3), "");

  // Removing map 3 shifts Meadow up to index 1.
  list.RemoveDestination(3);
  window.Setup();
  EXPECT_EQ(window.ItemCount, 2);
  EXPECT_EQ(window.DestinationName(1), "Meadow");
}

TEST_F(MenuWindows, TheEquipmentPreviewComparesWithoutChangingWhatIsWorn) {
  TKelgPartyInfo& party = game.Game().PartyInfo;
  party.AddItem(38, 1);  // Iron Sword, +12
  party.AddItem(41, 1);  // Great Axe, +20, two-handed
  party.AddItem(39, 1);  // Wooden Shield
  TKelgPlayerItem& alex = game.Game().Player.ById(1);
  // The shield goes in slot 1; the copy kept in worn proves later that previews leave the
  // equipment as it was.
  alex.SetEquipment(1, 39);
  const auto worn = alex.Equipment;
  TKelEquipWindow window(Services(), menu);
  window.Setup(1);
  ASSERT_EQ(window.ItemCount, 3);  // two weapons and the empty entry
  EXPECT_EQ(window.Parameters()[0], 20);  // Short Sword: 15 + 5

  struct Case {
    int candidate;
    int attack, defense;
  };
  // Attack is 15 base: the sword gives 27, the axe 35 and the empty entry 15; defense falls from
  // 24 to 19 only for the axe, whose two hands leave no room for the shield.
  const Case cases[] = {{0, 27, 24}, {1, 35, 19}, {2, 15, 24}};  // the axe frees the shield's hand
  for (const Case& c : cases) {
    const std::array<std::int32_t, 4> after = window.PreviewParameters(c.candidate);
    EXPECT_EQ(after[0], c.attack) << "candidate " << c.candidate;
    EXPECT_EQ(after[1], c.defense) << "candidate " << c.candidate;
    EXPECT_EQ(alex.Equipment, worn);
  }

  struct Colour {
    int now, after, colour;
  };
  // A rise is coloured 2, a fall 3 and no change 0.
  for (const Colour& c : {Colour{20, 27, 2}, Colour{20, 15, 3}, Colour{20, 20, 0}})
    EXPECT_EQ(EquipPreviewColor(c.now, c.after), c.colour) << c.now << " -> " << c.after;
}

TEST_F(MenuWindows, FixedEquipmentOffersNoCandidates) {
  game.Game().PartyInfo.AddItem(38, 1);
  game.Program().DataBase->KelPlayer.ById(1).FixedEquipment = 1;
  TKelEquipWindow window(Services(), menu);
  window.Setup(1);
  // Not even the empty entry is offered.
  EXPECT_EQ(window.ItemCount, 0);
}

}  // namespace
