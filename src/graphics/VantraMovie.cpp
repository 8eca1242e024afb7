/*
 * Opens an AVI or MPEG movie from a file or from bytes in memory through FFmpeg, reading only
 * through our own callbacks, and decodes it into timed pictures and stereo 16-bit sound.
 * Construction opens the container, checks each claimed picture size before a decoder allocates
 * for it, and reads packets until one picture is queued. A movie that opens therefore has a first
 * picture and its size and rate in Info. After that the caller drives it: ReadPacket decodes one
 * more packet, TakePicture makes the queue's front current, DrawPicture scales it into a board
 * rectangle, and TakeSound hands over the sound made so far. When input runs out, Finish flushes
 * the decoders and the resampler once.
 */
#include "graphics/VantraMovie.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The bytes of a movie, read through our own callbacks only.
class TVantraMovieSource {
public:
  // The decoder holds the source through a base pointer, so this virtual destructor is what lets
  // FileSource close its file.
  virtual ~TVantraMovieSource() = default;
  // Up to size bytes; 0 at the end, negative on a read error.
  virtual int Read(std::uint8_t* buffer, int size) = 0;
  // As fseek (SEEK_SET, SEEK_CUR, SEEK_END); the new position, or negative.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  // Gives the whole length in bytes, or a negative value when it is unknown; it answers the
  // library's AVSEEK_SIZE queries.
  virtual std::int64_t Size() = 0;
};

