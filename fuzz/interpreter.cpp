// Runs fuzzed event scripts in the real player, headless, on the demo's start
// map: the script is the page of an event that starts by itself or runs in
// parallel, and the game plays on for a few seconds with keys pressed on a
// fixed rhythm. An error the game reports ends it as it would end the player;
// a crash, a sanitizer report or a hang is a finding.
//
// Input: one byte choosing the trigger (lowest bit: parallel), then lines,
// each a command code (16 bits), an indent, a parameter count, the parameters
// (32 bits each, little-endian) and a text (its length first).

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "FuzzChecks.h"
#include "common/TestPlatform.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/VantraDraw.h"
#include "shell/GameMain.h"
#include "shell/LS_Scene.h"
#include "state/LGD_SaveData.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFramesPerInput = 120;  // including those of fades and transitions
constexpr int kDrawEvery = 4;  // drawing is most of a frame's cost; every path is still drawn
constexpr int kMaxLines = 256;
constexpr int kMaxParams = 16;
constexpr std::uint8_t kAutoStart = 3;
constexpr std::uint8_t kParallel = 4;

class TInput {
public:
  TInput(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
  bool Has(std::size_t count) const { return Size - At >= count; }
  std::uint32_t Take(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(Data[At++]) << (8 * i);
    return value;
  }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;
};

TKelEventScriptList DecodeScript(TInput& input) {
  TKelEventScriptList script;
  while (script.Count() < kMaxLines && input.Has(4)) {
    TKelEventScriptLine& line = script.AddLine();
    line.Code = static_cast<std::int32_t>(input.Take(2));
    line.Indent = static_cast<std::int32_t>(input.Take(1) % 8);
    const int count = static_cast<int>(input.Take(1) % (kMaxParams + 1));
    for (int i = 0; i < count && input.Has(4); ++i) line.Params.push_back(static_cast<std::int32_t>(input.Take(4)));
    const std::size_t length = input.Has(1) ? input.Take(1) : 0;
    for (std::size_t i = 0; i < length && input.Has(1); ++i) line.Text += static_cast<char>(input.Take(1));
  }
  script.AddLine();  // the end line every page has
  return script;
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> EncodeScript(const TKelEventScriptList& script, std::uint8_t trigger) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(trigger == kParallel ? 1 : 0)};
  for (const TKelEventScriptLine& line : script.Lines()) {
    if (line.Code == 0) continue;
    Put(out, static_cast<std::uint32_t>(line.Code), 2);
    Put(out, static_cast<std::uint32_t>(line.Indent), 1);
    const int count = std::min(line.ParamCount(), kMaxParams);
    Put(out, static_cast<std::uint32_t>(count), 1);
    for (int i = 0; i < count; ++i) Put(out, static_cast<std::uint32_t>(line.Param(i)), 4);
    const std::size_t length = std::min<std::size_t>(line.Text.size(), 255);
    Put(out, static_cast<std::uint32_t>(length), 1);
    out.insert(out.end(), line.Text.begin(), line.Text.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return out;
}

// The demo copied to a folder of the process's own, gone when it ends.
struct TScratchGame {
  fs::path Path = fs::temp_directory_path() / ("zar-fuzz-interpreter-" + std::to_string(::getpid()));
  TScratchGame() {
    fs::remove_all(Path);
    fs::copy(ZAR_BINARY_DIR "/demo", Path, fs::copy_options::recursive);
  }
  ~TScratchGame() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
};

// One player for the whole run: every input starts a new game on it.
struct TFuzzGame {
  TScratchGame Folder;
  TestPlatform Machine;
  std::uint64_t LastFrame = 0;
  std::unique_ptr<TFormKelGameMain> Form;
  std::int32_t StartMap = 0;
  std::vector<std::uint8_t> StartMapBytes;

  TFuzzGame() {
    TKelLaunchOptions options;
    options.headless = true;
    options.seed = 1;
    options.positional = {"TestPlay"};
    Form = std::make_unique<TFormKelGameMain>(Machine, options);
    // Decide, Down and Cancel on their own beats, so that messages close,
    // choices move and the menu opens and closes.
    Machine.OnSleep = [this](TestPlatform& machine) {
      const std::uint64_t frame = Form->GetProgram().Draw->FramesDone();
      if (frame == LastFrame) return;
      LastFrame = frame;
      for (const auto& [key, beat] : {std::pair{Key::Return, 9u}, std::pair{Key::Down, 23u}, std::pair{Key::Escape, 97u}}) {
        if (frame % beat == 0) machine.Press(key);
        if (frame % beat == 1) machine.Release(key);
      }
    };
    Form->SetFolders({Folder.Path, {}, std::make_shared<TKelProblemLog>([](const std::string&) {})});
    Form->FormCreate();
    Form->FormShow();
    StartMap = Form->GetProgram().MapTree->StartPosition.PartyMapId;
    StartMapBytes = ReadRegularFile(Folder.Path / MapFileName(StartMap), kMaxDataFileBytes);
  }

  // The start map with one more event whose only page runs the script.
  void WriteMap(const TKelEventScriptList& script, std::uint8_t trigger) {
    TKelMap map;
    map.LoadFromBytes(StartMapBytes, MapFileName(StartMap));
    TKelEventPageItem& page = map.Events.Add().Pages.Add();
    page.Trigger = trigger;
    page.Lines.Assign(script);
    map.SaveToFile(Folder.Path / MapFileName(StartMap));
  }

  void Play() {
    const TKelProgram& program = Form->GetProgram();
    TKelgSystem& system = program.SaveData->System;
    TVantraDraw& draw = *program.Draw;
    draw.SetFrameLimit(0);
    try {
      Form->ResetGame();
      program.SaveData->NewGame();
      system.SceneId = scField;
      // The frames of blocking sequences count too: the limit ends the input.
      draw.SetFrameLimit(draw.FramesDone() + kFramesPerInput);
      // The main loop's frame, without the title before it.
      for (int frame = 0;; ++frame) {
        const TKelSceneId previous = system.SceneId;
        ++system.FrameCount;
        program.Input->Poll();
        TKelScene& scene = *program.Scenes[previous];
        scene.Update();
        if (system.SceneId != previous) continue;
        if (frame % kDrawEvery == 0) {
          scene.Draw();
          draw.Present();
        }
        draw.WaitNextFrame();
      }
    } catch (const EVantraDrawReset&) {
      // Back to the title or game over: the game goes on elsewhere.
    } catch (const EVantraDrawAbort&) {
    } catch (const std::exception&) {
      // An error the player shows in its message box, ending the game.
    }
  }
};

TFuzzGame& Game() {
  static TFuzzGame game;
  return game;
}

void SeedDemoScripts() {
  const fs::path demo = ZAR_BINARY_DIR "/demo";
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(demo)) {
    if (entry.path().extension() != ".kmu") continue;
    TKelMap map;
    map.LoadFromFile(entry.path());
    for (int e = 0; e < map.Events.Count(); ++e)
      for (int p = 0; p < map.Events.ItemAt(e)->Pages.Count(); ++p) {
        const TKelEventPageItem& page = *map.Events.ItemAt(e)->Pages.ItemAt(p);
        if (page.Lines.Count() > 1) SeedBytes("demo-script-" + std::to_string(++seeds), EncodeScript(page.Lines, page.Trigger));
      }
  }
  TKelDataBase database;
  database.Load(demo);
  for (int i = 0; i < database.KelCommonEvent.Count(); ++i)
    SeedBytes("demo-common-" + std::to_string(i + 1), EncodeScript(database.KelCommonEvent.ItemAt(i)->Lines, kAutoStart));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (FuzzSeedFolder() != nullptr) SeedDemoScripts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TInput input(data, size);
  const std::uint8_t trigger = (input.Take(1) & 1) != 0 ? kParallel : kAutoStart;
  const TKelEventScriptList script = DecodeScript(input);
  TFuzzGame& game = Game();
  game.WriteMap(script, trigger);
  game.Play();
  return 0;
}
