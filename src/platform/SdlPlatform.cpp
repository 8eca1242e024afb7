/*
 * Implements the SDL backend behind CreateSdlPlatform. The constructor opens a window, game
 * controllers and an audio device, falling back to offscreen, no pads or silence when one cannot
 * be had. PumpEvents turns SDL events into InputEvents and key state, and Present streams the 320
 * × 240 RGB565 board into a texture fitted to the output. The game clock is SDL's tick count
 * scaled by the fast-forward speed from a rebased origin, and the audio callback, on SDL's thread,
 * averages sped-up sound to keep pace. The source is swapped under the device lock and the speed
 * passed through an atomic.
 */
#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "graphics/VantraSheet.h"
#include "platform/AudioClock.h"
#include "platform/ProgramMessage.h"

namespace {

// The board's fixed size; Present refuses boards of any other size.
constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;
constexpr int kAudioRate = 44100;
// Top fast-forward factor. SetSpeed clamps to it, and the callback's SpedUp buffer is sized for
// it.
constexpr int kMaxSpeed = 8;

// Main Enter and keypad Enter both give Return, and left and right Shift, Ctrl and Alt each
// collapse to one key. Unlisted scancodes give nullopt and are dropped.
std::optional<Key> KeyFromScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_Z: return Key::Z;
    case SDL_SCANCODE_X: return Key::X;
    case SDL_SCANCODE_C: return Key::C;
    case SDL_SCANCODE_V: return Key::V;
    case SDL_SCANCODE_B: return Key::B;
    case SDL_SCANCODE_N: return Key::N;
    case SDL_SCANCODE_H: return Key::H;
    case SDL_SCANCODE_J: return Key::J;
    case SDL_SCANCODE_K: return Key::K;
    case SDL_SCANCODE_L: return Key::L;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_1: return Key::Keypad1;
    case SDL_SCANCODE_KP_2: return Key::Keypad2;
    case SDL_SCANCODE_KP_3: return Key::Keypad3;
    case SDL_SCANCODE_KP_4: return Key::Keypad4;
    case SDL_SCANCODE_KP_5: return Key::Keypad5;
    case SDL_SCANCODE_KP_6: return Key::Keypad6;
    case SDL_SCANCODE_KP_7: return Key::Keypad7;
    case SDL_SCANCODE_KP_8: return Key::Keypad8;
    case SDL_SCANCODE_KP_9: return Key::Keypad9;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return Key::Shift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return Key::Ctrl;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return Key::Alt;
    case SDL_SCANCODE_F4: return Key::F4;
    case SDL_SCANCODE_F5: return Key::F5;
    case SDL_SCANCODE_F9: return Key::F9;
    case SDL_SCANCODE_F10: return Key::F10;
    case SDL_SCANCODE_F12: return Key::F12;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_F: return Key::F;
    case SDL_SCANCODE_G: return Key::G;
    case SDL_SCANCODE_I: return Key::I;
    case SDL_SCANCODE_M: return Key::M;
    case SDL_SCANCODE_O: return Key::O;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_T: return Key::T;
    case SDL_SCANCODE_U: return Key::U;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_Y: return Key::Y;
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_1: return Key::Digit1;
    case SDL_SCANCODE_2: return Key::Digit2;
    case SDL_SCANCODE_3: return Key::Digit3;
    case SDL_SCANCODE_4: return Key::Digit4;
    case SDL_SCANCODE_5: return Key::Digit5;
    case SDL_SCANCODE_6: return Key::Digit6;
    case SDL_SCANCODE_7: return Key::Digit7;
    case SDL_SCANCODE_8: return Key::Digit8;
    case SDL_SCANCODE_9: return Key::Digit9;
    case SDL_SCANCODE_F1: return Key::F1;
    case SDL_SCANCODE_F2: return Key::F2;
    case SDL_SCANCODE_F3: return Key::F3;
    case SDL_SCANCODE_F6: return Key::F6;
    case SDL_SCANCODE_F7: return Key::F7;
    case SDL_SCANCODE_F8: return Key::F8;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE: return Key::Grave;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    default: return std::nullopt;
  }
}

// The guide button and any other unlisted button give nullopt.
std::optional<PadButton> PadFromSdl(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    default: return std::nullopt;
  }
}