namespace {

// The sides are widened to 64 bits before multiplying; the result becomes each video decoder's
// max_pixels.
constexpr std::int64_t kMaxPixels = std::int64_t{kVantraMovieMaxWidth} * kVantraMovieMaxHeight;
// The containers the movies of such games come in; no other demuxer ever
// looks at the bytes (some would open further files by name).
constexpr const char* kContainers = "avi,mpeg,mpegvideo";
// This caps how many streams the demuxer will create for one file.
constexpr int kMaxStreams = 16;
constexpr int kIoBufferSize = 32768;
// A file whose first packets hold no picture is not a movie.
constexpr int kPacketsBeforePicture = 4096;
// Larger drawing rectangles are stretched from a picture of at most this size.
constexpr int kMaxScaledWidth = 1280;
constexpr int kMaxScaledHeight = 960;
// Sound that claims more channels or a higher rate than these is not decoded: OpenAudio records
// why, and TakeAudioFrame drops such frames.
constexpr int kMaxSoundChannels = 8;
constexpr int kMaxSoundRate = 384000;
// Without a rate in the file, each picture stands this long.
constexpr double kFallbackFrameRate = 15.0;
// Timestamps beyond this (seconds) are garbage.
constexpr double kMaxTime = 1.0e7;

class FileSource final : public TVantraMovieSource {
public:
  // The file opens in binary mode, and a failure becomes EVantraMovieError with the system's
  // reason before any library object exists.
  explicit FileSource(const std::string& path) : File(std::fopen(path.c_str(), "rb")) {
    if (File == nullptr) throw EVantraMovieError(std::string("cannot be opened: ") + std::strerror(errno));
  }
  ~FileSource() override { std::fclose(File); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int Read(std::uint8_t* buffer, int size) override {
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), File);
    // A short read without an error is just the end of the file; -1 comes only when nothing was
    // read and the stream's error flag is set.
    if (got == 0 && std::ferror(File)) return -1;
    return static_cast<int>(got);
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    // Offsets are 64-bit through fseeko, and the return value is the new absolute position.
    if (fseeko(File, static_cast<off_t>(offset), whence) != 0) return -1;
    return ftello(File);
  }
  std::int64_t Size() override {
    struct stat info {};
    // fstat on the open descriptor gives the size without moving the read position.
    return fstat(fileno(File), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
  }

private:
  std::FILE* File;
};

class MemorySource final : public TVantraMovieSource {
public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
  int Read(std::uint8_t* buffer, int size) override {
    // Position never exceeds Bytes.size(), since Read advances at most by left and Seek bounds its
    // target, so left cannot wrap.
    const std::size_t left = Bytes.size() - Position;
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    if (count > 0) std::memcpy(buffer, Bytes.data() + Position, count);
    Position += count;
    return static_cast<int>(count);
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    const auto size = static_cast<std::int64_t>(Bytes.size());
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<std::int64_t>(Position);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    // Limiting offset to the size first keeps base + offset from overflowing: with base in 0..size
    // the sum stays within -size..2*size.
    if (offset > size || offset < -size) return -1;
    const std::int64_t target = base + offset;
    // Seeking exactly to the end is allowed; the next Read then returns 0.
    if (target < 0 || target > size) return -1;
    Position = static_cast<std::size_t>(target);
    return target;
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(Bytes.size()); }

private:
  std::span<const std::uint8_t> Bytes;
  std::size_t Position = 0;
};

int ReadBytes(void* opaque, std::uint8_t* buffer, int size) {
  const int got = static_cast<TVantraMovieSource*>(opaque)->Read(buffer, size);
  // The library expects AVERROR_EOF rather than 0 at the end, and a negative result from the
  // source becomes an I/O error.
  if (got == 0) return AVERROR_EOF;
  return got < 0 ? AVERROR(EIO) : got;
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence) {
  auto* source = static_cast<TVantraMovieSource*>(opaque);
  // AVSEEK_SIZE asks for the length without moving. The AVSEEK_FORCE bit is cleared so that the
  // sources see a plain SEEK_SET, SEEK_CUR or SEEK_END.
  if ((whence & AVSEEK_SIZE) != 0) return source->Size();
  return source->Seek(offset, whence & ~AVSEEK_FORCE);
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

std::string CodecName(AVCodecID id) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  return descriptor != nullptr ? descriptor->name : "unknown";
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Negative sizes count as too large, so one test rejects both; zero passes here and is refused by
// TakeVideoFrame.
bool TooLarge(int width, int height) {
  return width > kVantraMovieMaxWidth || height > kVantraMovieMaxHeight || width < 0 || height < 0;
}

std::string TooLargeText(int width, int height) {
  return "its pictures are " + SizeText(width, height) + ", larger than " +
         SizeText(kVantraMovieMaxWidth, kVantraMovieMaxHeight);
}

// The library's own messages would say the same as our one line, many times.
void QuietLibraryLog() {
  static std::once_flag once;
  // call_once sets the level a single time even when movies are opened from several threads.
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The picture size an MPEG-1 or MPEG-2 sequence header in the packet
// claims, with the MPEG-2 size extension; {0, 0} without one.
std::pair<int, int> MpegSequenceSize(const AVPacket& packet) {
  const std::uint8_t* data = packet.data;
  const int size = packet.size;
  int width = 0, height = 0;
  // The loop visits every 00 00 01 start code with room for its code byte and three size bytes. A
  // later sequence header in the packet overwrites an earlier one.
  for (int i = 0; i + 7 <= size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    if (data[i + 3] == 0xB3) {
      // Each side is 12 bits: bytes 14 00 F0 give width 0x140 = 320 and height 0x0F0 = 240.
      width = data[i + 4] << 4 | data[i + 5] >> 4;
      height = (data[i + 5] & 0x0F) << 8 | data[i + 6];
    } else if (data[i + 3] == 0xB5 && (data[i + 4] >> 4) == 1 && width > 0) {
      // A sequence extension (identifier 1) after a sequence header adds two more bits to each
      // side as bits 12 and 13. For example, width 320 with horizontal extension 1 becomes 320 +
      // 4096 = 4416.
      width |= ((data[i + 5] & 1) << 1 | data[i + 6] >> 7) << 12;
      height |= ((data[i + 6] >> 5) & 3) << 12;
    }
  }
  return {width, height};
}

double ValidRate(AVRational rate) {
  // Rates outside 1..240 per second count as absent and return 0. For example, 30000/1001 gives
  // 29.97, while an inverted 1/90000 time base gives 90000 and is refused.
  if (rate.num <= 0 || rate.den <= 0) return 0;
  const double value = av_q2d(rate);
  return value >= 1 && value <= 240 ? value : 0;
}

}  // namespace

// Owns every library object of one movie. Source is declared first, so it is destroyed only after
// the destructor body has freed Io, which calls back into it.
struct TVantraMovie::Decoder {
  // A decoded picture waiting to be shown: its own frame reference, its moment in seconds from the
  // first stamped picture, and its 0-based number in decode order.
  struct Picture {
    AVFrame* Frame = nullptr;
    double Time = 0;
    int Number = 0;
  };

  ~Decoder() {
    for (Picture& picture : Queue) av_frame_free(&picture.Frame);
    av_frame_free(&Current);
    av_frame_free(&Scratch);
    av_packet_free(&Packet);
    avcodec_free_context(&Video);
    avcodec_free_context(&Audio);
    swr_free(&Resampler);
    av_channel_layout_uninit(&ResamplerLayout);
    sws_freeContext(Scaler);
    avformat_close_input(&Format);
    // Io is freed apart from the format context, which was opened with AVFMT_FLAG_CUSTOM_IO. Its
    // buffer is freed through Io->buffer, the pointer the context holds at that time.
    if (Io != nullptr) av_freep(&Io->buffer);
    avio_context_free(&Io);
  }

  void OpenContainer();
  void ReadUntilFirstPicture();
  bool ReadPacket();
  void NoteStream(AVStream& stream);
  void OpenVideo(AVStream& stream);
  void OpenAudio(AVStream& stream);
  void Decode(AVCodecContext* context, const AVPacket* packet);
  void TakeVideoFrame(AVFrame& frame);
  void TakeAudioFrame(AVFrame& frame);
  bool ConfigureResampler(const AVFrame& frame);
  void DrainResampler();
  void Finish();
  // With no usable rate a picture lasts 1/15 s, about 0.067 s.
  double FrameDuration() const { return 1.0 / (Info.FrameRate > 0 ? Info.FrameRate : kFallbackFrameRate); }
  void NoteFrameRate();

  std::unique_ptr<TVantraMovieSource> Source;
  AVIOContext* Io = nullptr;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Video = nullptr;
  AVCodecContext* Audio = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Scratch = nullptr;
  int VideoIndex = -1;
  int AudioIndex = -1;
  int SoundRate = 0;
  TVantraMovieInfo Info;
  // Why the pictures of the file cannot be shown, while none has been.
  std::string VideoProblem;
  // This stays true until the first picture is queued; while it is set, a bad picture size aborts
  // the open instead of dropping one picture.
  bool Opening = true;
  // Finish sets this when the demuxer stops, and ReadPacket reads nothing more after that.
  bool Ended = false;

  std::deque<Picture> Queue;
  AVFrame* Current = nullptr;
  int PicturesDecoded = 0;
  // The first picture's stamp; later stamps are measured from it so that the movie starts at 0.
  std::int64_t VideoStart = AV_NOPTS_VALUE;
  // The moment of the last queued picture, or -1 before any.
  double LastTime = -1;

  SwrContext* Resampler = nullptr;
  // These record the input format, rate and layout the current Resampler was built for; a frame
  // that differs in any of them rebuilds it.
  int ResamplerFormat = -1;
  int ResamplerRate = 0;
  AVChannelLayout ResamplerLayout{};
  // Interleaved stereo samples not yet taken, two per output frame; SoundFrames counts every
  // output frame ever made, taken or not.
  std::vector<std::int16_t> Sound;
  std::int64_t SoundFrames = 0;

  SwsContext* Scaler = nullptr;
  // RGB565 pixels of the last scaled picture, reused from one draw to the next.
  std::vector<std::uint16_t> Scaled;
};

void TVantraMovie::Decoder::OpenContainer() {
  QuietLibraryLog();
  Packet = av_packet_alloc();
  Scratch = av_frame_alloc();
  // The buffer is freed by hand only until Io owns it; after that the destructor frees it through
  // Io.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (Packet == nullptr || Scratch == nullptr || buffer == nullptr) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  // A read-only context (write flag 0) that calls back into Source for reads and seeks.
  Io = avio_alloc_context(buffer, kIoBufferSize, 0, Source.get(), ReadBytes, nullptr, SeekBytes);
  if (Io == nullptr) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  Format = avformat_alloc_context();
  if (Format == nullptr) throw std::bad_alloc();
  Format->pb = Io;
  Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  Format->format_whitelist = av_strdup(kContainers);
  Format->max_streams = kMaxStreams;
  // The name is empty because the bytes come only through pb, and the whitelist limits probing to
  // the listed containers.
  const int opened = avformat_open_input(&Format, "", nullptr, nullptr);
  if (opened < 0) {
    Format = nullptr;  // freed by the failed open
    throw EVantraMovieError("is not an AVI or MPEG movie (" + ErrorText(opened) + ")");
  }
  Info.Container = Format->iformat->name;
  // The header's claim is checked before any decoder exists.
  for (unsigned i = 0; i < Format->nb_streams; ++i) {
    // Oversized pictures are refused on the header's claim alone, so no decoder is opened for
    // them.
    const AVCodecParameters& parameters = *Format->streams[i]->codecpar;
    if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && TooLarge(parameters.width, parameters.height))
      throw EVantraMovieError(TooLargeText(parameters.width, parameters.height));
  }
  // Streams the header names (AVI) are opened now; MPEG files name theirs
  // with their first packets.
  for (unsigned i = 0; i < Format->nb_streams; ++i) NoteStream(*Format->streams[i]);
}

void TVantraMovie::Decoder::NoteStream(AVStream& stream) {
  const AVMediaType type = stream.codecpar->codec_type;
  // Only the first video stream that opens is used; once VideoProblem is set, no other video
  // stream is tried.
  if (type == AVMEDIA_TYPE_VIDEO && VideoIndex < 0 && VideoProblem.empty()) OpenVideo(stream);
  // HasSound is set for the first audio stream even when SoundRate is 0, so a probe reports sound
  // without decoding it. Later audio streams are ignored, and a failed OpenAudio is not retried.
  if (type == AVMEDIA_TYPE_AUDIO && !Info.HasSound) {
    Info.HasSound = true;
    if (SoundRate > 0) OpenAudio(stream);
  }
}

void TVantraMovie::Decoder::OpenVideo(AVStream& stream) {
  const AVCodecParameters& parameters = *stream.codecpar;
  // The size is checked again here because a stream first seen through a packet never went through
  // OpenContainer's check.
  if (TooLarge(parameters.width, parameters.height))
    throw EVantraMovieError(TooLargeText(parameters.width, parameters.height));
  const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
  if (codec == nullptr) {
    // This is not thrown: ReadUntilFirstPicture raises it only if no picture turns up at all.
    VideoProblem = "no decoder for its pictures (" + CodecName(parameters.codec_id) + ")";
    return;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) throw std::bad_alloc();
  const int copied = avcodec_parameters_to_context(context, &parameters);
  // Decoders refuse larger pictures before allocating them; one thread keeps
  // the pictures in step with the clock.
  context->max_pixels = kMaxPixels;
  context->thread_count = 1;
  context->pkt_timebase = stream.time_base;
  // A failed parameter copy skips opening and is reported the same way as a failed open.
  const int opened = copied < 0 ? copied : avcodec_open2(context, codec, nullptr);
  if (opened < 0) {
    avcodec_free_context(&context);
    VideoProblem = "its pictures (" + CodecName(parameters.codec_id) + ") cannot be decoded: " + ErrorText(opened);
    return;
  }
  Video = context;
  VideoIndex = stream.index;
  Info.Codec = CodecName(parameters.codec_id);
}

void TVantraMovie::Decoder::OpenAudio(AVStream& stream) {
  const AVCodecParameters& parameters = *stream.codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
  if (codec == nullptr) {
    Info.SoundProblem = "no decoder for its sound (" + CodecName(parameters.codec_id) + ")";
    return;
  }
  if (parameters.ch_layout.nb_channels > kMaxSoundChannels || parameters.sample_rate > kMaxSoundRate ||
      parameters.sample_rate < 0) {
    Info.SoundProblem = "its sound claims " + std::to_string(parameters.ch_layout.nb_channels) + " channels at " +
                        std::to_string(parameters.sample_rate) + " Hz";
    return;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) throw std::bad_alloc();
  const int copied = avcodec_parameters_to_context(context, &parameters);
  context->thread_count = 1;
  context->pkt_timebase = stream.time_base;
  const int opened = copied < 0 ? copied : avcodec_open2(context, codec, nullptr);
  if (opened < 0) {
    avcodec_free_context(&context);
    Info.SoundProblem = "its sound (" + CodecName(parameters.codec_id) + ") cannot be decoded: " + ErrorText(opened);
    return;
  }
  Audio = context;
  AudioIndex = stream.index;
}

void TVantraMovie::Decoder::ReadUntilFirstPicture() {
  // Each pass reads one packet; after 4096 packets with none queued the file is refused, and if
  // input ends sooner the loop breaks.
  for (int packets = 0; Queue.empty(); ++packets) {
    if (packets == kPacketsBeforePicture)
      throw EVantraMovieError("holds no picture in its first " + std::to_string(kPacketsBeforePicture) + " packets");
    if (!ReadPacket()) break;
  }
  if (Queue.empty()) {
    // A recorded video problem explains best why no picture appeared.
    if (!VideoProblem.empty()) throw EVantraMovieError(VideoProblem);
    throw EVantraMovieError(VideoIndex < 0 ? "holds no pictures" : "holds no picture that can be decoded");
  }
  // From here on, a picture of bad size is dropped instead of ending the open.
  Opening = false;
}

bool TVantraMovie::Decoder::ReadPacket() {
  if (Ended) return false;
  // Any negative result, an error as well as the end, is taken as the end of input, and Finish
  // then flushes what the decoders hold.
  const int read = av_read_frame(Format, Packet);
  if (read < 0) {
    Finish();
    return false;
  }
  // Packets whose stream index falls outside the context's streams are released without decoding.
  if (Packet->stream_index >= 0 && static_cast<unsigned>(Packet->stream_index) < Format->nb_streams) {
    AVStream& stream = *Format->streams[Packet->stream_index];
    // Every packet notes its stream, so streams that first appear in packets, as in MPEG files,
    // get their decoders here.
    NoteStream(stream);
    // MPEG files say their size in their pictures' sequence headers: read
    // before the decoder allocates for them.
    if (Opening && Packet->stream_index == VideoIndex &&
        (Video->codec_id == AV_CODEC_ID_MPEG1VIDEO || Video->codec_id == AV_CODEC_ID_MPEG2VIDEO)) {
      // VideoIndex is set only together with Video, so the codec test above is safe to make. A
      // packet with no sequence header yields {0, 0}, which passes.
      const auto [width, height] = MpegSequenceSize(*Packet);
      if (TooLarge(width, height)) throw EVantraMovieError(TooLargeText(width, height));
    }
    if (Packet->stream_index == VideoIndex) Decode(Video, Packet);
    else if (Packet->stream_index == AudioIndex) Decode(Audio, Packet);
  }
  // The packet's data is released before the next read reuses Packet.
  av_packet_unref(Packet);
  return true;
}

void TVantraMovie::Decoder::Decode(AVCodecContext* context, const AVPacket* packet) {
  // A damaged packet is skipped; the next one may decode.
  if (avcodec_send_packet(context, packet) < 0 && packet != nullptr) return;
  // Frames are received until the decoder needs more input or has ended. Scratch is unreferenced
  // after each one, since TakeVideoFrame keeps its own clone.
  while (avcodec_receive_frame(context, Scratch) >= 0) {
    if (context == Video) TakeVideoFrame(*Scratch);
    else TakeAudioFrame(*Scratch);
    av_frame_unref(Scratch);
  }
}

void TVantraMovie::Decoder::NoteFrameRate() {
  const AVStream& stream = *Format->streams[VideoIndex];
  // The rates are tried in order: the decoder's rate, the stream's average, its base rate, then
  // the inverse of its time base; if all fail, FrameRate stays 0 and FrameDuration falls back.
  double rate = ValidRate(Video->framerate);
  if (rate == 0) rate = ValidRate(stream.avg_frame_rate);
  if (rate == 0) rate = ValidRate(stream.r_frame_rate);
  if (rate == 0) rate = ValidRate(av_inv_q(stream.time_base));
  Info.FrameRate = rate;
}

void TVantraMovie::Decoder::TakeVideoFrame(AVFrame& frame) {
  // While opening, a bad size refuses the whole file.
  if (frame.width <= 0 || frame.height <= 0 || TooLarge(frame.width, frame.height)) {
    if (Opening) throw EVantraMovieError(TooLargeText(frame.width, frame.height));
    return;  // a damaged picture later on is left out
  }
  // The first decoded picture fixes Info's size and rate.
  if (PicturesDecoded == 0) {
    Info.Width = frame.width;
    Info.Height = frame.height;
    NoteFrameRate();
  }
  // A picture without a usable stamp follows the last one by one picture's time; the first starts
  // at 0.
  double time = LastTime < 0 ? 0 : LastTime + FrameDuration();
  const std::int64_t pts = frame.best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE) {
    if (VideoStart == AV_NOPTS_VALUE) VideoStart = pts;
    const double stamped =
        (static_cast<double>(pts) - static_cast<double>(VideoStart)) * av_q2d(Format->streams[VideoIndex]->time_base);
    // Stamps become seconds since VideoStart through the stream's time base. Values that are not
    // finite, or are 10 million seconds or more away, are ignored.
    if (std::isfinite(stamped) && std::abs(stamped) < kMaxTime) time = stamped;
  }
  // Each picture gets its own moment: one stamped no later than the last
  // (the MPEG decoder's flushed last picture repeats its predecessor's stamp;
  // damaged or restarted stamps go back) follows it by a picture's time.
  if (LastTime >= 0 && time <= LastTime) time = LastTime + FrameDuration();
  time = std::max(time, 0.0);
  // The clone holds its own reference to the decoded data, so Scratch can be released and reused.
  AVFrame* copy = av_frame_clone(&frame);
  if (copy == nullptr) throw std::bad_alloc();
  Queue.push_back({copy, time, PicturesDecoded});
  PicturesDecoded += 1;
  LastTime = time;
}

