/*
 * Writes a run's input calls as one JSON object per line, and reads such a file back to drive the
 * input system by frame number. Recording goes from InputRecorder::Record through WriteEvent into
 * a fixed line buffer; Open must come first and Finish writes the closing line. Reading goes from
 * LoadReplay through ParseReplay to a list of steps, which InputReplayer walks with two cursors,
 * one for inputs outside the roll and one for those inside it. Writer and parser share the kind
 * names and payload shapes, so a new event kind needs an entry in both and a case in
 * ApplyInputEvent.
 */
#include "engine/input/input_recording.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"

namespace tf {
namespace {

// The line's key for each kind: one source of truth for the writer and the parser.
struct KindName {
  InputEventKind kind;
  const char* key;
};
constexpr KindName kKindNames[] = {
    {InputEventKind::Key, "key"},
    {InputEventKind::Pointer, "pointer"},
    {InputEventKind::MouseButton, "mouseButton"},
    {InputEventKind::MouseMotion, "mouseMotion"},
    {InputEventKind::Scroll, "scroll"},
    {InputEventKind::TouchDown, "touchDown"},
    {InputEventKind::TouchMove, "touchMove"},
    {InputEventKind::TouchUp, "touchUp"},
    {InputEventKind::PadButton, "padButton"},
    {InputEventKind::PadAxis, "padAxis"},
    {InputEventKind::PadLost, "padLost"},
    {InputEventKind::Text, "text"},
    {InputEventKind::WindowSize, "windowSize"},
    {InputEventKind::FocusLost, "focusLost"},
    {InputEventKind::VirtualKey, "virtualKey"},
    {InputEventKind::VirtualButton, "virtualButton"},
    {InputEventKind::FeedKey, "feedKey"},
    {InputEventKind::FeedButton, "feedButton"},
    {InputEventKind::FeedAxis, "feedAxis"},
    {InputEventKind::AxisOverride, "axisOverride"},
    {InputEventKind::AxisOverrideCleared, "axisOverrideCleared"},
};

// "?" is no entry of the table, so a kind missing there would be written as a line that ParseStep
// refuses.
const char* KeyOf(InputEventKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.key;
  return "?";
}

// What a line of each kind carries besides its key.
enum class Payload { None, KeyDown, Point, ButtonDown, Number, FingerPoint, Finger, Name, KeyHeld, NameHeld, KeyTap, NameTap, NameValue };

// WriteEvent, ParseEvent and AllowedExtra all switch on this shape, which keeps the fields
// written, read and permitted in step.
Payload PayloadOf(InputEventKind kind) {
  switch (kind) {
    case InputEventKind::Key: return Payload::KeyDown;
    case InputEventKind::Pointer:
    case InputEventKind::MouseMotion:
    case InputEventKind::WindowSize: return Payload::Point;
    case InputEventKind::MouseButton:
    case InputEventKind::PadButton: return Payload::ButtonDown;
    case InputEventKind::Scroll: return Payload::Number;
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove: return Payload::FingerPoint;
    case InputEventKind::TouchUp: return Payload::Finger;
    case InputEventKind::PadAxis: return Payload::ButtonDown;  // axis index and value, see below
    case InputEventKind::PadLost:
    case InputEventKind::FocusLost: return Payload::None;
    case InputEventKind::Text:
    case InputEventKind::AxisOverrideCleared: return Payload::Name;
    case InputEventKind::VirtualKey: return Payload::KeyHeld;
    case InputEventKind::VirtualButton: return Payload::NameHeld;
    case InputEventKind::FeedKey: return Payload::KeyTap;
    case InputEventKind::FeedButton: return Payload::NameTap;
    case InputEventKind::FeedAxis:
    case InputEventKind::AxisOverride: return Payload::NameValue;
  }
  return Payload::None;
}

// Appends to a fixed buffer; an overflowing line is flagged, never written half.
struct LineWriter {
  char* data;
  size_t capacity;
  size_t size = 0;
  bool overflow = false;

