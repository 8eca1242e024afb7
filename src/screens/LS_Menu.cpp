/*
 * Runs the map menu as a state machine over msMain, the item and skill lists, target choice,
 * teleport, equipment and quit. Update dispatches on State, and each state's handler reads Decide
 * and Cancel, plays a system sound and moves to another state. SwitchState wraps every move in a
 * fade. ItemId and SkillId carry the chosen item or skill from the list to the target, teleport
 * and cost steps; a nonzero ItemId means an item pays the cost instead of MP. The free functions
 * hold the rules for medicine, skills on a target and the member who uses an item.
 */
#include "screens/LS_Menu.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "data/StreamUtils.h"
#include "graphics/VantraDraw.h"
#include "screens/LS_SaveFile.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"
#include "world/LS_Field.h"

namespace {

// Fade steps passed to FadeOut and FadeIn; the menu's own moves, the quick close before
// teleporting or quitting, and the map's fade in after a teleport.
constexpr int kMenuFadeStep = 20;
constexpr int kFastFadeStep = 4;
constexpr int kMapShowFadeStep = 2;
constexpr int kQuitMusicFadeMs = 400;

// Vocabulary ids of the five command texts, in the order of the kCommand indices below.
constexpr int kVocabularyCommands[] = {106, 107, 108, 110, 112};
constexpr int kCommandItem = 0, kCommandSkill = 1, kCommandEquipment = 2, kCommandSave = 3, kCommandQuit = 4;
constexpr int kDisabledColor = 3;

// Clamps a 64-bit result into the 32-bit range, so a large percentage gain such as 3000000000
// becomes 2147483647 instead of wrapping.
std::int32_t Narrow(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Removes every state of `cures` the battler has; true when any was removed.
template <class Cures>
bool RemoveCuredStates(TKelgUnitItem& battler, Cures cures) {
  bool removed = false;
  // StateTurns[i] belongs to state id i + 1; a zero count means the battler does not have that
  // state.
  for (std::size_t i = 0; i < battler.StateTurns.size(); ++i) {
    const int id = static_cast<int>(i + 1);
    if (battler.StateTurns[i] == 0 || !cures(id)) continue;
    battler.RemoveState(id);
    removed = true;
  }
  return removed;
}

}  // namespace

// ---- The rules of using things on the map ----

bool MenuMedicine(const TKelItemItem& item, TKelgPlayerItem& member) {
  // A member who cannot use the item, or a living member given a dead-only item, takes nothing,
  // and the item is not spent.
  if (!member.CanUseItem(item.Key)) return false;
  if (item.DeadOnly != 0 && member.HP > 0) return false;
  const std::int32_t before = member.HP;
  // For example, max HP 200 with HpPercent 50 and HpAmount 10 gives 200 * 50 / 100 + 10 = 110.
  const std::int32_t hpGain = Narrow(static_cast<std::int64_t>(member.GetMaxHp()) * item.HpPercent / 100 + item.HpAmount);
  const std::int32_t mpGain = Narrow(static_cast<std::int64_t>(member.GetMaxMp()) * item.MpPercent / 100 + item.MpAmount);
  bool effect = false;
  // Only a gain that changes the value counts as an effect, so medicine on a member who is already
  // full does not count as used.
  if (item.HpPercent > 0 || item.HpAmount > 0) effect |= member.AddHp(hpGain) > 0;
  if (item.MpPercent > 0 || item.MpAmount > 0) effect |= member.AddMp(mpGain) > 0;
  effect |= RemoveCuredStates(member, [&item](int id) { return item.HasState(id); });
  // Revived by the removal: the recovery the dead could not take.
  if (before == 0 && member.HP > 0) member.AddHp(std::max(0, Narrow(static_cast<std::int64_t>(hpGain) - 1)));
  // True when HP, MP or a state changed; the caller spends the item only then.
  return effect;
}

bool MenuSkillOnTarget(const TKelSkillItem& skill, const TKelgUnitItem& user, TKelgUnitItem& target) {
  // The same amount goes to HP and to MP, whichever of them the skill affects.
  const std::int32_t amount = user.SkillEffectValue(skill, target);
  const std::int32_t before = target.HP;
  bool effect = false;
  if (skill.AffectsHp != 0) effect |= target.AddHp(amount) > 0;
  if (skill.AffectsMp != 0) effect |= target.AddMp(amount) > 0;
  effect |= RemoveCuredStates(target, [&skill](int id) { return skill.HasState(id); });
  // A target revived by losing a state gets more HP: the amount less one for an HP skill, or else
  // that amount taken as a percentage of max HP, less one.
  if (before == 0 && target.HP > 0) {
    if (skill.AffectsHp != 0) target.AddHp(Narrow(static_cast<std::int64_t>(amount) - 1));
    else target.AddHp(Narrow(static_cast<std::int64_t>(amount) * target.GetMaxHp() / 100 - 1));
  }
  return effect;
}

// Picks the highest-level member who may use the item and can act; on a tie the earlier member
// stays, because the comparison is strict. Returns null when no one qualifies.
TKelgPlayerItem* MenuItemUser(const TKelgPartyInfo& party, const TKelItemItem& item) {
  TKelgPlayerItem* user = nullptr;
  for (int i = 0; i < party.MemberCount(); ++i) {
    TKelgPlayerItem* hero = party.Member(i);
    if (hero == nullptr || !item.UsableBy(hero->Key) || !hero->CanAct()) continue;
    if (user == nullptr || hero->Level > user->Level) user = hero;
  }
  return user;
}

// ---- The scene ----

TKelMenuScene::TKelMenuScene(TKelProgram& program)
    : TKelScene(program),
      Game{*program.SaveData, *program.DataBase, program.MapTree},
      CommandWindow(WindowServices()),
      GoldWindow(WindowServices(), program.SaveData->PartyInfo),
      StatusWindow(WindowServices(), Game),
      TargetWindow(WindowServices(), Game),
      ItemWindow(WindowServices(), program.SaveData->PartyInfo),
      SkillWindow(WindowServices(), program.SaveData->Player),
      TeleportWindow(WindowServices(), Game),
      EquipWindow(WindowServices(), Game),
      EndWindow(WindowServices(), Game) {
  // Releases every window and clears Started, so the first Update runs Start.
  Reset();
}

void TKelMenuScene::Reset() {
  TKelScene::Reset();
  Started = false;
  CommandWindow.Release();
  GoldWindow.Release();
  StatusWindow.Release();
  TargetWindow.Release();
  ItemWindow.Release();
  SkillWindow.Release();
  TeleportWindow.Release();
  EquipWindow.Release();
  EndWindow.Release();
}

void TKelMenuScene::ClearScreen() {
  // Clears the screen to the background colour and presents it at once, so nothing stale shows
  // between fades.
  BackBuffer().FillRect({0, 0, 320, 240}, System().Graphic().BackgroundColor());
  Program.Draw->Present();
}

void TKelMenuScene::Start() {
  Reset();
  ClearScreen();
  State = msMain;
  Started = true;
  ItemId = SkillId = 0;
  CommandWindow.Setup(0, 0, 88, 96, false);
  const TKelVocabulary& words = Program.DataBase->KelVocabulary;
  for (int n = 0; n < 5; ++n) {
    // Save is only drawn in the disabled colour while saving is not allowed; it can still be
    // chosen, and UpdateMain then plays the buzzer.
    const bool disabled = n == kCommandSave && System().SaveAllowed == 0;
    CommandWindow.DrawText(8, 8 + 16 * n, true, disabled ? kDisabledColor : 0, words.Text(kVocabularyCommands[n]));
  }
  GoldWindow.Setup(0, 208, 88, 32, false);
  GoldWindow.Refresh();
  StatusWindow.Setup();
  CommandWindow.SetActive(true);
  // Back from the save screen this menu opened: the cursor stays on its command.
  if (auto* save = dynamic_cast<TKelSaveFileScene*>(Program.Scenes[scSaveFile]); save != nullptr && save->ReturnToMenu) {
    CommandWindow.SetIndex(kCommandSave);
    save->ReturnToMenu = false;
  }
  // Start runs inside the first Update, so the menu fades in after it has been drawn.
  FadeIn(kMenuFadeStep);
}

template <class Open>
void TKelMenuScene::SwitchState(TMenuState state, Open open) {
  // The windows are rebuilt and State is changed while the screen is dark, so the viewer never
  // sees a half-built state; `open` runs before State changes.
  FadeOut(kMenuFadeStep);
  ClearScreen();
  open();
  State = state;
  FadeIn(kMenuFadeStep);
}

void TKelMenuScene::CloseToMap() {
  FadeOut(kMenuFadeStep);
  BackBuffer().Clear();
  Program.Draw->Present();
  Reset();
  SwitchTo(scField);
}

void TKelMenuScene::CloseToMapFast() {
  // Differs from CloseToMap only in its fade step.
  FadeOut(kFastFadeStep);
  BackBuffer().Clear();
  Program.Draw->Present();
  Reset();
  SwitchTo(scField);
}

void TKelMenuScene::BackToMain() {
  SwitchState(msMain, [this] {
    TargetWindow.Release();
    // The status window is set up again, so it shows what the item or skill changed.
    StatusWindow.Setup();
    CommandWindow.SetActive(true);
  });
}

void TKelMenuScene::OpenItemList(bool restore) {
  ItemWindow.Open(0, true);
  // An empty list has no cursor to restore; otherwise the top row and cursor saved when the list
  // was left come back.
  if (restore && ItemWindow.ItemCount > 0) {
    ItemWindow.SetTopRow(ItemTop);
    ItemWindow.SetIndex(ItemCursor);
    ItemWindow.UpdateHelp();
  }
}

void TKelMenuScene::OpenSkillList(bool restore) {
  const TKelgPlayerItem* hero = ChosenMember();
  // With no chosen member the list opens with key 0.
  SkillWindow.Open(hero != nullptr ? hero->Key : 0, true);
  if (restore && SkillWindow.ItemCount > 0) {
    SkillWindow.SetTopRow(SkillTop);
    SkillWindow.SetIndex(SkillCursor);
    SkillWindow.UpdateHelp();
  }
}

TKelgPlayerItem* TKelMenuScene::ChosenMember() const {
  // The status window's cursor doubles as the chosen member, for the skill and equipment commands
  // and as the first target.
  return Program.SaveData->PartyInfo.Member(StatusWindow.Index);
}

TKelTargetMode TKelMenuScene::TargetModeOf(const TKelItemItem* item, const TKelSkillItem* skill) const {
  // Medicine targets by its own flag. Any other non-special item, or no skill at all, targets one
  // member. A special item or skill follows the skill's scope.
  if (item != nullptr && item->ItemType == itMedicine) return item->WholeParty != 0 ? tmWholeParty : tmOneMember;
  if ((item != nullptr && item->ItemType != itSpecial) || skill == nullptr) return tmOneMember;
  if (skill->Scope == ssAllAllies) return tmWholeParty;
  if (skill->Scope == ssSelf) return tmUserOnly;
  return tmOneMember;
}

void TKelMenuScene::Update() {
  // Start is deferred to the first Update because it needs the scene to be current for its drawing
  // and fades.
  if (!Started) Start();
  switch (State) {
    case msMain: UpdateMain(); break;
    case msItemList: UpdateItemList(); break;
    case msItemTarget: UpdateItemTarget(); break;
    case msSkillList: UpdateSkillList(); break;
    case msSkillTarget: UpdateSkillTarget(); break;
    case msTeleport: UpdateTeleport(); break;
    case msEquipment: UpdateEquipment(); break;
    case msQuit: UpdateQuit(); break;
  }
}

void TKelMenuScene::UpdateMain() {
  CommandWindow.Update();
  StatusWindow.Update();
  TKelgSystem& system = System();
  const TMultiInput& input = *Program.Input;
  const int command = CommandWindow.Index;
  // An active command window means a command is being chosen; otherwise the status cursor is
  // choosing a member.
  if (CommandWindow.Active) {
    if (input.Triggered(ibCancel)) {
      system.PlaySystemSound(ssCancel);
      CloseToMap();
      return;
    }
    if (!input.Triggered(ibDecide)) return;
    switch (command) {
      case kCommandItem:
        system.PlaySystemSound(ssDecision);
        SwitchState(msItemList, [this] { OpenItemList(false); });
        break;
      case kCommandSkill:
      case kCommandEquipment:
        // With nobody in the party there is no member to choose.
        if (Program.SaveData->PartyInfo.MemberCount() == 0) {
          system.PlaySystemSound(ssBuzzer);
          break;
        }
        system.PlaySystemSound(ssDecision);
        CommandWindow.SetActive(false);
        // The member choice always starts from the first member.
        StatusWindow.SetIndex(0);
        StatusWindow.SetActive(true);
        break;
      case kCommandSave:
        if (system.SaveAllowed == 0) {
          system.PlaySystemSound(ssBuzzer);
          break;
        }
        system.PlaySystemSound(ssDecision);
        // The menu closes to the map first, and the flags tell the save screen to save and to come
        // back to this menu's Save command.
        CloseToMap();
        if (auto* save = dynamic_cast<TKelSaveFileScene*>(Program.Scenes[scSaveFile])) {
          save->IsSaving = true;
          save->ReturnToMenu = true;
        }
        SwitchTo(scSaveFile);
        break;
      case kCommandQuit:
        system.PlaySystemSound(ssDecision);
        SwitchState(msQuit, [this] { EndWindow.Setup(); });
        break;
      default: break;
    }
    return;
  }

  // A member is being chosen for the skill or equipment command.
  if (input.Triggered(ibDecide)) {
    TKelgPlayerItem* hero = ChosenMember();
    // Skills need a member who can act; equipment can be changed for any member.
    if (hero == nullptr || (command == kCommandSkill && !hero->CanAct())) {
      system.PlaySystemSound(ssBuzzer);
      return;
    }
    system.PlaySystemSound(ssDecision);
    CommandWindow.SetActive(true);
    StatusWindow.SetCursorVisible(false);
    const std::int32_t heroId = hero->Key;
    if (command == kCommandSkill) SwitchState(msSkillList, [this] { OpenSkillList(false); });
    else SwitchState(msEquipment, [this, heroId] { EquipWindow.Setup(heroId); });
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    CommandWindow.SetActive(true);
    StatusWindow.SetCursorVisible(false);
  }
}

void TKelMenuScene::UpdateItemList() {
  ItemWindow.Update();
  TKelgSystem& system = System();
  TKelgSaveData& game = *Program.SaveData;
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    ItemWindow.Release();
    BackToMain();
    return;
  }
  if (!input.Triggered(ibDecide)) return;
  // An id of 0 means no item is at the cursor, for example in an empty list.
  const std::int32_t id = game.PartyInfo.ItemIdAt(ItemWindow.Index);
  if (id == 0 || !game.PartyInfo.CanUseItemNow(id)) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  ItemId = id;
  system.PlaySystemSound(ssDecision);
  const TKelItemItem& item = Program.DataBase->KelItem.ById(id);
  switch (item.ItemType) {
    case itSwitch:
      // A switch item spends a use, turns its switch on and goes straight back to the map; the
      // events are refreshed so their pages follow the new switch.
      game.PartyInfo.SpendItemUse(id);
      system.SetSwitch(item.SwitchId, 1);
      game.Map.RefreshEvents();
      CloseToMap();
      return;
    case itSpecial:
      // A special item whose skill is not a normal one (teleport, escape or switch) runs that
      // skill at once; ItemId stays set, so PayCost spends the item instead of MP.
      if (Program.DataBase->KelSkill.ById(item.SkillId).SkillType != skNormal) {
        SkillId = item.SkillId;
        RunSkill();
        return;
      }
      SkillId = item.SkillId;
      break;
    case itMedicine:
    case itBook:
    case itSeed: break;
    // Other item types do nothing more after the decision sound.
    default: return;
  }
  // Find is used because only a special item is sure to have a skill; medicine gets its mode
  // without one.
  const TKelTargetMode mode = TargetModeOf(&item, Program.DataBase->KelSkill.Find(item.SkillId));
  SwitchState(msItemTarget, [this, mode] {
    // The list position is saved before release, so Cancel from the targets can restore it.
    ItemTop = ItemWindow.TopRow;
    ItemCursor = ItemWindow.Index;
    ItemWindow.Release();
    TargetWindow.Setup(mode, StatusWindow.Index);
    TargetWindow.SetSubject(ItemId, 0);
    TargetWindow.SetActive(true);
  });
}

