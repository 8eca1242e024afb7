/*
 * Loads a battle animation's picture and turns its timing entries into per-frame flash tables,
 * then answers its owner's per-frame requests for flashes, sounds and drawn cells. Load must come
 * first: it borrows the animation rather than owning it, reloads the picture only when the name
 * changes, and rebuilds both tables. Before Load or after Clear, the queries give empty flashes
 * and zero lengths, and nothing is drawn.
 */
#include "battle/GR_Animation.h"

#include <algorithm>
#include <cstdint>

#include "data/LD_Animation.h"
#include "shell/Assets.h"

namespace {

// Table slots past the last frame, so a flash timed near the end still has room to fade; spread
// steps beyond the table are dropped.
constexpr int kExtraFlashFrames = 10;
constexpr int kFlashSpread = 6;  // a flash fades out over this many frames after its own
constexpr int kFlashMax = 31;
constexpr int kToneMax = 200;
// Matched against a timing's FlashScope: 1 fills the target table, 2 the screen table, any other
// value adds no flash.
enum TFlashScope : std::uint8_t { fsNone, fsTarget, fsScreen };

// Keeps a flash colour channel within the 0..31 the tables hold.
int Channel(std::int32_t value) { return std::clamp<std::int32_t>(value, 0, kFlashMax); }

}  // namespace

TKelAnimationGraphic::TKelAnimationGraphic(const AssetFolders& folders,
                                           std::function<void(const TKelSound&)> playSound)
    : Folders(folders), PlaySound(std::move(playSound)) {}

void TKelAnimationGraphic::Clear() {
  Current = nullptr;
  LoadedName.clear();
  PictureLoaded = false;
  Picture.Clear();
  Picture.SetSize(0, 0);
  TargetFlashes.clear();
  ScreenFlashes.clear();
}

void TKelAnimationGraphic::Load(const TKelAnimationItem& animation, bool wholeScreen) {
  Current = &animation;
  LoadPicture(animation.GraphicName);
  PrepareFlashes(wholeScreen);
}

void TKelAnimationGraphic::LoadPicture(const std::string& name) {
  // PictureLoaded tells a first load apart from a held empty name, so a first empty name still
  // clears the sheet.
  if (PictureLoaded && name == LoadedName) return;
  Picture.Clear();
  Picture.SetSize(0, 0);
  LoadedName = name;
  PictureLoaded = true;
  Picture.AutoSize = true;
  // A picture that is missing or unreadable leaves the sheet empty: the
  // animation still runs its flashes and sounds.
  LoadPictureAsset(Picture, Folders, FindAsset(Folders, name, "Battle", kImageExtensions));
  Picture.Transparent = true;
}

void TKelAnimationGraphic::PrepareFlashes(bool wholeScreen) {
  // Sized from the new animation, since Current is set before this runs.
  const std::size_t size = static_cast<std::size_t>(FrameCount() + kExtraFlashFrames);
  TargetFlashes.assign(size, {});
  ScreenFlashes.assign(size, {});
  // A whole-screen play keeps both tables all zero.
  if (wholeScreen || Current == nullptr) return;
  const std::int64_t count = static_cast<std::int64_t>(size);
  for (int i = 0; i < Current->Timings.Count(); ++i) {
    const TKelAnimationTimingItem& timing = *Current->Timings.ItemAt(i);
    std::vector<TKelAnimationFlash>* table = timing.FlashScope == fsTarget   ? &TargetFlashes
                                             : timing.FlashScope == fsScreen ? &ScreenFlashes
                                                                             : nullptr;
    if (table == nullptr) continue;
    const std::int64_t f = timing.Frame;
    // Timing frames count from 1, table slots from 0. For f = 5 and strength 31, slots 4..9 get
    // 31, 31, 25, 20, 15, 10; a later timing overwrites overlapping slots.
    for (std::int64_t j = std::max<std::int64_t>(f - 1, 0); j <= f + kFlashSpread - 2 && j < count; ++j) {
      const std::int64_t strength = std::clamp<std::int64_t>(timing.FlashStrength, 0, kFlashMax);
      (*table)[static_cast<std::size_t>(j)] = {
          Channel(timing.FlashRed), Channel(timing.FlashGreen), Channel(timing.FlashBlue),
          static_cast<int>(std::min<std::int64_t>(kFlashMax, strength * (f - j + kFlashSpread) / kFlashSpread))};
    }
  }
}