  void Raw(std::string_view s) {
    // One byte stays spare, so a finished line is shorter than the capacity and passes the
    // parser's length limit. A piece that does not fit is left out but later, shorter ones may
    // still go in, so the caller must test overflow before using the line.
    if (size + s.size() >= capacity) {
      overflow = true;
      return;
    }
    std::memcpy(data + size, s.data(), s.size());
    size += s.size();
  }
  void Char(char c) { Raw(std::string_view(&c, 1)); }
  void Int(long long v) {
    // The longest 64-bit number takes 20 characters, sign included, so 24 bytes hold it with its
    // terminator.
    char text[24];
    int n = std::snprintf(text, sizeof text, "%lld", v);
    Raw(std::string_view(text, static_cast<size_t>(n)));
  }
  void Unsigned(unsigned long long v) {
    char text[24];
    int n = std::snprintf(text, sizeof text, "%llu", v);
    Raw(std::string_view(text, static_cast<size_t>(n)));
  }
  // Nine significant digits give the same float back.
  void Float(float v) {
    char text[32];
    int n = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    Raw(std::string_view(text, static_cast<size_t>(n)));
  }
  void String(std::string_view s) {
    Char('"');
    for (char ch : s) {
      // Bytes of a UTF-8 character can be negative as plain char and would pass for control
      // characters below 0x20; as unsigned they are 0x80 or more.
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        Char('\\');
        Char(ch);
      } else if (c < 0x20) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\u%04x", c);
        Raw(esc);
      } else {
        Char(ch);  // UTF-8 passes as it is
      }
    }
    Char('"');
  }
  // Begins with a comma, so it cannot write the first field of an object; callers open the line
  // with Raw. The name is not escaped and must be plain text.
  void Key(const char* k) {
    Raw(",\"");
    Raw(k);
    Raw("\":");
  }
  void Bool(bool b) { Raw(b ? "true" : "false"); }
  void Pair(Vec2 v) {
    Char('[');
    Float(v.x);
    Char(',');
    Float(v.y);
    Char(']');
  }
};

// Appends the event's fields to an object already opened. The field named after the kind is how
// ParseStep recognises the input: pressing W adds ,"key":"W","down":true.
void WriteEvent(LineWriter& w, const InputEvent& e) {
  const char* key = KeyOf(e.kind);
  switch (PayloadOf(e.kind)) {
    case Payload::None:
      w.Key(key);
      w.Bool(true);
      break;
    case Payload::KeyDown:
      w.Key(key);
      w.String(KeyName(static_cast<Key>(e.code)));
      w.Key("down");
      w.Bool(e.on);
      break;
    case Payload::Point:
      w.Key(key);
      w.Pair(e.value);
      break;
    case Payload::ButtonDown:
      w.Key(key);
      w.Int(e.code);
      // An axis shares the shape of a button, a number first, but carries a position in place of a
      // flag: ,"padAxis":0,"value":0.5.
      if (e.kind == InputEventKind::PadAxis) {
        w.Key("value");
        w.Float(e.value.x);
      } else {
        w.Key("down");
        w.Bool(e.on);
      }
      break;
    case Payload::Number:
      w.Key(key);
      w.Float(e.value.x);
      break;
    case Payload::FingerPoint:
      w.Key(key);
      w.Int(e.code);
      w.Key("at");
      w.Pair(e.value);
      break;
    case Payload::Finger:
      w.Key(key);
      w.Int(e.code);
      break;
    case Payload::Name:
      w.Key(key);
      w.String(e.name);
      break;
    case Payload::KeyHeld:
    case Payload::KeyTap:
      w.Key(key);
      w.String(KeyName(static_cast<Key>(e.code)));
      // Held and fed keys have the same shape but different field names, and AllowedExtra refuses
      // one kind's name on the other's line.
      w.Key(e.kind == InputEventKind::VirtualKey ? "held" : "tap");
      w.Bool(e.on);
      break;
    case Payload::NameHeld:
    case Payload::NameTap:
      w.Key(key);
      w.String(e.name);
      w.Key(e.kind == InputEventKind::VirtualButton ? "held" : "tap");
      w.Bool(e.on);
      break;
    case Payload::NameValue:
      w.Key(key);
      w.String(e.name);
      w.Key("value");
      w.Float(e.value.x);
      break;
  }
}

constexpr size_t kFileBufferBytes = size_t{64} << 10;

}  // namespace

// Feeds belong inside the roll by definition: Record leaves "inRoll" off their lines and ParseStep
// sets it for them.
bool IsFeed(InputEventKind kind) {
  return kind == InputEventKind::FeedKey || kind == InputEventKind::FeedButton || kind == InputEventKind::FeedAxis;
}

