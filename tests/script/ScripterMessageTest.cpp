/*
 * Exercises the message, choice, number-input, inn, key-input and message-option commands through
 * ScriptRig, which starts an event script, runs it one frame at a time with at most one key per
 * Frame call, and exposes the message window, switches, variables and host counters. TypeOut
 * finishes typing a page so that a confirming key is taken on the next frame. Most tests start a
 * script, advance frames, then check what the window shows and which switches the script reached.
 * A switch being on proves the script ran past the lines before it. Table-driven tests report each
 * case's name or input when an expectation fails.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptRig.h"

namespace {

// Each helper builds a ScriptLine as command code, 0, text and parameter list; Message starts a
// page and More adds a line to it, as the first test's line counts show.
ScriptLine Message(const char* text) { return {10110, 0, text}; }
ScriptLine More(const char* text) { return {20110, 0, text}; }
// The single parameter is the cancel mode traced in ChoicesWriteTheChosenOrCancelBranch: 0 and
// values outside 0..5 ignore Escape, 2 picks the second choice and 5 runs the branch opened by
// Choice(4, "").
ScriptLine Choices(int cancel) { return {10140, 0, "", {cancel}}; }
// Indexes 0 and 1 open the first and second choice's branches; index 4 with empty text opens the
// cancel branch and is not one of the listed choices, which is why a block with three Choice lines
// shows an ItemCount of 2.
ScriptLine Choice(int index, const char* text) { return {20140, 0, text, {index}}; }
// Ends the choice block; once a branch has run the script goes on after it, which is how switch 9
// is reached in the choice tests.
ScriptLine Closing(int code = 20141) { return {code, 0}; }

// Only switches 1 to 9 are looked at, in ascending order, so a result of {2, 9} means the second
// branch ran and then the line after the block.
std::vector<int> SwitchesOn(const ScriptRig& rig) {
  std::vector<int> on;
  for (int id = 1; id <= 9; ++id)
    if (rig.On(id)) on.push_back(id);
  return on;
}

TEST(ScripterMessage, MessagesTakeTheirContinuationLinesAndAFittingPrompt) {
  struct Case {
    const char* name;
    TKelEventScriptList script;
    int pageLines;     // lines on the first page
    int choiceItems;   // choices that joined it
    int numberDigits;  // number input that joined it
    int lineIndex;     // where the script stands afterwards
  };
  // A page holds at most 4 lines, and choices join it only if they fit: 3 lines plus 2 choices
  // would need 5, so the page keeps 3 lines and the script stands at the Choices line (3), while 3
  // lines plus 1 choice fill 4 and the script stands at the first Choice (4). A number joins 2
  // lines (script past the end, 3) but not 4 lines (number line still at 4). A fifth line is
  // passed (index 5) without being shown.
  const Case cases[] = {
      {"3 lines, 2 choices and a cancel branch",
       MakeScript({Message("a"), More("b"), More("c"), Choices(5), Choice(0, "x"), SwitchOn(1, 1), Choice(1, "y"),
                   Choice(4, ""), Closing()}),
       3, 0, 0, 3},
      {"3 lines and 1 choice",
       MakeScript({Message("a"), More("b"), More("c"), Choices(0), Choice(0, "x"), SwitchOn(1, 1), Closing()}), 4, 1,
       0, 4},
      {"4 lines and a number", MakeScript({Message("a"), More("b"), More("c"), More("d"), {10150, 0, "", {3, 5}}}), 4,
       0, 0, 4},
      {"2 lines and a number", MakeScript({Message("a"), More("b"), {10150, 0, "", {3, 5}}}), 2, 0, 3, 3},
      {"more than 4 lines", MakeScript({Message("a"), More("b"), More("c"), More("d"), More("e"), SwitchOn(1)}), 4, 0, 0,
       5},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.Start(1, c.script);
    // One frame runs the script up to the page and leaves the scripter waiting; switch 1 stays off
    // because its SwitchOn is either past the waiting point or inside a branch no key has picked.
    rig.Frame();
    EXPECT_EQ(rig.Window.LineCount(), c.pageLines) << c.name;
    EXPECT_EQ(rig.Window.ItemCount, c.choiceItems) << c.name;
    EXPECT_EQ(rig.Window.NumberDigits, c.numberDigits) << c.name;
    EXPECT_EQ(rig.Scripter.TopFrame()->LineIndex, c.lineIndex) << c.name;
    EXPECT_EQ(rig.Scripter.WaitingMessage, 1) << c.name;
    EXPECT_FALSE(rig.On(1)) << c.name;
  }
}

TEST(ScripterMessage, TheMapScriptWaitsForTheWindowAndGoesOnAsItCloses) {
  ScriptRig rig;
  rig.Start(1, MakeScript({Message("First"), Message("Second"), SwitchOn(1)}));
  rig.Frame();
  // OpenStep counts the opening animation up to 8, the fully open value a page gets when it takes
  // an already open window.
  EXPECT_GT(rig.Window.OpenStep, 0);
  EXPECT_LT(rig.Window.OpenStep, 8);  // the first page animates open
  rig.TypeOut();
  // Five idle frames after typing change nothing: the page stays until a key confirms it.
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(rig.Window.Lines, std::vector<std::string>{"First"});

  // Confirming closes the page; the next one takes the window in the same
  // frame, without animation.
  rig.Frame(Key::Return);
  EXPECT_EQ(rig.Window.Lines, std::vector<std::string>{"Second"});
  EXPECT_EQ(rig.Window.OpenStep, 8);
  EXPECT_EQ(rig.Window.CloseStep, 0);

  rig.TypeOut();
  EXPECT_FALSE(rig.On(1));
  rig.Frame(Key::Return);
  EXPECT_TRUE(rig.On(1));  // the window is still closing
  EXPECT_TRUE(rig.Window.Exists());
  EXPECT_FALSE(rig.Scripter.IsRunning());
  // Host.Ended records the id given to Start once the script finishes, even while the window is
  // still on screen.
  EXPECT_EQ(rig.Host.Ended, std::vector<int>{1});
}

TEST(ScripterMessage, ChoicesWriteTheChosenOrCancelBranch) {
  struct Case {
    int cancelMode;
    std::vector<Key> keys;  // one per frame once the choices are typed
    std::vector<int> on;
  };
  // With Yes setting switch 1, No switch 2, the cancel branch switch 3 and switch 9 after the
  // block: under mode 0 Escape is ignored, so Down then Return picks No ({2, 9}); under mode 5
  // Return takes the cursor's starting choice, Yes ({1, 9}). An empty result means no branch ran
  // and switch 9 was never reached.
  const Case cases[] = {
      {0, {Key::Escape, Key::Escape}, {}},       // cancel is ignored: still open
      {0, {Key::Escape, Key::Down, Key::Return}, {2, 9}},
      {2, {Key::Escape}, {2, 9}},                // cancel picks choice 2
      {5, {Key::Escape}, {3, 9}},                // cancel takes the cancel branch
      {5, {Key::Return}, {1, 9}},
      {6, {Key::Escape, Key::Escape}, {}},        // outside 0..5: cancel does nothing
      {-1, {Key::Escape, Key::Escape}, {}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.Start(1, MakeScript({Choices(c.cancelMode), Choice(0, "Yes"), SwitchOn(1, 1), Choice(1, "No"), SwitchOn(2, 1),
                             Choice(4, ""), SwitchOn(3, 1), Closing(), SwitchOn(9)}));
    rig.Frame();
    EXPECT_EQ(rig.Window.ItemCount, 2);
    rig.TypeOut();
    for (Key key : c.keys) rig.Frame(key);
    // Three idle frames let the window close and the script run past Closing to SwitchOn(9).
    for (int i = 0; i < 3; ++i) rig.Frame();
    EXPECT_EQ(SwitchesOn(rig), c.on) << "cancel mode " << c.cancelMode << ", " << c.keys.size() << " keys";
  }
}

TEST(ScripterMessage, NumberInputHasAtMostNineDigitsAndStoresTheNumber) {
  struct Case {
    int digits;
    int shown;
  };
  // The digit count is kept within 0..9: 12 shows 9, and 0 or any negative count shows no digits.
  for (const Case c : {Case{3, 3}, Case{12, 9}, Case{0, 0}, Case{-4, 0}}) {
    ScriptRig rig;
    // The second parameter is the variable that receives the number, variable 5 in the final
    // check.
    rig.Start(1, MakeScript({{10150, 0, "", {c.digits, 5}}}));
    rig.Frame();
    EXPECT_EQ(rig.Window.NumberDigits, c.shown) << c.digits;
  }
  ScriptRig rig;
  rig.Start(1, MakeScript({{10150, 0, "", {3, 5}}, SwitchOn(1)}));
  rig.TypeOut();
  // With 3 digits a single Up before confirming yields 100, so the cursor starts on the leftmost
  // digit.
  rig.Frame(Key::Up);
  rig.Frame(Key::Return);
  EXPECT_EQ(rig.System.Variable(5), 100);
  EXPECT_TRUE(rig.On(1));
}

// No digits: the page is a plain message that a key closes, and the
// variable keeps its value.
TEST(ScripterMessage, NumberInputWithoutDigitsIsAPlainMessage) {
  for (int digits : {0, -4}) {
    ScriptRig rig;
    rig.System.SetVariable(5, 77);
    rig.Start(1, MakeScript({Message("Think of a number"), {10150, 0, "", {digits, 5}}, SwitchOn(1)}));
    rig.TypeOut();
    // No number field takes keys, yet the page still waits for Return like a plain message.
    EXPECT_FALSE(rig.Window.Active) << digits;
    rig.Frame(Key::Return);
    EXPECT_EQ(rig.System.Variable(5), 77) << digits;
    EXPECT_TRUE(rig.On(1)) << digits;
  }
}

// "First", a wait, then "Second" with two choices: the second page starts
// while the first is closing, takes the window back and loses no line.
TEST(ScripterMessage, APageStartedWhileTheWindowClosesShowsAllItsLines) {
  ScriptRig rig;
  rig.Start(1, MakeScript({Message("First"), {11410, 0, "", {0}}, Message("Second"), Choices(0), Choice(0, "Yes"),
                           SwitchOn(1, 1), Choice(1, "No"), SwitchOn(2, 1), Closing(), SwitchOn(9)}));
  rig.TypeOut();
  // Return closes the first page; the next two frames run the wait and start the second page while
  // the window is still closing.
  rig.Frame(Key::Return);
  rig.Frame();
  rig.Frame();
  EXPECT_EQ(rig.Window.Lines, (std::vector<std::string>{"Second", "  Yes", "  No"}));
  // The new page stopped the closing and kept the window, so all three lines are present.
  EXPECT_EQ(rig.Window.CloseStep, 0);
  rig.TypeOut();
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_TRUE(rig.Window.Active);  // the choices wait in an open window
  EXPECT_EQ(SwitchesOn(rig), std::vector<int>{});
  // Down moves the cursor from Yes to No, so branch 2 runs and then switch 9.
  rig.Frame(Key::Down);
  rig.Frame(Key::Return);
  for (int i = 0; i < 3; ++i) rig.Frame();
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{2, 9}));
}

class InnTest : public ::testing::Test {
protected:
  // The inn window is built from these entries: its first line joins 80, the price, 95 and 81, and
  // the two choices show 83 and 84.
  void SetUp() override {
    TKelVocabulary& words = rig.DataBase.KelVocabulary;
    words.SetText(80, "Rest for");
    words.SetText(81, "?");
    words.SetText(82, "");
    words.SetText(83, "Stay");
    words.SetText(84, "Leave");
    words.SetText(95, "G");
  }
  // 20730 opens the staying branch (switch 1), 20731 the leaving branch (switch 2), and 20732 ends
  // the block before switch 9; with first parameter 0 the window shows the SetUp texts, and the
  // second parameter is the price.
  void StartInn(int price) {
    rig.Start(1, MakeScript({{10730, 0, "", {0, price}}, {20730, 0}, SwitchOn(1, 1), {20731, 0}, SwitchOn(2, 1),
                             {20732, 0}, SwitchOn(9)}));
  }
  ScriptRig rig;
};

TEST_F(InnTest, FreeInnRestsAtOnceWithoutAWindow) {
  // With no gold at all a free inn still rests and takes the staying branch without asking.
  rig.Host.Gold = 0;
  StartInn(0);
  rig.Frame();
  EXPECT_FALSE(rig.Window.Exists());
  EXPECT_EQ(rig.Host.InnRuns, 1);
  EXPECT_EQ(rig.Host.Gold, 0);
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{1, 9}));
}

// Paying a price below 0 would add gold: such an inn is free.
TEST_F(InnTest, APriceBelowZeroIsAFreeRest) {
  rig.Host.Gold = 10;
  StartInn(-50);
  rig.Frame();
  EXPECT_FALSE(rig.Window.Exists());
  EXPECT_EQ(rig.Host.InnRuns, 1);
  // Gold stays 10 rather than becoming 60.
  EXPECT_EQ(rig.Host.Gold, 10);
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{1, 9}));
}

TEST_F(InnTest, StayingPaysAndRests) {
  StartInn(30);
  rig.Frame();
  EXPECT_EQ(rig.Window.Lines[0], "\\$Rest for\x01" "30G?");
  EXPECT_EQ(rig.Window.Lines[1], "  \\C[0]Stay");
  EXPECT_EQ(rig.Window.Lines[2], "  \\C[0]Leave");
  rig.TypeOut();
  rig.Frame(Key::Return);
  rig.RunToIdle();
  // The rig's host starts with 100 gold, as the inn without texts also shows, so paying 30 leaves
  // 70.
  EXPECT_EQ(rig.Host.Gold, 70);
  EXPECT_EQ(rig.Host.InnRuns, 1);
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{1, 9}));
}

TEST_F(InnTest, TooLittleGoldGreysStayAndBuzzes) {
  rig.Host.Gold = 10;
  StartInn(30);
  rig.Frame();
  // With 10 gold against a price of 30 the Stay choice is marked \C[3] instead of \C[0].
  EXPECT_EQ(rig.Window.Lines[1], "  \\C[3]Stay");
  rig.TypeOut();
  rig.Frame(Key::Return);
  // Return on the unaffordable choice keeps the window waiting and plays only the buzzer.
  EXPECT_TRUE(rig.Window.IsReady());
  EXPECT_EQ(rig.Context.Sounds, std::vector<TKelMessageSound>{TKelMessageSound::Buzzer});
  rig.Frame(Key::Escape);  // cancel leaves
  rig.RunToIdle();
  EXPECT_EQ(rig.Host.Gold, 10);
  EXPECT_EQ(rig.Host.InnRuns, 0);
  EXPECT_EQ(SwitchesOn(rig), (std::vector<int>{2, 9}));
}

TEST_F(InnTest, AnInnWithoutTextsSendsTheGuestAway) {
  // First parameter 7 selects texts that SetUp never provided, so no window opens, no gold is
  // taken, and the script goes straight to the leaving branch, switch 2.
  rig.Start(1, MakeScript({{10730, 0, "", {7, 30}}, {20730, 0}, SwitchOn(1, 1), {20731, 0}, SwitchOn(2, 1), {20732, 0}}));
  rig.Frame();
  EXPECT_FALSE(rig.Window.Exists());
  EXPECT_EQ(rig.Host.InnRuns, 0);
  EXPECT_EQ(rig.Host.Gold, 100);
  EXPECT_EQ(SwitchesOn(rig), std::vector<int>{2});
}

TEST(ScripterMessage, ReadKeyFollowsItsPriorities) {
  struct Case {
    std::vector<Key> keys;
    bool directions, decision, cancel;
    int code;
  };
  // Traced from the cases: Cancel beats Decision, Decision beats any direction, and among
  // directions Up beats Right, Right beats Left, Left beats Down. A disabled group is skipped, so
  // Escape with Return gives Decision when cancel is off, and keys only from disabled groups give
  // kcNone.
  const Case cases[] = {
      {{Key::Up, Key::Right}, true, true, true, kcUp},
      {{Key::Right, Key::Left}, true, true, true, kcRight},
      {{Key::Left, Key::Down}, true, true, true, kcLeft},
      {{Key::Down}, true, false, false, kcDown},
      {{Key::Up}, false, true, true, kcNone},
      {{Key::Return, Key::Up}, true, true, true, kcDecision},
      {{Key::Return}, true, false, true, kcNone},
      {{Key::Escape, Key::Return, Key::Up}, true, true, true, kcCancel},
      {{Key::Escape, Key::Return}, true, true, false, kcDecision},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.Scripter.KeyDirections = c.directions;
    rig.Scripter.KeyDecision = c.decision;
    rig.Scripter.KeyCancel = c.cancel;
    for (Key key : c.keys) rig.Machine.Press(key);
    // Presses go to the machine first; Poll makes the input layer see them before ReadKey reads.
    rig.Input.Poll();
    EXPECT_EQ(rig.Scripter.ReadKey(true), c.code) << c.keys.size() << " keys, first " << int(c.keys[0]);
  }
}

TEST(ScripterMessage, KeyInputWithoutWaitStoresTheHeldKeyAtOnce) {
  ScriptRig rig;
  rig.Machine.Press(Key::Left);
  // Left is held before the script starts; the first line stores it into variable 300 at once,
  // while the second line's parameters accept nothing that is held, so variable 7 gets kcNone.
  rig.Start(1, MakeScript({{11610, 0, "", {300, 0, 1, 1, 1}}, {11610, 0, "", {7, 0, 0, 1, 0}}}));
  rig.Frame();
  EXPECT_EQ(rig.System.Variable(300), kcLeft);  // the whole variable number
  EXPECT_EQ(rig.System.Variable(7), kcNone);    // nothing accepted is held
  EXPECT_EQ(rig.Host.Refreshes, 2);
  EXPECT_FALSE(rig.Scripter.IsRunning());
}

TEST(ScripterMessage, KeyInputWithWaitNeedsANewPress) {
  ScriptRig rig;
  rig.Machine.Press(Key::Return);  // already down when the command runs
  rig.Start(1, MakeScript({{11610, 0, "", {7, 1, 1, 1, 1}}, SwitchOn(1)}));
  // Return was already down, so five frames of holding it are no new press and the scripter keeps
  // waiting.
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(rig.Scripter.WaitingKey, 1);
  EXPECT_FALSE(rig.On(1));
  rig.Machine.Release(Key::Return);
  rig.Frame();
  // After one frame with nothing held, X is a fresh press read as cancel; storing kcCancel ends
  // the wait and lets the script reach switch 1.
  rig.Frame(Key::X);
  EXPECT_EQ(rig.System.Variable(7), kcCancel);
  EXPECT_TRUE(rig.On(1));
  EXPECT_EQ(rig.Scripter.WaitingKey, 0);
}

TEST(ScripterMessage, ThePoolIsShownInPagesOfFourLines) {
  struct Case {
    std::vector<std::string> entries;
    std::vector<int> pages;
  };
  // Empty entries end a page: 1, 2, 3 then 4, 5 give pages of 3 and 2. Leading or repeated empties
  // make no empty page, so the third case shows 1 and 1, and a pool of only empties opens no
  // window.
  const Case cases[] = {
      {{"1", "2", "3", "4", "5"}, {4, 1}},
      {{"1", "2", "3", "", "4", "5"}, {3, 2}},
      {{"", "1", "", "", "2"}, {1, 1}},
      {{"", ""}, {}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    for (const std::string& entry : c.entries) rig.Pool.Add(entry);
    std::vector<int> pages;
    rig.Frame();
    // At most 4 pages are read; the loop stops once the window is gone or closing, which means no
    // further page took it.
    for (int page = 0; page < 4 && rig.Window.Exists() && rig.Window.CloseStep == 0; ++page) {
      pages.push_back(rig.Window.LineCount());
      rig.TypeOut();
      rig.Frame(Key::Return);  // the next page takes the closing window at once
    }
    EXPECT_EQ(pages, c.pages) << c.entries.size() << " entries";
    EXPECT_EQ(rig.Pool.Count(), 0);
    EXPECT_FALSE(rig.System.EventMessage);
  }
}

TEST(ScripterMessage, OptionsAndFaceGoToTheGameState) {
  struct Case {
    std::vector<std::int32_t> params;
    int transparent, position, autoPosition, eventsMove;
  };
  // Values are clamped: position 7 becomes 2, auto-position 5 becomes 1, and -3 and the missing
  // parameters of the third case become 0.
  const Case cases[] = {
      {{1, 0, 0, 1}, 1, 0, 0, 1},
      {{0, 7, 5, 0}, 0, 2, 1, 0},
      {{0, -3}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    // Message("x") keeps the script waiting, so the face set by the line before is still there
    // when checked.
    rig.Start(1, MakeScript({{10120, 0, "", c.params}, {10130, 0, "Face1", {5, 1, 1}}, Message("x")}));
    rig.Frame();
    EXPECT_EQ(rig.System.MessageTransparent, c.transparent);
    EXPECT_EQ(rig.System.MessagePosition, c.position);
    EXPECT_EQ(rig.System.MessageAutoPosition, c.autoPosition);
    EXPECT_EQ(rig.System.MessageEventsMove, c.eventsMove);
    EXPECT_EQ(rig.System.FaceName, "Face1");
    EXPECT_EQ(rig.System.FaceIndex, 5);
    EXPECT_EQ(rig.System.FaceRight, 1);
    EXPECT_EQ(rig.System.FaceFlipped, 1);
    EXPECT_TRUE(rig.System.FaceShown());
  }
  // The face is the event's: it goes when the event's script ends.
  ScriptRig rig;
  rig.Start(1, MakeScript({{10130, 0, "Face1", {0, 0, 0}}}));
  rig.Frame();
  EXPECT_EQ(rig.System.FaceName, "");
}

TEST(ScripterMessage, AParallelScriptWaitsWhileItsMessageIsOpen) {
  ScriptRig rig;
  // This second scripter shares the rig's window and switches but is advanced only by
  // UpdateParallel, never by rig.Frame.
  TKelgRegularScripter parallel(rig.Services);
  parallel.StartScript(0, MakeScript({Message("Tick"), SwitchToggle(1)}));
  parallel.UpdateParallel();
  EXPECT_EQ(parallel.WaitingMessage, 1);
  // Map frames do not move the parallel script past its open message.
  for (int i = 0; i < 3; ++i) {
    rig.Frame();
    parallel.UpdateParallel();
  }
  EXPECT_FALSE(rig.On(1));
  rig.TypeOut();
  rig.Frame(Key::Return);
  for (int i = 0; i < 10 && rig.Window.Exists(); ++i) rig.Frame();
  // One update after the window has gone runs SwitchToggle and ends the pass; the next update
  // starts the script over and opens Tick again.
  parallel.UpdateParallel();
  EXPECT_TRUE(rig.On(1));
  EXPECT_FALSE(rig.Window.Exists());  // once through this frame
  parallel.UpdateParallel();
  EXPECT_TRUE(rig.Window.Exists());
  EXPECT_EQ(parallel.WaitingMessage, 1);
}

}  // namespace
