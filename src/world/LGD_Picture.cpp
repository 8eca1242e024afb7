/*
 * Keeps twenty pictures drawn above the map, each easing its position, zoom, transparency, tint
 * and effect power towards targets over a count of frames. Show makes the current and target
 * values equal and loads the file through the owning list's LoadSheet. Move sets new targets and a
 * frame count. Update moves each value a 1/(frames left + 1) share of the gap per frame. Draw
 * hands the result to the board's zoom, rotate or wave drawing, together with the screen's flash
 * and shake. The list holds keys 1..20, gives each item itself as Owner, and reloads every sheet
 * after a save is read.
 */
#include "world/LGD_Picture.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "data/StreamUtils.h"
#include "shell/Assets.h"
#include "shell/StateText.h"
#include "world/LGD_Screen.h"

namespace {

// One full turn in angle units; angles and wave phases are masked with kTurn - 1 to stay within
// 0..255.
constexpr int kTurn = 256;
constexpr int kWavePeriod = 32;
// The wave phase advances 8 units per frame, so a wave completes a full cycle every 32 frames.
constexpr int kWavePhaseStep = 8;
// The drawn wave amplitude is EffectPower times this; for example, power 5 gives 20.
constexpr int kWaveAmplitudePerPower = 4;
constexpr int kOpaque = 255;

// Whole turns are dropped so that the angle cannot grow without end in long
// play; a positive angle stays above 0 (a negative one below), so a picture
// told to stop on an exact turn still completes one more, as it always did.
double WithoutWholeTurns(double angle) {
  // An angle within one turn, including exactly 256, is returned as is; a NaN also passes, since
  // the comparison is false. Examples: 300 gives 44, -300 gives -44, and 512 gives 256.
  if (!(std::abs(angle) > kTurn)) return angle;
  const double rest = std::fmod(angle, kTurn);
  if (rest != 0) return rest;
  return angle > 0 ? kTurn : -kTurn;
}

// Far outside the view either way, and small enough for the drawing's sums.
int ClampToScreenRange(std::int64_t value) {
  // 1 << 20 is 1048576 pixels.
  constexpr std::int64_t kFar = 1 << 20;
  return static_cast<int>(std::clamp(value, -kFar, kFar));
}

}  // namespace

// Maps each save field id to its name, storage and default value. Ids not listed here, such as 10
// or 17 to 30, describe nothing.
void TKelgPictureItem::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  switch (id) {
    case 1: v.String("Name", &Name, true); break;
    case 2: v.Real("StartX", &StartX, 0.0); break;
    case 3: v.Real("StartY", &StartY, 0.0); break;
    case 4: v.Real("X", &X, 0.0); break;
    case 5: v.Real("Y", &Y, 0.0); break;
    case 6: v.Byte("ScrollWithMap", &ScrollWithMap, 0); break;
    case 7: v.Real("Magnification", &Magnification, 100.0); break;
    case 8: v.Real("Transparency", &Transparency, 0.0); break;
    case 9: v.Byte("UseColorKey", &UseColorKey, 0); break;
    case 11: v.Real("Red", &Red, 100.0); break;
    case 12: v.Real("Green", &Green, 100.0); break;
    case 13: v.Real("Blue", &Blue, 100.0); break;
    case 14: v.Real("Saturation", &Saturation, 100.0); break;
    case 15: v.Number("Effect", &Effect, 0); break;
    case 16: v.Real("EffectPower", &EffectPower, 0.0); break;
    case 31: v.Real("TargetX", &TargetX, 0.0); break;
    case 32: v.Real("TargetY", &TargetY, 0.0); break;
    case 33: v.Number("TargetMagnification", &TargetMagnification, 100); break;
    case 34: v.Number("TargetTransparency", &TargetTransparency, 0); break;
    case 41: v.Number("TargetRed", &TargetRed, 100); break;
    case 42: v.Number("TargetGreen", &TargetGreen, 100); break;
    case 43: v.Number("TargetBlue", &TargetBlue, 100); break;
    case 44: v.Number("TargetSaturation", &TargetSaturation, 100); break;
    case 46: v.Number("TargetEffectPower", &TargetEffectPower, 0); break;
    case 51: v.Number("MoveFrames", &MoveFrames, 0); break;
    case 52: v.Real("Angle", &Angle, 0.0); break;
    case 53: v.Number("WavePhase", &WavePhase, 0); break;
    default: break;
  }
}

