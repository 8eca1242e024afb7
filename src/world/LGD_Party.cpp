/*
 * Drives the hero on the field map each frame. DecideMove reads the direction and action keys,
 * walks, counts steps, rolls random encounters and starts events by touch or key. Update finishes
 * boarding, makes a ridden vehicle follow the hero, pans the camera, and records a menu request
 * that DecideMove acts on in a later frame. Riding a boat or ship runs through Boarding, Aboard,
 * VehicleType and SavedSpeed, while the airship takes off and lands over several frames in
 * AirshipStep and blocks other input while it does. The camera keeps the hero at CameraX/CameraY
 * from the view's corner by scrolling the map, and TransferTo moves the hero between maps and
 * applies settings inherited through the map tree.
 */
#include "world/LGD_Party.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/LD_DataBase.h"
#include "data/LD_MapTree.h"
#include "shell/KelProgram.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"
#include "ui/GameMessageWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LS_Field.h"
#include "battle/LS_Battle.h"

namespace {
// The cell in front plus up to three more, which only the action key reaches across counters.
constexpr int kFrontCells = 4;
// Indexed by pan speed 1..6; entry 0 is never read because PanSpeed clamps.
constexpr std::array<int, 7> kPanSpeeds{0, 4, 8, 16, 32, 64, 128};
constexpr int kTerrainFlashRed = 31, kTerrainFlashGreen = 10, kTerrainFlashBlue = 10;
constexpr int kTerrainFlashStrength = 20, kTerrainFlashFrames = 6;
// StartEncounter grants a first strike when Map.Random(32) returns 0.
constexpr int kFirstStrikeOdds = 32;

// Out-of-range speeds are clamped: 0 gives 4, 9 gives 128, and the default speed 3 gives 16.
int PanSpeed(int speed) { return kPanSpeeds[std::clamp(speed, 1, 6)]; }

// Brings an offset on a looping axis of `cells` cells into -size/2 .. size/2.
std::int64_t NearestOffset(std::int64_t offset, bool loops, int cells) {
  if (!loops || cells <= 0) return offset;
  const std::int64_t span = static_cast<std::int64_t>(cells) * kTileUnits;
  // % keeps the sign, so offset first lands in -span..span and is then folded to the nearer copy;
  // with span S, an offset of 0.7S becomes -0.3S. Non-looping axes keep the raw distance.
  offset %= span;
  if (offset < -span / 2) offset += span;
  if (offset >= span / 2) offset -= span;
  return offset;
}

// The side of a cell facing its neighbour in this direction (0 south, 1 west, 2 east, 3 north).
int SideTowards(int direction) {
  // Paired with SideFacingBack: for each direction the two functions give opposite sides (3 and 0,
  // 2 and 1, 0 and 3, 1 and 2), for Passable checks when stepping out of a cell or into its
  // neighbour.
  switch (direction) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 0;
    default: return 1;
  }
}

// The side of the neighbour in this direction that faces back.
int SideFacingBack(int direction) {
  switch (direction) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    default: return 2;
  }
}
}  // namespace

TKelMapSettings InheritedMapSettings(const TKelMapTree& tree, int mapId) {
  TKelMapSettings settings;
  bool musicDecided = false;
  int id = mapId;
  // At most Count + 1 entries are visited.
  for (int steps = 0; steps <= tree.Count(); ++steps) {
    const TKelMapTreeItem* entry = tree.Find(id);
    if (entry == nullptr) break;
    // Music comes from the nearest entry with a nonzero MusicType, the root included; the settings
    // below skip the root.
    if (!musicDecided && entry->MusicType != 0) {
      musicDecided = true;
      settings.MusicType = entry->MusicType;
      settings.Music = &entry->Music;
    }
    if (id > 0) {
      // A flag is decided once, by the nearest entry with a nonzero value: 1 allows and any other
      // nonzero value forbids, while 0 defers to the parent.
      auto decide = [](int& flag, std::uint8_t value) {
        if (flag < 0 && value != 0) flag = value == 1 ? 1 : 0;
      };
      decide(settings.TeleportAllowed, entry->TeleportAllowed);
      decide(settings.EscapeAllowed, entry->EscapeAllowed);
      decide(settings.SaveAllowed, entry->SaveAllowed);
      if (settings.BackgroundType == 0 && entry->BackgroundType != 0) {
        settings.BackgroundType = entry->BackgroundType;
        // The name is copied only for type 2, so type 1 leaves it empty.
        if (entry->BackgroundType == 2) settings.BackgroundName = entry->BackgroundName;
      }
    }
    if (id == 0) break;
    id = entry->ParentId;
  }
  return settings;
}

