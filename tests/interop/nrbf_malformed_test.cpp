// The reader facing damaged and hostile files: every one is refused with a reason, none crashes
// (these run under the address and undefined-behaviour sanitizers).

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/platform/nrbf.h"
#include "tests/interop/nrbf_test_util.h"

namespace tf {
namespace {

using test::Bytes;
using test::FormatterLevelData;
using test::LevelDataRecordStart;

// The member values and arrays of the valid record, after LevelDataRecordStart.
Bytes& ValidTail(Bytes& b) {
  // Member values in layout order: Stars refers to object 3, highScore is 0, Levels refers to
  // object 4 and IsGameStartedFirstTime is false. The references come before the arrays they name,
  // so the reader can only resolve them after reading further.
  b.u8(9).i32(3).i32(0).u8(9).i32(4).u8(0);
  b.u8(15).i32(3).i32(3).u8(8).i32(1).i32(2).i32(3);
  // The Boolean array with id 4 and length 2 takes one byte per element, so {1, 0} reads as true,
  // false.
  b.u8(15).i32(4).i32(2).u8(1).raw({1, 0});
  return b.u8(11);
}

// A class "C" (library 2) with one member of the given binary type and extra type info.
Bytes OneMemberClass(std::uint8_t kind, std::initializer_list<std::uint8_t> info) {
  Bytes b;
  // `info` stays empty for kinds that carry no extra type data. The bytes stop after the class's
  // library id, with no member value and no end record, so the cases built on this expect the
  // member type to be refused before the missing rest is noticed.
  b.header().library(2, "L").u8(5).i32(1).str("C").i32(1).str("m").u8(kind).raw(info).i32(2);
  return b;
}

// The control for the refusal tests: a reader that refused everything would pass those and fail
// here. ExtractLevelFields compares the class layout exactly, including member order, before the
// values are checked.
TEST(NrbfReader, AcceptsTheFormattersProgressRecord) {
  const auto r = nrbf::Read(FormatterLevelData());
  ASSERT_TRUE(r) << r.error;
  std::string why;
  const auto f = test::ExtractLevelFields(*r.document, &why);
  ASSERT_TRUE(f) << why;
  EXPECT_EQ(f->stars, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(f->levels, (std::vector<bool>{true, false}));
  // LevelDataRecordStart with ValidTail is also the base of the BytesAfterTheEnd case. Checking it
  // undamaged here shows that the one added byte is what gets that case refused.
  Bytes b = LevelDataRecordStart();
  EXPECT_TRUE(nrbf::Read(ValidTail(b).b)) << "the test's own valid tail must be accepted";
}

// Cuts a formatter-style file and one produced by nrbf::Write at each length from 0 to size - 1.
// The whole file is left out because it is valid. The longest cut lacks only the last byte, and
// even that must be reported as truncated and not accepted or blamed on something else.
TEST(NrbfReader, EveryTruncationIsRefused) {
  for (const auto& file : {FormatterLevelData(),
                           nrbf::Write(test::LevelDataDocument({{3, 0, 2}, -4, {1, 1, 0}, true}, "X"))
                               .bytes}) {
    // An empty file would make the inner loop run zero times and the test pass without checking
    // anything.
    ASSERT_FALSE(file.empty());
    for (std::size_t n = 0; n < file.size(); ++n) {
      const auto r = nrbf::Read(std::span(file.data(), n));
      EXPECT_FALSE(r) << "accepted the first " << n << " bytes";
      EXPECT_NE(r.error.find("truncated"), std::string::npos) << n << ": " << r.error;
    }
  }
}

// One case of the parameterised test below. To add a case, add an entry to the instantiation; no
// new test body is needed.
struct Malformed {
  // Becomes the suffix of the test's name, so it has to be unique among the cases and use only
  // characters gtest allows in a name.
  const char* name;
  // Called inside the test body, so a large input such as the four-megabyte member list is built
  // only while its own case runs.
  std::function<Bytes()> make;
  const char* fragment;  // expected in the error text
};

class NrbfReaderRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(NrbfReaderRefuses, WithAReason) {
  const Bytes bytes = GetParam().make();
  const auto r = nrbf::Read(bytes.b);
  EXPECT_FALSE(r);
  // Checking the fragment matters because many inputs are damaged and also stop early. A reader
  // that missed the intended check could still refuse them as truncated, and a bare refusal would
  // hide that.
  EXPECT_NE(r.error.find(GetParam().fragment), std::string::npos) << r.error;
}

// Deep chain of inline objects: class N { N c; } with each value written in place.
Bytes DeepNesting(int depth) {
  Bytes b;
  // The only member, c, is declared as class N from library 2, the class's own type, so every
  // level can hold another instance in place. The last i32(2) is the library id of N itself.
  b.header().library(2, "L").u8(5).i32(1).str("N").i32(1).str("c").u8(4).str("N").i32(2).i32(2);
  // Each pass opens an instance that reuses the layout of object 1 and leaves its member to the
  // next pass. Ids start at 10 to stay clear of the root's id 1: depth 20 uses 10 to 29 and gives
  // 21 objects, counting the root.
  for (int i = 0; i < depth; ++i) b.u8(1).i32(10 + i).i32(1);
  // The null ends the chain as the innermost object's member. Without it the end record would
  // stand where a value is due.
  b.u8(10);
  return b.u8(11);
}

// A class of `members` Boolean members and `instances` instances of it (the first with its
// layout, the rest by metadata id): one byte in the file for each member value.
Bytes WideClassInstances(int instances, int members = 1000) {
  Bytes b;
  b.header().library(2, "L").u8(5).i32(1).str("W").i32(members);
  // Three separate loops, because the layout stores all the names first, then the kind of each
  // member, then the extra type info of each. Merging them would interleave the fields and spoil
  // the file.
  for (int m = 0; m < members; ++m) b.str("m" + std::to_string(m));
  for (int m = 0; m < members; ++m) b.u8(0);
  for (int m = 0; m < members; ++m) b.u8(1);
  b.i32(2);
  auto values = [&] {
    // Alternates 0 and 1, the two byte values that are valid Booleans here; BooleanByteTwo shows 2
    // being refused.
    for (int m = 0; m < members; ++m) b.u8(m % 2);
  };
  values();
  // Starts at 1 because the first instance has already been written along with the layout. The
  // others take ids from 101 up, clear of the root's id 1, and cost 9 bytes of record plus one
  // byte per member: 1009 bytes each for 1000 members.
  for (int i = 1; i < instances; ++i) {
    b.u8(1).i32(100 + i).i32(1);
    values();
  }
  return b.u8(11);
}

// Many inputs end right at the bad field, which also fixes when the check must happen: a reader
// that put it off would run out of bytes and report truncation instead. The closing lambda turns
// each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfReaderRefuses,
    ::testing::Values(
        Malformed{"Empty", [] { return Bytes{}; }, "truncated"},
        Malformed{"NotAHeader", [] { return Bytes{}.u8(5).i32(1); }, "not a serialization header"},
        Malformed{"WrongVersion", [] { return Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0); },
                  "version 2.0"},
        Malformed{"UnknownRecordKind", [] { return Bytes{}.header().u8(99); }, "unsupported record 99"},
        Malformed{"UntypedClassRecord", [] { return Bytes{}.header().u8(3).i32(1).str("C").i32(0); },
                  "ClassWithMembers"},
        Malformed{"SystemClassRecord", [] { return Bytes{}.header().u8(4).i32(1).str("C").i32(0); },
                  "SystemClassWithMembersAndTypes"},
        Malformed{"TopLevelPrimitiveTyped", [] { return Bytes{}.header().u8(8).u8(8).i32(1); },
                  "MemberPrimitiveTyped"},
        Malformed{"TopLevelNull", [] { return Bytes{}.header().u8(10).u8(11); }, "ObjectNull"},
        Malformed{"StringArrayRecord", [] { return Bytes{}.header().u8(17).i32(1).i32(0).u8(11); },
                  "ArraySingleString"},
        Malformed{"NullMultipleAsMemberValue",
                  [] { return LevelDataRecordStart().u8(13).u8(2); }, "ObjectNullMultiple256"},
        Malformed{"HugeLengthPrefix",
                  [] { return Bytes{}.header().u8(12).i32(2).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}); },
                  "truncated: library name needs 2147483647 bytes"},
        Malformed{"LengthPrefixPastInt32",
                  [] { return Bytes{}.header().u8(12).i32(2).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}); },
                  "length prefix too large"},
        Malformed{"SixByteLengthPrefix",
                  [] { return Bytes{}.header().u8(12).i32(2).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}); },
                  "length prefix too large"},
        Malformed{"NegativeMemberCount",
                  [] { return Bytes{}.header().library(2, "L").u8(5).i32(1).str("C").i32(-1); },
                  "member count is negative"},
        Malformed{"HugeMemberCount",
                  [] { return Bytes{}.header().library(2, "L").u8(5).i32(1).str("C").i32(0x7FFFFFFF).str("m"); },
                  "truncated: member list"},
        Malformed{"NegativeArrayLength",
                  [] { return Bytes{}.header().u8(15).i32(1).i32(-1).u8(8); }, "array length is negative"},
        Malformed{"HugeArrayLength",
                  [] { return Bytes{}.header().u8(15).i32(1).i32(0x7FFFFFFF).u8(8).i32(0).u8(11); },
                  "truncated: array elements"},
        Malformed{"BinaryArrayDimensionsOverflow",
                  [] {
                    // Three dimensions of 2147483647 multiply to about 9.9e27, far beyond 64 bits.
                    // The element count therefore has to be bounded while it is being multiplied;
                    // a wrapped product could look small enough to pass the size check.
                    return Bytes{}.header().u8(7).i32(1).u8(2).i32(3).i32(0x7FFFFFFF).i32(0x7FFFFFFF)
                        .i32(0x7FFFFFFF).u8(0).u8(9).u8(11);
                  },
                  "truncated: array elements"},
        Malformed{"BinaryArrayNegativeDimension",
                  [] { return Bytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(-3).u8(0).u8(8); },
                  "dimension length is negative"},
        Malformed{"BinaryArrayRankTooLarge",
                  [] { return Bytes{}.header().u8(7).i32(1).u8(2).i32(33); }, "rank 33"},
        Malformed{"BinaryArrayRankZero", [] { return Bytes{}.header().u8(7).i32(1).u8(2).i32(0); },
                  "rank 0"},
        Malformed{"JaggedArray", [] { return Bytes{}.header().u8(7).i32(1).u8(1).i32(1).i32(1); },
                  "unsupported array shape 1"},
        Malformed{"ArrayOfStrings",
                  [] { return Bytes{}.header().u8(7).i32(1).u8(0).i32(1).i32(1).u8(1).u8(11); },
                  "unsupported array element kind 1"},
        Malformed{"ObjectTypedMember", [] { return OneMemberClass(2, {}); }, "unsupported member type 2"},
        Malformed{"StringArrayMember", [] { return OneMemberClass(6, {}); }, "unsupported member type 6"},
        Malformed{"CharMember", [] { return OneMemberClass(0, {3}); }, "unsupported primitive type 3"},
        Malformed{"DecimalMember", [] { return OneMemberClass(0, {5}); }, "unsupported primitive type 5"},
        Malformed{"StringAsPrimitiveCode", [] { return OneMemberClass(7, {18}); },
                  "unsupported primitive type 18"},
        Malformed{"UnsupportedSystemClass",
                  [] {
                    Bytes b;
                    // This member kind carries the name of a system class as its extra info, and
                    // the name is what gets refused. The i32(2) on the next line is the library id
                    // of class C.
                    b.header().library(2, "L").u8(5).i32(1).str("C").i32(1).str("m").u8(3)
                        .str("System.Collections.ArrayList").i32(2);
                    return b;
                  },
                  "unsupported system class 'System.Collections.ArrayList'"},
        Malformed{"StringGivenToArrayMember",
                  [] { return LevelDataRecordStart().u8(6).i32(3).str("x"); }, "cannot be the value"},
        Malformed{"ArrayOfWrongElementTypeInPlace",
                  [] { return LevelDataRecordStart().u8(15).i32(3).i32(1).u8(1).u8(1); },
                  "does not match its declared type"},
        Malformed{"ReferenceToWrongElementType",
                  [] {
                    // Stars and Levels swap references: Stars points at the boolean array.
                    Bytes b = LevelDataRecordStart();
                    // Both ids exist and both arrays are well formed, so nothing is wrong until
                    // each reference is resolved and its target compared with the member's
                    // declared element type.
                    b.u8(9).i32(4).i32(0).u8(9).i32(3).u8(0);
                    b.u8(15).i32(3).i32(1).u8(8).i32(1);
                    b.u8(15).i32(4).i32(1).u8(1).u8(1);
                    return b.u8(11);
                  },
                  "does not match its declared type"},
        Malformed{"ReferenceToMissingObject",
                  [] {
                    Bytes b = LevelDataRecordStart();
                    // Levels is null here, so the reference to 77 is the only one left unresolved
                    // and the error has to name that id.
                    b.u8(9).i32(77).i32(0).u8(10).u8(0);
                    return b.u8(11);
                  },
                  "object id 77 that is not in the file"},
        Malformed{"DuplicateObjectId",
                  [] {
                    Bytes b = LevelDataRecordStart();
                    // Both references name id 3, which does exist, so the fault is only that two
                    // arrays claim it. The arrays are empty to keep element data out of the case.
                    b.u8(9).i32(3).i32(0).u8(9).i32(3).u8(0);
                    b.u8(15).i32(3).i32(0).u8(8);
                    b.u8(15).i32(3).i32(0).u8(1);
                    return b.u8(11);
                  },
                  "object id 3 used twice"},
        Malformed{"BooleanByteTwo",
                  [] {
                    Bytes b = LevelDataRecordStart();
                    // Null is accepted for both array members, which leaves the final byte, the
                    // value of IsGameStartedFirstTime, as the only fault.
                    b.u8(10).i32(0).u8(10).u8(2);
                    return b.u8(11);
                  },
                  "boolean byte is 2"},
        Malformed{"BytesAfterTheEnd", [] { Bytes b = LevelDataRecordStart(); return ValidTail(b).u8(0); },
                  "1 bytes after the end record"},
        Malformed{"RootNotInFile",
                  [] {
                    Bytes b;
                    // The header names 9 as the root while the file's only object is string 1. The
                    // rest is complete up to the end record, so the root lookup is what must fail.
                    b.header(9).library(2, "L").u8(6).i32(1).str("s").u8(11);
                    return b;
                  },
                  "root object id 9"},
        Malformed{"UnknownLibrary",
                  [] { return Bytes{}.header().u8(5).i32(1).str("C").i32(0).i32(5); },
                  "unknown library id 5"},
        Malformed{"NonPositiveLibraryId", [] { return Bytes{}.header().library(0, "L"); },
                  "library id 0 is not positive"},
        Malformed{"DuplicateLibraryId", [] { return Bytes{}.header().library(2, "L").library(2, "M"); },
                  "library id 2 used twice"},
        Malformed{"ObjectIdZero", [] { return Bytes{}.header().u8(6).i32(0).str("s"); }, "object id 0"},
        Malformed{"ClassWithIdUnknownMetadata", [] { return Bytes{}.header().u8(1).i32(5).i32(4); },
                  "metadata id 4 names no class"},
        Malformed{"InvalidUtf8ClassName",
                  [] { return Bytes{}.header().library(2, "L").u8(5).i32(1).str("\xC3(").i32(0); },
                  "class name is not valid UTF-8"},
        Malformed{"OverlongUtf8String", [] { return Bytes{}.header().u8(6).i32(1).str("\xC0\xAF"); },
                  "not valid UTF-8"},
        Malformed{"SurrogateInString",
                  [] { return Bytes{}.header().u8(6).i32(1).str("\xED\xA0\x80"); }, "not valid UTF-8"},
        Malformed{"DuplicateMemberName",
                  [] {
                    // The bytes stop after the second name, before any member types. The duplicate
                    // must be noticed while the names are read, or the case would end as a
                    // truncation.
                    return Bytes{}.header().library(2, "L").u8(5).i32(1).str("C").i32(2).str("a").str("a");
                  },
                  "member 'a' named twice"},
        Malformed{"DeepNesting", [] { return DeepNesting(40); }, "nested too deeply"},
        // Two bytes a member pass the size check, but a member's layout costs about a hundred
        // bytes in memory: the claim is refused before it is allocated.
        Malformed{"MemberListBeyondItsMemory",
                  [] {
                    Bytes b;
                    b.header().library(2, "L").u8(5).i32(1).str("C").i32(2000000);
                    // Adds exactly two bytes for each of the 2,000,000 claimed members, the least
                    // a member can take: an empty name's length byte and a kind byte. The count
                    // thus just passes the check against the remaining bytes, and only the memory
                    // bound can refuse it.
                    b.b.resize(b.b.size() + 4000000, 0);
                    return b;
                  },
                  "too large: member list"}),
    [](const auto& info) { return std::string(info.param.name); });

