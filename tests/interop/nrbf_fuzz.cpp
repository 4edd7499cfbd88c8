// libFuzzer entry of the binary-format reader (see fuzz_properties.h).

#include <cstdlib>

#include "tests/interop/fuzz_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tf::fuzz::ReaderSurvivesAWrite(std::span(data, size))) std::abort();
  return 0;
}