double EncounterThreshold(int encounterCount, int encounterSteps, int rate) {
  if (encounterSteps <= 0) return 0;
  const double n = encounterSteps;
  const double count = encounterCount;
  double chance;
  // The chance per step rises as the count passes multiples of the map's step value. Example:
  // steps 25 and count 100 (below 500) give 1/25/2 = 0.02; with rate 100 the result is 100 * 0.02
  // / 100 * 1000 = 20, so a roll below 20 starts a battle.
  if (count < 20 * n) chance = 1 / n / 2;
  else if (count < 50 * n) chance = 1 / n / 1.5;
  else if (count < 100 * n) chance = 1 / n / 1.2;
  else if (count < 200 * n) chance = 1 / n * 1.2;
  else chance = 1 / n * 1.5;
  return rate * chance / 100 * 1000;
}

TKelgParty::TKelgParty(TKelgMap& map) : TKelgCharacter(map) { Clear(); }

void TKelgParty::Clear() {
  TKelgCharacter::Clear();
  MoveSpeed = kHeroSpeed;
  Boarding = Aboard = Leaving = false;
  VehicleType = 0;
  SavedSpeed = kHeroSpeed;
  MenuCalled = false;
  CameraFollows = true;
  CameraX = CameraTargetX = kCameraHomeX;
  CameraY = CameraTargetY = kCameraHomeY;
  CameraPanSpeed = PanSpeed(3);
  EncounterCount = 0;
  EncounterPending = false;
  MapSaveCount = DatabaseSaveCount = 0;
}

TKelFieldScene* TKelgParty::Field() const {
  return dynamic_cast<TKelFieldScene*>(Map.Program().Scenes[scField]);
}

TKelgShip* TKelgParty::RiddenVehicle() const {
  // Vehicles are stored per kind at index VehicleType - 1; on foot, or with an unknown kind, there
  // is none.
  if (VehicleType < vkBoat || VehicleType > vkAirship) return nullptr;
  return &Map.Vehicle(VehicleType - 1);
}

bool TKelgParty::CollidesWith(const TKelgCharacter& other, bool sameLayerToo) const {
  const auto* vehicle = dynamic_cast<const TKelgShip*>(&other);
  // The airship never blocks the hero, on any layer.
  if (vehicle != nullptr && vehicle->VehicleKind == vkAirship) return false;
  return TKelgCharacter::CollidesWith(other, sameLayerToo);
}

bool TKelgParty::CanMove(int fromX, int fromY, int toX, int toY) {
  TKelgShip* vehicle = Aboard ? RiddenVehicle() : nullptr;
  if (vehicle == nullptr) return TKelgCharacter::CanMove(fromX, fromY, toX, toY);
  // The vehicle judges passability with the hero's Through setting for this one test, and Through
  // is then set back to false.
  vehicle->Through = Through;
  const bool free = vehicle->CanMove(fromX, fromY, toX, toY);
  vehicle->Through = false;
  return free;
}

void TKelgParty::Draw(TVantraBoard& board) {
  // While the hero is aboard, the hero sprite is not drawn.
  if (!Hidden && !Aboard) TKelgCharacter::Draw(board);
}

void TKelgParty::SetGraphic(const std::string& name, int index) {
  // While aboard, graphic changes go to the vehicle and leave the hero's own looks untouched.
  if (TKelgShip* vehicle = Aboard ? RiddenVehicle() : nullptr) {
    vehicle->SetGraphic(name, index);
    return;
  }
  TKelgCharacter::SetGraphic(name, index);
}

void TKelgParty::ResetAnimation() {
  Frame = 1;
  AnimCount = 0;
}

