/*
 * Tests the file helpers on real files in a temporary folder made for each test. ReadRegularFile
 * must refuse anything that is not a regular file within the size cap. WriteFileReplacing must
 * replace its target only after a complete write, go through the path TemporaryFileFor names, and
 * follow the umask. A full disk is imitated in a forked child under a file size limit, so the
 * limit never applies to the test process itself.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "data/FileAccess.h"

namespace fs = std::filesystem;

namespace {

class FileAccess : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart. remove_all first clears anything left by an earlier run that crashed.
    Dir = fs::temp_directory_path() / ("zar_files_" + std::to_string(::getpid()) + "_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// The message of the EKelFileError a read throws; empty when it reads.
std::string ReadProblem(const fs::path& path, std::size_t cap) {
  try {
    ReadRegularFile(path, cap);
  } catch (const EKelFileError& e) {
    // Every caught error is also checked to start with the path and ": ", so what() is always the
    // path followed by the Problem() text.
    EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": ", 0), 0u) << "the message starts with the path";
    return e.Problem();
  }
  return {};
}

TEST_F(FileAccess, OnlyRegularFilesWithinTheCapAreRead) {
  std::ofstream(Dir / "small") << "12345";
  ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(Dir / "folder");
  // A symlink to /dev/zero gives a path that opens and never ends, so only a check of the file
  // type can refuse it.
  fs::create_symlink("/dev/zero", Dir / "zero");

  EXPECT_EQ(ReadRegularFile(Dir / "small", 5), (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
  struct Case {
    fs::path path;
    std::size_t cap;
    const char* problem;
  };
  const Case cases[] = {
      {Dir / "small", 4, "the file is larger than 4 bytes (5 bytes)"},
      {Dir / "missing", 100, "cannot open the file (No such file or directory)"},
      {Dir / "pipe", 100, "is a pipe, not a file"},  // opening it must not wait for a writer
      {Dir / "folder", 100, "is a folder, not a file"},
      {Dir / "zero", 100, "is a device, not a file"},  // never read until memory runs out
  };
  for (const Case& c : cases) EXPECT_EQ(ReadProblem(c.path, c.cap), c.problem) << c.path;
}

TEST_F(FileAccess, AWriteReplacesTheFileOnlyWhenEveryByteIsWritten) {
  const fs::path target = Dir / "out.bin";
  std::ofstream(target) << "old";
  WriteFileReplacing(target, std::string_view("new contents"));
  EXPECT_EQ(ReadRegularTextFile(target, 100), "new contents");

  // A file size limit stands in for a full disk: the write fails part-way.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ is ignored so that going over the limit makes the write call fail instead of killing
    // the child. With 4096 bytes allowed, the 100000-byte write fails part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileReplacing(target, std::string(100000, 'x'));
    } catch (const EKelFileError& e) {
      // The child reports through its exit status: 3 for an error naming the target and the failed
      // write, 4 for any other message, 0 if no error was thrown. _exit leaves the child without
      // returning into gtest.
      const bool named = std::string(e.what()).rfind(target.string() + ": cannot write the file", 0) == 0;
      ::_exit(named ? 3 : 4);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "a failed write is an error naming the file";
  EXPECT_EQ(ReadRegularTextFile(target, 100), "new contents") << "the old file stays whole";
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "no temporary file is left";

  EXPECT_THROW(WriteFileReplacing(Dir / "no" / "such" / "folder.bin", std::string_view("x")), EKelFileError);
}

TEST_F(FileAccess, AWriteCutShortByAKillLeavesOnlyItsTemporaryFileWhichTheNextWriteTakesOver) {
  const fs::path target = Dir / "state.json";
  std::ofstream(target) << "old";
  // The leftover sits at the exact temporary path, so the next write must take it over rather than
  // fail on finding it there.
  std::ofstream(TemporaryFileFor(target)) << "half a wri";  // what a kill mid-write leaves
  WriteFileReplacing(target, std::string_view("whole"), TFileDurability::OnDisk);
  EXPECT_EQ(ReadRegularTextFile(target, 100), "whole");
  EXPECT_FALSE(fs::exists(TemporaryFileFor(target)));

  // The temporary name taken by a folder: the error names both, the target stays.
  fs::create_directory(TemporaryFileFor(target));
  try {
    WriteFileReplacing(target, std::string_view("new"));
    ADD_FAILURE() << "no error";
  } catch (const EKelFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(target.string() + ": cannot create the temporary file " +
                                              TemporaryFileFor(target).string(), 0), 0u) << e.what();
  }
  EXPECT_EQ(ReadRegularTextFile(target, 100), "whole");
}

TEST_F(FileAccess, NewFilesFollowTheUmask) {
  // umask returns the old mask, and it is restored right away so later tests keep the process
  // mask. Under 022, the new file must come out rw-r--r--.
  const mode_t old = ::umask(022);
  WriteFileReplacing(Dir / "a", std::string_view("x"));
  ::umask(old);
  EXPECT_EQ(fs::status(Dir / "a").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
