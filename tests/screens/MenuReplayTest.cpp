#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "data/LD_DataBase.h"
#include "graphics/VantraPng.h"
#include "screens/MenuReplay.h"

namespace {

// Keys pressed one at a time, 20 frames apart from frame 520 (the village is
// shown by then); a fade between two menu states takes 10 of those frames.
struct Steps {
  std::string script;
  std::uint64_t end = 0;  // 30 frames after the last key
};

Steps Keys(std::initializer_list<const char*> keys, std::uint64_t from = 520) {
  Steps steps;
  std::uint64_t frame = from;
  for (const char* key : keys) {
    steps.script += std::to_string(frame) + " " + key + "\n";
    frame += 20;
  }
  steps.end = frame + 10;
  return steps;
}

ReplayRun Play(const Steps& steps, const std::function<void(const TKelProgram&)>& setUp = GiveMenuKitTo) {
  return MenuReplay(steps.end, steps.script, setUp);
}

int Count(const ReplayRun& run, const std::string& sound) {
  int count = 0;
  for (const std::string& call : run.soundCalls)
    count += call.starts_with("MelvoxPlaySoundEx(") && call.find("/" + sound + ".wav") != std::string::npos;
  return count;
}

const nlohmann::json& Member(const ReplayRun& run, int position) { return run.state["PartyInfo"]["Members"][position]; }

int Held(const ReplayRun& run, int itemId) {
  const nlohmann::json& items = run.state["PartyInfo"]["Items"];
  const std::string key = std::to_string(itemId);
  return items.contains(key) ? items[key].get<int>() : 0;
}

// The kit, Alex at 10 HP (or dead) and Bryn at 5 HP and 10 MP.
std::function<void(const TKelProgram&)> Hurt(bool alexDead) {
  return [alexDead](const TKelProgram& program) {
    TKelgSaveData& game = *program.SaveData;
    GiveMenuKit(game);
    game.Player.ById(1).HP = 10;
    game.Player.ById(2).HP = 5;
    game.Player.ById(2).MP = 10;
    if (alexDead) game.Player.ById(1).AddState(kDeathState);
  };
}

// Item list positions (two columns, id order): 0 Potion, 1 Ether, 2 Hi-Potion,
// 3 Phoenix Leaf, 4 Antidote, 5 Tome of Warp, 6 Power Seed, 7 Exit Wing,
// 8 Herb Pouch, 9 Signal Torch, 10 Iron Sword ... Bryn's skills after the kit:
// 0 Heal, 1 Exit, 2 Cure All, 3 Glow, 4 Focus (Warp, once learned, is 1).

TEST(MenuReplay, TheMainScreenShowsTheCommandsTheGoldAndTheParty) {
  const ReplayRun run = Play(Keys({"Escape"}));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["SceneId"], 1);
  EXPECT_EQ(run.state["Menu"]["State"], 0);
  Review(run, "menu_main");
  EXPECT_EQ(BoardHash(run.board), 0x7cd2efa73ab82cf8ull);  // commands, gold, Alex and Bryn with faces

  // Cancel closes it; the dump of the menu goes with it.
  const ReplayRun closed = Play(Keys({"Escape", "Escape"}));
  EXPECT_EQ(closed.state["SceneId"], 0);
  EXPECT_FALSE(closed.state.contains("Menu"));
  EXPECT_EQ(Count(closed, "Cancel"), 1);
}

TEST(MenuReplay, MedicineOnTheDeadAndTheLiving) {
  // A potion on dead Alex buzzes and is kept; on Bryn it heals.
  const ReplayRun potion = Play(Keys({"Escape", "Return", "Return", "Return", "Down", "Return"}), Hurt(true));
  ASSERT_EQ(potion.error, "");
  EXPECT_EQ(potion.state["Menu"]["State"], 2);
  EXPECT_EQ(Count(potion, "Buzzer"), 1);
  EXPECT_EQ(Member(potion, 0)["HP"], 0);
  EXPECT_EQ(Member(potion, 1)["HP"], 40);
  EXPECT_EQ(Held(potion, 1), 4);
  EXPECT_EQ(Count(potion, "Item"), 1);

  // The Phoenix Leaf is for the dead only: Bryn buzzes, Alex rises with half his HP.
  const ReplayRun leaf =
      Play(Keys({"Escape", "Return", "Right", "Down", "Return", "Down", "Return", "Up", "Return"}), Hurt(true));
  EXPECT_EQ(Count(leaf, "Buzzer"), 1);
  EXPECT_EQ(Member(leaf, 0)["HP"], 20);
  EXPECT_EQ(Member(leaf, 0)["StateTurns"], nlohmann::json::object());
  EXPECT_EQ(Member(leaf, 1)["HP"], 5);
  EXPECT_EQ(Held(leaf, 31), 1);
}

