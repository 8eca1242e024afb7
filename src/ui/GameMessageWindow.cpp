/*
 * Shows a message page in the window, typing it a unit at a time, then takes a choice, a number or
 * a key to close. Open places the window and clears it. AddLine and AddChoice store lines with \N,
 * \V and \_ already expanded, and every other backslash code stays in the line for TypeText to act
 * on as it types. Update runs each frame: it waits for the window to open, for WaitCounter to run
 * out and for a key when \! asked for one, then types. Once every line is out, it hands input to
 * AnswerChoice or AnswerNumber. Draw adds the number digits, the face, the blinking down arrow and
 * the gold window over the base window.
 */
#include "ui/GameMessageWindow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "data/CodePage.h"
#include "ui/GameFont.h"

namespace {

// The OpenStep value at which the window counts as fully open.
constexpr int kOpenDone = 8;
constexpr int kLineHeight = 16;
constexpr int kTextLeft = 8;
constexpr int kFaceTextLeft = 80;
// Both limits end text at the same place, because 8 + 298 and 80 + 226 are each 306.
constexpr int kTextRightLimit = 298;
constexpr int kFaceTextRightLimit = 226;
// These are the frame counts set by \. and \| respectively.
constexpr int kShortPause = 15;
constexpr int kLongPause = 60;
// \C accepts colours 0–19 only, and \S clamps its speed to 1–20.
constexpr int kColorCount = 20;
constexpr int kMaxSpeed = 20;
// Nine digits always fit the 32-bit variable the number is stored in.
constexpr int kMaxNumberDigits = 9;
// The down arrow shows for 20 frames and hides for 20.
constexpr int kArrowBlinkFrames = 20;

bool IsLead(char c) { return GameCodePage().IsLead(static_cast<std::uint8_t>(c)); }

// The number in "[n]" starting at pos (pos at '['): the longest leading part
// that reads as an integer, −1 when none; pos ends past the ']'.
int ReadBracketNumber(const std::string& text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '[') return -1;
  ++pos;
  std::string digits;
  while (pos < text.size() && text[pos] != ']') digits += text[pos++];
  if (pos < text.size()) ++pos;  // the ']'
  // Shortens the text until a prefix parses completely. For example, "12a" gives 12, "x" gives −1,
  // and 99999999999, too large for int, is cut to 999999999.
  int value = -1;
  for (std::size_t length = digits.size(); length > 0; --length) {
    int parsed = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + length, parsed);
    if (ec == std::errc() && ptr == digits.data() + length) {
      value = parsed;
      break;
    }
  }
  return value;
}

}  // namespace

// Returns the oldest message first, or an empty string when the pool is empty.
std::string TKelMessagePool::Take() {
  if (Entries.empty()) return {};
  std::string first = std::move(Entries.front());
  Entries.pop_front();
  return first;
}

TKelMessageWindow::TKelMessageWindow(const TKelWindowServices& services, TKelMessageContext& context)
    : TKelWindow(services), GoldWindow(services, context.GoldSource()), Context(context) {}

void TKelMessageWindow::Open() {
  // A page that starts while the window closes takes it back: closing on
  // would drop the page's lines with the window.
  const bool closing = Exists() && CloseStep != 0;
  // Off the map the window is always at the bottom, at y 160, which is the same as Position 2 (2 ×
  // 80).
  if (!Context.OnMap()) {
    Position = 2;
    Setup(0, 160, 320, 80, false);
  } else {
    Position = std::clamp(Context.MessagePosition(), 0, 2);
    if (Context.MessageAutoPosition()) {
      // A hero at screen y up to 112 puts the window at the bottom, and one below 151 puts it at
      // the top; in between, the chosen position stays.
      const int heroY = Context.HeroScreenY();
      if (heroY <= 112) Position = 2;
      else if (heroY > 151) Position = 0;
    }
    // The last argument is true only on the first opening since the last Release.
    Setup(0, Position * 80, 320, 80, !OpenedBefore);
    OpenedBefore = true;
    if (Context.MessageTransparent()) {
      // Transparent windows clear both sheets to index 0 so that none of the skin shows.
      WindowSheet.FillRect(WindowSheet.GetBounds(), 0);
      BackSheet.FillRect(BackSheet.GetBounds(), 0);
      WindowSheet.Transparent = true;
    }
  }
  if (closing) {
    OpenStep = kOpenDone;
    CloseStep = 0;
  }
  // Every page starts from scratch: one column, colour 0, speed 1, and no choice, number or gold
  // check pending.
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  MarginX = 14;
  // A margin of 14 on each side of the 320-pixel width leaves 292 for an item.
  ItemWidth = Width - 28;
  LineIndex = CharPos = TextX = Color = WaitCounter = 0;
  Speed = 1;
  WaitForKey = AutoClose = false;
  CancelChoice = 0;
  ResultTarget = nullptr;
  NumberValue = 0;
  NumberDigits = NumberVariable = 0;
  GoldCheck = false;
  Price = 0;
}

