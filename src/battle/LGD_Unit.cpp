/*
 * Implements the battle unit shared by heroes and enemies: HP, MP and four parameters with
 * in-battle changes, attribute defence shifts, states with priority and turn counts, skill
 * availability and usefulness, and damage and skill values. Two vectors indexed by database id
 * minus one, AttributeShifts and StateTurns, hold the per-unit data and grow on demand to the span
 * of their table. Stats come from virtual getters that subclasses supply. In battle, state changes
 * feed back into the planned Action through CanAct, AttacksRandomly and CanUseSkill. Arithmetic
 * runs in 64 bits and is narrowed back into int32 by Bound.
 */
#include "battle/LGD_Unit.h"

#include <algorithm>
#include <limits>

#include "data/LD_DataBase.h"
#include "shell/Random.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"
#include "world/LGD_Teleport.h"

namespace {

// The cap on effective attack, defence, mind and agility.
constexpr std::int32_t kParameterLimit = 9999;
// Shifts are stored offset by 1, so the uint16 values 0, 1 and 2 mean shifts of -1, 0 and +1; new
// entries start unshifted.
constexpr std::uint16_t kNoShift = 1;
// Turn counts stop at this value instead of wrapping.
constexpr std::uint16_t kTurnLimit = std::numeric_limits<std::uint16_t>::max();
// A state this far above another one displaces it.
constexpr std::int64_t kPriorityGap = 10;
// Skill influence limits of states start above any influence.
constexpr std::int32_t kNoSkillLimit = 11;
// Added to a first striker's initiative so it sorts ahead of normal rolls, which agility caps at
// 9999 plus the draw.
constexpr std::int32_t kFirstStrikeInitiative = 9999;

// Within lo..hi, lo winning when the range is empty; wide arithmetic in.
std::int32_t Bound(std::int64_t value, std::int64_t lo, std::int64_t hi) {
  // hi is applied first, so lo wins on an inverted range: Bound(5, 10, 3) gives 10.
  if (value > hi) value = hi;
  if (value < lo) value = lo;
  return static_cast<std::int32_t>(value);
}

// Entries needed to index a table by id: its highest key.
std::size_t TableSpan(const TCatalog& table) {
  // The last item's key is used as the span, so keys 1, 2 and 5 give 5 entries.
  const TCatalogItem* last = table.ItemAt(table.Count() - 1);
  return last != nullptr && last->Key > 0 ? static_cast<std::size_t>(last->Key) : 0;
}

std::int32_t Narrow(std::int64_t value) {
  return Bound(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace

std::int32_t ApplyAttribRates(const TKelDataBase& dataBase, const TKelgUnitItem& target, std::int32_t value,
                              const std::function<bool(int attribId)>& carries) {
  // Kinds 0 and 1 are handled separately. Among the attributes the action carries, the target's
  // highest rate applies. Carried kind-0 rates of 150 and 50 turn 40 into 60, and a carried kind-1
  // rate of 200 then makes 120. A kind with nothing carried leaves the value unchanged.
  for (int kind = 0; kind <= 1; ++kind) {
    bool any = false;
    std::int32_t best = 0;
    for (int i = 0; i < dataBase.KelAttrib.Count(); ++i) {
      const TKelAttribItem& attrib = *dataBase.KelAttrib.ItemAt(i);
      if (attrib.AttribKind != kind || !carries(attrib.Key)) continue;
      const std::int32_t rate = target.AttribRate(attrib.Key);
      best = any ? std::max(best, rate) : rate;
      any = true;
    }
    if (any) value = Narrow(static_cast<std::int64_t>(value) * best / 100);
  }
  return value;
}

void TKelgUnitItem::Clear() {
  // A cleared unit counts as present.
  Present = 1;
  Action.Reset();
  HP = MP = 0;
  BattleAttack = BattleDefense = BattleMind = BattleAgility = 0;
  AttributeShifts.clear();
  StateTurns.clear();
  Initiative = 0;
  Charged = 0;
}

bool TKelgUnitItem::InBattle() const { return Services.System != nullptr && Services.System->SceneId == scBattle; }
bool TKelgUnitItem::InMenu() const { return Services.System != nullptr && Services.System->SceneId == scMenu; }

// ---- HP, MP and parameters ----

std::int32_t TKelgUnitItem::AddHp(std::int32_t amount) {
  if (HP == 0) return 0;
  const std::int32_t old = HP;
  // A living unit cannot go below 1 HP here: HP 5 with an amount of -10 gives 1. The return value
  // is the change actually made.
  HP = Bound(static_cast<std::int64_t>(HP) + amount, 1, GetMaxHp());
  return HP - old;
}

std::int32_t TKelgUnitItem::TakeDamage(std::int32_t amount, bool mayKill) {
  if (HP == 0) return 0;
  const std::int32_t old = HP;
  // With HP 30, an amount of 50 and mayKill false, HP ends at 1 and 29 is returned; a negative
  // amount heals up to the maximum.
  HP = Bound(static_cast<std::int64_t>(HP) - amount, 0, GetMaxHp());
  if (HP == 0) {
    // AddState sets HP to 0 and does the battle bookkeeping for death.
    if (mayKill) AddState(kDeathState);
    else HP = 1;
  }
  return old - HP;
}

std::int32_t TKelgUnitItem::AddMp(std::int32_t amount) {
  const std::int32_t old = MP;
  MP = Bound(static_cast<std::int64_t>(MP) + amount, 0, GetMaxMp());
  return MP - old;
}

std::int32_t TKelgUnitItem::LoseMp(std::int32_t amount) {
  const std::int32_t old = MP;
  MP = Bound(static_cast<std::int64_t>(MP) - amount, 0, GetMaxMp());
  return old - MP;
}

// Called after the maxima may have dropped; HP and MP are never raised.
void TKelgUnitItem::CutToMaxima() {
  HP = std::min(HP, GetMaxHp());
  MP = std::min(MP, GetMaxMp());
}

std::int32_t& TKelgUnitItem::BattleChange(int parameter) {
  switch (parameter) {
    case bpAttack: return BattleAttack;
    case bpDefense: return BattleDefense;
    case bpMind: return BattleMind;
    // Any parameter not listed maps to agility; ChangeBattleParameter filters out invalid ones
    // first.
    default: return BattleAgility;
  }
}

std::int32_t TKelgUnitItem::BaseParameter(int parameter) const {
  switch (parameter) {
    case bpAttack: return GetBaseAttack();
    case bpDefense: return GetBaseDefense();
    case bpMind: return GetBaseMind();
    default: return GetBaseAgility();
  }
}

std::int32_t TKelgUnitItem::ChangeBattleParameter(int parameter, std::int32_t delta) {
  if (parameter < bpAttack || parameter > bpAgility) return 0;
  const std::int32_t base = BaseParameter(parameter);
  std::int32_t& change = BattleChange(parameter);
  const std::int32_t old = change;
  // The change stays within -base/2..base: a base of 50 allows -25..50. The applied delta is
  // returned.
  change = Bound(static_cast<std::int64_t>(change) + delta, -(base / 2), base);
  return change - old;
}

std::int32_t TKelgUnitItem::Effective(std::int32_t base, std::int32_t change,
                                      std::uint8_t TKelStatusItem::*halve) const {
  // For example, a base of 50 plus a change of 20 gives 70, which becomes 35 while any active
  // state halves the parameter. Several such states still halve it only once.
  std::int32_t value = Bound(static_cast<std::int64_t>(base) + change, 1, kParameterLimit);
  if (AnyState([halve](const TKelStatusItem& state) { return state.*halve != 0; })) value /= 2;
  return value;
}

std::int32_t TKelgUnitItem::GetAttack() const {
  return Effective(GetBaseAttack(), BattleAttack, &TKelStatusItem::HalveAttack);
}
std::int32_t TKelgUnitItem::GetDefense() const {
  return Effective(GetBaseDefense(), BattleDefense, &TKelStatusItem::HalveDefense);
}
std::int32_t TKelgUnitItem::GetMind() const { return Effective(GetBaseMind(), BattleMind, &TKelStatusItem::HalveMind); }
std::int32_t TKelgUnitItem::GetAgility() const {
  return Effective(GetBaseAgility(), BattleAgility, &TKelStatusItem::HalveAgility);
}

std::int32_t TKelgUnitItem::HpPercent() const {
  const std::int32_t max = GetMaxHp();
  // Truncates: 33 of 200 gives 16. A maximum of 0 or less gives 0.
  return max <= 0 ? 0 : Narrow(static_cast<std::int64_t>(HP) * 100 / max);
}

std::int32_t TKelgUnitItem::MpPercent() const {
  const std::int32_t max = GetMaxMp();
  return max <= 0 ? 0 : Narrow(static_cast<std::int64_t>(MP) * 100 / max);
}

// ---- Attributes ----

void TKelgUnitItem::GrowAttributes() {
  const std::size_t count = TableSpan(DataBase().KelAttrib);
  // The vector only ever grows, and new slots start unshifted.
  if (AttributeShifts.size() < count) AttributeShifts.resize(count, kNoShift);
}

int TKelgUnitItem::AttributeShift(int attribId) const {
  if (attribId < 1 || attribId > static_cast<int>(AttributeShifts.size())) return 0;
  // Ids beyond the grown vector have no shift.
  return std::clamp(static_cast<int>(AttributeShifts[static_cast<std::size_t>(attribId - 1)]) - 1, -1, 1);
}

int TKelgUnitItem::GetEffectiveAttribRank(int attribId) const {
  // The database rank plus the shift, kept within the rank table.
  return std::clamp(GetAttribRank(attribId) + AttributeShift(attribId), 0, kRankCount - 1);
}

bool TKelgUnitItem::LowerAttribDefense(int attribId) {
  GrowAttributes();
  if (attribId < 1 || attribId > static_cast<int>(AttributeShifts.size())) return false;
  const int shift = AttributeShift(attribId);
  // The database rank decides, whatever steps were taken already.
  if (GetAttribRank(attribId) < 1 || shift == -1) return false;
  // One step down, and at most one below the database rank; a database rank of 0 cannot be
  // lowered.
  AttributeShifts[static_cast<std::size_t>(attribId - 1)] = static_cast<std::uint16_t>(shift - 1 + kNoShift);
  return true;
}

bool TKelgUnitItem::RaiseAttribDefense(int attribId) {
  GrowAttributes();
  if (attribId < 1 || attribId > static_cast<int>(AttributeShifts.size())) return false;
  const int shift = AttributeShift(attribId);
  // A raise is refused only when the database rank is already the top rank, or the shift is
  // already +1.
  if (GetAttribRank(attribId) > kRankCount - 2 || shift == 1) return false;
  AttributeShifts[static_cast<std::size_t>(attribId - 1)] = static_cast<std::uint16_t>(shift + 1 + kNoShift);
  return true;
}

std::int32_t TKelgUnitItem::AttribRate(int attribId) const {
  return DataBase().KelAttrib.ById(attribId).Rate(GetEffectiveAttribRank(attribId));
}

// ---- States ----

void TKelgUnitItem::GrowStates() {
  const std::size_t count = TableSpan(DataBase().KelStatus);
  if (StateTurns.size() < count) StateTurns.resize(count, 0);
}

int TKelgUnitItem::GetStateTurns(int stateId) const {
  // Ids not yet grown into the vector count as 0 turns, meaning the state is not held.
  if (stateId < 1 || stateId > static_cast<int>(StateTurns.size())) return 0;
  return StateTurns[static_cast<std::size_t>(stateId - 1)];
}

bool TKelgUnitItem::AnyState(const std::function<bool(const TKelStatusItem&)>& test) const {
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    // States are visited in id order, and ids the table lacks are skipped.
    const TKelStatusItem* state = DataBase().KelStatus.Find(static_cast<std::int32_t>(i + 1));
    if (state != nullptr && test(*state)) return true;
  }
  return false;
}

void TKelgUnitItem::AddState(int stateId) {
  DataBase().KelStatus.ById(stateId);  // an unknown state raises the table's message
  GrowStates();
  if (stateId > static_cast<int>(StateTurns.size())) return;
  // The count restarts at 1 even if the state was already held.
  StateTurns[static_cast<std::size_t>(stateId - 1)] = 1;
  if (stateId == kDeathState) HP = 0;

  // Any held state whose priority is at least 10 below the highest is removed. With 90 and 80
  // held, adding 100 removes both; adding 85 while 100 is held removes the new state at once.
  std::int32_t top = std::numeric_limits<std::int32_t>::min();
  for (std::size_t i = 0; i < StateTurns.size(); ++i)
    if (StateTurns[i] > 0) top = std::max(top, DataBase().KelStatus.ById(static_cast<std::int32_t>(i + 1)).Priority);
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    const int id = static_cast<int>(i + 1);
    if (StateTurns[i] > 0 && DataBase().KelStatus.ById(id).Priority <= top - kPriorityGap)
      RemoveState(id);
  }

  if (!InBattle()) return;
  // A new random-attack state replaces the planned action with a fresh choice unless that action
  // is akAuto.
  if (AttacksRandomly() && Action.Kind != akAuto) {
    Charged = 0;
    ChooseAction();
  }
  if (!CanAct()) {
    Charged = 0;
    Action.Kind = akNone;
  }
  // A new state may block the planned skill, which then falls away.
  if (Action.Kind == akSkill && !CanUseSkill(Action.SkillId)) {
    Charged = 0;
    Action.Kind = akNone;
  }
  // Death wipes the battle changes, the shifts and the charge.
  if (HP == 0) {
    BattleAttack = BattleDefense = BattleMind = BattleAgility = 0;
    AttributeShifts.clear();
    Charged = 0;
  }
}

void TKelgUnitItem::RemoveState(int stateId) {
  // Read before removal so that the end of random attacks can clear the planned action.
  const bool wasRandom = AttacksRandomly();
  if (stateId >= 1 && stateId <= static_cast<int>(StateTurns.size()))
    StateTurns[static_cast<std::size_t>(stateId - 1)] = 0;
  // Removing the death state leaves at least 1 HP.
  if (stateId == kDeathState) HP = std::max(HP, 1);
  if (InBattle() && wasRandom && !AttacksRandomly()) Action.Kind = akNone;
}

int TKelgUnitItem::GetTopState() const {
  int top = 0;
  std::int32_t topPriority = 0;
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const std::int32_t priority = DataBase().KelStatus.ById(static_cast<std::int32_t>(i + 1)).Priority;
    // Using >= makes the highest id win among equal priorities; the result is 0 when no state is
    // held.
    if (top == 0 || priority >= topPriority) {
      top = static_cast<int>(i + 1);
      topPriority = priority;
    }
  }
  return top;
}

