#pragma once
// The .NET binary object-serialisation format (MS-NRBF): a small object model, a strict reader
// of untrusted files and a writer whose output the .NET binary formatter reads back.
//
// Supported: classes (members typed as primitives, strings, classes, primitive arrays and
// rectangular primitive arrays), strings, single- and multi-dimensional primitive arrays, nulls,
// shared and forward references. Everything else is rejected with a reason: arrays of strings or
// objects (and the null-run records that only occur inside them), system classes other than
// rectangular primitive arrays, members without type information, remoting records.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tf::nrbf {

/// Primitive types with the numbers the format gives them.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

/// One primitive value; the alternative held decides its PrimitiveType.
using Primitive = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                               std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                               double>;

/// Elements of a primitive array, alternatives in the same order as Primitive.
using ArrayElements =
    std::variant<std::vector<bool>, std::vector<std::uint8_t>, std::vector<std::int8_t>,
                 std::vector<std::int16_t>, std::vector<std::uint16_t>, std::vector<std::int32_t>,
                 std::vector<std::uint32_t>, std::vector<std::int64_t>, std::vector<std::uint64_t>,
                 std::vector<float>, std::vector<double>>;

/// The PrimitiveType of a value.
PrimitiveType TypeOf(const Primitive& value);
/// The .NET name of a primitive type ("System.Int32").
std::string_view DotNetName(PrimitiveType type);

/// An array of primitives: one length per dimension, elements in row-major order.
struct PrimitiveArray {
  std::vector<std::int32_t> lengths;
  ArrayElements elements;

  PrimitiveType elementType() const;
  int rank() const { return static_cast<int>(lengths.size()); }
  /// The elements when they are of type T, else nullptr.
  template <class T>
  const std::vector<T>* As() const {
    return std::get_if<std::vector<T>>(&elements);
  }
  /// A one-dimensional array.
  template <class T>
  static PrimitiveArray Of(std::vector<T> values) {
    PrimitiveArray a;
    a.lengths = {static_cast<std::int32_t>(values.size())};
    a.elements = std::move(values);
    return a;
  }
};

/// Index of a string, array or class object in Document::objects.
struct ObjectRef {
  std::uint32_t index = 0;
  bool operator==(const ObjectRef&) const = default;
};

/// A null reference.
struct Null {
  bool operator==(const Null&) const = default;
};

/// A member's value: null, a primitive kept in place, or one of the document's objects.
using Value = std::variant<Null, Primitive, ObjectRef>;

/// How a member is declared, as the format records it.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  SystemClass = 3,  ///< only rectangular primitive arrays ("System.Int32[,]")
  Class = 4,
  PrimitiveArray = 7,  ///< one-dimensional primitive array
};

/// A member's declared type.
struct MemberType {
  BinaryType kind = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  ///< Primitive, PrimitiveArray, SystemClass
  int rank = 1;                                    ///< SystemClass: dimensions of the array
  std::string className;                           ///< Class
  std::string library;                             ///< Class: the library of className

  static MemberType Of(PrimitiveType t) { return {BinaryType::Primitive, t, 1, {}, {}}; }
  static MemberType ArrayOf(PrimitiveType t) { return {BinaryType::PrimitiveArray, t, 1, {}, {}}; }
  /// A rectangular array of two or more dimensions.
  static MemberType RectangularOf(PrimitiveType t, int rank) {
    return {BinaryType::SystemClass, t, rank, {}, {}};
  }
  static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, 1, {}, {}}; }
  static MemberType ClassOf(std::string library, std::string name) {
    return {BinaryType::Class, PrimitiveType::Int32, 1, std::move(name), std::move(library)};
  }
  /// The SystemClass name of a rectangular array ("System.Int32[,]").
  std::string SystemClassName() const;
  bool operator==(const MemberType&) const = default;
};

/// One declared member of a class: its name and type.
struct MemberInfo {
  std::string name;
  MemberType type;
  bool operator==(const MemberInfo&) const = default;
};

/// A class's layout: library (assembly) name, full class name and members in order. Shared by
/// every instance, as the format writes it once per class.
struct ClassInfo {
  std::string library;
  std::string name;
  std::vector<MemberInfo> members;

  /// Position of the member of that name, or -1.
  int IndexOf(std::string_view memberName) const;
  bool operator==(const ClassInfo&) const = default;
};

/// An instance of a class: its layout and one value per member.
struct ClassObject {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;

  /// The value of the member of that name, or nullptr.
  const Value* Find(std::string_view memberName) const;
};

/// Anything a reference can point at.
using Object = std::variant<std::string, PrimitiveArray, ClassObject>;

/// A whole serialised graph: its objects and which one is the root.
struct Document {
  std::vector<Object> objects;
  ObjectRef root;

  /// Appends an object and returns its reference.
  ObjectRef Add(Object object);
  /// The object a value refers to when it is of that kind, else nullptr (also for Null).
  const std::string* String(const Value& v) const;
  const PrimitiveArray* Array(const Value& v) const;
  const ClassObject* Class(const Value& v) const;
  /// The root when it is a class object, else nullptr.
  const ClassObject* RootClass() const;
  /// Elements of a referenced array of T, or nullptr.
  template <class T>
  const std::vector<T>* ArrayOf(const Value& v) const {
    const PrimitiveArray* a = Array(v);
    return a ? a->As<T>() : nullptr;
  }
};

/// Outcome of Read: a document, or `error` saying what was wrong and at which byte.
struct ReadResult {
  std::optional<Document> document;
  std::string error;
  explicit operator bool() const { return document.has_value(); }
};

/// Parses one serialised graph (header to end record, nothing after). Never throws; every
/// length and count is checked against the bytes left before anything is allocated.
ReadResult Read(std::span<const std::uint8_t> bytes);

/// Outcome of Write: the bytes, or `error` naming the inconsistency in the document.
struct WriteResult {
  std::vector<std::uint8_t> bytes;
  std::string error;
  bool ok = false;
  explicit operator bool() const { return ok; }
};

/// Serialises a document as the binary formatter would: the root first, strings in place,
/// arrays and class objects by reference after the object that first refers to them.
/// Refuses values that do not match their member's type, dangling references and invalid UTF-8.
WriteResult Write(const Document& document);

}  // namespace tf::nrbf
