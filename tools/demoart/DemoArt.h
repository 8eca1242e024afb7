#pragma once
// The demo game's pictures, drawn by code so that the demo carries no art
// from elsewhere. One function per picture; Main.cpp lists where each goes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VantraImage.h"

// The window skin: 8-bit, 160 × 80, in the system graphic's fixed layout.
void DrawSystemGraphic(TVantraBitmap& bitmap);

// The title picture and the game-over picture: 8-bit, 320 × 240.
void DrawTitlePicture(TVantraBitmap& bitmap);
void DrawGameOverPicture(TVantraBitmap& bitmap);

// The map pictures, 8-bit: the chip set (480 × 256), the character set
// (288 × 256) and the panorama (480 × 240).
void DrawChipSetPicture(TVantraBitmap& bitmap);
void DrawCharSetPicture(TVantraBitmap& bitmap);
void DrawPanoramaPicture(TVantraBitmap& bitmap);
// The vehicles' character set (288 × 256): boat, ship, airship.
void DrawVehicleSetPicture(TVantraBitmap& bitmap);
// The village's animals (288 × 256): chicken, dog, cat.
void DrawAnimalSetPicture(TVantraBitmap& bitmap);

// The face set: 192 × 192, sixteen 48 × 48 faces.
void DrawFaceSet(TVantraBitmap& bitmap);

// The battle pictures: enemies ("Monster"), backdrops of 320 × 160
// ("Backdrop"), sheets of five 96 × 96 animation cells ("Battle"), and the
// meadow's knight as a character set of one.
void DrawSlimePicture(TVantraBitmap& bitmap);
void DrawBatPicture(TVantraBitmap& bitmap);
void DrawMushroomPicture(TVantraBitmap& bitmap);
void DrawPuffballPicture(TVantraBitmap& bitmap);
void DrawKnightPicture(TVantraBitmap& bitmap);
void DrawMeadowBackdrop(TVantraBitmap& bitmap);
void DrawDuskBackdrop(TVantraBitmap& bitmap);
void DrawSlashSheet(TVantraBitmap& bitmap);
void DrawFlameSheet(TVantraBitmap& bitmap);
void DrawSparkleSheet(TVantraBitmap& bitmap);
void DrawKnightSetPicture(TVantraBitmap& bitmap);
// The warden's cave off the meadow: its two enemies, its backdrop before and
// after it burns, and a character set of the cave's mouth and the warden.
void DrawWardenPicture(TVantraBitmap& bitmap);
void DrawGuardPicture(TVantraBitmap& bitmap);
void DrawCaveBackdrop(TVantraBitmap& bitmap);
void DrawBurningCaveBackdrop(TVantraBitmap& bitmap);
void DrawCaveSetPicture(TVantraBitmap& bitmap);

// A standard MIDI file of one track: a tempo, one program per channel and
// the notes.
struct Note {
  int beat8;   // start, in eighth notes
  int length;  // in eighth notes
  int key;
  int channel;
};
void WriteMidi(const std::string& path, int beatsPerMinute, const std::vector<int>& programs,
               const std::vector<Note>& notes);

// The shrine: the stained-glass window ("Picture", 96 × 128, index 0 the
// see-through background) and the rune circle's animation sheet ("Battle").
void DrawStainedGlassPicture(TVantraBitmap& bitmap);
void DrawRuneSheet(TVantraBitmap& bitmap);

// Music as standard MIDI files, and the system sounds as waves.
void WriteTitleMusic(const std::string& path);
void WriteGameOverMusic(const std::string& path);
void WriteBattleMusic(const std::string& path);
void WriteVictoryMusic(const std::string& path);
void WriteFuryMusic(const std::string& path);
// One tune per map: "Village", "House", "Meadow", "Cellar", "Square",
// "Shrine", "Cave", "Town" and "Island", and one per vehicle: "Boat",
// "Ship" and "Airship", in the given "Music" folder.
void WriteMapMusic(const std::string& folder);
void WriteSystemSounds(const std::string& folder);
// The battle's system sounds and the animations' sounds.
void WriteBattleSounds(const std::string& folder);

// The theatre, the tavern and the bell: the movie in two copies (raw
// pictures in AVI, and MPEG-1 when the libraries can encode it), the
// tavern's and the bard's tunes, the foyer's wave music, the bard's pluck and
// the bell.
void WriteTheatreMedia(const std::string& folder);

// The program's "EXFONT" glyph sheet: 156 × 48, indices 0 and 255.
void DrawExFontGlyphs(TVantraBitmap& bitmap);

// The quest: the character set "Quest" (288 × 256: the island's levers, its
// barred gate, the churning channel) and the ending's dawn ("Picture",
// 320 × 240).
void DrawQuestSetPicture(TVantraBitmap& bitmap);
void DrawDawnPicture(TVantraBitmap& bitmap);
