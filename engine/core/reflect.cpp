/*
 * Reads and writes an enum field through its address as an int64_t, using the byte size and sign
 * in its ValueType to pick the matching integer type.
 */
#include "engine/core/reflect.h"

#include "engine/core/assert.h"

namespace tf {

namespace {
// An enum's bits are those of its underlying integer; memcpy reads and writes them without
// aliasing the enum through another type.
template <class I>
int64_t Load(const void* value) {
  I i;
  std::memcpy(&i, value, sizeof i);
  return static_cast<int64_t>(i);
}
template <class I>
void Store(void* value, int64_t number) {
  // The cast keeps only the low bytes, so the number must fit: 300 stored into one byte leaves 44.
  const I i = static_cast<I>(number);
  std::memcpy(value, &i, sizeof i);
}
}  // namespace

// The sign decides how the bits widen: a byte of 0xFF reads as -1 when signed and as 255 when
// unsigned.
int64_t EnumValue(const ValueType& type, const void* value) {
  TF_ASSERT(type.kind == ValueKind::kEnum, "not an enum field");
  switch (type.enumBytes) {
    case 1: return type.enumSigned ? Load<int8_t>(value) : Load<uint8_t>(value);
    case 2: return type.enumSigned ? Load<int16_t>(value) : Load<uint16_t>(value);
    case 4: return type.enumSigned ? Load<int32_t>(value) : Load<uint32_t>(value);
    // An unsigned 8-byte value above the int64_t maximum comes back negative; storing that number
    // again restores the same bits.
    default: return type.enumSigned ? Load<int64_t>(value) : Load<uint64_t>(value);
  }
}

void SetEnumValue(const ValueType& type, void* value, int64_t number) {
  TF_ASSERT(type.kind == ValueKind::kEnum, "not an enum field");
  switch (type.enumBytes) {
    case 1: return type.enumSigned ? Store<int8_t>(value, number) : Store<uint8_t>(value, number);
    case 2: return type.enumSigned ? Store<int16_t>(value, number) : Store<uint16_t>(value, number);
    case 4: return type.enumSigned ? Store<int32_t>(value, number) : Store<uint32_t>(value, number);
    default: return type.enumSigned ? Store<int64_t>(value, number) : Store<uint64_t>(value, number);
  }
}

}  // namespace tf
