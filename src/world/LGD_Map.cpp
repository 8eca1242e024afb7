/*
 * Holds the run-time state of the current map on top of the loaded map data: the scroll position,
 * the game's overrides of chip set, panorama and encounter rate, two tile substitution tables, and
 * the run-time event characters. LoadMap reads the hero's map file, and EnterMap then loads the
 * graphics, puts camera and scroll on the hero and rebuilds Events from the file's events; every
 * cell query needs that map data in place. Scroll changes go through SetScrollX and SetScrollY,
 * which wrap or clamp, and the directional Scroll methods pass the same amount on to panorama,
 * pictures and screen. The overrides share one rule: a zero chip set id, an empty panorama name or
 * -1 encounter steps defers to the map file or the map tree.
 */
#include "world/LGD_Map.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "shell/KelProgram.h"
#include "shell/Random.h"
#include "state/LGD_System.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Party.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/TileIds.h"
#include "shell/StateText.h"

namespace {

// Lower tiles whose combination borders the top side: a star tile above
// them may still be walked on (the top of a wall).
bool IsWallTopCombination(int combination) {
  // Receives the lower tile id modulo 50 (see Passable); any value not listed, negatives included,
  // gives false.
  switch (combination) {
    case 20: case 21: case 22: case 23: case 33: case 34: case 35: case 36: case 37: case 42: case 43: case 45:
    case 46: return true;
    default: return false;
  }
}

// C++ % truncates toward zero, so a negative value leaves a negative remainder that is shifted up
// by size; e.g. value -300, size 5120 gives r = -300, returned as 4820. size must be positive:
// callers only wrap when the span or axis size is above zero.
std::int64_t FlooredMod(std::int64_t value, std::int64_t size) {
  const std::int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// The result lies in [0, size) and so fits an int again; e.g. WrapAxis(-1, 20) is 19.
int WrapAxis(int value, int size) { return static_cast<int>(FlooredMod(value, size)); }

}  // namespace

// Vehicles must hold three non-null pointers: CharacterCount and CharacterAt dereference each one
// without a check.
TKelgMap::TKelgMap(TKelProgram& program, TKelgSystem& system, TKelgScreen& screen, TKelgPicture& pictures,
                   TKelgPanorama& panorama, TKelgParty& hero, std::array<TKelgShip*, 3> vehicles)
    : ChipSetGraphic(program.Folders),
      CharSetGraphic(program.Folders),
      Owner(program),
      GameSystem(system),
      ScreenEffects(screen),
      PictureList(pictures),
      PanoramaLayer(panorama),
      HeroCharacter(hero),
      Vehicles(vehicles) {
  screen.AttachMap(*this);
  Clear();
}

TKelgMap::~TKelgMap() = default;

// Back to new-game values: -1 encounter steps and chip set 0 mean "use the map tree or map file",
// and Events is emptied.
void TKelgMap::Clear() {
  TCatalogBaseItem::Clear();
  ScrollX = ScrollY = 0;
  EncounterSteps = -1;
  ChipSetId = 0;
  // Identity tables: entry i holds i, so LowerTile and UpperTile return the file's tiles unchanged
  // until ReplaceTile edits an entry.
  for (int i = 0; i < 144; ++i) LowerSubst[i] = UpperSubst[i] = static_cast<std::uint8_t>(i);
  PanoramaName.clear();
  PanoramaHScroll = PanoramaVScroll = PanoramaHAuto = PanoramaVAuto = false;
  PanoramaHSpeed = PanoramaVSpeed = 0;
  Events.clear();
}

const TKelMap& TKelgMap::MapData() const { return *Owner.Map; }
// Without a random source every draw is 0.
int TKelgMap::Random(int n) { return Owner.Random != nullptr ? Owner.Random->Next(n) : 0; }
int TKelgMap::FrameCount() const { return std::max(GameSystem.FrameCount, 0); }

// The map id is checked before the file is read; EnterMap gets false so Clear does not run a
// second time.
void TKelgMap::LoadMap(bool reset) {
  if (reset) Clear();
  if (HeroCharacter.MapId == 0) throw EKelInvalid("Invalid Map");
  Owner.Map->LoadMap(Owner.Folders.game, HeroCharacter.MapId);
  EnterMap(false);
}

void TKelgMap::EnterMap(bool reset) {
  if (reset) Clear();
  if (HeroCharacter.MapId == 0) throw EKelInvalid("Invalid Map");
  const TKelMap& map = MapData();
  ChipSetGraphic.SetChipSet(FindChipSet(GetChipSetId()));
  CharSetGraphic.ClearUsed();
  // In test play a missing character set names the event page that wants it.
  TKelProblemLog* problems = Owner.Flags.IsTestPlay ? Owner.Folders.problems.get() : nullptr;
  // Loads the character set of every page of every event, not only the page in force; pages
  // without a set name are skipped.
  for (int e = 0; e < map.Events.Count(); ++e) {
    const TKelEventItem* event = map.Events.ItemAt(e);
    for (int p = 0; p < event->Pages.Count(); ++p) {
      const std::string& name = event->Pages.ItemAt(p)->CharSetName;
      if (name.empty()) continue;
      if (problems)
        problems->SetPlace(MapFileName(HeroCharacter.MapId) + " event " + std::to_string(event->Key) + " page " +
                           std::to_string(p + 1));
      CharSetGraphic.Load(name);
    }
  }
  // Clears the place so later problems are not reported against the last event page.
  if (problems) problems->SetPlace({});
  CharSetGraphic.Purge();
  CharSetGraphic.ColorKey = true;
  ChipSetGraphic.SetColorKey(true);
  // A new map starts with the camera on the hero; a pan under way ends here.
  HeroCharacter.SetCameraX(kCameraHomeX);
  HeroCharacter.SetCameraY(kCameraHomeY);
  // The scroll puts the hero's tile, in 256 units per tile, at the camera's home offset;
  // SetScrollX then wraps or clamps it, so on a 40-tile non-looping map the result never exceeds
  // 10240 - 5120 = 5120.
  SetScrollX(static_cast<std::int64_t>(HeroCharacter.X) * kTileUnits - kCameraHomeX);
  SetScrollY(static_cast<std::int64_t>(HeroCharacter.Y) * kTileUnits - kCameraHomeY);
  // The panorama takes its offsets from the scroll, so the scroll must be set first.
  PanoramaLayer.LoadImage();
  PanoramaLayer.SetOffsetX(ScrollX);
  PanoramaLayer.SetOffsetY(ScrollY);
  PanoramaLayer.FitToMap();
  // Passable, TerrainAt and the passability lookups read ChipSetRecord, so it is refreshed for the
  // new map.
  ChipSetRecord = FindChipSet(GetChipSetId());
  Events.clear();
  // Events follow the file's order; CharacterAt and DumpState index and key them from this list.
  for (int e = 0; e < map.Events.Count(); ++e) Events.push_back(CreateEvent(*map.Events.ItemAt(e)));
}

// Every event is made as a TKelgMapEvent; DumpState's static_cast depends on this.
std::unique_ptr<TKelgCharacter> TKelgMap::CreateEvent(const TKelEventItem& item) {
  return std::make_unique<TKelgMapEvent>(*this, item);
}

// Null when there is no database; the passability and terrain lookups then answer 0.
const TKelChipSetItem* TKelgMap::FindChipSet(int id) const {
  return Owner.DataBase != nullptr ? &Owner.DataBase->KelChipSet.ById(id) : nullptr;
}

// --- Scrolling -------------------------------------------------------------

bool TKelgMap::SetScrollX(std::int64_t value) {
  // Looping wraps into [0, span); otherwise the value is clamped to [0, span - view]. E.g. a
  // 20-tile width gives span 5120 and upper bound 0, so the scroll stays 0; a 15-tile width gives
  // a negative bound, and max still yields 0. Looping with span 5120 turns -256 into 4864.
  const std::int64_t old = ScrollX;
  const std::int64_t span = static_cast<std::int64_t>(Width()) * kTileUnits;
  if (LoopsHorizontally() && span > 0) ScrollX = FlooredMod(value, span);
  else ScrollX = std::max<std::int64_t>(0, std::min(value, span - kViewWidthUnits));
  // The result tells the Scroll methods whether the followers should move.
  return ScrollX != old;
}

bool TKelgMap::SetScrollY(std::int64_t value) {
  const std::int64_t old = ScrollY;
  const std::int64_t span = static_cast<std::int64_t>(Height()) * kTileUnits;
  if (LoopsVertically() && span > 0) ScrollY = FlooredMod(value, span);
  else ScrollY = std::max<std::int64_t>(0, std::min(value, span - kViewHeightUnits));
  return ScrollY != old;
}

// The pictures and the weather follow the scroll too; they hook in here
// when they exist.
bool TKelgMap::ScrollDown(int amount) {
  // The panorama, pictures and screen move only when the map scroll actually changed.
  if (!SetScrollY(ScrollY + amount)) return false;
  PanoramaLayer.ScrollDown(amount);
  PictureList.ScrollDown(amount);
  ScreenEffects.ScrollDown(amount);
  return true;
}

bool TKelgMap::ScrollUp(int amount) {
  if (!SetScrollY(ScrollY - amount)) return false;
  PanoramaLayer.ScrollUp(amount);
  PictureList.ScrollUp(amount);
  ScreenEffects.ScrollUp(amount);
  return true;
}

bool TKelgMap::ScrollRight(int amount) {
  if (!SetScrollX(ScrollX + amount)) return false;
  PanoramaLayer.ScrollRight(amount);
  PictureList.ScrollRight(amount);
  ScreenEffects.ScrollRight(amount);
  return true;
}

bool TKelgMap::ScrollLeft(int amount) {
  if (!SetScrollX(ScrollX - amount)) return false;
  PanoramaLayer.ScrollLeft(amount);
  PictureList.ScrollLeft(amount);
  ScreenEffects.ScrollLeft(amount);
  return true;
}

// --- Settings --------------------------------------------------------------

int TKelgMap::EncounterStepValue() const {
  // -1 means no override: the hero map's entry in the map tree decides, and 0 if it has none.
  if (EncounterSteps != -1) return EncounterSteps;
  const TKelMapTreeItem* entry = Owner.MapTree != nullptr ? Owner.MapTree->Find(HeroCharacter.MapId) : nullptr;
  return entry != nullptr ? entry->EncounterSteps : 0;
}

// An override name counts even when the map file itself has no panorama.
bool TKelgMap::UsesPanorama() const { return !PanoramaName.empty() || MapData().UsePanorama != 0; }
std::string TKelgMap::PanoramaFileName() const {
  return PanoramaName.empty() ? MapData().PanoramaName : PanoramaName;
}

void TKelgMap::SetPanorama(const std::string& name) {
  // The name already in effect is only stored, without reloading the image; storing it still makes
  // the override scroll fields below apply instead of the file's.
  if (name == PanoramaFileName()) {
    PanoramaName = name;
    return;
  }
  PanoramaName = name;
  // A new image is loaded and the current offsets are passed through the setters again.
  PanoramaLayer.LoadImage();
  PanoramaLayer.SetOffsetX(PanoramaLayer.OffsetX);
  PanoramaLayer.SetOffsetY(PanoramaLayer.OffsetY);
}

bool TKelgMap::PanoramaHorizontalScroll() const {
  // Each panorama getter uses the map file's value while no override name is set, else the
  // override field.
  return PanoramaName.empty() ? MapData().PanoramaHScroll != 0 : PanoramaHScroll;
}
bool TKelgMap::PanoramaVerticalScroll() const {
  return PanoramaName.empty() ? MapData().PanoramaVScroll != 0 : PanoramaVScroll;
}
bool TKelgMap::PanoramaHorizontalAuto() const {
  return PanoramaName.empty() ? MapData().PanoramaHAuto != 0 : PanoramaHAuto;
}
bool TKelgMap::PanoramaVerticalAuto() const {
  return PanoramaName.empty() ? MapData().PanoramaVAuto != 0 : PanoramaVAuto;
}
int TKelgMap::PanoramaHorizontalSpeed() const {
  // Speeds are kept within -8..8 whichever source is used.
  return std::clamp(PanoramaName.empty() ? MapData().PanoramaHSpeed : PanoramaHSpeed, -8, 8);
}
int TKelgMap::PanoramaVerticalSpeed() const {
  return std::clamp(PanoramaName.empty() ? MapData().PanoramaVSpeed : PanoramaVSpeed, -8, 8);
}

// The values only apply while PanoramaName is not empty (see the getters above).
void TKelgMap::SetPanoramaScroll(bool horizontal, bool vertical, bool horizontalAuto, int horizontalSpeed,
                                 bool verticalAuto, int verticalSpeed) {
  PanoramaHScroll = horizontal;
  PanoramaVScroll = vertical;
  PanoramaHAuto = horizontalAuto;
  PanoramaHSpeed = std::clamp(horizontalSpeed, -8, 8);
  PanoramaVAuto = verticalAuto;
  PanoramaVSpeed = std::clamp(verticalSpeed, -8, 8);
}

int TKelgMap::GetChipSetId() const { return ChipSetId != 0 ? ChipSetId : MapData().ChipSetId; }

// The record is updated before the graphic so passability and drawing use the same chip set.
void TKelgMap::SetChipSet(int id) {
  ChipSetId = id;
  ChipSetRecord = FindChipSet(GetChipSetId());
  ChipSetGraphic.SetChipSet(ChipSetRecord);
}

// --- Cells -----------------------------------------------------------------

int TKelgMap::Width() const { return MapData().LowerLayer.Width; }
int TKelgMap::Height() const { return MapData().LowerLayer.Height; }
// A zero size never loops, so FlooredMod is never asked to divide by zero.
bool TKelgMap::LoopsHorizontally() const { return MapData().LowerLayer.LoopX && Width() > 0; }
bool TKelgMap::LoopsVertically() const { return MapData().LowerLayer.LoopY && Height() > 0; }

int TKelgMap::LowerTile(int x, int y) const {
  const int id = MapData().LowerLayer.GetTile(x, y);
  // Only ids in the 144-entry plain range go through the substitution table; e.g. with
  // LowerSubst[5] = 9, kPlainTileBase + 5 reads as kPlainTileBase + 9. Other ids come back as
  // stored.
  if (id < kPlainTileBase || id >= kPlainTileBase + 144) return id;
  return kPlainTileBase + LowerSubst[id - kPlainTileBase];
}

int TKelgMap::UpperTile(int x, int y) const {
  const int id = MapData().UpperLayer.GetTile(x, y);
  if (id < kUpperTileBase || id >= kUpperTileBase + 144) return id;
  return kUpperTileBase + UpperSubst[id - kUpperTileBase];
}

bool TKelgMap::IsValid(int x, int y) const {
  // A looping axis accepts any coordinate; the other axis must be inside the map.
  return (LoopsHorizontally() || (x >= 0 && x < Width())) && (LoopsVertically() || (y >= 0 && y < Height()));
}

// A non-looping axis passes the coordinate through unchanged, out of range or not.
int TKelgMap::WrapX(int x) const { return LoopsHorizontally() ? WrapAxis(x, Width()) : x; }
int TKelgMap::WrapY(int y) const { return LoopsVertically() ? WrapAxis(y, Height()) : y; }

int TKelgMap::EventIdAt(int x, int y) const {
  // Searching from the back makes the last event in the list win when several share a cell; 0 when
  // none is there.
  for (auto event = Events.rbegin(); event != Events.rend(); ++event)
    if ((*event)->X == x && (*event)->Y == y) return (*event)->Key;
  return 0;
}

// Matches solid, layer-0 events without a character set, which act as an upper-layer tile of index
// CharSetIndex; the last match wins. excludeId lets an event leave itself out.
int TKelgMap::TileEventAt(int x, int y, int excludeId) const {
  int tile = 0;
  for (const auto& event : Events)
    if (!event->Through && event->X == x && event->Y == y && event->Layer == 0 && event->CharSetName.empty() &&
        event->Key != excludeId)
      tile = kUpperTileBase + event->CharSetIndex;
  return tile;
}

std::uint8_t TKelgMap::LowerPassability(int tileId) const {
  const int chip = LowerChipIndex(tileId);
  // A negative chip index or no chip set record gives no flags, which blocks every side.
  return ChipSetRecord != nullptr && chip >= 0 ? ChipSetRecord->LowerFlag(chip) : 0;
}

std::uint8_t TKelgMap::UpperPassability(int tileId) const {
  const int chip = UpperChipIndex(tileId);
  return ChipSetRecord != nullptr && chip >= 0 ? ChipSetRecord->UpperFlag(chip) : 0;
}

bool TKelgMap::Passable(int x, int y, int excludeId, int side) const {
  // Sides 0 to 3 test one direction bit (0x01 south, 0x02 west, 0x04 east, 0x08 north); kSideAny
  // tests whether the cell can be stood on at all.
  if (side < 0 || side > kSideAny) return false;
  const int lower = LowerTile(x, y);
  int upper = UpperTile(x, y);
  const int tileEvent = TileEventAt(x, y, excludeId);
  // A tile-like event replaces the upper tile unless it is itself a star tile.
  if (tileEvent > 0 && !(UpperPassability(tileEvent) & kPassStar)) upper = tileEvent;
  const std::uint8_t l = LowerPassability(lower), u = UpperPassability(upper);
  // A wall top lets a star tile above it be walked on even when the lower tile lacks the side bit.
  const bool wallTop = (l & kPassWallTop) && lower >= 0 && IsWallTopCombination(lower % 50);
  // The upper tile decides first: a missing side bit blocks; without the star flag it alone
  // allows. A star upper tile defers to the lower tile or a wall top. E.g. side 2 (bit 0x04),
  // upper 0x1F, lower 0x03: the lower lacks 0x04, so only a wall top allows passing.
  if (side < 4) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << side);
    if (!(u & bit)) return false;
    if (!(u & kPassStar)) return true;
    return (l & bit) || wallTop;
  }
  // For any side the upper tile needs at least one side bit.
  if (!(u & kPassSides)) return false;
  if (!(u & kPassStar)) return true;
  return (l & kPassSides) || wallTop;
}