std::int32_t TKelgUnitItem::GetHitRateFactor() const {
  // The lowest HitRateLimit among held states, never above 100.
  std::int32_t factor = 100;
  for (std::size_t i = 0; i < StateTurns.size(); ++i)
    if (StateTurns[i] > 0)
      factor = std::min(factor, DataBase().KelStatus.ById(static_cast<std::int32_t>(i + 1)).HitRateLimit);
  return factor;
}

void TKelgUnitItem::FullRecovery() {
  // Counts are zeroed but the vector keeps its size.
  std::fill(StateTurns.begin(), StateTurns.end(), 0);
  HP = GetMaxHp();
  MP = GetMaxMp();
}

void TKelgUnitItem::EndBattleCleanup() {
  Action.Reset();
  BattleAttack = BattleDefense = BattleMind = BattleAgility = 0;
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const int id = static_cast<int>(i + 1);
    const TKelStatusItem& state = DataBase().KelStatus.ById(id);
    // States with Persistence 0 or any recovery chance end with the battle; the others carry on.
    if (state.Persistence == 0 || state.RecoveryChance > 0) RemoveState(id);
  }
  AttributeShifts.clear();
  Charged = 0;
}

TKelgTurnEffect TKelgUnitItem::ApplyTurnEffects() {
  TKelgTurnEffect effect;
  // The top state is noted before any change, so its recovery or continuation can be reported.
  const int top = GetTopState();
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const int id = static_cast<int>(i + 1);
    const TKelStatusItem& state = DataBase().KelStatus.ById(id);
    // Counts start at 1, so a state with MinTurns 2 first gets a recovery roll on the third call.
    if (StateTurns[i] > state.MinTurns && Services.Random->Next(100) < state.RecoveryChance) {
      RemoveState(id);
      if (id == top) effect.RecoveredTopState = id;
      continue;
    }
    if (StateTurns[i] < kTurnLimit) ++StateTurns[i];
    // A maximum of 500 HP with 10 percent and 5 flat drains 55. mayKill is false, so the drain
    // leaves at least 1 HP.
    TakeDamage(Narrow(static_cast<std::int64_t>(GetMaxHp()) * state.TurnHpPercent / 100 + state.TurnHpAmount), false);
    LoseMp(Narrow(static_cast<std::int64_t>(GetMaxMp()) * state.TurnMpPercent / 100 + state.TurnMpAmount));
  }
  // Only a top state with a continue message is reported.
  if (top != 0 && HasState(top) && !DataBase().KelStatus.ById(top).ContinueMessage.empty())
    effect.ContinuingTopState = top;
  return effect;
}

