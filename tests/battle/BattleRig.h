#pragma once
// The demo's program on a test machine whose clock the rig owns: the battle
// scene is driven by hand, its blocking sequences wait real frames, and every
// frame waited records the four battle lines on screen.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/LS_Battle.h"
#include "common/Replay.h"
#include "common/TestPlatform.h"
#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "shell/GameMain.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "state/LGD_SaveData.h"

class BattleRig : public ::testing::Test {
protected:
  struct Shown {
    std::uint64_t Frame;
    std::array<std::string, TKelBattleMessageWindow::kLines> Lines;
  };

  BattleRig() {
    options.headless = true;
    options.seed = 1;
    machine.OnSleep = [this](TestPlatform&) { OnFrame(); };
    form = std::make_unique<TFormKelGameMain>(machine, options);
    form->SetFolders({DemoGame(), {}});
    form->FormCreate();
    form->FormShow();
    Game().NewGame();
  }
  ~BattleRig() override { form->FormCloseQuery(); }

  const TKelProgram& Program() const { return form->GetProgram(); }
  TKelgSaveData& Game() const { return *Program().SaveData; }
  TKelDataBase& DataBase() const { return *Program().DataBase; }
  TKelRandom& Random() const { return *Program().Random; }
  TKelBattleScene& Scene() const { return static_cast<TKelBattleScene&>(*Program().Scenes[scBattle]); }
  TKelgPlayerItem& Hero(int position) const { return *Game().PartyInfo.Member(position); }
  TKelgMonsterItem& Enemy(int position) const { return Game().Monster.Monster(position); }
  std::uint64_t Now() const { return Program().Draw->FramesDone(); }

  // Troop 1 made of these enemies, all in a row.
  void SetTroop(const std::vector<int>& enemies) {
    TKelMonGroupItem& troop = DataBase().KelMonGroup.ById(1);
    troop.Members.Clear();
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      TKelMonGroupMonsterItem& member = troop.Members.Add();
      member.MonsterId = enemies[i];
      member.X = 40 + static_cast<int>(i) * 60;
      member.Y = 100;
    }
  }
  // The troop on the field and the battle scene's state set, without its start sequence.
  void EnterBattle(const std::vector<int>& enemies) {
    SetTroop(enemies);
    Game().Monster.SetupTroop(1);
    Game().System.SceneId = scBattle;
    Scene().BattleMessage.ResetLines();
    Scene().MessageLine = 0;
  }
  // The battle as the main loop runs it, from its start, until it leaves or `frames` pass.
  void Play(int troopId, int frames) {
    Scene().TroopId = troopId;
    Game().System.SceneId = scBattle;
    TVantraDraw& draw = *Program().Draw;
    const std::uint64_t end = Now() + static_cast<std::uint64_t>(frames);
    while (Game().System.SceneId == scBattle && Now() < end) {
      Program().Input->Poll();
      Scene().Update();
      if (Game().System.SceneId != scBattle) break;
      Scene().Draw();
      draw.Present();
      draw.WaitNextFrame();
    }
  }

  // When a text first stood on a line: (frame, line, text).
  struct Appearance {
    std::uint64_t Frame;
    int Line;
    std::string Text;
  };
  std::vector<Appearance> Appearances() const {
    std::vector<Appearance> found;
    std::array<std::string, TKelBattleMessageWindow::kLines> before{};
    for (const Shown& shown : Log) {
      for (int i = 0; i < TKelBattleMessageWindow::kLines; ++i)
        if (!shown.Lines[i].empty() && shown.Lines[i] != before[i]) found.push_back({shown.Frame, i, shown.Lines[i]});
      before = shown.Lines;
    }
    return found;
  }
  // Every text shown, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Appearance& a : Appearances()) texts.push_back(a.Text);
    return texts;
  }

  // Decide pressed every `interval` frames while the rig runs (0: never).
  int PressEvery = 0;
  std::vector<Shown> Log;
  TestPlatform machine;
  TKelLaunchOptions options;
  std::unique_ptr<TFormKelGameMain> form;

private:
  // The clock is asked many times a frame; the first ask of a frame records it.
  void OnFrame() {
    if (form == nullptr || form->GetProgram().SaveData == nullptr || form->GetProgram().Draw == nullptr) return;
    if (!Log.empty() && Log.back().Frame == Now()) return;
    Shown shown{Now(), {}};
    for (int i = 0; i < TKelBattleMessageWindow::kLines; ++i)
      shown.Lines[i] = Scene().BattleMessage.Exists() ? Scene().BattleMessage.Line(i) : std::string();
    Log.push_back(shown);
    if (PressEvery <= 0) return;
    if (Now() % static_cast<std::uint64_t>(PressEvery) == 0) machine.Press(Key::Return);
    else machine.Release(Key::Return);
  }
};