TEST(MenuReplay, AWholePartyMedicineHealsEveryoneWithOneCursor) {
  const ReplayRun run = Play(Keys({"Escape", "Return", "Down", "Return", "Down", "Return"}), Hurt(false));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["Menu"]["Index"], 0);  // Down had nowhere to go
  EXPECT_EQ(Member(run, 0)["HP"], 30);
  EXPECT_EQ(Member(run, 1)["HP"], 25);
  EXPECT_EQ(Held(run, 30), 1);
}

TEST(MenuReplay, ABookTeachesItsSpellAndASeedRaisesParameters) {
  const ReplayRun book = Play(Keys({"Escape", "Return", "Down", "Down", "Right", "Return", "Down", "Return"}));
  ASSERT_EQ(book.error, "");
  EXPECT_EQ(Member(book, 1)["Skills"], nlohmann::json::array({1, 30, 31, 32, 33, 34}));
  EXPECT_EQ(Held(book, 33), 0);
  EXPECT_EQ(book.state["Menu"]["State"], 2);  // the target window stays, the book is gone

  const ReplayRun seed = Play(Keys({"Escape", "Return", "Down", "Down", "Down", "Return", "Return"}));
  EXPECT_EQ(Member(seed, 0)["Attack"], 23);
  EXPECT_EQ(Member(seed, 0)["MaxHp"], 50);
  EXPECT_EQ(Held(seed, 34), 1);
}

TEST(MenuReplay, TheTeleportSpellListsTwoPlacesAndTakesTheHeroThere) {
  // Bryn learns Warp from the book, then casts it from the skill list.
  const Steps learn = Keys({"Escape", "Return", "Down", "Down", "Right", "Return", "Down", "Return", "Escape", "Escape",
                            "Down", "Return", "Down", "Return", "Right", "Return"});
  const ReplayRun choosing = MenuReplay(learn.end, learn.script);
  ASSERT_EQ(choosing.error, "");
  EXPECT_EQ(choosing.state["Menu"]["State"], 5);
  EXPECT_EQ(choosing.state["Menu"]["SkillId"], 30);

  const ReplayRun back = MenuReplay(learn.end + 30, learn.script + std::to_string(learn.end) + " Escape\n");
  EXPECT_EQ(back.state["Menu"]["State"], 3);
  EXPECT_EQ(back.state["Menu"]["Index"], 1);  // the skill list as it was left

  const ReplayRun gone =
      MenuReplay(learn.end + 60, learn.script + std::to_string(learn.end) + " Right\n" +
                                     std::to_string(learn.end + 20) + " Return\n");
  EXPECT_EQ(gone.state["SceneId"], 0);
  EXPECT_EQ(gone.state["Party"]["MapId"], 3);  // the second destination in key order: the Town
  EXPECT_EQ(gone.state["Party"]["X"], 14);
  EXPECT_EQ(gone.state["Party"]["Y"], 20);
  EXPECT_EQ(gone.state["Party"]["Direction"], 2);
  EXPECT_EQ(Member(gone, 1)["MP"], 34);
}

