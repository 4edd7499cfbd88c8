// Recorded input: a run recorded and replayed into a fresh world reads the same input frame by
// frame (a feeder's feeds included, without the feeder); bad lines stop the replay at their
// line; a press needs a target.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/input_recording.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

// Everything the game can read from the input system in one frame, as text.
std::string Snapshot(const InputSystem& in) {
  std::string s;
  char buf[160];
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    // Only keys that are held or have an edge are written, which keeps a failing snapshot
    // readable.
    if (in.GetKey(key) || in.GetKeyDown(key) || in.GetKeyUp(key))
      s += std::string(KeyName(key)) + (in.GetKey(key) ? "h" : "") + (in.GetKeyDown(key) ? "d" : "") +
           (in.GetKeyUp(key) ? "u" : "") + " ";
  }
  for (const char* b : {"Fire1", "Fire2", "Fire3", "Jump", "Dash"})
    s += std::string(b) + (in.GetButton(b) ? "h" : "-") + (in.GetButtonDown(b) ? "d" : "-") + (in.GetButtonUp(b) ? "u" : "-") + " ";
  for (const char* a : {"Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Steer"}) {
    // Nine significant digits are enough to tell any two float values apart, so equal text means
    // equal values and a replay that is off by one bit would show.
    std::snprintf(buf, sizeof buf, "%s=%.9g/%.9g ", a, static_cast<double>(in.GetAxis(a)), static_cast<double>(in.GetAxisRaw(a)));
    s += buf;
  }
  for (int b = 0; b < InputSystem::kMouseButtons; ++b)
    s += std::to_string(in.GetMouseButton(b)) + std::to_string(in.GetMouseButtonDown(b)) + std::to_string(in.GetMouseButtonUp(b));
  // The three flags are printed as digits in the order held, pressed, released, after the
  // contact's id, position and delta.
  for (const PointerContact& c : in.contacts()) {
    std::snprintf(buf, sizeof buf, " c%d@%.9g,%.9g d%.9g,%.9g %d%d%d", c.id, static_cast<double>(c.position.x),
                  static_cast<double>(c.position.y), static_cast<double>(c.delta.x), static_cast<double>(c.delta.y), c.held,
                  c.pressed, c.released);
    s += buf;
  }
  const PointerContact& p = in.pointer();
  std::snprintf(buf, sizeof buf, " p%d@%.9g,%.9g win%gx%g wheel%.9g", p.id, static_cast<double>(p.position.x),
                static_cast<double>(p.position.y), static_cast<double>(in.windowSize().x),
                static_cast<double>(in.windowSize().y), static_cast<double>(in.mouseScrollDelta().y));
  s += buf;
  s += " text[" + std::string(in.typedText()) + "]";
  return s;
}

// Feeds like a bot: a steering axis, a held key and a tapped button, changing with the frame.
class FramedFeeder : public InputFeeder {
 public:
  void FeedInput(World& world, InputSystem& input) override {
    // The frame count drives everything here, so the feeds land on the same frames in each
    // recorded run. It matches the frame number given to Drive.
    const int64_t f = world.time().frameCount();
    // Feeds on every third frame with a changing value: frame 3 gives 0.25 * 3 = 0.75, and frame 6
    // gives 0.25 * 1 = 0.25.
    if (f % 3 == 0) input.FeedVirtualAxis("Steer", 0.25f * static_cast<float>(f % 5));
    // Fed again on each of the frames 4 to 7, since a fed key has to be renewed to stay held.
    if (f >= 4 && f < 8) input.FeedVirtualKey(Key::U);
    if (f == 9) input.FeedVirtualButton("Dash", true);
    // Unlike the feeds above, this level is set once and stays until Drive clears it on frame 14.
    if (f == 10) input.SetVirtualButton("Fire3", true);  // a sticky level set inside the roll
  }
};

