/*
 * Keeps raw keyboard, pad, axis and mouse state from platform events and maps it through the
 * bindings into logical button bits. Poll applies each event and samples after every one, so a
 * press released before the next poll still counts as triggered. It then latches held and
 * triggered sets and derives key-repeat pulses and a four-way direction. An inactive window clears
 * all of this state.
 */
#include "shell/MultiInput.h"

#include <bit>

namespace {
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

// Integer division that truncates towards zero, as the dead-zone rule needs.
constexpr int DivTrunc(int a, int b) { return a / b; }
}  // namespace

TMultiInput::TMultiInput(Platform& platform, KeyBindings bindings) : Machine(platform), Bindings(std::move(bindings)) {
  // Half the axis range is 32767 and the centre truncates to 0. For example, a 25% dead zone gives
  // thresholds of -8191 and +8191.
  const int half = DivTrunc(kAxisMax - kAxisMin, 2);
  const int deadZone = DivTrunc(half * Bindings.DeadZonePercent, 100);
  const int centre = DivTrunc(kAxisMax + kAxisMin, 2);
  JoyLeft = JoyUp = centre - deadZone;
  JoyRight = JoyDown = centre + deadZone;
}

void TMultiInput::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
      // Codes outside the tables are ignored.
      if (event.code < KeysDown.size()) KeysDown[event.code] = event.kind == InputEvent::Kind::KeyDown;
      break;
    case InputEvent::Kind::PadDown:
    case InputEvent::Kind::PadUp:
      if (event.code < PadDown.size()) PadDown[event.code] = event.kind == InputEvent::Kind::PadDown;
      break;
    case InputEvent::Kind::PadAxisMove:
      if (event.code < Axes.size()) Axes[event.code] = event.value;
      break;
    case InputEvent::Kind::MouseDown:
    // Any mouse code other than Left counts as the right button.
    case InputEvent::Kind::MouseUp:
      (static_cast<MouseButton>(event.code) == MouseButton::Left ? MouseLeft : MouseRight) =
          event.kind == InputEvent::Kind::MouseDown;
      break;
  }
}

bool TMultiInput::AnyKeyDown(Action action) const {
  for (const Key key : Bindings.Keys(action))
    if (KeysDown[static_cast<std::size_t>(key)]) return true;
  return false;
}

bool TMultiInput::AnyPadDown(Action action) const {
  for (const PadButton button : Bindings.Pads(action))
    if (PadDown[static_cast<std::size_t>(button)]) return true;
  return false;
}

bool TMultiInput::AnyDown(Action action) const {
  // While Alt is held the keyboard counts for nothing: Alt+Enter is no Decide.
  return AnyPadDown(action) || (!KeysDown[static_cast<std::size_t>(Key::Alt)] && AnyKeyDown(action));
}

TInputButtons TMultiInput::ReadDevices() const {
  TInputButtons live = 0;
  auto set = [&live](TInputButton b) { live |= ButtonBit(b); };
  int x = 0, y = 0;
  if (Bindings.Stick != PadStick::None) {
    const bool left = Bindings.Stick == PadStick::Left;
    x = Axes[static_cast<std::size_t>(left ? PadAxis::LeftX : PadAxis::RightX)];
    y = Axes[static_cast<std::size_t>(left ? PadAxis::LeftY : PadAxis::RightY)];
  }
  // The stick thresholds and the bound keys or pad buttons set the same direction bits.
  if (x < JoyLeft || AnyDown(Action::Left)) set(ibLeft);
  if (x > JoyRight || AnyDown(Action::Right)) set(ibRight);
  if (y < JoyUp || AnyDown(Action::Up)) set(ibUp);
  if (y > JoyDown || AnyDown(Action::Down)) set(ibDown);
  if (AnyDown(Action::Decide)) set(ibDecide);
  if (AnyDown(Action::Cancel)) set(ibCancel);
  if (MouseLeft) set(ibMouseLeft);
  if (MouseRight) set(ibMouseRight);
  // Shift and Ctrl count with Alt held too.
  if (AnyKeyDown(Action::Shift) || AnyPadDown(Action::Shift)) set(ibShift);
  if (AnyKeyDown(Action::Ctrl) || AnyPadDown(Action::Ctrl)) set(ibCtrl);
  return live;
}

void TMultiInput::Sample() {
  const TInputButtons previous = Live;
  Live = ReadDevices();
  // Only rising edges are collected, and they pile up until Poll hands them over.
  Collected |= static_cast<TInputButtons>(Live & ~previous);
}

void TMultiInput::Poll() {
  // Every event is sampled in order, so a tap between two frames is collected.
  for (const InputEvent& event : Machine.TakeInputEvents()) {
    Apply(event);
    Sample();
  }
  // The devices are sampled at least once a poll, as a running sampler would.
  Sample();
  if (!Machine.IsActive()) {
    // An inactive window clears every set, so nothing stays held across losing focus.
    Live = Collected = PressedSet = TriggeredSet = RepeatedSet = 0;
    DirectionValue = 0;
    return;
  }
  PressedSet = Live;
  TriggeredSet = Collected;
  Collected = 0;
  UpdateRepeat();
  UpdateDirection();
}

void TMultiInput::UpdateRepeat() {
  if (TriggeredSet != 0) {
    RepeatCount = 1;
    // The highest-numbered newly triggered button becomes the one that repeats, and its count
    // restarts at 1.
    RepeatButton = static_cast<std::uint8_t>(std::bit_width(TriggeredSet) - 1);
  }
  RepeatedSet = 0;
  if (RepeatCount <= 0 || (PressedSet & (1u << RepeatButton)) == 0) return;
  bool pulse;
  // With an interval of 4, count 1 pulses, counts 2 to 23 stay quiet, then 24, 28, 32 and onward
  // pulse. Releasing the button stops the pulses.
  if (RepeatCount == 1) pulse = true;
  else if (RepeatCount < 6 * kRepeatInterval) pulse = false;
  else pulse = RepeatCount % kRepeatInterval == 0;
  if (pulse) RepeatedSet = static_cast<TInputButtons>(1u << RepeatButton);
  ++RepeatCount;
}

void TMultiInput::UpdateDirection() {
  int dx = 0, dy = 0;
  if (PressedSet & ButtonBit(ibDown)) ++dy;
  if (PressedSet & ButtonBit(ibUp)) --dy;
  if (PressedSet & ButtonBit(ibLeft)) --dx;
  if (PressedSet & ButtonBit(ibRight)) ++dx;
  if (dx != 0 && dy != 0) {
    // The axis pressed later wins.
    if (LastAxis == 0) dy = 0;
    else dx = 0;
  } else if (dx != 0) {
    LastAxis = 1;
  } else if (dy != 0) {
    LastAxis = 0;
  }
  // LastAxis is 1 after a horizontal-only press and 0 after a vertical-only one. For example,
  // holding up and then adding right gives 6.
  DirectionValue = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}
