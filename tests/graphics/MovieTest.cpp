// Movie files: the demo's two copies read to their end, pictures drawn into
// rectangles, files refused with their reason, and playback on the screen
// component's frame schedule with its sound, pause and end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TestPlatform.h"
#include "graphics/VantraDraw.h"
#include "graphics/VantraMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Both copies are written into the build tree's demo folder; the MPEG copy may be absent, and the
// tests that need it skip rather than fail.
const std::string kRawMovie = ZAR_BINARY_DIR "/demo/Movie/Sunrise.avi";
const std::string kMpegMovie = ZAR_BINARY_DIR "/demo/Movie/SunriseMpeg.mpg";
constexpr int kSoundRate = 44100;

// Reads the file into a byte vector; a missing file yields an empty vector, since the stream
// iterator ends at once.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only asks whether the file opens for reading, which is all the skip checks need.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Writes a 32-bit value low byte first, as RIFF headers store it; the caller must leave four bytes
// of room after `at`.
void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The raw copy with its header's picture size replaced (the main header and
// the picture format both say it).
std::vector<std::uint8_t> RawMovieClaiming(std::uint32_t width, std::uint32_t height) {
  // Both headers are patched so that neither one alone gives the true size away. Adding 8 skips
  // each chunk's four-letter code and its length. The AVI main header holds width and height at
  // offsets 32 and 36; the stream format, a bitmap info header, holds them at 4 and 8.
  std::vector<std::uint8_t> bytes = ReadAll(kRawMovie);
  const auto find = [&bytes](const char* code) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), code, code + 4) - bytes.begin());
  };
  const std::size_t main = find("avih") + 8;
  PutLittle(bytes, main + 32, width);
  PutLittle(bytes, main + 36, height);
  const std::size_t format = find("strf") + 8;
  PutLittle(bytes, format + 4, width);
  PutLittle(bytes, format + 8, height);
  return bytes;
}

// An empty result means the probe accepted the bytes, so a case that expects a reason fails rather
// than passes quietly.
std::string RefusalOf(std::span<const std::uint8_t> bytes) {
  try {
    ProbeMovie(bytes);
  } catch (const EVantraMovieError& error) {
    return error.what();
  }
  return "";
}

// Totals from one pass through a movie: the picture count, the time of the last picture, the
// interleaved sound samples (both channels counted) and the movie's end time.
struct Whole {
  int Pictures = 0;
  double LastTime = 0;
  std::size_t SoundSamples = 0;
  double End = 0;
};

// Takes every queued picture before reading more, and checks that TakePicture hands them out in
// order, 0, 1, 2 and so on. The loop ends only once ReadPacket reports no more data and the queue
// is empty, so pictures still held by the decoder are taken too. A last TakeSound collects sound
// left after that final read.
Whole ReadToEnd(TVantraMovie& movie) {
  Whole whole;
  for (;;) {
    while (movie.QueuedPictures() > 0) {
      whole.LastTime = movie.NextPictureTime();
      EXPECT_EQ(movie.TakePicture(), whole.Pictures);
      whole.Pictures += 1;
    }
    whole.SoundSamples += movie.TakeSound().size();
    if (!movie.ReadPacket() && movie.QueuedPictures() == 0) break;
  }
  whole.SoundSamples += movie.TakeSound().size();
  whole.End = movie.EndTime();
  return whole;
}

TEST(Movie, BothDemoCopiesReadToTheirEndWithTheirSound) {
  TVantraMovie raw(kRawMovie, kSoundRate);
  EXPECT_EQ(raw.Info().Container, "avi");
  EXPECT_EQ(raw.Info().Codec, "rawvideo");
  EXPECT_EQ(raw.Info().Width, 160);
  EXPECT_EQ(raw.Info().Height, 120);
  EXPECT_DOUBLE_EQ(raw.Info().FrameRate, 12);
  EXPECT_TRUE(raw.Info().HasSound);
  EXPECT_EQ(raw.Info().SoundProblem, "");
  const Whole rawWhole = ReadToEnd(raw);
  // 36 pictures at 12 a second make three seconds. The first picture is at time 0, so the last is
  // at 35/12.
  EXPECT_EQ(rawWhole.Pictures, 36);
  EXPECT_NEAR(rawWhole.LastTime, 35.0 / 12, 1e-6);
  // The samples are stereo pairs, so halving the count and dividing by the rate gives seconds of
  // sound.
  EXPECT_NEAR(rawWhole.SoundSamples / 2.0 / kSoundRate, 3.0, 0.01);
  EXPECT_NEAR(rawWhole.End, 3.0, 0.01);

  // The skip comes after the raw checks, so those checks still count in a build without the MPEG
  // copy.
  if (!Exists(kMpegMovie)) GTEST_SKIP() << "this build wrote no MPEG copy";
  TVantraMovie mpeg(kMpegMovie, kSoundRate);
  EXPECT_EQ(mpeg.Info().Container, "mpeg");
  EXPECT_EQ(mpeg.Info().Width, 320);
  EXPECT_EQ(mpeg.Info().Height, 240);
  EXPECT_DOUBLE_EQ(mpeg.Info().FrameRate, 24);
  const Whole mpegWhole = ReadToEnd(mpeg);
  EXPECT_EQ(mpegWhole.Pictures, 72);
  EXPECT_NEAR(mpegWhole.LastTime, 71.0 / 24, 1e-6);
  EXPECT_NEAR(mpegWhole.SoundSamples / 2.0 / kSoundRate, 3.0, 0.1);
}

