#pragma once
// The command table and the handlers of each command group; private to the
// interpreter.

#include <algorithm>
#include <climits>
#include <utility>

#include "script/LGD_Scripter.h"

class TKelgParty;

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
// The lines that close a block: no handler, and none needed.
bool IsBlockClosingCode(std::int32_t code);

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

// The switch test (1 switch, 2 wanted: 0 on, else off) and the variable test
// (1 variable, 2 selector, 3 operand, 4 comparison) of a branch line.
bool SwitchCondition(const TKelgBaseScripter& scripter, const TKelEventScriptLine& line);
bool VariableCondition(const TKelgBaseScripter& scripter, const TKelEventScriptLine& line);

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

// Frames of a duration in tenths of a second; a script's value of any size
// or sign gives 0 or more without overflowing.
inline int TenthsToFrames(std::int32_t tenths) {
  constexpr int kFramesPerTenth = 6;
  return std::clamp(tenths, 0, INT_MAX / kFramesPerTenth) * kFramesPerTenth;
}
// The hero on the map; nil for an interpreter that has no map.
TKelgParty* MapHero(const TKelgBaseScripter& scripter);
// A position given as a selector, then x and y: the numbers themselves when
// the selector is 0, else the contents of the variables they number.
std::pair<std::int32_t, std::int32_t> PositionOperand(const TKelgBaseScripter& scripter, std::int32_t selector,
                                                      std::int32_t x, std::int32_t y);

// Map commands: the hero, vehicles, events and the map's tiles.
void Teleport(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void MemoriseLocation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void TeleportToMemorised(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BoardOrLeaveVehicle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SetVehicleLocation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SetEventLocation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SwapEventLocations(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void GetTerrainNumber(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void GetEventNumber(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void HeroTransparency(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void FlashCharacter(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SetMoveRoute(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeTileSet(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangePanorama(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeEncounterRate(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeTile(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Screen commands: transitions, tint, flash, shake, pan, weather, pictures
// and animations on the map.
void EraseScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShowScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void TintScreen(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void FlashScreenCommand(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShakeScreen(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void PanScreen(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void SetWeather(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShowPicture(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void MovePicture(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ErasePicture(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShowMapAnimation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Scene-calling commands.
void Battle(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchVictory(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchEscape(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleBranchDefeat(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void CallSaveScreen(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// Battle commands: the enemies of the running battle, its backdrop, its
// animation player and its end.
void ChangeEnemyHp(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeEnemyMp(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeEnemyState(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void RevealHiddenEnemy(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeBattleBackdrop(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShowBattleAnimation(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleConditionalBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void BattleElseBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EndBattleCommand(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void Shop(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShopBranchDealt(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ShopBranchNothing(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void NameEntry(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void CallMainMenu(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);

// System settings, permissions, destinations, music, sound and movies.
void ChangeVehicleGraphic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeSystemMusic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeSystemSound(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeSystemGraphic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void ChangeScreenTransition(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void PlayMusic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void FadeOutMusic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void MemoriseMusic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void PlayMemorisedMusic(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void PlaySoundEffect(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void PlayMovie(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void TeleportDestinations(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EnableTeleport(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EscapeDestination(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EnableEscape(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EnableSaving(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
void EnableMainMenu(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line);