void TKelgParty::RefreshGraphic() {
  TKelgSaveData* game = Map.Program().SaveData;
  const TKelgPlayerItem* first = game != nullptr ? game->PartyInfo.Member(0) : nullptr;
  // With no save data or an empty party, the hero gets an empty graphic and Transparency 0.
  if (first == nullptr) {
    TKelgCharacter::SetGraphic("", 0);
    Transparency = 0;
    return;
  }
  TKelgCharacter::SetGraphic(first->CharSetName(), first->CharSetIndex());
  Transparency = first->CharSetTransparencyValue();
}

// --- Events ----------------------------------------------------------------

bool TKelgParty::StartEventsAt(int x, int y, int trigger, bool byKey, bool onHeroLayer) {
  bool started = false;
  for (const auto& character : Map.Events) {
    auto& event = static_cast<TKelgMapEvent&>(*character);
    // Every matching event on the cell is started, not just the first; events without a page are
    // skipped.
    if (!event.Active || event.Page == nullptr || event.X != x || event.Y != y) continue;
    // onHeroLayer picks events on layer 1 for front touches, or those on other layers for touches
    // under the hero.
    if ((event.Layer == 1) != onHeroLayer || event.Trigger() != trigger) continue;
    event.Start();
    event.StartedByKey = byKey;
    // A started event cancels a battle that was rolled but has not begun.
    EncounterPending = false;
    started = true;
  }
  return started;
}

void TKelgParty::TouchHere(int trigger, bool byKey) {
  // No event is touched while riding the airship.
  if (VehicleType == vkAirship) return;
  StartEventsAt(X, Y, trigger, byKey, false);
}

void TKelgParty::TouchFront(int trigger, bool byKey) {
  if (VehicleType == vkAirship) return;
  // Falls back to Facing when Direction is outside 0..7.
  const int dir = Direction >= 0 && Direction < 8 ? Direction : Facing;
  int x = X, y = Y;
  for (int cell = 0; cell < kFrontCells; ++cell) {
    x = Map.WrapX(x + kDirectionDX[dir]);
    y = Map.WrapY(y + kDirectionDY[dir]);
    if (StartEventsAt(x, y, trigger, byKey, true)) return;
    // Triggers other than the action key look only at the adjacent cell.
    if (trigger != etActionKey) return;
    // Only a counter lets the action key reach further.
    if (!Map.IsValid(x, y) || (Map.UpperPassability(Map.UpperTile(x, y)) & kPassCounter) == 0) return;
  }
}

bool TKelgParty::EventsWaitingToStart() const {
  const TKelgSaveData* game = Map.Program().SaveData;
  if (game != nullptr && game->CommonEvents.AutoStartScript(game->System) != nullptr) return true;
  for (const auto& character : Map.Events)
    if (static_cast<const TKelgMapEvent&>(*character).StartPending) return true;
  return false;
}

// --- Walking ---------------------------------------------------------------

void TKelgParty::Move(int direction) {
  // A new step can start only after the previous one has finished.
  if (StepRemaining > 0) return;
  TKelgCharacter::Move(direction);
  // StepRemaining > 0 means the step really began, so a blocked move takes no damage; the airship
  // never touches the ground.
  if (StepRemaining > 0 && VehicleType != vkAirship) ApplyTerrainDamage();
}

void TKelgParty::ApplyTerrainDamage() {
  TKelProgram& program = Map.Program();
  if (program.SaveData == nullptr || program.DataBase == nullptr) return;
  const TKelGroundItem* terrain = program.DataBase->KelGround.Find(Terrain());
  const int damage = terrain != nullptr ? terrain->StepDamage : 0;
  if (damage == 0) return;
  TKelgPartyInfo& party = program.SaveData->PartyInfo;
  for (int i = 0; i < party.MemberCount(); ++i) {
    TKelgPlayerItem* member = party.Member(i);
    if (member == nullptr) continue;
    // Positive step damage hurts each member without terrain immunity and flashes the screen once
    // per hurt member. Negative damage heals living members by its size, so -5 adds 5 HP.
    if (damage > 0) {
      if (member->HasNoTerrainDamage()) continue;
      // Like damage by states on the way, the ground never kills.
      member->TakeDamage(damage, false);
      Map.Screen().SetFlash(kTerrainFlashRed, kTerrainFlashGreen, kTerrainFlashBlue, kTerrainFlashStrength,
                            kTerrainFlashFrames);
    } else if (member->HP > 0) {
      member->AddHp(-damage);
    }
  }
}

