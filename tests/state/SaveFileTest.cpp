#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_MapEvent.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> FileBytes(const fs::path& path) { return ReadWholeFile(path.string()); }

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The dump without what may differ between a game and its save read back.
nlohmann::json Comparable(nlohmann::json state) {
  state.erase("frames");
  state.erase("SaveSlot");
  return state;
}

// A game with something in every object a save holds.
void PlaySome(TKelgSaveData& game) {
  game.NewGame();
  TKelgSystem& system = game.System;
  system.SetSwitch(3, 1);
  system.SetVariable(7, -123456);
  system.FrameCount = 4321;
  system.SaveAllowed = 0;
  game.Screen.TintRed = 55.5;
  game.Screen.Weather = 2;
  game.Screen.AnimationPlaying = 1;
  game.Picture.Get(3).Name = "Sky";
  game.Picture.Get(3).Angle = 12.25;
  game.Party.CameraTargetX = 1000;
  game.Party.EncounterCount = 17;
  game.Boat.SetPosition(1, 4, 4);
  game.Airship.Flying = true;
  game.PartyInfo.AddGold(777);
  game.PartyInfo.AddItem(1, 3);
  game.PartyInfo.CountVictory();
  game.PartyInfo.CountEscape();
  game.PartyInfo.SetTimer(90);
  if (TKelgPlayerItem* leader = game.PartyInfo.Member(0)) {
    leader->SetName("Saved");
    leader->HP = 1;
  }
  game.Teleport.SetDestination(1, 10, 9, true, 5);
  game.Teleport.SetEscapePoint(1, 2, 3, false, 0);
  game.Map.ReplaceTile(0, 4, 9);
  game.Map.SetEncounterSteps(30);
  auto& event = *game.Map.Events.front();
  event.X += 1;
  event.Direction = 3;
  event.Facing = 3;
  event.Active = false;
  game.Scripter->PushFrame(event.Key, *static_cast<TKelgMapEvent&>(event).PageScript(), true);
  game.Scripter->TopFrame()->LineIndex = 1;
  game.Scripter->WaitingKey = 1;
  game.Scripter->KeyVariable = 300;
  game.Map.RefreshEvents();
}

}  // namespace

TEST(SaveFile, ASaveReadBackGivesTheSameGameExceptTheVictoryCount) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  PlaySome(game);
  const nlohmann::json before = demo.form->DumpState();
  ASSERT_EQ(game.Save(7), TKelSaveResult::Saved) << game.LastError;
  EXPECT_TRUE(fs::exists(copy.Folder / "Save07.ksd"));
  const std::vector<std::uint8_t> written = FileBytes(copy.Slot(7));

  game.NewGame();
  ASSERT_TRUE(game.Load(7)) << game.LastError;
  nlohmann::json after = demo.form->DumpState();
  EXPECT_EQ(after["SaveSlot"], 7);
  EXPECT_EQ(Comparable(after), Comparable(before));
  EXPECT_EQ(game.PartyInfo.VictoryCount, 0);
  EXPECT_EQ(game.PartyInfo.EscapeCount, 1);
  EXPECT_EQ(game.Scripter->KeyVariable, 300);
  // Everything read back writes the same bytes again.
  EXPECT_EQ(game.EncodeSave(false), written);
}
