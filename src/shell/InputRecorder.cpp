/*
 * Wraps the platform's event pump and records each key, mouse and pad press together with the
 * frame it happened on and, once released, the frame of its release. Each event is also appended
 * in arrival order as a (frame, press index) pair, and Happened is the list that LineOrder uses to
 * keep same-frame events in order. Pad direction buttons and the left stick are merged, so a
 * direction counts as held while either one holds it. Script turns the presses into an --input
 * script of "FRAME NAME HOLD" lines, followed by a quit line or a frames line, and Write saves it
 * to a file.
 */
#include "shell/InputRecorder.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "data/FileAccess.h"
#include "platform/KeyNames.h"
#include "shell/MultiInput.h"

namespace {
// The pad's direction buttons in the order PadButton lists them.
constexpr PadButton kDirections[] = {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right};

// Gives the slot of a direction button in kDirections, or -1 for any other pad button.
int DirectionIndex(PadButton button) {
  for (int i = 0; i < 4; ++i)
    if (kDirections[i] == button) return i;
  return -1;
}
}  // namespace

TKelInputRecorder::TKelInputRecorder(Platform& machine, std::uint32_t seed, std::uint64_t frameLimit,
                                     std::string header)
    : Machine(machine), Seed(seed), FrameLimit(frameLimit), Header(std::move(header)) {}

std::vector<InputEvent> TKelInputRecorder::PumpEvents(std::uint64_t framesDone) {
  LastPumped = framesDone;
  std::vector<InputEvent> events = Machine.PumpEvents(framesDone);
  for (const InputEvent& event : events) Record(event, framesDone);
  return events;
}

bool TKelInputRecorder::QuitRequested() {
  const bool quit = Machine.QuitRequested();
  // The first quit is kept, at the frame last pumped but no earlier than 1, so a later Script ends
  // at that frame.
  if (quit && QuitFrame == 0) QuitFrame = std::max<std::uint64_t>(LastPumped, 1);
  return quit;
}

void TKelInputRecorder::Record(const InputEvent& event, std::uint64_t frame) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
    case Kind::MouseDown:
      Down(NameOfKey(event.kind, event.code), frame);
      break;
    case Kind::KeyUp:
      // A release is looked up under the down kind's name, so it matches the press that Down
      // recorded.
      Up(NameOfKey(Kind::KeyDown, event.code), frame);
      break;
    case Kind::MouseUp:
      Up(NameOfKey(Kind::MouseDown, event.code), frame);
      break;
    case Kind::PadDown:
    case Kind::PadUp: {
      const bool down = event.kind == Kind::PadDown;
      const int direction = DirectionIndex(static_cast<PadButton>(event.code));
      if (direction < 0) {
        const std::string_view name = NameOfKey(Kind::PadDown, event.code);
        down ? Down(name, frame) : Up(name, frame);
        break;
      }
      PadButtonHeld[direction] = down;
      SetDirection(direction, frame);
      break;
    }
    case Kind::PadAxisMove: {
      const int side = TMultiInput::StickSide(event.value);
      // Any axis other than LeftX is taken as the vertical one. A negative side holds Left or Up,
      // a positive side holds Right or Down, and 0 releases both.
      const bool horizontal = static_cast<PadAxis>(event.code) == PadAxis::LeftX;
      const int negative = DirectionIndex(horizontal ? PadButton::Left : PadButton::Up);
      const int positive = DirectionIndex(horizontal ? PadButton::Right : PadButton::Down);
      StickHeld[negative] = side < 0;
      StickHeld[positive] = side > 0;
      SetDirection(negative, frame);
      SetDirection(positive, frame);
      break;
    }
  }
}

void TKelInputRecorder::SetDirection(int direction, std::uint64_t frame) {
  const std::string_view name = NameOfKey(InputEvent::Kind::PadDown, static_cast<std::uint8_t>(kDirections[direction]));
  // A direction stays down while either its button or the stick holds it. Releasing the button
  // while the stick still points the same way writes no release.
  const bool held = PadButtonHeld[direction] || StickHeld[direction];
  const bool open = std::any_of(Presses.begin(), Presses.end(), [&](const Press& p) { return p.open && p.name == name; });
  if (held && !open) Down(name, frame);
  if (!held && open) Up(name, frame);
}

