// The theatre's movie, the tavern's music, the bard's pluck and the bell,
// made by code. The movie is a sunrise over hills with a turning windmill,
// written once with raw pictures in AVI and once as an MPEG-1 program stream
// when the libraries can encode one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "DemoArt.h"
#include "graphics/VantraImage.h"

namespace {

// Both movie writers and the movie's sound take their length from this value, so changing it
// changes every count below: 3.0 × 12 gives 36 AVI frames and 3.0 × 24 gives 72 MPEG frames.
constexpr double kPi = 3.141592653589793;
constexpr double kMovieSeconds = 3.0;

struct Rgb {
  double R, G, B;
};

// t is clamped first, so callers may pass blend factors outside 0..1, such as (1.0 - daylight) * v
// * 1.2, and still get a colour between a and b.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // Projects the point onto the line through the segment and clamps the parameter to 0..1, so
  // points beyond either end are measured to that end point.
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The picture at (u, v) of the unit square (v down) at time t seconds.
Rgb SunrisePixel(double u, double v, double t) {
  // The sun moves right from u = 0.15 to 0.70 and rises along a quarter sine from v = 0.85 to
  // 0.30. Daylight is clamped, so it is 0 while the sun is at the start and reaches 1 - 0.30 / 0.8
  // = 0.625 at the top.
  const double progress = t / kMovieSeconds;
  const double sunX = 0.15 + 0.55 * progress;
  const double sunY = 0.85 - 0.55 * std::sin(progress * kPi * 0.5);
  const double daylight = std::clamp(1.0 - sunY / 0.8, 0.0, 1.0);
  // Sky: night blue above, warming towards the horizon as the sun climbs.
  const Rgb night{20, 24, 70}, dawn{250, 150, 90}, day{120, 180, 240};
  // Night blends towards day with daylight, then towards dawn by an amount that grows down the
  // frame. At daylight 0, rows with v ≥ 0.833 are fully dawn-coloured.
  Rgb sky = Mix(Mix(night, day, daylight), dawn, (1.0 - daylight) * v * 1.2);
  // The horizontal distance is scaled by 4/3 because both movies are 4:3, which keeps the disc
  // round. The glow outside it fades from 35% to nothing over a further 0.25.
  const double sunDistance = std::hypot((u - sunX) * 4.0 / 3.0, v - sunY);
  if (sunDistance < 0.09) sky = Mix({255, 230, 120}, {255, 200, 80}, sunDistance / 0.09);
  else sky = Mix(sky, {255, 210, 140}, 0.35 * std::max(0.0, 1.0 - (sunDistance - 0.09) / 0.25));
  // Stars fade as the sky brightens.
  const int cellX = static_cast<int>(u * 40), cellY = static_cast<int>(v * 30);
  // The upper half is split into a 40 × 30 grid. A cell holds a star when (7·cellX + 13·cellY) mod
  // 29 is 0, and only a small patch in the cell's upper left is lit. The weight 1 - 1.5·daylight
  // falls to 0.0625 at the final daylight of 0.625.
  if (v < 0.5 && (cellX * 7 + cellY * 13) % 29 == 0 && std::fmod(u * 40, 1.0) < 0.12 && std::fmod(v * 30, 1.0) < 0.16)
    sky = Mix(sky, {255, 255, 255}, 1.0 - daylight * 1.5);
  // Two hills, the far one bluish, the near one green.
  const double far = 0.66 + 0.06 * std::sin(u * 7.0 + 1.0);
  // The checks run in a fixed order, so the near hill paints over the far hill, which paints over
  // the sky. Below its crest, the near hill darkens towards black by 1.5 × depth.
  const double nearHill = 0.78 + 0.05 * std::sin(u * 11.0 + 2.5) + 0.03 * std::sin(u * 23.0);
  const Rgb light = Mix({40, 60, 40}, {255, 255, 255}, daylight * 0.2);
  Rgb colour = sky;
  if (v > far) colour = Mix(Mix({30, 50, 70}, {80, 130, 110}, daylight), light, 0.1);
  if (v > nearHill) colour = Mix(Mix({20, 60, 20}, {70, 160, 60}, daylight), {0, 0, 0}, (v - nearHill) * 1.5);
  // A windmill on the far hill, its four sails turning.
  const double millX = 0.72, millTop = 0.52, millBottom = 0.68;
  if (u > millX - 0.025 && u < millX + 0.025 && v > millTop && v < millBottom) colour = {120, 90, 70};
  for (int sail = 0; sail < 4; ++sail) {
    const double angle = t * 2.2 + sail * kPi / 2;
    // Horizontal sail reach is scaled by 0.75 to undo the 4:3 stretch. The sails turn at 2.2
    // rad/s, a quarter turn apart, and are tested after the tower so they lie on top of it.
    const double tipX = millX + 0.12 * std::cos(angle) * 0.75, tipY = millTop + 0.12 * std::sin(angle);
    if (SegmentDistance(u, v, millX, millTop, tipX, tipY) < 0.012) colour = {235, 230, 215};
  }
  return colour;
}

// The movie's sound track at t seconds: a rising phrase on a soft bell-like tone.
double MovieSoundAt(double t) {
  // The six notes are C5, E5, G5, E5, G5 and C6, each lasting kMovieSeconds / 6 = 0.5 s.
  const double notes[] = {523.25, 659.25, 783.99, 659.25, 783.99, 1046.5};
  const double length = kMovieSeconds / 6;
  // The index is capped at 5, so times at or past the end keep sounding the last note. The MPEG
  // writer relies on this for its final, overlong sound frame.
  const int index = std::min(5, static_cast<int>(t / length));
  const double local = t - index * length;
  // A 10 ms linear attack times an exponential decay, which falls to about exp(-1.5) ≈ 0.22 by the
  // end of each note. The peak stays below 0.35 × 1.3 = 0.455, so Pcm never clips it.
  const double envelope = std::min(1.0, local / 0.01) * std::exp(-local * 3.0);
  const double f = notes[index];
  return 0.35 * envelope * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
}

// Builds RIFF data in memory. Every number is written low byte first and cut to the width asked
// for.
class Bytes {
public:
  void U8(std::uint32_t v) { Data.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) { U8(v), U8(v >> 8); }
  void U32(std::uint32_t v) { U16(v), U16(v >> 16); }
  void Code(const char* fourcc) { Data.insert(Data.end(), fourcc, fourcc + 4); }
  // Starts a chunk (and a list when listType is given); returns where its size goes.
  std::size_t Open(const char* id, const char* listType = nullptr) {
    Code(id);
    const std::size_t at = Data.size();
    U32(0);
    if (listType != nullptr) Code(listType);
    return at;
  }
  // Pads to an even length, then patches the size with every byte after the size field, the pad
  // included. Chunks must be closed innermost first, because each size is read from Data.size() at
  // the moment of closing.
  void Close(std::size_t at) {
    if (Data.size() % 2 != 0) U8(0);
    const auto size = static_cast<std::uint32_t>(Data.size() - at - 4);
    for (int i = 0; i < 4; ++i) Data[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  std::vector<std::uint8_t> Data;
};

// Clamps to ±1 before scaling, so out-of-range mixes saturate instead of wrapping. For example,
// 0.5 gives 16383.
std::int16_t Pcm(double value) { return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767); }

// Raw 24-bit pictures, bottom row first, and 16-bit mono sound, interleaved
// picture by picture, with an index.
void WriteRawMovie(const std::string& path) {
  // 160 × 3 = 480 bytes per row is a multiple of 4, so the DIB rows need no padding. Each picture
  // takes 57600 bytes, and the sound runs to 66150 samples.
  constexpr int kWidth = 160, kHeight = 120, kRate = 12, kSoundRate = 22050;
  constexpr int kFrames = static_cast<int>(kMovieSeconds * kRate);
  constexpr std::uint32_t kPictureBytes = kWidth * kHeight * 3;
  constexpr int kSoundFrames = static_cast<int>(kMovieSeconds * kSoundRate);
  Bytes avi;
  const std::size_t riff = avi.Open("RIFF", "AVI ");
  const std::size_t header = avi.Open("LIST", "hdrl");
  const std::size_t main = avi.Open("avih");
  // The main header holds microseconds per frame (83333) and a byte rate of 57600 × 12 + 22050 × 2
  // = 735300. Then come padding, flags, frames, initial frames, the stream count, the buffer size,
  // the size and four reserved words.
  avi.U32(1000000 / kRate);
  avi.U32(kPictureBytes * kRate + kSoundRate * 2);
  avi.U32(0);
  avi.U32(0x10 | 0x100);  // has an index, interleaved
  avi.U32(kFrames);
  avi.U32(0);
  avi.U32(2);
  avi.U32(kPictureBytes);
  avi.U32(kWidth);
  avi.U32(kHeight);
  for (int i = 0; i < 4; ++i) avi.U32(0);
  avi.Close(main);

  const std::size_t video = avi.Open("LIST", "strl");
  const std::size_t videoHeader = avi.Open("strh");
  avi.Code("vids");
  avi.Code("DIB ");
  avi.U32(0), avi.U16(0), avi.U16(0), avi.U32(0);
  // Scale 1 over rate 12 gives 12 pictures per second. Quality 0xFFFFFFFF asks for the default,
  // and sample size 0 marks pictures of any size.
  avi.U32(1), avi.U32(kRate), avi.U32(0), avi.U32(kFrames), avi.U32(kPictureBytes), avi.U32(0xFFFFFFFF), avi.U32(0);
  avi.U16(0), avi.U16(0), avi.U16(kWidth), avi.U16(kHeight);
  avi.Close(videoHeader);
  const std::size_t videoFormat = avi.Open("strf");
  // This is a 40-byte bitmap header. The positive height declares bottom-up rows, with one plane,
  // 24 bits and compression 0 (uncompressed).
  avi.U32(40), avi.U32(kWidth), avi.U32(kHeight), avi.U16(1), avi.U16(24), avi.U32(0), avi.U32(kPictureBytes);
  avi.U32(0), avi.U32(0), avi.U32(0), avi.U32(0);
  avi.Close(videoFormat);
  avi.Close(video);

  const std::size_t audio = avi.Open("LIST", "strl");
  const std::size_t audioHeader = avi.Open("strh");
  avi.Code("auds");
  avi.U32(0);
  avi.U32(0), avi.U16(0), avi.U16(0), avi.U32(0);
  // Rate over scale, 44100 / 2, counts 22050 two-byte samples per second, and the length is given
  // in samples.
  avi.U32(2), avi.U32(kSoundRate * 2), avi.U32(0), avi.U32(kSoundFrames), avi.U32(8192), avi.U32(0xFFFFFFFF);
  avi.U32(2);
  avi.U16(0), avi.U16(0), avi.U16(0), avi.U16(0);
  avi.Close(audioHeader);
  const std::size_t audioFormat = avi.Open("strf");
  // This is PCM format tag 1: mono, 22050 Hz, 2-byte blocks and 16 bits.
  avi.U16(1), avi.U16(1), avi.U32(kSoundRate), avi.U32(kSoundRate * 2), avi.U16(2), avi.U16(16), avi.U16(0);
  avi.Close(audioFormat);
  avi.Close(audio);
  avi.Close(header);

  struct IndexEntry {
    const char* Id;
    std::uint32_t Offset, Size;
  };
  std::vector<IndexEntry> index;
  const std::size_t movi = avi.Open("LIST", "movi");
  // Open returned the size field, so movi + 4 is where the "movi" type sits. Index offsets count
  // from there to each chunk's id, which lies 4 bytes before its size.
  const std::size_t moviBase = movi + 4;  // offsets count from the list's type
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::size_t picture = avi.Open("00db");
    const double t = static_cast<double>(frame) / kRate;
    // Rows go bottom to top in B, G, R order, matching the positive height in the format.
    for (int y = kHeight - 1; y >= 0; --y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = SunrisePixel((x + 0.5) / kWidth, (y + 0.5) / kHeight, t);
        avi.U8(static_cast<std::uint32_t>(c.B)), avi.U8(static_cast<std::uint32_t>(c.G)),
            avi.U8(static_cast<std::uint32_t>(c.R));
      }
    avi.Close(picture);
    index.push_back({"00db", static_cast<std::uint32_t>(picture - 4 - moviBase), kPictureBytes});
    // Integer division splits the sound evenly: frame 0 takes samples 0 to 1836 and frame 1 takes
    // 1837 to 3674. The 36 frames sum to exactly 66150.
    const int first = frame * kSoundRate / kRate, last = (frame + 1) * kSoundRate / kRate;
    const std::size_t sound = avi.Open("01wb");
    // Casting to uint16 keeps the two's-complement bits of negative samples.
    for (int i = first; i < last; ++i) avi.U16(static_cast<std::uint16_t>(Pcm(MovieSoundAt(double(i) / kSoundRate))));
    avi.Close(sound);
    index.push_back({"01wb", static_cast<std::uint32_t>(sound - 4 - moviBase), static_cast<std::uint32_t>((last - first) * 2)});
  }
  // The index goes after the movi list but inside RIFF, so movi is closed first and RIFF last.
  avi.Close(movi);
  const std::size_t idx = avi.Open("idx1");
  for (const IndexEntry& entry : index) {
    avi.Code(entry.Id);
    avi.U32(0x10);  // every picture is a key frame
    avi.U32(entry.Offset);
    avi.U32(entry.Size);
  }
  avi.Close(idx);
  avi.Close(riff);
  WriteFileBytes(path, avi.Data);
}

// ---- The MPEG-1 copy --------------------------------------------------------

struct Encoder {
  AVCodecContext* Context = nullptr;
  AVStream* Stream = nullptr;
  // Frees only the codec context. The stream belongs to the format context and goes with it.
  ~Encoder() { avcodec_free_context(&Context); }
};

// Any negative library result becomes an exception naming the step.
void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("MPEG movie: ") + what + " failed");
}

