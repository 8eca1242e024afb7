/*
 * Lints a game's database, map tree and maps, and collects each problem as an error or warning
 * tied to the file, record, page, line and field where it sits. CheckGame loads the database, the
 * tree and every map file, and a load failure becomes a finding instead of stopping the run. It
 * then drives one TChecker through DataBase, MapTree and Map in turn. Each of those funnels into
 * shared helpers: Reference for ids, Asset for files, Numbered for switches and variables, Script
 * for event lines. The loaded maps are kept in the checker first so that teleport destinations can
 * be measured against them.
 */
#include "Check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/VantraSheet.h"
#include "data/LD_MoveRoute.h"
#include "data/StreamUtils.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Assets.h"
#include "world/TileIds.h"

namespace {

// Passability bits of the chip-set tables: the four sides and the star
// (the upper tile defers to the lower one).
constexpr std::uint8_t kSidesMask = 0x0F, kStarBit = 0x10, kWallTopBit = 0x20;
// Stands in a call's event parameter for the event the script belongs to; Line swaps it for the
// place's EventId before looking the event up.
constexpr std::int32_t kThisEvent = 10005;
// Move route command codes 0 through this value are accepted; anything outside is reported by
// Route.
constexpr std::int32_t kLastMoveCode = 39;
// Picture numbers are checked against 1 through this count.
constexpr std::int32_t kPictureCount = 20;
constexpr const char* kMapTreeFileName = "ZAR_RT.kmt";

// The lines that close a block, by the command that opens it, with the
// branch lines that may stand between. A battle, shop or inn without
// branches has no block at all.
struct TBlockShape {
  // Line code that starts the block; Blocks looks each script line's code up against these.
  std::int32_t Opener;
  // Codes that may appear at the opener's indent between the opener and the closer without ending
  // the search.
  std::set<std::int32_t> Branches;
  // Code that must appear at the opener's indent for the block to count as closed.
  std::int32_t Closer;
  // When false, the opener is treated as a block only if the first line at its indent after its
  // body is one of its branches.
  bool AlwaysBlock;
};
// Blocks scans this table linearly for each line, so if two entries shared an opener code the
// later one would win.
const TBlockShape kBlocks[] = {
    {10140, {20140}, 20141, true},
    {10710, {20710, 20711, 20712}, 20713, false},
    {10720, {20720, 20721}, 20722, false},
    {10730, {20730, 20731}, 20732, false},
    {12010, {22010}, 22011, true},
    {12210, {}, 22210, true},
    {13310, {23310}, 23311, true},
};

// Holds the database, options and loaded maps for one run and appends every finding to Findings in
// the order the checks run, apart from the per-script reordering in Script.
class TChecker {
 public:
  // Only references to the options and database are kept, so both must outlive the checker;
  // CheckGame owns both for its whole run.
  TChecker(const TCheckOptions& options, const TKelDataBase& database)
      : Options_(options), DataBase_(database) {
    Folders_.game = options.GameFolder;
    Folders_.package = options.PackageFolder.empty() ? ReadPackageFolder(std::nullopt) : options.PackageFolder;
    // The highest key, not the record count, is taken as the upper bound: switch keys 1, 2 and 5
    // give a bound of 5, so switch 4 passes.
    SwitchCount_ = LastKey(database.KelSwitch);
    VariableCount_ = LastKey(database.KelVariable);
  }

  // Filled by Error and Warning; CheckGame returns this vector as the result.
  std::vector<TCheckFinding> Findings;
  // Stays null until CheckGame has loaded the tree; while null, Cell checks nothing, so teleport
  // lines checked then get no destination checks.
  const TKelMapTree* Tree = nullptr;
  // Only maps whose files loaded are here, keyed by map id; Cell reads them to size-check and
  // tile-check destinations.
  std::map<std::int32_t, std::unique_ptr<TKelMap>> Maps;

  // The bool in each finding marks an error (true) or a warning (false).
  void Error(const TCheckPlace& at, const std::string& what) { Findings.push_back({true, at, what}); }
  void Warning(const TCheckPlace& at, const std::string& what) { Findings.push_back({false, at, what}); }
  // A picture the player loads before the title, stopping when it cannot:
  // it must be named, found and loadable as the player loads it.
  void StartUpPicture(const std::string& name, std::string_view folder, const TCheckPlace& at, const char* what) {
    // A missing name is an error even when asset checking is off, because it needs no file lookup.
    if (name.empty()) {
      Error(at, std::string("no ") + what + " is named; the player stops at start-up");
      return;
    }
    if (!Options_.CheckAssets) return;
    // Searched with the same folder and extension rules the player uses, so the message matches
    // what a test play would report.
    const std::string path = FindAsset(Folders_, name, folder, kImageExtensions, false);
    if (path.empty()) {
      Error(at, AssetProblemText(Folders_, name, folder, kImageExtensions) + "; the player stops at start-up");
      return;
    }
    // Actually loading the sheet catches a file that exists but cannot be decoded; any
    // std::exception from it becomes an error carrying its message.
    try {
      TVantraSheet sheet;
      sheet.LoadFromFile(path, true);
    } catch (const std::exception& e) {
      Error(at, std::string(e.what()) + "; the player stops at start-up");
    }
  }