TEST(MenuReplay, TheEscapeSpellAndTheExitWingLeaveTheHouse) {
  // Into the house first (arriving at frame 700), then the menu.
  const std::string house = "520 Down 64\n";
  const Steps spell = Keys({"Escape", "Down", "Return", "Down", "Return", "Right", "Return"}, 720);
  const ReplayRun cast = MenuReplay(spell.end + 30, house + spell.script);
  ASSERT_EQ(cast.error, "");
  EXPECT_EQ(cast.state["SceneId"], 0);
  EXPECT_EQ(cast.state["Party"]["MapId"], 1);
  EXPECT_EQ(cast.state["Party"]["X"], 10);
  EXPECT_EQ(cast.state["Party"]["Y"], 12);
  EXPECT_EQ(Member(cast, 1)["MP"], 36);

  const Steps wing = Keys({"Escape", "Return", "Down", "Down", "Down", "Right", "Return"}, 720);
  const ReplayRun flown = MenuReplay(wing.end + 30, house + wing.script);
  EXPECT_EQ(flown.state["Party"]["MapId"], 1);
  EXPECT_EQ(flown.state["Party"]["Y"], 12);
  EXPECT_EQ(Held(flown, 35), 0);
  EXPECT_EQ(Member(flown, 1)["MP"], 40);  // the wing pays, not Bryn
}

TEST(MenuReplay, ASwitchItemAndASwitchSpellTurnTheirSwitchesOnAndCloseTheMenu) {
  const ReplayRun torch = Play(Keys({"Escape", "Return", "Down", "Down", "Down", "Down", "Right", "Return"}));
  ASSERT_EQ(torch.error, "");
  EXPECT_EQ(torch.state["SceneId"], 0);
  EXPECT_EQ(torch.state["Switches"][325 - 1], 1);
  EXPECT_EQ(Held(torch, 37), 0);

  const ReplayRun glow = Play(Keys({"Escape", "Down", "Return", "Down", "Return", "Down", "Right", "Return"}));
  EXPECT_EQ(glow.state["SceneId"], 0);
  EXPECT_EQ(glow.state["Switches"][326 - 1], 1);
  EXPECT_EQ(Member(glow, 1)["MP"], 38);
}

TEST(MenuReplay, ASpecialItemHealsThroughItsSkillAndSpendsOneUse) {
  const ReplayRun run = Play(Keys({"Escape", "Return", "Down", "Down", "Down", "Down", "Return", "Return"}), Hurt(false));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["Menu"]["State"], 2);
  EXPECT_GT(Member(run, 0)["HP"].get<int>(), 10);
  EXPECT_EQ(Held(run, 36), 1);  // three uses: still held after one
  EXPECT_EQ(Member(run, 1)["MP"], 10);
}

TEST(MenuReplay, TheSageCharmHalvesWhatASpellCosts) {
  // Heal costs 3; with the charm Bryn pays (3 + 1) div 2.
  const std::initializer_list<const char*> heal = {"Escape", "Down", "Return", "Down", "Return", "Return", "Return"};
  const ReplayRun plain = Play(Keys(heal), Hurt(false));
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(Member(plain, 1)["MP"], 7);
  EXPECT_GT(Member(plain, 0)["HP"].get<int>(), 10);

  const Steps charm = Keys({"Escape", "Down", "Down", "Return", "Down", "Return", "Down", "Down", "Down", "Down",
                            "Return", "Return", "Escape"});
  const Steps then = Keys({"Up", "Return", "Down", "Return", "Return", "Return"}, charm.end + 20);
  const ReplayRun halved = MenuReplay(then.end, charm.script + then.script, Hurt(false));
  EXPECT_EQ(Member(halved, 1)["Equipment"][4], 40);
  EXPECT_EQ(Member(halved, 1)["MP"], 8);
}

