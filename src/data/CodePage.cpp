/*
 * Builds lookup tables for a code page at construction by passing every single byte, and for
 * double-byte pages every valid lead and trail pair, through iconv. After that, CodePointOf is a
 * plain table lookup. ToUtf8 opens its own converter for each call. One process-wide page, reached
 * through GameCodePage and replaced by SetGameCodePage, holds the game's choice.
 */
#include "data/CodePage.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <memory>

namespace {

struct Converter {
  explicit Converter(const std::string& from) : Handle(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (Ok()) iconv_close(Handle);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as (iconv_t)-1, so only a handle that opened is closed.
  bool Ok() const { return Handle != reinterpret_cast<iconv_t>(-1); }

  // UTF-8 of bytes; nullopt when they do not convert whole. errno tells
  // EINVAL (cut short) from EILSEQ (invalid) afterwards.
  std::optional<std::string> Convert(std::string_view bytes) {
    // Resets the conversion state so that one call's leftovers never affect the next.
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    // Leaves room for four output bytes per input byte plus slack.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(Handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return std::nullopt;
    // Trims the buffer to the bytes iconv actually wrote.
    out.resize(out.size() - outLeft);
    return out;
  }

  iconv_t Handle;
};

std::uint32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  if (s[0] < 0x80) return s[0];
  const int length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : 2;
  // A sequence cut short yields 0.
  if (utf8.size() < static_cast<std::size_t>(length)) return 0;
  // The mask keeps the lead byte's payload bits; for example, C3 A9 has length 2 and mask 0x1F,
  // giving (0x03 << 6) | 0x29 = 0xE9.
  std::uint32_t code = s[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (s[i] & 0x3F);
  return code;
}

std::string CanonicalName(std::string_view name) {
  std::string upper;
  for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A name made only of digits gets the prefix, so "1252" becomes "CP1252".
  if (!upper.empty() && upper.find_first_not_of("0123456789") == std::string::npos) upper = "CP" + upper;
  return upper;
}

// The double-byte pages by the names iconv gives them.
int FamilyOf(const std::string& name) {
  if (name == "CP932" || name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "MS_KANJI") return 932;
  if (name == "CP936" || name == "GBK") return 936;
  if (name == "CP949" || name == "UHC") return 949;
  if (name == "CP950" || name == "BIG5") return 950;
  return 0;
}

TKelCodePage& CurrentPage() {
  // Default-constructed, and so CP932, until SetGameCodePage copies another page over it.
  static TKelCodePage page;
  return page;
}

}  // namespace

// Family is computed from PageName, which works because PageName is declared, and so initialized,
// first.
TKelCodePage::TKelCodePage(std::string_view name) : PageName(CanonicalName(name)), Family(FamilyOf(PageName)) {
  Converter converter(PageName);
  if (PageName.empty() || !converter.Ok()) throw EKelCodePageUnknown("unknown code page \"" + std::string(name) + "\"");
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // Lead bytes have no single-byte meaning, so they keep 0.
    if (IsLead(static_cast<std::uint8_t>(byte))) continue;
    // A byte that iconv rejects as invalid (EILSEQ) stays 0 and is not an error.
    if (const auto utf8 = converter.Convert(std::string_view(&c, 1))) {
      Single[static_cast<std::size_t>(byte)] = FirstCodePoint(*utf8);
    } else if (errno == EINVAL) {
      // A byte that starts a longer character, in a page drawn one byte at a time.
      throw EKelCodePageUnknown("code page \"" + std::string(name) +
                                "\" is not one the player can draw (single-byte pages and CP932, CP936, CP949, "
                                "CP950 are)");
    }
  }
  if (!IsDoubleByte()) return;
  // Holds 65536 entries indexed by lead * 256 + trail; for example, the pair 0x82 0xA0 sits at
  // index 0x82A0.
  Double.assign(256 * 256, 0);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    if (!IsLead(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsTrail(static_cast<std::uint8_t>(trail))) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // Pairs that do not convert keep 0, which CodePointOf reports as "none".
      if (const auto utf8 = converter.Convert(std::string_view(pair, 2)))
        Double[static_cast<std::size_t>(lead * 256 + trail)] = FirstCodePoint(*utf8);
    }
  }
}

bool TKelCodePage::IsLead(std::uint8_t byte) const {
  switch (Family) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

bool TKelCodePage::IsTrail(std::uint8_t byte) const {
  switch (Family) {
    case 932: return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
    case 936: return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    case 949: return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
    case 950: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    default: return false;
  }
}

std::uint32_t TKelCodePage::CodePointOf(std::string_view character) const {
  if (character.size() == 1) return Single[static_cast<std::uint8_t>(character[0])];
  // Single-byte pages have no Double table, so any two-byte query on them yields 0, as does any
  // other length.
  if (character.size() != 2 || Double.empty()) return 0;
  return Double[static_cast<std::size_t>(static_cast<std::uint8_t>(character[0]) * 256 +
                                         static_cast<std::uint8_t>(character[1]))];
}

std::optional<std::string> TKelCodePage::ToUtf8(std::string_view bytes) const {
  // A fresh converter keeps this method const and holds no iconv state between calls.
  Converter converter(PageName);
  if (!converter.Ok()) return std::nullopt;
  return converter.Convert(bytes);
}

const TKelCodePage& GameCodePage() { return CurrentPage(); }
// Copies into the shared page, so every later GameCodePage call sees the new page.
void SetGameCodePage(const TKelCodePage& page) { CurrentPage() = page; }

std::optional<std::string> GameTextToUtf8(std::string_view bytes) { return GameCodePage().ToUtf8(bytes); }