int TKelgMap::TerrainAt(int x, int y) const {
  // Uses the substituted lower tile, so ReplaceTile changes the terrain too.
  const int chip = LowerChipIndex(LowerTile(x, y));
  return ChipSetRecord != nullptr && chip >= 0 ? ChipSetRecord->TerrainIds[chip] : 0;
}

int TKelgMap::BushDepthOf(int terrainId) const {
  const TKelGroundItem* terrain = Owner.DataBase != nullptr ? Owner.DataBase->KelGround.Find(terrainId) : nullptr;
  // Bush depth is kept within 0..3; an unknown terrain gives 0.
  return terrain != nullptr ? std::clamp<int>(terrain->BushDepth, 0, 3) : 0;
}

// --- Characters ------------------------------------------------------------

int TKelgMap::CharacterCount() const {
  // Events, then the hero, then each vehicle on the hero's map, in the order CharacterAt walks.
  int count = static_cast<int>(Events.size()) + 1;
  for (const TKelgShip* vehicle : Vehicles) count += vehicle->OnHeroMap() ? 1 : 0;
  return count;
}

TKelgCharacter& TKelgMap::CharacterAt(int index) {
  const int events = static_cast<int>(Events.size());
  if (index < events) return *Events[index];
  if (index == events) return HeroCharacter;
  // E.g. with 5 events and vehicles 0 and 2 on the map, index 6 gives vehicle 0 and index 7
  // vehicle 2; an index past the end throws.
  int rest = index - events - 1;
  for (TKelgShip* vehicle : Vehicles) {
    if (!vehicle->OnHeroMap()) continue;
    if (rest-- == 0) return *vehicle;
  }
  throw EKelAssertion("LGD_Map", __LINE__);
}