std::vector<int> TKelgUnitItem::RecoverByDamage() {
  std::vector<int> recovered;
  // Dead units recover nothing; otherwise each held state rolls its DamageRecovery percent.
  if (!IsAlive()) return recovered;
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const int id = static_cast<int>(i + 1);
    if (Services.Random->Next(100) < DataBase().KelStatus.ById(id).DamageRecovery) {
      RemoveState(id);
      recovered.push_back(id);
    }
  }
  return recovered;
}

// The dead never act, whatever the death state of the data restricts.
bool TKelgUnitItem::CanAct() const {
  // Restriction 1 stops action; 2 and 3 force random attacks on enemies and on allies.
  return HP > 0 && !AnyState([](const TKelStatusItem& state) { return state.Restriction == 1; });
}
bool TKelgUnitItem::AttacksEnemiesRandomly() const {
  return AnyState([](const TKelStatusItem& state) { return state.Restriction == 2; });
}
bool TKelgUnitItem::AttacksAlliesRandomly() const {
  return AnyState([](const TKelStatusItem& state) { return state.Restriction == 3; });
}
bool TKelgUnitItem::IsIncapacitated() const {
  // Dead, or held by a restricting state with no chance of recovering.
  return HP <= 0 ||
         AnyState([](const TKelStatusItem& state) { return state.Restriction == 1 && state.RecoveryChance == 0; });
}