// Plays one event through the input system's own entry points. Which of code, on, value and name
// counts depends on the kind, and the code is used as given, so the range checks belong to the
// parser.
void ApplyInputEvent(InputSystem& input, const InputEvent& e) {
  const Key key = static_cast<Key>(e.code);
  switch (e.kind) {
    case InputEventKind::Key: e.on ? input.PressKey(key) : input.ReleaseKey(key); break;
    case InputEventKind::Pointer: input.SetPointer(e.value); break;
    case InputEventKind::MouseButton: e.on ? input.PressPointer(e.code) : input.ReleasePointer(e.code); break;
    case InputEventKind::MouseMotion: input.MoveMouse(e.value); break;
    case InputEventKind::Scroll: input.Scroll(e.value.x); break;
    case InputEventKind::TouchDown: input.TouchDown(e.code, e.value); break;
    case InputEventKind::TouchMove: input.TouchMove(e.code, e.value); break;
    case InputEventKind::TouchUp: input.TouchUp(e.code); break;
    case InputEventKind::PadButton:
      e.on ? input.PressControllerButton(e.code) : input.ReleaseControllerButton(e.code);
      break;
    case InputEventKind::PadAxis: input.SetControllerAxis(e.code, e.value.x); break;
    case InputEventKind::PadLost: input.ReleaseControllerInputs(); break;
    case InputEventKind::Text: input.TypeText(e.name); break;
    case InputEventKind::WindowSize:
      // A float holds whole numbers up to 65536 exactly, the most the parser accepts, so the casts
      // lose nothing from a recorded whole size.
      input.SetWindowSize(static_cast<int>(e.value.x), static_cast<int>(e.value.y));
      break;
    case InputEventKind::FocusLost: input.ReleaseAll(); break;
    case InputEventKind::VirtualKey: input.SetVirtualKey(key, e.on); break;
    case InputEventKind::VirtualButton: input.SetVirtualButton(e.name, e.on); break;
    case InputEventKind::FeedKey: input.FeedVirtualKey(key, e.on); break;
    case InputEventKind::FeedButton: input.FeedVirtualButton(e.name, e.on); break;
    case InputEventKind::FeedAxis: input.FeedVirtualAxis(e.name, e.value.x); break;
    case InputEventKind::AxisOverride: input.SetAxisOverride(e.name, e.value.x); break;
    case InputEventKind::AxisOverrideCleared: input.ClearAxisOverride(e.name); break;
  }
}

// --- Recording --------------------------------------------------------------------------------

InputRecorder::InputRecorder() : line_(new char[kMaxReplayLineBytes]) {}

// Closes a recording that was not finished, without an "end" line. Finish clears file_, so the
// file is not closed twice.
InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

// Starts a new file, closing one still open, and writes the header line. On failure it returns
// false, with the reason in *error when the caller passed one and the file could not be created or
// the header did not fit.
bool InputRecorder::Open(const std::filesystem::path& path, const ReplayHeader& header, std::string* error) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  // The stream uses this buffer until it is closed, so the old file must be closed before the
  // buffer is replaced, and setvbuf must run before anything is written.
  buffer_.reset(new char[kFileBufferBytes]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kFileBufferBytes);
  path_ = path;
  // Per-file state starts over, so an earlier recording's failure or line count does not carry
  // into this one.
  failed_ = false;
  lines_ = 0;
  focusLostFrame_ = -1;

  LineWriter w{line_.get(), kMaxReplayLineBytes};
  w.Raw("{\"replay\":");
  w.Int(header.version);
  w.Raw(",\"seed\":");
  // Written as unsigned because a seed above 9223372036854775807 would come out negative through
  // Int, and ParseHeader refuses a negative seed.
  w.Unsigned(header.seed);
  w.Key("fixedDt");
  w.Float(header.fixedDt);
  // Optional fields are left out when unset, not written empty: ParseHeader refuses an empty scene
  // or demo name and a level below 1.
  if (!header.scene.empty()) {
    w.Key("scene");
    w.String(header.scene);
  }
  if (!header.engineDemo.empty()) {
    w.Key("engineDemo");
    w.String(header.engineDemo);
  }
  if (header.level > 0) {
    w.Key("level");
    w.Int(header.level);
  }
  if (header.skipTutorial) {
    w.Key("skipTutorial");
    w.Bool(true);
  }
  w.Char('}');
  // Tested before anything goes to the file. Clearing file_ makes later Record calls do nothing
  // and Finish return false.
  if (w.overflow) {
    if (error) *error = "the start options do not fit in one line";
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  WriteLine(std::string_view(w.data, w.size));
  return !failed_;
}

