// Damaged game data, as an author's broken disk or an attacker would hand it
// over: a few hundred mutants of each demo data file, picture and a save
// (bit flips, overwritten bytes, truncations, huge and negative lengths, cut
// and doubled runs), each played by the real player headless (walking and
// talking, continuing from the save, or fighting the troop a monster picture
// belongs to) and checked by zartool.
// Every run must end with status 0 or with a message, never with a signal, a
// sanitizer report, a hang or a blow-up of memory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/FileAccess.h"
#include "common/Replay.h"
#include "data/LD_DataBase.h"
#include "data/LD_MapTree.h"
#include "state/LGD_SaveData.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = ZAR_BINARY_DIR "/demo";
const std::string kPlayer = ZAR_BINARY_DIR "/bin/zarplayer";
const std::string kTool = ZAR_BINARY_DIR "/bin/zartool";

#ifdef ZAR_SANITIZED
// Every run is several times slower under the sanitizers: fewer mutants, longer
// limits; memory is limited by ASAN_OPTIONS (hard_rss_limit_mb), as the
// sanitizers reserve more address space than any limit on it would allow.
// The counts keep a clean clone's whole test run well inside CI's time;
// `./dev sweep N` runs more.
constexpr int kDefaultMutants = 10;
constexpr auto kTimeLimit = std::chrono::seconds(120);
#else
constexpr int kDefaultMutants = 40;
constexpr auto kTimeLimit = std::chrono::seconds(30);
constexpr rlim_t kMemoryLimitMb = 2048;
#endif
constexpr int kFrames = 420;

// Through the title at once (test play shows no logos), then walking and talking.
constexpr const char* kWalk =
    "250 Up 20\n280 Left 24\n310 Space\n320 Enter\n330 Enter\n340 Enter\n"
    "350 Down 20\n375 Right 30\n410 Enter\n";
const std::string kNewGameKeys = std::string("100 Enter\n") + kWalk;
// "Continue", then the first slot on the load screen.
const std::string kContinueKeys = std::string("100 Down\n105 Enter\n130 Enter\n") + kWalk;
// In a test battle, Enter on a steady beat: fight, attack, choose the target.
std::string BattleKeys() {
  std::string keys;
  for (int frame = 60; frame < kFrames; frame += 20) keys += std::to_string(frame) + " Enter\n";
  return keys;
}

// The save every mutant of "Save01.ksd" starts from: a new game of the demo.
constexpr const char* kSaveFile = "Save01.ksd";
void WriteDemoSave(const fs::path& game) {
  DemoProgram demo(game);
  TKelgSaveData& save = demo.Game();
  save.NewGame();
  WriteFileReplacing(game / kSaveFile, save.EncodeSave(true));
}

// A monster's picture is read only in battle: the first troop it is in.
int TroopShowing(const fs::path& game, const std::string& picture) {
  TKelDataBase database;
  database.Load(game);
  for (int t = 0; t < database.KelMonGroup.Count(); ++t) {
    const TKelMonGroupItem& troop = *database.KelMonGroup.ItemAt(t);
    for (int m = 0; m < troop.Members.Count(); ++m) {
      const TKelMonsterItem* monster = database.KelMonster.Find(troop.Members.ItemAt(m)->MonsterId);
      if (monster != nullptr && monster->GraphicName == picture) return troop.Key;
    }
  }
  return 0;
}

int MutantsPerFile() {
  const char* wanted = std::getenv("ZARKIT_SWEEP_MUTANTS");
  return wanted != nullptr ? std::max(1, std::atoi(wanted)) : kDefaultMutants;
}

struct TRunResult {
  enum class End { Exited, Signalled, TimedOut } how = End::Exited;
  int code = 0;  // the exit status or the signal
  std::string output;
};

