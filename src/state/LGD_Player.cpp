/*
 * Keeps each hero's saved state and works out the hero's values from the database record for that
 * hero's Key. DescribeField maps codec ids to fields. Skills and state turns are saved as
 * count-plus-byte-buffer pairs: AfterLoad turns them into lists after reading, and BeforeSave
 * rebuilds them before writing. Names, titles and graphics fall back to the record unless
 * overridden. Parameters combine the record's curves, the Plus values and the equipped items.
 * Equip trades items with the party inventory through Services.Party. TKelgPlayer is the catalog
 * of heroes and gives the windows skill entries and status lines.
 */
#include "state/LGD_Player.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "shell/StateText.h"
#include "state/LGD_PartyInfo.h"
#include "ui/GameMessageWindow.h"
#include "data/StreamUtils.h"
#include "world/LGD_Screen.h"

namespace {

constexpr int kAlwaysWritten = 2147483647;
// Hit rate GetHitRate returns when neither weapon slot holds a weapon.
constexpr std::int32_t kUnarmedHitRate = 90;
// Upper bound for max HP, max MP and every BaseParameter result.
constexpr int kMaxHpLimit = 999;

// Clamps in 64 bits before narrowing, testing hi first and then lo. For example, Bound(1200, 1,
// 999) gives 999.
std::int32_t Bound(std::int64_t value, std::int64_t lo, std::int64_t hi) {
  if (value > hi) value = hi;
  if (value < lo) value = lo;
  return static_cast<std::int32_t>(value);
}

// Amounts from scripts may be anything: limited first so no sum overflows.
std::int64_t Tame(std::int64_t amount) { return std::clamp<std::int64_t>(amount, -(1LL << 40), 1LL << 40); }

// 16-bit little-endian values of a buffer, never more than it holds.
std::vector<std::int32_t> ReadWords(const std::vector<std::uint8_t>& bytes, std::int32_t count) {
  // A negative count reads nothing, and the buffer size limits the result: count 5 over 6 bytes
  // gives 3 words. An odd trailing byte is ignored.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, count)), bytes.size() / 2);
  std::vector<std::int32_t> words(n);
  // The low byte comes first: bytes 2, 1 give 2 + 256 = 258.
  for (std::size_t i = 0; i < n; ++i) words[i] = bytes[2 * i] | (bytes[2 * i + 1] << 8);
  return words;
}

// Inverse of ReadWords. Each value keeps only its low 16 bits, so a value above 65535 does not
// survive a save and load.
template <class Values>
std::vector<std::uint8_t> WriteWords(const Values& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 2);
  for (auto value : values) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  return bytes;
}

// The equipment slot an item type belongs to, slot 1 taking weapons for
// heroes with two weapons.
bool FitsSlot(const TKelItemItem& item, int slot, bool twoWeapons) {
  // Slot 0 takes weapons, slots 2 to 4 take armour, helmets and accessories, and any other slot
  // number fits nothing.
  switch (slot) {
    case 0: return item.ItemType == itWeapon;
    case 1: return item.ItemType == (twoWeapons ? itWeapon : itShield);
    case 2: return item.ItemType == itArmor;
    case 3: return item.ItemType == itHelmet;
    case 4: return item.ItemType == itAccessory;
    default: return false;
  }
}

}  // namespace

// 5 when the hero is down, 4 at or below a quarter of max (integer division: max 10 gives a
// quarter of 2, so HP 2 gives 4 and HP 3 gives 0), otherwise 0.
int HpColor(std::int32_t hp, std::int32_t maxHp) {
  if (hp <= 0) return 5;
  return hp <= maxHp / 4 ? 4 : 0;
}

// A hero with max MP 0 is never flagged, even at MP 0.
int MpColor(std::int32_t mp, std::int32_t maxMp) { return maxMp > 0 && mp <= maxMp / 4 ? 4 : 0; }

// ---- Record ----