void TKelgUnitItem::RollInitiative() {
  const std::int32_t agility = GetAgility();
  // Agility 40, for example, adds a draw from Next(13).
  Initiative = agility + Services.Random->Next(agility / 4 + 3);
  // Only a plain attack gains the first-strike bonus.
  if (AttacksFirst() && Action.Kind == akBasic && Action.Basic == baAttack) Initiative += kFirstStrikeInitiative;
}

// ---- Skills ----

std::int32_t TKelgUnitItem::SkillCost(const TKelSkillItem& skill) const {
  // Half cost rounds up: 7 becomes 4 and 1 stays 1.
  return HasHalfMpCost() ? Narrow((static_cast<std::int64_t>(skill.MpCost) + 1) / 2) : skill.MpCost;
}

bool TKelgUnitItem::CanUseSkill(int skillId) const {
  // Skill id 0 means no skill.
  if (skillId == 0) return false;
  const TKelSkillItem& skill = DataBaseEntry(DataBase().KelSkill, skillId);
  if (SkillCost(skill) > MP) return false;

  // 11 means no limit. A state limit of 3 blocks skills whose influence is 3 or more.
  std::int32_t attackLimit = kNoSkillLimit, mindLimit = kNoSkillLimit;
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const TKelStatusItem& state = DataBase().KelStatus.ById(static_cast<std::int32_t>(i + 1));
    if (state.LimitAttackSkills != 0) attackLimit = std::min(attackLimit, state.AttackSkillLimit);
    if (state.LimitMindSkills != 0) mindLimit = std::min(mindLimit, state.MindSkillLimit);
  }
  if (skill.AttackInfluence >= attackLimit || skill.MindInfluence >= mindLimit) return false;

  // Skills of a weapon's attribute need that weapon in hand.
  if (IsHero() && skill.AffectsAttribDefense == 0) {
    // Only heroes are checked, and skills that change attribute defence are exempt.
    for (int i = 0; i < DataBase().KelAttrib.Count(); ++i) {
      const TKelAttribItem& attrib = *DataBase().KelAttrib.ItemAt(i);
      if (attrib.AttribKind == 0 && skill.HasAttrib(attrib.Key) && !AttackHasAttrib(attrib.Key)) return false;
    }
  }

  if (InMenu()) {
    const bool flying = Services.MapHero != nullptr && Services.MapHero->Flying;
    switch (skill.SkillType) {
      case skTeleport:
        // Needs the system's permission, at least one destination, and a map hero who is not
        // flying.
        return Services.System->TeleportAllowed != 0 && Services.Teleport != nullptr &&
               Services.Teleport->DestinationCount() > 0 && !flying;
      case skEscape:
        return Services.System->EscapeAllowed != 0 && Services.Teleport != nullptr &&
               Services.Teleport->EscapePoint().MapId > 0 && !flying;
      case skSwitch: return skill.UsableOnField != 0;
      case skNormal: {
        // Skills scoped at enemies cannot be used from the menu. A normal skill counts if it
        // changes HP or MP, or lists a state with Persistence 1.
        if (skill.Scope < ssSelf) return false;
        if (skill.AffectsHp != 0 || skill.AffectsMp != 0) return true;
        for (int i = 0; i < DataBase().KelStatus.Count(); ++i) {
          const TKelStatusItem& state = *DataBase().KelStatus.ItemAt(i);
          if (state.Persistence == 1 && skill.HasState(state.Key)) return true;
        }
        return false;
      }
      default: return false;
    }
  }
  if (InBattle()) {
    // In battle, every normal skill passes, and switch skills need UsableInBattle.
    if (skill.SkillType == skNormal) return true;
    if (skill.SkillType == skSwitch) return skill.UsableInBattle != 0;
  }
  // Other scenes allow no skill.
  return false;
}