void TKelgMap::ReplaceTile(int layer, int fromIndex, int toIndex) {
  // Layer 0 edits the lower table, any other layer the upper one.
  auto& table = layer == 0 ? LowerSubst : UpperSubst;
  // Entries are matched by current value, not position, so replacements chain: after 3 to 7, a
  // later 7 to 9 moves entries 3 and 7 to 9. toIndex is kept within 0..143.
  for (std::uint8_t& entry : table)
    if (entry == fromIndex) entry = static_cast<std::uint8_t>(std::clamp(toIndex, 0, 143));
}

void TKelgMap::DumpState(nlohmann::json& state) const {
  state["MapId"] = HeroCharacter.MapId;
  state["ScrollX"] = ScrollX;
  state["ScrollY"] = ScrollY;
  nlohmann::json events = nlohmann::json::object();
  for (const auto& character : Events) {
    const auto& event = static_cast<const TKelgMapEvent&>(*character);
    // Entries are keyed by the event key as a string, with the record's own fields added after.
    events[std::to_string(event.Key)] = {{"X", event.X},
                                         {"Y", event.Y},
                                         {"Direction", event.Direction},
                                         {"Facing", event.Facing},
                                         {"MoveSpeed", event.MoveSpeed},
                                         {"Transparency", event.Transparency},
                                         {"Page", event.PageId()},
                                         {"Active", event.Active},
                                         {"StartPending", event.StartPending},
                                         {"Processing", event.Processing}};
    AddRecordFields(event, events[std::to_string(event.Key)]);
  }
  state["Events"] = events;
}
