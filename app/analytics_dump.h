#pragma once
// `tidefang --analytics-dump`: what the analytics uploader holds, without starting a window.

#include <iosfwd>

#include "app/options.h"

namespace tf::app {

/// Lists the upload queue of the data folder `options` chooses and whether uploading is on and
/// to where (to `out`); creates nothing there. Returns the exit code (0, or 2 without a data
/// folder, said on `err`).
int DumpAnalytics(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tf::app
