// Map commands: teleports, the hero's vehicles, events placed and found on
// the map, character transparency, flashes and move routes, and the map's
// tile set, panorama, encounter rate and tiles.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/LD_MoveRoute.h"
#include "data/StreamUtils.h"
#include "script/LGD_ScripterCommands.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LS_Field.h"

namespace {

// Each flash colour channel of FlashCharacter is clamped to 0..31, so a parameter of 40 sends 31
// and -3 sends 0.
constexpr int kFlashChannelMax = 31;
// ChangeTile accepts tile numbers 0 to 143 only; a from or to value outside that range drops the
// whole command.
constexpr int kLastTileIndex = 143;
// Parameters 0 to 3 of a move route line name the character and its settings; every parameter from
// index 4 on is one byte of the encoded route.
constexpr int kFirstRouteParameter = 4;

// Needs both a hero and its field scene, and drops the teleport without either. The request is
// made first, and only a scripter that is not a TKelgRegularScripter goes on to carry it out at
// once.
void TransferHero(TKelgBaseScripter& scripter, int mapId, int x, int y) {
  TKelgParty* hero = MapHero(scripter);
  TKelFieldScene* field = hero != nullptr ? hero->Field() : nullptr;
  if (field == nullptr) return;
  field->RequestTransfer(mapId, x, y);
  // A parallel script leaves the move to the end of the frame.
  if (dynamic_cast<TKelgRegularScripter*>(&scripter) != nullptr) return;
  // Taken before DoTransfer so a change of map can be told from a move within the same map; only a
  // real map change zeroes every frame's EventId.
  const int oldMap = hero->MapId;
  field->DoTransfer();
  // The events that called us are gone with their map.
  if (hero->MapId != oldMap)
    for (int i = 0; i < scripter.Frames.Count(); ++i) scripter.Frames.ItemAt(i)->EventId = 0;
}

// A map event by number, 10005 the frame's own; a missing one fails as the
// event list does.
TKelgMapEvent& MapEvent(TKelgBaseScripter& scripter, const TKelgScriptData& frame, std::int32_t reference) {
  // For chrThisEvent the frame's own EventId is used, so a frame whose EventId was zeroed by
  // TransferHero matches no event because of the id > 0 test.
  const std::int32_t id = reference == chrThisEvent ? frame.EventId : reference;
  if (TKelgParty* hero = MapHero(scripter))
    for (const auto& event : hero->World().Events)
      if (event->Key == id && id > 0) return static_cast<TKelgMapEvent&>(*event);
  // Reached both when no hero is found and when no event has that key; nothing has been changed
  // before the throw.
  throw EKelInvalid("Invalid Event!");
}

}  // namespace

// Asks the host for chrHero; a character that is not a TKelgParty yields nullptr, which each map
// command here treats as nothing to do.
TKelgParty* MapHero(const TKelgBaseScripter& scripter) {
  return dynamic_cast<TKelgParty*>(scripter.Services().Host.ResolveCharacter(chrHero, 0));
}

std::pair<std::int32_t, std::int32_t> PositionOperand(const TKelgBaseScripter& scripter, std::int32_t selector,
                                                      std::int32_t x, std::int32_t y) {
  // Selector 0 takes x and y as given; any other value reads them as variable numbers, so selector
  // 1 with x 5 and y 6 returns the values of variables 5 and 6.
  if (selector == 0) return {x, y};
  const TKelgSystem& system = scripter.Services().System;
  return {system.Variable(x), system.Variable(y)};
}

void Teleport(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Parameters 0, 1 and 2 are map number, x and y, used as literal values.
  TransferHero(scripter, line.Param(0), line.Param(1), line.Param(2));
}

// Stores the hero's map, x and y in the variables named by parameters 0, 1 and 2, in that order;
// TeleportToMemorised reads the same three variables back.
void MemoriseLocation(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr) return;
  TKelgSystem& system = scripter.Services().System;
  system.SetVariable(line.Param(0), hero->MapId);
  system.SetVariable(line.Param(1), hero->X);
  system.SetVariable(line.Param(2), hero->Y);
}

void TeleportToMemorised(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelgSystem& system = scripter.Services().System;
  TransferHero(scripter, system.Variable(line.Param(0)), system.Variable(line.Param(1)),
               system.Variable(line.Param(2)));
}

// The map interpreter then waits until the step on or off has ended.
void BoardOrLeaveVehicle(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  if (TKelgParty* hero = MapHero(scripter)) hero->BoardOrLeave();
}

void SetVehicleLocation(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgParty* hero = MapHero(scripter);
  const std::int32_t kind = line.Param(0);
  // Kinds 0 to 2 select one of the map's vehicles; any other kind, or no hero, leaves every
  // vehicle as it is.
  if (hero == nullptr || kind < 0 || kind > 2) return;
  std::int32_t mapId = line.Param(2), x = line.Param(3), y = line.Param(4);
  // A nonzero parameter 1 turns map, x and y into variable numbers whose values are read from the
  // system state.
  if (line.Param(1) != 0) {
    const TKelgSystem& system = scripter.Services().System;
    mapId = system.Variable(mapId);
    x = system.Variable(x);
    y = system.Variable(y);
  }
  TKelgShip& vehicle = hero->World().Vehicle(kind);
  // The ridden vehicle goes where its rider goes.
  if (hero->Aboard && hero->RiddenVehicle() == &vehicle)
    hero->TransferTo(mapId, x, y);
  else
    vehicle.SetPosition(mapId, x, y);
}

