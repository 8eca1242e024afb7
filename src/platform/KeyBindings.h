#pragma once
// What the player's keys and pad buttons do: the game's logical buttons and
// the player's own functions. The input object and the screen component read
// the same table, whichever backend delivers the events, so a remapped key
// reaches the game exactly as the key it replaces.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"

enum class Action : std::uint8_t {
  Down, Left, Right, Up, Decide, Cancel, Shift, Ctrl,  // the game's buttons
  FastForward, Screenshot,                            // the player's
  Count
};
constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

// Which stick walks, if any.
enum class PadStick : std::uint8_t { Left, Right, None };

class KeyBindings {
public:
  KeyBindings();  // the original's keys, Tab for fast-forward, F6 for screenshots

  const std::vector<Key>& Keys(Action action) const { return KeyLists[Index(action)]; }
  const std::vector<PadButton>& Pads(Action action) const { return PadLists[Index(action)]; }
  void SetKeys(Action action, std::vector<Key> keys) { KeyLists[Index(action)] = std::move(keys); }
  void SetPads(Action action, std::vector<PadButton> pads) { PadLists[Index(action)] = std::move(pads); }

  // The event is a press or release of one of the action's keys or pad buttons.
  bool Binds(Action action, const InputEvent& event) const;

  PadStick Stick = PadStick::Left;
  int DeadZonePercent = 25;  // of the stick's half travel, as the original had it

  bool operator==(const KeyBindings&) const = default;

private:
  static std::size_t Index(Action action) { return static_cast<std::size_t>(action); }
  std::array<std::vector<Key>, kActionCount> KeyLists;
  std::array<std::vector<PadButton>, kActionCount> PadLists;
};
