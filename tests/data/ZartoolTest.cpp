// Drives the built zartool as authors do: dump, pack, check.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestBytes.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"

namespace fs = std::filesystem;

namespace {

// Both paths come from the build folder fixed at compile time. A test is skipped rather than
// failed when the tool or the demo has not been built.
const fs::path kTool = fs::path(ZAR_BINARY_DIR) / "bin" / "zartool";
const fs::path kDemo = fs::path(ZAR_BINARY_DIR) / "demo";

struct TRun {
  // Stays -1 when popen fails or the tool ends on a signal, so it can never match a real exit
  // code.
  int Status = -1;
  std::string Output;
};

TRun RunTool(const std::string& arguments) {
  TRun run;
  // The command goes through the shell, so arguments may carry redirections such as "> file". 2>&1
  // merges stderr into Output, so error messages are captured along with normal output.
  std::string command = kTool.string() + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Output.append(buffer, got);
  int status = pclose(pipe);
  // pclose returns a wait status, and only a normal exit yields a code the tests compare.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class Zartool : public ::testing::Test {
 protected:
  void SetUp() override {
    // After GTEST_SKIP in SetUp, Folder stays empty, and TearDown checks for that before removing
    // anything.
    if (!fs::exists(kTool)) GTEST_SKIP() << "zartool is not built";
    Folder = fs::temp_directory_path() / ("zartool-test-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    // The error code keeps TearDown from throwing when the removal fails.
    std::error_code ignored;
    if (!Folder.empty()) fs::remove_all(Folder, ignored);
  }
  std::string Path(const std::string& name) const { return (Folder / name).string(); }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const { WriteWholeFile(Path(name), bytes); }
  void WriteText(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  fs::path Folder;
};

// Writes a file's opening magic as a BER-length string, the same way the format's writer does, so
// hand-made bodies can be appended after it.
std::vector<std::uint8_t> Magic(const char* magic) {
  TStreamWriter writer;
  WriteBerString(writer, magic);
  return writer.TakeBytes();
}

}  // namespace

TEST_F(Zartool, DemoFilesRoundTripByteForByteAndCheckClean) {
  if (!fs::exists(kDemo / "ZAR_RT.kdb")) GTEST_SKIP() << "the demo is not built";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kDemo)) {
    std::string extension = entry.path().extension().string();
    // Only database, map-tree and map files are round-tripped; every other file in the demo folder
    // is skipped.
    if (extension != ".kdb" && extension != ".kmt" && extension != ".kmu") continue;
    ++files;
    std::string file = entry.path().string();
    TRun dump = RunTool("dump " + file + " > " + Path("first.json"));
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    ASSERT_EQ(RunTool("pack " + Path("first.json") + " -o " + Path("packed")).Status, 0);
    // Byte equality shows that pack undoes dump exactly. The second dump then shows the JSON
    // itself is stable, so neither direction loses or adds data.
    EXPECT_EQ(ReadWholeFile(Path("packed")), ReadWholeFile(file)) << file;
    ASSERT_EQ(RunTool("dump " + Path("packed") + " > " + Path("second.json")).Status, 0);
    EXPECT_EQ(ReadWholeFile(Path("first.json")), ReadWholeFile(Path("second.json"))) << file;
  }
  // At least three data files must be seen, so an empty or renamed demo folder cannot pass with
  // nothing checked.
  EXPECT_GE(files, 3);
  TRun check = RunTool("check " + kDemo.string());
  EXPECT_EQ(check.Status, 0) << check.Output;
}