  void DataBase();
  void MapTree(const TKelMapTree& tree);
  void Map(const TKelMap& map, std::int32_t mapId);

 private:
  template <class List>
  static std::int32_t LastKey(const List& list) {
    std::int32_t last = 0;
    // An empty list yields 0, so every id then falls outside 1..0 and warns.
    for (int i = 0; i < list.Count(); ++i) last = std::max(last, list.ItemAt(i)->Key);
    return last;
  }
  template <class List>
  bool Reference(const List& list, std::int32_t id, const char* kind, const TCheckPlace& at) {
    // Returns whether the id was found, so callers can skip checks that depend on the record, as
    // the hero sub-conditions in Line do.
    if (list.Find(id) != nullptr) return true;
    Error(at, std::string(kind) + " " + std::to_string(id) + " does not exist");
    return false;
  }
  void Asset(const std::string& name, std::string_view folder, std::span<const std::string_view> extensions,
             const TCheckPlace& at) {
    // Empty names and the no-sound marker mean nothing is played, so no file is looked for.
    if (!Options_.CheckAssets || name.empty() || name == kNoSound) return;
    // In the player's words, so that the lint and a test play say the same.
    if (FindAsset(Folders_, name, folder, extensions, false).empty())
      Error(at, AssetProblemText(Folders_, name, folder, extensions));
  }
  void Image(const std::string& name, std::string_view folder, const TCheckPlace& at) {
    Asset(name, folder, kImageExtensions, at);
  }
  void Music(const TKelMusic& music, const TCheckPlace& at) { Asset(music.Name, "Music", kMusicExtensions, at); }
  void Sound(const TKelSound& sound, const TCheckPlace& at) { Asset(sound.Name, "Sound", kSoundExtensions, at); }
  void Switch(std::int32_t id, const TCheckPlace& at) { Numbered(id, SwitchCount_, "switch", at); }
  void Variable(std::int32_t id, const TCheckPlace& at) { Numbered(id, VariableCount_, "variable", at); }
  void Numbered(std::int32_t id, std::int32_t count, const char* kind, const TCheckPlace& at) {
    // Out-of-range switches and variables are warnings, not errors, unlike missing database
    // records.
    if (id < 1 || id > count)
      Warning(at, std::string(kind) + " " + std::to_string(id) + " is outside the database's 1.." + std::to_string(count));
  }
  void Targets(const TKelEventScriptLine& line, const char* kind, const TCheckPlace& at);
  void Cell(std::int32_t mapId, std::int32_t x, std::int32_t y, const TCheckPlace& at);
  void Route(const std::vector<TKelMoveRouteItem>& commands, const TCheckPlace& at);
  void Script(const TKelEventScriptList& lines, TCheckPlace at, const TKelMap* map);
  void Line(const TKelEventScriptList& lines, int index, const TCheckPlace& at, const TKelMap* map);
  void Blocks(const TKelEventScriptList& lines, TCheckPlace at);
  void Heroes();
  void SkillsAndItems();
  void Enemies();
  void Others();

