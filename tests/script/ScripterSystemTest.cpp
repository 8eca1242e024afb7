// The system and audio commands: overrides of the database's settings set and
// cleared, permissions, teleport and escape destinations, music, sound
// effects and the steps around a movie, as the sound library hears them.

#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptRig.h"
#include "world/LGD_Teleport.h"

namespace {

// Asset paths in the sound library's log are built under this demo directory.
const std::string kDemo = ZAR_BINARY_DIR "/demo";

class ScripterSystem : public ::testing::Test {
protected:
  void SetUp() override {
    // These database values are what overrides are compared with; TeleportErase 1 and
    // BattleEndShow 7 are the transitions checked below.
    TKelSystem& db = rig.DataBase.KelSystem;
    db.BattleMusic.Name = "Battle";
    db.GameOverMusic.Name = "GameOver";
    db.CursorSound.Name = "Cursor";
    db.CancelSound.Name = "Cancel";
    db.ItemSound.Name = "Item";
    db.TeleportErase = 1;
    db.BattleEndShow = 7;
    // The system state is cleared and the call log restarted, so each test sees only its own
    // calls.
    rig.System.Clear();
    MelvoxStartCallLog();
  }
  void Run(std::initializer_list<ScriptLine> lines) { rig.Run(MakeScript(lines)); }
  // The sound library's calls since the last look.
  std::vector<std::string> Calls() {
    // Reading the log also restarts it, so each Calls() returns only what happened since the
    // previous one.
    std::vector<std::string> calls = MelvoxCallLog();
    MelvoxStartCallLog();
    return calls;
  }
  bool Called(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  ScriptRig rig;
};

ScriptLine SystemMusic(int slot, const std::string& name, int volume = 100) {
  // The parameters are slot, 0, volume, 100 and 50; only slot and volume vary in these tests.
  return {10660, 0, name, {slot, 0, volume, 100, 50}};
}

TEST_F(ScripterSystem, MusicOverridesAreSetAndClearedSlotBySlot) {
  struct Case {
    const char* what;
    ScriptLine line;
    TKelgSystem::TMusicSlot slot;
    std::string stored;  // the override's name; empty: the database's applies
  };
  // An override equal to the database's record in name and volume is stored as an empty name; any
  // difference, such as volume 80, keeps the name. Slot 0 reaches msBattle and slot 6 msGameOver.
  const Case cases[] = {
      {"battle music", SystemMusic(0, "Ballad"), TKelgSystem::msBattle, "Ballad"},
      {"the database's battle music", SystemMusic(0, "Battle"), TKelgSystem::msBattle, ""},
      {"the database's name, another volume", SystemMusic(0, "Battle", 80), TKelgSystem::msBattle, "Battle"},
      {"game-over music", SystemMusic(6, "Ballad"), TKelgSystem::msGameOver, "Ballad"},
      {"the database's game-over music", SystemMusic(6, "GameOver"), TKelgSystem::msGameOver, ""},
  };
  for (const Case& c : cases) {
    Run({c.line});
    EXPECT_EQ(rig.System.MusicOverrides[c.slot].Name, c.stored) << c.what;
  }
  // The title's record is no slot of the command, and numbers past the
  // table do nothing.
  Run({SystemMusic(7, "Ballad"), SystemMusic(-1, "Ballad"), SystemMusic(100000, "Ballad")});
  for (const TKelMusic& music : rig.System.MusicOverrides) EXPECT_NE(music.Name, "Ballad");
}

TEST_F(ScripterSystem, SoundOverridesOfTheFirstFourSlotsAreReservedAgain) {
  const std::string cancel = kDemo + "/Sound/Cancel.wav", pluck = kDemo + "/Sound/Pluck.wav";
  // Slot 2 is the cancel sound: the file reserved before is cancelled first, then the new one
  // reserved.
  Run({{10670, 0, "Pluck", {2, 90, 100, 50}}});
  EXPECT_EQ(rig.System.SoundOverrides[ssCancel].Name, "Pluck");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MelvoxCancelSound(" + cancel + ")", "MelvoxReserveSound(" + pluck + ")"}));

  Run({{10670, 0, "Cancel", {2, 100, 100, 50}}});  // the database's again
  EXPECT_EQ(rig.System.SoundOverrides[ssCancel].Name, "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MelvoxCancelSound(" + pluck + ")", "MelvoxReserveSound(" + cancel + ")"}));

