// Writer: lays records out in the order the binary formatter uses, so files made here and files
// made by the .NET runtime look alike. The document is checked first; nothing is written for an
// inconsistent one.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "engine/platform/nrbf.h"
#include "engine/platform/nrbf_format.h"

namespace tf::nrbf {
namespace {

using namespace format;

// Turns a Document into a byte vector in two passes, a full check and then a breadth-first walk
// from the root. The check lets the output methods index objects and unpack variants without
// testing again. Writing a class object's values hands ids to the objects they refer to and queues
// those that need a record of their own, and the main loop drains that queue. Object ids, library
// ids and the record of layouts already written build up as output grows, so an instance serves
// one run over one document.
class Writer {
 public:
  explicit Writer(const Document& doc) : doc_(doc), ids_(doc.objects.size(), 0) {}

  WriteResult Run() {
    WriteResult result;
    if (!Check()) {
      result.error = error_;
      return result;
    }
    U8(kHeader);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    // The header has just named 1 as the root id, so the root must draw from the counter before
    // any library or other object does.
    ids_[doc_.root.index] = next_++;
    if (const auto* s = std::get_if<std::string>(&doc_.objects[doc_.root.index])) {
      // A root string is written here because the queue's records are only arrays and class
      // objects.
      U8(kBinaryObjectString);
      I32(ids_[doc_.root.index]);
      String(*s);
    } else {
      queue_.push_back(doc_.root.index);
    }
    // Writing one object can queue more, so this ends once nothing new is reached. Objects the
    // root doesn't lead to are checked but get no record.
    while (!queue_.empty()) {
      const std::uint32_t index = queue_.front();
      queue_.pop_front();
      WriteTopLevel(index);
    }
    U8(kMessageEnd);
    result.bytes = std::move(out_);
    result.ok = true;
    return result;
  }

 private:
  bool Fail(std::string what) {
    error_ = std::move(what);
    return false;
  }

  // --- validation --------------------------------------------------------------------------

  bool ValidName(const std::string& text, const std::string& what) {
    // String() narrows the size to 32 bits, so this limit keeps the length prefix exact.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return Fail(what + " is too long");
    if (!IsValidUtf8(text)) return Fail(what + " is not valid UTF-8");
    return true;
  }

  // The dimensions must multiply to the number of stored elements: lengths 2 and 3 need exactly 6,
  // and a zero length needs none.
  bool CheckArray(const PrimitiveArray& a, const std::string& what) {
    if (a.lengths.empty() || a.rank() > kMaxRank)
      return Fail(what + ": rank " + std::to_string(a.rank()) + " is not 1 to 32");
    std::size_t count = 1;
    for (std::int32_t n : a.lengths) {
      if (n < 0) return Fail(what + ": negative dimension length");
      // Dividing before multiplying catches a product that would wrap around size_t. The zero test
      // avoids a division by zero.
      if (n != 0 && count > SIZE_MAX / static_cast<std::size_t>(n))
        return Fail(what + ": dimensions too large");
      count *= static_cast<std::size_t>(n);
    }
    const std::size_t have = std::visit([](const auto& v) { return v.size(); }, a.elements);
    if (have != count)
      return Fail(what + ": " + std::to_string(have) + " elements for dimensions making " +
                  std::to_string(count));
    return true;
  }

  // Matches a value to its member's declared type, since the file states types once per layout and
  // a reader relies on them to decode the values.
  bool CheckValue(const MemberInfo& m, const Value& v, const std::string& where) {
    const std::string what = "member '" + m.name + "' of " + where;
    if (m.type.kind == BinaryType::Primitive) {
      const auto* p = std::get_if<Primitive>(&v);
      if (!p || TypeOf(*p) != m.type.primitive)
        return Fail(what + " needs a " + std::string(DotNetName(m.type.primitive)) + " value");
      return true;
    }
    // Null fits each non-primitive kind. Primitive members have returned by now, as a bare value
    // has no way to say null.
    if (std::holds_alternative<Null>(v)) return true;
    const auto* ref = std::get_if<ObjectRef>(&v);
    if (!ref) return Fail(what + " holds a primitive but is not declared primitive");
    // This must come before the lookup below, and WriteValue later indexes with the same reference
    // unchecked.
    if (ref->index >= doc_.objects.size()) return Fail(what + " refers past the object list");
    const Object& o = doc_.objects[ref->index];
    switch (m.type.kind) {
      case BinaryType::String:
        if (!std::holds_alternative<std::string>(o)) return Fail(what + " needs a string");
        return true;
      case BinaryType::Class:
        if (!std::holds_alternative<ClassObject>(o)) return Fail(what + " needs a class object");
        return true;
      case BinaryType::PrimitiveArray:
      case BinaryType::SystemClass: {
        const auto* a = std::get_if<PrimitiveArray>(&o);
        // The PrimitiveArray kind implies rank 1, while a SystemClass member carries its own rank,
        // so one declared with rank 2 needs an array with two lengths.
        const int rank = m.type.kind == BinaryType::PrimitiveArray ? 1 : m.type.rank;
        if (!a || a->elementType() != m.type.primitive || a->rank() != rank)
          return Fail(what + " needs a " + std::to_string(rank) + "-dimensional array of " +
                      std::string(DotNetName(m.type.primitive)));
        return true;
      }
      case BinaryType::Primitive: break;
    }
    return true;
  }