void SetEventLocation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgMapEvent& event = MapEvent(scripter, frame, line.Param(0));
  const auto [x, y] = PositionOperand(scripter, line.Param(1), line.Param(2), line.Param(3));
  event.SetPosition(0, x, y);
}

void SwapEventLocations(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgMapEvent& first = MapEvent(scripter, frame, line.Param(0));
  // Both events are resolved before either moves, so a missing second event throws with the first
  // still in place.
  TKelgMapEvent& second = MapEvent(scripter, frame, line.Param(1));
  // The first event's position is saved because the next call overwrites it; swapping an event
  // with itself leaves it where it was.
  const int firstX = first.X, firstY = first.Y;
  first.SetPosition(0, second.X, second.Y);
  second.SetPosition(0, firstX, firstY);
}

void GetTerrainNumber(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr) return;
  const auto [x, y] = PositionOperand(scripter, line.Param(0), line.Param(1), line.Param(2));
  // Positions come through PositionOperand with parameter 0 as selector; the terrain found there
  // goes into the variable named by parameter 3.
  scripter.Services().System.SetVariable(line.Param(3), hero->World().TerrainAt(x, y));
}

void GetEventNumber(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr) return;
  const auto [x, y] = PositionOperand(scripter, line.Param(0), line.Param(1), line.Param(2));
  // Same operands as GetTerrainNumber; the event number found at the tile is stored in the
  // variable of parameter 3.
  scripter.Services().System.SetVariable(line.Param(3), hero->World().EventIdAt(x, y));
}

void HeroTransparency(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Parameter 0 of zero hides the hero; any other value shows him.
  if (TKelgParty* hero = MapHero(scripter)) hero->SetHidden(line.Param(0) == 0);
}

void FlashCharacter(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgCharacter* character = scripter.ResolveCharacter(line.Param(0), frame);
  // The duration from parameter 5, in tenths, is converted before the character lookup because the
  // wait below uses it even when no character is found.
  const int frames = TenthsToFrames(line.Param(5));
  if (character != nullptr) {
    auto channel = [&line](int index) { return std::clamp(line.Param(index), 0, kFlashChannelMax); };
    character->SetFlash(channel(1), channel(2), channel(3), channel(4), frames);
  }
  // The wait is at least one frame, so a zero-length flash with the wait flag set still holds the
  // script for one frame.
  if (line.Param(6) != 0) scripter.WaitFrames = std::max(1, frames);
}

void SetMoveRoute(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelgCharacter* character = scripter.ResolveCharacter(line.Param(0), frame);
  if (character == nullptr) return;
  // The vehicle being ridden moves with its rider: he takes the route.
  if (TKelgParty* hero = MapHero(scripter); hero != nullptr && hero->Aboard && hero->RiddenVehicle() == character)
    character = hero;
  std::vector<std::uint8_t> bytes;
  // Only the low byte of each parameter is kept: a parameter of 300 becomes 44.
  for (std::size_t i = kFirstRouteParameter; i < line.Params.size(); ++i)
    bytes.push_back(static_cast<std::uint8_t>(line.Params[i] & 0xFF));
  TKelMoveRoute route;
  route.SetRouteData(bytes.data(), bytes.size());
  // Parameters 2 and 3 pass as two flags and parameter 1 is passed as given, alongside the decoded
  // commands.
  character->SetRoute(route.Commands, line.Param(2) != 0, line.Param(3) != 0, line.Param(1));
}

void ChangeTileSet(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  if (TKelgParty* hero = MapHero(scripter)) hero->World().SetChipSet(line.Param(0));
}

void ChangePanorama(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgParty* hero = MapHero(scripter);
  if (hero == nullptr) return;
  TKelgMap& map = hero->World();
  // The speeds are brought into -8..8 by the map.
  map.SetPanoramaScroll(line.Param(0) != 0, line.Param(1) != 0, line.Param(2) != 0, line.Param(3), line.Param(4) != 0,
                        line.Param(5));
  // The scroll settings are applied before the panorama name from line.Text.
  map.SetPanorama(line.Text);
}

void ChangeEncounterRate(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  // Below 0 there is no rate; 0 already means no encounters.
  if (TKelgParty* hero = MapHero(scripter)) hero->World().SetEncounterSteps(std::max(line.Param(0), 0));
}

void ChangeTile(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgParty* hero = MapHero(scripter);
  const std::int32_t layer = line.Param(0), from = line.Param(1), to = line.Param(2);
  // A layer or tile the chip set does not have changes nothing.
  if (hero == nullptr || (layer != 0 && layer != 1) || from < 0 || from > kLastTileIndex || to < 0 ||
      to > kLastTileIndex)
    return;
  hero->World().ReplaceTile(layer, from, to);
}
