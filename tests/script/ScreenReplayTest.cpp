// The demo's weather and shrine, played with scripted keys: rain and snow on
// the meadow, the shrine's tint, the brazier that raises the bridge, the
// stained-glass window, the rune circle and the omen's cut-scene.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Replay.h"
#include "graphics/VantraPng.h"

namespace {

// New game, through the village's east gate, along the meadow to the lake
// shore at (11, 7) by frame 900.
const std::string kToShore = "385 Return\n520 Right 120\n720 Right 150\n";
// Down past the tall grass and along its south edge onto the shrine path at
// (18, 13): the shrine is shown with the hero at (14, 17) by frame 1150.
const std::string kToShrine = kToShore + "900 Down 110\n1020 Right 100\n";
// Up, left and up to face the brazier at (12, 15), and light it.
const std::string kLightBrazier = kToShrine + "1160 Up 6\n1175 Left 14\n1195 Up 2\n1205 Return\n";
// Right to (14, 16), then north over the bridge.
const std::string kOverBridge = kLightBrazier + "1230 Right 14\n";
// On to (14, 2), right to (20, 2) below the window, and look at it.
const std::string kToWindow = kOverBridge + "1250 Up 110\n1370 Right 46\n1425 Up 2\n1435 Return\n";
// On to (14, 5) and left onto the rune circle at (8, 5), from frame 1390 on.
const std::string kToRunes = kOverBridge + "1250 Up 86\n1345 Left 46\n";
// From the circle down a step and right onto the omen's stone at (20, 6),
// reached in frame 1540.
const std::string kToOmen = kToRunes + "1430 Down 6\n1445 Right 94\n";
// The view centred on the hero there: (20 × 16 - 144) pixels in 1/16.
constexpr int kHeroOnOmenScroll = (20 * 16 - 144) * 16;

int Switch(const ReplayRun& run, int id) {
  const auto& switches = run.state["Switches"];
  return static_cast<int>(switches.size()) >= id ? switches[id - 1].get<int>() : 0;
}

void ExpectAt(const nlohmann::json& character, int mapId, int x, int y) {
  EXPECT_EQ(character["MapId"], mapId);
  EXPECT_EQ(character["X"], x);
  EXPECT_EQ(character["Y"], y);
}

TEST(ScreenReplay, TheMeadowStoneTurnsTheRainToSnowAndBack) {
  const ReplayRun raining = Replay(900, kToShore);
  ASSERT_EQ(raining.error, "");
  EXPECT_EQ(raining.state["Screen"]["Weather"], 1);
  EXPECT_EQ(raining.state["Screen"]["WeatherStrength"], 1);

  // Down to (11, 12), right to (15, 12) facing the stone at (16, 12), touch it.
  const std::string touch = kToShore + "900 Down 38\n945 Right 30\n980 Right 2\n990 Return\n";
  const ReplayRun snowing = Replay(1100, touch);
  ASSERT_EQ(snowing.error, "");
  ExpectAt(snowing.state["Party"], 5, 15, 12);
  EXPECT_EQ(Switch(snowing, 500), 1);
  EXPECT_EQ(snowing.state["Screen"]["Weather"], 2);
  EXPECT_EQ(snowing.state["Screen"]["WeatherStrength"], 2);
  Review(snowing, "screen_snow");
  EXPECT_EQ(BoardHash(snowing.board), 0xf4c0823f539fe0a7ull);  // snow flakes over the meadow, the hero by the stone, the cave mouth, the churning channel

  const ReplayRun again = Replay(1100, touch + "1050 Return\n");
  EXPECT_EQ(Switch(again, 500), 0);
  EXPECT_EQ(again.state["Screen"]["Weather"], 1);

  // Weather outlasts a change of map: the village clears its own sky.
  const ReplayRun home = Replay(900, "385 Return\n520 Right 120\n720 Left 40\n");
  EXPECT_EQ(home.state["MapId"], 1);
  EXPECT_EQ(home.state["Screen"]["Weather"], 0);
}

TEST(ScreenReplay, TheShrineIsTintedAndItsBrazierRaisesTheBridge) {
  // Before the brazier is lit the chasm stops the hero.
  const ReplayRun blocked = Replay(1300, kToShrine + "1160 Up 100\n");
  ASSERT_EQ(blocked.error, "");
  ExpectAt(blocked.state["Party"], 50, 14, 14);
  // The shrine's own tint at once, and no weather inside.
  EXPECT_EQ(blocked.state["Screen"]["Tint"], nlohmann::json::array({75.0, 70.0, 115.0, 80.0}));
  EXPECT_EQ(blocked.state["Screen"]["Weather"], 0);

  const ReplayRun lit = Replay(1215, kLightBrazier);
  ASSERT_EQ(lit.error, "");
  EXPECT_EQ(Switch(lit, 501), 1);
  EXPECT_NE(lit.state["Screen"]["ShakeX"], 0);  // the ground trembles as the bridge rises

  const ReplayRun crossed = Replay(1330, kOverBridge + "1250 Up 46\n");
  ASSERT_EQ(crossed.error, "");
  ExpectAt(crossed.state["Party"], 50, 14, 10);
  EXPECT_EQ(crossed.state["Screen"]["ShakeX"], 0);
  Review(crossed, "screen_shrine_bridge");
  EXPECT_EQ(BoardHash(crossed.board), 0x40812b60344435a4ull);  // the tinted shrine, the hero beyond the planks of the bridge
}

TEST(ScreenReplay, TheStainedGlassFadesInZoomsTurnsAndGoes) {
  const ReplayRun fading = Replay(1480, kToWindow);
  ASSERT_EQ(fading.error, "");
  ExpectAt(fading.state["Party"], 50, 20, 2);
  const nlohmann::json& half = fading.state["Pictures"]["1"];
  EXPECT_EQ(half["Name"], "StainedGlass");
  EXPECT_GT(half["Transparency"].get<double>(), 20);
  EXPECT_LT(half["Transparency"].get<double>(), 80);

  const ReplayRun turning = Replay(1650, kToWindow);
  const nlohmann::json& zoomed = turning.state["Pictures"]["1"];
  EXPECT_EQ(zoomed["Transparency"], 0.0);
  EXPECT_EQ(zoomed["Effect"], 1);
  EXPECT_GT(zoomed["Magnification"].get<double>(), 130);
  Review(turning, "screen_glass_turning");
  EXPECT_EQ(BoardHash(turning.board), 0x366a67fba665c797ull);  // the window zoomed and tilted over the shrine

  // Told to stop turning, it winds down upright, then fades and is erased.
  const ReplayRun stopping = Replay(1800, kToWindow);
  EXPECT_EQ(stopping.state["Pictures"]["1"]["Effect"], 0);
  const ReplayRun gone = Replay(2100, kToWindow);
  EXPECT_EQ(gone.state["Pictures"], nlohmann::json::object());
}

TEST(ScreenReplay, TheRuneCirclePlaysItsAnimationOnTheMap) {
  const ReplayRun playing = Replay(1410, kToRunes);
  ASSERT_EQ(playing.error, "");
  ExpectAt(playing.state["Party"], 50, 8, 5);
  EXPECT_EQ(playing.state["Screen"]["Animation"], 50);
  EXPECT_GT(playing.state["Screen"]["FlashLevel"].get<double>(), 0);  // the animation's own screen flash
  EXPECT_TRUE(playing.Heard("Sparkle"));

  const ReplayRun over = Replay(1430, kToRunes);
  EXPECT_EQ(over.state["Screen"]["Animation"], 0);
}

TEST(ScreenReplay, TheOmenShakesFlashesPansAndWaitsForThePilgrims) {
  const ReplayRun shaking = Replay(1580, kToOmen);
  ASSERT_EQ(shaking.error, "");
  ExpectAt(shaking.state["Party"], 50, 20, 6);
  EXPECT_NE(shaking.state["Screen"]["ShakeX"], 0);
  EXPECT_GT(shaking.state["ScrollX"].get<int>(), kHeroOnOmenScroll);  // the camera pans east
  Review(shaking, "screen_omen_shake");
  EXPECT_EQ(BoardHash(shaking.board), 0xc55d6a4c41cea197ull);  // the view shaken and panned, the pilgrims walking

  const ReplayRun flashing = Replay(1635, kToOmen);
  EXPECT_GT(flashing.state["Screen"]["FlashLevel"].get<double>(), 20);

  // Both pilgrims have walked their routes; the camera comes back to the hero
  // before the scene ends.
  const ReplayRun done = Replay(1850, kToOmen);
  EXPECT_EQ(Switch(done, 502), 1);
  const nlohmann::json& events = done.state["Events"];
  EXPECT_EQ(events["505"]["X"], 30);
  EXPECT_EQ(events["505"]["Y"], 4);
  EXPECT_EQ(events["506"]["X"], 30);
  EXPECT_EQ(events["506"]["Y"], 8);
  EXPECT_EQ(done.state["ScrollX"], kHeroOnOmenScroll);
  EXPECT_EQ(done.state["Screen"]["FlashLevel"], 0.0);
  EXPECT_EQ(done.state["Screen"]["ShakeX"], 0);
}

}  // namespace
