#pragma once
// Name entry.

#include "shell/LS_Scene.h"

class TKelNameScene : public TKelScene {
public:
  explicit TKelNameScene(TKelProgram& program) : TKelScene(program) { Reset(); }
  // Until the name entry's screen is built it closes at once.
  void Update() override { SwitchTo(scField); }
  void Draw() override { BackBuffer().FillRect({0, 0, 320, 240}, {0, 0, 0}); }

  // Inputs, filled by the name-entry command.
  int HeroId = 0;
  int TablePage = 0;
  bool ShowCurrentName = false;
};
