#pragma once
// The inner loops of drawing: one row of sheet indices (or ready 16-bit
// pixels) onto one row of a board. Each comes twice: a plain form that
// handles one pixel at a time, and a fast form that works on eight pixels
// at once through the compiler's vector types (plain where the compiler has
// none). Both must leave the same pixels; the tests hold them to it.

#include <cstdint>

namespace VantraRows {

// Every index through the colour table.
using TOpaqueRow = void (*)(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table);
// Index 0 leaves the board pixel alone.
using TKeyedRow = TOpaqueRow;
// Index 0 is skipped; others blend as (src·alpha + dst·(257 − alpha)) div 256
// per 5-6-5 field, alpha from 1 to 256.
using TBlendedRow = void (*)(std::uint16_t* out, const std::uint8_t* in, int count, const std::uint16_t* table,
                             int alpha);
// A block of ready pixels: each where its mask is all ones, the board's
// where it is zero. Strides count pixels; in and mask share theirs.
using TMaskedBlock = void (*)(std::uint16_t* out, int outStride, const std::uint16_t* in, const std::uint16_t* mask,
                              int inStride, int width, int height);

struct TRowSet {
  TOpaqueRow Opaque;
  TKeyedRow Keyed;
  TBlendedRow Blended;
  TMaskedBlock Masked;
};

extern const TRowSet Plain;
extern const TRowSet Fast;

// One pixel of a blend, the reference the rows follow.
inline std::uint16_t BlendPixel(std::uint16_t dst, std::uint16_t src, int alpha) {
  const int keep = 257 - alpha;
  const int r = ((src >> 11) * alpha + (dst >> 11) * keep) >> 8;
  const int g = (((src >> 5) & 63) * alpha + ((dst >> 5) & 63) * keep) >> 8;
  const int b = ((src & 31) * alpha + (dst & 31) * keep) >> 8;
  return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace VantraRows
