// The troop's battle event pages on the demo's program: when each starts,
// in which order and how often, and the battle commands they run on the
// enemies, the backdrop, the animation player and the battle itself.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BattleRig.h"
#include "script/LGD_Scripter.h"
#include "shell/Assets.h"
#include "shell/Melvox.h"
#include "ui/GameMessageWindow.h"

namespace {

// One script line as the tests write it: code, indent, parameters and text.
struct Line {
  int code, indent;
  std::vector<std::int32_t> params;
  std::string text;
};

// Adds a blank line after the given ones, so every script built here has its end; it is returned
// by value.
TKelEventScriptList Script(const std::vector<Line>& lines) {
  TKelEventScriptList list;
  for (const Line& l : lines) {
    TKelEventScriptLine& line = list.AddLine();
    line.Code = l.code;
    line.Indent = l.indent;
    line.Params = l.params;
    line.Text = l.text;
  }
  list.AddLine();  // the end
  return list;
}

// Lines that leave a trace.
Line AddTo(int variable, int amount) { return {10220, 0, {0, variable, variable, 1, 0, amount}, ""}; }
// Same line as AddTo with its fourth and fifth parameters swapped, so the value comes from
// variable `from`; DuePagesStartInPageOrderEachOncePerTurn uses it to copy a count.
Line CopyInto(int variable, int from) { return {10220, 0, {0, variable, variable, 0, 1, from}, ""}; }
// The indent lets the line sit inside a branch block.
Line SwitchOn(int id, int indent = 0) { return {10210, indent, {0, id, id, 0}, ""}; }

// A page's conditions, set on its trigger.
using Conditions = std::function<void(TKelBattleEventTrigger&)>;
// Sets only the turn flag, replacing any other; the first test shows Turn(0, 0) due only on turn 0
// and Turn(2, 1) on turns 1, 3 and 5.
Conditions Turn(int a, int b) {
  return [a, b](TKelBattleEventTrigger& trigger) {
    trigger.Flags = btTurn;
    trigger.TurnA = a;
    trigger.TurnB = b;
  };
}
// Used wherever a page should be due on the turn being checked.
const Conditions kEveryTurn = Turn(1, 0);

class BattlePages : public BattleRig {
protected:
  TKelgBattleScripter& Scripter() const { return *Game().BattleScripter; }
  TKelMonGroupItem& Troop() const { return DataBase().KelMonGroup.ById(1); }
  int Variable(int id) const { return Game().System.Variable(id); }
  bool On(int id) const { return Game().System.Switch(id) != 0; }

  // Troop 1 with these pages and no other.
  void SetPages(const std::vector<std::pair<Conditions, std::vector<Line>>>& pages) {
    // Cleared first so the troop's own pages from the data cannot run beside the test's.
    Troop().Pages.Clear();
    for (const auto& [conditions, lines] : pages) {
      TKelBattleEventPageItem& page = Troop().Pages.Add();
      conditions(page.Trigger);
      page.Lines = Script(lines);
    }
  }
  // Lines run on the battle interpreter until it is idle.
  void Run(const std::vector<Line>& lines) {
    // Pushed with event id 0; up to 100 updates give waits room to pass, and the assertion fails a
    // test whose lines are still running after that.
    Scripter().PushFrame(0, Script(lines));
    for (int frame = 0; frame < 100 && Scripter().IsRunning(); ++frame) Scripter().UpdateBattle();
    ASSERT_FALSE(Scripter().IsRunning());
  }
  // The message of the error a run of these lines raises.
  std::string Failure(const std::vector<Line>& lines) {
    // Only EKelInvalid is caught; the interpreter is cleared so the failing frame does not stay on
    // the stack for the next call.
    try {
      Run(lines);
    } catch (const EKelInvalid& error) {
      Scripter().Clear();
      return error.what();
    }
    return "no error";
  }
  // Counts logged calls that contain `part` anywhere, so one call naming it counts once.
  int Heard(const std::string& part) const {
    const std::vector<std::string> calls = MelvoxCallLog();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& call) { return call.find(part) != std::string::npos; }));
  }
};

// ---- When pages start ----

