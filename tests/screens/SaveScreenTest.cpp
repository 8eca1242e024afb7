#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "graphics/VantraPng.h"
#include "screens/LS_SaveFile.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

namespace {

// New game, one step down, turn right to the travellers' book at (11, 10),
// read its page: the save screen is open, in save mode, from frame 690.
const std::string kNewGame = "385 Return\n";
const std::string kToBook = kNewGame + "520 Down\n540 Right\n560 Return\n600 Return\n";
// From the first title (logos shown): continue, and the load screen is open from frame 400.
const std::string kContinue = "377 Down\n382 Return\n";

std::string Keys(std::initializer_list<std::pair<int, const char*>> keys) {
  std::string text;
  for (const auto& [frame, key] : keys) text += std::to_string(frame) + " " + key + "\n";
  return text;
}

// The dump without what runs on regardless of saving: counters of frames,
// the scene, and which slot was used.
nlohmann::json Comparable(nlohmann::json state) {
  // SaveCount: saving counts itself in the game it writes.
  for (const char* member : {"frames", "FrameCount", "SceneId", "SaveSlot", "SaveFile", "SaveCount"}) state.erase(member);
  return state;
}

// Saves made directly: slot and the save time each one's header carries.
void MakeSaves(const ScratchGame& copy, std::initializer_list<std::pair<int, double>> saves, int lastSaveSlot = 1) {
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  game.NewGame();
  game.System.LastSaveSlot = lastSaveSlot;
  // Faces for the slot windows to show.
  for (int member = 0; member < game.PartyInfo.MemberCount(); ++member)
    game.PartyInfo.Member(member)->SetFace("People", 1 + 3 * member);
  for (const auto& [slot, time] : saves) {
    game.Header.Build(game.PartyInfo, time);
    const std::vector<std::uint8_t> bytes = game.EncodeSave(false);
    FILE* file = std::fopen(copy.Slot(slot).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

}  // namespace

TEST(SaveScreen, SaveRestartContinueAndLoadGiveBackTheGameAsItWasSaved) {
  ScratchGame copy;
  const ReplayRun before = Replay(699, kToBook, {"x", "x", "Window"}, copy.Folder);
  ASSERT_EQ(before.error, "");
  ASSERT_EQ(before.state["SceneId"], scSaveFile);
  EXPECT_EQ(before.state["SaveFile"]["IsSaving"], true);
  EXPECT_EQ(before.state["SaveFile"]["CurrentSlot"], 1);
  EXPECT_FALSE(std::filesystem::exists(copy.Slot(1)));

  // Save in slot 1; back on the map the book's script goes on.
  const std::string saved = kToBook + "700 Return\n";
  const ReplayRun after = Replay(745, saved, {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(after.state["SceneId"], scField);
  EXPECT_EQ(after.state["SaveSlot"], 1);
  EXPECT_EQ(after.state["MessageWindow"]["Lines"][0], "Your journey is written down.");
  EXPECT_TRUE(std::filesystem::exists(copy.Slot(1)));

  // Restart, continue, load the newest slot.
  const std::string loaded = saved + "760 Return\n800 F12\n880 Down\n885 Return\n920 Return\n";
  const ReplayRun restarted = Replay(870, loaded, {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(restarted.state["SceneId"], scTitle);
  const ReplayRun listing = Replay(915, loaded, {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(listing.state["SceneId"], scSaveFile);
  EXPECT_EQ(listing.state["SaveFile"]["IsSaving"], false);
  EXPECT_EQ(listing.state["SaveFile"]["CurrentSlot"], 1);
  // Loaded, the map fading in: nothing has moved since the save.
  const ReplayRun back = Replay(1000, loaded, {"x", "x", "Window"}, copy.Folder);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.state["SceneId"], scField);
  EXPECT_EQ(back.state["SaveSlot"], 1);
  EXPECT_EQ(Comparable(back.state), Comparable(before.state));
  EXPECT_TRUE(back.Heard("MelvoxFadeOutMusic(800)"));
  // The game goes on where it was saved: the book's last line.
  const ReplayRun onMap = Replay(1040, loaded, {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(onMap.state["MessageWindow"]["Lines"][0], "Your journey is written down.");
}

TEST(SaveScreen, LoadingStartsOnTheNewestSaveAndSavingOnTheLastSlotSaved) {
  struct Case {
    std::initializer_list<std::pair<int, double>> Saves;
    int Current, Top;
  };
  const Case cases[] = {
      {{{3, 40000.5}, {9, 40002.25}, {12, 40001.0}}, 9, 7},
      {{{4, 40000.5}, {6, 40000.5}}, 4, 2},  // the first of equal times
      {{{15, 40000.5}}, 15, 13},
  };
  for (const Case& c : cases) {
    ScratchGame copy;
    MakeSaves(copy, c.Saves);
    const ReplayRun run = Replay(405, kContinue, {"x", "x", "Window"}, copy.Folder);
    ASSERT_EQ(run.state["SceneId"], scSaveFile);
    EXPECT_EQ(run.state["SaveFile"]["CurrentSlot"], c.Current);
    EXPECT_EQ(run.state["SaveFile"]["TopSlot"], c.Top);
    for (int slot = 1; slot <= 15; ++slot) {
      bool listed = false;
      for (const auto& save : c.Saves) listed = listed || save.first == slot;
      EXPECT_EQ(run.state["SaveFile"]["Slots"][slot - 1], listed) << slot;
    }
  }
  // A game whose last save went to slot 15 saves there first: the last three slots show.
  ScratchGame copy;
  MakeSaves(copy, {{2, 40000.5}}, 15);
  const ReplayRun saving = Replay(699, kContinue + "400 Return\n" + kToBook.substr(kNewGame.size()),
                                  {"x", "x", "Window"}, copy.Folder);
  ASSERT_EQ(saving.state["SceneId"], scSaveFile);
  EXPECT_EQ(saving.state["SaveFile"]["IsSaving"], true);
  EXPECT_EQ(saving.state["SaveFile"]["CurrentSlot"], 15);
  EXPECT_EQ(saving.state["SaveFile"]["TopSlot"], 13);
}

TEST(SaveScreen, MovingPastTheThirdSlotScrollsOverEightFramesAndKeysWaitMeanwhile) {
  ScratchGame copy;
  MakeSaves(copy, {{1, 40000.5}});
  const std::string down3 = kContinue + Keys({{410, "Down"}, {415, "Down"}, {420, "Down"}});
  // A key is read in the frame after it is pressed.
  const ReplayRun started = Replay(421, down3, {"x", "x", "Window"}, copy.Folder);
  ASSERT_EQ(started.state["SceneId"], scSaveFile);
  EXPECT_EQ(started.state["SaveFile"]["CurrentSlot"], 4);
  EXPECT_EQ(started.state["SaveFile"]["TopSlot"], 2);
  EXPECT_EQ(started.state["SaveFile"]["ScrollOffset"], -64);
  EXPECT_EQ(Replay(425, down3, {"x", "x", "Window"}, copy.Folder).state["SaveFile"]["ScrollOffset"], -32);
  // A key in the seventh frame of the scroll is lost; in the eighth it is taken.
  const ReplayRun early = Replay(440, down3 + "427 Down\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(early.state["SaveFile"]["CurrentSlot"], 4);
  const ReplayRun late = Replay(440, down3 + "428 Down\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(late.state["SaveFile"]["CurrentSlot"], 5);
  EXPECT_EQ(late.state["SaveFile"]["TopSlot"], 3);
  // Up from the top shown slot scrolls back.
  const ReplayRun up = Replay(470, down3 + Keys({{440, "Up"}, {450, "Up"}, {460, "Up"}}), {"x", "x", "Window"},
                              copy.Folder);
  EXPECT_EQ(up.state["SaveFile"]["CurrentSlot"], 1);
  EXPECT_EQ(up.state["SaveFile"]["TopSlot"], 1);
}

TEST(SaveScreen, CancelReturnsToTheCaller) {
  ScratchGame copy;
  // Loading, from the title: back to the title, its cursor on continue.
  MakeSaves(copy, {{1, 40000.5}});
  const ReplayRun title = Replay(450, kContinue + "410 Escape\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(title.state["SceneId"], scTitle);
  EXPECT_TRUE(title.Heard("Cancel.wav"));
  const ReplayRun again = Replay(470, kContinue + "410 Escape\n460 Return\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(again.state["SceneId"], scSaveFile);
  // Saving, from the book on the map: back to the map, the script goes on, nothing written.
  const ReplayRun map = Replay(745, kToBook + "700 Escape\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(map.state["SceneId"], scField);
  EXPECT_EQ(map.state["SaveSlot"], 0);
  EXPECT_EQ(map.state["MessageWindow"]["Lines"][0], "Your journey is written down.");
}

TEST(SaveScreen, AnEmptyOrDamagedSlotBuzzesAndTheScreenStays) {
  ScratchGame copy;
  MakeSaves(copy, {{1, 40000.5}, {2, 40001.5}});
  // Slot 2, the newest, cut short after its header: listed, but it will not load.
  const std::vector<std::uint8_t> whole = ReadWholeFile(copy.Slot(2).string());
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  FILE* file = std::fopen(copy.Slot(2).c_str(), "wb");
  std::fwrite(cut.data(), 1, cut.size(), file);
  std::fclose(file);
  const ReplayRun damaged = Replay(480, kContinue + "405 Return\n", {"x", "x", "Window"}, copy.Folder);
  ASSERT_EQ(damaged.error, "");
  EXPECT_EQ(damaged.state["SceneId"], scSaveFile);
  EXPECT_EQ(damaged.state["SaveFile"]["CurrentSlot"], 2);
  EXPECT_TRUE(damaged.Heard("Buzzer.wav"));
  EXPECT_EQ(damaged.state["MapId"], 0);
  EXPECT_EQ(damaged.state["SaveSlot"], 0);
  // An empty slot: the buzzer too.
  const ReplayRun empty = Replay(480, kContinue + "405 Down\n415 Return\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(empty.state["SceneId"], scSaveFile);
  EXPECT_EQ(empty.state["SaveFile"]["CurrentSlot"], 3);
  EXPECT_TRUE(empty.Heard("Buzzer.wav"));
  // The whole slot 1 still loads.
  const ReplayRun loaded = Replay(520, kContinue + "405 Up\n415 Return\n", {"x", "x", "Window"}, copy.Folder);
  EXPECT_EQ(loaded.state["SceneId"], scField);
  EXPECT_EQ(loaded.state["SaveSlot"], 1);
}

TEST(SaveScreen, TheLoadScreenShowsEachSlotsLeaderAndFaces) {
  ScratchGame copy;
  MakeSaves(copy, {{1, 40000.5}, {3, 40001.5}});
  const ReplayRun run = Replay(430, kContinue, {"x", "x", "Window"}, copy.Folder);
  Review(run, "save_screen_load");
  EXPECT_EQ(BoardHash(run.board), 0x7c6d7312905c11c8ull);
}

TEST(SaveScreen, OpenedFromTheMenuSavingAndCancellingGoBackToTheMenu) {
  for (const std::string key : {"Return", "Escape"}) {
    ScratchGame copy;
    DemoProgram demo(copy.Folder, "30 " + key + "\n");
    const TKelProgram& program = demo.Program();
    TKelgSaveData& game = demo.Game();
    game.NewGame();
    auto& scene = dynamic_cast<TKelSaveFileScene&>(*program.Scenes[scSaveFile]);
    scene.IsSaving = true;
    scene.ReturnToMenu = true;
    game.System.SceneId = scSaveFile;
    for (int frame = 0; frame < 80 && game.System.SceneId == scSaveFile; ++frame) {
      program.Input->Poll();
      scene.Update();
      program.Draw->WaitNextFrame();
    }
    EXPECT_EQ(game.System.SceneId, scMenu) << key;
    EXPECT_EQ(std::filesystem::exists(copy.Slot(1)), key == "Return") << key;
    // The menu learns where it came back from.
    EXPECT_TRUE(scene.ReturnToMenu);
  }
}

TEST(SaveScreen, ASaveThatCannotBeWrittenBuzzesSaysWhyAndTheGameGoesOn) {
  ScratchGame copy;
  // Neither the slot (a folder has its name) nor the per-user folder (a file
  // stands where it would be made) can take the save.
  std::filesystem::create_directory(copy.Slot(1));
  const std::filesystem::path blocked = copy.Folder.parent_path() / "not-a-folder";
  std::ofstream(blocked.string()) << "x";
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string oldValue = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  testing::internal::CaptureStderr();
  const ReplayRun run = Replay(760, kToBook + "700 Return\n", {"x", "x", "Window"}, copy.Folder);
  const std::string said = testing::internal::GetCapturedStderr();
  // Another slot takes it.
  const ReplayRun other = Replay(800, kToBook + "700 Return\n720 Down\n730 Return\n", {"x", "x", "Window"},
                                 copy.Folder);
  if (old != nullptr) setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["SceneId"], scSaveFile);
  EXPECT_EQ(run.state["SaveSlot"], 0);
  EXPECT_TRUE(run.Heard("Buzzer.wav"));
  EXPECT_NE(said.find("the game was not saved"), std::string::npos) << said;
  EXPECT_NE(said.find("Save01.ksd"), std::string::npos) << said;
  EXPECT_TRUE(std::filesystem::is_directory(copy.Slot(1)));
  EXPECT_EQ(other.state["SceneId"], scField);
  EXPECT_EQ(other.state["SaveSlot"], 2);
}
