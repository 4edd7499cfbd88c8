// Typed text: what arrives between two frames reads for exactly the next frame, in order, and a
// flood is cut on a character boundary.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/input/input_fixture.h"

namespace tf::test {
namespace {

class TypedText : public InputFixture {};

TEST_F(TypedText, ReadsForExactlyTheNextFrameInTheOrderTyped) {
  input().TypeText("Zo");
  input().TypeText("\xC3\xAB");  // ë
  EXPECT_EQ(input().typedText(), "") << "nothing reads before the frame rolls";
  Step();
  EXPECT_EQ(input().typedText(), "Zo\xC3\xAB");
  Step();
  EXPECT_EQ(input().typedText(), "") << "gone one frame later";
}

TEST_F(TypedText, AFloodBetweenTwoFramesIsCutWithoutSplittingACharacter) {
  // 4095 bytes of letters, then a two-byte letter that would straddle the 4096-byte cap.
  input().TypeText(std::string(4095, 'a') + "\xD0\x96" + "tail");
  Step();
  const std::string_view got = input().typedText();
  EXPECT_EQ(got.size(), 4095u);
  EXPECT_EQ(got.find_first_not_of('a'), std::string_view::npos);
}

}  // namespace
}  // namespace tf::test
