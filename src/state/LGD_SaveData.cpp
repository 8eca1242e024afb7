/*
 * Builds and wires the run-time objects of one game. The constructor hands the characters the map,
 * and one shared Battlers record is filled right after construction for the heroes, party and
 * troop. ConnectInterpreters adds the script interpreters later, once a message window exists.
 * ClearAll resets every object; NewGame clears, places the party at the map tree's start or a test
 * start, applies the test presets, loads the map and checks a test cell against its size.
 * DumpState gathers each object's own dump, plus the party, vehicles, save-file screen and battle,
 * into one JSON object.
 */
#include "state/LGD_SaveData.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "battle/LS_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "screens/LS_SaveFile.h"
#include "script/LGD_Scripter.h"
#include "shell/KelProgram.h"
#include "world/LGD_ScriptHost.h"
#include "shell/StateText.h"

// The characters and the map refer to each other: each is handed the others
// by reference here and uses them only after construction.
TKelgSaveData::TKelgSaveData(TKelProgram& program) : TKelgSaveData(program, nullptr) {}

// Members are built in declaration order, not list order: Party, the ships and Map receive
// references to Map and Panorama before those exist. Program is declared last, so every
// initializer reads the parameter, not the member.
TKelgSaveData::TKelgSaveData(TKelProgram& program, std::shared_ptr<TKelGameFonts> fonts)
    : System(*program.DataBase, program.Folders, program.Draw, std::move(fonts)),
      Party(MapOfThisGame()),
      Boat(MapOfThisGame(), vkBoat),
      Ship(MapOfThisGame(), vkShip),
      Airship(MapOfThisGame(), vkAirship),
      MessageLines(program.MessagePool),
      Player(Battlers),
      PartyInfo(Battlers, &program.Folders),
      Map(program, System, Screen, Picture, Panorama, Party, {&Boat, &Ship, &Airship}),
      Panorama(program.Folders, Map),
      Monster(Battlers),
      Program(program) {
  Picture.SetFolders(&program.Folders);
  // Battlers is filled only here, after Player, PartyInfo and Monster were built holding its
  // reference; they must not read it in their constructors.
  ConnectBattlers(program);
}

TKelgSaveData::~TKelgSaveData() = default;

// Each call replaces the host, services and both interpreters.
void TKelgSaveData::ConnectInterpreters(TKelMessageWindow& window, TKelMessagePool& pool) {
  Host = std::make_unique<TKelgWorldScriptHost>(Program, *this);
  Services = std::make_unique<TKelScriptServices>(
      TKelScriptServices{System, *Program.Input, *Program.DataBase, window, pool, *Host, &Battlers});
  Scripter = std::make_unique<TKelgScripter>(*Services);
  BattleScripter = std::make_unique<TKelgBattleScripter>(*Services);
  // Both interpreters and the common events share the one Services object owned here.
  CommonEvents.Services = Services.get();
  // The map's callbacks capture this and reach Scripter and Host, which are set just above.
  Map.MainScripterIdle = [this] { return !Scripter->IsRunning(); };
  Map.RefreshEvents = [this] { Host->RefreshEvents(); };
}

void TKelgSaveData::ConnectBattlers(TKelProgram& program) {
  Battlers.DataBase = program.DataBase;
  Battlers.Random = program.Random;
  Battlers.System = &System;
  Battlers.Party = &PartyInfo;
  Battlers.Heroes = &Player;
  Battlers.Troop = &Monster;
  Battlers.Teleport = &Teleport;
  Battlers.MapHero = &Party;
  Battlers.Screen = &Screen;
  Battlers.Folders = &program.Folders;
  Battlers.Messages = &MessageLines;
}

void TKelgSaveData::ClearAll() {
  Header.Clear();
  System.Clear();
  Screen.Clear();
  Picture.Reset();
  Party.Clear();
  Boat.Clear();
  Ship.Clear();
  Airship.Clear();
  Player.Reset();
  PartyInfo.NewGame();
  Teleport.Reset();
  Map.Clear();
  Panorama.Clear();
  Monster.Clear();
  CommonEvents.Reset(*Program.DataBase);
  // The interpreters are null until ConnectInterpreters, so a clear before it skips them.
  if (Scripter) Scripter->Clear();
  if (BattleScripter) BattleScripter->Clear();
}

