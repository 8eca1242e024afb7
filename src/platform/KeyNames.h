#pragma once
// The names of keys in input scripts and the settings file; they map to the
// same events real keys make.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

struct NamedKey {
  InputEvent::Kind downKind;  // KeyDown, PadDown or MouseDown
  std::uint8_t code;
};

// Input scripts spell names exactly; the settings file in any case.
enum class NameCase : std::uint8_t { Exact, Ignored };

std::optional<NamedKey> LookupKeyName(std::string_view name, NameCase nameCase = NameCase::Exact);

// Every name LookupKeyName knows, keys first, then the pad's and the mouse's buttons.
std::vector<std::string_view> KeyNames();

// The name a script gives a key, pad or mouse button (the first of its
// names); empty when it has none.
std::string_view NameOfKey(InputEvent::Kind downKind, std::uint8_t code);
// The name a key or pad button is written with (the first of its names).
std::string_view KeyName(Key key);
std::string_view PadButtonName(PadButton button);