void TKelgParty::AdvanceStep(int amount) {
  TKelgCharacter::AdvanceStep(amount);
  if (CameraFollows) FollowWithCamera(amount);
  // Touches are checked once the step completes, and never during a forced route.
  if (!RouteForced && StepRemaining == 0) {
    TouchHere(etHeroTouch, false);
    TouchHere(etEventTouch, false);
  }
}

void TKelgParty::FollowWithCamera(int amount) {
  // h and v are how far the hero stands from the camera's home point in the view, measured the
  // short way round on looping maps.
  const std::int64_t h = NearestOffset(static_cast<std::int64_t>(X) * kTileUnits - Map.ScrollX - CameraX,
                                       Map.LoopsHorizontally(), Map.Width());
  const std::int64_t v = NearestOffset(static_cast<std::int64_t>(Y) * kTileUnits - Map.ScrollY - CameraY,
                                       Map.LoopsVertically(), Map.Height());
  const int dir = Direction >= 0 && Direction < 8 ? Direction : Facing;
  const int dx = kDirectionDX[dir], dy = kDirectionDY[dir];
  // The map scrolls only in the direction of travel and only when the hero has passed the home
  // point that way, so a hero still short of it moves without scrolling.
  if (dy < 0 && v < 0) Map.ScrollUp(amount);
  if (dy > 0 && v > 0) Map.ScrollDown(amount);
  if (dx > 0 && h > 0) Map.ScrollRight(amount);
  if (dx < 0 && h < 0) Map.ScrollLeft(amount);
}

void TKelgParty::DecideMove() {
  // A take-off or landing in progress takes the whole frame.
  if (AirshipStep()) return;
  RunRoute(ForcedRoute, ForcedRoutePos, true);
  TKelProgram& program = Map.Program();
  // While a script runs, a menu request is dropped rather than kept for later.
  if (!Map.MainScripterIdle() || program.Input == nullptr) {
    MenuCalled = false;
    return;
  }
  const TKelMessageWindow* message = program.MessageWindow;
  if (Processing || RouteForced || (message != nullptr && message->Exists())) return;
  // A rolled battle takes precedence over the menu; when no troop can appear here, the frame
  // carries on as normal.
  if (EncounterPending) {
    MenuCalled = false;
    if (StartEncounter()) return;
  }
  if (MenuCalled) {
    MenuCalled = false;
    Map.System().SceneId = scMenu;
    ResetAnimation();
    Map.System().PlaySystemSound(ssDecision);
    return;
  }
  // Event-touch events on the hero's cell are started on every idle frame, and any map or common
  // event about to start ends the frame.
  TouchHere(etEventTouch, false);
  if (EventsWaitingToStart()) return;

  const TMultiInput& input = *program.Input;
  // Test play walks through walls while Ctrl is held.
  Through = RouteThrough || (program.Flags.IsTestPlay && input.Pressed(ibCtrl));
  int direction = -1;
  // Keypad directions 2, 4, 6 and 8 become directions 2, 3, 1 and 0.
  switch (input.Direction()) {
    case 2: direction = 2; break;
    case 4: direction = 3; break;
    case 6: direction = 1; break;
    case 8: direction = 0; break;
    default: break;
  }
  if (direction >= 0) Move(direction);
  // The test-play override lasts for this one move only.
  Through = RouteThrough;
  // A step that was taken counts for the party, applies step damage from states and may roll an
  // encounter; touching events waits for the end of the step in AdvanceStep.
  if (StepRemaining > 0) {
    if (program.SaveData != nullptr) {
      program.SaveData->PartyInfo.CountStep();
      program.SaveData->PartyInfo.ApplyStepDamage();
    }
    CheckEncounter();
    return;
  }
  // A blocked move touches whatever stands in the way.
  if (direction >= 0) {
    TouchFront(etHeroTouch, false);
    TouchFront(etEventTouch, false);
  }
  // The action key first tries to board or leave a vehicle. Only when that is refused does it
  // start events in front, under the hero and across counters.
  if (input.Triggered(ibDecide) && !BoardOrLeave()) {
    TouchFront(etHeroTouch, true);
    TouchFront(etEventTouch, true);
    TouchHere(etActionKey, true);
    TouchFront(etActionKey, true);
  }
}