void TKelgSaveData::NewGame() {
  ClearAll();
  const TKelMapStartPosition& start = Program.MapTree->StartPosition;
  // The tree's start is required even when a test start overrides it, since this check comes
  // first.
  if (start.PartyMapId <= 0) throw std::runtime_error("Create Start Party Position");
  const TKelTestStart& test = Program.Flags.TestStart;
  if (test.MapId != 0) {
    const auto* node = Program.MapTree->Find(test.MapId);
    // A test map must be a map node of the tree; a missing id or a non-map node raises.
    if (node == nullptr || static_cast<const TKelMapTreeItem*>(node)->NodeType != ntMap)
      throw std::runtime_error("--start: map " + std::to_string(test.MapId) + " is not in the map tree");
    Party.SetPosition(test.MapId, test.X, test.Y);
  } else {
    Party.SetPosition(start.PartyMapId, start.PartyX, start.PartyY);
  }
  // The presets are set before the map loads, after the position is chosen.
  ApplyTestStart();
  Map.LoadMap(true);
  if (test.MapId != 0) {
    const TKelMap& map = *Program.Map;
    // The size is known only after LoadMap fills Program.Map: on a 20 x 15 map, x 20 or y 15
    // raises.
    if (test.X < 0 || test.Y < 0 || test.X >= map.Width || test.Y >= map.Height)
      throw std::runtime_error("--start: cell " + std::to_string(test.X) + "," + std::to_string(test.Y) +
                               " is outside map " + std::to_string(test.MapId) + " (" + std::to_string(map.Width) +
                               " x " + std::to_string(map.Height) + ")");
  }
  Party.EnterMapSettings();
  Party.RefreshGraphic();
}

// The switches, variables and party a test play was asked to begin with.
void TKelgSaveData::ApplyTestStart() {
  const TKelTestStart& test = Program.Flags.TestStart;
  for (const auto& [id, on] : test.Switches) System.SetSwitch(id, on ? 1 : 0);
  for (const auto& [id, value] : test.Variables) System.SetVariable(id, value);
  if (test.Party.empty()) return;
  // Every requested hero is checked before the party changes, so an unknown id leaves the party as
  // it was.
  for (std::int32_t hero : test.Party)
    if (Program.DataBase->KelPlayer.Find(hero) == nullptr)
      throw std::runtime_error("--party: hero " + std::to_string(hero) + " is not in the database");
  while (PartyInfo.MemberCount() > 0) PartyInfo.RemoveMember(PartyInfo.Members.front());
  for (std::int32_t hero : test.Party) PartyInfo.AddMember(hero);
}

void TKelgSaveData::DumpState(nlohmann::json& state) const {
  System.DumpState(state);
  state["SaveSlot"] = SaveSlot;
  // The save-file block appears only while that scene exists and is open; Slots holds one flag per
  // slot window.
  if (const auto* screen = dynamic_cast<const TKelSaveFileScene*>(Program.Scenes[scSaveFile]); screen && screen->Opened) {
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& window : screen->SlotWindows) slots.push_back(window->HoldsGame());
    state["SaveFile"] = {{"IsSaving", screen->IsSaving},     {"ReturnToMenu", screen->ReturnToMenu},
                         {"CurrentSlot", screen->CurrentSlot}, {"TopSlot", screen->TopSlot},
                         {"ScrollOffset", screen->ScrollOffset}, {"Slots", slots}};
  }
  Map.DumpState(state);
  Screen.DumpState(state);
  Picture.DumpState(state);
  PartyInfo.DumpState(state);
  if (Scripter) Scripter->DumpState(state);
  state["Party"] = {{"MapId", Party.MapId},         {"X", Party.X},
                    {"Y", Party.Y},                 {"Direction", Party.Direction},
                    {"Facing", Party.Facing},       {"VehicleType", Party.VehicleType},
                    {"EncounterCount", Party.EncounterCount}};
  AddRecordFields(Party, state["Party"]);
  const std::pair<const char*, const TKelgShip*> vehicles[] = {{"Boat", &Boat}, {"Ship", &Ship}, {"Airship", &Airship}};
  for (const auto& [name, vehicle] : vehicles) {
    state[name] = {{"MapId", vehicle->MapId}, {"X", vehicle->X}, {"Y", vehicle->Y}};
    AddRecordFields(*vehicle, state[name]);
  }
  // Adds the battle only when that scene slot holds a battle scene.
  if (const auto* battle = dynamic_cast<const TKelBattleScene*>(Program.Scenes[scBattle])) battle->DumpState(state);
}
