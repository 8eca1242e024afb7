// The arithmetic of battle with scripted random numbers at the edges.

#include "PartyFixture.h"

#include "battle/LGD_BattleRules.h"

namespace {

// Tests here build database records through the PartyFixture helpers and reach the battlers
// through hero() and enemy().
class BattleRules : public PartyFixture {
protected:
  // Hero 1 with every parameter `heroValue` in the party, and a troop of enemy 1.
  void SetUpSides(int heroValue, int enemyValue) {
    // The records are made first, then StartGame runs, then the party member and the troop are
    // added; the battle scene is set last.
    Hero(1, heroValue);
    Enemy(1, enemyValue);
    StartGame();
    party.AddMember(1);
    Troop({1});
    system.SceneId = scBattle;
  }
  TKelgPlayerItem& hero() { return heroes.ById(1); }
  TKelgMonsterItem& enemy(int index = 0) { return troop.Monster(index); }
};

// ---- Hit and critical ----

struct MissCase {
  const char* name;
  int attackerAgility, targetAgility;
  bool targetEvasionArmour, targetStunned, attackerOftenMisses;
  // miss is the expected percentage, compared with EXPECT_DOUBLE_EQ so that fractions such as 7.5
  // are checked exactly.
  double miss;
};

TEST_F(BattleRules, MissPercentOfAnEnemyAttackOnAHero) {
  const MissCase cases[] = {
      {"equal agility", 50, 50, false, false, false, 10},
      {"target twice as quick", 50, 100, false, false, false, 15},
      {"target half as quick", 100, 50, false, false, false, 7.5},
      {"raised evasion", 50, 50, true, false, false, 35},
      {"often misses", 50, 50, false, false, true, 30},
      {"target cannot act", 50, 100, true, true, false, 0},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The hero is the target here, so targetAgility goes to the hero side and attackerAgility to
    // the enemy.
    SetUpSides(c.targetAgility, c.attackerAgility);
    db.KelMonster.Get(1).OftenMisses = c.attackerOftenMisses ? 1 : 0;
    Item(1, itArmor).RaiseEvasion = c.targetEvasionArmour ? 1 : 0;
    // Slot 2 holds the armour item, so its RaiseEvasion counts only once it is equipped.
    hero().SetEquipment(2, 1);
    // State 1 gets a restriction in every case but is added only when targetStunned. In that case
    // the miss is 0, even against evasion armour and a quicker target.
    State(1).Restriction = 1;
    if (c.targetStunned) hero().AddState(1);
    EXPECT_DOUBLE_EQ(AttackMissPercent(enemy(), hero()), c.miss);
  }
}

TEST_F(BattleRules, UnarmedHeroMissesTenPercentAndTheDrawDecidesAtTheEdge) {
  SetUpSides(50, 50);
  EXPECT_DOUBLE_EQ(AttackMissPercent(hero(), enemy()), 10);
  // At a 10 % miss, the scripted draw 999 still misses and 1000 hits, which pins the edge between
  // them.
  random.Script({999, 1000});
  EXPECT_FALSE(AttackHits(hero(), enemy(), random));
  EXPECT_TRUE(AttackHits(hero(), enemy(), random));

  Item(1, itWeapon).HitRate = 80;
  hero().SetEquipment(0, 1);
  // An equipped weapon's HitRate of 80 replaces the unarmed rate, giving a miss of 100 - 80 = 20.
  EXPECT_DOUBLE_EQ(AttackMissPercent(hero(), enemy()), 20);
}

TEST_F(BattleRules, HalvedAgilityOfZeroDoesNotDivideByZero) {
  SetUpSides(2, 1);
  State(1).HalveAgility = 1;
  enemy().AddState(1);
  // The assert confirms that halving 1 really gave 0 before the division case is checked.
  ASSERT_EQ(enemy().GetAgility(), 0);
  // Counted as 1: the hero at agility 2 evades as if twice as quick.
  EXPECT_DOUBLE_EQ(AttackMissPercent(enemy(), hero()), 15);
}

TEST_F(BattleRules, HitRateLimitOfAStateLowersTheHitRate) {
  SetUpSides(50, 50);
  State(1).HitRateLimit = 50;
  hero().AddState(1);
  EXPECT_DOUBLE_EQ(AttackMissPercent(hero(), enemy()), 55);  // 100 - 90 * 50 div 100
}

TEST_F(BattleRules, CriticalChanceThirtyHitsThreeHundredThirtyFourOfTenThousand) {
  SetUpSides(50, 50);
  db.KelPlayer.Get(1).CriticalChance = 30;
  std::vector<int> all(10000);
  // Draws 0..9999 are each scripted once, so the count is exact rather than statistical. One
  // critical per 30 draws gives 10000 / 30 = 333.3, and the test expects 334.
  for (int i = 0; i < 10000; ++i) all[static_cast<std::size_t>(i)] = i;
  random.Script(all);
  int criticals = 0;
  for (int i = 0; i < 10000; ++i) criticals += IsCriticalHit(hero(), enemy(), random) ? 1 : 0;
  EXPECT_EQ(criticals, 334);
}

TEST_F(BattleRules, NoCriticalWithoutChanceOnOwnSideOrAgainstProtection) {
  SetUpSides(50, 50);
  // With CriticalChance 0, even the lowest draw gives no critical.
  db.KelPlayer.Get(1).CriticalChance = 0;
  random.Script({0});
  EXPECT_FALSE(IsCriticalHit(hero(), enemy(), random));

  db.KelPlayer.Get(1).CriticalChance = 1;
  // The percent is 100 divided by the chance: 1 gives 100, and 4 below gives 25.
  EXPECT_DOUBLE_EQ(CriticalPercent(hero(), enemy()), 100);
  Hero(2);
  // Hero 2 is made and the heroes are reset before heroes.ById(2) is used; a hero striking another
  // hero gets 0 %.
  heroes.Reset();
  EXPECT_DOUBLE_EQ(CriticalPercent(heroes.ById(1), heroes.ById(2)), 0);

  // An enemy needs CanCritical as well as a chance before it can land criticals.
  db.KelMonster.Get(1).CanCritical = 1;
  db.KelMonster.Get(1).CriticalChance = 4;
  EXPECT_DOUBLE_EQ(CriticalPercent(enemy(), heroes.ById(1)), 25);
  Item(1, itHelmet).PreventCritical = 1;
  // Slot 3 holds the helmet whose PreventCritical drops the enemy's 25 % to 0.
  heroes.ById(1).SetEquipment(3, 1);
  EXPECT_DOUBLE_EQ(CriticalPercent(enemy(), heroes.ById(1)), 0);
}

// ---- Damage ----

TEST_F(BattleRules, AttackDamageWithVarianceBoundsCriticalAndCharge) {
  SetUpSides(100, 40);
  EXPECT_EQ(hero().AttackDamage(enemy()), 40);  // 100 div 2 - 40 div 4

  // The spread is a fifth of the damage on either side: 40 gives ±8, so draws 0 and 16 give 32 and
  // 48.
  random.Script({0, 16});
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), false, random), 32);
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), false, random), 48);

  // A critical triples 40 to 120 with a spread of ±24, so draws 0 and 48 give 96 and 144.
  random.Script({0, 48});
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), true, random), 96);
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), true, random), 144);

  // A charge doubles 40 to 80 with a spread of ±16, and draw 32 is the top end. The attack uses
  // the charge up, which the next check shows.
  hero().Charged = 1;
  random.Script({32});
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), false, random), 96);  // 80 + 32 - 16
  EXPECT_EQ(hero().Charged, 0);
}

