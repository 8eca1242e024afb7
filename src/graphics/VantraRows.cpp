/*
 * Supplies two sets of row loops with the TRowSet shape. Plain handles one pixel at a time. Fast,
 * when __GNUC__ is defined, handles eight pixels per step through vector types and passes the tail
 * of each row (count mod 8 pixels) to the matching plain loop, so both sets share one definition
 * of the per-pixel result. In the keyed and blended loops, index 0 leaves the board pixel alone.
 * Without the vector extension, Fast is a copy of Plain, so callers can pick a set without
 * checking the compiler.
 */
#include "graphics/VantraRows.h"

#include <cstring>

namespace VantraRows {

namespace {

void PlainOpaque(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table) {
  for (int i = 0; i < count; ++i) out[i] = table[in[i]];
}

void PlainKeyed(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table) {
  for (int i = 0; i < count; ++i)
    if (in[i] != 0) out[i] = table[in[i]];
}

// Each non-zero index goes through BlendPixel, the reference that FastBlended must match pixel for
// pixel.
void PlainBlended(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table, int alpha) {
  for (int i = 0; i < count; ++i)
    if (in[i] != 0) out[i] = BlendPixel(out[i], table[in[i]], alpha);
}

void PlainMaskedRow(std::uint16_t* out, const std::uint16_t* in, const std::uint16_t* mask, int count) {
  // A lane whose mask is all ones takes the whole input pixel, and a zero lane keeps the board
  // pixel; any other mask value merges the two bit by bit.
  for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>((in[i] & mask[i]) | (out[i] & ~mask[i]));
}

void PlainMasked(std::uint16_t* out, int outStride, const std::uint16_t* in, const std::uint16_t* mask, int inStride,
                 int width, int height) {
  for (int row = 0; row < height; ++row, out += outStride, in += inStride, mask += inStride)
    PlainMaskedRow(out, in, mask, width);
}

}  // namespace

const TRowSet Plain{PlainOpaque, PlainKeyed, PlainBlended, PlainMasked};

#if defined(__GNUC__)

namespace {

// Eight 16-bit lanes, and eight bytes as one word; memcpy keeps the loads
// free of alignment and aliasing assumptions.
typedef std::uint16_t TLanes __attribute__((vector_size(16)));
typedef std::uint8_t TBytes __attribute__((vector_size(8)));
typedef std::int16_t TSignedLanes __attribute__((vector_size(16)));
// The helpers are the loops' bodies: a call each would cost more than they do.
#define ROW_STEP inline __attribute__((always_inline))

ROW_STEP TLanes Load(const std::uint16_t* from) {
  TLanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

ROW_STEP void Store(std::uint16_t* to, TLanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

ROW_STEP std::uint64_t LoadIndices(const std::uint8_t* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// All ones in each lane whose index is not 0.
ROW_STEP TLanes NonZero(const std::uint8_t* in) {
  TBytes bytes;
  std::memcpy(&bytes, in, sizeof bytes);
  const TLanes wide = __builtin_convertvector(bytes, TLanes);
  // A vector comparison yields -1 (all bits set) in each true signed lane and 0 elsewhere;
  // reinterpreted as unsigned lanes this gives 0xFFFF or 0, ready to use as a select mask.
  return reinterpret_cast<TLanes>(wide != 0);
}

// The colour table cannot be read with one vector load, so the eight entries are fetched one by
// one and packed into a vector.
ROW_STEP TLanes Lookup(const std::uint8_t* in, const std::uint16_t* table) {
  return TLanes{table[in[0]], table[in[1]], table[in[2]], table[in[3]],
                table[in[4]], table[in[5]], table[in[6]], table[in[7]]};
}

void FastOpaque(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table) {
  int i = 0;
  // With count 20, two vector steps cover pixels 0 to 15 and the plain loop finishes the last 4;
  // with count below 8 the plain loop does all of it.
  for (; i + 8 <= count; i += 8) Store(out + i, Lookup(in + i, table));
  PlainOpaque(out + i, in + i, count - i, table);
}

void FastKeyed(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Pictures have wide areas of index 0: pass over them eight at a time.
    if (LoadIndices(in + i) == 0) continue;
    const TLanes keep = NonZero(in + i);
    // Lanes with index 0 keep the board pixel; the others take the looked-up colour, which matches
    // PlainKeyed.
    Store(out + i, (Lookup(in + i, table) & keep) | (Load(out + i) & ~keep));
  }
  PlainKeyed(out + i, in + i, count - i, table);
}

// One field of a blend in signed 16-bit lanes: (s·a + d·(257 − a)) div 256
// is d + (d + (s − d)·a) div 256, whose terms stay within ±63 · 257.
ROW_STEP TSignedLanes BlendField(TSignedLanes s, TSignedLanes d, std::int16_t alpha) {
  // Example with s 31, d 0, a 128: (0 + 31·128) >> 8 is 15, the same as BlendPixel's (31·128 +
  // 0·129) >> 8. The 256·d part of the identity is exact, so an arithmetic shift of the remainder
  // rounds the same way.
  return d + ((d + (s - d) * alpha) >> 8);
}

ROW_STEP TLanes Blend(TLanes dst, TLanes src, std::int16_t a) {
  // Fields are extracted with shifts and masks on unsigned lanes before the signed
  // reinterpretation, so every field starts non-negative.
  const auto r = BlendField(reinterpret_cast<TSignedLanes>(src >> 11), reinterpret_cast<TSignedLanes>(dst >> 11), a);
  const auto g = BlendField(reinterpret_cast<TSignedLanes>((src >> 5) & 63),
                            reinterpret_cast<TSignedLanes>((dst >> 5) & 63), a);
  const auto b = BlendField(reinterpret_cast<TSignedLanes>(src & 31), reinterpret_cast<TSignedLanes>(dst & 31), a);
  return (reinterpret_cast<TLanes>(r) << 11) | (reinterpret_cast<TLanes>(g) << 5) | reinterpret_cast<TLanes>(b);
}

void FastBlended(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table, int alpha) {
  const auto a = static_cast<std::int16_t>(alpha);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    if (LoadIndices(in + i) == 0) continue;
    const TLanes keep = NonZero(in + i);
    const TLanes dst = Load(out + i);
    // dst is loaded once and serves both as the blend's other input and as the kept pixel for
    // index-0 lanes.
    Store(out + i, (Blend(dst, Lookup(in + i, table), a) & keep) | (dst & ~keep));
  }
  PlainBlended(out + i, in + i, count - i, table, alpha);
}

void FastMasked(std::uint16_t* out, int outStride, const std::uint16_t* in, const std::uint16_t* mask, int inStride,
                int width, int height) {
  for (int row = 0; row < height; ++row, out += outStride, in += inStride, mask += inStride) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
      // Mask lanes are used directly as the select, so a mask that is neither all ones nor zero
      // merges bits exactly as PlainMaskedRow does.
      const TLanes keep = Load(mask + i);
      Store(out + i, (Load(in + i) & keep) | (Load(out + i) & ~keep));
    }
    PlainMaskedRow(out + i, in + i, mask + i, width - i);
  }
}

#undef ROW_STEP

}  // namespace

const TRowSet Fast{FastOpaque, FastKeyed, FastBlended, FastMasked};

#else

const TRowSet Fast = Plain;

#endif

}  // namespace VantraRows
