#pragma once
// The twenty pictures shown above the map: each a picture file with its
// position, zoom, transparency, tint and effect, moving towards targets.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/Catalog.h"
#include "graphics/VantraSheet.h"

struct AssetFolders;
class TKelgScreen;
class TKelgPicture;

inline constexpr int kPictureCount = 20;
// The largest zoom a picture is drawn with, percent.
inline constexpr int kPictureMagnificationMax = 2000;

enum TKelPictureEffect : std::int32_t { peNone, peRotation, peWave };

// What a show or move command gives a picture.
struct TKelPictureLook {
  double X = 0, Y = 0;
  int Magnification = 100;
  int Transparency = 0;
  int Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int Effect = peNone;
  int EffectPower = 0;
};

class TKelgPictureItem : public TCatalogItem {
public:
  TKelgPictureItem() { Clear(); }
  void DescribeField(int id, TCatalogVarData& v, bool loading) override;
  void Clear() override;
  void AfterLoad() override;

  void Show(const std::string& name, const TKelPictureLook& look, bool scrollWithMap, bool useColorKey);
  void Move(const TKelPictureLook& look, int frames);
  void Erase();
  void Update();
  void Draw(TVantraBoard& board, const TKelgScreen& screen);
  // The map scrolled by this many 1/16 pixels.
  void ScrollDown(int amount);
  void ScrollLeft(int amount);
  void ScrollRight(int amount);
  void ScrollUp(int amount);
  // The file of Name again into the sheet (after a save was loaded).
  void LoadPicture();
  bool Shown() const { return !Name.empty(); }

  std::string Name;  // empty: no picture
  double StartX = 0, StartY = 0;
  double X = 0, Y = 0;
  std::uint8_t ScrollWithMap = 0;
  double Magnification = 100;
  double Transparency = 0;
  std::uint8_t UseColorKey = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  std::int32_t Effect = peNone;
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
  // Set by the list that holds the item: where pictures are found.
  TKelgPicture* Owner = nullptr;

private:
  void UpdateEffect(double share);
};

// Exactly the pictures 1..20, whatever a save lists.
class TKelgPicture : public TCatalogOf<TKelgPictureItem> {
public:
  TKelgPicture() { Reset(); }
  // Twenty cleared pictures.
  void Reset();
  // Reads the pictures and loads their files again.
  void LoadFromStream(TStreamReader& stream) override;
  // Where the "Picture" folder is; without folders no file is loaded.
  void SetFolders(const AssetFolders* folders) { Folders = folders; }

  // Picture 1..20; any other number is an internal fault.
  TKelgPictureItem& Item(int id);
  void UpdateAll();
  // 1 to 20, so that the higher number is on top.
  void DrawAll(TVantraBoard& board, const TKelgScreen& screen);
  void EraseAll();
  void ScrollDown(int amount);
  void ScrollLeft(int amount);
  void ScrollRight(int amount);
  void ScrollUp(int amount);

  // The file into the sheet; a missing or unreadable file leaves it empty
  // and is reported once by its name.
  void LoadSheet(TVantraSheet& sheet, const std::string& name);
  // Pictures {number: {Name, X, Y, Magnification, Transparency, Effect}} of
  // the pictures shown, for the state dump.
  void DumpState(nlohmann::json& state) const;

private:
  const AssetFolders* Folders = nullptr;
};
