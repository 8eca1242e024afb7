/*
 * Runs one map event: it picks the page whose conditions hold, copies that page's look and
 * movement settings into the character, and decides each step from the page's move type. Start
 * marks a trigger for the main interpreter through StartPending and Processing, while parallel
 * pages run their own interpreter from Update. DecideMove runs the forced route, the autostart
 * trigger, the touch check and then the page's movement, held back by MoveWait and by a busy main
 * interpreter. A null Page means no page qualifies: the event is through, and is neither updated
 * nor drawn.
 */
#include "world/LGD_MapEvent.h"

#include "data/LD_Event.h"
#include "script/LGD_Scripter.h"
#include "shell/KelProgram.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_EventPages.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace {

// The order gives the values the page's MoveType is compared against, mtFixed being 0.
enum TMoveType : int { mtFixed, mtRandom, mtVertical, mtHorizontal, mtTowardsHero, mtAwayFromHero, mtCustomRoute };

}  // namespace

// Key and position come from the map file before the first page is chosen.
TKelgMapEvent::TKelgMapEvent(TKelgMap& map, const TKelEventItem& source) : TKelgCharacter(map), Source(source) {
  SetKey(source.Key);
  X = source.X;
  Y = source.Y;
  SelectPage();
}

TKelgMapEvent::~TKelgMapEvent() = default;

bool TKelgMapEvent::MainInterpreterIdle() const { return Map.MainScripterIdle(); }

int TKelgMapEvent::PageId() const { return PageNumber(Source, Page); }
int TKelgMapEvent::Trigger() const { return Page != nullptr ? static_cast<int>(Page->Trigger) : static_cast<int>(etNoPage); }
const TKelEventScriptList* TKelgMapEvent::PageScript() const { return Page != nullptr ? &Page->Lines : nullptr; }

void TKelgMapEvent::SelectPage() {
  const TKelProgram& program = Map.Program();
  // Without save data no page can qualify.
  const TKelEventPageItem* chosen = program.SaveData != nullptr ? QualifyingPage(Source, *program.SaveData) : nullptr;
  if (chosen == nullptr) {
    // No page: neither updated nor drawn, and nothing collides with it.
    StartPending = false;
    Processing = false;
    Page = nullptr;
    Through = true;
    return;
  }
  // Keeping the same page leaves direction, wait and route position untouched.
  if (chosen == Page) return;
  TakePage(*chosen, Page);
}

void TKelgMapEvent::TakePage(const TKelEventPageItem& page, const TKelEventPageItem* old) {
  Page = &page;
  StartPending = false;
  Processing = false;
  CharSetName = page.CharSetName;
  CharSetIndex = page.CharSetIndex;
  // Pages with the same picture keep the way the event was turned.
  if (StepRemaining == 0 && (old == nullptr || old->Direction != page.Direction || old->Pattern != page.Pattern))
    Direction = Facing = page.Direction;
  AnimType = page.AnimType;
  // Animation types 4 and 5 show the page's pattern as a fixed frame.
  if (AnimType == 4 || AnimType == 5) Frame = page.Pattern;
  Transparency = page.Translucent ? 3 : 0;
  MoveFrequency = page.MoveFrequency;
  Layer = page.Layer;
  NoOverlap = page.NoOverlap != 0;
  MoveSpeed = page.MoveSpeed;
  // ClampFields runs before MoveFrequency is used as a table index below.
  ClampFields();
  FacingLocked = AnimType == 2 || AnimType == 3 || AnimType == 4;
  if (FacingLocked) Facing = page.Direction;
  const int wait = kMoveWaitTable[MoveFrequency];
  // Random movers wait 3/5 to 6/5 of the table wait: Random(4) gives 0..3, so with wait 30 the
  // result is 18, 24, 30 or 36; custom routes wait half.
  if (page.MoveType == mtRandom) MoveWait = (Map.Random(4) + 3) * wait / 5;
  else if (page.MoveType == mtCustomRoute) MoveWait = wait / 2;
  else MoveWait = wait;
  // The route restarts only when its commands differ from the old page's.
  if (old == nullptr || !old->MoveRoute.SameCommands(page.MoveRoute)) PageRoutePos = 0;
  Through = RouteThrough;
  // Clearing the interpreter lets a parallel page start its own script on the next Update.
  if (Interpreter) Interpreter->Clear();
}

void TKelgMapEvent::Start() {
  // A repeated trigger while one is pending is ignored.
  if (!Active || StartPending || Page == nullptr) return;
  // A script of its end line only is never started.
  if (Page->Lines.Count() <= 1) return;
  StartPending = true;
  Processing = true;
  const int trigger = Page->Trigger;
  // Only the touch and action-key triggers turn the event toward the hero, and not when facing is
  // locked or the page never turns (animation type 5).
  if ((trigger == etActionKey || trigger == etHeroTouch || trigger == etEventTouch) && !FacingLocked &&
      Page->AnimType != 5) {
    // Only the look turns; the end of the script turns it back to Direction.
    const int direction = Direction;
    FaceHero();
    Facing = Direction;
    Direction = direction;
  }
}

bool TKelgMapEvent::CheckTouch() {
  if (!MainInterpreterIdle() || Page == nullptr) return false;
  const TKelgParty& hero = Map.Hero();
  // Layer 1 events are left to CheckBump; a hero on a forced route does not trigger.
  if (hero.X != X || hero.Y != Y || Layer == 1 || Page->Trigger != etEventTouch || hero.RouteForced) return false;
  StopCount = 0;
  Start();
  return true;
}

