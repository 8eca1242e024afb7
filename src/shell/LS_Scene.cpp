/*
 * Gives each scene its access to the shared TKelProgram and the blocking brightness effects.
 * FadeIn, FadeOut and FlashScreen set the back buffer's Brightness and call WaitFrame once per
 * step. WaitFrame draws and presents only when not too far behind, then waits for the next frame.
 * Each effect ends with a full draw and present, then flushes the input.
 */
#include "shell/LS_Scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "graphics/VantraDraw.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

TKelScene::TKelScene(TKelProgram& program) : Program(program) {}

void TKelScene::Reset() {
  OldScreen.Clear();
  NewScreen.Clear();
}

TKelWindowServices TKelScene::WindowServices() {
  TKelgSystem& system = System();
  return {system.Graphic(), *Program.Input, system};
}

void TKelScene::LoadGamePicture(TVantraSheet& sheet, std::string_view folder, const std::string& name) {
  const std::string path = FindAsset(Program.Folders, name, folder, kImageExtensions, false);
  if (path.empty()) throw std::runtime_error(AssetProblemText(Program.Folders, name, folder, kImageExtensions));
  sheet.LoadFromFile(path, true);
}

TVantraBoard& TKelScene::BackBuffer() { return Program.Draw->Board; }
TKelgSystem& TKelScene::System() { return Program.SaveData->System; }
void TKelScene::SwitchTo(TKelSceneId scene) { System().SceneId = scene; }

void TKelScene::WaitFrame() {
  TVantraDraw& draw = *Program.Draw;
  // Drawing is skipped while the lag is at least half the maximum, so a late run catches up; with
  // a maximum of 10, frames are drawn only below 5.
  if (draw.GetLag() < draw.GetMaxLag() / 2) {
    Draw();
    draw.Present();
  }
  draw.WaitNextFrame();
}

void TKelScene::FadeIn(double step) {
  TVantraBoard& board = BackBuffer();
  // The level is kept as a double so that fractional steps add up: step 2.5 from 0 gives 2, 5, 7,
  // 10.
  double level = board.Brightness;
  while (board.Brightness < 100) {
    level += step;
    board.Brightness = std::min(static_cast<int>(std::trunc(level)), 100);
    WaitFrame();
  }
  Draw();
  Program.Draw->Present();
  Program.Input->Flush();
}

void TKelScene::FadeOut(double step) {
  TVantraBoard& board = BackBuffer();
  double level = board.Brightness;
  while (board.Brightness > 0) {
    level -= step;
    board.Brightness = std::max(static_cast<int>(std::trunc(level)), 0);
    WaitFrame();
  }
  Draw();
  Program.Draw->Present();
  Program.Input->Flush();
}

void TKelScene::FlashScreen() {
  TVantraBoard& board = BackBuffer();
  for (int flash = 0; flash < 2; ++flash) {
    for (int j = 0; j <= 9; ++j) {
      // Ten frames from 200 down to 110, twice.
      board.Brightness = 200 - 10 * j;
      WaitFrame();
    }
  }
  board.Brightness = 100;
  Draw();
  Program.Draw->Present();
  Program.Input->Flush();
}
