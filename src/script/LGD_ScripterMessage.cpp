// Messages, choices, number input, the inn and key input.

#include <algorithm>
#include <string>

#include "data/LD_DataBase.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/MultiInput.h"
#include "state/LGD_System.h"
#include "ui/GameMessageWindow.h"

namespace {

[[maybe_unused]] constexpr std::int32_t kShowMessage = 10110;
// Lines with this code directly after a message are further lines of it; ShowMessage consumes all
// of them.
constexpr std::int32_t kMessageContinuation = 20110;
// Codes of the two prompts that ShowMessage may pull onto its own page, and of each branch line
// under a choice block.
constexpr std::int32_t kShowChoices = 10140;
constexpr std::int32_t kChoiceBranch = 20140;
constexpr std::int32_t kInputNumber = 10150;
// A branch line with an index above 3 ends the list of offered choices, though CountChoiceLines
// still counts it.
constexpr int kLastChoiceIndex = 3;
// A cancel choice outside 0..5 is stored as 0.
constexpr int kMaxCancelChoice = 5;
// Nine digits always fit the variables' 32-bit range.
constexpr int kMaxNumberDigits = 9;
// Vocabulary entry whose text follows the price in the inn prompt.
constexpr int kCurrencyUnit = 95;
// Values written into the branch slot by Inn and handed to RunBranchLine by InnBranchStay and
// InnBranchLeave.
constexpr std::uint8_t kInnStay = 0;
constexpr std::uint8_t kInnLeave = 1;

// Branch lines of the choice block starting at `from`, the cancel branch included.
int CountChoiceLines(const TKelgScriptData& frame, int from, int indent) {
  // Deeper lines, the bodies of branches, are skipped; counting stops at the first shallower line
  // or the first same-indent line that is not a branch. Branch, body, branch, then another command
  // at the same indent gives 2.
  int count = 0;
  for (int i = from; i < frame.Lines.Count(); ++i) {
    const TKelEventScriptLine& line = frame.Lines.Line(i);
    if (line.Indent < indent) break;
    if (line.Indent != indent) continue;
    if (line.Code != kChoiceBranch) break;
    count += 1;
  }
  return count;
}

// A page of its own unless the window is up and not closing (then the
// prompt joins the message just shown).
void JoinOrOpenPage(TKelgBaseScripter& scripter) {
  const TKelMessageWindow& window = scripter.Services().Message;
  // A nonzero CloseStep means the window is closing, so a fresh page is opened instead of joining
  // it.
  if (!window.Exists() || window.CloseStep != 0) scripter.OpenMessagePage(true);
}

}  // namespace

void ShowMessage(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelMessageWindow& window = scripter.Services().Message;
  scripter.OpenMessagePage(true);
  window.AddLine(line.Text);
  // Each continuation line is added and LineIndex moves past it, so LineIndex ends on the first
  // line after the whole message.
  while (frame.LineIndex < frame.Lines.Count() && frame.Lines.Line(frame.LineIndex).Code == kMessageContinuation) {
    window.AddLine(frame.Lines.Line(frame.LineIndex).Text);
    frame.LineIndex += 1;
  }
  scripter.WaitingMessage = 1;

  // A prompt right after the message shares its page when it fits.
  if (frame.LineIndex >= frame.Lines.Count()) return;
  const TKelEventScriptLine& next = frame.Lines.Line(frame.LineIndex);
  if (next.Code == kShowChoices) {
    const int choices = CountChoiceLines(frame, frame.LineIndex + 1, next.Indent);
    // Choices that would overflow the page are left for their own step, where ShowChoices opens a
    // page of its own.
    if (choices + window.LineCount() > TKelMessageWindow::kMaxLines) return;
    // LineIndex must move past the choices line first, since ShowChoices reads its branch lines
    // from LineIndex onward.
    frame.LineIndex += 1;
    ShowChoices(scripter, frame, next);
  } else if (next.Code == kInputNumber && window.LineCount() < TKelMessageWindow::kMaxLines) {
    frame.LineIndex += 1;
    InputNumber(scripter, frame, next);
  }
}

void MessageOptions(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgSystem& system = scripter.Services().System;
  system.MessageTransparent = line.Param(0);
  // Position is clamped to 0..2 and the two flags become 0 or 1; transparency is stored as given.
  system.MessagePosition = std::clamp(line.Param(1), 0, 2);
  system.MessageAutoPosition = line.Param(2) != 0 ? 1 : 0;
  system.MessageEventsMove = line.Param(3) != 0 ? 1 : 0;
}

void SelectFace(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelgSystem& system = scripter.Services().System;
  system.FaceName = line.Text;
  system.FaceIndex = line.Param(0);
  system.FaceRight = line.Param(1) != 0 ? 1 : 0;
  system.FaceFlipped = line.Param(2) != 0 ? 1 : 0;
  // Called after all four face fields are set, so the refresh sees them together.
  system.RefreshFace();
}

