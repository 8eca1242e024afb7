// What a save holds of everything that walks on a map: the chunks of the
// character base, the hero, the vehicles and the map events.

#include <algorithm>
#include <iterator>

#include "data/LD_DataBase.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "script/LGD_Scripter.h"
#include "shell/KelProgram.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_Map.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

namespace {

// The largest 32-bit value, given below as the default of map id, position and speed so that no
// ordinary value of those fields equals it.
constexpr std::int32_t kAlwaysWritten = 2147483647;

// A flag the file holds as one byte.
template <class Owner>
struct TFlagChunk {
  // Index of this flag's slot in ByteChunks, and its chunk id; it must stay below kByteChunkIds.
  int Id;
  const char* Name;
  bool Owner::*Field;
  // Byte the catalog is given as the flag's default.
  std::uint8_t Default;
};

// A small number the file holds as one fixed byte.
struct TFixedByteChunk {
  int Id;
  const char* Name;
  int TKelgCharacter::*Field;
};

// Character flag ids lie in 1..75, below the party and event ids from 101 up. The base and a
// derived class share one ByteChunks array, so their ids must not collide.
constexpr TFlagChunk<TKelgCharacter> kCharacterFlags[] = {
    {1, "Active", &TKelgCharacter::Active, 1},
    {34, "NoOverlap", &TKelgCharacter::NoOverlap, 0},
    {36, "FacingLocked", &TKelgCharacter::FacingLocked, 0},
    {42, "RouteForced", &TKelgCharacter::RouteForced, 0},
    {44, "ForcedRouteDone", &TKelgCharacter::ForcedRouteDone, 0},
    {46, "Hidden", &TKelgCharacter::Hidden, 0},
    {47, "RouteThrough", &TKelgCharacter::RouteThrough, 0},
    {48, "AnimPaused", &TKelgCharacter::AnimPaused, 0},
    {51, "Through", &TKelgCharacter::Through, 0},
    {61, "Jumping", &TKelgCharacter::Jumping, 0},
    {71, "Processing", &TKelgCharacter::Processing, 0},
    {72, "Flying", &TKelgCharacter::Flying, 0},
    {75, "Updated", &TKelgCharacter::Updated, 0},
};

// Each of these int fields passes through a single byte. On loading it comes back as 0..255, and
// AfterLoad then clamps Layer to 0..2.
constexpr TFixedByteChunk kCharacterBytes[] = {
    {21, "Direction", &TKelgCharacter::Direction},
    {22, "Facing", &TKelgCharacter::Facing},
    {33, "Layer", &TKelgCharacter::Layer},
    {35, "AnimType", &TKelgCharacter::AnimType},
};

constexpr TFlagChunk<TKelgParty> kPartyFlags[] = {
    {101, "Boarding", &TKelgParty::Boarding, 0},    {102, "Aboard", &TKelgParty::Aboard, 0},
    {104, "Leaving", &TKelgParty::Leaving, 0},      {108, "MenuCalled", &TKelgParty::MenuCalled, 0},
    {111, "CameraFollows", &TKelgParty::CameraFollows, 1}, {125, "EncounterPending", &TKelgParty::EncounterPending, 0},
};

constexpr TFlagChunk<TKelgMapEvent> kEventFlags[] = {
    {101, "StartPending", &TKelgMapEvent::StartPending, 0},
    {103, "StartedByKey", &TKelgMapEvent::StartedByKey, 0},
};

// Linear search that returns the first entry with that id, or nullptr when the table has none.
template <class Table>
const auto* FindChunk(const Table& table, int id) {
  const auto found = std::find_if(std::begin(table), std::end(table), [id](const auto& entry) { return entry.Id == id; });
  return found != std::end(table) ? &*found : nullptr;
}

// Describes the flag of that id when the table has one.
template <class Owner, std::size_t N, std::size_t M>
bool DescribeFlag(const TFlagChunk<Owner> (&table)[N], int id, TCatalogVarData& v, std::array<std::uint8_t, M>& bytes) {
  const auto* flag = FindChunk(table, id);
  if (flag != nullptr) v.Byte(flag->Name, &bytes[id], flag->Default);
  return flag != nullptr;
}

template <class Owner, std::size_t N, std::size_t M>
void StoreFlags(const Owner& owner, const TFlagChunk<Owner> (&table)[N], std::array<std::uint8_t, M>& bytes) {
  // A true field stores 1 and a false one stores 0.
  for (const auto& flag : table) bytes[flag.Id] = owner.*flag.Field ? 1 : 0;
}

template <class Owner, std::size_t N, std::size_t M>
void TakeFlags(Owner& owner, const TFlagChunk<Owner> (&table)[N], const std::array<std::uint8_t, M>& bytes) {
  // Any nonzero byte reads back as true.
  for (const auto& flag : table) owner.*flag.Field = bytes[flag.Id] != 0;
}

}  // namespace

// ---- TKelgCharacter ---------------------------------------------------------

