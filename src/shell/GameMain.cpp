/*
 * Owns the player's run-time objects and drives one play from start to end. SetFolders must come
 * first, because FormCreate reads the game folder it stores. FormCreate builds the drawing surface
 * and the start flags from the positional words, and FormShow starts sound and creates input, map
 * data, the database, save state, messages and the scenes. Each object is owned here, and a raw
 * pointer to it is published in Program for the rest of the game; FormDestroy clears those
 * pointers and frees the objects in reverse order. Run hands control to Draw, which calls
 * VantraDrawMain as its main loop, and DumpState reports the state as JSON.
 */
#include "shell/GameMain.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "battle/LS_Battle.h"
#include "data/CodePage.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/VantraDraw.h"
#include "platform/Platform.h"
#include "screens/LS_Debug.h"
#include "screens/LS_GameOver.h"
#include "screens/LS_Menu.h"
#include "screens/LS_Name.h"
#include "screens/LS_SaveFile.h"
#include "screens/LS_Shop.h"
#include "screens/LS_Title.h"
#include "shell/IniFile.h"
#include "shell/Melvox.h"
#include "shell/MultiInput.h"
#include "shell/PlayerSettings.h"
#include "shell/Random.h"
#include "shell/StateText.h"
#include "state/LGD_MessageLink.h"
#include "state/LGD_SaveData.h"
#include "ui/GameMessageWindow.h"
#include "world/LS_Field.h"

namespace fs = std::filesystem;

namespace {
// These values are handed to the drawing object in FormCreate. With kMaxLag 20, VantraDrawMain
// draws only while the lag is under 10, unless the scene forces a draw.
constexpr int kFrameRate = 60;
constexpr int kMaxLag = 20;
// The number of frames waited after a reset before the first scene runs; at 60 frames a second
// this is a third of a second of black screen.
constexpr int kFramesAfterReset = 20;
}  // namespace

TFormKelGameMain::TFormKelGameMain(Platform& machine, TKelLaunchOptions options)
    : Machine(machine), Options(std::move(options)) {}

// FormDestroy may already have run. A second call finds SoundStarted false, so sound is not
// released again, and the pointers it resets are already empty.
TFormKelGameMain::~TFormKelGameMain() { FormDestroy(); }

// Valid only between FormShow and FormDestroy, while SaveData exists.
TKelgSystem& TFormKelGameMain::System() { return SaveData->System; }

void TFormKelGameMain::SetFolders(const AssetFolders& folders) {
  Program.Folders = folders;
  // Missing assets are reported in every mode, not only in test play.
  if (!Program.Folders.problems) Program.Folders.problems = std::make_shared<TKelProblemLog>();
  Program.Flags.GameFolder = folders.game;
  // A folder given with a trailing slash, such as "games/zar/", has an empty filename. Its parent
  // path "games/zar" is used instead, so the name becomes "zar".
  fs::path normal = folders.game.lexically_normal();
  if (normal.filename().empty()) normal = normal.parent_path();
  Program.Flags.GameFolderName = normal.filename().string();
  // The game folder counts as read-only when access() denies write permission to it.
  Program.Flags.ExeReadOnly = access(folders.game.c_str(), W_OK) != 0;
  // An empty CodePage setting is passed as absent, so ChooseGameCodePage falls back as if no
  // setting were given.
  const std::string& codePageSetting = Options.settings.CodePage;
  SetGameCodePage(ChooseGameCodePage(Options.encoding, folders.game,
                                     codePageSetting.empty() ? std::nullopt : std::optional(codePageSetting),
                                     Program.Folders.problems.get()));
}

void TFormKelGameMain::FormCreate() {
  Draw = std::make_unique<TVantraDraw>(Machine);
  // Draw calls this back as its main routine when Run starts it.
  Draw->OnMain = [this] { VantraDrawMain(); };
  Draw->SetFrameRate(kFrameRate);
  Draw->SetMaxLag(kMaxLag);
  Draw->SetScreenZoom(true);
  // Screenshots are registered with Draw, which takes them after the frames they name.
  Draw->SetFrameLimit(Options.frameLimit);
  for (const auto& shot : Options.screenshots) Draw->AddScreenshot({shot.frame, shot.path});

  TKelStartFlags& flags = Program.Flags;
  flags.IsBattleTest = Options.Argument(1) == "BattleTest";
  // A battle test also counts as a test play. The logos are shown only outside test play, and the
  // start options apply only to TestPlay itself.
  flags.IsTestPlay = flags.IsBattleTest || Options.Argument(1) == "TestPlay";
  flags.ShowLogos = !flags.IsTestPlay;
  flags.ShowTitle = Options.Argument(2) != "HideTitle";
  if (flags.IsTestPlay && !flags.IsBattleTest) flags.TestStart = Options.testStart;
  // The screen mode is chosen before Initialize: --window or --fullscreen first, then the
  // FullScreen setting, then the third positional word.
  Draw->SetScreenMode(Options.StartsInWindow() ? ScreenMode::smWindow : ScreenMode::smFullScreen);
  Draw->Initialize();
  flags.GameTitle = ReadGameTitle(flags.GameFolder);
  Machine.SetTitle(flags.GameTitle);
  Draw->SetPlayerKeys(Options.settings.Bindings, Options.settings.FastForwardSpeed);
  // File names and messages are UTF-8; the title is in the game's code page.
  Draw->SetScreenshotPlace(ScreenshotFolder(), GameTextToUtf8(flags.GameTitle).value_or(flags.GameTitle));
  Program.Draw = Draw.get();
}