  // Slot 11 is not reserved; 12 and beyond are no slot at all.
  Run({{10670, 0, "Pluck", {11, 100, 100, 50}}, {10670, 0, "Pluck", {12, 100, 100, 50}},
       {10670, 0, "Pluck", {-1, 100, 100, 50}}});
  // Slot 11 stores the item override without any library call; 12 and -1 store nothing.
  EXPECT_EQ(rig.System.SoundOverrides[ssItem].Name, "Pluck");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScripterSystem, TransitionsEqualToTheDatabasesAreStoredAsNoOverride) {
  struct Case {
    std::vector<std::int32_t> params;
    TKelTransitionSlot slot;
    std::uint8_t stored;
  };
  // The parameters are slot and kind; slot 0 is the teleport erase and slot 5 the battle-end show,
  // and a kind equal to the database's (1 and 7 from SetUp) is kept as kNoTransitionOverride.
  const Case cases[] = {
      {{0, 4}, tsTeleportErase, 4},
      {{0, 1}, tsTeleportErase, kNoTransitionOverride},  // the database's kind
      {{5, 0}, tsBattleEndShow, 0},
      {{5, 7}, tsBattleEndShow, kNoTransitionOverride},
  };
  for (const Case& c : cases) {
    Run({{10690, 0, "", c.params}});
    EXPECT_EQ(rig.System.Transitions[c.slot], c.stored);
  }
  const auto before = rig.System.Transitions;
  // Slots 6 and -1 leave every transition unchanged.
  Run({{10690, 0, "", {6, 3}}, {10690, 0, "", {-1, 3}}});
  EXPECT_EQ(rig.System.Transitions, before);
}

TEST_F(ScripterSystem, TheSystemGraphicIsReplacedAndClearedAsAWhole) {
  rig.DataBase.KelSystem.SystemName = "System";
  // The name matches the database's but the tiled flag differs, so the whole graphic is kept as an
  // override; with {0, 0} both match and it is cleared.
  Run({{10680, 0, "System", {1, 0}}});
  EXPECT_EQ(rig.System.SystemName, "System");  // the same picture, tiled: an override
  EXPECT_EQ(rig.System.EffectiveWindowTiled(), 1);
  Run({{10680, 0, "System", {0, 0}}});
  EXPECT_EQ(rig.System.SystemName, "");
}

