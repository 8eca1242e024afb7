#pragma once
// The player of battle animations: the picture of 96 × 96 cells, the per-frame
// flash tables prepared from the timing entries, one frame's cells drawn onto
// a board and one frame's sounds. It keeps no clock: its owner counts game
// frames and shows animation frame counter div 2, in battle and on the map.

#include <functional>
#include <string>
#include <vector>

#include "graphics/VantraSheet.h"

struct AssetFolders;
class TKelAnimationItem;
class TKelSound;

// A flash colour (0..31 a channel) and its strength (0..31).
struct TKelAnimationFlash {
  int Red = 0, Green = 0, Blue = 0, Strength = 0;
  bool operator==(const TKelAnimationFlash&) const = default;
};

class TKelAnimationGraphic {
public:
  static constexpr int kCellSize = 96;
  static constexpr int kCellsPerRow = 5;
  // Owners that play on the whole screen stop after at most this many animation frames.
  static constexpr int kMaxScreenLength = 20;

  // Pictures come from the "Battle" folder; sounds go to the player given.
  TKelAnimationGraphic(const AssetFolders& folders, std::function<void(const TKelSound&)> playSound);

  // Forgets the picture and the animation.
  void Clear();
  // The animation (which must outlive its play) with its picture, loaded
  // only when its name differs from the one held, and its flash tables.
  void Load(const TKelAnimationItem& animation, bool wholeScreen);
  // Every visible cell of frame `frame` (0-based), centred on (x, y) plus the cell's offset.
  void DrawFrame(TVantraBoard& board, int x, int frame, int y);
  // The sounds of the timing entries on frame `frame` (0-based).
  void PlaySounds(int frame);
  TKelAnimationFlash TargetFlash(int frame) const;
  TKelAnimationFlash ScreenFlash(int frame) const;
  // The frame number of the last timing entry, at most kMaxScreenLength.
  int ScreenLength() const;
  int FrameCount() const;

  const TKelAnimationItem* Animation() const { return Current; }
  const std::string& PictureName() const { return LoadedName; }

private:
  void LoadPicture(const std::string& name);
  void PrepareFlashes(bool wholeScreen);

  const AssetFolders& Folders;
  std::function<void(const TKelSound&)> PlaySound;
  const TKelAnimationItem* Current = nullptr;
  std::string LoadedName;
  bool PictureLoaded = false;
  TVantraSheet Picture;
  std::vector<TKelAnimationFlash> TargetFlashes;
  std::vector<TKelAnimationFlash> ScreenFlashes;
};
