// tidefang: parses the command line, prepares the data folder and services, loads the first
// scene and runs the frame loop (headless at a fixed frame time, or in a window).

#include <cstdio>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  tf::app::Options options;
  if (auto code = tf::app::ParseOptions(argc, argv, options)) return *code;
  return tf::app::Run(options);
}