void TKelgCharacter::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  // Flags are tried first, then the fixed bytes, then the switch below. An id found in none of
  // them describes nothing.
  if (DescribeFlag(kCharacterFlags, id, v, ByteChunks)) return;
  if (const auto* fixed = FindChunk(kCharacterBytes, id)) {
    // Fixed bytes are also described through ByteChunks, so StoreByteChunks and TakeByteChunks
    // must run around every save and load.
    v.Fixed(fixed->Name, &ByteChunks[id], 1);
    return;
  }
  switch (id) {
    case 11: v.Number("MapId", &MapId, kAlwaysWritten); break;
    case 12: v.Number("X", &X, kAlwaysWritten); break;
    case 13: v.Number("Y", &Y, kAlwaysWritten); break;
    case 23: v.Number("Frame", &Frame, 1); break;
    case 24: v.Number("Transparency", &Transparency, 0); break;
    case 31: v.Number("StepRemaining", &StepRemaining, 0); break;
    case 32: v.Number("MoveFrequency", &MoveFrequency, 2); break;
    case 37: v.Number("MoveSpeed", &MoveSpeed, kAlwaysWritten); break;
    case 41: v.Record("ForcedRoute", &ForcedRoute); break;
    case 43: v.Number("ForcedRoutePos", &ForcedRoutePos, 0); break;
    case 52: v.Number("StopCount", &StopCount, 0); break;
    case 53: v.Number("AnimCount", &AnimCount, 0); break;
    case 54: v.Number("MoveWait", &MoveWait, 0); break;
    case 62: v.Number("JumpFromX", &JumpFromX, 0); break;
    case 63: v.Number("JumpFromY", &JumpFromY, 0); break;
    case 73: v.String("CharSetName", &CharSetName, true); break;
    case 74: v.Number("CharSetIndex", &CharSetIndex, 0); break;
    case 81: v.Number("FlashRed", &FlashRed, 100); break;
    case 82: v.Number("FlashGreen", &FlashGreen, 100); break;
    case 83: v.Number("FlashBlue", &FlashBlue, 100); break;
    case 84: v.Real("FlashLevel", &FlashLevel, 0.0); break;
    case 85: v.Number("FlashFrames", &FlashFrames, 0); break;
    default: break;
  }
}

void TKelgCharacter::StoreByteChunks() {
  StoreFlags(*this, kCharacterFlags, ByteChunks);
  for (const auto& fixed : kCharacterBytes) ByteChunks[fixed.Id] = static_cast<std::uint8_t>(this->*fixed.Field);
}

void TKelgCharacter::TakeByteChunks() {
  TakeFlags(*this, kCharacterFlags, ByteChunks);
  for (const auto& fixed : kCharacterBytes) this->*fixed.Field = ByteChunks[fixed.Id];
}

// The order matters. Clear resets the fields, and StoreByteChunks copies those reset values into
// the bytes. ReadChunks overwrites only the chunks the save holds. AfterLoad takes the bytes back.
// Without the store step, a chunk missing from the save would leave a byte from an earlier load.
void TKelgCharacter::LoadFromStream(TStreamReader& stream) {
  Clear();
  // Chunks the save lacks leave the bytes at what Clear gave the fields.
  StoreByteChunks();
  ReadChunks(stream);
  AfterLoad();
}

void TKelgCharacter::AfterLoad() {
  // The bytes are taken back first, so the clamps below see the loaded flags and directions.
  TakeByteChunks();
  // Not saved: a route imposed at saving time ends at the frequency it set.
  SavedFrequency = MoveFrequency;
  ClampFields();
  Layer = std::clamp(Layer, 0, 2);
  // Keeps a step in progress within one cell. For example, 300 becomes 256 and -5 becomes 0.
  StepRemaining = std::clamp(StepRemaining, 0, kStepLength);
  // The upper bound is Count itself, so a position just past the last command stays valid.
  ForcedRoutePos = std::clamp(ForcedRoutePos, 0, ForcedRoute.Count());
  StopCount = std::max(StopCount, 0);
  AnimCount = std::max(AnimCount, 0);
  MoveWait = std::max(MoveWait, 0);
  FlashFrames = std::max(FlashFrames, 0);
}

// The virtual call also stores a derived class's flags, so the save writes the current values.
void TKelgCharacter::BeforeSave() { StoreByteChunks(); }

// ---- TKelgParty ---------------------------------------------------------------

void TKelgParty::DescribeField(int id, TCatalogVarData& v, bool loading) {
  if (DescribeFlag(kPartyFlags, id, v, ByteChunks)) return;
  switch (id) {
    case 103: v.Number("VehicleType", &VehicleType, 0); break;
    case 105: v.Number("SavedSpeed", &SavedSpeed, kHeroSpeed); break;
    case 112: v.Number("CameraX", &CameraX, kCameraHomeX); break;
    case 113: v.Number("CameraY", &CameraY, kCameraHomeY); break;
    case 114: v.Number("CameraTargetX", &CameraTargetX, kCameraHomeX); break;
    case 115: v.Number("CameraTargetY", &CameraTargetY, kCameraHomeY); break;
    case 121: v.Number("CameraPanSpeed", &CameraPanSpeed, 16); break;
    case 124: v.Number("EncounterCount", &EncounterCount, 0); break;
    case 131: v.Number("MapSaveCount", &MapSaveCount, 0); break;
    case 132: v.Number("DatabaseSaveCount", &DatabaseSaveCount, 0); break;
    default: TKelgCharacter::DescribeField(id, v, loading); break;
  }
}