void TFormKelGameMain::FormShow() {
  MelvoxAttachOutput(&Machine);
  MelvoxSoundFontSources soundFonts;
  soundFonts.PackageFolder = Program.Folders.package.string();
  // The sound font comes from the setting if it is non-empty, else from the SoundFont key of the
  // ZAR_RT section in the config file, else it is empty.
  soundFonts.Configured = !Options.settings.SoundFont.empty()
                              ? Options.settings.SoundFont
                              : ReadIniString(ConfigFilePath(), "ZAR_RT", "SoundFont").value_or("");
  MelvoxSetSoundFontSources(soundFonts);
  const bool mute = Options.settings.Mute;
  // Mute forces both volumes to 0 and leaves the stored volume settings unchanged.
  MelvoxSetPlayerVolumes(mute ? 0 : Options.settings.MusicVolume, mute ? 0 : Options.settings.EffectVolume);
  MelvoxCreate();
  MelvoxInitMidi();
  MelvoxInitWave();
  SoundStarted = true;

  Random = std::make_unique<TKelRandom>();
  // A given --seed makes runs repeatable. Otherwise the steady clock's tick count, cut to 32 bits,
  // seeds the generator.
  Random->Seed(Options.seed.value_or(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  Program.Random = Random.get();

  Input = std::make_unique<TMultiInput>(Machine, Options.settings.Bindings);
  Program.Input = Input.get();
  MapTree = std::make_unique<TKelMapTree>();
  Program.MapTree = MapTree.get();
  Map = std::make_unique<TKelMap>();
  Program.Map = Map.get();
  MapTree->Load(Program.Folders.game, TempFolder());
  DataBase = std::make_unique<TKelDataBase>();
  Program.DataBase = DataBase.get();
  DataBase->Load(Program.Folders.game);
  // SaveData takes Program, so the map tree, map and database pointers are published before it is
  // created. The message window then needs SaveData's System, Input and MessageLink, and the
  // interpreters are connected only once both the window and the pool exist.
  SaveData = std::make_unique<TKelgSaveData>(Program);
  SaveData->ClearAll();
  Program.SaveData = SaveData.get();
  MessageLink = std::make_unique<TKelgMessageLink>(Program);
  MessagePool = std::make_unique<TKelMessagePool>();
  Program.MessagePool = MessagePool.get();
  MessageWindow = std::make_unique<TKelMessageWindow>(
      TKelWindowServices{SaveData->System.Graphic(), *Input, SaveData->System}, *MessageLink);
  Program.MessageWindow = MessageWindow.get();
  SaveData->ConnectInterpreters(*MessageWindow, *MessagePool);

  Scenes[scField] = std::make_unique<TKelFieldScene>(Program);
  Scenes[scMenu] = std::make_unique<TKelMenuScene>(Program);
  Scenes[scBattle] = std::make_unique<TKelBattleScene>(Program);
  Scenes[scShop] = std::make_unique<TKelShopScene>(Program);
  Scenes[scName] = std::make_unique<TKelNameScene>(Program);
  Scenes[scSaveFile] = std::make_unique<TKelSaveFileScene>(Program);
  Scenes[scTitle] = std::make_unique<TKelTitleScene>(Program);
  Scenes[scGameOver] = std::make_unique<TKelGameOverScene>(Program);
  Scenes[scDebug] = std::make_unique<TKelDebugScene>(Program);
  // Copies each scene's raw pointer into Program so scenes can switch by id. Every scene is built
  // above, so none of these pointers is null.
  for (int id = 0; id < kSceneCount; ++id) Program.Scenes[id] = Scenes[id].get();
}

void TFormKelGameMain::FormCloseQuery() {
  if (Draw) {
    // Both pages of a flip chain go black.
    for (int i = 0; i < 2; ++i) {
      Draw->Board.Clear();
      Draw->Present();
    }
  }
  if (SoundStarted) MelvoxRelease();
}

void TFormKelGameMain::FormDestroy() {
  if (SoundStarted) {
    MelvoxRelease();
    MelvoxAttachOutput(nullptr);
    SoundStarted = false;
  }
  // Freed in the reverse order of creation, so nothing outlives what it uses.
  Program.Scenes.fill(nullptr);
  for (auto it = Scenes.rbegin(); it != Scenes.rend(); ++it) it->reset();
  Program.MessageWindow = nullptr;
  MessageWindow.reset();
  Program.MessagePool = nullptr;
  MessagePool.reset();
  MessageLink.reset();
  Program.SaveData = nullptr;
  SaveData.reset();
  Program.DataBase = nullptr;
  DataBase.reset();
  Program.Map = nullptr;
  Map.reset();
  Program.MapTree = nullptr;
  MapTree.reset();
  Program.Input = nullptr;
  Input.reset();
  Program.Random = nullptr;
  Random.reset();
  Program.Draw = nullptr;
  Draw.reset();
}

void TFormKelGameMain::Run() { Draw->Run(); }

void TFormKelGameMain::ResetGame() {
  // Stops all sound and presents a black, dimmed board before clearing the game state, so no frame
  // of the old state stays on screen during the wait.
  MelvoxStopMusic();
  MelvoxStopSound();
  TVantraBoard& board = Draw->Board;
  board.Clear();
  board.Brightness = 0;
  Draw->Present();
  SaveData->ClearAll();
  MessagePool->Clear();
  // Release closes the window at once, without the closing animation.
  MessageWindow->Release();  // at once, without the closing animation
  // Resets every scene whose id lies from scField through scGameOver, in id order.
  for (int id = scField; id <= scGameOver; ++id) Scenes[id]->Reset();
  // A held F12 keeps the screen black until it is released.
  while (Machine.KeyDown(Key::F12)) Draw->WaitNextFrame();
  for (int i = 0; i < kFramesAfterReset; ++i) Draw->WaitNextFrame();
  // A battle test restarts straight into its battle. Every other mode returns to the title scene.
  if (Program.Flags.IsBattleTest) SetupBattleTest();
  else System().SceneId = scTitle;
}

void TFormKelGameMain::SetupBattleTest() {
  System().SceneId = scBattle;
  auto& battle = static_cast<TKelBattleScene&>(*Scenes[scBattle]);
  battle.BackdropName = DataBase->KelSystem.TestBackground;
  battle.CanEscape = true;
  // The fourth positional word must be a whole number: "12" gives troop 12, while an empty word or
  // "12a" throws std::runtime_error.
  const std::string troop = Options.Argument(4);
  int troopId = 0;
  const auto [ptr, ec] = std::from_chars(troop.data(), troop.data() + troop.size(), troopId);
  if (troop.empty() || ec != std::errc() || ptr != troop.data() + troop.size())
    throw std::runtime_error("Invalid Monsters Group");
  battle.TroopId = troopId;
  // The party is set up and the battle music and start sound play after the troop is chosen.
  SaveData->PartyInfo.SetupBattleTest();
  System().PlayMusic(System().Music(TKelgSystem::msBattle), true);
  System().PlaySystemSound(ssBattleStart);
}

void TFormKelGameMain::VantraDrawMain() {
  ResetGame();
  // In a battle test the loop ends once the scene leaves scBattle. Otherwise the loop condition
  // stays true.
  while (!Program.Flags.IsBattleTest || System().SceneId == scBattle) {
    const TKelSceneId previous = System().SceneId;
    // The frame count goes up for every pass, including a pass that ends early because the scene
    // changed.
    ++System().FrameCount;
    Input->Poll();
    TKelScene& scene = *Scenes[previous];
    scene.Update();
    // A new scene starts at once: its first update runs in this frame's time.
    if (System().SceneId != previous) continue;
    // When the lag reaches half the maximum (10 of 20), drawing is skipped to catch up unless the
    // scene forces a draw. WaitNextFrame still runs either way.
    if (Draw->GetLag() < Draw->GetMaxLag() / 2 || scene.ForceDraw()) {
      scene.Draw();
      Draw->Present();
    }
    Draw->WaitNextFrame();
  }
}

nlohmann::json TFormKelGameMain::DumpState() const {
  nlohmann::json state;
  // "frames" is 0 when Draw does not exist. The save data and the current scene add their own keys
  // only when SaveData exists.
  state["frames"] = Draw ? Draw->FramesDone() : 0;
  if (SaveData) {
    SaveData->DumpState(state);
    if (const TKelScene* scene = Scenes[SaveData->System.SceneId].get()) scene->DumpState(state);
  }
  if (Draw && Draw->Movie().Playing)
    state["Movie"] = {{"Name", StateText(Draw->Movie().Name)}, {"Frame", Draw->Movie().Frame}};
  if (MessageWindow) {
    nlohmann::json lines = nlohmann::json::array();
    for (const std::string& line : MessageWindow->Lines) lines.push_back(StateText(line));
    state["MessageWindow"] = {{"Exists", MessageWindow->Exists()}, {"Lines", lines}};
  }
  return state;
}