// A database written byte by byte from the record tables, not by our writer.
TEST_F(Zartool, IndependentlyEncodedFileDumpsUnderTheFieldNames) {
  auto file = Magic("KelDataBase");
  // Heroes (id 11): one hero, key 3: Name (1) in Shift-JIS, MaxLevel (8) = 99
  // with a 5-byte number chunk, an unknown chunk 200, CanCritical (9) = 0.
  auto heroes = Hex("01 03  01 04 83 41 83 43  08 05 80 80 80 80 63  09 01 00  81 48 02 AB CD  00");
  // System (id 22): SaveCount (91) = 7, title picture (17) with bytes that are not text.
  auto system = Hex("11 02 82 FF  5B 01 07  00");
  // Common event list (id 25): key 1 with a one-line script (code 10110, "Hi") plus the end line.
  auto events = Hex("01 01  15 01 0B  16 0B CE 7E 00 02 48 69 00 00 00 00 00  00");
  // Each chunk is its id, one length byte and the payload. The cast to one byte truncates, so
  // every payload here must stay under 256 bytes.
  auto chunk = [&file](int id, const std::vector<std::uint8_t>& payload) {
    file.push_back(static_cast<std::uint8_t>(id));
    file.push_back(static_cast<std::uint8_t>(payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
  };
  chunk(11, heroes);
  chunk(22, system);
  chunk(25, events);
  // Chunk 40 is not a table the reader knows; it must come back as hex under "unknown".
  chunk(40, Hex("01 02 03"));
  Write("ZAR_RT.kdb", file);

  TRun dump = RunTool("dump " + Path("ZAR_RT.kdb"));
  ASSERT_EQ(dump.Status, 0) << dump.Output;
  auto json = nlohmann::json::parse(dump.Output);
  EXPECT_EQ(json["magic"], "KelDataBase");
  const auto& hero = json["KelPlayer"]["3"];
  EXPECT_EQ(hero["Name"], "アイ");
  EXPECT_EQ(hero["MaxLevel"], 99);
  EXPECT_EQ(hero["CanCritical"], 0);
  EXPECT_FALSE(hero.contains("InitialLevel"));  // default, not written
  // Parameters is not among the written chunks, yet it dumps with 300 entries, the first being 40.
  // Tables a file leaves out are filled from the reader's defaults.
  EXPECT_EQ(hero["Parameters"].size(), 300u);
  EXPECT_EQ(hero["Parameters"][0], 40);
  EXPECT_EQ(hero["unknown"]["200"], "abcd");
  EXPECT_EQ(json["KelSystem"]["SaveCount"], 7);
  // Bytes that do not decode as text dump as an object holding their hex, so pack can restore them
  // exactly.
  EXPECT_EQ(json["KelSystem"]["TitleName"]["bytes"], "82ff");
  // Party was never written, yet it dumps as a one-member party.
  EXPECT_EQ(json["KelSystem"]["Party"], nlohmann::json::array({1}));
  const auto& line = json["KelCommonEvent"]["1"]["Script"][0];
  EXPECT_EQ(line["code"], 10110);
  EXPECT_EQ(line["text"], "Hi");
  // Two lines: the written show-text line and the end line.
  EXPECT_EQ(json["KelCommonEvent"]["1"]["Script"].size(), 2u);
  // The default table entry: only its blocks, which are always written.
  EXPECT_FALSE(json["KelItem"]["1"].contains("Name"));
  EXPECT_EQ(json["KelItem"]["1"]["ItemType"], 0);
  EXPECT_EQ(json["unknown"]["40"], "010203");

  // The JSON is the truth: pack keeps the save counter; dump again is the same JSON.
  std::ofstream(Path("db.json")) << dump.Output;
  ASSERT_EQ(RunTool("pack " + Path("db.json") + " -o " + Path("again.kdb")).Status, 0);
  TRun again = RunTool("dump " + Path("again.kdb"));
  // The whole outputs are compared, so every field, unknown chunk and hex string must survive pack
  // and the second dump.
  EXPECT_EQ(again.Output, dump.Output);
}

TEST_F(Zartool, IndependentlyEncodedMapTreeAndMapDumpUnderTheFieldNames) {
  auto tree = Magic("KelMapTree");
  // One map, key 3: Name "Town", ParentId 0 left out, NodeType 1, EncounterSteps (44) 40,
  // Encounters (41) with troop 2; then the order [3], SelectedMap 3, PartyMapId 3, PartyX 4.
  auto body = Hex("01 03  01 04 54 6F 77 6E  04 01 01  29 06 01 01 01 01 02 00  2C 01 28  00 "
                  "01 03  03  01 01 03 02 01 04 00");
  tree.insert(tree.end(), body.begin(), body.end());
  Write("ZAR_RT.kmt", tree);
  TRun treeDump = RunTool("dump " + Path("ZAR_RT.kmt"));
  ASSERT_EQ(treeDump.Status, 0) << treeDump.Output;
  auto treeJson = nlohmann::json::parse(treeDump.Output);
  EXPECT_EQ(treeJson["Maps"]["3"]["Name"], "Town");
  EXPECT_EQ(treeJson["Maps"]["3"]["NodeType"], 1);
  EXPECT_EQ(treeJson["Maps"]["3"]["EncounterSteps"], 40);
  EXPECT_EQ(treeJson["Maps"]["3"]["Encounters"]["1"]["TroopId"], 2);
  EXPECT_EQ(treeJson["Order"], nlohmann::json::array({3}));
  EXPECT_EQ(treeJson["SelectedMap"], 3);
  EXPECT_EQ(treeJson["StartPosition"]["PartyMapId"], 3);
  EXPECT_EQ(treeJson["StartPosition"]["PartyX"], 4);

  auto map = Magic("KelMapUnit");
  // A 2 x 1 map: Width, Height, ScrollType 3, lower layer 5000 5001, one
  // event at (1, 0) whose page has a route [move up, switch on 5] and a
  // script of one show-message line and the end line.
  body = Hex("02 01 02  03 01 01  0B 01 03  47 04 88 13 89 13 "
             "51 2C 01 01  01 02 45 76  02 01 01  05 20 01 01 "
             "29 09 0B 01 03 0C 03 00 20 05 00 "
             "33 01 0D  34 0D CE 7E 00 04 48 65 6C 6C 00 00 00 00 00  00 00 00");
  map.insert(map.end(), body.begin(), body.end());
  Write("Map0007.kmu", map);
  TRun mapDump = RunTool("dump " + Path("Map0007.kmu"));
  ASSERT_EQ(mapDump.Status, 0) << mapDump.Output;
  auto mapJson = nlohmann::json::parse(mapDump.Output);
  EXPECT_EQ(mapJson["magic"], "KelMapUnit");
  EXPECT_EQ(mapJson["Width"], 2);
  EXPECT_EQ(mapJson["Height"], 1);
  EXPECT_EQ(mapJson["ScrollType"], 3);
  // UpperLayer was not written, and each of its cells comes back as 10000.
  EXPECT_EQ(mapJson["LowerLayer"], nlohmann::json::array({5000, 5001}));
  EXPECT_EQ(mapJson["UpperLayer"], nlohmann::json::array({10000, 10000}));
  const auto& event = mapJson["Events"]["1"];
  EXPECT_EQ(event["Name"], "Ev");
  EXPECT_EQ(event["X"], 1);
  const auto& page = event["Pages"]["1"];
  // Route commands dump as objects, and extra fields such as SwitchId appear only on commands that
  // carry them.
  EXPECT_EQ(page["MoveRoute"]["RouteData"], nlohmann::json::parse(R"([{"Code": 0}, {"Code": 32, "SwitchId": 5}])"));
  EXPECT_EQ(page["Script"][0]["text"], "Hell");
  EXPECT_EQ(page["Script"][1]["code"], 0);
}

TEST_F(Zartool, CheckFindsPlantedBrokenReferences) {
  if (!fs::exists(kDemo / "ZAR_RT.kdb")) GTEST_SKIP() << "the demo is not built";
  // Only top-level files are copied. --no-assets limits the check to data references, so the clean
  // run does not need picture folders.
  for (const auto& entry : fs::directory_iterator(kDemo))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), Folder / entry.path().filename());
  TRun clean = RunTool("check " + Folder.string() + " --no-assets");
  EXPECT_EQ(clean.Status, 0) << clean.Output;

  TKelMap map;
  map.LoadMap(Folder, 1);
  map.ChipSetId = 9;
  // The page is made to require item 77, which the expected message says the demo database lacks.
  map.Events.ById(1).Pages.ById(1).Condition.Flags = ecItem;
  map.Events.ById(1).Pages.ById(1).Condition.ItemId = 77;
  auto& call = map.Events.ById(2).Pages.ById(1).Lines.Line(0);
  call = TKelEventScriptLine{.Code = 12330, .Indent = 0, .Text = "", .Params = {0, 9, 0}};
  map.Events.ById(2).Pages.ById(1).Lines.AddLine() = TKelEventScriptLine{.Code = 10810, .Indent = 0, .Text = "", .Params = {99, 1, 1}};
  map.SaveToFile(Folder / "Map0001.kmu");
  TKelMapTree tree;
  tree.LoadFromFile(Folder / "ZAR_RT.kmt");
  // Maps 5 and 6 are made each other's parent, so walking up from either one never reaches the
  // root.
  tree.Get(5).ParentId = 6;
  tree.Get(6).ParentId = 5;
  tree.SaveToFile(Folder / "ZAR_RT.kmt");

  TRun broken = RunTool("check " + Folder.string() + " --no-assets");
  // Status 1 means the check found errors.
  EXPECT_EQ(broken.Status, 1);
  EXPECT_NE(broken.Output.find("Map0001.kmu.ChipSetId: error: chip set 9 does not exist"), std::string::npos) << broken.Output;
  EXPECT_NE(broken.Output.find("Map0001.kmu event 1 page 1.Condition: error: item 77 does not exist"), std::string::npos);
  EXPECT_NE(broken.Output.find("ZAR_RT.kmt map 5: error: the parent chain loops"), std::string::npos);
  EXPECT_NE(broken.Output.find("Map0001.kmu event 2 page 1 line 1: error: common event 9 does not exist"), std::string::npos);
  EXPECT_NE(broken.Output.find("Map0001.kmu event 2 page 1 line 3: error: map 99 does not exist"), std::string::npos);

  // Without --no-assets the check also looks for pictures. With --package pointing at a path that
  // does not exist, the message lists the extensions it tried.
  TRun assets = RunTool("check " + Folder.string() + " --package " + Path("none"));
  EXPECT_NE(assets.Output.find("ZAR_RT.kdb KelChipSet 1.GraphicName: error: missing picture ChipSet/World: no .bmp, "
                               ".png or .xyz in the game folder "),
            std::string::npos)
      << assets.Output;
}

