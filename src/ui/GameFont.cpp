/*
 * Opens the game's font files through FreeType and draws one- or two-byte characters of the game's
 * code page as 12-pixel monochrome glyphs. TKelGameFonts opens the game's own faces and the system
 * bitmap faces in a fixed order and builds, per typeface, ordered lists of wide and narrow
 * TKelFontFile objects. DrawCharacter asks each file in turn, then falls back to Unicode faces
 * that are opened only when first needed. Each TKelFontFile keeps the whole file, inflated when
 * gzip-compressed, in memory because FreeType reads the face from those bytes. It turns a
 * character's bytes into a JIS, Shift-JIS or Unicode code according to the face's charset.
 * Unusable files are reported and skipped, and EKelFontMissing is raised only when nothing at all
 * could be opened.
 */
#include "ui/GameFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "data/CodePage.h"
#include "data/FileAccess.h"

namespace fs = std::filesystem;

namespace {

// A font file that cannot be used, and why; the search goes on without it.
class EKelFontUnusable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Indexed by TKelFontFace, so ffGothic (0) looks for "Zarsan" and ffMincho (1) for "Zarmin";
// kSystemWide follows the same order.
constexpr const char* kFaceNames[] = {"Zarsan", "Zarmin"};
// The system's 12-pixel faces: JIS X 0208 for two-byte characters per face,
// and JIS X 0201 (with half-width katakana) then Latin-1 for single bytes.
constexpr const char* kSystemWide[] = {"shnmk12.pcf.gz", "shnmk12min.pcf.gz"};
// Both narrow files are tried, in this order, for either typeface.
constexpr const char* kSystemNarrow[] = {"shnm6x12r.pcf.gz", "shnm6x12a.pcf.gz"};
// Unicode faces of the same size for what those lack: Central and Eastern
// European, Cyrillic and Greek letters, and Chinese and Korean characters.
constexpr const char* kSystemUnicodeNarrow = "6x12.pcf.gz";
constexpr const char* kSystemUnicodeWide = "b12.pcf.gz";
// The extensions the game's own "Zarsan" and "Zarmin" may carry, handed to FindAsset.
constexpr std::string_view kAuthorFontExtensions[] = {"pcf.gz", "pcf", "bdf", "ttf", "otf", "ttc", "fon"};

// Charset registry names are compared in upper case, so lower-case registries match too.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The whole file, gzip-compressed files inflated: FreeType reading a
// compressed face glyph by glyph restarts inflation on every backward seek.
// Neither the file nor what it unpacks to may pass maxBytes.
std::vector<unsigned char> ReadFontBytes(const fs::path& path, std::size_t maxBytes) {
  std::vector<unsigned char> raw;
  try {
    // A read failure becomes EKelFontUnusable, so the search skips this file instead of failing.
    raw = ReadRegularFile(path, maxBytes);
  } catch (const EKelFileError& e) {
    throw EKelFontUnusable(e.Problem());
  }
  if (path.extension() != ".gz" || raw.empty()) return raw;
  z_stream stream{};
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a bare zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw EKelFontUnusable("cannot unpack the file");
  std::vector<unsigned char> out;
  unsigned char chunk[65536];
  stream.next_in = raw.data();
  stream.avail_in = static_cast<uInt>(raw.size());
  int result = Z_OK;
  // Each pass inflates into the 64 KB chunk; the loop stops on stream end or on any error,
  // including input that runs out before the end.
  while (result == Z_OK) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof chunk - stream.avail_out;
    // Checked before appending, so the vector never grows past maxBytes; with the default 64 << 20
    // the message reads 64 MB.
    if (out.size() + produced > maxBytes) {
      inflateEnd(&stream);
      throw EKelFontUnusable("unpacks to more than " + std::to_string(maxBytes >> 20) + " MB");
    }
    out.insert(out.end(), chunk, chunk + produced);
  }
  inflateEnd(&stream);
  // Truncated or corrupt input leaves result at something other than Z_STREAM_END.
  if (result != Z_STREAM_END) throw EKelFontUnusable("the compressed data is damaged");
  return out;
}

}  // namespace