// Writes one event as a line, or nothing when no file is open. The line buffer is reused for each
// call, so recording does not allocate a new one.
void InputRecorder::Record(int64_t frame, bool inRoll, const InputEvent& event) {
  if (!file_) return;
  // The window loop lets go of everything on each paused pass; one line says it.
  if (event.kind == InputEventKind::FocusLost) {
    if (focusLostFrame_ == frame) return;
    focusLostFrame_ = frame;
  } else {
    // Any other input ends the run of repeats, because a later release then has something new to
    // let go. Focus lost twice, a key press, and focus lost again in frame 40 give three lines.
    focusLostFrame_ = -1;
  }
  LineWriter w{line_.get(), kMaxReplayLineBytes};
  w.Raw("{\"frame\":");
  w.Int(frame);
  WriteEvent(w, event);
  if (inRoll && !IsFeed(event.kind)) {
    w.Key("inRoll");
    w.Bool(true);
  }
  w.Char('}');
  if (w.overflow) {
    // Only the first failure is logged. The oversized line is dropped and later ones are still
    // written, but failed_ stays set, so Finish reports the recording as incomplete.
    if (!failed_) log::Error("input recording: an input at frame " + std::to_string(frame) +
                             " does not fit in one line; the recording is incomplete");
    failed_ = true;
    return;
  }
  WriteLine(std::string_view(w.data, w.size));
}

// Needs an open file. A failure sets failed_ for the rest of the recording and is logged only if
// none came before.
void InputRecorder::WriteLine(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF) {
    if (!failed_) log::Error("input recording: cannot write " + path_.string() + ": " + std::strerror(errno));
    failed_ = true;
    return;
  }
  // The header and the "end" line are counted too.
  ++lines_;
}

// Closes the recording with a line that holds the last frame, so a replay runs on to that frame
// even when the last input came much earlier. Returns false when nothing is open or when any write
// since Open failed.
bool InputRecorder::Finish(int64_t lastFrame) {
  if (!file_) return false;
  LineWriter w{line_.get(), kMaxReplayLineBytes};
  w.Raw("{\"frame\":");
  w.Int(lastFrame);
  w.Raw(",\"end\":true}");
  WriteLine(std::string_view(w.data, w.size));
  // fclose stands first in the condition so that it runs even after an earlier failure. It also
  // flushes the buffer, so a full disk may show up only here.
  if (std::fclose(file_) != 0 && !failed_) {
    log::Error("input recording: cannot finish " + path_.string() + ": " + std::strerror(errno));
    failed_ = true;
  }
  file_ = nullptr;
  if (!failed_) log::Info("input recording: " + std::to_string(lines_) + " lines written to " + path_.string());
  return !failed_;
}

// --- Parsing ----------------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// Thrown inside the parse of one line; the message says what is wrong with it.
struct LineError {
  std::string what;
};

// The reference points into the line, so it must not outlive the parsed object.
const Json& Member(const Json& line, const char* key) {
  auto it = line.find(key);
  if (it == line.end()) throw LineError{std::string("\"") + key + "\" is missing"};
  return *it;
}

float FiniteNumber(const Json& v, const char* what) {
  if (!v.is_number()) throw LineError{std::string(what) + " must be a number"};
  const double d = v.get<double>();
  // The range is tested on the double, because converting a value beyond the float range, such as
  // 1e39, is undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw LineError{std::string(what) + " must be a finite number"};
  return static_cast<float>(d);
}

Vec2 NumberPair(const Json& v, const char* what) {
  if (!v.is_array() || v.size() != 2) throw LineError{std::string(what) + " must be [x, y]"};
  return Vec2(FiniteNumber(v[0], what), FiniteNumber(v[1], what));
}

int WholeNumber(const Json& v, const char* what, int least, int most) {
  // A number written with a decimal point, even 3.0, is not an integer to the JSON library and is
  // refused.
  if (!v.is_number_integer() || v.get<long long>() < least || v.get<long long>() > most)
    throw LineError{std::string(what) + " must be a whole number from " + std::to_string(least) + " to " +
                    std::to_string(most)};
  return static_cast<int>(v.get<long long>());
}

bool Flag(const Json& v, const char* what) {
  if (!v.is_boolean()) throw LineError{std::string(what) + " must be true or false"};
  return v.get<bool>();
}

// Requiring a non-empty text lets the replayer treat an empty step text as "this input has no
// name".
std::string Text(const Json& v, const char* what) {
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw LineError{std::string(what) + " must be a non-empty string"};
  return v.get<std::string>();
}

