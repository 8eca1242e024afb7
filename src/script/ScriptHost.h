#pragma once
// What the interpreter needs of the map, the party and the field scene, and
// nothing more. The game connects the real objects; tests drive the
// interpreter through a fake.

#include <cstdint>
#include <string>
#include <vector>

class TKelEventScriptList;
class TKelgCharacter;

// Where a script line comes from, for reports to the game's author. Ids that
// do not apply, or are not known (a frame read from a save), are 0.
struct TKelScriptPlace {
  int EventId = 0;  // a map event; 0: a common event or a battle page
  int CommonEventId = 0;
  int TroopId = 0;
  int Page = 0;  // of the map event or the troop
  int Line = 0;  // counts from 1
};

class TKelScriptHost {
public:
  virtual ~TKelScriptHost() = default;

  // Map events, by event number, in map order.
  virtual std::vector<int> MapEventIds() const = 0;
  virtual bool EventStartPending(int eventId) const = 0;
  virtual void ClearEventStartPending(int eventId) = 0;
  // Still on the map and not erased.
  virtual bool EventActive(int eventId) const = 0;
  virtual bool EventStartedByKey(int eventId) const = 0;
  // The script of the event's active page; nil without one.
  virtual const TKelEventScriptList* EventPageScript(int eventId) const = 0;
  // The event's script is over: restore its facing and let it move again.
  virtual void EndEventProcessing(int eventId) = 0;
  virtual void RefreshEvents() = 0;

  // The first common event that wants to start by itself; nil when none.
  virtual const TKelEventScriptList* AutoStartCommonEventScript() const = 0;

  // Some character follows an imposed route that has not reached its end once.
  virtual bool ForcedRouteUnfinished() const = 0;
  // The hero boards or leaves a vehicle, or the airship rises or lands.
  virtual bool VehicleTransitionBusy() const = 0;
  // Test play with the stop key (F10) held.
  virtual bool StopKeyHeld() const = 0;
  // Ends the hero's imposed route.
  virtual void EndHeroRoute() = 0;
  // 10001 hero … 10005 the running event, else a map event; nil when none.
  virtual TKelgCharacter* ResolveCharacter(int reference, int runningEventId) = 0;

  virtual int PartyGold() const = 0;
  virtual void SpendGold(int amount) = 0;
  // The field scene's rest at the inn.
  virtual void RunInn() = 0;

  // A saved interpreter belongs to the map file it was saved with.
  virtual bool MapUnchangedSinceSave() const = 0;
  // The active page of the event; 0 without one.
  virtual int EventPageId(int /*eventId*/) const { return 0; }
  // A line whose command code the player does not know (it does nothing);
  // test play tells the author where.
  virtual void ReportUnknownCommand(int /*code*/, const TKelScriptPlace& /*place*/) {}
  // The line about to run (nil: none); test play names it in the reports of
  // missing assets it asks for. Returns the place it replaces, to be put back
  // once the line is done (a line may run a whole battle's lines).
  virtual const TKelScriptPlace* EnterScriptLine(const TKelScriptPlace* place) {
    (void)place;
    return nullptr;
  }

  // ---- Flow control, the party and the heroes ----
  // The script of a page of an event of the current map's data, whatever the
  // event's run-time state; "Invalid Event!" or "Invalid Event Page" when
  // either is missing.
  virtual const TKelEventScriptList& MapEventPageScript(int eventId, int pageId) const = 0;
  // Gone until the map is entered again.
  virtual void EraseEvent(int eventId) = 0;
  // Every character of the map ends its imposed route.
  virtual void StopAllMovement() = 0;
  // The vehicle the hero rides: 0 none, 1 boat, 2 ship, 3 airship.
  virtual int HeroVehicle() const = 0;
  // The hero on the map takes the party leader's graphic.
  virtual void RefreshHeroGraphic() = 0;
  // The field scene's rule: game over when the party has members and none lives.
  virtual void CheckGameOver() = 0;
  // The screen of the current scene (the battle or the map) fades to black
  // for the game-over screen.
  virtual void FadeOutScene(double step) = 0;
  // The whole game restarts at the title; never returns.
  [[noreturn]] virtual void RestartGame() = 0;
  // The save screen in save mode, returning to the map.
  virtual void CallSaveScreen() {}

  // ---- The running battle; nothing happens while none runs ----
  // The backdrop becomes this picture of the "Backdrop" folder, loaded at once.
  virtual void ChangeBattleBackdrop(const std::string& /*name*/) {}
  // The battle ends with that result and leaves the battle scene at once: the
  // call does not return while a battle runs.
  virtual void EndBattle(int /*result*/) {}
  // ---- Movies ----
  // Plays the movie of that name (the "Movie" folder) in the rectangle of
  // the screen until it ends, then updates the input once. A movie that
  // cannot be played is skipped with a line on stderr saying why.
  virtual void PlayMovie(const std::string& /*name*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
};
