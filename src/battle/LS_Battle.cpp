/*
 * Runs one battle as a scene whose phases take turns: StartSequence sets up the troop and
 * announces it, BeginTurnInput and the command handlers fill each hero's Action, StartTurn queues
 * every battler by initiative, and ExecutionStep runs one queued action per call. Phase,
 * CurrentHero, TurnOrder, MessageLine and EscapeChance are the state these steps share. The
 * waiting helpers (BattleWait, RunSelection, RunBattleEvents, ShowPool) each run their own frame
 * loop through FrameUpdate, so the screen keeps moving while Update is blocked inside them.
 * EndBattle always throws EKelBattleEnd, which unwinds out of any of these nested loops back to
 * Update.
 */
#include "battle/LS_Battle.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "battle/LGD_BattleRules.h"
#include "data/LD_DataBase.h"
#include "graphics/VantraDraw.h"
#include "script/LGD_Scripter.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "shell/StateText.h"
#include "state/LGD_SaveData.h"
#include "ui/GameMessageWindow.h"
#include "world/LS_Field.h"

namespace {

// Vocabulary of the scene's own lines and windows.
enum TBattleWord : int {
  // Ids into the database vocabulary that Word reads.
  bwAppears = 1, bwFirstStrike = 2, bwEscaped = 3, bwEscapeFailed = 4, bwVictory = 5, bwDefeat = 6, bwExpGained = 7,
  bwGoldBefore = 8, bwGoldAfter = 9, bwItemGained = 10, bwCurrency = 95,
  bwFight = 101, bwAuto = 102, bwEscape = 103, bwAttack = 104, bwDefend = 105, bwItem = 106,
};

// The values follow the order of the entries that BeginTurnInput opens in the party command
// window.
enum TPartyCommand : int { pcFight, pcAuto, pcEscape };
// The answer that RunSelection's callback gives each frame; only slOpen keeps the loop running.
enum TSelection : int { slOpen, slChosen, slCancelled };
// The values follow the order of the entries that BeginHeroCommand opens in the hero command
// window.
enum THeroCommand : int { hcAttack, hcSkill, hcDefend, hcItem };

// The hero command window's X once it has slid in; SlideWindows adds kStatusX to it while the
// window is off screen.
constexpr int kCommandX = 244;
constexpr int kStatusX = 76;
// Nine steps of eight pixels, plus the 4 added on the way in, move the windows by exactly kStatusX
// (72 + 4 = 76).
constexpr int kSlideSteps = 9;
constexpr int kSlideStep = 8;
constexpr int kBackdropHeight = 160;
constexpr int kTimerX = 4, kTimerY = 140;
constexpr int kUnusableColor = 3;
constexpr int kEscapeRise = 10;
// Victory clamps the experience and gold totals to 0..kRewardLimit before it shows or gives them.
constexpr std::int64_t kRewardLimit = 999999;
constexpr char kThinSpace = '\x01';
// Frames that EndBattle waits in a battle test before it switches to game over.
constexpr int kBattleTestEndFrames = 30;

// A top row that keeps the list's last rows in view.
int ClampTopRow(int topRow, const TKelWindow& window) {
  // Rows are rounded up from the item count. For example, 7 items in 2 columns make 4 rows, and
  // with 3 visible rows the top row is held to 0..1. A list shorter than the window keeps the top
  // row at 0.
  const int rows = (window.ItemCount + window.Columns - 1) / window.Columns;
  return std::clamp(topRow, 0, std::max(0, rows - window.VisibleRows));
}

}  // namespace

// The windows are bound to the save data's party, player and troop. Reset leaves the scene idle,
// and the battle itself only starts on the first Update through StartSequence.
TKelBattleScene::TKelBattleScene(TKelProgram& program)
    : TKelScene(program),
      BattleMessage(WindowServices()),
      StatusWindow(WindowServices(), program.SaveData->PartyInfo, program.SaveData->Player),
      PartyCommandWindow(WindowServices()),
      HeroCommandWindow(WindowServices()),
      SkillWindow(WindowServices(), program.SaveData->Player),
      ItemWindow(WindowServices(), program.SaveData->PartyInfo),
      AllyWindow(WindowServices(), program.SaveData->PartyInfo, program.SaveData->Player),
      MonsterWindow(WindowServices(), program.SaveData->Monster) {
  Reset();
}

// Shortcuts that dereference Program.SaveData and Program.Input directly, so both must exist
// whenever the scene runs.
TKelgSaveData& TKelBattleScene::Game() const { return *Program.SaveData; }
TKelgPartyInfo& TKelBattleScene::Party() const { return Program.SaveData->PartyInfo; }
TKelgMonster& TKelBattleScene::Troop() const { return Program.SaveData->Monster; }
TMultiInput& TKelBattleScene::Input() const { return *Program.Input; }
TKelgPlayerItem* TKelBattleScene::Hero(int position) const { return Party().Member(position); }
const std::string& TKelBattleScene::Word(int id) const { return Program.DataBase->KelVocabulary.Text(id); }

