/*
 * The title screen, built lazily: the first Update calls Prepare, which may show the three logos,
 * looks for any saved game, loads the title picture and music, and sets up a three-command window
 * centred on the 320-pixel screen. Update then acts on Decide: a new game fades out and switches
 * to the field, Continue opens the save-file scene only when a save exists, and Quit raises the
 * program's abort. Leave resets the scene, so the next Update prepares it again, this time as a
 * return visit.
 */
#include "screens/LS_Title.h"

#include <algorithm>

#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "screens/LS_SaveFile.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

namespace {
constexpr int kVocabularyNewGame = 114;
constexpr int kVocabularyContinue = 115;
constexpr int kVocabularyQuit = 117;
constexpr int kLogoHoldFrames = 20;
constexpr int kLogoWaitFrames = 60;
constexpr int kNewGameFadeOutMs = 800;
constexpr int kQuitFadeOutMs = 400;
}  // namespace

TKelTitleScene::TKelTitleScene(TKelProgram& program)
    : TKelScene(program), CommandWindow(WindowServices()) {
  Reset();
}

void TKelTitleScene::Reset() {
  TKelScene::Reset();
  Prepared = false;
  FirstShow = true;
  Picture.FreePixels();
  CommandWindow.Release();
}

void TKelTitleScene::ShowLogo(const std::string& name) {
  Picture.LoadFromXyzResource(name, true);
  FadeIn(10);
  Program.Draw->Resync();
  // The logo always stays for these frames; only the wait that follows can be cut short.
  for (int i = 0; i < kLogoHoldFrames; ++i) WaitFrame();
  // Holding Decide cuts the wait short.
  for (int i = 0; i < kLogoWaitFrames; ++i) {
    Program.Input->Poll();
    if (Program.Input->Pressed(ibDecide)) break;
    WaitFrame();
  }
  Program.Input->Flush();
  FadeOut(10);
}

void TKelTitleScene::Prepare() {
  TKelStartFlags& flags = Program.Flags;
  TKelgSystem& system = System();
  const TKelDataBase& dataBase = *Program.DataBase;
  Prepared = true;
  Picture.SetSize(320, 240);
  if (FirstShow && flags.ShowLogos) {
    for (int i = 0; i < 10; ++i) WaitFrame();
    ShowLogo("LOGO1");
    ShowLogo("LOGO2");
    ShowLogo("LOGO3");
    // Clearing the flag means the logos play only once, even if the title is prepared again.
    flags.ShowLogos = false;
  }
  SaveExists = false;
  // The search stops at the first slot whose header reads and holds a game.
  for (int slot = 1; slot <= kSaveSlotCount && !SaveExists; ++slot)
    SaveExists = Program.SaveData->ReadHeader(slot) && Program.SaveData->Header.HoldsGame();
  LoadGamePicture(Picture, "Title", dataBase.KelSystem.TitleName);
  if (flags.ShowTitle) system.PlayMusic(system.Music(TKelgSystem::msTitle), false);

  const TKelVocabulary& words = dataBase.KelVocabulary;
  const std::size_t longest = std::max({words.Text(kVocabularyNewGame).size(), words.Text(kVocabularyContinue).size(),
                                        words.Text(kVocabularyQuit).size()});
  // The window fits the longest of the three words at 6 pixels a character plus 16 of margin: for
  // 8 characters, width 64 and x = 160 - 32 = 128.
  const int width = 6 * static_cast<int>(longest) + 16;
  const int x = 160 - width / 2;
  if (flags.ShowTitle && FirstShow) FadeIn(3);
  if (flags.ShowTitle) CommandWindow.Setup(x, 148, width, 64, FirstShow);
  else CommandWindow.Setup(x, 88, width, 64, false);
  CommandWindow.DrawText(8, 8, true, 0, words.Text(kVocabularyNewGame));
  // Without a save, Continue is drawn in colour 3, and choosing it only plays the buzzer.
  CommandWindow.DrawText(8, 24, true, SaveExists ? 0 : 3, words.Text(kVocabularyContinue));
  CommandWindow.DrawText(8, 40, true, 0, words.Text(kVocabularyQuit));
  CommandWindow.SetActive(true);
  // On a return visit the cursor starts on Continue.
  if (!FirstShow) CommandWindow.SetIndex(1);
  FadeIn(20);
}

void TKelTitleScene::Draw() {
  if (!Prepared) return;
  TVantraBoard& board = BackBuffer();
  board.FillRect({0, 0, 320, 240}, System().Graphic().BackgroundColor());
  // With both flags off, only the background colour and the window are drawn.
  if (Program.Flags.ShowLogos || Program.Flags.ShowTitle) board.Draw(0, 0, Picture.GetBounds(), Picture);
  CommandWindow.Draw(board);
}

void TKelTitleScene::Leave() {
  FadeOut(20);
  BackBuffer().Clear();
  Program.Draw->Present();
  Reset();
  // This must come after Reset, which sets FirstShow back to true.
  FirstShow = false;
}

void TKelTitleScene::Update() {
  if (!Prepared) Prepare();
  CommandWindow.Update();
  // Nothing happens until the window is ready and Decide is triggered this frame.
  if (!CommandWindow.IsReady() || !Program.Input->Triggered(ibDecide)) return;
  TKelgSystem& system = System();
  switch (CommandWindow.Index) {
    case 0:
      system.PlaySystemSound(ssDecision);
      system.FadeOutMusic(kNewGameFadeOutMs);
      Leave();
      // The music fades over 48 frames before it is stopped. SwitchTo comes before NewGame, so the
      // fresh game starts with the field scene already current.
      for (int i = 0; i < 48; ++i) Program.Draw->WaitNextFrame();
      system.StopMusic();
      for (int i = 0; i < 16; ++i) Program.Draw->WaitNextFrame();
      SwitchTo(scField);
      Program.SaveData->NewGame();
      Program.Scenes[scField]->FadeIn(3);
      break;
    case 1:
      if (SaveExists) {
        system.PlaySystemSound(ssDecision);
        Leave();
        // If the scene is not a save-file scene, the switch still happens without setting its
        // flags.
        if (auto* saveScreen = dynamic_cast<TKelSaveFileScene*>(Program.Scenes[scSaveFile])) {
          saveScreen->IsSaving = false;
          saveScreen->ReturnToMenu = false;
        }
        SwitchTo(scSaveFile);
      } else {
        system.PlaySystemSound(ssBuzzer);
      }
      break;
    case 2:
      system.PlaySystemSound(ssDecision);
      system.FadeOutMusic(kQuitFadeOutMs);
      FadeOut(4);
      Program.Draw->RaiseAbort();  // closes the program
      break;
    default: break;
  }
}