// Triggers give nullopt, so only the two sticks' axes become PadAxisMove events.
std::optional<PadAxis> AxisFromSdl(std::uint8_t axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    default: return std::nullopt;
  }
}

// The largest rectangle of the picture's shape in the output, centred:
// whole multiples of 320 × 240 (at least 1), or any size keeping 4:3.
SDL_Rect FitPicture(int width, int height, bool fill) {
  int w, h;
  // Fill keeps 4:3 at any size: 1000 × 700 gives w = min(1000, 933) = 933 and h = 699, placed at
  // (33, 0).
  if (fill) {
    w = std::min(width, height * kBoardWidth / kBoardHeight);
    h = w * kBoardHeight / kBoardWidth;
  } else {
    // Whole multiples: 1000 × 700 gives factor min(3, 2) = 2, so 640 × 480 at (180, 110). A
    // too-small output would still get factor 1 and overflow, which is why OutputRect switches to
    // fill there.
    const int factor = std::max(1, std::min(width / kBoardWidth, height / kBoardHeight));
    w = kBoardWidth * factor;
    h = kBoardHeight * factor;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// Reached only through CreateSdlPlatform, since it sits in an anonymous namespace.
class SdlPlatform final : public Platform {
public:
  explicit SdlPlatform(const SdlOptions& options);
  ~SdlPlatform() override;

  // Game time is GameBase plus the real time since RealBase, multiplied by Speed. Rebased at real
  // 1000 ms to game 1000 ms at speed 4, real 1100 ms reads 1400.
  std::uint64_t NowMs() override { return GameBase + (RealMs() - RealBase) * static_cast<std::uint64_t>(Speed); }
  void SleepUntilMs(std::uint64_t deadline) override;
  std::vector<InputEvent> PumpEvents(std::uint64_t frame) override;
  std::vector<InputEvent> TakeInputEvents() override { return std::exchange(Pending, {}); }
  bool KeyDown(Key key) override { return Held[static_cast<std::size_t>(key)]; }
  bool IsActive() override { return Window == nullptr || Focused; }
  bool QuitRequested() override { return Quit; }
  void Present(const TVantraBoard& board) override;
  void SetScreenMode(ScreenMode mode, bool zoom) override;
  void SetTitle(std::string_view title) override;
  int AudioRate() override { return kAudioRate; }
  void SetAudioSource(AudioSource* source) override;
  void LockAudio() override { if (Device != 0) SDL_LockAudioDevice(Device); }
  void UnlockAudio() override { if (Device != 0) SDL_UnlockAudioDevice(Device); }
  void ShowError(std::string_view caption, std::string_view text) override;
  void SetSpeed(int speed) override;

private:
  // Milliseconds since construction, from SDL's 64-bit tick count.
  std::uint64_t RealMs() const { return SDL_GetTicks64() - StartTicks; }
  // With zoom, this is the configured scale. Without it, it is 2 when the scale is 1 and 1
  // otherwise.
  int WindowScale() const { return Zoom ? Options.scale : (Options.scale == 1 ? 2 : 1); }
  static void AudioCallback(void* self, Uint8* stream, int bytes);
  void OpenWindow();
  void OpenAudio();
  void OpenControllers();
  void HandleEvent(const SDL_Event& event, std::vector<InputEvent>& fresh);
  SDL_Rect OutputRect() const;

  SdlOptions Options;
  std::uint64_t StartTicks = 0;
  // The clock the game sees runs Speed times the wall clock since RealBase.
  int Speed = 1;
  std::uint64_t GameBase = 0;
  std::uint64_t RealBase = 0;
  // The audio callback reads this copy of Speed, since it runs on SDL's audio thread.
  std::atomic<int> AudioSpeed{1};
  std::vector<std::int16_t> SpedUp;  // the audio thread's: a callback's worth at the top speed
  // Only the first switch to windowed mode uses the configured start size.
  bool FirstWindowSize = true;
  SdlWindowSize Windowed;  // the window's last size while not in full screen
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  // 0 means no audio device. Lock, unlock and close then do nothing, and SleepUntilMs feeds
  // SilentClock instead.
  SDL_AudioDeviceID Device = 0;
  AudioSource* Source = nullptr;
  // Pulls from the source at the clock's pace when there is no device, so the game's sound still
  // advances while silent.
  AudioClock SilentClock{kAudioRate};
  std::vector<SDL_GameController*> Controllers;
  std::vector<InputEvent> Pending;
  // Raw key state, set from key events in HandleEvent and read by KeyDown.
  std::bitset<static_cast<std::size_t>(Key::Count)> Held;
  ScreenMode Mode = ScreenMode::smWindow;
  bool Zoom = true;
  // Starts true and follows window focus events; IsActive ignores it when offscreen.
  bool Focused = true;
  bool Quit = false;
};

SdlPlatform::SdlPlatform(const SdlOptions& options) : Options(options) {
  // Sets nearest-pixel scaling ("0") as the default; the texture's own scale mode is set in
  // OpenWindow.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // SDL installs no SIGINT or SIGTERM handler of its own, so those signals are left to the
  // program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the timer and events are required. Video, controllers and audio are started separately
  // and may fail without ending the program.
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
  // Taken before anything else opens, so NowMs starts near zero.
  StartTicks = SDL_GetTicks64();
  OpenWindow();
  // Without the subsystem no controller is opened and none of their events come.
  if (Options.controllers) OpenControllers();
  OpenAudio();
}

SdlPlatform::~SdlPlatform() {
  // onClose hears only of a window that existed and whose windowed size is known.
  if (Window != nullptr && Options.onClose) {
    // Closed in full screen, the window keeps the size it had before.
    SdlWindowSize size = Windowed;
    size.fullScreen = Mode == ScreenMode::smFullScreen;
    if (size.width > 0 && size.height > 0) Options.onClose(size);
  }
  // The device is closed first, so the audio callback has stopped before the members it reads are
  // destroyed.
  if (Device != 0) SDL_CloseAudioDevice(Device);
  for (SDL_GameController* pad : Controllers) SDL_GameControllerClose(pad);
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  if (Window != nullptr) SDL_DestroyWindow(Window);
  SDL_Quit();
}

void SdlPlatform::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    PrintProgramMessage(std::string("no display, running offscreen (") + SDL_GetError() + ")");
    return;
  }
  // The window opens hidden at 320 × 240 times the scale; SetScreenMode sizes and shows it.
  Window = SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kBoardWidth * Options.scale, kBoardHeight * Options.scale,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (Window != nullptr) Renderer = SDL_CreateRenderer(Window, -1, 0);
  // Falls back to the software renderer when the default one cannot be made.
  if (Renderer == nullptr && Window != nullptr) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  // RGB565, at two bytes a pixel, matches the 640-byte pitch Present uploads with.
  if (Renderer != nullptr)
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                kBoardWidth, kBoardHeight);
  if (Texture != nullptr)
    SDL_SetTextureScaleMode(Texture, Options.smoothPixels ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // Any failure tears down what was made, so a non-null Window always has a Renderer and a
  // Texture. A null Window means offscreen: IsActive stays true and Present draws nothing.
  if (Texture == nullptr) {
    PrintProgramMessage(std::string("no usable window, running offscreen (") + SDL_GetError() + ")");
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Renderer = nullptr;
    Window = nullptr;
  }
}

