// The engine's control side: runs on the game thread. Files are read and
// decoded before the audio lock is taken, so the output never waits on a disk.

#include "shell/MelvoxEngine.h"

#include <algorithm>
#include <cstdio>

#include "platform/ProgramMessage.h"

namespace {

// The tempo is a percentage of normal speed. ClampTempo keeps it between these bounds before it
// reaches WaveStep or the sequencer, so 50 plays at half speed and 150 at one and a half times.
constexpr int kMinTempo = 50;
constexpr int kMaxTempo = 150;

int ClampPercent(int value) { return std::clamp(value, 0, 100); }
int ClampTempo(int tempo) { return std::clamp(tempo, kMinTempo, kMaxTempo); }

}  // namespace

// The curve is square-law, applied after clamping to 0..100. Volume 50 gives 0.5 squared, which is
// 0.25; 120 clamps to 100 and gives 1.0; a negative volume gives 0.
float MelvoxVolumeGain(int volume) {
  float share = ClampPercent(volume) / 100.0f;
  return share * share;
}

// Balance 50 leaves both sides at 1.0. Moving towards one side only lowers the other, and the near
// side is capped at 1. For example, balance 75 gives left (100-75)/50 = 0.5 and right min(1, 1.5)
// = 1; balance 0 gives left 1 and right 0.
float MelvoxBalanceLeft(int balance) { return std::min(1.0f, (100 - ClampPercent(balance)) / 50.0f); }

float MelvoxBalanceRight(int balance) { return std::min(1.0f, ClampPercent(balance) / 50.0f); }

// Brings an output-less engine up to the present, then holds the output's
// audio lock for the rest of the scope.
class MelvoxEngine::StateLock {
public:
  // The catch-up runs first so that, with no output, time that has passed is applied before the
  // change. A fade or voice started now then counts from the present. With an output, only the
  // audio lock is taken.
  explicit StateLock(MelvoxEngine& engine) : Engine(engine) {
    Engine.CatchUpWithoutOutput();
    if (Engine.Output) Engine.Output->LockAudio();
  }
  ~StateLock() {
    if (Engine.Output) Engine.Output->UnlockAudio();
  }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

private:
  MelvoxEngine& Engine;
};

// The rate falls back to kMelvoxDefaultRate when there is no output or it reports a non-positive
// rate. Started anchors the clock used by CatchUpWithoutOutput. Registration comes in the body,
// after every member is built.
MelvoxEngine::MelvoxEngine(Platform* output, MelvoxSoundFontSources soundFonts)
    : Output(output),
      SampleRate(output && output->AudioRate() > 0 ? output->AudioRate() : kMelvoxDefaultRate),
      SoundFonts(std::move(soundFonts)),
      Started(std::chrono::steady_clock::now()) {
  if (Output) Output->SetAudioSource(this);
}

// The engine stops being the output's source before the members that Render reads are destroyed.
MelvoxEngine::~MelvoxEngine() {
  if (Output) Output->SetAudioSource(nullptr);
}

void MelvoxEngine::InitMidi() {
  // Repeat calls are no-ops once a synthesiser exists. The missing-soundfont message prints at
  // most once per engine, however often this is called.
  if (Synth) return;
  std::string path = FindSoundFont(SoundFonts);
  if (path.empty()) {
    if (!ReportedNoSoundFont) {
      PrintProgramMessage("no General MIDI soundfont found; MIDI music is silent");
      ReportedNoSoundFont = true;
    }
    return;
  }
  std::unique_ptr<MelvoxSynth> synth;
  // The soundfont is loaded before the lock. A load that fails is reported once per path and
  // leaves Synth null, so MIDI pieces render as silence.
  try {
    synth = std::make_unique<MelvoxSynth>(path, SampleRate);
  } catch (const EMelvoxFile& error) {
    ReportOnce(path, error.what());
    return;
  }
  // Only the pointer move happens under the lock, so Render sees either no synthesiser or a fully
  // built one.
  StateLock lock(*this);
  Synth = std::move(synth);
}

