#include "engine/platform/xml.h"

#include <pugixml.hpp>

namespace tf::platform {
namespace {

pugi::xml_node NodeOf(const void* record) {
  // pugixml's handles are a single pointer to the node record; rebuilding one from it is how
  // the library itself hands nodes around (xml_node(xml_node_struct*)).
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(record)));
}

}  // namespace

std::string_view XmlElement::name() const { return empty() ? std::string_view() : NodeOf(node_).name(); }

std::optional<std::string_view> XmlElement::Attribute(std::string_view name) const {
  if (empty()) return std::nullopt;
  for (pugi::xml_attribute a : NodeOf(node_).attributes())
    if (name == a.name()) return std::string_view(a.value());
  return std::nullopt;
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
  std::vector<XmlElement> out;
  if (empty()) return out;
  for (pugi::xml_node c : NodeOf(node_).children())
    if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlElement(c.internal_object()));
  return out;
}

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> out;
  if (empty()) return out;
  for (pugi::xml_node c : NodeOf(node_).children())
    if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
  return out;
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text, std::string* error) {
  doc_->reset();
  // parse_doctype keeps the declaration as a node, so it can be refused below; pugixml never
  // expands entities other than the predefined ones and character references.
  const unsigned flags = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result result = doc_->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  auto fail = [&](std::string why) {
    doc_->reset();
    if (error) *error = std::move(why);
    return false;
  };
  if (!result) return fail(std::string(result.description()) + " at byte " + std::to_string(result.offset));
  for (pugi::xml_node c : doc_->children())
    if (c.type() == pugi::node_doctype) return fail("document type declarations are not accepted");
  if (!doc_->document_element()) return fail("no root element");
  return true;
}

XmlElement XmlDocument::root() const {
  pugi::xml_node r = doc_->document_element();
  return r ? XmlElement(r.internal_object()) : XmlElement();
}

}  // namespace tf::platform
