#pragma once
// The save and load screen: a help line and fifteen slots, three shown at a
// time with a smooth scroll; saving writes the chosen slot and returns,
// loading replaces the game by the slot's and goes on on the map.

#include <array>
#include <memory>
#include <string>

#include "graphics/VantraSheet.h"
#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

class TKelgSaveHeader;

inline constexpr int kSaveFileSlots = 15;

// One slot: its number, and from the slot's header the leader and the faces.
class TKelSaveFileWindow : public TKelWindow {
public:
  using TKelWindow::TKelWindow;

  struct TWords {
    std::string Slot, Level, Hp;  // vocabulary 148, 128, 129
  };
  // Set up at (0, 0) for slot n with the header read for it.
  void SetupSlot(int slot, const TKelgSaveHeader& header, const TWords& words, bool saving,
                 const AssetFolders& folders);
  void Draw(TVantraBoard& target) override;
  bool HoldsGame() const { return SaveTime > 0; }

  std::array<TVantraSheet, 4> FaceSheets;
  int SlotNumber = 0;
  double SaveTime = 0;
};

class TKelSaveFileScene : public TKelScene {
public:
  explicit TKelSaveFileScene(TKelProgram& program);
  void Reset() override;
  void Update() override;
  void Draw() override;

  TKelSaveFileWindow& SlotWindow(int slot) { return *SlotWindows[slot - 1]; }

  TKelHelpWindow HelpWindow;
  std::array<std::unique_ptr<TKelSaveFileWindow>, kSaveFileSlots> SlotWindows;
  bool Opened = false;
  // Set by the caller: save (main menu, event command) or load (title).
  bool IsSaving = false;
  // After saving or cancelling a save, the main menu instead of the map.
  bool ReturnToMenu = false;
  int TopSlot = 1;
  int CurrentSlot = 1;
  int BlinkCount = 0;
  // Pixels of the smooth scroll still to run, -64..64.
  int ScrollOffset = 0;

private:
  void Open();
  void Close();
  void MoveTo(int slot);
  void SaveHere();
  void LoadHere();
  // A save or load that failed, on the player's problem lines.
  void Report(const std::string& text) const;
  // The scene id to return to after a save or a cancel.
  TKelSceneId Caller() const;
};