void MelvoxEngine::TermMidi() {
  // Declared before the lock, so it is destroyed after the lock unlocks. The synthesiser is
  // therefore freed outside the audio lock.
  std::unique_ptr<MelvoxSynth> released;
  StateLock lock(*this);
  // A MIDI piece that is playing ends along with the synthesiser.
  if (Music.PieceKind == MelvoxMusic::Kind::Midi) EndMusic();
  released = std::move(Synth);
}

// Only this flag is set. PlaySound and ReserveSound refuse until it is true.
void MelvoxEngine::InitWave() { WaveReady = true; }

void MelvoxEngine::SetPlayerVolumes(int music, int effects) {
  StateLock lock(*this);
  PlayerMusicGain = MelvoxVolumeGain(music);
  PlayerEffectGain = MelvoxVolumeGain(effects);
}

void MelvoxEngine::TermWave() {
  // StopSounds takes and releases its own lock first. The voices are silenced before the
  // reservations are dropped.
  StopSounds();
  StateLock lock(*this);
  WaveReady = false;
  Reserved.clear();
}

bool MelvoxEngine::PlayMusic(const std::string& path) {
  MelvoxMusic next;
  // An empty path or "(OFF)" leaves next empty, so the swap below stops the music and the call
  // returns false. A file that fails to read or decode does the same, after a one-time report.
  // Data that lacks the RIFF/WAVE header is parsed as MIDI.
  if (!path.empty() && path != "(OFF)") {
    try {
      std::vector<std::uint8_t> bytes = ReadSoundFile(path);
      if (IsWaveData(bytes)) {
        next.Clip = std::make_shared<const WaveClip>(DecodeWave(bytes));
        next.PieceKind = MelvoxMusic::Kind::Wave;
      } else {
        next.Song = std::make_shared<const MidiSong>(ParseMidiFile(bytes));
        next.Sequencer = std::make_unique<MidiSequencer>(next.Song, SampleRate);
        next.PieceKind = MelvoxMusic::Kind::Midi;
      }
    } catch (const EMelvoxFile& error) {
      ReportOnce(path, error.what());
    }
  }
  // All reading and decoding is done before this point, so the lock covers only the hand-over. The
  // current tempo is applied to the new sequencer, and the synthesiser is reset before a new MIDI
  // piece starts.
  StateLock lock(*this);
  if (next.Sequencer) next.Sequencer->SetSpeedPercent(MusicTempo);
  if (next.PieceKind == MelvoxMusic::Kind::Midi && Synth) Synth->Reset();
  // The old piece ends up in next. It is destroyed after the lock releases, because next was
  // declared before the lock. The new piece starts with a default fade, so a fade of the old piece
  // does not carry over.
  std::swap(Music, next);
  return Music.PieceKind != MelvoxMusic::Kind::None;
}

std::int64_t MelvoxEngine::MillisecondsToFrames(int milliseconds) const {
  // The multiply is done in 64 bits so it cannot overflow. For example, 60000 ms at 44100 Hz gives
  // 2,646,000 frames. Zero or negative input gives zero or fewer frames, which the fade calls
  // treat as instant.
  return static_cast<std::int64_t>(milliseconds) * SampleRate / 1000;
}

void MelvoxEngine::FadeInMusic(int milliseconds) {
  StateLock lock(*this);
  if (Music.PieceKind == MelvoxMusic::Kind::None) return;
  std::int64_t frames = MillisecondsToFrames(milliseconds);
  MelvoxFade& fade = Music.Fade;
  // Clearing StopsAtEnd cancels a pending fade-out.
  fade.StopsAtEnd = false;
  // A zero-length fade-in resets the fade to its defaults: full level and no steps left.
  if (frames <= 0) {
    fade = MelvoxFade{};
    return;
  }
  // The fade restarts from silence. For example, 1000 ms at 44100 Hz is 44100 frames with a step
  // of about 0.0000227 per frame.
  fade.Level = 0.0f;
  fade.FramesLeft = frames;
  fade.Step = 1.0f / static_cast<float>(frames);
}

