// Saving survives the process being killed at any moment: after every kill
// the slot loads, as the last save that finished or the one under way.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "state/LGD_SaveData.h"

namespace {

constexpr int kRounds = 200;
constexpr int kCounter = 300;  // the variable each save numbers itself in

// Saves again and again, telling the parent the number of each finished save.
[[noreturn]] void SaveForever(TKelgSaveData& game, int first, int report) {
  for (int value = first;; ++value) {
    game.System.SetVariable(kCounter, value);
    if (game.Save(1) != TKelSaveResult::Saved) _exit(2);
    if (write(report, &value, sizeof value) != sizeof value) _exit(3);
  }
}

// The number of the last save the child reported; `none` when it reported none.
int LastReported(int report, int none) {
  int value = none, read = 0;
  while (::read(report, &read, sizeof read) == sizeof read) value = read;
  return value;
}

}  // namespace

TEST(SaveKill, AfterAKillAtAnyMomentTheSlotLoadsTheLastSaveOrTheOneUnderWay) {
  ScratchGame copy;
  DemoProgram demo(copy.Folder);
  TKelgSaveData& game = demo.Game();
  game.NewGame();
  game.System.SetVariable(kCounter, 0);
  const auto timed = std::chrono::steady_clock::now();
  ASSERT_EQ(game.Save(1), TKelSaveResult::Saved);
  // Kills spread over about three saves' time: before, inside and between them.
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed);
  const long spread = std::max<long>(3 * saveTime.count(), 300);
  std::mt19937 random(20240518);
  int known = 0, cutMidWrite = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe[0]);
      SaveForever(game, known + 1, pipe[1]);
    }
    close(pipe[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself: " << WEXITSTATUS(status);
    const int reported = LastReported(pipe[0], known);
    close(pipe[0]);
    cutMidWrite += std::filesystem::exists(copy.Folder / "Save01.ksd.tmp") ? 1 : 0;

    ASSERT_TRUE(game.Load(1)) << "round " << round << ": " << game.LastError;
    const int found = game.System.Variable(kCounter);
    ASSERT_TRUE(found == reported || found == reported + 1)
        << "round " << round << ": the slot holds save " << found << ", the last finished was " << reported;
    known = found;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("KilledWhileWriting", cutMidWrite);
  RecordProperty("Saves", known);
  std::printf("%d kills in %.1f s (a save takes %ld us), %d saves, %d while the temporary file was open\n", kRounds,
              seconds, static_cast<long>(saveTime.count()), known, cutMidWrite);
}
