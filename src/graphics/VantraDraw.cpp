/*
 * Paces the game's frames against a millisecond clock and, between frames, handles the screen
 * mode, keys, screenshots and movies. WaitNextFrame sleeps until the next slot of a schedule kept
 * as BaseTime plus FrameIndex·FrameTime, feeds pumped input to HandleKeys, and resyncs when the
 * clock drifts or the window was inactive; it then counts Frames and writes due screenshots. Run
 * calls OnMain again after each reset and clears InMain on every exit, since HandleKeys acts only
 * while InMain is set. PlayMovie drives its own Present and WaitNextFrame loop and puts the board
 * back afterwards.
 */
#include "graphics/VantraDraw.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <system_error>

#include "graphics/VantraMovie.h"
#include "graphics/VantraPng.h"
#include "platform/ProgramMessage.h"

namespace {
// Sound is decoded this far (seconds) ahead of the pictures.
constexpr double kMovieSoundLead = 0.3;
// Pictures decoded ahead at most, whatever the file's interleaving.
constexpr int kMaxQueuedPictures = 32;
}  // namespace

TVantraDraw::TVantraDraw(Platform& platform) : Machine(platform) {
  StartTime = Machine.NowMs();
}

// FrameTime is the frame length in milliseconds, 16.67 at 60; rates of zero or less are ignored,
// so the division never sees 0.
void TVantraDraw::SetFrameRate(int value) {
  if (value <= 0) return;
  FrameRate = value;
  FrameTime = 1000.0 / value;
}

TVantraRect TVantraDraw::DisplayRect() const {
  // Full screen uses the desktop's mode; the backend scales this rectangle's board.
  if (Mode == ScreenMode::smWindow && ScreenZoom) return {0, 0, 640, 480};
  return {0, 0, 320, 240};
}

void TVantraDraw::SetScreenMode(ScreenMode mode) {
  if (mode == Mode) return;
  Mode = mode;
  if (!Initialized) return;
  if (InMain) {
    // All pages black before the switch, so no stale picture shows.
    Board.Clear();
    for (int i = 0; i < 3; ++i) Machine.Present(Board);
  }
  Machine.SetScreenMode(Mode, ScreenZoom);
  // Restarts the frame schedule from now, so the time the switch took is not counted as lag.
  Resync();
}

void TVantraDraw::SetScreenZoom(bool zoom) {
  if (zoom == ScreenZoom) return;
  ScreenZoom = zoom;
  if (!Initialized) return;
  Machine.SetScreenMode(Mode, ScreenZoom);
  Resync();
}

void TVantraDraw::Initialize() {
  Initialized = true;
  Machine.SetScreenMode(Mode, ScreenZoom);
  Resync();
}

double TVantraDraw::Elapsed() { return static_cast<double>(Machine.NowMs() - StartTime); }

int TVantraDraw::GetLag() {
  // Ties go to even, as the default rounding mode does.
  return static_cast<int>(std::nearbyint((Elapsed() - BaseTime - FrameIndex * FrameTime) / FrameTime));
}

void TVantraDraw::Resync() {
  BaseTime = Elapsed();
  FrameIndex = 0;
}

void TVantraDraw::WaitNextFrame() {
  for (;;) {
    // At least one millisecond of sleep first, so each call yields even when it is already late.
    Machine.SleepUntilMs(Machine.NowMs() + 1);
    if (GetLag() > MaxLag) Resync();
    const double t0 = Elapsed();
    const double target = BaseTime + FrameIndex * FrameTime;
    // The frame begins once the clock has passed its start.
    Machine.SleepUntilMs(StartTime + static_cast<std::uint64_t>(std::floor(std::max(target, 0.0))) + 1);
    HandleKeys(Machine.PumpEvents(Frames + 1));
    if (Machine.QuitRequested()) throw EVantraDrawAbort();
    while (Elapsed() <= target) Machine.SleepUntilMs(Machine.NowMs() + 1);
    // After FrameRate frames the schedule re-anchors by a whole 1000 ms, so the fractional
    // FrameTime is only ever multiplied by an index below FrameRate.
    if (++FrameIndex >= FrameRate) {
      BaseTime += 1000;
      FrameIndex = 0;
    }
    // A frame that took more than two frame lengths resyncs instead of rushing through the
    // backlog.
    if (Elapsed() > t0 + 2 * FrameTime) Resync();
    if (Machine.IsActive()) break;
    // Frozen while inactive: wait for the machine, then start the schedule anew.
    if (MovieSound != nullptr) MovieSound->Pause(true);
    const double frozen = Elapsed();
    while (!Machine.IsActive()) {
      Machine.SleepUntilMs(Machine.NowMs() + 10);
      HandleKeys(Machine.PumpEvents(Frames + 1));
      if (Machine.QuitRequested()) throw EVantraDrawAbort();
    }
    // Kept so that RunMovie can subtract frozen time from its movie clock.
    InactiveTime += Elapsed() - frozen;
    if (MovieSound != nullptr) MovieSound->Pause(false);
    Resync();
  }
  ++Frames;
  TakeScreenshots();
  if (FrameLimit != 0 && Frames >= FrameLimit) throw EVantraDrawAbort();
}

