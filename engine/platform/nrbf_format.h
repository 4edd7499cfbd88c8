#pragma once
// Numbers and small rules of the MS-NRBF format shared by the reader and the writer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/nrbf.h"

namespace tf::nrbf::format {

/// Record kinds (RecordTypeEnumeration). Only those the reader or writer name are listed.
enum Record : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

/// BinaryArrayTypeEnumeration values accepted: zero-based single and rectangular arrays.
constexpr std::uint8_t kArraySingle = 0;
constexpr std::uint8_t kArrayRectangular = 2;

/// Largest rank .NET allows for an array.
constexpr int kMaxRank = 32;

/// Byte size of a supported primitive type; nullopt for an unknown or unsupported code.
std::optional<std::size_t> PrimitiveSize(std::uint8_t code);

/// Index of the PrimitiveType in the Primitive / ArrayElements variants.
std::size_t VariantIndex(PrimitiveType type);
/// The PrimitiveType of a variant index.
PrimitiveType TypeAtIndex(std::size_t index);

/// Parses "System.Int32[,]" into element type and rank (rank >= 2); nullopt otherwise.
std::optional<std::pair<PrimitiveType, int>> ParseRectangularName(std::string_view name);

/// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// A short readable name of a record kind for error texts.
std::string_view RecordName(std::uint8_t kind);

}  // namespace tf::nrbf::format