// Tests the cell in front of the event, wrapped on looping maps; a direction outside 0..7 tests
// the event's own cell.
bool TKelgMapEvent::CheckBump() {
  if (!MainInterpreterIdle() || Page == nullptr) return false;
  const int dir = Direction;
  const int frontX = Map.WrapX(X + (dir >= 0 && dir < 8 ? kDirectionDX[dir] : 0));
  const int frontY = Map.WrapY(Y + (dir >= 0 && dir < 8 ? kDirectionDY[dir] : 0));
  const TKelgParty& hero = Map.Hero();
  if (hero.X != frontX || hero.Y != frontY || Layer != 1 || Page->Trigger != etEventTouch) return false;
  StopCount = 0;
  Start();
  return true;
}

void TKelgMapEvent::Move(int direction) {
  TKelgCharacter::Move(direction);
  // A move that leaves no step running is followed by a bump test.
  if (StepRemaining == 0) CheckBump();
}

void TKelgMapEvent::UpdateFacing() {
  if (Page != nullptr && Page->AnimType != 5) TKelgCharacter::UpdateFacing();
}

void TKelgMapEvent::Update() {
  if (!Active || Page == nullptr) return;
  if (Page->Trigger == etParallel) {
    TKelgSaveData* game = Map.Program().SaveData;
    if (!Interpreter && game != nullptr && game->ScriptServices())
      Interpreter = std::make_unique<TKelgRegularScripter>(*game->ScriptServices());
    // The interpreter is made once script services exist; until then a parallel page does not run.
    if (Interpreter) {
      // The script starts again as soon as it has ended.
      if (!Interpreter->IsRunning()) Interpreter->StartScript(Key, Page->Lines).Page = PageId();
      Interpreter->UpdateParallel();
    }
  }
  // The parallel script may have left the event without a page.
  if (Page != nullptr) TKelgCharacter::Update();
}

void TKelgMapEvent::Draw(TVantraBoard& board) {
  if (Page != nullptr) TKelgCharacter::Draw(board);
}

void TKelgMapEvent::DecideMove() {
  // Order matters: the forced route and autostart run even mid-step, the touch test only between
  // steps.
  if (Page == nullptr) return;
  RunRoute(ForcedRoute, ForcedRoutePos, true);
  if (Page->Trigger == etAutoStart) Start();
  if (StepRemaining > 0) return;
  CheckTouch();
  // An event waits while its own trigger runs, while forced, when fixed, or until StopCount
  // reaches MoveWait.
  if (Processing || RouteForced || Page->MoveType == mtFixed || StopCount < MoveWait) return;
  // With the main interpreter busy, events move only if the system setting MessageEventsMove is
  // non-zero.
  if (!MainInterpreterIdle() && Map.System().MessageEventsMove == 0) return;
  MoveByType();
}

void TKelgMapEvent::MoveByType() {
  const int d0 = Direction;
  const int wait = kMoveWaitTable[MoveFrequency];
  switch (Page->MoveType) {
    case mtRandom: {
      // r is 0..9: 8 or 9 pauses with a random StopCount below MoveWait, 0-1 turns left, 2-3
      // right, 4 around, 5-7 goes straight on.
      const int r = Map.Random(10);
      if (r >= 8) {
        StopCount = Map.Random(MoveWait);
        return;
      }
      if (r <= 1) TurnLeft();
      else if (r <= 3) TurnRight();
      else if (r == 4) TurnAround();
      Move(Direction);
      break;
    }
    case mtVertical:
    case mtHorizontal: {
      // An event facing off its axis is set to direction 2 or 1 before moving.
      if (Page->MoveType == mtVertical && Direction != 0 && Direction != 2) Direction = 2;
      if (Page->MoveType == mtHorizontal && Direction != 1 && Direction != 3) Direction = 1;
      Move(Direction);
      // Turns around only after waiting 20 frames past the table wait at a blocked cell.
      if (StepRemaining == 0 && StopCount >= wait + 20) {
        TurnAround();
        Move(Direction);
      }
      break;
    }
    case mtTowardsHero:
    case mtAwayFromHero: {
      // Off screen the direction is random; on screen r = 0 is random, r = 1 keeps the direction,
      // the rest turn toward or away from the hero.
      if (!IsOnScreen()) {
        FaceRandom();
      } else {
        const int r = Map.Random(10);
        if (r == 0) FaceRandom();
        else if (r >= 2) (Page->MoveType == mtTowardsHero ? FaceHero() : FaceAwayFromHero());
      }
      Move(Direction);
      break;
    }
    case mtCustomRoute:
      RunRoute(Page->MoveRoute, PageRoutePos, false);
      return;
    default: return;
  }
  // When the move did not start a step, the old direction is restored so a failed try leaves no
  // turn, unless a trigger is pending or the event has waited 60 frames past the table wait.
  if (StepRemaining == 0) {
    if (StartPending || StopCount >= wait + 60) {
      StopCount = 0;  // the next attempt waits a full MoveWait
    } else {
      Direction = d0;
      if (!FacingLocked) Facing = d0;
    }
    return;
  }
  // A step started: the next wait is drawn again, randomised for random movers.
  MoveWait = Page->MoveType == mtRandom ? (Map.Random(4) + 3) * wait / 5 : wait;
}