void TKelgPlayerItem::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  // Skills and StateTurns go through count fields and U16 buffers, which AfterLoad and BeforeSave
  // convert. Equipment is written as a fixed U16 block the size of the whole array.
  switch (id) {
    case 1: v.String("NameOverride", &NameOverride, false); break;
    case 2: v.String("TitleOverride", &TitleOverride, false); break;
    case 11: v.String("CharSetOverride", &CharSetOverride, true); break;
    case 12: v.Number("CharSetIndexOverride", &CharSetIndexOverride, 0); break;
    case 13: v.Number("CharSetTransparency", &CharSetTransparency, 0); break;
    case 21: v.String("FaceOverride", &FaceOverride, true); break;
    case 22: v.Number("FaceIndexOverride", &FaceIndexOverride, 0); break;
    case 31: v.Number("Level", &Level, kAlwaysWritten); break;
    case 32: v.Number("Exp", &Exp, kAlwaysWritten); break;
    case 33: v.Number("MaxHpPlus", &Plus[0], kAlwaysWritten); break;
    case 34: v.Number("MaxMpPlus", &Plus[1], kAlwaysWritten); break;
    case 41: v.Number("AttackPlus", &Plus[2], 0); break;
    case 42: v.Number("DefensePlus", &Plus[3], 0); break;
    case 43: v.Number("MindPlus", &Plus[4], 0); break;
    case 44: v.Number("AgilityPlus", &Plus[5], 0); break;
    case 51: v.Number("SkillCount", &SkillCountField, kAlwaysWritten); break;
    case 52: v.Buffer("Skills", &SkillBytes, TCatalogElement::U16); break;
    case 61: v.Fixed("Equipment", Equipment.data(), sizeof Equipment, TCatalogElement::U16); break;
    case 71: v.Number("HP", &HP, kAlwaysWritten); break;
    case 72: v.Number("MP", &MP, kAlwaysWritten); break;
    case 81: v.Number("StateCount", &StateCountField, 0); break;
    case 82: v.Buffer("StateTurns", &StateBytes, TCatalogElement::U16); break;
    default: break;
  }
}

void TKelgPlayerItem::AfterLoad() {
  // A damaged level would make every level walk below run for ages.
  Level = std::clamp(Level, 1, kMaxLevelCap);
  Exp = std::clamp(Exp, 0, kExpLimit);
  // Rebuilt sorted, without duplicates or ids of 0 or less, because KnowsSkill and ForgetSkill
  // rely on binary search. For example, stored words 5, 3, 5, 0 give {3, 5}.
  Skills.clear();
  for (std::int32_t id : ReadWords(SkillBytes, SkillCountField))
    if (id > 0 && !KnowsSkill(id)) Skills.insert(std::upper_bound(Skills.begin(), Skills.end(), id), id);
  StateTurns.clear();
  // Order is kept because position i holds the turns of state id i + 1.
  for (std::int32_t turns : ReadWords(StateBytes, StateCountField))
    StateTurns.push_back(static_cast<std::uint16_t>(turns));
  // The buffers are only needed while the codec runs. BeforeSave rebuilds them from the lists.
  SkillBytes.clear();
  StateBytes.clear();
}

// Must run before the codec writes, so that each count field matches its byte buffer.
void TKelgPlayerItem::BeforeSave() {
  SkillCountField = static_cast<std::int32_t>(Skills.size());
  SkillBytes = WriteWords(Skills);
  StateCountField = static_cast<std::int32_t>(StateTurns.size());
  StateBytes = WriteWords(StateTurns);
}

// Looks up the record with ById. Clear instead uses Find and copes with a hero whose record is
// missing.
const TKelPlayerItem& TKelgPlayerItem::Record() const { return DataBase().KelPlayer.ById(Key); }

// Key must already be set, as in CreateItem, because the starting values come from the record for
// that key. Names and titles go back to kOverrideMarker and graphics overrides are emptied, so
// everything reads from the record again.
void TKelgPlayerItem::Clear() {
  TKelgUnitItem::Clear();
  TCatalogBaseItem::Clear();
  NameOverride = TitleOverride = kOverrideMarker;
  CharSetOverride.clear();
  FaceOverride.clear();
  CharSetIndexOverride = CharSetTransparency = FaceIndexOverride = 0;
  Plus.fill(0);
  Skills.clear();
  Equipment.fill(0);
  Touched = false;
  SkillCountField = StateCountField = 0;
  SkillBytes.clear();
  StateBytes.clear();
  // A hero read from a save may lack its database record; it keeps defaults.
  const TKelPlayerItem* record = Services.DataBase ? DataBase().KelPlayer.Find(Key) : nullptr;
  if (record == nullptr) {
    Level = 1;
    Exp = 0;
    return;
  }
  // Level is set before Exp, the curves and the learning pass, since all three read it.
  Level = std::clamp(record->InitialLevel, 1, kMaxLevelCap);
  Exp = record->ExpForLevel(Level);
  // Plus was just zeroed, so HP and MP start at the plain curve values for the starting level.
  HP = Curve(0);
  MP = Curve(1);
  for (int i = 0; i < record->Learning.Count(); ++i) {
    const TKelPlayerLearningItem& learning = *record->Learning.ItemAt(i);
    if (learning.Level <= Level) LearnSkill(learning.SkillId);
  }
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const std::int32_t item = record->InitialEquipmentAt(slot);
    // Starting equipment that fails CanEquip (wrong type, unusable by this hero, or missing from
    // the item table) leaves the slot empty.
    Equipment[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(CanEquip(slot, item) ? item : 0);
  }
}