std::string TKelMessageWindow::Expand(const std::string& text) const {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    // A lead byte and its trail are copied together, because in Shift-JIS a trail byte can equal
    // '\'.
    if (IsLead(c) && pos + 1 < text.size()) {
      out.append(text, pos, 2);
      pos += 2;
      continue;
    }
    if (c != '\\' || pos + 1 >= text.size()) {
      out += c;
      ++pos;
      continue;
    }
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 1])));
    if (code == 'N' || code == 'V') {
      pos += 2;
      // An \N or \V without a readable number passes −1 to the context.
      const int n = ReadBracketNumber(text, pos);
      out += code == 'N' ? Context.HeroName(n) : std::to_string(Context.Variable(n));
    } else if (code == '_') {
      // \_ becomes the byte 0x01, which TypeText draws but counts as 3 pixels narrower.
      out += '\x01';
      pos += 2;
    } else {
      // Every other code stays for the typing, \\ as its two bytes.
      out.append(text, pos, 2);
      pos += 2;
    }
  }
  return out;
}

void TKelMessageWindow::AddLine(const std::string& text) {
  // Lines past kMaxLines are dropped silently.
  if (LineCount() >= kMaxLines) return;
  // A first line that opens with \$ shows the gold window at once, before typing reaches the code.
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();
  Lines.push_back(Expand(text));
}

void TKelMessageWindow::AddChoice(const std::string& text) {
  // Choices start below the lines that come before the first one; after two lines, MarginY is 2 ×
  // 16 + 8 = 40.
  if (ItemCount == 0) MarginY = LineCount() * kLineHeight + 8;
  // The two spaces indent the choice text by 12 pixels, at 6 pixels a byte.
  AddLine("  " + text);
  ++ItemCount;
}

void TKelMessageWindow::ShowGold() {
  if (!Context.OnMap()) return;
  // An open gold window that is not closing is left as it is.
  if (GoldWindow.Exists() && GoldWindow.CloseStep == 0) return;
  // A close that has only just begun is undone by releasing the window and setting it up again,
  // this time with false as the last argument.
  const bool closingJustBegun = GoldWindow.CloseStep == 1;
  if (closingJustBegun) GoldWindow.Release();
  // At 232 + 88 = 320 it ends at the right edge. It sits at y 208 when the message is at the top
  // and at y 0 otherwise.
  GoldWindow.SetupAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, !closingJustBegun);
}

// Holding Shift in test play types each line in a single frame.
bool TKelMessageWindow::Instant() const { return Context.TestPlay() && Services.Input.Pressed(ibShift); }

int TKelMessageWindow::FaceOffset() const {
  return Context.FaceShown() && !Context.FaceRight() ? kFaceTextLeft : kTextLeft;
}

// One control code at CharPos; true when typing goes on in this frame.
bool TKelMessageWindow::HandleControlCode(const std::string& line, bool& instant) {
  if (static_cast<std::size_t>(CharPos) + 1 >= line.size()) {
    ++CharPos;  // a backslash ending the line is skipped
    return true;
  }
  const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(line[CharPos + 1])));
  // \C and \S take a bracket number, and CharPos jumps past the ']'. A \C outside 0–19 is ignored,
  // and \S with no number (−1) becomes speed 1.
  if (code == 'C' || code == 'S') {
    std::size_t pos = static_cast<std::size_t>(CharPos) + 2;
    const int n = ReadBracketNumber(line, pos);
    CharPos = static_cast<int>(pos);
    if (code == 'C' && n >= 0 && n < kColorCount) Color = n;
    if (code == 'S') Speed = std::clamp(n, 1, kMaxSpeed);
    return true;
  }
  switch (code) {
    case '$': ShowGold(); break;
    case '!': WaitForKey = true; break;
    case '.': if (!instant) WaitCounter = std::max(WaitCounter, kShortPause); break;
    case '|': if (!instant) WaitCounter = std::max(WaitCounter, kLongPause); break;
    case '>': instant = true; break;
    case '<': instant = false; break;
    case '^': AutoClose = true; break;
    default: break;  // unknown codes are skipped
  }
  // Every other code is two bytes long.
  CharPos += 2;
  // Restarts the arrow blink from its visible half.
  if (WaitForKey) FrameCounter = 0;
  // When typing instantly, codes never end the frame. Otherwise the frame ends here with a wait of
  // at least Speed − 1 frames: none at speed 1, four at speed 5.
  if (instant) return true;
  WaitCounter = std::max(WaitCounter, Speed - 1);
  return false;
}

