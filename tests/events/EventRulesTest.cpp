#include <gtest/gtest.h>

#include <memory>

#include "common/Replay.h"
#include "data/LD_Event.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_EventPages.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Party.h"

namespace {

// The game state of the demo right after start-up, to set conditions in.
class EventRules : public ::testing::Test {
protected:
  void SetUp() override {
    game = &demo.Game();
    game->PartyInfo.NewGame();
    event.Pages.Clear();  // a new event comes with one page
  }

  // Page n of the event needs what its flags say.
  void AddPage(std::uint8_t flags) {
    TKelEventPageItem& page = event.Pages.Get(event.Pages.Count() + 1);
    page.Condition.Flags = flags;
    page.Condition.SwitchA = 1;
    page.Condition.SwitchB = 2;
    page.Condition.VariableId = 3;
    page.Condition.VariableValue = 5;
    page.Condition.ItemId = 1;
    page.Condition.HeroId = 2;
    page.Condition.TimerSeconds = 10;
  }
  int Selected() { return PageNumber(event, QualifyingPage(event, *game)); }
  // A page that talks when started, on switch A (1) when `onSwitch`.
  TKelEventPageItem& TalkingPage(bool onSwitch) {
    AddPage(onSwitch ? kConditionSwitchA : 0);
    TKelEventPageItem& page = event.Pages.ById(event.Pages.Count());
    page.CharSetName = "Hero";
    page.Layer = 1;
    page.Lines.AddLine() = TKelEventScriptLine{.Code = 10110, .Indent = 0, .Text = "Hello", .Params = {}};
    page.Lines.AddLine();
    return page;
  }
  // The event on the village map at (5, 5), the hero beside it.
  TKelgMapEvent& Spawn(int heroDX = 0, int heroDY = 1) {
    game->NewGame();
    event.X = event.Y = 5;
    game->Party.X = 5 + heroDX;
    game->Party.Y = 5 + heroDY;
    spawned = std::make_unique<TKelgMapEvent>(game->Map, event);
    return *spawned;
  }

  DemoProgram demo;
  TKelgSaveData* game = nullptr;
  TKelEventItem event;
  std::unique_ptr<TKelgMapEvent> spawned;
};

TEST_F(EventRules, TheLastPageWhoseConditionsHoldWins) {
  AddPage(0);
  AddPage(kConditionSwitchA);
  AddPage(kConditionSwitchA | kConditionSwitchB);
  AddPage(kConditionVariable);
  EXPECT_EQ(Selected(), 1);
  game->System.SetSwitch(1, 1);
  EXPECT_EQ(Selected(), 2);
  game->System.SetSwitch(2, 1);
  EXPECT_EQ(Selected(), 3);
  game->System.SetVariable(3, 4);
  EXPECT_EQ(Selected(), 3);  // 4 is below 5
  game->System.SetVariable(3, 5);
  EXPECT_EQ(Selected(), 4);
}

TEST_F(EventRules, ItemHeroAndTimerConditions) {
  AddPage(kConditionItem);
  EXPECT_EQ(Selected(), 0);  // no page: the event is neither drawn nor touched
  game->PartyInfo.AddItem(1, 1);
  EXPECT_EQ(Selected(), 1);

  event.Pages.Clear();
  AddPage(kConditionHero);
  ASSERT_TRUE(game->PartyInfo.IsMember(2));  // the demo starts with heroes 1 and 2
  EXPECT_EQ(Selected(), 1);
  game->PartyInfo.RemoveMember(2);
  EXPECT_EQ(Selected(), 0);

  event.Pages.Clear();
  AddPage(kConditionTimer);
  game->PartyInfo.SetTimer(600);
  EXPECT_EQ(Selected(), 0);  // ten minutes left
  game->PartyInfo.SetTimer(10);
  EXPECT_EQ(Selected(), 1);
}

}  // namespace

namespace {

// The town's shopkeeper stands behind a counter: the action key reaches him
// across it, and only across counters.
TEST_F(EventRules, TheActionKeyReachesAcrossACounter) {
  struct Case {
    int heroY;
    bool reached;
  };
  const Case cases[] = {{15, true}, {16, false}};
  for (const Case& c : cases) {
    TKelgParty& hero = game->Party;
    hero.SetPosition(3, 6, c.heroY);
    game->Map.LoadMap(true);
    hero.Direction = hero.Facing = 0;  // up, towards the counter
    auto& shopkeeper = static_cast<TKelgMapEvent&>(*game->Map.Events[2]);
    ASSERT_EQ(shopkeeper.Source.Name, "Shopkeeper");
    hero.TouchFront(etActionKey, true);
    EXPECT_EQ(shopkeeper.StartPending, c.reached) << c.heroY;
    EXPECT_EQ(shopkeeper.StartedByKey, c.reached) << c.heroY;
  }
}

}  // namespace