TEST(Movie, WithoutARateTheSoundTrackIsNotDecoded) {
  // A sound rate of 0 asks for no sound, so the sound track is never decoded and no samples come
  // out.
  TVantraMovie movie(kRawMovie, 0);
  EXPECT_EQ(ReadToEnd(movie).SoundSamples, 0u);
}

TEST(Movie, FilesThatCannotPlayAreRefusedWithTheirReason) {
  const std::vector<std::uint8_t> garbage(5000, 0x5A);
  // A RIFF header naming WAVE, padded with zeros to the 44 bytes of a plain wave header: RIFF, but
  // not AVI.
  std::vector<std::uint8_t> wave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
  wave.resize(44, 0);
  std::vector<std::uint8_t> truncated = ReadAll(kRawMovie);
  // 2000 bytes keep the AVI headers but cut the file off before its first frame.
  truncated.resize(2000);  // the header, and no picture
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    const char* Reason;
  };
  const Case cases[] = {
      {"nothing", {}, "is not an AVI or MPEG movie"},
      {"garbage", garbage, "is not an AVI or MPEG movie"},
      {"a wave file", wave, "is not an AVI or MPEG movie"},
      {"a header claiming huge pictures", RawMovieClaiming(100000, 100000), "larger than 1920 x 1080"},
      {"a wide picture", RawMovieClaiming(1921, 100), "its pictures are 1921 x 100, larger than 1920 x 1080"},
      {"a tall picture", RawMovieClaiming(100, 1081), "its pictures are 100 x 1081, larger than 1920 x 1080"},
      {"a header without pictures", truncated, "holds no picture"},
  };
  // RefusalOf runs a second time only to put the message into a failure report.
  for (const Case& c : cases)
    EXPECT_NE(RefusalOf(c.Bytes).find(c.Reason), std::string::npos) << c.What << ": " << RefusalOf(c.Bytes);

  try {
    // Opening a path, unlike probing bytes, can fail in the file system; that failure comes as the
    // same exception type, with the system's reason.
    TVantraMovie missing(ZAR_BINARY_DIR "/demo/Movie/Missing.avi", kSoundRate);
    ADD_FAILURE() << "a missing file opened";
  } catch (const EVantraMovieError& error) {
    EXPECT_STREQ(error.what(), "cannot be opened: No such file or directory");
  }
}

TEST(Movie, AnMpegPictureHeaderClaimingHugePicturesIsRefused) {
  if (!Exists(kMpegMovie)) GTEST_SKIP() << "this build wrote no MPEG copy";
  // An MPEG-1 sequence header packs width and height into 12 bits each, right after its start
  // code, so three 0xFF bytes there claim the largest size. Every header is patched, whichever one
  // the probe reads.
  std::vector<std::uint8_t> bytes = ReadAll(kMpegMovie);
  // Every sequence header claims 4095 x 4095, the largest MPEG-1 can say.
  const std::uint8_t code[] = {0, 0, 1, 0xB3};
  int headers = 0;
  for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), code, code + 4)) != bytes.end(); at += 4) {
    at[4] = 0xFF, at[5] = 0xFF, at[6] = 0xFF;
    headers += 1;
  }
  ASSERT_GT(headers, 0);
  EXPECT_EQ(RefusalOf(bytes), "its pictures are 4095 x 4095, larger than 1920 x 1080");
}

