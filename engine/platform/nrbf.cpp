/*
 * Holds the format rules and object-model lookups that the binary serialisation code builds on.
 * One table ties each primitive type to its byte size, its .NET name and its position in the
 * Primitive and ArrayElements variants, so a variant's index leads straight to its type. The
 * lookups on classes and documents answer with a null pointer or -1 when something is absent or of
 * another kind, so callers can chain them without exceptions.
 */
#include "engine/platform/nrbf.h"

#include <array>

#include "engine/platform/nrbf_format.h"

namespace tf::nrbf {
namespace {

struct PrimitiveInfo {
  PrimitiveType type;
  std::size_t size;
  std::string_view dotNetName;
};

// In the order of the Primitive variant's alternatives.
constexpr std::array<PrimitiveInfo, 11> kPrimitives = {{
    {PrimitiveType::Boolean, 1, "System.Boolean"},
    {PrimitiveType::Byte, 1, "System.Byte"},
    {PrimitiveType::SByte, 1, "System.SByte"},
    {PrimitiveType::Int16, 2, "System.Int16"},
    {PrimitiveType::UInt16, 2, "System.UInt16"},
    {PrimitiveType::Int32, 4, "System.Int32"},
    {PrimitiveType::UInt32, 4, "System.UInt32"},
    {PrimitiveType::Int64, 8, "System.Int64"},
    {PrimitiveType::UInt64, 8, "System.UInt64"},
    {PrimitiveType::Single, 4, "System.Single"},
    {PrimitiveType::Double, 8, "System.Double"},
}};
// These catch a missing or extra row, but not a swapped one: the order of the rows has to be kept
// in step with both variants by hand.
static_assert(std::variant_size_v<Primitive> == kPrimitives.size());
static_assert(std::variant_size_v<ArrayElements> == kPrimitives.size());

}  // namespace

namespace format {

// The empty result doubles as the test for whether a type code read from a file is supported.
std::optional<std::size_t> PrimitiveSize(std::uint8_t code) {
  for (const PrimitiveInfo& p : kPrimitives)
    if (static_cast<std::uint8_t>(p.type) == code) return p.size;
  return std::nullopt;
}

std::size_t VariantIndex(PrimitiveType type) {
  for (std::size_t i = 0; i < kPrimitives.size(); ++i)
    if (kPrimitives[i].type == type) return i;
  // An unlisted type gets the same index as Boolean, so callers must pass a supported type.
  return 0;
}

PrimitiveType TypeAtIndex(std::size_t index) {
  return index < kPrimitives.size() ? kPrimitives[index].type : PrimitiveType::Boolean;
}

// For "System.Int32[,]" the element is "System.Int32" and the text between the brackets is ",", so
// the rank is 1 + 1 = 2. "System.Int32[]" has no comma and is refused, as one-dimensional arrays
// are declared in another way.
std::optional<std::pair<PrimitiveType, int>> ParseRectangularName(std::string_view name) {
  const std::size_t open = name.find('[');
  if (open == std::string_view::npos || name.back() != ']') return std::nullopt;
  const std::string_view element = name.substr(0, open);
  // The last character is known to be ']' and so lies after the '[', which keeps this length from
  // going below zero.
  const std::string_view commas = name.substr(open + 1, name.size() - open - 2);
  if (commas.empty() || commas.find_first_not_of(',') != std::string_view::npos) return std::nullopt;
  const int rank = static_cast<int>(commas.size()) + 1;
  if (rank > kMaxRank) return std::nullopt;
  for (const PrimitiveInfo& p : kPrimitives)
    if (p.dotNetName == element) return std::pair{p.type, rank};
  return std::nullopt;
}

// Decodes each sequence to its code point and then checks the range. The bytes E2 82 AC give 0x2,
// then 0x82, then 0x20AC, which is accepted.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // Lead bytes C0 and C1 could only start overlong forms of ASCII, so the range begins at C2 and
    // two-byte sequences need no overlong check below.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The sequence takes `extra` + 1 bytes, so having only `extra` left means it is cut short.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// A name's position in the list is its record code, so the order must follow the Record enum.
std::string_view RecordName(std::uint8_t kind) {
  static constexpr std::array<std::string_view, 18> kNames = {
      "SerializationHeader", "ClassWithId",         "SystemClassWithMembers",
      "ClassWithMembers",    "SystemClassWithMembersAndTypes",
      "ClassWithMembersAndTypes",
      "BinaryObjectString",  "BinaryArray",         "MemberPrimitiveTyped",
      "MemberReference",     "ObjectNull",          "MessageEnd",
      "BinaryLibrary",       "ObjectNullMultiple256", "ObjectNullMultiple",
      "ArraySinglePrimitive", "ArraySingleObject",  "ArraySingleString"};
  return kind < kNames.size() ? kNames[kind] : "unknown record";
}

}  // namespace format

PrimitiveType TypeOf(const Primitive& value) { return kPrimitives[value.index()].type; }

std::string_view DotNetName(PrimitiveType type) {
  return kPrimitives[format::VariantIndex(type)].dotNetName;
}

PrimitiveType PrimitiveArray::elementType() const { return kPrimitives[elements.index()].type; }

std::string MemberType::SystemClassName() const {
  std::string name(DotNetName(primitive));
  name += '[';
  // A rank of n is written with n - 1 commas: rank 3 of Int32 gives "System.Int32[,,]".
  name.append(static_cast<std::size_t>(rank > 1 ? rank - 1 : 0), ',');
  name += ']';
  return name;
}

int ClassInfo::IndexOf(std::string_view memberName) const {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].name == memberName) return static_cast<int>(i);
  return -1;
}

// Also gives nullptr when the object has no layout, or fewer values than its layout has members.
const Value* ClassObject::Find(std::string_view memberName) const {
  if (!info) return nullptr;
  const int i = info->IndexOf(memberName);
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? &values[static_cast<std::size_t>(i)]
                                                                : nullptr;
}

// References are indices, so they stay valid as the list grows; pointers to objects do not,
// because the vector may move them.
ObjectRef Document::Add(Object object) {
  objects.push_back(std::move(object));
  return ObjectRef{static_cast<std::uint32_t>(objects.size() - 1)};
}

namespace {
template <class T>
const T* Lookup(const std::vector<Object>& objects, const Value& v) {
  // A null, an in-place primitive, an index past the end and an object of another kind all end in
  // nullptr.
  const ObjectRef* ref = std::get_if<ObjectRef>(&v);
  if (!ref || ref->index >= objects.size()) return nullptr;
  return std::get_if<T>(&objects[ref->index]);
}
}  // namespace

const std::string* Document::String(const Value& v) const { return Lookup<std::string>(objects, v); }
const PrimitiveArray* Document::Array(const Value& v) const {
  return Lookup<PrimitiveArray>(objects, v);
}
const ClassObject* Document::Class(const Value& v) const { return Lookup<ClassObject>(objects, v); }
const ClassObject* Document::RootClass() const { return Class(Value{root}); }

}  // namespace tf::nrbf
