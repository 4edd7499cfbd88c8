#pragma once
// Ceilings on what one content file may hold. Each sits well above what content/ needs (the
// figures in brackets, measured when the ceiling was set) and low enough that a broken or hostile
// file costs bounded time, memory and stack: the loader and the world walk object trees
// recursively, so the object depth is what keeps their stack small. docs/content.md lists them.

#include <cstddef>

namespace tf::content_limits {

/// Bytes in one scene, template or scene list file [largest: 0.6 MB].
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;
/// Nesting of JSON arrays and objects anywhere in a file [21].
inline constexpr int kMaxJsonDepth = 256;
/// Levels of an object tree, counting the root as 1 and the objects a template instance brings
/// [8]. An object level takes two JSON levels, so the JSON ceiling leaves room for field values.
inline constexpr int kMaxObjectDepth = 64;
static_assert(2 * kMaxObjectDepth + 64 <= kMaxJsonDepth);
/// Objects and components one file makes, template copies included [3,730 and 3,737]. Tearing
/// a scene down still costs the square of its components of one class, so these stay modest.
inline constexpr size_t kMaxObjectsPerFile = 20'000;
inline constexpr size_t kMaxComponentsPerFile = 20'000;
/// Children of one object, and root objects of one scene [153].
inline constexpr size_t kMaxChildren = 4'096;
/// Components on one object [9].
inline constexpr size_t kMaxComponents = 64;
/// Elements of a list field, and names in the scene list [23].
inline constexpr size_t kMaxListLength = 4'096;
/// Error lines reported for one file; the rest are counted in one closing line.
inline constexpr size_t kMaxErrorsPerFile = 100;
/// Characters of a bad value or name quoted in an error line.
inline constexpr size_t kQuotedChars = 60;

}  // namespace tf::content_limits
