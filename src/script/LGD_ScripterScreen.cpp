// Screen commands: erasing and showing the screen, tint, flash, shake, the
// camera's pan, weather, the twenty pictures and animations on the map.

#include <algorithm>
#include <cstdint>

#include "script/LGD_ScripterCommands.h"
#include "state/LGD_System.h"
#include "ui/GameMessageWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LS_Field.h"

namespace {

// Tint and picture tone channels are clamped to 0..200.
constexpr int kToneMax = 200;
// Screen flash channels are clamped to 0..31.
constexpr int kFlashChannelMax = 31;
constexpr int kLastTransition = 20;  // every kind from here on draws nothing
// Picture effect power is clamped to -1000..1000.
constexpr int kEffectPowerMax = 1000;
// Pan distances beyond any map's size; kept so that the camera's target stays small.
constexpr int kPanTilesMax = 500;

// Gives nullptr without a hero; the screen commands then change nothing, but may still wait.
TKelgScreen* Screen(const TKelgBaseScripter& scripter) {
  TKelgParty* hero = MapHero(scripter);
  return hero != nullptr ? &hero->World().Screen() : nullptr;
}

// Picture 1..20 of the line's first parameter; nil for any other number,
// which the picture commands ignore.
TKelgPictureItem* Picture(const TKelgBaseScripter& scripter, std::int32_t number) {
  TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr || number < 1 || number > kPictureCount) return nullptr;
  return &hero->World().Pictures().Item(number);
}

// A transition kind of the command: negative ones take the teleport's.
std::uint8_t TransitionKind(const TKelgBaseScripter& scripter, std::int32_t kind, TKelTransitionSlot teleport) {
  // A negative kind reads the system's transition for the given teleport slot; others are capped,
  // so 35 becomes 20.
  if (kind < 0) return scripter.Services().System.Transition(teleport);
  return static_cast<std::uint8_t>(std::min(kind, kLastTransition));
}

void WaitIfAsked(TKelgBaseScripter& scripter, std::int32_t wait, int frames) {
  // Waits only when asked, and then for at least one frame, so a zero duration still waits 1.
  if (wait != 0) scripter.WaitFrames = std::max(1, frames);
}

// Parameters 5 and 6, 8 to 11 and 12 and 13 of the show and move commands.
TKelPictureLook PictureLook(const TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  // Position uses parameter 1 as selector for parameters 2 and 3; magnification, transparency and
  // tones are clamped, and an effect other than rotation or wave becomes none.
  const auto [x, y] = PositionOperand(scripter, line.Param(1), line.Param(2), line.Param(3));
  TKelPictureLook look;
  look.X = x;
  look.Y = y;
  look.Magnification = std::clamp(line.Param(5), 0, kPictureMagnificationMax);
  look.Transparency = std::clamp(line.Param(6), 0, 100);
  look.Red = std::clamp(line.Param(8), 0, kToneMax);
  look.Green = std::clamp(line.Param(9), 0, kToneMax);
  look.Blue = std::clamp(line.Param(10), 0, kToneMax);
  look.Saturation = std::clamp(line.Param(11), 0, kToneMax);
  look.Effect = line.Param(12) == peRotation || line.Param(12) == peWave ? line.Param(12) : peNone;
  look.EffectPower = std::clamp(line.Param(13), -kEffectPowerMax, kEffectPowerMax);
  return look;
}

}  // namespace

void EraseScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // The message is released before the field is checked, so it happens even when the screen stays
  // as it is.
  scripter.Services().Message.Release();
  TKelgParty* hero = MapHero(scripter);
  TKelFieldScene* field = hero != nullptr ? hero->Field() : nullptr;
  // Already black: no transition at all.
  if (field == nullptr || field->ScreenDark()) return;
  // Parameter 0 chooses the transition; a negative value takes the teleport's erase setting.
  field->EraseScreen(TransitionKind(scripter, line.Param(0), tsTeleportErase));
}

void ShowScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().Message.Release();
  TKelgParty* hero = MapHero(scripter);
  // Negative kinds take the teleport's show setting; the message is released even without a field.
  if (TKelFieldScene* field = hero != nullptr ? hero->Field() : nullptr)
    field->ShowScreen(TransitionKind(scripter, line.Param(0), tsTeleportShow));
}

void TintScreen(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // The duration is computed before the screen lookup because the wait uses it either way.
  const int frames = TenthsToFrames(line.Param(4));
  if (TKelgScreen* screen = Screen(scripter)) {
    auto tone = [&line](int index) { return std::clamp(line.Param(index), 0, kToneMax); };
    // Parameters 0 to 3 are the four tone values, each clamped to 0..200.
    screen->SetTint(tone(0), tone(1), tone(2), tone(3), frames);
  }
  WaitIfAsked(scripter, line.Param(5), frames);
}

void FlashScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const int frames = TenthsToFrames(line.Param(4));
  if (TKelgScreen* screen = Screen(scripter)) {
    auto channel = [&line](int index) { return std::clamp(line.Param(index), 0, kFlashChannelMax); };
    // Parameters 0 to 3, each clamped to 0..31; parameter 4 is the duration in tenths and
    // parameter 5 the wait flag.
    screen->SetFlash(channel(0), channel(1), channel(2), channel(3), frames);
  }
  WaitIfAsked(scripter, line.Param(5), frames);
}

void ShakeScreen(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const int frames = TenthsToFrames(line.Param(2));
  // Strength and speed from parameters 0 and 1 pass unclamped.
  if (TKelgScreen* screen = Screen(scripter)) screen->SetShake(line.Param(0), line.Param(1), frames);
  WaitIfAsked(scripter, line.Param(3), frames);
}

void PanScreen(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr) return;
  // Modes 0 and 1 only set whether the camera follows, and return without a wait; mode 2 pans in
  // direction 0..3 by up to 500 tiles at speed parameter 3, and mode 3 pans back at that speed.
  switch (line.Param(0)) {
    case 0: hero->CameraFollows = false; return;
    case 1: hero->CameraFollows = true; return;
    case 2: {
      const std::int32_t direction = line.Param(1);
      // A direction outside 0..3 drops the command, wait included.
      if (direction < 0 || direction > 3) return;
      hero->Pan(direction, std::clamp(line.Param(2), 0, kPanTilesMax), line.Param(3));
      break;
    }
    case 3: hero->PanBack(line.Param(3)); break;
    default: return;
  }
  // The wait takes the pan's remaining frames, which may be 0.
  if (line.Param(4) != 0) scripter.WaitFrames = hero->PanFramesLeft();
}

void SetWeather(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  if (TKelgScreen* screen = Screen(scripter)) screen->SetWeather(line.Param(0), line.Param(1));
}

void ShowPicture(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Parameters 4 and 7 pass as two flags alongside the look.
  if (TKelgPictureItem* picture = Picture(scripter, line.Param(0)))
    picture->Show(line.Text, PictureLook(scripter, line), line.Param(4) != 0, line.Param(7) != 0);
}

void MovePicture(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // The duration is parameter 14 and the wait flag parameter 15; an invalid picture number still
  // waits.
  const int frames = TenthsToFrames(line.Param(14));
  if (TKelgPictureItem* picture = Picture(scripter, line.Param(0))) picture->Move(PictureLook(scripter, line), frames);
  WaitIfAsked(scripter, line.Param(15), frames);
}

void ErasePicture(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  if (TKelgPictureItem* picture = Picture(scripter, line.Param(0))) picture->Erase();
}

void ShowMapAnimation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgScreen* screen = Screen(scripter);
  if (screen == nullptr) return;
  // chrThisEvent targets the frame's own event; parameter 3 passes as a flag.
  const std::int32_t target = line.Param(1) == chrThisEvent ? frame.EventId : line.Param(1);
  screen->ShowAnimation(line.Param(0), target, line.Param(3) != 0);
  // An animation without frames does not hold the script.
  if (line.Param(2) != 0) scripter.WaitFrames = screen->AnimationLength();
}
