// Feeds arbitrary bytes to the BMP reader. Whatever it accepts must load into
// a sheet, draw, and come back unchanged from a write and a second read.

#include <cstdint>

#include "FuzzChecks.h"
#include "graphics/VantraBmp.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SeedFromDemo({"source:src/graphics/resources/*.bmp"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzPictureReader({data, size}, ReadBmp, WriteBmp);
}