// Unknown names stop the parse here, so a misspelt key is reported with its line and does not turn
// into a press of Key::None.
int KeyCodeOf(const Json& v) {
  const std::string name = Text(v, "the key");
  const Key k = KeyFromName(name);
  if (k == Key::None) throw LineError{"no key is named \"" + name + "\""};
  return static_cast<int>(k);
}

// Fills the step from a line whose field names ParseStep has already checked. Names and typed text
// stay in step.text; BeginFrame and FeedInput put them into the event when it is played.
void ParseEvent(const Json& line, InputEventKind kind, const char* key, ReplayStep& step) {
  InputEvent& e = step.event;
  e.kind = kind;
  const Json& v = line.at(key);
  // For fields that may be missing: a feed without "tap" reads as false, while "down" and "held"
  // are required through Member.
  auto optionalFlag = [&](const char* name) {
    auto it = line.find(name);
    return it != line.end() && Flag(*it, name);
  };
  switch (PayloadOf(kind)) {
    case Payload::None:
      if (!Flag(v, key)) throw LineError{std::string("\"") + key + "\" must be true"};
      break;
    case Payload::KeyDown:
      e.code = KeyCodeOf(v);
      e.on = Flag(Member(line, "down"), "\"down\"");
      break;
    case Payload::Point:
      e.value = NumberPair(v, key);
      // The lower limit is 1 because replaying cuts the size to whole pixels: 0.5 would become 0,
      // a size SetWindowSize ignores.
      if (kind == InputEventKind::WindowSize && (e.value.x < 1 || e.value.y < 1 || e.value.x > 65536 || e.value.y > 65536))
        throw LineError{"the window size must be 1 to 65536 pixels each way"};
      break;
    case Payload::ButtonDown:
      if (kind == InputEventKind::PadAxis) {
        e.code = WholeNumber(v, key, 0, InputSystem::kControllerAxes - 1);
        e.value.x = FiniteNumber(Member(line, "value"), "\"value\"");
      } else {
        // Mouse and controller buttons share this branch but not their number of buttons, so the
        // highest index depends on the kind.
        const int most = kind == InputEventKind::MouseButton ? InputSystem::kMouseButtons - 1 : InputSystem::kControllerButtons - 1;
        e.code = WholeNumber(v, key, 0, most);
        e.on = Flag(Member(line, "down"), "\"down\"");
      }
      break;
    case Payload::Number: e.value.x = FiniteNumber(v, key); break;
    case Payload::FingerPoint:
      e.code = WholeNumber(v, key, 0, InputSystem::kMaxFingers - 1);
      e.value = NumberPair(Member(line, "at"), "\"at\"");
      break;
    case Payload::Finger: e.code = WholeNumber(v, key, 0, InputSystem::kMaxFingers - 1); break;
    case Payload::Name: step.text = Text(v, key); break;
    case Payload::KeyHeld:
      e.code = KeyCodeOf(v);
      e.on = Flag(Member(line, "held"), "\"held\"");
      break;
    case Payload::KeyTap:
      e.code = KeyCodeOf(v);
      e.on = optionalFlag("tap");
      break;
    case Payload::NameHeld:
      step.text = Text(v, key);
      e.on = Flag(Member(line, "held"), "\"held\"");
      break;
    case Payload::NameTap:
      step.text = Text(v, key);
      e.on = optionalFlag("tap");
      break;
    case Payload::NameValue:
      step.text = Text(v, key);
      e.value.x = FiniteNumber(Member(line, "value"), "\"value\"");
      break;
  }
}

// The keys a line of `kind` may carry besides "frame", its own key and "inRoll".
bool AllowedExtra(InputEventKind kind, const std::string& k) {
  switch (PayloadOf(kind)) {
    case Payload::KeyDown:
    case Payload::ButtonDown: return k == "down" || (kind == InputEventKind::PadAxis && k == "value");
    case Payload::FingerPoint: return k == "at";
    case Payload::KeyHeld:
    case Payload::NameHeld: return k == "held";
    case Payload::KeyTap:
    case Payload::NameTap: return k == "tap";
    case Payload::NameValue: return k == "value";
    // The remaining shapes consist of their own field alone, so any further field on such a line
    // is an error.
    default: return false;
  }
}

