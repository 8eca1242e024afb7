#pragma once
// The program-wide objects, handed to every scene instead of globals.

#include <array>
#include <filesystem>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/Assets.h"

class TVantraDraw;
class TMultiInput;
class TKelgSaveData;
class TKelRandom;
class TKelDataBase;
class TKelMapTree;
class TKelMap;

// Where and with what a test play begins, from the command line; applied by
// a new game in place of the map tree's start and the database's party.
struct TKelTestStart {
  std::int32_t MapId = 0, X = 0, Y = 0;  // MapId 0: the map tree's start
  std::vector<std::pair<std::int32_t, bool>> Switches;
  std::vector<std::pair<std::int32_t, std::int32_t>> Variables;
  std::vector<std::int32_t> Party;  // empty: the database's party

  bool Any() const { return MapId != 0 || !Switches.empty() || !Variables.empty() || !Party.empty(); }
};

struct TKelStartFlags {
  std::filesystem::path GameFolder;
  std::string GameFolderName;
  std::string GameTitle = "Untitled";
  bool IsBattleTest = false;
  bool IsTestPlay = false;
  bool ShowLogos = true;  // the title clears it once the logos have shown
  bool ShowTitle = true;
  bool ExeReadOnly = false;
  TKelTestStart TestStart;
};

class TKelScene;
class TKelMessagePool;
class TKelMessageWindow;

struct TKelProgram {
  TKelStartFlags Flags;
  AssetFolders Folders;
  TVantraDraw* Draw = nullptr;
  TMultiInput* Input = nullptr;
  TKelMapTree* MapTree = nullptr;
  TKelMap* Map = nullptr;  // the current map's data
  TKelDataBase* DataBase = nullptr;
  TKelgSaveData* SaveData = nullptr;
  TKelRandom* Random = nullptr;
  TKelMessagePool* MessagePool = nullptr;
  TKelMessageWindow* MessageWindow = nullptr;
  // The nine scenes by id, for the few hand-overs between them.
  std::array<TKelScene*, 9> Scenes{};
};