// Resets the item to the defaults that DescribeField gives. It also frees the pixels, so a cleared
// item draws nothing.
void TKelgPictureItem::Clear() {
  TCatalogItem::Clear();
  Name.clear();
  StartX = StartY = X = Y = 0;
  ScrollWithMap = 0;
  Magnification = 100;
  Transparency = 0;
  UseColorKey = 0;
  Red = Green = Blue = Saturation = 100;
  Effect = peNone;
  EffectPower = 0;
  TargetX = TargetY = 0;
  TargetMagnification = 100;
  TargetTransparency = 0;
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  TargetEffectPower = 0;
  MoveFrames = 0;
  Angle = 0;
  WavePhase = 0;
  Sheet.FreePixels();
}

// Repairs values read from a save. A negative MoveFrames becomes 0 and an unknown Effect is
// clamped into peNone..peWave. The angle loses its whole turns, and WavePhase is masked into
// 0..255; for example, 300 becomes 44.
void TKelgPictureItem::AfterLoad() {
  MoveFrames = std::max(MoveFrames, 0);
  Effect = std::clamp(Effect, static_cast<std::int32_t>(peNone), static_cast<std::int32_t>(peWave));
  Angle = WithoutWholeTurns(Angle);
  WavePhase &= kTurn - 1;
}

void TKelgPictureItem::LoadPicture() {
  // Freeing first means an empty name, a missing Owner or a failed load leaves an empty sheet, and
  // Draw skips an empty sheet.
  Sheet.FreePixels();
  if (Name.empty() || Owner == nullptr) return;
  Owner->LoadSheet(Sheet, Name);
  Sheet.Transparent = UseColorKey != 0;
}

// Current values and targets are made equal, so Update leaves the picture still until a Move.
// Targets hold whole numbers. EffectPower is zeroed when there is no effect, and the angle and
// wave restart from 0.
void TKelgPictureItem::Show(const std::string& name, const TKelPictureLook& look, bool scrollWithMap,
                            bool useColorKey) {
  Name = name;
  StartX = X = look.X;
  StartY = Y = look.Y;
  ScrollWithMap = scrollWithMap ? 1 : 0;
  Magnification = look.Magnification;
  Transparency = look.Transparency;
  UseColorKey = useColorKey ? 1 : 0;
  Red = look.Red;
  Green = look.Green;
  Blue = look.Blue;
  Saturation = look.Saturation;
  Effect = std::clamp(look.Effect, static_cast<int>(peNone), static_cast<int>(peWave));
  EffectPower = Effect == peNone ? 0 : look.EffectPower;
  TargetX = X;
  TargetY = Y;
  TargetMagnification = RoundEven(Magnification);
  TargetTransparency = RoundEven(Transparency);
  TargetRed = RoundEven(Red);
  TargetGreen = RoundEven(Green);
  TargetBlue = RoundEven(Blue);
  TargetSaturation = RoundEven(Saturation);
  TargetEffectPower = RoundEven(EffectPower);
  MoveFrames = 0;
  Angle = 0;
  WavePhase = 0;
  LoadPicture();
}

// Example for a picture that scrolls with the map: StartX is 100, and the map has since scrolled
// TargetX to 90. A move to look.X 200 then gives 200 + 90 - 100 = 190.
void TKelgPictureItem::Move(const TKelPictureLook& look, int frames) {
  if (ScrollWithMap != 0) {
    // The map's scroll since the picture was shown stays in the target.
    TargetX = look.X + TargetX - StartX;
    TargetY = look.Y + TargetY - StartY;
  } else {
    TargetX = look.X;
    TargetY = look.Y;
  }
  TargetMagnification = look.Magnification;
  TargetTransparency = look.Transparency;
  TargetRed = look.Red;
  TargetGreen = look.Green;
  TargetBlue = look.Blue;
  TargetSaturation = look.Saturation;
  // If the effect is unchanged, only the target power changes. A wave told to stop eases its power
  // to 0 but stays a wave.
  if (look.Effect == Effect && Effect != peNone) {
    TargetEffectPower = look.EffectPower;
  } else if (look.Effect == peNone && Effect == peWave) {
    TargetEffectPower = 0;  // the wave calms down
  } else if (look.Effect == peNone && Effect == peRotation) {
    // EffectPower is kept here, so the peNone case of UpdateEffect can finish the turn already
    // under way.
    Effect = peNone;  // the turn in progress is completed
  } else if (look.Effect != peNone && Effect != peNone) {
    // When switching between rotation and wave, the power jumps at once instead of easing.
    Effect = look.Effect == peRotation ? peRotation : peWave;
    EffectPower = TargetEffectPower = look.EffectPower;
  }
  // A negative frame count is treated as 0, so the change lands in full on the next Update.
  MoveFrames = std::max(frames, 0);
}

void TKelgPictureItem::Erase() {
  Name.clear();
  Sheet.FreePixels();
}