// ---- Parameters ----

std::int32_t TKelgPlayerItem::Curve(int parameter) const { return Record().Parameter(parameter, Level); }

std::string TKelgPlayerItem::GetName() const {
  // kOverrideMarker means "no override", so the record's name shows.
  return NameOverride == kOverrideMarker ? Record().Name : NameOverride;
}

std::int32_t TKelgPlayerItem::GetMaxHp() const {
  // For example, curve 950 plus 100 gives 999. A large negative Plus still leaves at least 1.
  return Bound(static_cast<std::int64_t>(Curve(0)) + Plus[0], 1, kMaxHpLimit);
}

std::int32_t TKelgPlayerItem::GetMaxMp() const {
  // Unlike max HP, max MP may drop to 0.
  return Bound(static_cast<std::int64_t>(Curve(1)) + Plus[1], 0, kMaxHpLimit);
}

// An id of 0 or less means an empty slot and gives null, as does an id the item table does not
// find.
const TKelItemItem* TKelgPlayerItem::ItemIn(int slot) const {
  const std::int32_t id = EquipmentAt(slot);
  return id > 0 ? DataBase().KelItem.Find(id) : nullptr;
}

const TKelItemItem* TKelgPlayerItem::WeaponIn(int slot) const {
  // Only slots 0 and 1 can count as weapon slots, even if a later slot holds a weapon.
  const TKelItemItem* item = slot <= 1 ? ItemIn(slot) : nullptr;
  return item != nullptr && item->IsWeapon() ? item : nullptr;
}

const TKelItemItem* TKelgPlayerItem::ArmorIn(int slot) const {
  const TKelItemItem* item = ItemIn(slot);
  return item != nullptr && item->IsArmor() ? item : nullptr;
}

template <class Test>
bool TKelgPlayerItem::AnyWeapon(Test test) const {
  for (int slot = 0; slot <= 1; ++slot)
    if (const TKelItemItem* weapon = WeaponIn(slot); weapon != nullptr && test(*weapon)) return true;
  return false;
}

template <class Test>
bool TKelgPlayerItem::AnyArmor(Test test) const {
  for (int slot = 0; slot < kEquipmentSlots; ++slot)
    if (const TKelItemItem* armor = ArmorIn(slot); armor != nullptr && test(*armor)) return true;
  return false;
}

// Each slot adds at most one item's bonus, the weapon if there is one and otherwise the armour.
// Parameters 2 to 4 pick attack, defence and mind, and any other parameter adds agility. For
// example, curve 40, Plus 5, a sword with +20 and a shield with +0 give an attack of 65.
std::int32_t TKelgPlayerItem::BaseParameter(int parameter) const {
  std::int64_t value = static_cast<std::int64_t>(Curve(parameter)) + Plus[static_cast<std::size_t>(parameter)];
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const TKelItemItem* item = WeaponIn(slot);
    if (item == nullptr) item = ArmorIn(slot);
    if (item == nullptr) continue;
    switch (parameter) {
      case 2: value += item->AttackBonus; break;
      case 3: value += item->DefenseBonus; break;
      case 4: value += item->MindBonus; break;
      default: value += item->AgilityBonus; break;
    }
  }
  return Bound(value, 1, kMaxHpLimit);
}

// The first non-weapon item carrying the attribute raises the rank by one step, capped at the last
// rank. Several such items still give only one step, because the loop returns at the first.
int TKelgPlayerItem::GetAttribRank(int attribId) const {
  int rank = Record().AttribRank(attribId);
  // Armour of that attribute resists it one step more.
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const TKelItemItem* item = ItemIn(slot);
    if (item != nullptr && !item->IsWeapon() && item->HasAttrib(attribId)) return std::min(rank + 1, kRankCount - 1);
  }
  return rank;
}

int TKelgPlayerItem::GetStateRank(int stateId) const { return Record().StateRank(stateId); }

bool TKelgPlayerItem::AttackHasAttrib(int attribId) const {
  return AnyWeapon([attribId](const TKelItemItem& weapon) { return weapon.HasAttrib(attribId); });
}

// The highest StateChance among the weapons that carry the state, or 0 if none do.
std::int32_t TKelgPlayerItem::AttackStateChance(int stateId) const {
  std::int32_t chance = 0;
  for (int slot = 0; slot <= 1; ++slot)
    if (const TKelItemItem* weapon = WeaponIn(slot); weapon != nullptr && weapon->HasState(stateId))
      chance = std::max(chance, weapon->StateChance);
  return chance;
}

// Same as AttackStateChance, but taken over the armour in every slot.
std::int32_t TKelgPlayerItem::StateProtection(int stateId) const {
  std::int32_t chance = 0;
  for (int slot = 0; slot < kEquipmentSlots; ++slot)
    if (const TKelItemItem* armor = ArmorIn(slot); armor != nullptr && armor->HasState(stateId))
      chance = std::max(chance, armor->StateChance);
  return chance;
}

