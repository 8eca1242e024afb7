// Battle event pages and the battle commands: the pages of the troop in
// battle start when their conditions hold, and act on its enemies, the
// backdrop, the animation player and the battle itself.

#include "battle/LGD_Monster.h"
#include "battle/LS_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_MonGroup.h"
#include "script/LGD_ScripterCommands.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {

// Parameter 1 of the enemy HP, MP and state commands; any value other than coRaise lowers and any
// value other than soAdd removes.
enum TKelChangeOperation : std::int32_t { coRaise, coLower };
enum TKelStateOperation : std::int32_t { soAdd, soRemove };
// Parameter 0 of the battle branch; an unknown kind leaves the condition false.
enum TKelBattleBranchKind : std::int32_t { bbSwitch, bbVariable, bbHeroActs, bbEnemyActs };

// Animation targets besides a 0-based enemy position; the enemy lookup is skipped for them.
constexpr int kWholeTroop = -1;
constexpr int kWholeScreen = -2;
// Only these bits count as conditions, so a trigger with none of them set is never due, whatever
// other bits it has.
constexpr std::uint8_t kKnownTriggers = btSwitchA | btSwitchB | btVariable | btTurn | btFatigue | btEnemyHp | btHeroHp;

// Inclusive at both ends.
bool Within(std::int64_t value, std::int32_t lo, std::int32_t hi) { return value >= lo && value <= hi; }

// Throws an internal assertion when the unit services carry no troop, so every enemy command needs
// one connected.
TKelgMonster& Troop(const TKelgBaseScripter& scripter) {
  TKelgMonster* troop = Battlers(scripter).Troop;
  if (troop == nullptr) throw EKelAssertion("LGD_Scripter", __LINE__);
  return *troop;
}

// The enemy at a 0-based troop position.
TKelgMonsterItem& Enemy(const TKelgBaseScripter& scripter, std::int32_t position) {
  return Troop(scripter).Monster(position);
}

}  // namespace

// ---- Battle event pages ------------------------------------------------------

bool TKelgBattleScripter::PageDue(const TKelBattleEventTrigger& trigger) const {
  // Conditions combine with AND, and the first one that fails ends the test.
  if ((trigger.Flags & kKnownTriggers) == 0) return false;
  const TKelgSystem& system = Services().System;
  const TKelgUnitServices& battlers = Battlers(*this);
  const TKelgPartyInfo& party = *battlers.Party;
  const auto set = [&trigger](std::uint8_t flag) { return (trigger.Flags & flag) != 0; };
  if (set(btSwitchA) && system.Switch(trigger.SwitchA) == 0) return false;
  if (set(btSwitchB) && system.Switch(trigger.SwitchB) == 0) return false;
  // The variable must reach at least the trigger's value: with VariableValue 5, a variable holding
  // 4 keeps the page waiting.
  if (set(btVariable) && system.Variable(trigger.VariableId) < trigger.VariableValue) return false;
  if (set(btTurn) && !party.TurnCondition(trigger.TurnA, trigger.TurnB)) return false;
  if (set(btFatigue) && !Within(party.Fatigue(), trigger.FatigueMin, trigger.FatigueMax)) return false;
  if (set(btEnemyHp) &&
      !Within(Enemy(*this, trigger.EnemyIndex).HpPercent(), trigger.EnemyHpMin, trigger.EnemyHpMax))
    return false;
  if (set(btHeroHp) &&
      !Within(battlers.Heroes->ById(trigger.HeroId).HpPercent(), trigger.HeroHpMin, trigger.HeroHpMax))
    return false;
  return true;
}

bool TKelgBattleScripter::StartBattlePage(const TKelMonGroupItem& troop) {
  const int pages = troop.Pages.Count();
  // PageRun only grows, zero-filled, so it keeps the size of the largest troop met so far.
  if (PageRun.size() < static_cast<std::size_t>(pages)) PageRun.resize(static_cast<std::size_t>(pages), 0);
  // Pages are tried in order and at most one starts per call, so the caller must call again to
  // start further due pages.
  for (int i = 0; i < pages; ++i) {
    std::uint8_t& started = PageRun[static_cast<std::size_t>(i)];
    if (started != 0) continue;
    const TKelBattleEventPageItem& page = *troop.Pages.ItemAt(i);
    if (!PageDue(page.Trigger)) continue;
    // PushFrame can throw on a full stack before the page is marked as started.
    TKelgScriptData& frame = PushFrame(0, page.Lines);
    frame.TroopId = troop.Key;
    frame.Page = page.Key;
    // The page will not start again until its PageRun entry is cleared.
    started = 1;
    return true;
  }
  return false;
}