TEST_F(Zartool, UsageAndInputErrors) {
  // Status 2 marks a usage error, 1 a failure on the input, 0 success. Each case must also print
  // its phrase somewhere in the output.
  struct Case { std::string arguments; int status; std::string says; };
  WriteText("bad.json", R"({"magic": "KelDataBase", "KelPlayer": {"1": {"Nmae": "x"}}})");
  WriteText("range.json", R"({"magic": "KelMapUnit", "ScrollType": 300})");
  WriteText("field.json", R"({"magic": "KelMapUnit", "Direction": 1})");
  WriteText("order.json", R"({"magic": "KelMapTree", "Maps": {"1": {}}, "Order": [1, 4], "SelectedMap": 1, "StartPosition": {}})");
  WriteText("size.json", R"({"magic": "KelMapUnit", "Width": 0})");
  // A database whose first table claims more bytes than the file holds. The expected message names
  // the table, its length and the byte offset.
  Write("junk.kdb", Hex("0B 4B 65 6C 44 61 74 61 42 61 73 65 0B 7F 00"));
  // Far deeper than any data file: the reader would recurse off the stack.
  WriteText("deep.json", R"({"magic": "KelDataBase", "KelPlayer": )" + std::string(300000, '[') + std::string(300000, ']') + "}");
  // Brackets inside a string must not count as nesting, so this file fails only on its unknown
  // field.
  WriteText("deep-strings.json", R"({"magic": "KelMapUnit", "x": ")" + std::string(1000, '[') + R"("})");
  const Case cases[] = {
      {"", 2, "no command"},
      {"--help", 0, "usage: zartool"},
      {"frob", 2, "unknown command frob"},
      {"pack " + Path("bad.json"), 2, "pack needs -o OUT"},
      {"dump", 2, "dump takes one FILE"},
      {"dump x --encoding", 2, "--encoding needs a value"},
      {"dump " + Path("junk.kdb") + " --encoding NOPE-9", 1, "unknown encoding"},
      {"pack " + Path("bad.json") + " -o " + Path("out"), 1, "KelPlayer.1: no field is named \"Nmae\""},
      {"pack " + Path("range.json") + " -o " + Path("out"), 1, "map.ScrollType: 300 is outside 0..255"},
      {"pack " + Path("field.json") + " -o " + Path("out"), 1, "map: no field is named \"Direction\""},
      {"pack " + Path("order.json") + " -o " + Path("out"), 1, "would not load: " + Path("out") + ": Invalid Map 4 in the tree order at byte"},
      {"pack " + Path("size.json") + " -o " + Path("out"), 1, "map size 0 x 15 does not fit its layers"},
      {"dump " + Path("junk.kdb"), 1, "junk.kdb: table 11 length 127 exceeds the 1 bytes that remain at byte 13"},
      {"dump " + Path("missing.kdb"), 1, "cannot open the file"},
      {"pack " + Path("deep.json") + " -o " + Path("out"), 1, "deep.json: the JSON nests deeper than 100 levels at byte 137"},
      {"pack " + Path("deep-strings.json") + " -o " + Path("out"), 1, "map: no field is named \"x\""},
      {"pack /dev/zero -o " + Path("out"), 1, "/dev/zero: is a device, not a file"},
  };
  for (const auto& c : cases) {
    TRun run = RunTool(c.arguments);
    EXPECT_EQ(run.Status, c.status) << c.arguments << "\n" << run.Output;
    EXPECT_NE(run.Output.find(c.says), std::string::npos) << c.arguments << "\n" << run.Output;
  }
}