namespace {

// Started by the hero, an event turns its look towards him; its way of
// walking stays, so the end of the talk turns it back.
TEST_F(EventRules, AStartedEventLooksAtTheHeroUnlessItsLookIsFixed) {
  struct Case {
    const char* what;
    int trigger, animType, heroDX, heroDY, facing;
  };
  const Case cases[] = {
      {"action key, hero to the left", etActionKey, 0, -1, 0, 3},
      {"touched by the hero from above", etHeroTouch, 0, 0, -1, 0},
      {"event touch, hero below", etEventTouch, 0, 0, 1, 2},
      {"auto start keeps its look", etAutoStart, 0, -1, 0, 1},
      {"animation type 5 keeps its look", etActionKey, 5, -1, 0, 1},
      {"a locked facing keeps its look", etActionKey, 2, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    event.Pages.Clear();
    TKelEventPageItem& page = TalkingPage(false);
    page.Direction = 1;  // right
    page.Trigger = static_cast<std::uint8_t>(c.trigger);
    page.AnimType = static_cast<std::uint8_t>(c.animType);
    TKelgMapEvent& elder = Spawn(c.heroDX, c.heroDY);
    elder.Start();
    EXPECT_TRUE(elder.StartPending);
    EXPECT_EQ(elder.Facing, c.facing);
    EXPECT_EQ(elder.Direction, 1);
  }
}

TEST_F(EventRules, APageWithTheSameLookKeepsFacingTheHeroUntilTheTalkEnds) {
  TalkingPage(false);
  TalkingPage(true);  // same direction and pattern
  TKelgMapEvent& elder = Spawn(-1, 0);
  elder.Start();
  ASSERT_EQ(elder.Facing, 3);
  game->System.SetSwitch(1, 1);
  elder.SelectPage();
  ASSERT_EQ(elder.PageId(), 2);
  EXPECT_EQ(elder.Facing, 3);
  elder.UpdateFacing();  // what the interpreter does when the script ends
  EXPECT_EQ(elder.Facing, 2);
}

// Route bytes: move up (code 0), then switch on (code 32) with its switch.
TEST_F(EventRules, APageChangeKeepsTheRoutePositionWhenTheCommandCodesMatch) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> newRoute;
    std::uint8_t newRepeat;
    int position;
  };
  const Case cases[] = {
      {"other parameters", {0, 32, 7}, 1, 1},
      {"other repeat flag", {0, 32, 5}, 0, 1},
      {"other codes", {0, 33, 5}, 1, 0},
      {"fewer commands", {0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    event.Pages.Clear();
    const std::uint8_t oldRoute[] = {0, 32, 5};
    TKelEventPageItem& first = TalkingPage(false);
    first.MoveType = 6;
    first.MoveRoute.SetRouteData(oldRoute, sizeof oldRoute);
    TKelEventPageItem& second = TalkingPage(true);
    second.MoveType = 6;
    second.MoveRoute.SetRouteData(c.newRoute.data(), c.newRoute.size());
    second.MoveRoute.Repeat = c.newRepeat;
    TKelgMapEvent& walker = Spawn();
    walker.PageRoutePos = 1;
    game->System.SetSwitch(1, 1);
    walker.SelectPage();
    ASSERT_EQ(walker.PageId(), 2);
    EXPECT_EQ(walker.PageRoutePos, c.position);
  }
}

// The frequency a page brings is the event's own; the one an imposed route
// gives back when it ends was remembered when the route began.
TEST_F(EventRules, APageChangeLeavesTheFrequencyAnImposedRouteRestores) {
  TalkingPage(false).MoveFrequency = 2;
  TalkingPage(true).MoveFrequency = 5;
  TKelgMapEvent& walker = Spawn();
  walker.SetRoute({TKelMoveRouteItem{}}, true, false, 7);
  game->System.SetSwitch(1, 1);
  walker.SelectPage();
  EXPECT_EQ(walker.MoveFrequency, 5);
  walker.EndRoute();
  EXPECT_EQ(walker.MoveFrequency, 2);
}

}  // namespace
