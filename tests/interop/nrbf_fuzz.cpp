// libFuzzer entry: any input is read; an accepted one must survive a write and a second read.

#include <cstdlib>

#include "engine/platform/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto r = tf::nrbf::Read(std::span(data, size));
  if (!r) return 0;
  const auto w = tf::nrbf::Write(*r.document);
  if (!w || !tf::nrbf::Read(w.bytes)) std::abort();
  return 0;
}