// What happens before each frame of the recorded run: every kind of input at least once.
void Drive(InputSystem& in, int frame) {
  // Runs before the step of the given frame. Frame 10 has no case because the feeder sets its
  // button then.
  switch (frame) {
    case 1: in.SetWindowSize(800, 600); in.PressKey(Key::W); in.SetPointer({100.5f, 200.25f}); break;
    case 2: in.PressPointer(0); in.MoveMouse({3.5f, -1}); in.TypeText("Fi"); in.TypeText("nn \xC3\xA9"); break;
    case 3: in.ReleasePointer(0); in.PressPointer(1); in.Scroll(1.5f); in.ReleaseKey(Key::W); break;
    case 4: in.PressKey(Key::Space); in.ReleaseKey(Key::Space); in.ReleasePointer(1); break;  // a tap
    case 5: in.TouchDown(0, {10, 20}); in.TouchDown(3, {400, 300}); break;
    case 6: in.TouchMove(0, {15, 22.5f}); in.TouchMove(3, {390, 310}); break;
    case 7: in.TouchUp(0); in.PressControllerButton(SDL_CONTROLLER_BUTTON_A); in.SetControllerAxis(0, -0.75f); break;
    case 8: in.TouchUp(3); in.SetVirtualKey(Key::E, true); in.SetAxisOverride("Horizontal", 0.5f); break;
    case 9: in.ReleaseControllerButton(SDL_CONTROLLER_BUTTON_A); in.ClearAxisOverride("Horizontal"); break;
    case 11: in.PressKey(Key::LeftArrow); in.PressControllerButton(SDL_CONTROLLER_BUTTON_B); break;
    case 12: in.ReleaseAll(); in.ReleaseAll(); in.SetVirtualKey(Key::E, false); break;
    // Releases everything twice on purpose: the file must hold only one focus loss line for the
    // pair.
    case 13: in.PressControllerButton(SDL_CONTROLLER_BUTTON_Y); in.ReleaseControllerInputs(); break;
    // The text holds a quote, a backslash and a newline, the characters that need escaping in the
    // recording.
    case 14: in.SetVirtualButton("Fire3", false); in.TypeText("\"q\\\n"); break;
    default: break;
  }
}

// Goes four frames past the last scripted one, frame 14. In those frames only the feeder still
// acts, and the end line must carry 18 rather than the frame of the last scripted input.
constexpr int kFrames = 18;

class Recording : public test::InputFixture {
 protected:
  std::string File(const std::string& name) { return (dir / name).string(); }

  // Records the scripted run into `path`; returns each frame's snapshot.
  std::vector<std::string> RecordRun(const std::string& path) {
    InputRecorder recorder;
    std::string error;
    ReplayHeader header;
    header.seed = 99;
    header.level = 3;
    EXPECT_TRUE(recorder.Open(path, header, &error)) << error;
    // Attached before the feeder and the first frame, so that nothing is entered without being
    // recorded.
    input().SetRecorder(&recorder);
    FramedFeeder feeder;
    input().AddFeeder(&feeder);
    std::vector<std::string> frames;
    for (int f = 1; f <= kFrames; ++f) {
      // Input goes in first, the frame runs, and then the state is read. Entry f - 1 of the result
      // therefore belongs to frame f.
      Drive(input(), f);
      Step();
      frames.push_back(Snapshot(input()));
    }
    // The feeder and the recorder are locals that the input system knows by pointer, so both are
    // detached before this function returns.
    input().RemoveFeeder(&feeder);
    input().SetRecorder(nullptr);
    EXPECT_TRUE(recorder.Finish(world().time().frameCount()));
    return frames;
  }

  // Replays `path` into a fresh world (recording it again into `again` when given).
  std::vector<std::string> ReplayRun(const std::string& path, const std::string& again = "") {
    // Must come before input() is used below, so that the recorder and the replayer belong to the
    // new world and no state from the recorded run is left.
    ResetWorld();
    ReplayFile file = LoadReplay(path);
    EXPECT_TRUE(file.ok()) << file.error << " at line " << file.errorLine;
    InputRecorder recorder;
    if (!again.empty()) {
      // Passes on the loaded header, so the second file can match the first byte for byte. It has
      // to be read before the file is moved into the replayer below.
      EXPECT_TRUE(recorder.Open(again, *file.header, nullptr));
      input().SetRecorder(&recorder);
    }
    InputReplayer& replay = InputReplayer::Install(world(), std::move(file), nullptr);
    std::vector<std::string> frames;
    // The limit of 100 frames ends the loop if a broken replay never reports that it is done.
    while (!replay.done() && frames.size() < 100) {
      Step();
      frames.push_back(Snapshot(input()));
    }
    EXPECT_FALSE(replay.failed());
    if (!again.empty()) recorder.Finish(world().time().frameCount());
    return frames;
  }

  test::TempDir dir;
};

