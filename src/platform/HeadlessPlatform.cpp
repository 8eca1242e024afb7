/*
 * Implements the headless backend. ParseInputScript turns a script into press and release events
 * sorted by frame, and PumpEvents hands out those due by the frames completed. SleepUntilMs jumps
 * the virtual clock to each deadline, collecting the audio heard so FinishAudio can write it as a
 * WAV file. Held key state and the Pending queue change only as scripted events are pumped.
 */
#include "platform/HeadlessPlatform.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/KeyNames.h"
#include "platform/ProgramMessage.h"
#include "platform/WavWriter.h"

namespace {
// True only when the whole word is an unsigned decimal number: "12a", "-1" and "" all fail.
bool ParseNumber(const std::string& word, std::uint64_t& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Written only by the signal handler; the main loop polls it between frames.
volatile std::sig_atomic_t QuitSignalNumber = 0;

// Only stores the number into the sig_atomic_t that QuitSignal reads.
void OnQuitSignal(int signal) { QuitSignalNumber = signal; }

// Only KeyDown and PadDown come in, so anything but KeyDown maps to PadUp.
InputEvent::Kind ReleaseOf(InputEvent::Kind down) {
  return down == InputEvent::Kind::KeyDown ? InputEvent::Kind::KeyUp : InputEvent::Kind::PadUp;
}
}  // namespace

std::vector<ScriptedInput> ParseInputScript(const std::string& text, const std::string& fileName) {
  std::vector<ScriptedInput> events;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Cuts at the first '#'. A line without one is kept whole, and a line left blank is skipped
    // below.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string frameWord, keysWord, holdWord, extra;
    if (!(words >> frameWord)) continue;
    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    std::uint64_t frame = 0, hold = 1;
    if (!ParseNumber(frameWord, frame)) throw std::runtime_error(where + "frame number expected, found \"" + frameWord + "\"");
    if (!(words >> keysWord)) throw std::runtime_error(where + "keys expected after the frame number");
    // HOLD is optional and defaults to 1. When given, it must be a positive number.
    if (words >> holdWord && (!ParseNumber(holdWord, hold) || hold == 0))
      throw std::runtime_error(where + "hold must be a positive number of frames, found \"" + holdWord + "\"");
    if (words >> extra) throw std::runtime_error(where + "unexpected \"" + extra + "\"");
    std::size_t start = 0;
    // The <= lets the part after the last '+' be read. An empty part, as in "Z+", looks up "" and
    // fails as an unknown key.
    while (start <= keysWord.size()) {
      const std::size_t plus = std::min(keysWord.find('+', start), keysWord.size());
      const std::string name = keysWord.substr(start, plus - start);
      const auto key = LookupKeyName(name);
      if (!key) {
        std::string known;
        for (const std::string_view keyName : KeyNames()) known += " " + std::string(keyName);
        throw std::runtime_error(where + "unknown key \"" + name + "\" (key names:" + known + ")");
      }
      events.push_back({frame, {key->downKind, key->code, 0}});
      // Each key yields a press at FRAME and a release HOLD frames later, so "10 Z+X 3" gives Z
      // and X down at 10 and up at 13.
      events.push_back({frame + hold, {ReleaseOf(key->downKind), key->code, 0}});
      start = plus + 1;
    }
  }
  // Stable: at one frame, releases and presses keep the script's order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  return events;
}

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptedInput> script, std::string audioOutPath)
    : Script(std::move(script)), AudioOutPath(std::move(audioOutPath)) {}

// FinishAudio may throw; the error is printed instead, so the destructor never throws.
HeadlessPlatform::~HeadlessPlatform() {
  try {
    FinishAudio();
  } catch (const std::exception& e) {
    PrintProgramMessage(e.what());
  }
}

void HeadlessPlatform::SleepUntilMs(std::uint64_t deadline) {
  // Wall grows by the jump divided by Speed: from 100 to 150 at speed 2 it gains 25 ms. Now never
  // moves backwards.
  if (deadline > Now) Wall += static_cast<double>(deadline - Now) / Speed;
  Now = std::max(Now, deadline);
  const auto& samples = Audio.PullUntil(Now, Source);
  if (!AudioOutPath.empty()) Heard.insert(Heard.end(), samples.begin(), samples.end());
}

std::vector<InputEvent> HeadlessPlatform::PumpEvents(std::uint64_t frame) {
  std::vector<InputEvent> fresh;
  // Delivers every scripted event due at or before the frames completed, in sorted order. Only key
  // events change Held; pad buttons are not tracked.
  while (NextScripted < Script.size() && Script[NextScripted].frame <= frame) {
    const InputEvent& event = Script[NextScripted++].event;
    if (event.kind == InputEvent::Kind::KeyDown) Held[event.code] = true;
    if (event.kind == InputEvent::Kind::KeyUp) Held[event.code] = false;
    fresh.push_back(event);
  }
  Pending.insert(Pending.end(), fresh.begin(), fresh.end());
  return fresh;
}

std::vector<InputEvent> HeadlessPlatform::TakeInputEvents() { return std::exchange(Pending, {}); }

void HeadlessPlatform::ShowError(std::string_view, std::string_view text) { PrintProgramMessage(text); }

void HeadlessPlatform::QuitOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a run stuck inside a frame still ends on the second
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int HeadlessPlatform::QuitSignal() { return QuitSignalNumber; }

void HeadlessPlatform::FinishAudio() {
  if (AudioOutPath.empty() || AudioWritten) return;
  // Set before writing, so a write that throws is not tried again by the destructor.
  AudioWritten = true;
  WriteWav16Stereo(AudioOutPath, Heard, Audio.GetRate());
}
