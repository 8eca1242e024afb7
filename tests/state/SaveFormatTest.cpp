// The bytes of save files, built here independently from the chunk tables
// of the file format, against what the run-time objects write.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/Replay.h"
#include "common/ScratchGame.h"
#include "data/LD_DataBase.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_MapEvent.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes a value as big-endian groups of seven bits, with the high bit set on every byte but the
// last. For example, 300 splits into 2 and 44 and becomes 0x82 0x2C. The do-while makes zero a
// single 0 byte rather than an empty sequence.
Bytes Ber(std::uint32_t value) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<std::uint8_t>(value & 0x7F));
    value >>= 7;
  } while (value != 0);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

// One chunk of each kind: id, length, payload.
struct Chunk {
  // Record encodes this with Ber as well, so an id above 127 takes two or more bytes.
  int Id;
  Bytes Payload;
};
// A number's length is the count of its BER bytes.
Chunk Number(int id, std::int32_t value) { return {id, Ber(static_cast<std::uint32_t>(value))}; }
// One raw byte, not BER: a value of 200 stays one byte, where Number would write two.
Chunk Byte(int id, std::uint8_t value) { return {id, {value}}; }
Chunk Text(int id, const std::string& text) { return {id, Bytes(text.begin(), text.end())}; }
// The eight bytes of the double in the machine's own byte order, copied as they lie in memory.
Chunk Real(int id, double value) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return {id, bytes};
}
// Nested records and tables go in as an opaque payload; the record's length then counts all of
// their bytes.
Chunk Block(int id, Bytes bytes) { return {id, std::move(bytes)}; }

// Lays out each chunk as its BER id, then the BER length of its payload, then the payload, and
// closes the record with a 0 byte. An empty list gives just {0}, which is what a cleared screen
// writes below.
Bytes Record(std::initializer_list<Chunk> chunks) {
  Bytes out;
  for (const Chunk& chunk : chunks) {
    Bytes id = Ber(static_cast<std::uint32_t>(chunk.Id)), length = Ber(static_cast<std::uint32_t>(chunk.Payload.size()));
    out.insert(out.end(), id.begin(), id.end());
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), chunk.Payload.begin(), chunk.Payload.end());
  }
  out.push_back(0);
  return out;
}