  bool CheckClass(const ClassObject& c, std::size_t index) {
    const std::string where = "object " + std::to_string(index);
    if (!c.info) return Fail(where + " has no class layout");
    const ClassInfo& info = *c.info;
    if (!ValidName(info.name, where + " class name") || !ValidName(info.library, where + " library"))
      return false;
    // Equal counts let the loop below, and later the value output, pair members and values by
    // position.
    if (info.members.size() != c.values.size())
      return Fail(where + " (" + info.name + ") has " + std::to_string(c.values.size()) +
                  " values for " + std::to_string(info.members.size()) + " members");
    for (std::size_t i = 0; i < info.members.size(); ++i) {
      const MemberInfo& m = info.members[i];
      if (!ValidName(m.name, where + " member name")) return false;
      // A single lookup can't return two different positions for one name, so one of two equally
      // named members fails here.
      if (info.IndexOf(m.name) != static_cast<int>(i))
        return Fail(where + " names member '" + m.name + "' twice");
      if (m.type.kind == BinaryType::SystemClass && (m.type.rank < 2 || m.type.rank > kMaxRank))
        return Fail(where + " member '" + m.name + "': rectangular arrays have rank 2 to 32");
      if (m.type.kind == BinaryType::Class &&
          (!ValidName(m.type.className, where + " member class") ||
           !ValidName(m.type.library, where + " member library")))
        return false;
      if (!CheckValue(m, c.values[i], where + " (" + info.name + ")")) return false;
    }
    // Instances of one class share one layout in the file.
    auto [it, fresh] = layouts_.try_emplace({info.library, info.name}, &info);
    // The pointer test skips comparing a layout with itself; separate copies pass if they are
    // equal. WriteClass writes only the first layout for a library and name, so values with
    // another member list would be misread.
    if (!fresh && it->second != &info && !(*it->second == info))
      return Fail("two objects of class '" + info.name + "' have different member lists");
    return true;
  }

  // Covers each object, reachable or not. An empty object list fails at once, since no root index
  // can be in range.
  bool Check() {
    if (doc_.root.index >= doc_.objects.size()) return Fail("the root refers past the object list");
    for (std::size_t i = 0; i < doc_.objects.size(); ++i) {
      const Object& o = doc_.objects[i];
      const std::string where = "object " + std::to_string(i);
      if (const auto* s = std::get_if<std::string>(&o)) {
        if (!ValidName(*s, where)) return false;
      } else if (const auto* a = std::get_if<PrimitiveArray>(&o)) {
        if (!CheckArray(*a, where)) return false;
      } else if (!CheckClass(std::get<ClassObject>(o), i)) {
        return false;
      }
    }
    return true;
  }

  // --- output ------------------------------------------------------------------------------

  void U8(std::uint8_t b) { out_.push_back(b); }
  // Emits the low byte first whatever the host's byte order: 258 in four bytes becomes 02 01 00
  // 00.
  void LE(std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { LE(static_cast<std::uint32_t>(v), 4); }
  // The prefix is the length in bytes, not characters, seven bits at a time with the high bit
  // meaning more follows. A length of 300 gives AC 02, and an empty string still gives one zero
  // byte.
  void String(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      const auto low = static_cast<std::uint8_t>(n & 0x7F);
      n >>= 7;
      U8(n ? (low | 0x80) : low);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // Floats are copied bit for bit rather than converted. Integers are widened and then cut to
  // their own size, so a two-byte -2 comes out as FE FF.
  void WritePrimitive(const Primitive& p) {
    std::visit(
        [this](auto v) {
          using T = decltype(v);
          if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, float>) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            LE(bits, 4);
          } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            LE(bits, 8);
          } else {
            LE(static_cast<std::uint64_t>(v), sizeof(T));
          }
        },
        p);
  }

  // The first use of a name writes a library record straight to the output, so this must not be
  // called while another record is half written.
  std::int32_t LibraryId(const std::string& name) {
    auto it = libraryIds_.find(name);
    if (it != libraryIds_.end()) return it->second;
    const std::int32_t id = next_++;
    U8(kBinaryLibrary);
    I32(id);
    String(name);
    libraryIds_.emplace(name, id);
    return id;
  }

  // Strings don't get here: Run writes a root string itself and WriteValue puts the others in
  // place. That is why anything but an array can be unpacked as a class object.
  void WriteTopLevel(std::uint32_t index) {
    const Object& o = doc_.objects[index];
    if (const auto* a = std::get_if<PrimitiveArray>(&o)) {
      WriteArray(*a, ids_[index]);
    } else {
      WriteClass(std::get<ClassObject>(o), ids_[index]);
    }
  }