TEST_F(Zartool, APackThatCannotBeWrittenIsAnErrorAndLeavesTheOldFile) {
  if (!fs::exists(kDemo / "ZAR_RT.kdb")) GTEST_SKIP() << "the demo is not built";
  ASSERT_EQ(RunTool("dump " + (kDemo / "ZAR_RT.kdb").string() + " > " + Path("db.json")).Status, 0);
  WriteText("out.kdb", "old");
  // A file size limit stands in for a full disk.
  TRun full;
  // The shell ignores SIGXFSZ and caps file size at one ulimit block, then execs the tool. The
  // tool inherits both, so its write fails rather than the process being killed, and the shell's
  // exit status is the tool's own.
  const std::string command = "sh -c \"trap '' XFSZ; ulimit -f 1; exec " + kTool.string() + " pack " + Path("db.json") +
                              " -o " + Path("out.kdb") + "\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) full.Output.append(buffer, got);
  const int status = pclose(pipe);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << full.Output;
  EXPECT_NE(full.Output.find("zartool: " + Path("out.kdb") + ": cannot write the file"), std::string::npos) << full.Output;
  std::ifstream kept(Path("out.kdb"));
  // The old contents must stay, because the replacing write never finished.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
}

namespace {

using TLine = TKelEventScriptLine;

// One planted fault: the lines that replace a script (the end line follows),
// where the script is, and what the lint must say about which line.
struct TPlanted {
  const char* name;
  std::vector<TLine> lines;
  // The 1-based line the check must name, counted among the planted lines.
  int line;
  // Chooses "error" or "warning" in the expected message, and with it an exit status of 1 or 0.
  bool error;
  std::string says;
  // Which script gets the lines: the house event's first page, the first common event, or the
  // first page of the first troop.
  enum { kMapEvent, kCommonEvent, kTroop } owner = kMapEvent;
};

}  // namespace