  const TCheckOptions& Options_;
  const TKelDataBase& DataBase_;
  AssetFolders Folders_;
  std::int32_t SwitchCount_ = 0, VariableCount_ = 0;
};

// Builds a place inside the database file naming the table and key, for example "KelItem 7";
// callers pass fields with their leading dot.
TCheckPlace Record(const char* table, std::int32_t id, const std::string& field = {}) {
  return {.File = kDataBaseFileName, .Owner = std::string(table) + " " + std::to_string(id), .Field = field};
}

void TChecker::DataBase() {
  const TKelSystem& system = DataBase_.KelSystem;
  // Prefixes the dot so fields print as KelSystem.Party and Json can strip the dot back off.
  auto at = [](const std::string& field) { return TCheckPlace{.File = kDataBaseFileName, .Owner = "KelSystem", .Field = "." + field}; };
  // Party members are always checked against the hero table, with no zero skip, unlike the
  // equipment below.
  for (int i = 0; i < system.PartySize(); ++i) Reference(DataBase_.KelPlayer, system.PartyMember(i), "hero", at("Party"));
  for (int i = 0; i < system.TestParty.Count(); ++i) {
    const auto& member = *system.TestParty.ItemAt(i);
    TCheckPlace where = at("TestParty " + std::to_string(member.Key));
    Reference(DataBase_.KelPlayer, member.HeroId, "hero", where);
    // Each test party member has five equipment slots; 0 marks an empty slot and is not looked up.
    for (int slot = 0; slot < 5; ++slot)
      if (member.EquipmentAt(slot) != 0) Reference(DataBase_.KelItem, member.EquipmentAt(slot), "item", where);
  }
  Image(system.BoatName, "CharSet", at("BoatName"));
  Image(system.ShipName, "CharSet", at("ShipName"));
  Image(system.AirshipName, "CharSet", at("AirshipName"));
  // The title and system pictures go through StartUpPicture, which reports a missing name or
  // unreadable file as an error; the other graphics only have their file looked for.
  StartUpPicture(system.TitleName, "Title", at("TitleName"), "title picture");
  Image(system.GameOverName, "GameOver", at("GameOverName"));
  StartUpPicture(system.SystemName, "System", at("SystemName"), "system graphic");
  Image(system.TestBackground, "Backdrop", at("TestBackground"));
  const std::pair<const TKelMusic*, const char*> musics[] = {
      {&system.TitleMusic, "TitleMusic"}, {&system.BattleMusic, "BattleMusic"}, {&system.VictoryMusic, "VictoryMusic"},
      {&system.InnMusic, "InnMusic"}, {&system.BoatMusic, "BoatMusic"}, {&system.ShipMusic, "ShipMusic"},
      {&system.AirshipMusic, "AirshipMusic"}, {&system.GameOverMusic, "GameOverMusic"}};
  for (auto [music, name] : musics) Music(*music, at(name));
  const std::pair<const TKelSound*, const char*> sounds[] = {
      {&system.CursorSound, "CursorSound"}, {&system.DecisionSound, "DecisionSound"},
      {&system.CancelSound, "CancelSound"}, {&system.BuzzerSound, "BuzzerSound"},
      {&system.BattleStartSound, "BattleStartSound"}, {&system.EscapeSound, "EscapeSound"},
      {&system.EnemyAttackSound, "EnemyAttackSound"}, {&system.EnemyDamageSound, "EnemyDamageSound"},
      {&system.HeroDamageSound, "HeroDamageSound"}, {&system.EvasionSound, "EvasionSound"},
      {&system.EnemyDeathSound, "EnemyDeathSound"}, {&system.ItemSound, "ItemSound"}};
  for (auto [sound, name] : sounds) Sound(*sound, at(name));
  // The sub-checks run after the system record, so their findings follow its findings in the list.
  Heroes();
  SkillsAndItems();
  Enemies();
  Others();
}

void TChecker::Heroes() {
  for (int i = 0; i < DataBase_.KelPlayer.Count(); ++i) {
    const auto& hero = *DataBase_.KelPlayer.ItemAt(i);
    Image(hero.CharSetName, "CharSet", Record("KelPlayer", hero.Key, ".CharSetName"));
    Image(hero.FaceName, "FaceSet", Record("KelPlayer", hero.Key, ".FaceName"));
    // Slots holding 0 are empty; any other value must be an item key.
    for (int slot = 0; slot < 5; ++slot)
      if (hero.InitialEquipmentAt(slot) != 0)
        Reference(DataBase_.KelItem, hero.InitialEquipmentAt(slot), "item", Record("KelPlayer", hero.Key, ".InitialEquipment"));
    for (int j = 0; j < hero.Learning.Count(); ++j)
      Reference(DataBase_.KelSkill, hero.Learning.ItemAt(j)->SkillId, "skill", Record("KelPlayer", hero.Key, ".Learning"));
  }
}

void TChecker::SkillsAndItems() {
  for (int i = 0; i < DataBase_.KelSkill.Count(); ++i) {
    const auto& skill = *DataBase_.KelSkill.ItemAt(i);
    Sound(skill.Sound, Record("KelSkill", skill.Key, ".Sound"));
  }
  for (int i = 0; i < DataBase_.KelItem.Count(); ++i) {
    const auto& item = *DataBase_.KelItem.ItemAt(i);
    // Only these two item types carry a skill id worth resolving; other types' SkillId is ignored.
    if (item.ItemType == itBook || item.ItemType == itSpecial)
      Reference(DataBase_.KelSkill, item.SkillId, "skill", Record("KelItem", item.Key, ".SkillId"));
  }
}

void TChecker::Enemies() {
  for (int i = 0; i < DataBase_.KelMonster.Count(); ++i) {
    const auto& enemy = *DataBase_.KelMonster.ItemAt(i);
    Image(enemy.GraphicName, "Monster", Record("KelMonster", enemy.Key, ".GraphicName"));
    if (enemy.DropItem != 0) Reference(DataBase_.KelItem, enemy.DropItem, "item", Record("KelMonster", enemy.Key, ".DropItem"));
    for (int j = 0; j < enemy.Actions.Count(); ++j) {
      const auto& action = *enemy.Actions.ItemAt(j);
      TCheckPlace at = Record("KelMonster", enemy.Key, ".Actions");
      // ActKind 1 names a skill and 2 names the enemy to transform into; other kinds carry no
      // reference checked here.
      if (action.ActKind == 1) Reference(DataBase_.KelSkill, action.SkillId, "skill", at);
      if (action.ActKind == 2) Reference(DataBase_.KelMonster, action.TransformInto, "enemy", at);
    }
  }
  for (int i = 0; i < DataBase_.KelMonGroup.Count(); ++i) {
    const auto& troop = *DataBase_.KelMonGroup.ItemAt(i);
    for (int j = 0; j < troop.Members.Count(); ++j)
      Reference(DataBase_.KelMonster, troop.Members.ItemAt(j)->MonsterId, "enemy", Record("KelMonGroup", troop.Key, ".Members"));
    for (int j = 0; j < troop.Pages.Count(); ++j) {
      const auto& page = *troop.Pages.ItemAt(j);
      // Troop pages get no map, so Line skips map-event calls (12330 with parameter 0 equal to 1)
      // found in them.
      Script(page.Lines, {.File = kDataBaseFileName, .Owner = "troop " + std::to_string(troop.Key), .TroopId = troop.Key, .Page = page.Key},
             nullptr);
    }
  }
}

void TChecker::Others() {
  for (int i = 0; i < DataBase_.KelGround.Count(); ++i) {
    const auto& ground = *DataBase_.KelGround.ItemAt(i);
    Image(ground.BattleBackground, "Backdrop", Record("KelGround", ground.Key, ".BattleBackground"));
  }
  for (int i = 0; i < DataBase_.KelAnimation.Count(); ++i) {
    const auto& animation = *DataBase_.KelAnimation.ItemAt(i);
    Image(animation.GraphicName, "Battle", Record("KelAnimation", animation.Key, ".GraphicName"));
    for (int j = 0; j < animation.Timings.Count(); ++j)
      Sound(animation.Timings.ItemAt(j)->Sound, Record("KelAnimation", animation.Key, ".Timings"));
  }
  for (int i = 0; i < DataBase_.KelChipSet.Count(); ++i) {
    const auto& chipSet = *DataBase_.KelChipSet.ItemAt(i);
    Image(chipSet.GraphicName, "ChipSet", Record("KelChipSet", chipSet.Key, ".GraphicName"));
  }
  for (int i = 0; i < DataBase_.KelCommonEvent.Count(); ++i) {
    const auto& event = *DataBase_.KelCommonEvent.ItemAt(i);
    TCheckPlace at{.File = kDataBaseFileName, .Owner = "common event " + std::to_string(event.Key), .CommonEventId = event.Key};
    // The switch is checked only when the event has one; otherwise SwitchId is not looked at.
    if (event.HasSwitch) Switch(event.SwitchId, {.File = at.File, .Owner = at.Owner, .CommonEventId = event.Key, .Field = ".SwitchId"});
    Script(event.Lines, at, nullptr);
  }
}

void TChecker::MapTree(const TKelMapTree& tree) {
  for (int i = 0; i < tree.Count(); ++i) {
    const auto& item = *tree.TCatalog::ItemAt(i);
    // The tree's catalog yields base items; the cast reaches the map-tree fields such as ParentId,
    // Encounters and Music.
    const auto& map = static_cast<const TKelMapTreeItem&>(item);
    TCheckPlace at{.File = kMapTreeFileName, .Owner = "map " + std::to_string(map.Key), .MapId = map.Key};
    // Parent 0 marks a top-level entry and is not looked up.
    if (map.ParentId != 0 && tree.Find(map.ParentId) == nullptr)
      Error(at, "parent map " + std::to_string(map.ParentId) + " does not exist");
    // Reported separately from a missing parent, so one entry can get both errors.
    if (tree.ParentChainLoops(map.Key)) Error(at, "the parent chain loops");
    for (int j = 0; j < map.Encounters.Count(); ++j) {
      at.Field = ".Encounters";
      Reference(DataBase_.KelMonGroup, map.Encounters.ItemAt(j)->TroopId, "troop", at);
    }
    at.Field = ".Music";
    // Music and background are only checked when their type is 2; other types carry no name to
    // look for.
    if (map.MusicType == 2) Music(map.Music, at);
    at.Field = ".BackgroundName";
    if (map.BackgroundType == 2) Image(map.BackgroundName, "Backdrop", at);
  }
  const auto& start = tree.StartPosition;
  // A new game begins on the party's start map: without one the player stops.
  const TCheckPlace partyStart{.File = kMapTreeFileName, .Owner = "StartPosition", .Field = ".PartyMapId"};
  // Zero or a negative id means no start position was set.
  if (start.PartyMapId <= 0) {
    Error(partyStart, "no start position is set; the player cannot start a new game");
  } else if (const TKelMapTreeItem* item = tree.Find(start.PartyMapId); item == nullptr) {
    Error(partyStart, "map " + std::to_string(start.PartyMapId) + " does not exist");
  } else if (item->NodeType != ntMap) {
    Error(partyStart, "map " + std::to_string(start.PartyMapId) + " is an area or the root, not a map");
  }
  const std::pair<std::int32_t, const char*> vehicles[] = {
      {start.BoatMapId, "BoatMapId"}, {start.ShipMapId, "ShipMapId"}, {start.AirshipMapId, "AirshipMapId"}};
  // A vehicle map of 0 means the vehicle is not placed; other ids only have to exist in the tree.
  for (auto [mapId, name] : vehicles)
    if (mapId != 0) Reference(tree, mapId, "map", {.File = kMapTreeFileName, .Owner = "StartPosition", .Field = std::string(".") + name});
}

// A destination must lie on the map; a cell the hero cannot stand on is
// allowed (authors do park vehicles on water) but worth a look.
void TChecker::Cell(std::int32_t mapId, std::int32_t x, std::int32_t y, const TCheckPlace& at) {
  // Database-only runs (tree load failed) come here with no tree and skip destination checks.
  if (Tree == nullptr) return;
  if (!Reference(*Tree, mapId, "map", at)) return;
  // A tree entry with no loaded map is either a folder node or a map whose file failed and was
  // already reported.
  auto found = Maps.find(mapId);
  if (found == Maps.end()) {
    // Find cannot return null here because Reference just found the same id.
    if (Tree->Find(mapId)->NodeType != ntMap) Error(at, "map " + std::to_string(mapId) + " is a folder of the map tree, not a map");
    return;  // else a map file that did not load, reported as such
  }
  const TKelMap& map = *found->second;
  // Coordinates are zero-based: on a 20 x 15 map, 19,14 is the last valid cell and 20,0 is
  // reported.
  if (x < 0 || y < 0 || x >= map.Width || y >= map.Height) {
    Error(at, "cell " + std::to_string(x) + "," + std::to_string(y) + " is outside map " + std::to_string(mapId) + " (" +
                  std::to_string(map.Width) + " x " + std::to_string(map.Height) + ")");
    return;
  }
  // Without the map's chip set there are no passability flags to read, so the cell check stops
  // quietly; Map reports the bad chip set id itself.
  const TKelChipSetItem* chipSet = DataBase_.KelChipSet.Find(map.ChipSetId);
  if (chipSet == nullptr) return;
  // A negative chip index means the tile has no entry in the chip set's tables; its flags are then
  // taken as 0.
  const int lowerChip = LowerChipIndex(map.LowerLayer.GetTile(x, y));
  const int upperChip = UpperChipIndex(map.UpperLayer.GetTile(x, y));
  const std::uint8_t lower = lowerChip >= 0 ? chipSet->LowerFlag(lowerChip) : 0;
  const std::uint8_t upper = upperChip >= 0 ? chipSet->UpperFlag(upperChip) : 0;
  // Standable needs some side bit on the upper tile, and, if the upper tile carries the star, a
  // side or wall-top bit on the lower one. Upper 0x1F over lower 0x00 fails, upper 0x1F over lower
  // 0x20 passes, and upper 0x00 always fails.
  bool standable = (upper & kSidesMask) != 0 && (!(upper & kStarBit) || (lower & (kSidesMask | kWallTopBit)) != 0);
  if (!standable)
    Warning(at, "cell " + std::to_string(x) + "," + std::to_string(y) + " of map " + std::to_string(mapId) +
                    " is not one the hero can stand on");
}

void TChecker::Route(const std::vector<TKelMoveRouteItem>& commands, const TCheckPlace& at) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto& command = commands[i];
    // An unknown code is reported but the same command is still tested against the known codes
    // below, and the loop goes on to the next command.
    if (command.Code < 0 || command.Code > kLastMoveCode)
      Error(at, "move route command " + std::to_string(i + 1) + " has the unknown code " + std::to_string(command.Code));
    // The message counts commands from 1, while the switch, graphic and sound checks report only
    // the route's place.
    if (command.Code == mcSwitchOn || command.Code == mcSwitchOff) Switch(command.SwitchId, at);
    if (command.Code == mcChangeGraphic) Image(command.GraphicName, "CharSet", at);
    if (command.Code == mcPlaySound) Asset(command.SoundName, "Sound", kSoundExtensions, at);
  }
}