void TKelgParty::Update() {
  TKelgCharacter::Update();
  // Boarding completes only once the step onto the vehicle has ended; from then on the hero moves
  // at the vehicle's speed.
  if (Boarding && StepRemaining == 0) {
    Boarding = false;
    Aboard = true;
    Facing = 3;
    if (TKelgShip* vehicle = RiddenVehicle()) MoveSpeed = vehicle->MoveSpeed;
  }
  if (Leaving && StepRemaining == 0) Leaving = false;
  if (TKelgShip* vehicle = Aboard ? RiddenVehicle() : nullptr) vehicle->FollowHero(*this);
  UpdateCameraPan();
  TKelProgram& program = Map.Program();
  const TKelMessageWindow* message = program.MessageWindow;
  // The cancel key only sets MenuCalled; DecideMove opens the menu in a later frame unless
  // something else comes first.
  if (program.Input != nullptr && program.Input->Triggered(ibCancel) && Map.System().MenuAllowed != 0 &&
      (message == nullptr || !message->Exists()) && Map.MainScripterIdle())
    MenuCalled = true;
}

// --- Encounters ------------------------------------------------------------

void TKelgParty::CheckEncounter() {
  TKelProgram& program = Map.Program();
  // Holding Ctrl in test play suppresses encounters.
  if (program.Flags.IsTestPlay && program.Input != nullptr && program.Input->Pressed(ibCtrl)) return;
  const int steps = Map.EncounterStepValue();
  if (Flying || steps <= 0) return;
  const TKelGroundItem* terrain =
      program.DataBase != nullptr ? program.DataBase->KelGround.Find(Terrain()) : nullptr;
  // A ground missing from the database counts as rate 100.
  const int rate = terrain != nullptr ? terrain->EncounterRate : 100;
  EncounterCount += rate;
  // EncounterCount grows by rate on each step, moving the chance up its tiers, and restarts at 0
  // once a battle is rolled.
  if (EncounterThreshold(EncounterCount, steps, rate) > Map.Random(1000)) {
    EncounterCount = 0;
    EncounterPending = true;
  }
}

bool TKelgParty::StartEncounter() {
  // Cleared first, so that a failed start is not retried every frame.
  EncounterPending = false;
  TKelProgram& program = Map.Program();
  if (program.MapTree == nullptr || program.DataBase == nullptr) return false;
  const int terrainId = Terrain();
  std::vector<int> candidates;
  for (int i = 0; i < program.MapTree->Count(); ++i) {
    const TKelMapTreeItem* entry = program.MapTree->ItemAt(i);
    const bool here = entry->Key == MapId;
    // Troops come from the hero's own map entry and from area entries under that map that contain
    // the hero's cell; a troop listed more than once is more likely to be picked.
    const bool area = entry->NodeType == ntArea && entry->ParentId == MapId && entry->AreaContains(X, Y);
    if (!here && !area) continue;
    for (int e = 0; e < entry->Encounters.Count(); ++e) {
      const int troopId = entry->Encounters.ItemAt(e)->TroopId;
      // A troop missing from the database is left out rather than fought.
      const TKelMonGroupItem* troop = program.DataBase->KelMonGroup.Find(troopId);
      if (troop != nullptr && troop->TerrainAllowed(terrainId)) candidates.push_back(troopId);
    }
  }
  if (candidates.empty()) return false;
  auto* battle = dynamic_cast<TKelBattleScene*>(program.Scenes[scBattle]);
  TKelFieldScene* field = Field();
  if (battle == nullptr || field == nullptr) return false;
  battle->TroopId = candidates[Map.Random(static_cast<int>(candidates.size()))];
  battle->BackdropName = BattleBackdrop();
  // Random encounters can always be escaped and never be lost.
  battle->CanEscape = true;
  battle->CanLose = false;
  battle->FirstStrike = Map.Random(kFirstStrikeOdds) == 0;
  battle->ResultSlot = nullptr;
  field->StartBattle();
  return true;
}