// Each fault the lint knows, planted alone into a copy of the demo, is found
// with its file, record, page and line; errors fail the check, warnings not.
TEST_F(Zartool, CheckFindsEachPlantedScriptFaultAtItsPlace) {
  if (!fs::exists(kDemo / "ZAR_RT.kdb")) GTEST_SKIP() << "the demo is not built";
  // The test works on its own copy, so edits never reach the shared demo. The first check shows
  // the copy reports nothing before any fault is planted.
  const fs::path game = Folder / "game";
  fs::copy(kDemo, game, fs::copy_options::recursive);
  TRun clean = RunTool("check " + game.string());
  ASSERT_EQ(clean.Status, 0) << clean.Output;
  EXPECT_NE(clean.Output.find("0 error(s), 0 warning(s)"), std::string::npos) << clean.Output;

  // The fault's map: the house; its first event's first page gets the lines.
  TKelMap house;
  // The ids are read once from the demo. Every case reloads the copy from demo files before
  // editing it, so the ids stay valid.
  house.LoadMap(kDemo, 4);
  const auto& event = *house.Events.ItemAt(0);
  const std::int32_t eventId = event.Key, pageId = event.Pages.ItemAt(0)->Key;
  const std::string self = std::to_string(eventId);
  // Builds one script line. indent defaults to 0, the top level.
  auto line = [](std::int32_t code, std::vector<std::int32_t> params, std::string text = "", std::int32_t indent = 0) {
    return TLine{.Code = code, .Indent = indent, .Text = std::move(text), .Params = std::move(params)};
  };
  // Where more than one line is planted, the expected line is the one that carries the fault, as
  // with the map event call after a show-text line.
  const std::vector<TPlanted> cases = {
      {"common event", {line(12330, {0, 999, 0})}, 1, true, "common event 999 does not exist"},
      {"map event", {line(10110, {}, "Hi"), line(12330, {1, 999, 1})}, 2, true, "map event 999 does not exist on this map"},
      {"page", {line(12330, {1, 10005, 9})}, 1, true, "page 9 of map event " + self + " does not exist"},
      {"teleport map", {line(10810, {99, 1, 1})}, 1, true, "map 99 does not exist"},
      {"teleport cell", {line(10810, {4, 500, 1})}, 1, true, "cell 500,1 is outside map 4"},
      {"teleport folder", {line(10810, {0, 1, 1})}, 1, true, "map 0 is a folder of the map tree, not a map"},
      {"teleport wall", {line(10810, {4, 0, 0})}, 1, false, "cell 0,0 of map 4 is not one the hero can stand on"},
      {"vehicle map", {line(10850, {1, 0, 98, 1, 1})}, 1, true, "map 98 does not exist"},
      {"item", {line(10320, {0, 0, 999, 0, 1})}, 1, true, "item 999 does not exist"},
      {"skill", {line(10440, {0, 0, 0, 0, 998})}, 1, true, "skill 998 does not exist"},
      {"hero", {line(10330, {0, 0, 997})}, 1, true, "hero 997 does not exist"},
      {"troop", {line(10710, {0, 996, 0})}, 1, true, "troop 996 does not exist"},
      {"state", {line(10480, {0, 0, 0, 995})}, 1, true, "state 995 does not exist"},
      {"animation", {line(11210, {994})}, 1, true, "animation 994 does not exist"},
      {"picture file", {line(11110, {1}, "NoSuchPicture")}, 1, true, "missing picture Picture/NoSuchPicture: no ."},
      {"music", {line(11510, {}, "NoSuchMusic")}, 1, true, "missing music Music/NoSuchMusic: no ."},
      {"sound", {line(11550, {}, "NoSuchSound")}, 1, true, "missing sound effect Sound/NoSuchSound: no ."},
      {"movie", {line(11560, {}, "NoSuchMovie")}, 1, true, "missing movie Movie/NoSuchMovie: no ."},
      {"label", {line(12110, {1}), line(12120, {2})}, 2, true, "jump to label 2, which is not in the script"},
      {"branch", {line(12010, {0, 1, 0}), line(10110, {}, "a", 1), line(22010, {}), line(10110, {}, "b", 1)}, 1, true,
       "block opened here has no closing line (code 22011) at indent 0"},
      {"loop", {line(10110, {}, "a"), line(12210, {}), line(12220, {}, "", 1)}, 2, true,
       "loop opened here has no closing line (code 22210)"},
      {"switch", {line(10210, {0, 5000, 5000, 0})}, 1, false, "switch 5000 is outside the database's 1.."},
      {"variable", {line(10220, {1, 1, 7000, 0, 0, 1})}, 1, false, "variable 7000 is outside the database's 1.."},
      {"picture number", {line(11130, {21})}, 1, true, "picture number 21 is outside 1..20"},
      {"move route", {line(11330, {10001, 0, 0, 0, 0, 45})}, 1, true, "move route command 2 has the unknown code 45"},
      {"unknown code", {line(19990, {})}, 1, false, "command code 19990 is unknown to the player"},
      {"in a common event", {line(12330, {0, 993, 0})}, 1, true, "common event 993 does not exist", TPlanted::kCommonEvent},
      {"in a troop", {line(10320, {0, 0, 992, 0, 1})}, 1, true, "item 992 does not exist", TPlanted::kTroop},
  };
  for (const auto& planted : cases) {
    SCOPED_TRACE(planted.name);
    // Both edited files are restored from the demo before each case, so each fault is found on its
    // own and none leaks into the next case.
    for (const char* file : {"ZAR_RT.kdb", "Map0004.kmu"})
      fs::copy_file(kDemo / file, game / file, fs::copy_options::overwrite_existing);
    TKelEventScriptList* script = nullptr;
    std::string place;
    TKelMap map;
    map.LoadMap(game, 4);
    TKelDataBase database;
    database.Load(game);
    if (planted.owner == TPlanted::kMapEvent) {
      script = &map.Events.ById(eventId).Pages.ById(pageId).Lines;
      place = "Map0004.kmu event " + self + " page " + std::to_string(pageId);
    } else if (planted.owner == TPlanted::kCommonEvent) {
      auto& common = *database.KelCommonEvent.ItemAt(0);
      script = &common.Lines;
      place = "ZAR_RT.kdb common event " + std::to_string(common.Key);
    } else {
      auto& troop = *database.KelMonGroup.ItemAt(0);
      ASSERT_GT(troop.Pages.Count(), 0);
      script = &troop.Pages.ItemAt(0)->Lines;
      place = "ZAR_RT.kdb troop " + std::to_string(troop.Key) + " page " + std::to_string(troop.Pages.ItemAt(0)->Key);
    }
    // The whole script is replaced and closed with an end line of code 0, the same end line as in
    // the other scripts these tests build.
    script->ClearLines();
    for (const auto& planted_line : planted.lines) script->AddLine() = planted_line;
    script->AddLine() = line(0, {});
    if (std::string(planted.name) == "teleport wall") {
      // An upper tile that no side may enter, at the cell the line names.
      map.UpperLayer.SetTile(0, 0, kUpperTileBase + 143);
      database.KelChipSet.ById(map.ChipSetId).UpperFlags[143] = 0;
    }
    // Both files are saved in every case, because the common event and troop cases edit the
    // database while the others edit the map.
    map.SaveToFile(game / "Map0004.kmu");
    database.SaveToFile(game / "ZAR_RT.kdb");

    TRun run = RunTool("check " + game.string());
    const std::string expected =
        place + " line " + std::to_string(planted.line) + (planted.error ? ": error: " : ": warning: ") + planted.says;
    EXPECT_NE(run.Output.find(expected), std::string::npos) << expected << "\n" << run.Output;
    // Warnings alone leave the status at 0, while any error makes it 1.
    EXPECT_EQ(run.Status, planted.error ? 1 : 0) << run.Output;
  }

  // The same finding for editors: one JSON array of objects.
  TRun json = RunTool("check " + game.string() + " --json");
  auto findings = nlohmann::json::parse(json.Output);
  ASSERT_TRUE(findings.is_array());
  ASSERT_FALSE(findings.empty());
  const auto& last = findings.back();
  EXPECT_EQ(last["severity"], "error");
  EXPECT_EQ(last["file"], "ZAR_RT.kdb");
  EXPECT_TRUE(last["troop"].is_number());
  EXPECT_TRUE(last["page"].is_number());
  EXPECT_EQ(last["line"], 1);
  EXPECT_EQ(last["message"], "item 992 does not exist");
}