TEST_F(Recording, ReplayReadsTheSameInputEveryFrameWithoutTheFeeder) {
  const std::vector<std::string> recorded = RecordRun(File("run.jsonl"));
  ASSERT_EQ(recorded.size(), static_cast<size_t>(kFrames));
  // Index 1 is frame 2, where the text was entered in two pieces.
  EXPECT_NE(recorded[1].find("text[Finn \xC3\xA9]"), std::string::npos) << recorded[1];
  // Index 4 is frame 5, inside the range of frames 4 to 7 in which the feeder holds U. This proves
  // that the recorded run held feeder input at all before the replay is compared with it.
  EXPECT_NE(recorded[4].find("Uh"), std::string::npos) << "the feeder's held key: " << recorded[4];

  const std::vector<std::string> replayed = ReplayRun(File("run.jsonl"), File("again.jsonl"));
  // An ASSERT, because the loop below indexes both lists by the recorded length.
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(replayed[i], recorded[i]) << "frame " << i + 1;
  // Replaying enters the same inputs at the same points, so its own recording is the same file.
  EXPECT_EQ(test::ReadFileBytes(File("again.jsonl")), test::ReadFileBytes(File("run.jsonl")));
}

TEST_F(Recording, FileStartsWithTheHeaderAndEndsWithTheLastFrame) {
  RecordRun(File("run.jsonl"));
  const std::string text = test::ReadFileBytes(File("run.jsonl"));
  // rfind with position 0 can only match at the start, so this tests for a prefix without
  // searching the rest. The fixedDt value is 1/60 as a float, written with nine significant
  // digits.
  EXPECT_EQ(text.rfind("{\"replay\":1,\"seed\":99,\"fixedDt\":0.0166666675,\"level\":3}\n", 0), 0u) << text;
  // The text typed in two calls on frame 2 is kept as separate lines, not joined.
  EXPECT_NE(text.find("{\"frame\":2,\"text\":\"Fi\"}\n"), std::string::npos);
  EXPECT_NE(text.find("{\"frame\":4,\"feedKey\":\"U\",\"tap\":false}\n"), std::string::npos);
  // "inRoll" marks a level that a feeder set while the frame was running. A replay has to enter it
  // at that same point and not before the frame.
  EXPECT_NE(text.find("{\"frame\":10,\"virtualButton\":\"Fire3\",\"held\":true,\"inRoll\":true}\n"), std::string::npos);
  EXPECT_NE(text.find("{\"frame\":14,\"text\":\"\\\"q\\\\\\u000a\"}\n"), std::string::npos) << "escaped text";
  EXPECT_EQ(text.find("focusLost\":true}\n{\"frame\":12,\"focusLost"), std::string::npos) << "one line per focus loss";
  EXPECT_TRUE(text.ends_with("{\"frame\":18,\"end\":true}\n")) << text;
  // Reads the written text back, so the writer and the parser are checked against each other.
  const ReplayFile parsed = ParseReplay(text, "run");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_TRUE(parsed.header.has_value());
  EXPECT_EQ(parsed.header->seed, 99u);
  EXPECT_EQ(parsed.header->level, 3);
  EXPECT_EQ(parsed.lastFrame, 18);
}

// One bad input, the line number the parser must report, and a piece of the message it must
// contain. Only a piece is compared, so the rest of the wording may change.
struct BadLine {
  std::string text;
  int line;
  const char* says;
};