// For a hero, index is a party position and the result may be null for an empty slot; otherwise it
// is a troop slot.
TKelgUnitItem* TKelBattleScene::Battler(bool hero, int index) const {
  if (hero) return Party().Member(index);
  return Troop().ItemAt(index);
}

// Called by the constructor, StartSequence and EndBattle. Clearing Started makes the next Update
// run StartSequence again, and clearing the troop and the scripter leaves nothing of the last
// battle behind.
void TKelBattleScene::Reset() {
  TKelScene::Reset();
  Started = false;
  Phase = bpPartyCommand;
  Backdrop.Clear();
  for (TKelWindow* window : std::initializer_list<TKelWindow*>{&StatusWindow, &PartyCommandWindow, &HeroCommandWindow,
                                                                &SkillWindow, &ItemWindow, &AllyWindow, &MonsterWindow,
                                                                &BattleMessage})
    window->Release();
  CurrentHero = 0;
  ItemTopRow = ItemIndex = 0;
  EscapeChance = 0;
  MessageLine = 0;
  TurnOrder.clear();
  Game().Monster.Clear();
  if (Game().BattleScripter) Game().BattleScripter->Clear();
}

void TKelBattleScene::LoadBackdrop() {
  Backdrop.Clear();
  // The canvas is always 320 by kBackdropHeight, whatever size the picture has.
  Backdrop.SetSize(320, kBackdropHeight);
  // A missing backdrop leaves the sky black; the battle goes on.
  LoadPictureAsset(Backdrop, Program.Folders, FindAsset(Program.Folders, BackdropName, "Backdrop", kImageExtensions));
}

// ---- The frame ----

void TKelBattleScene::FrameUpdate() {
  // One frame of everything that animates. Update calls it, and so does every nested wait, so
  // screen effects, windows, events and the timer keep running during pauses.
  TKelgSaveData& game = Game();
  game.Screen.Update();
  // Effects first: an animation's flash of this frame must still show when drawn.
  Troop().UpdateEffects();
  Troop().UpdateFrame();
  for (TKelWindow* window : std::initializer_list<TKelWindow*>{&StatusWindow, &PartyCommandWindow, &HeroCommandWindow,
                                                                &SkillWindow, &ItemWindow, &AllyWindow, &MonsterWindow,
                                                                &BattleMessage})
    if (window->Exists()) window->Update();
  if (Program.MessageWindow->Exists()) Program.MessageWindow->Update();
  // The battle scripter is optional here, although RunBattleEvents dereferences it without a
  // check.
  if (game.BattleScripter) game.BattleScripter->UpdateBattle();
  UpdateTimer();
  // In test play, holding F9 opens the debug scene in a loop nested inside this frame.
  if (Program.Flags.IsTestPlay && Input().KeyHeld(Key::F9)) OpenDebugScene();
}

// Counts the party timer only when it is running and set to count in battle.
void TKelBattleScene::UpdateTimer() {
  TKelgPartyInfo& party = Party();
  if (party.TimerInBattle == 0 || party.TimerRunning == 0) return;
  party.UpdateTimer();
  // Reaching zero seconds ends the battle as aborted; EndBattle throws out of whatever frame
  // called this.
  if (party.TimerSeconds() == 0) EndBattle(brAborted);
}

// Runs the debug scene's own frame loop until that scene changes the scene id.
void TKelBattleScene::OpenDebugScene() {
  SwitchTo(scDebug);
  TKelScene& debug = *Program.Scenes[scDebug];
  TVantraDraw& draw = *Program.Draw;
  while (System().SceneId == scDebug) {
    Input().Poll();
    debug.Update();
    // A frame is drawn only while the lag is under half the maximum, so slow frames are skipped in
    // order to catch up.
    if (System().SceneId == scDebug && draw.GetLag() < draw.GetMaxLag() / 2) {
      debug.Draw();
      draw.Present();
    }
    draw.WaitNextFrame();
  }
  // Whatever the debug screen chose, the battle is still on.
  SwitchTo(scBattle);
  // Flushing drops the keys pressed in the debug screen so that they do not reach the battle.
  Input().Flush();
}

// One polled, updated and paced frame, used by the nested waits.
void TKelBattleScene::RunFrame() {
  Input().Poll();
  FrameUpdate();
  WaitFrame();
}

// Waits at least min and at most max frames, and Decide or Shift can end the wait once min has
// passed. For example, BattleWait(30, 90) keeps a line up for 30 to 90 frames, while equal bounds
// give a fixed pause.
void TKelBattleScene::BattleWait(int min, int max) {
  Program.Draw->Resync();
  for (int frame = 0; frame < max; ++frame) {
    RunFrame();
    if (frame >= min && (Input().Pressed(ibDecide) || Input().Pressed(ibShift))) break;
  }
  while (Input().Pressed(ibCancel)) RunFrame();
  Input().Flush();
}

