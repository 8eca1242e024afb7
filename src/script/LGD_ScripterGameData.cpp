// Switches, variables, the timer, gold, items and the party's members.

#include <algorithm>
#include <limits>

#include "battle/LGD_Monster.h"
#include "data/LD_DataBase.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Melvox.h"
#include "shell/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"

namespace {

// Values of parameter 3 of a switch line; any other value changes no switch, though events are
// still refreshed.
enum TKelSwitchOperation : std::int32_t { soOn, soOff, soToggle };
// Values of a line's parameter 0; any other value acts like tfOne because a range starts as
// parameter 1 alone.
enum TKelTargetForm : std::int32_t { tfOne, tfRange, tfByVariable };
enum TKelVariableOperator : std::int32_t { voSet, voAdd, voSubtract, voMultiply, voDivide, voRemainder };
// Values of parameter 4 of a variable line; parameters 5 and 6 carry the operand's details.
enum TKelOperandKind : std::int32_t {
  okConstant, okVariable, okReference, okRandom, okItem, okHero, okCharacter, okOther, okEnemy,
};
// Values of parameter 5 for okOther operands.
enum TKelOtherValue : std::int32_t {
  ovGold, ovTimerSeconds, ovPartySize, ovSaves, ovBattles, ovVictories, ovDefeats, ovEscapes, ovMidiTick,
};
enum TKelTimerOperation : std::int32_t { toSet, toStart, toStop };

// Every variable result is clamped to plus or minus this value.
constexpr std::int64_t kVariableLimit = 999999;

// The ids of a target range (parameters 0..2), limited to those the game
// state stores: far larger ranges write nothing and need no visit.
struct TKelTargetRange {
  // Starts at 0 with Last at -1, so a default range holds no ids.
  std::int32_t First = 0;
  std::int32_t Last = -1;
};

TKelTargetRange TargetRange(const TKelgSystem& system, const TKelEventScriptLine& line) {
  // Parameter 1 is both ends unless the form says otherwise.
  TKelTargetRange range{line.Param(1), line.Param(1)};
  if (line.Param(0) == tfRange) range.Last = line.Param(2);
  else if (line.Param(0) == tfByVariable) range.First = range.Last = system.Variable(line.Param(1));
  // Ids below 1 are cut off: tfRange with parameters 0 and 5 visits 1..5, and a variable holding 0
  // gives First 1 and Last 0, an empty range. Ranges given in reverse are empty too. Variables are
  // bounded by kMaxSwitchId as well.
  range.First = std::max(range.First, 1);
  range.Last = std::min(range.Last, kMaxSwitchId);
  return range;
}

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Uniform in lo..hi (either order); the span may exceed what one draw covers.
std::int32_t RandomBetween(TKelRandom& random, std::int64_t a, std::int64_t b) {
  const std::int64_t lo = std::min(a, b);
  const std::int64_t span = std::max(a, b) - lo + 1;
  if (span <= std::numeric_limits<int>::max()) return Clamp32(lo + random.Next(static_cast<int>(span)));
  const std::uint64_t wide = (static_cast<std::uint64_t>(random.Next(1 << 16)) << 16) |
                             static_cast<std::uint64_t>(random.Next(1 << 16));
  return Clamp32(lo + static_cast<std::int64_t>(wide % static_cast<std::uint64_t>(span)));
}

std::int32_t HeroProperty(const TKelgPlayerItem& hero, std::int32_t property) {
  switch (property) {
    case 0: return hero.Level;
    case 1: return hero.Exp;
    case 2: return hero.HP;
    case 3: return hero.MP;
    case 4: return hero.GetMaxHp();
    case 5: return hero.GetMaxMp();
    case 6: return hero.GetAttack();
    case 7: return hero.GetDefense();
    case 8: return hero.GetMind();
    case 9: return hero.GetAgility();
    // Properties 10 to 14 read equipment slots 0 to 4, so 12 reads slot 2.
    case 10: case 11: case 12: case 13: case 14: return hero.EquipmentAt(property - 10);
    default: return 0;
  }
}

// Facings as the numeric keypad shows them.
std::int32_t KeypadDirection(int facing) {
  // Facing 1 reads as 6; facings outside 0..3 read as 0.
  switch (facing) {
    case 0: return 8;
    case 1: return 6;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
  }
}

std::int32_t CharacterProperty(TKelgBaseScripter& scripter, const TKelgScriptData& frame, std::int32_t reference,
                               std::int32_t property) {
  // A character the map does not have reads as nothing.
  const TKelgCharacter* character = scripter.ResolveCharacter(reference, frame);
  if (character == nullptr) return 0;
  switch (property) {
    case 0: return character->MapId;
    case 1: return character->X;
    case 2: return character->Y;
    case 3: return KeypadDirection(character->Facing);
    case 4: return character->ScreenX();
    case 5: return character->ScreenY();
    default: return 0;
  }
}

std::int32_t OtherValue(TKelgBaseScripter& scripter, std::int32_t which) {
  // Battlers runs for every choice, so a missing party throws even for the save count and the MIDI
  // tick.
  const TKelgPartyInfo& party = *Battlers(scripter).Party;
  switch (which) {
    case ovGold: return party.Gold();
    case ovTimerSeconds: return party.TimerSeconds();
    case ovPartySize: return party.MemberCount();
    case ovSaves: return scripter.Services().System.SaveCount;
    case ovBattles: return party.BattleCount;
    case ovVictories: return party.VictoryCount;
    case ovDefeats: return party.DefeatCount;
    case ovEscapes: return party.EscapeCount;
    case ovMidiTick: return MelvoxGetMidiTick();
    default: return 0;
  }
}

std::int32_t EnemyProperty(TKelgBaseScripter& scripter, std::int32_t position, std::int32_t property) {
  const TKelgMonster* troop = Battlers(scripter).Troop;
  // Enemy operands throw EKelInvalid outside a battle troop; the position goes to Monster as
  // given.
  if (troop == nullptr) throw EKelInvalid("Invalid Monster Chara");
  const TKelgMonsterItem& enemy = troop->Monster(position);
  switch (property) {
    case 0: return enemy.HP;
    case 1: return enemy.MP;
    case 2: return enemy.GetMaxHp();
    case 3: return enemy.GetMaxMp();
    case 4: return enemy.GetAttack();
    case 5: return enemy.GetDefense();
    case 6: return enemy.GetMind();
    case 7: return enemy.GetAgility();
    default: return 0;
  }
}

std::int32_t VariableOperand(TKelgBaseScripter& scripter, const TKelgScriptData& frame, const TKelEventScriptLine& line) {
  const TKelgSystem& system = scripter.Services().System;
  const std::int32_t a = line.Param(5);
  const std::int32_t b = line.Param(6);
  switch (line.Param(4)) {
    case okConstant: return a;
    case okVariable: return system.Variable(a);
    // Two levels of indirection: with variable 3 at 10 and variable 10 at 42, operand 3 yields 42.
    case okReference: return system.Variable(system.Variable(a));
    case okRandom: {
      TKelRandom* random = Battlers(scripter).Random;
      // A missing random source throws EKelAssertion instead of giving 0.
      if (random == nullptr) throw EKelAssertion("LGD_Scripter", __LINE__);
      return RandomBetween(*random, a, b);
    }
    case okItem: {
      const TKelgPartyInfo& party = *Battlers(scripter).Party;
      // The second count is the one the party's members wear.
      if (b == 0) return party.ItemCount(a);
      if (b == 1) return party.EquippedCount(a);
      // Any other selector in parameter 6 reads as 0.
      return 0;
    }
    case okHero: return HeroProperty(Battlers(scripter).Heroes->ById(a), b);
    case okCharacter: return CharacterProperty(scripter, frame, a, b);
    case okOther: return OtherValue(scripter, a);
    case okEnemy: return EnemyProperty(scripter, a, b);
    default: return 0;
  }
}

// Operands arrive as 64-bit values, so sums and products of two 32-bit values cannot overflow
// before the caller clamps them. Division truncates toward zero, so -7 / 2 is -3 and -7 % 2 is -1.
std::int64_t Apply(std::int64_t a, std::int64_t b, std::int32_t op) {
  // A zero divisor is replaced by 1: 7 / 0 gives 7 and 7 % 0 gives 0.
  if ((op == voDivide || op == voRemainder) && b == 0) b = 1;
  switch (op) {
    case voSet: return b;
    case voAdd: return a + b;
    case voSubtract: return a - b;
    case voMultiply: return a * b;
    case voDivide: return a / b;
    case voRemainder: return a % b;
    // An unknown operator leaves the variable unchanged.
    default: return a;
  }
}

}  // namespace

