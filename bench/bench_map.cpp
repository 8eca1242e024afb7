// One frame of a busy map (both layers full, water, animated tiles and
// autotiles changing, a panorama behind open cells, 50 walking characters),
// updated and drawn headless, beside plain copies of a full 16-bit frame;
// and the same frame under heavy rain with four large pictures above it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameCopy.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "shell/KelProgram.h"
#include "shell/Melvox.h"
#include "shell/Random.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/MapView.h"

namespace {

constexpr int kWidth = 40, kHeight = 30, kWalkers = 50;

// The demo's game with its town map reworked into the busiest frame we draw.
struct BusyMap {
  BusyMap() {
    MelvoxCreate();
    program.Folders.game = ZAR_BINARY_DIR "/demo";
    dataBase.Load(program.Folders.game);
    program.DataBase = &dataBase;
    program.MapTree = &mapTree;
    program.Map = &mapData;
    program.Random = &random;
    save = std::make_unique<TKelgSaveData>(program);
    program.SaveData = save.get();
    save->ClearAll();
    save->Party.SetPosition(3, 20, 15);
    save->Map.LoadMap(true);

    // Every cell filled on both layers: water with shores, animated tiles,
    // autotiles, plain ground and open sky below; objects above.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int pick = (x * 7 + y * 3) % 10;
        int lower = 5000 + (x + y) % 12;
        if (pick < 2) lower = (pick * 1000) + (x * 5 + y) % 47;
        else if (pick == 2) lower = 3000 + (x % 3) * 50;
        else if (pick < 5) lower = 4000 + ((x + y) % 12) * 50 + (x * 3 + y * 7) % 47;
        else if (pick == 5) lower = 5143;
        mapData.LowerLayer.SetTile(x, y, static_cast<std::uint16_t>(lower));
        mapData.UpperLayer.SetTile(x, y, static_cast<std::uint16_t>(10001 + (x * 3 + y) % 15));
      }
    save->Map.SetPanorama("Sky");

    // Fifty walkers pacing on repeating routes, all on screen.
    const std::vector<TKelMoveRouteItem> route = {{.Code = 1}, {.Code = 1}, {.Code = 3}, {.Code = 3}};
    for (int i = 0; i < kWalkers; ++i) {
      TKelEventItem& item = mapData.Events.Get(100 + i);
      item.X = 11 + (i % 10) * 2;
      item.Y = 9 + (i / 10) * 3;
      TKelEventPageItem& page = item.Pages.Get(1);
      page.CharSetName = "Hero";
      page.CharSetIndex = i % 8;
      page.Layer = 1;
      auto walker = std::make_unique<TKelgMapEvent>(save->Map, item);
      walker->Through = true;
      walker->SetRoute(route, true, false, 8);
      save->Map.Events.push_back(std::move(walker));
    }
  }
  ~BusyMap() { MelvoxRelease(); }

  // Rain at full strength, and four pictures of twice their size over most
  // of the view: one still, one rotating, one waving, one half transparent.
  void AddEffects() {
    save->Screen.SetWeather(wtRain, TKelgScreen::kMaxWeatherStrength);
    const struct {
      double x, y;
      int effect, power, transparency;
    } pictures[] = {{80, 100, peNone, 0, 0}, {240, 100, peRotation, 6, 0}, {100, 150, peWave, 8, 0},
                    {220, 150, peNone, 0, 50}};
    int id = 1;
    for (const auto& p : pictures) {
      TKelPictureLook look;
      look.X = p.x;
      look.Y = p.y;
      look.Magnification = 200;
      look.Transparency = p.transparency;
      look.Effect = p.effect;
      look.EffectPower = p.power;
      save->Picture.Item(id++).Show("StainedGlass", look, false, true);
    }
  }

  void Frame(TVantraBoard& board) {
    TKelgMap& map = save->Map;
    ++save->System.FrameCount;
    for (int i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i).Updated = false;
    for (int i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i).Update();
    save->Screen.Update();
    save->Picture.UpdateAll();
    map.Panorama().UpdateFrame();
    DrawMapView(map, board);
  }

  TKelDataBase dataBase;
  TKelMapTree mapTree;
  TKelMap mapData;
  TKelRandom random;
  TKelProgram program;
  std::unique_ptr<TKelgSaveData> save;
};

void BM_MapFrame(benchmark::State& state) {
  BusyMap busy;
  TVantraBoard board(320, 240);
  const double start = CpuSeconds();
  for (auto _ : state) {
    busy.Frame(board);
    benchmark::DoNotOptimize(board.ScanLine(0));
  }
  ReportFrameCopies(state, (CpuSeconds() - start) / static_cast<double>(state.iterations()), 5);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWithEffects(benchmark::State& state) {
  BusyMap busy;
  busy.AddEffects();
  TVantraBoard board(320, 240);
  for (int i = 0; i < 60; ++i) busy.Frame(board);  // the rain under way
  const double start = CpuSeconds();
  for (auto _ : state) {
    busy.Frame(board);
    benchmark::DoNotOptimize(board.ScanLine(0));
  }
  // Set from the first measurements (115 to 145 copies on a loaded machine).
  ReportFrameCopies(state, (CpuSeconds() - start) / static_cast<double>(state.iterations()), 150);
}
BENCHMARK(BM_MapFrameWithEffects)->Unit(benchmark::kMicrosecond);

// A transfer's loading: the map file, its chip set and the character sets
// its events show, round the game's maps in turn. Each map is read alone,
// so this does not grow with their number.
void BM_MapTransfer(benchmark::State& state) {
  BusyMap busy;
  std::vector<int> maps;
  for (const auto& entry : std::filesystem::directory_iterator(ZAR_BINARY_DIR "/demo")) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 11 && name.starts_with("Map") && name.ends_with(".kmu")) maps.push_back(std::stoi(name.substr(3, 4)));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    busy.save->Party.SetPosition(maps[next++ % maps.size()], 0, 0);
    busy.save->Map.LoadMap(false);
  }
  state.counters["maps"] = static_cast<double>(maps.size());
  state.SetLabel("goal <= 5 ms");
}
BENCHMARK(BM_MapTransfer)->Unit(benchmark::kMillisecond);

void BM_FullFrameCopy(benchmark::State& state) {
  TVantraBoard source(320, 240), target(320, 240);
  for (auto _ : state) {
    target.CopyRect(0, 0, {0, 0, 320, 240}, source);
    benchmark::DoNotOptimize(target.ScanLine(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