void TKelMenuScene::UpdateItemTarget() {
  TargetWindow.Update();
  TKelgSystem& system = System();
  TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    SwitchState(msItemList, [this] {
      TargetWindow.Release();
      OpenItemList(true);
    });
    return;
  }
  if (!input.Triggered(ibDecide)) return;
  // The target window stays open after each use, so the count is checked again before every use;
  // the last one used up gives the buzzer.
  if (party.ItemCount(ItemId) <= 0) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  const TKelItemItem& item = Program.DataBase->KelItem.ById(ItemId);
  // A special item applies its skill through UseSkill, with the item as the cost.
  if (item.ItemType == itSpecial) {
    UseSkill();
    return;
  }
  TKelgPlayerItem* member = party.Member(TargetWindow.Index);
  bool used = false;
  switch (item.ItemType) {
    case itMedicine:
      if (item.WholeParty != 0) {
        for (int i = 0; i < party.MemberCount(); ++i)
          if (TKelgPlayerItem* hero = party.Member(i)) used |= MenuMedicine(item, *hero);
      } else if (member != nullptr) {
        used = MenuMedicine(item, *member);
      }
      break;
    case itBook:
      if (member != nullptr && item.UsableBy(member->Key) && member->HP > 0) {
        // A member who already knows the skill still counts the book as used, and the book is
        // spent.
        if (!member->KnowsSkill(item.SkillId)) member->LearnSkill(item.SkillId);
        used = true;
      }
      break;
    case itSeed:
      if (member != nullptr && item.UsableBy(member->Key) && member->HP > 0) {
        // The seed gains are listed in parameter order, and element p goes to parameter p.
        const std::int32_t seeds[] = {item.SeedMaxHp,   item.SeedMaxMp, item.SeedAttack,
                                      item.SeedDefense, item.SeedMind,  item.SeedAgility};
        for (int p = 0; p < kParameterCount; ++p) member->AddParameterPlus(p, seeds[p]);
        used = true;
      }
      break;
    default: break;
  }
  if (!used) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  system.PlaySystemSound(ssItem);
  // The item is only spent after a use that had an effect; Refresh shows the new values and the
  // remaining count.
  party.SpendItemUse(ItemId);
  TargetWindow.Refresh();
}

