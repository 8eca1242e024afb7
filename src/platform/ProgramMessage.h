#pragma once
// Every line the player writes on stderr starts with its name, so a line in a
// log says whose it is. Lines are UTF-8.

#include <string_view>

inline constexpr std::string_view kProgramName = "zarplayer";

// Writes "zarplayer: TEXT" and a line break to stderr.
void PrintProgramMessage(std::string_view text);