// Draws from back to front: the tinted backdrop shifted by the screen shake, the troop, the battle
// windows, the message window, and finally the timer on top.
void TKelBattleScene::Draw() {
  TVantraBoard& board = BackBuffer();
  board.Clear();
  const TKelgScreen& screen = Game().Screen;
  if (Backdrop.GetWidth() > 0) {
    screen.ApplyTo(Backdrop);
    board.Draw(screen.ShakeX, 0, Backdrop.GetBounds(), Backdrop);
  }
  Troop().Draw(board, &screen);
  for (TKelWindow* window : std::initializer_list<TKelWindow*>{&StatusWindow, &PartyCommandWindow, &HeroCommandWindow,
                                                                &SkillWindow, &ItemWindow, &AllyWindow, &MonsterWindow,
                                                                &BattleMessage})
    window->Draw(board);
  Program.MessageWindow->Draw(board);
  const TKelgPartyInfo& party = Party();
  // The timer is drawn only when it runs, is visible and counts in battle.
  if (party.TimerRunning != 0 && party.TimerVisible != 0 && party.TimerInBattle != 0)
    System().Graphic().DrawTimer(board, kTimerX, kTimerY, party.TimerFrames);
}

// ---- Update ----

void TKelBattleScene::Update() {
  // EndBattle throws EKelBattleEnd from deep inside any phase handler; catching it here simply
  // ends the frame, because the next scene is already chosen.
  try {
    if (!Started) StartSequence();
    FrameUpdate();
    switch (Phase) {
      case bpPartyCommand: PartyCommandInput(); break;
      case bpHeroCommand: HeroCommandInput(); break;
      default: ExecutionStep(); break;
    }
  } catch (const EKelBattleEnd&) {
  }
}

// MessageLine is the next free line of the battle message window.
void TKelBattleScene::ResetBattleMessage() {
  BattleMessage.ResetLines();
  MessageLine = 0;
}

// Each present enemy's appearance line goes through the message pool onto the battle message
// window, one line at a time.
void TKelBattleScene::StartSequence() {
  Reset();
  Started = true;
  LoadBackdrop();
  Troop().SetupTroop(TroopId);
  Party().ResetTurns();
  Game().Screen.SetFlash(0, 0, 0, 0, 0);
  // The chance is worked out once per battle from the two sides' average agility; only TryEscape
  // raises it later.
  EscapeChance = ::EscapeChance(Troop().AverageAgility(), Party().AverageAgility());

  ResetBattleMessage();
  ShowScreen(System().Transition(tsBattleStartShow));
  TKelMessagePool& pool = *Program.MessagePool;
  pool.Clear();
  for (int i = 0; i < Troop().Count(); ++i)
    if (Troop().ItemAt(i)->Present != 0) pool.Add(Troop().ItemAt(i)->GetName() + Word(bwAppears));
  MessageLine = 0;
  // Pacing: a new page is cleared and given 4 frames, each line after that waits 8 frames, and a
  // full page or the last line waits 30 to 90 frames.
  while (pool.Count() > 0) {
    if (MessageLine == 0) {
      BattleMessage.ResetLines();
      BattleWait(4, 4);
    }
    BattleMessage.SetLine(MessageLine, pool.Take());
    // With kLines lines per page, MessageLine wraps to 0 after the last line, and that starts a
    // new page.
    MessageLine = (MessageLine + 1) % TKelBattleMessageWindow::kLines;
    if (MessageLine != 0 && pool.Count() > 0) BattleWait(8, 8);
    else BattleWait(30, 90);
  }
  // A first strike adds its own line on a fresh page.
  if (FirstStrike) {
    ResetBattleMessage();
    BattleMessage.SetLine(0, Word(bwFirstStrike));
    BattleWait(30, 90);
  }
  BattleMessage.Release();
  BeginTurnInput();
}

// Starts a round of commands. Battle events run first and may end the battle by throwing.
void TKelBattleScene::BeginTurnInput() {
  RunBattleEvents();
  BattleMessage.Release();
  bool anyCommanded = false;
  for (int i = 0; i < Party().MemberCount(); ++i)
    if (const TKelgPlayerItem* hero = Hero(i); hero != nullptr && hero->ActsNormally() && !hero->AutoBattle())
      anyCommanded = true;
  // When no hero takes commands, CurrentHero = -1 lets NextHero walk past every member, setting
  // each one's action, and go straight on to StartTurn.
  if (!anyCommanded) {
    CurrentHero = -1;
    NextHero();
    return;
  }
  HeroCommandWindow.SetActive(false);
  StatusWindow.Open(kStatusX);
  const bool escape = CanEscape;
  // Escape stays listed when CanEscape is false, but it is drawn in the unusable colour and
  // PartyCommandInput buzzes on it.
  PartyCommandWindow.Open(0, {{Word(bwFight), 0}, {Word(bwAuto), 0}, {Word(bwEscape), escape ? 0 : kUnusableColor}});
  PartyCommandWindow.SetActive(true);
  Phase = bpPartyCommand;
}