bool TVantraMovie::Decoder::ConfigureResampler(const AVFrame& frame) {
  AVChannelLayout layout{};
  // An unspecified order gets the default layout for its channel count, so that layouts can be
  // compared with one another.
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
  else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) return false;
  if (Resampler != nullptr && frame.format == ResamplerFormat && frame.sample_rate == ResamplerRate &&
      av_channel_layout_compare(&layout, &ResamplerLayout) == 0) {
    // The input is unchanged, so the existing resampler keeps its buffered samples.
    av_channel_layout_uninit(&layout);
    return true;
  }
  // Samples still held by the old resampler are drained into Sound before it is replaced, so none
  // are lost.
  DrainResampler();
  swr_free(&Resampler);
  av_channel_layout_uninit(&ResamplerLayout);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // The output is fixed to stereo signed 16-bit at SoundRate, whatever the input is.
  const int made = swr_alloc_set_opts2(&Resampler, &stereo, AV_SAMPLE_FMT_S16, SoundRate, &layout,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  // Returning false makes TakeAudioFrame drop the frame.
  if (made < 0 || swr_init(Resampler) < 0) {
    swr_free(&Resampler);
    av_channel_layout_uninit(&layout);
    return false;
  }
  ResamplerFormat = frame.format;
  ResamplerRate = frame.sample_rate;
  // ResamplerLayout takes over the copied layout and releases it at the next rebuild or in the
  // destructor.
  ResamplerLayout = layout;
  return true;
}