void MelvoxEngine::FadeOutMusic(int milliseconds) {
  StateLock lock(*this);
  if (Music.PieceKind == MelvoxMusic::Kind::None) return;
  std::int64_t frames = MillisecondsToFrames(milliseconds);
  // A zero-length fade-out ends the music at once.
  if (frames <= 0) {
    EndMusic();
    return;
  }
  MelvoxFade& fade = Music.Fade;
  fade.StopsAtEnd = true;
  fade.FramesLeft = frames;
  // The step starts from the current level, so a fade-out during a fade-in does not jump. For
  // example, level 0.4 over 100 frames gives a step of -0.004.
  fade.Step = -fade.Level / static_cast<float>(frames);
}

void MelvoxEngine::SetMusicVolume(int volume) {
  StateLock lock(*this);
  MusicVolume = ClampPercent(volume);
}

void MelvoxEngine::SetMusicSpeed(int tempo) {
  StateLock lock(*this);
  MusicTempo = ClampTempo(tempo);
  // The new tempo reaches a running MIDI sequencer at once. Wave music reads MusicTempo afresh on
  // each block.
  if (Music.Sequencer) Music.Sequencer->SetSpeedPercent(MusicTempo);
}

void MelvoxEngine::SetMusicPanpot(int balance) {
  StateLock lock(*this);
  MusicBalance = ClampPercent(balance);
}

void MelvoxEngine::StopMusic() {
  StateLock lock(*this);
  EndMusic();
}

bool MelvoxEngine::MusicPlaying() {
  // The lock and catch-up come first because a finished fade-out can end the music during
  // rendering.
  StateLock lock(*this);
  return Music.PieceKind != MelvoxMusic::Kind::None;
}

bool MelvoxEngine::MusicLooping() {
  StateLock lock(*this);
  switch (Music.PieceKind) {
    // For MIDI, the sequencer is asked. For wave music, the flag is set once the position wraps
    // past the clip's end.
    case MelvoxMusic::Kind::Midi: return Music.Sequencer->Looped();
    case MelvoxMusic::Kind::Wave: return Music.Looped;
    default: return false;
  }
}

int MelvoxEngine::MidiTick() {
  StateLock lock(*this);
  if (Music.PieceKind != MelvoxMusic::Kind::Midi) return 0;
  return static_cast<int>(Music.Sequencer->Tick());
}

double MelvoxEngine::WaveStep(const WaveClip& clip, int tempo) const {
  // This is the clip frames moved per output frame. For example, a 22050 Hz clip at a 44100 Hz
  // output gives 0.5 at tempo 100 and 0.75 at tempo 150.
  return static_cast<double>(clip.Rate) / SampleRate * tempo / 100.0;
}

std::shared_ptr<const WaveClip> MelvoxEngine::LoadEffect(const std::string& path) {
  if (path.empty() || path == "(OFF)") return nullptr;
  // A reserved clip is shared without decoding. Any other path is read and decoded afresh on every
  // call, outside the lock.
  auto reserved = Reserved.find(path);
  if (reserved != Reserved.end()) return reserved->second.Clip;
  try {
    return std::make_shared<const WaveClip>(DecodeWave(ReadSoundFile(path)));
  } catch (const EMelvoxFile& error) {
    ReportOnce(path, error.what());
    return nullptr;
  }
}

bool MelvoxEngine::PlaySound(const std::string& path, int volume, int tempo, int balance) {
  if (!WaveReady) return false;
  std::shared_ptr<const WaveClip> clip = LoadEffect(path);
  if (!clip) return false;
  StateLock lock(*this);
  // The first inactive voice is taken. If all voices are busy, the one with the smallest Serial,
  // the earliest started, is replaced.
  MelvoxVoice* slot = &Voices[0];
  for (MelvoxVoice& voice : Voices) {
    if (!voice.Active) {
      slot = &voice;
      break;
    }
    if (voice.Serial < slot->Serial) slot = &voice;
  }
  // The effect volume uses the same square law as music. The tempo is clamped to 50..150 before
  // the step is computed.
  float gain = MelvoxVolumeGain(volume);
  slot->Clip = std::move(clip);
  slot->Position = 0;
  slot->Step = WaveStep(*slot->Clip, ClampTempo(tempo));
  slot->LeftGain = gain * MelvoxBalanceLeft(balance);
  slot->RightGain = gain * MelvoxBalanceRight(balance);
  // NextSerial only grows, so Serial order is start order.
  slot->Serial = NextSerial++;
  slot->Active = true;
  return true;
}