// Moves to the next hero who acts normally and is not on auto. Each hero skipped on the way gets
// akAuto or akNone, and running past the last member starts the turn. For example, with hero 1 on
// auto, going from 0 gives hero 1 akAuto and opens commands for hero 2.
void TKelBattleScene::NextHero() {
  for (;;) {
    CurrentHero += 1;
    if (CurrentHero >= Party().MemberCount()) {
      StartTurn();
      return;
    }
    TKelgPlayerItem* hero = Hero(CurrentHero);
    if (hero == nullptr) continue;
    if (hero->ActsNormally() && !hero->AutoBattle()) {
      BeginHeroCommand();
      return;
    }
    hero->Action.Kind = hero->AutoBattle() ? akAuto : akNone;
  }
}

// Heroes skipped on the way back keep the actions they already have.
void TKelBattleScene::PreviousHero() {
  for (;;) {
    CurrentHero -= 1;
    // Going back before the first commandable hero reopens the party command and slides the
    // windows back out.
    if (CurrentHero < 0) {
      BeginTurnInput();
      SlideWindows(false);
      return;
    }
    const TKelgPlayerItem* hero = Hero(CurrentHero);
    if (hero != nullptr && hero->ActsNormally() && !hero->AutoBattle()) {
      BeginHeroCommand();
      return;
    }
  }
}

// NextHero and PreviousHero only call this for a non-null hero at CurrentHero.
void TKelBattleScene::BeginHeroCommand() {
  PartyCommandWindow.SetActive(false);
  StatusWindow.SetIndex(CurrentHero);
  StatusWindow.SetCursorVisible(true);
  const TKelgPlayerItem& hero = *Hero(CurrentHero);
  HeroCommandWindow.Open(kCommandX,
                         {{Word(bwAttack), 0}, {hero.SkillCommandName(), 0}, {Word(bwDefend), 0}, {Word(bwItem), 0}});
  HeroCommandWindow.SetActive(true);
  Phase = bpHeroCommand;
}

// Slides the three command windows together, one frame per step. In: the last step gives shift
// 9*8+4 = 76, so the party command window is at -76, the status window at 0 and the hero command
// window at 244. Out: the last step gives shift 0, which puts them at 0, 76 and 320.
void TKelBattleScene::SlideWindows(bool in) {
  for (int step = 1; step <= kSlideSteps; ++step) {
    const int n = in ? step : kSlideSteps - step;
    const int shift = in ? kSlideStep * n + 4 : kSlideStep * n;
    PartyCommandWindow.X = -shift;
    StatusWindow.X = kStatusX - shift;
    HeroCommandWindow.X = kCommandX + kStatusX - shift;
    RunFrame();
  }
}

void TKelBattleScene::PartyCommandInput() {
  if (!PartyCommandWindow.IsReady() || !PartyCommandWindow.Active || !Input().Triggered(ibDecide)) return;
  switch (PartyCommandWindow.Index) {
    case pcFight:
      System().PlaySystemSound(ssDecision);
      // CurrentHero = -1 makes NextHero start its search at position 0.
      CurrentHero = -1;
      NextHero();
      SlideWindows(true);
      break;
    case pcAuto:
      System().PlaySystemSound(ssDecision);
      // Heroes on auto choose their actions only inside StartTurn, after the troop has chosen.
      for (int i = 0; i < Party().MemberCount(); ++i)
        if (TKelgPlayerItem* hero = Hero(i)) hero->Action.Kind = akAuto;
      StartTurn();
      break;
    default:
      // Escape is refused when CanEscape is false; otherwise TryEscape either ends the battle or
      // starts a turn in which the heroes do nothing.
      if (!CanEscape) {
        System().PlaySystemSound(ssBuzzer);
        break;
      }
      System().PlaySystemSound(ssDecision);
      TryEscape();
      break;
  }
}

