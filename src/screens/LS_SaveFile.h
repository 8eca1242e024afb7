#pragma once
// The save and load screen.

#include "shell/LS_Scene.h"
#include "shell/MultiInput.h"

class TKelSaveFileScene : public TKelScene {
public:
  explicit TKelSaveFileScene(TKelProgram& program) : TKelScene(program) { Reset(); }
  void Reset() override {
    TKelScene::Reset();
    IsSaving = false;
    ReturnToMenu = false;
  }
  // Until the screen is built, Cancel goes back to whoever called it.
  void Update() override {
    if (!Program.Input->Triggered(ibCancel)) return;
    System().PlaySystemSound(ssCancel);
    SwitchTo(!IsSaving ? scTitle : ReturnToMenu ? scMenu : scField);
  }
  void Draw() override { BackBuffer().FillRect({0, 0, 320, 240}, {0, 0, 0}); }

  bool IsSaving = false;      // set by the caller: saving, not loading
  bool ReturnToMenu = false;  // set by the caller: the main menu opened it
};
