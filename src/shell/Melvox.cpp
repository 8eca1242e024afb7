// The plain calls of the sound library over the one program-wide engine,
// each written to the call log first.

#include "shell/Melvox.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "shell/MelvoxEngine.h"

namespace {

// Once the log holds this many entries, each new one drops the oldest.
constexpr std::size_t kCallLogLimit = 65536;
// The value MelvoxGetVersion returns.
constexpr int kVersion = 100;
constexpr int kDone = 0;
constexpr int kFailed = -1;

// All of the library's state, in a single object created on first use by Library.
struct MelvoxLibrary {
  Platform* Output = nullptr;
  MelvoxSoundFontSources SoundFonts;
  int PlayerMusicVolume = 100;
  int PlayerEffectVolume = 100;
  std::unique_ptr<MelvoxEngine> Engine;
  std::deque<std::string> CallLog;
  // Set and cleared only by MelvoxStartCallLog and MelvoxStopCallLog.
  bool KeepCallLog = false;  // a test aid: a game run keeps nothing

  // An engine never released is left alone at exit: its output may be gone
  // already, or still pulling it from the device thread.
  ~MelvoxLibrary() { static_cast<void>(Engine.release()); }
};

// A function-local static, so it is built on first call whatever the order of other statics.
MelvoxLibrary& Library() {
  static MelvoxLibrary library;
  return library;
}

MelvoxEngine* Engine() { return Library().Engine.get(); }

// Costs only a flag check when the log is off; otherwise it keeps the newest kCallLogLimit
// entries.
void Log(const std::string& entry) {
  if (!Library().KeepCallLog) return;
  auto& log = Library().CallLog;
  if (log.size() >= kCallLogLimit) log.pop_front();
  log.push_back(entry);
}

// A null path becomes an empty string, for both the log and the engine.
std::string Text(const char* path) { return path ? std::string(path) : std::string(); }

int LogResult(const std::string& call, int result) {
  Log(call + " = " + std::to_string(result));
  return result;
}

// Turns an engine's success flag into the 0 or -1 result of the plain calls.
int Outcome(bool done) { return done ? kDone : kFailed; }

}  // namespace

void MelvoxAttachOutput(Platform* platform) { Library().Output = platform; }

void MelvoxSetSoundFontSources(const MelvoxSoundFontSources& sources) { Library().SoundFonts = sources; }

// Kept even with no engine, so that the next MelvoxCreate applies them; with an engine, applied at
// once.
void MelvoxSetPlayerVolumes(int music, int effects) {
  auto& library = Library();
  library.PlayerMusicVolume = music;
  library.PlayerEffectVolume = effects;
  if (Engine()) Engine()->SetPlayerVolumes(music, effects);
}

// A copy, so the caller may keep it while logging goes on.
std::vector<std::string> MelvoxCallLog() {
  const auto& log = Library().CallLog;
  return {log.begin(), log.end()};
}

void MelvoxStartCallLog() {
  Library().CallLog.clear();
  Library().KeepCallLog = true;
}

void MelvoxStopCallLog() {
  Library().CallLog.clear();
  Library().KeepCallLog = false;
}

// Logged before anything else, like every logged call, so failing calls still appear. The sound
// fonts and output are read now; setting them later does not reach this engine.
int MelvoxCreate() {
  Log("MelvoxCreate()");
  auto& library = Library();
  library.Engine.reset();  // a second create starts afresh; the old one leaves the output first
  library.Engine = std::make_unique<MelvoxEngine>(library.Output, library.SoundFonts);
  library.Engine->SetPlayerVolumes(library.PlayerMusicVolume, library.PlayerEffectVolume);
  return kDone;
}

int MelvoxInitMidi() {
  Log("MelvoxInitMidi()");
  // Each call below, like this one, gives -1 with no engine and forwards to it otherwise.
  if (!Engine()) return kFailed;
  Engine()->InitMidi();
  return kDone;
}

int MelvoxInitWave() {
  Log("MelvoxInitWave()");
  if (!Engine()) return kFailed;
  Engine()->InitWave();
  return kDone;
}

int MelvoxRelease() {
  Log("MelvoxRelease()");
  // Gives 0 even when there was no engine to release.
  Library().Engine.reset();
  return kDone;
}

int MelvoxTermMidi() {
  Log("MelvoxTermMidi()");
  if (!Engine()) return kFailed;
  Engine()->TermMidi();
  return kDone;
}

int MelvoxTermWave() {
  Log("MelvoxTermWave()");
  if (!Engine()) return kFailed;
  Engine()->TermWave();
  return kDone;
}

int MelvoxGetVersion() { return LogResult("MelvoxGetVersion()", kVersion); }

int MelvoxPlayMusic(const char* path) {
  Log("MelvoxPlayMusic(" + Text(path) + ")");
  if (!Engine()) return kFailed;
  return Outcome(Engine()->PlayMusic(Text(path)));
}

int MelvoxFadeInMusic(int milliseconds) {
  Log("MelvoxFadeInMusic(" + std::to_string(milliseconds) + ")");
  if (!Engine()) return kFailed;
  Engine()->FadeInMusic(milliseconds);
  return kDone;
}

