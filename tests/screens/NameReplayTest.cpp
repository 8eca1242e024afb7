#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/ScratchGame.h"
#include "screens/LS_Name.h"
#include "screens/MenuReplay.h"
#include "screens/SceneReplay.h"

namespace {

const std::string kAlex5 = "\x83\x41\x83\x8C\x83\x62\x83\x4E\x83\x58";  // アレックス
const std::string kKaKaKa = "かかか";

// Name entry for Alex opens over the village at frame 500, as the command
// opens it (with his current name); it is ready from frame 530. `name`, when
// given, is his name beforehand.
std::function<void(const TKelProgram&)> OpenNameEntry(std::string name = "") {
  return [name](const TKelProgram& program) {
    TKelgSaveData& game = *program.SaveData;
    if (!name.empty()) game.Player.ById(1).SetName(name);
    auto& scene = dynamic_cast<TKelNameScene&>(*program.Scenes[scName]);
    scene.HeroId = 1;
    scene.TablePage = 0;
    scene.ShowCurrentName = true;
    game.System.SceneId = scName;
  };
}

// "Alex" begins with a letter: the view starts empty. Three of the second
// row's first kana, up twice and left onto the confirm command: the name is his.
const std::string kTypeKaKaKa = Keys({"Down", "Return", "Return", "Return", "Up", "Up", "Left"});
const std::string kConfirm = "620 Return\n";

TEST(NameReplay, ThreeKanaTypedAndConfirmedSurviveASaveAndALoad) {
  ScratchGame copy;
  const ReplayRun typing = MenuReplay(620, kTypeKaKaKa, OpenNameEntry(), copy.Folder);
  ASSERT_EQ(typing.error, "");
  ASSERT_EQ(typing.state["SceneId"], scName);
  EXPECT_EQ(typing.state["NameEntry"]["Name"], kKaKaKa);
  EXPECT_EQ(typing.state["NameEntry"]["Column"], kNameConfirmColumn);
  EXPECT_EQ(typing.state["NameEntry"]["Row"], kNameCommandRow);
  Review(typing, "name_entry");
  EXPECT_EQ(BoardHash(typing.board), 0x1f180b46e03bcea0ull);

  // Confirmed; then to the travellers' book, saved in slot 1, restarted and loaded.
  const std::string saved = kTypeKaKaKa + kConfirm + "700 Down\n720 Right\n740 Return\n780 Return\n880 Return\n";
  const ReplayRun named = MenuReplay(690, saved, OpenNameEntry(), copy.Folder);
  EXPECT_EQ(named.state["SceneId"], scField);
  EXPECT_FALSE(named.state.contains("NameEntry"));
  EXPECT_EQ(named.state["PartyInfo"]["Members"][0]["Name"], kKaKaKa);
  const std::string loaded = saved + "940 Return\n980 F12\n1060 Down\n1065 Return\n1100 Return\n";
  const ReplayRun back = MenuReplay(1180, loaded, OpenNameEntry(), copy.Folder);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.state["SceneId"], scField);
  EXPECT_EQ(back.state["SaveSlot"], 1);
  EXPECT_EQ(back.state["PartyInfo"]["Members"][0]["Name"], kKaKaKa);
}

TEST(NameReplay, ASixthCharacterLeadsToConfirmAndASeventhBuzzes) {
  // From アレックス: か makes six and the cursor jumps to the confirm command.
  const std::string sixth = Keys({"Down", "Return"});
  const ReplayRun six = MenuReplay(570, sixth, OpenNameEntry(kAlex5));
  ASSERT_EQ(six.error, "");
  EXPECT_EQ(six.state["NameEntry"]["Name"], "アレックスか");
  EXPECT_EQ(six.state["NameEntry"]["Column"], kNameConfirmColumn);
  EXPECT_EQ(six.state["NameEntry"]["Row"], kNameCommandRow);
  // Up onto ＝ and Decide: the buzzer, the name as it was.
  const ReplayRun seventh = MenuReplay(600, sixth + "570 Up\n580 Return\n", OpenNameEntry(kAlex5));
  EXPECT_EQ(seventh.state["NameEntry"]["Name"], "アレックスか");
  EXPECT_EQ(SoundCount(seventh, "Buzzer"), 1);
  // Cancel removes one character; the page command shows katakana.
  const ReplayRun page = MenuReplay(620, sixth + "570 Escape\n580 Left\n590 Return\n", OpenNameEntry(kAlex5));
  EXPECT_EQ(page.state["NameEntry"]["Name"], "アレックス");
  EXPECT_EQ(page.state["NameEntry"]["Column"], kNamePageColumn);
  EXPECT_EQ(page.state["NameEntry"]["Page"], 1);
}

TEST(NameReplay, AnEmptyNameIsNotTakenAndOneByteCellsChangeNothing) {
  // "Alex" filters to nothing; confirming brings nothing back, and the screen stays.
  const ReplayRun empty = MenuReplay(600, Keys({"Up", "Left", "Return"}), OpenNameEntry());
  ASSERT_EQ(empty.error, "");
  EXPECT_EQ(empty.state["SceneId"], scName);
  EXPECT_EQ(empty.state["NameEntry"]["Name"], "");
  EXPECT_EQ(empty.state["PartyInfo"]["Members"][0]["Name"], "Alex");
  // "A " on the first cell: the decision sound, and no half character.
  const ReplayRun letter = MenuReplay(560, Keys({"Return"}), OpenNameEntry());
  EXPECT_EQ(letter.state["NameEntry"]["Name"], "");
  EXPECT_EQ(SoundCount(letter, "Decision"), 2);  // the title's new game, then the cell
}

}  // namespace
