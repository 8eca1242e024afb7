// Font look-up: the author's "Font" folder before the system faces, the
// Shift-JIS to JIS arithmetic, and the message when there is no font.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "UiTestKit.h"
#include "data/CodePage.h"

namespace fs = std::filesystem;

namespace {

// Each pair goes through ShiftJisToJis and must give the JIS row-and-cell code, and a failure
// prints lead and trail in hex. For example 0x82 0xa0: the lead's row pair is 0x21 + (0x82 - 0x81)
// * 2 = 0x23, a trail above 0x9e takes the pair's even row 0x24, and its cell is 0xa0 - 0x9e +
// 0x20 = 0x22, so 0x2422.
TEST(ShiftJis, PairsMapToJisRowAndCell) {
  struct Case {
    std::uint8_t lead, trail;
    std::uint16_t jis;
  };
  const Case cases[] = {
      {0x81, 0x40, 0x2121},  // ideographic space: first cell
      {0x82, 0xa0, 0x2422},  // hiragana a: trail past 0x9e moves to the even row
      {0x81, 0x7e, 0x215f},  // last trail before the 0x7f gap
      {0x81, 0x80, 0x2160},  // first trail after it
      {0x88, 0x9f, 0x3021},  // first kanji
      {0x9f, 0xfc, 0x5e7e},  // last cell before the lead-byte gap
      {0xe0, 0x40, 0x5f21},  // first cell after it
      {0xea, 0xa4, 0x7426},  // last kanji
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftJisToJis(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << int(c.trail);
}

// A scratch folder under the system temp folder, named after the run's random seed and the current
// test's name, and deleted when the object goes away.
class TempFolder {
public:
  TempFolder() {
    Path = fs::temp_directory_path() / ("zar-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Whatever an earlier run left under the same name is cleared first, so the folder always
    // starts empty.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempFolder() { fs::remove_all(Path); }
  fs::path Path;
};

// Both search folders are the empty folder and the system folder is a subfolder that does not
// exist, so no face can be found and the constructor must throw. The message must name every face
// and file it wanted, the "Font" folder and the system folder it searched.
TEST(GameFonts, NoFontAnywhereNamesWhatWasLookedFor) {
  TempFolder empty;
  TKelFontSearch search{{empty.Path, empty.Path}, empty.Path / "misc"};
  try {
    TKelGameFonts fonts(search);
    FAIL() << "fonts were found";
  } catch (const EKelFontMissing& error) {
    const std::string message = error.what();
    for (const char* part : {"Zarmin", "Zarsan", "Font", "shnmk12min.pcf.gz", "shnmk12.pcf.gz", "shnm6x12r.pcf.gz"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    EXPECT_NE(message.find((empty.Path / "misc").string()), std::string::npos);
  }
}

// A Unicode bitmap font with a solid "A" and a hollow hiragana "a".
void WriteAuthorFont(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file);
  out << "STARTFONT 2.1\nFONT -test-zarsan-medium-r-normal--12-120-75-75-c-60-iso10646-1\nSIZE 12 75 75\n"
         "FONTBOUNDINGBOX 12 12 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 10\nFONT_DESCENT 2\n"
         "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 2\n";
  out << "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 12 0 -2\nBITMAP\n";
  // Each row FC inks the left six pixels, so "A" is a solid 6 by 12 block.
  for (int i = 0; i < 12; ++i) out << "FC\n";
  out << "ENDCHAR\nSTARTCHAR hiragana_a\nENCODING 12354\nSWIDTH 1000 0\nDWIDTH 12 0\nBBX 12 12 0 -2\nBITMAP\n";
  // FFF0 inks twelve pixels and 8010 only the first and twelfth, so the hiragana has 2 * 12 + 2 *
  // 10 = 44 inked pixels, the count the test below expects.
  out << "FFF0\n";
  for (int i = 0; i < 10; ++i) out << "8010\n";
  out << "FFF0\nENDCHAR\nENDFONT\n";
}

// Counts only the cells equal to 1.
int InkCount(const TKelGlyph& glyph) { return static_cast<int>(std::count(glyph.begin(), glyph.end(), 1)); }

TEST(GameFonts, TheGamesFontFolderComesBeforeTheSystemFaces) {
  TempFolder game;
  WriteAuthorFont(game.Path / "Font" / "Zarsan.bdf");
  // Only the game folder is given. The author's file coming first among the files in use shows the
  // game's "Font" folder is searched before any system face.
  TKelGameFonts fonts(TKelFontSearch{{game.Path, {}}});
  EXPECT_EQ(fonts.FilesInUse().front(), game.Path / "Font" / "Zarsan.bdf");

  TKelGlyph glyph{};
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "A", glyph));
  // The glyph is 12 by 12, row by row; the author's "A" fills columns 0 to 5 in every row.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(glyph[y * 12 + x], x < 6 ? 1 : 0) << x << "," << y;

  glyph.fill(0);
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "\x82\xa0", glyph));  // through Unicode
  EXPECT_EQ(InkCount(glyph), 2 * 12 + 2 * 10);

  // What the author's font lacks, and the other face, come from the system.
  glyph.fill(0);
  // "B" is not in the author's font, so ink here has to come from a system face.
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "B", glyph));
  EXPECT_GT(InkCount(glyph), 0);
  glyph.fill(0);
  ASSERT_TRUE(fonts.DrawCharacter(ffMincho, "A", glyph));
  // Less ink than the 72 pixels of the author's solid "A" shows that the Mincho face was not taken
  // from Zarsan.bdf.
  EXPECT_LT(InkCount(glyph), 6 * 12);
}

