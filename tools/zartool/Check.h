#pragma once
// `zartool check`: a lint of a game folder. Broken references, missing
// assets and script faults, each with the file, record, page and line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct TCheckOptions {
  std::filesystem::path GameFolder;
  std::filesystem::path PackageFolder;  // empty: the configured one
  bool CheckAssets = true;
};

// Where a finding is: the file, then the record that holds it. Ids that do
// not apply are 0.
struct TCheckPlace {
  std::string File;   // "ZAR_RT.kdb", "ZAR_RT.kmt", "Map0001.kmu"
  std::string Owner;  // "event 3", "common event 2", "troop 4", "KelPlayer 1", "map 5"
  std::int32_t MapId = 0, EventId = 0, CommonEventId = 0, TroopId = 0;
  std::int32_t Page = 0, Line = 0;  // Line counts from 1
  std::string Field;  // ".Condition", ".MoveRoute", …
};

struct TCheckFinding {
  bool Error = true;  // false: a warning
  TCheckPlace Place;
  std::string Message;

  // "Map0001.kmu event 2 page 1 line 3: error: map 99 does not exist"
  std::string Text() const;
  nlohmann::ordered_json Json() const;
};

std::vector<TCheckFinding> CheckGame(const TCheckOptions& options);