TEST_F(BattlePages, TurnConditionsHoldBeforeTheFirstTurnAndEveryOtherTurn) {
  SetPages({{Turn(0, 0), {AddTo(601, 1)}}, {Turn(2, 1), {AddTo(602, 1)}}});
  EnterBattle({1});
  std::vector<int> first, odd;
  for (int turn = 0; turn <= 6; ++turn) {
    Game().PartyInfo.TurnCount = turn;
    // Reset each turn because a page starts at most once until ResetPageRun, as
    // DuePagesStartInPageOrderEachOncePerTurn shows.
    Scripter().ResetPageRun();
    const int before0 = Variable(601), before1 = Variable(602);
    Scene().RunBattleEvents();
    // A page counts as started on a turn only if its variable changed during that call.
    if (Variable(601) != before0) first.push_back(turn);
    if (Variable(602) != before1) odd.push_back(turn);
  }
  EXPECT_EQ(first, std::vector<int>{0});
  // Turn(2, 1) starts on turn 1 and then every second turn, so of turns 0..6 only 1, 3 and 5.
  EXPECT_EQ(odd, (std::vector<int>{1, 3, 5}));
}

TEST_F(BattlePages, APageOfTurnZeroSpeaksOnceBeforeTheFirstCommandsAreChosen) {
  SetPages({{Turn(0, 0), {{10110, 0, {}, "Who wakes me?"}}}});
  SetTroop({1});
  // The turn counts of the frames that show the page's message.
  std::vector<int> turns;
  // Records the turn count of every frame that shows the page's message.
  EachFrame = [this, &turns] {
    const TKelMessageWindow& window = *Program().MessageWindow;
    if (window.Exists() && window.LineCount() > 0 && window.Lines[0] == "Who wakes me?")
      turns.push_back(Game().PartyInfo.TurnCount);
  };
  PressEvery = 8;
  Play(1, 1200);
  ASSERT_FALSE(turns.empty());
  // Every recorded frame is on turn 0, while the battle itself gets past it, so the message came
  // before any turn's commands.
  EXPECT_EQ(std::count(turns.begin(), turns.end(), 0), static_cast<long>(turns.size()));
  EXPECT_GE(Game().PartyInfo.TurnCount, 1);
}