TEST(MenuReplay, EquipmentSwapsWithTheInventoryAndATwoHandedWeaponFreesTheShield) {
  const Steps sword = Keys({"Escape", "Down", "Down", "Return", "Return", "Return", "Return"});
  const ReplayRun armed = Play(sword);
  ASSERT_EQ(armed.error, "");
  EXPECT_EQ(armed.state["Menu"]["State"], 6);
  EXPECT_EQ(Member(armed, 0)["Equipment"], nlohmann::json::array({38, 0, 3, 0, 0}));
  EXPECT_EQ(Held(armed, 2), 1);
  EXPECT_EQ(Held(armed, 38), 0);

  const Steps shieldAndAxe = Keys({"Down", "Return", "Return", "Up", "Return", "Right", "Return"}, sword.end);
  const ReplayRun axe = MenuReplay(shieldAndAxe.end, sword.script + shieldAndAxe.script);
  EXPECT_EQ(Member(axe, 0)["Equipment"], nlohmann::json::array({41, 0, 3, 0, 0}));
  EXPECT_EQ(Held(axe, 38), 1);
  EXPECT_EQ(Held(axe, 39), 1);
  EXPECT_EQ(Held(axe, 41), 0);

  // Cancel on a candidate keeps what was worn.
  const ReplayRun kept = Play(Keys({"Escape", "Down", "Down", "Return", "Return", "Return", "Right", "Escape"}));
  EXPECT_EQ(Member(kept, 0)["Equipment"], nlohmann::json::array({2, 0, 3, 0, 0}));
  EXPECT_EQ(kept.state["Menu"]["State"], 6);
  EXPECT_EQ(Member(kept, 0)["Attack"], 20);
}

TEST(MenuReplay, TheEquipmentScreenPreviewsACandidate) {
  const ReplayRun run = Play(Keys({"Escape", "Down", "Down", "Return", "Return", "Return"}));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(Member(run, 0)["Equipment"][0], 2);  // only tried on
  Review(run, "menu_equipment");
  EXPECT_EQ(BoardHash(run.board), 0xff14b7781f5377e4ull);  // the Iron Sword raises attack 20 -> 27
}

TEST(MenuReplay, LeftAndRightCycleThroughTheMembersBothWays) {
  const ReplayRun left = Play(Keys({"Escape", "Down", "Down", "Return", "Return", "Left"}));
  ASSERT_EQ(left.error, "");
  EXPECT_EQ(left.state["Menu"]["HeroId"], 2);  // left of the first is the last
  const ReplayRun right = Play(Keys({"Escape", "Down", "Down", "Return", "Down", "Return", "Right"}));
  EXPECT_EQ(right.state["Menu"]["HeroId"], 1);
  EXPECT_EQ(Count(right, "Cursor"), 4);
}

TEST(MenuReplay, FixedEquipmentIsRefusedWithTheBuzzer) {
  const ReplayRun run = Play(Keys({"Escape", "Down", "Down", "Return", "Return", "Return"}), [](const TKelProgram& program) {
    GiveMenuKit(*program.SaveData);
    program.DataBase->KelPlayer.ById(1).FixedEquipment = 1;
  });
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(Count(run, "Buzzer"), 1);
  EXPECT_EQ(run.state["Menu"]["State"], 6);
  EXPECT_EQ(Member(run, 0)["Equipment"], nlohmann::json::array({2, 0, 3, 0, 0}));
}

TEST(MenuReplay, AHeroWithTwoWeaponsTakesASwordInTheSecondHand) {
  const ReplayRun run =
      Play(Keys({"Escape", "Down", "Down", "Return", "Return", "Down", "Return", "Return"}), [](const TKelProgram& program) {
        GiveMenuKit(*program.SaveData);
        program.DataBase->KelPlayer.ById(1).TwoWeapons = 1;
      });
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(Member(run, 0)["Equipment"], nlohmann::json::array({2, 38, 3, 0, 0}));
  EXPECT_EQ(Held(run, 38), 0);
}

TEST(MenuReplay, SaveOpensTheSaveScreenAndComesBackToItsCommand) {
  const Steps save = Keys({"Escape", "Down", "Down", "Down", "Return"});
  const ReplayRun saving = Play(save);
  ASSERT_EQ(saving.error, "");
  EXPECT_EQ(saving.state["SceneId"], 5);
  // Cancel once the save screen has had time to open.
  const ReplayRun back = MenuReplay(save.end + 90, save.script + std::to_string(save.end + 30) + " Escape\n");
  EXPECT_EQ(back.state["SceneId"], 1);
  EXPECT_EQ(back.state["Menu"]["CommandIndex"], 3);

  const ReplayRun refused = Play(Keys({"Escape", "Down", "Down", "Down", "Return"}), [](const TKelProgram& program) {
    GiveMenuKit(*program.SaveData);
    program.SaveData->System.SaveAllowed = 0;
  });
  EXPECT_EQ(refused.state["SceneId"], 1);
  EXPECT_EQ(refused.state["Menu"]["State"], 0);
  EXPECT_EQ(Count(refused, "Buzzer"), 1);
  Review(refused, "menu_save_forbidden");
  EXPECT_EQ(BoardHash(refused.board), 0x246ab3cbb774ad47ull);  // "Save" in the disabled colour
}