bool TKelgUnitItem::SkillIsUseful(const TKelSkillItem& skill) const {
  if (skill.SkillType == skSwitch) return true;
  if (skill.SkillType != skNormal) return false;
  // Enemy-scoped skills are useful against any living unit.
  if (skill.Scope < ssSelf) return IsAlive();
  const bool dead = HP <= 0 || HasState(kDeathState);
  // On a dead unit, only a skill listing the death state counts.
  if (dead) return skill.HasState(kDeathState);
  if (skill.AffectsHp || skill.AffectsMp || skill.AffectsAttack || skill.AffectsDefense || skill.AffectsMind ||
      skill.AffectsAgility)
    return true;
  // A skill listing a state the unit holds counts.
  for (std::size_t i = 0; i < StateTurns.size(); ++i)
    if (StateTurns[i] > 0 && skill.HasState(static_cast<int>(i + 1))) return true;
  // An attribute-defence skill counts if it carries any attribute in the table.
  if (skill.AffectsAttribDefense != 0)
    for (int i = 0; i < DataBase().KelAttrib.Count(); ++i)
      if (skill.HasAttrib(DataBase().KelAttrib.ItemAt(i)->Key)) return true;
  return false;
}

// ---- Effects on a target ----

std::int32_t TKelgUnitItem::AttackDamage(const TKelgUnitItem& target) const {
  // Attack 100 against defence 60 gives 50 - 15 = 35, and then the rates of the attacker's attack
  // attributes apply.
  const std::int32_t damage = std::max(0, GetAttack() / 2 - target.GetDefense() / 4);
  return ApplyAttribRates(DataBase(), target, damage, [this](int attribId) { return AttackHasAttrib(attribId); });
}