// Cancel steps back to the previous commandable hero. Decide opens the chosen command's selection,
// and the next hero only comes up when that selection is completed.
void TKelBattleScene::HeroCommandInput() {
  if (!HeroCommandWindow.IsReady() || !HeroCommandWindow.Active) return;
  if (Input().Triggered(ibCancel)) {
    System().PlaySystemSound(ssCancel);
    HeroCommandWindow.SetActive(false);
    PreviousHero();
    return;
  }
  if (!Input().Triggered(ibDecide)) return;
  System().PlaySystemSound(ssDecision);
  HeroCommandWindow.SetActive(false);
  TKelgPlayerItem& hero = *Hero(CurrentHero);
  TKelgUnitActItem& action = hero.Action;
  bool chosen = false;
  switch (HeroCommandWindow.Index) {
    case hcAttack:
      // The skill window's memory in the action stays for the next turn.
      action.Kind = akBasic;
      action.Basic = baAttack;
      if (hero.AttacksAll()) {
        action.TargetKind = tkTroop;
        chosen = true;
      } else {
        chosen = SelectEnemy();
      }
      break;
    case hcSkill: chosen = SelectSkill(); break;
    case hcDefend:
      action.Kind = akBasic;
      action.Basic = baDefend;
      chosen = true;
      break;
    default: chosen = SelectItem(); break;
  }
  // A cancelled selection leaves the same hero's command window active, with the hero's action
  // partly set.
  if (chosen) NextHero();
  else HeroCommandWindow.SetActive(true);
}

// Each call pops one battler from the front of TurnOrder and runs its action. Events run before
// each action, so they can react between actions or end the battle.
void TKelBattleScene::ExecutionStep() {
  RunBattleEvents();
  if (!TurnOrder.empty()) {
    TKelgUnitItem* battler = TurnOrder.front();
    TurnOrder.erase(TurnOrder.begin());
    ExecuteAction(*battler);
    return;
  }
  // A first strike lasts only one turn.
  FirstStrike = false;
  BeginTurnInput();
}

// ---- Selections ----

bool TKelBattleScene::RunSelection(TKelWindow& window, const std::function<int()>& answer) {
  int state = slOpen;
  for (;;) {
    Input().Poll();
    FrameUpdate();
    state = answer();
    if (state != slOpen) break;
    WaitFrame();
  }
  Input().Flush();
  window.Release();
  return state == slChosen;
}

// Writes the chosen troop index into the current hero's action only on success.
bool TKelBattleScene::SelectEnemy() {
  MonsterWindow.Open();
  MonsterWindow.SetActive(true);
  return RunSelection(MonsterWindow, [this] {
    // Decide counts only while the window points at a troop member, that is, while
    // SelectedTroopIndex is 0 or more.
    if (Input().Triggered(ibDecide) && MonsterWindow.SelectedTroopIndex() >= 0) {
      System().PlaySystemSound(ssDecision);
      TKelgUnitActItem& action = Hero(CurrentHero)->Action;
      action.TargetKind = tkEnemy;
      action.TargetIndex = MonsterWindow.SelectedTroopIndex();
      return slChosen;
    }
    if (!Input().Triggered(ibCancel)) return slOpen;
    System().PlaySystemSound(ssCancel);
    return slCancelled;
  });
}

bool TKelBattleScene::SelectAlly() {
  AllyWindow.Open(0);
  AllyWindow.SetActive(true);
  return RunSelection(AllyWindow, [this] {
    // An index past the member count, such as an empty slot, is ignored.
    if (Input().Triggered(ibDecide) && AllyWindow.Index < Party().MemberCount()) {
      TKelgUnitActItem& action = Hero(CurrentHero)->Action;
      action.TargetKind = tkHero;
      action.TargetIndex = AllyWindow.Index;
      return slChosen;
    }
    return Input().Triggered(ibCancel) ? slCancelled : slOpen;
  });
}

// Fills the action's target from the skill's scope. Only a skNormal skill has a target at all; the
// other skill types get tkNone.
bool TKelBattleScene::SelectSkillTarget(const TKelSkillItem& skill) {
  TKelgUnitActItem& action = Hero(CurrentHero)->Action;
  if (skill.SkillType != skNormal) {
    action.TargetKind = tkNone;
    return true;
  }
  switch (skill.Scope) {
    case ssOneEnemy: return SelectEnemy();
    case ssAllEnemies: action.TargetKind = tkTroop; return true;
    case ssSelf:
      action.TargetKind = tkHero;
      action.TargetIndex = CurrentHero;
      return true;
    case ssOneAlly: return SelectAlly();
    default: action.TargetKind = tkParty; return true;
  }
}