// Selector 0 takes the value itself, 1 takes the variable it numbers, and any other selector gives
// 0.
std::int32_t OperandValue(const TKelgBaseScripter& scripter, std::int32_t selector, std::int32_t value) {
  if (selector == 0) return value;
  if (selector == 1) return scripter.Services().System.Variable(value);
  return 0;
}

void ControlSwitches(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgSystem& system = scripter.Services().System;
  const TKelTargetRange range = TargetRange(system, line);
  const std::int32_t operation = line.Param(3);
  for (std::int32_t id = range.First; id <= range.Last; ++id) {
    if (operation == soOn) system.SetSwitch(id, 1);
    else if (operation == soOff) system.SetSwitch(id, 0);
    else if (operation == soToggle) system.SetSwitch(id, system.Switch(id) != 0 ? 0 : 1);
  }
  // One event refresh follows the whole range.
  scripter.Services().Host.RefreshEvents();
}

void ControlVariables(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgSystem& system = scripter.Services().System;
  const TKelTargetRange range = TargetRange(system, line);
  for (std::int32_t id = range.First; id <= range.Last; ++id) {
    // Afresh for each variable: random operands differ between them.
    const std::int64_t b = VariableOperand(scripter, frame, line);
    const std::int64_t result = Apply(system.Variable(id), b, line.Param(3));
    // 999999 plus 5 is stored as 999999.
    system.SetVariable(id, static_cast<std::int32_t>(std::clamp(result, -kVariableLimit, kVariableLimit)));
  }
  scripter.Services().Host.RefreshEvents();
}