std::int32_t TKelgUnitItem::SkillEffectValue(const TKelSkillItem& skill, const TKelgUnitItem& target) const {
  // Base 20 with attack 100 at influence 4 gives 20 + 20. Against defence 60, an enemy-scoped
  // skill without IgnoreDefense loses 60 * 4 / 40 = 6, leaving 34.
  std::int64_t value = static_cast<std::int64_t>(skill.BasePower) +
                       static_cast<std::int64_t>(GetAttack()) * skill.AttackInfluence / 20 +
                       static_cast<std::int64_t>(GetMind()) * skill.MindInfluence / 40;
  if (skill.Scope <= ssAllEnemies && skill.IgnoreDefense == 0)
    value -= static_cast<std::int64_t>(target.GetDefense()) * skill.AttackInfluence / 40 +
             static_cast<std::int64_t>(target.GetMind()) * skill.MindInfluence / 80;
  // Floored at 0 before the attribute rates apply.
  std::int32_t result = Narrow(std::max<std::int64_t>(value, 0));
  result = ApplyAttribRates(DataBase(), target, result, [&skill](int attribId) { return skill.HasAttrib(attribId); });
  if (skill.Variance >= 1) {
    // Variance 2 on 34 gives a spread of 6, and the result moves by a draw from Next(7) minus 3.
    const std::int64_t spread = std::max<std::int64_t>(1, static_cast<std::int64_t>(result) * skill.Variance / 10);
    const int draw = Services.Random->Next(Narrow(spread + 1));
    result = Narrow(result + static_cast<std::int64_t>(draw) - spread / 2);
  }
  // A variance above 20 would reach below zero: damage must not heal, nor healing hurt.
  return std::max(result, 0);
}