void TChecker::Map(const TKelMap& map, std::int32_t mapId) {
  const std::string file = MapFileName(mapId);
  // Map files carry the map id instead of an owner name, so findings print with just the file and
  // field.
  Reference(DataBase_.KelChipSet, map.ChipSetId, "chip set", {.File = file, .MapId = mapId, .Field = ".ChipSetId"});
  // The panorama name is only checked when the map uses one.
  if (map.UsePanorama) Image(map.PanoramaName, "Panorama", {.File = file, .MapId = mapId, .Field = ".PanoramaName"});
  for (int i = 0; i < map.Events.Count(); ++i) {
    const auto& event = *map.Events.ItemAt(i);
    for (int j = 0; j < event.Pages.Count(); ++j) {
      const auto& page = *event.Pages.ItemAt(j);
      // Each page gets its own place so findings print with event and page, and Line can resolve
      // the this-event id from EventId.
      TCheckPlace at{.File = file, .Owner = "event " + std::to_string(event.Key), .MapId = mapId, .EventId = event.Key,
                     .Page = page.Key};
      auto field = [&at](const char* name) {
        TCheckPlace where = at;
        where.Field = name;
        return where;
      };
      Image(page.CharSetName, "CharSet", field(".CharSetName"));
      const auto& condition = page.Condition;
      // Each condition is only checked when its flag bit is set, since unused condition fields may
      // hold anything.
      if (condition.Flags & ecSwitchA) Switch(condition.SwitchA, field(".Condition"));
      if (condition.Flags & ecSwitchB) Switch(condition.SwitchB, field(".Condition"));
      if (condition.Flags & ecVariable) Variable(condition.VariableId, field(".Condition"));
      if (condition.Flags & ecItem) Reference(DataBase_.KelItem, condition.ItemId, "item", field(".Condition"));
      if (condition.Flags & ecHero) Reference(DataBase_.KelPlayer, condition.HeroId, "hero", field(".Condition"));
      Route(page.MoveRoute.Commands, field(".MoveRoute"));
      // The map is passed so page-call lines can look up events on this same map.
      Script(page.Lines, at, &map);
    }
  }
}