void SdlPlatform::OpenControllers() {
  // Pads are not opened here. Each arrives as an SDL_CONTROLLERDEVICEADDED event, which
  // HandleEvent opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    PrintProgramMessage(std::string("no game controllers (") + SDL_GetError() + ")");
    return;
  }
  // SDL's own database knows the common pads; a file adds to it or overrides it.
  if (!Options.controllerMappings.empty() &&
      SDL_GameControllerAddMappingsFromFile(Options.controllerMappings.c_str()) < 0)
    PrintProgramMessage("controller mappings " + Options.controllerMappings + " not read (" + SDL_GetError() + ")");
}

void SdlPlatform::OpenAudio() {
  // A failed subsystem or device leaves Device at 0, and the game runs silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    PrintProgramMessage(std::string("no audio, running silent (") + SDL_GetError() + ")");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // Frames per callback. The granted have.samples may differ, so SpedUp is sized from that
  // instead.
  want.samples = 1024;
  want.callback = &SdlPlatform::AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    PrintProgramMessage(std::string("no audio device, running silent (") + SDL_GetError() + ")");
    return;
  }
  // Two channels at up to kMaxSpeed times the frames: 1024 granted frames give 16384 samples.
  // Sized before the device is unpaused, so the callback never sees it change.
  SpedUp.assign(static_cast<std::size_t>(have.samples) * 2 * kMaxSpeed, 0);
  SDL_PauseAudioDevice(Device, 0);
}

