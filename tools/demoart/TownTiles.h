#pragma once
// The town's, the square's and the tavern's tiles in the chip set "World".
//
// Plain lower tiles 125..142: the top of a timber wall (125), the rampart (126 ashlar, 137 battlements with
// the sky between the merlons), sandstone buildings (127 wall, 128 window,
// 129 door, 130 an open shop front), red roofs (131 ridge, 132 courses, 133
// eaves), slate roofs (134..136 the same), 138 cobbles, and the tavern's
// 139 wall of shelves, 140 hearth, 141 rug and 142 way out.
// Upper tiles 54..60: a table, a stool, the potion seller's and the inn's
// signs (meant to hang over a wall), a street lamp, a bench and a planter.

#include <cstdint>

inline constexpr int kTownLowerFirst = 125, kTownLowerLast = 142;
inline constexpr int kTownUpperFirst = 54, kTownUpperLast = 60;

std::uint8_t TownLowerPixel(int k, int x, int y);
std::uint8_t TownUpperPixel(int u, int x, int y);