void TChecker::Targets(const TKelEventScriptLine& line, const char* kind, const TCheckPlace& at) {
  // The kind string picks the bound: "switch" uses the switch bound, any other kind the variable
  // bound.
  const std::int32_t count = std::string(kind) == "switch" ? SwitchCount_ : VariableCount_;
  // Parameter 0 selects how the target is given: 0 a single id in parameter 1, 1 a range from
  // parameter 1 to 2, 2 an id held in the variable named by parameter 1.
  switch (line.Param(0)) {
    case 0: Numbered(line.Param(1), count, kind, at); break;
    case 1:
      Numbered(line.Param(1), count, kind, at);
      // A range whose ends are equal is checked once, so an out-of-range id gives a single
      // warning.
      if (line.Param(2) != line.Param(1)) Numbered(line.Param(2), count, kind, at);
      break;
    // The target id is read from a variable here, so the parameter is checked as a variable
    // whatever the kind.
    case 2: Variable(line.Param(1), at); break;
    default: break;
  }
}

void TChecker::Script(const TKelEventScriptList& lines, TCheckPlace at, const TKelMap* map) {
  // Marks where this script's findings begin, for the sort at the end.
  const std::size_t first = Findings.size();
  // Labels are gathered in a first pass so that a jump to a label defined further down still
  // resolves.
  std::set<std::int32_t> labels;
  for (int i = 0; i < lines.Count(); ++i)
    if (lines.Line(i).Code == 12110) labels.insert(lines.Line(i).Param(0));
  for (int i = 0; i < lines.Count(); ++i) {
    // Line numbers in findings count from 1; 0 is kept for findings that belong to no line.
    at.Line = i + 1;
    const auto& line = lines.Line(i);
    if (line.Code == 12120 && !labels.contains(line.Param(0)))
      Error(at, "jump to label " + std::to_string(line.Param(0)) + ", which is not in the script");
    Line(lines, i, at, map);
  }
  // Blocks sets its own line number for each error it reports, so this only clears the per-line
  // value.
  at.Line = 0;
  Blocks(lines, at);
  // In line order, whichever pass found them.
  std::stable_sort(Findings.begin() + static_cast<std::ptrdiff_t>(first), Findings.end(),
                   [](const TCheckFinding& a, const TCheckFinding& b) { return a.Place.Line < b.Place.Line; });
}