// MoveFrames is decremented before the share is taken. With MoveFrames 3, the first frame moves a
// third of the gap, the next a half, and the last the whole rest, ending exactly on the target.
// With 0, the picture jumps to the target.
void TKelgPictureItem::Update() {
  if (MoveFrames > 0) --MoveFrames;
  const double share = MoveFrames + 1;
  X += (TargetX - X) / share;
  Y += (TargetY - Y) / share;
  Magnification += (TargetMagnification - Magnification) / share;
  Transparency += (TargetTransparency - Transparency) / share;
  Red += (TargetRed - Red) / share;
  Green += (TargetGreen - Green) / share;
  Blue += (TargetBlue - Blue) / share;
  Saturation += (TargetSaturation - Saturation) / share;
  UpdateEffect(share);
}

void TKelgPictureItem::UpdateEffect(double share) {
  switch (Effect) {
    case peNone: {
      // A rotation told to stop keeps its power: it turns while more than a
      // turn's frames of the move remain, then completes its turn upright.
      const double power = std::trunc(EffectPower);
      // A power of 0 or less, or NaN, turns nothing.
      if (!(power > 0)) return;
      // Example: power 10 gives trunc(25.6) = 25 frames per turn.
      const double framesPerTurn = std::trunc(kTurn / power);
      // The picture keeps turning while more of the move remains than one turn takes, or while a
      // turn has started (Angle > 0).
      if (framesPerTurn < MoveFrames || Angle > 0) {
        // Whole turns are dropped before the power is added. Example: Angle 250 with power 10
        // becomes 260.
        Angle = Angle - std::trunc(Angle / kTurn) * kTurn + EffectPower;
        // Inside the last turn's frames, reaching a full turn snaps the angle to 0. From then on,
        // Angle > 0 fails and the picture stays upright.
        if (framesPerTurn >= MoveFrames && Angle >= kTurn) Angle = 0;
      }
      return;
    }
    case peRotation:
      EffectPower += (TargetEffectPower - EffectPower) / share;
      Angle = WithoutWholeTurns(Angle + EffectPower);
      return;
    case peWave:
      EffectPower += (TargetEffectPower - EffectPower) / share;
      // Masking wraps the phase, so 248 + 8 gives 0.
      WavePhase = (WavePhase + kWavePhaseStep) & (kTurn - 1);
      return;
    default: return;
  }
}

void TKelgPictureItem::Draw(TVantraBoard& board, const TKelgScreen& screen) {
  // A picture with no name, or whose file did not load, is not drawn.
  if (Name.empty() || Sheet.GetWidth() <= 0 || Sheet.GetHeight() <= 0) return;
  // The picture's own tint, and the screen's flash but not its tint.
  Sheet.ScreenColor.SetAll(RoundEven(Red), RoundEven(Green), RoundEven(Blue), RoundEven(Saturation), screen.FlashRed,
                           screen.FlashGreen, screen.FlashBlue, screen.FlashLevelRounded(), true);
  // Transparency in percent becomes opacity: 0 gives 255, 100 gives 0, and 40 gives 255 - 102 =
  // 153.
  Sheet.Opacity = std::clamp(RoundEven(kOpaque - Transparency * kOpaque / 100), 0, kOpaque);
  // A position from a damaged save may be any real: the sums stay in range.
  const int x = ClampToScreenRange(static_cast<std::int64_t>(RoundEven(X)) + screen.ShakeX);
  const int y = ClampToScreenRange(static_cast<std::int64_t>(RoundEven(Y)) + screen.ShakeY);
  // Also a zoom from a damaged save stays one the drawing can size.
  const double zoom = Magnification > 0 ? std::min(Magnification, double{kPictureMagnificationMax}) / 100 : 0;
  // The origin is the sheet's centre, so X and Y place the picture's centre.
  const int originX = Sheet.GetWidth() / 2, originY = Sheet.GetHeight() / 2;
  const TVantraRect source = Sheet.GetBounds();
  // Masking fits the angle into the drawing's byte; for example, a rounded -44 becomes 212.
  const int angle = RoundEven(Angle) & (kTurn - 1);
  if (Effect == peWave) {
    board.DrawWave(x, y, zoom, static_cast<std::uint8_t>(WavePhase), kWavePeriod,
                   RoundEven(EffectPower * kWaveAmplitudePerPower), originX, originY, source, Sheet);
  } else if (Effect == peRotation || angle != 0) {
    board.DrawRotate(x, y, zoom, static_cast<std::uint8_t>(angle), originX, originY, source, Sheet);
  } else {
    board.DrawZoom(x, y, zoom, originX, originY, source, Sheet);
  }
}

