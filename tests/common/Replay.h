#pragma once
// Plays a game folder with the real player on the headless backend, the way
// `zarplayer --headless` does, and keeps what a test wants to look at.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "graphics/VantraDraw.h"
#include "graphics/VantraPng.h"
#include "platform/HeadlessPlatform.h"
#include "shell/GameMain.h"
#include "shell/Melvox.h"
#include "state/LGD_SaveData.h"

struct ReplayRun {
  nlohmann::json state;
  TVantraBoard board{320, 240};  // the back buffer when the run ended
  std::vector<std::string> soundCalls;
  std::string error;  // the message of an error that ended the run
  std::uint64_t presents = 0;  // pictures handed to the machine
  double wallMs = 0;           // the time a player would have waited

  bool Heard(const std::string& part) const {
    for (const std::string& call : soundCalls)
      if (call.find(part) != std::string::npos) return true;
    return false;
  }
};

inline std::filesystem::path DemoGame() { return ZAR_BINARY_DIR "/demo"; }

// The game run headless with the scripted keys under the given launch options.
inline ReplayRun RunReplay(const std::string& script, const TKelLaunchOptions& options,
                           const std::filesystem::path& game = DemoGame()) {
  HeadlessPlatform machine(ParseInputScript(script, "replay"));
  ReplayRun run;
  TFormKelGameMain form(machine, options);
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
  run.presents = machine.Presents();
  run.wallMs = machine.WallMs();
  return run;
}

// Runs `frames` frames of the game with the scripted keys ("FRAME KEYS [HOLD]" lines).
// `settings` are the player's (keys, fast-forward), as from the config file.
inline ReplayRun Replay(std::uint64_t frames, const std::string& script = "",
                        std::vector<std::string> positional = {"x", "x", "Window"},
                        const std::filesystem::path& game = DemoGame(), const TKelPlayerSettings& settings = {}) {
  TKelLaunchOptions options;
  options.headless = true;
  options.settings = settings;
  options.frameLimit = frames;
  options.seed = 1;
  options.positional = std::move(positional);
  return RunReplay(script, options, game);
}

// FNV-1a over the pixels: a compact fingerprint of a reviewed picture.
inline std::uint64_t BoardHash(const TVantraBoard& board) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < board.GetHeight(); ++y)
    for (int x = 0; x < board.GetWidth(); ++x) {
      hash = (hash ^ (board.Pixel(x, y) & 0xFF)) * 1099511628211ull;
      hash = (hash ^ (board.Pixel(x, y) >> 8)) * 1099511628211ull;
    }
  return hash;
}

// With ZAR_WRITE_GOLDEN set to a folder, a reviewed picture is written there
// with its hash, for looking at it before its hash is committed.
inline void Review(const ReplayRun& run, const std::string& name) {
  if (const char* folder = std::getenv("ZAR_WRITE_GOLDEN")) {
    WriteBoardPng(run.board, std::string(folder) + "/" + name + ".png");
    std::printf("%s: 0x%016llxull\n", name.c_str(), static_cast<unsigned long long>(BoardHash(run.board)));
  }
}

// The demo's program built and shown headless, without running the loop:
// for tests that set the game state directly and call its rules.
struct DemoProgram {
  HeadlessPlatform machine;
  TKelLaunchOptions options;
  std::unique_ptr<TFormKelGameMain> form;

  // With scripted keys ("FRAME KEYS [HOLD]" lines) for tests that run frames themselves.
  explicit DemoProgram(const std::filesystem::path& game = DemoGame(), const std::string& keys = "")
      : machine(ParseInputScript(keys, "keys")) {
    options.headless = true;
    form = std::make_unique<TFormKelGameMain>(machine, options);
    form->SetFolders({game, {}});
    form->FormCreate();
    form->FormShow();
  }
  ~DemoProgram() { form->FormCloseQuery(); }
  DemoProgram(const DemoProgram&) = delete;
  DemoProgram& operator=(const DemoProgram&) = delete;

  const TKelProgram& Program() const { return form->GetProgram(); }
  TKelgSaveData& Game() const { return *form->GetProgram().SaveData; }
};