// Runs on SDL's audio thread and fills one device buffer per call.
void SdlPlatform::AudioCallback(void* self, Uint8* stream, int bytes) {
  auto* platform = static_cast<SdlPlatform*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  // All bytes / 2 samples are zeroed first, so no source means silence.
  std::fill(samples, samples + bytes / 2, std::int16_t{0});
  if (platform->Source == nullptr) return;
  // Four bytes make a frame: two channels of 16 bits.
  const int frames = bytes / 4;
  const int speed = platform->AudioSpeed.load();
  std::vector<std::int16_t>& fast = platform->SpedUp;
  // Renders straight into the stream at normal speed, or when SpedUp is too short for this
  // callback.
  if (speed <= 1 || fast.size() < static_cast<std::size_t>(frames) * 2 * speed) {
    platform->Source->Render(samples, frames);
    return;
  }
  // Fast-forward keeps the sound in step with the game: `speed` frames of it
  // are heard as one, their mean, so it plays faster and higher.
  std::fill(fast.begin(), fast.begin() + frames * 2 * speed, std::int16_t{0});
  // Renders speed times the frames into SpedUp; at speed 2, output frame i is the mean of frames
  // 2i and 2i + 1.
  platform->Source->Render(fast.data(), frames * speed);
  for (int i = 0; i < frames; ++i) {
    // The int sums cannot overflow: at most 8 samples, each no larger than 32768 in size.
    int left = 0, right = 0;
    for (int k = 0; k < speed; ++k) {
      left += fast[2 * (i * speed + k)];
      right += fast[2 * (i * speed + k) + 1];
    }
    // Integer division truncates the mean toward zero.
    samples[2 * i] = static_cast<std::int16_t>(left / speed);
    samples[2 * i + 1] = static_cast<std::int16_t>(right / speed);
  }
}

void SdlPlatform::SetSpeed(int speed) {
  // Speeds outside 1..8 are clamped, and an unchanged speed leaves the origin alone.
  speed = std::clamp(speed, 1, kMaxSpeed);
  if (speed == Speed) return;
  // Rebasing before Speed changes keeps the game clock continuous: NowMs is read at the old speed
  // and becomes the new origin.
  GameBase = NowMs();
  RealBase = RealMs();
  Speed = speed;
  AudioSpeed.store(speed);
}

void SdlPlatform::SetAudioSource(AudioSource* source) {
  // Under the device lock the callback never reads Source mid-swap. Once this returns, the
  // callback no longer runs with the old source.
  LockAudio();
  Source = source;
  UnlockAudio();
}

void SdlPlatform::SleepUntilMs(std::uint64_t deadline) {
  // Sleep most of the way, then spin: the frame start stays accurate to the clock.
  for (;;) {
    const std::uint64_t now = NowMs();
    if (now >= deadline) break;
    // Sleeps the wall time left less 2 ms, then spins. At now 980, deadline 1000 and speed 1, it
    // sleeps 18 ms; after that each pass sees at most 2 ms left and only polls.
    const std::uint64_t wall = (deadline - now) / static_cast<std::uint64_t>(Speed);
    if (wall > 2) SDL_Delay(static_cast<Uint32>(wall - 2));
  }
  // Without a device, the silent clock pulls the source up to the new time.
  if (Device == 0) SilentClock.PullUntil(NowMs(), Source);
}

// The frame count is unused; every queued SDL event is handled.
std::vector<InputEvent> SdlPlatform::PumpEvents(std::uint64_t) {
  std::vector<InputEvent> fresh;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, fresh);
  Pending.insert(Pending.end(), fresh.begin(), fresh.end());
  return fresh;
}

