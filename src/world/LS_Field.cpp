/*
 * Runs the field scene. Update advances one map frame in a fixed order: it clears each character's
 * Updated flag, then runs common events, characters, the message window, the timer, the screen,
 * the scripter and the panorama, and then carries out any pending transfer. When the system's
 * scene id has left scField it fades out. Draw paints the map view, the message window and the
 * timer, or clears the back buffer while the hero has no map. RequestTransfer only records a
 * destination, which DoTransfer later applies between the teleport erase and show transitions.
 * StartBattle and CheckGameOver stage the hand-over to another scene by setting system.SceneId;
 * Inn runs its own fades and music wait.
 */
#include "world/LS_Field.h"

#include "battle/LS_Battle.h"
#include "graphics/VantraDraw.h"
#include "script/LGD_Scripter.h"
#include "shell/Melvox.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"
#include "ui/GameMessageWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/MapView.h"

namespace {
constexpr int kFieldFadeStep = 10;
constexpr int kSlowFadeStep = 3;
constexpr int kMessageClosingDrawStep = 7;
// Transition value that means none: the erase step is skipped when the system reports it.
constexpr std::uint8_t kNoTransition = 20;
// Inn music handling: the current tune fades over 800 ms, and the inn tune is waited on for at
// most 600 frames.
constexpr int kInnMusicFadeMs = 800;
constexpr int kInnMusicMaxFrames = 600;
// Frames the game-over wait gives the message window to close.
constexpr int kMessageCloseMaxFrames = 60;
constexpr int kTimerX = 4;
constexpr int kTimerY = 4;
// The timer's y when a message window sits at the top of the screen.
constexpr int kTimerLowY = 220;
}  // namespace

// Clearing Shown makes the next Update fade the scene in again.
void TKelFieldScene::Reset() {
  TKelScene::Reset();
  Shown = false;
  ForceDrawFlag = false;
  TransferPending = false;
  TransferMapId = TransferX = TransferY = 0;
}

void TKelFieldScene::Update() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgMap& map = game.Map;
  // A hero with map id 0 has entered no map yet, so nothing runs.
  if (map.Hero().MapId == 0) return;
  if (!Shown) {
    FadeIn(kFieldFadeStep);
    Shown = true;
  }
  // Every flag is cleared before common events and character updates run, in the same order
  // RefreshCharacters uses.
  for (int i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i).Updated = false;
  game.CommonEvents.Update(game.System, game.ScriptServices());
  for (int i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i).Update();
  TKelMessageWindow& message = *Program.MessageWindow;
  message.Update();
  // The timer's shown second changed: pages may depend on it.
  if (game.PartyInfo.UpdateTimer()) map.RefreshEvents();
  game.Screen.Update();
  if (game.Scripter) game.Scripter->UpdateFrame();
  map.Panorama().UpdateFrame();
  // Runs after the scripter's frame, so a transfer requested during this frame's updates happens
  // in the same frame.
  DoTransfer();
  // True only on the frame the message window's close step is 7; Draw resets it.
  ForceDrawFlag = message.CloseStep == kMessageClosingDrawStep;
  // Another scene was chosen during this frame. Clearing Shown means that coming back to the field
  // fades in.
  if (System().SceneId != scField) {
    FadeOut(kFieldFadeStep);
    Shown = false;
  } else if (Program.Flags.IsTestPlay && Program.Input->KeyHeld(Key::F9)) {
    SwitchTo(scDebug);
  }
}

void TKelFieldScene::Draw() {
  ForceDrawFlag = false;
  TKelgMap& map = Program.SaveData->Map;
  if (map.Hero().MapId == 0) {
    BackBuffer().Clear();
    return;
  }
  DrawMapView(map, BackBuffer());
  TKelMessageWindow& message = *Program.MessageWindow;
  message.Draw(BackBuffer());
  const TKelgPartyInfo& party = Program.SaveData->PartyInfo;
  if (party.TimerVisible != 0) {
    // Out of the way of a message window at the top.
    const int y = message.Exists() && message.Position == 0 ? kTimerLowY : kTimerY;
    System().Graphic().DrawTimer(BackBuffer(), kTimerX, y, party.TimerFrames);
  }
}

TKelScene::TFocus TKelFieldScene::TransitionFocus() const {
  const TKelgParty& hero = Program.SaveData->Map.Hero();
  return {hero.ScreenX(), hero.ScreenY()};
}

bool TKelFieldScene::ScreenDark() { return BackBuffer().Brightness == 0; }

void TKelFieldScene::RequestTransfer(int mapId, int x, int y) {
  TransferPending = true;
  TransferMapId = mapId;
  TransferX = x;
  TransferY = y;
}