TEST_F(BattleRules, DefenceAboveAttackGivesNoDamageButTheVarianceStillDraws) {
  SetUpSides(10, 200);
  EXPECT_EQ(hero().AttackDamage(enemy()), 0);
  // Even at 0 base damage one variance number is drawn, and draw 1 gives 1.
  random.Script({1});
  EXPECT_EQ(FinalAttackDamage(hero(), enemy(), false, random), 1);  // K = 1: 0 + 1 - 0
}

TEST_F(BattleRules, AttributeRatesByRankAndShift) {
  SetUpSides(100, 40);  // 40 before the rate
  Attrib(1, 0);
  Item(1, itWeapon).AttribCount = 1;
  db.KelItem.Get(1).Attribs = {1};
  hero().SetEquipment(0, 1);
  TKelMonsterItem& record = db.KelMonster.Get(1);
  // Ranks A to E scale the 40 by 200, 150, 100, 50 and 0 %.
  const int expected[] = {80, 60, 40, 20, 0};
  for (int rank = 0; rank < 5; ++rank) {
    SetTable(record.AttribRanks, record.AttribRankCount, 1, static_cast<std::uint8_t>(rank), 2);
    EXPECT_EQ(hero().AttackDamage(enemy()), expected[rank]) << "rank " << rank;
  }
  SetTable(record.AttribRanks, record.AttribRankCount, 1, 9, 2);  // not a rank: C
  EXPECT_EQ(hero().AttackDamage(enemy()), 40);

  // From C, raising the defence moves towards E, lowering towards A, one step each way.
  SetTable(record.AttribRanks, record.AttribRankCount, 1, 2, 2);
  // One raise from C lands on D and halves the damage to 20; a second raise is refused.
  EXPECT_TRUE(enemy().RaiseAttribDefense(1));
  EXPECT_EQ(enemy().GetEffectiveAttribRank(1), 3);
  EXPECT_EQ(hero().AttackDamage(enemy()), 20);
  EXPECT_FALSE(enemy().RaiseAttribDefense(1));
  // Two lowers take D back through C to B, where the damage is 60. A third lower would go two
  // steps below C and is refused.
  EXPECT_TRUE(enemy().LowerAttribDefense(1));
  EXPECT_TRUE(enemy().LowerAttribDefense(1));
  EXPECT_EQ(hero().AttackDamage(enemy()), 60);
  EXPECT_FALSE(enemy().LowerAttribDefense(1));
  // EndBattleCleanup drops the steps taken and restores the database rank C.
  enemy().EndBattleCleanup();
  EXPECT_EQ(enemy().GetEffectiveAttribRank(1), 2);

  // The ends of the scale cannot be passed.
  SetTable(record.AttribRanks, record.AttribRankCount, 1, 4, 2);
  // At E no raise is allowed, and at A no lower, even before any step has been taken.
  EXPECT_FALSE(enemy().RaiseAttribDefense(1));
  SetTable(record.AttribRanks, record.AttribRankCount, 1, 0, 2);
  EXPECT_FALSE(enemy().LowerAttribDefense(1));
}

