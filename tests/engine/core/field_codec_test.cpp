// Enum fields of every underlying width, read and written through their value type: the value
// lands in exactly the enum's bytes, reads back by name, and a number outside the names writes as
// that number.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/field_codec.h"

namespace tf::test {

enum class Tiny : uint8_t { A, B, C };
enum class Small : int8_t { A, B, C };
enum class Short : uint16_t { A, B, C };
enum class Wide : int64_t { A, B, C };
enum Plain { kPlainA, kPlainB, kPlainC };

}  // namespace tf::test

TF_ENUM_NAMES(tf::test::Tiny, "A", "B", "C");
TF_ENUM_NAMES(tf::test::Small, "A", "B", "C");
TF_ENUM_NAMES(tf::test::Short, "A", "B", "C");
TF_ENUM_NAMES(tf::test::Wide, "A", "B", "C");
TF_ENUM_NAMES(tf::test::Plain, "A", "B", "C");

namespace tf::test {
namespace {

// Guard bytes on both sides show a write wider than the enum (ASan cannot see inside a struct).
template <class E>
struct Guarded {
  uint8_t before[8];
  E value;
  uint8_t after[8];
};

class Errors final : public LoadContext {
 public:
  std::vector<std::string> lines;
  void Error(std::string_view message) override { lines.emplace_back(message); }
  void DeferObject(ObjectRef*, std::string) override {}
  void DeferComponent(void*, const TypeInfo&, std::string, void (*)(void*, Component*)) override {}
  GameObject* ResolveTemplate(std::string_view) override { return nullptr; }
};

class NoNames final : public WriteContext {
 public:
  std::string PathOf(const GameObject*) const override { return ""; }
};

template <class E>
void ExpectEnumRoundTrip() {
  SCOPED_TRACE(sizeof(E));
  Guarded<E> g;
  std::memset(&g, 0xAB, sizeof g);
  Errors errors;
  ReadValue(Json("C"), g.value, errors);
  EXPECT_EQ(g.value, static_cast<E>(2));
  ReadValue(Json(1), g.value, errors);
  EXPECT_EQ(g.value, static_cast<E>(1));
  EXPECT_TRUE(errors.lines.empty());
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(g.before[i], 0xAB) << "byte " << i << " before the enum";
    EXPECT_EQ(g.after[i], 0xAB) << "byte " << i << " after the enum";
  }
  EXPECT_EQ(WriteValue(g.value, NoNames()), Json("B"));
  // A value no name stands for (set in code; 3 still fits an enum of names 0..2) writes as its
  // number and is refused when read.
  g.value = static_cast<E>(3);
  EXPECT_EQ(WriteValue(g.value, NoNames()), Json(3));
  ReadValue(Json(3), g.value, errors);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0], "enumeration value out of range: 3");
  EXPECT_EQ(g.value, static_cast<E>(3));
}

TEST(EnumFields, EveryUnderlyingWidthReadsAndWritesOnlyItsOwnBytes) {
  ExpectEnumRoundTrip<Tiny>();
  ExpectEnumRoundTrip<Small>();
  ExpectEnumRoundTrip<Short>();
  ExpectEnumRoundTrip<Wide>();
  ExpectEnumRoundTrip<Plain>();
}

}  // namespace
}  // namespace tf::test
