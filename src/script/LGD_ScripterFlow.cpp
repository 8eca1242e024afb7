// Flow-control and event commands: branches, labels, loops, calls, ending and
// erasing events, comments, waits, game over and the return to the title.

#include "battle/LGD_Unit.h"
#include "data/LD_DataBase.h"
#include "data/StreamUtils.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Melvox.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"

namespace {

// Values of a branch line's parameter 0, as Condition dispatches on them; each value is its
// position in the list, so inserting a member renumbers every later kind.
enum TKelBranchKind : std::int32_t {
  bkSwitch, bkVariable, bkTimer, bkGold, bkItem, bkHero, bkFacing, bkVehicle, bkActionKey, bkMusicLooped,
};
// Values of parameter 2 of a hero branch; hcLevel and hcHp are "at least" tests against parameter
// 3, and hcName compares against the line's text.
enum TKelHeroCondition : std::int32_t {
  hcInParty, hcName, hcLevel, hcHp, hcSkill, hcEquipped, hcState,
};
// Values of parameter 4 of a variable branch; cmAbove and cmBelow are strict, cmAtLeast and
// cmAtMost include equality.
enum TKelComparison : std::int32_t { cmEqual, cmAtLeast, cmAtMost, cmAbove, cmBelow, cmDifferent };
// Values of a call line's parameter 0; CallEvent sends every value other than the first two to the
// by-variables path.
enum TKelCallKind : std::int32_t { ckCommonEvent, ckMapEvent, ckByVariables };

// Codes matched against other lines of the frame: JumpToLabel finds labels, LoopEnd finds starts,
// BreakLoop finds loop ends and the list end, and Comment skips continuation lines.
constexpr int kCodeLabel = 12110;
constexpr int kCodeLoopStart = 12210;
constexpr int kCodeLoopEnd = 22210;
constexpr int kCodeCommentMore = 22410;
constexpr int kCodeEnd = 0;
constexpr double kGameOverFadeStep = 3;

// An unknown comparison yields false, so the branch counts as failed; for example Compare(5, 5,
// cmAtMost) is true and Compare(5, 5, cmBelow) is false.
bool Compare(std::int32_t a, std::int32_t b, std::int32_t comparison) {
  switch (comparison) {
    case cmEqual: return a == b;
    case cmAtLeast: return a >= b;
    case cmAtMost: return a <= b;
    case cmAbove: return a > b;
    case cmBelow: return a < b;
    case cmDifferent: return a != b;
    default: return false;
  }
}

// Direction 0 asks "at least", any other "at most".
bool AtLeastOrAtMost(std::int64_t value, std::int64_t bound, std::int32_t direction) {
  // Both bounds are inclusive: gold 120 against 100 is true with direction 0 and false with
  // direction 1.
  return direction == 0 ? value >= bound : value <= bound;
}

bool HeroCondition(TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  const TKelgUnitServices& game = Battlers(scripter);
  const std::int32_t heroId = line.Param(1);
  const std::int32_t operand = line.Param(3);
  const std::int32_t kind = line.Param(2);
  // Membership is answered by the party before the hero's record is read.
  if (kind == hcInParty) return game.Party->IsMember(heroId);
  // The other tests read the hero's record, in the party or not.
  const TKelgPlayerItem& hero = game.Heroes->ById(heroId);
  switch (kind) {
    case hcName: return hero.GetName() == line.Text;
    case hcLevel: return hero.Level >= operand;
    case hcHp: return hero.HP >= operand;
    case hcSkill: return hero.KnowsSkill(operand);
    case hcEquipped: return hero.IsEquipped(operand);
    case hcState: return hero.HasState(operand);
    default: return false;
  }
}

bool Condition(TKelgBaseScripter& scripter, const TKelgScriptData& frame, const TKelEventScriptLine& line) {
  const TKelScriptServices& services = scripter.Services();
  switch (line.Param(0)) {
    case bkSwitch: return SwitchCondition(scripter, line);
    case bkVariable: return VariableCondition(scripter, line);
    case bkTimer: return AtLeastOrAtMost(Battlers(scripter).Party->TimerSeconds(), line.Param(1), line.Param(2));
    case bkGold: return AtLeastOrAtMost(Battlers(scripter).Party->Gold(), line.Param(1), line.Param(2));
    case bkItem: {
      const bool has = Battlers(scripter).Party->Possesses(line.Param(1));
      return line.Param(2) == 0 ? has : !has;
    }
    case bkHero: return HeroCondition(scripter, line);
    case bkFacing: {
      const std::int32_t direction = line.Param(2);
      // Facings outside 0..3 fail before any character is looked up.
      if (direction < 0 || direction > 3) return false;
      const TKelgCharacter* character = scripter.ResolveCharacter(line.Param(1), frame);
      // A reference ResolveCharacter cannot find makes the test false rather than failing.
      return character != nullptr && character->Facing == direction;
    }
    // Parameter 1 is widened before adding 1 so the sum cannot overflow; parameter 0 matches
    // vehicle 1.
    case bkVehicle: return services.Host.HeroVehicle() == static_cast<std::int64_t>(line.Param(1)) + 1;
    case bkActionKey: return frame.ByActionKey != 0;
    case bkMusicLooped: return MelvoxGetMusicLooping() != 0;
    default: return false;
  }
}

}  // namespace