// Whether a step of attribute defence is allowed asks the rank in the
// database, not the rank the steps already taken give.
TEST_F(BattleRules, AttributeDefenceStepsAskTheDatabaseRank) {
  struct Case {
    const char* what;
    int rank;
    int firstStep;  // +1 raise, -1 lower, 0 none
    int secondStep;
    bool changed;
    // effective is the rank expected after both steps, with 0 for A and 4 for E.
    int effective;
  };
  const Case cases[] = {
      {"raise from C", 2, 0, +1, true, 3},
      {"lower from C", 2, 0, -1, true, 1},
      {"A raised to B may not go back down", 0, +1, -1, false, 1},
      {"E lowered to D may not go back up", 4, -1, +1, false, 3},
      {"D lowered to C may go back up", 3, -1, +1, true, 3},
      {"B raised to C may go back down", 1, +1, -1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpSides(100, 40);
    Attrib(1, 0);
    TKelMonsterItem& record = db.KelMonster.Get(1);
    SetTable(record.AttribRanks, record.AttribRankCount, 1, static_cast<std::uint8_t>(c.rank), 2);
    auto step = [&](int direction) {
      return direction > 0 ? enemy().RaiseAttribDefense(1) : enemy().LowerAttribDefense(1);
    };
    if (c.firstStep != 0) {
      // The first step must succeed; otherwise the second step would start from the wrong rank.
      ASSERT_TRUE(step(c.firstStep));
    }
    EXPECT_EQ(step(c.secondStep), c.changed);
    EXPECT_EQ(enemy().GetEffectiveAttribRank(1), c.effective);
  }
}

TEST_F(BattleRules, PhysicalTakesTheLargestRateAndMagicalMultipliesAfter) {
  SetUpSides(100, 40);
  // Only the third entry of each list differs from 100, so it alone shapes the result. The
  // physical attributes 1 and 2 give 50 and 150 %, and the magical attribute 3 gives 200 %.
  Attrib(1, 0, {100, 100, 50, 100, 100});
  Attrib(2, 0, {100, 100, 150, 100, 100});
  Attrib(3, 1, {100, 100, 200, 100, 100});
  TKelItemItem& weapon = Item(1, itWeapon);
  // All three attributes sit on one weapon. The physical rate used is the larger one, 150 rather
  // than 50, and the magical rate multiplies on top.
  weapon.AttribCount = 3;
  weapon.Attribs = {1, 1, 1};
  hero().SetEquipment(0, 1);
  EXPECT_EQ(hero().AttackDamage(enemy()), 120);  // 40 x 150 % x 200 %
}

struct SkillCase {
  const char* name;
  int basePower, attackInfluence, mindInfluence;
  std::uint8_t scope, ignoreDefense;
  // draw is the scripted variance number, scripted only when variance is above 0; expected is the
  // value SkillEffectValue must return.
  int variance, draw, expected;
};

TEST_F(BattleRules, SkillEffectValues) {
  const SkillCase cases[] = {
      {"base power only", 10, 0, 0, ssOneEnemy, 0, 0, 0, 10},
      {"attack influence less defence", 10, 10, 0, ssOneEnemy, 0, 0, 0, 25},    // 10 + 20 - 5
      {"mind influence less mind", 10, 0, 8, ssOneEnemy, 0, 0, 0, 16},          // 10 + 8 - 2
      {"defence ignored", 10, 10, 0, ssOneEnemy, 1, 0, 0, 30},
      {"ally scope: no defence", 10, 10, 0, ssOneAlly, 0, 0, 0, 30},
      {"never below zero", 0, 1, 0, ssAllEnemies, 0, 0, 0, 0},
      {"variance low end", 10, 10, 0, ssOneEnemy, 0, 4, 0, 20},                 // K = 10
      {"variance high end", 10, 10, 0, ssOneEnemy, 0, 4, 10, 30},
  };
  for (const SkillCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpSides(40, 20);
    // Only the case named "never below zero" raises the enemy's defence to 900, and it is picked
    // by comparing its name.
    if (std::string(c.name) == "never below zero") db.KelMonster.Get(1).Defense = 900;
    TKelSkillItem& skill = Skill(1);
    skill.BasePower = c.basePower;
    skill.AttackInfluence = c.attackInfluence;
    skill.MindInfluence = c.mindInfluence;
    skill.Scope = c.scope;
    skill.IgnoreDefense = c.ignoreDefense;
    skill.Variance = c.variance;
    if (c.variance > 0) random.Script({c.draw});
    EXPECT_EQ(hero().SkillEffectValue(skill, enemy()), c.expected);
  }
}

TEST_F(BattleRules, EvasionSkillsAreDodgedLikeAttacks) {
  SetUpSides(50, 100);  // the enemy is twice as quick
  TKelSkillItem& skill = Skill(1);
  skill.HitRate = 90;
  // Without FailureMessage 3, the enemy's greater agility leaves the hit rate of 90 untouched.
  EXPECT_EQ(SkillHitChance(skill, hero(), enemy()), 90);
  // FailureMessage 3 makes the skill dodgeable, and the 15 % miss against a target twice as quick
  // lowers the chance below the hit rate.
  skill.FailureMessage = 3;
  EXPECT_EQ(SkillHitChance(skill, hero(), enemy()), 85);  // miss 15
  skill.HitRate = 95;
  EXPECT_EQ(SkillHitChance(skill, hero(), enemy()), 93);  // miss 7.5 truncated to 7
  skill.Scope = ssOneAlly;
  // A skill aimed at an ally is not dodged, so the plain 95 returns.
  EXPECT_EQ(SkillHitChance(skill, hero(), enemy()), 95);
}

// ---- States ----

TEST_F(BattleRules, StateInflictionByRankAndProtection) {
  SetUpSides(50, 50);
  TKelStatusItem& state = State(2);
  // The chances by rank A to E are 100, 80, 60, 30 and 0. A draw equal to the chance fails, and a
  // draw one below it succeeds.
  state.ChanceA = 100, state.ChanceB = 80, state.ChanceC = 60, state.ChanceD = 30, state.ChanceE = 0;
  State(1);
  TKelMonsterItem& record = db.KelMonster.Get(1);
  struct Case { int rank, succeedsBelow; };
  for (const Case c : {Case{0, 100}, Case{1, 80}, Case{2, 60}, Case{3, 30}, Case{4, 0}}) {
    SCOPED_TRACE(c.rank);
    SetTable(record.StateRanks, record.StateRankCount, 2, static_cast<std::uint8_t>(c.rank), 1);
    // The state is removed first so that each rank starts unafflicted.
    enemy().RemoveState(2);
    // Rank A cannot fail and rank E cannot succeed, so those draws are skipped.
    if (c.succeedsBelow < 100) {
      random.Script({c.succeedsBelow});
      EXPECT_FALSE(TryInflictState(enemy(), 2, 100, random));
    }
    if (c.succeedsBelow > 0) {
      random.Script({c.succeedsBelow - 1});
      EXPECT_TRUE(TryInflictState(enemy(), 2, 100, random));
    }
  }
  // Already afflicted: nothing is drawn.
  enemy().AddState(2);
  random.Script({0});
  EXPECT_FALSE(TryInflictState(enemy(), 2, 100, random));
  // The scripted 0 is still waiting, which shows that no number was taken; Next(100) then uses it
  // up before the next script.
  EXPECT_TRUE(random.HasScripted());
  random.Next(100);

  // Armour protection halves the chance of a hero at rank A.
  TKelPlayerItem& heroRecord = db.KelPlayer.Get(1);
  SetTable(heroRecord.StateRanks, heroRecord.StateRankCount, 2, 0, 2);
  TKelItemItem& armour = Item(1, itArmor);
  armour.StateCount = 2;
  armour.States = {0, 1};
  armour.StateChance = 50;
  hero().SetEquipment(2, 1);
  // Draw 50 fails and draw 49 succeeds, so the hero's rank A chance of 100 is halved to 50.
  random.Script({50, 49});
  EXPECT_FALSE(TryInflictState(hero(), 2, 100, random));
  EXPECT_TRUE(TryInflictState(hero(), 2, 100, random));
}

TEST_F(BattleRules, WeaponStatesFollowASurvivingHit) {
  SetUpSides(50, 50);
  State(1);
  State(2).ChanceC = 100;
  TKelItemItem& weapon = Item(1, itWeapon);
  weapon.StateCount = 2;
  weapon.States = {0, 1};
  // The weapon's StateChance of 40, with a rank C chance of 100, lets draw 39 inflict state 2.
  weapon.StateChance = 40;
  hero().SetEquipment(0, 1);
  SetTable(db.KelMonster.Get(1).StateRanks, db.KelMonster.Get(1).StateRankCount, 2, 2, 1);
  random.Script({39});
  InflictAttackStates(hero(), enemy(), random);
  EXPECT_TRUE(enemy().HasState(2));

  enemy().RemoveState(2);
  // A target left at 0 HP gets no state from the hit, even on draw 0.
  enemy().HP = 0;
  random.Script({0});
  InflictAttackStates(hero(), enemy(), random);
  EXPECT_FALSE(enemy().HasState(2));
}

TEST_F(BattleRules, AStateTenPrioritiesAboveRemovesTheLowerOnes) {
  SetUpSides(50, 50);
  // The priorities are state 1 at 100, state 2 at 70, state 3 at 80 and state 4 at 75.
  State(1, 100);
  State(2, 70);
  State(3, 80);
  State(4, 75);
  enemy().AddState(2);
  enemy().AddState(4);
  enemy().AddState(3);
  // Adding state 3 at 80 removes state 2 at 70, exactly ten below, but keeps state 4 at 75, only
  // five below.
  EXPECT_FALSE(enemy().HasState(2));
  EXPECT_TRUE(enemy().HasState(4));
  EXPECT_EQ(enemy().GetTopState(), 3);
  // A state far below the others does not even stay.
  State(5, 60);
  // State 5 at 60 is twenty below the top priority of 80, so it is refused.
  enemy().AddState(5);
  EXPECT_FALSE(enemy().HasState(5));
  // Death clears everything ten below it, and its removal leaves 1 HP.
  enemy().AddState(1);
  EXPECT_EQ(enemy().HP, 0);
  EXPECT_FALSE(enemy().HasState(3));
  enemy().RemoveState(1);
  EXPECT_EQ(enemy().HP, 1);
}

TEST_F(BattleRules, TopStateOnEqualPriorityIsTheHigherNumber) {
  SetUpSides(50, 50);
  State(1, 50);
  State(2, 50);
  enemy().AddState(2);
  enemy().AddState(1);
  // Both states share priority 50, and the top is 2 even though 1 was added last.
  EXPECT_EQ(enemy().GetTopState(), 2);
}

TEST_F(BattleRules, TurnEffectsRecoverAfterTheMinimumTurnsAndHurtWithoutKilling) {
  SetUpSides(50, 50);
  TKelStatusItem& state = State(1);
  // With MinTurns 2, the first two turns keep the state without asking for any random number.
  state.MinTurns = 2;
  state.RecoveryChance = 100;
  state.ContinueMessage = "still asleep";
  enemy().AddState(1);
  for (int turn = 1; turn <= 2; ++turn) {
    const TKelgTurnEffect effect = enemy().ApplyTurnEffects();
    EXPECT_TRUE(enemy().HasState(1)) << "turn " << turn;
    EXPECT_EQ(effect.ContinuingTopState, 1);
  }
  // Nothing was scripted for those two turns, and nothing was consumed.
  EXPECT_FALSE(random.HasScripted());
  // On the third turn, a draw of 99 still recovers at a 100 % chance.
  random.Script({99});
  const TKelgTurnEffect third = enemy().ApplyTurnEffects();
  EXPECT_FALSE(enemy().HasState(1));
  EXPECT_EQ(third.RecoveredTopState, 1);

  TKelStatusItem& poison = State(2);
  poison.TurnHpPercent = 10;
  poison.TurnHpAmount = 5;
  poison.TurnMpAmount = -7;
  enemy().AddState(2);
  enemy().HP = 30;
  enemy().MP = 10;
  enemy().ApplyTurnEffects();
  EXPECT_EQ(enemy().HP, 20);  // 50 x 10 % + 5
  EXPECT_EQ(enemy().MP, 17);  // a negative loss heals
  enemy().HP = 3;
  enemy().ApplyTurnEffects();
  // A loss of 10 from 3 HP stops at 1, because turn damage never kills.
  EXPECT_EQ(enemy().HP, 1);
  EXPECT_EQ(enemy().GetStateTurns(2), 3);
}

TEST_F(BattleRules, SkillLimitsOfStatesAndHalfCost) {
  SetUpSides(50, 50);
  TKelStatusItem& state = State(1);
  state.LimitAttackSkills = 1;
  // Limit 5 blocks the skill with AttackInfluence 5 and lets the one with 4 through.
  state.AttackSkillLimit = 5;
  Skill(1).AttackInfluence = 5;
  Skill(2).AttackInfluence = 4;
  hero().AddState(1);
  EXPECT_FALSE(hero().CanUseSkill(1));
  EXPECT_TRUE(hero().CanUseSkill(2));

  Skill(3).MpCost = 51;
  // MpCost 51 is refused until the accessory in slot 4 halves it to 26.
  EXPECT_FALSE(hero().CanUseSkill(3));
  Item(1, itAccessory).HalfMpCost = 1;
  hero().SetEquipment(4, 1);
  EXPECT_TRUE(hero().CanUseSkill(3));  // (51 + 1) div 2
  // Skill 0 was never set up, and it is refused.
  EXPECT_FALSE(hero().CanUseSkill(0));
}

TEST_F(BattleRules, WeaponAttributeSkillsNeedTheWeapon) {
  SetUpSides(50, 50);
  Attrib(1, 0);
  TKelSkillItem& skill = Skill(1);
  skill.AttribCount = 1;
  skill.Attribs = {1};
  // The skill carries attribute 1, so the hero can use it only once a weapon with that attribute
  // is equipped.
  EXPECT_FALSE(hero().CanUseSkill(1));
  TKelItemItem& sword = Item(1, itWeapon);
  sword.AttribCount = 1;
  sword.Attribs = {1};
  hero().SetEquipment(0, 1);
  EXPECT_TRUE(hero().CanUseSkill(1));
  EXPECT_TRUE(enemy().CanUseSkill(1));  // enemies have no weapons to need
}

TEST_F(BattleRules, HitPointsMagicPointsAndBattleChanges) {
  SetUpSides(50, 0);
  EXPECT_EQ(enemy().HpPercent(), 0);  // a maximum of 0 reads as 0 %
  EXPECT_EQ(enemy().MpPercent(), 0);

  TKelgPlayerItem& h = hero();
  h.HP = 10;
  // Non-lethal damage stops at 1 HP, so 30 damage on 10 HP returns the 9 actually lost.
  EXPECT_EQ(h.TakeDamage(30, false), 9);
  EXPECT_EQ(h.HP, 1);
  State(1);
  // Lethal damage takes the last point and adds state 1.
  EXPECT_EQ(h.TakeDamage(30, true), 1);
  EXPECT_TRUE(h.HasState(1));
  EXPECT_EQ(h.AddHp(100), 0);  // the dead are not healed
  h.RemoveState(1);
  // Removing state 1 leaves 1 HP, so filling up to the maximum of 50 adds 49.
  EXPECT_EQ(h.AddHp(1000), 49);

  // The attack moves only between half and double its base of 50. A change of +80 is cut to +50,
  // reaching 100, and -500 is cut to -75, reaching 25.
  EXPECT_EQ(h.ChangeBattleParameter(bpAttack, 80), 50);
  EXPECT_EQ(h.GetAttack(), 100);
  EXPECT_EQ(h.ChangeBattleParameter(bpAttack, -500), -75);
  EXPECT_EQ(h.GetAttack(), 25);
}

TEST_F(BattleRules, InitiativeAddsAgilityAndFirstStrike) {
  SetUpSides(40, 40);
  random.Script({12});
  hero().RollInitiative();
  EXPECT_EQ(hero().Initiative, 52);  // random(40 div 4 + 3) at its top
  Item(1, itWeapon).FirstStrike = 1;
  hero().SetEquipment(0, 1);
  hero().Action.Kind = akBasic;
  hero().Action.Basic = baAttack;
  random.Script({0});
  hero().RollInitiative();
  // A first-strike weapon used for a basic attack adds 9999 to agility 40 and draw 0.
  EXPECT_EQ(hero().Initiative, 40 + 9999);
}

// ---- Escape ----

TEST(EscapeChance, FromTheAverageAgilities) {
  struct Case { int troop, party, chance; };
  // Every expected chance lies within 0..100, and an average party agility of 0 gives a chance of
  // 0.
  for (const Case c : {Case{50, 50, 50}, Case{100, 50, 0}, Case{25, 50, 100}, Case{60, 50, 30},
                       Case{101, 200, 100}, Case{103, 200, 98}, Case{50, 0, 0}}) {
    EXPECT_EQ(EscapeChance(c.troop, c.party), c.chance) << c.troop << " / " << c.party;
  }
}

// ---- Enemies ----

TEST_F(BattleRules, EnemyActionsWeighWithinNineOfTheBest) {
  SetUpSides(50, 50);
  TKelMonsterItem& record = db.KelMonster.Get(1);
  struct Act { std::uint8_t basic; int rating; };
  // The ratings are 9, 5, 1 and 0. Charge, at 0, is nine below the best and gets no weight.
  for (const Act act : {Act{baDefend, 9}, Act{baObserve, 5}, Act{baNothing, 1}, Act{baCharge, 0}}) {
    TKelMonsterActItem& item = record.Actions.Add();
    item.BasicAction = act.basic;
    item.Rating = act.rating;
  }
  // Weights 10, 6 and 2: draws 0..9, 10..15 and 16..17.
  struct Draw { int value; std::uint8_t basic; };
  for (const Draw d : {Draw{0, baDefend}, Draw{9, baDefend}, Draw{10, baObserve}, Draw{15, baObserve},
                       Draw{16, baNothing}, Draw{17, baNothing}, Draw{99, baNothing}}) {
    // Draw 99, past the total weight of 18, falls to the last weighted action.
    random.Script({d.value});
    enemy().ChooseAction();
    EXPECT_EQ(enemy().Action.Kind, akBasic);
    EXPECT_EQ(enemy().Action.Basic, d.basic) << "draw " << d.value;
  }

  // A condition that fails, or a skill it cannot pay for, weighs nothing.
  record.Actions.ItemAt(0)->Condition = 1;
  // Action 0 now needs switch 3, and action 1 becomes skill 1 at a cost of 99 that the enemy
  // cannot pay, so draw 0 picks Nothing.
  record.Actions.ItemAt(0)->ConditionSwitch = 3;
  record.Actions.ItemAt(1)->ActKind = 1;
  record.Actions.ItemAt(1)->SkillId = 1;
  Skill(1).MpCost = 99;
  random.Script({0});
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.Basic, baNothing);
  // Turning switch 3 on restores Defend as the first choice.
  system.SetSwitch(3, 1);
  random.Script({0});
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.Basic, baDefend);
}