void TVantraDraw::SetPlayerKeys(const KeyBindings& bindings, int fastForwardSpeed) {
  Bindings = bindings;
  FastForwardSpeed = std::max(1, fastForwardSpeed);
}

void TVantraDraw::SetScreenshotPlace(std::filesystem::path folder, std::string title) {
  ScreenshotFolder = std::move(folder);
  ScreenshotTitle = std::move(title);
}

void TVantraDraw::TrackFastForward(const InputEvent& event) {
  if (!Bindings.Binds(Action::FastForward, event)) return;
  const bool down = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::PadDown;
  const bool key = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
  // Keys and pad buttons are tracked apart by code, and the raised speed holds while any bound
  // input of either kind is down; SetSpeed runs only when the speed changes.
  if (key) FastKeysDown[event.code] = down;
  else FastPadsDown[event.code] = down;
  const int speed = FastKeysDown.any() || FastPadsDown.any() ? FastForwardSpeed : 1;
  if (speed == CurrentSpeed) return;
  CurrentSpeed = speed;
  Machine.SetSpeed(speed);
}

void TVantraDraw::HandleKeys(const std::vector<InputEvent>& events) {
  if (!InMain) return;
  // Starts from the live Alt state and follows Alt events within the batch, so an Alt press and a
  // Return in the same batch still count as Alt+Return.
  bool altHeld = Machine.KeyDown(Key::Alt);
  for (const InputEvent& event : events) {
    TrackFastForward(event);
    if (Bindings.Binds(Action::Screenshot, event) &&
        (event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::PadDown))
      ScreenshotWanted = true;
    if (event.kind != InputEvent::Kind::KeyDown && event.kind != InputEvent::Kind::KeyUp) continue;
    const Key key = static_cast<Key>(event.code);
    const bool down = event.kind == InputEvent::Kind::KeyDown;
    if (key == Key::Alt) altHeld = down;
    if (!down) continue;
    // F4 without Alt and Alt+Return both toggle the mode; Alt+F4 is left alone.
    if ((key == Key::F4 && !altHeld) || (key == Key::Return && altHeld)) ToggleScreenMode();
    else if (key == Key::F5) SetScreenZoom(!ScreenZoom);
    else if (key == Key::F12) RaiseReset();
  }
}

void TVantraDraw::Present() {
  // Fast-forward shows the last frame of each run of frames only.
  if (CurrentSpeed == 1 || (Frames + 1) % static_cast<std::uint64_t>(CurrentSpeed) == 0) Machine.Present(Board);
  // The copy is kept only while a scheduled shot is pending or a screenshot folder is set, whether
  // or not this frame was presented.
  if (!Screenshots.empty() || !ScreenshotFolder.empty()) LastPresented.CopyRect(0, 0, {0, 0, 320, 240}, Board);
}