void TKelInputRecorder::Down(std::string_view name, std::uint64_t frame) {
  if (name.empty()) return;  // a key no script can name does nothing in the game either
  for (const Press& press : Presses)
    if (press.open && press.name == name) return;  // already down: the machine repeated itself
  // The index is taken before push_back, so it is the new press's index.
  Happened.emplace_back(frame, Presses.size());
  Presses.push_back({std::string(name), frame, 0, true});
}

void TKelInputRecorder::Up(std::string_view name, std::uint64_t frame) {
  for (Press& press : Presses)
    if (press.open && press.name == name) {
      press.open = false;
      press.releasedAt = frame;
      // The press's index is worked out from its address in the vector, so the release is filed
      // under the same press as its down event.
      Happened.emplace_back(frame, static_cast<std::size_t>(&press - Presses.data()));
      return;
    }
}

std::vector<std::size_t> TKelInputRecorder::LineOrder() const {
  // Two events of one frame from different presses: the earlier one's line
  // must come first. Such a rule that contradicts the ones before it (keys
  // pressed in one order and released in the other, both within a frame)
  // cannot be written and is left out.
  const std::size_t count = Presses.size();
  std::vector<std::vector<std::size_t>> before(count);
  // A depth-first search over the "before" edges, answering whether press `from` already must come
  // before `to`.
  auto reaches = [&](std::size_t from, std::size_t to) {
    std::vector<std::size_t> stack{from};
    std::vector<bool> seen(count);
    while (!stack.empty()) {
      const std::size_t at = stack.back();
      stack.pop_back();
      if (at == to) return true;
      if (seen[at]) continue;
      seen[at] = true;
      stack.insert(stack.end(), before[at].begin(), before[at].end());
    }
    return false;
  };
  std::vector<std::size_t> waitingOn(count);
  for (std::size_t i = 1; i < Happened.size(); ++i) {
    const auto [frame, second] = Happened[i];
    const auto [previousFrame, first] = Happened[i - 1];
    // Only neighbouring events in the same frame are compared. An edge is skipped when it would
    // close a cycle. For example, if A then B are pressed in frame 5, the edge A→B is added; if B
    // then A are released in frame 9, B→A is dropped because A already reaches B.
    if (frame != previousFrame || first == second || reaches(second, first)) continue;
    before[first].push_back(second);
    ++waitingOn[second];
  }
  // Otherwise the presses keep the order they came in.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < count; ++i)
    if (waitingOn[i] == 0) ready.push(i);
  std::vector<std::size_t> order;
  while (!ready.empty()) {
    const std::size_t next = ready.top();
    ready.pop();
    order.push_back(next);
    for (const std::size_t after : before[next])
      if (--waitingOn[after] == 0) ready.push(after);
  }
  return order;
}

std::string TKelInputRecorder::Script() const {
  std::string text = Header;
  text += "seed " + std::to_string(Seed) + "\n";
  // A key still held at the end is released after it, so the replay ends with it held.
  const std::uint64_t end = QuitFrame != 0 ? QuitFrame : LastPumped;
  for (const std::size_t line : LineOrder()) {
    const Press& press = Presses[line];
    // A press still held at the end is held one frame past it. For a press at frame 10 with a quit
    // at 30, the hold is 30 + 1 - 10 = 21. A press released at 14 after going down at 10 holds 4.
    const std::uint64_t hold = press.open ? end + 1 - press.frame : press.releasedAt - press.frame;
    text += std::to_string(press.frame) + " " + press.name + " " + std::to_string(hold) + "\n";
  }
  // A quit takes the place of the frame limit, so a replay stops where the recorded play was
  // closed.
  if (QuitFrame != 0) text += "quit " + std::to_string(QuitFrame) + "\n";
  else if (FrameLimit != 0) text += "frames " + std::to_string(FrameLimit) + "\n";
  return text;
}

void TKelInputRecorder::Write(const std::filesystem::path& path) const { WriteFileReplacing(path, Script()); }