// Shift-JIS lead bytes are 0x81–0x9F and 0xE0–0xFC.
bool IsShiftJisLead(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
// Trail bytes span 0x40–0xFC without 0x7F, so a trail can equal the backslash 0x5C.
bool IsShiftJisTrail(std::uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Each lead byte covers two JIS rows; leads from 0xE0 are shifted down by 0x40 to follow on from
// 0x9F. A trail of 0x9F or more selects the second row, with cells from 0x21. Lower trails select
// the first row, and trails from 0x80 move down one more to close the 0x7F gap, so 0x7E gives cell
// 0x5F and 0x80 gives 0x60. Example: 0x81 0x40 gives 0x2121, and 0x81 0x9F gives 0x2221.
std::uint16_t ShiftJisToJis(std::uint8_t lead, std::uint8_t trail) {
  int first = lead >= 0xE0 ? lead - 0x40 : lead;
  int row = (first - 0x81) * 2 + 0x21;
  int cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return static_cast<std::uint16_t>((row << 8) | cell);
}

// One opened font file and how a character's bytes become its codes.
class TKelFontFile {
public:
  enum class CodeKind { Jis0208, Jis0201, ShiftJis, Unicode };

  // Throws EKelFontUnusable when the file cannot be read or is no font.
  TKelFontFile(FT_Library library, const fs::path& path, std::size_t maxBytes)
      : Path(path), Bytes(ReadFontBytes(path, maxBytes)) {
    if (Bytes.empty() ||
        FT_New_Memory_Face(library, Bytes.data(), static_cast<FT_Long>(Bytes.size()), 0, &Face) != 0) {
      Face = nullptr;
      throw EKelFontUnusable("not a font FreeType can read");
    }
    // The pixel size must be set before Draw reads the ascent from Face->size->metrics.
    ChooseSize();
    ChooseCodes();
  }
  ~TKelFontFile() {
    if (Face) FT_Done_Face(Face);
  }
  TKelFontFile(const TKelFontFile&) = delete;
  TKelFontFile& operator=(const TKelFontFile&) = delete;

  const fs::path& GetPath() const { return Path; }

  // Renders the glyph in 1-bit mode and ORs its ink into glyph, clipped to the 12 × 12 cell. It
  // returns false when the code is 0, the face lacks the glyph or loading fails, so the caller can
  // try its next file.
  bool Draw(std::string_view character, TKelGlyph& glyph) const {
    const std::uint32_t code = CodeOf(character);
    if (code == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(Face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(Face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_GlyphSlot slot = Face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The cell's top is the top of the ascent, as text is placed by its top.
    const int ascent = static_cast<int>(Face->size->metrics.ascender >> 6);
    const int originX = slot->bitmap_left;
    // bitmap_top counts up from the baseline, so this offset puts the top of the ascent at cell
    // row 0; with an ascent of 10 and a bitmap_top of 9 the bitmap starts at row 1.
    const int originY = ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = originY + static_cast<int>(row);
      if (y < 0 || y >= kGlyphSize) continue;
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = originX + static_cast<int>(column);
        if (x < 0 || x >= kGlyphSize) continue;
        // Mono bitmaps pack eight pixels a byte, most significant bit first, so column 10 is bit 5
        // of byte 1. Any other mode is read a byte per pixel and inked from 128 up.
        const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[column / 8] >> (7 - column % 8)) & 1
                                                                  : line[column] >= 128;
        if (ink) glyph[static_cast<std::size_t>(y * kGlyphSize + x)] = 1;
      }
    }
    return true;
  }

private:
  // Scalable faces are scaled to 12 pixels. Bitmap faces take the strike whose height is nearest
  // 12, the first one on a tie, so heights 10, 13 and 14 choose 13.
  void ChooseSize() {
    if (FT_IS_SCALABLE(Face)) {
      FT_Set_Pixel_Sizes(Face, 0, kGlyphSize);
      return;
    }
    int best = 0;
    for (int i = 1; i < Face->num_fixed_sizes; ++i)
      if (std::abs(Face->available_sizes[i].height - kGlyphSize) <
          std::abs(Face->available_sizes[best].height - kGlyphSize))
        best = i;
    if (Face->num_fixed_sizes > 0) FT_Select_Size(Face, best);
  }

  // A BDF or PCF registry starting with JISX0208 or JISX0201 fixes the code kind. Otherwise a
  // Shift-JIS charmap is used when the face has one, else Unicode. A face left without a selected
  // charmap gets its first one.
  void ChooseCodes() {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(Face, &encoding, &registry) == 0 && registry) {
      const std::string name = Upper(registry);
      if (name.starts_with("JISX0208")) Kind = CodeKind::Jis0208;
      else if (name.starts_with("JISX0201")) Kind = CodeKind::Jis0201;
    }
    if (Kind == CodeKind::Unicode && FT_Select_Charmap(Face, FT_ENCODING_SJIS) == 0) Kind = CodeKind::ShiftJis;
    if (!Face->charmap && Face->num_charmaps > 0) FT_Set_Charmap(Face, Face->charmaps[0]);
  }

  // Returns the code to look up in the face, or 0 when this face cannot draw the character.
  std::uint32_t CodeOf(std::string_view character) const {
    const auto first = static_cast<std::uint8_t>(character[0]);
    const bool pair = character.size() == 2;
    const TKelCodePage& page = GameCodePage();
    // Faces indexed by Japanese codes draw only Japanese text.
    if (Kind != CodeKind::Unicode && !page.IsShiftJis()) return 0;
    // JIS X 0208 faces take only pairs and JIS X 0201 faces only single bytes. A Shift-JIS face
    // takes the bytes as they are, a pair as lead × 256 + trail.
    switch (Kind) {
      case CodeKind::Jis0208:
        return pair ? ShiftJisToJis(first, static_cast<std::uint8_t>(character[1])) : 0;
      case CodeKind::Jis0201:
        return pair ? 0 : first;
      case CodeKind::ShiftJis:
        return pair ? (first << 8) | static_cast<std::uint8_t>(character[1]) : first;
      case CodeKind::Unicode:
        // ASCII maps to itself; anything else goes through the game code page's conversion.
        if (!pair && first < 0x80) return first;
        return page.CodePointOf(character);
    }
    return 0;
  }

  fs::path Path;
  std::vector<unsigned char> Bytes;  // the face reads from these while it lives
  FT_Face Face = nullptr;
  CodeKind Kind = CodeKind::Unicode;
};

// Every file is owned by Files, and the typeface lists refer to the files by plain pointers.
TKelGameFonts::TKelGameFonts(const TKelFontSearch& search) : Search(search) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw EKelFontMissing("FreeType could not be started");
  Library = library;

  std::array<const TKelFontFile*, 2> author{};
  std::array<const TKelFontFile*, 2> systemWide{};
  for (int face = 0; face < 2; ++face) {
    // The game's own fonts are optional: none is no problem to report.
    const std::string found = FindAsset(search.Folders, kFaceNames[face], "Font", kAuthorFontExtensions, false);
    if (!found.empty()) author[face] = Open(found, search);
    // The system wide face is opened even when the game brings its own, so that it stands behind
    // the game's face.
    systemWide[face] = Open(search.SystemFolder / kSystemWide[face], search);
  }
  std::vector<const TKelFontFile*> systemNarrow;
  for (const char* name : kSystemNarrow)
    if (const TKelFontFile* file = Open(search.SystemFolder / name, search)) systemNarrow.push_back(file);

  // A typeface without files of its own borrows the other's.
  for (int face = 0; face < 2; ++face) {
    const int other = 1 - face;
    // The wide order is this typeface's game font and system face, then the other typeface's game
    // font and system face, with each kept once and missing ones left out.
    for (const TKelFontFile* file : {author[face], systemWide[face], author[other], systemWide[other]})
      if (file && std::find(Faces[face].Wide.begin(), Faces[face].Wide.end(), file) == Faces[face].Wide.end())
        Faces[face].Wide.push_back(file);
    // A game font serves single bytes as well. The order is its own, then the system narrow faces,
    // then the other typeface's game font.
    if (author[face]) Faces[face].Narrow.push_back(author[face]);
    Faces[face].Narrow.insert(Faces[face].Narrow.end(), systemNarrow.begin(), systemNarrow.end());
    if (author[other] && author[other] != author[face]) Faces[face].Narrow.push_back(author[other]);
  }

  // Without the Japanese faces, the Unicode ones may still serve other code pages.
  if (Files.empty() && UnicodeFace(true) == nullptr && UnicodeFace(false) == nullptr) {
    // The library is freed here because the destructor does not run when the constructor throws;
    // no face was opened in it.
    FT_Done_FreeType(library);
    Library = nullptr;
    std::string looked = "No game font found: looked for \"Zarmin\" and \"Zarsan\" in the \"Font\" folder of the "
                         "game and of the run-time package, and for";
    for (const char* name : kSystemWide) looked += std::string(" ") + name;
    for (const char* name : kSystemNarrow) looked += std::string(" ") + name;
    looked += std::string(" ") + kSystemUnicodeWide + " " + kSystemUnicodeNarrow;
    looked += " in " + search.SystemFolder.string();
    throw EKelFontMissing(looked);
  }
}

