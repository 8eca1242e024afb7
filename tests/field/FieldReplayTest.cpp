#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

namespace {

// New game once the title window is open; the village is shown from frame 488
// with the hero at (10, 9).
const std::string kNewGame = "385 Return\n";
// Through the village's east gate to the meadow, arriving at (1, 7).
const std::string kToMeadow = kNewGame + "520 Right 120\n";
// Along the meadow to the lake shore (11, 7), facing the boat at (12, 7).
const std::string kToShore = kToMeadow + "720 Right 150\n";
// Up to the meadow's north edge and along it to the airship in the corner (18, 1).
const std::string kToAirship = kToMeadow + "720 Up 100\n830 Right 300\n";

// Into the house, left along its south wall and up onto the trapdoor at
// (3, 3) to the cellar, arriving at (3, 4); two steps south, the second onto
// the swamp puddle at (3, 6), starting in frame 1009.
const std::string kToCellarSwamp = kNewGame + "520 Down 64\n720 Left 56\n790 Up 72\n1000 Down 16\n";

struct Place {
  int mapId, x, y;
};

void ExpectAt(const nlohmann::json& character, Place place) {
  EXPECT_EQ(character["MapId"], place.mapId);
  EXPECT_EQ(character["X"], place.x);
  EXPECT_EQ(character["Y"], place.y);
}

TEST(FieldReplay, TheHeroWalksByTheKeysAndStopsAtWalls) {
  struct Case {
    const char* keys;
    int x, y, direction;
  };
  const Case cases[] = {
      {"520 Right 16\n", 12, 9, 1},  // two tiles: the second step starts on the sixteenth frame
      {"520 Left 16\n", 8, 9, 3},
      {"520 Up 200\n", 10, 1, 0},    // into the village wall, and no further
      {"520 Down 16\n560 Left 8\n600 Down 32\n", 9, 11, 2},  // beside the door path, against the house's roof
      {"520 Down 8\n540 Left 40\n600 Down 32\n", 5, 10, 2},  // the chicken pen's fence
  };
  for (const Case& c : cases) {
    const ReplayRun run = Replay(700, kNewGame + c.keys);
    ASSERT_EQ(run.error, "");
    SCOPED_TRACE(c.keys);
    ExpectAt(run.state["Party"], {1, c.x, c.y});
    EXPECT_EQ(run.state["Party"]["Direction"], c.direction);
    EXPECT_EQ(run.state["Party"]["VehicleType"], 0);
  }
}

TEST(FieldReplay, TheCancelKeyOpensTheMenuButNotDuringATalk) {
  const ReplayRun menu = Replay(560, kNewGame + "520 Escape\n");
  ASSERT_EQ(menu.error, "");
  EXPECT_EQ(menu.state["SceneId"], 1);
  EXPECT_TRUE(menu.Heard("Decision"));
  // Cancel on the menu's main screen leads back to the map.
  const ReplayRun back = Replay(600, kNewGame + "520 Escape\n560 Escape\n");
  EXPECT_EQ(back.state["SceneId"], 0);

  // Talking to the Elder at (5, 5): the message window keeps the menu shut.
  const ReplayRun talking = Replay(760, kNewGame + "520 Left 40\n610 Up 24\n670 Return\n700 Escape\n");
  EXPECT_EQ(talking.state["SceneId"], 0);
  EXPECT_EQ(talking.state["MessageWindow"]["Exists"], true);
}

TEST(FieldReplay, TheHouseDoorLeadsInsideAndTheWayOutBack) {
  const std::string inside = kNewGame + "520 Down 64\n";
  const ReplayRun entered = Replay(700, inside);
  ASSERT_EQ(entered.error, "");
  ExpectAt(entered.state["Party"], {4, 10, 12});
  EXPECT_EQ(entered.state["SceneId"], 0);
  Review(entered, "field_house");

  const ReplayRun left = Replay(800, inside + "720 Down 8\n");
  ExpectAt(left.state["Party"], {1, 10, 12});
}

// Each map plays its own tune, and leaving the house brings the village's back.
TEST(FieldReplay, EveryMapPlaysItsOwnTune) {
  struct Stop {
    const char* where;
    std::string keys;
    std::uint64_t frames;
    const char* tune;
  };
  const Stop stops[] = {
      {"village", kNewGame, 560, "Village"},
      {"house", kNewGame + "520 Down 64\n", 700, "House"},
      {"village again", kNewGame + "520 Down 64\n720 Down 8\n", 800, "Village"},
      {"cellar", kToCellarSwamp, 1000, "Cellar"},
      {"meadow", kToMeadow, 719, "Meadow"},
      {"square", kNewGame + "520 Down 8\n540 Left 88\n", 700, "Square"},
  };
  for (const Stop& stop : stops) {
    const ReplayRun run = Replay(stop.frames, stop.keys);
    ASSERT_EQ(run.error, "") << stop.where;
    EXPECT_EQ(run.state["CurrentMusic"]["Name"], stop.tune) << stop.where;
    EXPECT_TRUE(run.Heard("/Music/" + std::string(stop.tune) + ".mid)")) << stop.where;
  }
}

// Pixels that differ in the lower half of the screen, away from the hero.
int LowerHalfDifference(const ReplayRun& a, const ReplayRun& b) {
  int count = 0;
  for (int y = 144; y < 240; ++y)
    for (int x = 0; x < 320; ++x) count += a.board.Pixel(x, y) != b.board.Pixel(x, y);
  return count;
}

TEST(FieldReplay, TheCellarSwampStingsAndItsRedFlashIsGoneSixFramesLater) {
  const ReplayRun before = Replay(1008, kToCellarSwamp);
  ASSERT_EQ(before.error, "");
  ExpectAt(before.state["Party"], {7, 3, 5});
  const ReplayRun flashing = Replay(1009, kToCellarSwamp);
  ExpectAt(flashing.state["Party"], {7, 3, 6});
  EXPECT_EQ(flashing.state["PartyInfo"]["Members"][0]["HP"], 39);
  EXPECT_EQ(flashing.state["PartyInfo"]["Members"][1]["HP"], 39);
  Review(flashing, "field_cellar_flash");
  EXPECT_GT(LowerHalfDifference(before, flashing), 0);  // the whole map turns red

  const ReplayRun after = Replay(1015, kToCellarSwamp);
  Review(after, "field_cellar_after");
  EXPECT_EQ(LowerHalfDifference(before, after), 0);
}

TEST(FieldReplay, ARandomBattleStartsInTheTallGrass) {
  // Down into the tall grass and to and fro until the troop appears; the
  // battle itself is played in the battle replays.
  const std::string grass = kToMeadow + "720 Down 60\n800 Right 60\n880 Left 60\n";
  const ReplayRun fighting = Replay(1000, grass);
  ASSERT_EQ(fighting.error, "");
  EXPECT_EQ(fighting.state["SceneId"], 2);
  // One of the tall grass's troops.
  const int troop = fighting.state["Battle"]["TroopId"];
  EXPECT_TRUE(troop == 1 || troop == 3 || troop == 4 || troop == 5) << troop;
  EXPECT_EQ(fighting.state["Party"]["EncounterCount"], 0);
}

TEST(FieldReplay, NoBattleOnTheOpenMeadowOutsideTheTallGrass) {
  const ReplayRun run = Replay(900, kToShore);
  ASSERT_EQ(run.error, "");
  ExpectAt(run.state["Party"], {5, 11, 7});
  EXPECT_EQ(run.state["SceneId"], 0);
  EXPECT_EQ(run.state["Battle"]["TroopId"], 0);
}

TEST(FieldReplay, TheBoatIsBoardedSailedAndLeftOnTheFarShore) {
  const std::string board = kToShore + "900 Return\n";
  const ReplayRun aboard = Replay(910, board);
  ASSERT_EQ(aboard.error, "");
  EXPECT_EQ(aboard.state["Party"]["VehicleType"], 1);
  EXPECT_EQ(aboard.state["Party"]["Facing"], 3);
  ExpectAt(aboard.state["Boat"], {5, 12, 7});
  Review(aboard, "field_boat");
  EXPECT_EQ(BoardHash(aboard.board), 0x904cb9101cb0c0fcull);  // the boat on the sand-rimmed lake, the path from the gate, the channel churning under its post, the airship parked, the knight, the cave mouth, the race starter, the finish post and the weather stone, in light rain

  // The boat keeps to the water: the lake's east shore stops it.
  const std::string sail = board + "920 Right 200\n";
  const ReplayRun sailed = Replay(1140, sail);
  ExpectAt(sailed.state["Party"], {5, 17, 7});
  ExpectAt(sailed.state["Boat"], {5, 17, 7});

  const ReplayRun ashore = Replay(1200, sail + "1150 Return\n");
  ExpectAt(ashore.state["Party"], {5, 18, 7});
  EXPECT_EQ(ashore.state["Party"]["VehicleType"], 0);
  ExpectAt(ashore.state["Boat"], {5, 17, 7});
}

TEST(FieldReplay, TheAirshipRisesFliesAndLandsOnlyOnGround) {
  const std::string flight = kToAirship + "1100 Return\n1150 Left 20\n1200 Down 16\n";
  const ReplayRun flying = Replay(1250, flight);
  ASSERT_EQ(flying.error, "");
  EXPECT_EQ(flying.state["Party"]["VehicleType"], 3);
  ExpectAt(flying.state["Party"], {5, 13, 5});  // over the lake
  ExpectAt(flying.state["Airship"], {5, 13, 5});
  Review(flying, "field_airship");
  EXPECT_EQ(BoardHash(flying.board), 0x3f16158f9dbb5ba7ull);  // raised above its shadow over the lake, in light rain

  const std::string overWater = flight + "1260 Return\n";
  const ReplayRun refused = Replay(1350, overWater);
  EXPECT_EQ(refused.state["Party"]["VehicleType"], 3);

  const ReplayRun landed = Replay(1600, overWater + "1400 Left 40\n1500 Return\n");
  EXPECT_EQ(landed.state["Party"]["VehicleType"], 0);
  EXPECT_EQ(landed.state["Party"]["Facing"], 2);
  ExpectAt(landed.state["Airship"], {5, landed.state["Party"]["X"], 5});
}

}  // namespace
