/*
 * Fetches one XML document over the web and feeds it to the cross-promotion and the ad controller.
 * Start builds the address and the identifier slots, then starts Download, which waits across
 * frames, parses the reply, stores it in the world's state and calls getIDs. That walks the
 * records, giving each one first to ReadPromotion and then to ReadAds, so a problem in one half
 * does not stop the other. A failed request goes to FallBack instead, while a reply that does not
 * parse configures nothing.
 */
#include "game/ads/reader.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/web_client.h"
#include "game/ads/ad_mediation.h"
#include "game/ads/ad_states.h"
#include "game/ads/content_address.h"
#include "game/ads/cross_promotion.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Reader);

namespace {

// The world's last configuration document; xmlObj is its root and lives as long as it.
struct LastConfiguration {
  platform::XmlDocument document;
  // A handle into document, so both are replaced together, the document first.
  platform::XmlElement root;
};

// Chooses which of the controller's three list setters receives the names.
enum class ListKind { Interstitial, Rewarded, Native };
struct ListAttribute {
  std::string_view name;
  ListKind kind;
  int32_t slot;
};
// In the order the controller is set up.
constexpr ListAttribute kLists[] = {
    {"MainMenu", ListKind::Interstitial, kAdSlotMainMenu},   {"OnSuccess", ListKind::Interstitial, kAdSlotOnSuccess},
    {"OnFailure", ListKind::Interstitial, kAdSlotOnFailure}, {"LoadingScene1", ListKind::Interstitial, kAdSlotLoading},
    {"onReward", ListKind::Rewarded, kAdSlotRewarded},       {"onNative", ListKind::Native, kAdSlotRewarded},
};

// The position is spelled out because rows and positions drift apart: FacebookInterstitialUnitId
// is the seventh row but fills position 7, not 6. Row order decides only which missing attribute
// is met first.
struct IdAttribute {
  std::string_view name;
  size_t position;
};
// Positions 6, 11, 12 and 17 to 19 are not in the file.
constexpr IdAttribute kIds[] = {
    {"AdmobInterstitialAdUnitID", 0}, {"AdmobRewardedVideoAdUnitID", 1}, {"AdmobBannerAdUnitID", 2},
    {"AdmobNativeAdUnitID", 3},       {"ApplovinID", 4},                 {"UnityadsAppID", 5},
    {"FacebookInterstitialUnitId", 7}, {"FacebookRewardedUnitId", 8},    {"FacebookNativeId", 9},
    {"FacebookBannerId", 10},         {"VungleID", 13},                  {"VunglePlacementId", 14},
    {"VungleRewardedId", 16},         {"AdmobAppID", 15},
};

// Counts from one for the log: index 0 reads as "record 1".
std::string RecordName(size_t index) { return "Reader: configuration record " + std::to_string(index + 1); }

}  // namespace

// Listed for the object dump; both are rebuilt when the reader starts, whatever a scene says.
void Reader::Describe(ClassBuilder<Reader>& b) { b.Field("url", &Reader::url).Field("Adids", &Reader::Adids); }

platform::XmlElement Reader::xmlObj(World& world) { return world.State<LastConfiguration>().root; }

// No separator is added after the base, so it must bring its own: "B/" with "app" gives
// "B/AdsXML/QVX/app.xml".
std::string Reader::ConfigAddress(std::string_view base, std::string_view packageId) {
  return std::string(base) + "AdsXML/" + "QVX/" + std::string(packageId) + ".xml";
}

