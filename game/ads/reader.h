#pragma once
// The remote ad configuration: when it first becomes active the reader fetches one XML file,
// <base>AdsXML/QVX/<package id>.xml (base: the setting keys::AdsConfigBase), and hands what it
// says to the mediation controller (network order per slot, the twenty identifiers) and to the
// cross-promotion (store links and image addresses). A failed download falls back to the built-in
// lists and the identifiers an earlier run stored; an offline device fetches nothing.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/platform/xml.h"

namespace tf::game {

class Reader : public Component {
  TF_COMPONENT(Reader, Component)
 public:
  /// The configuration's address, built when the reader first becomes active.
  std::string url;
  /// Identifier texts by position ("ID_" keys); shared by every record of one file.
  std::vector<std::string> Adids;

  /// The root element of the world's last downloaded configuration (empty before one).
  static platform::XmlElement xmlObj(World& world);
  /// The address for `base` and `packageId`.
  static std::string ConfigAddress(std::string_view base, std::string_view packageId);
  /// A list attribute's items: split at every comma, nothing trimmed, empty items kept.
  static std::vector<std::string> SplitList(std::string_view value);

  static void Describe(ClassBuilder<Reader>& b);
  void Start() override;
  /// Reads every "IDs" record of the configuration in xmlObj, in document order.
  void getIDs();

 private:
  Routine Download();
  /// The promotion block of one record (any failure there is skipped).
  void ReadPromotion(const platform::XmlElement& record, size_t index);
  /// The ad block of one record; stops at the first missing attribute.
  void ReadAds(const platform::XmlElement& record, size_t index);
  void FallBack();
};

}  // namespace tf::game
