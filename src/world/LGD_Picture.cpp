#include "world/LGD_Picture.h"

#include <algorithm>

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

void TKelgPictureItem::Clear() {
  TCatalogItem::Clear();
  Name.clear();
  StartX = StartY = X = Y = 0;
  ScrollWithMap = 0;
  Magnification = 100;
  Transparency = 0;
  UseColorKey = 0;
  Red = Green = Blue = Saturation = 100;
  Effect = 0;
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

void TKelgPictureItem::AfterLoad() {
  MoveFrames = std::max(MoveFrames, 0);
  Effect = std::clamp(Effect, 0, 2);
}

void TKelgPicture::Reset() {
  Clear();
  for (int key = 1; key <= kPictureCount; ++key) Get(key);
}

void TKelgPicture::LoadFromStream(TStreamReader& stream) {
  // Only pictures 1..20 exist: others are dropped, missing ones come back cleared.
  TCatalogOf<TKelgPictureItem> read;
  read.LoadFromStream(stream);
  Reset();
  for (int key = 1; key <= kPictureCount; ++key)
    if (const TKelgPictureItem* saved = read.Find(key)) Get(key).Assign(*saved);
}
