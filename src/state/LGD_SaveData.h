#pragma once
// Every run-time object of a game in play, created together and cleared as
// one for a fresh start.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_SaveHeader.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Party.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Teleport.h"

struct TKelProgram;
struct TKelScriptServices;
class TKelgScripter;
class TKelgBattleScripter;
class TKelgWorldScriptHost;
class TKelMessageWindow;
class TKelMessagePool;

inline constexpr int kSaveSlotCount = 15;
inline constexpr const char* kSaveMagic = "KelSaveData";

enum class TKelSaveResult {
  Saved,
  // The save folder could not be written: the game went to the per-user folder.
  SavedElsewhere,
  // Nothing written; the slot's old file is whole.
  Failed,
};

class TKelgSaveData {
public:
  // Needs the database, the folders and the screen component of the program.
  explicit TKelgSaveData(TKelProgram& program);
  // A second object set beside the game's, reading the game's fonts.
  TKelgSaveData(TKelProgram& program, std::shared_ptr<TKelGameFonts> fonts);
  ~TKelgSaveData();

  // The interpreters need the message window, which is made after the game
  // state; until this is called no script runs.
  void ConnectInterpreters(TKelMessageWindow& window, TKelMessagePool& pool);
  // Nil until the interpreters are connected.
  const TKelScriptServices* ScriptServices() const { return Services.get(); }

  // Every object back to its initial state, in creation order.
  void ClearAll();
  // A fresh game: everything cleared, the party at the map tree's start
  // (or where a test play was asked to begin, with its preset values).
  void NewGame();
  // The game state for the state dump: the system state, the map and the party.
  void DumpState(nlohmann::json& state) const;

  void ApplyTestStart();

  // ---- Save files (slots 1..15) ----
  // Where the slot is written: "SaveNN.ksd" in the save folder.
  std::filesystem::path SaveFileName(int slot) const;
  // Encodes the game and replaces the slot's file at once; a failure leaves
  // the old file whole and says why in LastError.
  TKelSaveResult Save(int slot);
  // The slot's game in place of this one. False, with the game untouched and
  // LastError saying why, when the file is missing, damaged or truncated: it
  // is first decoded into a fresh object set.
  bool Load(int slot);
  // The slot's file would load: read and decoded into a fresh object set.
  // False with LastError saying why.
  bool CheckSlot(int slot);
  // The slot's header alone into Header; false with a cleared header when the
  // file is missing or its header cannot be read.
  bool ReadHeader(int slot);
  // The save file's bytes; with a stamp the header is built from the party first.
  std::vector<std::uint8_t> EncodeSave(bool stampHeader);
  // Decodes a save into a fresh object set beside this game and encodes that
  // set again; raises what is wrong. The running game is not touched.
  std::vector<std::uint8_t> CheckSave(std::span<const std::uint8_t> bytes, const std::string& fileName) const;
  // The folder saves go to now.
  std::filesystem::path SaveFolderNow() const;

  TKelgSaveHeader Header;
  TKelgSystem System;
  TKelgScreen Screen;
  TKelgPicture Picture;
  TKelgParty Party;
  TKelgShip Boat;
  TKelgShip Ship;
  TKelgShip Airship;
  // What the heroes, the party and the enemies reach of the rest of the game.
  TKelgUnitServices Battlers;
  TKelgPoolLines MessageLines;
  TKelgPlayer Player;
  TKelgPartyInfo PartyInfo;
  TKelgTeleport Teleport;
  TKelgMap Map;
  TKelgPanorama Panorama;
  TKelgMonster Monster;
  TKelgCommonEvent CommonEvents;
  // The map's foreground interpreter.
  std::unique_ptr<TKelgScripter> Scripter;
  // The interpreter of the troop's battle pages.
  std::unique_ptr<TKelgBattleScripter> BattleScripter;

  // The last slot saved or loaded; 0 before any.
  int SaveSlot = 0;
  std::string LastError;

private:
  void ConnectBattlers(TKelProgram& program);
  // The map is created after the characters that stand on it; they keep
  // only its address until then.
  TKelgMap& MapOfThisGame() { return Map; }
  // The top-level chunks after the magic, in any order.
  void DecodeChunks(TStreamReader& stream);
  // The file to read a slot from: the newer of the save folder's and the
  // per-user folder's; empty when neither exists.
  std::filesystem::path SlotFileToRead(int slot) const;
  std::vector<std::uint8_t> ReadSlotFile(const std::filesystem::path& path) const;
  bool ReadCheckedSlot(int slot, std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

  TKelProgram& Program;
  std::unique_ptr<TKelgWorldScriptHost> Host;
  std::unique_ptr<TKelScriptServices> Services;
  // Where saves go: found at the first use, and moved to the per-user
  // folder once a save had to go there.
  mutable std::filesystem::path SaveFolderPath;
};