// A short movie written in memory with one of the libraries' encoders: a
// picture of `colour` whose left half brightens from frame to frame. Empty
// when this build has no such encoder.
std::vector<std::uint8_t> EncodeMovie(const char* container, AVCodecID id, int width, int height, int frames,
                                      const std::array<std::uint8_t, 3>& colour) {
  // A file, not memory: the AVI muxer goes back to fill in its header.
  const std::string path = testing::TempDir() + "zar-movie-" + avcodec_get_name(id) + "." + container;
  // A build without this encoder, or without the container's muxer, returns empty so that the
  // caller can skip the case.
  const AVCodec* codec = avcodec_find_encoder(id);
  if (codec == nullptr) return {};
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, nullptr, container, nullptr) < 0) return {};
  AVStream* stream = avformat_new_stream(output, nullptr);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->width = width;
  context->height = height;
  // A time base of 1/24 makes picture n's timestamp n/24 seconds, the 24 pictures a second the
  // reading test expects.
  context->time_base = {1, 24};
  context->framerate = {24, 1};
  // Raw pictures as the era's files hold them: BGR.
  context->pix_fmt = id == AV_CODEC_ID_RAWVIDEO  ? AV_PIX_FMT_BGR24
                     : codec->pix_fmts != nullptr ? codec->pix_fmts[0]
                                                  : AV_PIX_FMT_YUV420P;
  // A key picture every 4 lets the 6-picture movies also carry predicted pictures, for codecs that
  // make them.
  context->gop_size = 4;
  context->bit_rate = 2000000;
  // Containers that want codec headers stored once, globally, need the encoder told to produce
  // them before it opens.
  if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::vector<std::uint8_t> bytes;
  AVFrame* picture = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* converter = nullptr;
  // Sends one picture, then writes every packet now ready, with its times rescaled from the
  // codec's time base to the stream's. Called with nullptr, it flushes the pictures the encoder
  // still holds.
  const auto drain = [&](const AVFrame* frame) {
    avcodec_send_frame(context, frame);
    while (avcodec_receive_packet(context, packet) >= 0) {
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(output, packet);
    }
  };
  // If opening the encoder, copying its parameters or opening the file fails, bytes stays empty
  // and the clean-up below still runs.
  if (avcodec_open2(context, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, context) >= 0 &&
      avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0) {
    stream->time_base = context->time_base;
    picture->format = context->pix_fmt;
    picture->width = width;
    picture->height = height;
    av_frame_get_buffer(picture, 0);
    // Pictures are built as RGB24 and converted to whatever pixel format the encoder was given
    // above.
    converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, context->pix_fmt, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    if (avformat_write_header(output, nullptr) >= 0) {
      for (int n = 0; n < frames; ++n) {
        // The left half brightens by 8 per picture, stopping at 255. For example, in picture 5 red
        // goes from 200 to 240 and blue from 40 to 80. The right half keeps the colour in every
        // picture, so it can be checked against a fixed value.
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
              rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                  x < width / 2 ? static_cast<std::uint8_t>(std::min(255, colour[c] + 8 * n)) : colour[c];
        const std::uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {width * 3};
        // The encoder may still hold a reference to the frame's buffer, so the frame is made
        // writable before the picture is overwritten.
        av_frame_make_writable(picture);
        sws_scale(converter, planes, strides, 0, height, picture->data, picture->linesize);
        picture->pts = n;
        drain(picture);
      }
      drain(nullptr);
      av_write_trailer(output);
    }
    // The file is closed before it is read back, so the trailer and the patched AVI header are in
    // the bytes.
    avio_closep(&output->pb);
    bytes = ReadAll(path);
    std::remove(path.c_str());
  }
  sws_freeContext(converter);
  av_packet_free(&packet);
  av_frame_free(&picture);
  avcodec_free_context(&context);
  avformat_free_context(output);
  return bytes;
}

