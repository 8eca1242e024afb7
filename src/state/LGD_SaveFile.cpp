// Save files: the fifteen run-time objects as the top-level chunks of one
// file per slot, written so that no crash loses the previous save, and read
// into a fresh object set before they may replace the running game.

#include <bitset>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/FileAccess.h"
#include "script/LGD_Scripter.h"
#include "shell/KelProgram.h"
#include "shell/Random.h"
#include "state/LGD_SaveData.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstSaveChunk = 100;
constexpr int kSaveChunkCount = 15;

// Saves are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxSaveFileSize = 16u << 20;

// The record of an interpreter without frames, for a game whose
// interpreters are not connected yet: its empty frame list and the end.
constexpr std::uint8_t kIdleInterpreterRecord[] = {0x01, 0x01, 0x00, 0x00};

std::string SlotFileName(int slot) {
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.ksd", slot);
  return name;
}

template <class Write>
void WriteChunk(TStreamWriter& out, int id, Write write) {
  TStreamWriter body;
  write(body);
  WriteBerNumber(out, id);
  WriteBerNumber(out, static_cast<std::int32_t>(body.Size()));
  out.WriteBytes(body.Bytes());
}

}  // namespace

fs::path TKelgSaveData::SaveFolderNow() const {
  if (SaveFolderPath.empty()) SaveFolderPath = SaveFolder(Program.Folders.game);
  return SaveFolderPath;
}

fs::path TKelgSaveData::SaveFileName(int slot) const { return SaveFolderNow() / SlotFileName(slot); }

fs::path TKelgSaveData::SlotFileToRead(int slot) const {
  std::error_code error;
  const fs::path primary = SaveFileName(slot);
  const fs::path other = UserSaveFolder(Program.Folders.game) / SlotFileName(slot);
  const bool primaryExists = fs::exists(primary, error);
  const bool otherExists = other != primary && fs::exists(other, error);
  if (!otherExists) return primaryExists ? primary : fs::path();
  if (!primaryExists) return other;
  // Saved in both places (once the save folder could not be written): the later one.
  const auto primaryTime = fs::last_write_time(primary, error);
  const auto otherTime = fs::last_write_time(other, error);
  return otherTime > primaryTime ? other : primary;
}

std::vector<std::uint8_t> TKelgSaveData::ReadSlotFile(const fs::path& path) const {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw EKelDataError(path.string() + ": not a save file");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaxSaveFileSize)
    throw EKelDataError(path.string() + ": " + std::to_string(size) + " bytes is too large for a save file");
  return ReadWholeFile(path.string());
}

std::vector<std::uint8_t> TKelgSaveData::EncodeSave(bool stampHeader) {
  if (stampHeader) Header.Build(PartyInfo, CurrentSaveTime());
  TStreamWriter out;
  WriteBerString(out, kSaveMagic);
  WriteChunk(out, 100, [&](TStreamWriter& body) { Header.SaveToStream(body); });
  WriteChunk(out, 101, [&](TStreamWriter& body) { System.SaveToStream(body); });
  WriteChunk(out, 102, [&](TStreamWriter& body) { Screen.SaveToStream(body); });
  WriteChunk(out, 103, [&](TStreamWriter& body) { Picture.SaveToStream(body); });
  WriteChunk(out, 104, [&](TStreamWriter& body) { Party.SaveToStream(body); });
  WriteChunk(out, 105, [&](TStreamWriter& body) { Boat.SaveToStream(body); });
  WriteChunk(out, 106, [&](TStreamWriter& body) { Ship.SaveToStream(body); });
  WriteChunk(out, 107, [&](TStreamWriter& body) { Airship.SaveToStream(body); });
  WriteChunk(out, 108, [&](TStreamWriter& body) { Player.SaveToStream(body); });
  WriteChunk(out, 109, [&](TStreamWriter& body) { PartyInfo.SaveToStream(body); });
  WriteChunk(out, 110, [&](TStreamWriter& body) { Teleport.SaveToStream(body); });
  WriteChunk(out, 111, [&](TStreamWriter& body) { Map.SaveToStream(body); });
  WriteChunk(out, 112, [&](TStreamWriter& body) { Panorama.SaveToStream(body); });
  WriteChunk(out, 113, [&](TStreamWriter& body) {
    if (Scripter) Scripter->SaveToStream(body);
    else body.WriteBytes(kIdleInterpreterRecord, sizeof kIdleInterpreterRecord);
  });
  WriteChunk(out, 114, [&](TStreamWriter& body) { CommonEvents.SaveToStream(body); });
  return out.TakeBytes();
}

