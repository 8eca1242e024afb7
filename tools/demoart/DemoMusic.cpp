// The demo's music, written as standard MIDI files by code.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DemoArt.h"
#include "graphics/VantraImage.h"

namespace {

constexpr int kTicksPerBeat = 96;

void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 0) {
    --count;
    out.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
  }
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct Event {
  std::uint32_t tick;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> TrackOf(std::vector<Event> events) {
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::vector<std::uint8_t> track;
  std::uint32_t now = 0;
  for (const Event& e : events) {
    PutVariable(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVariable(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  return track;
}

}  // namespace

void WriteMidi(const std::string& path, int beatsPerMinute, const std::vector<int>& programs,
               const std::vector<Note>& notes) {
  std::vector<Event> events;
  const std::uint32_t tempo = 60000000u / static_cast<std::uint32_t>(beatsPerMinute);
  events.push_back({0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                        static_cast<std::uint8_t>(tempo)}});
  for (std::size_t channel = 0; channel < programs.size(); ++channel)
    events.push_back({0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(programs[channel])}});
  const std::uint32_t eighth = kTicksPerBeat / 2;
  for (const Note& note : notes) {
    const auto status = static_cast<std::uint8_t>(note.channel);
    events.push_back({note.beat8 * eighth, {static_cast<std::uint8_t>(0x90 | status), static_cast<std::uint8_t>(note.key), 96}});
    events.push_back({(note.beat8 + note.length) * eighth - 2,
                      {static_cast<std::uint8_t>(0x80 | status), static_cast<std::uint8_t>(note.key), 0}});
  }
  const std::vector<std::uint8_t> track = TrackOf(std::move(events));
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
  PutBig(file, 6, 4);
  PutBig(file, 0, 2);  // one track
  PutBig(file, 1, 2);
  PutBig(file, kTicksPerBeat, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  PutBig(file, static_cast<std::uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  WriteFileBytes(path, file);
}

void WriteTitleMusic(const std::string& path) {
  // Eight bars of a slow march in C: a melody on a horn over strings.
  const int melody[] = {67, 72, 74, 76, 74, 72, 71, 72, 69, 67, 69, 71, 72, 74, 76, 79,
                        77, 76, 74, 72, 74, 76, 74, 71, 72, 71, 69, 67, 69, 71, 72, 72};
  const int chords[8][3] = {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59},
                            {48, 55, 64}, {41, 48, 57}, {43, 50, 59}, {48, 55, 64}};
  std::vector<Note> notes;
  for (int i = 0; i < 32; ++i) notes.push_back({i * 2, 2, melody[i], 0});
  for (int bar = 0; bar < 8; ++bar)
    for (int key : chords[bar]) notes.push_back({bar * 8, 8, key, 1});
  WriteMidi(path, 88, {60, 48}, notes);
}

void WriteBattleMusic(const std::string& path) {
  // A driving bass in A minor under a restless tune on a brass lead, four bars looped.
  const int bass[4] = {45, 41, 43, 40};
  const int tune[32] = {69, 72, 76, 74, 72, 71, 72, 69, 65, 69, 72, 74, 72, 69, 65, 67,
                        67, 71, 74, 72, 71, 69, 71, 67, 64, 68, 71, 74, 76, 74, 71, 68};
  std::vector<Note> notes;
  for (int bar = 0; bar < 4; ++bar)
    for (int i = 0; i < 8; ++i) notes.push_back({bar * 8 + i, 1, bass[bar] + (i % 2 == 1 ? 12 : 0), 1});
  for (int i = 0; i < 32; ++i) notes.push_back({i, 1, tune[i], 0});
  WriteMidi(path, 150, {61, 38}, notes);
}

void WriteVictoryMusic(const std::string& path) {
  // A short fanfare in C, then a held chord.
  const int fanfare[] = {60, 60, 60, 60, 56, 58, 60, 58, 60};
  const int lengths[] = {1, 1, 1, 3, 3, 3, 2, 1, 6};
  std::vector<Note> notes;
  int at = 0;
  for (int i = 0; i < 9; ++i) {
    notes.push_back({at, lengths[i], fanfare[i] + 12, 0});
    at += lengths[i];
  }
  for (int key : {48, 55, 64}) notes.push_back({at - 6, 6, key, 1});
  WriteMidi(path, 132, {56, 48}, notes);
}

void WriteFuryMusic(const std::string& path) {
  // The warden's rage: a pounding low pedal in D minor under a climbing
  // figure on distorted guitar, two bars looped.
  const int figure[16] = {62, 65, 69, 74, 73, 69, 65, 64, 62, 65, 70, 74, 73, 70, 67, 64};
  std::vector<Note> notes;
  for (int i = 0; i < 16; ++i) {
    notes.push_back({i, 1, 38 + (i % 4 == 3 ? 12 : 0), 1});
    notes.push_back({i, 1, figure[i], 0});
  }
  WriteMidi(path, 168, {30, 33}, notes);
}

void WriteGameOverMusic(const std::string& path) {
  const int line[] = {69, 67, 65, 64, 62, 64, 65, 57};
  std::vector<Note> notes;
  for (int i = 0; i < 8; ++i) notes.push_back({i * 4, 4, line[i], 0});
  notes.push_back({0, 32, 45, 1});
  WriteMidi(path, 60, {19, 48}, notes);
}

// --- The maps' tunes ---------------------------------------------------------

namespace {

// One map's tune: a melody of (key, eighths) pairs on channel 0, 0 a rest,
// over one chord a bar (three keys, held or broken) on channel 1, and a
// bass note at each bar's start on channel 2.
struct MapTune {
  int BeatsPerMinute;
  std::vector<int> Programs;  // melody, chords, bass
  std::vector<std::pair<int, int>> Melody;
  std::vector<std::array<int, 3>> Chords;  // a bar each, eight eighths
  bool Broken;  // chords as rising eighths instead of held
};

void WriteMapTune(const std::string& path, const MapTune& tune) {
  std::vector<Note> notes;
  int at = 0;
  for (const auto& [key, length] : tune.Melody) {
    if (key != 0) notes.push_back({at, length, key, 0});
    at += length;
  }
  for (std::size_t bar = 0; bar < tune.Chords.size(); ++bar) {
    const int start = static_cast<int>(bar) * 8;
    const std::array<int, 3>& chord = tune.Chords[bar];
    if (tune.Broken) {
      for (int i = 0; i < 8; ++i) notes.push_back({start + i, 1, chord[i % 3] + (i >= 6 ? 12 : 0), 1});
    } else {
      for (int key : chord) notes.push_back({start, 8, key, 1});
    }
    notes.push_back({start, 4, chord[0] - 12, 2});
    notes.push_back({start + 4, 4, chord[0] - 12 + (tune.Broken ? 7 : 0), 2});
  }
  WriteMidi(path, tune.BeatsPerMinute, tune.Programs, notes);
}

}  // namespace

void WriteMapMusic(const std::string& folder) {
  // The village: a pastoral in F on a flute over a picked guitar.
  WriteMapTune(folder + "/Village.mid",
               {96, {73, 24, 32},
                {{72, 2}, {74, 1}, {76, 1}, {77, 2}, {76, 2}, {74, 3}, {72, 1}, {70, 2}, {69, 2},
                 {67, 2}, {69, 1}, {70, 1}, {72, 4}, {74, 2}, {72, 2}, {70, 2}, {69, 2}, {67, 4}, {0, 4},
                 {72, 2}, {74, 1}, {76, 1}, {77, 2}, {79, 2}, {81, 3}, {79, 1}, {77, 2}, {76, 2},
                 {74, 2}, {72, 2}, {70, 2}, {67, 2}, {65, 8}},
                {{53, 57, 60}, {58, 62, 65}, {48, 52, 55}, {53, 57, 60},
                 {53, 57, 60}, {58, 62, 65}, {48, 52, 55}, {53, 57, 60}},
                true});
  // The house: a lullaby on a music box.
  WriteMapTune(folder + "/House.mid",
               {76, {10, 11, 32},
                {{79, 2}, {76, 2}, {72, 4}, {74, 2}, {76, 2}, {74, 4}, {72, 2}, {74, 2}, {76, 2}, {79, 2},
                 {77, 4}, {76, 4}, {74, 2}, {72, 2}, {71, 2}, {74, 2}, {72, 8}},
                {{48, 52, 55}, {43, 47, 50}, {48, 52, 55}, {41, 45, 48}, {43, 47, 50}, {48, 52, 55}},
                true});
  // The meadow: an open-air tune in G, clarinet over strings.
  WriteMapTune(folder + "/Meadow.mid",
               {120, {71, 48, 33},
                {{67, 1}, {71, 1}, {74, 2}, {79, 2}, {78, 1}, {76, 1}, {74, 4}, {72, 2}, {71, 2},
                 {69, 2}, {71, 1}, {72, 1}, {74, 4}, {76, 2}, {74, 2}, {72, 2}, {69, 2}, {67, 4}, {71, 2}, {74, 2},
                 {79, 3}, {81, 1}, {79, 2}, {76, 2}, {74, 2}, {72, 2}, {71, 2}, {69, 2}, {67, 8}},
                {{55, 59, 62}, {48, 52, 55}, {50, 54, 57}, {55, 59, 62},
                 {52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {55, 59, 62}},
                false});
  // The cellar: a creeping bassoon in D minor over plucked strings.
  WriteMapTune(folder + "/Cellar.mid",
               {70, {70, 45, 43},
                {{62, 3}, {65, 1}, {64, 2}, {62, 2}, {61, 4}, {0, 4}, {62, 3}, {65, 1}, {69, 2}, {67, 2},
                 {65, 2}, {64, 2}, {62, 4}},
                {{50, 53, 57}, {49, 52, 57}, {50, 53, 57}, {46, 50, 53}},
                true});
  // The square: a market dance in D on an accordion.
  WriteMapTune(folder + "/Square.mid",
               {132, {21, 25, 32},
                {{74, 1}, {76, 1}, {78, 1}, {79, 1}, {81, 2}, {78, 2}, {79, 1}, {78, 1}, {76, 1}, {74, 1}, {76, 4},
                 {74, 1}, {76, 1}, {78, 1}, {79, 1}, {81, 2}, {83, 2}, {81, 1}, {79, 1}, {78, 1}, {76, 1}, {74, 4}},
                {{50, 54, 57}, {45, 49, 52}, {50, 54, 57}, {45, 49, 52}},
                true});
  // The shrine: voices over an organ, slow, in E minor.
  WriteMapTune(folder + "/Shrine.mid",
               {58, {52, 19, 19},
                {{64, 4}, {67, 4}, {66, 4}, {64, 2}, {62, 2}, {64, 8}, {71, 4}, {69, 2}, {67, 2}, {66, 4}, {62, 4},
                 {64, 8}},
                {{52, 55, 59}, {50, 54, 57}, {48, 52, 55}, {47, 50, 54}, {52, 55, 59}, {52, 55, 59}},
                false});
  // The warden's cave: a cello's dark line over drum-like low strings in A minor.
  WriteMapTune(folder + "/Cave.mid",
               {66, {42, 45, 47},
                {{57, 3}, {60, 1}, {59, 2}, {57, 2}, {56, 6}, {0, 2}, {57, 3}, {62, 1}, {60, 2}, {59, 2}, {57, 8}},
                {{45, 48, 52}, {44, 47, 52}, {45, 48, 52}, {45, 48, 52}},
                true});
  // The town: a bustling harpsichord in C.
  WriteMapTune(folder + "/Town.mid",
               {112, {6, 48, 32},
                {{72, 1}, {74, 1}, {76, 1}, {77, 1}, {79, 2}, {76, 2}, {77, 2}, {74, 2}, {76, 4},
                 {72, 1}, {74, 1}, {76, 1}, {77, 1}, {79, 2}, {84, 2}, {83, 2}, {79, 2}, {72, 4}},
                {{48, 52, 55}, {43, 47, 50}, {48, 52, 55}, {43, 47, 50}, {48, 52, 55}},
                true});
  // The island: steel drums over a marimba, swaying in F.
  WriteMapTune(folder + "/Island.mid",
               {116, {114, 12, 32},
                {{72, 1}, {0, 1}, {72, 1}, {74, 1}, {0, 1}, {76, 2}, {77, 1}, {76, 2}, {74, 2}, {72, 4},
                 {70, 1}, {0, 1}, {70, 1}, {72, 1}, {0, 1}, {74, 2}, {76, 1}, {74, 2}, {72, 2}, {69, 4}},
                {{53, 57, 60}, {46, 50, 53}, {48, 52, 55}, {53, 57, 60}},
                true});
  // The boat: a rowing song in 6/8 feel on a fiddle, short and looped.
  WriteMapTune(folder + "/Boat.mid",
               {104, {110, 46, 32},
                {{67, 2}, {69, 1}, {71, 3}, {69, 2}, {67, 2}, {64, 1}, {62, 3}, {64, 2}, {67, 2}, {69, 1}, {71, 3},
                 {74, 2}, {71, 2}, {69, 2}, {67, 4}},
                {{55, 59, 62}, {48, 52, 55}, {50, 54, 57}, {55, 59, 62}},
                true});
  // The ship: a broad sea shanty in D minor, horns over held strings.
  WriteMapTune(folder + "/Ship.mid",
               {92, {60, 48, 32},
                {{62, 2}, {65, 2}, {69, 3}, {67, 1}, {65, 2}, {64, 2}, {62, 4}, {69, 2}, {70, 2}, {72, 3}, {70, 1},
                 {69, 2}, {67, 2}, {69, 8}},
                {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}},
                false});
  // The airship: a soaring flute over broken chords in E flat, brisk.
  WriteMapTune(folder + "/Airship.mid",
               {138, {73, 46, 32},
                {{70, 1}, {75, 1}, {79, 2}, {82, 4}, {80, 2}, {79, 2}, {77, 4}, {75, 1}, {77, 1}, {79, 2}, {84, 4},
                 {82, 2}, {79, 2}, {75, 4}},
                {{51, 55, 58}, {56, 60, 63}, {53, 56, 60}, {51, 55, 58}},
                true});
}

namespace {

// A tone sequence rendered to a 16-bit mono wave file: (frequency, milliseconds)
// pairs, square or sine, with a short linear release on each tone.
struct Tone {
  double frequency;
  int milliseconds;
};

void WriteToneWave(const std::string& path, const std::vector<Tone>& tones, bool square, double level) {
  constexpr int kRate = 22050;
  std::vector<std::int16_t> samples;
  double phase = 0;
  for (const Tone& tone : tones) {
    const int count = kRate * tone.milliseconds / 1000;
    for (int i = 0; i < count; ++i) {
      phase += tone.frequency / kRate;
      const double wave = square ? (phase - static_cast<long>(phase) < 0.5 ? 1.0 : -1.0)
                                 : std::sin(phase * 6.283185307179586);
      const double release = std::min(1.0, (count - i) / (kRate * 0.01));
      samples.push_back(static_cast<std::int16_t>(wave * level * release * 32767));
    }
  }
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  auto putLittle = [&file](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  putLittle(36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) file.push_back(static_cast<std::uint8_t>(c));
  putLittle(16, 4);
  putLittle(1, 2);
  putLittle(1, 2);
  putLittle(kRate, 4);
  putLittle(kRate * 2, 4);
  putLittle(2, 2);
  putLittle(16, 2);
  for (char c : std::string("data")) file.push_back(static_cast<std::uint8_t>(c));
  putLittle(dataBytes, 4);
  for (std::int16_t s : samples) putLittle(static_cast<std::uint16_t>(s), 2);
  WriteFileBytes(path, file);
}

}  // namespace

void WriteSystemSounds(const std::string& folder) {
  WriteToneWave(folder + "/Cursor.wav", {{1320, 30}}, false, 0.4);
  WriteToneWave(folder + "/Decision.wav", {{880, 40}, {1320, 60}}, false, 0.45);
  WriteToneWave(folder + "/Cancel.wav", {{990, 40}, {660, 60}}, false, 0.45);
  WriteToneWave(folder + "/Buzzer.wav", {{110, 90}, {0, 20}, {110, 90}}, true, 0.3);
  WriteToneWave(folder + "/Item.wav", {{660, 50}, {990, 50}, {1320, 80}}, false, 0.4);
}

void WriteBattleSounds(const std::string& folder) {
  WriteToneWave(folder + "/BattleStart.wav", {{440, 60}, {660, 60}, {880, 60}, {1320, 120}}, true, 0.25);
  WriteToneWave(folder + "/Escape.wav", {{880, 50}, {660, 50}, {440, 50}, {330, 80}}, false, 0.4);
  WriteToneWave(folder + "/EnemyAttack.wav", {{220, 40}, {165, 60}}, true, 0.3);
  WriteToneWave(folder + "/EnemyDamaged.wav", {{330, 30}, {0, 10}, {247, 50}}, true, 0.3);
  WriteToneWave(folder + "/HeroDamaged.wav", {{147, 60}, {110, 90}}, true, 0.35);
  WriteToneWave(folder + "/Evasion.wav", {{1568, 30}, {1760, 30}}, false, 0.35);
  WriteToneWave(folder + "/EnemyDefeated.wav", {{523, 50}, {392, 50}, {262, 50}, {131, 120}}, true, 0.3);
  WriteToneWave(folder + "/Item.wav", {{1047, 50}, {1319, 50}, {1568, 90}}, false, 0.4);
  WriteToneWave(folder + "/Slash.wav", {{2093, 15}, {1568, 20}, {1047, 30}}, true, 0.2);
  WriteToneWave(folder + "/Flame.wav", {{196, 40}, {220, 40}, {247, 40}, {262, 80}}, true, 0.25);
  WriteToneWave(folder + "/Sparkle.wav", {{1760, 40}, {2093, 40}, {2637, 80}}, false, 0.3);
}
