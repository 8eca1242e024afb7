#pragma once
// The command table and the handlers of each command group; private to the
// interpreter.

#include "script/LGD_Scripter.h"

using TKelCommandHandler = void (*)(TKelgBaseScripter& scripter, TKelgScriptData& frame,
                                    const TKelEventScriptLine& line);

// What must hold before a line of the command may run.
enum TKelPreCheck : std::uint8_t {
  pcNone,
  pcMessage,       // a new message page only once the last one is closing
  pcWindowClosed,  // nothing while the message window is there at all
};

struct TKelScriptCommand {
  std::int32_t Code;
  TKelCommandHandler Handler;
  TKelPreCheck PreCheck;
};

// The command of a code; nil for codes the interpreter does not know.
const TKelScriptCommand* FindScriptCommand(std::int32_t code);

// Message, choice and prompt commands.
void ShowMessage(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void MessageOptions(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SelectFace(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShowChoices(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChoiceBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void InputNumber(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void Inn(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void InnBranchStay(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void InnBranchLeave(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void KeyInput(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// The party, the heroes, the troop and the random generator of the game;
// an internal fault when the interpreter was made without them.
TKelgUnitServices& Battlers(const TKelgBaseScripter& scripter);
// A value given as a selector and a number: 0 the number itself, 1 the
// content of the variable of that number, anything else 0.
std::int32_t OperandValue(const TKelgBaseScripter& scripter, std::int32_t selector, std::int32_t value);

// Flow control and event commands.
void ConditionalBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ElseBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void Label(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void JumpToLabel(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void LoopStart(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BreakLoop(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void LoopEnd(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EndEventProcessing(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EraseEvent(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void CallEvent(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void Comment(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void WaitForAllMovement(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void StopAllMovement(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void WaitCommand(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void GameOver(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ReturnToTitle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Switches, variables, the timer, gold, items and the party.
void ControlSwitches(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ControlVariables(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void TimerOperation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeGold(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeItems(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangePartyMembers(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// The heroes.
void ChangeExperience(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeLevel(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeParameters(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeSkills(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeEquipment(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeHp(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeMp(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeState(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void FullRecovery(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SimulatedAttack(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeHeroName(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeHeroTitle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeHeroGraphic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeHeroFace(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Map commands.
void Teleport(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void MemoriseLocation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void TeleportToMemorised(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Scene-calling commands.
void Battle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchVictory(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchEscape(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchDefeat(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void CallSaveScreen(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