// The base rate is 100 / CriticalChance: a chance of 30 gives about 3.33. The weapon bonus is
// added on top.
double TKelgPlayerItem::GetCriticalRate() const {
  const TKelPlayerItem& record = Record();
  // A chance of 0 means no critical hits rather than a division by zero.
  double rate = record.CanCritical != 0 && record.CriticalChance > 0 ? 100.0 / record.CriticalChance : 0.0;
  std::int32_t bonus = 0;
  bool armed = false;
  for (int slot = 0; slot <= 1; ++slot)
    if (const TKelItemItem* weapon = WeaponIn(slot)) {
      // A single weapon's bonus is taken as it is, even if negative. The maximum only applies when
      // both slots hold weapons.
      bonus = armed ? std::max(bonus, weapon->CriticalBonus) : weapon->CriticalBonus;
      armed = true;
    }
  return rate + bonus;
}

// Takes the better of two weapons and the only weapon's rate otherwise. It falls back to 90 only
// when unarmed.
std::int32_t TKelgPlayerItem::GetHitRate() const {
  std::int32_t rate = 0;
  bool armed = false;
  for (int slot = 0; slot <= 1; ++slot)
    if (const TKelItemItem* weapon = WeaponIn(slot)) {
      rate = armed ? std::max(rate, weapon->HitRate) : weapon->HitRate;
      armed = true;
    }
  return armed ? rate : kUnarmedHitRate;
}

bool TKelgPlayerItem::AttacksFirst() const {
  return AnyWeapon([](const TKelItemItem& w) { return w.FirstStrike != 0; });
}
bool TKelgPlayerItem::AttacksTwice() const {
  return AnyWeapon([](const TKelItemItem& w) { return w.DoubleAttack != 0; });
}
bool TKelgPlayerItem::AttacksAll() const {
  return AnyWeapon([](const TKelItemItem& w) { return w.AttackAll != 0; });
}
bool TKelgPlayerItem::IgnoresEvasion() const {
  return AnyWeapon([](const TKelItemItem& w) { return w.IgnoreEvasion != 0; });
}
bool TKelgPlayerItem::PreventsCritical() const {
  return AnyArmor([](const TKelItemItem& a) { return a.PreventCritical != 0; });
}
bool TKelgPlayerItem::HasRaisedEvasion() const {
  return AnyArmor([](const TKelItemItem& a) { return a.RaiseEvasion != 0; });
}
bool TKelgPlayerItem::HasHalfMpCost() const {
  return AnyArmor([](const TKelItemItem& a) { return a.HalfMpCost != 0; });
}
bool TKelgPlayerItem::HasNoTerrainDamage() const {
  return AnyArmor([](const TKelItemItem& a) { return a.NoTerrainDamage != 0; });
}

