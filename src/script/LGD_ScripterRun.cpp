// The per-frame run rules of the three interpreters.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/LD_DataBase.h"
#include "script/LGD_Scripter.h"
#include "shell/MultiInput.h"
#include "state/LGD_System.h"
#include "ui/GameMessageWindow.h"

namespace {

// The common event whose script the host handed over, for reports; 0 when
// none holds it.
int CommonEventIdOf(const TKelDataBase& dataBase, const TKelEventScriptList& script) {
  // Matched by the address of the script list, not its content, so only a list held by the
  // database itself is found.
  for (int i = 0; i < dataBase.KelCommonEvent.Count(); ++i)
    if (&dataBase.KelCommonEvent.ItemAt(i)->Lines == &script) return dataBase.KelCommonEvent.ItemAt(i)->Key;
  return 0;
}

}  // namespace

// ---- TKelgScripter ---------------------------------------------------------

void TKelgScripter::UpdateFrame() {
  const TKelScriptServices& services = Services();
  // At most kMaxLinesPerFrame steps per frame; each check below either ends this frame or lets one
  // more line run.
  for (int lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    // A pending wait uses up the whole frame, one frame per call.
    if (WaitFrames > 0) {
      WaitFrames -= 1;
      return;
    }
    // The stop key closes an open message, ends the hero's route and ends the script, and the
    // frame ends even when nothing was running.
    if (services.Host.StopKeyHeld()) {
      if (IsRunning()) {
        if (MessageWindowOpen()) services.Message.Close();
        services.Host.EndHeroRoute();
        EndScript();
      }
      return;
    }
    // Queued pages are shown before any script line runs.
    if (services.Pool.Count() > 0) {
      DrainMessagePool();
      return;
    }
    if (!IsRunning()) {
      StartPendingScripts();
      if (!IsRunning()) return;
    }
    // An open message blocks the script until it starts closing.
    if (MessageWindowOpen() && !MessageWindowClosing()) return;
    if (services.Host.VehicleTransitionBusy()) return;
    if (!Step()) return;
    if (SceneChangeRequested()) return;
  }
}

bool TKelgScripter::DrainMessagePool() {
  TKelMessageWindow& window = Services().Message;
  TKelMessagePool& pool = Services().Pool;
  // Only a window that has just begun closing may take the next page.
  if (window.Exists() && window.CloseStep != 1) return false;
  OpenMessagePage(false);
  // An empty entry breaks the page only when lines are already on it: with a pool of empty, A,
  // empty, B, the first empty is skipped, A is added, and B waits for the next page.
  while (pool.Count() > 0 && window.LineCount() < TKelMessageWindow::kMaxLines) {
    const std::string entry = pool.Take();
    if (!entry.empty()) window.AddLine(entry);
    else if (window.LineCount() > 0) break;  // a page break
  }
  // Nothing was added, so the window is closed and no wait is set.
  if (window.LineCount() == 0) {
    window.Close();
    return false;
  }
  WaitingMessage = 1;
  return true;
}

void TKelgScripter::StartPendingScripts() {
  TKelScriptHost& host = Services().Host;
  // An autostart common event is pushed first with event number 0; a map event found below is
  // pushed on top of it in the same call.
  if (const TKelEventScriptList* common = host.AutoStartCommonEventScript()) {
    PushFrame(0, *common).CommonEventId = CommonEventIdOf(Services().DataBase, *common);
    ClearFace();
  }
  for (const int id : host.MapEventIds()) {
    if (!host.EventStartPending(id)) continue;
    // The pending flag is cleared before the other checks, so a request that fails them is
    // dropped, not retried.
    host.ClearEventStartPending(id);
    if (!host.EventActive(id)) continue;  // an erased event's request is dropped
    const TKelEventScriptList* script = host.EventPageScript(id);
    if (script == nullptr) continue;
    PushFrame(id, *script, host.EventStartedByKey(id)).Page = host.EventPageId(id);
    ClearFace();
    // At most one map event starts per call.
    return;
  }
}

void TKelgScripter::DumpState(nlohmann::json& state) const { state["Interpreter"]["Frames"] = Depth(); }

// ---- TKelgRegularScripter ---------------------------------------------------

void TKelgRegularScripter::EndScript() {
  if (Frames.Count() >= 2) {
    TKelgBaseScripter::EndScript();
    return;
  }
  // A parallel script starts over from its first line.
  if (TKelgScriptData* bottom = TopFrame()) bottom->LineIndex = 0;
}

void TKelgRegularScripter::UpdateParallel() {
  TKelScriptHost& host = Services().Host;
  for (int lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      WaitFrames -= 1;
      return;
    }
    // WaitingMessage is kept while the window stays open and cleared as soon as it is not.
    if (WaitingMessage != 0 && MessageWindowOpen()) return;
    WaitingMessage = 0;
    if (!Step() || !IsRunning()) return;
    const TKelgScriptData* top = TopFrame();
    // Stops once the top frame's event is no longer active.
    if (top->EventId != 0 && !host.EventActive(top->EventId)) return;
    if (SceneChangeRequested()) return;
    // Once through per frame at most.
    if (Frames.Count() == 1 && top->LineIndex == 0) return;
  }
}

// ---- TKelgBattleScripter ----------------------------------------------------

void TKelgBattleScripter::Clear() {
  // The base clear is followed by zeroing every entry of PageRun.
  TKelgBaseScripter::Clear();
  ResetPageRun();
}

void TKelgBattleScripter::ResetPageRun() { std::fill(PageRun.begin(), PageRun.end(), 0); }

void TKelgBattleScripter::EndScript() {
  TKelgBaseScripter::EndScript();
  // Input is flushed after the script ends.
  Services().Input.Flush();
}

void TKelgBattleScripter::UpdateBattle() {
  // Same order as UpdateParallel, without the event, scene and once-through checks.
  for (int lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      WaitFrames -= 1;
      return;
    }
    if (WaitingMessage != 0 && MessageWindowOpen()) return;
    WaitingMessage = 0;
    if (!Step()) return;
  }
}