TKelGameFonts::~TKelGameFonts() {
  // Faces before their library.
  Files.clear();
  for (auto& file : UnicodeFiles) file.reset();
  if (Library) FT_Done_FreeType(static_cast<FT_Library>(Library));
}

const TKelFontFile* TKelGameFonts::Open(const fs::path& path, const TKelFontSearch& search) {
  std::error_code error;
  // A missing file is not reported; it just leaves its place in the lists empty.
  if (!fs::exists(path, error)) return nullptr;
  try {
    // Library must already be set, because each TKelFontFile is created in it.
    Files.push_back(std::make_unique<TKelFontFile>(static_cast<FT_Library>(Library), path, search.MaxFontBytes));
  } catch (const EKelFontUnusable& e) {
    // The next font in line takes its place; the author learns why.
    if (search.Folders.problems) search.Folders.problems->ReportOnce("font " + path.string() + " not used: " + e.what());
    return nullptr;
  }
  return Files.back().get();
}

// Only one- and two-byte characters are drawn. The byte count alone chooses between the Wide and
// Narrow lists.
bool TKelGameFonts::DrawCharacter(TKelFontFace face, std::string_view character, TKelGlyph& glyph) const {
  if (character.empty() || character.size() > 2) return false;
  const Typeface& typeface = Faces[face == ffMincho ? 1 : 0];
  const bool wide = character.size() == 2;
  for (const TKelFontFile* file : wide ? typeface.Wide : typeface.Narrow)
    if (file->Draw(character, glyph)) return true;
  // The Unicode face comes last, after every file of the typeface.
  const TKelFontFile* unicode = UnicodeFace(wide);
  return unicode != nullptr && unicode->Draw(character, glyph);
}

const TKelFontFile* TKelGameFonts::UnicodeFace(bool wide) const {
  // Because of UnicodeTried, a missing or unusable file is looked for and reported only once. The
  // mutable members let this const look-up open it.
  if (!UnicodeTried[wide]) {
    UnicodeTried[wide] = true;
    const fs::path path = Search.SystemFolder / (wide ? kSystemUnicodeWide : kSystemUnicodeNarrow);
    std::error_code error;
    if (fs::exists(path, error)) {
      try {
        UnicodeFiles[wide] = std::make_unique<TKelFontFile>(static_cast<FT_Library>(Library), path, Search.MaxFontBytes);
      } catch (const EKelFontUnusable& e) {
        if (Search.Folders.problems) Search.Folders.problems->ReportOnce("font " + path.string() + " not used: " + e.what());
      }
    }
  }
  return UnicodeFiles[wide].get();
}

// Lists the paths of Files in the order they were opened, then those of the Unicode faces opened
// so far.
std::vector<fs::path> TKelGameFonts::FilesInUse() const {
  std::vector<fs::path> paths;
  for (const auto& file : Files) paths.push_back(file->GetPath());
  for (const auto& file : UnicodeFiles)
    if (file) paths.push_back(file->GetPath());
  return paths;
}