void MelvoxEngine::StopSounds() {
  StateLock lock(*this);
  for (MelvoxVoice& voice : Voices) voice.Active = false;
}

bool MelvoxEngine::ReserveSound(const std::string& path) {
  if (!WaveReady) return false;
  // Reserving a path again only raises its count, with no decode. A load that fails stores nothing
  // and returns false.
  auto existing = Reserved.find(path);
  if (existing != Reserved.end()) {
    ++existing->second.Count;
    return true;
  }
  std::shared_ptr<const WaveClip> clip = LoadEffect(path);
  if (!clip) return false;
  Reserved[path] = Reservation{std::move(clip), 1};
  return true;
}

void MelvoxEngine::CancelSound(const std::string& path) {
  // Cancelling a path that was never reserved does nothing. The entry is erased when its count
  // reaches zero.
  auto existing = Reserved.find(path);
  if (existing == Reserved.end()) return;
  // A voice still playing it keeps its own reference.
  if (--existing->second.Count <= 0) Reserved.erase(existing);
}

void MelvoxEngine::OpenStream() {
  StateLock lock(*this);
  // Leftover samples and the read position are cleared, so reopening never replays old data.
  Stream.clear();
  StreamRead = 0;
  StreamOpen = true;
  StreamPaused = false;
}

void MelvoxEngine::FeedStream(const std::int16_t* stereo, int frameCount) {
  // Each frame is two interleaved samples. Data fed while the stream is closed is dropped.
  if (stereo == nullptr || frameCount <= 0) return;
  StateLock lock(*this);
  if (!StreamOpen) return;
  // What has been heard goes before the buffer grows, so it stays the size of
  // what is queued.
  if (StreamRead > 0 && StreamRead * 2 >= Stream.size()) {
    // For example, with 1000 samples held and 600 heard, 600*2 >= 1000, so the 600 are dropped and
    // StreamRead returns to 0. With only 400 heard, nothing moves.
    Stream.erase(Stream.begin(), Stream.begin() + static_cast<std::ptrdiff_t>(StreamRead));
    StreamRead = 0;
  }
  Stream.insert(Stream.end(), stereo, stereo + 2 * static_cast<std::size_t>(frameCount));
}

void MelvoxEngine::PauseStream(bool paused) {
  StateLock lock(*this);
  StreamPaused = paused;
}

void MelvoxEngine::CloseStream() {
  // The released buffer is freed after the lock releases, in the same way as in TermMidi.
  std::vector<std::int16_t> released;
  StateLock lock(*this);
  StreamOpen = false;
  StreamPaused = false;
  released.swap(Stream);
  StreamRead = 0;
}

std::int64_t MelvoxEngine::StreamQueued() {
  StateLock lock(*this);
  // The count is in frames: unread samples halved.
  return static_cast<std::int64_t>((Stream.size() - StreamRead) / 2);
}

bool MelvoxEngine::IsValidMidi(const std::string& path) {
  // The whole file is read and parsed. Only EMelvoxFile is turned into false; other exceptions
  // pass through.
  try {
    ParseMidiFile(ReadSoundFile(path));
    return true;
  } catch (const EMelvoxFile&) {
    return false;
  }
}

bool MelvoxEngine::IsValidWave(const std::string& path) {
  try {
    DecodeWave(ReadSoundFile(path));
    return true;
  } catch (const EMelvoxFile&) {
    return false;
  }
}

void MelvoxEngine::ReportOnce(const std::string& path, const std::string& reason) {
  // Each path is reported at most once for the engine's lifetime. A later failure of the same path
  // with a different reason stays silent.
  if (!Reported.insert(path).second) return;
  PrintProgramMessage("cannot play " + path + ": " + reason);
}