std::string TKelgParty::BattleBackdrop() const {
  const std::string& mapBackdrop = Map.System().BattleBackground;
  if (!mapBackdrop.empty()) return mapBackdrop;
  const TKelDataBase* dataBase = Map.Program().DataBase;
  const TKelGroundItem* terrain = dataBase != nullptr ? dataBase->KelGround.Find(Terrain()) : nullptr;
  return terrain != nullptr ? terrain->BattleBackground : std::string();
}

// --- Entering a map ----------------------------------------------------------

void TKelgParty::SetPosition(int mapId, int x, int y) {
  // Compared before the base call changes MapId.
  const bool sameMap = mapId == MapId;
  TKelgCharacter::SetPosition(mapId, x, y);
  // Any position change restarts the encounter count and drops a pending menu request.
  EncounterCount = 0;
  MenuCalled = false;
  if (TKelgShip* vehicle = Aboard ? RiddenVehicle() : nullptr) vehicle->SetPosition(mapId, x, y);
  if (!sameMap) return;
  // On the same map, the view is placed so that the hero sits at the camera offset, and the
  // panorama offsets follow the new scroll before being fitted.
  Map.SetScrollX(static_cast<std::int64_t>(X) * kTileUnits - CameraX);
  Map.SetScrollY(static_cast<std::int64_t>(Y) * kTileUnits - CameraY);
  Map.Panorama().SetOffsetX(Map.ScrollX);
  Map.Panorama().SetOffsetY(Map.ScrollY);
  Map.Panorama().FitToMap();
}

void TKelgParty::TransferTo(int mapId, int x, int y) {
  // Decided before SetPosition updates MapId.
  const bool otherMap = mapId != MapId;
  SetPosition(mapId, x, y);
  if (otherMap) {
    ResetAnimation();
    // The new map is loaded before its tree settings are applied; the graphic is refreshed in
    // either case.
    Map.LoadMap(true);
    EnterMapSettings();
  }
  RefreshGraphic();
}

void TKelgParty::EnterMapSettings() {
  const TKelMapTree* tree = Map.Program().MapTree;
  if (tree == nullptr) return;
  const TKelMapSettings settings = InheritedMapSettings(*tree, MapId);
  TKelgSystem& system = Map.System();
  if (settings.MusicType == 2 && settings.Music != nullptr) {
    // While aboard, the map's music becomes the music to return to on leaving, so the vehicle
    // music keeps playing.
    if (Aboard) system.VehicleReturnMusic.AssignFields(*settings.Music);
    else system.PlayMusic(*settings.Music, false);
  }
  if (settings.TeleportAllowed >= 0) system.TeleportAllowed = static_cast<std::uint8_t>(settings.TeleportAllowed);
  if (settings.EscapeAllowed >= 0) system.EscapeAllowed = static_cast<std::uint8_t>(settings.EscapeAllowed);
  if (settings.SaveAllowed >= 0) system.SaveAllowed = static_cast<std::uint8_t>(settings.SaveAllowed);
  // Type 1 leaves BackgroundName empty, which makes BattleBackdrop fall back to the ground's
  // backdrop.
  if (settings.BackgroundType != 0) system.BattleBackground = settings.BackgroundName;
}

// --- Camera ----------------------------------------------------------------

void TKelgParty::UpdateCameraPan() {
  if (CameraTargetX != CameraX) {
    // The camera moves at most CameraPanSpeed per frame: a distance of 40 at speed 16 takes steps
    // of 16, 16 and 8.
    const int step = std::min(std::abs(CameraTargetX - CameraX), CameraPanSpeed);
    // The camera value changes only when the map actually scrolled, so a pan that cannot scroll
    // waits instead of drifting out of step with the view.
    const bool scrolled = CameraTargetX < CameraX ? Map.ScrollRight(step) : Map.ScrollLeft(step);
    if (scrolled) CameraX += CameraTargetX < CameraX ? -step : step;
  }
  if (CameraTargetY != CameraY) {
    const int step = std::min(std::abs(CameraTargetY - CameraY), CameraPanSpeed);
    const bool scrolled = CameraTargetY < CameraY ? Map.ScrollDown(step) : Map.ScrollUp(step);
    if (scrolled) CameraY += CameraTargetY < CameraY ? -step : step;
  }
}