// The memory bound refuses only claims a file cannot back: many instances of a wide class, a
// byte for each value, read fine however many there are.
TEST(NrbfReader, DenseButHonestFilesAreAccepted) {
  // The largest run holds 2000 instances of 1000 members, two million values in about two
  // megabytes. It would fail if the memory bound were fixed and did not grow with the size of the
  // file.
  for (int instances : {1, 20, 2000}) {
    const auto r = nrbf::Read(WideClassInstances(instances).b);
    ASSERT_TRUE(r) << instances << " instances: " << r.error;
    // One object per instance: the library record and the shared class layout add none.
    EXPECT_EQ(r.document->objects.size(), static_cast<size_t>(instances));
  }
}

// Together with the DeepNesting case this brackets the depth limit: a chain of 20 must pass and
// one of 40 must be refused. A new limit has to stay between the two, or the tests must change
// with it.
TEST(NrbfReader, ModestNestingIsAccepted) {
  const auto r = nrbf::Read(DeepNesting(20).b);
  EXPECT_TRUE(r) << r.error;
}

// Random damage to valid files: flipped, replaced, inserted and removed bytes. Whatever is
// accepted must be a consistent document, shown by writing it and reading it back.
TEST(NrbfReader, RandomDamageNeverCrashes) {
  std::vector<std::vector<std::uint8_t>> seeds = {FormatterLevelData()};
  {
    Bytes b;
    // The second seed covers what the progress record lacks: a string member, a rectangular array
    // typed as a system class, and a member of the class's own type.
    b.header().library(2, "L").u8(5).i32(1).str("C").i32(3).str("s").str("g").str("n");
    b.raw({1, 3, 4}).str("System.Int16[,]").str("C").i32(2).i32(2);
    // Object 1 holds the string inline as object 2, refers ahead to array 3, and points to itself
    // through n, so the document contains a cycle.
    b.u8(6).i32(2).str("text").u8(9).i32(3).u8(9).i32(1);
    // A 2 by 1 array of Int16; the four bytes are the little-endian elements 1 and 2.
    b.u8(7).i32(3).u8(2).i32(2).i32(2).i32(1).u8(0).u8(7).raw({1, 0, 2, 0});
    // A second instance reuses the layout of object 1. It shares string 2, leaves g null and
    // refers to itself by its own id 4.
    b.u8(1).i32(4).i32(1).u8(9).i32(2).u8(10).u8(9).i32(4).u8(11);
    seeds.push_back(b.b);
  }
  // A seed that was already invalid would have its damaged copies refused for its own fault, and
  // the loop below would test very little.
  for (const auto& s : seeds) ASSERT_TRUE(nrbf::Read(s)) << nrbf::Read(s).error;

  // The fixed seed makes each run produce the same damaged files, so the iteration number in a
  // failure message is enough to reproduce one.
  std::mt19937 rng(1234);
  int accepted = 0;
  for (int iteration = 0; iteration < 30000; ++iteration) {
    std::vector<std::uint8_t> file = seeds[static_cast<std::size_t>(iteration) % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    // The emptiness test also protects the modulo on the next line, which must not divide by zero
    // after a removal.
    for (int e = 0; e < edits && !file.empty(); ++e) {
      const std::size_t at = rng() % file.size();
      switch (rng() % 5) {
        case 0: file[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 1: file[at] = static_cast<std::uint8_t>(rng()); break;
        // In the top byte of a little-endian count these give extreme values: a length of 3
        // becomes 2130706435 with 0x7F and negative with 0xFF.
        case 2: file[at] = (rng() % 2) ? 0xFF : 0x7F; break;
        // Inserting or erasing shifts every later field by one byte, so ids, lengths and record
        // kinds are read from the wrong places.
        case 3: file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
        case 4: file.erase(file.begin() + static_cast<std::ptrdiff_t>(at)); break;
      }
    }
    const auto r = nrbf::Read(file);
    if (!r) {
      ASSERT_FALSE(r.error.empty());
      continue;
    }
    ++accepted;
    const auto again = nrbf::Write(*r.document);
    // Write must take any document Read has accepted. A failure here means the reader let through
    // something inconsistent.
    ASSERT_TRUE(again) << "iteration " << iteration << ": " << again.error;
    ASSERT_TRUE(nrbf::Read(again.bytes)) << "iteration " << iteration;
  }
  // Some damage (a changed value byte) leaves a valid file, so both paths were taken.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 30000);
}

}  // namespace
}  // namespace tf