// The result always has at least one item: "a,,b" gives "a", "" and "b", "a," gives "a" and "",
// and an empty value gives one empty item. Callers comparing list lengths must count those empty
// items too.
std::vector<std::string> Reader::SplitList(std::string_view value) {
  std::vector<std::string> items;
  for (;;) {
    const size_t comma = value.find(',');
    // Without a further comma the count is npos, and substr then takes all that is left, which is
    // the last item.
    items.emplace_back(value.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    value.remove_prefix(comma + 1);
  }
}

void Reader::Start() {
  Settings settings = Settings::Of(world());
  url = ConfigAddress(settings.Get(keys::AdsConfigBase), settings.Get(keys::AppId));
  // Made before the download starts, so a record can never meet a list without its positions.
  Adids.assign(kAdIdCount, std::string());
  const platform::WebClient* web = world().Service<platform::WebClient>();
  // A world without a web client counts as offline.
  const bool online = web && web->Reachability() != platform::NetworkReachability::NotReachable;
  // Written before the early return, so the shared flag is set on both paths.
  AdStates::Of(world()).Internet_Available = online;
  if (!online) {
    log::Info("Internet Not Available...");
    return;
  }
  StartRoutine(Download());
}

Routine Reader::Download() {
  platform::WebClient* web = world().Service<platform::WebClient>();
  if (!web) co_return;
  // Holding the shared request in the routine keeps the response, used by reference below, alive
  // across the waits.
  const std::shared_ptr<const platform::WebRequest> request = web->Get(ResolveContentAddress(world(), url), platform::WebBody::Text);
  // Polled frame by frame: a WaitUntil temporary holding the shared request can be destroyed twice by g++ 12.
  while (!request->isDone()) co_await NextFrame{};
  const platform::WebResponse& response = request->response();
  if (!response.ok()) {
    log::Warning("Error");
    log::Info("Reader: " + url + ": " + response.error + "; falling back to the stored identifiers");
    FallBack();
    co_return;
  }
  log::Info(response.text);
  LastConfiguration& last = world().State<LastConfiguration>();
  std::string error;
  // Parsed into a local first, so a malformed reply leaves the last good configuration in place.
  platform::XmlDocument document;
  if (!document.Parse(response.text, &error)) {
    log::Error("Reader: the configuration at " + url + " is not well-formed XML (" + error + "); nothing is configured");
    co_return;
  }
  last.document = std::move(document);
  // Taken after the move, from the stored document, because the local one ends with this routine.
  last.root = last.document.root();
  getIDs();
}

// Follows the same order as ReadAds: the network lists first, the identifiers last.
void Reader::FallBack() {
  AdMediation* ads = AdMediation::instance(world());
  if (!ads) {
    log::Info("Reader: no ad mediation controller to fall back");
    return;
  }
  ads->InspectorInterstitialAdsInit_Withoutnet();
  ads->InspectorRewardAdsInit_Withoutnet();
  ads->InspectorNativeAdsInit_Withoutnet();
  ads->AdsIdsInit_withoutNet();
}

// Needs the identifier slots made by Start, since ReadAds writes into them by position.
void Reader::getIDs() {
  const platform::XmlElement root = xmlObj(world());
  if (root.empty()) return;
  const std::vector<platform::XmlElement> records = root.Children("IDs");
  if (records.empty()) log::Warning("Reader: the configuration at " + url + " has no \"IDs\" record; nothing is configured");
  for (size_t i = 0; i < records.size(); ++i) {
    ReadPromotion(records[i], i);
    ReadAds(records[i], i);
  }
}

void Reader::ReadPromotion(const platform::XmlElement& record, size_t index) {
  const std::optional<std::string_view> stores = record.Attribute("storeLink");
  const std::optional<std::string_view> images = record.Attribute("imgLinks");
  CrossPromotion* promotion = CrossPromotion::ins(world());
  if (!stores || !images || !promotion) {
    log::Info(RecordName(index) + ": no cross-promotion set up (" +
              (!promotion ? "no promotion component" : "\"storeLink\" or \"imgLinks\" missing") + ")");
    return;
  }
  const std::vector<std::string> storeIds = SplitList(*stores);
  const std::vector<std::string> imgLinks = SplitList(*images);
  // Each store link needs an image at its own position: three links with two images are refused,
  // while two links with three images pass.
  if (imgLinks.size() < storeIds.size()) {
    log::Info(RecordName(index) + ": fewer image addresses than store links; no cross-promotion set up");
    return;
  }
  promotion->PromoLinks(storeIds, imgLinks);
}

// The steps run in a fixed order and a missing attribute ends them: what was set up before it
// stays, the rest keeps its earlier state, and the identifiers are neither applied nor stored.
void Reader::ReadAds(const platform::XmlElement& record, size_t index) {
  AdMediation* ads = AdMediation::instance(world());
  if (!ads) {
    log::Info(RecordName(index) + ": no ad mediation controller to set up");
    return;
  }
  // Returns nothing, so "return missing(...)" both logs the gap and leaves ReadAds.
  auto missing = [&](std::string_view attribute) {
    log::Warning(RecordName(index) + " lacks \"" + std::string(attribute) + "\"; the rest of its ad settings is skipped");
  };
  for (const ListAttribute& list : kLists) {
    const std::optional<std::string_view> value = record.Attribute(list.name);
    if (!value) return missing(list.name);
    const std::vector<std::string> names = SplitList(*value);
    switch (list.kind) {
      case ListKind::Interstitial: ads->InspectorInterstitialAdsInit(names, list.slot); break;
      case ListKind::Rewarded: ads->InspectorRewardAdsInit(names, list.slot); break;
      case ListKind::Native: ads->InspectorNativeAdsInit(names, list.slot); break;
    }
  }
  for (const IdAttribute& id : kIds) {
    const std::optional<std::string_view> value = record.Attribute(id.name);
    if (!value) return missing(id.name);
    // Written as each attribute is found, so a record that stops halfway leaves its first
    // identifiers here. They do not mix into a later record that completes, because that one
    // rewrites every position in kIds before the list is handed over.
    Adids[id.position] = std::string(*value);
  }
  ads->AdsIdsInit(Adids);
}

}  // namespace tf::game