void TKelMenuScene::UpdateSkillList() {
  SkillWindow.Update();
  TKelgSystem& system = System();
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    SkillWindow.Release();
    BackToMain();
    return;
  }
  if (!input.Triggered(ibDecide)) return;
  const TKelgPlayerItem* hero = ChosenMember();
  const std::int32_t id = hero != nullptr ? hero->SkillAt(SkillWindow.Index) : 0;
  // A null hero already gives id 0, so the short-circuit keeps hero from being dereferenced.
  if (id == 0 || !hero->CanUseSkill(id)) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  // Clearing ItemId makes PayCost and UseSkill charge the member's MP.
  ItemId = 0;
  SkillId = id;
  system.PlaySystemSound(ssDecision);
  RunSkill();
}

void TKelMenuScene::UpdateSkillTarget() {
  TargetWindow.Update();
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibCancel)) {
    System().PlaySystemSound(ssCancel);
    SwitchState(msSkillList, [this] {
      TargetWindow.Release();
      OpenSkillList(true);
    });
  } else if (input.Triggered(ibDecide)) {
    UseSkill();
  }
}

void TKelMenuScene::RunSkill() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgSystem& system = System();
  const TKelSkillItem& skill = Program.DataBase->KelSkill.ById(SkillId);
  switch (skill.SkillType) {
    case skNormal:
      // The lambda holds skill by reference; that is sound here because SwitchState calls it
      // before returning.
      SwitchState(msSkillTarget, [this, &skill] {
        SkillTop = SkillWindow.TopRow;
        SkillCursor = SkillWindow.Index;
        SkillWindow.Release();
        TargetWindow.Setup(TargetModeOf(nullptr, &skill), StatusWindow.Index);
        TargetWindow.SetSubject(0, SkillId);
        TargetWindow.SetActive(true);
      });
      break;
    case skTeleport:
      SwitchState(msTeleport, [this] {
        // The skill may have come from the item list or the skill list; the position of whichever
        // exists is saved so Cancel in UpdateTeleport can restore it.
        if (ItemWindow.Exists()) {
          ItemTop = ItemWindow.TopRow;
          ItemCursor = ItemWindow.Index;
        }
        if (SkillWindow.Exists()) {
          SkillTop = SkillWindow.TopRow;
          SkillCursor = SkillWindow.Index;
        }
        ItemWindow.Release();
        SkillWindow.Release();
        TeleportWindow.Setup();
      });
      break;
    case skEscape: {
      system.PlaySound(skill.Sound);
      // Escape pays its cost before the move, with no target step and no chance to cancel.
      PayCost();
      TKelgTeleportItem escape;
      escape.Assign(game.Teleport.EscapePoint());
      TeleportAndShowMap(escape);
      break;
    }
    case skSwitch:
      system.PlaySound(skill.Sound);
      PayCost();
      system.SetSwitch(skill.SwitchId, 1);
      game.Map.RefreshEvents();
      CloseToMap();
      break;
    default: break;
  }
}

