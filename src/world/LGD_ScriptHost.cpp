/*
 * Connects the event script interpreter to the game world. It answers questions about map events
 * found by key, resolves character references, and describes script places for test-play reports.
 * It also forwards commands to the party, the field, save and battle scenes, the movie player and
 * the sound stream. Most event queries go through Event and return a neutral value when no event
 * has the key. RunningLine is shared between calls: EnterScriptLine sets it and returns the
 * previous line, so a caller can restore it.
 */
#include "world/LGD_ScriptHost.h"

#include "battle/LS_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/StreamUtils.h"
#include "graphics/VantraDraw.h"
#include "graphics/VantraMovie.h"
#include "shell/Assets.h"
#include "shell/Melvox.h"
#include "screens/LS_SaveFile.h"
#include "shell/KelProgram.h"
#include "shell/MultiInput.h"
#include "state/LGD_SaveData.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LS_Field.h"

namespace {
// The script reference for the hero. 10002 to 10004 are the three vehicles, 10005 is the event
// running the script, and other values are event keys.
constexpr int kHeroReference = 10001;
constexpr int kThisEventReference = 10005;

// A movie's sound track on the sound library's stream.
class TMelvoxMovieSound final : public TVantraMovieSound {
public:
  int Rate() override { return MelvoxGetStreamRate(); }
  void Start() override { MelvoxOpenStream(); }
  // The samples are interleaved stereo, so the frame count is half the sample count; 1024 samples
  // make 512 frames.
  void Feed(std::span<const std::int16_t> stereo) override {
    MelvoxFeedStream(stereo.data(), static_cast<int>(stereo.size() / 2));
  }
  void Pause(bool paused) override { MelvoxPauseStream(paused ? 1 : 0); }
  void Stop() override { MelvoxCloseStream(); }
};

}  // namespace

TKelgMapEvent* TKelgWorldScriptHost::Event(int eventId) const {
  // A linear search that returns the first event with a matching key, cast to TKelgMapEvent; it
  // returns null when no event matches.
  for (const auto& character : Game.Map.Events)
    if (character->Key == eventId) return static_cast<TKelgMapEvent*>(character.get());
  return nullptr;
}

std::vector<int> TKelgWorldScriptHost::MapEventIds() const {
  std::vector<int> ids;
  for (const auto& character : Game.Map.Events) ids.push_back(character->Key);
  return ids;
}

bool TKelgWorldScriptHost::EventStartPending(int eventId) const {
  const TKelgMapEvent* event = Event(eventId);
  return event != nullptr && event->StartPending;
}

void TKelgWorldScriptHost::ClearEventStartPending(int eventId) {
  if (TKelgMapEvent* event = Event(eventId)) event->StartPending = false;
}

bool TKelgWorldScriptHost::EventActive(int eventId) const {
  const TKelgMapEvent* event = Event(eventId);
  return event != nullptr && event->Active;
}

bool TKelgWorldScriptHost::EventStartedByKey(int eventId) const {
  const TKelgMapEvent* event = Event(eventId);
  return event != nullptr && event->StartedByKey;
}

const TKelEventScriptList* TKelgWorldScriptHost::EventPageScript(int eventId) const {
  const TKelgMapEvent* event = Event(eventId);
  return event != nullptr ? event->PageScript() : nullptr;
}

void TKelgWorldScriptHost::EndEventProcessing(int eventId) {
  if (TKelgMapEvent* event = Event(eventId)) {
    // The facing is updated before Processing is cleared.
    event->UpdateFacing();
    event->Processing = false;
  }
}

void TKelgWorldScriptHost::RefreshEvents() {
  for (const auto& character : Game.Map.Events) static_cast<TKelgMapEvent*>(character.get())->SelectPage();
}

const TKelEventScriptList* TKelgWorldScriptHost::AutoStartCommonEventScript() const {
  return Game.CommonEvents.AutoStartScript(Game.System);
}