// The movie kinds games of this era ship, each written by this build's
// encoders (where it has them) and read back picture by picture.
TEST(Movie, TheCodecsOfTheEraReadBackWithTheirPicturesAndColours) {
  struct Case {
    const char* What;
    const char* Container;
    AVCodecID Codec;
    const char* Name;
  };
  const Case cases[] = {
      {"raw pictures in AVI", "avi", AV_CODEC_ID_RAWVIDEO, "rawvideo"},
      {"Cinepak in AVI", "avi", AV_CODEC_ID_CINEPAK, "cinepak"},
      {"Microsoft Video 1 in AVI", "avi", AV_CODEC_ID_MSVIDEO1, "msvideo1"},
      {"MPEG-4 part 2 in AVI", "avi", AV_CODEC_ID_MPEG4, "mpeg4"},
      {"MPEG-1 in an MPEG program stream", "mpeg", AV_CODEC_ID_MPEG1VIDEO, "mpeg1video"},
  };
  constexpr int kWidth = 64, kHeight = 48, kFrames = 6;
  const std::array<std::uint8_t, 3> colour = {200, 120, 40};
  int tried = 0;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = EncodeMovie(c.Container, c.Codec, kWidth, kHeight, kFrames, colour);
    // Cases without an encoder are left out, and the count of tried cases below checks that enough
    // of them ran.
    if (bytes.empty()) continue;  // no encoder for it in this build
    tried += 1;
    TVantraMovie movie(bytes, 0);
    EXPECT_EQ(movie.Info().Codec, c.Name) << c.What;
    EXPECT_EQ(movie.Info().Width, kWidth) << c.What;
    EXPECT_EQ(movie.Info().Height, kHeight) << c.What;
    EXPECT_NEAR(movie.Info().FrameRate, 24, 0.01) << c.What;
    const Whole whole = ReadToEnd(movie);
    EXPECT_EQ(whole.Pictures, kFrames) << c.What;
    EXPECT_NEAR(whole.LastTime, (kFrames - 1) / 24.0, 1e-6) << c.What;
    // The last picture, its unchanging right half near the colour (the codecs lose a little).
    TVantraBoard board(kWidth, kHeight);
    movie.DrawPicture(board, {0, 0, kWidth, kHeight});
    // Taken from the right half, three quarters across, where the picture never changed.
    const std::uint16_t pixel = board.Pixel(kWidth * 3 / 4, kHeight / 2);
    // Scales each RGB565 field back to 0..255; for example, a red of 200 stores 25 of 31, which
    // reads back as 205.
    EXPECT_NEAR((pixel >> 11) * 255 / 31, colour[0], 24) << c.What;
    EXPECT_NEAR((pixel >> 5 & 63) * 255 / 63, colour[1], 24) << c.What;
    EXPECT_NEAR((pixel & 31) * 255 / 31, colour[2], 24) << c.What;
  }
  // At least two kinds must have been encoded and read, or the test proves too little.
  EXPECT_GE(tried, 2) << "this build encodes almost none of the kinds";
}

// Packs to RGB565: the top 5 bits of red, the top 6 of green and the top 5 of blue. For example,
// (8, 16, 8) gives 1<<11 | 4<<5 | 1 = 2177.
std::uint16_t Rgb565(int r, int g, int b) { return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

TEST(Movie, APictureFillsItsRectangleAtFullBrightnessAndNothingElse) {
  TVantraMovie movie(kRawMovie, 0);
  // Decodes the first picture so that DrawPicture has something to draw.
  movie.TakePicture();
  const std::uint16_t paper = Rgb565(8, 16, 8);
  const auto fresh = [paper] {
    TVantraBoard board(320, 240);
    for (int y = 0; y < 240; ++y) std::fill_n(board.ScanLine(y), 320, paper);
    board.Brightness = 0;  // a faded screen: the movie still shows
    return board;
  };
  struct Case {
    TVantraRect Rect;
  };
  // The cases are a rectangle inside the screen, one hanging off the top left, one off the bottom
  // right, and one larger than the whole screen.
  const Case cases[] = {{{40, 30, 280, 210}}, {{-50, -40, 110, 80}}, {{300, 200, 460, 320}}, {{0, 0, 2000, 1500}}};
  for (const Case& c : cases) {
    TVantraBoard board = fresh();
    movie.DrawPicture(board, c.Rect);
    int inside = 0, changedOutside = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool in = x >= c.Rect.Left && x < c.Rect.Right && y >= c.Rect.Top && y < c.Rect.Bottom;
        // Pixels inside count when they changed and are not black. At brightness 0 a faded draw
        // would leave black, so the 90% threshold shows the picture ignores the board's
        // brightness.
        if (in) inside += board.Pixel(x, y) != paper && board.Pixel(x, y) != 0;
        else changedOutside += board.Pixel(x, y) != paper;
      }
    // The rectangle clipped to the 320 x 240 board; for example, {-50, -40, 110, 80} covers 110 x
    // 80 = 8800 pixels.
    const int area = (std::min(c.Rect.Right, 320) - std::max(c.Rect.Left, 0)) *
                     (std::min(c.Rect.Bottom, 240) - std::max(c.Rect.Top, 0));
    EXPECT_GT(inside, area * 9 / 10) << c.Rect.Left << "," << c.Rect.Top;
    EXPECT_EQ(changedOutside, 0) << c.Rect.Left << "," << c.Rect.Top;
  }
  // An empty or inverted rectangle draws nothing.
  for (const TVantraRect rect : {TVantraRect{10, 10, 10, 50}, TVantraRect{50, 50, 20, 20}}) {
    TVantraBoard board = fresh();
    movie.DrawPicture(board, rect);
    EXPECT_EQ(board.Pixel(15, 30), paper);
  }
}