// Both weapons' costs are summed in 64 bits, then narrowed to the int32 range.
std::int32_t TKelgPlayerItem::GetAttackMpCost() const {
  std::int64_t cost = 0;
  for (int slot = 0; slot <= 1; ++slot)
    if (const TKelItemItem* weapon = WeaponIn(slot)) cost += weapon->AttackMpCost;
  return Bound(cost, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

// Medicine skips the per-hero usability check. Every item also needs a party, which decides
// whether the item can be used in the current scene.
bool TKelgPlayerItem::CanUseItem(int itemId) const {
  if (itemId == 0) return false;
  const TKelItemItem& item = DataBase().KelItem.ById(itemId);
  if (item.ItemType != itMedicine && !item.UsableBy(Key)) return false;
  return Services.Party != nullptr && Services.Party->CanUseItemNow(itemId);
}

// ---- Name, title and graphics ----

void TKelgPlayerItem::SetName(const std::string& name) {
  // Naming the hero back to the record's name stores the marker again rather than a copy of the
  // name.
  NameOverride = name == Record().Name ? kOverrideMarker : name;
}

void TKelgPlayerItem::SetTitle(const std::string& title) {
  TitleOverride = title == Record().Title ? kOverrideMarker : title;
}

std::string TKelgPlayerItem::Title() const {
  return TitleOverride == kOverrideMarker ? Record().Title : TitleOverride;
}

std::string TKelgPlayerItem::CharSetName() const {
  return CharSetOverride.empty() ? Record().CharSetName : CharSetOverride;
}

std::int32_t TKelgPlayerItem::CharSetIndex() const {
  return CharSetOverride.empty() ? Record().CharSetIndex : CharSetIndexOverride;
}

std::int32_t TKelgPlayerItem::CharSetTransparencyValue() const {
  if (!CharSetOverride.empty()) return CharSetTransparency;
  // Translucency is kept as 3 or 0. SetCharSet uses the same mapping, so a restored default
  // compares equal.
  return Record().CharSetTranslucent != 0 ? 3 : 0;
}

void TKelgPlayerItem::SetCharSet(const std::string& name, std::int32_t index, bool translucent) {
  const TKelPlayerItem& record = Record();
  // Setting exactly the record's graphic, index and translucency clears the override, so the
  // record is used again.
  if (name == record.CharSetName && index == record.CharSetIndex && translucent == (record.CharSetTranslucent != 0)) {
    CharSetOverride.clear();
    CharSetIndexOverride = CharSetTransparency = 0;
    return;
  }
  CharSetOverride = name;
  CharSetIndexOverride = index;
  CharSetTransparency = translucent ? 3 : 0;
}

std::string TKelgPlayerItem::FaceName() const { return FaceOverride.empty() ? Record().FaceName : FaceOverride; }

std::int32_t TKelgPlayerItem::FaceIndex() const {
  return FaceOverride.empty() ? Record().FaceIndex : FaceIndexOverride;
}

void TKelgPlayerItem::SetFace(const std::string& name, std::int32_t index) {
  const TKelPlayerItem& record = Record();
  // Same rule as SetCharSet: matching the record clears the face override.
  if (name == record.FaceName && index == record.FaceIndex) {
    FaceOverride.clear();
    FaceIndexOverride = 0;
    return;
  }
  FaceOverride = name;
  FaceIndexOverride = index;
}

std::string TKelgPlayerItem::SkillCommandName() const {
  const TKelPlayerItem& record = Record();
  // Falls back to vocabulary text 107 when the record has no skill command of its own.
  return record.HasSkillCommand != 0 ? record.SkillCommand : DataBase().KelVocabulary.Text(107);
}

// ---- Level and experience ----

std::int32_t TKelgPlayerItem::EffectiveMaxLevel() const { return Record().EffectiveMaxLevel(); }

std::int32_t TKelgPlayerItem::ExpForNextLevel() const { return Record().ExpForLevel(Level + 1); }

void TKelgPlayerItem::AddLine(const std::string& line) const {
  if (Services.Messages != nullptr) Services.Messages->AddLine(line);
}

// The amount is tamed, then exp is bounded to 0..kExpLimit. Levels climb while exp reaches the
// next threshold, up to the effective max level. For example, at level 3 with thresholds 100 for
// level 4 and 250 for level 5, reaching 260 exp gives level 5, and skills learnt at levels 4 and 5
// are added.
void TKelgPlayerItem::AddExp(std::int64_t amount, bool showMessages) {
  const TKelPlayerItem& record = Record();
  Exp = Bound(static_cast<std::int64_t>(Exp) + Tame(amount), 0, kExpLimit);
  const std::int32_t oldLevel = Level;
  const std::int32_t maxLevel = record.EffectiveMaxLevel();
  while (Level < maxLevel && Exp >= record.ExpForLevel(Level + 1)) ++Level;

  if (Level > oldLevel) {
    const TKelVocabulary& words = DataBase().KelVocabulary;
    if (showMessages)
      AddLine(GetName() + "= " + words.Text(123) + "\x01" + std::to_string(Level) + "\x01" + words.Text(36));
    for (int i = 0; i < record.Learning.Count(); ++i) {
      const TKelPlayerLearningItem& learning = *record.Learning.ItemAt(i);
      // Only learnings above the old level and up to the new one. Skills already known are skipped
      // inside LearnSkill.
      if (learning.Level <= oldLevel || learning.Level > Level) continue;
      LearnSkill(learning.SkillId);
      if (showMessages) {
        const TKelSkillItem* skill = DataBase().KelSkill.Find(learning.SkillId);
        AddLine((skill != nullptr ? skill->Name : std::string()) + words.Text(37));
      }
    }
    // A blank line closes the level-up block, and only when messages are shown.
    if (showMessages) AddLine("");
  }
  CutToMaxima();
}

// Lowering levels prints nothing and leaves learnt skills in place.
void TKelgPlayerItem::LoseExp(std::int64_t amount) {
  const TKelPlayerItem& record = Record();
  Exp = Bound(static_cast<std::int64_t>(Exp) - Tame(amount), 0, kExpLimit);
  while (Level > 1 && Exp < record.ExpForLevel(Level)) --Level;
  CutToMaxima();
}

// The target level stays within the levels the hero can reach, so a huge
// change costs no more than a small one.
void TKelgPlayerItem::RaiseLevel(std::int64_t levels, bool showMessages) {
  // The target is bounded to 1..max level, so any huge request turns into at most the exp gap to
  // the max level.
  const auto target = Bound(static_cast<std::int64_t>(Level) + Tame(levels), 1, EffectiveMaxLevel());
  AddExp(static_cast<std::int64_t>(Record().ExpForLevel(target)) - Exp, showMessages);
}

void TKelgPlayerItem::LowerLevel(std::int64_t levels) {
  // Exp lands exactly on the target's threshold, so the loop in LoseExp stops at the target level.
  const auto target = Bound(static_cast<std::int64_t>(Level) - Tame(levels), 1, EffectiveMaxLevel());
  LoseExp(static_cast<std::int64_t>(Exp) - Record().ExpForLevel(target));
}

// An out-of-range parameter changes nothing, but CutToMaxima still runs.
void TKelgPlayerItem::AddParameterPlus(int parameter, std::int32_t amount) {
  if (parameter >= 0 && parameter < kParameterCount) {
    std::int32_t& plus = Plus[static_cast<std::size_t>(parameter)];
    plus = Bound(static_cast<std::int64_t>(plus) + amount, -kParameterPlusLimit, kParameterPlusLimit);
  }
  CutToMaxima();
}

// ---- Skills ----

std::int32_t TKelgPlayerItem::SkillAt(int index) const {
  return index >= 0 && index < SkillCount() ? Skills[static_cast<std::size_t>(index)] : 0;
}

// Insertion keeps Skills ascending and free of duplicates, as the binary searches need.
void TKelgPlayerItem::LearnSkill(std::int32_t skillId) {
  if (skillId <= 0 || KnowsSkill(skillId)) return;
  Skills.insert(std::upper_bound(Skills.begin(), Skills.end(), skillId), skillId);
}

void TKelgPlayerItem::ForgetSkill(std::int32_t skillId) {
  auto it = std::lower_bound(Skills.begin(), Skills.end(), skillId);
  if (it != Skills.end() && *it == skillId) Skills.erase(it);
}

bool TKelgPlayerItem::KnowsSkill(std::int32_t skillId) const {
  return std::binary_search(Skills.begin(), Skills.end(), skillId);
}

// ---- Equipment ----

void TKelgPlayerItem::CheckSlot(int slot, int line) const {
  // Throws with the caller's line. EquipmentAt, by contrast, returns 0 for a bad slot.
  if (slot < 0 || slot >= kEquipmentSlots) throw EKelAssertion("LGD_Player", line);
}

std::int32_t TKelgPlayerItem::EquipmentAt(int slot) const {
  return slot >= 0 && slot < kEquipmentSlots ? Equipment[static_cast<std::size_t>(slot)] : 0;
}

bool TKelgPlayerItem::IsEquipped(std::int32_t itemId) const {
  // Empty slots (0) never count as equipped.
  return itemId > 0 && std::find(Equipment.begin(), Equipment.end(), itemId) != Equipment.end();
}

// An id of 0 (emptying the slot) is always allowed, but a bad slot throws first. Negative or
// unknown ids are refused. A hero with no record is treated as having one weapon slot.
bool TKelgPlayerItem::CanEquip(int slot, std::int32_t itemId) const {
  CheckSlot(slot, __LINE__);
  if (itemId == 0) return true;
  // Ids may skip numbers: an item exists when the table has its key.
  const TKelItemItem* item = itemId > 0 ? DataBase().KelItem.Find(itemId) : nullptr;
  if (item == nullptr || !item->UsableBy(Key)) return false;
  const TKelPlayerItem* record = DataBase().KelPlayer.Find(Key);
  return FitsSlot(*item, slot, record != nullptr && record->TwoWeapons != 0);
}

// Only acts when slot 0 or 1 was just set and both are filled. If either item is two-handed, the
// other hand is emptied. For example, a two-handed sword put in slot 0 beside a shield sends the
// shield back to the inventory.
void TKelgPlayerItem::ApplyTwoHandedRule(int slot, bool throughInventory) {
  if (slot > 1 || Equipment[0] == 0 || Equipment[1] == 0) return;
  const TKelItemItem* first = DataBase().KelItem.Find(Equipment[0]);
  const TKelItemItem* second = DataBase().KelItem.Find(Equipment[1]);
  const bool twoHanded = (first != nullptr && first->IsTwoHanded()) || (second != nullptr && second->IsTwoHanded());
  if (!twoHanded) return;
  const int other = 1 - slot;
  // In the nested Equip, the other slot becomes 0, so its own rule check returns at once.
  if (throughInventory) Equip(other, 0);
  else Equipment[static_cast<std::size_t>(other)] = 0;
}

void TKelgPlayerItem::Equip(int slot, std::int32_t itemId) {
  // A refused item changes nothing. The old item goes back to the party before the new one is
  // taken. Re-equipping the same id moves no items, but the two-handed rule still runs.
  if (!CanEquip(slot, itemId)) return;
  std::uint16_t& held = Equipment[static_cast<std::size_t>(slot)];
  if (held != itemId) {
    const std::int32_t old = held;
    if (Services.Party != nullptr) Services.Party->AddItem(old, 1);
    held = static_cast<std::uint16_t>(itemId);
    if (Services.Party != nullptr) Services.Party->RemoveItem(itemId, 1);
  }
  ApplyTwoHandedRule(slot, true);
}

void TKelgPlayerItem::SetEquipment(int slot, std::int32_t itemId) {
  CheckSlot(slot, __LINE__);
  // Skips CanEquip and the inventory, and only bounds the id to the 16-bit range.
  Equipment[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(std::clamp(itemId, 0, 65535));
  ApplyTwoHandedRule(slot, false);
}

// Counts one for the empty choice, plus each inventory kind this hero can put in the slot.
int TKelgPlayerItem::CandidateCount(int slot) const {
  int count = 1;
  if (Services.Party == nullptr) return count;
  for (int i = 0; i < Services.Party->ItemKinds(); ++i) {
    const TKelItemItem* item = DataBase().KelItem.Find(Services.Party->ItemIdAt(i));
    if (item != nullptr && item->UsableBy(Key) && FitsSlot(*item, slot, TwoWeapons())) ++count;
  }
  return count;
}

// Matches are counted in inventory order. A negative index or one past the last match gives 0.
std::int32_t TKelgPlayerItem::Candidate(int slot, int index) const {
  if (Services.Party == nullptr) return 0;
  for (int i = 0; i < Services.Party->ItemKinds(); ++i) {
    const TKelItemItem* item = DataBase().KelItem.Find(Services.Party->ItemIdAt(i));
    if (item == nullptr || !item->UsableBy(Key) || !FitsSlot(*item, slot, TwoWeapons())) continue;
    if (index-- == 0) return item->Key;
  }
  return 0;
}

// Slot 1 is only used for heroes with two weapons. Otherwise, or with no weapon, the record's
// unarmed animation is used.
std::int32_t TKelgPlayerItem::AttackAnimation() const {
  if (const TKelItemItem* weapon = WeaponIn(0)) return weapon->Animation;
  if (TwoWeapons())
    if (const TKelItemItem* weapon = WeaponIn(1)) return weapon->Animation;
  return Record().UnarmedAnimation;
}

// Non-zero only for a two-weapon hero holding weapons in both slots.
std::int32_t TKelgPlayerItem::SecondAttackAnimation() const {
  const TKelItemItem* second = WeaponIn(1);
  return TwoWeapons() && WeaponIn(0) != nullptr && second != nullptr ? second->Animation : 0;
}

// ---- Steps ----

void TKelgPlayerItem::ApplyStepDamage(std::int32_t stepCount) {
  auto flash = [this] {
    if (Services.Screen != nullptr) Services.Screen->SetFlash(31, 10, 6, 20, 10);
  };
  // Position i is state id i + 1, and 0 turns means the hero does not have that state.
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    const TKelStatusItem& state = DataBase().KelStatus.ById(static_cast<std::int32_t>(i + 1));
    // An interval of 0 turns the effect off. For example, at step 20 with intervals 10 and 3, HP
    // is lost but MP is not. Each effect that fires flashes the screen, so one state can flash
    // twice in a step.
    if (state.StepHpInterval > 0 && stepCount % state.StepHpInterval == 0) {
      TakeDamage(state.StepHpAmount, false);
      flash();
    }
    if (state.StepMpInterval > 0 && stepCount % state.StepMpInterval == 0) {
      LoseMp(state.StepMpAmount);
      flash();
    }
  }
}

// ---- State dump ----

void TKelgPlayerItem::DumpState(nlohmann::json& hero) const {
  // Uses the getters, so the bounds and equipment bonuses are already applied in the dumped
  // values.
  hero["Id"] = Key;
  hero["Name"] = StateText(GetName());
  hero["Level"] = Level;
  hero["Exp"] = Exp;
  hero["HP"] = HP;
  hero["MP"] = MP;
  hero["MaxHp"] = GetMaxHp();
  hero["MaxMp"] = GetMaxMp();
  hero["Attack"] = GetAttack();
  hero["Defense"] = GetDefense();
  hero["Mind"] = GetMind();
  hero["Agility"] = GetAgility();
  hero["Title"] = StateText(Title());
  static constexpr const char* kPlusNames[kParameterCount] = {"MaxHpPlus",   "MaxMpPlus", "AttackPlus",
                                                              "DefensePlus", "MindPlus",  "AgilityPlus"};
  for (int p = 0; p < kParameterCount; ++p) hero[kPlusNames[p]] = Plus[static_cast<std::size_t>(p)];
  hero["Equipment"] = nlohmann::json::array();
  for (std::uint16_t item : Equipment) hero["Equipment"].push_back(item);
  // Only states with turns left appear. They are keyed by id as text, and the same ids are listed
  // in States.
  hero["StateTurns"] = nlohmann::json::object();
  hero["States"] = nlohmann::json::array();
  for (std::size_t i = 0; i < StateTurns.size(); ++i) {
    if (StateTurns[i] == 0) continue;
    hero["StateTurns"][std::to_string(i + 1)] = StateTurns[i];
    hero["States"].push_back(i + 1);
  }
  hero["Skills"] = Skills;
  hero["CharSetName"] = StateText(CharSetName());
  hero["CharSetIndex"] = CharSetIndex();
  hero["FaceName"] = StateText(FaceName());
  hero["FaceIndex"] = FaceIndex();
}

void TKelgPoolLines::AddLine(const std::string& line) {
  if (Pool != nullptr) Pool->Add(line);
}

// ---- The heroes ----

std::unique_ptr<TCatalogItem> TKelgPlayer::CreateItem(std::int32_t key) const {
  // SetKey comes before Clear because Clear reads the record for that key.
  auto hero = std::make_unique<TKelgPlayerItem>(Services);
  hero->SetKey(key);
  hero->Clear();
  return hero;
}

TKelgPlayerItem& TKelgPlayer::ById(std::int32_t key) const {
  TKelgPlayerItem* hero = Find(key);
  // Unlike Find, a missing hero throws instead of returning null.
  if (hero == nullptr) throw EKelInvalid("Invalid Hero");
  return *hero;
}

// Needs Services.DataBase set, since it is dereferenced here without a check.
void TKelgPlayer::EnsureDataBaseHeroes() {
  const TKelPlayer& heroes = Services.DataBase->KelPlayer;
  for (int i = 0; i < heroes.Count(); ++i) Get(heroes.ItemAt(i)->Key);
}

// Clear runs first, so each database key reaches Get with the catalog empty.
void TKelgPlayer::Reset() {
  Clear();
  EnsureDataBaseHeroes();
}

void TKelgPlayer::LoadFromStream(TStreamReader& stream) {
  // Runs after the base load, so Get sees the heroes read from the stream.
  TCatalog::LoadFromStream(stream);
  EnsureDataBaseHeroes();
}

int TKelgPlayer::SkillCount(int actor) const {
  const TKelgPlayerItem* hero = Find(actor);
  return hero != nullptr ? hero->SkillCount() : 0;
}

// An unknown hero, or an index outside the skill list (SkillAt then gives 0), leaves the entry
// empty unless the skill table finds that id.
TKelListEntry TKelgPlayer::SkillEntry(int actor, int index) const {
  TKelListEntry entry;
  const TKelgPlayerItem* hero = Find(actor);
  if (hero == nullptr) return entry;
  const TKelSkillItem* skill = Services.DataBase->KelSkill.Find(hero->SkillAt(index));
  if (skill == nullptr) return entry;
  entry.Id = skill->Key;
  entry.Name = skill->Name;
  entry.Description = skill->Description;
  entry.Number = skill->MpCost;
  entry.Usable = hero->CanUseSkill(skill->Key);
  return entry;
}

bool TKelgPlayer::PaysHalfSkillCost(int actor) const {
  const TKelgPlayerItem* hero = Find(actor);
  return hero != nullptr && hero->HasHalfMpCost();
}

// Labels come from vocabulary texts 128 to 130. The condition is the top state's name and colour,
// or text 126 when there is none. For example, HP 20 of 100 gets colour 4.
TKelHeroStatusLine TKelgPlayer::StatusLine(int actor) const {
  TKelHeroStatusLine line;
  const TKelgPlayerItem* hero = Find(actor);
  if (hero == nullptr) return line;
  const TKelDataBase& dataBase = *Services.DataBase;
  const TKelVocabulary& words = dataBase.KelVocabulary;
  line.Name = hero->GetName();
  line.LevelWord = words.Text(128);
  line.HPWord = words.Text(129);
  line.SPWord = words.Text(130);
  line.Level = hero->Level;
  if (const int top = hero->GetTopState(); top != 0) {
    const TKelStatusItem& state = dataBase.KelStatus.ById(top);
    line.Condition = state.Name;
    line.ConditionColor = state.Color;
  } else {
    line.Condition = words.Text(126);
  }
  line.HP = hero->HP;
  line.MaxHP = hero->GetMaxHp();
  line.HPColor = HpColor(line.HP, line.MaxHP);
  line.SP = hero->MP;
  line.MaxSP = hero->GetMaxMp();
  line.SPColor = MpColor(line.SP, line.MaxSP);
  return line;
}
