// Feeds arbitrary bytes to the movie reader. Whatever it opens must keep its
// pictures within the size limit, decode to its end and draw into rectangles
// that reach past the board's edges.

#include <cstdint>
#include <cstdlib>

#include "graphics/VantraMovie.h"
#include "graphics/VantraSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    TVantraMovie movie({data, size}, 22050);
    const TVantraMovieInfo& info = movie.Info();
    if (info.Width <= 0 || info.Height <= 0 || info.Width > kVantraMovieMaxWidth ||
        info.Height > kVantraMovieMaxHeight)
      std::abort();
    TVantraBoard board(64, 48);
    constexpr TVantraRect kRects[] = {{-7, 5, 70, 40}, {0, 0, 64, 48}, {10, 10, 13, 12}};
    double last = 0;
    for (int shown = 0; shown < 300; ++shown) {
      while (movie.QueuedPictures() == 0 && movie.ReadPacket()) {
      }
      if (movie.QueuedPictures() == 0) break;
      // Pictures never go back in time.
      if (movie.NextPictureTime() < last) std::abort();
      last = movie.NextPictureTime();
      movie.TakePicture();
      movie.DrawPicture(board, kRects[shown % 3]);
      if (movie.TakeSound().size() % 2 != 0) std::abort();
    }
  } catch (const EVantraMovieError&) {
  }
  return 0;
}