int TKelAnimationGraphic::FrameCount() const { return Current != nullptr ? Current->Frames.Count() : 0; }

TKelAnimationFlash TKelAnimationGraphic::TargetFlash(int frame) const {
  return frame >= 0 && frame < static_cast<int>(TargetFlashes.size()) ? TargetFlashes[static_cast<std::size_t>(frame)]
                                                                       : TKelAnimationFlash{};
}

TKelAnimationFlash TKelAnimationGraphic::ScreenFlash(int frame) const {
  return frame >= 0 && frame < static_cast<int>(ScreenFlashes.size()) ? ScreenFlashes[static_cast<std::size_t>(frame)]
                                                                       : TKelAnimationFlash{};
}

int TKelAnimationGraphic::ScreenLength() const {
  if (Current == nullptr || Current->Timings.Count() == 0) return 0;
  // Takes the last entry in list order, not the largest frame.
  const std::int32_t last = Current->Timings.ItemAt(Current->Timings.Count() - 1)->Frame;
  return std::clamp<std::int32_t>(last, 0, kMaxScreenLength);
}

void TKelAnimationGraphic::PlaySounds(int frame) {
  if (Current == nullptr || !PlaySound) return;
  for (int i = 0; i < Current->Timings.Count(); ++i) {
    const TKelAnimationTimingItem& timing = *Current->Timings.ItemAt(i);
    // Frame 0 plays the entries timed on frame 1.
    if (timing.Frame != frame + 1) continue;
    if (timing.Sound.Name.empty() || timing.Sound.Name == kNoSound) continue;
    PlaySound(timing.Sound);
  }
}

void TKelAnimationGraphic::DrawFrame(TVantraBoard& board, int x, int frame, int y) {
  if (Current == nullptr || frame < 0 || frame >= Current->Frames.Count()) return;
  // An empty sheet draws nothing, while flashes and sounds still run.
  if (Picture.GetWidth() <= 0 || Picture.GetHeight() <= 0) return;
  const TKelAnimationFlash flash = ScreenFlash(frame);
  const TKelAnimationCell& cells = Current->Frames.ItemAt(frame)->Cells;
  for (int i = 0; i < cells.Count(); ++i) {
    const TKelAnimationCellItem& cell = *cells.ItemAt(i);
    if (cell.Visible == 0 || cell.Zoom <= 0 || cell.CellIndex < 0) continue;
    // A pattern past the picture has nothing to show; one that reaches past
    // its edge is clipped by the drawing.
    const std::int64_t left = static_cast<std::int64_t>(cell.CellIndex % kCellsPerRow) * kCellSize;
    const std::int64_t top = static_cast<std::int64_t>(cell.CellIndex / kCellsPerRow) * kCellSize;
    if (left >= Picture.GetWidth() || top >= Picture.GetHeight()) continue;
    Picture.OwnColor.SetAll(std::clamp(cell.Red, 0, kToneMax), std::clamp(cell.Green, 0, kToneMax),
                            std::clamp(cell.Blue, 0, kToneMax), std::clamp(cell.Saturation, 0, kToneMax), flash.Red,
                            flash.Green, flash.Blue, flash.Strength, true);
    // Transparency 25 gives opacity 75 * 255 / 100 = 191.
    Picture.Opacity = (100 - std::clamp(cell.Transparency, 0, 100)) * 255 / 100;
    const TVantraRect source{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + kCellSize,
                             static_cast<int>(top) + kCellSize};
    // Zoom is a percentage, and the cell is scaled about its centre at (48, 48).
    board.DrawZoom(x + cell.X, y + cell.Y, cell.Zoom / 100.0, kCellSize / 2, kCellSize / 2, source, Picture);
  }
}