// Every block needs its closing line at the opener's indent: the player
// skips over untaken branches to it.
void TChecker::Blocks(const TKelEventScriptList& lines, TCheckPlace at) {
  for (int i = 0; i < lines.Count(); ++i) {
    const auto& opener = lines.Line(i);
    // With several table entries for one code the last would be used; the table has one per code.
    const TBlockShape* shape = nullptr;
    for (const auto& block : kBlocks)
      if (block.Opener == opener.Code) shape = &block;
    if (shape == nullptr) continue;
    // Skips the opener's body: every following line with a deeper indent.
    int next = i + 1;
    while (next < lines.Count() && lines.Line(next).Indent > opener.Indent) ++next;
    bool atIndent = next < lines.Count() && lines.Line(next).Indent == opener.Indent;
    // Example: a non-always opener at indent 0 whose body ends at a line of code 20710 at indent 0
    // is a block and is scanned; if its body is followed by an unrelated code at indent 0, the
    // opener stands alone and is skipped.
    if (!shape->AlwaysBlock && !(atIndent && shape->Branches.contains(lines.Line(next).Code))) continue;
    bool closed = false;
    // The scan stops at a shallower indent, meaning the enclosing block ended before this one was
    // closed.
    while (next < lines.Count() && lines.Line(next).Indent >= opener.Indent) {
      const auto& line = lines.Line(next);
      // Deeper lines belong to branch bodies and are passed over; only lines at the opener's own
      // indent decide the outcome.
      if (line.Indent == opener.Indent) {
        if (line.Code == shape->Closer) {
          closed = true;
          break;
        }
        // Any other code at the opener's indent ends the block without its closer.
        if (!shape->Branches.contains(line.Code)) break;
      }
      ++next;
    }
    if (!closed) {
      // at is a copy, so setting its line here does not leak into the caller's place.
      at.Line = i + 1;
      Error(at, std::string(opener.Code == 12210 ? "loop" : "block") + " opened here has no closing line (code " +
                    std::to_string(shape->Closer) + ") at indent " + std::to_string(opener.Indent));
    }
  }
}