TEST(ReplayParse, AMalformedLineEndsTheFileThereAndSaysWhy) {
  const std::string good = "{\"replay\":1,\"seed\":4}\n{\"frame\":1,\"key\":\"A\",\"down\":true}\n";
  const std::vector<BadLine> cases = {
      {"{\"frame\":2,\"key\":\"A\",\"down\":tru}", 3, "not JSON"},
      {"[1, 2]", 3, "one JSON object"},
      {"{\"frame\":2,\"key\":\"Nope\",\"down\":true}", 3, "no key is named \"Nope\""},
      {"{\"frame\":2,\"key\":\"A\"}", 3, "\"down\" is missing"},
      {"{\"frame\":0,\"key\":\"A\",\"down\":true}", 3, "\"frame\" must be a whole number of 1 or more"},
      {"{\"key\":\"A\",\"down\":true}", 3, "\"frame\" is missing"},
      {"{\"frame\":2,\"key\":\"A\",\"down\":true,\"text\":\"x\"}", 3, "one line holds one input"},
      {"{\"frame\":2,\"kee\":\"A\"}", 3, "holds no input"},
      {"{\"frame\":2,\"key\":\"A\",\"down\":true,\"at\":[1,2]}", 3, "\"at\" does not belong on a \"key\" line"},
      {"\n{\"frame\":2,\"touchDown\":10,\"at\":[1,2]}", 4, "from 0 to 9"},
      {"{\"frame\":2,\"pointer\":[1]}", 3, "[x, y]"},
      {"{\"frame\":2,\"scroll\":1e300}", 3, "finite"},
      {"{\"frame\":2,\"windowSize\":[0,600]}", 3, "window size"},
      {"{\"frame\":2,\"press\":42}", 3, "object path or {\"label\": text}"},
      {"{\"frame\":2,\"press\":\"A/B\",\"inRoll\":true}", 3, "cannot be \"inRoll\""},
      {"{\"replay\":1}", 3, "may only be the first line"},
      {"{\"frame\":3,\"end\":true}\n{\"frame\":4,\"text\":\"x\"}", 4, "nothing may follow"},
      {"{\"frame\":2,\"text\":\"" + std::string(kMaxReplayLineBytes, 'x') + "\"}", 3, "longer than 4096 bytes"},
  };
  for (const BadLine& c : cases) {
    // A well-formed line for frame 9 follows each bad one. If the parser carried on after the
    // error, it would show up as a second step and a later last frame.
    const ReplayFile f = ParseReplay(good + c.text + "\n{\"frame\":9,\"key\":\"B\",\"down\":true}\n", "bad");
    EXPECT_EQ(f.errorLine, c.line) << c.text;
    EXPECT_NE(f.error.find(c.says), std::string::npos) << c.text << " -> " << f.error;
    ASSERT_EQ(f.steps.size(), 1u) << "the lines before it are kept: " << c.text;
    // This holds even for the row whose valid end line names frame 3: after an error the last
    // frame is that of the last step kept.
    EXPECT_EQ(f.lastFrame, 1) << c.text;
  }
  // Frames may repeat, as when several inputs share a frame, but going from 5 to 4 is an error on
  // the second line.
  const ReplayFile backwards = ParseReplay("{\"frame\":5,\"scroll\":1}\n{\"frame\":4,\"scroll\":1}\n", "back");
  EXPECT_EQ(backwards.errorLine, 2);
  EXPECT_NE(backwards.error.find("frames may not go back"), std::string::npos) << backwards.error;
  const ReplayFile version = ParseReplay("{\"replay\":2}\n", "v2");
  EXPECT_EQ(version.errorLine, 1);
  EXPECT_NE(version.error.find("format version 2"), std::string::npos) << version.error;
}

TEST(ReplayParse, ScriptsNeedNoHeaderAndMayPressByPathOrLabel) {
  const ReplayFile f = ParseReplay(
      "{\"frame\": 120, \"press\": \"MainMenu/Canvas/Play\"}\r\n"
      "\n"
      "{\"frame\": 125, \"press\": {\"label\": \"Play\"}}\n"
      "{\"frame\": 130, \"key\": \"Escape\", \"down\": true}\n"
      "{\"frame\": 131, \"text\": \"Finn\"}\n",
      "script");
  ASSERT_TRUE(f.ok()) << f.error;
  // Without a "replay" line the file is still valid, and the header is simply left empty.
  EXPECT_FALSE(f.header.has_value());
  ASSERT_EQ(f.steps.size(), 4u);
  EXPECT_EQ(f.steps[0].action, ReplayStep::Action::PressPath);
  EXPECT_EQ(f.steps[0].text, "MainMenu/Canvas/Play");
  EXPECT_EQ(f.steps[1].action, ReplayStep::Action::PressLabel);
  EXPECT_EQ(f.steps[1].text, "Play");
  // The blank line is counted, so messages give the line number that an editor shows. The first
  // line also ends in a carriage return, which must not disturb the parsing.
  EXPECT_EQ(f.steps[1].line, 3);
  EXPECT_EQ(f.steps[2].event.code, static_cast<int>(Key::Escape));
  // There is no end line here, so the last frame is taken from the last step.
  EXPECT_EQ(f.lastFrame, 131);
}

TEST(ReplayLoad, AnUnreadableFileIsRefusedAsAWhole) {
  test::TempDir dir;
  const ReplayFile missing = LoadReplay(dir / "none.jsonl");
  EXPECT_FALSE(missing.ok());
  // Zero means that the error belongs to the whole file and not to one line, since real lines
  // count from 1.
  EXPECT_EQ(missing.errorLine, 0);
  // A directory exists but cannot be read as a file, so it must fail in the same way as a missing
  // path.
  const ReplayFile folder = LoadReplay(dir.Path());
  EXPECT_FALSE(folder.ok());
  EXPECT_EQ(folder.errorLine, 0);
}