int MelvoxSetMusicVolume(int volume) {
  Log("MelvoxSetMusicVolume(" + std::to_string(volume) + ")");
  if (!Engine()) return kFailed;
  Engine()->SetMusicVolume(volume);
  return kDone;
}

int MelvoxSetMusicSpeed(int tempo) {
  Log("MelvoxSetMusicSpeed(" + std::to_string(tempo) + ")");
  if (!Engine()) return kFailed;
  Engine()->SetMusicSpeed(tempo);
  return kDone;
}

int MelvoxSetMusicPanpot(int balance) {
  Log("MelvoxSetMusicPanpot(" + std::to_string(balance) + ")");
  if (!Engine()) return kFailed;
  Engine()->SetMusicPanpot(balance);
  return kDone;
}

int MelvoxFadeOutMusic(int milliseconds) {
  Log("MelvoxFadeOutMusic(" + std::to_string(milliseconds) + ")");
  if (!Engine()) return kFailed;
  Engine()->FadeOutMusic(milliseconds);
  return kDone;
}

int MelvoxStopMusic() {
  Log("MelvoxStopMusic()");
  if (!Engine()) return kFailed;
  Engine()->StopMusic();
  return kDone;
}

int MelvoxGetMusicPlaying() {
  // Queries give 0 with no engine rather than -1.
  return LogResult("MelvoxGetMusicPlaying()", Engine() && Engine()->MusicPlaying() ? 1 : 0);
}

int MelvoxGetMusicLooping() {
  return LogResult("MelvoxGetMusicLooping()", Engine() && Engine()->MusicLooping() ? 1 : 0);
}

int MelvoxGetMidiTick() { return LogResult("MelvoxGetMidiTick()", Engine() ? Engine()->MidiTick() : 0); }

int MelvoxCheckValidMidi(const char* path) {
  std::string call = "MelvoxCheckValidMidi(" + Text(path) + ")";
  return LogResult(call, Engine() && Engine()->IsValidMidi(Text(path)) ? 1 : 0);
}

int MelvoxCheckValidWave(const char* path) {
  std::string call = "MelvoxCheckValidWave(" + Text(path) + ")";
  return LogResult(call, Engine() && Engine()->IsValidWave(Text(path)) ? 1 : 0);
}

int MelvoxPlaySound(const char* path) {
  Log("MelvoxPlaySound(" + Text(path) + ")");
  if (!Engine()) return kFailed;
  // Full volume, normal tempo, centred balance.
  return Outcome(Engine()->PlaySound(Text(path), 100, 100, 50));
}

int MelvoxPlaySoundEx(const char* path, int volume, int tempo, int balance) {
  Log("MelvoxPlaySoundEx(" + Text(path) + ", " + std::to_string(volume) + ", " + std::to_string(tempo) + ", " +
      std::to_string(balance) + ")");
  if (!Engine()) return kFailed;
  return Outcome(Engine()->PlaySound(Text(path), volume, tempo, balance));
}

int MelvoxStopSound() {
  Log("MelvoxStopSound()");
  if (!Engine()) return kFailed;
  Engine()->StopSounds();
  return kDone;
}

int MelvoxReserveSound(const char* path) {
  Log("MelvoxReserveSound(" + Text(path) + ")");
  if (!Engine()) return kFailed;
  return Outcome(Engine()->ReserveSound(Text(path)));
}

int MelvoxCancelSound(const char* path) {
  Log("MelvoxCancelSound(" + Text(path) + ")");
  if (!Engine()) return kFailed;
  Engine()->CancelSound(Text(path));
  return kDone;
}

int MelvoxCacheSound(const char* path) {
  Log("MelvoxCacheSound(" + Text(path) + ")");
  if (!Engine()) return kFailed;
  // Does the same as MelvoxReserveSound, so each cache also needs a cancel.
  return Outcome(Engine()->ReserveSound(Text(path)));
}

int MelvoxOpenStream() {
  Log("MelvoxOpenStream()");
  if (!Engine()) return kFailed;
  Engine()->OpenStream();
  return kDone;
}

int MelvoxFeedStream(const std::int16_t* stereo, int frameCount) {
  // Not logged, because it runs every frame.
  if (!Engine()) return kFailed;
  Engine()->FeedStream(stereo, frameCount);
  return kDone;
}

int MelvoxPauseStream(int paused) {
  Log("MelvoxPauseStream(" + std::to_string(paused) + ")");
  if (!Engine()) return kFailed;
  Engine()->PauseStream(paused != 0);
  return kDone;
}

int MelvoxCloseStream() {
  Log("MelvoxCloseStream()");
  if (!Engine()) return kFailed;
  Engine()->CloseStream();
  return kDone;
}

int MelvoxGetStreamQueued() {
  if (!Engine()) return 0;
  // The engine's count is 64-bit and is capped at INT32_MAX so the int cannot overflow.
  return static_cast<int>(std::min<std::int64_t>(Engine()->StreamQueued(), INT32_MAX));
}

// With no engine, the default rate is returned, so a stream can be prepared before MelvoxCreate.
int MelvoxGetStreamRate() { return Engine() ? Engine()->Rate() : kMelvoxDefaultRate; }