void SdlPlatform::HandleEvent(const SDL_Event& event, std::vector<InputEvent>& fresh) {
  switch (event.type) {
    case SDL_QUIT: Quit = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focused = false;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focused = true;
      // Only sizes set while windowed are kept, so onClose reports the windowed size even after
      // full screen.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && Mode == ScreenMode::smWindow)
        Windowed = {event.window.data1, event.window.data2, false};
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives one KeyDown.
      if (event.key.repeat) break;
      const auto key = KeyFromScancode(event.key.keysym.scancode);
      if (!key) break;
      const bool down = event.type == SDL_KEYDOWN;
      // Held tracks keys only; pad buttons are passed on but not stored.
      Held[static_cast<std::size_t>(*key)] = down;
      fresh.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                       static_cast<std::uint8_t>(*key), 0});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Every added controller is opened and kept until the destructor closes it.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) Controllers.push_back(pad);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto button = PadFromSdl(event.cbutton.button))
        fresh.push_back({event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp,
                         static_cast<std::uint8_t>(*button), 0});
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (const auto axis = AxisFromSdl(event.caxis.axis))
        fresh.push_back({InputEvent::Kind::PadAxisMove, static_cast<std::uint8_t>(*axis), event.caxis.value});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Middle and extra mouse buttons are ignored.
      if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
        fresh.push_back({event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp,
                         static_cast<std::uint8_t>(event.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right), 0});
      break;
    default: break;
  }
}

SDL_Rect SdlPlatform::OutputRect() const {
  int width = 0, height = 0;
  // Uses the renderer's output size in pixels, which can differ from the window's size.
  SDL_GetRendererOutputSize(Renderer, &width, &height);
  // A window smaller than the picture still shows all of it, shrunk.
  const bool fill = Options.fillScreen || width < kBoardWidth || height < kBoardHeight;
  return FitPicture(width, height, fill);
}

void SdlPlatform::Present(const TVantraBoard& board) {
  // Nothing is drawn when offscreen or for a board that is not 320 × 240.
  if (Renderer == nullptr || board.GetWidth() != kBoardWidth || board.GetHeight() != kBoardHeight) return;
  // Uploads from ScanLine(0) with a 640-byte pitch, so the board's rows must lie one after
  // another.
  SDL_UpdateTexture(Texture, nullptr, board.ScanLine(0), kBoardWidth * 2);
  // Clearing to black paints the bars around the fitted picture.
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  const SDL_Rect dest = OutputRect();
  SDL_RenderCopy(Renderer, Texture, nullptr, &dest);
  SDL_RenderPresent(Renderer);
}

void SdlPlatform::SetScreenMode(ScreenMode mode, bool zoom) {
  // Mode and zoom are stored even offscreen, so later calls such as ShowError see them.
  Mode = mode;
  Zoom = zoom;
  if (Window == nullptr) return;
  if (mode == ScreenMode::smFullScreen) {
    // Desktop full screen keeps the desktop resolution, and FitPicture scales inside it.
    SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(Window, 0);
    // The saved start size applies only on the first switch to a window; later switches use the
    // scale.
    if (FirstWindowSize && Options.startWindow.width > 0 && Options.startWindow.height > 0) {
      SDL_SetWindowSize(Window, Options.startWindow.width, Options.startWindow.height);
    } else {
      SDL_SetWindowSize(Window, kBoardWidth * WindowScale(), kBoardHeight * WindowScale());
    }
    FirstWindowSize = false;
    // The size actually granted is read back into Windowed.
    SDL_GetWindowSize(Window, &Windowed.width, &Windowed.height);
    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // The window was created hidden, so the first call here is what shows it.
  SDL_ShowWindow(Window);
  SDL_ShowCursor(mode == ScreenMode::smFullScreen ? SDL_DISABLE : SDL_ENABLE);
}

void SdlPlatform::SetTitle(std::string_view title) {
  // Copied into a std::string because SDL needs a null-terminated title.
  if (Window != nullptr) SDL_SetWindowTitle(Window, std::string(title).c_str());
}

void SdlPlatform::ShowError(std::string_view caption, std::string_view text) {
  const std::string captionText(caption), message(text);
  // Uses a message box only when allowed and a window exists, leaving full screen first so the box
  // is seen. A box that fails to show falls back to stderr.
  if (Options.allowMessageBox && Window != nullptr) {
    if (Mode == ScreenMode::smFullScreen) SetScreenMode(ScreenMode::smWindow, Zoom);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionText.c_str(), message.c_str(), Window) == 0) return;
  }
  PrintProgramMessage(message);
}

}  // namespace

// Throws std::runtime_error when SDL's timer or events cannot start; every other failure only
// reduces what the platform can do.
std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options) {
  return std::make_unique<SdlPlatform>(options);
}
