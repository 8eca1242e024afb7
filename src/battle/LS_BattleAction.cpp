// One battler's turn in battle: its states' turn effects, then its attack,
// skill, item or other action, each step a line of the battle window with
// its pause.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "battle/LGD_BattleRules.h"
#include "battle/LS_Battle.h"
#include "data/LD_DataBase.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "state/LGD_SaveData.h"

namespace {

// Vocabulary of the action lines.
enum TActionWord : int {
  // Word ids handed to Word. awFailureFirst starts a run of four failure lines that SkillOnTarget
  // picks with awFailureFirst plus 0..3, so the last of them, 24 + 3 = 27, is awEvaded.
  // awAttackWord + p gives ShiftParameters the names of its four parameters, in the same order as
  // bpAttack + p.
  awAttacks = 11, awEnemyCritical = 12, awHeroCritical = 13, awDefends = 14, awObserves = 15, awCharges = 16,
  awSelfDestructs = 17, awRunsAway = 18, awTransforms = 19, awEnemyDamage = 20, awEnemyUnharmed = 21,
  awHeroDamage = 22, awHeroUnharmed = 23, awFailureFirst = 24, awEvaded = 27, awItemUsed = 28, awRecovered = 29,
  awRose = 30, awFell = 31, awEnemyDrained = 32, awHeroDrained = 33, awResistanceRose = 34, awResistanceFell = 35,
  awHp = 124, awMp = 125, awAttackWord = 132,
};

// Caps every amount shown. ApplyDamage clamps damage to 0..999 after defence, and the skill paths
// cap their amount with it before healing, draining or lowering.
constexpr std::int32_t kDamageLimit = 999;
// Passed to ApplyDamage as recoveryFactor for plain attacks and self-destruct, where it is
// compared with a Next(10) draw. Skills pass their AttackInfluence in its place.
constexpr int kAttackRecovery = 10;
// Passed as hitChance when the hit has already been decided elsewhere (AttackHits, or no roll at
// all for self-destruct), so ApplyDamage's own Chance roll is Next(100) < 100.
constexpr int kSureHit = 100;
constexpr int kEvasionFailure = 3;
// Both are negative, so AnimationTarget's answers never clash with a troop index, which starts at
// 0.
constexpr int kWholeTroop = -1;
constexpr int kWholeScreen = -2;
constexpr char kThinSpace = '\x01';
// Given to StartFlash when an enemy's turn begins. ExecuteAction resets the flash with zeros when
// the enemy then does not act.
constexpr int kTurnFlash = 31, kTurnFlashStrength = 10, kTurnFlashFrames = 10;
// Screen shake used by ApplyDamage only when a hero loses more than 0 HP.
constexpr int kShakeStrength = 3, kShakeSpeed = 5, kShakeFrames = 8;

// Halved, twice for strong defence, while the target defends.
std::int32_t Defended(const TKelgUnitItem& target, std::int32_t amount) {
  if (target.Action.Kind != akBasic || target.Action.Basic != baDefend) return amount;
  amount /= 2;
  if (target.HasStrongDefense()) amount /= 2;
  return amount;
}

// Scopes from ssSelf upward count as allied. This picks SkillOnAlly over SkillOnEnemy, and it lets
// a revive skill skip ValidateTarget in UseSkill.
bool TargetsAllies(const TKelSkillItem& skill) { return skill.Scope >= ssSelf; }

// Within 0..the 32-bit range: healing amounts never turn into harm.
std::int32_t Narrow(std::int64_t amount) {
  // For example, a revive with value 0 gives revived - 1 = -1, which becomes 0, so AddHp is never
  // handed a negative heal. Products above the 32-bit maximum stop at that maximum.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Each call uses one random draw. The number and order of Chance calls in the skill paths
// therefore shape every roll that follows, including the roll inside ApplyDamage.
bool TKelBattleScene::Chance(std::int32_t percent) { return Program.Random->Next(100) < percent; }

// For example, format "%s  %s- " with name "Ann" and word "HP" gives "Ann  HP- ". Then come a thin
// space, the amount, another thin space and the unit word, such as the recovered or fell word.
std::string TKelBattleScene::AmountLine(const char* format, const std::string& name, int word, std::int32_t amount,
                                        int unitWord) const {
  // The formats place the word right after the name: "%s<sep>%s<sep>".
  std::string text = format;
  const std::size_t first = text.find("%s");
  text.replace(first, 2, name);
  // The second search starts after the inserted name, so a "%s" inside a battler's name is never
  // taken for the word's placeholder.
  const std::size_t second = text.find("%s", first + name.size());
  text.replace(second, 2, Word(word));
  return text + kThinSpace + std::to_string(amount) + kThinSpace + Word(unitWord);
}

void TKelBattleScene::ShowEffect(const std::string& text) {
  BattleMessage.ClearFrom(MessageLine);
  BattleWait(4, 4);
  BattleMessage.SetLine(MessageLine, text);
  BattleWait(20, 60);
}

// Both sides get the death state's message, chosen by IsEnemy. Only a monster also plays the death
// sound and starts its fade.
void TKelBattleScene::ShowDefeat(TKelgUnitItem& target, int line) {
  const TKelStatusItem& death = DataBaseEntry(Program.DataBase->KelStatus, kDeathState);
  BattleMessage.SetLine(line, target.GetName() + (target.IsEnemy() ? death.EnemyMessage : death.HeroMessage));
  if (auto* enemy = dynamic_cast<TKelgMonsterItem*>(&target)) {
    System().PlaySystemSound(ssEnemyDeath);
    enemy->StartFade();
  }
}

// Each RunFrame is a full frame, so the timer, windows and battle pages keep running while the
// troop animation plays. If a battle page ends the battle here, EndBattle unwinds out of this
// loop.
void TKelBattleScene::WaitForAnimation() {
  while (Troop().AnimationPlaying) RunFrame();
}

// ---- The turn ----

void TKelBattleScene::ExecuteAction(TKelgUnitItem& battler) {
  TKelgUnitActItem& action = battler.Action;
  TKelgPartyInfo& party = Party();
  // Each early return skips the whole turn, turn effects included. That covers every enemy on a
  // first-strike turn, a hero no longer in the party, a skill the battler can no longer use, an
  // item the party no longer holds, and a hero index past the party's size.
  if (FirstStrike && battler.IsEnemy()) return;
  if (battler.IsHero() && !party.IsMember(battler.Key)) return;
  if (action.Kind == akSkill && !battler.CanUseSkill(action.SkillId)) return;
  if (action.Kind == akItem && !party.Possesses(action.ItemId)) return;
  if (action.TargetKind == tkHero && action.TargetIndex >= party.MemberCount()) return;
  // An enemy's skill aimed at one of its own side is dropped when SkillIsUseful says that monster
  // would gain nothing from it.
  if (battler.IsEnemy() && action.Kind == akSkill && action.TargetKind == tkEnemy) {
    const TKelSkillItem& skill = DataBaseEntry(Program.DataBase->KelSkill, action.SkillId);
    if (!Troop().Monster(action.TargetIndex).SkillIsUseful(skill)) return;
  }

  // The guards above saw the action as it stood before this choice. An auto or randomly attacking
  // battler's new action is not checked by them again.
  if (action.Kind == akAuto || battler.AttacksRandomly()) battler.ChooseAction();
  auto* enemy = dynamic_cast<TKelgMonsterItem*>(&battler);
  if (enemy != nullptr) enemy->StartFlash(kTurnFlash, kTurnFlash, kTurnFlash, kTurnFlashStrength, kTurnFlashFrames);

  // Turn effects run before the alive check below, so a battler that dies or stays bound by a
  // state still shows its recovery or continuing line first.
  const TKelgTurnEffect effect = battler.ApplyTurnEffects();
  const TKelStatus& states = Program.DataBase->KelStatus;
  if (effect.RecoveredTopState != 0)
    ShowTurnEffectLine(battler, DataBaseEntry(states, effect.RecoveredTopState).RecoveryMessage);
  if (effect.ContinuingTopState != 0)
    ShowTurnEffectLine(battler, DataBaseEntry(states, effect.ContinuingTopState).ContinueMessage);

  // The dead never act, whatever the death state of the data restricts.
  if (action.Kind != akNone && battler.HP > 0 && battler.Present != 0) {
    // The message window is reset only for a battler that really acts; a skipped turn leaves the
    // turn-effect lines standing.
    ResetBattleMessage();
    BattleWait(4, 4);
    PerformAction(battler);
    // The action's switches change only after PerformAction returns. If the battle ends during the
    // action, EndBattle unwinds past this point and neither switch is set.
    if (action.SwitchOn > 0) System().SetSwitch(action.SwitchOn, 1);
    if (action.SwitchOff > 0) System().SetSwitch(action.SwitchOff, 0);
  } else if (enemy != nullptr) {
    enemy->StartFlash(0, 0, 0, 0, 0);
  }
}

void TKelBattleScene::ShowTurnEffectLine(TKelgUnitItem& battler, const std::string& message) {
  ResetBattleMessage();
  BattleWait(4, 4);
  BattleMessage.SetLine(0, battler.GetName() + message);
  BattleWait(20, 60);
}

// Transform reaches only monsters. akNone, akAuto and any other kind do nothing here.
void TKelBattleScene::PerformAction(TKelgUnitItem& battler) {
  TKelgUnitActItem& action = battler.Action;
  switch (action.Kind) {
    case akBasic: PerformBasic(battler); break;
    case akSkill: UseSkill(battler, DataBaseEntry(Program.DataBase->KelSkill, action.SkillId), false, true); break;
    case akTransform:
      if (auto* enemy = dynamic_cast<TKelgMonsterItem*>(&battler)) Transform(*enemy);
      break;
    case akItem: UseItem(battler, DataBaseEntry(Program.DataBase->KelItem, action.ItemId)); break;
    default: break;
  }
}

// Defend and Observe only show a line. The defence itself takes effect later, when Defended reads
// this action for incoming damage. Self-destruct and escape do nothing for heroes.
void TKelBattleScene::PerformBasic(TKelgUnitItem& battler) {
  const std::string name = battler.GetName();
  auto* enemy = dynamic_cast<TKelgMonsterItem*>(&battler);
  switch (battler.Action.Basic) {
    case baAttack:
    case baDoubleAttack: Attack(battler); break;
    case baDefend:
      BattleMessage.SetLine(0, name + Word(awDefends));
      BattleWait(20, 60);
      break;
    case baObserve:
      BattleMessage.SetLine(0, name + Word(awObserves));
      BattleWait(20, 60);
      break;
    case baCharge:
      BattleMessage.SetLine(0, name + Word(awCharges));
      BattleWait(20, 60);
      battler.Charged = 1;
      break;
    case baSelfDestruct:
      if (enemy != nullptr) SelfDestruct(*enemy);
      break;
    case baEscape:
      if (enemy != nullptr) EnemyEscape(*enemy);
      break;
    default: break;
  }
}

// ---- Targets ----

bool TKelBattleScene::ValidateTarget(TKelgUnitItem& battler) {
  // Party, troop and other target kinds pass unchanged. A single target that has fallen is moved
  // to the first living member of the same side, and the action keeps the new index. For example,
  // heroes 0 and 2 dead and hero 1 alive turns a target of 2 into 1. False means nobody on that
  // side lives, and the caller drops the action.
  TKelgUnitActItem& action = battler.Action;
  if (action.TargetKind != tkHero && action.TargetKind != tkEnemy) return true;
  const bool heroes = action.TargetKind == tkHero;
  const TKelgUnitItem* target = Battler(heroes, action.TargetIndex);
  if (target != nullptr && target->IsAlive()) return true;
  // Aimed at someone who fell earlier in the turn: the first of that side who lives.
  const int count = heroes ? Party().MemberCount() : Troop().Count();
  for (int i = 0; i < count; ++i) {
    const TKelgUnitItem* other = Battler(heroes, i);
    if (other != nullptr && other->IsAlive()) {
      action.TargetIndex = i;
      return true;
    }
  }
  return false;
}

// The list includes dead and absent battlers. Every caller filters them, Attack by IsAlive,
// SkillOnTarget by Present and HP, and UseItem by DeadOnly.
std::vector<TKelgUnitItem*> TKelBattleScene::Targets(const TKelgUnitItem& battler) const {
  const TKelgUnitActItem& action = battler.Action;
  std::vector<TKelgUnitItem*> targets;
  switch (action.TargetKind) {
    case tkHero:
    case tkEnemy:
      if (TKelgUnitItem* one = Battler(action.TargetKind == tkHero, action.TargetIndex)) targets.push_back(one);
      break;
    case tkParty:
      for (int i = 0; i < Party().MemberCount(); ++i)
        if (TKelgUnitItem* hero = Battler(true, i)) targets.push_back(hero);
      break;
    case tkTroop:
      for (int i = 0; i < Troop().Count(); ++i) targets.push_back(Battler(false, i));
      break;
    default: break;
  }
  return targets;
}

// Only a single enemy gets its own index. Heroes, the whole party and any other kind play across
// the whole screen.
int TKelBattleScene::AnimationTarget(const TKelgUnitItem& battler) const {
  switch (battler.Action.TargetKind) {
    case tkEnemy: return battler.Action.TargetIndex;
    case tkTroop: return kWholeTroop;
    default: return kWholeScreen;
  }
}

// ---- Attacks ----

void TKelBattleScene::Attack(TKelgUnitItem& attacker) {
  // If retargeting finds nobody alive, the attack stops before its line, its MP cost or its
  // animation.
  if (!ValidateTarget(attacker)) return;
  BattleMessage.SetLine(0, attacker.GetName() + Word(awAttacks));
  const std::int32_t cost = attacker.GetAttackMpCost();
  // Half cost rounds up; for example, 5 MP becomes 3.
  attacker.LoseMp(attacker.HasHalfMpCost() ? (cost + 1) / 2 : cost);

  // Enemies always play animation 0. A hero plays its attack animation, and when it has a second
  // one, that waits for the first to finish.
  if (attacker.IsEnemy()) {
    Troop().PlayAnimation(0, AnimationTarget(attacker));
    BattleWait(20, 40);
    WaitForAnimation();
  } else {
    const auto& hero = static_cast<const TKelgPlayerItem&>(attacker);
    Troop().PlayAnimation(hero.AttackAnimation(), AnimationTarget(attacker));
    if (const std::int32_t second = hero.SecondAttackAnimation(); second > 0) {
      WaitForAnimation();
      Troop().PlayAnimation(second, AnimationTarget(attacker));
    }
    BattleWait(20, 40);
    WaitForAnimation();
  }

  // The second strike needs the target to survive the first. It also needs the attacker's action
  // to still be something other than akNone after that first strike.
  const bool twice = attacker.AttacksTwice() || attacker.Action.Basic == baDoubleAttack;
  for (TKelgUnitItem* target : Targets(attacker)) {
    if (!target->IsAlive()) continue;
    StrikeOnce(attacker, *target);
    if (twice && target->IsAlive() && attacker.Action.Kind != akNone) StrikeOnce(attacker, *target);
  }
}

void TKelBattleScene::StrikeOnce(TKelgUnitItem& attacker, TKelgUnitItem& target) {
  TKelRandom& random = *Program.Random;
  MessageLine = 1;
  BattleMessage.ClearFrom(MessageLine);
  BattleWait(4, 4);
  if (!AttackHits(attacker, target, random)) {
    BattleMessage.ClearFrom(MessageLine);
    BattleWait(4, 4);
    BattleMessage.SetLine(MessageLine, target.GetName() + Word(awEvaded));
    System().PlaySystemSound(ssEvasion);
    BattleWait(20, 60);
    return;
  }
  const bool critical = IsCriticalHit(attacker, target, random);
  if (critical) {
    BattleMessage.SetLine(1, Word(target.IsHero() ? awHeroCritical : awEnemyCritical));
    MessageLine = 2;
    BattleWait(10, 10);
  }
  const std::int32_t damage = FinalAttackDamage(attacker, target, critical, random);
  // AttackHits already decided the hit, so kSureHit keeps ApplyDamage from rolling a second time.
  ApplyDamage(target, damage, kAttackRecovery, kSureHit);
  // States from the attack are only tried on a target that survived the damage.
  if (target.IsAlive()) InflictAttackStates(attacker, target, random);
}

// A failed hit roll returns false before any message or wait, and SkillOnTarget then shows the
// skill's failure line. Damage is reduced by defence, then clamped. For example, 2001 while
// defending becomes 1000, then 999, and -5 becomes 0, which shows the unharmed line.
bool TKelBattleScene::ApplyDamage(TKelgUnitItem& target, std::int32_t damage, int recoveryFactor, int hitChance) {
  if (!Chance(hitChance)) return false;
  BattleMessage.ClearFrom(MessageLine);
  // No damage is no change: nothing below zero ever heals.
  damage = std::min(kDamageLimit, std::max(0, Defended(target, damage)));
  const bool enemy = target.IsEnemy();
  const std::string name = target.GetName();
  const std::string text =
      damage < 1 ? name + Word(enemy ? awEnemyUnharmed : awHeroUnharmed)
                 : name + " =" + kThinSpace + std::to_string(damage) + kThinSpace +
                       Word(enemy ? awEnemyDamage : awHeroDamage);
  BattleWait(4, 4);
  BattleMessage.SetLine(MessageLine, text);
  // Monsters blink and heroes shake the screen. A hero that takes 0 damage still gets the damage
  // sound but no shake.
  if (auto* monster = dynamic_cast<TKelgMonsterItem*>(&target)) {
    System().PlaySystemSound(ssEnemyDamage);
    monster->StartBlink();
  } else {
    System().PlaySystemSound(ssHeroDamage);
    if (damage > 0) Game().Screen.SetShake(kShakeStrength, kShakeSpeed, kShakeFrames);
  }
  BattleWait(20, 40);
  // HP drops only after the damage line has shown. At 0 HP the defeat line goes on the next line.
  // Otherwise a recovery roll may lift states, each with its own line under the damage line.
  target.TakeDamage(damage, true);
  if (target.HP == 0) {
    ShowDefeat(target, MessageLine + 1);
    BattleWait(36, 40);
  } else if (Program.Random->Next(10) < recoveryFactor) {
    const TKelStatus& states = Program.DataBase->KelStatus;
    for (const int state : target.RecoverByDamage()) {
      BattleMessage.ClearFrom(MessageLine + 1);
      BattleWait(4, 4);
      BattleMessage.SetLine(MessageLine + 1, name + DataBaseEntry(states, state).RecoveryMessage);
      BattleWait(20, 40);
    }
  }
  BattleWait(0, 20);
  return true;
}

// ---- Enemies' own actions ----

void TKelBattleScene::SelfDestruct(TKelgMonsterItem& enemy) {
  // Present is cleared before the blast, so the exploding enemy is already out of the battle while
  // the heroes take damage.
  BattleMessage.SetLine(0, enemy.GetName() + Word(awSelfDestructs));
  enemy.Present = 0;
  System().PlaySystemSound(ssEnemyDeath);
  enemy.StartBurst();
  BattleWait(20, 40);
  TKelRandom& random = *Program.Random;
  for (int i = 0; i < Party().MemberCount(); ++i) {
    TKelgPlayerItem* hero = Hero(i);
    if (hero == nullptr || !hero->IsAlive()) continue;
    MessageLine = 1;
    BattleMessage.ClearFrom(MessageLine);
    BattleWait(4, 4);
    // For example, attack 50 against defence 20 gives a base of 40 and a spread of 16, and
    // Next(17) - 8 is then added. ApplyDamage clamps any negative result to 0.
    std::int32_t damage = std::max(0, enemy.GetAttack() - hero->GetDefense() / 2);
    // Keeps the spread at least 1, so Next gets at least 2 even when the base damage is 0.
    const std::int32_t spread = std::max(1, damage * 4 / 10);
    damage += random.Next(spread + 1) - spread / 2;
    ApplyDamage(*hero, damage, kAttackRecovery, kSureHit);
  }
}

void TKelBattleScene::EnemyEscape(TKelgMonsterItem& enemy) {
  // Present is cleared, so SkillOnTarget skips this enemy from now on.
  BattleMessage.SetLine(0, enemy.GetName() + Word(awRunsAway));
  enemy.Present = 0;
  System().PlaySystemSound(ssEscape);
  enemy.StartFade();
  BattleWait(36, 60);
}

void TKelBattleScene::Transform(TKelgMonsterItem& enemy) {
  BattleMessage.ClearFrom(MessageLine);
  BattleWait(4, 4);
  BattleMessage.SetLine(0, enemy.GetName() + Word(awTransforms));
  enemy.Transform(enemy.Action.TransformTo);
  BattleWait(20, 60);
}

// ---- Skills ----

void TKelBattleScene::UseSkill(TKelgUnitItem& user, const TKelSkillItem& skill, bool fromItem, bool showMessages) {
  if (showMessages) {
    BattleMessage.SetLine(0, user.GetName() + skill.UseMessage1);
    MessageLine = 1;
    if (!skill.UseMessage2.empty()) {
      BattleWait(20, 40);
      BattleMessage.SetLine(1, skill.UseMessage2);
      MessageLine = 2;
    }
  }
  // Items pay for the skill with their use instead of MP.
  if (!fromItem) user.LoseMp(user.SkillCost(skill));
  switch (skill.SkillType) {
    case skNormal: {
      // A revive skill must keep aiming at the dead hero, so ValidateTarget, which would move it
      // to a living ally, is skipped. With no one alive on the target side, other normal skills
      // stop before the animation.
      const bool revives = TargetsAllies(skill) && skill.HasState(kDeathState);
      if (!revives && !ValidateTarget(user)) return;
      Troop().PlayAnimation(skill.Animation, AnimationTarget(user));
      BattleWait(20, 40);
      WaitForAnimation();
      for (TKelgUnitItem* target : Targets(user)) SkillOnTarget(user, skill, *target);
      break;
    }
    case skSwitch:
      System().PlaySound(skill.Sound);
      System().SetSwitch(skill.SwitchId, 1);
      BattleWait(20, 60);
      break;
    default: break;  // teleport and escape skills belong to the map
  }
}

void TKelBattleScene::SkillOnTarget(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target) {
  // Targets that have fled or exploded get no effect and no failure line.
  if (target.Present == 0) return;
  const std::int32_t value = user.SkillEffectValue(skill, target);
  const std::int32_t chance = SkillHitChance(skill, user, target);
  bool hit = false;
  if (TargetsAllies(skill)) {
    // A dead ally is only touched by a skill that carries the death state, which is the revive
    // case.
    if (target.HP <= 0 && !skill.HasState(kDeathState)) return;
    hit = SkillOnAlly(user, skill, target, value, chance);
  } else {
    if (!target.IsAlive()) return;
    hit = SkillOnEnemy(user, skill, target, value, chance);
  }
  if (hit) return;
  BattleMessage.ClearFrom(MessageLine);
  BattleWait(4, 4);
  // For example, a FailureMessage of 7 clamps to 3, which gives awEvaded and the evasion sound.
  // 0..2 give the other failure lines without a sound.
  const int failure = std::clamp(skill.FailureMessage, 0, kEvasionFailure);
  BattleMessage.SetLine(MessageLine, target.GetName() + Word(awFailureFirst + failure));
  if (failure == kEvasionFailure) System().PlaySystemSound(ssEvasion);
  BattleWait(20, 60);
}

bool TKelBattleScene::SkillOnAlly(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target,
                                  std::int32_t value, std::int32_t chance) {
  const std::string name = target.GetName();
  // Healing and parameter shifts are capped at 999, but the revive at the end uses the uncapped
  // value.
  const std::int32_t amount = std::min(kDamageLimit, value);
  const bool wasDead = target.HP <= 0;
  bool hit = false;
  // The HP check reads the target before any state removal below, so a dead target gets no heal
  // here; it is revived at the end instead.
  if (skill.AffectsHp != 0 && Chance(chance) && target.HP > 0 && amount > 0) {
    target.AddHp(amount);
    ShowEffect(AmountLine("%s  %s- ", name, awHp, amount, awRecovered));
    hit = true;
  }
  if (skill.AffectsMp != 0 && Chance(chance)) {
    target.AddMp(amount);
    ShowEffect(AmountLine("%s  %s- ", name, awMp, amount, awRecovered));
    hit = true;
  }
  // ShiftParameters is written first so it runs even when an earlier effect already hit.
  hit = ShiftParameters(skill, target, amount, chance) || hit;
  const TKelDataBase& dataBase = *Program.DataBase;
  for (int i = 0; i < dataBase.KelStatus.Count(); ++i) {
    const TKelStatusItem& state = *dataBase.KelStatus.ItemAt(i);
    if (!skill.HasState(state.Key) || !target.HasState(state.Key) || !Chance(chance)) continue;
    target.RemoveState(state.Key);
    ShowEffect(name + state.RecoveryMessage);
    hit = true;
  }
  if (skill.AffectsAttribDefense != 0) {
    for (int i = 0; i < dataBase.KelAttrib.Count(); ++i) {
      const TKelAttribItem& attrib = *dataBase.KelAttrib.ItemAt(i);
      if (!skill.HasAttrib(attrib.Key) || !Chance(chance) || !target.RaiseAttribDefense(attrib.Key)) continue;
      ShowEffect(name + "= " + attrib.Name + Word(awResistanceRose));
      hit = true;
    }
  }
  // For example, a skill that affects HP with value 120 revives to 1 HP and then adds 119, ending
  // at 120. Without the HP flag, value 50 and max HP 200 give 100, so 99 is added.
  if (wasDead && target.HP > 0) {
    // Revived at 1 HP; then up to the skill's value, or that percent of the maximum.
    const std::int64_t revived =
        skill.AffectsHp != 0 ? value : static_cast<std::int64_t>(target.GetMaxHp()) * value / 100;
    target.AddHp(Narrow(revived - 1));
  }
  return hit;
}

bool TKelBattleScene::ShiftParameters(const TKelSkillItem& skill, TKelgUnitItem& target, std::int32_t change,
                                      std::int32_t chance) {
  // The order of these member pointers must stay attack, defence, mind, agility, matching bpAttack
  // + p and awAttackWord + p.
  const std::uint8_t TKelSkillItem::*affects[] = {&TKelSkillItem::AffectsAttack, &TKelSkillItem::AffectsDefense,
                                                  &TKelSkillItem::AffectsMind, &TKelSkillItem::AffectsAgility};
  bool hit = false;
  for (int p = 0; p < 4; ++p) {
    // Each affected parameter rolls its own Chance.
    if (skill.*affects[p] == 0 || !Chance(chance)) continue;
    // A result of 0 means the parameter did not change, so no line is shown and it does not count
    // as a hit.
    if (target.ChangeBattleParameter(bpAttack + p, change) == 0) continue;
    // A lowering shows its size as a positive number with the fell word; for example, change -30
    // shows 30 with awFell.
    ShowEffect(AmountLine("%s  %s- ", target.GetName(), awAttackWord + p, std::abs(change), change > 0 ? awRose : awFell));
    hit = true;
  }
  return hit;
}

bool TKelBattleScene::SkillOnEnemy(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target,
                                   std::int32_t value, std::int32_t chance) {
  const std::string name = target.GetName();
  const bool enemy = target.IsEnemy();
  // Order of effects: HP drain, MP drain, HP damage, MP loss, then parameters, states and
  // attribute defence. A target that dies stops the rest.
  const std::int32_t amount = std::min(kDamageLimit, value);
  bool hit = false;
  if (skill.AffectsHp != 0 && skill.Absorb != 0) {
    // Defence reduces the drain, and the drain is limited to the target's HP. For example, 300
    // against a defending target with 80 HP drains 80, and the user gains 80.
    const std::int32_t drained = std::min(Defended(target, amount), target.HP);
    if (Chance(chance) && drained > 0) {
      BattleMessage.ClearFrom(MessageLine);
      BattleWait(4, 4);
      BattleMessage.SetLine(MessageLine, AmountLine(enemy ? "%s  %s ?" : "%s= %s ?", name, awHp, drained,
                                                    enemy ? awEnemyDrained : awHeroDrained));
      BattleWait(20, 40);
      target.TakeDamage(drained, true);
      user.AddHp(drained);
      if (target.HP == 0) ShowDefeat(target, MessageLine + 1);
      BattleWait(0, 20);
      hit = true;
      if (target.HP == 0) return true;
    }
  }
  if (skill.AffectsMp != 0 && skill.Absorb != 0) {
    const std::int32_t drained = std::min(amount, target.MP);
    if (Chance(chance) && drained > 0) {
      target.LoseMp(drained);
      user.AddMp(drained);
      ShowEffect(AmountLine(enemy ? "%s  %s ?" : "%s =%s ?", name, awMp, drained,
                            enemy ? awEnemyDrained : awHeroDrained));
      hit = true;
    }
  }
  if (skill.AffectsHp != 0 && skill.Absorb == 0) {
    // The uncapped value goes in because ApplyDamage applies defence and the 999 cap itself, and
    // rolls the hit chance. AttackInfluence serves as the recovery factor.
    hit = ApplyDamage(target, value, skill.AttackInfluence, chance) || hit;
    if (target.HP == 0) return true;
  }
  if (skill.AffectsMp != 0 && skill.Absorb == 0 && Chance(chance)) {
    target.LoseMp(amount);
    ShowEffect(AmountLine("%s  %s- ", name, awMp, amount, awFell));
    hit = true;
  }
  // A skill that touches HP or MP and lands none of it stops here, so no parameters, states or
  // attributes follow.
  if (!hit && (skill.AffectsHp != 0 || skill.AffectsMp != 0)) return false;

  hit = ShiftParameters(skill, target, -amount, chance) || hit;
  const TKelDataBase& dataBase = *Program.DataBase;
  for (int i = 0; i < dataBase.KelStatus.Count(); ++i) {
    const TKelStatusItem& state = *dataBase.KelStatus.ItemAt(i);
    if (!skill.HasState(state.Key)) continue;
    // A state the target already has shows AlreadyMessage, when there is one, and does not count
    // as a hit.
    if (target.HasState(state.Key)) {
      if (!state.AlreadyMessage.empty()) ShowEffect(name + state.AlreadyMessage);
      continue;
    }
    if (!TryInflictState(target, state.Key, chance, *Program.Random)) continue;
    hit = true;
    // Inflicting death ends the skill on this target at once, with the defeat line on the current
    // line.
    if (state.Key == kDeathState) {
      BattleMessage.ClearFrom(MessageLine);
      BattleWait(4, 4);
      ShowDefeat(target, MessageLine);
      BattleWait(20, 60);
      return true;
    }
    ShowEffect(name + (enemy ? state.EnemyMessage : state.HeroMessage));
  }
  if (skill.AffectsAttribDefense != 0) {
    for (int i = 0; i < dataBase.KelAttrib.Count(); ++i) {
      const TKelAttribItem& attrib = *dataBase.KelAttrib.ItemAt(i);
      if (!skill.HasAttrib(attrib.Key) || !Chance(chance) || !target.LowerAttribDefense(attrib.Key)) continue;
      ShowEffect(name + "= " + attrib.Name + Word(awResistanceFell));
      hit = true;
    }
  }
  return hit;
}

// ---- Items ----

void TKelBattleScene::UseItem(TKelgUnitItem& user, const TKelItemItem& item) {
  // The use is spent before any effect, even when no target turns out to benefit.
  Party().SpendItemUse(item.Key);
  const bool skillMessage = item.ItemType == itSpecial && item.UseSkillMessage != 0;
  if (!skillMessage) {
    BattleMessage.SetLine(0, user.GetName() + "- " + item.Name + Word(awItemUsed));
    MessageLine = 1;
  }
  switch (item.ItemType) {
    case itSpecial:
      user.Action.SkillId = item.SkillId;
      UseSkill(user, DataBaseEntry(Program.DataBase->KelSkill, item.SkillId), true, skillMessage);
      break;
    case itMedicine: {
      System().PlaySystemSound(ssItem);
      BattleWait(20, 60);
      const TKelStatus& states = Program.DataBase->KelStatus;
      for (TKelgUnitItem* target : Targets(user)) {
        // DeadOnly items skip the living, and UsableBy filters who may take the item.
        if (item.DeadOnly != 0 && target->HP > 0) continue;
        if (!item.UsableBy(target->Key)) continue;
        const bool wasDead = target->HP <= 0;
        // For example, max HP 250 with 30 percent and 20 points gives 75 + 20 = 95. A negative sum
        // becomes 0.
        const std::int64_t heal =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(target->GetMaxHp()) * item.HpPercent / 100 +
                                          item.HpAmount);
        const std::int64_t mana =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(target->GetMaxMp()) * item.MpPercent / 100 +
                                          item.MpAmount);
        if (item.HpPercent > 0 || item.HpAmount > 0) target->AddHp(Narrow(heal));
        if (item.MpPercent > 0 || item.MpAmount > 0) target->AddMp(Narrow(mana));
        for (int i = 0; i < states.Count(); ++i)
          if (item.HasState(states.ItemAt(i)->Key) && target->HasState(states.ItemAt(i)->Key))
            target->RemoveState(states.ItemAt(i)->Key);
        // A target revived by the state removal above then gets the rest of the heal, heal - 1.
        // For example, 95 adds 94.
        if (wasDead && target->HP > 0) target->AddHp(Narrow(heal - 1));
      }
      break;
    }
    // Switch items set their switch to 1 with the item sound, and their effect ends there.
    case itSwitch:
      System().PlaySystemSound(ssItem);
      System().SetSwitch(item.SwitchId, 1);
      BattleWait(20, 60);
      break;
    default: break;
  }
}