// Sending nullptr puts the encoder into flush mode. The loop then takes every ready packet until
// receive reports that it needs more input or has finished. Timestamps move from the encoder's
// time base to the stream's, which the muxer may have changed at the header.
void Drain(AVFormatContext* output, Encoder& encoder, const AVFrame* frame) {
  Check(avcodec_send_frame(encoder.Context, frame), "encoding");
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(encoder.Context, packet) >= 0) {
    av_packet_rescale_ts(packet, encoder.Context->time_base, encoder.Stream->time_base);
    packet->stream_index = encoder.Stream->index;
    Check(av_interleaved_write_frame(output, packet), "writing");
  }
  av_packet_free(&packet);
}

// False when this build of the libraries lacks the encoders.
bool WriteMpegMovie(const std::string& path) {
  constexpr int kWidth = 320, kHeight = 240, kRate = 24, kSoundRate = 44100;
  constexpr int kFrames = static_cast<int>(kMovieSeconds * kRate);
  constexpr int kSoundFrames = static_cast<int>(kMovieSeconds * kSoundRate);
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  // Returns before anything is allocated or opened when either encoder is absent.
  if (videoCodec == nullptr || audioCodec == nullptr) return false;
  // This sets the library's log level for the whole process, not just this call.
  av_log_set_level(AV_LOG_ERROR);

  AVFormatContext* output = nullptr;
  // The format name "mpeg" selects the MPEG-1 program stream muxer.
  Check(avformat_alloc_output_context2(&output, nullptr, "mpeg", path.c_str()), "the container");
  Encoder video, audio;
  video.Stream = avformat_new_stream(output, nullptr);
  video.Context = avcodec_alloc_context3(videoCodec);
  video.Context->width = kWidth;
  video.Context->height = kHeight;
  video.Context->time_base = {1, kRate};
  video.Context->framerate = {kRate, 1};
  video.Context->pix_fmt = AV_PIX_FMT_YUV420P;
  video.Context->bit_rate = 1500000;
  video.Context->gop_size = 12;
  video.Context->max_b_frames = 2;
  Check(avcodec_open2(video.Context, videoCodec, nullptr), "opening the picture encoder");
  Check(avcodec_parameters_from_context(video.Stream->codecpar, video.Context), "the picture stream");
  video.Stream->time_base = video.Context->time_base;

  audio.Stream = avformat_new_stream(output, nullptr);
  audio.Context = avcodec_alloc_context3(audioCodec);
  audio.Context->sample_fmt = AV_SAMPLE_FMT_S16;
  audio.Context->sample_rate = kSoundRate;
  // MP2 is given stereo at 44.1 kHz, so the mono signal is later copied into both channels of each
  // interleaved S16 pair.
  av_channel_layout_default(&audio.Context->ch_layout, 2);
  audio.Context->bit_rate = 128000;
  audio.Context->time_base = {1, kSoundRate};
  Check(avcodec_open2(audio.Context, audioCodec, nullptr), "opening the sound encoder");
  Check(avcodec_parameters_from_context(audio.Stream->codecpar, audio.Context), "the sound stream");
  audio.Stream->time_base = audio.Context->time_base;

  // The file must be open before the header is written, because this muxer writes through
  // output->pb.
  Check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
  Check(avformat_write_header(output, nullptr), "the header");

  AVFrame* picture = av_frame_alloc();
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = kWidth;
  picture->height = kHeight;
  Check(av_frame_get_buffer(picture, 0), "a picture");
  AVFrame* sound = av_frame_alloc();
  sound->format = AV_SAMPLE_FMT_S16;
  sound->sample_rate = kSoundRate;
  av_channel_layout_default(&sound->ch_layout, 2);
  // Each sound frame holds exactly one encoder frame. With MP2's 1152 samples, 115 frames cover
  // 132480 samples, 180 past the movie's end.
  sound->nb_samples = audio.Context->frame_size;
  Check(av_frame_get_buffer(sound, 0), "a sound frame");
  SwsContext* converter = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);

  int frame = 0, soundAt = 0;
  // Whichever stream's next timestamp is earlier goes next, so packets reach the muxer roughly in
  // time order. From the start the order is picture 0, then sound at 0 and 0.026 s, then picture 1
  // at 0.0417 s.
  while (frame < kFrames || soundAt < kSoundFrames) {
    const bool picturesFirst =
        soundAt >= kSoundFrames || (frame < kFrames && double(frame) / kRate <= double(soundAt) / kSoundRate);
    if (picturesFirst) {
      // These rows run top down in R, G, B order, the layout sws_scale expects for RGB24.
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const Rgb c = SunrisePixel((x + 0.5) / kWidth, (y + 0.5) / kHeight, double(frame) / kRate);
          std::uint8_t* p = &rgb[(y * kWidth + x) * 3];
          p[0] = static_cast<std::uint8_t>(c.R), p[1] = static_cast<std::uint8_t>(c.G), p[2] = static_cast<std::uint8_t>(c.B);
        }
      // The encoder may still hold the previous buffer, so this gives the frame a fresh one when
      // needed.
      Check(av_frame_make_writable(picture), "a picture");
      const std::uint8_t* planes[1] = {rgb.data()};
      const int strides[1] = {kWidth * 3};
      sws_scale(converter, planes, strides, 0, kHeight, picture->data, picture->linesize);
      picture->pts = frame++;
      Drain(output, video, picture);
    } else {
      Check(av_frame_make_writable(sound), "a sound frame");
      auto* samples = reinterpret_cast<std::int16_t*>(sound->data[0]);
      for (int i = 0; i < sound->nb_samples; ++i) {
        const std::int16_t value = Pcm(MovieSoundAt(double(soundAt + i) / kSoundRate));
        samples[2 * i] = samples[2 * i + 1] = value;
      }
      // Sound pts counts samples, matching the 1/44100 time base.
      sound->pts = soundAt;
      soundAt += sound->nb_samples;
      Drain(output, audio, sound);
    }
  }
  // Both encoders must be flushed before the trailer, or the delayed packets would be lost.
  Drain(output, video, nullptr);
  Drain(output, audio, nullptr);
  Check(av_write_trailer(output), "the trailer");
  sws_freeContext(converter);
  av_frame_free(&picture);
  av_frame_free(&sound);
  avio_closep(&output->pb);
  avformat_free_context(output);
  return true;
}