void TKelMenuScene::TeleportAndShowMap(const TKelgTeleportItem& destination) {
  // The menu is closed first, which resets it and makes the map current; then the party moves, the
  // map's characters are refreshed for the new place and the map fades in.
  CloseToMapFast();
  TeleportTo(Program.SaveData->Party, destination);
  TKelScene& field = *Program.Scenes[scField];
  if (auto* map = dynamic_cast<TKelFieldScene*>(&field)) map->RefreshCharacters();
  field.FadeIn(kMapShowFadeStep);
}

void TKelMenuScene::PayCost() {
  TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  // With an item, one use of it is spent and no MP is charged.
  if (ItemId != 0) {
    party.SpendItemUse(ItemId);
    return;
  }
  if (TKelgPlayerItem* user = ChosenMember())
    user->LoseMp(user->SkillCost(Program.DataBase->KelSkill.ById(SkillId)));
}

void TKelMenuScene::UseSkill() {
  TKelgSystem& system = System();
  TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  const TKelDataBase& db = *Program.DataBase;
  const TKelSkillItem& skill = db.KelSkill.ById(SkillId);
  TKelgPlayerItem* user = nullptr;
  if (ItemId != 0) {
    user = MenuItemUser(party, db.KelItem.ById(ItemId));
    // Reaching here with an item means it was usable now, so there should be a member able to use
    // it; when there is none, an assertion is thrown.
    if (user == nullptr) throw EKelAssertion("LS_Menu", __LINE__);
  } else {
    user = ChosenMember();
    // This is checked again on each use, because earlier uses in the same target window may have
    // used up the MP.
    if (user == nullptr || !user->CanUseSkill(SkillId)) {
      system.PlaySystemSound(ssBuzzer);
      return;
    }
  }
  bool effect = false;
  switch (skill.Scope) {
    case ssSelf: effect = MenuSkillOnTarget(skill, *user, *user); break;
    case ssOneAlly:
      if (TKelgPlayerItem* target = party.Member(TargetWindow.Index)) effect = MenuSkillOnTarget(skill, *user, *target);
      break;
    case ssAllAllies:
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TKelgPlayerItem* target = party.Member(i)) effect |= MenuSkillOnTarget(skill, *user, *target);
      break;
    // Any other scope has no effect here and ends with the buzzer.
    default: break;
  }
  if (!effect) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  if (const TKelAnimationItem* animation = db.KelAnimation.Find(skill.Animation)) {
    // Only the first timing of the animation that has a sound is played, as the sound of the use.
    for (int i = 0; i < animation->Timings.Count(); ++i) {
      const TKelSound& sound = animation->Timings.ItemAt(i)->Sound;
      if (sound.Name == kNoSound) continue;
      system.PlaySound(sound);
      break;
    }
  }
  // The cost is paid only after an effect, and the target window stays open for another use.
  if (ItemId != 0) party.SpendItemUse(ItemId);
  else user->LoseMp(user->SkillCost(skill));
  TargetWindow.Refresh();
}