// Runs a program with a time limit and, without the sanitizers, a limit on
// its address space; its output and errors come back together.
TRunResult RunLimited(const std::vector<std::string>& arguments, const fs::path& outputFile) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
#ifndef ZAR_SANITIZED
    const rlimit memory{kMemoryLimitMb << 20, kMemoryLimitMb << 20};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  TRunResult result;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  for (;;) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      result.how = TRunResult::End::TimedOut;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (result.how != TRunResult::End::TimedOut) {
    result.how = WIFSIGNALED(status) ? TRunResult::End::Signalled : TRunResult::End::Exited;
    result.code = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
  }
  result.output = ReadRegularTextFile(outputFile, kMaxDataFileBytes);
  return result;
}

// Why a run is not a clean end; empty when it is one. A clean end is status
// 0, or status 1 with a message that starts with the program's name (when
// the program names itself: zartool check lists problems as its output).
std::string Fault(const TRunResult& run, const std::string& program) {
  if (run.how == TRunResult::End::TimedOut) return "hang (no end within the time limit)";
  if (run.how == TRunResult::End::Signalled) return "signal " + std::to_string(run.code);
  for (const char* report : {"Sanitizer", "runtime error:", "hard rss limit", "out of memory", "std::bad_alloc"})
    if (run.output.find(report) != std::string::npos) return std::string("report: ") + report;
  if (run.code == 0) return {};
  if (run.code != 1) return "exit status " + std::to_string(run.code);
  if (!program.empty() && run.output.find(program + ": ") == std::string::npos) return "an error without a message";
  return {};
}

// One damaged copy: the kinds of damage take turns, their places and sizes drawn.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, int index, std::mt19937& random) {
  if (bytes.empty()) return bytes;
  auto at = [&](std::size_t span = 1) {
    return std::uniform_int_distribution<std::size_t>(0, bytes.size() - std::min(span, bytes.size()))(random);
  };
  switch (index % 6) {
    case 0:  // a few flipped bits
      for (int i = 1 + static_cast<int>(random() % 8); i > 0; --i) bytes[at()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      break;
    case 1: {  // bytes overwritten with the values parsers trip on
      const std::uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x81, 0x01};
      for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i) bytes[at()] = values[random() % std::size(values)];
      break;
    }
    case 2:  // cut short
      bytes.resize(at());
      break;
    case 3: {  // a huge or negative length: BER numbers, 32-bit words either way round
      const std::vector<std::vector<std::uint8_t>> lengths = {
          {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF},
          {0x7F, 0xFF, 0xFF, 0xFF},       {0x80, 0x00, 0x00, 0x00},       {0x00, 0x00, 0x00, 0x00}};
      const auto& length = lengths[random() % lengths.size()];
      const std::size_t where = at(length.size());
      for (std::size_t i = 0; i < length.size() && where + i < bytes.size(); ++i) bytes[where + i] = length[i];
      break;
    }
    case 4: {  // a run cut out
      const std::size_t where = at(), count = std::min<std::size_t>(1 + random() % 64, bytes.size() - where);
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(where), bytes.begin() + static_cast<std::ptrdiff_t>(where + count));
      break;
    }
    default: {  // a run doubled
      const std::size_t where = at(), count = std::min<std::size_t>(1 + random() % 64, bytes.size() - where);
      const std::vector<std::uint8_t> run(bytes.begin() + static_cast<std::ptrdiff_t>(where),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(where + count));
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(where), run.begin(), run.end());
      break;
    }
  }
  return bytes;
}

// The demo's data files and pictures, as paths inside the game folder.
std::vector<std::string> SweptFiles() {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(kDemo, error), end; !error && it != end; it.increment(error)) {
    const std::string extension = it->path().extension().string();
    for (const char* kind : {".kdb", ".kmt", ".kmu", ".png", ".bmp", ".xyz"})
      if (extension == kind) files.push_back(it->path().lexically_relative(kDemo).string());
  }
  files.push_back(kSaveFile);
  std::sort(files.begin(), files.end());
  return files;
}

class MutationSweep : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    std::string name = GetParam();
    for (char& c : name)
      if (c == '/' || c == '.') c = '_';
    Work = fs::temp_directory_path() / ("zar-sweep-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(Work);
    fs::create_directories(Work);
    fs::copy(kDemo, Work / "game", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(Work); }
  fs::path Work;
};

