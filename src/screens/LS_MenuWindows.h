#pragma once
// The main menu's own windows: the party's status rows (the main screen's and
// the target chooser's), the teleport destinations, the equipment screen with
// its parameter and slot windows, and the quit question.

#include <array>
#include <cstdint>
#include <string>

#include "state/LGD_Player.h"
#include "ui/GameWindows.h"

class TKelDataBase;
class TKelMapTree;
class TKelgSaveData;

// What the menu's windows read and change of the game.
struct TKelMenuGame {
  TKelgSaveData& Game;
  const TKelDataBase& DataBase;
  const TKelMapTree* MapTree;
};

inline constexpr int kMenuRowHeight = 58;

// The main screen's party: one 58-pixel row per member, faces drawn over.
class TKelMenuStatusWindow1 : public TKelWindow {
public:
  TKelMenuStatusWindow1(const TKelWindowServices& services, const TKelMenuGame& game);
  void Setup();
  void Refresh() override;
  void Draw(TVantraBoard& target) override;

private:
  const TKelMenuGame& Menu;
};

// How the target chooser's cursor covers the party.
enum TKelTargetMode : std::uint8_t { tmOneMember, tmWholeParty, tmUserOnly };

// The target chooser: the party's rows and two info windows on the left
// (what is used, and how many are held or what it costs).
class TKelMenuStatusWindow2 : public TKelWindow {
public:
  TKelMenuStatusWindow2(const TKelWindowServices& services, const TKelMenuGame& game);
  // userRow: the row of the member who uses the skill (tmUserOnly).
  void Setup(TKelTargetMode mode, int userRow);
  // Fills the info windows: an item (itemId > 0) or a skill.
  void SetSubject(std::int32_t itemId, std::int32_t skillId);
  void Refresh() override;
  void Release() override;
  void Draw(TVantraBoard& target) override;

  TKelWindow InfoWindow1;
  TKelWindow InfoWindow2;

private:
  void FillInfo();
  const TKelMenuGame& Menu;
  std::int32_t ItemId = 0;
  std::int32_t SkillId = 0;
};

// The teleport destinations in key order, by their maps' names.
class TKelTeleportWindow : public TKelWindow {
public:
  TKelTeleportWindow(const TKelWindowServices& services, const TKelMenuGame& game);
  void Setup();
  void DrawItem(int x, int y, int index) override;
  std::string DestinationName(int index) const;

private:
  const TKelMenuGame& Menu;
};

class TKelEquipWindow;

// The hero's name and four parameters, and while a candidate is tried the
// values it would give.
class TKelEquipSubWindow1 : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  void Setup(TKelEquipWindow& owner);
  void Refresh() override;
  // Compares the current values with those in `after` (attack, defence, mind, agility).
  void ShowPreview(const std::array<std::int32_t, 4>& after);

private:
  void DrawValues(const std::array<std::int32_t, 4>* after);
  TKelEquipWindow* Owner = nullptr;
};

// The five equipment slots with what is worn in them.
class TKelEquipSubWindow2 : public TKelWindow {
public:
  using TKelWindow::TKelWindow;
  void Setup(TKelEquipWindow& owner);
  void Refresh() override;

private:
  TKelEquipWindow* Owner = nullptr;
};

// The equipment screen: it runs itself while open (slot choice, candidate
// choice with preview, member cycling) and closes on Cancel.
class TKelEquipWindow : public TKelWindow {
public:
  TKelEquipWindow(const TKelWindowServices& services, const TKelMenuGame& game);
  void Setup(std::int32_t heroId);
  void Update() override;
  void Release() override;
  void Draw(TVantraBoard& target) override;
  void DrawItem(int x, int y, int index) override;

  TKelgPlayerItem& Hero() const;
  const TKelMenuGame& Game() const { return Menu; }
  // The four parameters now, as the parameter window shows them.
  std::array<std::int32_t, 4> Parameters() const;
  // The parameters with the candidate at `index` in the current slot; the
  // hero's equipment is left as it was.
  std::array<std::int32_t, 4> PreviewParameters(int index);
  int Slot() const { return SlotWindow.Index; }
  bool ChoosingCandidate() const { return Active; }
  // Moves to the previous (-1) or next (+1) member of the party, wrapping.
  void ChangeMember(int step);

  std::int32_t HeroId = 0;
  TKelHelpWindow HelpWindow;
  TKelEquipSubWindow1 ParameterWindow;
  TKelEquipSubWindow2 SlotWindow;
  // Left or right asked for another member; the scene fades around ChangeMember.
  int MemberStepRequest = 0;
  // Cancel on the slot window: the screen is done.
  bool Finished = false;

private:
  void SetupCandidates();
  std::int32_t CandidateAt(int index) const;
  void UpdateHelp();
  void ShowPreview();
  void LeaveCandidates(bool equip);

  const TKelMenuGame& Menu;
  std::array<std::uint16_t, kEquipmentSlots> Remembered{};
};

// "Quit the game?" and its yes/no choice, centred.
class TKelEndWindow : public TKelWindow {
public:
  TKelEndWindow(const TKelWindowServices& services, const TKelMenuGame& game);
  void Setup();
  void Release() override;
  void Update() override;
  void Draw(TVantraBoard& target) override;

  TKelWindow QuestionWindow;

private:
  const TKelMenuGame& Menu;
};

// Colour of a parameter the candidate would give: 2 higher, 3 lower, 0 the same.
int EquipPreviewColor(std::int32_t now, std::int32_t after);
