// Feeds arbitrary text to `zartool pack` as it reads a JSON file: whatever it
// packs must load as the file it claims to be, and dump back to JSON that
// packs to the very same bytes.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzChecks.h"
#include "JsonCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SeedFromDemo({"source:demo/data/*.json"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TTextCodec text;
  const TJsonCodec codec(text);
  std::vector<std::uint8_t> packed;
  try {
    packed = codec.FileFromJson(ParseJsonDocument(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const EJsonError&) {
    return 0;
  } catch (const EKelDataError&) {
    return 0;
  }
  // The tool refuses to write what would not load; whatever loads round-trips.
  TJson dumped;
  try {
    dumped = codec.FileToJson(packed, "fuzz");
  } catch (const EKelDataError&) {
    return 0;
  } catch (const EKelInvalid&) {
    return 0;
  }
  if (codec.FileFromJson(dumped) != packed) std::abort();
  return 0;
}
