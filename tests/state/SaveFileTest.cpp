/*
 * Tests game save files. A demo program in a scratch copy of a game is played into a known state,
 * saved to a numbered slot and loaded back, with the state compared as a JSON dump. A file is 12
 * bytes of magic followed by chunks, each a BER number, a BER length and that many bytes; several
 * tests walk this layout with a stream reader to cut, damage or reorder a file. Other tests edit
 * the map or database on disk between save and load, check that out-of-range values are clamped,
 * and force write failures. In those cases the old file must stay whole, and saves fall back to a
 * per-user folder under XDG_DATA_HOME.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_MapEvent.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> FileBytes(const fs::path& path) { return ReadWholeFile(path.string()); }

// Truncates before writing, so a cut file fully replaces the whole one in the same slot.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The dump without what may differ between a game and its save read back.
nlohmann::json Comparable(nlohmann::json state) {
  // The frame count and the slot number differ between the game that saved and the one that
  // loaded, so both are left out of the comparison.
  state.erase("frames");
  state.erase("SaveSlot");
  // Not kept in a save: it restarts at 0 with every load.
  state["PartyInfo"].erase("VictoryCount");
  return state;
}

// A game with something in every object a save holds.
void PlaySome(TKelgSaveData& game) {
  // NewGame comes first, so each value below differs from a fresh game and would show if it were
  // lost.
  game.NewGame();
  TKelgSystem& system = game.System;
  system.SetSwitch(3, 1);
  system.SetVariable(7, -123456);
  system.FrameCount = 4321;
  system.SaveAllowed = 0;
  game.Screen.TintRed = 55.5;
  game.Screen.Weather = 2;
  game.Screen.AnimationPlaying = 1;
  game.Picture.Get(3).Name = "Sky";
  game.Picture.Get(3).Angle = 12.25;
  game.Party.CameraTargetX = 1000;
  game.Party.EncounterCount = 17;
  game.Boat.SetPosition(1, 4, 4);
  game.Airship.Flying = true;
  game.PartyInfo.AddGold(777);
  game.PartyInfo.AddItem(1, 3);
  game.PartyInfo.CountVictory();
  game.PartyInfo.CountEscape();
  game.PartyInfo.SetTimer(90);
  if (TKelgPlayerItem* leader = game.PartyInfo.Member(0)) {
    leader->SetName("Saved");
    leader->HP = 1;
  }
  game.Teleport.SetDestination(1, 10, 9, true, 5);
  game.Teleport.SetEscapePoint(1, 2, 3, false, 0);
  game.Map.ReplaceTile(0, 4, 9);
  game.Map.SetEncounterSteps(30);
  // The first map event is moved, turned and deactivated, so the test can see whether its state
  // comes from the save or from the map file.
  auto& event = *game.Map.Events.front();
  event.X += 1;
  event.Direction = 3;
  event.Facing = 3;
  event.Active = false;
  game.Scripter->PushFrame(event.Key, *static_cast<TKelgMapEvent&>(event).PageScript(), true);
  game.Scripter->TopFrame()->LineIndex = 1;
  game.Scripter->WaitingKey = 1;
  game.Scripter->KeyVariable = 300;
  game.Map.RefreshEvents();
}

}  // namespace

TEST(SaveFile, ASaveReadBackGivesTheSameGameExceptTheVictoryCount) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  PlaySome(game);
  const nlohmann::json before = demo.form->DumpState();
  ASSERT_EQ(game.Save(7), TKelSaveResult::Saved) << game.LastError;
  // Slot 7 is written as Save07.ksd in the game folder.
  EXPECT_TRUE(fs::exists(copy.Folder / "Save07.ksd"));
  const std::vector<std::uint8_t> written = FileBytes(copy.Slot(7));

  game.NewGame();
  ASSERT_TRUE(game.Load(7)) << game.LastError;
  nlohmann::json after = demo.form->DumpState();
  EXPECT_EQ(after["SaveSlot"], 7);
  EXPECT_EQ(Comparable(after), Comparable(before));
  // The victory counted in PlaySome is gone after the load, while the escape count of 1 survives.
  EXPECT_EQ(game.PartyInfo.VictoryCount, 0);
  EXPECT_EQ(game.PartyInfo.EscapeCount, 1);
  EXPECT_EQ(game.Scripter->KeyVariable, 300);
  // Loading enters the map, and entering a map centres the camera again.
  EXPECT_EQ(game.Party.CameraTargetX, 2304);
  // Set back to the saved value, so that the camera recentring does not stop a byte-for-byte
  // match.
  game.Party.CameraTargetX = 1000;
  // Everything else read back writes the same bytes again.
  const std::vector<std::uint8_t> again = game.EncodeSave(false);
  // On a mismatch, the message gives the index of the first byte that differs.
  EXPECT_EQ(again, written) << "first difference at byte "
                            << (std::mismatch(again.begin(), again.end(), written.begin(), written.end()).first - again.begin());
}

namespace {

// The map file on disk edited and saved again, as the editor does.
void EditMapFile(const fs::path& game, int mapId, int moveEvent) {
  // Loads the map from disk, raises its SaveCount, moves the first event to the given X and writes
  // the file back.
  TKelMap map;
  map.LoadMap(game, mapId);
  map.SaveCount += 1;
  map.Events.ItemAt(0)->X = moveEvent;
  map.SaveToFile(game / MapFileName(mapId));
}

void EditDataBase(const fs::path& game) {
  TKelDataBase dataBase;
  dataBase.Load(game);
  // The database is prepared for an editor save and rewritten as ZAR_RT.kdb in the game folder.
  dataBase.PrepareEditorSave();
  dataBase.SaveToFile(game / "ZAR_RT.kdb");
}

}  // namespace

TEST(SaveFile, AMapEditedSinceTheSaveKeepsThePartyButRebuildsItsEventsAndInterpreters) {
  ScratchGame copy;
  nlohmann::json saved;
  {
    DemoProgram demo(copy.Folder);
    PlaySome(demo.Game());
    saved = demo.form->DumpState();
    ASSERT_EQ(demo.Game().Save(1), TKelSaveResult::Saved);
  }
  EditMapFile(copy.Folder, 1, 2);
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  ASSERT_TRUE(game.Load(1)) << game.LastError;
  const nlohmann::json loaded = demo.form->DumpState();
  EXPECT_EQ(loaded["Party"], saved["Party"]);
  EXPECT_EQ(Comparable(loaded)["PartyInfo"], Comparable(saved)["PartyInfo"]);
  EXPECT_EQ(loaded["Boat"], saved["Boat"]);
  EXPECT_EQ(loaded["Variables"], saved["Variables"]);
  // The first event stands where the edited file puts it, not erased, not moved.
  EXPECT_EQ(loaded["Events"]["1"]["X"], 2);
  EXPECT_EQ(loaded["Events"]["1"]["Active"], true);
  // The script frame and the key wait from the save are dropped along with the old events.
  EXPECT_FALSE(game.Scripter->IsRunning());
  EXPECT_EQ(game.Scripter->WaitingKey, 0);
  EXPECT_EQ(game.Scripter->KeyVariable, 0);
}

TEST(SaveFile, CommonEventStatesAreTakenOnlyFromTheSameEditionOfTheDatabase) {
  ScratchGame copy;
  {
    DemoProgram demo(copy.Folder);
    TKelgSaveData& game = demo.Game();
    game.NewGame();
    TKelgCommonEventItem& common = game.CommonEvents.ItemAt(0);
    common.EnsureInterpreter()->StartScript(0, common.Source.Lines);
    common.Interpreter->WaitFrames = 40;
    ASSERT_EQ(game.Save(2), TKelSaveResult::Saved);
  }
  {
    // Against the unchanged database, the common event's interpreter comes back running, with its
    // 40-frame wait.
    DemoProgram same(copy.Folder);
    ASSERT_TRUE(same.Game().Load(2));
    ASSERT_NE(same.Game().CommonEvents.ItemAt(0).Interpreter, nullptr);
    EXPECT_TRUE(same.Game().CommonEvents.ItemAt(0).Interpreter->IsRunning());
    EXPECT_EQ(same.Game().CommonEvents.ItemAt(0).Interpreter->WaitFrames, 40);
  }
  EditDataBase(copy.Folder);
  DemoProgram edited(copy.Folder);
  TKelgSaveData& game = edited.Game();
  ASSERT_TRUE(game.Load(2));
  const TKelgCommonEventItem& common = game.CommonEvents.ItemAt(0);
  // After the database is rewritten, the saved interpreter state is not restored, and the list
  // size follows the edited database.
  EXPECT_TRUE(common.Interpreter == nullptr || !common.Interpreter->IsRunning());
  EXPECT_EQ(game.CommonEvents.Count(), edited.Program().DataBase->KelCommonEvent.Count());
}

TEST(SaveFile, ACutOrDamagedFileNeverTouchesTheRunningGame) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  PlaySome(game);
  ASSERT_EQ(game.Save(4), TKelSaveResult::Saved);
  const std::vector<std::uint8_t> whole = FileBytes(copy.Slot(4));
  // Where the chunks begin and end: magic, then each chunk.
  std::vector<std::size_t> bounds{0, 12};
  {
    TStreamReader reader(whole, "bounds");
    reader.Seek(12);
    while (!reader.AtEnd()) {
      reader.ReadBer();
      reader.Take(static_cast<std::size_t>(reader.ReadBer()));
      bounds.push_back(reader.Position());
    }
  }
  // Fifteen chunks are expected.
  ASSERT_EQ(bounds.size(), 2u + 15u);
  const std::size_t headerEnd = bounds[2];

  game.NewGame();
  // Switch 9 is set after the save, so a load that changed anything would show in the dump
  // compared at the end.
  game.System.SetSwitch(9, 1);
  const nlohmann::json running = demo.form->DumpState();
  // The cuts fall inside the magic, one byte short of the header's end, one byte short of the
  // whole file, and at and just past every bound. A cut at the file's full size is skipped, since
  // it would not be a cut.
  std::vector<std::size_t> cuts{1, 5, 11, headerEnd - 1, whole.size() - 1};
  for (std::size_t bound : bounds) cuts.insert(cuts.end(), {bound, bound + 1});
  for (std::size_t cut : cuts) {
    if (cut >= whole.size()) continue;
    WriteBytes(copy.Slot(4), std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    // Every cut file fails to load, the error names the slot's file, and the header is readable
    // only when the header chunk is complete.
    EXPECT_FALSE(game.Load(4)) << "cut at " << cut;
    EXPECT_NE(game.LastError.find("Save04.ksd"), std::string::npos) << game.LastError;
    EXPECT_EQ(game.ReadHeader(4), cut >= headerEnd) << "cut at " << cut;
    // Cut inside the header: listed as empty, nothing half read.
    EXPECT_EQ(game.Header.HoldsGame(), cut >= headerEnd) << "cut at " << cut;
    EXPECT_EQ(game.Header.LeaderName, cut >= headerEnd ? "Saved" : "") << "cut at " << cut;
  }
  struct Damage {
    const char* What;
    std::size_t At;
    std::uint8_t Byte;
  };
  const Damage damages[] = {
      {"magic", 3, 'X'},
      {"the last chunk longer than the file", bounds[15] + 1, 0x7F},
      {"a list count beyond its chunk", bounds[11] + 2, 0x7F},
  };
  for (const Damage& damage : damages) {
    std::vector<std::uint8_t> bytes = whole;
    bytes[damage.At] = damage.Byte;
    WriteBytes(copy.Slot(4), bytes);
    EXPECT_FALSE(game.Load(4)) << damage.What;
  }
  // None of the failed loads changed the running game.
  EXPECT_EQ(Comparable(demo.form->DumpState()), Comparable(running));

  // Whole again: it loads.
  WriteBytes(copy.Slot(4), whole);
  EXPECT_TRUE(game.Load(4)) << game.LastError;
  // The whole file replaces the running state, so switch 9 is off again.
  EXPECT_EQ(game.System.Switch(9), 0);
}

TEST(SaveFile, AMissingSlotOrOneThatIsNoFileLoadsNothing) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  game.NewGame();
  // A slot with no file and a slot whose path is a directory both fail to load and to give a
  // header, and the hero stays on map 1.
  EXPECT_FALSE(game.Load(5));
  EXPECT_FALSE(game.ReadHeader(5));
  EXPECT_FALSE(game.Header.HoldsGame());
  fs::create_directory(copy.Slot(5));
  EXPECT_FALSE(game.Load(5));
  EXPECT_FALSE(game.ReadHeader(5));
  EXPECT_EQ(game.Map.Hero().MapId, 1);
}

TEST(SaveFile, ReadingAHeaderReadsChunk100AloneWhereverItStands) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  game.NewGame();
  game.System.SetSwitch(4, 1);
  // Encoding fills Header.SaveTime, which is kept to compare with what ReadHeader gets from the
  // reordered file.
  std::vector<std::uint8_t> bytes = game.EncodeSave(true);
  const double stamp = game.Header.SaveTime;
  // The system chunk moved before the header: a reader of headers must not take it.
  TStreamReader reader(bytes, "order");
  reader.Seek(12);
  std::vector<std::vector<std::uint8_t>> chunks;
  while (!reader.AtEnd()) {
    const std::size_t start = reader.Position();
    reader.ReadBer();
    reader.Take(static_cast<std::size_t>(reader.ReadBer()));
    chunks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(reader.Position()));
  }
  // Chunk 0 is the header and chunk 1 the system chunk; swapping them puts the system chunk first.
  std::swap(chunks[0], chunks[1]);
  std::vector<std::uint8_t> reordered(bytes.begin(), bytes.begin() + 12);
  for (const auto& chunk : chunks) reordered.insert(reordered.end(), chunk.begin(), chunk.end());
  WriteBytes(copy.Slot(6), reordered);

  // The switch and the header are cleared, so the check shows ReadHeader restored only the header,
  // and the load after it restored the switch.
  game.System.SetSwitch(4, 0);
  game.Header.Clear();
  ASSERT_TRUE(game.ReadHeader(6));
  EXPECT_EQ(game.Header.SaveTime, stamp);
  EXPECT_EQ(game.System.Switch(4), 0);
  // Any order loads.
  ASSERT_TRUE(game.Load(6)) << game.LastError;
  EXPECT_EQ(game.System.Switch(4), 1);
}

TEST(SaveFile, CountsAndSlotsFromAFileAreKeptInTheirBounds) {
  struct Case {
    std::int32_t LastSaveSlot, LineIndex, EventId, WaitFrames;
    std::int32_t ExpectedSlot, ExpectedLine, ExpectedEvent, ExpectedWait;
  };
  // The cases show the clamping: the slot is held to 1 through 15 (99 gives 15, -5 gives 1). A
  // line index past the script gives the script's line count, shown by -1 as ExpectedLine, and a
  // negative one gives 0. Negative event ids and waits become 0. Values in range are kept.
  const Case cases[] = {
      {99, 1000000, -4, -7, 15, -1, 0, 0},
      {-5, -3, 3, 5, 1, 0, 3, 5},
      {7, 2, 3, 0, 7, 2, 3, 0},
  };
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  for (const Case& c : cases) {
    game.NewGame();
    game.System.LastSaveSlot = c.LastSaveSlot;
    const TKelEventScriptList& script = *static_cast<TKelgMapEvent&>(*game.Map.Events.front()).PageScript();
    const int lines = script.Count();
    game.Scripter->PushFrame(c.EventId, script);
    game.Scripter->TopFrame()->LineIndex = c.LineIndex;
    game.Scripter->WaitFrames = c.WaitFrames;
    ASSERT_EQ(game.Save(3), TKelSaveResult::Saved);
    ASSERT_TRUE(game.Load(3)) << game.LastError;
    EXPECT_EQ(game.System.LastSaveSlot, c.ExpectedSlot);
    const TKelgScriptData& frame = *game.Scripter->TopFrame();
    EXPECT_EQ(frame.LineIndex, c.ExpectedLine < 0 ? lines : c.ExpectedLine);
    EXPECT_EQ(frame.EventId, c.ExpectedEvent);
    EXPECT_EQ(game.Scripter->WaitFrames, c.ExpectedWait);
  }
}

namespace {

// A file-size limit for this process, undone at the end of the scope.
class FileSizeLimit {
public:
  // Only the soft limit is changed. SIGXFSZ is ignored, so a write past the limit fails with an
  // error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the old limit and signal handler when the scope ends.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }

private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};

// XDG_DATA_HOME pointed into a folder for the test.
class UserDataFolder {
public:
  // Keeps any previous XDG_DATA_HOME, so the destructor can restore it, or unset it if there was
  // none.
  explicit UserDataFolder(const fs::path& folder) : Folder(folder) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) Old = old;
    setenv("XDG_DATA_HOME", Folder.c_str(), 1);
  }
  ~UserDataFolder() {
    if (Old.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", Old.c_str(), 1);
  }
  fs::path Folder;

private:
  std::string Old;
};

}  // namespace

TEST(SaveFile, ASaveThatFailsAtAnyStepLeavesTheOldFileWhole) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  PlaySome(game);
  ASSERT_EQ(game.Save(8), TKelSaveResult::Saved);
  const std::vector<std::uint8_t> old = FileBytes(copy.Slot(8));
  game.PartyInfo.AddGold(1000);
  UserDataFolder user(copy.Folder.parent_path() / "user-data");
  const fs::path userSlot = user.Folder / "zarkit" / "demo" / "Save08.ksd";

  {
    // The disk fills up in the middle of the write.
    FileSizeLimit limit(old.size() / 2);
    EXPECT_EQ(game.Save(8), TKelSaveResult::Failed);
  }
  // The error names the temporary file; the old slot keeps its bytes and no temporary file is left
  // behind.
  EXPECT_NE(game.LastError.find("Save08.ksd.tmp"), std::string::npos) << game.LastError;
  EXPECT_EQ(FileBytes(copy.Slot(8)), old);
  EXPECT_FALSE(fs::exists(copy.Folder / "Save08.ksd.tmp"));
  fs::remove_all(user.Folder);

  // The slot's name taken by a folder: the rename fails, and so does the
  // per-user folder when it cannot be made.
  std::ofstream(user.Folder.string()) << "a file where the folder should be";
  fs::create_directory(copy.Slot(9));
  EXPECT_EQ(game.Save(9), TKelSaveResult::Failed);
  EXPECT_TRUE(fs::is_directory(copy.Slot(9)));
  EXPECT_FALSE(fs::exists(copy.Folder / "Save09.ksd.tmp"));
  // Nothing of it ended the game, which saves elsewhere as before.
  EXPECT_EQ(game.Save(8), TKelSaveResult::Saved);
  EXPECT_NE(FileBytes(copy.Slot(8)), old);
  fs::remove(user.Folder);
  EXPECT_FALSE(fs::exists(userSlot));
}

TEST(SaveFile, ASaveFolderThatCannotBeWrittenSendsSavesToTheUserFolder) {
  ScratchGame copy;
  UserDataFolder user(copy.Folder.parent_path() / "user-data");
  const fs::path userFolder = user.Folder / "zarkit" / "demo";
  {
    DemoProgram demo(copy.Folder);
    TKelgSaveData& game = demo.Game();
    game.NewGame();
    ASSERT_EQ(game.Save(2), TKelSaveResult::Saved);  // the old one, in the game folder
    // The game-folder copy is backdated an hour, so the per-user copy written next is the newer
    // one.
    fs::last_write_time(copy.Slot(2), fs::last_write_time(copy.Slot(2)) - std::chrono::hours(1));
    game.System.SetSwitch(5, 1);
    // The temporary file cannot be made in the game folder.
    fs::create_directory(copy.Folder / "Save02.ksd.tmp");
    // A directory blocks the temporary file, so the save goes to XDG_DATA_HOME/zarkit/demo,
    // reports SavedElsewhere and names the temporary file in the error.
    ASSERT_EQ(game.Save(2), TKelSaveResult::SavedElsewhere) << game.LastError;
    EXPECT_EQ(game.SaveFolderNow(), userFolder);
    EXPECT_TRUE(fs::exists(userFolder / "Save02.ksd"));
    EXPECT_NE(game.LastError.find("Save02.ksd.tmp"), std::string::npos);
    // Later saves go there at once.
    ASSERT_EQ(game.Save(3), TKelSaveResult::Saved);
    EXPECT_TRUE(fs::exists(userFolder / "Save03.ksd"));
    EXPECT_FALSE(fs::exists(copy.Slot(3)));
  }
  // Another run finds them, and takes the newer of two copies of a slot.
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  // A new program finds slot 3 in the per-user folder, and for slot 2 it loads the newer per-user
  // copy, the one with switch 5 on.
  EXPECT_TRUE(game.ReadHeader(3));
  ASSERT_TRUE(game.Load(2)) << game.LastError;
  EXPECT_EQ(game.System.Switch(5), 1);
}
