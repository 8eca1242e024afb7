/*
 * Tests the scripter's hero commands against a ScriptRig that HeroWorld fills with five heroes,
 * two states, three skills and seven items. Each test edits the database first, then starts a game
 * with a chosen party, runs a script and checks hero fields, the party's inventory, variables and
 * the host's counters. The first parameter of most hero lines picks the target: the whole party,
 * one hero, or the hero whose number is held in a variable. Commands that change HP, MP, level,
 * experience or states also ask the host to check for game over once per run.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptRig.h"

namespace {

// Values for a hero line's first parameter; the cases at 39 show that any other value also reads
// the hero's number from a variable.
constexpr int kParty = 0, kOne = 1, kByVariable = 2;

// Builds a line with the given command code and parameters, a zero second field and no text; the
// name, title, graphic and face lines at 299 carry text, so they are built directly.
ScriptLine HeroLine(int code, std::vector<std::int32_t> params) { return {code, 0, "", std::move(params)}; }

// Heroes 1..5 (every parameter 50), states 1 (death) and 2, skills 1..3,
// items: 1 a potion, 2 a sword, 3 a two-handed axe, 4 a shield, 5 armour,
// 6 a helmet, 7 a ring.
void HeroWorld(ScriptRig& rig) {
  for (int id = 1; id <= 5; ++id) rig.AddHero(id);
  TKelStatusItem& death = rig.DataBase.KelStatus.Get(1);
  death.Name = "Dead";
  death.Priority = 100;
  rig.DataBase.KelStatus.Get(2).Name = "Poison";
  for (int id = 1; id <= 3; ++id) rig.DataBase.KelSkill.Get(id).Name = "Skill" + std::to_string(id);
  rig.AddItem(1, itMedicine);
  rig.AddItem(2, itWeapon);
  rig.AddItem(3, itWeapon).TwoHanded = 1;
  rig.AddItem(4, itShield);
  rig.AddItem(5, itArmor);
  rig.AddItem(6, itHelmet);
  rig.AddItem(7, itAccessory);
}

// Command 10470 with third parameter 1 lowers MP by 15, so any hero whose MP is no longer 50 was
// targeted.
TEST(ScripterHeroes, TheTargetIsThePartyOneHeroOrAHeroFromAVariable) {
  struct Case {
    const char* what;
    std::int32_t form, value;
    std::vector<int> changed;
  };
  const Case cases[] = {
      {"every member", kParty, 0, {1, 2}},
      {"one hero, also outside the party", kOne, 4, {4}},
      {"the hero numbered by variable 9", kByVariable, 9, {3}},
      {"any other form reads a variable too", 5, 9, {3}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    HeroWorld(rig);
    rig.StartGame({1, 2});
    // Variable 9 holds 3, so the by-variable cases, which pass 9, reach hero 3. Hero 3 is not in
    // the party {1, 2}.
    rig.System.SetVariable(9, 3);
    rig.Run(MakeScript({HeroLine(10470, {c.form, c.value, 1, 0, 15})}));
    std::vector<int> changed;
    for (int id = 1; id <= 5; ++id)
      if (rig.Hero(id).MP != 50) changed.push_back(id);
    EXPECT_EQ(changed, c.changed) << c.what;
  }

  ScriptRig rig;
  HeroWorld(rig);
  rig.StartGame({1});
  // StartScript and Step are used instead of Run so that the exception escapes. Hero 9 does not
  // exist (HeroWorld makes 1..5), so recovery throws EKelInvalid. Compare the empty-party test,
  // where even hero 99 is silently skipped.
  rig.Scripter.StartScript(0, MakeScript({HeroLine(10490, {kOne, 9})}));
  EXPECT_THROW(rig.Scripter.Step(), EKelInvalid);
}

// StartGame with no heroes leaves the party empty; every hero command must then leave hero 3
// untouched, even though it is named directly.
TEST(ScripterHeroes, AnEmptyPartyMakesEveryHeroCommandDoNothing) {
  const std::vector<ScriptLine> lines = {
      HeroLine(10410, {kOne, 3, 0, 0, 500, 0}),  HeroLine(10420, {kOne, 3, 0, 0, 5, 0}),
      HeroLine(10430, {kOne, 3, 0, 0, 0, 100}),  HeroLine(10440, {kOne, 3, 0, 0, 1}),
      HeroLine(10450, {kOne, 3, 0, 0, 2}),       HeroLine(10460, {kOne, 3, 1, 0, 20, 1}),
      HeroLine(10470, {kOne, 3, 1, 0, 20}),      HeroLine(10480, {kOne, 3, 0, 2}),
      HeroLine(10490, {kOne, 3}),                HeroLine(10500, {kOne, 3, 500, 0, 0, 0, 0, 0}),
      HeroLine(10470, {kOne, 99, 1, 0, 20}),  // not even an unknown hero fails
  };
  for (const ScriptLine& line : lines) {
    ScriptRig rig;
    HeroWorld(rig);
    rig.StartGame();
    // HP starts at 20, below the maximum of 50, so both a raise and a lowering would show.
    rig.Hero(3).HP = 20;
    rig.Run(MakeScript({line}));
    const TKelgPlayerItem& hero = rig.Hero(3);
    EXPECT_EQ(hero.Level, 1) << line.code;
    EXPECT_EQ(hero.Exp, 0) << line.code;
    EXPECT_EQ(hero.HP, 20) << line.code;
    EXPECT_EQ(hero.MP, 50) << line.code;
    EXPECT_EQ(hero.GetMaxHp(), 50) << line.code;
    EXPECT_TRUE(hero.Skills.empty()) << line.code;
    EXPECT_FALSE(hero.HasState(2)) << line.code;
    EXPECT_EQ(hero.EquipmentAt(0), 0) << line.code;
    EXPECT_FALSE(hero.Touched) << line.code;
    // The game-over rule itself leaves an empty party alone; the host is asked all the same.
  }
}

TEST(ScripterHeroes, HpAndMpFollowTheDamageRules) {
  struct Case {
    const char* what;
    std::int32_t hpBefore;
    ScriptLine line;
    std::int32_t hpAfter;
    bool dead;
  };
  // For 10460 the third parameter picks raise (0) or lower (1), the fifth is the amount, and the
  // sixth, when 1, lets a lowering kill. Example: 20 lowered by 500 stops at 1 without it, and
  // reaches 0 with the death state when it is set.
  const Case cases[] = {
      {"raised", 20, HeroLine(10460, {kOne, 1, 0, 0, 15}), 35, false},
      {"raised to the maximum", 20, HeroLine(10460, {kOne, 1, 0, 0, 500}), 50, false},
      {"the dead stay dead", 0, HeroLine(10460, {kOne, 1, 0, 0, 15}), 0, false},
      {"lowered", 20, HeroLine(10460, {kOne, 1, 1, 0, 5, 0}), 15, false},
      {"lowered too far without killing leaves 1", 20, HeroLine(10460, {kOne, 1, 1, 0, 500, 0}), 1, false},
      {"lowered too far may kill", 20, HeroLine(10460, {kOne, 1, 1, 0, 500, 1}), 0, true},
      {"a dead hero takes nothing", 0, HeroLine(10460, {kOne, 1, 1, 0, 5, 1}), 0, false},
      {"raised by a negative amount stops at 1", 20, HeroLine(10460, {kOne, 1, 0, 0, -500}), 1, false},
      {"lowered by the largest amount", 20, HeroLine(10460, {kOne, 1, 1, 0, INT_MAX, 1}), 0, true},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    HeroWorld(rig);
    rig.StartGame({1});
    rig.Hero(1).HP = c.hpBefore;
    rig.Run(MakeScript({c.line}));
    EXPECT_EQ(rig.Hero(1).HP, c.hpAfter) << c.what;
    EXPECT_EQ(rig.Hero(1).HasState(kDeathState), c.dead) << c.what;
    // Exactly one game-over check per run, even when the dead hero was left unchanged.
    EXPECT_EQ(rig.Host.GameOverChecks, 1) << c.what;
  }

  ScriptRig rig;
  HeroWorld(rig);
  rig.StartGame({1});
  // MP 50 lowered by 80 stops at 0; raising it by 80 afterwards stops at the maximum of 50.
  rig.Run(MakeScript({HeroLine(10470, {kOne, 1, 1, 0, 80})}));
  EXPECT_EQ(rig.Hero(1).MP, 0);
  rig.Run(MakeScript({HeroLine(10470, {kOne, 1, 0, 0, 80})}));
  EXPECT_EQ(rig.Hero(1).MP, 50);
}

// For 10430 the fourth parameter indexes Plus. Raising entry 0 by 2000 stops at 999. Lowering
// entry 2 by INT_MAX stops at -999, and attack, 50 - 999, is held at 1. Index 9 gets a line that
// must not fail.
TEST(ScripterHeroes, ParameterBonusesStayWithinNineHundredNinetyNine) {
  ScriptRig rig;
  HeroWorld(rig);
  rig.StartGame({1});
  rig.Run(MakeScript({HeroLine(10430, {kOne, 1, 0, 0, 0, 2000}), HeroLine(10430, {kOne, 1, 1, 2, 0, INT_MAX}),
                      HeroLine(10430, {kOne, 1, 0, 5, 0, 7}), HeroLine(10430, {kOne, 1, 0, 9, 0, 7})}));
  const TKelgPlayerItem& hero = rig.Hero(1);
  EXPECT_EQ(hero.Plus[0], 999);
  EXPECT_EQ(hero.GetMaxHp(), 999);  // 50 + 999, within the hero's limit
  EXPECT_EQ(hero.Plus[2], -999);
  EXPECT_EQ(hero.GetAttack(), 1);
  EXPECT_EQ(hero.Plus[5], 7);

  // Lowering max HP cuts HP to it.
  rig.Hero(1).HP = 999;
  // Plus[0] goes from 999 to 999 - 1500 = -501. Max HP 50 - 501 falls below 1, so HP 999 is cut
  // down to 1.
  rig.Run(MakeScript({HeroLine(10430, {kOne, 1, 1, 0, 0, 1500})}));
  EXPECT_EQ(hero.Plus[0], -501);
  EXPECT_EQ(hero.HP, 1);
}

TEST(ScripterHeroes, LevelsRiseWithTheirLinesAndAHugeChangeEndsAtTheLimits) {
  ScriptRig rig;
  HeroWorld(rig);
  TKelPlayerItem& record = rig.DataBase.KelPlayer.Get(1);
  record.MaxLevel = 50;
  // Hero 1 learns skill 2 on reaching level 3, which the level-up at 164 crosses.
  TKelPlayerLearningItem& learning = record.Learning.Add();
  learning.Level = 3;
  learning.SkillId = 2;
  rig.DataBase.KelVocabulary.SetText(123, "Lv");
  rig.DataBase.KelVocabulary.SetText(36, " up");
  rig.DataBase.KelVocabulary.SetText(37, " learned");
  rig.StartGame({1});
  // A raise of two levels with last parameter 1 reports the change: first the level line, then the
  // learned skill, then an empty line.
  rig.Run(MakeScript({HeroLine(10420, {kOne, 1, 0, 0, 2, 1})}));
  EXPECT_EQ(rig.Hero(1).Level, 3);
  EXPECT_EQ(rig.Hero(1).Exp, record.ExpForLevel(3));
  EXPECT_TRUE(rig.Hero(1).KnowsSkill(2));
  // The text is built from vocabulary entries 123, 36 and 37 together with the hero's and the
  // skill's names.
  EXPECT_EQ(rig.Lines.Lines, (std::vector<std::string>{"Hero1= Lv\x01" "3\x01 up", "Skill2 learned", ""}));

  // A raise by INT_MAX ends at the record's MaxLevel of 50, with exactly that level's experience;
  // nothing overflows.
  rig.Run(MakeScript({HeroLine(10420, {kOne, 1, 0, 0, INT_MAX, 0})}));
  EXPECT_EQ(rig.Hero(1).Level, 50);
  EXPECT_EQ(rig.Hero(1).Exp, record.ExpForLevel(50));
  // A lowering by INT_MAX ends at level 1 with 0 experience.
  rig.Run(MakeScript({HeroLine(10420, {kOne, 1, 1, 0, INT_MAX})}));
  EXPECT_EQ(rig.Hero(1).Level, 1);
  EXPECT_EQ(rig.Hero(1).Exp, 0);
  EXPECT_TRUE(rig.Hero(1).KnowsSkill(2));  // lowering keeps what was learned

  // Experience: given, with a level-up without lines, then taken.
  rig.Lines.Lines.clear();
  // Giving exactly level 2's experience raises the level. A last parameter of 0 suppresses the
  // messages.
  rig.Run(MakeScript({HeroLine(10410, {kOne, 1, 0, 0, record.ExpForLevel(2), 0})}));
  EXPECT_EQ(rig.Hero(1).Level, 2);
  EXPECT_TRUE(rig.Lines.Lines.empty());
  rig.Run(MakeScript({HeroLine(10410, {kOne, 1, 1, 0, 1})}));
  EXPECT_EQ(rig.Hero(1).Level, 1);
  // Five runs of level and experience lines since StartGame, so five checks.
  EXPECT_EQ(rig.Host.GameOverChecks, 5);
}

TEST(ScripterHeroes, SkillsAreLearnedInOrderAndForgotten) {
  ScriptRig rig;
  HeroWorld(rig);
  rig.StartGame({1});
  // Adding 3, 1 and 3 again, then unknown skill 77 and skill 0, leaves {1, 3}: sorted, with no
  // duplicate, and unknown or zero ids ignored.
  rig.Run(MakeScript({HeroLine(10440, {kOne, 1, 0, 0, 3}), HeroLine(10440, {kOne, 1, 0, 0, 1}),
                      HeroLine(10440, {kOne, 1, 0, 0, 3}), HeroLine(10440, {kOne, 1, 0, 0, 77}),
                      HeroLine(10440, {kOne, 1, 0, 0, 0})}));
  EXPECT_EQ(rig.Hero(1).Skills, (std::vector<std::int32_t>{1, 3}));
  // Forgetting skill 2, which was never learned, changes nothing.
  rig.Run(MakeScript({HeroLine(10440, {kOne, 1, 1, 0, 1}), HeroLine(10440, {kOne, 1, 1, 0, 2})}));
  EXPECT_EQ(rig.Hero(1).Skills, (std::vector<std::int32_t>{3}));
}

TEST(ScripterHeroes, EquipmentGoesToTheSlotOfItsTypeThroughTheInventory) {
  struct Case {
    const char* what;
    bool twoWeapons;
    std::array<std::uint16_t, 5> before;
    ScriptLine line;
    std::array<std::uint16_t, 5> after;
    std::map<int, int> held;  // of the 3 of each item the party starts with
  };
  const Case cases[] = {
      {"a sword", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 2}), {2, 0, 0, 0, 0}, {{2, 2}}},
      {"armour replaces armour", false, {0, 0, 5, 0, 0}, HeroLine(10450, {kOne, 1, 0, 0, 5}), {0, 0, 5, 0, 0}, {}},
      {"a helmet", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 6}), {0, 0, 0, 6, 0}, {{6, 2}}},
      {"a ring", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 7}), {0, 0, 0, 0, 7}, {{7, 2}}},
      {"a shield", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 4}), {0, 4, 0, 0, 0}, {{4, 2}}},
      {"the two-handed axe sends the shield back", false, {2, 4, 0, 0, 0}, HeroLine(10450, {kOne, 1, 0, 0, 3}),
       {3, 0, 0, 0, 0}, {{2, 4}, {3, 2}, {4, 4}}},
      {"a second sword goes to the other hand", true, {2, 0, 0, 0, 0}, HeroLine(10450, {kOne, 1, 0, 0, 2}),
       {2, 2, 0, 0, 0}, {{2, 2}}},
      {"not next to an axe", true, {3, 0, 0, 0, 0}, HeroLine(10450, {kOne, 1, 0, 0, 2}), {2, 0, 0, 0, 0},
       {{2, 2}, {3, 4}}},
      {"an axe never goes to the other hand", true, {2, 0, 0, 0, 0}, HeroLine(10450, {kOne, 1, 0, 0, 3}),
       {3, 0, 0, 0, 0}, {{2, 4}, {3, 2}}},
      {"a potion is not worn", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 1}), {}, {}},
      {"an item the database lacks", false, {}, HeroLine(10450, {kOne, 1, 0, 0, 77}), {}, {}},
      {"removing armour", false, {2, 0, 5, 0, 0}, HeroLine(10450, {kOne, 1, 1, 2}), {2, 0, 0, 0, 0}, {{5, 4}}},
      {"removing everything", false, {2, 4, 5, 6, 7}, HeroLine(10450, {kOne, 1, 1, 5}), {},
       {{2, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
      {"slot 6 does nothing", false, {2, 4, 5, 6, 7}, HeroLine(10450, {kOne, 1, 1, 6}), {2, 4, 5, 6, 7}, {}},
      {"slot -1 does nothing", false, {2, 4, 5, 6, 7}, HeroLine(10450, {kOne, 1, 1, -1}), {2, 4, 5, 6, 7}, {}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    HeroWorld(rig);
    // TwoWeapons is set on the database record before StartGame, as the other record edits are.
    rig.DataBase.KelPlayer.Get(1).TwoWeapons = c.twoWeapons ? 1 : 0;
    rig.StartGame({1});
    // Three of each item let held record only counts that changed: equipping takes one (3 to 2)
    // and removing gives one back (3 to 4).
    for (int id = 1; id <= 7; ++id) rig.Party.AddItem(id, 3);
    // The starting equipment is written directly, without touching the inventory. Removing it
    // therefore still adds to the party, as in the axe case, where sword 2 and shield 4 both go to
    // 4.
    for (int slot = 0; slot < 5; ++slot) rig.Hero(1).Equipment[static_cast<std::size_t>(slot)] = c.before[slot];
    rig.Run(MakeScript({c.line}));
    EXPECT_EQ(rig.Hero(1).Equipment, c.after) << c.what;
    std::map<int, int> changed;
    for (int id = 1; id <= 7; ++id)
      if (rig.Party.ItemCount(id) != 3) changed[id] = rig.Party.ItemCount(id);
    EXPECT_EQ(changed, c.held) << c.what;
    // An item the database lacks never reaches the inventory.
    EXPECT_EQ(rig.Party.ItemCount(77), 0) << c.what;
  }
}

TEST(ScripterHeroes, StatesRecoveryAndTheSimulatedAttack) {
  ScriptRig rig;
  HeroWorld(rig);
  rig.StartGame({1, 2});
  // 10480 with third parameter 0 adds state 2 to every party member; with 1, as at 255, it removes
  // it.
  rig.Run(MakeScript({HeroLine(10480, {kParty, 0, 0, 2})}));
  EXPECT_TRUE(rig.Hero(1).HasState(2));
  EXPECT_TRUE(rig.Hero(2).HasState(2));
  // Adding the death state also drops HP to 0.
  rig.Run(MakeScript({HeroLine(10480, {kOne, 2, 1, 2}), HeroLine(10480, {kOne, 1, 0, kDeathState})}));
  EXPECT_FALSE(rig.Hero(2).HasState(2));
  EXPECT_EQ(rig.Hero(1).HP, 0);

  rig.Hero(2).HP = 3;
  rig.Hero(2).MP = 4;
  // Recovery of the whole party restores HP and MP to 50 and clears both the death state and the
  // other state.
  rig.Run(MakeScript({HeroLine(10490, {kParty, 0})}));
  for (int id : {1, 2}) {
    EXPECT_EQ(rig.Hero(id).HP, 50);
    EXPECT_EQ(rig.Hero(id).MP, 50);
    EXPECT_FALSE(rig.Hero(id).HasState(kDeathState));
    EXPECT_FALSE(rig.Hero(id).HasState(2));
  }

  // 100 - 50 x 200 / 400 - 50 x 400 / 800 = 50, stored, and taken with may-kill.
  rig.Run(MakeScript({HeroLine(10500, {kOne, 1, 100, 200, 400, 0, 1, 9})}));
  EXPECT_EQ(rig.System.Variable(9), 50);
  EXPECT_EQ(rig.Hero(1).HP, 0);
  EXPECT_TRUE(rig.Hero(1).HasState(kDeathState));
  // Variance 5: spread 25, so 50 + random(0..25) - 12.
  rig.Hero(2).HP = 50;
  // The next random draw is scripted as 0: 50 + 0 - 12 = 38 is stored, and HP goes from 50 to 12.
  rig.Random.Script({0});
  rig.Run(MakeScript({HeroLine(10500, {kOne, 2, 100, 200, 400, 5, 1, 9})}));
  EXPECT_EQ(rig.System.Variable(9), 38);
  EXPECT_EQ(rig.Hero(2).HP, 12);
  // A draw of 25 gives 50 + 25 - 12 = 63, more than HP 50, so HP stops at 0.
  rig.Random.Script({25});
  rig.Run(MakeScript({HeroLine(10500, {kOne, 2, 100, 200, 400, 5, 1, 9})}));
  EXPECT_EQ(rig.System.Variable(9), 63);
  EXPECT_EQ(rig.Hero(2).HP, 0);
  // Defense beyond the base does no harm and heals nothing.
  rig.Run(MakeScript({HeroLine(10490, {kParty, 0}), HeroLine(10460, {kOne, 2, 1, 0, 10, 0}),
                      HeroLine(10500, {kOne, 2, 10, 4000, 0, 0, 1, 9})}));
  EXPECT_EQ(rig.System.Variable(9), 0);
  EXPECT_EQ(rig.Hero(2).HP, 40);
}

TEST(ScripterHeroes, NameTitleGraphicAndFace) {
  ScriptRig rig;
  HeroWorld(rig);
  TKelPlayerItem& record = rig.DataBase.KelPlayer.Get(4);
  record.Title = "Knight";
  record.CharSetName = "Hero";
  record.FaceName = "Faces";
  rig.StartGame({1});
  // Codes 10610 to 10640 set name, title, graphic and face from the line's text. The first
  // parameter is the hero; graphic and face take an index, and the graphic also a third value.
  rig.Run(MakeScript({{10610, 0, "Zed", {4}}, {10620, 0, "Rogue", {4}}, {10630, 0, "Other", {4, 3, 1}},
                      {10640, 0, "Smiles", {4, 2}}}));
  TKelgPlayerItem& hero = rig.Hero(4);
  EXPECT_EQ(hero.GetName(), "Zed");
  EXPECT_EQ(hero.Title(), "Rogue");
  EXPECT_EQ(hero.CharSetName(), "Other");
  EXPECT_EQ(hero.CharSetIndex(), 3);
  EXPECT_EQ(hero.CharSetTransparencyValue(), 3);
  EXPECT_EQ(hero.FaceName(), "Smiles");
  EXPECT_EQ(hero.FaceIndex(), 2);
  // Only the graphic change asks the host to refresh, once.
  EXPECT_EQ(rig.Host.GraphicRefreshes, 1);
  EXPECT_EQ(rig.Host.GameOverChecks, 0);  // these never end the game

  // Back to the database's values: the overrides are cleared.
  rig.Run(MakeScript({{10610, 0, "Hero4", {4}}, {10620, 0, "Knight", {4}}, {10630, 0, "Hero", {4, 0, 0}},
                      {10640, 0, "Faces", {4, 0}}}));
  EXPECT_EQ(hero.NameOverride, kOverrideMarker);
  EXPECT_EQ(hero.TitleOverride, kOverrideMarker);
  EXPECT_TRUE(hero.CharSetOverride.empty());
  EXPECT_TRUE(hero.FaceOverride.empty());

  // Hero 0 is rejected with EKelInvalid.
  rig.Scripter.StartScript(0, MakeScript({{10610, 0, "X", {0}}}));
  EXPECT_THROW(rig.Scripter.Step(), EKelInvalid);
}

}  // namespace