void TChecker::Line(const TKelEventScriptList& lines, int index, const TCheckPlace& at, const TKelMap* map) {
  const auto& db = DataBase_;
  const auto& line = lines.Line(index);
  auto p = [&line](int i) { return line.Param(i); };
  // Closing codes are not commands the player looks up but are expected, so they are excluded from
  // the unknown-code warning.
  if (FindScriptCommand(line.Code) == nullptr && !IsBlockClosingCode(line.Code))
    Warning(at, "command code " + std::to_string(line.Code) + " is unknown to the player; the line does nothing");
  switch (line.Code) {
    case 10130: Image(line.Text, "FaceSet", at); break;
    case 10150: Variable(p(1), at); break;
    case 10210: Targets(line, "switch", at); break;
    case 10220:
      Targets(line, "variable", at);
      // Parameter 4 picks the operand source: 1 and 2 read the variable in parameter 5, 4 an item
      // and 5 a hero.
      if (p(4) == 1 || p(4) == 2) Variable(p(5), at);
      if (p(4) == 4) Reference(db.KelItem, p(5), "item", at);
      if (p(4) == 5) Reference(db.KelPlayer, p(5), "hero", at);
      break;
    // An item id of 0 with parameter 1 equal to 0 is not looked up.
    case 10320: if (p(1) == 0 && p(2) != 0) Reference(db.KelItem, p(2), "item", at); break;
    case 10330: if (p(1) == 0) Reference(db.KelPlayer, p(2), "hero", at); break;
    case 10410: case 10420: case 10430: case 10460: case 10470: case 10490: case 10500:
      if (p(0) == 1) Reference(db.KelPlayer, p(1), "hero", at);
      break;
    case 10440:
      if (p(0) == 1) Reference(db.KelPlayer, p(1), "hero", at);
      if (p(3) == 0) Reference(db.KelSkill, p(4), "skill", at);
      break;
    case 10450:
      if (p(0) == 1) Reference(db.KelPlayer, p(1), "hero", at);
      if (p(2) == 0 && p(3) == 0 && p(4) != 0) Reference(db.KelItem, p(4), "item", at);
      break;
    case 10480:
      if (p(0) == 1) Reference(db.KelPlayer, p(1), "hero", at);
      Reference(db.KelStatus, p(3), "state", at);
      break;
    case 10630: Reference(db.KelPlayer, p(0), "hero", at); Image(line.Text, "CharSet", at); break;
    case 10640: Reference(db.KelPlayer, p(0), "hero", at); Image(line.Text, "FaceSet", at); break;
    case 10650: Image(line.Text, "CharSet", at); break;
    case 10660: case 11510: Asset(line.Text, "Music", kMusicExtensions, at); break;
    case 10670: case 11550: Asset(line.Text, "Sound", kSoundExtensions, at); break;
    case 10680: Image(line.Text, "System", at); break;
    case 10710:
      if (p(0) == 0) Reference(db.KelMonGroup, p(1), "troop", at);
      Image(line.Text, "Backdrop", at);
      break;
    case 10720:
      // Every parameter from index 4 on is taken as an item id.
      for (int k = 4; k < line.ParamCount(); ++k) Reference(db.KelItem, p(k), "item", at);
      break;
    case 10810: Cell(p(0), p(1), p(2), at); break;
    case 10830: for (int k = 0; k < 3; ++k) Variable(p(k), at); break;
    case 10850:
      if (p(1) == 0) Cell(p(2), p(3), p(4), at);
      break;
    // Falls through so the picture number of this line is range-checked like the two following
    // codes.
    case 11110: Image(line.Text, "Picture", at); [[fallthrough]];
    case 11120: case 11130:
      if (p(0) < 1 || p(0) > kPictureCount) Error(at, "picture number " + std::to_string(p(0)) + " is outside 1..20");
      break;
    case 11210: Reference(db.KelAnimation, p(0), "animation", at); break;
    case 11330: {
      std::vector<std::uint8_t> bytes;
      // Parameters from index 4 on hold the route's encoded bytes, one per parameter, truncated to
      // 8 bits before decoding.
      for (int k = 4; k < line.ParamCount(); ++k) bytes.push_back(static_cast<std::uint8_t>(p(k)));
      try {
        TStreamReader reader(bytes, "move route");
        Route(DecodeMoveRoute(reader), at);
      } catch (const std::exception&) {
        // Any exception from reading or decoding is reported with this one message, and none of
        // the route's commands are checked.
        Error(at, "the move route's commands are cut short");
      }
      break;
    }
    case 11560: Asset(line.Text, "Movie", kMovieExtensions, at); break;
    case 11720: Image(line.Text, "Panorama", at); break;
    // Parameter 0 chooses the condition kind; each kind reads its ids from different parameters.
    case 12010:
      if (p(0) == 0) Switch(p(1), at);
      if (p(0) == 1) {
        Variable(p(1), at);
        if (p(2) != 0) Variable(p(3), at);
      }
      if (p(0) == 4) Reference(db.KelItem, p(1), "item", at);
      // Sub-checks on the hero's skill, item or state run only when the hero itself exists.
      if (p(0) == 5 && Reference(db.KelPlayer, p(1), "hero", at)) {
        if (p(2) == 4) Reference(db.KelSkill, p(3), "skill", at);
        if (p(2) == 5) Reference(db.KelItem, p(3), "item", at);
        if (p(2) == 6) Reference(db.KelStatus, p(3), "state", at);
      }
      break;
    case 12330:
      // Parameter 0 picks the call form: 0 a common event, 1 a page of a map event, any other
      // value ids taken from two variables.
      if (p(0) == 0) {
        Reference(db.KelCommonEvent, p(1), "common event", at);
      } else if (p(0) == 1 && map != nullptr) {
        // Converts the this-event code to the id of the event whose page holds the script, so a
        // call to its own page can be resolved.
        const std::int32_t eventId = p(1) == kThisEvent ? at.EventId : p(1);
        const auto* event = map->Events.Find(eventId);
        if (event == nullptr)
          Error(at, "map event " + std::to_string(eventId) + " does not exist on this map");
        else if (event->Pages.Find(p(2)) == nullptr)
          Error(at, "page " + std::to_string(p(2)) + " of map event " + std::to_string(eventId) + " does not exist");
      } else if (p(0) != 0 && p(0) != 1) {
        // Both the event and page come from variables here, so only the variable ids themselves
        // can be checked.
        Variable(p(1), at);
        Variable(p(2), at);
      }
      break;
    case 13130: Reference(db.KelStatus, p(2), "state", at); break;
    case 13210: Image(line.Text, "Backdrop", at); break;
    case 13260: if (p(0) != 0) Reference(db.KelAnimation, p(0), "animation", at); break;
    default: break;
  }
}

}  // namespace

