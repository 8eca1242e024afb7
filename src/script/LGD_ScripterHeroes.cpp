// The heroes: experience, level, parameters, skills, equipment, HP, MP,
// states, recovery, the simulated attack, and name, title, graphic and face.

#include <algorithm>
#include <limits>
#include <vector>

#include "data/LD_DataBase.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {

// Values of a line's parameter 0; any other value takes the hero id from the variable that
// parameter 1 numbers.
enum TKelHeroTarget : std::int32_t { htParty, htOne };
// Slots 0 to 4 are worn slots; esAll is only an unequip choice that clears all five.
enum TKelEquipmentSlot : int { esWeapon, esShield, esArmor, esHelmet, esAccessory, esAll };

// Divisors that scale defense and mind in SimulatedAttack.
constexpr int kStatFactorDefense = 400;
constexpr int kStatFactorMind = 800;

// The heroes a line names (parameters 0 and 1): the party in its order, one
// hero, or the hero numbered by a variable. Nothing while the party is empty.
std::vector<TKelgPlayerItem*> TargetHeroes(TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  const TKelgUnitServices& game = Battlers(scripter);
  const TKelgPartyInfo& party = *game.Party;
  std::vector<TKelgPlayerItem*> heroes;
  // An empty party makes even a single named hero yield nothing.
  if (party.MemberCount() == 0) return heroes;
  if (line.Param(0) == htParty) {
    for (int i = 0; i < party.MemberCount(); ++i) heroes.push_back(&game.Heroes->ById(party.MemberId(i)));
  } else {
    const std::int32_t id =
        line.Param(0) == htOne ? line.Param(1) : scripter.Services().System.Variable(line.Param(1));
    heroes.push_back(&game.Heroes->ById(id));
  }
  // Every hero returned is marked as touched before any change is made.
  for (TKelgPlayerItem* hero : heroes) hero->Touched = true;
  return heroes;
}

// Commands that may hurt the party end the game when nobody is left standing.
void AfterHeroChange(TKelgBaseScripter& scripter) {
  // Outside the field scene no game-over check runs.
  if (scripter.Services().System.SceneId == scField) scripter.Services().Host.CheckGameOver();
}

// Amounts the heroes' rules take as 32-bit values, negated safely.
std::int32_t Signed(std::int32_t amount, bool negate) {
  const std::int64_t value = negate ? -static_cast<std::int64_t>(amount) : amount;
  // The lower bound is -INT32_MAX, not the minimum, so negating any result still fits: INT32_MIN
  // negated clamps to INT32_MAX, and left alone clamps to -INT32_MAX.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -std::numeric_limits<std::int32_t>::max(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

TKelgPlayerItem& NamedHero(TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  // Parameter 0 is the hero id here, and the hero need not be in the party.
  TKelgPlayerItem& hero = Battlers(scripter).Heroes->ById(line.Param(0));
  hero.Touched = true;
  return hero;
}

// The slot an item goes to by its type; -1 for items that are not worn.
int SlotOf(const TKelItemItem& item) {
  switch (item.ItemType) {
    case itWeapon: return esWeapon;
    case itShield: return esShield;
    case itArmor: return esArmor;
    case itHelmet: return esHelmet;
    case itAccessory: return esAccessory;
    default: return -1;
  }
}

void EquipItem(const TKelDataBase& dataBase, TKelgPlayerItem& hero, std::int32_t itemId) {
  const TKelItemItem* item = dataBase.KelItem.Find(itemId);
  // Unknown item ids are ignored, as are items SlotOf cannot place.
  if (item == nullptr) return;
  int slot = SlotOf(*item);
  if (slot < 0) return;
  // When the weapon slot holds nothing the database finds, a new weapon stays in the weapon slot.
  if (slot == esWeapon && hero.TwoWeapons() && hero.EquipmentAt(esShield) == 0) {
    // A second weapon goes to the other hand when neither needs both.
    const TKelItemItem* held = dataBase.KelItem.Find(hero.EquipmentAt(esWeapon));
    if (held != nullptr && held->ItemType == itWeapon && !held->IsTwoHanded() && !item->IsTwoHanded())
      slot = esShield;
  }
  hero.Equip(slot, itemId);
}

}  // namespace

void ChangeExperience(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t amount = OperandValue(scripter, line.Param(3), line.Param(4));
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    // Parameter 5 is passed only with gains; losses take the amount alone.
    if (line.Param(2) == 0) hero->AddExp(amount, line.Param(5) != 0);
    else hero->LoseExp(amount);
  }
  AfterHeroChange(scripter);
}

void ChangeLevel(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t levels = OperandValue(scripter, line.Param(3), line.Param(4));
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    if (line.Param(2) == 0) hero->RaiseLevel(levels, line.Param(5) != 0);
    else hero->LowerLevel(levels);
  }
  AfterHeroChange(scripter);
}