void TKelMenuScene::UpdateTeleport() {
  TeleportWindow.Update();
  TKelgSystem& system = System();
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    TeleportWindow.Release();
    // Cancel returns to whichever list the teleport skill came from, keeping its saved position.
    if (ItemId != 0) SwitchState(msItemList, [this] { OpenItemList(true); });
    else SwitchState(msSkillList, [this] { OpenSkillList(true); });
    return;
  }
  if (!input.Triggered(ibDecide)) return;
  TKelgTeleport& list = Program.SaveData->Teleport;
  // A cursor past the known destinations, such as on an empty list, gives the buzzer.
  if (TeleportWindow.Index >= list.DestinationCount()) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  system.PlaySound(Program.DataBase->KelSkill.ById(SkillId).Sound);
  PayCost();
  TKelgTeleportItem destination;
  destination.Assign(list.Destination(TeleportWindow.Index));
  TeleportAndShowMap(destination);
}

void TKelMenuScene::UpdateEquipment() {
  EquipWindow.Update();
  // A request to step to another member is carried out between a fade out and a fade in; Finished
  // returns to the main state.
  if (EquipWindow.MemberStepRequest != 0) {
    FadeOut(kMenuFadeStep);
    EquipWindow.ChangeMember(EquipWindow.MemberStepRequest);
    FadeIn(kMenuFadeStep);
  } else if (EquipWindow.Finished) {
    EquipWindow.Release();
    BackToMain();
  }
}