// Parameter 2 equal to 0 asks for the switch to be on; any other value asks for it to be off.
bool SwitchCondition(const TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  const bool on = scripter.Services().System.Switch(line.Param(1)) != 0;
  return line.Param(2) == 0 ? on : !on;
}

bool VariableCondition(const TKelgBaseScripter& scripter, const TKelEventScriptLine& line) {
  const TKelgSystem& system = scripter.Services().System;
  // Parameter 2 chooses the right operand: 0 takes parameter 3 itself, otherwise the variable it
  // numbers. With variable 3 at 10, variable 7 at 4 and parameters 1, 1, 7, cmAbove, the test is
  // 10 > 4, true.
  const std::int32_t b = line.Param(2) == 0 ? line.Param(3) : system.Variable(line.Param(3));
  return Compare(system.Variable(line.Param(1)), b, line.Param(4));
}

// Throws EKelAssertion unless the services, Party and Heroes all exist, which lets every caller
// dereference Party and Heroes directly; Troop and Random are left for their users to check.
TKelgUnitServices& Battlers(const TKelgBaseScripter& scripter) {
  TKelgUnitServices* battlers = scripter.Services().Battlers;
  if (battlers == nullptr || battlers->Party == nullptr || battlers->Heroes == nullptr)
    throw EKelAssertion("LGD_Scripter", __LINE__);
  return *battlers;
}

void ConditionalBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  // 0 means the condition held and 1 that it failed.
  const std::uint8_t result = Condition(scripter, frame, line) ? 0 : 1;
  // The result is kept in the frame slot for this indent; the 1 that ElseBranch hands to
  // RunBranchLine is the value stored for a failed condition.
  frame.BranchSlot(line.Indent) = result;
  // A failed condition skips the body through SkipToIndent at the branch's own indent.
  if (result == 1) scripter.SkipToIndent(frame, line.Indent);
}

void ElseBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, 1);
}

// Executing a label does nothing; it only marks a place that JumpToLabel finds by code and
// parameter 0.
void Label(TKelgBaseScripter&, TKelgScriptData&, const TKelEventScriptLine&) {}

void JumpToLabel(TKelgBaseScripter&, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  // The first label of that number wins, wherever the jump stands.
  for (int i = 0; i < frame.Lines.Count(); ++i) {
    const TKelEventScriptLine& candidate = frame.Lines.Line(i);
    if (candidate.Code == kCodeLabel && candidate.Param(0) == line.Param(0)) {
      // Execution resumes after the label; with no matching label the index stays as it was and
      // the jump has no effect.
      frame.LineIndex = i + 1;
      return;
    }
  }
}

// Executing a loop start does nothing; LoopEnd finds it by code and indent and jumps just past it.
void LoopStart(TKelgBaseScripter&, TKelgScriptData&, const TKelEventScriptLine&) {}

