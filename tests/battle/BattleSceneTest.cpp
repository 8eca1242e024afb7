// The battle scene and its actions on the demo's program, with scripted
// random numbers where a rule decides on them: what each line says, when it
// shows, and what changed.

#include <algorithm>
#include <string>
#include <vector>

#include "BattleRig.h"
#include "ui/GameMessageWindow.h"
#include "world/LS_Field.h"

namespace {

// Tests script it twice in a row, as `{kHit, kHit}`, where an attack draws its hit test and then
// its critical test.
constexpr int kHit = 9999;  // a hit test that passes, a critical test that fails
// Spliced between the name, the number and the word "damage!" in the expected damage lines of the
// damage test below.
const std::string kThin = "\x01";

// Builds on the rig's Log of shown lines: the helpers set a hero's action in place, step the
// battle key by key, count shown texts and blank a skill before a test sets it up.
class BattleScene : public BattleRig {
protected:
  // The hero at `position` attacks troop position `target`.
  void Attack(int position, int target) {
    // The reference edits the hero's own action, so ExecuteAction sees it; Reset first clears
    // whatever an earlier case left there.
    TKelgUnitActItem& action = Hero(position).Action;
    action.Reset();
    action.Kind = akBasic;
    action.Basic = baAttack;
    action.TargetKind = tkEnemy;
    action.TargetIndex = target;
  }
  // Each key pressed for one frame of the battle, then let go; the frame
  // after the last key is the caller's.
  void Choose(std::initializer_list<Key> keys) {
    // Counts down so the gap frame after a key is played for every key but the last; with three
    // keys that is press, gap, press, gap, press: five frames.
    int left = static_cast<int>(keys.size());
    for (Key key : keys) {
      machine.Press(key);
      // Playing the scene's current TroopId keeps the troop already chosen, and one frame lets the
      // scene see the key held before it is released.
      Play(Scene().TroopId, 1);
      machine.Release(key);
      if (--left > 0) Play(Scene().TroopId, 1);
    }
  }
  // Works on first appearances, so a text that stays on its line over many frames counts once,
  // while the same text shown again after a change counts again.
  int Count(const std::string& part) const {
    const std::vector<std::string> texts = Texts();
    return static_cast<int>(
        std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
  }
  // The returned reference is the database entry itself; clearing it and zeroing mind influence,
  // variance and animation leaves only the fields a test sets afterwards.
  TKelSkillItem& PlainSkill(int id) {
    TKelSkillItem& skill = DataBase().KelSkill.Get(id);
    skill.Clear();
    skill.Name = "Test";
    skill.MindInfluence = 0;
    skill.Variance = 0;
    skill.Animation = 0;
    return skill;
  }
};

// ---- The start ----

TEST_F(BattleScene, AppearanceLinesFillTheWindowWithTheirPauses) {
  struct Case {
    int enemies;
    bool shiftHeld;
    std::vector<std::uint64_t> shown;  // frames after the first line
    std::uint64_t released;
  };
  // Frames are relative to the first line: lines follow eight frames apart, and with five enemies
  // the fifth waits out a 90-frame pause plus 4 after the fourth, then a last 90-frame pause
  // before the window goes.
  const Case cases[] = {
      {3, false, {0, 8, 16}, 16 + 90},
      {5, false, {0, 8, 16, 24, 24 + 90 + 4}, 24 + 90 + 4 + 90},
      // Shift ends the long pauses after their first 30 frames.
      {3, true, {0, 8, 16}, 16 + 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemies);
    // Log is cleared so Appearances sees only this case, and Shift is set either way so one case's
    // key does not carry into the next.
    Log.clear();
    if (c.shiftHeld) machine.Press(Key::Shift);
    else machine.Release(Key::Shift);
    SetTroop(std::vector<int>(static_cast<std::size_t>(c.enemies), 1));
    Scene().Reset();
    // One loop frame is enough: the start sequence's waits sleep the machine, and the rig's
    // OnFrame records each frame waited.
    Play(1, 1);
    const std::vector<Appearance> lines = Appearances();
    ASSERT_EQ(lines.size(), c.shown.size());
    std::vector<std::uint64_t> shown;
    for (const Appearance& a : lines) {
      EXPECT_EQ(a.Text, "Slime appears!");
      shown.push_back(a.Frame - lines.front().Frame);
    }
    EXPECT_EQ(shown, c.shown);
    // Lines fill 0 to 3 and then wrap: the fifth enemy's line lands on (5 - 1) % 4 = 0.
    EXPECT_EQ(lines.back().Line, (c.enemies - 1) % 4);
    // The window goes once the last pause is over.
    const auto gone = std::find_if(Log.begin(), Log.end(), [&](const Shown& s) {
      return s.Frame > lines.back().Frame && s.Lines[0].empty() && s.Lines[3].empty() && s.Lines[(c.enemies - 1) % 4].empty();
    });
    ASSERT_NE(gone, Log.end());
    EXPECT_EQ(gone->Frame - lines.front().Frame, c.released);
    EXPECT_EQ(Scene().Phase, bpPartyCommand);
  }
}

TEST_F(BattleScene, FirstStrikeSaysSoAndTheEscapeInThatTurnAlwaysWorks) {
  SetTroop({1});
  Scene().FirstStrike = true;
  Play(1, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Slime appears!", "You struck first!"}));
  // Escape with a draw that would fail any chance.
  Random().Script({99});
  // Down, Down, Return lands on the party command that escapes, as the brEscape result below
  // shows.
  Choose({Key::Down, Key::Down, Key::Return});
  EXPECT_EQ(Scene().LastResult, brEscape);
  EXPECT_EQ(Game().System.SceneId, scField);
  EXPECT_EQ(Game().PartyInfo.EscapeCount, 1);
  EXPECT_EQ(Game().PartyInfo.BattleCount, 1);
}

TEST_F(BattleScene, AFailedEscapeRaisesTheChanceByTenAndTheEnemiesStrike) {
  SetTroop({1});
  Play(1, 1);
  // The chance is read after the start sequence. It must be below 100, so a draw of 99 fails it
  // and the escape fails.
  const int chance = Scene().EscapeChance;
  ASSERT_LT(chance, 100);
  Random().Script({99});
  Choose({Key::Down, Key::Down, Key::Return});
  EXPECT_EQ(Scene().EscapeChance, chance + 10);
  // A failed escape goes straight to execution with no hero action chosen, and it still counts as
  // a turn.
  EXPECT_EQ(Scene().Phase, bpExecution);
  EXPECT_EQ(Hero(0).Action.Kind, akNone);
  EXPECT_EQ(Texts().back(), "Could not escape!");
  EXPECT_EQ(Game().PartyInfo.TurnCount, 1);
}

TEST_F(BattleScene, TheBattleWindowHasFourLinesAndTheMessageWindowSitsBelowForPages) {
  EnterBattle({1});
  // Index 4 is one past the last of the four battle lines, so SetLine raises EKelAssertion.
  EXPECT_THROW(Scene().BattleMessage.SetLine(4, "x"), EKelAssertion);
  try {
    Scene().BattleMessage.SetLine(-1, "x");
  } catch (const EKelAssertion& error) {
    // A negative line is refused by the same check, whose message names the unit it sits in.
    EXPECT_STREQ(error.what(), "Assertion failure (LS_Battle, line 276)");
  }
  // A battle page's message: at the bottom, open at once, and gone at once when closed.
  TKelMessageWindow& window = *Program().MessageWindow;
  Game().System.MessagePosition = 0;
  window.Open();
  window.AddLine("Hello");
  EXPECT_EQ(window.Y, 160);
  EXPECT_EQ(window.OpenStep, 8);
  window.Close();
  EXPECT_FALSE(window.Exists());
}

// ---- Damage ----

TEST_F(BattleScene, DamageIsCappedHalvedByDefenceAndNeverHeals) {
  struct Case {
    const char* name;
    bool onHero, defending, strongDefense;
    int damage, lost;
    std::string text;
  };
  const Case cases[] = {
      {"a great blow on an enemy", false, false, false, 1500, 999, "Slime =" + kThin + "999" + kThin + "damage!"},
      {"a defending hero", true, true, false, 41, 20, "Alex =" + kThin + "20" + kThin + "damage!"},
      {"strong defence, rounded down twice", true, true, true, 43, 10, "Alex =" + kThin + "10" + kThin + "damage!"},
      {"nothing", true, false, false, 0, 0, "Alex takes no damage."},
      {"below nothing", true, false, false, -40, 0, "Alex takes no damage."},
      {"below nothing on an enemy", false, false, false, -40, 0, "Slime is unharmed."},
  };
  // A maximum of 5000 lets the enemy survive a 1500 blow, so the 999 lost comes from the cap and
  // not from running out of HP.
  DataBase().KelMonster.ById(1).MaxHp = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log.clear();
    EnterBattle({1});
    DataBase().KelPlayer.ById(1).StrongDefense = c.strongDefense ? 1 : 0;
    TKelgUnitItem& target = c.onHero ? static_cast<TKelgUnitItem&>(Hero(0)) : Enemy(0);
    // Heroes start 5 below their maximum, so a negative damage that healed would show as a gain;
    // enemies start full.
    target.HP = c.onHero ? target.GetMaxHp() - 5 : target.GetMaxHp();
    target.Action.Reset();
    if (c.defending) {
      target.Action.Kind = akBasic;
      target.Action.Basic = baDefend;
    }
    const int before = target.HP;
    // The hit chance of 100 makes every case land, so ApplyDamage returns true even when nothing
    // is lost.
    EXPECT_TRUE(Scene().ApplyDamage(target, c.damage, 0, 100));
    EXPECT_EQ(before - target.HP, c.lost);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().front(), c.text);
  }
}

TEST_F(BattleScene, AMissedHitChanceLeavesTheTargetAlone) {
  EnterBattle({1});
  // A draw equal to the chance misses: 60 against 60 returns false, and nothing reaches the
  // window.
  Random().Script({60});
  const int before = Enemy(0).HP;
  EXPECT_FALSE(Scene().ApplyDamage(Enemy(0), 10, 0, 60));
  EXPECT_EQ(Enemy(0).HP, before);
  EXPECT_TRUE(Texts().empty());
}

// ---- Attacks ----

TEST_F(BattleScene, AnAttackOnTheFallenTurnsToTheFirstLivingEnemy) {
  struct Case {
    std::vector<int> dead;
    int aimedAt, struck;
  };
  // The living target is searched from position 0, not from the aimed one: with enemy 2 fallen and
  // aim 2, enemy 0 is struck, and with 0 and 1 fallen, enemy 2 is.
  const Case cases[] = {{{0}, 0, 1}, {{2}, 2, 0}, {{0, 1}, 1, 2}, {{}, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aimedAt);
    EnterBattle({1, 1, 1});
    for (int dead : c.dead) Enemy(dead).AddState(kDeathState);
    Attack(0, c.aimedAt);
    Random().Script({kHit, kHit});
    Scene().ExecuteAction(Hero(0));
    for (int i = 0; i < 3; ++i) {
      // An enemy counts as struck only if it is hurt yet still above 0 HP.
      const bool struck = Enemy(i).HP < Enemy(i).GetMaxHp() && Enemy(i).HP > 0;
      EXPECT_EQ(struck, i == c.struck) << i;
    }
  }
}

TEST_F(BattleScene, ADoubleAttackStopsWhenTheFirstStrikeKills) {
  DataBase().KelItem.ById(2).DoubleAttack = 1;  // Alex's sword
  struct Case {
    int enemyHp, strikes;
    std::vector<int> draws;  // hit, critical, variance, damage chance, recovery
  };
  // At 1 HP the enemy falls to the first strike, so four draws suffice. At 999 it survives, and
  // the second strike takes its own hit and critical draws after the first strike's five.
  const Case cases[] = {{1, 1, {kHit, kHit, 0, 0}}, {999, 2, {kHit, kHit, 0, 0, 0, kHit, kHit}}};
  for (const Case& c : cases) {
    Log.clear();
    // Set before EnterBattle, so SetupTroop builds the enemy with this maximum.
    DataBase().KelMonster.ById(1).MaxHp = c.enemyHp;
    EnterBattle({1});
    Attack(0, 0);
    Random().Script(c.draws);
    Scene().ExecuteAction(Hero(0));
    EXPECT_EQ(Count("damage!"), c.strikes) << c.enemyHp;
  }
}

TEST_F(BattleScene, TheDeadDoNotActEvenWhenTheirDeathStateLetsThem) {
  // Both values of the death state's Restriction are tried; neither may let the dead hero attack.
  for (const int restriction : {1, 0}) {
    Log.clear();
    DataBase().KelStatus.ById(kDeathState).Restriction = static_cast<std::uint8_t>(restriction);
    EnterBattle({1});
    Attack(0, 0);
    Hero(0).AddState(kDeathState);
    // The death state's rules aside, a chosen action stays chosen.
    Hero(0).Action.Kind = akBasic;
    Scene().ExecuteAction(Hero(0));
    EXPECT_EQ(Enemy(0).HP, Enemy(0).GetMaxHp()) << restriction;
    EXPECT_EQ(Count("attacks!"), 0) << restriction;
    EXPECT_FALSE(Hero(0).CanAct());
    EXPECT_TRUE(Hero(0).IsIncapacitated());
  }
}

TEST_F(BattleScene, AnEnemyStunnedAfterChoosingStillFlashesAndRecoversThenDoesNothing) {
  EnterBattle({1});
  Enemy(0).Action.Kind = akBasic;
  Enemy(0).Action.Basic = baAttack;
  Enemy(0).Action.TargetKind = tkHero;
  Enemy(0).AddState(4);  // stun: recovers at its next turn
  // Adding the state wipes the chosen action at once, before the enemy's turn comes.
  EXPECT_EQ(Enemy(0).Action.Kind, akNone);
  const int heroHp = Hero(0).HP;
  // Only one draw is scripted, since a stunned enemy makes no attack draws.
  Random().Script({0});
  Scene().ExecuteAction(Enemy(0));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Slime comes to."}));
  EXPECT_EQ(Hero(0).HP, heroHp);
  // Its flash has run to its end by the time ExecuteAction returns.
  EXPECT_DOUBLE_EQ(Enemy(0).FlashStrength, 0);
  EXPECT_FALSE(Enemy(0).HasState(4));
}

TEST_F(BattleScene, SelfDestructionHitsEveryLivingHeroAndLeavesTheBattle) {
  EnterBattle({4});
  TKelgMonsterItem& puffball = Enemy(0);
  puffball.Action.Kind = akBasic;
  puffball.Action.Basic = baSelfDestruct;
  puffball.Action.TargetKind = tkParty;
  Hero(1).AddState(kDeathState);
  // Expected damage is attack minus half the defence. The spread is 4/10 of it, at least 1: a
  // damage of 20 gives a spread of 8, and the scripted draw is 4.
  const int damage = puffball.GetAttack() - Hero(0).GetDefense() / 2;
  const int spread = std::max(1, damage * 4 / 10);
  const int before = Hero(0).HP;
  Random().Script({spread / 2, 0, 9});  // no variance, the hit, no recovery
  Scene().ExecuteAction(puffball);
  EXPECT_EQ(before - Hero(0).HP, damage);
  // The hero already fallen stays at 0, which is why only one damage line shows.
  EXPECT_EQ(Hero(1).HP, 0);
  // Present at 0 means the puffball has left the troop.
  EXPECT_EQ(puffball.Present, 0);
  EXPECT_EQ(Texts().front(), "Puffball self-destructs!");
  EXPECT_EQ(Count("damage!"), 1);
}

// ---- Skills and items ----

TEST_F(BattleScene, ASecondUseMessageTakesLineOneAndTheEffectsMoveDown) {
  for (const bool second : {false, true}) {
    Log.clear();
    EnterBattle({5});
    DataBase().KelSkill.ById(13).UseMessage2 = second ? "Sparks fly!" : "";
    // No states, so the only effect line is the damage.
    DataBase().KelSkill.ById(13).States.clear();
    TKelgUnitActItem& action = Enemy(0).Action;
    action.Reset();
    action.Kind = akSkill;
    action.SkillId = 13;
    action.TargetKind = tkHero;
    Random().Script({0, 0, 0, 9});
    Scene().ExecuteAction(Enemy(0));
    const std::vector<Appearance> lines = Appearances();
    ASSERT_GE(lines.size(), second ? 3u : 2u);
    EXPECT_EQ(lines[0].Text, "Knight bashes with the shield!");
    if (second) {
      EXPECT_EQ(lines[1].Text, "Sparks fly!");
    }
    const Appearance& effect = lines[second ? 2 : 1];
    EXPECT_NE(effect.Text.find("damage!"), std::string::npos);
    EXPECT_EQ(effect.Line, second ? 2 : 1);
  }
}

TEST_F(BattleScene, TheRevivedGetTheirHealingAmount) {
  struct Case {
    const char* name;
    bool item, affectsHp;
    int power, hpPercent;
    int hp;
  };
  // With a maximum of 40: a healing skill of power 23 gives 23, a non-healing skill of 50 gives
  // 50% of 40 = 20, a herb of 30 gives 30, a herb at 25% gives 10, and 500 is capped at 40.
  const Case cases[] = {
      {"a reviving skill that heals", false, true, 23, 0, 23},
      {"a reviving skill without healing: a percent of the maximum", false, false, 50, 0, 20},
      {"a reviving medicine", true, false, 30, 0, 30},
      {"a reviving medicine by percent", true, false, 0, 25, 10},
      {"more than the maximum", false, true, 500, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterBattle({1});
    ASSERT_EQ(Hero(0).GetMaxHp(), 40);
    Hero(0).AddState(kDeathState);
    TKelgUnitActItem& action = Hero(1).Action;
    action.Reset();
    action.TargetKind = tkHero;
    action.TargetIndex = 0;
    if (c.item) {
      TKelItemItem& herb = DataBase().KelItem.ById(11);
      herb.HpAmount = c.power;
      herb.HpPercent = c.hpPercent;
      // The herb must be in the inventory for the item action to use it.
      Game().PartyInfo.AddItem(11, 1);
      action.Kind = akItem;
      action.ItemId = 11;
    } else {
      TKelSkillItem& skill = PlainSkill(19);
      skill.Scope = ssOneAlly;
      skill.BasePower = c.power;
      skill.AffectsHp = c.affectsHp ? 1 : 0;
      skill.StateCount = 1;
      skill.States = {1};
      action.Kind = akSkill;
      action.SkillId = 19;
      // The caster must know the skill for ExecuteAction to use it.
      Hero(1).LearnSkill(19);
    }
    Random().Script({0, 0, 0, 0});
    Scene().ExecuteAction(Hero(1));
    EXPECT_FALSE(Hero(0).HasState(kDeathState));
    EXPECT_EQ(Hero(0).HP, c.hp);
  }
}

TEST_F(BattleScene, ASkillOfWideVarianceNeitherHealsByDamageNorHurtsByHealing) {
  EnterBattle({1});
  TKelSkillItem& skill = PlainSkill(19);
  skill.Scope = ssOneEnemy;
  skill.BasePower = 10;
  skill.Variance = 100;
  skill.AffectsHp = 1;
  Hero(0).LearnSkill(19);
  Enemy(0).HP = 5;
  TKelgUnitActItem& action = Hero(0).Action;
  action.Reset();
  action.Kind = akSkill;
  action.SkillId = 19;
  action.TargetKind = tkEnemy;
  // The lowest draw: 10 - 100 div 2 would be -40.
  Random().Script({0, 0, 9});
  Scene().ExecuteAction(Hero(0));
  // HP stays at 5 rather than rising to 45, as the -40 would make it.
  EXPECT_EQ(Enemy(0).HP, 5);
  EXPECT_EQ(Texts().back(), "Slime is unharmed.");

  // Nor does a healing skill of the same variance hurt.
  skill.Scope = ssSelf;
  skill.AffectsMp = 1;
  Hero(0).HP = 20;
  Hero(0).MP = 20;
  action.TargetKind = tkHero;
  action.TargetIndex = 0;
  // Skill 19 is changed in place, so the same action now heals the caster; its lowest draw must
  // leave HP and MP at 20, not lower them.
  Random().Script({0, 0, 0});
  Scene().ExecuteAction(Hero(0));
  EXPECT_EQ(Hero(0).HP, 20);
  EXPECT_EQ(Hero(0).MP, 20);
}

// ---- The end ----

class BattleEnd : public BattleScene {
protected:
  // Enemies that fall at once: the battle is won at its first check.
  void FallenTroop(int enemies, int exp, int gold) {
    TKelMonsterItem& enemy = DataBase().KelMonster.ById(1);
    // A maximum HP of 0 leaves each enemy fallen from the start.
    enemy.MaxHp = 0;
    enemy.Exp = exp;
    enemy.Gold = gold;
    SetTroop(std::vector<int>(static_cast<std::size_t>(enemies), 1));
    // Return every 8 frames moves the victory messages on, so Play can reach the field.
    PressEvery = 8;
  }
};

TEST_F(BattleEnd, AnItemDropsWhenItsChanceIsAtLeastTheDraw) {
  struct Case {
    int chance, draw;
    bool dropped;
  };
  // A chance of 0 still drops one time in a hundred.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {50, 50, true}, {50, 51, false}, {100, 99, true}};
  for (const Case& c : cases) {
    // The trace packs both numbers, so chance 50 with draw 51 shows as 50051.
    SCOPED_TRACE(c.chance * 1000 + c.draw);
    // Removes any stone a previous case dropped, so the count starts from 0.
    Game().PartyInfo.RemoveItem(13, 99);
    FallenTroop(1, 0, 0);
    DataBase().KelMonster.ById(1).DropChance = c.chance;
    Random().Script({c.draw});
    Play(1, 2000);
    EXPECT_EQ(Scene().LastResult, brVictory);
    EXPECT_EQ(Game().PartyInfo.ItemCount(13), c.dropped ? 1 : 0);
  }
}

TEST_F(BattleEnd, ExperienceAndGoldAreSummedWideThenCapped) {
  // Three enemies at 2000000000 sum to 6000000000, beyond a 32-bit int. The test expects the sum
  // to be taken wide and then capped at 999999.
  FallenTroop(3, 2000000000, 2000000000);
  // No drop item, so the victory gives only experience and gold.
  DataBase().KelMonster.ById(1).DropItem = 0;
  Play(1, 20000);
  EXPECT_EQ(Scene().LastResult, brVictory);
  EXPECT_EQ(Game().PartyInfo.Gold(), 999999);
  EXPECT_EQ(Hero(0).Exp, 999999);
  EXPECT_EQ(Hero(1).Exp, 999999);
  EXPECT_EQ(Game().PartyInfo.VictoryCount, 1);
}

TEST_F(BattleEnd, ATroopOfMissingEnemiesIsWonAtOnceWithNothingGained) {
  // Neither id has a monster entry, so no enemy stands and the battle is won at once.
  SetTroop({98, 99});
  PressEvery = 8;
  const int exp = Hero(0).Exp;
  Play(1, 2000);
  EXPECT_EQ(Scene().LastResult, brVictory);
  EXPECT_EQ(Hero(0).Exp, exp);
  EXPECT_EQ(Game().PartyInfo.Gold(), 0);
  EXPECT_EQ(Game().System.SceneId, scField);
}

TEST_F(BattleEnd, AnEmptyPartyLosesAtOnceWithoutDividingByZero) {
  while (Game().PartyInfo.MemberCount() > 0) Game().PartyInfo.RemoveMember(Game().PartyInfo.MemberId(0));
  SetTroop({1, 2});
  PressEvery = 8;
  Play(1, 2000);
  EXPECT_EQ(Scene().LastResult, brDefeat);
  EXPECT_EQ(Game().System.SceneId, scGameOver);
  EXPECT_EQ(Game().PartyInfo.DefeatCount, 0);  // a lost game is not counted
}

TEST_F(BattleEnd, ADefeatThatMayBeLostReturnsToTheMapAndCounts) {
  for (int i = 0; i < 2; ++i) Hero(i).AddState(kDeathState);
  SetTroop({1});
  Scene().CanLose = true;
  // Only the ResultSlot callback writes slot, so the check below shows the callback ran with
  // brDefeat.
  std::uint8_t slot = 9;
  Scene().ResultSlot = [&slot](int result) { slot = static_cast<std::uint8_t>(result); };
  PressEvery = 8;
  Play(1, 2000);
  EXPECT_EQ(slot, brDefeat);
  EXPECT_EQ(Game().System.SceneId, scField);
  EXPECT_EQ(Game().PartyInfo.DefeatCount, 1);
  EXPECT_EQ(Game().PartyInfo.BattleCount, 1);
  // The callback is cleared once it has been called, so it does not fire for a later battle.
  EXPECT_FALSE(Scene().ResultSlot);
}

TEST_F(BattleEnd, TheTimerRunningOutInBattleAbortsIt) {
  SetTroop({1});
  // A timer of 1 started in battle runs out within the first frames.
  Game().PartyInfo.SetTimer(1);
  Game().PartyInfo.StartTimer(true, true);
  Play(1, 2000);
  EXPECT_EQ(Scene().LastResult, brAborted);
  EXPECT_EQ(Game().System.SceneId, scField);
  EXPECT_EQ(Game().PartyInfo.BattleCount, 1);
  // An aborted battle counts as a battle but as no victory, escape or defeat.
  EXPECT_EQ(Game().PartyInfo.VictoryCount + Game().PartyInfo.EscapeCount + Game().PartyInfo.DefeatCount, 0);
}

// ---- Data the database lacks ----

TEST_F(BattleScene, MissingDataIsNamedWithTheFileAndTheId) {
  // Returns the text of an EKelInvalid, or "no error" if the call returns normally; other
  // exceptions go on to the test.
  const auto message = [](const std::function<void()>& run) -> std::string {
    try {
      run();
    } catch (const EKelInvalid& error) {
      return error.what();
    }
    return "no error";
  };
  // Troop 99 has no entry, so Play throws before any frame is recorded.
  EXPECT_EQ(message([this] { Play(99, 10); }), "Invalid Monsters Group (ZAR_RT.kdb has no entry 99)");

  EnterBattle({1});
  TKelgUnitActItem& action = Hero(0).Action;
  action.Reset();
  action.Kind = akSkill;
  action.SkillId = 77;
  action.TargetKind = tkEnemy;
  EXPECT_EQ(message([this] { Scene().ExecuteAction(Hero(0)); }), "Invalid Technical Skill (ZAR_RT.kdb has no entry 77)");

  // An item the database lacks never enters the inventory, so no hero can
  // choose it and an action naming it finds nothing to use.
  action.Kind = akItem;
  action.ItemId = 78;
  Game().PartyInfo.AddItem(78, 1);
  // Adding an id the database lacks leaves the count at 0.
  EXPECT_EQ(Game().PartyInfo.ItemCount(78), 0);
  EXPECT_EQ(message([this] { Scene().ExecuteAction(Hero(0)); }), "no error");

  Enemy(0).Action.Reset();
  // A transform names its monster by id, and 79 has no entry, so the scene throws.
  Enemy(0).Action.Kind = akTransform;
  Enemy(0).Action.TransformTo = 79;
  EXPECT_EQ(message([this] { Scene().ExecuteAction(Enemy(0)); }), "Invalid Monster Chara (ZAR_RT.kdb has no entry 79)");
}

}  // namespace