// ---- Music and sounds ---------------------------------------------------------

void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  // Writes a canonical PCM WAVE: a 16-byte mono 16-bit format chunk, then data at 2 bytes per
  // sample, which is always even, so no pad is added.
  Bytes wave;
  const std::size_t riff = wave.Open("RIFF", "WAVE");
  const std::size_t format = wave.Open("fmt ");
  wave.U16(1), wave.U16(1), wave.U32(rate), wave.U32(rate * 2), wave.U16(2), wave.U16(16);
  wave.Close(format);
  const std::size_t data = wave.Open("data");
  for (std::int16_t s : samples) wave.U16(static_cast<std::uint16_t>(s));
  wave.Close(data);
  wave.Close(riff);
  WriteFileBytes(path, wave.Data);
}

// The foyer's music: a soft arpeggio on sine tones, four seconds that loop.
void WriteFoyerMusic(const std::string& path) {
  constexpr int kRate = 22050;
  const double keys[] = {261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 349.23,
                         440.0,  587.33, 440.0, 349.23, 246.94, 293.66, 392.0, 493.88};
  const double step = 0.25;
  // 16 steps × 0.25 s × 22050 gives 88200 samples, four seconds.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * step * 16));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kRate;
    double value = 0;
    // Each note rings on under the next two.
    for (int back = 0; back < 3; ++back) {
      // Each sample sums the current note and the two before it. Indexes wrap mod 16, so the
      // loop's first notes carry the tails of the last ones and the loop joins without a gap. At t
      // = 0.1 this sums notes 0, 15 and 14 at local times 0.1, 0.35 and 0.6.
      const int index = static_cast<int>(t / step) - back;
      const int note = (index + 16) % 16;
      const double local = t - (static_cast<int>(t / step) - back) * step;
      // The phase uses local time, so every note starts at zero. Three voices at 0.22 stay under
      // full scale.
      value += 0.22 * std::exp(-local * 2.5) * std::min(1.0, local / 0.005) * std::sin(2 * kPi * keys[note] * local);
    }
    samples[i] = Pcm(value);
  }
  WriteWave(path, samples, kRate);
}