void TVantraDraw::WriteScreenshotKeyPicture() {
  ScreenshotWanted = false;
  if (ScreenshotFolder.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  std::string title;
  // Turns '/' and control characters into '_' so the title is a single file name; bytes outside
  // ASCII pass unchanged.
  for (const char c : ScreenshotTitle) title += (c == '/' || (c >= 0 && c < ' ')) ? '_' : c;
  if (title.empty()) title = "Untitled";
  std::error_code error;
  std::filesystem::create_directories(ScreenshotFolder, error);
  std::filesystem::path path = ScreenshotFolder / (title + " " + stamp + ".png");
  // Shots within the same second get " 2", " 3" … until the name is unused.
  for (int n = 2; std::filesystem::exists(path, error); ++n)
    path = ScreenshotFolder / (title + " " + stamp + " " + std::to_string(n) + ".png");
  // A key screenshot that fails is only reported; the game goes on.
  try {
    WriteBoardPng(LastPresented, path.string());
    PrintProgramMessage("screenshot written to " + path.string());
  } catch (const std::exception& e) {
    PrintProgramMessage(std::string("screenshot not written: ") + e.what());
  }
}

void TVantraDraw::TakeScreenshots() {
  if (ScreenshotWanted) WriteScreenshotKeyPicture();
  for (auto it = Screenshots.begin(); it != Screenshots.end();) {
    if (it->frame == Frames) {
      // Scheduled shots are written directly, so their failures propagate out of WaitNextFrame.
      WriteBoardPng(LastPresented, it->path);
      it = Screenshots.erase(it);
    } else {
      ++it;
    }
  }
}

int TVantraDraw::PlayMovie(const std::string& path, const std::string& name, const TVantraRect& rect,
                           TVantraMovieSound* sound) {
  // A rate of 0 is passed when there is no sound.
  TVantraMovie movie(path, sound != nullptr ? sound->Rate() : 0);
  // A copy of the game's picture, which EndMovie copies back once the movie is over.
  const TVantraBoard before = Board;
  MovieStatus = {true, name, 0, rect};
  MovieSound = sound;
  if (sound != nullptr) sound->Start();
  int pictures = 0;
  try {
    pictures = RunMovie(movie, rect, sound);
  } catch (const EVantraDrawAbort&) {
    // The program ends inside the movie: its picture and status stay for a
    // last look at the game.
    MovieSound = nullptr;
    if (sound != nullptr) sound->Stop();
    throw;
  } catch (...) {
    EndMovie(before, sound);
    throw;
  }
  EndMovie(before, sound);
  return pictures;
}

int TVantraDraw::RunMovie(TVantraMovie& movie, const TVantraRect& rect, TVantraMovieSound* sound) {
  const double started = Elapsed();
  const double inactiveBefore = InactiveTime;
  int pictures = 0;
  for (;;) {
    // Movie clock in seconds, with time spent inactive during the movie taken out, so the pictures
    // do not jump ahead after a pause.
    const double clock = (Elapsed() - started - (InactiveTime - inactiveBefore)) / 1000.0;
    // Reads packets while fewer than kMaxQueuedPictures are queued and either none is queued, the
    // next is already due, or the decoded sound is less than kMovieSoundLead seconds ahead of the
    // clock.
    while (!movie.AtEnd() && movie.QueuedPictures() < kMaxQueuedPictures &&
           (movie.QueuedPictures() == 0 || movie.NextPictureTime() <= clock ||
            (sound != nullptr && movie.SoundSeconds() < clock + kMovieSoundLead)))
      movie.ReadPacket();
    if (sound != nullptr) {
      const std::vector<std::int16_t> samples = movie.TakeSound();
      if (!samples.empty()) sound->Feed(samples);
    }
    // A late frame shows only the newest picture that is due.
    bool fresh = false;
    while (movie.QueuedPictures() > 0 && movie.NextPictureTime() <= clock) {
      MovieStatus.Frame = movie.TakePicture();
      fresh = true;
      pictures += 1;
    }
    if (fresh) movie.DrawPicture(Board, rect);
    // The movie ends only once the file is read, every picture is taken and the clock has reached
    // its end time.
    if (movie.AtEnd() && movie.QueuedPictures() == 0 && clock >= movie.EndTime()) return pictures;
    Present();
    WaitNextFrame();
  }
}

void TVantraDraw::EndMovie(const TVantraBoard& before, TVantraMovieSound* sound) {
  MovieSound = nullptr;
  if (sound != nullptr) sound->Stop();
  // Copies the saved board back over the whole board, removing the movie's picture.
  Board.CopyRect(0, 0, {0, 0, Board.GetWidth(), Board.GetHeight()}, before);
  MovieStatus = {};
  // The movie's frames kept their own time, so the game's schedule restarts from now.
  Resync();
}

void TVantraDraw::ToggleScreenMode() {
  SetScreenMode(Mode == ScreenMode::smWindow ? ScreenMode::smFullScreen : ScreenMode::smWindow);
}

// Caught by Run, which starts OnMain again.
void TVantraDraw::RaiseReset() { throw EVantraDrawReset(); }

void TVantraDraw::RaiseAbort() { throw EVantraDrawAbort(); }

void TVantraDraw::Run() {
  // Each pass sets InMain before OnMain; a reset clears it and loops, any other exception clears
  // it and propagates.
  for (;;) {
    InMain = true;
    try {
      OnMain();
      InMain = false;
      return;
    } catch (const EVantraDrawReset&) {
      InMain = false;
    } catch (...) {
      InMain = false;
      throw;
    }
  }
}