TEST_F(BattlePages, EachCallStartsAtMostOnePageTheFirstDueOne) {
  // A trigger with no flags is never due, so page 1 is skipped.
  const Conditions never = [](TKelBattleEventTrigger& trigger) { trigger.Flags = 0; };
  SetPages({{never, {AddTo(601, 1)}}, {kEveryTurn, {AddTo(602, 1)}}, {kEveryTurn, {AddTo(603, 1)}}});
  EnterBattle({1});
  // The first call starts page 2, the first due one; pages are counted from 1 in PagesStarted, and
  // the frame's event id is 0.
  ASSERT_TRUE(Scripter().StartBattlePage(Troop()));
  EXPECT_EQ(Scripter().Depth(), 1);
  EXPECT_EQ(Scripter().PagesStarted(), std::vector<int>{2});
  EXPECT_EQ(Scripter().TopFrame()->EventId, 0);
  ASSERT_TRUE(Scripter().StartBattlePage(Troop()));
  EXPECT_EQ(Scripter().PagesStarted(), (std::vector<int>{2, 3}));
  // Pages 2 and 3 have run and page 1 is never due, so the third call starts nothing and the stack
  // stays two deep.
  EXPECT_FALSE(Scripter().StartBattlePage(Troop()));
  EXPECT_EQ(Scripter().Depth(), 2);
  // The page runs its own copy: the troop's script may change meanwhile.
  Troop().Pages.ItemAt(2)->Lines = Script({AddTo(604, 1)});
  for (int frame = 0; frame < 10 && Scripter().IsRunning(); ++frame) Scripter().UpdateBattle();
  EXPECT_EQ((std::vector<int>{Variable(601), Variable(602), Variable(603), Variable(604)}),
            (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(BattlePages, FieldCommandsOnABattlePageActOnTheParty) {
  TKelgPartyInfo& party = Game().PartyInfo;
  SetPages({{Turn(0, 0),
             {{10310, 0, {0, 0, 50}, ""},
              {10320, 0, {0, 0, 50, 0, 2}, ""},
              {10460, 0, {0, 1, 1, 0, 5, 0}, ""},
              {11410, 0, {1}, ""},
              {12010, 0, {4, 50, 0}, ""},
              SwitchOn(601, 1),
              {22011, 0, {}, ""},
              AddTo(601, 3)}}});
  EnterBattle({1});
  const int gold = party.Gold(), hp = Hero(0).HP;
  // Taken before the call because RunBattleEvents itself advances frames while the page waits.
  const std::uint64_t start = Now();
  Scene().RunBattleEvents();
  EXPECT_EQ(party.Gold(), gold + 50);
  EXPECT_EQ(party.ItemCount(50), 2);
  EXPECT_EQ(Hero(0).HP, hp - 5);
  EXPECT_TRUE(On(601));
  EXPECT_EQ(Variable(601), 3);
  // The wait of a tenth held the page for its six frames.
  EXPECT_GE(Now() - start, 6u);
}

TEST_F(BattlePages, MessagesOfAPageUseTheBattlesMessageWindow) {
  SetPages({{Turn(0, 0), {{10110, 0, {}, "First"}, {10110, 0, {}, "Second"}, SwitchOn(601)}}});
  SetTroop({1});
  struct Seen {
    std::string text;
    int y, openStep, closeStep;
    bool switchOn;
  };
  // One entry per frame that shows either message.
  std::vector<Seen> seen;
  EachFrame = [this, &seen] {
    const TKelMessageWindow& window = *Program().MessageWindow;
    if (window.Exists() && window.LineCount() > 0 && (window.Lines[0] == "First" || window.Lines[0] == "Second"))
      seen.push_back({window.Lines[0], window.Y, window.OpenStep, window.CloseStep, On(601)});
  };
  PressEvery = 8;
  Play(1, 1200);
  ASSERT_FALSE(seen.empty());
  std::vector<std::string> texts;
  for (const Seen& s : seen) {
    // Repeats of one message collapse, so texts ends up as the order in which the messages
    // appeared.
    if (texts.empty() || texts.back() != s.text) texts.push_back(s.text);
    // At the bottom, open at once, and gone at once when answered: no closing frames.
    EXPECT_EQ(s.y, 160) << s.text;
    EXPECT_EQ(s.openStep, 8) << s.text;
    EXPECT_EQ(s.closeStep, 0) << s.text;
    // The page waits while its message shows.
    EXPECT_FALSE(s.switchOn) << s.text;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(On(601));
}

TEST_F(BattlePages, DuePagesStartInPageOrderEachOncePerTurn) {
  // Each page notes how many pages ran before it.
  SetPages({{kEveryTurn, {CopyInto(602, 601), AddTo(601, 1)}}, {kEveryTurn, {CopyInto(603, 601), AddTo(601, 1)}}});
  EnterBattle({1});
  // Preset to 99 so the copy from variable 601 visibly overwrites it.
  Game().System.SetVariable(603, 99);
  Scene().RunBattleEvents();
  EXPECT_EQ(Variable(601), 2);
  // Page 1 saw no page before it and page 2 saw one: pages start in page order.
  EXPECT_EQ(Variable(602), 0);
  EXPECT_EQ(Variable(603), 1);
  EXPECT_EQ(Scripter().PagesStarted(), (std::vector<int>{1, 2}));
  Scene().RunBattleEvents();
  // A second call in the same turn starts neither page.
  EXPECT_EQ(Variable(601), 2);
  Scripter().ResetPageRun();
  EXPECT_TRUE(Scripter().PagesStarted().empty());
  Scene().RunBattleEvents();
  // After ResetPageRun both pages run again, taking 601 from 2 to 4.
  EXPECT_EQ(Variable(601), 4);
}

TEST_F(BattlePages, APageStartsOnlyWhenEveryConditionItSetsHolds) {
  EnterBattle({1, 1});
  // Enemy(1) is the second of two: 10 of 20 HP makes 50 %.
  Enemy(1).HP = 10;  // of 20: 50 %
  Hero(0).HP = Hero(0).GetMaxHp() / 3;
  Game().System.SetSwitch(601, 1);
  Game().System.SetVariable(601, 5);
  struct Case {
    const char* name;
    void (*set)(TKelBattleEventTrigger&);
    bool due;
  };
  // A trigger with no flag set, or only unknown ones, is never due; a variable at 5 meets a value
  // of 5 but not of 6.
  const Case cases[] = {
      {"no condition at all", [](TKelBattleEventTrigger&) {}, false},
      {"only flags the data does not know", [](TKelBattleEventTrigger& t) { t.Flags = 0x80; }, false},
      {"switch A on", [](TKelBattleEventTrigger& t) { t.Flags = btSwitchA, t.SwitchA = 601; }, true},
      {"switch B off", [](TKelBattleEventTrigger& t) { t.Flags = btSwitchB, t.SwitchB = 602; }, false},
      {"one of two switches off",
       [](TKelBattleEventTrigger& t) { t.Flags = btSwitchA | btSwitchB, t.SwitchA = 601, t.SwitchB = 602; }, false},
      {"variable at its value", [](TKelBattleEventTrigger& t) { t.Flags = btVariable, t.VariableId = 601, t.VariableValue = 5; }, true},
      {"variable below", [](TKelBattleEventTrigger& t) { t.Flags = btVariable, t.VariableId = 601, t.VariableValue = 6; }, false},
      {"enemy at 50 % in 50..100",
       [](TKelBattleEventTrigger& t) { t.Flags = btEnemyHp, t.EnemyIndex = 1, t.EnemyHpMin = 50, t.EnemyHpMax = 100; }, true},
      {"enemy at 50 % in 0..49",
       [](TKelBattleEventTrigger& t) { t.Flags = btEnemyHp, t.EnemyIndex = 1, t.EnemyHpMin = 0, t.EnemyHpMax = 49; }, false},
      {"hero at a third in 0..33",
       [](TKelBattleEventTrigger& t) { t.Flags = btHeroHp, t.HeroId = 1, t.HeroHpMin = 0, t.HeroHpMax = 33; }, true},
      {"hero at a third in 34..100",
       [](TKelBattleEventTrigger& t) { t.Flags = btHeroHp, t.HeroId = 1, t.HeroHpMin = 34, t.HeroHpMax = 100; }, false},
  };
  for (const Case& c : cases) {
    TKelBattleEventTrigger trigger;
    // Cleared explicitly because each case's function sets only the fields it needs.
    trigger.Flags = 0;
    c.set(trigger);
    EXPECT_EQ(Scripter().PageDue(trigger), c.due) << c.name;
  }
}

TEST_F(BattlePages, HpPercentagesAreDividedDownAndAMaximumOfZeroReadsZero) {
  struct Case {
    int maxHp, hp, percent;
  };
  // Worked: 50 of 101 is 49.5 %, read as 49; 2 of 3 is 66; 1 of 20 is 5; a maximum of 0 reads 0.
  const Case cases[] = {{101, 50, 49}, {3, 2, 66}, {7, 7, 100}, {20, 1, 5}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxHp);
    DataBase().KelMonster.ById(1).MaxHp = c.maxHp;
    // The maximum is changed before EnterBattle in each case, and the enemy's HP is then set by
    // hand.
    EnterBattle({1});
    Enemy(0).HP = c.hp;
    // With minimum equal to maximum, only the exact percentage is due, so the bounds one below and
    // one above pin the rounding.
    for (const int bound : {c.percent - 1, c.percent, c.percent + 1}) {
      TKelBattleEventTrigger trigger;
      trigger.Flags = btEnemyHp;
      trigger.EnemyIndex = 0;
      trigger.EnemyHpMin = bound;
      trigger.EnemyHpMax = bound;
      EXPECT_EQ(Scripter().PageDue(trigger), bound == c.percent) << bound;
    }
  }
}

TEST_F(BattlePages, FatigueCountsWithinItsRangeBoundsIncluded) {
  EnterBattle({1});
  TKelgPartyInfo& party = Game().PartyInfo;
  for (int i = 0; i < party.MemberCount(); ++i) {
    // Half HP and full MP give a fatigue above 0, which the ASSERT_GT below checks before the
    // bounds are tested.
    Hero(i).HP = Hero(i).GetMaxHp() / 2;
    Hero(i).MP = Hero(i).GetMaxMp();
  }
  const int fatigue = party.Fatigue();
  ASSERT_GT(fatigue, 0);
  struct Case {
    int lo, hi;
    bool due;
  };
  // Both bounds count: a range of fatigue..fatigue is due, ranges ending just below or starting
  // just above it are not.
  const Case cases[] = {{fatigue, fatigue, true}, {0, fatigue - 1, false}, {fatigue + 1, 100, false}, {0, 100, true}};
  for (const Case& c : cases) {
    TKelBattleEventTrigger trigger;
    trigger.Flags = btFatigue;
    trigger.FatigueMin = c.lo;
    trigger.FatigueMax = c.hi;
    EXPECT_EQ(Scripter().PageDue(trigger), c.due) << c.lo << ".." << c.hi;
  }
}

TEST_F(BattlePages, ATroopOfMoreThanAHundredPagesRunsEveryPage) {
  std::vector<std::pair<Conditions, std::vector<Line>>> pages(120, {kEveryTurn, {AddTo(601, 1)}});
  // Only the last page turns switch 601 on, so On(601) shows page 120 itself ran.
  pages.back().second.push_back(SwitchOn(601));
  SetPages(pages);
  EnterBattle({1});
  Scene().RunBattleEvents();
  EXPECT_EQ(Variable(601), 120);
  EXPECT_TRUE(On(601));
  EXPECT_EQ(Scripter().PagesStarted().size(), 120u);
  EXPECT_EQ(Scripter().PagesStarted().back(), 120);
  // A smaller troop afterwards starts over with its own pages.
  SetPages({{kEveryTurn, {AddTo(602, 1)}}});
  // After the troop shrinks to one page, ResetPageRun clears the 120 entries and only page 1
  // starts.
  Scripter().ResetPageRun();
  Scene().RunBattleEvents();
  EXPECT_EQ(Variable(602), 1);
  EXPECT_EQ(Scripter().PagesStarted(), std::vector<int>{1});
}

// ---- Enemies ----

TEST_F(BattlePages, LoweringAnEnemyToZeroSoundsItsDefeatOnce) {
  EnterBattle({1, 1});
  MelvoxStartCallLog();
  // Lowers Enemy(1) by 999 with the fifth parameter 1; a 0 there stops at 1 HP, as the next test
  // shows.
  const Line kill = {13110, 0, {1, 1, 0, 999, 1}, ""};
  Run({kill});
  EXPECT_EQ(Enemy(1).HP, 0);
  EXPECT_TRUE(Enemy(1).HasState(kDeathState));
  EXPECT_EQ(Enemy(1).FadeFrames, 36);
  EXPECT_EQ(Heard("EnemyDefeated"), 1);
  // One effects update takes the fade from 36 to 35.
  Enemy(1).UpdateEffects();
  Run({kill});
  EXPECT_EQ(Heard("EnemyDefeated"), 1);
  // A second kill of the dead enemy makes no sound and does not restart its fade.
  EXPECT_EQ(Enemy(1).FadeFrames, 35);
  // The other enemy's HP is untouched.
  EXPECT_EQ(Enemy(0).HP, Enemy(0).GetMaxHp());
}

TEST_F(BattlePages, EnemyHpAndMpMoveWithinTheirBounds) {
  // Gives the mushroom a maximum MP of 20 so the MP cases have room to rise and fall.
  DataBase().KelMonster.ById(3).MaxMp = 20;
  struct Case {
    const char* name;
    int hp, mp;
    Line line;
    int hpAfter, mpAfter;
  };
  // The mushroom: 28 HP, 20 MP. Variable 610 holds 5.
  const Case cases[] = {
      {"raise by a constant", 10, 10, {13110, 0, {0, 0, 0, 7}, ""}, 17, 10},
      {"raise by a variable", 10, 10, {13110, 0, {0, 0, 1, 610}, ""}, 15, 10},
      {"raise past the maximum", 10, 10, {13110, 0, {0, 0, 0, 500}, ""}, 28, 10},
      {"raising the dead does nothing", 0, 10, {13110, 0, {0, 0, 0, 5}, ""}, 0, 10},
      {"lower without may-kill leaves 1", 10, 10, {13110, 0, {0, 1, 0, 50, 0}, ""}, 1, 10},
      {"MP raised to the maximum", 10, 10, {13120, 0, {0, 0, 0, 50}, ""}, 10, 20},
      {"MP lowered by a variable", 10, 10, {13120, 0, {0, 1, 1, 610}, ""}, 10, 5},
      {"MP lowered below 0", 10, 10, {13120, 0, {0, 1, 0, 50}, ""}, 10, 0},
  };
  Game().System.SetVariable(610, 5);
  for (const Case& c : cases) {
    // A fresh battle each case, so one case's HP and MP do not carry into the next.
    EnterBattle({3});
    Enemy(0).HP = c.hp;
    Enemy(0).MP = c.mp;
    // Worked: 10 + 7 makes 17; 10 + variable 610 (5) makes 15; 10 + 500 stops at the maximum of
    // 28.
    Run({c.line});
    EXPECT_EQ(Enemy(0).HP, c.hpAfter) << c.name;
    EXPECT_EQ(Enemy(0).MP, c.mpAfter) << c.name;
  }
}

TEST_F(BattlePages, StatesComeAndGoAndUnknownOnesDoNothing) {
  EnterBattle({1});
  Run({{13130, 0, {0, 0, 2}, ""}});
  EXPECT_TRUE(Enemy(0).HasState(2));
  Run({{13130, 0, {0, 1, 2}, ""}});
  EXPECT_FALSE(Enemy(0).HasState(2));
  // 0, -3 and 99 name no state; adding and removing each leaves the enemy with top state 0.
  for (const int state : {0, -3, 99}) {
    Run({{13130, 0, {0, 0, state}, ""}, {13130, 0, {0, 1, state}, ""}});
    EXPECT_EQ(Enemy(0).GetTopState(), 0) << state;
  }
}

TEST_F(BattlePages, AHiddenEnemyJoinsButAMissingOneNever) {
  SetTroop({1, 1, 98});
  Troop().Members.ById(2).Hidden = 1;
  // Set up again so the hidden flag just written takes effect.
  Game().Monster.SetupTroop(1);
  ASSERT_EQ(Enemy(1).Present, 0);
  // The second line names the member built from monster 98; it stays absent.
  Run({{13150, 0, {1}, ""}, {13150, 0, {2}, ""}});
  EXPECT_EQ(Enemy(1).Present, 1);
  EXPECT_EQ(Enemy(2).Present, 0);
}

TEST_F(BattlePages, AnEnemyPositionTheTroopLacksIsNamed) {
  EnterBattle({1, 1});
  const std::vector<Line> lines = {
      {13110, 0, {2, 1, 0, 5, 1}, ""}, {13110, 0, {-1, 0, 0, 5}, ""}, {13120, 0, {7, 0, 0, 5}, ""},
      {13130, 0, {2, 0, 2}, ""},       {13150, 0, {3}, ""},           {13260, 0, {1, 2, 0}, ""},
      {13260, 0, {1, -3, 0}, ""},      {13310, 0, {3, 2}, ""},
  };
  // Each line names an enemy position outside the two-member troop, and every one fails with this
  // one message.
  for (const Line& line : lines) EXPECT_EQ(Failure({line}), "Invalid Monster Chara") << line.code;
  // A page whose condition names such an enemy fails the same way when checked.
  TKelBattleEventTrigger trigger;
  trigger.Flags = btEnemyHp;
  trigger.EnemyIndex = 4;
  EXPECT_THROW(Scripter().PageDue(trigger), EKelInvalid);
  // Conditions are tested in their order: a switch that is off decides before
  // the enemy is looked for.
  trigger.Flags = btSwitchA | btEnemyHp;
  trigger.SwitchA = 620;
  // Switch 620 is off, so the check ends false before enemy 4 is looked for; once it is on, the
  // same trigger throws.
  EXPECT_FALSE(Scripter().PageDue(trigger));
  Game().System.SetSwitch(620, 1);
  EXPECT_THROW(Scripter().PageDue(trigger), EKelInvalid);
}

// ---- Animation, branches, backdrop and the end ----

TEST_F(BattlePages, AnAnimationPlaysOnItsTargetAndItsWaitIsTwiceItsFrames) {
  EnterBattle({1, 1});
  struct Case {
    std::vector<std::int32_t> params;
    bool plays;
    int target, wait;
  };
  // The demo's animation 3 has six frames.
  const Case cases[] = {
      {{3, 1, 0}, true, 1, 0},    {{3, -1, 1}, true, -1, 12}, {{3, -2, 1}, true, -2, 12},
      {{0, 0, 1}, false, 0, 0},   {{99, 0, 1}, false, 0, 0},  {{-4, 9, 1}, false, 0, 0},
  };
  // Animation 3 with third parameter 1 waits 12, twice its six frames; with 0 it waits 0. Ids 0,
  // 99 and -4 play nothing and set no wait.
  for (const Case& c : cases) {
    // Reset each case so a case that plays nothing cannot inherit the previous case's flag.
    Game().Monster.AnimationPlaying = false;
    Scripter().PushFrame(0, Script({{13260, 0, c.params, ""}}));
    // A single step, so WaitFrames is read straight after this line.
    Scripter().Step();
    EXPECT_EQ(Game().Monster.AnimationPlaying, c.plays) << c.params[0];
    if (c.plays) {
      EXPECT_EQ(Game().Monster.AnimationTarget, c.target);
    }
    EXPECT_EQ(Scripter().WaitFrames, c.wait) << c.params[0];
    // Clear drops the frame before the next case pushes its own.
    Scripter().Clear();
  }
}

TEST_F(BattlePages, TheBattleBranchTestsItsFourKindsAndElse) {
  EnterBattle({1, 1});
  Game().System.SetSwitch(601, 1);
  Game().System.SetVariable(601, 7);
  Game().System.SetVariable(602, 7);
  // Hero(1) and Enemy(1) cannot act, so the cases naming them are expected false.
  Hero(1).AddState(4);  // stunned: cannot act
  Enemy(1).AddState(4);
  struct Case {
    std::vector<std::int32_t> params;
    bool holds;
  };
  // The else branch is taken for a kind outside the four, as the last case with kind 4 shows.
  const Case cases[] = {
      {{0, 601, 0}, true},        {{0, 601, 1}, false},      {{0, 602, 1}, true},
      {{1, 601, 0, 7, 0}, true},  {{1, 601, 1, 602, 5}, false}, {{1, 601, 0, 6, 3}, true},
      {{2, 1}, true},             {{2, 2}, false},           {{3, 0}, true},
      {{3, 1}, false},            {{4, 0}, false},
  };
  for (const Case& c : cases) {
    Game().System.SetSwitch(611, 0);
    Game().System.SetSwitch(612, 0);
    Game().System.SetSwitch(613, 0);
    // Switch 611 is set in the if block and 612 in the else block; 613 is set after the block, so
    // it must always be on.
    Run({{13310, 0, c.params, ""}, SwitchOn(611, 1), {23310, 0, {}, ""}, SwitchOn(612, 1), {23311, 0, {}, ""},
         SwitchOn(613)});
    EXPECT_EQ(On(611), c.holds) << c.params[0] << " " << c.params[1];
    EXPECT_EQ(On(612), !c.holds) << c.params[0] << " " << c.params[1];
    EXPECT_TRUE(On(613));
  }
}

TEST_F(BattlePages, BattleCommandsOutsideABattleChangeNothingThere) {
  // Run with no battle entered: the scene stays on the field and LastResult stays -1.
  Run({{13210, 0, {}, "Dusk"}, {13410, 0, {}, ""}, SwitchOn(601)});
  EXPECT_TRUE(On(601));
  EXPECT_EQ(Game().System.SceneId, scField);
  EXPECT_EQ(Scene().LastResult, -1);
}

TEST_F(BattlePages, APageChangesTheBackdropAndTheDumpShowsThePagesOfTheTurn) {
  SetPages({{Turn(0, 0), {{13210, 0, {}, "Dusk"}}}});
  SetTroop({1});
  Scene().BackdropName = "Meadow";
  // The turn-0 page runs during these 300 frames and changes the backdrop.
  Play(1, 300);
  EXPECT_EQ(Scene().BackdropName, "Dusk");
  // Loaded at once from the new picture, at the backdrop's size.
  EXPECT_EQ(Scene().BackdropSheet().GetWidth(), 320);
  EXPECT_EQ(Scene().BackdropSheet().GetHeight(), 160);
  // A reference sheet loaded from the same picture at the same size.
  TVantraSheet dusk;
  dusk.SetSize(320, 160);
  dusk.LoadFromFile(FindAsset(Program().Folders, "Dusk", "Backdrop", kImageExtensions), true);
  // Packs each palette entry's R, G and B into one int, so palettes compare element by element.
  const auto rgb = [](const TVantraSheet& sheet) {
    std::vector<int> colours;
    for (const TVantraPaletteEntry& entry : sheet.Palette) colours.push_back(entry.R << 16 | entry.G << 8 | entry.B);
    return colours;
  };
  EXPECT_EQ(rgb(Scene().BackdropSheet()), rgb(dusk));
  nlohmann::json state;
  Scene().DumpState(state);
  EXPECT_EQ(state["Battle"]["BackdropName"], "Dusk");
  // PageRun lists page 1 as the turn's only started page, still on turn 0.
  EXPECT_EQ(state["Battle"]["PageRun"], nlohmann::json::array({1}));
  EXPECT_EQ(state["Battle"]["TurnCount"], 0);
}

}  // namespace