void ChangeParameters(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // A non-zero parameter 2 turns the amount into a loss; parameter 3 picks the parameter.
  const std::int32_t amount = Signed(OperandValue(scripter, line.Param(4), line.Param(5)), line.Param(2) != 0);
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    // The bonus never leaves -999..999, so neither need the step.
    hero->AddParameterPlus(line.Param(3), std::clamp(amount, -2 * kParameterPlusLimit, 2 * kParameterPlusLimit));
  }
  AfterHeroChange(scripter);
}

void ChangeSkills(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t skillId = OperandValue(scripter, line.Param(3), line.Param(4));
  // A skill the database lacks would fail later in every skill list.
  const bool known = scripter.Services().DataBase.KelSkill.Find(skillId) != nullptr;
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    if (line.Param(2) != 0) hero->ForgetSkill(skillId);
    else if (known) hero->LearnSkill(skillId);
  }
  AfterHeroChange(scripter);
}

void ChangeEquipment(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelDataBase& dataBase = scripter.Services().DataBase;
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    if (line.Param(2) == 0) {
      EquipItem(dataBase, *hero, OperandValue(scripter, line.Param(3), line.Param(4)));
      continue;
    }
    // When parameter 2 is non-zero, parameter 3 is a slot rather than an item; slots outside
    // esWeapon..esAll do nothing.
    const int slot = line.Param(3);
    if (slot == esAll) {
      for (int s = esWeapon; s <= esAccessory; ++s) hero->Unequip(s);
    } else if (slot >= esWeapon && slot <= esAccessory) {
      hero->Unequip(slot);
    }
  }
  AfterHeroChange(scripter);
}

void ChangeHp(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t amount = OperandValue(scripter, line.Param(3), line.Param(4));
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    if (line.Param(2) == 0) hero->AddHp(amount);
    else hero->TakeDamage(amount, line.Param(5) != 0);
  }
  AfterHeroChange(scripter);
}

void ChangeMp(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int32_t amount = OperandValue(scripter, line.Param(3), line.Param(4));
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    if (line.Param(2) == 0) hero->AddMp(amount);
    else hero->LoseMp(amount);
  }
  AfterHeroChange(scripter);
}

void ChangeState(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    // Parameter 3 is used as the state id directly, without OperandValue.
    if (line.Param(2) == 0) hero->AddState(line.Param(3));
    else hero->RemoveState(line.Param(3));
  }
  AfterHeroChange(scripter);
}

void FullRecovery(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) hero->FullRecovery();
  AfterHeroChange(scripter);
}

void SimulatedAttack(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const std::int64_t base = line.Param(2);
  const std::int64_t defenseFactor = line.Param(3);
  const std::int64_t mindFactor = line.Param(4);
  const std::int64_t variance = line.Param(5);
  for (TKelgPlayerItem* hero : TargetHeroes(scripter, line)) {
    // Integer math in 64 bits: base 100, defense 80 at factor 200 removes 40, and mind 40 at
    // factor 400 removes 20, leaving 40.
    std::int64_t damage = base - hero->GetDefense() * defenseFactor / kStatFactorDefense -
                          hero->GetMind() * mindFactor / kStatFactorMind;
    damage = std::max<std::int64_t>(damage, 0);
    if (variance > 0) {
      // Variance 5 on 40 gives a spread of 20, and the damage shifts by Next(21) - 10; a spread of
      // at least 1 keeps zero damage able to vary.
      const std::int64_t spread = std::clamp<std::int64_t>(damage * variance / 10, 1, std::numeric_limits<int>::max() - 1);
      TKelRandom* random = Battlers(scripter).Random;
      if (random == nullptr) throw EKelAssertion("LGD_Scripter", __LINE__);
      damage += random->Next(static_cast<int>(spread + 1)) - spread / 2;
    }
    const std::int32_t taken =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(damage, 0, std::numeric_limits<std::int32_t>::max()));
    // The recorded value is the damage before TakeDamage applies it.
    if (line.Param(6) != 0) scripter.Services().System.SetVariable(line.Param(7), taken);
    hero->TakeDamage(taken, true);
  }
  AfterHeroChange(scripter);
}

void ChangeHeroName(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  NamedHero(scripter, line).SetName(line.Text);
}

void ChangeHeroTitle(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  NamedHero(scripter, line).SetTitle(line.Text);
}

void ChangeHeroGraphic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Parameters 1 and 2 give the graphic's index and flag, and the party's shown graphic is
  // refreshed afterwards.
  NamedHero(scripter, line).SetCharSet(line.Text, line.Param(1), line.Param(2) != 0);
  scripter.Services().Host.RefreshHeroGraphic();
}

void ChangeHeroFace(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgPlayerItem& hero = NamedHero(scripter, line);
  hero.SetFace(line.Text, line.Param(1));
  TKelgPartyInfo& party = *Battlers(scripter).Party;
  // Only party positions holding this hero refresh their face; a hero outside the party changes
  // silently.
  for (int position = 0; position < party.MemberCount(); ++position)
    if (party.MemberId(position) == hero.Key) party.RefreshFace(position);
}
