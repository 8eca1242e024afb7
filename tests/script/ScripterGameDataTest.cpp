/*
 * Tests the script commands that change game data: control variables with their operators, operand
 * kinds and target ranges, the timer, gold, items, party members, and the party state dump. Each
 * case starts a fresh ScriptRig, seeds it through the rig's database, party and system, and runs a
 * short script built from raw codes and params. It then checks the stored values and how many
 * refreshes, graphic refreshes and game-over checks the host counted. The tests pin the limits
 * these commands keep: values clamped to plus or minus 999999, item counts capped at 99, at most
 * four members, and targets beyond the stored variables ignored.
 */
#include <gtest/gtest.h>

#include <climits>

#include <nlohmann/json.hpp>

#include "ScriptRig.h"

namespace {

// Control variables: target one variable, operator, operand kind and its two parameters.
ScriptLine Variables(int id, int op, int kind, int a, int b = 0) { return {10220, 0, "", {0, id, 0, op, kind, a, b}}; }
// Selector 1 targets every variable from first to last inclusive, so (2, 4) sets 2, 3 and 4.
ScriptLine VariableRange(int first, int last, int op, int kind, int a, int b = 0) {
  return {10220, 0, "", {1, first, last, op, kind, a, b}};
}

TEST(ScripterGameData, ControlVariablesOperatorsClampAndNeverDivideByZero) {
  struct Case {
    std::int32_t before;
    std::int32_t op;
    std::int32_t operand;
    std::int32_t after;
  };
  // Each case applies one operator with a constant operand to variable 4. Results are clamped to
  // plus or minus 999999, and the values are worked in 64 bits, so INT_MIN / -1 gives 2147483648,
  // which clamps to 999999 instead of overflowing.
  const Case cases[] = {
      {5, 0, 42, 42},                 // set
      {5, 1, 3, 8},                   // add
      {999999, 1, 1, 999999},         // add, clamped
      {-999999, 2, 5, -999999},       // subtract, clamped
      {1000, 3, 1000, 999999},        // multiply, clamped
      {-1000, 3, 1000, -999999},
      {INT_MAX, 3, INT_MAX, 999999},  // in 64 bits, no overflow
      {7, 4, 2, 3},                   // divide, truncated
      {-7, 4, 2, -3},
      {7, 4, 0, 7},                   // divide by 0 divides by 1
      {7, 5, 3, 1},                   // remainder
      {-7, 5, 3, -1},                 // with the sign of the dividend
      {7, 5, 0, 0},                   // remainder by 0 takes 1
      {INT_MIN, 4, -1, 999999},       // the one quotient 32 bits cannot hold
      {5, 6, 9, 5},                   // an unknown operator keeps the value
      {5, -1, 9, 5},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.System.SetVariable(4, c.before);
    rig.Run(MakeScript({Variables(4, c.op, 0, c.operand)}));
    EXPECT_EQ(rig.System.Variable(4), c.after) << c.before << " op " << c.op << " " << c.operand;
    // One control-variables command makes exactly one refresh.
    EXPECT_EQ(rig.Host.Refreshes, 1);
  }
}

// The world every operand case reads from.
struct OperandWorld {
  explicit OperandWorld(ScriptRig& rig) {
    // Every hero 2 stat below reads 40, and its attack reads 47 once the weapon's bonus of 7 is
    // added.
    rig.AddHero(1, 30);
    rig.AddHero(2, 40);
    rig.AddItem(3);
    rig.AddItem(4, itWeapon).AttackBonus = 7;
    rig.AddItem(5, itArmor);
    TKelMonsterItem& enemy = rig.DataBase.KelMonster.Get(1);
    enemy.Name = "Slime";
    enemy.MaxHp = 120;
    enemy.MaxMp = 11;
    enemy.Attack = 12;
    enemy.Defense = 13;
    enemy.Mind = 14;
    enemy.Agility = 15;
    rig.DataBase.KelMonGroup.Get(1).Members.Add().MonsterId = 1;
    rig.StartGame({1, 2});
    // Monster 1 takes troop slot 0; its HP is set below the maximum of 120 so that HP and max HP
    // read differently.
    rig.Troop.SetupTroop(1);
    rig.Troop.Monster(0).HP = 100;
    // Variable 20 points at variable 21, so a by-reference read of 20 yields -8.
    rig.System.SetVariable(20, 21);
    rig.System.SetVariable(21, -8);
    rig.System.SaveCount = 6;
    rig.Party.AddGold(1234);
    rig.Party.AddItem(3, 5);
    rig.Party.AddItem(4, 3);
    rig.Party.SetTimer(90);
    rig.Party.BattleCount = 9;
    rig.Party.VictoryCount = 5;
    rig.Party.DefeatCount = 3;
    rig.Party.EscapeCount = 1;
    // Item 4 is worn by both heroes while 3 more are held, so the held count is 3 and the worn
    // count is 2.
    rig.Hero(1).SetEquipment(0, 4);
    rig.Hero(2).SetEquipment(0, 4);
    rig.Hero(2).SetEquipment(2, 5);
    rig.Hero(2).HP = 33;
    rig.Hero(2).MP = 22;
  }
};

TEST(ScripterGameData, ControlVariablesReadsEveryOperandKind) {
  struct Case {
    const char* what;
    std::int32_t kind, a, b;
    std::int32_t value;
  };
  // Each case reads one operand kind with parameters a and b; for example, kind 5 with a = 2 and b
  // = 6 reads hero 2's attack, and kind 8 with a = 0 reads troop slot 0.
  const Case cases[] = {
      {"constant", 0, -17, 0, -17},
      {"variable", 1, 20, 0, 21},
      {"variable by reference", 2, 20, 0, -8},
      {"item held", 4, 3, 0, 5},
      {"item held, worn copies apart", 4, 4, 0, 3},
      {"item worn by the party", 4, 4, 1, 2},
      {"item, unknown count", 4, 3, 2, 0},
      {"hero level", 5, 2, 0, 1},
      {"hero experience", 5, 2, 1, 0},
      {"hero HP", 5, 2, 2, 33},
      {"hero MP", 5, 2, 3, 22},
      {"hero max HP", 5, 2, 4, 40},
      {"hero max MP", 5, 2, 5, 40},
      {"hero attack with the weapon", 5, 2, 6, 47},
      {"hero defense", 5, 2, 7, 40},
      {"hero mind", 5, 2, 8, 40},
      {"hero agility", 5, 2, 9, 40},
      {"hero weapon", 5, 2, 10, 4},
      {"hero shield", 5, 2, 11, 0},
      {"hero armor", 5, 2, 12, 5},
      {"hero accessory", 5, 2, 14, 0},
      {"hero property 15", 5, 2, 15, 0},
      {"a character the map lacks", 6, 77, 1, 0},
      {"gold", 7, 0, 0, 1234},
      {"timer seconds", 7, 1, 0, 90},
      {"party size", 7, 2, 0, 2},
      {"saves", 7, 3, 0, 6},
      {"battles", 7, 4, 0, 9},
      {"victories", 7, 5, 0, 5},
      {"defeats", 7, 6, 0, 3},
      {"escapes", 7, 7, 0, 1},
      {"music without MIDI", 7, 8, 0, 0},
      {"other value 9", 7, 9, 0, 0},
      {"enemy HP", 8, 0, 0, 100},
      {"enemy MP", 8, 0, 1, 11},
      {"enemy max HP", 8, 0, 2, 120},
      {"enemy max MP", 8, 0, 3, 11},
      {"enemy attack", 8, 0, 4, 12},
      {"enemy defense", 8, 0, 5, 13},
      {"enemy mind", 8, 0, 6, 14},
      {"enemy agility", 8, 0, 7, 15},
      {"enemy property 8", 8, 0, 8, 0},
      {"an unknown kind", 9, 5, 5, 0},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    OperandWorld world(rig);
    // Preset to 555 so that a result of 0 proves the command stored 0 rather than leaving the
    // variable untouched.
    rig.System.SetVariable(1, 555);
    rig.Run(MakeScript({Variables(1, 0, c.kind, c.a, c.b)}));
    EXPECT_EQ(rig.System.Variable(1), c.value) << c.what;
  }

  // Look-ups of what does not exist fail with the table's message.
  const std::pair<ScriptLine, const char*> failures[] = {
      {Variables(1, 0, 5, 9, 0), "Invalid Hero"},
      {Variables(1, 0, 8, 1, 0), "Invalid Monster Chara"},
      {Variables(1, 0, 8, -1, 0), "Invalid Monster Chara"},
  };
  // Hero 9 is not in the database, and the troop has only slot 0, so slots 1 and -1 both fail.
  for (const auto& [line, message] : failures) {
    ScriptRig rig;
    OperandWorld world(rig);
    rig.Scripter.StartScript(0, MakeScript({line}));
    try {
      rig.Scripter.Step();
      ADD_FAILURE() << message;
    } catch (const EKelInvalid& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

TEST(ScripterGameData, RandomOperandsAreDrawnAfreshForEachVariableInEitherOrder) {
  ScriptRig rig;
  rig.Random.Script({2, 9, 0});
  // The bounds are given as 10 and 1, high first. Scripted draws 2, 9 and 0 yield 3, 10 and 1:
  // each draw is an offset from the lower bound 1, and one draw is made per variable.
  rig.Run(MakeScript({VariableRange(1, 3, 0, 3, 10, 1)}));
  EXPECT_EQ(rig.System.Variable(1), 3);
  EXPECT_EQ(rig.System.Variable(2), 10);
  EXPECT_EQ(rig.System.Variable(3), 1);

  // Unscripted draws stay within the bounds, equal bounds give that value,
  // and the widest span still works.
  ScriptRig free;
  free.Run(MakeScript({VariableRange(1, 50, 0, 3, 1, 10), Variables(60, 0, 3, -4, -4),
                       Variables(61, 0, 3, INT_MIN, INT_MAX)}));
  std::set<int> seen;
  for (int id = 1; id <= 50; ++id) {
    EXPECT_GE(free.System.Variable(id), 1);
    EXPECT_LE(free.System.Variable(id), 10);
    seen.insert(free.System.Variable(id));
  }
  // More than three distinct values across 50 variables shows a single draw is not reused.
  EXPECT_GT(seen.size(), 3u);
  EXPECT_EQ(free.System.Variable(60), -4);
  // Even the full 32-bit span gives a result clamped to plus or minus 999999.
  EXPECT_GE(free.System.Variable(61), -999999);
  EXPECT_LE(free.System.Variable(61), 999999);
}

TEST(ScripterGameData, TargetRangesNeverReachBeyondTheStoredVariables) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> target;
    std::vector<int> set;  // of variables 1..9
  };
  // Target selector 0 picks one variable, 1 picks a range, and 2 picks the variable whose id is
  // stored in variable a. Ids below 1 are skipped, so -3 to 1 sets only variable 1.
  const Case cases[] = {
      {"one", {0, 4, 0}, {4}},
      {"a range", {1, 2, 4}, {2, 3, 4}},
      {"an empty range", {1, 5, 3}, {}},
      {"the number in variable 9", {2, 9, 0}, {6}},
      {"numbers below 1", {1, -3, 1}, {1}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.System.SetVariable(9, 6);
    std::vector<std::int32_t> params = c.target;
    // Operator 0 (set), operand kind 0 (constant), value 7.
    params.insert(params.end(), {0, 0, 7});
    rig.Run(MakeScript({{10220, 0, "", params}}));
    std::vector<int> set;
    // Only ids up to 8 are checked because variable 9 holds the id 6 used by the third case.
    for (int id = 1; id <= 8; ++id)
      if (rig.System.Variable(id) == 7) set.push_back(id);
    EXPECT_EQ(set, c.set) << c.what;
  }

  // Far beyond any game: nothing is stored and the command ends at once.
  ScriptRig rig;
  // Targets variables, then switches, past kMaxSwitchId up to INT_MAX, then the single variable
  // INT_MAX. Both counts must stay 0, so no storage grows for out-of-range ids.
  rig.Run(MakeScript({VariableRange(kMaxSwitchId + 1, INT_MAX, 0, 0, 7), {10210, 0, "", {1, kMaxSwitchId + 1, INT_MAX, 0}},
                      {10220, 0, "", {0, INT_MAX, 0, 0, 0, 7}}}));
  EXPECT_EQ(rig.System.VariableCount(), 0);
  EXPECT_EQ(rig.System.SwitchCount(), 0);
  EXPECT_EQ(rig.System.Variable(INT_MAX), 0);
  EXPECT_FALSE(rig.Scripter.IsRunning());
}

TEST(ScripterGameData, TheTimerIsSetStartedAndStopped) {
  struct Case {
    std::vector<std::int32_t> set;
    std::int32_t frames;
  };
  // Frames are seconds times 60 plus 59, so 10 s gives 659; results clamp between 0 and 359999.
  const Case cases[] = {
      {{0, 0, 0}, 59},             // 0 s shows 0 and runs out within a second
      {{0, 0, 10}, 659},
      {{0, 0, -1}, 0},
      {{0, 0, INT_MAX}, 359999},   // seconds x 60 in 64 bits, then clamped
      {{0, 0, INT_MIN}, 0},
      {{0, 1, 7}, 5 * 60 + 59},    // seconds from variable 7
      {{0, 2, 7}, 59},             // an unknown selector gives 0
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.System.SetVariable(7, 5);
    rig.Run(MakeScript({{10230, 0, "", c.set}}));
    EXPECT_EQ(rig.Party.TimerFrames, c.frames) << c.set[2];
    EXPECT_EQ(rig.Host.Refreshes, 1);
  }

  ScriptRig rig;
  // Sets 3 s (239 frames), then starts the timer shown on the map but not in battle.
  rig.Run(MakeScript({{10230, 0, "", {0, 0, 3}}, {10230, 0, "", {1, 0, 0, 1, 0}}}));
  EXPECT_EQ(rig.Party.TimerRunning, 1);
  EXPECT_EQ(rig.Party.TimerVisible, 1);
  EXPECT_EQ(rig.Party.TimerInBattle, 0);
  rig.Run(MakeScript({{10230, 0, "", {1, 0, 0, 0, 1}}}));
  EXPECT_EQ(rig.Party.TimerVisible, 0);
  EXPECT_EQ(rig.Party.TimerInBattle, 1);
  rig.Run(MakeScript({{10230, 0, "", {2}}}));
  EXPECT_EQ(rig.Party.TimerRunning + rig.Party.TimerVisible + rig.Party.TimerInBattle, 0);
  // 3 s gives 3 * 60 + 59 = 239 frames, which stopping leaves unchanged.
  EXPECT_EQ(rig.Party.TimerFrames, 239);  // stopping keeps the time left
}

TEST(ScripterGameData, GoldStaysWithinItsLimitsWhateverTheSign) {
  struct Case {
    std::int32_t before;
    std::int32_t take;  // 0 add, 1 take
    std::int32_t amount;
    std::int32_t after;
  };
  // Taking INT_MIN adds 2147483648, which 32 bits cannot hold; it clamps to 999999, just as adding
  // INT_MAX does.
  const Case cases[] = {
      {100, 0, 50, 150},          {999990, 0, 50, 999999},   {30, 1, 50, 0},
      {30, 0, -50, 0},            // adding a negative amount stops at 0
      {999990, 1, -50, 999999},   // taking a negative amount stops at the top
      {5, 0, INT_MAX, 999999},    {5, 1, INT_MIN, 999999},   {5, 0, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    rig.Party.GoldAmount = c.before;
    rig.Run(MakeScript({{10310, 0, "", {c.take, 0, c.amount}}}));
    EXPECT_EQ(rig.Party.Gold(), c.after) << c.before << " " << c.take << " " << c.amount;
  }
  ScriptRig rig;
  rig.System.SetVariable(3, 70);
  // Operand selector 1 reads the amount from variable 3.
  rig.Run(MakeScript({{10310, 0, "", {0, 1, 3}}}));
  EXPECT_EQ(rig.Party.Gold(), 70);
}

TEST(ScripterGameData, ItemsStayWithinNinetyNineAndTheDatabase) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> lines;
    std::map<int, int> held;
  };
  // Each line gives add (0) or remove (1), then the item selector and id, then the count selector
  // and count. Selector 1 reads a variable, so the last case adds variable 9's 4 of the item whose
  // id is in variable 8, item 3.
  const Case cases[] = {
      {"100 added to 50", {{0, 0, 2, 0, 50}, {0, 0, 2, 0, 100}}, {{2, 99}}},
      {"60 then 50", {{0, 0, 2, 0, 60}, {0, 0, 2, 0, 50}}, {{2, 99}}},
      {"removing more than held", {{0, 0, 2, 0, 5}, {1, 0, 2, 0, 200}}, {}},
      {"removing some", {{0, 0, 2, 0, 5}, {1, 0, 2, 0, 2}}, {{2, 3}}},
      {"kept in item order", {{0, 0, 3, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 2, 0, 1}}, {{1, 1}, {2, 1}, {3, 1}}},
      {"item 0", {{0, 0, 0, 0, 5}}, {}},
      {"a count of 0 or less", {{0, 0, 2, 0, 0}, {0, 0, 2, 0, -4}}, {}},
      {"an item the database lacks", {{0, 0, 77, 0, 5}}, {}},
      {"item and count from variables", {{0, 1, 8, 1, 9}}, {{3, 4}}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    for (int id = 1; id <= 3; ++id) rig.AddItem(id);
    rig.System.SetVariable(8, 3);
    rig.System.SetVariable(9, 4);
    TKelEventScriptList script;
    for (const auto& params : c.lines) {
      TKelEventScriptLine& line = script.AddLine();
      line.Code = 10320;
      line.Params = params;
    }
    // A trailing empty line ends the script after the item lines.
    script.AddLine();
    rig.Run(script);
    std::map<int, int> held;
    for (int i = 0; i < rig.Party.ItemKinds(); ++i) held[rig.Party.ItemIdAt(i)] = rig.Party.ItemCountAt(i);
    EXPECT_EQ(held, c.held) << c.what;
    EXPECT_TRUE(std::is_sorted(rig.Party.ItemIds.begin(), rig.Party.ItemIds.end())) << c.what;
    // Every item line refreshes once, even when it changes nothing, as with item 0.
    EXPECT_EQ(rig.Host.Refreshes, static_cast<int>(c.lines.size())) << c.what;
  }
}

TEST(ScripterGameData, PartyMembersJoinAndLeave) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> lines;
    std::vector<std::int32_t> members;
  };
  const Case cases[] = {
      {"joins at the end", {{0, 0, 3}}, {1, 2, 3}},
      {"never twice", {{0, 0, 2}}, {1, 2}},
      {"a fifth is refused", {{0, 0, 3}, {0, 0, 4}, {0, 0, 5}}, {1, 2, 3, 4}},
      {"later members move up", {{0, 0, 3}, {1, 0, 1}}, {2, 3}},
      {"leaving when not a member", {{1, 0, 4}}, {1, 2}},
      {"the hero from a variable", {{0, 1, 9}}, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    ScriptRig rig;
    for (int id = 1; id <= 5; ++id) rig.AddHero(id);
    // The party starts as heroes 1 and 2; variable 9 names hero 4 for the variable case.
    rig.StartGame({1, 2});
    rig.System.SetVariable(9, 4);
    TKelEventScriptList script;
    for (const auto& params : c.lines) {
      TKelEventScriptLine& line = script.AddLine();
      line.Code = 10330;
      line.Params = params;
    }
    script.AddLine();
    rig.Run(script);
    EXPECT_EQ(rig.Party.Members, c.members) << c.what;
    const int lines = static_cast<int>(c.lines.size());
    // Each change: the leader's graphic, the pages, and the game-over rule on the map.
    EXPECT_EQ(rig.Host.GraphicRefreshes, lines) << c.what;
    EXPECT_EQ(rig.Host.Refreshes, lines) << c.what;
    EXPECT_EQ(rig.Host.GameOverChecks, lines) << c.what;
  }

  ScriptRig rig;
  rig.AddHero(1);
  rig.StartGame();
  // Hero 9 is missing from the database, so the join throws.
  rig.Scripter.StartScript(0, MakeScript({{10330, 0, "", {0, 0, 9}}}));
  EXPECT_THROW(rig.Scripter.Step(), EKelInvalid);

  // Away from the map (a battle's interpreter) the battle decides defeat.
  ScriptRig battle;
  battle.AddHero(1);
  battle.StartGame({1});
  // In the battle scene the map's game-over check is not made.
  battle.System.SceneId = scBattle;
  battle.Scripter.StartScript(0, MakeScript({{10330, 0, "", {1, 0, 1}}}));
  battle.Scripter.Step();
  EXPECT_EQ(battle.Host.GameOverChecks, 0);
}

TEST(ScripterGameData, TheStateDumpShowsTheTimerCountersAndTouchedHeroes) {
  ScriptRig rig;
  OperandWorld world(rig);
  // StartGame({1}) resets the party to hero 1 alone, so hero 3 never joins and hero 2 is left out.
  rig.AddHero(3);
  rig.StartGame({1});
  rig.Run(MakeScript({{10430, 0, "", {1, 3, 0, 2, 0, 6}}, {10620, 0, "Sage", {3}}, {10230, 0, "", {0, 0, 90}},
                      {10230, 0, "", {1, 0, 0, 1, 1}}}));
  nlohmann::json state;
  rig.Party.DumpState(state);
  const nlohmann::json& party = state["PartyInfo"];
  // 90 s gives 90 * 60 + 59 = 5459 frames.
  EXPECT_EQ(party["TimerFrames"], 5459);
  EXPECT_EQ(party["TimerRunning"], true);
  EXPECT_EQ(party["TimerVisible"], true);
  EXPECT_EQ(party["TimerInBattle"], true);
  for (const char* counter : {"BattleCount", "VictoryCount", "DefeatCount", "EscapeCount"})
    EXPECT_TRUE(party.contains(counter)) << counter;
  const nlohmann::json& member = party["Members"][0];
  for (const char* field : {"Title", "States", "Skills", "Equipment", "MaxHpPlus", "AgilityPlus"})
    EXPECT_TRUE(member.contains(field)) << field;
  // Hero 3 never joined but a script changed it; hero 2 was left alone.
  ASSERT_TRUE(state["Heroes"].contains("3"));
  // Both values come from the script lines above, which changed hero 3 outside the party.
  EXPECT_EQ(state["Heroes"]["3"]["AttackPlus"], 6);
  EXPECT_EQ(state["Heroes"]["3"]["Title"], "Sage");
  EXPECT_FALSE(state["Heroes"].contains("2"));
}

}  // namespace
