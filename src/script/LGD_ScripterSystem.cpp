// System and audio commands: the game-wide settings that override the
// database's (system music and sounds, system graphic, transitions, vehicle
// graphics), the permissions of the menu functions, the teleport and escape
// destinations, music, sound effects and movies.

#include <algorithm>

#include "battle/LGD_Unit.h"
#include "data/LD_DataBase.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Assets.h"
#include "shell/Melvox.h"
#include "state/LGD_System.h"
#include "world/LGD_Ship.h"
#include "world/LGD_Teleport.h"

namespace {

// The command's music slots, in its order: battle first, no title.
constexpr TKelgSystem::TMusicSlot kMusicSlots[] = {
    TKelgSystem::msBattle, TKelgSystem::msVictory, TKelgSystem::msInn,      TKelgSystem::msBoat,
    TKelgSystem::msShip,   TKelgSystem::msAirship, TKelgSystem::msGameOver,
};
// Vehicle numbers 0 to 2 are accepted; ChangeVehicleGraphic adds the number to chrBoat to pick the
// character reference.
constexpr int kVehicleCount = 3;
// Script values beyond these place a movie nowhere on the screen anyway; the
// bound keeps the rectangle's arithmetic in range.
constexpr int kMovieCoordinateLimit = 100000;

// Reads four consecutive parameters from index first: fade-in, volume, tempo, balance, with the
// name taken from the line's text. With first 1, parameters 1 to 4 are used and parameter 0 is
// left for the slot.
void ReadMusic(TKelMusic& music, const TKelEventScriptLine& line, int first) {
  music.Name = line.Text;
  music.FadeIn = line.Param(first);
  music.Volume = line.Param(first + 1);
  music.Tempo = line.Param(first + 2);
  music.Balance = line.Param(first + 3);
}

// Same layout as ReadMusic without the fade-in: three parameters from index first.
void ReadSound(TKelSound& sound, const TKelEventScriptLine& line, int first) {
  sound.Name = line.Text;
  sound.Volume = line.Param(first);
  sound.Tempo = line.Param(first + 1);
  sound.Balance = line.Param(first + 2);
}

// Any nonzero first parameter counts as allowed, so 2 or -1 both store 1.
std::uint8_t Allowed(const TKelEventScriptLine& line) { return line.Param(0) != 0 ? 1 : 0; }

// Null when the scripter has no battler services; the teleport commands then do nothing.
TKelgTeleport* TeleportList(const TKelgBaseScripter& scripter) {
  const TKelgUnitServices* battlers = scripter.Services().Battlers;
  return battlers != nullptr ? battlers->Teleport : nullptr;
}

// Wave output back, the system sounds reserved again, and the current music
// from its beginning: after every movie, played or not.
void AfterMovie(TKelgSystem& system) {
  // Undoes PlayMovie's MelvoxTermWave before anything that plays through wave output.
  MelvoxInitWave();
  system.ReserveSystemSounds();
  // A local copy carries the zeroed fade-in, so CurrentMusic keeps its own fade-in value.
  TKelMusic music;
  music.AssignFields(system.CurrentMusic);
  music.FadeIn = 0;
  system.PlayMusic(music, true);
}

}  // namespace

void ChangeVehicleGraphic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  const int vehicle = line.Param(0);
  // Out-of-range vehicle numbers are ignored, so only the three vehicle references are ever
  // resolved.
  if (vehicle < 0 || vehicle >= kVehicleCount) return;
  // The cast yields null when the reference resolves to nothing or to a character that is not a
  // TKelgShip; the command then does nothing.
  auto* ship = dynamic_cast<TKelgShip*>(scripter.ResolveCharacter(chrBoat + vehicle, frame));
  if (ship == nullptr) return;
  ship->SetGraphicOverride(line.Text, line.Param(1));
  ship->RefreshGraphic();
}

void ChangeSystemMusic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const int slot = line.Param(0);
  // Slot 0 is msBattle and slot 6 msGameOver; 7 or a negative slot is ignored.
  if (slot < 0 || slot >= static_cast<int>(std::size(kMusicSlots))) return;
  TKelMusic music;
  // Parameter 0 holds the slot, so the music fields start at 1.
  ReadMusic(music, line, 1);
  scripter.Services().System.SetMusic(kMusicSlots[slot], music);
}

