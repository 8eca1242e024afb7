/*
 * Holds the running game's system state and mediates between it, the database defaults and the
 * sound and graphics layers. Settings a script can change (music slots, system sounds,
 * transitions, the system graphic) are stored as overrides. An override means "use the database"
 * when its name is empty or it equals kNoTransitionOverride, and the getters resolve it on every
 * read. Switches and variables live in vectors during play but are saved through count and
 * byte-buffer fields, so BeforeSave must run before writing and AfterLoad after reading. Clear,
 * AfterLoad and SetSystemGraphic reload the window skin and face picture, so the database and
 * asset folders must already be usable.
 */
#include "state/LGD_System.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "shell/Assets.h"
#include "shell/Melvox.h"
#include "shell/StateText.h"

namespace {

// Save and dump names of the overridable settings, in slot order.
constexpr const char* kMusicNames[] = {"TitleMusic", "BattleMusic", "VictoryMusic", "InnMusic",
                                       "BoatMusic",  "ShipMusic",   "AirshipMusic", "GameOverMusic"};
constexpr const char* kTransitionNames[] = {"TeleportErase",   "TeleportShow",   "BattleStartErase",
                                            "BattleStartShow", "BattleEndErase", "BattleEndShow"};
constexpr const char* kSoundNames[] = {"CursorSound",      "DecisionSound",   "CancelSound",      "BuzzerSound",
                                       "BattleStartSound", "EscapeSound",     "EnemyAttackSound", "EnemyDamageSound",
                                       "HeroDamageSound",  "EvasionSound",    "EnemyDeathSound",  "ItemSound"};

nlohmann::json MusicState(const TKelMusic& music) {
  return {{"Name", StateText(music.Name)},
          {"FadeIn", music.FadeIn},
          {"Volume", music.Volume},
          {"Tempo", music.Tempo},
          {"Balance", music.Balance}};
}

nlohmann::json SoundState(const TKelSound& sound) {
  return {{"Name", StateText(sound.Name)}, {"Volume", sound.Volume}, {"Tempo", sound.Tempo}, {"Balance", sound.Balance}};
}

}  // namespace

// When no fonts are passed, the graphic opens its own font set by searching the asset folders.
TKelgSystem::TKelgSystem(const TKelDataBase& dataBase, const AssetFolders& folders, TVantraDraw* draw,
                         std::shared_ptr<TKelGameFonts> fonts)
    : DataBase(dataBase),
      Folders(folders),
      Draw(draw),
      SystemGraphic(fonts ? std::make_unique<TKelSystemGraphic>(std::move(fonts))
                          : std::make_unique<TKelSystemGraphic>(TKelFontSearch{folders})) {
  // A value-initialised array holds 0, which Transition would return as an override; filling it
  // with the marker makes every slot fall back to the database.
  Transitions.fill(kNoTransitionOverride);
}

