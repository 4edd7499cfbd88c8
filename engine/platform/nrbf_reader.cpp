// Strict reader: the file is untrusted, so every count is checked against the bytes left before
// anything is allocated, what the document holds in memory is bounded by the file's size,
// recursion is bounded, and any record outside the supported set ends the read with a reason.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/nrbf.h"
#include "engine/platform/nrbf_format.h"

namespace tf::nrbf {
namespace {

using namespace format;

// Inline class records nest only through value-type members; real files go a few levels deep.
constexpr int kMaxDepth = 32;

// Memory a document may take: a fixed allowance plus a multiple of the file's size. Counts are
// checked against the bytes left, but a member's layout or value costs tens of bytes in memory
// for one or two in the file, so without this bound a crafted file of a few megabytes would ask
// for gigabytes. Real files stay far below it (a progress record takes a few hundred bytes).
constexpr std::size_t kMemoryAllowance = std::size_t{1} << 20;
constexpr std::size_t kMemoryPerFileByte = 32;
// Bookkeeping of an id, library or object beyond its own size (hash node, list slot).
constexpr std::size_t kEntryOverhead = 32;

// Parses one file in a single forward pass and then links references. Run goes through the header,
// the records and Resolve, stopping at the first failure. Each read method advances the shared
// `pos_` and returns false once an error is recorded, so callers just pass the false on. Run moves
// the document out, so a Reader serves for one read.
class Reader {
 public:
  // The file size is capped before it is multiplied, so the sum cannot overflow. A file of 1,000
  // bytes gets 1,048,576 + 32,000 = 1,080,576 bytes to spend.
  explicit Reader(std::span<const std::uint8_t> bytes)
      : bytes_(bytes),
        memoryLeft_(kMemoryAllowance +
                    std::min(bytes.size(), SIZE_MAX / 2 / kMemoryPerFileByte) * kMemoryPerFileByte) {}

  ReadResult Run() {
    ReadResult result;
    if (ReadHeader() && ReadRecords() && Resolve()) {
      result.document = std::move(doc_);
    } else {
      result.error = error_.empty() ? "unreadable" : error_;
    }
    return result;
  }

 private:
  // Where a reference found in a member will be stored once the ids are all known.
  struct PendingRef {
    // Index in the document's object list of the class instance holding the reference, and the
    // position of the member within it.
    std::uint32_t object;
    std::uint32_t member;
    std::int32_t id;
    // Where the reference record began, so that an error found only in Resolve still names the
    // right byte.
    std::size_t offset;
  };

  std::size_t Left() const { return bytes_.size() - pos_; }

  // Keeps the first message only, which is the most specific one. Returning false lets callers
  // write `return Fail(...)`.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = what + " (at byte " + std::to_string(pos_) + ")";
    return false;
  }
  // Moves the position back to the start of the faulty item so that the message points there.
  // Parsing cannot go on after this.
  bool FailAt(std::size_t offset, const std::string& what) {
    pos_ = offset;
    return Fail(what);
  }

  // Compares with what is left rather than adding to `pos_`, so a huge `n` cannot wrap around.
  bool Need(std::size_t n, std::string_view what) {
    if (n <= Left()) return true;
    return Fail("truncated: " + std::string(what) + " needs " + std::to_string(n) +
                " bytes, " + std::to_string(Left()) + " left");
  }

  // Accounts for `count` items of `each` bytes in memory; fails once the document would take more
  // than a file of this size can honestly describe.
  bool Charge(std::size_t count, std::size_t each, std::string_view what) {
    // Dividing instead of multiplying avoids overflow in `count * each`. `each` must not be zero.
    // What has been charged is never given back.
    if (count <= memoryLeft_ / each) {
      memoryLeft_ -= count * each;
      return true;
    }
    return Fail("too large: " + std::string(what) + " would take more memory than a file of " +
                std::to_string(bytes_.size()) + " bytes can describe");
  }

  bool U8(std::uint8_t* out, std::string_view what) {
    if (!Need(1, what)) return false;
    *out = bytes_[pos_++];
    return true;
  }