void TimerOperation(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgPartyInfo& party = *Battlers(scripter).Party;
  switch (line.Param(0)) {
    case toSet: party.SetTimer(OperandValue(scripter, line.Param(1), line.Param(2))); break;
    // Parameters 3 and 4 become the two flags StartTimer takes.
    case toStart: party.StartTimer(line.Param(3) != 0, line.Param(4) != 0); break;
    case toStop: party.StopTimer(); break;
    default: break;
  }
  // The refresh runs for every operation, including unknown ones.
  scripter.Services().Host.RefreshEvents();
}

void ChangeGold(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgPartyInfo& party = *Battlers(scripter).Party;
  const std::int32_t amount = OperandValue(scripter, line.Param(1), line.Param(2));
  // Parameter 0 equal to 0 gains gold, any other value loses it; the amount is not bounded here.
  if (line.Param(0) == 0) party.AddGold(amount);
  else party.LoseGold(amount);
}

void ChangeItems(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgPartyInfo& party = *Battlers(scripter).Party;
  const std::int32_t itemId = OperandValue(scripter, line.Param(1), line.Param(2));
  const std::int32_t count = OperandValue(scripter, line.Param(3), line.Param(4));
  // An item the database lacks would fail later, when it is drawn or saved.
  if (itemId > 0 && count > 0 && scripter.Services().DataBase.KelItem.Find(itemId) != nullptr) {
    if (line.Param(0) == 0) party.AddItem(itemId, count);
    else party.RemoveItem(itemId, count);
  }
  scripter.Services().Host.RefreshEvents();
}

void ChangePartyMembers(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgPartyInfo& party = *Battlers(scripter).Party;
  const std::int32_t heroId = OperandValue(scripter, line.Param(1), line.Param(2));
  if (line.Param(0) == 0) party.AddMember(heroId);
  else party.RemoveMember(heroId);
  // Find, unlike ById, is checked for a missing hero, so an unknown id marks nothing.
  if (TKelgPlayerItem* hero = Battlers(scripter).Heroes->Find(heroId)) hero->Touched = true;
  TKelScriptHost& host = scripter.Services().Host;
  host.RefreshHeroGraphic();
  host.RefreshEvents();
  // Game over is checked only on the field scene, after the refreshes, since a removal can leave
  // the party empty.
  if (scripter.Services().System.SceneId == scField) host.CheckGameOver();
}
