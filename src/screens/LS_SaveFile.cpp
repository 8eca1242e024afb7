/*
 * Shows a help line and one window per save slot, three slots at a time, and lets the player save
 * into or load from the slot under the cursor. Update calls Open on the first frame; Open reads
 * every slot's header into its window and picks the starting slot. Later frames run the scroll,
 * move the cursor and handle decide or cancel. Draw places each slot window from TopSlot and
 * ScrollOffset every frame. A failed save puts the system counters back. A load closes the screen,
 * stops the music, replaces the game and moves to the map.
 */
#include "screens/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "shell/Assets.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"

namespace {

constexpr int kVocabularySavePrompt = 146;
constexpr int kVocabularyLoadPrompt = 147;
constexpr int kVocabularySlot = 148;
constexpr int kVocabularyLevel = 128;
constexpr int kVocabularyHp = 129;
constexpr int kSlotHeight = 64;
constexpr int kFirstSlotY = 40;
constexpr int kScrollStep = 8;
constexpr int kShownSlots = 3;
// The top slot when the last slot is the bottom one shown: 15 - 3 + 1 = 13, which shows slots 13,
// 14 and 15.
constexpr int kLastTopSlot = kSaveFileSlots - kShownSlots + 1;
constexpr int kFadeStep = 20;
constexpr int kArrowBlinkFrames = 20;
constexpr int kFaceSize = 48;
constexpr int kLoadMusicFadeMs = 800;

std::string Format(const char* format, int value) {
  char text[16];
  // snprintf truncates anything longer than 15 characters, so the buffer always ends in a
  // terminator.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---- TKelSaveFileWindow -------------------------------------------------------

void TKelSaveFileWindow::SetupSlot(int slot, const TKelgSaveHeader& header, const TWords& words, bool saving,
                                   const AssetFolders& folders) {
  // Y is set again each frame by the scene's Draw; only the size matters here.
  Setup(0, 0, 320, kSlotHeight, false);
  // The cursor covers the label: the word, a narrow space and two digits.
  ItemWidth = 6 * static_cast<int>(words.Slot.size()) + 15;
  ItemCount = 1;
  SlotNumber = slot;
  // Must come before the DrawText below, because HoldsGame reads SaveTime.
  SaveTime = header.SaveTime;
  // While loading, an empty slot's label is drawn in colour 3; while saving, every label uses
  // colour 0.
  DrawText(8, 8, true, HoldsGame() || saving ? 0 : 3, words.Slot + "\x01" + Format("%2d", slot));
  // Faces from an earlier Open are dropped, so an empty slot or a face that is not found shows no
  // old picture.
  for (TVantraSheet& face : FaceSheets) face.FreePixels();
  if (!HoldsGame()) return;
  DrawText(8, 24, true, 0, header.LeaderName);
  DrawText(8, 40, true, 1, words.Level);
  DrawText(20, 40, true, 0, Format("%2d", header.LeaderLevel));
  DrawText(50, 40, true, 1, words.Hp);
  DrawText(62, 40, true, 0, Format("%3d", header.LeaderHp));
  for (int member = 0; member < static_cast<int>(FaceSheets.size()); ++member) {
    // A missing face leaves its place empty.
    const std::string path = FindAsset(folders, header.FaceName(member), "FaceSet", kImageExtensions);
    if (path.empty()) continue;
    // A negative face index is treated as 0.
    const int index = std::max(header.FaceIndex(member), 0);
    FaceSheets[member].SetSize(kFaceSize, kFaceSize);
    // Face cells sit four to a row, 48 px apart: index 5 reads from (48, 48).
    LoadPictureAsset(FaceSheets[member], folders, path, index % 4 * kFaceSize, index / 4 * kFaceSize);
  }
}

void TKelSaveFileWindow::Draw(TVantraBoard& target) {
  TKelWindow::Draw(target);
  // The faces are drawn over the frame only once the window is ready, 56 px apart from X + 96.
  if (!IsReady()) return;
  for (int member = 0; member < static_cast<int>(FaceSheets.size()); ++member)
    target.Draw(X + 96 + member * 56, Y + 8, FaceSheets[member].GetBounds(), FaceSheets[member]);
}

// ---- TKelSaveFileScene --------------------------------------------------------

TKelSaveFileScene::TKelSaveFileScene(TKelProgram& program) : TKelScene(program), HelpWindow(WindowServices()) {
  // Each slot window is made on the heap once; the windows live as long as the scene.
  for (auto& window : SlotWindows) window = std::make_unique<TKelSaveFileWindow>(WindowServices());
  Reset();
}

void TKelSaveFileScene::Reset() {
  TKelScene::Reset();
  Opened = false;
  HelpWindow.Release();
  IsSaving = ReturnToMenu = false;
  TopSlot = CurrentSlot = 1;
  BlinkCount = ScrollOffset = 0;
}

TKelSceneId TKelSaveFileScene::Caller() const { return ReturnToMenu ? scMenu : scField; }

void TKelSaveFileScene::Open() {
  TKelgSaveData& game = *Program.SaveData;
  BackBuffer().Clear();
  Program.Draw->Present();
  Opened = true;
  const TKelVocabulary& words = Program.DataBase->KelVocabulary;
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.SetText(words.Text(IsSaving ? kVocabularySavePrompt : kVocabularyLoadPrompt));
  const TKelSaveFileWindow::TWords slotWords{words.Text(kVocabularySlot), words.Text(kVocabularyLevel),
                                             words.Text(kVocabularyHp)};
  // The comparison is strict, so on equal times the lower slot wins. With every slot empty (time
  // 0), loading starts on slot 1.
  int newest = 1;
  for (int slot = 1; slot <= kSaveFileSlots; ++slot) {
    // ReadHeader fills game.Header, which SetupSlot reads on the next line, so the order matters.
    game.ReadHeader(slot);
    SlotWindow(slot).SetupSlot(slot, game.Header, slotWords, IsSaving, Program.Folders);
    if (SlotWindow(slot).SaveTime > SlotWindow(newest).SaveTime) newest = slot;
  }
  // A saved LastSaveSlot outside 1..15 is clamped; for example 0 becomes 1.
  CurrentSlot = IsSaving ? std::clamp(System().LastSaveSlot, 1, kSaveFileSlots) : newest;
  // Puts the current slot at the bottom of the three shown: slot 7 gives top 5 (slots 5 to 7), and
  // slot 2 gives top 1.
  TopSlot = std::max(1, CurrentSlot - 2);
  SlotWindow(CurrentSlot).SetActive(true);
  BlinkCount = 0;
  FadeIn(kFadeStep);
}

void TKelSaveFileScene::Close() {
  FadeOut(kFadeStep);
  BackBuffer().Clear();
  Program.Draw->Present();
  Opened = false;
  HelpWindow.Release();
  BlinkCount = ScrollOffset = 0;
}

void TKelSaveFileScene::MoveTo(int slot) {
  System().PlayCursorSound();
  SlotWindow(CurrentSlot).SetCursorVisible(false);
  CurrentSlot = slot;
  SlotWindow(CurrentSlot).SetActive(true);
  // The slot fell below the three shown. For example, with top 1 a move to 4 gives top 2 and an
  // offset of -64, so the slots first draw where they were and then slide up 8 px a frame for 8
  // frames.
  if (CurrentSlot - kShownSlots >= TopSlot) {
    TopSlot += 1;
    ScrollOffset = -kSlotHeight;
  } else if (CurrentSlot < TopSlot) {
    TopSlot -= 1;
    ScrollOffset = kSlotHeight;
  }
}

void TKelSaveFileScene::Update() {
  // Opening happens on the first frame, and that same frame goes on to handle input.
  if (!Opened) Open();
  HelpWindow.Update();
  for (auto& window : SlotWindows) window->Update();
  BlinkCount += 1;
  // Each frame the offset moves 8 px toward 0 from either side, without passing it.
  if (ScrollOffset > 0) ScrollOffset = std::max(0, ScrollOffset - kScrollStep);
  else if (ScrollOffset < 0) ScrollOffset = std::min(0, ScrollOffset + kScrollStep);
  const TMultiInput& input = *Program.Input;
  // Keys wait until a scroll has run its course.
  if (ScrollOffset == 0) {
    if (input.Repeated(ibDown) && CurrentSlot < kSaveFileSlots) MoveTo(CurrentSlot + 1);
    if (input.Repeated(ibUp) && CurrentSlot > 1) MoveTo(CurrentSlot - 1);
  }
  // Decide and cancel still work during a scroll.
  if (input.Triggered(ibDecide)) {
    if (IsSaving) SaveHere();
    else LoadHere();
  } else if (input.Triggered(ibCancel)) {
    System().PlaySystemSound(ssCancel);
    Close();
    // Cancelling a load returns to the title.
    SwitchTo(IsSaving ? Caller() : scTitle);
  }
}

void TKelSaveFileScene::Report(const std::string& text) const {
  // With no problem sink the message is dropped.
  if (Program.Folders.problems) Program.Folders.problems->Report(text);
}

void TKelSaveFileScene::SaveHere() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgSystem& system = System();
  system.PlaySystemSound(ssDecision);
  const int oldSlot = system.LastSaveSlot;
  // The slot and the count are set before Save runs; if it fails, both are put back below.
  system.LastSaveSlot = CurrentSlot;
  system.SaveCount += 1;
  const TKelSaveResult result = game.Save(CurrentSlot);
  if (result == TKelSaveResult::Failed) {
    // The game goes on unsaved, and says so; the slot's old file is whole.
    system.LastSaveSlot = oldSlot;
    system.SaveCount -= 1;
    system.PlaySystemSound(ssBuzzer);
    Report("the game was not saved: " + game.LastError);
    return;
  }
  // The save succeeded, but in another folder; the screen still closes.
  if (result == TKelSaveResult::SavedElsewhere)
    Report("saves now go to " + game.SaveFolderNow().string() + " (" + game.LastError + ")");
  Close();
  SwitchTo(Caller());
}

void TKelSaveFileScene::LoadHere() {
  TKelgSaveData& game = *Program.SaveData;
  TKelgSystem& system = System();
  // An empty slot, or a file that would not load, leaves the screen as it is.
  if (!SlotWindow(CurrentSlot).HoldsGame() || !game.CheckSlot(CurrentSlot)) {
    system.PlaySystemSound(ssBuzzer);
    // An empty slot only buzzes; a slot that holds a game but fails the check is also reported.
    if (SlotWindow(CurrentSlot).HoldsGame())
      Report("the game cannot be loaded: " + game.LastError);
    return;
  }
  system.PlaySystemSound(ssDecision);
  // The screen fades out while the music fades over 800 ms. The music is stopped after 48 frames,
  // and the load starts 16 frames later.
  system.FadeOutMusic(kLoadMusicFadeMs);
  Close();
  for (int i = 0; i < 48; ++i) Program.Draw->WaitNextFrame();
  System().StopMusic();
  for (int i = 0; i < 16; ++i) Program.Draw->WaitNextFrame();
  if (!game.Load(CurrentSlot)) {
    // Changed on the disk meanwhile: the screen comes back.
    System().PlaySystemSound(ssBuzzer);
    Report("the game cannot be loaded: " + game.LastError);
    // Opened is already false, so the next Update opens the screen again.
    return;
  }
  SwitchTo(scField);
  // System() is called again after the load, so the music comes from the loaded game's state.
  TKelgSystem& loaded = System();
  TKelMusic music;
  music.AssignFields(loaded.CurrentMusic);
  // With no fade-in, the loaded music starts at full volume.
  music.FadeIn = 0;
  loaded.PlayMusic(music, true);
  game.Map.RefreshEvents();
  // The map fades in with step 3, not the scene's own step of 20.
  Program.Scenes[scField]->FadeIn(3);
}

void TKelSaveFileScene::Draw() {
  if (!Opened) return;
  TVantraBoard& board = BackBuffer();
  board.Clear();
  for (int slot = 1; slot <= kSaveFileSlots; ++slot) {
    // For example, with top 5 and no scroll, slot 6 is drawn at y = 64 + 40 = 104.
    const int y = (slot - TopSlot) * kSlotHeight + kFirstSlotY - ScrollOffset;
    // Windows that lie wholly above the screen or below its 240 px height are skipped.
    if (y <= -kSlotHeight || y >= 240) continue;
    TKelSaveFileWindow& window = SlotWindow(slot);
    window.Y = y;
    window.Draw(board);
  }
  HelpWindow.Draw(board);
  TKelSystemGraphic& graphic = System().Graphic();
  // These bands cover any part of a scrolling slot that passes under the help line or beyond the
  // bottom edge.
  board.FillRect({0, 32, 320, 40}, graphic.BackgroundColor());
  board.FillRect({0, 232, 320, 240}, graphic.BackgroundColor());
  // The arrows show for 20 frames and hide for 20 frames.
  if ((BlinkCount / kArrowBlinkFrames) % 2 != 0) return;
  if (TopSlot > 1) graphic.DrawUpArrow(board, 152, 32);
  if (TopSlot < kLastTopSlot) graphic.DrawDownArrow(board, 152, 232);
}
