// The quest's own rules, played in test play from where each one is met: the
// island's sun levers only count in the day's order, its gate follows them,
// and the meadow's channel lets no boat through while the warden is awake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Replay.h"

namespace {

// A new game in test play at (x, y) of the map with the given switches on;
// the title's "New Game" at frame 60, the map shown and walkable from 200.
ReplayRun PlayFrom(int mapId, int x, int y, const std::vector<int>& switches, std::uint64_t frames,
                   const std::string& keys) {
  TKelLaunchOptions options;
  options.headless = true;
  options.frameLimit = frames;
  options.seed = 1;
  options.positional = {"TestPlay", "HideTitle", "Window"};
  options.testStart.MapId = mapId;
  options.testStart.X = x;
  options.testStart.Y = y;
  for (int id : switches) options.testStart.Switches.emplace_back(id, true);
  return RunReplay("60 Return\n" + keys, options);
}

// The dump lists switches up to the last one ever set.
int Switch(const ReplayRun& run, int id) {
  const auto& switches = run.state["Switches"];
  return static_cast<std::size_t>(id) <= switches.size() ? switches[id - 1].get<int>() : 0;
}
std::string FirstLine(const ReplayRun& run) {
  const auto& lines = run.state["MessageWindow"]["Lines"];
  return lines.empty() ? std::string() : lines[0].get<std::string>();
}

// The noon lever stands below (16, 11), the sunset lever above (11, 8).
TEST(QuestReplay, TheSunLeversCountOnlyInTheDaysOrder) {
  struct Case {
    const char* what;
    int x, y;
    const char* face;
    std::vector<int> before;
    std::vector<int> on, off;
    const char* says;
  };
  const Case cases[] = {
      {"noon first", 16, 11, "Down", {}, {}, {801, 802, 803, 804}, "...and it springs back with a clang."},
      {"noon after sunrise", 16, 11, "Down", {801}, {801, 802}, {803, 804}, "Clunk! A second bolt slides."},
      {"sunset after sunrise alone", 11, 8, "Up", {801}, {}, {801, 802, 803, 804},
       "...and it springs back with a clang."},
      {"sunset last", 11, 8, "Up", {801, 802}, {801, 802, 803, 804}, {},
       "Clunk! With a rumble the iron grille of the"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Face the lever, pull it, and read on past its plate to what it does.
    const std::string keys = std::string("200 ") + c.face + "\n230 Return\n330 Return\n";
    const ReplayRun run = PlayFrom(2, c.x, c.y, c.before, 420, keys);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(FirstLine(run), c.says);
    for (int id : c.on) EXPECT_EQ(Switch(run, id), 1) << id;
    for (int id : c.off) EXPECT_EQ(Switch(run, id), 0) << id;
  }
}

TEST(QuestReplay, TheGardenGateBarsTheWayUntilTheLeversHaveOpenedIt) {
  // From the path below the gate at (16, 9), three steps up towards the chest.
  const ReplayRun barred = PlayFrom(2, 16, 10, {}, 300, "200 Up 24\n");
  ASSERT_EQ(barred.error, "");
  EXPECT_EQ(barred.state["Party"]["Y"], 10);
  const ReplayRun open = PlayFrom(2, 16, 10, {804}, 300, "200 Up 24\n");
  EXPECT_EQ(open.state["Party"]["Y"], 8);  // through the gate, up to the chest
}

TEST(QuestReplay, TheChannelTurnsTheBoatBackWhileTheWardenIsAwake) {
  // Aboard the boat at (12, 7), two cells down and east into the channel at (18, 9).
  const std::string keys = "200 Right\n230 Return\n300 Down 16\n360 Right 48\n";
  const ReplayRun churning = PlayFrom(5, 11, 7, {}, 520, keys);
  ASSERT_EQ(churning.error, "");
  EXPECT_EQ(churning.state["Party"]["MapId"], 5);
  EXPECT_EQ(churning.state["Party"]["X"], 17);
  EXPECT_EQ(churning.state["Party"]["VehicleType"], 1);
  EXPECT_EQ(FirstLine(churning), "The channel churns with foam. No boat gets");

  const ReplayRun calm = PlayFrom(5, 11, 7, {600}, 620, keys + "520 Return\n");
  EXPECT_EQ(calm.state["Party"]["MapId"], 2);
  EXPECT_EQ(calm.state["Party"]["X"], 3);
  EXPECT_EQ(calm.state["Party"]["VehicleType"], 0);
  EXPECT_EQ(calm.state["Boat"]["MapId"], 2);
}

}  // namespace