void TKelMessageWindow::TypeText(bool& instant) {
  for (;;) {
    if (LineIndex >= LineCount()) return;
    const std::string& line = Lines[LineIndex];
    // Instant is chosen anew at the start of each line, so \> and \< only change it within the
    // line.
    if (CharPos == 0) instant = Instant();
    while (static_cast<std::size_t>(CharPos) < line.size() && line[CharPos] == '\\') {
      // For \\, the first backslash is skipped and the loop is left, so the second one is printed
      // as text.
      if (static_cast<std::size_t>(CharPos) + 1 < line.size() && line[CharPos + 1] == '\\') {
        ++CharPos;  // \\ prints the second backslash like any character
        break;
      }
      if (!HandleControlCode(line, instant)) return;
    }
    int length = 0;
    if (static_cast<std::size_t>(CharPos) < line.size()) {
      const std::size_t left = line.size() - static_cast<std::size_t>(CharPos);
      const char c = line[CharPos];
      // A lead byte or a '$' is typed together with its next byte as one unit. At speed 1, two
      // plain single bytes go out together unless the second is a backslash, a '$' or a lead byte.
      if ((IsLead(c) || c == '$') && left >= 2) length = 2;
      else if (Speed == 1 && left >= 2 && line[CharPos + 1] != '\\' && line[CharPos + 1] != '$' &&
               !IsLead(line[CharPos + 1]))
        length = 2;
      else length = 1;
      const std::string unit = line.substr(static_cast<std::size_t>(CharPos), static_cast<std::size_t>(length));
      const bool face = Context.FaceShown();
      // Text past the limit is not drawn, but it still advances TextX.
      if (TextX <= (face ? kFaceTextRightLimit : kTextRightLimit))
        DrawText(TextX + FaceOffset(), LineIndex * kLineHeight + 8, true, Color, unit);
      CharPos += length;
      // Each byte takes six pixels, except that "$$" counts as one width and each 0x01 takes back
      // 3; "a" followed by 0x01 advances 9.
      TextX += 6 * length - (unit == "$$" ? 6 : 0) - 3 * static_cast<int>(std::count(unit.begin(), unit.end(), '\x01'));
    }
    if (static_cast<std::size_t>(CharPos) >= line.size()) {
      CharPos = TextX = 0;
      ++LineIndex;
    }
    if (LineIndex < LineCount()) {
      // Instant typing goes on to the next unit in the same frame.
      if (instant) continue;
      // At speed 2 or more a unit waits length × Speed / 2 frames, so one byte at speed 5 waits 2.
      if (Speed >= 2 && length > 0) WaitCounter = std::max(WaitCounter, length * Speed / 2);
      if (length > 0) return;
      continue;  // a line of codes only: go straight on
    }
    FinishText();
    return;
  }
}

void TKelMessageWindow::FinishText() {
  FrameCounter = 0;
  // Choices become active here, with their area narrowed when a face is shown: MarginX is 86 when
  // the face is on the left and 14 when it is on the right.
  if (ItemCount > 0) {
    if (Context.FaceShown()) {
      ItemWidth = Width - 100;
      MarginX = Context.FaceRight() ? 14 : 86;
    }
    SetActive(true);
  }
  // This one frame's wait means the next Update returns before reading any key.
  WaitCounter = 1;
}

void TKelMessageWindow::AnswerChoice() {
  const TMultiInput& input = Services.Input;
  if (input.Triggered(ibDecide)) {
    // With a gold check, the first choice is refused with the buzzer while the party has less than
    // Price, and the window stays open.
    if (GoldCheck && Index == 0 && Context.PartyGold() < Price) {
      Context.PlaySound(TKelMessageSound::Buzzer);
      return;
    }
    Context.PlaySound(TKelMessageSound::Decision);
    if (ResultTarget) ResultTarget(Index);
    Close();
  } else if (input.Triggered(ibCancel) && CancelChoice != 0) {
    Context.PlaySound(TKelMessageSound::Cancel);
    if (ResultTarget) ResultTarget(CancelChoice - 1);
    Close();
  }
}