  // Assembles a little-endian number: the bytes 2C 01 become 0x2C + (0x01 << 8) = 300. It does no
  // bounds check, so Need must have succeeded for `size` bytes first.
  std::uint64_t RawLE(std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += size;
    return v;
  }

  bool I32(std::int32_t* out, std::string_view what) {
    if (!Need(4, what)) return false;
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(RawLE(4)));
    return true;
  }

  // Counts and lengths are never negative in a valid file.
  bool Count(std::int32_t* out, std::string_view what) {
    // Remembered so that the error points at the number itself rather than at the byte after it.
    const std::size_t at = pos_;
    if (!I32(out, what)) return false;
    if (*out < 0) return FailAt(at, std::string(what) + " is negative (" + std::to_string(*out) + ")");
    return true;
  }

  // 7 bits per byte, low group first, at most 5 bytes, and the value fits a non-negative int32.
  bool String(std::string* out, std::string_view what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!U8(&b, what)) return false;
      // Four bytes supply 28 bits, so the fifth may add only 3 more to stay within 31. The mask
      // covers the continuation bit as well, which is what ends the loop after five bytes at the
      // latest.
      if (i == 4 && (b & 0xF8) != 0) return FailAt(at, std::string(what) + ": length prefix too large");
      length |= std::uint32_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Both checks come before the copy, so a false length can neither read past the end nor
    // allocate a large string.
    if (!Need(length, what) || !Charge(length, 1, what)) return false;
    out->assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!IsValidUtf8(*out)) return FailAt(at, std::string(what) + " is not valid UTF-8");
    return true;
  }

  bool Primitive1(PrimitiveType type, Primitive* out) {
    // Dereferenced without a test: `type` must be a supported one, which holds because types come
    // from PrimitiveCode, the name table or a C++ element type.
    const std::size_t size = *PrimitiveSize(static_cast<std::uint8_t>(type));
    if (!Need(size, DotNetName(type))) return false;
    const std::size_t at = pos_;
    const std::uint64_t raw = RawLE(size);
    switch (type) {
      case PrimitiveType::Boolean:
        // Other values are refused rather than taken as true.
        if (raw > 1) return FailAt(at, "boolean byte is " + std::to_string(raw) + ", not 0 or 1");
        *out = raw == 1;
        break;
      case PrimitiveType::Byte: *out = static_cast<std::uint8_t>(raw); break;
      // The narrowing cast restores the sign: the raw byte FF becomes -1.
      case PrimitiveType::SByte: *out = static_cast<std::int8_t>(raw); break;
      case PrimitiveType::Int16: *out = static_cast<std::int16_t>(raw); break;
      case PrimitiveType::UInt16: *out = static_cast<std::uint16_t>(raw); break;
      case PrimitiveType::Int32: *out = static_cast<std::int32_t>(raw); break;
      case PrimitiveType::UInt32: *out = static_cast<std::uint32_t>(raw); break;
      case PrimitiveType::Int64: *out = static_cast<std::int64_t>(raw); break;
      case PrimitiveType::UInt64: *out = raw; break;
      case PrimitiveType::Single: {
        const auto bits = static_cast<std::uint32_t>(raw);
        float f;
        // Copies the bit pattern into the float; a plain cast would convert the integer's numeric
        // value instead.
        std::memcpy(&f, &bits, sizeof f);
        *out = f;
        break;
      }
      case PrimitiveType::Double: {
        double d;
        std::memcpy(&d, &raw, sizeof d);
        *out = d;
        break;
      }
    }
    return true;
  }

  // T must be exactly one of Primitive's alternatives: it selects the type to read, and
  // std::get<T> then matches what Primitive1 stored.
  template <class T>
  bool FillElements(std::size_t count, ArrayElements* out) {
    std::vector<T> values;
    // Reserves the whole array at once, which relies on ReadArrayBody having checked and charged
    // `count`.
    values.reserve(count);
    const PrimitiveType type = TypeOf(Primitive{T{}});
    Primitive p;
    for (std::size_t i = 0; i < count; ++i) {
      if (!Primitive1(type, &p)) return false;
      values.push_back(std::get<T>(p));
    }
    *out = std::move(values);
    return true;
  }

  // `count` was already checked against the bytes left.
  bool Elements(PrimitiveType type, std::size_t count, ArrayElements* out) {
    switch (type) {
      case PrimitiveType::Boolean: return FillElements<bool>(count, out);
      case PrimitiveType::Byte: return FillElements<std::uint8_t>(count, out);
      case PrimitiveType::SByte: return FillElements<std::int8_t>(count, out);
      case PrimitiveType::Int16: return FillElements<std::int16_t>(count, out);
      case PrimitiveType::UInt16: return FillElements<std::uint16_t>(count, out);
      case PrimitiveType::Int32: return FillElements<std::int32_t>(count, out);
      case PrimitiveType::UInt32: return FillElements<std::uint32_t>(count, out);
      case PrimitiveType::Int64: return FillElements<std::int64_t>(count, out);
      case PrimitiveType::UInt64: return FillElements<std::uint64_t>(count, out);
      case PrimitiveType::Single: return FillElements<float>(count, out);
      case PrimitiveType::Double: return FillElements<double>(count, out);
    }
    return false;
  }

  // The one place where a type byte from the file becomes a PrimitiveType. Codes without a known
  // size stop here, so later size lookups cannot come back empty.
  bool PrimitiveCode(PrimitiveType* out, std::string_view what) {
    const std::size_t at = pos_;
    std::uint8_t code = 0;
    if (!U8(&code, what)) return false;
    if (!PrimitiveSize(code))
      return FailAt(at, std::string(what) + ": unsupported primitive type " + std::to_string(code));
    *out = static_cast<PrimitiveType>(code);
    return true;
  }

  // Hands out the index the object is going to have, which is the current length of the list. The
  // caller must append that object before anything else is registered, or the id would point at
  // the wrong one.
  bool RegisterObject(std::int32_t id, std::size_t at, std::uint32_t* index) {
    if (id == 0) return FailAt(at, "object id 0");
    if (ids_.count(id)) return FailAt(at, "object id " + std::to_string(id) + " used twice");
    if (!Charge(1, sizeof(Object) + kEntryOverhead, "the object list")) return false;
    *index = static_cast<std::uint32_t>(doc_.objects.size());
    ids_.emplace(id, *index);
    return true;
  }

  // The root id comes before the object it names, so it is only stored here and looked up in
  // Resolve. The header id is read past and not used.
  bool ReadHeader() {
    std::uint8_t kind = 0;
    if (!U8(&kind, "header")) return false;
    if (kind != kHeader) return FailAt(0, "not a serialization header (record " + std::to_string(kind) + ")");
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!I32(&rootId_, "header") || !I32(&headerId, "header") || !I32(&major, "header") ||
        !I32(&minor, "header"))
      return false;
    if (major != 1 || minor != 0)
      return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    return true;
  }

  // Reads top-level records until the end record, which must be the last byte of the file. Running
  // out of bytes before it is an error.
  bool ReadRecords() {
    for (;;) {
      const std::size_t at = pos_;
      std::uint8_t kind = 0;
      if (!U8(&kind, "record kind")) return false;
      // Filled in by the read methods but not needed at this level, since `ids_` already remembers
      // where each object went.
      std::uint32_t index = 0;
      switch (kind) {
        case kBinaryLibrary:
          if (!ReadLibrary()) return false;
          break;
        case kClassWithMembersAndTypes:
          if (!ReadClassWithTypes(0, &index)) return false;
          break;
        case kClassWithId:
          if (!ReadClassWithId(0, &index)) return false;
          break;
        case kBinaryObjectString:
          if (!ReadObjectString(&index)) return false;
          break;
        case kArraySinglePrimitive:
          if (!ReadArraySinglePrimitive(&index)) return false;
          break;
        case kBinaryArray:
          if (!ReadBinaryArray(&index)) return false;
          break;
        case kMessageEnd:
          if (Left() != 0) return Fail(std::to_string(Left()) + " bytes after the end record");
          return true;
        default:
          return FailAt(at, "unsupported record " + std::to_string(kind) + " (" +
                                std::string(RecordName(kind)) + ")");
      }
    }
  }

  bool ReadLibrary() {
    const std::size_t at = pos_;
    std::int32_t id = 0;
    std::string name;
    if (!I32(&id, "library id") || !String(&name, "library name")) return false;
    // Library ids are kept in a map apart from object ids, so the same number may appear in both.
    if (id <= 0) return FailAt(at, "library id " + std::to_string(id) + " is not positive");
    if (!Charge(1, sizeof(std::string) + kEntryOverhead, "the library list")) return false;
    // emplace leaves an existing entry alone and reports it through `second`, which is how a
    // repeated id shows up.
    if (!libraries_.emplace(id, std::move(name)).second)
      return FailAt(at, "library id " + std::to_string(id) + " used twice");
    return true;
  }

  // A library has to be announced before the first class or member type that names it; there is no
  // later pass for libraries as there is for object references.
  bool LibraryName(std::int32_t id, std::size_t at, std::string* out) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) return FailAt(at, "unknown library id " + std::to_string(id));
    *out = it->second;
    return true;
  }

  // Reads the extra data that follows the type bytes, which depends on the kind: a primitive code,
  // nothing for a string, a name for a system class, a name and library id for a class.
  bool ReadMemberType(BinaryType kind, MemberInfo* m) {
    const std::size_t at = pos_;
    m->type.kind = kind;
    const std::string what = "type of member '" + m->name + "'";
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        return PrimitiveCode(&m->type.primitive, what);
      case BinaryType::String:
        return true;
      case BinaryType::SystemClass: {
        std::string name;
        if (!String(&name, what)) return false;
        auto parsed = ParseRectangularName(name);
        if (!parsed) return FailAt(at, what + ": unsupported system class '" + name + "'");
        // The array name carries both facts: "System.Int32[,]" sets the primitive to Int32 and the
        // rank to 2.
        m->type.primitive = parsed->first;
        m->type.rank = parsed->second;
        return true;
      }
      case BinaryType::Class: {
        std::int32_t libraryId = 0;
        if (!String(&m->type.className, what)) return false;
        const std::size_t libAt = pos_;
        return I32(&libraryId, what) && LibraryName(libraryId, libAt, &m->type.library);
      }
    }
    return false;
  }

  // Reads a class's layout followed directly by its first instance. The layout arrives in separate
  // runs: all member names, then all type bytes, then the extra type data, then the library id.
  bool ReadClassWithTypes(int depth, std::uint32_t* index) {
    const std::size_t at = pos_;
    std::int32_t id = 0, count = 0;
    auto info = std::make_shared<ClassInfo>();
    if (!I32(&id, "class object id") || !String(&info->name, "class name") ||
        !Count(&count, "member count"))
      return false;
    // Each member needs at least a name length byte and a type byte.
    if (!Need(static_cast<std::size_t>(count) * 2, "member list") ||
        !Charge(static_cast<std::size_t>(count), sizeof(MemberInfo) + 1, "member list") ||
        !Charge(1, sizeof(ClassInfo) + kEntryOverhead, "class layout"))
      return false;
    // Sized once and not resized again, because `names` holds views into these strings and moving
    // them would leave the views dangling.
    info->members.resize(static_cast<std::size_t>(count));
    std::unordered_set<std::string_view> names;
    for (MemberInfo& m : info->members) {
      if (!String(&m.name, "member name")) return false;
      if (!names.insert(m.name).second)
        return Fail("member '" + m.name + "' named twice in class '" + info->name + "'");
    }
    // One byte per member, already paid for by the + 1 in the member list charge.
    std::vector<std::uint8_t> kinds(static_cast<std::size_t>(count));
    for (std::uint8_t& k : kinds) {
      const std::size_t kindAt = pos_;
      if (!U8(&k, "member type")) return false;
      // Only the codes listed in BinaryType pass, which is what makes the cast to that enum below
      // valid.
      if (k != 0 && k != 1 && k != 3 && k != 4 && k != 7)
        return FailAt(kindAt, "unsupported member type " + std::to_string(k) + " in class '" +
                                  info->name + "'");
    }
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (!ReadMemberType(static_cast<BinaryType>(kinds[i]), &info->members[i])) return false;
    std::int32_t libraryId = 0;
    const std::size_t libAt = pos_;
    if (!I32(&libraryId, "class library id") || !LibraryName(libraryId, libAt, &info->library))
      return false;
    if (!RegisterObject(id, at, index)) return false;
    // Stored under the object's id before its values are read, since a member may hold another
    // instance of the same class that refers to this layout, as in a linked list.
    metadata_.emplace(id, info);
    return ReadInstance(std::move(info), depth, *index);
  }

  // Reads a further instance of a class whose layout came earlier. The layout is shared through
  // the pointer, so only the values take new memory.
  bool ReadClassWithId(int depth, std::uint32_t* index) {
    const std::size_t at = pos_;
    std::int32_t id = 0, metadataId = 0;
    if (!I32(&id, "class object id") || !I32(&metadataId, "class metadata id")) return false;
    auto it = metadata_.find(metadataId);
    if (it == metadata_.end())
      return FailAt(at, "class metadata id " + std::to_string(metadataId) + " names no class");
    if (!RegisterObject(id, at, index)) return false;
    return ReadInstance(it->second, depth, *index);
  }

  // The object is appended before its values are read, since a member may refer back to it.
  bool ReadInstance(std::shared_ptr<const ClassInfo> info, int depth, std::uint32_t index) {
    const std::size_t count = info->members.size();
    // The layout is in the file once, but each instance needs a slot per member. Charging here
    // keeps many tiny instances of a wide class within the memory bound.
    if (!Charge(count, sizeof(Value), "member values")) return false;
    ClassObject object;
    object.info = info;
    // The slots start out as Null, the first alternative of Value.
    object.values.resize(count);
    doc_.objects.push_back(std::move(object));
    for (std::size_t i = 0; i < count; ++i) {
      Value v;
      if (!ReadMemberValue(info->members[i], index, static_cast<std::uint32_t>(i), depth, &v))
        return false;
      // Re-fetched: nested objects read above may have grown the object list.
      std::get<ClassObject>(doc_.objects[index]).values[i] = std::move(v);
    }
    return true;
  }

  // Primitive members are stored bare, without a record byte. Other members start with a record
  // whose kind must suit the declared type. `object` and `member` say where a reference has to be
  // filled in later.
  bool ReadMemberValue(const MemberInfo& m, std::uint32_t object, std::uint32_t member, int depth,
                       Value* out) {
    if (m.type.kind == BinaryType::Primitive) {
      Primitive p;
      if (!Primitive1(m.type.primitive, &p)) return false;
      *out = p;
      return true;
    }
    for (;;) {
      const std::size_t at = pos_;
      std::uint8_t kind = 0;
      if (!U8(&kind, "value of member '" + m.name + "'")) return false;
      std::uint32_t index = 0;
      // Stays false when the record kind does not suit the member. The nested read is then
      // skipped, and the shared check after the switch reports the mismatch.
      bool fits = false;
      switch (kind) {
        case kBinaryLibrary:
          // A library may be announced just before the inline object that first needs it.
          if (!ReadLibrary()) return false;
          // Goes round again for the actual value. Each library record uses up bytes, so the loop
          // ends with the file at the latest.
          continue;
        case kObjectNull:
          *out = Null{};
          return true;
        case kMemberReference: {
          std::int32_t id = 0;
          if (!I32(&id, "member reference") || !Charge(1, sizeof(PendingRef), "member references"))
            return false;
          // The target may come later in the file, so only the id is noted. The slot holds Null
          // until Resolve replaces it.
          pending_.push_back({object, member, id, at});
          *out = Null{};
          return true;
        }
        case kBinaryObjectString:
          fits = m.type.kind == BinaryType::String;
          if (fits && !ReadObjectString(&index)) return false;
          break;
        case kClassWithMembersAndTypes:
        case kClassWithId:
          fits = m.type.kind == BinaryType::Class;
          // Checked before descending, so the call stack stays bounded. A top-level object has
          // depth 0, so objects can nest 32 levels below it.
          if (fits && depth + 1 > kMaxDepth) return FailAt(at, "objects nested too deeply");
          if (fits && !(kind == kClassWithId ? ReadClassWithId(depth + 1, &index)
                                             : ReadClassWithTypes(depth + 1, &index)))
            return false;
          break;
        case kArraySinglePrimitive:
        case kBinaryArray:
          fits = m.type.kind == BinaryType::PrimitiveArray || m.type.kind == BinaryType::SystemClass;
          if (fits && !(kind == kBinaryArray ? ReadBinaryArray(&index)
                                             : ReadArraySinglePrimitive(&index)))
            return false;
          // The record kind says only that it is an array; element type and rank are known once it
          // has been read. An Int32 member given a Single array fails here.
          if (fits && !Fits(m, doc_.objects[index])) return FailAt(at, Mismatch(m));
          break;
        default:
          return FailAt(at, "unsupported record " + std::to_string(kind) + " (" +
                                std::string(RecordName(kind)) + ") as the value of member '" +
                                m.name + "'");
      }
      if (!fits)
        return FailAt(at, std::string(RecordName(kind)) + " cannot be the value of member '" +
                              m.name + "'");
      *out = ObjectRef{index};
      return true;
    }
  }

  static std::string Mismatch(const MemberInfo& m) {
    return "the object given to member '" + m.name + "' does not match its declared type";
  }

  // Used both for arrays read in place and for references resolved at the end. For a class member
  // only the kind of object is compared, not the class name.
  static bool Fits(const MemberInfo& m, const Object& o) {
    switch (m.type.kind) {
      case BinaryType::String: return std::holds_alternative<std::string>(o);
      case BinaryType::Class: return std::holds_alternative<ClassObject>(o);
      case BinaryType::PrimitiveArray:
      case BinaryType::SystemClass: {
        const auto* a = std::get_if<PrimitiveArray>(&o);
        // A PrimitiveArray member is one-dimensional by definition; a SystemClass member brings
        // the rank parsed from its name.
        const int rank = m.type.kind == BinaryType::PrimitiveArray ? 1 : m.type.rank;
        return a && a->elementType() == m.type.primitive && a->rank() == rank;
      }
      case BinaryType::Primitive: return false;
    }
    return false;
  }

  bool ReadObjectString(std::uint32_t* index) {
    const std::size_t at = pos_;
    std::int32_t id = 0;
    std::string text;
    if (!I32(&id, "string id") || !String(&text, "string")) return false;
    // Registered only once the text has been read, so the append that follows takes the index just
    // handed out.
    if (!RegisterObject(id, at, index)) return false;
    doc_.objects.emplace_back(std::move(text));
    return true;
  }

  // The compact form of a one-dimensional array: id, length and element type, with no shape or
  // rank. It goes through the same body reader as the general form, with a single length.
  bool ReadArraySinglePrimitive(std::uint32_t* index) {
    const std::size_t at = pos_;
    std::int32_t id = 0, length = 0;
    PrimitiveType type{};
    if (!I32(&id, "array id") || !Count(&length, "array length") ||
        !PrimitiveCode(&type, "array element type"))
      return false;
    return ReadArrayBody(id, at, type, {length}, index);
  }

  bool ReadBinaryArray(std::uint32_t* index) {
    const std::size_t at = pos_;
    std::int32_t id = 0, rank = 0;
    std::uint8_t shape = 0, elementKind = 0;
    if (!I32(&id, "array id") || !U8(&shape, "array shape")) return false;
    if (shape != kArraySingle && shape != kArrayRectangular)
      return FailAt(pos_ - 1, "unsupported array shape " + std::to_string(shape) +
                                  " (only zero-based single and rectangular arrays)");
    const std::size_t rankAt = pos_;
    if (!Count(&rank, "array rank")) return false;
    // Shape and rank have to agree: single means rank 1 and rectangular means 2 to 32. The upper
    // limit also bounds the list of lengths allocated next.
    if (rank < 1 || rank > kMaxRank || (shape == kArraySingle) != (rank == 1))
      return FailAt(rankAt, "array rank " + std::to_string(rank) + " does not fit its shape");
    std::vector<std::int32_t> lengths(static_cast<std::size_t>(rank));
    for (std::int32_t& n : lengths)
      if (!Count(&n, "array dimension length")) return false;
    const std::size_t kindAt = pos_;
    if (!U8(&elementKind, "array element kind")) return false;
    if (elementKind != static_cast<std::uint8_t>(BinaryType::Primitive))
      return FailAt(kindAt, "unsupported array element kind " + std::to_string(elementKind) +
                                " (only primitive elements)");
    PrimitiveType type{};
    if (!PrimitiveCode(&type, "array element type")) return false;
    return ReadArrayBody(id, at, type, std::move(lengths), index);
  }

  bool ReadArrayBody(std::int32_t id, std::size_t at, PrimitiveType type,
                     std::vector<std::int32_t> lengths, std::uint32_t* index) {
    const std::size_t size = *PrimitiveSize(static_cast<std::uint8_t>(type));
    // Checked one dimension at a time so the product cannot overflow.
    std::size_t count = 1;
    // With 48 bytes left and Int32 lengths {3, 4}, the first step allows 48 / 4 / 3 = 4 and count
    // becomes 3. The second allows 48 / 4 / 4 = 3, so 12 elements are accepted and fill the 48
    // bytes exactly.
    for (std::int32_t n : lengths) {
      const auto dim = static_cast<std::size_t>(n);
      // A zero length would divide by zero here, so it skips the test and makes the whole count 0.
      if (dim != 0 && count > Left() / size / dim)
        return Fail("truncated: array elements need more than the " + std::to_string(Left()) +
                    " bytes left");
      count *= dim;
    }
    // Registering before the elements are read is fine, because primitive elements cannot register
    // objects of their own. The index is still the next free one at the append below.
    if (!Charge(count, size, "array elements") || !RegisterObject(id, at, index)) return false;
    PrimitiveArray array;
    array.lengths = std::move(lengths);
    if (!Elements(type, count, &array.elements)) return false;
    doc_.objects.emplace_back(std::move(array));
    return true;
  }

  // Runs after all records are in, when every id in the file is known. This is what lets
  // references point forward, backward or at their own object.
  bool Resolve() {
    for (const PendingRef& p : pending_) {
      auto it = ids_.find(p.id);
      if (it == ids_.end())
        return FailAt(p.offset, "reference to object id " + std::to_string(p.id) + " that is not in the file");
      // Pending references are noted only while an instance's members are being read, so this
      // index always names a class object.
      auto& object = std::get<ClassObject>(doc_.objects[p.object]);
      const MemberInfo& m = object.info->members[p.member];
      // The target's type could not be checked when the reference was read, so it gets here the
      // same check as an array stored in place.
      if (!Fits(m, doc_.objects[it->second])) return FailAt(p.offset, Mismatch(m));
      object.values[p.member] = ObjectRef{it->second};
    }
    auto root = ids_.find(rootId_);
    if (root == ids_.end())
      return FailAt(1, "root object id " + std::to_string(rootId_) + " is not in the file");
    doc_.root = ObjectRef{root->second};
    return true;
  }

  // A view of the caller's bytes, which must outlive the Reader. Strings and elements are copied
  // out, so the finished document does not depend on them.
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  // What remains of the memory budget set in the constructor; Charge alone lowers it.
  std::size_t memoryLeft_;
  std::string error_;
  std::int32_t rootId_ = 0;
  Document doc_;
  // Object id in the file to index in the document's object list.
  std::unordered_map<std::int32_t, std::uint32_t> ids_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // Class layouts by the id of the object that introduced them, for the later instances that name
  // that id.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
  std::vector<PendingRef> pending_;
};

}  // namespace

// The temporary Reader lasts until the end of this expression, by which time the document has been
// moved into the result.
ReadResult Read(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace tf::nrbf
