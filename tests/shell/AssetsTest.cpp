/*
 * These tests check how asset names are resolved against a game folder and a run-time package
 * folder: folder priority, extension order, case-insensitive and CP932-converted matching, and
 * refusal of names that would leave the game folder. They also check that missing, refused and
 * unreadable assets are reported once each through the problem log, per asking place. Further
 * tests check how game and package folders are validated, how the package folder is chosen and
 * described, the ini flags, where saves go, and the RIFF header check. Each test works under its
 * own temporary root, which is removed before and after the test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics/VantraSheet.h"
#include "shell/Assets.h"

namespace fs = std::filesystem;

namespace {

// The root is named by process id and test name, so concurrent runs and tests never share files.
// The folders are only paths until Touch creates something inside them.
class AssetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("zar_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes anything left over from an earlier run that stopped before TearDown.
    fs::remove_all(root);
    folders = {root / "game", root / "package"};
  }
  void TearDown() override { fs::remove_all(root); }

  static void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The single byte "x" is no valid picture, which the unreadable-picture test relies on.
    std::ofstream(path) << "x";
  }
  std::string Find(std::string_view name, std::string_view folder = "CharSet") const {
    return FindAsset(folders, name, folder, kImageExtensions);
  }

  fs::path root;
  AssetFolders folders;
};

TEST_F(AssetsTest, GameFolderWinsForEveryExtensionThenExtensionOrder) {
  Touch(folders.game / "CharSet" / "Hero.xyz");
  Touch(folders.package / "CharSet" / "Hero.bmp");
  // The game folder wins even with its last extension, .xyz, over the package's first, .bmp.
  // Extension order applies only within one folder.
  EXPECT_EQ(Find("Hero"), (folders.game / "CharSet" / "Hero.xyz").string());

  Touch(folders.game / "CharSet" / "Hero.png");
  Touch(folders.game / "CharSet" / "Hero.bmp");
  // With .bmp, .png and .xyz all in the game folder, .bmp is returned, following the order the
  // missing-file messages list.
  EXPECT_EQ(Find("Hero"), (folders.game / "CharSet" / "Hero.bmp").string());

  Touch(folders.package / "CharSet" / "Slime.png");
  // Only when the game folder lacks the name does the look-up fall back to the package.
  EXPECT_EQ(Find("Slime"), (folders.package / "CharSet" / "Slime.png").string());
}

TEST_F(AssetsTest, NamesMatchIgnoringCaseAndAfterCp932Conversion) {
  // Both the asset folder name and the file name differ in case from what is asked, and the file
  // is still found.
  Touch(folders.game / "charset" / "HERO.PNG");
  EXPECT_EQ(Find("Hero"), (folders.game / "charset" / "HERO.PNG").string());

  // 勇者 in Shift-JIS; the file on disk is named in UTF-8.
  Touch(folders.game / "charset" / "勇者.png");
  EXPECT_EQ(Find("\x97\x45\x8E\xD2"), (folders.game / "charset" / "勇者.png").string());

  // ソ has 0x5C as its trail byte: it is no folder separator.
  Touch(folders.game / "charset" / "ソ.png");
  EXPECT_EQ(Find("\x83\x5C"), (folders.game / "charset" / "ソ.png").string());

  // A file named by the raw bytes is found too.
  Touch(folders.game / "charset" / std::string("\x96\xBC.png"));
  // When no converted name matches, a file named with the exact bytes asked for is also accepted.
  EXPECT_EQ(Find("\x96\xBC"), (folders.game / "charset" / std::string("\x96\xBC.png")).string());
}

TEST_F(AssetsTest, BackslashSeparatesSubFolders) {
  Touch(folders.game / "Picture" / "Town" / "Sign.png");
  // Each backslash-separated part is matched case-insensitively as its own folder level.
  EXPECT_EQ(Find("town\\sign", "Picture"), (folders.game / "Picture" / "Town" / "Sign.png").string());
}

TEST_F(AssetsTest, UnsafeOrMissingNamesAreNeverLookedUp) {
  Touch(folders.game / "secret.png");
  Touch(folders.game / "CharSet" / "Hero.png");
  const char* refused[] = {"", "..\\secret", "../secret", "a\\..\\..\\secret", "\\etc\\passwd", "/etc/passwd",
                           "C:\\secret", "Hero\\", "Missing"};
  // Refused names include the empty name, parent steps with either separator, absolute paths, a
  // drive prefix and a trailing separator. "Missing" is allowed but absent, so it also gives "".
  for (const char* name : refused) EXPECT_EQ(Find(name), "") << name;
}

TEST_F(AssetsTest, MissingAndRefusedNamesAreReportedOnceInUtf8) {
  std::vector<std::string> lines;
  folders.problems = std::make_shared<TKelProblemLog>([&](const std::string& line) { lines.push_back(line); });
  Touch(folders.game / "CharSet" / "Hero.png");
  const std::string game = folders.game.string(), package = folders.package.string();

  // Every look-up runs twice, and the expected list below has each problem once, so repeats are
  // silent.
  for (int i = 0; i < 2; ++i) {
    // Found, so nothing is logged for it.
    Find("Hero");
    Find("\x97\x45\x8E\xD2");  // 勇者, found nowhere
    Find("..\\secret");
    FindAsset(folders, "Bell", "Sound", kSoundExtensions);
    // A byte that converts to no CP932 character is written as the escape \x80 in the message.
    FindAsset(folders, "\x80x", "Music", kMusicExtensions);  // no CP932 character
    // The final false marks the asset optional: its absence is not reported.
    FindAsset(folders, "Optional", "Font", kImageExtensions, false);
  }
  const std::vector<std::string> expected = {
      "missing picture CharSet/勇者: no .bmp, .png or .xyz in the game folder " + game + " or the run-time package " + package,
      "refused the picture name \"..\\secret\" in CharSet: names may not leave the game folder",
      "missing sound effect Sound/Bell: no .wav in the game folder " + game + " or the run-time package " + package,
      "missing music Music/\\x80x: no .mid or .wav in the game folder " + game + " or the run-time package " + package,
  };
  EXPECT_EQ(lines, expected);

  // With no package folder, the text ends with "(no run-time package)" instead of naming one.
  folders.package.clear();
  EXPECT_EQ(AssetProblemText(folders, "Slime", "Monster", kImageExtensions),
            "missing picture Monster/Slime: no .bmp, .png or .xyz in the game folder " + game + " (no run-time package)");
}

TEST_F(AssetsTest, ThePlaceThatAskedIsNamedOncePerPlace) {
  std::vector<std::string> lines;
  folders.problems = std::make_shared<TKelProblemLog>([&](const std::string& line) { lines.push_back(line); });
  const std::string missing = AssetProblemText(folders, "Bell", "Sound", kSoundExtensions);
  // The same place twice logs once, a new place logs again, and the empty place logs the bare
  // message, so repeats are judged per place and problem.
  for (const char* place : {"Map0001.kmu event 2 page 1 line 3", "Map0001.kmu event 2 page 1 line 3",
                            "ZAR_RT.kdb common event 4 line 1", ""}) {
    folders.problems->SetPlace(place);
    FindAsset(folders, "Bell", "Sound", kSoundExtensions);
  }
  const std::vector<std::string> expected = {
      missing + "; asked for by Map0001.kmu event 2 page 1 line 3",
      missing + "; asked for by ZAR_RT.kdb common event 4 line 1",
      missing,
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(AssetsTest, APictureThatCannotBeReadIsReportedOnceWithItsPath) {
  std::vector<std::string> lines;
  folders.problems = std::make_shared<TKelProblemLog>([&](const std::string& line) { lines.push_back(line); });
  Touch(folders.game / "Monster" / "Slime.png");  // one byte: no picture
  const std::string path = Find("Slime", "Monster");
  TVantraSheet sheet;
  // An unreadable picture neither throws nor is reported twice.
  for (int i = 0; i < 2; ++i) EXPECT_NO_THROW(LoadPictureAsset(sheet, folders, path));
  // An empty path means the look-up already reported the asset, so loading logs nothing more.
  LoadPictureAsset(sheet, folders, "");  // nothing found: reported by the look-up, not here
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("cannot read the picture " + path + ": ", 0), 0u) << lines[0];
  // The first and last positions of the path are equal, so the path appears only once in the line.
  EXPECT_EQ(lines[0].find(path), lines[0].rfind(path)) << "the path once: " << lines[0];
}

TEST_F(AssetsTest, AFolderThatIsNoGameSaysWhy) {
  fs::create_directories(root / "empty");
  Touch(root / "file");
  Touch(root / "nodatabase" / "readme.txt");
  Touch(root / "notree" / "ZAR_RT.kdb");
  Touch(root / "game" / "ZAR_RT.kdb");
  Touch(root / "game" / "ZAR_RT.kmt");
  // A folder named ZAR_RT.kdb does not count as the database file.
  fs::create_directories(root / "folderdb" / "ZAR_RT.kdb");
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"missing", "the folder does not exist"},
      {"file", "it is a file, not a folder"},
      {"empty", "the folder is empty"},
      {"nodatabase", "ZAR_RT.kdb is missing"},
      {"notree", "ZAR_RT.kmt is missing"},
      {"folderdb", "ZAR_RT.kdb is missing"},
      {"game", std::nullopt},
  };
  // Checks run in order: existence, not a file, not empty, database present, then the .kmt file. A
  // sound folder gives nullopt.
  for (const auto& [name, problem] : cases) EXPECT_EQ(GameFolderProblem(root / name), problem) << name;
}

TEST_F(AssetsTest, APackageFolderThatIsNamedButMissingSaysWhereItWasNamed) {
  Touch(root / "file");
  fs::create_directories(root / "package");
  EXPECT_EQ(PackageFolderProblem({root / "nowhere", "ZARKIT_PACKAGE"}),
            "the run-time package folder " + (root / "nowhere").string() + " (named by ZARKIT_PACKAGE) does not exist");
  EXPECT_EQ(PackageFolderProblem({root / "file", "--package"}),
            "the run-time package folder " + (root / "file").string() + " (named by --package) is not a folder");
  EXPECT_EQ(PackageFolderProblem({root / "package", "--package"}), std::nullopt);
  // An empty setting is no problem: no package folder is simply used.
  EXPECT_EQ(PackageFolderProblem({}), std::nullopt);

  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  unsetenv("ZARKIT_PACKAGE");
  Touch(root / "config" / "zarkit" / "zarkit.ini");
  std::ofstream(root / "config" / "zarkit" / "zarkit.ini") << "[ZAR_RT]\nRuntimePackagePath=/opt/pkg\n";
  // When only the config file names the package, Source names the key and the ini file's path.
  EXPECT_EQ(ReadPackageSetting(std::nullopt).Source, "RuntimePackagePath in " + (root / "config/zarkit/zarkit.ini").string());
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(AssetsTest, NoPackageFolderSkipsThePackageStep) {
  folders.package.clear();
  EXPECT_EQ(Find("Hero"), "");
}

TEST_F(AssetsTest, FullPackageFlagAndTitleFromTheIni) {
  fs::create_directories(folders.game);
  EXPECT_FALSE(IsFullPackage(folders.game));
  EXPECT_EQ(ReadGameTitle(folders.game), "Untitled");
  // Section and key names match case-insensitively, CRLF line ends and spaces around "=" are
  // accepted, and a missing GameTitle reads as "Untitled".
  std::ofstream(folders.game / "ZAR_RT.ini") << "[Other]\r\nFullPackageFlag=1\r\n[zar_rt]\r\nfullpackageflag = 1\r\nGameTitle=Quest\r\n";
  EXPECT_TRUE(IsFullPackage(folders.game));
  EXPECT_EQ(ReadGameTitle(folders.game), "Quest");
  // This rewrites the file, and only the value 1 sets the flag, so "yes" reads as false.
  std::ofstream(folders.game / "ZAR_RT.ini") << "[ZAR_RT]\nFullPackageFlag=yes\n";
  EXPECT_FALSE(IsFullPackage(folders.game));
}

TEST_F(AssetsTest, PackageFolderOrderCommandLineEnvironmentConfig) {
  const fs::path config = root / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  unsetenv("ZARKIT_PACKAGE");
  EXPECT_EQ(ReadPackageFolder(std::nullopt), fs::path());
  fs::create_directories(config / "zarkit");
  std::ofstream(config / "zarkit" / "zarkit.ini") << "[ZAR_RT]\nRuntimePackagePath=/opt/pkg\n";
  EXPECT_EQ(ReadPackageFolder(std::nullopt), fs::path("/opt/pkg"));
  setenv("ZARKIT_PACKAGE", "/env/pkg", 1);
  EXPECT_EQ(ReadPackageFolder(std::nullopt), fs::path("/env/pkg"));
  // The command line beats the environment, which beats the config file. With none of them, the
  // result is an empty path.
  EXPECT_EQ(ReadPackageFolder(fs::path("/cli/pkg")), fs::path("/cli/pkg"));
  unsetenv("ZARKIT_PACKAGE");
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(AssetsTest, SavesGoBesideTheGameUnlessItIsReadOnly) {
  fs::create_directories(folders.game);
  EXPECT_EQ(SaveFolder(folders.game), folders.game);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  for (const fs::path& game : {folders.game, folders.game / ""}) {
    // A read-only game saves under XDG_DATA_HOME/zarkit/ plus the game folder's name, and a
    // trailing separator gives the same name. The folder is created.
    EXPECT_EQ(SaveFolder(game, false), root / "data" / "zarkit" / "game");
    EXPECT_TRUE(fs::is_directory(root / "data" / "zarkit" / "game"));
  }
  unsetenv("XDG_DATA_HOME");
}

TEST_F(AssetsTest, RiffCheckNeverThrows) {
  fs::create_directories(root);
  std::ofstream(root / "a.wav") << "RIFF....WAVE";
  std::ofstream(root / "b.mid") << "MThd";
  std::ofstream(root / "c") << "RI";
  EXPECT_TRUE(IsRiffFile(root / "a.wav"));
  EXPECT_FALSE(IsRiffFile(root / "b.mid"));
  EXPECT_FALSE(IsRiffFile(root / "c"));
  EXPECT_FALSE(IsRiffFile(root / "missing"));
  // Short, missing and endless device files all give false without throwing. An empty folder path,
  // by contrast, makes CreateFolderPath throw.
  EXPECT_FALSE(IsRiffFile("/dev/zero"));
  EXPECT_THROW(CreateFolderPath(""), std::runtime_error);
}

}  // namespace
