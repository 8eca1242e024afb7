// A game in a Western code page: the demo's house in French, stored in
// CP1252, played by the real player. Its accented letters must draw as
// letters, and the dump must show them as UTF-8.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Replay.h"
#include "data/CodePage.h"

namespace {

std::filesystem::path WesternGame() { return ZAR_BINARY_DIR "/demo-western"; }

// New game, one step up to face the host, and a word with him.
const std::string kAskTheHost = "385 Return\n520 Up\n560 Return\n";

TEST(WesternGame, TheHostSpeaksFrenchWithItsAccents) {
  const ReplayRun run = Replay(640, kAskTheHost, {"x", "x", "Window"}, WesternGame());
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.state["Party"]["MapId"], 4);
  EXPECT_EQ(run.state["MessageWindow"]["Lines"],
            (nlohmann::json{"Faites comme chez vous. Un peu de repos ?", "Ça réchauffe le cœur !", "  Se reposer",
                            "  Pas maintenant"}));
  Review(run, "western_host");
  EXPECT_EQ(BoardHash(run.board), 0x6f563c51e8c3223dull);  // the question and its choices, every accent in place

  // The next game chooses its own: the demo is CP932 again.
  Replay(30, "");
  EXPECT_EQ(GameCodePage().Name(), "CP932");
}

// --encoding comes before the game's own Encoding: read as Japanese, the
// accented French bytes turn into other characters.
TEST(WesternGame, TheCommandLinesEncodingComesFirst) {
  const std::string dump = "/tmp/zar_western_" + std::to_string(::getpid()) + ".json";
  const std::string keys = "/tmp/zar_western_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(keys) << kAskTheHost;
  const std::string command = std::string(ZAR_BINARY_DIR "/bin/zarplayer") + " --headless --frames 640 --game " +
                              WesternGame().string() + " --input " + keys + " --dump-state " + dump +
                              " --encoding CP932 x x Window";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  std::remove(dump.c_str());
  std::remove(keys.c_str());
  EXPECT_EQ(state["MessageWindow"]["Lines"][0], "Faites comme chez vous. Un peu de repos ?");
  EXPECT_NE(state["MessageWindow"]["Lines"][1], "Ça réchauffe le cœur !") << state["MessageWindow"];
}

}  // namespace