// Reopens the list at the row and skill the hero used last time.
bool TKelBattleScene::SelectSkill() {
  TKelgPlayerItem& hero = *Hero(CurrentHero);
  TKelgUnitActItem& action = hero.Action;
  SkillWindow.Open(hero.Key, false);
  // The stored top row is clamped, because the skill list may have shrunk since then.
  SkillWindow.SetTopRow(ClampTopRow(action.SkillTopRow, SkillWindow));
  if (action.SkillId > 0) SkillWindow.SelectSkill(action.SkillId);
  return RunSelection(SkillWindow, [&] {
    if (Input().Triggered(ibCancel)) {
      System().PlaySystemSound(ssCancel);
      return slCancelled;
    }
    if (!Input().Triggered(ibDecide) || !SkillWindow.IsReady() || !SkillWindow.Active ||
        SkillWindow.Index >= hero.SkillCount())
      return slOpen;
    const std::int32_t skillId = hero.SkillAt(SkillWindow.Index);
    // Row and skill are remembered even when the skill cannot be used, so the cursor comes back to
    // it.
    action.SkillTopRow = SkillWindow.TopRow;
    action.SkillId = skillId;
    if (!hero.CanUseSkill(skillId)) {
      System().PlaySystemSound(ssBuzzer);
      return slOpen;
    }
    System().PlaySystemSound(ssDecision);
    SkillWindow.SetActive(false);
    action.Kind = akSkill;
    // A cancelled target choice reactivates the skill list instead of leaving it.
    if (SelectSkillTarget(DataBaseEntry(Program.DataBase->KelSkill, skillId))) return slChosen;
    SkillWindow.SetActive(true);
    return slOpen;
  });
}

// A medicine goes to one ally or the whole party, a special item takes its skill's target, and any
// other item needs no target.
bool TKelBattleScene::SelectItemTarget(const TKelItemItem& item) {
  TKelgUnitActItem& action = Hero(CurrentHero)->Action;
  if (item.ItemType == itMedicine) {
    if (item.WholeParty == 0) return SelectAlly();
    action.TargetKind = tkParty;
    return true;
  }
  if (item.ItemType == itSpecial) return SelectSkillTarget(DataBaseEntry(Program.DataBase->KelSkill, item.SkillId));
  action.TargetKind = tkNone;
  return true;
}

// The item cursor is kept on the scene rather than in the hero's action, so all heroes share one
// position in the party's list.
bool TKelBattleScene::SelectItem() {
  TKelgPlayerItem& hero = *Hero(CurrentHero);
  TKelgUnitActItem& action = hero.Action;
  ItemWindow.Open(hero.Key, false);
  ItemWindow.SetTopRow(ClampTopRow(ItemTopRow, ItemWindow));
  // Clamped because the party's item list may have shrunk since the last choice.
  ItemWindow.SetIndex(std::clamp(ItemIndex, 0, std::max(0, ItemWindow.ItemCount - 1)));
  return RunSelection(ItemWindow, [&] {
    if (Input().Triggered(ibCancel)) return slCancelled;
    if (!Input().Triggered(ibDecide) || !ItemWindow.IsReady() || !ItemWindow.Active ||
        ItemWindow.Index >= Party().ItemKinds())
      return slOpen;
    ItemTopRow = ItemWindow.TopRow;
    ItemIndex = ItemWindow.Index;
    const std::int32_t itemId = Party().ItemIdAt(ItemWindow.Index);
    if (!hero.CanUseItem(itemId)) {
      System().PlaySystemSound(ssBuzzer);
      return slOpen;
    }
    System().PlaySystemSound(ssDecision);
    ItemWindow.SetActive(false);
    action.Kind = akItem;
    action.ItemId = itemId;
    if (SelectItemTarget(DataBaseEntry(Program.DataBase->KelItem, itemId))) return slChosen;
    ItemWindow.SetActive(true);
    return slOpen;
  });
}

// ---- Turns ----

void TKelBattleScene::StartTurn() {
  // Counts the turn, lets the troop choose, then queues every hero and every present enemy.
  TKelgPartyInfo& party = Party();
  TKelgMonster& troop = Troop();
  party.CountTurn();
  // During a first strike, enemies are given no action instead of choosing one.
  if (FirstStrike) {
    for (int i = 0; i < troop.Count(); ++i) troop.ItemAt(i)->Action.Kind = akNone;
  } else {
    troop.ChooseActions();
  }
  StatusWindow.Release();
  PartyCommandWindow.Release();
  HeroCommandWindow.Release();
  ResetBattleMessage();
  TurnOrder.clear();
  // Heroes are queued before enemies.
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TKelgPlayerItem* hero = Hero(i)) TurnOrder.push_back(hero);
  for (int i = 0; i < troop.Count(); ++i)
    if (troop.ItemAt(i)->Present != 0) TurnOrder.push_back(troop.ItemAt(i));
  for (TKelgUnitItem* battler : TurnOrder)
    if (battler->Action.Kind == akAuto) battler->ChooseAction();
  for (TKelgUnitItem* battler : TurnOrder) battler->RollInitiative();
  // The stable sort keeps the queue order on equal initiative, so heroes go first on ties. For
  // example, a hero and an enemy that both roll 50 act hero first.
  std::stable_sort(TurnOrder.begin(), TurnOrder.end(),
                   [](const TKelgUnitItem* a, const TKelgUnitItem* b) { return a->Initiative > b->Initiative; });
  if (Game().BattleScripter) Game().BattleScripter->ResetPageRun();
  Phase = bpExecution;
}