TEST_F(ScripterSystem, PlayingTheMusicAlreadyPlayingOnlyChangesVolumeTempoAndBalance) {
  const std::string path = kDemo + "/Music/Tavern.mid";
  Run({{11510, 0, "Tavern", {0, 100, 100, 50}}});
  EXPECT_TRUE(Called(Calls(), "MelvoxPlayMusic(" + path + ")"));
  // The same file is still playing, so the fade-in of 1000 is ignored and only the three settings
  // are sent.
  Run({{11510, 0, "Tavern", {1000, 40, 120, 30}}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MelvoxSetMusicVolume(40)", "MelvoxSetMusicSpeed(120)",
                                                "MelvoxSetMusicPanpot(30)"}));
  EXPECT_EQ(rig.System.CurrentMusic.Volume, 40);
  // Faded out, the same file starts again.
  Run({{11520, 0, "", {500}}, {11510, 0, "Tavern", {0, 40, 120, 30}}});
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(Called(calls, "MelvoxFadeOutMusic(500)"));
  EXPECT_TRUE(Called(calls, "MelvoxPlayMusic(" + path + ")"));
  // A second fade-out of faded music does nothing.
  Run({{11520, 0, "", {500}}, {11520, 0, "", {500}}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MelvoxFadeOutMusic(500)"}));
}

TEST_F(ScripterSystem, MemorisedMusicComesBackWithoutFadingIn) {
  // Nothing memorised yet: the empty setting is silence.
  Run({{11510, 0, "Tavern", {0, 100, 100, 50}}});
  Calls();
  // With nothing memorised, restoring plays the empty setting, which stops the music and records
  // "(OFF)".
  Run({{11540}});
  EXPECT_TRUE(Called(Calls(), "MelvoxStopMusic()"));
  EXPECT_EQ(rig.System.CurrentMusic.Name, "(OFF)");

  // Tavern starts with a 2000 fade-in at volume 70, is memorised, then silenced; restoring plays
  // it with fade-in 0 but keeps volume 70.
  Run({{11510, 0, "Tavern", {2000, 70, 100, 50}}, {11530}, {11510, 0, "(OFF)", {0, 100, 100, 50}}});
  EXPECT_EQ(rig.System.MemorizedMusic.Name, "Tavern");
  Calls();
  Run({{11540}});
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(Called(calls, "MelvoxFadeInMusic(0)"));
  EXPECT_TRUE(Called(calls, "MelvoxSetMusicVolume(70)"));
  EXPECT_EQ(rig.System.CurrentMusic.Name, "Tavern");
  EXPECT_EQ(rig.System.CurrentMusic.FadeIn, 0);
}

TEST_F(ScripterSystem, SoundEffectsPlayAndOffStopsThemAll) {
  // The three parameters go straight into MelvoxPlaySoundEx after the file path; "(OFF)" stops
  // every sound instead of playing a file.
  Run({{11550, 0, "Bell", {80, 100, 50}}, {11550, 0, "(OFF)", {100, 100, 50}}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MelvoxPlaySoundEx(" + kDemo + "/Sound/Bell.wav, 80, 100, 50)",
                                                "MelvoxStopSound()"}));
}

TEST_F(ScripterSystem, PermissionsAreStored) {
  struct Case {
    int code;
    std::uint8_t TKelgSystem::*field;
  };
  // Each command's single parameter is stored in the member the case points to; setting 0 and then
  // 1 shows both values land.
  const Case cases[] = {{11820, &TKelgSystem::TeleportAllowed},
                        {11840, &TKelgSystem::EscapeAllowed},
                        {11930, &TKelgSystem::SaveAllowed},
                        {11960, &TKelgSystem::MenuAllowed}};
  for (const Case& c : cases) {
    Run({{c.code, 0, "", {0}}});
    EXPECT_EQ(rig.System.*c.field, 0) << c.code;
    Run({{c.code, 0, "", {1}}});
    EXPECT_EQ(rig.System.*c.field, 1) << c.code;
  }
}

TEST_F(ScripterSystem, TeleportDestinationsAreAddedReplacedAndRemoved) {
  TKelgTeleport teleport;
  rig.Battlers.Teleport = &teleport;
  // Adding takes mode 0, map, x, y, switch flag and switch id; a second add for map 3 replaces the
  // first entry in place, keeping it at index 0.
  Run({{11810, 0, "", {0, 3, 4, 5, 1, 12}}, {11810, 0, "", {0, 20, 1, 2, 0, 0}},
       {11810, 0, "", {0, 3, 6, 7, 0, 0}}});  // map 3 again: replaced
  ASSERT_EQ(teleport.DestinationCount(), 2);
  EXPECT_EQ(teleport.Destination(0).MapId, 3);
  EXPECT_EQ(teleport.Destination(0).X, 6);
  EXPECT_EQ(teleport.Destination(0).SwitchOn, 0);
  // Mode 1 removes by map id, leaving only map 20.
  Run({{11810, 0, "", {1, 3}}});
  ASSERT_EQ(teleport.DestinationCount(), 1);
  EXPECT_EQ(teleport.Destination(0).MapId, 20);

  // The escape point takes map, x, y, switch flag and switch id, with no mode in front.
  Run({{11830, 0, "", {5, 8, 9, 1, 14}}});
  EXPECT_EQ(teleport.EscapePoint().MapId, 5);
  EXPECT_EQ(teleport.EscapePoint().Y, 9);
  EXPECT_EQ(teleport.EscapePoint().SwitchOn, 1);
  EXPECT_EQ(teleport.EscapePoint().SwitchId, 14);
}