// A pluck by the Karplus-Strong string: noise in a delay line that loses its highs.
void WritePluck(const std::string& path) {
  constexpr int kRate = 22050;
  const int period = kRate / 660;
  std::vector<double> line(static_cast<std::size_t>(period));
  // The fixed seed gives the same noise every run. The top 16 bits map into [-1, 1).
  std::uint32_t seed = 12345;
  for (double& v : line) {
    seed = seed * 1664525u + 1013904223u;
    v = ((seed >> 16) & 0xFFFF) / 32768.0 - 1.0;
  }
  std::vector<std::int16_t> samples(kRate / 6);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Each step plays the oldest value and stores the average of it and its neighbour times 0.996.
    // The averaging removes highs first, and the factor makes the whole tone decay.
    const std::size_t at = i % line.size();
    const double next = line[(at + 1) % line.size()];
    const double out = line[at];
    line[at] = 0.996 * 0.5 * (out + next);
    // Fades the last 10 ms (220.5 samples) linearly to avoid a click at the cut.
    const double release = std::min(1.0, double(samples.size() - i) / (kRate * 0.01));
    samples[i] = Pcm(0.5 * out * release);
  }
  WriteWave(path, samples, kRate);
}

// A bell: inharmonic partials that die away at their own speeds.
void WriteBell(const std::string& path) {
  constexpr int kRate = 22050;
  const double base = 523.25;
  // Each row gives a frequency ratio to the base, an amplitude and a decay rate per second. The
  // amplitudes sum to 1.0, so nothing clips. The 8.93 partial falls to exp(-3) ≈ 0.05 after half a
  // second.
  const double partials[][3] = {{0.5, 0.25, 0.8}, {1.0, 0.35, 1.2}, {2.76, 0.2, 2.5}, {5.4, 0.12, 4.0}, {8.93, 0.08, 6.0}};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * 1.6));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kRate;
    double value = 0;
    for (const auto& p : partials) value += p[1] * std::exp(-t * p[2]) * std::sin(2 * kPi * base * p[0] * t);
    // A 2 ms ramp softens the strike's onset.
    samples[i] = Pcm(value * std::min(1.0, t / 0.002));
  }
  WriteWave(path, samples, kRate);
}

