// libFuzzer entry of the progress record: decode, encode, decode and compare (see
// fuzz_properties.h).

#include <cstdlib>

#include "tests/interop/fuzz_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tf::fuzz::ProgressRecordRoundTrips(std::span(data, size))) std::abort();
  return 0;
}