class Replaying : public test::InputFixture {};

TEST_F(Replaying, StopsAtAMalformedLineAfterFeedingTheLinesBeforeIt) {
  ReplayFile file = ParseReplay(
      "{\"frame\":2,\"key\":\"A\",\"down\":true}\n{\"frame\":3,\"key\":\"A\",\"down\":false}\n{\"frame\":4,\"key\":\"B\"}\n"
      "{\"frame\":5,\"key\":\"C\",\"down\":true}\n",
      "broken.jsonl");
  InputReplayer& replay = InputReplayer::Install(world(), std::move(file), nullptr);
  // The parse error is logged at installation, before any frame has run, although the good lines
  // are still played.
  EXPECT_TRUE(logs.Contains("replay broken.jsonl line 3: \"down\" is missing", LogLevel::Error));
  Step(2);
  EXPECT_TRUE(input().GetKeyDown(Key::A));
  // Frame 2 has been fed, but the release on frame 3 is still waiting.
  EXPECT_FALSE(replay.done());
  Step();
  EXPECT_TRUE(input().GetKeyUp(Key::A));
  // Frame 3 holds the last good step. The replay ends there, and it counts as failed because the
  // file was cut short by an error.
  EXPECT_TRUE(replay.done());
  EXPECT_TRUE(replay.failed());
  // Runs frames 4 to 6, past frame 5 where the line after the bad one would have pressed C.
  Step(3);
  EXPECT_FALSE(input().GetKey(Key::C)) << "nothing past the bad line is fed";
}

TEST_F(Replaying, APressClicksTheFoundPointAndAMissingTargetFails) {
  ReplayFile file = ParseReplay("{\"frame\":2,\"press\":\"Canvas/Play\"}\n{\"frame\":4,\"press\":{\"label\":\"Gone\"}}\n"
                                "{\"frame\":6,\"key\":\"A\",\"down\":true}\n",
                                "script.jsonl");
  // Collects each target the replay asks for, in order. The finder holds it by reference, so it
  // must stay alive while frames run.
  std::vector<std::string> asked;
  // Stands in for the lookup of a press target: it returns the point to click, or nullopt with the
  // reason in why, which ends up in the log message.
  auto find = [&](World&, const ReplayStep& step, std::string* why) -> std::optional<Vec2> {
    asked.push_back(step.text);
    if (step.text == "Canvas/Play") return Vec2(320, 240);
    *why = "no shown button says 'Gone'";
    return std::nullopt;
  };
  InputReplayer& replay = InputReplayer::Install(world(), std::move(file), find);
  Step(2);
  // The press on frame 2 becomes an ordinary left click at the point the finder returned.
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), Vec2(320, 240));
  // The file has no line for frame 3; the replayer adds the release itself.
  Step();
  EXPECT_TRUE(input().GetMouseButtonUp(0)) << "a press lets go the next frame";
  // Frame 4 asks for a target that does not exist. The replay stops at once instead of going on
  // with clicks and keys meant for another screen.
  Step();
  EXPECT_TRUE(replay.done());
  EXPECT_TRUE(replay.failed());
  EXPECT_TRUE(logs.Contains("replay script.jsonl line 2, frame 4: no shown button says 'Gone'; the replay stops",
                            LogLevel::Error));
  // Passes frame 6, so the A line would have been fed if the replay were still running.
  Step(3);
  EXPECT_FALSE(input().GetKey(Key::A));
  // The finder is asked once for each press and is not asked again after the failure.
  EXPECT_EQ(asked, (std::vector<std::string>{"Canvas/Play", "Gone"}));
}

TEST_F(Replaying, RunsToTheEndLineThenCountsAsFed) {
  // The last input is on frame 1 but the end line is on frame 5, so the idle frames between them
  // belong to the replay.
  InputReplayer& replay =
      InputReplayer::Install(world(), ParseReplay("{\"frame\":1,\"scroll\":2}\n{\"frame\":5,\"end\":true}\n", "s"), nullptr);
  Step();
  EXPECT_EQ(input().mouseScrollDelta().y, 2.0f);
  Step(3);
  // Four frames have run and nothing is left to enter, yet the replay lasts until the frame of its
  // end line.
  EXPECT_FALSE(replay.done());
  Step();
  EXPECT_TRUE(replay.done());
  EXPECT_FALSE(replay.failed());
}

}  // namespace
}  // namespace tf
