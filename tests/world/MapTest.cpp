/*
 * Tests the map state: scroll clamping and wrapping, centring the hero on entry, tile
 * substitution, passability by side, events standing in for upper tiles, entry errors, and the
 * order and dumped state of characters. Scroll values are in 1/16 pixel, so a 16-pixel cell is 256
 * and the 20-by-15-cell view spans 5120 by 3840. Each test builds its map through MakeMap and
 * reads it back through Map().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "WorldFixture.h"
#include "data/StreamUtils.h"

namespace {

class MapState : public WorldFixture {};

// The 15-by-10 map is smaller than the view on both axes, so every set scroll collapses to 0, and
// ScrollRight answers false because nothing moved.
TEST_F(MapState, AMapSmallerThanTheViewNeverScrolls) {
  MakeMap(15, 10, 0, 14, 9);
  EXPECT_EQ(Map().ScrollX, 0);
  EXPECT_EQ(Map().ScrollY, 0);
  for (std::int64_t value : {-1000, 256, 100000}) {
    Map().SetScrollX(value);
    Map().SetScrollY(value);
    EXPECT_EQ(Map().ScrollX, 0);
    EXPECT_EQ(Map().ScrollY, 0);
  }
  EXPECT_FALSE(Map().ScrollRight(256));
}

// The hero in cell 20 is centred by scrolling to its cell less 9 cells (2304) across and 7 cells
// (1792) down, which puts it at screen point (152, 128). At (39, 1) the centred value would pass
// the end, so X is held at 40 * 256 - 5120 and Y at 0.
TEST_F(MapState, EnteringCentresTheHeroWhereTheMapAllows) {
  MakeMap(40, 30, 0, 20, 20);
  EXPECT_EQ(Map().ScrollX, 20 * 256 - 2304);
  EXPECT_EQ(Map().ScrollY, 20 * 256 - 1792);
  EXPECT_EQ(Hero().ScreenX(), 9 * 16 + 8);
  EXPECT_EQ(Hero().ScreenY(), 7 * 16 + 16);
  MakeMap(40, 30, 0, 39, 1);
  EXPECT_EQ(Map().ScrollX, 40 * 256 - 5120);
  EXPECT_EQ(Map().ScrollY, 0);
}

TEST_F(MapState, ClampedScrollingStopsAtBothEnds) {
  MakeMap(30, 20);
  struct Case { std::int64_t set; std::int64_t x; std::int64_t y; };
  // For 30 by 20 cells the far ends are (30 - 20) * 256 = 2560 and (20 - 15) * 256 = 1280; -5
  // clamps to 0 and 100000 to those ends.
  const Case cases[] = {{-5, 0, 0}, {100, 100, 100}, {2560, 2560, 1280}, {100000, 2560, 1280}};
  for (const Case& c : cases) {
    Map().SetScrollX(c.set);
    Map().SetScrollY(c.set);
    EXPECT_EQ(Map().ScrollX, c.x) << c.set;
    EXPECT_EQ(Map().ScrollY, c.y) << c.set;
  }
  // ScrollRight and ScrollLeft return whether the scroll moved; 2560 - 16 gives 2544.
  EXPECT_FALSE(Map().ScrollRight(16));  // already at the end
  EXPECT_TRUE(Map().ScrollLeft(16));
  EXPECT_EQ(Map().ScrollX, 2544);
}

// With 2 as the third argument X loops and Y stays clamped: scroll and column indices wrap modulo
// 30 (-31 becomes 29, 30 * 256 + 7 becomes 7), while an off-map row stays invalid, reads tile -1
// and is left alone by WrapY.
TEST_F(MapState, LoopingAxesWrapScrollTilesAndCells) {
  MakeMap(30, 20, 2);
  mapData.LowerLayer.SetTile(29, 3, 5005);
  Map().SetScrollX(-256);
  EXPECT_EQ(Map().ScrollX, 29 * 256);
  Map().SetScrollX(30 * 256 + 7);
  EXPECT_EQ(Map().ScrollX, 7);
  EXPECT_EQ(Map().LowerTile(-1, 3), 5005);
  EXPECT_EQ(Map().LowerTile(59, 3), 5005);
  EXPECT_TRUE(Map().IsValid(-5, 0));
  EXPECT_FALSE(Map().IsValid(0, -1));  // the vertical axis does not loop
  EXPECT_EQ(Map().LowerTile(0, -1), -1);
  EXPECT_EQ(Map().WrapX(-1), 29);
  EXPECT_EQ(Map().WrapX(-31), 29);
  EXPECT_EQ(Map().WrapY(-1), -1);
  Map().SetScrollY(-256);
  EXPECT_EQ(Map().ScrollY, 0);
}

// 9000000 * 256 is 2,304,000,000, above the 32-bit signed maximum, so these values come out right
// only if clamping and wrapping are done in 64 bits.
TEST_F(MapState, WideMapsScrollWithoutOverflow) {
  MakeMap(9000000, 1, 0);
  Map().SetScrollX(INT64_C(1) << 40);
  EXPECT_EQ(Map().ScrollX, INT64_C(9000000) * 256 - 5120);
  MakeMap(9000000, 1, 2);
  Map().SetScrollX(-256);
  EXPECT_EQ(Map().ScrollX, INT64_C(8999999) * 256);
}

// Layer 0 changes only plain-tile cells: 5003 becomes 5007 while water 3 and autotile 4003 stay.
// Entries are compared by their current value, so replacing 7 with 9 next moves both the
// substituted cell and the original 5007 to 5009.
TEST_F(MapState, SubstitutionsCompareValuesAndSpareWaterAndAutotiles) {
  MakeMap(4, 1);
  mapData.LowerLayer.Tiles = {5003, 5007, 3, 4003};
  mapData.UpperLayer.Tiles = {10003, 10000, 10000, 10000};
  Map().ReplaceTile(0, 3, 7);
  EXPECT_EQ(Map().LowerTile(0, 0), 5007);
  EXPECT_EQ(Map().LowerTile(2, 0), 3);
  EXPECT_EQ(Map().LowerTile(3, 0), 4003);
  EXPECT_EQ(Map().UpperTile(0, 0), 10003);  // the upper table is its own
  Map().ReplaceTile(0, 7, 9);
  EXPECT_EQ(Map().LowerTile(0, 0), 5009);
  EXPECT_EQ(Map().LowerTile(1, 0), 5009);
  Map().ReplaceTile(1, 3, 200);  // an index past the table is held at its end
  EXPECT_EQ(Map().UpperTile(0, 0), 10143);
}

// Passability: chip-set flags of the cells (lower plain tile 0 and upper
// tile 1 unless a case says otherwise) and the expected answer per side.
struct PassCase {
  const char* what;
  int lowerId;
  std::uint8_t lowerFlags;
  int upperId;
  std::uint8_t upperFlags;
  std::array<bool, 8> sides;  // south, west, east, north, any, 5, 6, 7
};

// Bits as the rows use them: 0x01 south, 0x02 west, 0x04 east, 0x08 north; 0x10 marks a star,
// under which the lower tile also decides; 0x20 on a lower tile marks a wall top, open under a
// star only for combinations bordered above such as 4020 and 4046. The any side is open when at
// least one of the four is.
const PassCase kPassCases[] = {
    {"plain ground under an empty upper tile", 5000, 0x0F, 10000, 0x1F, {1, 1, 1, 1, 1, 0, 0, 0}},
    {"lower open to the south only", 5000, 0x01, 10000, 0x1F, {1, 0, 0, 0, 1, 0, 0, 0}},
    {"a plain upper tile decides alone", 5000, 0x00, 10001, 0x06, {0, 1, 1, 0, 1, 0, 0, 0}},
    {"a blocking upper tile over open ground", 5000, 0x0F, 10001, 0x00, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"star over a closed lower tile", 5000, 0x00, 10001, 0x1F, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"star over a wall top bordered above", 4020, 0x20, 10001, 0x1F, {1, 1, 1, 1, 1, 0, 0, 0}},
    {"star over a wall top of combination 46", 4046, 0x20, 10001, 0x1F, {1, 1, 1, 1, 1, 0, 0, 0}},
    {"star over a wall-top tile not bordered above", 4000, 0x20, 10001, 0x1F, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"wall-top combination without the wall-top bit", 4020, 0x00, 10001, 0x1F, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"star that closes a side itself", 5000, 0x0F, 10001, 0x1E, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"a lower tile the chip set lacks reads as closed", 5144, 0x0F, 10000, 0x1F, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"an upper id past the upper range has no chip", 5000, 0x0F, 20000, 0x1F, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"an upper id past the table reads its last entry", 5000, 0x0F, 19999, 0x1F, {1, 1, 1, 1, 1, 0, 0, 0}},
};

// Clear runs first so that flags set for one row do not carry into the next.
TEST_F(MapState, PassableBySide) {
  MakeMap(1, 1);
  for (const PassCase& c : kPassCases) {
    chipSet->Clear();
    mapData.LowerLayer.Tiles = {static_cast<std::uint16_t>(c.lowerId)};
    mapData.UpperLayer.Tiles = {static_cast<std::uint16_t>(c.upperId)};
    // Autotiles map to chip 6 + (id - 4000) / 50, so 4020 and 4046 are both chip 6; plain tiles
    // map to id - 4982, so 5000 is chip 18 and 5144 is 162.
    const int lowerChip = c.lowerId < 5000 ? 6 + (c.lowerId - 4000) / 50 : c.lowerId - 4982;
    // A chip the table has no entry for gets no flags, so the 5144 row depends on the map reading
    // such a tile as closed.
    if (lowerChip < kLowerTileCount) chipSet->LowerFlags[lowerChip] = c.lowerFlags;
    // Ids beyond the table put their flags on its last entry, where a
    // clamped lookup would find them.
    chipSet->UpperFlags[std::min(c.upperId - 10000, kUpperTileCount - 1)] = c.upperFlags;
    // Sides 5 to 7 are asked too and expected closed in every row.
    for (int side = 0; side < 8; ++side)
      EXPECT_EQ(Map().Passable(0, 0, 0, side), c.sides[side]) << c.what << ", side " << side;
  }
}

// An event with an empty graphic name shows upper tile 10000 + CharSetIndex and blocks like that
// tile, unless its chip is a star (0x10), it is Through, or it is on layer 1 rather than 0.
// Passable's third argument is the asking event's key, and 0 stands for none.
TEST_F(MapState, ATileEventStandsInForTheUpperTileUnlessItIsAStar) {
  MakeMap(3, 1);
  chipSet->UpperFlags[5] = 0x00;  // a closed tile
  chipSet->UpperFlags[6] = 0x10;  // a star with no open side
  TKelgCharacter& rock = AddEvent(1, 0, 0, "");
  rock.CharSetIndex = 5;
  EXPECT_FALSE(Map().Passable(1, 0, 0, 2));
  EXPECT_TRUE(Map().Passable(1, 0, rock.Key, 2)) << "the event asking about its own cell ignores itself";
  rock.CharSetIndex = 6;
  EXPECT_TRUE(Map().Passable(1, 0, 0, 2));
  rock.CharSetIndex = 5;
  rock.Through = true;
  EXPECT_TRUE(Map().Passable(1, 0, 0, 2));
  rock.Through = false;
  rock.Layer = 1;
  EXPECT_TRUE(Map().Passable(1, 0, 0, 2)) << "only events below the hero count";
  rock.Layer = 0;
  // TileEventAt reports the upper id the event stands in for, here 10005; EventIdAt gives the
  // event's key, or 0 on an empty cell.
  EXPECT_EQ(Map().TileEventAt(1, 0, 0), 10005);
  EXPECT_EQ(Map().EventIdAt(1, 0), rock.Key);
  EXPECT_EQ(Map().EventIdAt(2, 0), 0);
}

// A hero with MapId 0 has no map to enter, so EnterMap throws EKelInvalid with exactly this
// message.
TEST_F(MapState, EnteringWithoutAMapIsInvalid) {
  MakeMap(20, 15);
  Hero().MapId = 0;
  try {
    Map().EnterMap(true);
    FAIL();
  } catch (const EKelInvalid& error) {
    EXPECT_STREQ(error.what(), "Invalid Map");
  }
}

// Characters come events first in the order added, then the hero, then the ship, whose MapId
// matches this map's 1; the boat on map 2 is left out, giving four. The dump keys events by their
// key as a string.
TEST_F(MapState, CharactersInTheirFixedOrderAndTheStateDump) {
  MakeMap(20, 15, 0, 3, 4);
  TKelgCharacter& first = AddEvent(5, 6);
  TKelgCharacter& second = AddEvent(7, 8);
  save->Ship.MapId = 1;
  save->Boat.MapId = 2;  // elsewhere: not among this map's characters
  ASSERT_EQ(Map().CharacterCount(), 4);
  EXPECT_EQ(&Map().CharacterAt(0), &first);
  EXPECT_EQ(&Map().CharacterAt(1), &second);
  EXPECT_EQ(&Map().CharacterAt(2), &Hero());
  EXPECT_EQ(&Map().CharacterAt(3), &save->Ship);

  second.Direction = 3;
  second.Transparency = 2;
  nlohmann::json state;
  save->DumpState(state);
  EXPECT_EQ(state["MapId"], 1);
  EXPECT_EQ(state["ScrollX"], 0);
  EXPECT_EQ(state["Events"]["2"]["X"], 7);
  EXPECT_EQ(state["Events"]["2"]["Direction"], 3);
  EXPECT_EQ(state["Events"]["2"]["Transparency"], 2);
  EXPECT_EQ(state["Events"]["1"]["MoveSpeed"], 3);
  EXPECT_TRUE(state.contains("SceneId"));
}

}  // namespace