TEST_F(ScripterSystem, AMovieStopsWaveMusicAndRestartsTheMusicAfterwards) {
  // With first parameter 1 the movie's position comes from variables 7 and 8, giving 30 and 20;
  // the size 240 by 180 is passed as given.
  rig.System.SetVariable(7, 30);
  rig.System.SetVariable(8, 20);
  Run({{11510, 0, "Foyer", {1500, 90, 100, 50}}});
  Calls();
  // Checked inside the movie call: the wave device has already been shut down by then.
  rig.Host.OnMovie = [this] { EXPECT_EQ(MelvoxCallLog().back(), "MelvoxTermWave()"); };
  Run({{11560, 0, "Sunrise", {1, 7, 8, 240, 180}}});
  ASSERT_EQ(rig.Host.Movies.size(), 1u);
  EXPECT_EQ(rig.Host.Movies[0], (FakeHost::Movie{"Sunrise", 30, 20, 240, 180}));
  const std::string foyer = kDemo + "/Music/Foyer.wav";
  // After the movie the wave device starts again, the database's cursor and cancel sounds are
  // reserved again, and Foyer restarts with fade-in 0 instead of its 1500 but with its volume,
  // tempo and balance.
  const std::vector<std::string> expected = {
      "MelvoxFadeOutMusic(0)",  "MelvoxTermWave()",
      "MelvoxInitWave()",       "MelvoxReserveSound(" + kDemo + "/Sound/Cursor.wav)",
      "MelvoxReserveSound()",   "MelvoxReserveSound(" + kDemo + "/Sound/Cancel.wav)",
      "MelvoxReserveSound()",   "MelvoxPlayMusic(" + foyer + ")",
      "MelvoxFadeInMusic(0)",   "MelvoxSetMusicVolume(90)",
      "MelvoxSetMusicSpeed(100)", "MelvoxSetMusicPanpot(50)"};
  EXPECT_EQ(Calls(), expected);
}

TEST_F(ScripterSystem, MidiMusicPlaysOnThroughAMovieAndStartsAgainAfterIt) {
  Run({{11510, 0, "Tavern", {0, 100, 100, 50}}});
  Calls();
  // With first parameter 0 the numbers are the position itself, negative ones included.
  Run({{11560, 0, "Sunrise", {0, -20, 10, 400, 0}}});
  EXPECT_EQ(rig.Host.Movies[0], (FakeHost::Movie{"Sunrise", -20, 10, 400, 0}));
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  // MIDI music is not faded before the wave device shuts down, and it is started again after the
  // movie.
  EXPECT_EQ(calls.front(), "MelvoxTermWave()");
  EXPECT_TRUE(Called(calls, "MelvoxPlayMusic(" + kDemo + "/Music/Tavern.mid)"));
}

TEST_F(ScripterSystem, TheSoundComesBackEvenWhenTheMovieEndsTheGame) {
  rig.Host.OnMovie = [] { throw TestRestart{}; };
  // Even when the movie throws, as a game restart does, the wave device is started again before
  // the exception leaves Run.
  EXPECT_THROW(Run({{11560, 0, "Sunrise", {0, 0, 0, 320, 240}}}), TestRestart);
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(Called(calls, "MelvoxInitWave()"));
}

}  // namespace
