#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/VantraPng.h"
#include "screens/MenuReplay.h"

namespace {

TEST(MenuReplay, Explore) {
  const char* keys = std::getenv("KEYS");
  const char* frames = std::getenv("FRAMES");
  if (keys == nullptr) GTEST_SKIP();
  std::string script = keys;
  for (char& c : script) if (c == ';') c = '\n';
  const ReplayRun run = MenuReplay(std::stoull(frames), script);
  std::printf("error: %s\n%s\n", run.error.c_str(), run.state.dump().c_str());
  for (const auto& s : run.soundCalls) std::printf("%s\n", s.c_str());
  WriteBoardPng(run.board, "/tmp/menu/explore.png");
}

}  // namespace