// Fields may come in any order, and those not given keep the defaults of ReplayHeader. An unknown
// field is an error, so a misspelt option is not silently ignored.
ReplayHeader ParseHeader(const Json& line) {
  ReplayHeader h;
  for (auto it = line.begin(); it != line.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "replay") {
      h.version = WholeNumber(v, "\"replay\" (the format version)", 1, 1'000'000);
      if (h.version != kReplayFormatVersion)
        throw LineError{"format version " + std::to_string(h.version) + " is not " +
                        std::to_string(kReplayFormatVersion) + ", the one this build reads"};
    } else if (k == "seed") {
      // The JSON library stores whole numbers of 0 or more as unsigned, so -1 and 1.5 both fail
      // this test while the full 64-bit range passes.
      if (!v.is_number_unsigned()) throw LineError{"\"seed\" must be a whole number of 0 or more"};
      h.seed = v.get<uint64_t>();
    } else if (k == "fixedDt") {
      h.fixedDt = FiniteNumber(v, "\"fixedDt\"");
      // The limits are floats like the field itself. A written 0.1 becomes 0.1f and passes;
      // against a double 0.1 it would be refused, since 0.1f is slightly larger.
      if (h.fixedDt < 0.001f || h.fixedDt > 0.1f) throw LineError{"\"fixedDt\" must be between 0.001 and 0.1 seconds"};
    } else if (k == "scene") {
      h.scene = Text(v, "\"scene\"");
    } else if (k == "engineDemo") {
      h.engineDemo = Text(v, "\"engineDemo\"");
    } else if (k == "level") {
      h.level = WholeNumber(v, "\"level\"", 1, 1'000'000);
    } else if (k == "skipTutorial") {
      h.skipTutorial = Flag(v, "\"skipTutorial\"");
    } else {
      throw LineError{"the header has no field \"" + k + "\""};
    }
  }
  return h;
}

// Reads one line past the header into `step`.
void ParseStep(const Json& line, ReplayStep& step) {
  step.frame = 0;
  {
    const Json& f = Member(line, "frame");
    // Frames start at 1, which is above the 0 that ParseReplay begins its order check with.
    if (!f.is_number_integer() || f.get<long long>() < 1)
      throw LineError{"\"frame\" must be a whole number of 1 or more"};
    step.frame = f.get<long long>();
  }
  // Points at a literal or at an entry of kKindNames, so it does not depend on the parsed line
  // staying alive.
  const char* actionKey = nullptr;
  auto take = [&](const char* key) {
    if (actionKey) throw LineError{std::string("one line holds one input; it has both \"") + actionKey + "\" and \"" + key + "\""};
    actionKey = key;
  };
  // Means something only when the line names an entry of kKindNames; the code below tests for
  // "press" and "end" before using it.
  InputEventKind kind{};
  // The input has to be found in a pass of its own, since which other fields are allowed depends
  // on it.
  for (auto it = line.begin(); it != line.end(); ++it) {
    const std::string& k = it.key();
    if (k == "press") take("press");
    if (k == "end") take("end");
    for (const KindName& n : kKindNames)
      if (k == n.key) {
        take(n.key);
        kind = n.kind;
      }
  }
  if (!actionKey) throw LineError{"the line holds no input (\"key\", \"press\", \"text\", \"end\"...)"};

  // Every other key must belong to the line's input.
  const bool isPress = std::strcmp(actionKey, "press") == 0, isEnd = std::strcmp(actionKey, "end") == 0;
  // For example, {"frame":5,"key":"W","held":true} stops here: "held" belongs to a "virtualKey"
  // line, not to "key".
  for (auto it = line.begin(); it != line.end(); ++it) {
    const std::string& k = it.key();
    if (k == "frame" || k == "inRoll" || k == actionKey) continue;
    if (!isPress && !isEnd && AllowedExtra(kind, k)) continue;
    throw LineError{"\"" + k + "\" does not belong on a \"" + actionKey + "\" line"};
  }
  if (auto it = line.find("inRoll"); it != line.end()) {
    step.inRoll = Flag(*it, "\"inRoll\"");
    if (step.inRoll && (isPress || isEnd)) throw LineError{std::string("a \"") + actionKey + "\" line cannot be \"inRoll\""};
  }

  if (isEnd) {
    // "end": false is refused, because the presence of the field alone already makes the line the
    // closing one.
    if (!Flag(line.at("end"), "\"end\"")) throw LineError{"\"end\" must be true"};
    step.action = ReplayStep::Action::End;
    return;
  }
  if (isPress) {
    const Json& target = line.at("press");
    // A plain string is an object path; an object must hold "label" and nothing else. Looking up
    // what it names is left to the replayer, at the frame of the press.
    if (target.is_string()) {
      step.action = ReplayStep::Action::PressPath;
      step.text = Text(target, "the object path");
    } else if (target.is_object() && target.size() == 1 && target.contains("label")) {
      step.action = ReplayStep::Action::PressLabel;
      step.text = Text(target.at("label"), "the label");
    } else {
      throw LineError{"\"press\" takes an object path or {\"label\": text}"};
    }
    return;
  }
  step.action = ReplayStep::Action::Input;
  ParseEvent(line, kind, actionKey, step);
  if (IsFeed(kind)) step.inRoll = true;  // feeds only count inside the roll
}

}  // namespace

