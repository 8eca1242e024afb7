/*
 * Checks TKelCodePage against fixed tables of known answers. Each case builds a page from its name
 * and compares what the page reports for one character, one byte or a whole string. The pages
 * covered are the double-byte CP932, CP936, CP949 and CP950 and the single-byte Windows pages. A
 * name the page cannot draw must throw EKelCodePageUnknown.
 */
#include <gtest/gtest.h>

#include "data/CodePage.h"

namespace {

TEST(CodePage, CharactersBecomeTheirCodePoints) {
  struct Case {
    const char* page;
    const char* character;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"CP932", "\x82\xa0", 0x3042},  // hiragana a
      {"CP932", "\xb1", 0xFF71},      // half-width katakana a
      {"CP936", "\xc4\xe3", 0x4F60},
      {"CP936", "\x81\x40", 0x4E02},  // GBK's extension below the old GB2312 rows
      {"CP949", "\xb0\xa1", 0xAC00},
      {"CP949", "\x81\x41", 0xAC02},  // a trail byte below 0x80 in the extended rows
      {"CP950", "\xa4\xa4", 0x4E2D},
      {"CP1252", "\xe9", 0x00E9},
      {"CP1252", "\x9c", 0x0153},  // oe: in CP1252 but not in Latin-1
      {"CP1252", "\x80", 0x20AC},
      {"CP1250", "\xf8", 0x0159},
      {"CP1251", "\xc0", 0x0410},
      {"1251", "\xff", 0x044F},  // a bare number names CP1251
  };
  // A new page is built for each case from its name, so the spelling of the name is tested along
  // with the mapping, as with the bare "1251". The page name goes into the failure message to tell
  // the cases apart.
  for (const Case& c : cases) EXPECT_EQ(TKelCodePage(c.page).CodePointOf(c.character), c.code) << c.page;
  // A two-byte sequence with no entry in the table gives 0 rather than throwing.
  EXPECT_EQ(TKelCodePage("CP932").CodePointOf("\x85\x40"), 0u) << "a hole in the table";
  EXPECT_EQ(TKelCodePage("1252").Name(), "CP1252");
}

TEST(CodePage, LeadAndTrailBytesFollowThePage) {
  struct Case {
    const char* page;
    std::uint8_t byte;
    bool lead, trail;
  };
  const Case cases[] = {
      {"CP932", 0x81, true, true},   {"CP932", 0xA0, false, true},  {"CP932", 0xE0, true, true},
      {"CP932", 0xFD, false, false}, {"CP932", 0x7F, false, false}, {"CP936", 0xA0, true, true},
      {"CP936", 0xFE, true, true},   {"CP936", 0x7F, false, false}, {"CP949", 0x5B, false, false},
      {"CP949", 0x61, false, true},  {"CP950", 0x81, true, false},  {"CP950", 0x7E, false, true},
      {"CP1252", 0x81, false, false}, {"CP1251", 0xE0, false, false},
  };
  for (const Case& c : cases) {
    const TKelCodePage page(c.page);
    // The byte is printed as an int because a uint8_t would stream as a raw character.
    EXPECT_EQ(page.IsLead(c.byte), c.lead) << c.page << " " << int(c.byte);
    EXPECT_EQ(page.IsTrail(c.byte), c.trail) << c.page << " " << int(c.byte);
  }
  EXPECT_TRUE(TKelCodePage("CP949").IsDoubleByte());
  EXPECT_FALSE(TKelCodePage("CP1250").IsDoubleByte());
}

TEST(CodePage, TextConvertsToUtf8OrNotAtAll) {
  EXPECT_EQ(TKelCodePage("CP1252").ToUtf8("Caf\xe9 \x9cuvre"), "Café œuvre");
  EXPECT_EQ(TKelCodePage("CP936").ToUtf8("\xc4\xe3\xba\xc3"), "你好");
  // ToUtf8 returns an optional. A string that ends on a lead byte with no trail, or that holds a
  // byte the page does not map, gives no text at all rather than a partial one.
  EXPECT_EQ(TKelCodePage("CP932").ToUtf8("\x82"), std::nullopt) << "a lead byte cut off";
  EXPECT_EQ(TKelCodePage("CP932").ToUtf8("\xff"), std::nullopt);
}

TEST(CodePage, UnknownOrUndrawablePagesAreRefusedByName) {
  for (const char* name : {"CP99999", "", "UTF-8", "EUC-JP"}) {
    try {
      TKelCodePage page(name);
      ADD_FAILURE() << name;
    } catch (const EKelCodePageUnknown& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