TEST(GameFonts, AMissingCharacterIsReportedAndDrawsNothing) {
  // Built once with the default search on the lambda's first call.
  const TKelGameFonts& fonts = [] () -> const TKelGameFonts& {
    static TKelGameFonts shared(TKelFontSearch{});
    return shared;
  }();
  // Neither pair may draw, and the glyph, zeroed beforehand, must stay blank.
  for (const char* text : {"\x85\x40", "\xef\x40"}) {
    TKelGlyph glyph{};
    EXPECT_FALSE(fonts.DrawCharacter(ffMincho, text, glyph)) << text;
    EXPECT_EQ(InkCount(glyph), 0);
  }
}

// gzip of the bytes, as a .pcf.gz holds them.
void WriteGzip(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  gzFile out = gzopen(file.c_str(), "wb");
  // ASSERT_NE in a void function only returns from it; the test goes on without the file.
  ASSERT_NE(out, nullptr);
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(out);
}

TEST(GameFonts, ACompressedFontUnpacksOnlyUpToTheCap) {
  TempFolder game;
  WriteAuthorFont(game.Path / "plain.bdf");
  std::ifstream plain(game.Path / "plain.bdf");
  WriteGzip(game.Path / "Font" / "Zarsan.pcf.gz", std::string(std::istreambuf_iterator<char>(plain), {}));
  // Two megabytes of zeros pack into a few kilobytes: a bomb in miniature.
  WriteGzip(game.Path / "Font" / "Zarmin.pcf.gz", std::string(2 << 20, '\0'));

  std::vector<std::string> problems;
  TKelFontSearch search{{game.Path, {}}};
  // The problem log's lines are collected here so the exact message can be compared.
  search.Folders.problems = std::make_shared<TKelProblemLog>([&](const std::string& line) { problems.push_back(line); });
  search.MaxFontBytes = 1 << 20;
  TKelGameFonts fonts(search);
  const std::vector<fs::path> used = fonts.FilesInUse();
  EXPECT_EQ(used.front(), game.Path / "Font" / "Zarsan.pcf.gz");
  // The small packed Zarsan is used while Zarmin, which unpacks past the cap, is left out and
  // reported in exactly one line.
  EXPECT_EQ(std::count(used.begin(), used.end(), game.Path / "Font" / "Zarmin.pcf.gz"), 0);
  EXPECT_EQ(problems, std::vector<std::string>{"font " + (game.Path / "Font" / "Zarmin.pcf.gz").string() +
                                               " not used: unpacks to more than 1 MB"});
}

TEST(SystemGraphic, AMissingSkinRaises) {
  TempFolder game;
  EXPECT_THROW(SharedSystemGraphic().Load({game.Path, {}}, "Nothing"), std::exception);
}

