#pragma once
// Recorded input: every input that enters a world's InputSystem (device events, injections and
// the virtual layer's feeds) as one JSON line with the frame it counts in, and the feeding of
// such a file back into a world in place of the devices. Hand-written scripts use the same lines
// plus presses of UI objects. docs/replays.md describes the format.
//
// What is recorded is what reaches the input system, not who sent it: a bot's presses and feeds
// are lines like a person's, so its run replays without the bot. Feeders that run again in the
// replay (on-screen controls) feed the same values a second time, which changes nothing: feeds
// combine by "any held" and "farthest from 0".

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/input_system.h"

namespace tf {

inline constexpr int kReplayFormatVersion = 1;
/// Longest line a replay file may hold; a recorded line stays far below (typed text escapes to
/// at most 6 bytes per byte of InputSystem::kMaxTypedBytes).
inline constexpr size_t kMaxReplayLineBytes = 4096;
/// Largest replay file read: about an hour of busy frames.
inline constexpr size_t kMaxReplayFileBytes = size_t{64} << 20;

enum class InputEventKind : uint8_t {
  Key,            // code: Key, on: down
  Pointer,        // value: window position
  MouseButton,    // code: button, on: down
  MouseMotion,    // value: delta
  Scroll,         // value.x: notches
  TouchDown,      // code: finger, value: position
  TouchMove,      // code: finger, value: position
  TouchUp,        // code: finger
  PadButton,      // code: SDL button, on: down
  PadAxis,        // code: SDL axis, value.x
  PadLost,        // a controller went away: its buttons and axes let go
  Text,           // name: UTF-8
  WindowSize,     // value: pixels
  FocusLost,      // everything held lets go
  VirtualKey,     // code: Key, on: held
  VirtualButton,  // name, on: held
  FeedKey,        // code: Key, on: tap (fed inside the frame start)
  FeedButton,     // name, on: tap
  FeedAxis,       // name, value.x
  AxisOverride,   // name, value.x
  AxisOverrideCleared,  // name
};

/// One input as it entered the input system. `name` points into the caller's storage.
struct InputEvent {
  InputEventKind kind = InputEventKind::Key;
  int code = 0;
  bool on = false;
  Vec2 value{0, 0};
  std::string_view name;
};

/// Whether the event is fed inside the input system's frame start (feeders) rather than before it.
bool IsFeed(InputEventKind kind);
/// Hands the event to `input` through the injection call that produced it.
void ApplyInputEvent(InputSystem& input, const InputEvent& event);

/// The first line: what a run needs to start as the recorded one did. Optional in hand-written
/// scripts, which then run with the command line's options.
struct ReplayHeader {
  int version = kReplayFormatVersion;
  uint64_t seed = 1;
  float fixedDt = 1.0f / 60.0f;
  std::string scene;       // the app's start options (empty / 0 / false: not given)
  std::string engineDemo;
  int level = 0;
  bool skipTutorial = false;
};

/// Writes a world's input to a file as it enters the input system. Lines go through a file
/// buffer; recording a frame allocates nothing.
class InputRecorder {
 public:
  InputRecorder();
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Creates `path` (replacing it) and writes the header; false with `*error` set when it cannot.
  bool Open(const std::filesystem::path& path, const ReplayHeader& header, std::string* error);
  /// One input counting in `frame`: given before that frame's roll, or inside it (`inRoll`: by a
  /// feeder). InputSystem calls this while the recorder is set on it.
  void Record(int64_t frame, bool inRoll, const InputEvent& event);
  /// Writes the closing line (the run's last frame, so a replay runs as long) and closes the file.
  /// False when some write failed (logged once).
  bool Finish(int64_t lastFrame);
  bool isOpen() const { return file_ != nullptr; }
  int64_t linesWritten() const { return lines_; }

 private:
  void WriteLine(std::string_view line);

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> line_;
  std::filesystem::path path_;
  int64_t lines_ = 0;
  int64_t focusLostFrame_ = -1;  // a focus loss already written for this frame, with nothing since
  bool failed_ = false;
};

/// One line of a replay file past the header.
struct ReplayStep {
  enum class Action { Input, PressPath, PressLabel, End };
  Action action = Action::Input;
  int64_t frame = 0;
  int line = 0;        // line number in the file, for messages
  bool inRoll = false; // applied inside the frame's roll (as a feeder), not before it
  InputEvent event;    // Input: its name is empty; the text lives in `text`
  std::string text;    // the event's name or typed text, the object path or the label
};

/// A parsed replay file. Steps are in file order, frames never decreasing.
struct ReplayFile {
  std::string source;  // the file name, for messages
  std::optional<ReplayHeader> header;
  std::vector<ReplayStep> steps;
  /// The frame the replay runs to: the closing line's, or the last step's.
  int64_t lastFrame = 0;
  /// Set when a line could not be read: the steps before it are kept and the replay stops there
  /// (and counts as failed). `errorLine` is 0 when the file as a whole was refused.
  std::string error;
  int errorLine = 0;
  bool ok() const { return error.empty(); }
};

/// Parses the text of a replay file. A malformed line ends the parse with `error` set.
ReplayFile ParseReplay(std::string_view text, std::string source);
/// Reads and parses a file of at most kMaxReplayFileBytes.
ReplayFile LoadReplay(const std::filesystem::path& path);

/// Finds the window point to press for a script's press step: the centre of the UI object at
/// `path` (PressPath) or of the one button labelled `label` (PressLabel). Empty with `*why` set
/// when there is no such shown object. The UI side provides it (engine/ui/ui_press.h).
using FindPressPoint = std::function<std::optional<Vec2>(World&, const ReplayStep&, std::string* why)>;

/// Feeds a replay file into a world instead of the devices: each step in the frame it names,
/// before the input system rolls that frame (feeds inside the roll, as the feeders gave them).
/// A press holds the pointer down on the target for its frame and lets go the next.
class InputReplayer final : public EngineSystem, public InputFeeder {
 public:
  static constexpr int kOrder = InputSystem::kOrder - 1;

  InputReplayer(ReplayFile file, FindPressPoint findPressPoint);

  /// Adds a replayer to `world` and registers it with the world's input; call outside hooks.
  static InputReplayer& Install(World& world, ReplayFile file, FindPressPoint findPressPoint);

  int Order() const override { return kOrder; }
  void BeginFrame(World& world) override;
  void FeedInput(World& world, InputSystem& input) override;

  /// The whole file has been fed (through its last frame), or a step failed.
  bool done() const { return done_; }
  /// A line was malformed or a press found no target (logged with the line and frame).
  bool failed() const { return failed_; }
  const ReplayFile& file() const { return file_; }

 private:
  void Fail(const ReplayStep& step, const std::string& why);

  ReplayFile file_;
  FindPressPoint findPressPoint_;
  size_t next_ = 0;      // first step not yet applied
  size_t nextFeed_ = 0;  // first feed step not yet fed
  int64_t releaseAt_ = -1;  // frame in which a press lets go
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace tf
