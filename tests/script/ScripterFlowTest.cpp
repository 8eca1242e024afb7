/*
 * Tests the script interpreter's flow commands: each kind of conditional branch, jumps to labels,
 * loops and breaks, ending and erasing events, calls to common and map events, movement waits,
 * game over and return to title. Each case builds a fresh ScriptRig so no state leaks between
 * cases. It fills the rig's database, party and host with just what the case reads, then starts a
 * script built from the helper lines below. It then runs whole frames or single steps and checks
 * which switches came on, where the top frame's line index moved, how deep the frame stack is, or
 * what the host recorded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ScriptRig.h"

namespace {

// Lines of the flow commands as the editor writes them.
ScriptLine Branch(std::vector<std::int32_t> params, int indent = 0, std::string text = "") {
  // The text is compared only by the hero-name case; every other kind leaves it empty.
  return {12010, indent, std::move(text), std::move(params)};
}
ScriptLine Else(int indent = 0) { return {22010, indent}; }
// The line the editor closes every block with; it has no command.
ScriptLine BlockEnd(int indent = 0) { return {22011, indent}; }
// A label's number is its first parameter, and a jump looks for the label carrying the same
// number.
ScriptLine Label(int id, int indent = 0) { return {12110, indent, "", {id}}; }
ScriptLine Jump(int id, int indent = 0) { return {12120, indent, "", {id}}; }
// Loop starts and ends are paired by indent, so a loop end must carry the same indent as its loop
// start.
ScriptLine Loop(int indent = 0) { return {12210, indent}; }
ScriptLine Break(int indent = 0) { return {12220, indent}; }
ScriptLine LoopEnd(int indent = 0) { return {22210, indent}; }
// Targets one variable, with operator 1 (add) and operand kind 0 (a constant amount).
ScriptLine AddToVariable(int id, int amount, int indent = 0) { return {10220, indent, "", {0, id, 0, 1, 0, amount}}; }
// Kind 0 calls common event a, kind 1 calls page b of event a, and other kinds read the event and
// page numbers from variables a and b.
ScriptLine Call(int kind, int a, int b = 0) { return {12330, 0, "", {kind, a, b}}; }

// Ids are tested in ascending order, so the result is sorted; the default of 9 reaches the switch
// 9 that CallEventOfEveryKind sets after each callee.
std::vector<int> SwitchesOn(const ScriptRig& rig, int last = 9) {
  std::vector<int> on;
  for (int id = 1; id <= last; ++id)
    if (rig.On(id)) on.push_back(id);
  return on;
}

// The state every branch case reads: switch 5 on, variables 1 = 10 and
// 2 = 3, 10 seconds on the timer, 500 gold, item 3 held, item 4 worn by
// hero 1; hero 2 stays out of the party and knows skill 6, wears item 8
// and has state 7.
void BranchWorld(ScriptRig& rig) {
  rig.AddHero(1);
  rig.AddHero(2);
  rig.AddItem(3);
  rig.AddItem(4, itWeapon);
  rig.AddItem(5);
  rig.AddItem(8, itArmor);
  rig.DataBase.KelSkill.Get(6).Name = "Skill6";
  rig.DataBase.KelStatus.Get(7).Name = "State7";
  // Only hero 1 joins the party, which is why the hero 2 cases exercise the out-of-party paths.
  rig.StartGame({1});
  rig.System.SetSwitch(5, 1);
  rig.System.SetVariable(1, 10);
  rig.System.SetVariable(2, 3);
  rig.Party.SetTimer(10);
  rig.Party.AddGold(500);
  rig.Party.AddItem(3, 1);
  rig.Hero(1).SetEquipment(0, 4);
  rig.Hero(2).LearnSkill(6);
  rig.Hero(2).SetEquipment(2, 8);
  rig.Hero(2).AddState(7);
  // Branch kind 7 compares against this value: parameter 1 holds and parameter 0 does not.
  rig.Host.Vehicle = 2;
}

TEST(ScripterFlow, ConditionalBranchOfEveryKind) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> params;
    bool holds;
    std::string text = "";
  };
  // Each case gives the branch line's params and whether it holds under BranchWorld; for example,
  // {1, 1, 0, 10, 1} reads variable 1 (10) against the constant 10 with comparison 1 (>=), so it
  // holds.
  const Case cases[] = {
      {"switch on, wanted on", {0, 5, 0}, true},
      {"switch on, wanted off", {0, 5, 1}, false},
      {"switch 0 reads as off", {0, 0, 1}, true},
      {"switch 0 is never on", {0, 0, 0}, false},
      {"switch state 7 means off", {0, 4, 7}, true},
      {"variable = 10", {1, 1, 0, 10, 0}, true},
      {"variable >= 10", {1, 1, 0, 10, 1}, true},
      {"variable <= 10", {1, 1, 0, 10, 2}, true},
      {"variable > 10", {1, 1, 0, 10, 3}, false},
      {"variable < 10", {1, 1, 0, 10, 4}, false},
      {"variable != 10", {1, 1, 0, 10, 5}, false},
      {"variable > variable 2", {1, 1, 1, 2, 3}, true},
      {"a variable differs from itself", {1, 1, 1, 1, 5}, false},
      {"an unknown comparison", {1, 1, 0, 10, 6}, false},
      {"any selector but 0 reads a variable", {1, 1, 9, 2, 0}, false},
      {"timer >= 10 s", {2, 10, 0}, true},
      {"timer >= 11 s", {2, 11, 0}, false},
      {"timer <= 10 s", {2, 10, 1}, true},
      {"timer <= 9 s", {2, 9, 1}, false},
      {"gold >= 500", {3, 500, 0}, true},
      {"gold >= 501", {3, 501, 0}, false},
      {"gold <= 499", {3, 499, 1}, false},
      {"item held", {4, 3, 0}, true},
      {"item worn by a member", {4, 4, 0}, true},
      {"item worn outside the party", {4, 8, 0}, false},
      {"item missing", {4, 5, 0}, false},
      {"item missing, asked so", {4, 5, 1}, true},
      {"hero 1 in the party", {5, 1, 0}, true},
      {"hero 2 in the party", {5, 2, 0}, false},
      {"hero name", {5, 2, 1}, true, "Hero2"},
      {"hero name differs", {5, 2, 1}, false, "hero2"},
      {"hero level >= 1", {5, 2, 2, 1}, true},
      {"hero level >= 2", {5, 2, 2, 2}, false},
      {"hero HP >= 50", {5, 2, 3, 50}, true},
      {"hero HP >= 51", {5, 2, 3, 51}, false},
      {"hero knows a skill", {5, 2, 4, 6}, true},
      {"hero wears an item", {5, 2, 5, 8}, true},
      {"hero wears another item", {5, 2, 5, 4}, false},
      {"hero has a state", {5, 2, 6, 7}, true},
      {"hero sub-kind 7", {5, 2, 7, 0}, false},
      {"facing 4 is never true", {6, chrHero, 4}, false},
      {"facing of no character", {6, 77, 2}, false},
      {"riding the ship", {7, 1}, true},
      {"riding the boat", {7, 0}, false},
      {"the action key", {8}, true},
      {"music that has not looped", {9}, false},
      {"an unknown kind", {10}, false},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    BranchWorld(rig);
    // if condition { switch 1 } else { switch 2 } switch 3: exactly one of switches 1 and 2 must
    // come on, together with 3.
    rig.Scripter.StartScript(0, MakeScript({Branch(c.params, 0, c.text), SwitchOn(1, 1), Else(), SwitchOn(2, 1),
                                            BlockEnd(), SwitchOn(3)}));
    // Set after StartScript, which creates the frame; this is what makes the action-key case hold.
    rig.Scripter.TopFrame()->ByActionKey = 1;
    rig.Frame();
    EXPECT_EQ(SwitchesOn(rig, 3), (c.holds ? std::vector<int>{1, 3} : std::vector<int>{2, 3})) << c.what;
    // A single frame must run the whole script to its end.
    EXPECT_FALSE(rig.Scripter.IsRunning()) << c.what;
  }
}

TEST(ScripterFlow, ABranchWithoutElseSkipsItsBodyAndNestsByIndent) {
  ScriptRig rig;
  rig.System.SetSwitch(5, 1);
  // if switch 5 { if switch 6 { 1 } else { 2 } 3 } 4
  rig.Run(MakeScript({Branch({0, 5, 0}), Branch({0, 6, 0}, 1), SwitchOn(1, 2), Else(1), SwitchOn(2, 2), BlockEnd(1),
                      SwitchOn(3, 1), BlockEnd(), SwitchOn(4)}));
  // Switch 6 is off, so the inner else sets switch 2; switches 3 and 4 follow, and switch 5 stays
  // on from setup.
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{2, 3, 4, 5}));

  ScriptRig off;
  // With switch 5 off, the body is skipped through its block end and only switch 4 comes on.
  off.Run(MakeScript({Branch({0, 5, 0}), SwitchOn(1, 1), BlockEnd(), SwitchOn(4)}));
  EXPECT_EQ(SwitchesOn(off), std::vector<int>{4});
  EXPECT_EQ(off.Scripter.IsRunning(), false);
}

// One step from a given line: where the script goes next.
TEST(ScripterFlow, JumpsLoopsAndBreaksMoveToTheirLines) {
  struct Case {
    const char* what;
    TKelEventScriptList script;
    int from;
    int to;
  };
  // from is the line index set before one step, and to is where the top frame points after it. For
  // example, in the first case the jump at index 1 finds the first Label(7) at index 2 and moves
  // on to index 3, not to the later Label(7) at index 4.
  const Case cases[] = {
      {"a jump goes past the first label of its number",
       MakeScript({Label(2), Jump(7), Label(7), SwitchOn(1), Label(7)}), 1, 3},
      {"the first label may stand before the jump",
       MakeScript({Label(7), SwitchOn(1), Jump(7), Label(7)}), 2, 1},
      {"a jump to a missing label goes on", MakeScript({Jump(9), Label(8)}), 0, 1},
      {"a label does nothing", MakeScript({Label(1), SwitchOn(1)}), 0, 1},
      {"a loop end goes back past its loop start",
       MakeScript({Loop(0), Loop(1), SwitchOn(1, 2), LoopEnd(1), LoopEnd(0)}), 4, 1},
      {"an inner loop end finds the start of its own indent",
       MakeScript({Loop(0), Loop(1), SwitchOn(1, 2), LoopEnd(1), LoopEnd(0)}), 3, 2},
      {"a loop end without its start does nothing", MakeScript({Loop(1), SwitchOn(1), LoopEnd(0), SwitchOn(2)}), 2, 3},
      {"a break leaves by the first loop end, whatever its indent",
       MakeScript({Loop(0), Break(1), SwitchOn(1, 1), LoopEnd(3), SwitchOn(2, 1), LoopEnd(0)}), 1, 4},
      {"a break outside a loop goes past the next loop end",
       MakeScript({Break(0), SwitchOn(1), LoopEnd(0), SwitchOn(2)}), 0, 3},
      {"a break without a loop end stops at the end line", MakeScript({Break(0), SwitchOn(1)}), 0, 2},
      {"a comment takes its continuation lines",
       MakeScript({{12410, 0, "one"}, {22410, 0, "two"}, {22410, 0, "three"}, {12410, 0, "four"}}), 0, 3},
      {"a continuation alone does nothing", MakeScript({{22410, 0, "x"}, {22410, 0, "y"}}), 0, 1},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.Scripter.StartScript(0, c.script);
    // Overrides where StartScript put the frame, so each case can step from any line.
    rig.Scripter.TopFrame()->LineIndex = c.from;
    ASSERT_TRUE(rig.Scripter.Step()) << c.what;
    EXPECT_EQ(rig.Scripter.TopFrame()->LineIndex, c.to) << c.what;
  }
}

TEST(ScripterFlow, ALoopCountsUntilABreakInsideABranch) {
  ScriptRig rig;
  // loop { v1 += 1; if v1 >= 3 { break } } switch 1 on
  rig.Run(MakeScript({Loop(0), AddToVariable(1, 1, 1), Branch({1, 1, 0, 3, 1}, 1), Break(2), BlockEnd(1), LoopEnd(0),
                      SwitchOn(1)}));
  // Variable 1 runs 1, 2, 3; at 3 the branch >= 3 holds and the break leaves past LoopEnd(0), so
  // switch 1 comes on.
  EXPECT_EQ(rig.System.Variable(1), 3);
  EXPECT_TRUE(rig.On(1));
  EXPECT_FALSE(rig.Scripter.IsRunning());
}

TEST(ScripterFlow, EndEventProcessingEndsOnlyTheCurrentFrame) {
  ScriptRig rig;
  // The script runs as event 4, which is the id the host must record as ended.
  rig.Start(4, MakeScript({SwitchOn(1), {12310}, SwitchOn(2)}));
  rig.Frame();
  EXPECT_EQ(SwitchesOn(rig), std::vector<int>{1});
  EXPECT_FALSE(rig.Scripter.IsRunning());
  EXPECT_EQ(rig.Host.Ended, std::vector<int>{4});

  // A called common event that ends itself returns to its caller.
  ScriptRig called;
  called.DataBase.KelCommonEvent.Get(3).Lines = MakeScript({SwitchOn(3), {12310}, SwitchOn(4)});
  // The called event's end pops only its own frame, so switch 4 stays off while the caller goes on
  // to switch 5.
  called.Run(MakeScript({Call(0, 3), SwitchOn(5)}));
  EXPECT_EQ(SwitchesOn(called), (std::vector<int>{3, 5}));
  EXPECT_FALSE(called.Scripter.IsRunning());
}

TEST(ScripterFlow, EraseEventErasesTheRunningEventOnly) {
  ScriptRig rig;
  rig.Start(4, MakeScript({{12320}, SwitchOn(1)}));
  rig.Frame();
  EXPECT_EQ(rig.Host.Erased, std::vector<int>{4});
  EXPECT_TRUE(rig.On(1));  // the script goes on to its end

  // A common event has no event to erase.
  ScriptRig common;
  common.DataBase.KelCommonEvent.Get(1).Lines = MakeScript({{12320}});
  // The common event's frame runs with event 0, so the erase has no event to report even though
  // event 4 made the call.
  common.Start(4, MakeScript({Call(0, 1)}));
  common.Frame();
  EXPECT_TRUE(common.Host.Erased.empty());
}

TEST(ScripterFlow, CallEventOfEveryKind) {
  struct Case {
    const char* what;
    ScriptLine call;
    std::vector<int> on;  // switches the callee set
    int calleeEvent;      // EventId of the frame pushed
  };
  // Variables 11 and 12 hold 6 and 2, so both variable kinds reach page 2 of event 6, the same as
  // Call(1, 6, 2).
  const Case cases[] = {
      {"a common event", Call(0, 2), {1}, 0},
      {"a page of a map event", Call(1, 6, 2), {2}, 6},
      {"a page of the running event", Call(1, chrThisEvent, 1), {3}, 4},
      {"event and page from variables", Call(2, 11, 12), {2}, 6},
      {"any other kind reads variables too", Call(7, 11, 12), {2}, 6},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.DataBase.KelCommonEvent.Get(2).Lines = MakeScript({SwitchOn(1)});
    rig.Host.Pages[6][2] = MakeScript({SwitchOn(2)});
    rig.Host.Pages[4][1] = MakeScript({SwitchOn(3)});
    rig.System.SetVariable(11, 6);
    rig.System.SetVariable(12, 2);
    rig.Scripter.StartScript(4, MakeScript({c.call, SwitchOn(9)}));
    // Set on the caller so the check below can show that the pushed frame starts with ByActionKey
    // at 0.
    rig.Scripter.TopFrame()->ByActionKey = 1;
    ASSERT_TRUE(rig.Scripter.Step());
    // A depth of 2 shows the callee is pushed above the caller rather than replacing it.
    ASSERT_EQ(rig.Scripter.Depth(), 2) << c.what;
    EXPECT_EQ(rig.Scripter.TopFrame()->EventId, c.calleeEvent) << c.what;
    EXPECT_EQ(rig.Scripter.TopFrame()->ByActionKey, 0) << c.what;
    // One frame runs the callee and then returns to the caller, which sets switch 9.
    rig.Frame();
    std::vector<int> on = c.on;
    on.push_back(9);
    EXPECT_EQ(SwitchesOn(rig), on) << c.what;
  }
}

TEST(ScripterFlow, CallEventFailuresNameWhatIsMissing) {
  struct Case {
    const char* what;
    ScriptLine call;
    int runningEvent;
    const char* message;
  };
  const Case cases[] = {
      {"a missing common event", Call(0, 99), 4, "Invalid Common Event"},
      {"a missing map event", Call(1, 77, 1), 4, "Invalid Event!"},
      {"a missing page", Call(1, 6, 3), 4, "Invalid Event Page"},
      {"this event from a common event", Call(1, chrThisEvent, 2), 0, "Invalid Event!"},
      {"10005 in a variable is an event number", Call(2, 13, 12), 6, "Invalid Event!"},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    // Page 2 of event 6 exists but is empty, so only the case asking for page 3 fails on the page.
    rig.Host.Pages[6][2] = MakeScript({});
    rig.System.SetVariable(12, 2);
    // Read from a variable, this value is taken as a plain event number rather than as the running
    // event.
    rig.System.SetVariable(13, chrThisEvent);
    rig.Scripter.StartScript(c.runningEvent, MakeScript({c.call}));
    try {
      rig.Scripter.Step();
      // ADD_FAILURE rather than FAIL, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EKelInvalid& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

TEST(ScripterFlow, TheCallLimitIsTestedBeforeTheCalleeIsLookedUp) {
  ScriptRig rig;
  const TKelEventScriptList filler = MakeScript({});
  rig.Scripter.StartScript(0, filler);
  // StartScript makes one frame, the loop adds kMaxFrames - 1, and the push below adds one more,
  // so a depth of 1001 means kMaxFrames is 1000. The call to the missing common event 99 must fail
  // on the limit, not with "Invalid Common Event".
  for (int i = 1; i < TKelgBaseScripter::kMaxFrames; ++i) rig.Scripter.PushFrame(0, filler);
  rig.Scripter.PushFrame(0, MakeScript({Call(0, 99)}));
  ASSERT_EQ(rig.Scripter.Depth(), 1001);
  try {
    rig.Scripter.Step();
    FAIL();
  } catch (const EKelScriptError& error) {
    EXPECT_STREQ(error.what(), "Event Call Limit Crossover");
  }

  // One frame fewer: the call is made and the 1001st frame exists.
  ScriptRig fits;
  fits.DataBase.KelCommonEvent.Get(1).Lines = filler;
  fits.Scripter.StartScript(0, filler);
  // Starting at 2 leaves the stack at exactly kMaxFrames, so the call still fits and pushes one
  // more frame.
  for (int i = 2; i < TKelgBaseScripter::kMaxFrames; ++i) fits.Scripter.PushFrame(0, filler);
  fits.Scripter.PushFrame(0, MakeScript({Call(0, 1)}));
  ASSERT_EQ(fits.Scripter.Depth(), 1000);
  fits.Scripter.Step();
  EXPECT_EQ(fits.Scripter.Depth(), 1001);
}

TEST(ScripterFlow, MovementWaitsAndStops) {
  ScriptRig rig;
  rig.Host.RouteUnfinished = true;
  // Of the two movement lines, one is counted as a stop by the host; the other leaves
  // WaitingMovement set while the route is unfinished, which holds switch 1 back.
  rig.Run(MakeScript({{11350}, {11340}, SwitchOn(1)}));
  EXPECT_EQ(rig.Host.MovementStops, 1);
  EXPECT_EQ(rig.Scripter.WaitingMovement, 1);
  EXPECT_FALSE(rig.On(1));
  rig.Host.RouteUnfinished = false;
  rig.Frame();
  EXPECT_TRUE(rig.On(1));
}

TEST(ScripterFlow, GameOverPlaysItsMusicFadesAndSwitchesScene) {
  for (const TKelSceneId scene : {scField, scBattle}) {
    ScriptRig rig;
    rig.DataBase.KelSystem.GameOverMusic.Name = "Sad";
    rig.System.SceneId = scene;
    rig.Scripter.StartScript(0, MakeScript({{12420}, SwitchOn(1)}));
    rig.Scripter.Step();
    EXPECT_EQ(rig.System.SceneId, scGameOver);
    EXPECT_EQ(rig.System.CurrentMusic.Name, "Sad");
    // One fade is requested, with a value of 3.
    EXPECT_EQ(rig.Host.Fades, std::vector<double>{3});
    // The map's run loop stops at the scene change.
    rig.System.SceneId = scField;
  }

  // Not while a message is still on screen.
  ScriptRig waiting;
  waiting.Window.Open();
  waiting.Scripter.StartScript(0, MakeScript({{12420}}));
  // Step returns false and the scene stays unchanged while the message window is open.
  EXPECT_FALSE(waiting.Scripter.Step());
  EXPECT_EQ(waiting.System.SceneId, scField);
}

TEST(ScripterFlow, ReturnToTitleSilencesAndRestarts) {
  ScriptRig rig;
  rig.Scripter.StartScript(0, MakeScript({{12510}, SwitchOn(1)}));
  // Logging starts before the step so that the stop calls made during it are recorded.
  MelvoxStartCallLog();
  EXPECT_THROW(rig.Scripter.Step(), TestRestart);
  const std::vector<std::string> calls = MelvoxCallLog();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MelvoxStopMusic()"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MelvoxStopSound()"), calls.end());
  // The step throws before switch 1 is reached.
  EXPECT_FALSE(rig.On(1));
}

}  // namespace