void TKelgSystem::DescribeField(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.Fixed("SceneId", &SceneId, 1); break;
    case 11: v.Number("FrameCount", &FrameCount, 0); break;
    case 21: v.String("SystemName", &SystemName, true); break;
    case 22: v.Number("WindowTiled", &WindowTiled, 0); break;
    case 23: v.Number("FontKind", &FontKind, 0); break;
    case 31: v.Number("SwitchCount", &SwitchCountField, 0); break;
    // Switches are read straight into their vector, while variables go through VariableBytes and
    // are unpacked by AfterLoad.
    case 32: v.Buffer("Switches", &Switches); break;
    case 33: v.Number("VariableCount", &VariableCountField, 0); break;
    case 34: v.Buffer("Variables", &VariableBytes, TCatalogElement::I32); break;
    case 41: v.Number("MessageTransparent", &MessageTransparent, 0); break;
    case 42: v.Number("MessagePosition", &MessagePosition, 2); break;
    case 43: v.Byte("MessageAutoPosition", &MessageAutoPosition, 1); break;
    case 44: v.Byte("MessageEventsMove", &MessageEventsMove, 0); break;
    case 51: v.String("FaceName", &FaceName, true); break;
    case 52: v.Number("FaceIndex", &FaceIndex, 0); break;
    case 53: v.Number("FaceRight", &FaceRight, 0); break;
    case 54: v.Byte("FaceFlipped", &FaceFlipped, 0); break;
    case 55: v.Byte("EventMessage", &EventMessage, 0); break;
    case 61: v.Byte("MusicStopped", &MusicStopped, 0); break;
    // Ids 71 to 74 store the first four music overrides (title, battle, victory, inn) and ids 79
    // to 82 store the rest, so id 80 maps to slot 80-75 = 5, the ship music.
    case 71: case 72: case 73: case 74: v.Record(kMusicNames[id - 71], &MusicOverrides[id - 71]); break;
    case 75: v.Record("CurrentMusic", &CurrentMusic); break;
    case 76: v.Record("VehicleReturnMusic", &VehicleReturnMusic); break;
    case 77: v.Record("BattleReturnMusic", &BattleReturnMusic); break;
    case 78: v.Record("MemorizedMusic", &MemorizedMusic); break;
    case 79: case 80: case 81: case 82: v.Record(kMusicNames[id - 75], &MusicOverrides[id - 75]); break;
    case 121: v.Byte("TeleportAllowed", &TeleportAllowed, 1); break;
    case 122: v.Byte("EscapeAllowed", &EscapeAllowed, 1); break;
    case 123: v.Byte("SaveAllowed", &SaveAllowed, 1); break;
    case 124: v.Byte("MenuAllowed", &MenuAllowed, 1); break;
    case 125: v.String("BattleBackground", &BattleBackground, true); break;
    case 131: v.Number("SaveCount", &SaveCount, 0); break;
    case 132: v.Number("LastSaveSlot", &LastSaveSlot, 1); break;
    default:
      // Ids 91 to 102 hold the twelve system sound overrides in enum order, so id 94 is slot 3,
      // the buzzer; ids 111 to 116 hold the six transitions.
      if (id >= 91 && id <= 102) v.Record("SystemSound", &SoundOverrides[id - 91]);
      else if (id >= 111 && id <= 116) v.Fixed(kTransitionNames[id - 111], &Transitions[id - 111], 1);
      break;
  }
}

void TKelgSystem::Clear() {
  TCatalogBaseItem::Clear();
  SceneId = scField;
  FrameCount = 0;
  SystemName.clear();
  WindowTiled = FontKind = 0;
  Switches.clear();
  Variables.clear();
  MessageTransparent = 0;
  MessagePosition = 2;
  MessageAutoPosition = 1;
  MessageEventsMove = 0;
  FaceName.clear();
  FaceIndex = FaceRight = 0;
  FaceFlipped = EventMessage = MusicStopped = 0;
  // The remembered tracks start as the no-sound name, while the overrides start empty so that
  // Music and SystemSound fall back to the database.
  for (TKelMusic* remembered : {&CurrentMusic, &VehicleReturnMusic, &BattleReturnMusic, &MemorizedMusic}) {
    remembered->Clear();
    remembered->Name = kNoSound;
  }
  for (TKelMusic& music : MusicOverrides) {
    music.Clear();
    music.Name.clear();
  }
  for (TKelSound& sound : SoundOverrides) {
    sound.Clear();
    sound.Name.clear();
  }
  Transitions.fill(kNoTransitionOverride);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = 1;
  BattleBackground.clear();
  SaveCount = 0;
  LastSaveSlot = 1;
  // These three calls read the fields just reset, so they must come after the resets: they reload
  // the window skin, reserve the four menu sounds again and empty the face sheet.
  RefreshSystemGraphic();
  ReserveSystemSounds();
  RefreshFace();
}

void TKelgSystem::AfterLoad() {
  // The counts say how much of each buffer is meant; never more than is there.
  if (SwitchCountField < 0) SwitchCountField = 0;
  // A count of 3 with a five-byte buffer keeps 3 switches; a count of 7 with the same buffer keeps
  // 5.
  Switches.resize(std::min<std::size_t>(Switches.size(), static_cast<std::size_t>(SwitchCountField)));
  // Only whole four-byte values count: 10 bytes with a count of 5 give 2 variables, copied byte
  // for byte in host order.
  const std::size_t variables =
      std::min<std::size_t>(VariableBytes.size() / 4, static_cast<std::size_t>(std::max(VariableCountField, 0)));
  Variables.assign(variables, 0);
  if (variables > 0) std::memcpy(Variables.data(), VariableBytes.data(), variables * 4);
  // The save screen starts on this slot: one of the fifteen.
  LastSaveSlot = std::clamp(LastSaveSlot, 1, 15);
  // An unknown scene id from a save falls back to the field scene.
  if (SceneId >= kSceneCount) SceneId = scField;
  RefreshSystemGraphic();
  RefreshFace();
}

