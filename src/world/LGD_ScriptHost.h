/*
 * Implements the script interpreters' host interface on top of the program and the save data.
 * Interpreters reach through it to map events, their pages and pending starts, the party's gold,
 * the inn, vehicles and the hero's forced route. They also use it to reach scene actions such as
 * fades, game over, the save screen, battle end, movies and restart. The host keeps both the
 * program and the game by reference, together with the script line being run, which is used to
 * report where in a script an unknown command was found.
 */
#pragma once
// The interpreters' view of the map, the party and the field scene.

#include <string>

#include "script/ScriptHost.h"

class TKelgSaveData;
struct TKelProgram;
class TKelgMapEvent;
class TKelBattleScene;

// Final implementation of TKelScriptHost; each override answers one interpreter query or action
// for the world.
class TKelgWorldScriptHost final : public TKelScriptHost {
public:
  // Keeps references only, so the program and save data must outlive the host.
  TKelgWorldScriptHost(TKelProgram& program, TKelgSaveData& game) : Program(program), Game(game) {}

  std::vector<int> MapEventIds() const override;
  bool EventStartPending(int eventId) const override;
  void ClearEventStartPending(int eventId) override;
  bool EventActive(int eventId) const override;
  bool EventStartedByKey(int eventId) const override;
  const TKelEventScriptList* EventPageScript(int eventId) const override;
  void EndEventProcessing(int eventId) override;
  void RefreshEvents() override;
  const TKelEventScriptList* AutoStartCommonEventScript() const override;
  bool ForcedRouteUnfinished() const override;
  bool VehicleTransitionBusy() const override;
  bool StopKeyHeld() const override;
  void EndHeroRoute() override;
  TKelgCharacter* ResolveCharacter(int reference, int runningEventId) override;
  int PartyGold() const override;
  void SpendGold(int amount) override;
  void RunInn() override;
  bool MapUnchangedSinceSave() const override;
  const TKelEventScriptList& MapEventPageScript(int eventId, int pageId) const override;
  void EraseEvent(int eventId) override;
  void StopAllMovement() override;
  int HeroVehicle() const override;
  void RefreshHeroGraphic() override;
  void CheckGameOver() override;
  void FadeOutScene(double step) override;
  // Declared noreturn: callers never get control back after a restart.
  [[noreturn]] void RestartGame() override;
  void CallSaveScreen() override;
  void ChangeBattleBackdrop(const std::string& name) override;
  void EndBattle(int result) override;
  void PlayMovie(const std::string& name, int x, int y, int width, int height) override;

  int EventPageId(int eventId) const override;
  // Called with the command code and its place, which PlaceText can turn into readable text.
  void ReportUnknownCommand(int code, const TKelScriptPlace& place) override;
  // Receives the place of the line about to run and returns a place pointer; RunningLine holds the
  // line being run.
  const TKelScriptPlace* EnterScriptLine(const TKelScriptPlace* place) override;

private:
  // The map event with the given id.
  TKelgMapEvent* Event(int eventId) const;
  // The battle scene while a battle runs, else nil.
  TKelBattleScene* RunningBattle() const;

  // "Map0004.kmu event 3 page 1 line 2", "ZAR_RT.kdb common event 5 line 1"
  std::string PlaceText(const TKelScriptPlace& place) const;

  TKelProgram& Program;
  TKelgSaveData& Game;
  // Null until a script line has been entered.
  const TKelScriptPlace* RunningLine = nullptr;
};