TEST(SystemGraphic, ASkinIsOnlyEverTakenFromTheGameOrPackage) {
  TempFolder game, elsewhere;
  fs::create_directories(elsewhere.Path / "System");
  fs::copy_file(ZAR_BINARY_DIR "/demo/System/System.png", elsewhere.Path / "System" / "Skin.png");
  const fs::path before = fs::current_path();
  // The working folder holds System/Skin.png, so a load that read names relative to it would
  // succeed; every case must throw. The old folder is restored at the end so later tests start
  // from it.
  fs::current_path(elsewhere.Path);  // as when the player runs from inside another folder
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Skin.png", "missing picture System/Skin.png"},
      {"../System/Skin.png", "refused the picture name"},
      {"../../../../../../../../dev/zero", "refused the picture name"},
      {"", "No system graphic: the database names none"},
  };
  for (const Case& c : cases) {
    try {
      SharedSystemGraphic().Load({game.Path, {}}, c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  fs::current_path(before);
}

}  // namespace

namespace {

// The game's code page for one test.
struct CodePageScope {
  // Sets the game's code page for the scope and puts a default TKelCodePage back on destruction,
  // also when a test leaves early through GTEST_SKIP.
  explicit CodePageScope(const char* name) { SetGameCodePage(TKelCodePage(name)); }
  ~CodePageScope() { SetGameCodePage(TKelCodePage()); }
};

// Tests that need a particular face from this folder skip when it is not installed.
const fs::path kSystemFonts = "/usr/share/fonts/X11/misc";

TEST(GameFonts, WesternCodePagesDrawLatinFacesNotKatakana) {
  const TKelGameFonts& fonts = *SharedSystemGraphic().SharedFonts();
  TKelGlyph katakana{};
  // Drawn before any scope changes the code page.
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "\xe9", katakana));  // CP932: half-width katakana
  CodePageScope western("CP1252");
  TKelGlyph accented{};
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "\xe9", accented));
  EXPECT_NE(accented, katakana);
  // e acute is the plain e with ink above it.
  TKelGlyph plain{};
  ASSERT_TRUE(fonts.DrawCharacter(ffGothic, "e", plain));
  // Every pixel inked in the plain "e" must also be inked in the accented one, so the accent only
  // adds ink.
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] != 0) {
      EXPECT_EQ(accented[i], 1) << i;
    }
  }
  EXPECT_GT(InkCount(accented), InkCount(plain));
  // Skipping here still leaves the Latin-1 checks above in force.
  if (!fs::exists(kSystemFonts / "6x12.pcf.gz")) GTEST_SKIP() << "no 6x12 Unicode face installed";
  // Letters beyond Latin-1 come from the Unicode face.
  for (const char* page : {"CP1252", "CP1250", "CP1251"}) {
    CodePageScope scope(page);
    TKelGlyph glyph{};
    EXPECT_TRUE(fonts.DrawCharacter(ffGothic, page == std::string("CP1252") ? "\x9c" : "\xf8", glyph)) << page;
    EXPECT_GT(InkCount(glyph), 0) << page;
  }
}

TEST(GameFonts, DoubleBytePagesDrawFromTheUnicodeFace) {
  if (!fs::exists(kSystemFonts / "b12.pcf.gz")) GTEST_SKIP() << "no 12-pixel Unicode face installed";
  // A system folder with only the Unicode face: whatever draws came from it.
  TempFolder only;
  fs::create_symlink(kSystemFonts / "b12.pcf.gz", only.Path / "b12.pcf.gz");
  // The Unicode face's folder is both the game folder and the system folder, so no other face can
  // be found.
  TKelGameFonts unicode(TKelFontSearch{{only.Path, {}}, only.Path});
  const struct {
    const char* page;
    const char* character;
  } cases[] = {{"CP936", "\xc4\xe3"}, {"CP949", "\xb0\xa1"}, {"CP950", "\xa4\xa4"}};
  for (const auto& c : cases) {
    TKelGlyph glyph{};
    // The glyph is not cleared between the failed draw and the scoped one; more than 10 inked
    // pixels is the least the test asks of a drawn character.
    EXPECT_FALSE(unicode.DrawCharacter(ffGothic, c.character, glyph)) << "CP932 has no " << c.page << " character there";
    CodePageScope scope(c.page);
    EXPECT_TRUE(unicode.DrawCharacter(ffGothic, c.character, glyph)) << c.page;
    EXPECT_GT(InkCount(glyph), 10) << c.page;
  }
}

TEST(SystemGraphic, ACp936StringIsLaidOutAsTwoFullWidthCharactersFromTheUnicodeFace) {
  if (!fs::exists(kSystemFonts / "b12.pcf.gz")) GTEST_SKIP() << "no 12-pixel Unicode face installed";
  CodePageScope chinese("CP936");
  TKelSystemGraphic& graphic = SharedSystemGraphic();
  PaintTestSkin(graphic, 9);
  graphic.SetFont(0);
  TVantraSheet sheet(64, 20);
  // Two double-byte characters drawn at x 4, y 0 in font 0 on a skin painted by the test kit.
  graphic.DrawText(sheet, 4, 0, 0, "\xc4\xe3\xba\xc3");  // ni hao
  TempFolder only;
  fs::create_symlink(kSystemFonts / "b12.pcf.gz", only.Path / "b12.pcf.gz");
  TKelGameFonts unicode(TKelFontSearch{{only.Path, {}}, only.Path});
  for (int n = 0; n < 2; ++n) {
    TKelGlyph glyph{};
    ASSERT_TRUE(unicode.DrawCharacter(ffGothic, n == 0 ? "\xc4\xe3" : "\xba\xc3", glyph));
    // Character n is expected to start at column 4 + 12 * n, a full-width advance, two rows below
    // the given y; each pixel must be a text pixel exactly where the Unicode face's glyph has ink.
    for (int y = 0; y < kGlyphSize; ++y)
      for (int x = 0; x < kGlyphSize; ++x)
        EXPECT_EQ(IsTextIndex(sheet.Pixel(4 + 12 * n + x, 2 + y)), glyph[y * kGlyphSize + x] != 0)
            << "character " << n << " at " << x << "," << y;
  }
}

}  // namespace