// Reads up to the first bad line and does not throw for malformed content: the steps before that
// line are kept, and error and errorLine say what stopped the parse. The steps come out in frame
// order, which both of the replayer's cursors rely on.
ReplayFile ParseReplay(std::string_view text, std::string source) {
  ReplayFile file;
  file.source = std::move(source);
  int lineNumber = 0;
  int64_t lastFrame = 0;
  bool sawContent = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack its line feed; at then ends up past the text and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    // Accepts files with Windows line ends; the carriage return does not count towards the line
    // length.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      file.error = why;
      file.errorLine = lineNumber;
    };
    if (raw.size() > kMaxReplayLineBytes) {
      fail("the line is longer than " + std::to_string(kMaxReplayLineBytes) + " bytes");
      break;
    }
    if (raw.find_first_not_of(" \t") == std::string_view::npos) continue;  // blank lines are free
    try {
      const Json line = Json::parse(raw.begin(), raw.end());
      if (!line.is_object()) throw LineError{"a line must be one JSON object"};
      // The header is optional and may follow blank lines, but once any content has been read a
      // "replay" field is an error.
      if (!sawContent && line.contains("replay")) {
        file.header = ParseHeader(line);
        sawContent = true;
        continue;
      }
      if (line.contains("replay")) throw LineError{"the header (\"replay\") may only be the first line"};
      sawContent = true;
      ReplayStep step;
      step.line = lineNumber;
      ParseStep(line, step);
      // Equal frames are fine: several inputs of one frame are played in the order of their lines.
      if (step.frame < lastFrame)
        throw LineError{"frame " + std::to_string(step.frame) + " comes after frame " + std::to_string(lastFrame) +
                        "; frames may not go back"};
      lastFrame = step.frame;
      // The "end" line counts here though it is not stored as a step: with the last input at frame
      // 90 and the end at 300, the replay is done at 300.
      file.lastFrame = step.frame;
      const bool end = step.action == ReplayStep::Action::End;
      if (!end) file.steps.push_back(std::move(step));
      else if (at < text.size() && text.substr(at).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        // The error concerns what follows the "end" line, so the count moves on before fail reads
        // it by reference.
        ++lineNumber;
        throw LineError{"nothing may follow the \"end\" line"};
      } else {
        break;
      }
    } catch (const LineError& e) {
      fail(e.what);
      break;
    } catch (const Json::exception& e) {
      fail(std::string("not JSON (") + e.what() + ")");
      break;
    }
  }
  if (!file.ok()) {
    // The replay runs up to the last good line, then stops there.
    file.lastFrame = file.steps.empty() ? 0 : file.steps.back().frame;
  }
  return file;
}

// Failures to read the whole file are returned in the same error field, but without a line number;
// the replayer uses that to tell them from a bad line.
ReplayFile LoadReplay(const std::filesystem::path& path) {
  std::string error;
  bool truncated = false;
  auto bytes = ReadRegularFile(path, kMaxReplayFileBytes, &truncated, &error);
  ReplayFile file;
  file.source = path.string();
  if (!bytes) {
    file.error = "cannot read it: " + error;
    return file;
  }
  if (truncated) {
    // Shifting right by 20 bits turns bytes into MiB.
    file.error = "it is larger than " + std::to_string(kMaxReplayFileBytes >> 20) + " MiB";
    return file;
  }
  return ParseReplay(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string());
}

// --- Replaying --------------------------------------------------------------------------------