void TKelgParty::Pan(int direction, int tiles, int speed) {
  const int amount = tiles * kTileUnits;
  switch (direction) {
    // Each case shifts the target the way UpdateCameraPan turns it into a scroll: raising target Y
    // scrolls up, and lowering target X scrolls right.
    case 0: CameraTargetY += amount; break;
    case 1: CameraTargetX -= amount; break;
    case 2: CameraTargetY -= amount; break;
    case 3: CameraTargetX += amount; break;
    default: break;
  }
  CameraPanSpeed = PanSpeed(speed);
}

void TKelgParty::PanBack(int speed) {
  CameraTargetX = kCameraHomeX;
  CameraTargetY = kCameraHomeY;
  CameraPanSpeed = PanSpeed(speed);
}

int TKelgParty::PanFramesLeft() const {
  // Rounded up, so 40 units at speed 16 take (40 + 15) / 16 = 3 frames; the slower axis decides.
  auto frames = [this](int from, int to) { return (std::abs(to - from) + CameraPanSpeed - 1) / CameraPanSpeed; };
  return std::max(frames(CameraX, CameraTargetX), frames(CameraY, CameraTargetY));
}

// Sets the camera at once, leaving no pan behind.
void TKelgParty::SetCameraX(int value) { CameraX = CameraTargetX = value; }
void TKelgParty::SetCameraY(int value) { CameraY = CameraTargetY = value; }

// --- Vehicles ----------------------------------------------------------------

void TKelgParty::PlayReturnMusic() {
  TKelMusic music;
  music.AssignFields(Map.System().VehicleReturnMusic);
  // The return music starts without a fade-in.
  music.FadeIn = 0;
  Map.System().PlayMusic(music, true);
}

bool TKelgParty::BoardOrLeave() {
  // A diagonal direction is replaced by the facing.
  if (Direction >= 4) Direction = Facing;
  if (VehicleType == vkAirship && Aboard) {
    TKelgShip& airship = Map.Vehicle(vkAirship - 1);
    // Landing is refused while the airship is still rising or descending; otherwise the descent
    // starts, and AirshipStep then lands or climbs back up.
    if (airship.Ascent > 0 || airship.Descent > 0) return false;
    Facing = 3;
    airship.Descent = kAirshipClimb;
    return true;
  }
  if (Aboard) return LeaveBoat();
  return BoardOnFoot();
}

bool TKelgParty::LeaveBoat() {
  const int dir = std::clamp(Direction, 0, 3);
  const int toX = Map.WrapX(X + kDirectionDX[dir]), toY = Map.WrapY(Y + kDirectionDY[dir]);
  // The cell stepped onto must be passable from its side facing back and hold no hero-layer event.
  if (!Map.IsValid(toX, toY) || !Map.Passable(toX, toY, -1, SideFacingBack(dir))) return false;
  for (const auto& character : Map.Events) {
    const auto& event = static_cast<const TKelgMapEvent&>(*character);
    if (event.Active && event.Page != nullptr && event.Layer == 1 && event.X == toX && event.Y == toY) return false;
  }
  if (TKelgShip* vehicle = RiddenVehicle()) vehicle->ResetDirection();
  Aboard = false;
  Leaving = true;
  MoveSpeed = SavedSpeed;
  VehicleType = 0;
  // Through lets the step go ahead whatever CanMove says, since the target cell was checked above.
  Through = true;
  TKelgCharacter::Move(dir);
  Through = RouteThrough;
  PlayReturnMusic();
  return true;
}

