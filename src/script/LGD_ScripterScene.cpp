// Scene-calling commands: they hand control to another screen; the script
// goes on with the next line once the map is current again.

#include "battle/LS_Battle.h"
#include "script/LGD_ScripterCommands.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LS_Field.h"

namespace {

enum TTroopSelector : int { tsConstant, tsVariable };
enum TBackdropMode : int { bmMap, bmGiven };
enum TEscapeOption : int { eoImpossible, eoEndsEvent, eoBranch };

}  // namespace

void Battle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  auto* hero = dynamic_cast<TKelgParty*>(scripter.Services().Host.ResolveCharacter(chrHero, 0));
  TKelFieldScene* field = hero != nullptr ? hero->Field() : nullptr;
  if (field == nullptr) return;
  auto* battle = dynamic_cast<TKelBattleScene*>(hero->World().Program().Scenes[scBattle]);
  if (battle == nullptr) return;
  // Fails on an impossible indent before the battle begins.
  frame.BranchSlot(line.Indent);

  const int selector = line.Param(0);
  battle->TroopId = selector == tsConstant   ? line.Param(1)
                    : selector == tsVariable ? scripter.Services().System.Variable(line.Param(1))
                                             : 0;
  battle->BackdropName = line.Param(2) == bmGiven ? line.Text : hero->BattleBackdrop();
  battle->CanEscape = line.Param(3) > eoImpossible;
  battle->CanLose = line.Param(4) > 0;
  battle->FirstStrike = line.Param(5) != 0;
  // Written only while this frame still runs: a frame gone meanwhile takes nothing.
  battle->ResultSlot = scripter.BranchTarget(frame, line.Indent);
  field->StartBattle();
  scripter.BattleEscapeEnds = line.Param(3) == eoEndsEvent ? 1 : 0;
}

void BattleBranchVictory(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, brVictory);
}

void BattleBranchEscape(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, brEscape);
}

void BattleBranchDefeat(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, brDefeat);
}

void CallSaveScreen(TKelgBaseScripter& scripter, TKelgScriptData& /*frame*/, const TKelEventScriptLine& /*line*/) {
  scripter.Services().Host.CallSaveScreen();
}
