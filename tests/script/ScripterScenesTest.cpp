// The scene-calling commands and the vehicle graphic against the demo's real
// scenes and vehicles: what the shop, name entry and menu are handed, the
// shop's branches, and the script waiting while another scene is current.

#include <gtest/gtest.h>

#include "ScriptRig.h"
#include "common/Replay.h"
#include "screens/LS_Name.h"
#include "screens/LS_Shop.h"
#include "script/LGD_Scripter.h"

namespace {

class ScripterScenes : public ::testing::Test {
protected:
  void SetUp() override {
    // NewGame resets the demo's game state before each test, so switches and the scene id begin
    // fresh.
    game = &demo.Game();
    game->NewGame();
  }
  TKelgScripter& Scripter() { return *game->Scripter; }
  // Steps until another scene is asked for or the script ends.
  void RunUntilSceneChange(TKelEventScriptList script) {
    Scripter().StartScript(0, script);
    // At most 100 steps, so a script that neither ends nor leaves the field scene cannot hang the
    // test.
    for (int i = 0; i < 100 && Scripter().IsRunning() && game->System.SceneId == scField; ++i) Scripter().Step();
  }
  // The rest of the script, back on the map.
  void Finish() {
    for (int i = 0; i < 100 && Scripter().IsRunning(); ++i) Scripter().Step();
  }
  // These casts rely on the scene table holding a TKelShopScene at scShop and a TKelNameScene at
  // scName.
  TKelShopScene& Shop() const { return static_cast<TKelShopScene&>(*demo.Program().Scenes[scShop]); }
  TKelNameScene& Name() const { return static_cast<TKelNameScene&>(*demo.Program().Scenes[scName]); }
  bool On(int id) const { return game->System.Switch(id) != 0; }

  DemoProgram demo;
  TKelgSaveData* game = nullptr;
};

// A shop line, its two branches (switch 1 for a deal, 2 for none) and a line after.
TKelEventScriptList ShopScript(std::vector<std::int32_t> params) {
  return MakeScript({{10720, 0, "", std::move(params)}, {20720}, SwitchOn(1, 1), {20721}, SwitchOn(2, 1), {20722},
                     SwitchOn(3)});
}

TEST_F(ScripterScenes, TheShopGetsItsKindMessagesAndGoods) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> params;
    int kind, messages;
    std::vector<std::int32_t> goods;
  };
  // Parameters run kind, message set, two more values, then goods: {0, 1, 0, 0, 3, 5, 7} gives
  // kind 0, set 1 and goods {3, 5, 7}, and values left out read as 0.
  const Case cases[] = {
      {"four parameters: no goods", {1, 2, 0, 0}, 1, 2, {}},
      {"three goods", {0, 1, 0, 0, 3, 5, 7}, 0, 1, {3, 5, 7}},
      {"nothing but the kind", {2}, 2, 0, {}},
  };
  for (const Case& c : cases) {
    // Goods start as {99}, so a case expecting no goods shows the command replaces them rather
    // than leaving old ones.
    Shop().Goods = {99};
    RunUntilSceneChange(ShopScript(c.params));
    EXPECT_EQ(game->System.SceneId, scShop) << c.what;
    EXPECT_EQ(Shop().ShopKind, c.kind) << c.what;
    EXPECT_EQ(Shop().MessageSet, c.messages) << c.what;
    EXPECT_EQ(Shop().Goods, c.goods) << c.what;
    EXPECT_FALSE(On(3)) << c.what << ": the script waits while the shop is open";
    // Going back to the field and clearing the scripter lets the next case start from nothing.
    game->System.SceneId = scField;
    Scripter().Clear();
  }
}

TEST_F(ScripterScenes, TheShopsResultChoosesItsBranch) {
  for (const int result : {srDealt, srNothing}) {
    game->System.Switches.clear();
    RunUntilSceneChange(ShopScript({0, 0, 0, 0, 1}));
    ASSERT_TRUE(Shop().ResultSlot);
    // The shop reports its result through ResultSlot; once the scene is the field again, Finish
    // runs the matching branch and then switch 3.
    Shop().ResultSlot(result);
    game->System.SceneId = scField;
    Finish();
    EXPECT_EQ(On(1), result == srDealt);
    EXPECT_EQ(On(2), result == srNothing);
    EXPECT_TRUE(On(3));
  }
}

TEST_F(ScripterScenes, ShopAndNameEntryWaitUntilTheMessageWindowHasGone) {
  TKelMessageWindow& window = *demo.Program().MessageWindow;
  // Open then Close leaves a window that still exists while it closes; only after Release does the
  // next step change the scene.
  for (const ScriptLine& line : {ScriptLine{10720, 0, "", {0, 0, 0, 0}}, ScriptLine{10740, 0, "", {2, 1, 1}}}) {
    // A message that is closing (the line waits for nothing else).
    window.Open();
    window.Close();
    ASSERT_TRUE(window.Exists());
    Scripter().StartScript(0, MakeScript({line}));
    Scripter().Step();
    EXPECT_EQ(game->System.SceneId, scField) << line.code << ": held back while the window is there";
    window.Release();
    Scripter().Step();
    EXPECT_NE(game->System.SceneId, scField) << line.code;
    game->System.SceneId = scField;
    Scripter().Clear();
  }
}

TEST_F(ScripterScenes, NameEntryGetsTheHeroTheTableAndWhetherToStartWithTheName) {
  RunUntilSceneChange(MakeScript({{10740, 0, "", {2, 1, 1}}, SwitchOn(3)}));
  EXPECT_EQ(game->System.SceneId, scName);
  EXPECT_EQ(Name().HeroId, 2);
  EXPECT_EQ(Name().TablePage, 1);
  EXPECT_TRUE(Name().ShowCurrentName);
  EXPECT_FALSE(On(3));
  game->System.SceneId = scField;
  Finish();
  EXPECT_TRUE(On(3));
}

TEST_F(ScripterScenes, TheMainMenuIsCalledWhetherOrNotTheKeyMayOpenIt) {
  // With MenuAllowed 0 the key may not open the menu, but this command still calls it.
  game->System.MenuAllowed = 0;
  RunUntilSceneChange(MakeScript({{11950}, SwitchOn(3)}));
  EXPECT_EQ(game->System.SceneId, scMenu);
  EXPECT_FALSE(On(3));
}

TEST_F(ScripterScenes, AVehicleTakesTheScriptsGraphicUntilItIsTheDatabasesAgain) {
  TKelgShip& ship = game->Ship;
  const std::string databaseName = ship.GraphicName();
  const int databaseIndex = ship.GraphicIndex();
  // Vehicle 1 reaches game->Ship here; a graphic that differs from the database's is stored as an
  // override.
  Scripter().StartScript(0, MakeScript({{10650, 0, "Knight", {1, 0}}}));
  Finish();
  EXPECT_EQ(ship.CharSetName, "Knight");
  EXPECT_EQ(ship.OverrideName, "Knight");
  // Giving back the database's own name and index clears the override and restores the database's
  // graphic.
  Scripter().StartScript(0, MakeScript({{10650, 0, databaseName, {1, databaseIndex}}}));
  Finish();
  EXPECT_EQ(ship.OverrideName, "");
  EXPECT_EQ(ship.CharSetName, databaseName);
  // Vehicles 3 and -1 do not exist.
  Scripter().StartScript(0, MakeScript({{10650, 0, "Knight", {3, 0}}, {10650, 0, "Knight", {-1, 0}}}));
  Finish();
  EXPECT_EQ(game->Boat.OverrideName, "");
  EXPECT_EQ(game->Airship.OverrideName, "");
}

}  // namespace
