/*
 * Maps the names used in input scripts and settings to key and pad button codes and back, using
 * two fixed tables scanned in order: keys first, then pad buttons. The first entry a key appears
 * in gives its written name, so an alias listed later is only read, never written.
 */
#include "platform/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {
using K = Key;
// "Enter" is the name the key bears and the README uses; "Return" the older one.
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"Up", K::Up}, {"Down", K::Down}, {"Left", K::Left}, {"Right", K::Right},
    {"Enter", K::Return}, {"Return", K::Return}, {"Space", K::Space}, {"Escape", K::Escape},
    {"Z", K::Z}, {"X", K::X}, {"C", K::C}, {"V", K::V}, {"B", K::B}, {"N", K::N},
    {"H", K::H}, {"J", K::J}, {"K", K::K}, {"L", K::L}, {"Insert", K::Insert},
    {"Keypad0", K::Keypad0}, {"Keypad1", K::Keypad1}, {"Keypad2", K::Keypad2},
    {"Keypad3", K::Keypad3}, {"Keypad4", K::Keypad4}, {"Keypad5", K::Keypad5},
    {"Keypad6", K::Keypad6}, {"Keypad7", K::Keypad7}, {"Keypad8", K::Keypad8},
    {"Keypad9", K::Keypad9}, {"Shift", K::Shift}, {"Ctrl", K::Ctrl}, {"Alt", K::Alt},
    {"F4", K::F4}, {"F5", K::F5}, {"F9", K::F9}, {"F10", K::F10}, {"F12", K::F12},
    {"A", K::A}, {"D", K::D}, {"E", K::E}, {"F", K::F}, {"G", K::G}, {"I", K::I}, {"M", K::M},
    {"O", K::O}, {"P", K::P}, {"Q", K::Q}, {"R", K::R}, {"S", K::S}, {"T", K::T}, {"U", K::U},
    {"W", K::W}, {"Y", K::Y},
    {"0", K::Digit0}, {"1", K::Digit1}, {"2", K::Digit2}, {"3", K::Digit3}, {"4", K::Digit4},
    {"5", K::Digit5}, {"6", K::Digit6}, {"7", K::Digit7}, {"8", K::Digit8}, {"9", K::Digit9},
    {"F1", K::F1}, {"F2", K::F2}, {"F3", K::F3}, {"F6", K::F6}, {"F7", K::F7}, {"F8", K::F8},
    {"F11", K::F11}, {"Tab", K::Tab}, {"Backspace", K::Backspace}, {"Delete", K::Delete},
    {"Home", K::Home}, {"End", K::End}, {"PageUp", K::PageUp}, {"PageDown", K::PageDown},
    {"Minus", K::Minus}, {"Equals", K::Equals}, {"LeftBracket", K::LeftBracket},
    {"RightBracket", K::RightBracket}, {"Backslash", K::Backslash}, {"Semicolon", K::Semicolon},
    {"Apostrophe", K::Apostrophe}, {"Grave", K::Grave}, {"Comma", K::Comma}, {"Period", K::Period},
    {"Slash", K::Slash}, {"KeypadPlus", K::KeypadPlus}, {"KeypadMinus", K::KeypadMinus},
    {"KeypadMultiply", K::KeypadMultiply}, {"KeypadDivide", K::KeypadDivide},
    {"KeypadPeriod", K::KeypadPeriod},
};
// Every pad name starts with "Pad", and no key name does, so a name can never match in both
// tables.
constexpr std::pair<std::string_view, PadButton> kPadNames[] = {
    {"PadA", PadButton::A}, {"PadB", PadButton::B}, {"PadX", PadButton::X},
    {"PadUp", PadButton::Up}, {"PadDown", PadButton::Down},
    {"PadLeft", PadButton::Left}, {"PadRight", PadButton::Right},
    {"PadY", PadButton::Y}, {"PadBack", PadButton::Back}, {"PadStart", PadButton::Start},
    {"PadLeftShoulder", PadButton::LeftShoulder}, {"PadRightShoulder", PadButton::RightShoulder},
    {"PadLeftStick", PadButton::LeftStick}, {"PadRightStick", PadButton::RightStick},
};

// Ignored compares byte by byte with tolower, so "enter" matches "Enter". Sizes are checked first
// because std::equal reads b for a's whole length.
bool SameName(std::string_view a, std::string_view b, NameCase nameCase) {
  if (nameCase == NameCase::Exact) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Returns the press kind with the code as its byte: KeyDown for a key, PadDown for a pad button.
// Callers derive the release kind, and an unknown name gives nullopt.
std::optional<NamedKey> LookupKeyName(std::string_view name, NameCase nameCase) {
  for (const auto& [keyName, key] : kKeyNames)
    if (SameName(keyName, name, nameCase)) return NamedKey{InputEvent::Kind::KeyDown, static_cast<std::uint8_t>(key)};
  for (const auto& [padName, button] : kPadNames)
    if (SameName(padName, name, nameCase))
      return NamedKey{InputEvent::Kind::PadDown, static_cast<std::uint8_t>(button)};
  return std::nullopt;
}

// Built in table order, so aliases sit next to each other and pad names come last.
std::vector<std::string_view> KeyNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : kKeyNames) names.push_back(entry.first);
  for (const auto& entry : kPadNames) names.push_back(entry.first);
  return names;
}

// A key missing from the table, such as Key::Count, gives an empty view.
std::string_view KeyName(Key key) {
  for (const auto& [name, named] : kKeyNames)
    if (named == key) return name;
  return {};
}

// A button missing from the table gives an empty view.
std::string_view PadButtonName(PadButton button) {
  for (const auto& [name, named] : kPadNames)
    if (named == button) return name;
  return {};
}