void TKelFieldScene::DoTransfer() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgParty& hero = game.Party;
  if (!TransferPending || hero.Leaving) return;
  Program.MessageWindow->Close();
  // Read before erasing: a dark screen skips both the erase and the show, and only the hero's
  // animation is reset.
  const bool dark = ScreenDark();
  const std::uint8_t erase = System().Transition(tsTeleportErase);
  if (!dark && erase != kNoTransition) {
    hero.ResetAnimation();
    EraseScreen(erase);
  }
  // Cleared before TransferTo, so a request made while the new map settles stays pending for the
  // next call.
  TransferPending = false;
  const int oldMap = hero.MapId;
  hero.TransferTo(TransferMapId, TransferX, TransferY);
  // The screen flash is cleared only when the map actually changed.
  if (hero.MapId != oldMap) game.Screen.SetFlash(0, 0, 0, 0, 0);
  if (dark) hero.ResetAnimation();
  // Events are refreshed before the show transition, so they are already in place when the screen
  // appears.
  RefreshCharacters();
  if (!dark) ShowScreen(System().Transition(tsTeleportShow));
}

void TKelFieldScene::RefreshCharacters() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgMap& map = game.Map;
  for (const auto& event : map.Events) event->Updated = false;
  game.CommonEvents.Update(game.System, game.ScriptServices());
  for (const auto& event : map.Events) event->Update();
}

void TKelFieldScene::StartBattle() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgSystem& system = System();
  Program.MessageWindow->Close();
  if (system.Transition(tsTeleportErase) != kNoTransition) game.Party.ResetAnimation();
  WaitFrame();
  // Remembers the field music so it can be resumed after the battle.
  system.BattleReturnMusic.AssignFields(system.CurrentMusic);
  MelvoxStopSound();
  system.PlaySystemSound(ssBattleStart);
  system.PlayMusic(system.Music(TKelgSystem::msBattle), false);
  system.FaceName.clear();
  const bool dark = ScreenDark();
  // Tells the battle scene whether the field was dark; if the slot is not a TKelBattleScene the
  // cast yields null and this is skipped.
  if (auto* battle = dynamic_cast<TKelBattleScene*>(Program.Scenes[scBattle])) battle->StartedDark = dark;
  if (!dark) FlashScreen();
  EraseScreen(system.Transition(tsBattleStartErase));
  system.SceneId = scBattle;
}

void TKelFieldScene::Inn() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgSystem& system = System();
  // Copied before the fade, because PlayMusic below replaces the current music.
  TKelMusic remembered;
  remembered.AssignFields(system.CurrentMusic);
  system.FadeOutMusic(kInnMusicFadeMs);
  Program.MessageWindow->Close();
  game.Party.ResetAnimation();
  FadeOut(kSlowFadeStep);
  system.PlayMusic(system.Music(TKelgSystem::msInn), true);
  // Empty member slots are skipped.
  for (int i = 0; i < game.PartyInfo.MemberCount(); ++i)
    if (TKelgPlayerItem* member = game.PartyInfo.Member(i)) member->FullRecovery();
  TVantraDraw& draw = *Program.Draw;
  // Presents frames while the inn tune plays without looping, for at most 600 frames, so a missing
  // or looping tune cannot hold the scene.
  for (int frame = 0; frame < kInnMusicMaxFrames && MelvoxGetMusicPlaying() != 0 && MelvoxGetMusicLooping() == 0;
       ++frame) {
    draw.Present();
    draw.WaitNextFrame();
  }
  system.PlayMusic(remembered, true);
  FadeIn(kSlowFadeStep);
}

void TKelFieldScene::CheckGameOver() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgPartyInfo& party = game.PartyInfo;
  // An empty party never causes a game over.
  if (party.MemberCount() == 0) return;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (const TKelgPlayerItem* member = party.Member(i); member != nullptr && member->IsAlive()) return;
  TKelgSystem& system = System();
  // A game over is staged only from the field scene.
  if (system.SceneId != scField) return;
  // Called from inside a running command: only the message window is let
  // run while it closes; the interpreter that called us is not re-entered.
  TKelMessageWindow& message = *Program.MessageWindow;
  message.Close();
  // Waits at most 60 frames, even if the window never reports it is gone.
  for (int frame = 0; frame < kMessageCloseMaxFrames && message.Exists(); ++frame) {
    message.Update();
    WaitFrame();
  }
  system.PlayMusic(system.Music(TKelgSystem::msGameOver), true);
  system.SceneId = scGameOver;
  FadeOut(kSlowFadeStep);
}