bool TKelgParty::BoardOnFoot() {
  TKelgSystem& system = Map.System();
  TKelgShip& airship = Map.Vehicle(vkAirship - 1);
  // Standing on the airship's cell boards it at once, before any vehicle in front is looked at.
  if (airship.OnHeroMap() && SameCellAs(airship)) {
    VehicleType = vkAirship;
    Aboard = true;
    Facing = 3;
    airship.Ascent = kAirshipClimb;
    Flying = airship.Flying = true;
    SavedSpeed = MoveSpeed;
    MoveSpeed = airship.MoveSpeed;
    system.VehicleReturnMusic.AssignFields(system.CurrentMusic);
    system.PlayMusic(system.Music(TKelgSystem::msAirship), false);
    return true;
  }
  const int dir = std::clamp(Direction, 0, 3);
  // The hero's own cell must be passable on the side towards the vehicle.
  if (!Map.Passable(X, Y, -1, SideTowards(dir))) return false;
  const int frontX = Map.WrapX(X + kDirectionDX[dir]), frontY = Map.WrapY(Y + kDirectionDY[dir]);
  auto standsInFront = [&](const TKelgShip& vehicle) {
    return vehicle.OnHeroMap() && vehicle.X == frontX && vehicle.Y == frontY;
  };
  int kind = 0;
  if (standsInFront(Map.Vehicle(vkBoat - 1))) kind = vkBoat;
  // Checked after the boat, so a ship on the same cell wins.
  if (standsInFront(Map.Vehicle(vkShip - 1))) kind = vkShip;
  if (kind == 0) return false;
  VehicleType = kind;
  Through = true;
  TKelgCharacter::Move(dir);
  Through = Hidden || RouteThrough;
  // Update sets Aboard once this step ends.
  Boarding = true;
  SavedSpeed = MoveSpeed;
  system.VehicleReturnMusic.AssignFields(system.CurrentMusic);
  system.PlayMusic(system.Music(kind == vkBoat ? TKelgSystem::msBoat : TKelgSystem::msShip), false);
  return true;
}

void TKelgParty::LeaveVehicleNow() {
  // Ends riding at once, with no step and no landing, and cancels any airship descent.
  if (!Aboard) return;
  TKelgShip& airship = Map.Vehicle(vkAirship - 1);
  airship.Descent = 0;
  Aboard = false;
  if (TKelgShip* vehicle = RiddenVehicle()) vehicle->ResetDirection();
  VehicleType = 0;
  MoveSpeed = SavedSpeed;
  Flying = airship.Flying = false;
  PlayReturnMusic();
}

bool TKelgParty::AirshipStep() {
  if (!Flying) return false;
  TKelgShip& airship = Map.Vehicle(vkAirship - 1);
  bool busy = false;
  // Each frame takes kAirshipStep off the climb or descent that is left.
  if (airship.Ascent > 0) {
    airship.Ascent = std::max(0, airship.Ascent - kAirshipStep);
    busy = true;
  }
  if (airship.Descent > 0) {
    airship.Descent = std::max(0, airship.Descent - kAirshipStep);
    busy = true;
    if (airship.Descent == 0) {
      // When the descent ends, the hero lands if the ground allows it; otherwise the airship
      // climbs back up and the hero stays aboard.
      if (CanLand()) {
        Aboard = false;
        Facing = 2;
        VehicleType = 0;
        MoveSpeed = SavedSpeed;
        Flying = airship.Flying = false;
        airship.ResetDirection();
        PlayReturnMusic();
      } else {
        airship.Ascent = kAirshipClimb;
      }
    }
  }
  return busy;
}

bool TKelgParty::CanLand() const {
  const TKelDataBase* dataBase = Map.Program().DataBase;
  const TKelGroundItem* terrain = dataBase != nullptr ? dataBase->KelGround.Find(Terrain()) : nullptr;
  // The ground must allow airship landing, and the cell must hold no active event on any layer and
  // no boat or ship.
  if (terrain == nullptr || terrain->AirshipLand == 0) return false;
  for (const auto& character : Map.Events) {
    const auto& event = static_cast<const TKelgMapEvent&>(*character);
    if (event.Active && event.Page != nullptr && event.X == X && event.Y == Y) return false;
  }
  for (int kind : {vkBoat, vkShip}) {
    const TKelgShip& vehicle = Map.Vehicle(kind - 1);
    if (vehicle.OnHeroMap() && vehicle.X == X && vehicle.Y == Y) return false;
  }
  // Both the upper and the lower tile must be passable on at least one side.
  if ((Map.UpperPassability(Map.UpperTile(X, Y)) & kPassSides) == 0) return false;
  return (Map.LowerPassability(Map.LowerTile(X, Y)) & kPassSides) != 0;
}
