/*
 * Fills the default table of keys and pad buttons for each action, and tests whether an input
 * event is one of an action's bindings.
 */
#include "platform/KeyBindings.h"

#include <algorithm>

KeyBindings::KeyBindings() {
  using K = Key;
  using P = PadButton;
  SetKeys(Action::Down, {K::Down, K::Keypad2, K::J});
  SetKeys(Action::Left, {K::Left, K::Keypad4, K::H});
  SetKeys(Action::Right, {K::Right, K::Keypad6, K::L});
  SetKeys(Action::Up, {K::Up, K::Keypad8, K::K});
  SetKeys(Action::Decide, {K::Space, K::Return, K::Z});
  // Actions with no SetPads call, such as Shift, Ctrl and Screenshot, start with an empty pad
  // list.
  SetKeys(Action::Cancel, {K::Escape, K::Keypad0, K::Insert, K::X, K::C, K::V, K::B, K::N});
  SetKeys(Action::Shift, {K::Shift});
  SetKeys(Action::Ctrl, {K::Ctrl});
  SetKeys(Action::FastForward, {K::Tab});
  SetKeys(Action::Screenshot, {K::F6});
  SetPads(Action::Down, {P::Down});
  SetPads(Action::Left, {P::Left});
  SetPads(Action::Right, {P::Right});
  SetPads(Action::Up, {P::Up});
  SetPads(Action::Decide, {P::A, P::X});
  SetPads(Action::Cancel, {P::B});
  SetPads(Action::FastForward, {P::RightShoulder});
}

// Key events are matched against the action's key list and pad button events against its pad list,
// each by the event's code. Axis moves and mouse buttons never bind.
bool KeyBindings::Binds(Action action, const InputEvent& event) const {
  switch (event.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      const auto& keys = Keys(action);
      return std::find(keys.begin(), keys.end(), static_cast<Key>(event.code)) != keys.end();
    }
    case InputEvent::Kind::PadDown:
    case InputEvent::Kind::PadUp: {
      const auto& pads = Pads(action);
      return std::find(pads.begin(), pads.end(), static_cast<PadButton>(event.code)) != pads.end();
    }
    default: return false;
  }
}