// A whole game out to JSON and back: every data file comes back byte for
// byte, from the plain dump and from the one with every default written.
TEST_F(Zartool, UnpackThenPackGameGivesTheSameGame) {
  if (!fs::exists(kDemo / "ZAR_RT.kdb")) GTEST_SKIP() << "the demo is not built";
  // Both dump forms are unpacked and packed again. The folders are cleared first, so output from
  // one pass cannot satisfy the next.
  for (const std::string defaults : {"", " --defaults"}) {
    SCOPED_TRACE(defaults);
    fs::remove_all(Folder / "json");
    fs::remove_all(Folder / "game");
    TRun unpack = RunTool("unpack " + kDemo.string() + " " + Path("json") + defaults);
    ASSERT_EQ(unpack.Status, 0) << unpack.Output;
    TRun pack = RunTool("pack-game " + Path("json") + " " + Path("game"));
    ASSERT_EQ(pack.Status, 0) << pack.Output;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kDemo)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".kdb" && extension != ".kmt" && extension != ".kmu") continue;
      ++files;
      // Each data file becomes a JSON file named after it with ".json" added.
      EXPECT_TRUE(fs::exists(Folder / "json" / (entry.path().filename().string() + ".json"))) << entry.path();
      EXPECT_EQ(ReadWholeFile((Folder / "game" / entry.path().filename()).string()), ReadWholeFile(entry.path().string()))
          << entry.path();
    }
    EXPECT_GE(files, 3);
    // pack-game must write exactly one file per data file and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "game"), fs::directory_iterator()), files);
  }
  // The defaults form names fields the plain one leaves out.
  TRun plain = RunTool("dump " + (kDemo / "ZAR_RT.kdb").string());
  TRun full = RunTool("dump " + (kDemo / "ZAR_RT.kdb").string() + " --defaults");
  auto plainHero = nlohmann::json::parse(plain.Output)["KelPlayer"]["1"];
  auto fullHero = nlohmann::json::parse(full.Output)["KelPlayer"]["1"];
  EXPECT_GT(fullHero.size(), plainHero.size());
  // Every field of the plain form must appear in the full form with the same value, so the
  // defaults form only adds fields.
  for (const auto& [name, value] : plainHero.items()) EXPECT_EQ(fullHero[name], value) << name;

  // A missing input folder and a folder with no data files are both failures with status 1, not
  // empty output.
  TRun empty = RunTool("pack-game " + Path("nothing-here") + " " + Path("out"));
  EXPECT_EQ(empty.Status, 1);
  EXPECT_NE(empty.Output.find("not a folder"), std::string::npos) << empty.Output;
  fs::create_directories(Folder / "bare");
  TRun bare = RunTool("unpack " + Path("bare") + " " + Path("out"));
  EXPECT_EQ(bare.Status, 1);
  EXPECT_NE(bare.Output.find("no database, map-tree or map files"), std::string::npos) << bare.Output;
}
