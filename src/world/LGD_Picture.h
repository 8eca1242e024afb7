#pragma once
// The twenty pictures shown above the map: each a picture file with its
// position, zoom, transparency, tint and effect, moving towards targets.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "graphics/VantraSheet.h"

inline constexpr int kPictureCount = 20;

class TKelgPictureItem : public TCatalogItem {
public:
  TKelgPictureItem() { Clear(); }
  void DescribeField(int id, TCatalogVarData& v, bool loading) override;
  void Clear() override;
  void AfterLoad() override;

  std::string Name;  // empty: no picture
  double StartX = 0, StartY = 0;
  double X = 0, Y = 0;
  std::uint8_t ScrollWithMap = 0;
  double Magnification = 100;
  double Transparency = 0;
  std::uint8_t UseColorKey = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  std::int32_t Effect = 0;
  double EffectPower = 0;
  double TargetX = 0, TargetY = 0;
  std::int32_t TargetMagnification = 100;
  std::int32_t TargetTransparency = 0;
  std::int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  std::int32_t TargetEffectPower = 0;
  std::int32_t MoveFrames = 0;
  double Angle = 0;
  std::int32_t WavePhase = 0;
  // The loaded picture; not saved.
  TVantraSheet Sheet;
};

// Exactly the pictures 1..20, whatever a save lists.
class TKelgPicture : public TCatalogOf<TKelgPictureItem> {
public:
  TKelgPicture() { Reset(); }
  // Twenty cleared pictures.
  void Reset();
  void LoadFromStream(TStreamReader& stream) override;
};