TEST_F(BattleRules, EnemyAttackPicksALivingHeroOrNothing) {
  SetUpSides(50, 50);
  Hero(2);
  heroes.Reset();
  party.AddMember(2);
  State(1);
  TKelMonsterActItem& attack = db.KelMonster.Get(1).Actions.Add();
  attack.BasicAction = baAttack;
  heroes.ById(1).AddState(1);
  random.Script({0, 0, 0, 1});  // the action, then targets until a living one
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.TargetKind, tkHero);
  EXPECT_EQ(enemy().Action.TargetIndex, 1);

  heroes.ById(2).AddState(1);
  // With both heroes dead, the attack has no target and the enemy takes no action; a charged enemy
  // also takes none.
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.Kind, akNone);
  enemy().Charged = 1;
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.Kind, akNone);
}

TEST_F(BattleRules, EnemyHealsOnlyWhenSomeoneNeedsIt) {
  SetUpSides(50, 50);
  TKelSkillItem& heal = Skill(1);
  heal.Scope = ssOneAlly;
  State(1);
  TKelMonsterActItem& act = db.KelMonster.Get(1).Actions.Add();
  act.ActKind = 1;
  act.SkillId = 1;
  Troop({1, 1});
  enemy().ChooseAction();
  EXPECT_EQ(enemy().Action.Kind, akNone);  // the skill changes nothing for anyone

  heal.AffectsHp = 1;
  enemy(0).AddState(1);  // the dead are no use to heal
  // The draws pick the skill, then targets until a living enemy is found, so enemy 1 ends up
  // targeting itself at index 1.
  random.Script({0, 0, 0, 1});
  enemy(1).ChooseAction();
  EXPECT_EQ(enemy(1).Action.Kind, akSkill);
  EXPECT_EQ(enemy(1).Action.TargetKind, tkEnemy);
  EXPECT_EQ(enemy(1).Action.TargetIndex, 1);
}