void TKelMessageWindow::AnswerNumber() {
  const TMultiInput& input = Services.Input;
  // Index is the cursor's digit counted from the left, so place is 10 to the power of the digits
  // to its right. With 3 digits, Index 0 gives 100, and Up on 457 makes 557.
  const int digits = std::clamp(NumberDigits, 1, kMaxNumberDigits);
  std::int64_t place = 1;
  for (int i = Index + 1; i < digits; ++i) place *= 10;
  const int digit = static_cast<int>((NumberValue / place) % 10);
  int changed = digit;
  // Up and Down wrap within 0–9, and when both repeat, Down's result wins.
  if (input.Repeated(ibUp)) changed = (digit + 1) % 10;
  if (input.Repeated(ibDown)) changed = (digit + 9) % 10;
  if (changed != digit) {
    NumberValue += (changed - digit) * place;
    Services.Sound.PlayCursorSound();
  }
  if (input.Triggered(ibDecide)) {
    Context.PlaySound(TKelMessageSound::Decision);
    Context.SetVariable(NumberVariable, static_cast<std::int32_t>(NumberValue));
    Close();
  }
}

void TKelMessageWindow::Update() {
  // The base window and the gold window keep animating while typing waits.
  TKelWindow::Update();
  GoldWindow.Update();
  if (OpenStep != kOpenDone) return;
  if (WaitCounter > 0) {
    --WaitCounter;
    return;
  }
  const TMultiInput& input = Services.Input;
  // The key that ends a \! wait also lets typing go on in this same frame.
  if (WaitForKey) {
    if (!input.Triggered(ibDecide) && !input.Triggered(ibCancel)) return;
    WaitForKey = false;
  }
  bool instant = Instant();
  if (LineIndex < LineCount()) {
    TypeText(instant);
    return;
  }
  // Once the text is out, a number input turns the window into one column per digit, 12 pixels
  // apart, below the lines.
  if (!Active && NumberDigits > 0) {
    NumberDigits = std::min(NumberDigits, kMaxNumberDigits);
    Columns = ItemCount = NumberDigits;
    MarginX = Context.FaceShown() ? (Context.FaceRight() ? 20 : 92) : 20;
    MarginY = LineCount() * kLineHeight + 8;
    ColumnWidth = 12;
    ItemWidth = 6;
    SetActive(true);
  }
  // Without a choice or a number, the page closes on decide, on cancel, or by itself after \^.
  if (!Active) {
    if (AutoClose || input.Triggered(ibDecide) || input.Triggered(ibCancel)) Close();
  } else if (NumberDigits == 0) {
    AnswerChoice();
  } else {
    AnswerNumber();
  }
}

void TKelMessageWindow::Draw(TVantraBoard& target) {
  if (Exists() && Active && NumberDigits > 0) {
    char digits[32];
    // The value is zero-padded to the digit count, so 3 digits of 7 print "007". Only the cursor's
    // item is cleared and composed again.
    std::snprintf(digits, sizeof digits, "%.*lld", NumberDigits, static_cast<long long>(NumberValue));
    ContentSheet.FillRect(GetItemRect(Index), 0);
    for (int i = 0; i < NumberDigits; ++i)
      DrawText(12 * i + MarginX, LineIndex * kLineHeight + 8, true, 0, std::string(1, digits[i]));
    ComposeItem(Index, true);
  }
  TKelWindow::Draw(target);
  if (!Exists()) return;
  // The face is drawn only once the window is ready, 16 pixels in from the left or at X + 256 on
  // the right.
  if (IsReady() && Context.FaceShown()) {
    TVantraSheet& face = Context.FaceSheet();
    target.Draw(Context.FaceRight() ? X + 256 : X + 16, Y + 16, face.GetBounds(), face);
  }
  const bool textDone = LineIndex >= LineCount() || WaitForKey;
  // The arrow blinks 20 frames on and 20 off, only while the text is done or a key is awaited, and
  // never for choices, numbers or \^ pages.
  if (!Active && NumberDigits == 0 && (FrameCounter / kArrowBlinkFrames) % 2 == 0 && textDone && !AutoClose)
    Services.SystemGraphic.DrawDownArrow(target, X + Width / 2 - 8, Y + Height - 8);
  GoldWindow.Draw(target);
}

void TKelMessageWindow::Close() {
  GoldWindow.Close();
  TKelWindow::Close();
  // In battle, Release follows the close straight away.
  if (Context.InBattle()) Release();
}

void TKelMessageWindow::Release() {
  Lines.clear();
  GoldWindow.Release();
  // So the next Open passes true to Setup again.
  OpenedBefore = false;
  TKelWindow::Release();
}