InputReplayer::InputReplayer(ReplayFile file, FindPressPoint findPressPoint)
    : file_(std::move(file)), findPressPoint_(std::move(findPressPoint)) {
  if (!file_.ok()) {
    if (file_.errorLine > 0)
      log::Error("replay " + file_.source + " line " + std::to_string(file_.errorLine) + ": " + file_.error +
                 "; the replay stops before it");
    else
      log::Error("replay " + file_.source + ": " + file_.error);
    // A file that could not be read at all ends the replay at once. One with a bad line stays
    // active: its good steps are played first and FeedInput marks the failure at the end.
    if (file_.steps.empty() && file_.errorLine == 0) {
      failed_ = done_ = true;
    }
  }
}

// Adds the replayer to the world and registers it as a feeder, so it gets both BeginFrame and
// FeedInput. The input system receives a plain pointer, so the replayer must live as long as
// feeders are called.
InputReplayer& InputReplayer::Install(World& world, ReplayFile file, FindPressPoint findPressPoint) {
  InputSystem& input = InputSystem::Of(world);
  InputReplayer& replayer = world.AddSystem<InputReplayer>(std::move(file), std::move(findPressPoint));
  input.AddFeeder(&replayer);
  return replayer;
}

// Setting both flags stops both halves: BeginFrame leaves on done_, FeedInput on failed_.
void InputReplayer::Fail(const ReplayStep& step, const std::string& why) {
  log::Error("replay " + file_.source + " line " + std::to_string(step.line) + ", frame " + std::to_string(step.frame) +
             ": " + why + "; the replay stops");
  failed_ = done_ = true;
}

// Plays the steps outside the roll that are due by this frame. The cursor next_ only moves
// forward, so no step is played twice.
void InputReplayer::BeginFrame(World& world) {
  if (done_) return;
  const int64_t frame = world.time().frameCount();
  InputSystem* input = world.GetSystem<InputSystem>();
  if (!input) return;  // Install adds it; only a world torn down mid-frame lacks it
  // The release comes before this frame's steps, so a press in frame 10 goes up in frame 11 before
  // another press of frame 11 goes down. The comparison with >= still releases if a frame number
  // was skipped.
  if (releaseAt_ >= 0 && frame >= releaseAt_) {
    input->ReleasePointer(0);
    releaseAt_ = -1;
  }
  for (; next_ < file_.steps.size() && file_.steps[next_].frame <= frame; ++next_) {
    const ReplayStep& step = file_.steps[next_];
    // Steps inside the roll are passed by here and played by FeedInput, which has its own cursor
    // over the same list.
    if (step.inRoll) continue;
    if (step.action == ReplayStep::Action::Input) {
      // The event is copied because its name is filled in from the step's text, and the stored
      // step stays unchanged.
      InputEvent e = step.event;
      if (!step.text.empty()) e.name = step.text;
      ApplyInputEvent(*input, e);
      continue;
    }
    // A press: down on the target's centre this frame, up the next, as a click.
    std::string why = "nothing finds UI objects in this run";
    // The text set above is the reason given when no lookup function was supplied; a supplied one
    // can replace it with its own.
    std::optional<Vec2> point = findPressPoint_ ? findPressPoint_(world, step, &why) : std::nullopt;
    if (!point) {
      Fail(step, why);
      return;
    }
    // The pointer has to be on the target before the button goes down, or the press would land at
    // the previous position.
    input->SetPointer(*point);
    input->PressPointer(0);
    releaseAt_ = frame + 1;
  }
}

// Plays the steps marked as inside the roll, up to the current frame, and decides when the replay
// is over. Presses are skipped, since ParseStep does not allow them in the roll.
void InputReplayer::FeedInput(World& world, InputSystem& input) {
  if (failed_) return;
  const int64_t frame = world.time().frameCount();
  for (; nextFeed_ < file_.steps.size() && file_.steps[nextFeed_].frame <= frame; ++nextFeed_) {
    const ReplayStep& step = file_.steps[nextFeed_];
    if (!step.inRoll || step.action != ReplayStep::Action::Input) continue;
    InputEvent e = step.event;
    if (!step.text.empty()) e.name = step.text;
    ApplyInputEvent(input, e);
  }
  // A pending release keeps the replay open: a press in the last frame, 50, sets releaseAt_ to 51,
  // so the replay is done only in frame 51, after BeginFrame has let the button go.
  if (frame >= file_.lastFrame && next_ == file_.steps.size() && nextFeed_ == file_.steps.size() && releaseAt_ < 0) {
    done_ = true;
    // A file with a bad line has now played its good steps, and only at this point counts as
    // failed.
    if (!file_.ok()) failed_ = true;
    else log::Info("replay " + file_.source + ": fed through frame " + std::to_string(frame));
  }
}

}  // namespace tf
