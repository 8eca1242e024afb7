#pragma once
// The battle scene: the troop's appearance, the party's and each hero's
// commands, turns in initiative order with every battler's action, the
// troop's battle pages, escape, victory with its rewards, defeat, and the
// way back to the map (or the end of a battle test).
//
// Most of a turn runs inside blocking sequences that wait with BattleWait,
// which keeps animations, windows, the timer and battle pages running frame
// by frame; EndBattle unwinds all of them with EKelBattleEnd.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/LS_BattleWindows.h"
#include "graphics/VantraSheet.h"
#include "shell/LS_Scene.h"
#include "ui/GameWindows.h"

class TKelgSaveData;
class TKelgUnitItem;
class TKelgPlayerItem;
class TKelgMonsterItem;
class TKelgMonster;
class TKelgPartyInfo;
class TKelSkillItem;
class TKelItemItem;
class TMultiInput;

enum TKelBattleResult : std::uint8_t { brVictory, brEscape, brDefeat, brAborted };
enum TKelBattlePhase : std::uint8_t { bpPartyCommand, bpHeroCommand, bpExecution };

// Leaves the battle scene from wherever the battle ended; only Update catches it.
class EKelBattleEnd : public std::exception {
public:
  const char* what() const noexcept override { return "EKelBattleEnd"; }
};

class TKelBattleScene : public TKelScene {
public:
  explicit TKelBattleScene(TKelProgram& program);
  void Reset() override;
  void Update() override;
  void Draw() override;

  // ---- Filled by whoever starts the battle ----
  int TroopId = 0;
  std::string BackdropName;
  bool CanEscape = true;
  bool CanLose = false;
  bool FirstStrike = false;
  // Receives the result; the caller's own check decides whether it still lands.
  std::function<void(int)> ResultSlot;
  bool StartedDark = false;

  // ---- The running battle ----
  bool Started = false;
  int Phase = bpPartyCommand;
  int CurrentHero = 0;
  int EscapeChance = 0;
  int MessageLine = 0;
  std::vector<TKelgUnitItem*> TurnOrder;
  int ItemTopRow = 0, ItemIndex = 0;
  // What the last battle ended with, -1 before any.
  int LastResult = -1;

  // The backdrop from BackdropName, 320 × 160.
  void LoadBackdrop();
  // Runs up to `max` frames, ending after `min` when Decide or Shift is held;
  // then on while Cancel is held.
  void BattleWait(int min, int max);
  [[noreturn]] void EndBattle(int result);
  void RunBattleEvents();
  void CheckBattleEnd();
  // One battler's turn: its states' turn effects and its action.
  void ExecuteAction(TKelgUnitItem& battler);
  // Damage with its lines, sounds and the target's recovery; whether it hit.
  bool ApplyDamage(TKelgUnitItem& target, std::int32_t damage, int recoveryFactor, int hitChance);

  // The battle for the state dump (Battle, with the troop's enemies).
  void DumpState(nlohmann::json& state) const override;

  TKelBattleMessageWindow BattleMessage;

private:
  TKelgSaveData& Game() const;
  TKelgPartyInfo& Party() const;
  TKelgMonster& Troop() const;
  TMultiInput& Input() const;
  TKelgPlayerItem* Hero(int position) const;
  const std::string& Word(int id) const;
  TKelgUnitItem* Battler(bool hero, int index) const;

  // ---- The frame ----
  void FrameUpdate();
  // Poll, frame update, draw and wait: one frame of a blocking sequence.
  void RunFrame();
  void OpenDebugScene();
  void UpdateTimer();

  // ---- Start and command input ----
  void StartSequence();
  void BeginTurnInput();
  void NextHero();
  void PreviousHero();
  void BeginHeroCommand();
  void SlideWindows(bool in);
  void PartyCommandInput();
  void HeroCommandInput();
  void ExecutionStep();
  // Frames of a list or target selection until `answer` settles it (a
  // selection state); the window goes after. Whether something was chosen.
  bool RunSelection(TKelWindow& window, const std::function<int()>& answer);
  bool SelectEnemy();
  bool SelectAlly();
  bool SelectSkillTarget(const TKelSkillItem& skill);
  bool SelectSkill();
  bool SelectItemTarget(const TKelItemItem& item);
  bool SelectItem();
  void StartTurn();
  void TryEscape();

  // ---- The end ----
  void Victory();
  void Defeat();
  void ShowPool();
  void ResetBattleMessage();

  // ---- Actions ----
  void ShowTurnEffectLine(TKelgUnitItem& battler, const std::string& message);
  void PerformAction(TKelgUnitItem& battler);
  void PerformBasic(TKelgUnitItem& battler);
  bool ValidateTarget(TKelgUnitItem& battler);
  std::vector<TKelgUnitItem*> Targets(const TKelgUnitItem& battler) const;
  int AnimationTarget(const TKelgUnitItem& battler) const;
  void WaitForAnimation();
  void Attack(TKelgUnitItem& attacker);
  void StrikeOnce(TKelgUnitItem& attacker, TKelgUnitItem& target);
  void SelfDestruct(TKelgMonsterItem& enemy);
  void EnemyEscape(TKelgMonsterItem& enemy);
  void Transform(TKelgMonsterItem& enemy);
  void UseSkill(TKelgUnitItem& user, const TKelSkillItem& skill, bool fromItem, bool showMessages);
  void SkillOnTarget(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target);
  bool SkillOnAlly(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target, std::int32_t value,
                   std::int32_t chance);
  // Raises (or lowers, for a negative change) each parameter the skill affects.
  bool ShiftParameters(const TKelSkillItem& skill, TKelgUnitItem& target, std::int32_t change, std::int32_t chance);
  bool SkillOnEnemy(TKelgUnitItem& user, const TKelSkillItem& skill, TKelgUnitItem& target, std::int32_t value,
                    std::int32_t chance);
  void UseItem(TKelgUnitItem& user, const TKelItemItem& item);
  bool Chance(std::int32_t percent);
  // A clear from MessageLine, a short pause, the text on MessageLine and the reading pause.
  void ShowEffect(const std::string& text);
  // The target's name and its death line on the given line, the enemy's fade.
  void ShowDefeat(TKelgUnitItem& target, int line);
  std::string AmountLine(const char* format, const std::string& name, int word, std::int32_t amount,
                         int unitWord) const;

  TVantraSheet Backdrop{320, 160};
  TKelBattleStatusWindow StatusWindow;
  TKelBattleCommandWindow PartyCommandWindow;
  TKelBattleCommandWindow HeroCommandWindow;
  TKelSkillWindow SkillWindow;
  TKelItemWindow ItemWindow;
  TKelBattleStatusWindow AllyWindow;
  TKelBattleMonsterWindow MonsterWindow;
};