// Writes a BER count, then for each item its key as BER followed by the item's already terminated
// record. Nothing closes the list, so a reader relies on the count, and List({}) is the single
// byte 0.
Bytes List(std::initializer_list<std::pair<int, Bytes>> items) {
  Bytes out = Ber(static_cast<std::uint32_t>(items.size()));
  for (const auto& [key, record] : items) {
    Bytes k = Ber(static_cast<std::uint32_t>(key));
    out.insert(out.end(), k.begin(), k.end());
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

// Runs the object's own SaveToStream into a fresh writer and takes its bytes, so each call sees
// only that object's output.
Bytes Written(TCatalogBaseItem& record) {
  TStreamWriter writer;
  record.SaveToStream(writer);
  return writer.TakeBytes();
}

// The 144-entry table whose entry i is i, expected for both substitution tables of a cleared map.
Bytes Identity() {
  Bytes table(144);
  for (int i = 0; i < 144; ++i) table[i] = static_cast<std::uint8_t>(i);
  return table;
}

// An interpreter without frames: its empty frame list, then the end.
const Bytes kIdleInterpreter = Record({Block(1, List({}))});

// Members are built in declaration order: the scratch copy first, then the demo program on its
// folder, then the reference to the demo's game. Reordering them would hand Demo a folder that is
// not yet built.
class SaveFormat : public ::testing::Test {
protected:
  ScratchGame Copy;
  DemoProgram Demo{Copy.Folder};
  TKelgSaveData& Game = Demo.Game();
};

}  // namespace

// Face 1's index and every other header field stay at their cleared values, and the expected
// record has no chunk for them. Face slots out of range read as an empty name and index 0.
TEST_F(SaveFormat, TheHeaderHoldsTimeLeaderAndFaces) {
  TKelgSaveHeader& header = Game.Header;
  header.Clear();
  header.SaveTime = 45000.75;
  header.LeaderName = "Al";
  header.LeaderLevel = 3;
  header.LeaderHp = 200;
  header.FaceNames[0] = "F";
  header.FaceIndexes[0] = 5;
  header.FaceNames[1] = "G";
  EXPECT_EQ(Written(header), Record({Real(1, 45000.75), Text(11, "Al"), Number(12, 3), Number(13, 200), Text(21, "F"),
                                     Number(22, 5), Text(23, "G")}));
  EXPECT_EQ(header.FaceName(4), "");
  EXPECT_EQ(header.FaceIndex(-1), 0);
}

TEST_F(SaveFormat, TheHeaderIsBuiltFromThePartyWithTheEffectiveNameAndFaces) {
  Game.NewGame();
  // Build is expected to take name, level and HP from member 0, and each face from the member in
  // the same slot.
  TKelgPlayerItem& leader = *Game.PartyInfo.Member(0);
  leader.SetName("Lead");
  leader.SetFace("People", 6);
  Game.Header.Build(Game.PartyInfo, 40000.5);
  EXPECT_EQ(Game.Header.LeaderName, "Lead");
  EXPECT_EQ(Game.Header.LeaderLevel, leader.Level);
  EXPECT_EQ(Game.Header.LeaderHp, leader.HP);
  EXPECT_EQ(Game.Header.FaceName(0), "People");
  EXPECT_EQ(Game.Header.FaceIndex(0), 6);
  EXPECT_EQ(Game.Header.FaceName(1), Game.PartyInfo.Member(1)->FaceName());
  EXPECT_EQ(Game.Header.FaceName(2), "");  // a party of two
}

// The expected record holds the hero's chunks after ClearAll, including the empty route record
// nested as chunk 41.
TEST_F(SaveFormat, AClearedHeroOnTheMapWritesOnlyWhatDiffersOrIsAlwaysWritten) {
  Game.ClearAll();
  const std::int32_t databaseEdition = Demo.Program().DataBase->KelSystem.SaveCount;
  // The route record: its empty command block, the repeat flag at its default.
  const Bytes route = Record({Block(12, {})});
  Bytes expected = Record({Number(11, 0), Number(12, 0), Number(13, 0), Block(21, {2}), Block(22, {2}), Block(33, {1}),
                           Block(35, {0}), Number(37, 4), Block(41, route)});
  // Chunk 132 carries the database's save count and is expected only when that count is nonzero.
  // The terminator is popped so the chunk goes before it, and the appended record brings its own
  // 0.
  if (databaseEdition != 0) {
    expected.pop_back();
    const Bytes tail = Record({Number(132, databaseEdition)});
    expected.insert(expected.end(), tail.begin(), tail.end());
  }
  EXPECT_EQ(Written(Game.Party), expected);
}

TEST_F(SaveFormat, TheHeroKeepsItsFlagsCameraAndCounters) {
  Game.ClearAll();
  Game.Party.Active = false;
  Game.Party.Hidden = true;
  Game.Party.CameraFollows = false;
  Game.Party.CameraX = 1000;
  Game.Party.Aboard = true;
  Game.Party.VehicleType = 1;
  Game.Party.FlashLevel = 2.5;
  // The chunks are parsed into a map rather than compared whole, so the test pins only the fields
  // it set.
  const Bytes bytes = Written(Game.Party);
  TStreamReader reader(bytes, "hero");
  std::map<int, Bytes> chunks;
  reader.Seek(0);
  // Walks the record: a BER id, where 0 ends it, then a BER length and that many payload bytes.
  for (;;) {
    const std::int32_t id = reader.ReadBer();
    if (id == 0) break;
    const auto payload = reader.Take(static_cast<std::size_t>(reader.ReadBer()));
    chunks[id] = Bytes(payload.begin(), payload.end());
  }
  EXPECT_EQ(chunks[1], Bytes{0});
  EXPECT_EQ(chunks[46], Bytes{1});
  EXPECT_EQ(chunks[84], Real(84, 2.5).Payload);
  EXPECT_EQ(chunks[102], Bytes{1});
  EXPECT_EQ(chunks[103], Number(103, 1).Payload);
  EXPECT_EQ(chunks[111], Bytes{0});
  // 1000 is 7 × 128 + 104, so its BER bytes are 0x87 0x68.
  EXPECT_EQ(chunks[112], Number(112, 1000).Payload);
  EXPECT_EQ(chunks.count(113), 0u);  // at its default
}

TEST_F(SaveFormat, TheScreenWritesEveryEffectField) {
  TKelgScreen& screen = Game.Screen;
  screen.Clear();
  // A cleared screen writes only the terminator.
  EXPECT_EQ(Written(screen), Bytes{0});
  screen.TargetBlue = 20;
  screen.TintRed = 55.5;
  screen.TintFrames = 30;
  screen.FlashLevel = 1.25;
  screen.ShakeFrames = 9;
  screen.WeatherY = 2000;
  screen.AnimationId = 4;
  screen.AnimationTarget = 10001;
  screen.AnimationPlaying = 1;
  screen.AnimationFullScreen = 1;
  screen.Weather = 2;
  screen.WeatherStrength = 1;
  // Doubles go in as Real chunks, the two flags as raw bytes and the rest as BER numbers; 10001 is
  // 78 × 128 + 17, so it takes 0xCE 0x11.
  const Bytes expected = Record({Number(3, 20), Real(11, 55.5), Number(15, 30), Real(24, 1.25), Number(35, 9),
                                 Number(42, 2000), Number(43, 4), Number(44, 10001), Byte(46, 1), Byte(47, 1),
                                 Number(48, 2), Number(49, 1)});
  EXPECT_EQ(Written(screen), expected);
  // Loading the expected bytes into a cleared screen and writing again must give them back
  // unchanged.
  screen.Clear();
  TStreamReader reader(expected, "screen");
  screen.LoadFromStream(reader);
  EXPECT_EQ(Written(screen), expected);
}

TEST_F(SaveFormat, PicturesAreTwentyKeyedRecords) {
  Game.Picture.Reset();
  TKelgPictureItem& picture = Game.Picture.Get(2);
  picture.Name = "Sky";
  picture.ScrollWithMap = 1;
  picture.Magnification = 150;
  picture.TargetMagnification = 50;
  picture.WavePhase = 7;
  const Bytes two = Record({Text(1, "Sky"), Byte(6, 1), Real(7, 150), Number(33, 50), Number(53, 7)});
  const Bytes empty{0};
  TStreamWriter writer;
  Game.Picture.SaveToStream(writer);
  // The count 20, then every key from 1 to 20. Each key is one byte because all are below 128, and
  // an untouched picture's record is just its terminator.
  Bytes expected = Ber(20);
  for (int key = 1; key <= 20; ++key) {
    expected.push_back(static_cast<std::uint8_t>(key));
    const Bytes& record = key == 2 ? two : empty;
    expected.insert(expected.end(), record.begin(), record.end());
  }
  EXPECT_EQ(writer.Bytes(), expected);

  // A list with picture 2 alone and a key outside 1..20 reads as the twenty.
  const Bytes odd = List({{2, two}, {25, two}});
  TStreamReader reader(odd, "pictures");
  Game.Picture.LoadFromStream(reader);
  // Loading keeps the full set of twenty and drops key 25 rather than adding it.
  EXPECT_EQ(Game.Picture.Count(), 20);
  EXPECT_EQ(Game.Picture.Get(2).Name, "Sky");
  EXPECT_EQ(Game.Picture.Find(25), nullptr);
}

TEST_F(SaveFormat, AKeyWaitOnAVariableAbove255KeepsTheOneByteChunkAndAddsTheFullNumber) {
  struct Case {
    std::int32_t Variable;
    Bytes Expected;
  };
  // 300 & 0xFF is 44, the byte that chunk 22 keeps, and only chunk 26 brings the load back to 300.
  // The value 255 fits chunk 22 whole and gets no chunk 26.
  const Case cases[] = {
      {255, Record({Block(1, List({})), Byte(21, 1), Byte(22, 255)})},
      {300, Record({Block(1, List({})), Byte(21, 1), Byte(22, 300 & 0xFF), Number(26, 300)})},
  };
  for (const Case& c : cases) {
    TKelgScripter& scripter = *Game.Scripter;
    scripter.Clear();
    scripter.WaitingKey = 1;
    scripter.KeyVariable = c.Variable;
    EXPECT_EQ(Written(scripter), c.Expected) << c.Variable;
    scripter.Clear();
    TStreamReader reader(c.Expected, "interpreter");
    scripter.LoadFromStream(reader);
    EXPECT_EQ(scripter.KeyVariable, c.Variable);
  }
  // A file of another player, chunk 22 alone: its byte.
  const Bytes other = Record({Block(1, List({})), Byte(21, 1), Byte(22, 44)});
  TStreamReader reader(other, "interpreter");
  Game.Scripter->LoadFromStream(reader);
  // With no chunk 26 the byte is taken as it is, so the same 44 that stood for 300 above now loads
  // as 44.
  EXPECT_EQ(Game.Scripter->KeyVariable, 44);
}

TEST_F(SaveFormat, AMapWithoutEventsWritesItsEmptyListAndBothSubstitutionTables) {
  Game.ClearAll();
  // Each table's length, 144, needs two BER bytes, 0x81 0x10.
  EXPECT_EQ(Written(Game.Map), Record({Block(11, List({})), Block(21, Identity()), Block(22, Identity())}));
}

TEST_F(SaveFormat, AnEventWritesTheCharacterChunksItsOwnAndItsInterpreter) {
  Game.NewGame();
  auto& event = static_cast<TKelgMapEvent&>(*Game.Map.Events.front());
  event.StartPending = true;
  event.PageRoutePos = 0;
  const Bytes bytes = Written(event);
  // The last chunk before the end is the interpreter, idle.
  const Bytes tail = Record({Block(108, kIdleInterpreter)});
  ASSERT_GE(bytes.size(), tail.size());
  // Compares the end of the event's bytes with chunk 108 holding the idle interpreter, the
  // record's closing 0 included.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
  const Bytes pending = Record({Byte(101, 1)});
  // Using pending.end() - 1 drops the terminator, so the search finds chunk 101 with payload 1
  // anywhere in the record.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), pending.begin(), pending.end() - 1), bytes.end());
}

TEST_F(SaveFormat, TheFileIsTheMagicThenChunks100To114InOrder) {
  Game.NewGame();
  const Bytes file = Game.EncodeSave(true);
  TStreamReader reader(file, "save");
  std::string magic;
  ReadBerString(reader, magic);
  EXPECT_EQ(magic, "KelSaveData");
  std::vector<int> ids;
  std::map<int, Bytes> chunks;
  // The top level has no terminating 0: chunks run until the reader reaches its end, and their ids
  // must be exactly 100 to 114 in order.
  while (!reader.AtEnd()) {
    const int id = reader.ReadBer();
    const auto payload = reader.Take(static_cast<std::size_t>(reader.ReadBer()));
    ids.push_back(id);
    chunks[id] = Bytes(payload.begin(), payload.end());
  }
  std::vector<int> expected;
  for (int id = 100; id <= 114; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(chunks[112], Bytes{0});  // the panorama has no fields
  // One common event, idle: its key, then its interpreter record.
  const int count = Demo.Program().DataBase->KelCommonEvent.Count();
  ASSERT_GE(count, 1);
  // The first byte of chunk 114 is the list's count, which is a single BER byte equal to the count
  // only while the count is below 128.
  EXPECT_EQ(chunks[114][0], count);
  const Bytes first = Record({Block(1, kIdleInterpreter)});
  // The offset of 2 skips the count and the first key, one byte each here, to reach the first
  // common event's record.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), chunks[114].begin() + 2));
  EXPECT_GT(Game.Header.SaveTime, 36526.0);  // after 2000
}
