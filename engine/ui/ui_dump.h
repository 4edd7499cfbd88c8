#pragma once
// The shown UI as data, for bug reports and scripted runs (`tidefang --dump-ui FILE`).

#include <nlohmann/json.hpp>

namespace tf {

class World;

/// Every shown canvas and, under it, every shown object: {"path", "rect": [x, y, width, height]
/// in window pixels from the bottom-left as of the last layout, "text" for a text, "interactable"
/// for a button (whether a click now would fire), "children"}. Canvases inside another canvas's
/// tree appear in that tree. docs/replays.md shows an example.
nlohmann::json DumpShownUi(World& world);

}  // namespace tf