TEST_P(MutationSweep, EveryMutantEndsCleanly) {
  const std::string file = GetParam();
  const fs::path game = Work / "game";
  // A map is only read when the party is on it: the game starts there.
  if (fs::path(file).extension() == ".kmu") {
    TKelMapTree tree;
    tree.Load(game);
    tree.StartPosition.PartyMapId = std::stoi(fs::path(file).stem().string().substr(3));
    tree.SaveToFile(game / "ZAR_RT.kmt");
  }
  // Which run reads the file: a new game walking and talking; continuing from
  // the save; a battle with the troop a monster picture shows. The database
  // is played both ways, as a battle reads much of it that the map does not.
  std::vector<std::vector<std::string>> runs;
  const std::vector<std::string> player = {kPlayer, "--headless", "--seed", "1", "--frames", std::to_string(kFrames), "--game", game.string()};
  auto addRun = [&](const std::string& name, const std::string& keys, std::initializer_list<std::string> words) {
    std::ofstream(Work / name) << keys;
    std::vector<std::string> run = player;
    run.insert(run.end(), {"--input", (Work / name).string()});
    run.insert(run.end(), words);
    runs.push_back(std::move(run));
  };
  const bool monster = fs::path(file).parent_path() == "Monster";
  if (file == kSaveFile) {
    WriteDemoSave(game);
    addRun("continue.txt", kContinueKeys, {"TestPlay"});
  } else if (!monster) {
    addRun("walk.txt", kNewGameKeys, {"TestPlay"});
  }
  if (monster || file == "ZAR_RT.kdb") {
    const int troop = monster ? TroopShowing(game, fs::path(file).stem().string()) : 1;
    ASSERT_NE(troop, 0) << "no troop shows " << file;
    addRun("battle.txt", BattleKeys(), {"BattleTest", "x", "Window", std::to_string(troop)});
  }
  const std::vector<std::uint8_t> original = ReadRegularFile(game / file, kMaxDataFileBytes);
  const int mutants = MutantsPerFile();
  std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>()(file)));
  int normal = 0, clean = 0, named = 0, checkMissed = 0;
  std::vector<std::string> faults;
  for (int i = 0; i < mutants; ++i) {
    const std::vector<std::uint8_t> mutant = Mutate(original, i, random);
    WriteFileReplacing(game / file, mutant);
    TRunResult play;
    for (const std::vector<std::string>& run : runs) {
      play = RunLimited(run, Work / "play.txt");
      if (play.how != TRunResult::End::Exited || play.code != 0) break;
    }
    const TRunResult check = RunLimited({kTool, "check", game.string(), "--package", (Work / "none").string()}, Work / "check.txt");
    std::string fault = Fault(play, "zarplayer");
    if (fault.empty()) {
      if (const std::string checkFault = Fault(check, ""); !checkFault.empty()) fault = "zartool check: " + checkFault;
    } else {
      fault = "zarplayer: " + fault;
    }
    if (!fault.empty()) {
      // Kept for a regression test: the mutant and what the run said.
      const fs::path kept = fs::path(ZAR_BINARY_DIR) / "sweep-faults" / (fs::path(file).filename().string() + "." + std::to_string(i));
      fs::create_directories(kept.parent_path());
      WriteFileReplacing(kept, mutant);
      faults.push_back(kept.string() + ": " + fault + "\n" + play.output.substr(0, 2000) + check.output.substr(0, 500));
      continue;
    }
    if (play.code == 0) {
      ++normal;
    } else {
      ++clean;
      if (play.output.find(fs::path(file).filename().string()) != std::string::npos) ++named;
      if (check.code == 0) ++checkMissed;
    }
  }
  WriteFileReplacing(game / file, original);
  // The figures for the record, one line a file.
  std::cout << "sweep " << file << ": " << mutants << " mutants, " << clean << " clean errors (" << named
            << " naming the file, " << checkMissed << " passed by zartool check), " << normal << " normal runs, "
            << faults.size() << " crashes, hangs or blow-ups\n";
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(DemoFiles, MutationSweep, ::testing::ValuesIn(SweptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
