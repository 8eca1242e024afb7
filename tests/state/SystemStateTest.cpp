/*
 * Exercises TKelgSystem: switch and variable storage and its bounds, overrides that fall back to
 * the database when they equal it, the Melvox calls behind music and system sounds, the new-game
 * defaults of Clear, face cell selection, and a save round trip. The fixture builds a per-process
 * game folder with two window skins and fills the database fields the tests compare against. It
 * creates the audio layer before the system and starts the call log only after Clear, so each test
 * sees just its own library calls. TearDown releases the audio layer and deletes the folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "data/LD_DataBase.h"
#include "graphics/VantraImage.h"
#include "shell/Assets.h"
#include "shell/Melvox.h"
#include "state/LGD_System.h"

namespace {

class SystemState : public ::testing::Test {
protected:
  void SetUp() override {
    // A game folder with two window skins to choose from.
    game = std::filesystem::temp_directory_path() / ("zar_state_" + std::to_string(::getpid()));
    std::filesystem::create_directories(game / "System");
    // Both skins are copies of one demo picture, so they differ only in name.
    for (const char* name : {"System1.png", "Blue.png"})
      std::filesystem::copy_file(ZAR_BINARY_DIR "/demo/System/System.png", game / "System" / name,
                                 std::filesystem::copy_options::overwrite_existing);
    folders.game = game;
    MelvoxCreate();
    // These are the values the override tests compare against; an override equal to one of them is
    // expected to be dropped.
    dataBase.KelSystem.BattleMusic.Name = "Battle1";
    dataBase.KelSystem.BattleMusic.Volume = 90;
    dataBase.KelSystem.CursorSound.Name = "Cursor1";
    dataBase.KelSystem.TeleportErase = 3;
    dataBase.KelSystem.SystemName = "System1";
    system = std::make_unique<TKelgSystem>(dataBase, folders, nullptr);
    // Clear reserves the four system sounds, and starting the log after it keeps those calls out
    // of every test's log.
    system->Clear();
    MelvoxStartCallLog();
  }
  void TearDown() override {
    MelvoxRelease();
    std::filesystem::remove_all(game);
  }

  // Records are not copyable; each call fills one scratch record.
  const TKelMusic& MusicNamed(const char* name, int volume = 100) {
    // Clearing first resets any field set by an earlier call. Because the record is shared, a
    // second call overwrites the one returned before, so pass each result straight to the call
    // that takes it.
    scratch.Clear();
    scratch.Name = name;
    scratch.Volume = volume;
    return scratch;
  }

  TKelMusic scratch;

  std::filesystem::path game;
  TKelDataBase dataBase;
  AssetFolders folders;
  // Held by pointer so it is constructed only after MelvoxCreate and after the database and
  // folders are filled.
  std::unique_ptr<TKelgSystem> system;
};

TEST_F(SystemState, SwitchesAndVariablesGrowOnWriteAndReadZeroOutside) {
  system->SetSwitch(10, 1);
  // Writing switch 10 grows the store to exactly ten, and the switches below it read 0.
  EXPECT_EQ(system->SwitchCount(), 10);
  for (int id = 1; id < 10; ++id) EXPECT_EQ(system->Switch(id), 0);
  EXPECT_EQ(system->Switch(10), 1);
  EXPECT_EQ(system->Switch(11), 0);
  EXPECT_EQ(system->Switch(0), 0);
  EXPECT_EQ(system->Switch(-5), 0);

  system->SetVariable(3, -999999);
  EXPECT_EQ(system->VariableCount(), 3);
  EXPECT_EQ(system->Variable(3), -999999);
  EXPECT_EQ(system->Variable(4), 0);

  // Ids past the cap are ignored: no script makes the game allocate gigabytes.
  for (std::int32_t id : {0, -1, kMaxSwitchId + 1, 2147483647}) {
    system->SetSwitch(id, 1);
    system->SetVariable(id, 7);
  }
  // The counts stay at 10 and 3, so none of these ids grew either store.
  EXPECT_EQ(system->SwitchCount(), 10);
  EXPECT_EQ(system->VariableCount(), 3);
  // kMaxSwitchId itself is still accepted, so the cap is inclusive.
  system->SetSwitch(kMaxSwitchId, 1);
  EXPECT_EQ(system->Switch(kMaxSwitchId), 1);
}

TEST_F(SystemState, OverridesEqualToTheDataBaseAreCleared) {
  system->SetMusic(TKelgSystem::msBattle, MusicNamed("Boss"));
  EXPECT_EQ(system->Music(TKelgSystem::msBattle).Name, "Boss");
  // Battle1 at volume 90 equals the database's battle music, so the override's name is emptied and
  // Music falls back to the database.
  system->SetMusic(TKelgSystem::msBattle, MusicNamed("Battle1", 90));
  EXPECT_TRUE(system->MusicOverrides[TKelgSystem::msBattle].Name.empty());
  EXPECT_EQ(system->Music(TKelgSystem::msBattle).Volume, 90);

  system->SetTransition(tsTeleportErase, 7);
  EXPECT_EQ(system->Transition(tsTeleportErase), 7);
  // 3 equals the database's TeleportErase, so the override slot goes back to
  // kNoTransitionOverride.
  system->SetTransition(tsTeleportErase, 3);
  EXPECT_EQ(system->Transitions[tsTeleportErase], kNoTransitionOverride);
  EXPECT_EQ(system->Transition(tsTeleportErase), 3);

  system->SetSystemGraphic("Blue", 0, 0);
  EXPECT_EQ(system->SystemGraphicName(), "Blue");
  system->SetSystemGraphic("System1", 0, 0);
  EXPECT_TRUE(system->SystemName.empty());
  // SystemName holds only an override; while it is empty the name is read from the database on
  // each call.
  dataBase.KelSystem.SystemName = "Blue";  // a later database change reaches old games
  EXPECT_EQ(system->SystemGraphicName(), "Blue");
  // A skin that is not there is fatal, as the game could show no window.
  EXPECT_THROW(system->SetSystemGraphic("Missing", 0, 0), std::exception);
}

TEST_F(SystemState, MusicRequestCallOrderAndTheSameNameRule) {
  system->PlayMusic(MusicNamed("Town", 80), false);
  // A new file takes five calls in this order: play, a fade-in of 0, then volume, speed and
  // panpot.
  const std::vector<std::string> first = MelvoxCallLog();
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].rfind("MelvoxPlayMusic(", 0), 0u);
  EXPECT_EQ(first[1], "MelvoxFadeInMusic(0)");
  EXPECT_EQ(first[2], "MelvoxSetMusicVolume(80)");
  EXPECT_EQ(first[3], "MelvoxSetMusicSpeed(100)");
  EXPECT_EQ(first[4], "MelvoxSetMusicPanpot(50)");

  // The same name only re-applies the settings.
  MelvoxStartCallLog();
  system->PlayMusic(MusicNamed("Town", 60), false);
  // Only three calls are made, and CurrentMusic takes the new volume.
  EXPECT_EQ(MelvoxCallLog().size(), 3u);
  EXPECT_EQ(system->CurrentMusic.Volume, 60);

  // After a fade-out the same request restarts the file; forcing does too.
  system->FadeOutMusic(800);
  system->FadeOutMusic(800);  // once only
  // The log restarts after both fades, so only the play request is counted, and it takes the full
  // five calls again.
  MelvoxStartCallLog();
  system->PlayMusic(MusicNamed("Town", 60), false);
  EXPECT_EQ(MelvoxCallLog().size(), 5u);
  MelvoxStartCallLog();
  system->PlayMusic(MusicNamed("Town", 60), true);
  EXPECT_EQ(MelvoxCallLog().size(), 5u);

  // "(OFF)" stops and never reaches the library as a file.
  MelvoxStartCallLog();
  system->PlayMusic(MusicNamed(kNoSound), false);
  EXPECT_EQ(MelvoxCallLog().front(), "MelvoxStopMusic()");
  EXPECT_EQ(system->CurrentMusic.Name, kNoSound);
}

TEST_F(SystemState, SystemSoundOverridesCancelAndReserve) {
  TKelSound decide;
  decide.Name = "Chime";
  // The cursor sound is reserved, so changing it cancels the old reservation and then reserves the
  // new sound.
  system->SetSystemSound(ssCursor, decide);
  const std::vector<std::string> log = MelvoxCallLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("MelvoxCancelSound(", 0), 0u);
  EXPECT_EQ(log[1].rfind("MelvoxReserveSound(", 0), 0u);
  EXPECT_EQ(system->SystemSound(ssCursor).Name, "Chime");

  MelvoxStartCallLog();
  system->SetSystemSound(ssItem, decide);  // not reserved: no library calls
  EXPECT_TRUE(MelvoxCallLog().empty());

  TKelSound off;
  off.Name = kNoSound;
  system->SetSystemSound(ssBuzzer, off);
  MelvoxStartCallLog();
  // A sound set to kNoSound plays nothing and makes no library call.
  system->PlaySystemSound(ssBuzzer);
  EXPECT_TRUE(MelvoxCallLog().empty());
}

TEST_F(SystemState, ClearGivesTheNewGameDefaults) {
  system->SetSwitch(5, 1);
  system->MessagePosition = 0;
  system->MenuAllowed = 0;
  system->PlayMusic(MusicNamed("Town"), false);
  // The log starts after PlayMusic so that only Clear's calls are counted.
  MelvoxStartCallLog();
  system->Clear();
  EXPECT_EQ(system->SwitchCount(), 0);
  EXPECT_EQ(system->MessagePosition, 2);
  EXPECT_EQ(system->MessageAutoPosition, 1);
  EXPECT_EQ(system->MenuAllowed, 1);
  EXPECT_EQ(system->CurrentMusic.Name, kNoSound);
  EXPECT_EQ(system->MemorizedMusic.Name, kNoSound);
  EXPECT_EQ(system->LastSaveSlot, 1);
  EXPECT_EQ(system->Transitions[tsBattleEndShow], kNoTransitionOverride);
  // The four system sounds are reserved again.
  const std::vector<std::string> log = MelvoxCallLog();
  ASSERT_EQ(log.size(), 4u);
  for (const std::string& call : log) EXPECT_EQ(call.rfind("MelvoxReserveSound(", 0), 0u);
}

// Face i is the cell at column i mod 4, row i div 4 of the 4 x 4 set; an
// index past the set names a cell outside the picture and shows nothing.
TEST_F(SystemState, AFaceIndexPicksItsCellAndNothingOutsideTheSet) {
  std::filesystem::create_directories(game / "FaceSet");
  std::filesystem::copy_file(ZAR_BINARY_DIR "/demo/FaceSet/People.png", game / "FaceSet" / "People.png",
                             std::filesystem::copy_options::overwrite_existing);
  TVantraBitmap set;
  LoadImageFile(set, (game / "FaceSet" / "People.png").string());
  // A 192 × 192 set holds 4 × 4 cells of 48 pixels. For example, index 5 is column 1, row 1, whose
  // cell starts at (48, 48), and 15 starts at (144, 144).
  ASSERT_EQ(set.Width, 192);
  ASSERT_EQ(set.Height, 192);
  struct Case {
    int index;
    bool inside;
  };
  const Case cases[] = {{0, true}, {5, true}, {15, true}, {16, false}, {40, false}, {-1, false}, {INT_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    system->FaceName = "People";
    system->FaceIndex = c.index;
    system->RefreshFace();
    const TVantraSheet& face = system->FaceSheet;
    ASSERT_EQ(face.GetWidth(), 48);
    ASSERT_EQ(face.GetHeight(), 48);
    int differing = 0, drawn = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const std::uint8_t pixel = face.ScanLine(y)[x];
        drawn += pixel != 0;
        // The source pixel is computed only for cells inside the set, so -1 and INT_MAX never
        // enter the multiplication.
        if (c.inside) differing += pixel != set.ScanLine(c.index / 4 * 48 + y)[c.index % 4 * 48 + x];
      }
    if (c.inside) {
      EXPECT_EQ(differing, 0);
      EXPECT_GT(drawn, 0);
    } else {
      // Outside the set, every byte of the sheet must stay zero.
      EXPECT_EQ(drawn, 0);
    }
  }
}

TEST_F(SystemState, SaveChunksRoundTripAndCountsBoundTheirBuffers) {
  system->SetSwitch(3, 1);
  system->SetVariable(2, 123456);
  system->SetMusic(TKelgSystem::msBattle, MusicNamed("Boss"));
  system->SetTransition(tsBattleStartShow, 9);
  TStreamWriter writer;
  system->SaveToStream(writer);
  // Built on the same database and folders, so its fallbacks read the same values as the system
  // that saved.
  TKelgSystem loaded(dataBase, folders, nullptr);
  TStreamReader reader(writer.Bytes(), "save");
  loaded.LoadFromStream(reader);
  EXPECT_EQ(loaded.Switch(3), 1);
  // The count after loading is 3, the number of switches the saved system held.
  EXPECT_EQ(loaded.SwitchCount(), 3);
  EXPECT_EQ(loaded.Variable(2), 123456);
  EXPECT_EQ(loaded.Music(TKelgSystem::msBattle).Name, "Boss");
  EXPECT_EQ(loaded.Transition(tsBattleStartShow), 9);
  // No override was saved for TeleportErase, so it reads the database's 3.
  EXPECT_EQ(loaded.Transition(tsTeleportErase), 3);
}

}  // namespace