// Page numbers count from 1: PageRun {0,1,1} gives {2,3}.
std::vector<int> TKelgBattleScripter::PagesStarted() const {
  std::vector<int> pages;
  for (std::size_t i = 0; i < PageRun.size(); ++i)
    if (PageRun[i] != 0) pages.push_back(static_cast<int>(i + 1));
  return pages;
}

// ---- Battle commands ---------------------------------------------------------

void ChangeEnemyHp(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgMonsterItem& enemy = Enemy(scripter, line.Param(0));
  // The amount comes from selector Param(2): 0 means the number itself, 1 means the variable it
  // numbers.
  const std::int32_t amount = OperandValue(scripter, line.Param(2), line.Param(3));
  // Death effects fire only when the enemy goes from alive to dead, so hitting an enemy that is
  // already dead plays no sound.
  const bool wasAlive = enemy.HP > 0;
  if (line.Param(1) == coRaise) enemy.AddHp(amount);
  else enemy.TakeDamage(amount, line.Param(4) != 0);
  if (!wasAlive || enemy.HP > 0) return;
  scripter.Services().System.PlaySystemSound(ssEnemyDeath);
  // A hidden enemy stays out of sight.
  if (enemy.Present != 0) enemy.StartFade();
}

void ChangeEnemyMp(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgMonsterItem& enemy = Enemy(scripter, line.Param(0));
  const std::int32_t amount = OperandValue(scripter, line.Param(2), line.Param(3));
  if (line.Param(1) == coRaise) enemy.AddMp(amount);
  else enemy.LoseMp(amount);
}

void ChangeEnemyState(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgMonsterItem& enemy = Enemy(scripter, line.Param(0));
  const std::int32_t state = line.Param(2);
  // An unknown state id leaves the enemy unchanged.
  if (scripter.Services().DataBase.KelStatus.Find(state) == nullptr) return;
  if (line.Param(1) == soAdd) enemy.AddState(state);
  else enemy.RemoveState(state);
}

void RevealHiddenEnemy(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgMonsterItem& enemy = Enemy(scripter, line.Param(0));
  // A member whose enemy the database lacks never takes part.
  if (!enemy.Missing) enemy.Present = 1;
}

void ChangeBattleBackdrop(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().Host.ChangeBattleBackdrop(line.Text);
}

void ShowBattleAnimation(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t animationId = line.Param(0);
  const std::int32_t target = line.Param(1);
  // A zero, negative or unknown animation id plays nothing and sets no wait.
  if (animationId <= 0 || scripter.Services().DataBase.KelAnimation.Find(animationId) == nullptr) return;
  // The result is unused; the lookup makes a bad position go through the troop's own handling
  // before any animation starts.
  if (target != kWholeTroop && target != kWholeScreen) Enemy(scripter, target);
  TKelgMonster& troop = Troop(scripter);
  troop.PlayAnimation(animationId, target);
  // The wait is two game frames per animation frame, so a 10-frame animation waits 20.
  if (line.Param(2) != 0) scripter.WaitFrames = troop.AnimationGraphic().FrameCount() * 2;
}

void BattleConditionalBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  bool holds = false;
  switch (line.Param(0)) {
    case bbSwitch: holds = SwitchCondition(scripter, line); break;
    case bbVariable: holds = VariableCondition(scripter, line); break;
    case bbHeroActs: holds = Battlers(scripter).Heroes->ById(line.Param(1)).ActsNormally(); break;
    case bbEnemyActs: holds = Enemy(scripter, line.Param(1)).ActsNormally(); break;
    default: break;
  }
  // The slot gets 0 when the condition holds and 1 when it fails. On a failure the frame skips to
  // the else line at the same indent, and that line runs because its value 1 matches the slot.
  frame.BranchSlot(line.Indent) = holds ? 0 : 1;
  if (!holds) scripter.SkipToIndent(frame, line.Indent);
}

void BattleElseBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, 1);
}

void EndBattleCommand(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  // Ends the battle as aborted whatever the line's parameters are.
  scripter.Services().Host.EndBattle(brAborted);
}
