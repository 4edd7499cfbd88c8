/*
 * Checks the XML reader: parsing a text, walking from the root element to its children and
 * attributes, and refusing malformed input. A failed Parse must return false, give a reason and
 * leave an empty root.
 */
#include "engine/platform/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace tf::platform {
namespace {

TEST(XmlTest, ReadsChildrenByNameAndAttributesInDocumentOrder) {
  XmlDocument doc;
  std::string error;
  ASSERT_TRUE(doc.Parse(R"(<any><IDs a="1" b=""/><ids a="x"/><note/><IDs a="2,&amp; 3"/></any>)", &error)) << error;
  XmlElement root = doc.root();
  EXPECT_EQ(root.name(), "any");
  // Children() without a name returns all four, while the call with a name filters them and keeps
  // their order.
  EXPECT_EQ(root.Children().size(), 4u);
  const auto records = root.Children("IDs");  // exact case: "ids" is not one
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Attribute("a"), "1");
  EXPECT_EQ(records[0].Attribute("b"), "");  // present and empty is not missing
  EXPECT_FALSE(records[0].Attribute("c").has_value());
  // The entity is decoded while the rest of the value, blank included, stays as written.
  EXPECT_EQ(records[1].Attribute("a"), "2,& 3");
}

TEST(XmlTest, RefusesMalformedDocumentsAndDeclaredEntities) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"unclosed element", "<a><b></a>"},
      {"no root element", "  "},
      {"text only", "hello"},
      {"internal entities that grow on expansion",
       "<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r x=\"&b;\"/>"},
      {"an external entity", "<!DOCTYPE r [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><r>&f;</r>"},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    std::string error;
    EXPECT_FALSE(doc.Parse(c.text, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // A refused text leaves no partly built tree behind, even where some elements were well
    // formed.
    EXPECT_TRUE(doc.root().empty()) << c.what;
  }
}

TEST(XmlTest, AFailedParseForgetsTheDocumentBefore) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse("<a/>"));
  // Parse also works without an error string. The root must be empty now, not still the "a" of the
  // first document.
  EXPECT_FALSE(doc.Parse("<a>"));
  EXPECT_TRUE(doc.root().empty());
  // An element that stands for nothing can still be queried, so callers may chain calls without
  // checking each step.
  EXPECT_TRUE(XmlElement().Children().empty());
  EXPECT_FALSE(XmlElement().Attribute("x").has_value());
}

}  // namespace
}  // namespace tf::platform