std::string TCheckFinding::Text() const {
  std::string text = Place.File;
  if (!Place.Owner.empty()) text += " " + Place.Owner;
  if (Place.Page != 0) text += " page " + std::to_string(Place.Page);
  if (Place.Line != 0) text += " line " + std::to_string(Place.Line);
  text += Place.Field;
  return text + (Error ? ": error: " : ": warning: ") + Message;
}

nlohmann::ordered_json TCheckFinding::Json() const {
  // Severity and file are always present; every other key appears only when it has a value.
  nlohmann::ordered_json json = {{"severity", Error ? "error" : "warning"}, {"file", Place.File}};
  if (!Place.Owner.empty()) json["where"] = Place.Owner;
  const std::pair<const char*, std::int32_t> ids[] = {{"map", Place.MapId},       {"event", Place.EventId},
                                                      {"commonEvent", Place.CommonEventId}, {"troop", Place.TroopId},
                                                      {"page", Place.Page},       {"line", Place.Line}};
  // An id of 0 means the place has none of that kind, so it is omitted.
  for (auto [name, id] : ids)
    if (id != 0) json[name] = id;
  // Fields are stored with a leading dot for Text; the JSON form drops it.
  if (!Place.Field.empty()) json["field"] = Place.Field.substr(1);
  json["message"] = Message;
  return json;
}

std::vector<TCheckFinding> CheckGame(const TCheckOptions& options) {
  TKelDataBase database;
  // A database that cannot load leaves nothing to check, so its error is the only finding.
  try {
    database.Load(options.GameFolder);
  } catch (const std::exception& e) {
    return {{true, {.File = kDataBaseFileName}, e.what()}};
  }
  TChecker checker(options, database);
  TKelMapTree tree;
  try {
    tree.Load(options.GameFolder);
  } catch (const std::exception& e) {
    // Without a tree there are no maps, but the database is still checked before the tree's load
    // error is added.
    checker.DataBase();
    checker.Error({.File = kMapTreeFileName}, e.what());
    return checker.Findings;
  }
  // Cell uses the tree from here on to tell maps from folders.
  checker.Tree = &tree;
  // Every map first: teleports look at their destination's size and tiles.
  for (int i = 0; i < tree.Count(); ++i) {
    const auto& item = *tree.TCatalogOf::ItemAt(i);
    if (item.NodeType != ntMap) continue;
    // Folder and root nodes were skipped above; only map nodes have a map file to load.
    auto map = std::make_unique<TKelMap>();
    try {
      map->LoadMap(options.GameFolder, item.Key);
    } catch (const std::exception& e) {
      checker.Error({.File = MapFileName(item.Key), .MapId = item.Key}, e.what());
      // A map that fails to load is reported and left out of Maps, so its events are never checked
      // and teleports to it get no cell checks.
      continue;
    }
    checker.Maps.emplace(item.Key, std::move(map));
  }
  // Runs after all maps are loaded, so teleports in common events and troop pages can be checked
  // against their destinations.
  checker.DataBase();
  checker.MapTree(tree);
  // Maps is ordered by id, so map findings come out in ascending map order.
  for (const auto& [mapId, map] : checker.Maps) checker.Map(*map, mapId);
  return checker.Findings;
}