void TKelgSystem::BeforeSave() {
  // DescribeField writes these codec fields rather than the vectors' sizes, so saving without this
  // call would store stale counts and variable bytes.
  SwitchCountField = SwitchCount();
  VariableCountField = VariableCount();
  VariableBytes.resize(Variables.size() * 4);
  if (!Variables.empty()) std::memcpy(VariableBytes.data(), Variables.data(), VariableBytes.size());
}

std::uint8_t TKelgSystem::Switch(std::int32_t id) const {
  // Ids are 1-based; 0, negative ids and ids past the current size read as 0.
  return id >= 1 && id <= SwitchCount() ? Switches[id - 1] : 0;
}

void TKelgSystem::SetSwitch(std::int32_t id, std::uint8_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  // Setting an id past the end grows the vector and fills the gap with zeros; id 0, negative ids
  // and ids above kMaxSwitchId are dropped silently.
  if (id > SwitchCount()) Switches.resize(id, 0);
  Switches[id - 1] = value;
}

std::int32_t TKelgSystem::Variable(std::int32_t id) const {
  return id >= 1 && id <= VariableCount() ? Variables[id - 1] : 0;
}

void TKelgSystem::SetVariable(std::int32_t id, std::int32_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  if (id > VariableCount()) Variables.resize(id, 0);
  Variables[id - 1] = value;
}

std::string TKelgSystem::MusicPath(const std::string& name) const {
  return FindAsset(Folders, name, "Music", kMusicExtensions);
}

std::string TKelgSystem::SoundPath(const std::string& name) const {
  return FindAsset(Folders, name, "Sound", kSoundExtensions);
}

void TKelgSystem::PlayMusic(const TKelMusic& music, bool force) {
  // The track is restarted only when forced, after a stop, or when the name changes; otherwise the
  // same file keeps playing and only the volume, tempo and balance below are applied.
  if (force || MusicStopped != 0 || music.Name != CurrentMusic.Name) {
    if (music.Name == kNoSound) {
      MelvoxStopMusic();
    } else {
      MelvoxPlayMusic(MusicPath(music.Name).c_str());
      MelvoxFadeInMusic(music.FadeIn);
    }
  }
  MelvoxSetMusicVolume(music.Volume);
  MelvoxSetMusicSpeed(music.Tempo);
  MelvoxSetMusicPanpot(music.Balance);
  // CurrentMusic is updated after the sound calls, so the name comparison above sees the previous
  // track.
  CurrentMusic.AssignFields(music);
  MusicStopped = 0;
  // Loading music may take longer than a frame.
  if (Draw != nullptr) Draw->Resync();
}

void TKelgSystem::FadeOutMusic(int milliseconds) {
  // A fade request while music is already stopped is ignored, so a fade in progress is not
  // restarted.
  if (MusicStopped != 0) return;
  MelvoxFadeOutMusic(milliseconds);
  MusicStopped = 1;
}

void TKelgSystem::StopMusic() {
  MelvoxStopMusic();
  MusicStopped = 1;
}

void TKelgSystem::PlaySound(const TKelSound& sound) {
  if (sound.Name == kNoSound) return;
  MelvoxPlaySoundEx(SoundPath(sound.Name).c_str(), sound.Volume, sound.Tempo, sound.Balance);
}

const TKelMusic& TKelgSystem::DataBaseMusic(TMusicSlot slot) const {
  const TKelSystem& system = DataBase.KelSystem;
  switch (slot) {
    case msTitle: return system.TitleMusic;
    case msBattle: return system.BattleMusic;
    case msVictory: return system.VictoryMusic;
    case msInn: return system.InnMusic;
    case msBoat: return system.BoatMusic;
    case msShip: return system.ShipMusic;
    case msAirship: return system.AirshipMusic;
    case msGameOver: return system.GameOverMusic;
  }
  // Reached only for values outside the enum, and falls back to the title music.
  return system.TitleMusic;
}

