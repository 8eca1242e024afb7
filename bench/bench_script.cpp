// The worst frame a script can cost: one that never waits runs 10000 lines
// each frame. Here a loop of game-data commands and branches on the demo's
// map, the kind a busy event script is made of.

#include <benchmark/benchmark.h>

#include "data/LD_EventScript.h"
#include "platform/HeadlessPlatform.h"
#include "script/LGD_Scripter.h"
#include "shell/GameMain.h"
#include "state/LGD_SaveData.h"

namespace {

void Add(TKelEventScriptList& script, std::int32_t code, std::int32_t indent, std::vector<std::int32_t> params) {
  TKelEventScriptLine& line = script.AddLine();
  line.Code = code;
  line.Indent = indent;
  line.Params = std::move(params);
}

void BM_ScriptFrameOfTenThousandLines(benchmark::State& state) {
  HeadlessPlatform machine;
  TKelLaunchOptions options;
  options.headless = true;
  TFormKelGameMain form(machine, options);
  form.SetFolders({ZAR_BINARY_DIR "/demo", {}});
  form.FormCreate();
  form.FormShow();
  TKelgSaveData& game = *form.GetProgram().SaveData;
  game.NewGame();

  // loop { v1 = random 1..100; v2 += v1; if v2 >= 900000 { v2 = 0 }; hero 1's MP +1; items +1 }
  TKelEventScriptList script;
  Add(script, 12210, 0, {});
  Add(script, 10220, 1, {0, 1, 0, 0, 3, 1, 100});
  Add(script, 10220, 1, {0, 2, 0, 1, 1, 1});
  Add(script, 12010, 1, {1, 2, 0, 900000, 1});
  Add(script, 10220, 2, {0, 2, 0, 0, 0, 0});
  Add(script, 22011, 1, {});
  Add(script, 10470, 1, {1, 1, 0, 0, 1});
  Add(script, 10320, 1, {0, 0, 1, 0, 1});
  Add(script, 22210, 0, {});
  script.AddLine();
  TKelgScripter& scripter = *game.Scripter;
  scripter.StartScript(0, script);

  for (auto _ : state) scripter.UpdateFrame();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * TKelgBaseScripter::kMaxLinesPerFrame);
  state.SetLabel("items/s = script lines per second; a frame is 16.7 ms");
  form.FormCloseQuery();
}
BENCHMARK(BM_ScriptFrameOfTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