// Clears the heroes' actions, so after a failed escape the enemies act alone this turn.
void TKelBattleScene::TryEscape() {
  for (int i = 0; i < Party().MemberCount(); ++i)
    if (TKelgPlayerItem* hero = Hero(i)) hero->Action.Kind = akNone;
  ResetBattleMessage();
  // A first strike always succeeds; otherwise Next(100) is compared with EscapeChance. EndBattle
  // throws, so the lines below run only after a failure.
  if (Program.Random->Next(100) < EscapeChance || FirstStrike) {
    BattleMessage.SetLine(0, Word(bwEscaped));
    BattleWait(10, 40);
    System().PlaySystemSound(ssEscape);
    EndBattle(brEscape);
  }
  BattleMessage.SetLine(0, Word(bwEscapeFailed));
  BattleWait(10, 40);
  // Each failure makes the next try more likely. For example, 40 becomes 50.
  EscapeChance += kEscapeRise;
  StartTurn();
}

// A party with no hero left able to fight, including one with no members, is defeated.
void TKelBattleScene::CheckBattleEnd() {
  TKelgPartyInfo& party = Party();
  bool defeated = true;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (const TKelgPlayerItem* hero = Hero(i); hero != nullptr && !hero->IsIncapacitated()) defeated = false;
  // Defeat is checked first and throws, so if both sides fall at once the result is a defeat.
  if (defeated) Defeat();
  if (Troop().LivingCount() == 0) Victory();
}

// Runs the running event to its end with frames of its own, then checks for the end of the battle,
// and keeps starting battle pages until StartBattlePage starts none.
void TKelBattleScene::RunBattleEvents() {
  CheckBattleEnd();
  ResetBattleMessage();
  TKelgBattleScripter& scripter = *Game().BattleScripter;
  for (;;) {
    while (scripter.IsRunning()) {
      Input().Poll();
      FrameUpdate();
      if (scripter.IsRunning()) WaitFrame();
    }
    // An event that switched to game over ends the battle scene at once by throwing.
    if (System().SceneId == scGameOver) throw EKelBattleEnd();
    CheckBattleEnd();
    const TKelMonGroupItem* troop = Program.DataBase->KelMonGroup.Find(Troop().TroopId);
    // A troop with no database record runs no pages.
    if (troop == nullptr || !scripter.StartBattlePage(*troop)) return;
  }
}

// ---- The end ----

void TKelBattleScene::ShowPool() {
  // Shows the pool in pages of up to kMaxLines lines. An empty entry breaks the page once it has
  // lines and is dropped at the start of a page. Each page waits until the window begins to close.
  TKelMessagePool& pool = *Program.MessagePool;
  TKelMessageWindow& window = *Program.MessageWindow;
  while (pool.Count() > 0) {
    window.Open();
    while (pool.Count() > 0 && window.LineCount() < TKelMessageWindow::kMaxLines) {
      const std::string entry = pool.Take();
      if (!entry.empty()) window.AddLine(entry);
      else if (window.LineCount() > 0) break;
    }
    // A page that got no lines opens no wait.
    if (window.LineCount() == 0) continue;
    while (window.Exists() && window.CloseStep == 0) RunFrame();
  }
  window.Release();
}

// Adds up the rewards of present enemies that are not missing, rolls one drop per enemy, and shows
// the lines before anything is given.
void TKelBattleScene::Victory() {
  System().PlayMusic(System().Music(TKelgSystem::msVictory), false);
  BattleMessage.Release();
  Program.MessageWindow->Open();

  std::int64_t exp = 0, gold = 0;
  std::vector<std::int32_t> drops;
  const TKelDataBase& dataBase = *Program.DataBase;
  for (int i = 0; i < Troop().Count(); ++i) {
    const TKelgMonsterItem& enemy = *Troop().ItemAt(i);
    if (enemy.Present == 0 || enemy.Missing) continue;
    const TKelMonsterItem& record = enemy.Record();
    exp += record.Exp;
    gold += record.Gold;
    // Kept as it always was: a chance of 0 still drops one time in a hundred.
    if (record.DropItem > 0 && record.DropChance >= Program.Random->Next(100)) drops.push_back(record.DropItem);
  }
  // Clamping keeps each total within 0..kRewardLimit before it is shown.
  exp = std::clamp<std::int64_t>(exp, 0, kRewardLimit);
  gold = std::clamp<std::int64_t>(gold, 0, kRewardLimit);

  TKelMessagePool& pool = *Program.MessagePool;
  pool.Clear();
  pool.Add(Word(bwVictory) + "\\|");
  if (exp > 0) pool.Add(std::to_string(exp) + kThinSpace + Word(bwExpGained) + "\\.");
  if (gold > 0)
    pool.Add(Word(bwGoldBefore) + kThinSpace + std::to_string(gold) + Word(bwCurrency) + Word(bwGoldAfter) + "\\.");
  for (std::int32_t item : drops)
    pool.Add(DataBaseEntry(dataBase.KelItem, item).Name + Word(bwItemGained) + "\\.");
  ShowPool();

  for (int i = 0; i < Party().MemberCount(); ++i)
    if (TKelgPlayerItem* hero = Hero(i); hero != nullptr && hero->HP > 0) hero->AddExp(exp, true);
  Party().AddGold(gold);
  for (std::int32_t item : drops) Party().AddItem(item, 1);
  // Shows whatever lines the rewards added to the pool while they were given.
  ShowPool();
  ResetBattleMessage();
  EndBattle(brVictory);
}