TEST_F(BattleRules, TransformationCutsHpRaisesMpAndFlashes) {
  SetUpSides(50, 100);
  // Transforming cuts HP from 100 to 50 and raises MP from 10 to the new maximum of 80.
  TKelMonsterItem& small = Enemy(2, 50);
  small.MaxMp = 80;
  enemy().MP = 10;
  enemy().Transform(2);
  EXPECT_EQ(enemy().HP, 50);
  EXPECT_EQ(enemy().MP, 80);
  // The flash starts at 20 frames. Each UpdateEffects call takes one frame, and after one frame
  // the strength is 31 less a twentieth of 31.
  EXPECT_EQ(enemy().FlashFrames, 20);
  enemy().UpdateEffects();
  EXPECT_EQ(enemy().FlashFrames, 19);
  EXPECT_DOUBLE_EQ(enemy().FlashStrength, 31 - 31 / 20.0);
  // A monster id with no record throws EKelInvalid.
  EXPECT_THROW(enemy().Transform(9), EKelInvalid);
}

TEST_F(BattleRules, TroopSetupHidesMembersAndOrdersTheDrawing) {
  Enemy(1);
  StartGame();
  TKelMonGroupItem& group = db.KelMonGroup.Get(1);
  // The members stand at Y 120, 100 and 120, and the middle one is hidden below.
  for (int y : {120, 100, 120}) {
    TKelMonGroupMonsterItem& member = group.Members.Add();
    member.Y = y;
  }
  group.Members.ItemAt(1)->Hidden = 1;
  troop.SetupTroop(1);
  EXPECT_EQ(troop.LivingCount(), 2);
  // The hidden member counts as not present, and index 3 lies past the three members, so it
  // throws.
  EXPECT_EQ(troop.Monster(1).Present, 0);
  EXPECT_THROW(troop.Monster(3), EKelInvalid);

  troop.Monster(0).StartBurst();
  const std::vector<TMonsterOrder> order = troop.DrawOrder();
  ASSERT_EQ(order.size(), 2u);
  // The hidden member is left out of the draw order. Member 0, which is bursting, is drawn after
  // member 2, although both stand at Y 120.
  EXPECT_EQ(order[0].Index, 2);  // bursting ones come last
  EXPECT_EQ(order[1].Index, 0);
}

}  // namespace
