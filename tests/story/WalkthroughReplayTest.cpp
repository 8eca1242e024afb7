// The demo's whole story in one headless run: the keys in walkthrough.keys
// play it from the title to the ending and back, then the continued game
// goes shopping in the town and to the tavern; the game is looked at on the
// way, at the frames where each part of the story has been done.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/ScratchGame.h"
#include "screens/MenuReplay.h"

namespace {

std::string ReadKeys() {
  std::ifstream file(ZAR_SOURCE_DIR "/tests/story/walkthrough.keys");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One run of the walkthrough; the state and picture after each chosen frame.
struct Walkthrough {
  std::map<std::uint64_t, ReplayRun> at;
  ReplayRun end;
};

Walkthrough Play(const std::filesystem::path& game, std::uint64_t frames, const std::vector<std::uint64_t>& stops) {
  HeadlessPlatform machine(ParseInputScript(ReadKeys(), "walkthrough.keys"));
  Walkthrough walk;
  TFormKelGameMain* form = nullptr;
  // Called once frame `frame` has been played and drawn, as a run with
  // --frames `frame` would end.
  SetUpPlatform platform(machine, [&](std::uint64_t frame) {
    if (form == nullptr || std::find(stops.begin(), stops.end(), frame) == stops.end()) return;
    ReplayRun& seen = walk.at[frame];
    seen.state = form->DumpState();
    if (const TVantraDraw* draw = form->GetProgram().Draw) seen.board.CopyRect(0, 0, {0, 0, 320, 240}, draw->Board);
  });
  TKelLaunchOptions options;
  options.headless = true;
  options.frameLimit = frames;
  options.seed = 1;
  options.positional = {"x", "x", "Window"};
  TFormKelGameMain main(platform, options);
  form = &main;
  main.SetFolders({game, {}});
  try {
    main.FormCreate();
    main.FormShow();
    main.Run();
  } catch (const EVantraDrawAbort&) {
  } catch (const std::exception& e) {
    walk.end.error = e.what();
  }
  walk.end.state = main.DumpState();
  if (const TVantraDraw* draw = main.GetProgram().Draw) walk.end.board.CopyRect(0, 0, {0, 0, 320, 240}, draw->Board);
  main.FormCloseQuery();
  return walk;
}

struct Place {
  int mapId, x, y;
};

void ExpectAt(const nlohmann::json& character, Place place) {
  EXPECT_EQ(character["MapId"], place.mapId);
  EXPECT_EQ(character["X"], place.x);
  EXPECT_EQ(character["Y"], place.y);
}

// The dump lists switches up to the last one ever set.
int Switch(const nlohmann::json& state, int id) {
  const auto& switches = state["Switches"];
  return static_cast<std::size_t>(id) <= switches.size() ? switches[id - 1].get<int>() : 0;
}
bool Holds(const nlohmann::json& state, int itemId) {
  return state["PartyInfo"]["Items"].contains(std::to_string(itemId));
}
int Count(const nlohmann::json& state, int itemId) {
  return Holds(state, itemId) ? state["PartyInfo"]["Items"][std::to_string(itemId)].get<int>() : 0;
}

// The frames the story is looked at, as the notes in the keys file name them.
enum : std::uint64_t {
  kNaming = 900,          // the name typed, the cursor on Okey
  kSentOut = 1190,        // named, and sent for the Sunstone
  kSaved = 1870,          // kit, axe and a save at the book
  kBurning = 4200,        // the warden's cave ablaze around the fight
  kWardenBeaten = 5506,
  kChannel = 6010,        // the boat in the calm channel
  kAshore = 6121,         // on the island's beach, the boat run aground behind
  kGarden = 7500,         // three levers pulled, the grille up, the chest opened, the airship come
  kHomeward = 7911,       // flying over the village with the Sunstone
  kDawn = 8360,           // the Elder's ending: the dawn
  kMovie = 8510,          // the sunrise movie
  kTitle = 8710,          // the ending over: the title again
  kContinued = 8950,      // continued from the save
  kChest = 9400,          // the square's chest opened: a key and 100 gold
  kBought = 10030,        // two potions bought in the town's shop
  kRested = 10720,        // a night at the town's inn, paid
  kEnd = 11900,           // the bard's ballad heard in the tavern
};

TEST(Walkthrough, TheStoryPlaysFromTheTitleToTheEndingAndContinues) {
  ScratchGame scratch;
  const Walkthrough walk = Play(scratch.Folder, kEnd,
                                {kNaming, kSentOut, kSaved, kBurning, kWardenBeaten, kChannel, kAshore, kGarden,
                                 kHomeward, kDawn, kMovie, kTitle, kContinued, kChest, kBought, kRested});
  ASSERT_EQ(walk.end.error, "");
  ASSERT_EQ(walk.at.size(), 16u);

  const ReplayRun& naming = walk.at.at(kNaming);
  EXPECT_EQ(naming.state["SceneId"], scName);
  EXPECT_EQ(naming.state["NameEntry"]["Name"], "きら");
  Review(naming, "walkthrough_naming");
  EXPECT_EQ(BoardHash(naming.board), 0x43265f4c2b115b46ull);  // きら typed, the cursor on Okey

  const nlohmann::json& sent = walk.at.at(kSentOut).state;
  EXPECT_EQ(sent["SceneId"], scField);
  EXPECT_EQ(sent["PartyInfo"]["Members"][0]["Name"], "きら");
  EXPECT_EQ(Switch(sent, 800), 1);
  EXPECT_EQ(sent["MessageWindow"]["Exists"], false);

  const nlohmann::json& saved = walk.at.at(kSaved).state;
  EXPECT_EQ(saved["SceneId"], scField);
  ExpectAt(saved["Party"], {1, 10, 10});
  EXPECT_EQ(saved["PartyInfo"]["Members"][0]["Equipment"][0], 41);  // the great axe
  EXPECT_EQ(Switch(saved, 327), 1);                                  // the kit handed out
  EXPECT_TRUE(std::filesystem::exists(scratch.Slot(1)));

  const ReplayRun& burning = walk.at.at(kBurning);
  EXPECT_EQ(burning.state["SceneId"], scBattle);
  EXPECT_EQ(burning.state["Battle"]["TroopId"], 50);
  EXPECT_EQ(burning.state["Battle"]["BackdropName"], "CaveBurning");
  EXPECT_FALSE(Holds(burning.state, 50));  // the Ward Stone left in its chest: a fight to the end
  Review(burning, "walkthrough_warden");
  EXPECT_EQ(BoardHash(burning.board), 0x68377cdb5c669e6eull);  // the warden and its guard in the burning cave

  const nlohmann::json& beaten = walk.at.at(kWardenBeaten).state;
  EXPECT_EQ(beaten["SceneId"], scField);
  ExpectAt(beaten["Party"], {60, 9, 4});
  EXPECT_EQ(beaten["Battle"]["LastResult"], 0);
  EXPECT_EQ(Switch(beaten, 600), 1);

  const ReplayRun& channel = walk.at.at(kChannel);
  ExpectAt(channel.state["Party"], {5, 18, 9});
  EXPECT_EQ(channel.state["Party"]["VehicleType"], 1);
  EXPECT_EQ(channel.state["CurrentMusic"]["Name"], "Boat");
  Review(channel, "walkthrough_channel");
  EXPECT_EQ(BoardHash(channel.board), 0x3ac22f516dccca93ull);  // the boat in the channel, its water calm

  const nlohmann::json& ashore = walk.at.at(kAshore).state;
  ExpectAt(ashore["Party"], {2, 3, 10});
  EXPECT_EQ(ashore["Party"]["VehicleType"], 0);
  EXPECT_EQ(ashore["CurrentMusic"]["Name"], "Island");  // the boat's tune ends on the beach
  ExpectAt(ashore["Boat"], {2, 2, 10});

  const ReplayRun& garden = walk.at.at(kGarden);
  ExpectAt(garden.state["Party"], {2, 16, 10});
  for (int lever : {801, 802, 803, 804, 805}) EXPECT_EQ(Switch(garden.state, lever), 1) << lever;
  EXPECT_TRUE(Holds(garden.state, 51));
  ExpectAt(garden.state["Airship"], {2, 9, 12});
  Review(garden, "walkthrough_garden");
  EXPECT_EQ(BoardHash(garden.board), 0x8711e39c131343b1ull);  // three levers down, the grille up, the chest open, the airship waiting

  const nlohmann::json& homeward = walk.at.at(kHomeward).state;
  ExpectAt(homeward["Party"], {1, 13, 4});
  EXPECT_EQ(homeward["Party"]["VehicleType"], 3);
  EXPECT_EQ(homeward["CurrentMusic"]["Name"], "Airship");
  ExpectAt(homeward["Airship"], {1, 13, 4});

  const ReplayRun& dawn = walk.at.at(kDawn);
  ExpectAt(dawn.state["Party"], {1, 5, 4});
  EXPECT_EQ(dawn.state["MessageWindow"]["Lines"][0], "The sun rises over the village once more.");
  Review(dawn, "walkthrough_dawn");
  EXPECT_EQ(BoardHash(dawn.board), 0xb21bc9006c2b859dull);  // the dawn over the village's hill

  EXPECT_EQ(walk.at.at(kMovie).state["Movie"]["Name"], "Sunrise");
  EXPECT_EQ(walk.at.at(kTitle).state["SceneId"], scTitle);

  // Continue brings back the game saved at the book, before the island.
  const nlohmann::json& continued = walk.at.at(kContinued).state;
  EXPECT_EQ(continued["SceneId"], scField);
  ExpectAt(continued["Party"], {1, 10, 10});
  EXPECT_EQ(continued["PartyInfo"]["Members"][0]["Name"], "きら");
  EXPECT_EQ(Switch(continued, 800), 1);
  EXPECT_EQ(Switch(continued, 600), 0);
  EXPECT_FALSE(Holds(continued, 51));
  EXPECT_EQ(continued["PartyInfo"]["Gold"], 0);
  EXPECT_EQ(Count(continued, 1), 5);

  // The continued game goes west to the square, the town and the tavern.
  const nlohmann::json& chest = walk.at.at(kChest).state;
  ExpectAt(chest["Party"], {20, 14, 4});
  EXPECT_EQ(Switch(chest, 201), 1);
  EXPECT_TRUE(Holds(chest, 20));  // the silver key
  EXPECT_EQ(chest["PartyInfo"]["Gold"], 100);

  const nlohmann::json& bought = walk.at.at(kBought).state;
  ExpectAt(bought["Party"], {3, 6, 15});
  EXPECT_EQ(bought["CurrentMusic"]["Name"], "Town");
  EXPECT_EQ(bought["PartyInfo"]["Gold"], 60);
  EXPECT_EQ(Count(bought, 1), 7);
  EXPECT_EQ(bought["MessageWindow"]["Lines"][0], "Pleasure doing business!");

  const nlohmann::json& rested = walk.at.at(kRested).state;
  ExpectAt(rested["Party"], {3, 21, 14});
  EXPECT_EQ(rested["PartyInfo"]["Gold"], 50);
  EXPECT_EQ(rested["MessageWindow"]["Lines"][0], "Good morning! Safe roads to you.");

  const nlohmann::json& tavern = walk.end.state;
  EXPECT_EQ(tavern["SceneId"], scField);
  ExpectAt(tavern["Party"], {55, 14, 6});
  EXPECT_EQ(tavern["CurrentMusic"]["Name"], "Tavern");
  EXPECT_EQ(tavern["Overrides"]["BattleMusic"]["Name"], "Ballad");
  EXPECT_EQ(tavern["Overrides"]["CursorSound"]["Name"], "Pluck");
  EXPECT_EQ(tavern["MessageWindow"]["Exists"], false);
}

}  // namespace