void TKelgSaveData::DecodeChunks(TStreamReader& stream) {
  ReadMagic(stream, kSaveMagic);
  // Every writer writes all fifteen: a file without one is cut short.
  std::bitset<kSaveChunkCount> seen;
  while (!stream.AtEnd()) {
    const std::int32_t id = ReadBerNumber(stream);
    const std::int32_t length = ReadBerNumber(stream);
    TStreamReader chunk = stream.TakeReader(stream.CheckLength(length, "chunk length"));
    if (id >= kFirstSaveChunk && id < kFirstSaveChunk + kSaveChunkCount) seen.set(id - kFirstSaveChunk);
    switch (id) {
      case 100: Header.LoadFromStream(chunk); break;
      case 101: System.LoadFromStream(chunk); break;
      case 102: Screen.LoadFromStream(chunk); break;
      case 103: Picture.LoadFromStream(chunk); break;
      case 104:
        Party.LoadFromStream(chunk);
        // The hero's map comes with him; the map and events chunks refine it.
        Map.LoadMap(true);
        break;
      case 105: Boat.LoadFromStream(chunk); break;
      case 106: Ship.LoadFromStream(chunk); break;
      case 107: Airship.LoadFromStream(chunk); break;
      case 108: Player.LoadFromStream(chunk); break;
      case 109:
        PartyInfo.LoadFromStream(chunk);
        Party.RefreshGraphic();
        break;
      case 110: Teleport.LoadFromStream(chunk); break;
      case 111: Map.LoadFromStream(chunk); break;
      case 112: Panorama.LoadFromStream(chunk); break;
      case 113:
        if (Scripter) Scripter->LoadFromStream(chunk);
        break;
      case 114:
        // States saved against another edition of the database are not taken.
        if (Party.DatabaseSaveCount == Program.DataBase->KelSystem.SaveCount) CommonEvents.LoadFromStream(chunk);
        break;
      default: break;  // unknown chunks are passed over by their length
    }
  }
  for (int i = 0; i < kSaveChunkCount; ++i)
    if (!seen.test(i)) stream.Fail("the save lacks chunk " + std::to_string(kFirstSaveChunk + i) + ": it is cut short");
}

std::vector<std::uint8_t> TKelgSaveData::CheckSave(std::span<const std::uint8_t> bytes,
                                                   const std::string& fileName) const {
  // A program of its own for the fresh set: its map data, random numbers
  // and game state are its own; no scene and no screen is reached.
  TKelProgram scratch = Program;
  TKelMap map;
  TKelRandom random;
  scratch.Map = &map;
  scratch.Random = &random;
  scratch.Draw = nullptr;
  scratch.Scenes.fill(nullptr);
  TKelgSaveData fresh(scratch, System.Graphic().SharedFonts());
  scratch.SaveData = &fresh;
  if (Program.MessageWindow != nullptr && Program.MessagePool != nullptr)
    fresh.ConnectInterpreters(*Program.MessageWindow, *Program.MessagePool);
  fresh.ClearAll();
  TStreamReader reader(bytes, fileName);
  fresh.DecodeChunks(reader);
  return fresh.EncodeSave(false);
}

TKelSaveResult TKelgSaveData::Save(int slot) {
  LastError.clear();
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeSave(true);
  } catch (const std::exception& e) {
    LastError = e.what();
    return TKelSaveResult::Failed;
  }
  const fs::path folder = SaveFolderNow();
  try {
    WriteFileReplacing(folder / SlotFileName(slot), bytes, TFileDurability::OnDisk);
    SaveSlot = slot;
    return TKelSaveResult::Saved;
  } catch (const std::exception& e) {
    LastError = e.what();
  }
  // The per-user folder takes the saves the save folder refuses.
  const fs::path userFolder = UserSaveFolder(Program.Folders.game);
  if (userFolder == folder) return TKelSaveResult::Failed;
  try {
    if (!CreateFolderPath(userFolder)) throw EKelDataError(userFolder.string() + ": cannot create the folder");
    WriteFileReplacing(userFolder / SlotFileName(slot), bytes, TFileDurability::OnDisk);
  } catch (const std::exception& e) {
    LastError += std::string("; ") + e.what();
    return TKelSaveResult::Failed;
  }
  SaveFolderPath = userFolder;
  SaveSlot = slot;
  return TKelSaveResult::SavedElsewhere;
}

bool TKelgSaveData::ReadCheckedSlot(int slot, fs::path& path, std::vector<std::uint8_t>& bytes) {
  LastError.clear();
  path = SlotFileToRead(slot);
  if (path.empty()) {
    LastError = SaveFileName(slot).string() + ": no such save file";
    return false;
  }
  try {
    bytes = ReadSlotFile(path);
    // Only a file that decodes whole may replace the game.
    CheckSave(bytes, path.string());
  } catch (const std::exception& e) {
    LastError = e.what();
    return false;
  }
  return true;
}

bool TKelgSaveData::CheckSlot(int slot) {
  fs::path path;
  std::vector<std::uint8_t> bytes;
  return ReadCheckedSlot(slot, path, bytes);
}

bool TKelgSaveData::Load(int slot) {
  fs::path path;
  std::vector<std::uint8_t> bytes;
  if (!ReadCheckedSlot(slot, path, bytes)) return false;
  ClearAll();
  TStreamReader reader(bytes, path.string());
  DecodeChunks(reader);
  SaveSlot = slot;
  return true;
}

bool TKelgSaveData::ReadHeader(int slot) {
  Header.Clear();
  const fs::path path = SlotFileToRead(slot);
  if (path.empty()) return false;
  try {
    const std::vector<std::uint8_t> bytes = ReadSlotFile(path);
    TStreamReader reader(bytes, path.string());
    ReadMagic(reader, kSaveMagic);
    while (!reader.AtEnd()) {
      const std::int32_t id = ReadBerNumber(reader);
      const std::int32_t length = ReadBerNumber(reader);
      TStreamReader chunk = reader.TakeReader(reader.CheckLength(length, "chunk length"));
      if (id != 100) continue;
      Header.LoadFromStream(chunk);
      return true;
    }
  } catch (const std::exception&) {
  }
  Header.Clear();
  return false;
}
