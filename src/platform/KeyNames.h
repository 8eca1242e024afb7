#pragma once
// The names of keys in input scripts and the settings file; they map to the
// same events real keys make.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

struct NamedKey {
  InputEvent::Kind downKind;  // KeyDown or PadDown
  std::uint8_t code;
};

// Input scripts spell names exactly; the settings file in any case.
enum class NameCase : std::uint8_t { Exact, Ignored };

std::optional<NamedKey> LookupKeyName(std::string_view name, NameCase nameCase = NameCase::Exact);

// Every name LookupKeyName knows, keys first, then the pad's buttons.
std::vector<std::string_view> KeyNames();

// The name a key or pad button is written with (the first of its names).
std::string_view KeyName(Key key);
std::string_view PadButtonName(PadButton button);
