#include <gtest/gtest.h>

#include "common/Replay.h"

namespace {

int Count(const ReplayRun& run, const std::string& call) {
  int count = 0;
  for (const std::string& heard : run.soundCalls) count += heard == call;
  return count;
}

// Into the house and up to the host, who asks before his free rest.
const std::string kAskTheHost = "385 Return\n520 Down 64\n720 Up 56\n800 Return\n";

// Taking his offer: the field scene's inn fades the music and the screen,
// then the stay branch speaks.
TEST(InnReplay, AFreeRestRunsTheInnThenTheStayBranch) {
  const std::string keys = kAskTheHost + "860 Return\n";
  const ReplayRun asked = Replay(850, keys);
  ASSERT_EQ(asked.error, "");
  EXPECT_EQ(asked.state["MessageWindow"]["Lines"],
            (nlohmann::json{"Make yourself at home. Rest a while?", "  Rest", "  Not now"}));
  // The title's new game faded its music once already.
  EXPECT_EQ(Count(asked, "MelvoxFadeOutMusic(800)"), 1);

  const ReplayRun rested = Replay(1000, keys);
  EXPECT_EQ(Count(rested, "MelvoxFadeOutMusic(800)"), 2);
  EXPECT_EQ(rested.state["MessageWindow"]["Lines"][0], "Good morning! You look rested.");
}

// Declining: no rest, no fade, and he bids the party come again.
TEST(InnReplay, DecliningTheHostLeavesTheMusicPlaying) {
  const ReplayRun declined = Replay(1000, kAskTheHost + "850 Down\n860 Return\n");
  ASSERT_EQ(declined.error, "");
  EXPECT_EQ(Count(declined, "MelvoxFadeOutMusic(800)"), 1);
  EXPECT_EQ(declined.state["MessageWindow"]["Lines"][0], "Come again.");
  EXPECT_EQ(declined.state["CurrentMusic"]["Name"], "House");
}

// Through the square's west gap to the town and its innkeeper: his beds cost
// 10 G, which the new party lacks, so staying is refused with the buzzer and
// only leaving closes the window.
TEST(InnReplay, TheTownInnAsksItsPriceAndRefusesAnEmptyPurse) {
  const std::string keys =
      "385 Return\n520 Down 8\n540 Left 88\n720 Up 8\n740 Left 150\n1000 Up 48\n1060 Right 184\n1260 Down 40\n"
      "1310 Left 24\n1340 Left\n1350 Return\n1420 Return\n";
  const ReplayRun asked = Replay(1470, keys);
  ASSERT_EQ(asked.error, "");
  EXPECT_EQ(asked.state["Party"]["MapId"], 3);
  EXPECT_EQ(asked.state["CurrentMusic"]["Name"], "Town");
  EXPECT_EQ(asked.state["PartyInfo"]["Gold"], 0);
  EXPECT_EQ(asked.state["MessageWindow"]["Lines"],
            (nlohmann::json{"\\$Rest here for \x01" "10G.", "Stay the night?", "  \\C[3]Yes", "  \\C[0]No"}));
  EXPECT_TRUE(asked.Heard("Buzzer.wav"));

  const ReplayRun left = Replay(1600, keys + "1480 Down\n1490 Return\n");
  EXPECT_EQ(left.state["MessageWindow"]["Lines"][0], "Another time, then.");
  EXPECT_EQ(Count(left, "MelvoxFadeOutMusic(800)"), 1);  // no rest
}

}  // namespace