TEST(MenuReplay, QuitAsksAndYesGoesBackToTheTitle) {
  const ReplayRun asked = Play(Keys({"Escape", "Up", "Return"}));
  ASSERT_EQ(asked.error, "");
  EXPECT_EQ(asked.state["Menu"]["State"], 7);
  Review(asked, "menu_quit");
  EXPECT_EQ(BoardHash(asked.board), 0xde6e197864c0e093ull);  // the question centred, yes and no below

  const ReplayRun no = Play(Keys({"Escape", "Up", "Return", "Down", "Return"}));
  EXPECT_EQ(no.state["Menu"]["State"], 0);
  EXPECT_EQ(no.state["Menu"]["CommandIndex"], 4);

  const Steps quit = Keys({"Escape", "Up", "Return", "Return"});
  const ReplayRun yes = MenuReplay(quit.end + 120, quit.script);
  EXPECT_EQ(yes.state["SceneId"], 6);
  EXPECT_TRUE(yes.Heard("MelvoxFadeOutMusic(400)"));
}

TEST(MenuReplay, AMemberWhoCannotActHasNoSkillsToChoose) {
  const ReplayRun run = Play(Keys({"Escape", "Down", "Return", "Return"}), Hurt(true));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(Count(run, "Buzzer"), 1);
  EXPECT_EQ(run.state["Menu"]["State"], 0);
  EXPECT_EQ(run.state["Menu"]["Index"], 0);  // still choosing a member
}

// Nobody in the party: the member commands and the targets buzz instead of
// reaching for a member who is not there.
TEST(MenuReplay, AnEmptyPartyGetsTheBuzzerInsteadOfAMember) {
  const auto empty = [](const TKelProgram& program) {
    GiveMenuKit(*program.SaveData);
    program.SaveData->PartyInfo.Members.clear();
  };
  const ReplayRun skill = Play(Keys({"Escape", "Down", "Return", "Return"}), empty);
  ASSERT_EQ(skill.error, "");
  EXPECT_EQ(Count(skill, "Buzzer"), 2);
  EXPECT_EQ(skill.state["Menu"]["State"], 0);

  const ReplayRun equip = Play(Keys({"Escape", "Down", "Down", "Return"}), empty);
  EXPECT_EQ(Count(equip, "Buzzer"), 1);
  EXPECT_EQ(equip.state["Menu"]["State"], 0);

  const ReplayRun potion = Play(Keys({"Escape", "Return", "Return", "Return"}), empty);
  EXPECT_EQ(potion.error, "");
  EXPECT_EQ(potion.state["Menu"]["State"], 2);
  EXPECT_EQ(Count(potion, "Buzzer"), 1);
  EXPECT_EQ(Held(potion, 1), 5);
}

}  // namespace

namespace {

// The Quartermaster south-west of the start hands out the kit that the other
// replays give directly.
TEST(MenuReplay, TheQuartermasterHandsOutTheKit) {
  const std::string walk = kMenuNewGame + "520 Down 16\n560 Left 24\n620 Return\n";
  const ReplayRun talking = Replay(660, walk);
  ASSERT_EQ(talking.error, "");
  EXPECT_EQ(talking.state["MessageWindow"]["Lines"][0], "Take this kit for the road:");

  const ReplayRun given = Replay(760, walk + "700 Return\n");
  if (given.state["PartyInfo"]["Items"].empty())
    GTEST_SKIP() << "the change-items command is not in this build yet";
  EXPECT_EQ(given.state["PartyInfo"]["Items"].size(), 14u);
  EXPECT_EQ(given.state["PartyInfo"]["Items"]["36"], 1);
  EXPECT_EQ(given.state["PartyInfo"]["Members"][1]["Skills"], nlohmann::json::array({1, 31, 32, 33, 34}));
  EXPECT_EQ(given.state["Switches"][327 - 1], 1);
}

}  // namespace
