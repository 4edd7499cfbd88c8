#pragma once
// A small XML reader over pugixml for configuration files from outside. Only the predefined
// entities and character references are expanded; a document type declaration, and with it any
// entity it declares (internal or external), is refused, so a file cannot grow on parse or name
// files to read.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tf::platform {

class XmlDocument;

/// An element of a parsed document; valid while its document lives. A default one is empty.
class XmlElement {
 public:
  XmlElement() = default;
  bool empty() const { return node_ == nullptr; }
  std::string_view name() const;
  /// The attribute's value, or nothing when the element has no such attribute.
  std::optional<std::string_view> Attribute(std::string_view name) const;
  /// The child elements named `name` (exact, case-sensitive), in document order.
  std::vector<XmlElement> Children(std::string_view name) const;
  /// Every child element, in document order.
  std::vector<XmlElement> Children() const;

 private:
  friend class XmlDocument;
  explicit XmlElement(const void* node) : node_(node) {}
  const void* node_ = nullptr;  // a pugixml node's internal record
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  /// Parses `text`; false with `error` set (what and at which byte) when it is not a well-formed
  /// document, has no root element, or carries a document type declaration.
  bool Parse(std::string_view text, std::string* error = nullptr);
  /// The root element (empty before a successful Parse).
  XmlElement root() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace tf::platform
