#pragma once
// The screen component: the 320 × 240 back buffer, the frame schedule with
// its bounded catch-up, the screen-mode keys, restart and abort.

#include <cstdint>
#include <bitset>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "graphics/VantraSheet.h"
#include "platform/KeyBindings.h"
#include "platform/Platform.h"

// F12 (or a return to the title): unwinds the main routine, which starts again.
class EVantraDrawReset : public std::exception {
public:
  const char* what() const noexcept override { return "EVantraDrawReset"; }
};

// The program is ending (window closed, frame limit reached): unwinds silently.
class EVantraDrawAbort : public std::exception {
public:
  const char* what() const noexcept override { return "EVantraDrawAbort"; }
};

class TVantraMovie;

// Where a movie's sound track is heard.
class TVantraMovieSound {
public:
  virtual ~TVantraMovieSound() = default;
  virtual int Rate() = 0;  // frames per second the samples are wanted at
  virtual void Start() = 0;
  virtual void Feed(std::span<const std::int16_t> stereo) = 0;
  virtual void Pause(bool paused) = 0;
  virtual void Stop() = 0;
};

struct TVantraMovieStatus {
  bool Playing = false;
  std::string Name;
  int Frame = 0;           // the movie's picture on screen, counting from 0
  TVantraRect MovieRect;   // empty when no movie plays
};

struct TVantraScreenshot {
  std::uint64_t frame;
  std::string path;
};

class TVantraDraw {
public:
  explicit TVantraDraw(Platform& platform);

  void SetFrameRate(int value);
  int GetFrameRate() const { return FrameRate; }
  void SetMaxLag(int value) { MaxLag = value < 2 ? 1 : value; }
  int GetMaxLag() const { return MaxLag; }
  void SetScreenMode(ScreenMode mode);
  ScreenMode GetScreenMode() const { return Mode; }
  void SetScreenZoom(bool zoom);
  bool GetScreenZoom() const { return ScreenZoom; }
  TVantraRect DisplayRect() const;

  void Initialize();
  int GetLag();
  void WaitNextFrame();
  void Present();
  void Resync();
  void ToggleScreenMode();
  [[noreturn]] void RaiseReset();
  // Ends the program normally from inside the main routine (the form closes).
  [[noreturn]] void RaiseAbort();

  // Plays a movie file in rect of the 320 x 240 picture until it ends, one
  // picture at a time on the game's frame schedule (so the virtual clock,
  // screenshots and the frame limit hold for it too), its sound through
  // `sound` (nil: silent). While the machine is inactive the movie and its
  // sound pause. The picture under it comes back afterwards. Returns the
  // number of the movie's pictures that came due. Throws EVantraMovieError,
  // with nothing shown, when the file cannot be played.
  int PlayMovie(const std::string& path, const std::string& name, const TVantraRect& rect, TVantraMovieSound* sound);
  const TVantraMovieStatus& Movie() const { return MovieStatus; }

  // Runs OnMain the way the idle handler does: again after every reset, until
  // it returns or the program aborts. Other exceptions propagate.
  void Run();

  // Ours: end after this many frames (0: never), screenshots after frames.
  void SetFrameLimit(std::uint64_t frames) { FrameLimit = frames; }
  void AddScreenshot(TVantraScreenshot shot) { Screenshots.push_back(std::move(shot)); }
  // Screenshots whose frame the run has not reached.
  const std::vector<TVantraScreenshot>& PendingScreenshots() const { return Screenshots; }
  std::uint64_t FramesDone() const { return Frames; }

  // The player's keys: while a fast-forward key is held the game runs
  // `fastForwardSpeed` frames for every one shown, on a clock that runs as
  // much faster, so everything timed by frames or by the clock keeps step.
  void SetPlayerKeys(const KeyBindings& bindings, int fastForwardSpeed);
  int Speed() const { return CurrentSpeed; }
  // Where the screenshot key writes its PNGs, named by `title` and the time.
  void SetScreenshotPlace(std::filesystem::path folder, std::string title);
  bool IsInMain() const { return InMain; }

  TVantraBoard Board{320, 240};
  std::function<void()> OnMain;

private:
  double Elapsed();
  int RunMovie(TVantraMovie& movie, const TVantraRect& rect, TVantraMovieSound* sound);
  void EndMovie(const TVantraBoard& before, TVantraMovieSound* sound);
  void HandleKeys(const std::vector<InputEvent>& events);
  void TakeScreenshots();
  void WriteScreenshotKeyPicture();
  void TrackFastForward(const InputEvent& event);

  Platform& Machine;
  int FrameRate = 20;
  int MaxLag = 4;
  ScreenMode Mode = ScreenMode::smFullScreen;
  bool ScreenZoom = false;
  std::uint64_t StartTime = 0;
  double BaseTime = 0;
  int FrameIndex = 0;
  double FrameTime = 50;
  bool InMain = false;
  bool Initialized = false;  // the mode reaches the machine only from Initialize on
  std::uint64_t Frames = 0;
  std::uint64_t FrameLimit = 0;
  std::vector<TVantraScreenshot> Screenshots;
  TVantraBoard LastPresented{320, 240};
  KeyBindings Bindings;
  int FastForwardSpeed = 4;
  int CurrentSpeed = 1;
  std::bitset<static_cast<std::size_t>(Key::Count)> FastKeysDown;
  std::bitset<static_cast<std::size_t>(PadButton::Count)> FastPadsDown;
  bool ScreenshotWanted = false;
  std::filesystem::path ScreenshotFolder;  // empty: the screenshot key does nothing
  std::string ScreenshotTitle;
  TVantraMovieStatus MovieStatus;
  TVantraMovieSound* MovieSound = nullptr;
  // Milliseconds spent frozen while the machine was inactive.
  double InactiveTime = 0;
};