void ShowChoices(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  TKelMessageWindow& window = scripter.Services().Message;
  // Fails on an impossible indent before anything is shown.
  frame.BranchSlot(line.Indent);
  JoinOrOpenPage(scripter);
  const int cancel = line.Param(0);
  window.CancelChoice = cancel >= 0 && cancel <= kMaxCancelChoice ? cancel : 0;
  for (int i = frame.LineIndex; i < frame.Lines.Count(); ++i) {
    const TKelEventScriptLine& choice = frame.Lines.Line(i);
    if (choice.Indent < line.Indent) break;
    if (choice.Indent != line.Indent) continue;
    // Branches are added in order until one has an index above 3 or the block ends; deeper lines
    // between them are skipped.
    if (choice.Code != kChoiceBranch || choice.Param(0) > kLastChoiceIndex) break;
    window.AddChoice(choice.Text);
  }
  scripter.WaitingMessage = 1;
  // The window's answer goes to the branch slot of this indent; each ChoiceBranch then hands its
  // own index to RunBranchLine.
  window.ResultTarget = scripter.BranchTarget(frame, line.Indent);
}

void ChoiceBranch(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, line.Param(0));
}

void InputNumber(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  TKelMessageWindow& window = scripter.Services().Message;
  JoinOrOpenPage(scripter);
  // No digits asked for: the page stays a plain message.
  window.NumberDigits = std::clamp(line.Param(0), 0, kMaxNumberDigits);
  // The entered number is kept in the variable named by parameter 1.
  window.NumberVariable = line.Param(1);
  scripter.WaitingMessage = 1;
}

void Inn(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  const TKelScriptServices& services = scripter.Services();
  TKelMessageWindow& window = services.Message;
  std::uint8_t& slot = frame.BranchSlot(line.Indent);
  // A negative price counts as 0, so a price of -10 is a free stay with no prompt.
  const int price = std::max(line.Param(1), 0);
  TKelVocabulary::TInnMessages texts{};
  if (price > 0 && !services.DataBase.KelVocabulary.InnMessages(line.Param(0), texts)) {
    // No texts to offer: the guest leaves without paying.
    slot = kInnLeave;
    return;
  }
  // Recorded before the free case returns, so paid and free stays both carry the frame's key,
  // serial, indent and price.
  scripter.Inn = {true, frame.Key, frame.Serial, line.Indent, price};
  if (price == 0) {
    // Free: no prompt, the stay happens at the next step.
    slot = kInnStay;
    return;
  }
  // Only an explicit stay pays, whatever ends the prompt.
  slot = kInnLeave;
  scripter.OpenMessagePage(true);
  const std::string& currency = services.DataBase.KelVocabulary.Text(kCurrencyUnit);
  // First line: text 0, the price with the currency text, then text 1; text 2 adds a line only
  // when it is not empty.
  window.AddLine("\\$" + *texts[0] + "\x01" + std::to_string(price) + currency + *texts[1]);
  if (!texts[2]->empty()) window.AddLine(*texts[2]);
  const bool affordable = services.Host.PartyGold() >= price;
  // The stay choice gets a different colour prefix when the party's gold is below the price; the
  // leave choice always gets the first one.
  window.AddChoice((affordable ? "\\C[0]" : "\\C[3]") + *texts[3]);
  window.AddChoice("\\C[0]" + *texts[4]);
  // Cancel is set to 2, and GoldCheck with Price hands the price to the window.
  window.CancelChoice = 2;
  window.GoldCheck = true;
  window.Price = price;
  scripter.WaitingMessage = 1;
  window.ResultTarget = scripter.BranchTarget(frame, line.Indent);
}

void InnBranchStay(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, kInnStay);
}

void InnBranchLeave(TKelgBaseScripter& scripter, TKelgScriptData& frame, const TKelEventScriptLine& line) {
  scripter.RunBranchLine(frame, line, kInnLeave);
}

void KeyInput(TKelgBaseScripter& scripter, TKelgScriptData&, const TKelEventScriptLine& line) {
  const TKelScriptServices& services = scripter.Services();
  scripter.KeyVariable = line.Param(0);
  // The three flags become 0 or 1; parameter 1 decides between waiting for a press and reading the
  // keys at once.
  scripter.KeyDirections = line.Param(2) != 0 ? 1 : 0;
  scripter.KeyDecision = line.Param(3) != 0 ? 1 : 0;
  scripter.KeyCancel = line.Param(4) != 0 ? 1 : 0;
  if (line.Param(1) != 0) {
    scripter.WaitingKey = 1;
    // A key already down when the command ran is not a new press.
    services.Input.Poll();
    return;
  }
  // Without waiting, the current key state is stored at once and the host then refreshes its
  // events.
  services.System.SetVariable(scripter.KeyVariable, scripter.ReadKey(false));
  services.Host.RefreshEvents();
}