void ChangeSystemSound(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const int slot = line.Param(0);
  // The slot number is cast straight to TKelSystemSound once it lies within 0 to
  // kSystemSoundCount-1.
  if (slot < 0 || slot >= kSystemSoundCount) return;
  TKelSound sound;
  ReadSound(sound, line, 1);
  scripter.Services().System.SetSystemSound(static_cast<TKelSystemSound>(slot), sound);
}

void ChangeSystemGraphic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.SetSystemGraphic(line.Text, line.Param(0), line.Param(1));
}

void ChangeScreenTransition(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const int slot = line.Param(0);
  // Slots outside 0 to kTransitionSlotCount-1 are ignored; the transition value is then narrowed
  // to a byte, so 300 would be stored as 44.
  if (slot < 0 || slot >= kTransitionSlotCount) return;
  // Stored as the byte the save keeps.
  scripter.Services().System.SetTransition(static_cast<TKelTransitionSlot>(slot),
                                           static_cast<std::uint8_t>(line.Param(1)));
}

void PlayMusic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelMusic music;
  // Unlike ChangeSystemMusic there is no slot, so the fields start at parameter 0.
  ReadMusic(music, line, 0);
  scripter.Services().System.PlayMusic(music, false);
}

void FadeOutMusic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.FadeOutMusic(line.Param(0));
}

void MemoriseMusic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  TKelgSystem& system = scripter.Services().System;
  // Only the current music's fields are copied; nothing is played or stopped.
  system.MemorizedMusic.AssignFields(system.CurrentMusic);
}

void PlayMemorisedMusic(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  TKelgSystem& system = scripter.Services().System;
  // The fade-in is zeroed on the stored memorised music itself, so later replays of it also start
  // without a fade.
  system.MemorizedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorizedMusic, false);
}

void PlaySoundEffect(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // The kNoSound name stops sound through MelvoxStopSound instead of playing anything; the
  // parameters are not read.
  if (line.Text == kNoSound) {
    MelvoxStopSound();
    return;
  }
  TKelSound sound;
  ReadSound(sound, line, 0);
  scripter.Services().System.PlaySound(sound);
}

void PlayMovie(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgSystem& system = scripter.Services().System;
  // Wave music shares the output the movie needs; other music plays on.
  const std::string musicPath = system.MusicPath(system.CurrentMusic.Name);
  // Only when a path is found and the file starts with RIFF is the music faded out, with argument
  // 0.
  if (!musicPath.empty() && IsRiffFile(musicPath)) system.FadeOutMusic(0);
  // A nonzero Param(0) makes parameters 1 and 2 variable numbers whose values give x and y; width
  // and height are always taken literally.
  const bool fromVariables = line.Param(0) != 0;
  const int x = fromVariables ? system.Variable(line.Param(1)) : line.Param(1);
  const int y = fromVariables ? system.Variable(line.Param(2)) : line.Param(2);
  // For example x 250000 becomes 100000, and a width of -5 becomes 0.
  const auto coordinate = [](int value) { return std::clamp(value, -kMovieCoordinateLimit, kMovieCoordinateLimit); };
  const auto extent = [](int value) { return std::clamp(value, 0, kMovieCoordinateLimit); };
  // Wave output is shut before the host plays the movie and is restarted by AfterMovie.
  MelvoxTermWave();
  try {
    scripter.Services().Host.PlayMovie(line.Text, coordinate(x), coordinate(y), extent(line.Param(3)),
                                       extent(line.Param(4)));
  } catch (...) {
    AfterMovie(system);
    throw;
  }
  AfterMovie(system);
}

void TeleportDestinations(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgTeleport* teleport = TeleportList(scripter);
  if (teleport == nullptr) return;
  // A Param(0) of 0 sets a destination from parameters 1 to 5, with Param(4) as a flag; any other
  // value removes the destination numbered by Param(1).
  if (line.Param(0) == 0)
    teleport->SetDestination(line.Param(1), line.Param(2), line.Param(3), line.Param(4) != 0, line.Param(5));
  else
    teleport->RemoveDestination(line.Param(1));
}

void EnableTeleport(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.TeleportAllowed = Allowed(line);
}

void EscapeDestination(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Same layout as a set destination, shifted down by one because there is no mode parameter.
  if (TKelgTeleport* teleport = TeleportList(scripter))
    teleport->SetEscapePoint(line.Param(0), line.Param(1), line.Param(2), line.Param(3) != 0, line.Param(4));
}

void EnableEscape(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.EscapeAllowed = Allowed(line);
}

void EnableSaving(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.SaveAllowed = Allowed(line);
}

void EnableMainMenu(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.Services().System.MenuAllowed = Allowed(line);
}