const TKelSound& TKelgSystem::DataBaseSound(TKelSystemSound slot) const {
  const TKelSystem& s = DataBase.KelSystem;
  const TKelSound* const sounds[kSystemSoundCount] = {
      &s.CursorSound,      &s.DecisionSound,    &s.CancelSound,     &s.BuzzerSound,
      &s.BattleStartSound, &s.EscapeSound,      &s.EnemyAttackSound, &s.EnemyDamageSound,
      &s.HeroDamageSound,  &s.EvasionSound,     &s.EnemyDeathSound, &s.ItemSound};
  // Indexes the table directly, so slot is expected to be one of the twelve enum values.
  return *sounds[slot];
}

std::uint8_t TKelgSystem::DataBaseTransition(TKelTransitionSlot slot) const {
  const TKelSystem& s = DataBase.KelSystem;
  const std::uint8_t values[kTransitionSlotCount] = {s.TeleportErase,    s.TeleportShow,   s.BattleStartErase,
                                                     s.BattleStartShow, s.BattleEndErase, s.BattleEndShow};
  return values[slot];
}

const TKelMusic& TKelgSystem::Music(TMusicSlot slot) const {
  // An empty override name means no override, and the database record is then returned by
  // reference.
  return MusicOverrides[slot].Name.empty() ? DataBaseMusic(slot) : MusicOverrides[slot];
}

void TKelgSystem::SetMusic(TMusicSlot slot, const TKelMusic& music) {
  // No override that only repeats the database: saves stay free of it.
  if (music == DataBaseMusic(slot)) MusicOverrides[slot].Name.clear();
  else MusicOverrides[slot].AssignFields(music);
}

const TKelSound& TKelgSystem::SystemSound(TKelSystemSound slot) const {
  return SoundOverrides[slot].Name.empty() ? DataBaseSound(slot) : SoundOverrides[slot];
}

void TKelgSystem::SetSystemSound(TKelSystemSound slot, const TKelSound& sound) {
  // Cursor, decision, cancel and buzzer stay reserved in the sound layer. The old effective
  // sound's reservation is cancelled before the override changes, because afterwards SystemSound
  // would already name the new sound.
  const bool reserved = slot <= ssBuzzer;
  if (reserved) MelvoxCancelSound(SoundPath(SystemSound(slot).Name).c_str());
  if (sound == DataBaseSound(slot)) SoundOverrides[slot].Name.clear();
  else SoundOverrides[slot].AssignFields(sound);
  if (reserved) MelvoxReserveSound(SoundPath(SystemSound(slot).Name).c_str());
}

void TKelgSystem::ReserveSystemSounds() {
  for (TKelSystemSound slot : {ssCursor, ssDecision, ssCancel, ssBuzzer})
    MelvoxReserveSound(SoundPath(SystemSound(slot).Name).c_str());
}

std::uint8_t TKelgSystem::Transition(TKelTransitionSlot slot) const {
  // Kind 255 doubles as the no-override marker, so reading it always yields the database value.
  return Transitions[slot] == kNoTransitionOverride ? DataBaseTransition(slot) : Transitions[slot];
}

void TKelgSystem::SetTransition(TKelTransitionSlot slot, std::uint8_t kind) {
  Transitions[slot] = kind == DataBaseTransition(slot) ? kNoTransitionOverride : kind;
}

std::string TKelgSystem::SystemGraphicName() const {
  // The name decides for all three settings: while it is empty, the database's tiled mode and font
  // are used too, whatever WindowTiled and FontKind hold.
  return SystemName.empty() ? DataBase.KelSystem.SystemName : SystemName;
}

std::int32_t TKelgSystem::EffectiveWindowTiled() const {
  return SystemName.empty() ? DataBase.KelSystem.WindowTiled : WindowTiled;
}

std::int32_t TKelgSystem::EffectiveFontKind() const {
  return SystemName.empty() ? DataBase.KelSystem.FontKind : FontKind;
}