// Sound as the screen component hands it on.
class RecordingSound final : public TVantraMovieSound {
public:
  // The movie's sound is decoded at this rate and handed on through Feed.
  int Rate() override { return kSoundRate; }
  void Start() override { Calls.push_back("Start"); }
  void Feed(std::span<const std::int16_t> stereo) override { Samples += stereo.size(); }
  void Pause(bool paused) override { Calls.push_back(paused ? "Pause" : "Resume"); }
  void Stop() override { Calls.push_back("Stop"); }
  std::vector<std::string> Calls;
  std::size_t Samples = 0;
};

class MoviePlayback : public ::testing::Test {
protected:
  void SetUp() override {
    // At 60 frames a second with a lag limit of 20, a three-second movie takes about 180 frames.
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    // The marker fill lets the tests see whether the screen under the movie comes back after
    // playback.
    for (int y = 0; y < 240; ++y) std::fill_n(draw.Board.ScanLine(y), 320, std::uint16_t{0x1234});
  }
  TestPlatform machine;
  TVantraDraw draw{machine};
  RecordingSound sound;
};

TEST_F(MoviePlayback, PlaysFrameByFrameForItsDurationThenGivesTheScreenBack) {
  std::vector<int> framesSeen;
  // The hook runs on each platform sleep, once per paced frame, and records which movie picture is
  // showing.
  machine.OnSleep = [this, &framesSeen](TestPlatform&) {
    if (draw.Movie().Playing) framesSeen.push_back(draw.Movie().Frame);
  };
  const std::uint64_t before = draw.FramesDone();
  // PlayMovie blocks until the movie ends, and returns the number of pictures shown.
  const int pictures = draw.PlayMovie(kRawMovie, "Sunrise", {40, 30, 280, 210}, &sound);
  EXPECT_EQ(pictures, 36);
  // Three seconds at 60 frames a second.
  EXPECT_NEAR(static_cast<double>(draw.FramesDone() - before), 180, 1);
  EXPECT_EQ(sound.Calls, (std::vector<std::string>{"Start", "Stop"}));
  EXPECT_NEAR(sound.Samples / 2.0 / kSoundRate, 3.0, 0.01);
  EXPECT_FALSE(draw.Movie().Playing);
  EXPECT_EQ(draw.Board.Pixel(160, 120), 0x1234);  // the picture under it is back
  ASSERT_FALSE(framesSeen.empty());
  // Playback must begin at picture 0, end at 35 and never step backward, though a picture may show
  // for several frames.
  EXPECT_EQ(framesSeen.front(), 0);
  EXPECT_EQ(framesSeen.back(), 35);
  EXPECT_TRUE(std::is_sorted(framesSeen.begin(), framesSeen.end()));
}

TEST_F(MoviePlayback, LosingTheFocusPausesTheMovieAndItsSound) {
  // Half a second in, the window loses the focus for two seconds.
  bool away = false;
  // The focus is lost at 500 and comes back at 2500, so playback should stop for two seconds.
  machine.OnSleep = [&away](TestPlatform& m) {
    if (!away && m.Now >= 500) {
      away = true;
      m.Active = false;
    }
    if (!m.Active && m.Now >= 2500) m.Active = true;
  };
  const std::uint64_t started = machine.Now;
  draw.PlayMovie(kRawMovie, "Sunrise", {0, 0, 320, 240}, &sound);
  EXPECT_EQ(sound.Calls, (std::vector<std::string>{"Start", "Pause", "Resume", "Stop"}));
  // Three seconds of movie plus two seconds paused, so about 5000 in all.
  EXPECT_NEAR(static_cast<double>(machine.Now - started), 5000, 60);
}

TEST_F(MoviePlayback, AFileThatCannotPlayShowsNothing) {
  EXPECT_THROW(draw.PlayMovie(ZAR_BINARY_DIR "/demo/Music/Foyer.wav", "Foyer", {0, 0, 320, 240}, &sound),
               EVantraMovieError);
  EXPECT_TRUE(sound.Calls.empty());
  EXPECT_FALSE(draw.Movie().Playing);
  EXPECT_EQ(draw.FramesDone(), 0u);
}

}  // namespace