void TKelMenuScene::UpdateQuit() {
  EndWindow.Update();
  TKelgSystem& system = System();
  const TMultiInput& input = *Program.Input;
  if (input.Triggered(ibDecide)) {
    system.PlaySystemSound(ssDecision);
    // Choice 0 fades the music out, closes the menu and raises the reset back to the title.
    if (EndWindow.Index == 0) {
      system.FadeOutMusic(kQuitMusicFadeMs);
      CloseToMapFast();
      Program.Draw->RaiseReset();  // back to the title
    }
    EndWindow.Release();
    BackToMain();
  } else if (input.Triggered(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    EndWindow.Release();
    BackToMain();
  }
}

void TKelMenuScene::Draw() {
  if (!Started) return;
  TVantraBoard& board = BackBuffer();
  board.FillRect({0, 0, 320, 240}, System().Graphic().BackgroundColor());
  // Only the windows of the current state are drawn, on top of the background colour.
  switch (State) {
    case msMain:
      CommandWindow.Draw(board);
      GoldWindow.Draw(board);
      StatusWindow.Draw(board);
      break;
    case msItemList: ItemWindow.Draw(board); break;
    case msItemTarget:
    case msSkillTarget: TargetWindow.Draw(board); break;
    case msSkillList: SkillWindow.Draw(board); break;
    case msTeleport: TeleportWindow.Draw(board); break;
    case msEquipment: EquipWindow.Draw(board); break;
    case msQuit: EndWindow.Draw(board); break;
  }
}

void TKelMenuScene::DumpState(nlohmann::json& state) const {
  // Nothing is recorded until Start has run, because the windows do not exist before that.
  if (!Started) return;
  nlohmann::json& menu = state["Menu"];
  menu = {{"State", State}, {"ItemId", ItemId}, {"SkillId", SkillId}, {"CommandIndex", CommandWindow.Index}};
  // The cursor of the window in front.
  int index = 0;
  switch (State) {
    // In the main state the cursor is the command's, unless a member is being chosen.
    case msMain: index = CommandWindow.Active ? CommandWindow.Index : StatusWindow.Index; break;
    case msItemList: index = ItemWindow.Index; break;
    case msItemTarget:
    case msSkillTarget: index = TargetWindow.Index; break;
    case msSkillList: index = SkillWindow.Index; break;
    case msTeleport: index = TeleportWindow.Index; break;
    case msEquipment:
      // Equipment reports the candidate cursor while one is being chosen, else the slot, together
      // with the hero being equipped.
      index = EquipWindow.ChoosingCandidate() ? EquipWindow.Index : EquipWindow.Slot();
      menu["HeroId"] = EquipWindow.HeroId;
      break;
    case msQuit: index = EndWindow.Index; break;
  }
  menu["Index"] = index;
}
