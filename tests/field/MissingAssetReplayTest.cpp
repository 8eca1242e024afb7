// Test play names who asked for a file that is missing: an event page's
// character set names its map, event and page; outside test play the file
// alone is named.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Replay.h"
#include "common/ScratchGame.h"

namespace {

TEST(MissingAssetReplay, AnEventPagesCharacterSetNamesItsPageInTestPlay) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool placed;
  };
  const Case cases[] = {
      {"test play", {"TestPlay", "HideTitle", "Window"}, true},
      {"normal play", {"x", "x", "Window"}, false},
  };
  ScratchGame game;
  std::filesystem::remove(game.Folder / "CharSet" / "Animals.png");
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    // The title's New Game: after the logos in normal play, at once in test play without the title.
    const ReplayRun run = Replay(560, "60 Return\n385 Return\n", c.words, game.Folder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_NE(said.find("CharSet/Animals"), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(said.find("; asked for by Map0001.kmu event ") != std::string::npos, c.placed) << c.what << ": " << said;
    if (c.placed) {
      EXPECT_NE(said.find(" page 1"), std::string::npos) << said;
    }
  }
}

}  // namespace
