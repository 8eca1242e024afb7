// zardemoart OUTDIR           writes every demo picture under OUTDIR
// zardemoart --exfont FILE    writes the built-in glyph sheet as a bitmap

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "DemoArt.h"
#include "graphics/VantraBmp.h"
#include "graphics/VantraPng.h"

namespace {

// Pairs a path under the output folder with the function that fills a fresh bitmap for it.
struct DemoPicture {
  const char* Path;  // under the game folder
  void (*Draw)(TVantraBitmap&);
};

// WriteAll walks this table in order and writes each entry as a PNG, so adding a picture only
// needs one more row here.
const DemoPicture kPictures[] = {
    {"System/System.png", DrawSystemGraphic},
    {"Title/Title.png", DrawTitlePicture},
    {"GameOver/GameOver.png", DrawGameOverPicture},
    {"FaceSet/People.png", DrawFaceSet},
    {"ChipSet/World.png", DrawChipSetPicture},
    {"CharSet/Hero.png", DrawCharSetPicture},
    {"CharSet/Vehicle.png", DrawVehicleSetPicture},
    {"CharSet/Animals.png", DrawAnimalSetPicture},
    {"Panorama/Sky.png", DrawPanoramaPicture},
    {"Monster/Slime.png", DrawSlimePicture},
    {"Monster/Bat.png", DrawBatPicture},
    {"Monster/Mushroom.png", DrawMushroomPicture},
    {"Monster/Puffball.png", DrawPuffballPicture},
    {"Monster/Knight.png", DrawKnightPicture},
    {"Backdrop/Meadow.png", DrawMeadowBackdrop},
    {"Backdrop/Dusk.png", DrawDuskBackdrop},
    {"Battle/Slash.png", DrawSlashSheet},
    {"Battle/Flame.png", DrawFlameSheet},
    {"Battle/Sparkle.png", DrawSparkleSheet},
    {"CharSet/Knight.png", DrawKnightSetPicture},
    {"Monster/Warden.png", DrawWardenPicture},
    {"Monster/Guard.png", DrawGuardPicture},
    {"Backdrop/Cave.png", DrawCaveBackdrop},
    {"Backdrop/CaveBurning.png", DrawBurningCaveBackdrop},
    {"CharSet/Cave.png", DrawCaveSetPicture},
    {"Picture/StainedGlass.png", DrawStainedGlassPicture},
    {"Battle/Runes.png", DrawRuneSheet},
    {"CharSet/Quest.png", DrawQuestSetPicture},
    {"Picture/Dawn.png", DrawDawnPicture},
};

// The folders are made first because the writers below are given full file paths or a folder to
// add their own names to, and they do not create folders themselves. WriteMapMusic and the two
// sound writers take the folder; the others take a file.
void WriteSounds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "Music");
  std::filesystem::create_directories(folder / "Sound");
  WriteTitleMusic((folder / "Music" / "Title.mid").string());
  WriteGameOverMusic((folder / "Music" / "GameOver.mid").string());
  WriteBattleMusic((folder / "Music" / "Battle.mid").string());
  WriteVictoryMusic((folder / "Music" / "Victory.mid").string());
  WriteFuryMusic((folder / "Music" / "Fury.mid").string());
  WriteMapMusic((folder / "Music").string());
  WriteSystemSounds((folder / "Sound").string());
  WriteBattleSounds((folder / "Sound").string());
}

void WriteAll(const std::filesystem::path& folder) {
  // Each picture gets a new TVantraBitmap, so no format or palette carries over from the picture
  // before. Its parent folder (for example "Monster" for "Monster/Slime.png") is created just
  // before the write.
  for (const DemoPicture& picture : kPictures) {
    TVantraBitmap bitmap;
    picture.Draw(bitmap);
    const std::filesystem::path path = folder / picture.Path;
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path.string(), WritePng(bitmap));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // This form is tested first because it takes three arguments and would otherwise fail the
    // two-argument usage check below.
    if (argc == 3 && std::string_view(argv[1]) == "--exfont") {
      TVantraBitmap bitmap;
      DrawExFontGlyphs(bitmap);
      WriteFileBytes(argv[2], WriteBmp(bitmap));
      return 0;
    }
    // Exit codes: 0 on success, 2 for wrong usage, 1 when any step throws.
    if (argc != 2) {
      std::fprintf(stderr, "usage: zardemoart OUTDIR | zardemoart --exfont FILE.bmp\n");
      return 2;
    }
    // The steps run in turn, so an exception in one skips those after it and leaves the files
    // already written in place.
    WriteAll(argv[1]);
    WriteSounds(argv[1]);
    WriteTheatreMedia(argv[1]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zardemoart: %s\n", error.what());
    return 1;
  }
}