void BreakLoop(TKelgBaseScripter&, TKelgScriptData& frame, const TKelEventScriptLine&) {
  // The next loop end of any indent: a break inside an inner block of the
  // loop still leaves it, and a break outside any loop leaves the next one.
  for (int i = frame.LineIndex; i < frame.Lines.Count(); ++i) {
    const std::int32_t code = frame.Lines.Line(i).Code;
    if (code == kCodeEnd) {
      // Stopping on the list end itself lets that line run next.
      frame.LineIndex = i;
      return;
    }
    if (code == kCodeLoopEnd) {
      frame.LineIndex = i + 1;
      return;
    }
  }
}

// Scanning starts one line above the loop end: with a start at 4 and the end at 9, LineIndex is
// 10, the scan runs from 8 down to 4 and sets LineIndex to 5. With no matching start, execution
// continues past the end.
void LoopEnd(TKelgBaseScripter&, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  // LineIndex is already past this line.
  for (int i = frame.LineIndex - 2; i >= 0; --i) {
    const TKelEventScriptLine& candidate = frame.Lines.Line(i);
    if (candidate.Code == kCodeLoopStart && candidate.Indent == line.Indent) {
      frame.LineIndex = i + 1;
      return;
    }
  }
}

void EndEventProcessing(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  scripter.EndScript();
}

void EraseEvent(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine&) {
  // Frames with event id 0, such as the common-event frames CallEvent pushes, have no map event to
  // erase.
  if (frame.EventId != 0) scripter.Services().Host.EraseEvent(frame.EventId);
}

void CallEvent(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  // The limit is tested before anything is pushed, so runaway recursion surfaces as a script
  // error.
  if (scripter.Depth() > TKelgBaseScripter::kMaxFrames) throw EKelScriptError("Event Call Limit Crossover");
  const TKelScriptServices& services = scripter.Services();
  switch (line.Param(0)) {
    case ckCommonEvent:
      // Common events run in a frame with event id 0; the called common event's id is recorded on
      // the new frame.
      scripter.PushFrame(0, services.DataBase.KelCommonEvent.ById(line.Param(1)).Lines).CommonEventId = line.Param(1);
      return;
    case ckMapEvent: {
      // chrThisEvent refers to the calling frame's own event; parameter 2 is the page.
      const std::int32_t eventId = line.Param(1) == chrThisEvent ? frame.EventId : line.Param(1);
      scripter.PushFrame(eventId, services.Host.MapEventPageScript(eventId, line.Param(2))).Page = line.Param(2);
      return;
    }
    default: {
      // Both the event and the page come from variables numbered by parameters 1 and 2.
      const std::int32_t eventId = services.System.Variable(line.Param(1));
      const std::int32_t pageId = services.System.Variable(line.Param(2));
      scripter.PushFrame(eventId, services.Host.MapEventPageScript(eventId, pageId)).Page = pageId;
      return;
    }
  }
}

void Comment(TKelgBaseScripter&, TKelgScriptData& frame, const TKelEventScriptLine&) {
  // Continuation lines never run as commands; the loop also stops at the end of the list.
  while (frame.LineIndex < frame.Lines.Count() && frame.Lines.Line(frame.LineIndex).Code == kCodeCommentMore)
    frame.LineIndex += 1;
}

void WaitForAllMovement(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  // Only the scripter's flag is raised here; the waiting itself is done by whatever reads
  // WaitingMovement.
  scripter.WaitingMovement = 1;
}

void StopAllMovement(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  scripter.Services().Host.StopAllMovement();
}

void WaitCommand(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  scripter.WaitTenths(line.Param(0));
}

void GameOver(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  TKelgSystem& system = scripter.Services().System;
  // The game-over music is requested before the fade, and the scene switches last.
  system.PlayMusic(system.Music(TKelgSystem::msGameOver), true);
  scripter.Services().Host.FadeOutScene(kGameOverFadeStep);
  system.SceneId = scGameOver;
}

void ReturnToTitle(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine&) {
  // Music and sound are stopped before the restart.
  MelvoxStopMusic();
  MelvoxStopSound();
  scripter.Services().Host.RestartGame();
}