  void WriteArray(const PrimitiveArray& a, std::int32_t id) {
    if (a.rank() == 1) {
      U8(kArraySinglePrimitive);
      I32(id);
      I32(a.lengths[0]);
    } else {
      U8(kBinaryArray);
      I32(id);
      U8(kArrayRectangular);
      I32(a.rank());
      for (std::int32_t n : a.lengths) I32(n);
      U8(static_cast<std::uint8_t>(BinaryType::Primitive));
    }
    U8(static_cast<std::uint8_t>(a.elementType()));
    std::visit(
        [this](const auto& values) {
          using T = typename std::decay_t<decltype(values)>::value_type;
          // The cast yields a plain element even where iteration gives a proxy, as
          // std::vector<bool> does, so the right Primitive alternative is chosen.
          for (const auto& v : values) WritePrimitive(Primitive{static_cast<T>(v)});
        },
        a.elements);
  }

  void WriteClass(const ClassObject& c, std::int32_t id) {
    const ClassInfo& info = *c.info;
    const auto key = std::pair{info.library, info.name};
    auto known = metadataIds_.find(key);
    // Later instances of a class give their own id and that of the first instance, whose record
    // holds the layout.
    if (known != metadataIds_.end()) {
      U8(kClassWithId);
      I32(id);
      I32(known->second);
    } else {
      // Libraries first: the class record names them by id.
      const std::int32_t ownLibrary = LibraryId(info.library);
      std::vector<std::int32_t> memberLibraries;
      // Gathered before the class record opens because LibraryId may write a record. The 0 for
      // other kinds only keeps positions in step with the members.
      for (const MemberInfo& m : info.members)
        memberLibraries.push_back(m.type.kind == BinaryType::Class ? LibraryId(m.type.library) : 0);
      U8(kClassWithMembersAndTypes);
      I32(id);
      String(info.name);
      I32(static_cast<std::int32_t>(info.members.size()));
      for (const MemberInfo& m : info.members) String(m.name);
      for (const MemberInfo& m : info.members) U8(static_cast<std::uint8_t>(m.type.kind));
      // Extra type details follow in a third pass, after all names and all kinds. String members
      // add nothing here.
      for (std::size_t i = 0; i < info.members.size(); ++i) {
        const MemberType& t = info.members[i].type;
        switch (t.kind) {
          case BinaryType::Primitive:
          case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
          case BinaryType::SystemClass: String(t.SystemClassName()); break;
          case BinaryType::Class:
            String(t.className);
            I32(memberLibraries[i]);
            break;
          case BinaryType::String: break;
        }
      }
      I32(ownLibrary);
      metadataIds_.emplace(key, id);
    }
    // Values carry no names, so their order must be that of the layout's members.
    for (const Value& v : c.values) WriteValue(v);
  }

  void WriteValue(const Value& v) {
    if (const auto* p = std::get_if<Primitive>(&v)) {
      WritePrimitive(*p);
      return;
    }
    const auto* ref = std::get_if<ObjectRef>(&v);
    if (!ref) {
      U8(kObjectNull);
      return;
    }
    // Holding a reference into ids_ is fine because the vector gets its full size in the
    // constructor and doesn't grow.
    std::int32_t& id = ids_[ref->index];
    // The id is set before queueing, so shared objects and cycles are queued once. If a root with
    // id 1 and library 2 has two members pointing at one array, the first gives it id 3 and queues
    // it, and the second only writes a reference to 3.
    if (id == 0) {
      id = next_++;
      if (const auto* s = std::get_if<std::string>(&doc_.objects[ref->index])) {
        // Strings go in place at first use, later uses refer back to them.
        U8(kBinaryObjectString);
        I32(id);
        String(*s);
        return;
      }
      queue_.push_back(ref->index);
    }
    // The reference may precede the object's own record, which follows when the queue reaches it.
    U8(kMemberReference);
    I32(id);
  }

  const Document& doc_;
  std::string error_;
  std::vector<std::uint8_t> out_;
  std::vector<std::int32_t> ids_;  // file id per object, 0 = not given yet
  // Objects and libraries share this counter, so no id is used twice in a file.
  std::int32_t next_ = 1;
  std::deque<std::uint32_t> queue_;
  std::map<std::string, std::int32_t> libraryIds_;
  // Maps library and class name to the id of the first instance written.
  std::map<std::pair<std::string, std::string>, std::int32_t> metadataIds_;
  std::map<std::pair<std::string, std::string>, const ClassInfo*> layouts_;
};

}  // namespace

// Each call gets a fresh Writer that ends with the statement, so its reference to the document
// can't outlive the argument.
WriteResult Write(const Document& document) { return Writer(document).Run(); }

}  // namespace tf::nrbf