void TKelgSystem::SetSystemGraphic(const std::string& name, std::int32_t tiled, std::int32_t font) {
  const TKelSystem& db = DataBase.KelSystem;
  // All three values are stored together if any one differs from the database; if all match, the
  // override is cleared so the getters fall back.
  if (name != db.SystemName || tiled != db.WindowTiled || font != db.FontKind) {
    SystemName = name;
    WindowTiled = tiled;
    FontKind = font;
  } else {
    SystemName.clear();
    WindowTiled = FontKind = 0;
  }
  RefreshSystemGraphic();
}

void LoadFaceCell(TVantraSheet& sheet, const AssetFolders& folders, const std::string& path, int index) {
  constexpr int kFaceSize = 48;
  constexpr int kFacesPerRow = 4;
  // Past every picture: nothing is copied and the sheet keeps index 0.
  constexpr std::int64_t kOutside = INT_MAX;
  sheet.Clear();
  sheet.SetSize(kFaceSize, kFaceSize);
  // Faces sit four to a row in 48-pixel cells: index 5 gives column 1, row 1, so left 48 and top
  // 48.
  const std::int64_t left = std::int64_t{index % kFacesPerRow} * kFaceSize;
  const std::int64_t top = std::int64_t{index / kFacesPerRow} * kFaceSize;
  // A negative index makes left or top negative and sends both coordinates to kOutside.
  const bool outside = left < 0 || top < 0 || top > kOutside;
  // A missing face set shows no face; the message still shows.
  LoadPictureAsset(sheet, folders, path, static_cast<int>(outside ? kOutside : left),
                   static_cast<int>(outside ? kOutside : top));
}

void TKelgSystem::RefreshFace() {
  // Clearing first means an empty face name leaves a blank sheet rather than the previous face.
  FaceSheet.Clear();
  if (FaceName.empty()) return;
  LoadFaceCell(FaceSheet, Folders, FindAsset(Folders, FaceName, "FaceSet", kImageExtensions), FaceIndex);
  // Mirroring comes after the cell is loaded, because LoadFaceCell clears the sheet.
  if (FaceFlipped != 0) FaceSheet.Mirror();
}

void TKelgSystem::RefreshSystemGraphic() {
  // Load throws when the skin cannot be found, so a bad name passed to SetSystemGraphic ends in an
  // exception here.
  SystemGraphic->Load(Folders, SystemGraphicName());
  SystemGraphic->Tiled = EffectiveWindowTiled() != 0;
  SystemGraphic->SetFont(EffectiveFontKind());
}

void TKelgSystem::DumpState(nlohmann::json& state) const {
  state["SceneId"] = static_cast<int>(SceneId);
  state["FrameCount"] = FrameCount;
  state["Switches"] = nlohmann::json::array();
  // Switches are pushed one at a time, so each appears as a number in the array.
  for (std::uint8_t value : Switches) state["Switches"].push_back(value);
  state["Variables"] = Variables;
  state["CurrentMusic"] = MusicState(CurrentMusic);
  state["MemorisedMusic"] = MusicState(MemorizedMusic);
  // The memorised music is written under both spellings with the same value.
  state["MemorizedMusic"] = state["MemorisedMusic"];
  // Only what a script has set apart from the database.
  nlohmann::json overrides = nlohmann::json::object();
  for (int slot = 0; slot < kMusicSlotCount; ++slot)
    if (!MusicOverrides[slot].Name.empty()) overrides[kMusicNames[slot]] = MusicState(MusicOverrides[slot]);
  for (int slot = 0; slot < kSystemSoundCount; ++slot)
    if (!SoundOverrides[slot].Name.empty()) overrides[kSoundNames[slot]] = SoundState(SoundOverrides[slot]);
  for (int slot = 0; slot < kTransitionSlotCount; ++slot)
    if (Transitions[slot] != kNoTransitionOverride) overrides[kTransitionNames[slot]] = Transitions[slot];
  if (!SystemName.empty())
    overrides["SystemGraphic"] = {{"SystemName", StateText(SystemName)}, {"WindowTiled", WindowTiled}, {"FontKind", FontKind}};
  state["Overrides"] = overrides;
  state["Permissions"] = {{"Teleport", TeleportAllowed != 0},
                          {"Escape", EscapeAllowed != 0},
                          {"Save", SaveAllowed != 0},
                          {"Menu", MenuAllowed != 0}};
  AddRecordFields(*this, state);
}