void WriteTavernMusic(const std::string& path) {
  // A jig in D on an accordion over a plucked bass, four bars looped.
  const int tune[24] = {74, 76, 78, 79, 78, 76, 74, 73, 71, 73, 74, 76, 78, 76, 74, 69, 71, 73, 74, 73, 71, 69, 71, 73};
  const int bass[4] = {50, 55, 57, 50};
  std::vector<Note> notes;
  // The tune takes one step per note over 24 steps, and the bars are six steps long. Each bass
  // note lands on steps 6b and 6b + 3, the second seven semitones higher.
  for (int i = 0; i < 24; ++i) notes.push_back({i, 1, tune[i], 0});
  for (int bar = 0; bar < 4; ++bar) {
    notes.push_back({bar * 6, 3, bass[bar], 1});
    notes.push_back({bar * 6 + 3, 3, bass[bar] + 7, 1});
  }
  WriteMidi(path, 200, {21, 32}, notes);
}

void WriteBalladMusic(const std::string& path) {
  // The bard's battle song: a lute strumming E minor under a quick flute.
  const int tune[32] = {76, 79, 81, 83, 81, 79, 76, 74, 76, 79, 83, 86, 84, 83, 81, 79,
                        81, 83, 84, 83, 81, 79, 78, 76, 74, 76, 78, 79, 78, 74, 71, 76};
  const int chords[4][3] = {{52, 59, 64}, {48, 55, 64}, {50, 57, 62}, {47, 54, 63}};
  std::vector<Note> notes;
  for (int i = 0; i < 32; ++i) notes.push_back({i, 1, tune[i], 0});
  // Bars are eight steps long. Each bar's three-note chord is struck four times, every two steps,
  // each lasting two.
  for (int bar = 0; bar < 4; ++bar)
    for (int beat = 0; beat < 4; ++beat)
      for (int key : chords[bar]) notes.push_back({bar * 8 + beat * 2, 2, key, 1});
  WriteMidi(path, 160, {73, 24}, notes);
}

}  // namespace

void WriteTheatreMedia(const std::string& folder) {
  const std::filesystem::path root(folder);
  // Only the Movie folder is created here.
  std::filesystem::create_directories(root / "Movie");
  WriteRawMovie((root / "Movie" / "Sunrise.avi").string());
  const std::string mpeg = (root / "Movie" / "SunriseMpeg.mpg").string();
  // When no encoder is found, the MPEG path is removed, so only the AVI copy remains.
  if (!WriteMpegMovie(mpeg)) {
    std::filesystem::remove(mpeg);
    std::fprintf(stderr, "zardemoart: no MPEG-1 encoder in this build; the theatre shows the raw copy only\n");
  }
  WriteFoyerMusic((root / "Music" / "Foyer.wav").string());
  WriteTavernMusic((root / "Music" / "Tavern.mid").string());
  WriteBalladMusic((root / "Music" / "Ballad.mid").string());
  WritePluck((root / "Sound" / "Pluck.wav").string());
  WriteBell((root / "Sound" / "Bell.wav").string());
}