void TVantraMovie::Decoder::TakeAudioFrame(AVFrame& frame) {
  if (frame.nb_samples <= 0 || frame.sample_rate <= 0 || frame.sample_rate > kMaxSoundRate ||
      frame.ch_layout.nb_channels <= 0 || frame.ch_layout.nb_channels > kMaxSoundChannels)
    return;
  if (!ConfigureResampler(frame)) return;
  // This is an upper bound on the output frames for this input, including what the resampler held
  // back.
  const int room = swr_get_out_samples(Resampler, frame.nb_samples);
  if (room <= 0) return;
  const std::size_t used = Sound.size();
  // Room for 1024 frames grows Sound by 2048 samples; if 1000 frames come out, the resize below
  // keeps 2000 of them.
  Sound.resize(used + 2 * static_cast<std::size_t>(room));
  auto* out = reinterpret_cast<std::uint8_t*>(Sound.data() + used);
  const int made =
      swr_convert(Resampler, &out, room, const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
  Sound.resize(used + 2 * static_cast<std::size_t>(std::max(made, 0)));
  SoundFrames += std::max(made, 0);
}

void TVantraMovie::Decoder::DrainResampler() {
  if (Resampler == nullptr) return;
  // Converting zero input samples flushes what the resampler still holds.
  const int room = swr_get_out_samples(Resampler, 0);
  if (room <= 0) return;
  const std::size_t used = Sound.size();
  Sound.resize(used + 2 * static_cast<std::size_t>(room));
  auto* out = reinterpret_cast<std::uint8_t*>(Sound.data() + used);
  const int made = swr_convert(Resampler, &out, room, nullptr, 0);
  Sound.resize(used + 2 * static_cast<std::size_t>(std::max(made, 0)));
  SoundFrames += std::max(made, 0);
}

void TVantraMovie::Decoder::Finish() {
  // Ended is set first, so no later ReadPacket reads again.
  Ended = true;
  // A null packet flushes the decoder, which gives back pictures it was holding, such as the MPEG
  // decoder's last one.
  if (Video != nullptr) Decode(Video, nullptr);
  if (Audio != nullptr) Decode(Audio, nullptr);
  DrainResampler();
}

// ---- TVantraMovie ----------------------------------------------------------

TVantraMovie::TVantraMovie(const std::string& path, int soundRate) {
  // An unopenable file throws from FileSource before any Decoder exists.
  Open(std::make_unique<FileSource>(path), soundRate);
}

TVantraMovie::TVantraMovie(std::span<const std::uint8_t> bytes, int soundRate) {
  Open(std::make_unique<MemorySource>(bytes), soundRate);
}

TVantraMovie::~TVantraMovie() = default;

void TVantraMovie::Open(std::unique_ptr<TVantraMovieSource> source, int soundRate) {
  // A negative sound rate becomes 0, which means no sound is decoded.
  Impl = std::make_unique<Decoder>();
  Impl->Source = std::move(source);
  Impl->SoundRate = std::max(soundRate, 0);
  Impl->OpenContainer();
  // The container is opened before packets are read, and the movie is not constructed unless a
  // picture came.
  Impl->ReadUntilFirstPicture();
}

const TVantraMovieInfo& TVantraMovie::Info() const { return Impl->Info; }

bool TVantraMovie::ReadPacket() { return Impl->ReadPacket(); }

bool TVantraMovie::AtEnd() const { return Impl->Ended; }

int TVantraMovie::QueuedPictures() const { return static_cast<int>(Impl->Queue.size()); }

// Returns 0 when nothing is queued.
double TVantraMovie::NextPictureTime() const { return Impl->Queue.empty() ? 0 : Impl->Queue.front().Time; }

int TVantraMovie::TakePicture() {
  Decoder& d = *Impl;
  // Returns -1 on an empty queue and keeps the current picture.
  if (d.Queue.empty()) return -1;
  Decoder::Picture picture = d.Queue.front();
  d.Queue.pop_front();
  // The previous current picture is freed, and the queue's frame reference now belongs to Current.
  av_frame_free(&d.Current);
  d.Current = picture.Frame;
  return picture.Number;
}

void TVantraMovie::DrawPicture(TVantraBoard& board, const TVantraRect& rect) {
  Decoder& d = *Impl;
  // The rectangle is in board pixels and may stick out; only the part inside the board is written.
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  if (d.Current == nullptr || width <= 0 || height <= 0) return;
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, board.GetWidth());
  const int bottom = std::min(rect.Bottom, board.GetHeight());
  if (left >= right || top >= bottom) return;

  const AVFrame& frame = *d.Current;
  // Drawing rectangles larger than 1280 × 960 are filled from a picture scaled to at most that
  // size.
  const int scaledWidth = std::min(width, kMaxScaledWidth);
  const int scaledHeight = std::min(height, kMaxScaledHeight);
  // The cached context is reused as long as the source size, pixel format and target size stay the
  // same.
  d.Scaler = sws_getCachedContext(d.Scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                  scaledWidth, scaledHeight, AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr,
                                  nullptr);
  if (d.Scaler == nullptr) return;  // a pixel format without a conversion: nothing to show
  d.Scaled.resize(static_cast<std::size_t>(scaledWidth) * scaledHeight);
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(d.Scaled.data()), nullptr, nullptr, nullptr};
  // Each row of RGB565 takes two bytes per pixel.
  int strides[4] = {scaledWidth * 2, 0, 0, 0};
  if (sws_scale(d.Scaler, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) return;

  // Rectangles wider than the scaled picture take its pixels by nearest neighbour.
  for (int y = top; y < bottom; ++y) {
    // For a rectangle 2400 high, scaledHeight is 960, so board row 5 takes scaled row 5 * 960 /
    // 2400 = 2; the product is 64-bit so it cannot overflow.
    const auto row = static_cast<std::int64_t>(y - rect.Top) * scaledHeight / height;
    const std::uint16_t* source = d.Scaled.data() + row * scaledWidth;
    std::uint16_t* target = board.ScanLine(y);
    if (scaledWidth == width) {
      // The source offset is the clipped left edge inside the rectangle: with rect.Left = -10,
      // board column 0 takes scaled column 10.
      std::memcpy(target + left, source + (left - rect.Left), static_cast<std::size_t>(right - left) * 2);
      continue;
    }
    for (int x = left; x < right; ++x)
      target[x] = source[static_cast<std::int64_t>(x - rect.Left) * scaledWidth / width];
  }
}

// The caller gets every sample made since the last call, and Sound starts empty again.
std::vector<std::int16_t> TVantraMovie::TakeSound() { return std::exchange(Impl->Sound, {}); }

double TVantraMovie::SoundSeconds() const {
  // This counts all sound made so far, taken or not: 44100 frames at 22050 per second is 2
  // seconds.
  return Impl->SoundRate > 0 ? static_cast<double>(Impl->SoundFrames) / Impl->SoundRate : 0;
}

double TVantraMovie::EndTime() const {
  const Decoder& d = *Impl;
  // The end is whichever comes later, the last picture's end or the sound: a last picture at 9.96
  // s at 25 per second ends at 10.0, and 10.2 s of sound makes it 10.2.
  const double pictures = d.LastTime < 0 ? 0 : d.LastTime + d.FrameDuration();
  return std::max(pictures, SoundSeconds());
}

// Opens with sound rate 0, so no audio decoder runs, reads up to the first picture, and returns a
// copy of Info before the movie is destroyed.
TVantraMovieInfo ProbeMovie(std::span<const std::uint8_t> bytes) { return TVantraMovie(bytes, 0).Info(); }