// The amount is in 1/16 pixels, so 32 moves the picture 2 pixels. The target shifts along with the
// position, so a move under way keeps its course relative to the map.
void TKelgPictureItem::ScrollDown(int amount) {
  if (ScrollWithMap == 0) return;
  Y -= amount / 16.0;
  TargetY -= amount / 16.0;
}

void TKelgPictureItem::ScrollUp(int amount) {
  if (ScrollWithMap == 0) return;
  Y += amount / 16.0;
  TargetY += amount / 16.0;
}

void TKelgPictureItem::ScrollRight(int amount) {
  if (ScrollWithMap == 0) return;
  X -= amount / 16.0;
  TargetX -= amount / 16.0;
}

void TKelgPictureItem::ScrollLeft(int amount) {
  if (ScrollWithMap == 0) return;
  X += amount / 16.0;
  TargetX += amount / 16.0;
}

// ---- The list ---------------------------------------------------------------

void TKelgPicture::Reset() {
  // Every key 1..20 is fetched with Get and given this list as Owner, which LoadPicture needs to
  // reach LoadSheet. Item relies on all twenty being found after this.
  Clear();
  for (int key = 1; key <= kPictureCount; ++key) Get(key).Owner = this;
}

void TKelgPicture::LoadFromStream(TStreamReader& stream) {
  // Only pictures 1..20 exist: others are dropped, missing ones come back cleared.
  TCatalogOf<TKelgPictureItem> read;
  // The save is read into a separate catalog first. After Reset, only keys 1..20 are copied over
  // from it.
  read.LoadFromStream(stream);
  Reset();
  for (int key = 1; key <= kPictureCount; ++key) {
    TKelgPictureItem& item = Item(key);
    if (const TKelgPictureItem* saved = read.Find(key)) item.Assign(*saved);
    // Called for every key, including cleared ones; LoadPicture leaves a nameless picture empty.
    item.LoadPicture();
  }
}

TKelgPictureItem& TKelgPicture::Item(int id) {
  // An id outside 1..20, or one not found, throws EKelAssertion instead of returning a reference.
  TKelgPictureItem* item = id >= 1 && id <= kPictureCount ? Find(id) : nullptr;
  if (item == nullptr) throw EKelAssertion("LGD_Picture", __LINE__);
  return *item;
}

void TKelgPicture::UpdateAll() {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).Update();
}

void TKelgPicture::DrawAll(TVantraBoard& board, const TKelgScreen& screen) {
  // Drawn in key order, so picture 20 is painted last and lies on top.
  for (int key = 1; key <= kPictureCount; ++key) Item(key).Draw(board, screen);
}

void TKelgPicture::EraseAll() {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).Erase();
}

void TKelgPicture::ScrollDown(int amount) {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).ScrollDown(amount);
}

void TKelgPicture::ScrollLeft(int amount) {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).ScrollLeft(amount);
}

void TKelgPicture::ScrollRight(int amount) {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).ScrollRight(amount);
}

void TKelgPicture::ScrollUp(int amount) {
  for (int key = 1; key <= kPictureCount; ++key) Item(key).ScrollUp(amount);
}

void TKelgPicture::LoadSheet(TVantraSheet& sheet, const std::string& name) {
  // The sheet is freed first, so returning early without folders, or with no path found, leaves it
  // empty.
  sheet.FreePixels();
  if (Folders == nullptr) return;
  // A missing or broken file is reported once by the look-up or the load.
  const std::string path = FindAsset(*Folders, name, "Picture", kImageExtensions);
  if (path.empty()) return;
  // AutoSize is set before loading; if the load fails, the pixels are freed again.
  sheet.AutoSize = true;
  if (!LoadPictureAsset(sheet, *Folders, path)) sheet.FreePixels();
}

void TKelgPicture::DumpState(nlohmann::json& state) const {
  nlohmann::json pictures = nlohmann::json::object();
  for (int key = 1; key <= kPictureCount; ++key) {
    const TKelgPictureItem* item = Find(key);
    // Only shown pictures are listed, keyed by their number as a string; for example, picture 3 is
    // listed under "3".
    if (item == nullptr || !item->Shown()) continue;
    pictures[std::to_string(key)] = {{"Name", StateText(item->Name)},
                                     {"X", item->X},
                                     {"Y", item->Y},
                                     {"Magnification", item->Magnification},
                                     {"Transparency", item->Transparency},
                                     {"Effect", item->Effect}};
    // Fields from the item's record are added to the entry just built.
    AddRecordFields(*item, pictures[std::to_string(key)]);
  }
  state["Pictures"] = pictures;
}
