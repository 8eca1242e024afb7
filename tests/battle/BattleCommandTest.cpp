// The battle command of event scripts: what it hands the battle scene, its
// three branches, escape ending the event, and a result that outlives its caller.

#include <string>
#include <vector>

#include "BattleRig.h"
#include "script/LGD_Scripter.h"

namespace {

// One script line as the tests write it; Fill copies each field into an interpreter line
// unchanged.
struct Line {
  int code, indent;
  std::vector<std::int32_t> params;
  std::string text;
};

// StartBattle and FinishBattle go in pairs: only FinishBattle returns the scene to the field and
// lets the script run on, so a case that skips it leaves the next StartBattle asserting at once.
class BattleCommand : public BattleRig {
protected:
  TKelgScripter& Scripter() { return *Game().Scripter; }

  static void Fill(TKelEventScriptList& list, const std::vector<Line>& lines) {
    // Clears first so one list can be refilled; no end line is added, so every script here
    // supplies its own.
    list.ClearLines();
    for (const Line& l : lines) {
      TKelEventScriptLine& line = list.AddLine();
      line.Code = l.code;
      line.Indent = l.indent;
      line.Params = l.params;
      line.Text = l.text;
    }
  }
  // Runs the script until the battle starts.
  void StartBattle(const std::vector<Line>& lines) {
    TKelEventScriptList script;
    Fill(script, lines);
    Scripter().PushFrame(0, script);
    while (Scripter().IsRunning() && Game().System.SceneId == scField) Scripter().Step();
    // The loop also stops when the script ends without starting a battle, and this assertion
    // reports that case.
    ASSERT_EQ(Game().System.SceneId, scBattle);
  }
  // The battle over with that result; the script goes on to its end.
  void FinishBattle(int result) {
    // Delivers the result as the battle scene would, then drops the slot so it cannot be delivered
    // twice.
    if (Scene().ResultSlot) Scene().ResultSlot(result);
    Scene().ResultSlot = nullptr;
    Game().System.SceneId = scField;
    // The cap of 100 steps keeps a script that never ends from hanging the test.
    for (int i = 0; i < 100 && Scripter().IsRunning(); ++i) Scripter().Step();
  }
  bool On(int switchId) { return Game().System.Switch(switchId) != 0; }
};

TEST_F(BattleCommand, TheBattleIsSetUpFromTheLinesParameters) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> params;
    std::string text;
    int troop;
    std::string backdrop;
    bool canEscape, canLose, firstStrike;
  };
  const Case cases[] = {
      {"all given", {0, 3, 1, 2, 1, 1}, "Dusk", 3, "Dusk", true, true, true},
      {"troop from a variable, backdrop of the ground", {1, 120, 0, 1, 0, 0}, "Dusk", 4, "Meadow", true, false, false},
      {"an unknown selector fights troop 0", {5, 3, 0, 0, 0, 0}, "", 0, "Meadow", false, false, false},
  };
  // With variable 120 at 4, the second case's selector 1 reads its troop from variable 120 and
  // fights troop 4.
  Game().System.SetVariable(120, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to -1 so a case that sets no troop cannot pass on the previous case's value.
    Scene().TroopId = -1;
    StartBattle({{10710, 0, c.params, c.text}, {0, 0, {}, ""}});
    EXPECT_EQ(Scene().TroopId, c.troop);
    EXPECT_EQ(Scene().BackdropName, c.backdrop);
    EXPECT_EQ(Scene().CanEscape, c.canEscape);
    EXPECT_EQ(Scene().CanLose, c.canLose);
    EXPECT_EQ(Scene().FirstStrike, c.firstStrike);
    EXPECT_TRUE(Scene().ResultSlot);
    FinishBattle(brVictory);
  }
}

TEST_F(BattleCommand, EachResultRunsItsOwnBranch) {
  const std::vector<Line> script = {
      {10710, 0, {0, 1, 0, 2, 1, 0}, ""},
      {20710, 0, {}, ""},
      {10210, 1, {0, 101, 101, 0}, ""},
      {20711, 0, {}, ""},
      {10210, 1, {0, 102, 102, 0}, ""},
      {20712, 0, {}, ""},
      {10210, 1, {0, 103, 103, 0}, ""},
      {20713, 0, {}, ""},
      {10210, 0, {0, 104, 104, 0}, ""},
      {0, 0, {}, ""},
  };
  struct Case {
    int result;
    std::vector<bool> switches;  // 101, 102, 103
  };
  const Case cases[] = {{brVictory, {true, false, false}},
                        {brEscape, {false, true, false}},
                        {brDefeat, {false, false, true}},
                        {brAborted, {false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Cleared each case so one result's branch cannot show up in the next.
    for (int id = 101; id <= 104; ++id) Game().System.SetSwitch(id, 0);
    StartBattle(script);
    FinishBattle(c.result);
    // Exactly one branch switch is on per result, and brAborted turns on none of the three.
    EXPECT_EQ((std::vector<bool>{On(101), On(102), On(103)}), c.switches);
    EXPECT_TRUE(On(104));  // after the block, whatever the result
    EXPECT_FALSE(Scripter().IsRunning());
  }
}

TEST_F(BattleCommand, WithEscapeOptionOneAnEscapeEndsTheEvent) {
  const std::vector<Line> script = {
      {10710, 0, {0, 1, 0, 1, 0, 0}, ""},
      {10210, 0, {0, 105, 105, 0}, ""},
      {0, 0, {}, ""},
  };
  // With this line's fourth parameter 1 instead of 2, the switch line after the battle runs after
  // a victory and not after an escape.
  for (const int result : {brVictory, brEscape}) {
    Game().System.SetSwitch(105, 0);
    StartBattle(script);
    EXPECT_EQ(Scripter().BattleEscapeEnds, 1);
    FinishBattle(result);
    EXPECT_EQ(On(105), result != brEscape) << result;
  }
}

TEST_F(BattleCommand, AResultForAFrameThatIsGoneGoesNowhere) {
  StartBattle({{10710, 0, {0, 1, 0, 2, 1, 0}, ""}, {0, 0, {}, ""}});
  // A copy of the slot outlives the frame, as a result arriving late would.
  std::function<void(int)> slot = Scene().ResultSlot;
  // The caller's frame ends; another takes its place in the stack.
  Scripter().EndScript();
  TKelEventScriptList other;
  Fill(other, {{10140, 0, {0}, ""}, {0, 0, {}, ""}});
  // The new frame takes the ended one's place; the old slot must not write into its branch slot 0.
  TKelgScriptData& later = Scripter().PushFrame(0, other);
  // 7 marks the slot: any stale write from the old result would change it.
  later.BranchSlot(0) = 7;
  slot(brDefeat);
  EXPECT_EQ(later.BranchValue(0), 7);
  // Nor does a result outlive the whole interpreter's reset.
  Scripter().Clear();
  // After Clear the slot must still return without touching any frame.
  slot(brEscape);
}

}  // namespace