bool TKelgWorldScriptHost::ForcedRouteUnfinished() const {
  for (int i = 0; i < Game.Map.CharacterCount(); ++i) {
    const TKelgCharacter& character = Game.Map.CharacterAt(i);
    // One character on a forced route that has not finished is enough to report an unfinished
    // route.
    if (character.RouteForced && !character.ForcedRouteDone) return true;
  }
  return false;
}

bool TKelgWorldScriptHost::VehicleTransitionBusy() const {
  return Game.Party.Boarding || Game.Party.Leaving || Game.Airship.Ascent > 0 || Game.Airship.Descent > 0;
}

bool TKelgWorldScriptHost::StopKeyHeld() const {
  // True only in test play, with input present and F10 held.
  return Program.Flags.IsTestPlay && Program.Input != nullptr && Program.Input->KeyHeld(Key::F10);
}

void TKelgWorldScriptHost::EndHeroRoute() { Game.Party.EndRoute(); }

int TKelgWorldScriptHost::EventPageId(int eventId) const {
  const TKelgMapEvent* event = Event(eventId);
  return event != nullptr ? event->PageId() : 0;
}

std::string TKelgWorldScriptHost::PlaceText(const TKelScriptPlace& place) const {
  std::string text;
  if (place.EventId != 0)
    text = MapFileName(Game.Party.MapId) + " event " + std::to_string(place.EventId);
  else if (place.CommonEventId != 0)
    text = std::string(kDataBaseFileName) + " common event " + std::to_string(place.CommonEventId);
  else if (place.TroopId != 0)
    text = std::string(kDataBaseFileName) + " troop " + std::to_string(place.TroopId);
  else
    text = "a common event or battle page (on " + MapFileName(Game.Party.MapId) + ")";
  if (place.Page != 0 && place.CommonEventId == 0) text += " page " + std::to_string(place.Page);
  return text + " line " + std::to_string(place.Line);
}

void TKelgWorldScriptHost::ReportUnknownCommand(int code, const TKelScriptPlace& place) {
  // Reports go out only in test play and only when a problem report exists.
  if (!Program.Flags.IsTestPlay || !Program.Folders.problems) return;
  // Said once per place, however often the line runs.
  Program.Folders.problems->ReportOnce("test play: " + PlaceText(place) + ": command code " + std::to_string(code) +
                                       " is unknown to the player; the line does nothing");
}

const TKelScriptPlace* TKelgWorldScriptHost::EnterScriptLine(const TKelScriptPlace* place) {
  const TKelScriptPlace* before = RunningLine;
  RunningLine = place;
  // In test play, the problem report's place follows the running line; a null place clears it with
  // an empty text.
  if (Program.Flags.IsTestPlay && Program.Folders.problems)
    Program.Folders.problems->SetPlace(place != nullptr ? PlaceText(*place) : std::string());
  return before;
}

TKelgCharacter* TKelgWorldScriptHost::ResolveCharacter(int reference, int runningEventId) {
  if (reference == kHeroReference) return &Game.Party;
  // 10002 gives vehicle 0 and 10004 gives vehicle 2.
  if (reference >= kHeroReference + 1 && reference <= kHeroReference + 3)
    return &Game.Map.Vehicle(reference - kHeroReference - 1);
  // 10005 stands for the running event; a key with no event gives null.
  return Event(reference == kThisEventReference ? runningEventId : reference);
}

int TKelgWorldScriptHost::PartyGold() const { return Game.PartyInfo.Gold(); }
void TKelgWorldScriptHost::SpendGold(int amount) { Game.PartyInfo.LoseGold(amount); }

void TKelgWorldScriptHost::RunInn() {
  if (auto* field = static_cast<TKelFieldScene*>(Program.Scenes[scField])) field->Inn();
}

bool TKelgWorldScriptHost::MapUnchangedSinceSave() const {
  // True when no map is loaded, or when the party's save count for the map equals the map's own.
  return Program.Map == nullptr || Game.Party.MapSaveCount == Program.Map->SaveCount;
}

