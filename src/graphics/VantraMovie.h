#pragma once
// Movie files (AVI and MPEG) read with FFmpeg's libraries through our own
// reader, so that a movie never opens anything but its own bytes: pictures
// one at a time with their times, and the sound track as 16-bit stereo at
// the rate asked for.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/VantraSheet.h"

// Why a movie cannot be played: a sentence naming what is wrong.
class EVantraMovieError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// No movie of the era is larger; a header claiming more is corrupt and is
// refused before any picture is allocated.
inline constexpr int kVantraMovieMaxWidth = 1920;
inline constexpr int kVantraMovieMaxHeight = 1080;

struct TVantraMovieInfo {
  std::string Container;  // "avi", "mpeg", "mpegvideo"
  std::string Codec;      // of the pictures
  int Width = 0;
  int Height = 0;
  double FrameRate = 0;  // pictures per second; 0 when the file does not say
  bool HasSound = false;
  // Why a sound track present in the file is not heard; empty when it is.
  std::string SoundProblem;
};

class TVantraMovieSource;

class TVantraMovie {
public:
  // Opens and checks the file; soundRate 0 leaves the sound track undecoded.
  // Throws EVantraMovieError when the movie cannot be played.
  TVantraMovie(const std::string& path, int soundRate);
  TVantraMovie(std::span<const std::uint8_t> bytes, int soundRate);
  ~TVantraMovie();
  TVantraMovie(const TVantraMovie&) = delete;
  TVantraMovie& operator=(const TVantraMovie&) = delete;

  const TVantraMovieInfo& Info() const;

  // Reads and decodes the next packet; false once the file has ended (the
  // decoders' last pictures and sound are then queued).
  bool ReadPacket();
  bool AtEnd() const;

  // Pictures decoded and not yet shown, in order.
  int QueuedPictures() const;
  // Seconds from the start at which the next queued picture is due.
  double NextPictureTime() const;
  // The next queued picture becomes the current one; returns its number,
  // counting from 0 in the file.
  int TakePicture();
  // The current picture scaled into rect, clipped to the board; the board's
  // brightness does not apply (the picture is shown as it is). Nothing
  // before the first TakePicture.
  void DrawPicture(TVantraBoard& board, const TVantraRect& rect);

  // Sound decoded and not yet taken, interleaved stereo at the sound rate.
  std::vector<std::int16_t> TakeSound();
  // Seconds of sound decoded so far.
  double SoundSeconds() const;
  // Once at the end: seconds until the last picture and the sound are over.
  double EndTime() const;

private:
  struct Decoder;
  void Open(std::unique_ptr<TVantraMovieSource> source, int soundRate);
  std::unique_ptr<Decoder> Impl;
};

// The header of a movie in memory: what it is, or EVantraMovieError saying
// why it cannot be played.
TVantraMovieInfo ProbeMovie(std::span<const std::uint8_t> bytes);