void TKelgParty::BeforeSave() {
  const TKelProgram& program = Map.Program();
  // Records the save counts of the loaded map and database, or 0 when either is absent.
  MapSaveCount = program.Map != nullptr ? program.Map->SaveCount : 0;
  DatabaseSaveCount = program.DataBase != nullptr ? program.DataBase->KelSystem.SaveCount : 0;
  // Runs last, after the counts are set, so that the byte slots are filled immediately before
  // writing.
  TKelgCharacter::BeforeSave();
}

// The base table is stored first, then the party flags. Their ids never overlap, so neither
// overwrites the other.
void TKelgParty::StoreByteChunks() {
  TKelgCharacter::StoreByteChunks();
  StoreFlags(*this, kPartyFlags, ByteChunks);
}

void TKelgParty::TakeByteChunks() {
  TKelgCharacter::TakeByteChunks();
  TakeFlags(*this, kPartyFlags, ByteChunks);
}

void TKelgParty::AfterLoad() {
  TKelgCharacter::AfterLoad();
  // An out-of-range vehicle type is reset first, so a bad type also clears Aboard on the next
  // line. For example, -1 becomes 0 and Aboard becomes false.
  if (VehicleType < 0 || VehicleType > vkAirship) VehicleType = 0;
  if (VehicleType == 0) Aboard = false;
  SavedSpeed = ClampSpeed(SavedSpeed);
  EncounterCount = std::max(EncounterCount, 0);
}

// ---- TKelgShip ----------------------------------------------------------------

void TKelgShip::DescribeField(int id, TCatalogVarData& v, bool loading) {
  // The ship has no flag table, so its ids 101..112 go straight to the switch.
  switch (id) {
    case 101:
      // When saving, the current VehicleKind is copied into SavedKind. When loading, the file's
      // value lands only in SavedKind.
      if (!loading) SavedKind = VehicleKind;
      v.Number("VehicleKind", &SavedKind, 0);
      break;
    case 106: v.Number("Ascent", &Ascent, 0); break;
    case 107: v.Number("Descent", &Descent, 0); break;
    case 111: v.String("GraphicName", &OverrideName, true); break;
    case 112: v.Number("GraphicIndex", &OverrideIndex, 0); break;
    default: TKelgCharacter::DescribeField(id, v, loading); break;
  }
}

void TKelgShip::AfterLoad() {
  TKelgCharacter::AfterLoad();
  // Limits both counters to the airship's climb range.
  Ascent = std::clamp(Ascent, 0, kAirshipClimb);
  Descent = std::clamp(Descent, 0, kAirshipClimb);
}

// ---- TKelgMapEvent ------------------------------------------------------------

TKelgRegularScripter* TKelgMapEvent::EnsureInterpreter() {
  if (!Interpreter) {
    const TKelgSaveData* game = Map.Program().SaveData;
    if (game == nullptr || game->ScriptServices() == nullptr) return nullptr;
    Interpreter = std::make_unique<TKelgRegularScripter>(*game->ScriptServices());
  }
  return Interpreter.get();
}

void TKelgMapEvent::Clear() {
  TKelgCharacter::Clear();
  // SelectPage runs after the base reset. Since LoadFromStream calls Clear, it runs before
  // AfterLoad reads Page.
  SelectPage();
}

void TKelgMapEvent::DescribeField(int id, TCatalogVarData& v, bool loading) {
  if (DescribeFlag(kEventFlags, id, v, ByteChunks)) return;
  switch (id) {
    case 102: v.Number("PageRoutePos", &PageRoutePos, 0); break;
    case 108:
      // With no interpreter available, the chunk is described as nothing and is neither read nor
      // written.
      if (TKelgRegularScripter* interpreter = EnsureInterpreter()) v.Record("Interpreter", interpreter);
      break;
    default: TKelgCharacter::DescribeField(id, v, loading); break;
  }
}

void TKelgMapEvent::AfterLoad() {
  TKelgCharacter::AfterLoad();
  // Clamps the position against the current page's route, or to 0 when there is no page.
  PageRoutePos = std::clamp(PageRoutePos, 0, Page != nullptr ? Page->MoveRoute.Count() : 0);
}

void TKelgMapEvent::StoreByteChunks() {
  TKelgCharacter::StoreByteChunks();
  StoreFlags(*this, kEventFlags, ByteChunks);
}

void TKelgMapEvent::TakeByteChunks() {
  TKelgCharacter::TakeByteChunks();
  TakeFlags(*this, kEventFlags, ByteChunks);
}
