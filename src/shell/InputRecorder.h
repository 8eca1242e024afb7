#pragma once
// Recorded play: stands between the game and the machine, passes everything
// through, and writes down every key change with the frame it reached the
// game on, as an input script the headless backend replays to the same end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

class TKelInputRecorder final : public Platform {
public:
  // header: comment lines that open the script (the command line, …);
  // frameLimit: the frames the play was limited to (0: none).
  TKelInputRecorder(Platform& machine, std::uint32_t seed, std::uint64_t frameLimit, std::string header);

  std::uint64_t NowMs() override { return Machine.NowMs(); }
  void SleepUntilMs(std::uint64_t deadline) override { Machine.SleepUntilMs(deadline); }
  std::vector<InputEvent> PumpEvents(std::uint64_t framesDone) override;
  std::vector<InputEvent> TakeInputEvents() override { return Machine.TakeInputEvents(); }
  bool KeyDown(Key key) override { return Machine.KeyDown(key); }
  bool IsActive() override { return Machine.IsActive(); }
  bool QuitRequested() override;
  void Present(const TVantraBoard& board) override { Machine.Present(board); }
  void SetScreenMode(ScreenMode mode, bool zoom) override { Machine.SetScreenMode(mode, zoom); }
  void SetTitle(std::string_view title) override { Machine.SetTitle(title); }
  int AudioRate() override { return Machine.AudioRate(); }
  void SetAudioSource(AudioSource* source) override { Machine.SetAudioSource(source); }
  void LockAudio() override { Machine.LockAudio(); }
  void UnlockAudio() override { Machine.UnlockAudio(); }
  void ShowError(std::string_view caption, std::string_view text) override { Machine.ShowError(caption, text); }

  // The script so far: "seed", one "FRAME KEY HOLD" line per press (a key
  // still held is held past the end), then "quit" when the window was
  // closed, "frames" when the play had a frame limit. The lines come in the
  // order the presses came, except where events of one frame need another
  // order: the replay delivers a frame's events in the order of their lines.
  std::string Script() const;
  // Writes Script() to path whole, or throws EKelFileError.
  void Write(const std::filesystem::path& path) const;

private:
  struct Press {
    std::string name;
    std::uint64_t frame;
    std::uint64_t releasedAt;
    bool open;
  };
  void Down(std::string_view name, std::uint64_t frame);
  void Up(std::string_view name, std::uint64_t frame);
  void Record(const InputEvent& event, std::uint64_t frame);
  void SetDirection(int direction, std::uint64_t frame);
  std::vector<std::size_t> LineOrder() const;

  Platform& Machine;
  std::uint32_t Seed;
  std::uint64_t FrameLimit;
  std::string Header;
  std::vector<Press> Presses;
  // Every press and release in the order they came: (frame, index in Presses).
  std::vector<std::pair<std::uint64_t, std::size_t>> Happened;
  std::uint64_t LastPumped = 0;
  std::uint64_t QuitFrame = 0;
  // The pad's four directions come from its buttons or its left stick; a
  // script knows only the buttons, and the game only whether either is held.
  bool PadButtonHeld[4] = {};
  bool StickHeld[4] = {};
};
