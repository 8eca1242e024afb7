/*
 * Runs the debug screen as a lazily built window showcase, which is dropped on Cancel before
 * leaving the scene.
 */
#include "screens/LS_Debug.h"

#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

void TKelDebugScene::Reset() {
  TKelScene::Reset();
  Showcase.reset();
}

void TKelDebugScene::Update() {
  // The showcase is built on the first update after a reset, so every visit starts fresh.
  if (!Showcase) Showcase = std::make_unique<TKelWindowShowcase>(Program.Folders, *Program.Input);
  Showcase->Update();
  if (Program.Input->Triggered(ibCancel)) {
    Showcase.reset();
    // Back to the battle it was opened from, else to the map.
    SwitchTo(Program.SaveData->Monster.Count() > 0 ? scBattle : scField);
  }
}

void TKelDebugScene::Draw() {
  TVantraBoard& board = BackBuffer();
  board.FillRect({0, 0, 320, 240}, {0, 0, 0});
  if (Showcase) Showcase->Draw(board);
}