void TKelBattleScene::Defeat() {
  System().PlayMusic(System().Music(TKelgSystem::msGameOver), false);
  BattleMessage.Release();
  TKelMessageWindow& window = *Program.MessageWindow;
  window.Open();
  window.AddLine(Word(bwDefeat));
  while (window.Exists() && window.CloseStep == 0) RunFrame();
  // Line added, the window waits until it starts closing.
  window.Release();
  ResetBattleMessage();
  EndBattle(brDefeat);
}

// Reports the result once through ResultSlot and clears it, cleans up every player, and resets the
// scene before choosing the next one.
void TKelBattleScene::EndBattle(int result) {
  LastResult = result;
  if (ResultSlot) ResultSlot(result);
  ResultSlot = nullptr;
  TKelgSaveData& game = Game();
  // Every player is cleaned up, not only the party members.
  for (int i = 0; i < game.Player.Count(); ++i) game.Player.ItemAt(i)->EndBattleCleanup();
  EraseScreen(System().Transition(tsBattleEndErase));
  Reset();
  game.Screen.SetFlash(0, 0, 0, 0, 0);
  TKelgSystem& system = System();
  // A battle test ends in game over whatever the result.
  if (Program.Flags.IsBattleTest) {
    BattleWait(kBattleTestEndFrames, kBattleTestEndFrames);
    system.SceneId = scGameOver;
  } else if (result != brDefeat || CanLose) {
    TKelgPartyInfo& party = Party();
    party.CountBattle();
    if (result == brVictory) party.CountVictory();
    else if (result == brEscape) party.CountEscape();
    else if (result == brDefeat) party.CountDefeat();
    game.Map.RefreshEvents();
    system.SceneId = scField;
    TKelMusic music;
    music.AssignFields(system.BattleReturnMusic);
    // The return music is played without a fade in.
    music.FadeIn = 0;
    system.PlayMusic(music, false);
    if (auto* field = dynamic_cast<TKelFieldScene*>(Program.Scenes[scField])) {
      // When the battle started dark, the field is marked shown without playing the show
      // transition.
      if (!StartedDark) field->ShowScreen(system.Transition(tsBattleEndShow));
      field->Shown = true;
    }
  } else {
    system.SceneId = scGameOver;
  }
  // Always throws, so no code after a call to EndBattle runs.
  throw EKelBattleEnd();
}

// ---- The state dump ----

void TKelBattleScene::DumpState(nlohmann::json& state) const {
  // LastResult is written under two keys.
  nlohmann::json battle = {{"TroopId", TroopId},        {"BackdropName", StateText(BackdropName)},
                           {"FirstStrike", FirstStrike}, {"LastResult", LastResult},
                           {"Result", LastResult},       {"Phase", Phase},
                           {"TurnCount", Party().TurnCount}, {"EscapeChance", EscapeChance},
                           {"Started", Started}};
  nlohmann::json enemies = nlohmann::json::object();
  const TKelgMonster& troop = Troop();
  const TKelMonGroupItem* group = Program.DataBase->KelMonGroup.Find(troop.TroopId);
  for (int i = 0; i < troop.Count(); ++i) {
    const TKelgMonsterItem& enemy = *troop.ItemAt(i);
    nlohmann::json states = nlohmann::json::array();
    for (std::size_t s = 0; s < enemy.StateTurns.size(); ++s)
      if (enemy.StateTurns[s] > 0) states.push_back(s + 1);
    // Hidden comes from the troop record's member at the same slot, and is false when there is no
    // record.
    const TKelMonGroupMonsterItem* member = group != nullptr ? group->Members.ItemAt(i) : nullptr;
    enemies[std::to_string(enemy.Key)] = {{"Id", enemy.EnemyId},
                                          {"Name", StateText(enemy.Record().Name)},
                                          {"HP", enemy.HP},
                                          {"MP", enemy.MP},
                                          {"States", states},
                                          {"Present", enemy.Present != 0},
                                          {"Hidden", member != nullptr && member->Hidden != 0}};
  }
  battle["Enemies"] = enemies;
  // An empty page list is written when there is no scripter.
  battle["PageRun"] = Game().BattleScripter ? Game().BattleScripter->PagesStarted() : std::vector<int>();
  state["Battle"] = battle;
}
