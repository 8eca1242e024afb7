#pragma once
// The main menu: items, skills, equipment, save and quit, one screen per
// state with a fade between them.

#include <cstdint>

#include "screens/LS_MenuWindows.h"
#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

class TKelItemItem;
class TKelSkillItem;
class TKelgPartyInfo;
class TKelgPlayerItem;
class TKelgTeleportItem;
class TKelgUnitItem;

class TKelMenuScene : public TKelScene {
  // What the windows read; made before them.
  TKelMenuGame Game;

public:
  enum TMenuState : std::uint8_t {
    msMain, msItemList, msItemTarget, msSkillList, msSkillTarget, msTeleport, msEquipment, msQuit,
  };

  explicit TKelMenuScene(TKelProgram& program);
  TKelMenuScene(const TKelMenuScene&) = delete;
  TKelMenuScene& operator=(const TKelMenuScene&) = delete;
  void Reset() override;
  void Draw() override;
  void Update() override;
  void DumpState(nlohmann::json& state) const override;

  bool Started = false;
  TMenuState State = msMain;
  TKelWindow CommandWindow;
  TKelGoldWindow GoldWindow;
  TKelMenuStatusWindow1 StatusWindow;
  TKelMenuStatusWindow2 TargetWindow;
  TKelItemWindow ItemWindow;
  TKelSkillWindow SkillWindow;
  TKelTeleportWindow TeleportWindow;
  TKelEquipWindow EquipWindow;
  TKelEndWindow EndWindow;
  int ItemTop = 0, ItemCursor = 0;
  int SkillTop = 0, SkillCursor = 0;
  std::int32_t ItemId = 0;
  std::int32_t SkillId = 0;

private:
  void Start();
  void ClearScreen();
  void CloseToMap();
  void CloseToMapFast();
  void BackToMain();
  // Fades out, lets `open` set the new state's windows up, fades in.
  template <class Open>
  void SwitchState(TMenuState state, Open open);
  void OpenItemList(bool restore);
  void OpenSkillList(bool restore);

  void UpdateMain();
  void UpdateItemList();
  void UpdateItemTarget();
  void UpdateSkillList();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateQuit();

  void RunSkill();
  void UseSkill();
  void PayCost();
  void TeleportAndShowMap(const TKelgTeleportItem& destination);
  TKelTargetMode TargetModeOf(const TKelItemItem* item, const TKelSkillItem* skill) const;
  // The chosen member of the main screen; nil when the party has none there.
  TKelgPlayerItem* ChosenMember() const;
};

// ---- The rules of using things on the map ----

// A medicine on one member; true when it did anything.
bool MenuMedicine(const TKelItemItem& item, TKelgPlayerItem& member);
// A skill used by `user` on one target; true when it did anything.
bool MenuSkillOnTarget(const TKelSkillItem& skill, const TKelgUnitItem& user, TKelgUnitItem& target);
// Who uses a special item: the highest level among the members who may use
// it and can act, the first of equals; nil when nobody may.
TKelgPlayerItem* MenuItemUser(const TKelgPartyInfo& party, const TKelItemItem& item);
