#pragma once
// Replays of the demo in which the test sets the game up once the village is
// shown: the party gets the Quartermaster's kit (what his event gives) without
// walking to him, or whatever a case needs.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/Replay.h"
#include "state/LGD_SaveData.h"

// The headless machine, with a look at the game before each frame's input.
class SetUpPlatform final : public Platform {
public:
  SetUpPlatform(HeadlessPlatform& inner, std::function<void(std::uint64_t)> beforeInput)
      : Inner(inner), BeforeInput(std::move(beforeInput)) {}
  std::uint64_t NowMs() override { return Inner.NowMs(); }
  void SleepUntilMs(std::uint64_t deadline) override { Inner.SleepUntilMs(deadline); }
  std::vector<InputEvent> PumpEvents(std::uint64_t frame) override {
    BeforeInput(frame);
    return Inner.PumpEvents(frame);
  }
  std::vector<InputEvent> TakeInputEvents() override { return Inner.TakeInputEvents(); }
  bool KeyDown(Key key) override { return Inner.KeyDown(key); }
  bool IsActive() override { return Inner.IsActive(); }
  bool QuitRequested() override { return Inner.QuitRequested(); }
  void Present(const TVantraBoard& board) override { Inner.Present(board); }
  void SetScreenMode(ScreenMode mode, bool zoom) override { Inner.SetScreenMode(mode, zoom); }
  void SetTitle(std::string_view title) override { Inner.SetTitle(title); }
  int AudioRate() override { return Inner.AudioRate(); }
  void SetAudioSource(AudioSource* source) override { Inner.SetAudioSource(source); }
  void LockAudio() override { Inner.LockAudio(); }
  void UnlockAudio() override { Inner.UnlockAudio(); }
  void ShowError(std::string_view caption, std::string_view text) override { Inner.ShowError(caption, text); }

private:
  HeadlessPlatform& Inner;
  std::function<void(std::uint64_t)> BeforeInput;
};

// The Quartermaster's kit, as his event in the village hands it out.
inline void GiveMenuKit(TKelgSaveData& game) {
  const std::pair<int, int> items[] = {{1, 5},  {4, 2},  {30, 2}, {31, 2}, {32, 2}, {33, 1}, {34, 2},
                                       {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}, {41, 1}};
  for (const auto& [id, count] : items) game.PartyInfo.AddItem(id, count);
  for (int skill : {31, 32, 33, 34}) game.Player.ById(2).LearnSkill(skill);
  game.Teleport.SetDestination(3, 14, 20, false, 0);
  game.Teleport.SetDestination(2, 10, 8, false, 0);
  game.Teleport.SetEscapePoint(1, 10, 12, false, 0);
  game.System.SetSwitch(327, 1);
}

// The village is shown from frame 488 after "385 Return"; the set-up runs at 500.
inline constexpr std::uint64_t kSetUpFrame = 500;
inline const std::string kMenuNewGame = "385 Return\n";

inline void GiveMenuKitTo(const TKelProgram& program) { GiveMenuKit(*program.SaveData); }

// The set-up may change the game state and the database.
inline ReplayRun MenuReplay(std::uint64_t frames, const std::string& script,
                            const std::function<void(const TKelProgram&)>& setUp = GiveMenuKitTo,
                            const std::filesystem::path& game = DemoGame()) {
  HeadlessPlatform machine(ParseInputScript(kMenuNewGame + script, "replay"));
  TFormKelGameMain* formSeen = nullptr;
  bool setUpDone = false;
  SetUpPlatform platform(machine, [&](std::uint64_t frame) {
    if (setUpDone || frame < kSetUpFrame || formSeen == nullptr) return;
    setUp(formSeen->GetProgram());
    setUpDone = true;
  });
  TKelLaunchOptions options;
  options.headless = true;
  options.frameLimit = frames;
  options.seed = 1;
  options.positional = {"x", "x", "Window"};
  ReplayRun run;
  TFormKelGameMain form(platform, options);
  formSeen = &form;
  form.SetFolders({game, {}});
  MelvoxStartCallLog();
  try {
    form.FormCreate();
    form.FormShow();
    form.Run();
  } catch (const EVantraDrawAbort&) {
  } catch (const std::exception& e) {
    run.error = e.what();
  }
  run.soundCalls = MelvoxCallLog();
  run.state = form.DumpState();
  if (const TVantraDraw* draw = form.GetProgram().Draw) run.board.CopyRect(0, 0, {0, 0, 320, 240}, draw->Board);
  form.FormCloseQuery();
  return run;
}
