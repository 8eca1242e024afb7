#pragma once
// The game's code page: which bytes begin a two-byte character, and what a
// character is in Unicode. Game text stays in its own bytes; this is used
// only to find glyphs and to show text as UTF-8 (the state dump, messages).

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EKelCodePageUnknown : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TKelCodePage {
public:
  // A Windows code page by iconv's name: "CP932", "CP1252", … ("1252" means
  // CP1252). Throws EKelCodePageUnknown naming it when iconv does not know it
  // or it is a multi-byte encoding other than the four double-byte pages.
  explicit TKelCodePage(std::string_view name = "CP932");

  const std::string& Name() const { return PageName; }
  bool IsShiftJis() const { return Family == 932; }
  bool IsDoubleByte() const { return Family != 0; }
  bool IsLead(std::uint8_t byte) const;
  bool IsTrail(std::uint8_t byte) const;

  // The Unicode code point of one character (one byte, or a lead and a trail
  // byte); 0 when the code page has none there.
  std::uint32_t CodePointOf(std::string_view character) const;
  // The bytes as UTF-8; nullopt when they do not convert.
  std::optional<std::string> ToUtf8(std::string_view bytes) const;

private:
  std::string PageName;
  int Family = 0;  // 932, 936, 949 or 950 for the double-byte pages, else 0
  std::array<std::uint32_t, 256> Single{};
  std::vector<std::uint32_t> Double;  // lead * 256 + trail, for double-byte pages
};

// The code page of the game being played (CP932 until set): chosen once at
// start, as the machine's own code page was for the original.
const TKelCodePage& GameCodePage();
void SetGameCodePage(const TKelCodePage& page);

// The game's text as UTF-8 in its code page; nullopt when it does not convert.
std::optional<std::string> GameTextToUtf8(std::string_view bytes);
