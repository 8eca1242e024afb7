/*
 * Tests an audio engine driven through a global call API, against a fake output from which each
 * test pulls frames by hand, so timing is counted in frames and not in wall time. The SoundEngine
 * fixture attaches the output, starts the engine, MIDI, wave and the call log in SetUp, and
 * releases everything in TearDown. Clips are written into a scratch folder, mostly as
 * constant-level waves, and the pulled interleaved 16-bit stereo samples are read back as shares
 * of that level. A subclass repeats the music checks through a real soundfont when the machine has
 * one. A last test runs with no output at all, where music time follows the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "shell/Melvox.h"
#include "sound/SoundMedia.h"

namespace {

// Both the fake output and most clips run at this rate, so at tempo 100 one clip frame gives one
// output frame.
constexpr int kRate = 22050;
// Shares are measured against this level, so a share of 1.0 means the sample came out unchanged.
constexpr std::int16_t kLevel = 16384;  // half of full scale

// With the default list emptied, no test depends on a soundfont installed on the machine; only
// SoundEngineWithSoundFont passes the defaults.
MelvoxSoundFontSources NoSoundFont() {
  MelvoxSoundFontSources sources;
  sources.SystemDefaults.clear();
  return sources;
}

// An engine on a hand-pulled output, with wave and MIDI started as the game does.
class SoundEngine : public ::testing::Test {
protected:
  void SetUp() override { Start(NoSoundFont()); }
  // Release runs while the output is still attached; the ReleaseTwice test shows that release
  // clears the output's Source.
  void TearDown() override {
    MelvoxRelease();
    MelvoxAttachOutput(nullptr);
  }
  // The output and soundfont sources are set before MelvoxCreate. The call log starts last, so
  // none of these setup calls appear in the log that CallLogKeepsEveryCallInOrder expects.
  void Start(const MelvoxSoundFontSources& sources) {
    MelvoxAttachOutput(&Output);
    MelvoxSetSoundFontSources(sources);
    MelvoxCreate();
    MelvoxInitMidi();
    MelvoxInitWave();
    MelvoxStartCallLog();
  }
  // Writes into the scratch folder and returns the full path. Writing the same name again replaces
  // the earlier file, as the tempo test does for each case.
  std::string Media(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = Folder.File(name);
    WriteBytes(path, bytes);
    return path;
  }
  // Pulls in small steps until the music reports it has played through.
  int FramesUntilLooped(int limit) {
    // The flag is checked before each pull, so the result is the total pulled when looping was
    // first seen, a multiple of 50. A loop at frame 22050 is seen after the pull that ends there,
    // giving 22050. The result is -1 if the limit passes first. Callers allow 60 frames of
    // tolerance for this step.
    constexpr int kStep = 50;
    for (int frames = 0; frames < limit; frames += kStep) {
      if (MelvoxGetMusicLooping()) return frames;
      Output.Pull(kStep);
    }
    return -1;
  }

  // Besides giving samples, the fake output counts audio locks (LockCount, LockDepth) and holds
  // the engine's Source, which the lock and release tests read.
  FakeOutput Output{kRate};
  ScratchFolder Folder;
};

// One frame's value, as a share of the source level, on each side.
double LeftShare(const std::vector<std::int16_t>& out, int frame) { return out[2 * frame] / double(kLevel); }
double RightShare(const std::vector<std::int16_t>& out, int frame) { return out[2 * frame + 1] / double(kLevel); }

TEST_F(SoundEngine, MusicAndEffectLevelsFollowTheVolumeAndBalanceCurves) {
  struct Case {
    int Volume;
    int Balance;
    double Left;
    double Right;
  };
  // Volume acts as a square (50 gives 0.25, 70 gives 0.49). Balance 50 leaves both sides full;
  // moving away from 50 lowers only the far side, linearly: 25 puts the right side at 0.5, 0
  // silences it. The two multiply: 50 and 0 give 0.25 on the left.
  const Case cases[] = {
      {100, 50, 1.0, 1.0}, {50, 50, 0.25, 0.25}, {70, 50, 0.49, 0.49}, {0, 50, 0.0, 0.0},
      {100, 0, 1.0, 0.0},  {100, 25, 1.0, 0.5},  {100, 75, 0.5, 1.0},  {100, 100, 0.0, 1.0},
      {50, 0, 0.25, 0.0},
  };
  std::string path = Media("level.wav", ConstantWave(kLevel, kRate, kRate));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.Volume << " balance " << c.Balance);
    // The music restarts each case after the stop at the end of the previous one, and the settings
    // are applied after it has started.
    MelvoxPlayMusic(path.c_str());
    MelvoxSetMusicVolume(c.Volume);
    MelvoxSetMusicPanpot(c.Balance);
    auto music = Output.Pull(100);
    EXPECT_NEAR(LeftShare(music, 50), c.Left, 1e-3);
    EXPECT_NEAR(RightShare(music, 50), c.Right, 1e-3);
    MelvoxStopMusic();

    // The arguments are path, volume, tempo and balance; tempo 100 keeps the clip's own speed.
    MelvoxPlaySoundEx(path.c_str(), c.Volume, 100, c.Balance);
    auto effect = Output.Pull(100);
    EXPECT_NEAR(LeftShare(effect, 50), c.Left, 1e-3);
    EXPECT_NEAR(RightShare(effect, 50), c.Right, 1e-3);
    MelvoxStopSound();
  }
}

TEST_F(SoundEngine, NewSettingsApplyToThePlayingPieceAtOnce) {
  std::string path = Media("level.wav", ConstantWave(kLevel, kRate, kRate));
  MelvoxPlayMusic(path.c_str());
  Output.Pull(1000);
  // Changed after 1000 frames have played, yet the next ten frames already show left at 0.25 and
  // the right sample at exactly zero.
  MelvoxSetMusicVolume(50);
  MelvoxSetMusicPanpot(0);
  auto out = Output.Pull(10);
  EXPECT_NEAR(LeftShare(out, 0), 0.25, 1e-3);
  EXPECT_EQ(out[1], 0);

  // A quarter second at 960 ticks a second, then a quarter at half again the speed.
  std::string piece = Media("long.mid", MidiBytes({{0, 480}}, 9600));
  MelvoxPlayMusic(piece.c_str());
  Output.Pull(kRate / 4);
  MelvoxSetMusicSpeed(150);
  Output.Pull(kRate / 4);
  // The first quarter second at 960 ticks a second gives 240 ticks; at speed 150 the second
  // quarter gives 1.5 × 240 = 360 more, so 600 within 2 ticks.
  EXPECT_NEAR(MelvoxGetMidiTick(), 240 + 360, 2);
}

TEST_F(SoundEngine, TempoAndRateSetHowLongWavesLast) {
  struct Case {
    int ClipRate;
    int Tempo;
    int Frames;  // of the output until the end
  };
  // Length scales inversely with tempo: 150 gives 2/3 of a second and 50 gives two seconds. Clips
  // at 11025 or 44100 Hz are converted to the output rate, so one second of clip still lasts kRate
  // output frames at tempo 100.
  const Case cases[] = {
      {kRate, 100, kRate}, {kRate, 150, kRate * 2 / 3}, {kRate, 50, kRate * 2},
      {11025, 100, kRate}, {44100, 150, kRate * 2 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clip rate " << c.ClipRate << " tempo " << c.Tempo);
    // One second of sound at its own rate, as music and as an effect.
    std::string path = Media("second.wav", ConstantWave(kLevel, c.ClipRate, c.ClipRate));
    MelvoxPlayMusic(path.c_str());
    MelvoxSetMusicSpeed(c.Tempo);
    EXPECT_NEAR(FramesUntilLooped(3 * kRate), c.Frames, 60);
    EXPECT_EQ(MelvoxGetMusicPlaying(), 1);  // music loops on
    MelvoxStopMusic();

    MelvoxPlaySoundEx(path.c_str(), 100, c.Tempo, 50);
    // The effect is checked within 3 frames because LastSoundingFrame reads the exact pulled
    // buffer, with no pulling step.
    EXPECT_NEAR(LastSoundingFrame(Output.Pull(3 * kRate)), c.Frames, 3);
  }
}

TEST_F(SoundEngine, FadeInRisesAndFadeOutEndsTheMusic) {
  // Three seconds long, so the clip does not end during the fades.
  std::string path = Media("level.wav", ConstantWave(kLevel, 3 * kRate, kRate));
  MelvoxPlayMusic(path.c_str());
  MelvoxFadeInMusic(1000);
  auto rising = Output.Pull(kRate + 100);
  // A 1000 ms fade-in spans kRate frames and rises linearly: a quarter of the way in, the share is
  // 0.25.
  for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    EXPECT_NEAR(LeftShare(rising, static_cast<int>(share * kRate)), share, 2e-3) << share;
  }
  EXPECT_NEAR(LeftShare(rising, kRate + 50), 1.0, 1e-3);

  // From full level, 500 ms falls linearly to silence at kRate/2; halfway, at kRate/4, the share
  // is 0.5. After that the music reports it is no longer playing.
  MelvoxFadeOutMusic(500);
  auto falling = Output.Pull(kRate);
  EXPECT_NEAR(LeftShare(falling, kRate / 4), 0.5, 2e-3);
  EXPECT_NEAR(LastSoundingFrame(falling), kRate / 2, 3);
  EXPECT_EQ(MelvoxGetMusicPlaying(), 0);

  MelvoxPlayMusic(path.c_str());
  // A zero-length fade stops the music at once, with no frame sounding.
  MelvoxFadeOutMusic(0);
  EXPECT_EQ(MelvoxGetMusicPlaying(), 0);
  EXPECT_EQ(LastSoundingFrame(Output.Pull(100)), -1);
}

TEST_F(SoundEngine, MidiTickAdvancesAndRestartsWhenThePieceLoops) {
  // One second at 120 beats per minute: 960 ticks.
  std::string path = Media("second.mid", MidiBytes({{0, 480}}, 960));
  struct Case {
    int Tempo;
    int LoopFrames;
  };
  for (Case c : {Case{100, kRate}, Case{150, kRate * 2 / 3}}) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.Tempo);
    MelvoxPlayMusic(path.c_str());
    MelvoxSetMusicSpeed(c.Tempo);
    // The tick is 0 right after play, before any frame is pulled.
    EXPECT_EQ(MelvoxGetMidiTick(), 0);
    Output.Pull(c.LoopFrames / 2);
    EXPECT_NEAR(MelvoxGetMidiTick(), 480, 2);
    EXPECT_EQ(MelvoxGetMusicLooping(), 0);
    // FramesUntilLooped counts from the half point, so half the loop is added back to compare with
    // the whole loop length.
    EXPECT_NEAR(c.LoopFrames / 2 + FramesUntilLooped(kRate), c.LoopFrames, 60);
    // Ticks restart after the loop. The up to 50 frames overshot are only a few ticks (about 2.2
    // at tempo 100), hence below 10.
    EXPECT_LT(MelvoxGetMidiTick(), 10);
    Output.Pull(c.LoopFrames / 4);
    // A further quarter loop reaches about 240 ticks; 6 ticks of tolerance absorb the overshoot
    // carried over from the loop check.
    EXPECT_NEAR(MelvoxGetMidiTick(), 240, 6);
    EXPECT_EQ(MelvoxGetMusicPlaying(), 1);
  }
  // Stopping resets both the tick and the looping flag.
  MelvoxStopMusic();
  EXPECT_EQ(MelvoxGetMidiTick(), 0);
  EXPECT_EQ(MelvoxGetMusicLooping(), 0);
}

TEST_F(SoundEngine, TwentyEffectsAtOnceKeepTheNewestSixteen) {
  // Effect k holds level 100·(k+1): the sum says exactly which ones sound.
  for (int k = 0; k < 20; ++k) {
    std::string path = Media("effect" + std::to_string(k) + ".wav", ConstantWave(100 * (k + 1), kRate, kRate));
    MelvoxPlaySoundEx(path.c_str(), 100, 100, 50);
  }
  auto out = Output.Pull(100);
  int newestSixteen = 0;
  // Only effects 4 to 19 remain: 100 × (5 + … + 20) = 100 × 200 = 20000, on both sides at centre
  // balance.
  for (int k = 4; k < 20; ++k) newestSixteen += 100 * (k + 1);
  EXPECT_NEAR(out[100], newestSixteen, 2);
  EXPECT_NEAR(out[101], newestSixteen, 2);

  // One stop silences every effect still sounding.
  MelvoxStopSound();
  EXPECT_EQ(LastSoundingFrame(Output.Pull(100)), -1);
}

TEST_F(SoundEngine, BrokenFilesAreSilentAndNamedOnce) {
  auto wave = ConstantWave(kLevel, kRate, kRate);
  auto midi = MidiBytes({{0, 480}}, 960);
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    bool Written;
  };
  // Each case breaks the file in its own way: missing, empty, cut in half, cut short by 6 bytes,
  // the header alone, or bytes that are no MIDI at all.
  const Case cases[] = {
      {"missing.wav", {}, false},
      {"empty.mid", {}, true},
      {"cut.wav", std::vector<std::uint8_t>(wave.begin(), wave.begin() + wave.size() / 2), true},
      {"cut.mid", std::vector<std::uint8_t>(midi.begin(), midi.end() - 6), true},
      {"header.wav", std::vector<std::uint8_t>(wave.begin(), wave.begin() + 30), true},
      {"noise.mid", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, true},
  };
  std::string good = Media("good.wav", wave);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The missing case only builds the path, so no file exists there.
    std::string path = c.Written ? Media(c.Name, c.Bytes) : Folder.File(c.Name);
    // A good piece plays first, to show that a failed play also stops the music that was playing.
    MelvoxPlayMusic(good.c_str());
    testing::internal::CaptureStderr();
    // The path is tried three times, but the checks below require stderr to name it exactly once.
    EXPECT_EQ(MelvoxPlayMusic(path.c_str()), -1);
    EXPECT_EQ(MelvoxPlayMusic(path.c_str()), -1);
    EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MelvoxGetMusicPlaying(), 0);  // the piece before it stops too
    EXPECT_EQ(LastSoundingFrame(Output.Pull(500)), -1);
    std::size_t first = said.find(path);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(path, first + 1), std::string::npos) << said;
  }

  testing::internal::CaptureStderr();
  // An empty path fails with -1 and writes nothing to stderr.
  EXPECT_EQ(MelvoxPlayMusic(""), -1);
  EXPECT_EQ(MelvoxPlaySoundEx("", 100, 100, 50), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SoundEngine, ReservedSoundsStayDecodedUntilCancelled) {
  std::string path = Media("cursor.wav", ConstantWave(kLevel, kRate / 10, kRate));
  // Reserved twice, then the file is deleted, so the plays that follow can only come from the
  // decoded copy.
  MelvoxReserveSound(path.c_str());
  MelvoxReserveSound(path.c_str());
  std::filesystem::remove(path);

  EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), 0);
  EXPECT_NE(LastSoundingFrame(Output.Pull(100)), -1);

  MelvoxCancelSound(path.c_str());  // reserved twice: still held
  EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), 0);
  // The second cancel releases the copy. The play then has to read the deleted file and fails;
  // stderr is captured only to keep the test output quiet.
  MelvoxCancelSound(path.c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), -1);
  testing::internal::GetCapturedStderr();
}

TEST_F(SoundEngine, TermWaveSilencesEffectsAndDropsReservationsUntilInitWave) {
  std::string path = Media("decide.wav", ConstantWave(kLevel, kRate, kRate));
  MelvoxReserveSound(path.c_str());
  MelvoxPlaySoundEx(path.c_str(), 100, 100, 50);
  // TermWave silences the effect already playing and refuses plays until InitWave.
  MelvoxTermWave();
  EXPECT_EQ(LastSoundingFrame(Output.Pull(100)), -1);
  EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), -1);

  MelvoxInitWave();
  // Deleting the file after InitWave shows that no decoded copy survived TermWave: the play must
  // read the file and fails.
  std::filesystem::remove(path);  // the reservation went with TermWave
  testing::internal::CaptureStderr();
  EXPECT_EQ(MelvoxPlaySoundEx(path.c_str(), 100, 100, 50), -1);
  testing::internal::GetCapturedStderr();
}

TEST_F(SoundEngine, CallLogKeepsEveryCallInOrderWithItsArguments) {
  std::string path = Media("theme.mid", MidiBytes({{0, 480}}, 960));
  MelvoxPlayMusic(path.c_str());
  MelvoxFadeInMusic(1500);
  MelvoxSetMusicVolume(80);
  MelvoxSetMusicSpeed(120);
  MelvoxSetMusicPanpot(30);
  MelvoxPlaySoundEx("/x/Sound/Buzzer.wav", 90, 110, 40);
  MelvoxGetMusicPlaying();
  // Each entry is the call's name with its arguments in call order; getters add their result after
  // " = ". The play of a missing effect is still logged.
  std::vector<std::string> expected = {
      "MelvoxPlayMusic(" + path + ")",
      "MelvoxFadeInMusic(1500)",
      "MelvoxSetMusicVolume(80)",
      "MelvoxSetMusicSpeed(120)",
      "MelvoxSetMusicPanpot(30)",
      "MelvoxPlaySoundEx(/x/Sound/Buzzer.wav, 90, 110, 40)",
      "MelvoxGetMusicPlaying() = 1",
  };
  testing::internal::CaptureStderr();  // the missing effect is reported
  EXPECT_EQ(MelvoxCallLog(), expected);
  testing::internal::GetCapturedStderr();
}

TEST_F(SoundEngine, ControlCallsTakeTheAudioLockAndReleaseIt) {
  std::string path = Media("level.wav", ConstantWave(kLevel, kRate, kRate));
  int before = Output.LockCount;
  MelvoxPlayMusic(path.c_str());
  MelvoxSetMusicVolume(20);
  MelvoxPlaySoundEx(path.c_str(), 100, 100, 50);
  MelvoxGetMusicLooping();
  // Each of the four control calls takes the lock at least once, and a depth of 0 shows every lock
  // was released.
  EXPECT_GE(Output.LockCount - before, 4);
  EXPECT_EQ(Output.LockDepth, 0);
}

TEST_F(SoundEngine, ReleaseTwiceLeavesTheOutputAndLaterCallsHarmless) {
  EXPECT_EQ(Output.Source != nullptr, true);
  MelvoxRelease();
  EXPECT_EQ(Output.Source, nullptr);
  // A second release returns 0, and later calls return -1 or 0 without touching the output.
  EXPECT_EQ(MelvoxRelease(), 0);
  EXPECT_EQ(MelvoxPlayMusic("/nowhere.mid"), -1);
  EXPECT_EQ(MelvoxPlaySoundEx("/nowhere.wav", 100, 100, 50), -1);
  EXPECT_EQ(MelvoxGetMusicPlaying(), 0);
  EXPECT_EQ(MelvoxGetMidiTick(), 0);
}

// Music through the real synthesiser, when the machine has a General MIDI soundfont.
class SoundEngineWithSoundFont : public SoundEngine {
protected:
  // The base SetUp is not called, so the engine is started only once, here with the default
  // soundfont list.
  void SetUp() override {
    if (FindSoundFontForTest().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    Start(MelvoxSoundFontSources{});
  }
  // Returns the first default soundfont path that exists, or an empty string when none does.
  static std::string FindSoundFontForTest() {
    for (const auto& candidate : MelvoxSoundFontSources{}.SystemDefaults) {
      if (std::filesystem::exists(candidate)) return candidate;
    }
    return {};
  }
  std::vector<std::int16_t> PlayMidi(int volume, int balance) {
    // Three notes sounding together, so the synthesiser produces a steady, measurable level.
    std::string path = Media("chord.mid", MidiBytes({{0, 480, 60}, {0, 480, 64}, {0, 480, 67}}, 960));
    MelvoxPlayMusic(path.c_str());
    MelvoxSetMusicVolume(volume);
    MelvoxSetMusicPanpot(balance);
    return Output.Pull(kRate / 2);
  }
};

TEST_F(SoundEngineWithSoundFont, MidiIsHeardAndFollowsVolumeAndBalance) {
  auto full = PlayMidi(100, 50);
  double left = Rms(full, 0);
  EXPECT_GT(left, 300.0);
  EXPECT_GT(Rms(full, 1), 300.0);

  auto half = PlayMidi(50, 50);
  // Half volume gives a quarter of the RMS level, the same square curve that waves follow.
  EXPECT_NEAR(Rms(half, 0) / left, 0.25, 0.01);

  auto leftOnly = PlayMidi(100, 0);
  EXPECT_GT(Rms(leftOnly, 0), 300.0);
  // Balance 0 silences the right side exactly, not just nearly.
  EXPECT_EQ(Rms(leftOnly, 1), 0.0);
}

TEST(SoundEngineWithoutOutput, KeepsTimeByTheClock) {
  ScratchFolder folder;
  std::string path = folder.File("short.mid");
  WriteBytes(path, MidiBytes({{0, 48}}, 96));  // a tenth of a second
  // No output is attached, and no wave start is made; stderr is captured during Create and
  // InitMidi.
  MelvoxAttachOutput(nullptr);
  MelvoxSetSoundFontSources(NoSoundFont());
  testing::internal::CaptureStderr();
  MelvoxCreate();
  MelvoxInitMidi();
  testing::internal::GetCapturedStderr();
  MelvoxPlayMusic(path.c_str());
  EXPECT_EQ(MelvoxGetMusicLooping(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  // After 250 ms of real time, the tenth-of-a-second piece has looped and is still playing.
  EXPECT_EQ(MelvoxGetMusicLooping(), 1);
  EXPECT_EQ(MelvoxGetMusicPlaying(), 1);
  MelvoxRelease();
}

}  // namespace