void TKelgWorldScriptHost::CallSaveScreen() {
  if (auto* saveScreen = dynamic_cast<TKelSaveFileScene*>(Program.Scenes[scSaveFile])) {
    // The save screen is set to save and not to return to the menu before the scene id switches to
    // it.
    saveScreen->IsSaving = true;
    saveScreen->ReturnToMenu = false;
  }
  Game.System.SceneId = scSaveFile;
}

TKelBattleScene* TKelgWorldScriptHost::RunningBattle() const {
  auto* battle = dynamic_cast<TKelBattleScene*>(Program.Scenes[scBattle]);
  // A battle counts only once started and while the scene id is the battle's; otherwise null, so
  // the battle commands do nothing.
  return battle != nullptr && battle->Started && Game.System.SceneId == scBattle ? battle : nullptr;
}

void TKelgWorldScriptHost::ChangeBattleBackdrop(const std::string& name) {
  TKelBattleScene* battle = RunningBattle();
  if (battle == nullptr) return;
  battle->BackdropName = name;
  battle->LoadBackdrop();
}

void TKelgWorldScriptHost::EndBattle(int result) {
  if (TKelBattleScene* battle = RunningBattle()) battle->EndBattle(result);
}

void TKelgWorldScriptHost::PlayMovie(const std::string& name, int x, int y, int width, int height) {
  // A missing movie is reported by the look-up; one that cannot play, here.
  const std::string path = FindAsset(Program.Folders, name, "Movie", kMovieExtensions);
  // Nothing plays without a found path or a draw object, but input is still polled afterwards.
  if (!path.empty() && Program.Draw != nullptr) {
    // The sound track lives on the stack for the length of the PlayMovie call.
    TMelvoxMovieSound sound;
    try {
      // The rectangle's right and bottom edges are x + width and y + height.
      Program.Draw->PlayMovie(path, name, {x, y, x + width, y + height}, &sound);
    } catch (const EVantraMovieError& error) {
      if (Program.Folders.problems) Program.Folders.problems->ReportOnce("movie \"" + path + "\" skipped: " + error.what());
    }
  }
  if (Program.Input != nullptr) Program.Input->Poll();
}

const TKelEventScriptList& TKelgWorldScriptHost::MapEventPageScript(int eventId, int pageId) const {
  // Without a loaded map, this throws EKelInvalid instead of returning a script.
  if (Program.Map == nullptr) throw EKelInvalid("Invalid Event!");
  return Program.Map->Events.ById(eventId).Pages.ById(pageId).Lines;
}

void TKelgWorldScriptHost::EraseEvent(int eventId) {
  if (TKelgMapEvent* event = Event(eventId)) event->Active = false;
}

void TKelgWorldScriptHost::StopAllMovement() {
  for (int i = 0; i < Game.Map.CharacterCount(); ++i) Game.Map.CharacterAt(i).EndRoute();
}

int TKelgWorldScriptHost::HeroVehicle() const { return Game.Party.VehicleType; }

void TKelgWorldScriptHost::RefreshHeroGraphic() { Game.Party.RefreshGraphic(); }

void TKelgWorldScriptHost::CheckGameOver() {
  if (auto* field = static_cast<TKelFieldScene*>(Program.Scenes[scField])) field->CheckGameOver();
}

void TKelgWorldScriptHost::FadeOutScene(double step) {
  // Fades the battle scene while in battle, and otherwise the field scene.
  TKelScene* scene = Program.Scenes[Game.System.SceneId == scBattle ? scBattle : scField];
  if (scene != nullptr) scene->FadeOut(step);
}

void TKelgWorldScriptHost::RestartGame() {
  if (Program.Draw != nullptr) Program.Draw->RaiseReset();
  // The throw unwinds out of the running script, after the draw object has been asked to reset.
  throw EVantraDrawReset();
}
