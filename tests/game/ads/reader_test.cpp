// The remote ad configuration: where it is fetched from, what each record sets up in the
// mediation controller and the promotion, and what happens offline, on an error and on bad data.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/curl_web_client.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"
#include "game/ads/ad_states.h"
#include "game/ads/content_address.h"
#include "game/ads/cross_promotion.h"
#include "game/ads/reader.h"
#include "tests/game/ads/ads_fixture.h"
#include "tests/support/loopback_server.h"

namespace tf::game {

/// Records the lists the reader hands to the promotion.
class RecordingPromotion : public CrossPromotion {
  TF_COMPONENT(RecordingPromotion, CrossPromotion)
 public:
  std::vector<std::vector<std::string>> stores, images;
  // Registers itself for the world on waking, and that registration is how the reader finds a
  // promotion. Without it the calls would not land here and `stores` would stay empty.
  void Awake() override { SetIns(world(), this); }
  // Both lists are stored in the same call, so `stores[i]` and `images[i]` belong to one record.
  // An empty `stores` means the reader did not call the promotion.
  void PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks) override {
    stores.push_back(storeIds);
    images.push_back(imgLinks);
  }
  void showPopUp() override {}
  void destroyPopUp() override {}
};
TF_REGISTER_COMPONENT(RecordingPromotion);

namespace {

constexpr const char* kBase = "https://config.example.com/";
// Must stay equal to kBase, "AdsXML/QVX/", the application id set in UseServer() and ".xml". Run()
// files its answer under this text, so a mismatch would leave the reader's request without that
// answer.
constexpr const char* kAddress = "https://config.example.com/AdsXML/QVX/com.example.app.xml";

// Each identifier attribute with the position it fills.
const std::map<std::string, size_t> kIdPositions = {
    {"AdmobInterstitialAdUnitID", 0}, {"AdmobRewardedVideoAdUnitID", 1}, {"AdmobBannerAdUnitID", 2},
    {"AdmobNativeAdUnitID", 3},       {"ApplovinID", 4},                 {"UnityadsAppID", 5},
    {"FacebookInterstitialUnitId", 7}, {"FacebookRewardedUnitId", 8},    {"FacebookNativeId", 9},
    {"FacebookBannerId", 10},         {"VungleID", 13},                  {"VunglePlacementId", 14},
    {"AdmobAppID", 15},               {"VungleRewardedId", 16}};

// The calls one complete record causes, in order. Interstitial 0, 1, 2 and 4 come from MainMenu,
// OnSuccess, OnFailure and LoadingScene1; the two 3s come from onReward and onNative. The
// identifiers go last, so a record that breaks off early shows up as a shorter list without "ids".
const std::vector<std::string> kFullSetUp = {"interstitial 0", "interstitial 1", "interstitial 2", "interstitial 4",
                                             "rewarded 3", "native 3", "ids"};
// What a failed download causes in place of kFullSetUp. A document that arrives but is unusable
// causes neither list.
const std::vector<std::string> kFallback = {"interstitial fallback", "rewarded fallback", "native fallback", "ids fallback"};

using Attributes = std::map<std::string, std::optional<std::string>>;

/// One "IDs" record with every attribute ("<tag>-<name>" for identifiers); `changes` sets values
/// or, with nullopt, leaves attributes out.
std::string Record(const std::string& tag, const Attributes& changes = {}) {
  // The two store links match the two images in number, which the promotion block requires. Values
  // are pasted into the XML without escaping, so a test value must not contain a quote, an
  // ampersand or a "<".
  Attributes a = {{"storeLink", "https://store.example.com/a,https://store.example.com/b"},
                  {"imgLinks", "https://img.example.com/a.png,https://img.example.com/b.png"},
                  {"MainMenu", "ADMOBINTERSTITIAL,UNITYADS"}, {"OnSuccess", "UNITYADS"},
                  {"OnFailure", "APPLOVININTERSTITIAL"}, {"LoadingScene1", "FACEBOOKINTERSTITIAL"},
                  {"onReward", "ADMOBREWARDEDVIDEO,UNITYADSREWARDEDVIDEO"}, {"onNative", "AdmobNative"}};
  // The tag shows which record an identifier came from: "a-VungleID" and "b-VungleID" stay
  // distinguishable after two records have been read.
  for (const auto& [name, position] : kIdPositions) a[name] = tag + "-" + name;
  // Applied last so that a change wins over the default. A nullopt replaces the default text and
  // is then skipped when the XML is written, which removes the attribute altogether.
  for (const auto& [name, value] : changes) a[name] = value;
  std::string xml = "<IDs";
  // The map yields the attributes sorted by name, not in the order the reader sets things up. A
  // missing attribute's effect therefore depends on the reader's order, not on its place in the
  // text.
  for (const auto& [name, value] : a)
    if (value) xml += " " + name + "=\"" + *value + "\"";
  return xml + "/>";
}

std::string Document(const std::string& records) { return "<?xml version=\"1.0\"?><Ads>" + records + "</Ads>"; }

class ReaderTest : public test::AdsFixture {
 protected:
  ReaderTest() { UseServer(); }
  // Separate from the constructor because tests that loop over cases call it again after each
  // Reset().
  void UseServer() {
    Settings::Of(world()).Set(keys::AdsConfigBase, kBase);
    Settings::Of(world()).Set(keys::AppId, "com.example.app");
  }
  /// Starts a reader (with a controller and a promotion) and delivers the answer `response`.
  Reader* Run(const platform::WebResponse& response) {
    // The controller and the promotion exist before the reader's first frame, so a call that does
    // not arrive cannot be blamed on a component made too late.
    ads = Controller();
    promotion = Make("Promotion")->AddComponent<RecordingPromotion>();
    web.answers[kAddress] = response;
    Reader* reader = Make("Reader")->AddComponent<Reader>();
    // The step starts the reader, which sends its request; Deliver() then hands over the stored
    // answer. When Run() returns, the whole document has been handled and the recorded calls can
    // be checked.
    Step();
    Deliver();
    return reader;
  }
  Reader* Run(const std::string& xml) { return Run(tf::test::FakeWebClient::Text(xml)); }

  // Set by Run() or by a test that builds its own objects. They point at components of the current
  // world, so they must not be used after Reset() until they are set again.
  tf::test::FakeAdMediation* ads = nullptr;
  RecordingPromotion* promotion = nullptr;
};

TEST_F(ReaderTest, TheAddressIsTheBaseThenTheFolderThenThePackageId) {
  Reader* reader = Run(Document(Record("a")));
  EXPECT_EQ(reader->url, kAddress);
  ASSERT_EQ(web.gets.size(), 1u);
  EXPECT_EQ(web.gets[0], kAddress);
  EXPECT_TRUE(web.gets[0].ends_with("/com.example.app.xml"));
  EXPECT_TRUE(AdStates::Of(world()).Internet_Available);
}

TEST_F(ReaderTest, ARecordSetsUpEverySlotThenTheIdentifiersByPosition) {
  Reader* reader = Run(Document(Record("a")));
  EXPECT_EQ(ads->setUpCalls, kFullSetUp);
  EXPECT_EQ(ads->interstitialNames[0], (std::vector<std::string>{"ADMOBINTERSTITIAL", "UNITYADS"}));
  EXPECT_EQ(ads->interstitialNames[4], (std::vector<std::string>{"FACEBOOKINTERSTITIAL"}));
  EXPECT_EQ(ads->rewardedNames[3], (std::vector<std::string>{"ADMOBREWARDEDVIDEO", "UNITYADSREWARDEDVIDEO"}));
  EXPECT_EQ(ads->nativeNames[3], (std::vector<std::string>{"AdmobNative"}));
  ASSERT_EQ(ads->idLists.size(), 1u);
  const std::vector<std::string>& ids = ads->idLists[0];
  // Twenty positions, of which the fourteen in kIdPositions are filled. The other six must be
  // present and empty, because the identifiers are told apart by position alone and a dropped
  // entry would shift those after it.
  ASSERT_EQ(ids.size(), 20u);
  for (const auto& [name, position] : kIdPositions) EXPECT_EQ(ids[position], "a-" + name) << name;
  for (size_t unfilled : {6, 11, 12, 17, 18, 19}) EXPECT_EQ(ids[unfilled], "") << unfilled;
  EXPECT_EQ(reader->Adids, ids);
  ASSERT_EQ(promotion->stores.size(), 1u);
  EXPECT_EQ(promotion->stores[0], (std::vector<std::string>{"https://store.example.com/a", "https://store.example.com/b"}));
  EXPECT_EQ(promotion->images[0].size(), 2u);
  // The parsed document is looked up by world, not through the reader component, and its top
  // element is the root "Ads".
  EXPECT_FALSE(Reader::xmlObj(world()).empty());
  EXPECT_EQ(Reader::xmlObj(world()).name(), "Ads");
  EXPECT_TRUE(logs.Contains("<IDs")) << "the whole response is logged";
}

TEST_F(ReaderTest, ListsAreSplitAtEveryCommaWithNothingTrimmed) {
  struct Case {
    const char* value;
    std::vector<std::string> names;
  };
  // A value with n commas gives n + 1 names, blanks and empty ones included.
  // "UNITYADS,,CHARTBOOST," has three commas and so gives four names, the second and the last of
  // them empty.
  const Case cases[] = {
      {"ADMOBINTERSTITIAL, UNITYADS", {"ADMOBINTERSTITIAL", " UNITYADS"}},  // the controller takes " UNITYADS" as value 0
      {"", {""}},                                                           // one entry, value 0
      {"UNITYADS,,CHARTBOOST,", {"UNITYADS", "", "CHARTBOOST", ""}},
  };
  for (const Case& k : cases) {
    Reset();
    UseServer();
    Run(Document(Record("a", {{"MainMenu", k.value}})));
    EXPECT_EQ(ads->interstitialNames[0], k.names) << '"' << k.value << '"';
  }
}

TEST_F(ReaderTest, ALaterRecordReplacesAnEarlierOneAndStartsTheNetworksAgain) {
  // The middle element carries a MainMenu of its own, so reading it by mistake would add an
  // "interstitial 0" call between the two records.
  Run(Document(Record("a") + "<Other MainMenu=\"CHARTBOOST\"/>" + Record("b", {{"OnSuccess", "VUNGLEINTERSTITIAL"}})));
  // Seven calls for each record, fourteen in all: the second record repeats the complete sequence
  // and is not merged into the first.
  std::vector<std::string> twice = kFullSetUp;
  twice.insert(twice.end(), kFullSetUp.begin(), kFullSetUp.end());
  EXPECT_EQ(ads->setUpCalls, twice) << "two records, and the element that is not \"IDs\" ignored";
  // The first record put "UNITYADS" in this slot. Only the second record's name is left, so a list
  // is replaced and not appended to.
  EXPECT_EQ(ads->interstitialNames[1], (std::vector<std::string>{"VUNGLEINTERSTITIAL"}));
  ASSERT_EQ(ads->idLists.size(), 2u);
  EXPECT_EQ(ads->idLists[1][0], "b-AdmobInterstitialAdUnitID");
  EXPECT_EQ(promotion->stores.size(), 2u);
}

TEST_F(ReaderTest, AMissingAdAttributeStopsTheAdBlockWhereItIs) {
  // OnFailure is the third list read. Slots 0 and 1 are already set by then, while slots 2 and 4,
  // the rewarded and native lists and the identifiers are not reached.
  Run(Document(Record("a", {{"OnFailure", std::nullopt}})));
  EXPECT_EQ(ads->setUpCalls, (std::vector<std::string>{"interstitial 0", "interstitial 1"}))
      << "the lists before it stay set up, the rest and the identifiers are skipped";
  EXPECT_TRUE(ads->idLists.empty());
  EXPECT_EQ(promotion->stores.size(), 1u) << "the promotion block came first";
}

TEST_F(ReaderTest, IdentifiersAreSharedAcrossRecordsAndOnlyAppliedWhenComplete) {
  Reader* reader = Run(Document(Record("a") + Record("b", {{"VunglePlacementId", std::nullopt}})));
  ASSERT_EQ(ads->idLists.size(), 1u) << "the second record's identifiers are not applied";
  // Seven calls for the first record and six for the second, thirteen in all. The second record's
  // lists are complete and only its closing "ids" call is missing.
  EXPECT_EQ(ads->setUpCalls.size(), kFullSetUp.size() * 2 - 1);
  // The reader fills one list in place for all records, so a record that breaks off leaves a
  // mixture: "b" texts up to the gap and "a" texts from there on. This is why the list may be
  // handed to the controller only after the last identifier has been read.
  EXPECT_EQ(reader->Adids[0], "b-AdmobInterstitialAdUnitID") << "read before the missing one";
  EXPECT_EQ(reader->Adids[13], "b-VungleID");
  EXPECT_EQ(reader->Adids[14], "a-VunglePlacementId") << "not reached: the earlier record's text stays";
  EXPECT_EQ(reader->Adids[16], "a-VungleRewardedId");
}

TEST_F(ReaderTest, APromotionFailureLeavesTheAdBlockRunning) {
  struct Case {
    const char* what;
    Attributes changes;
  };
  // In each case the promotion gets no call at all, not even with the half that was readable. The
  // last case pairs two links with one image, so the second link would have no picture.
  const Case cases[] = {
      {"no image addresses", {{"imgLinks", std::nullopt}}},
      {"no store links", {{"storeLink", std::nullopt}}},
      {"fewer images than links", {{"imgLinks", "https://img.example.com/a.png"}}},
  };
  for (const Case& k : cases) {
    Reset();
    UseServer();
    Run(Document(Record("a", k.changes)));
    EXPECT_TRUE(promotion->stores.empty()) << k.what;
    EXPECT_EQ(ads->setUpCalls, kFullSetUp) << k.what;
  }
}

TEST_F(ReaderTest, WithoutAPromotionComponentTheAdsAreStillSetUp) {
  // Built by hand because Run() adds a promotion each time. The promotion block comes before the
  // ad block, so a missing promotion must not end the record early.
  ads = Controller();
  web.answers[kAddress] = tf::test::FakeWebClient::Text(Document(Record("a")));
  Make("Reader")->AddComponent<Reader>();
  Step();
  Deliver();
  EXPECT_EQ(ads->setUpCalls, kFullSetUp);
}

TEST_F(ReaderTest, AFailedDownloadFallsBackToTheStoredIdentifiers) {
  struct Case {
    const char* what;
    platform::WebResponse response;
  };
  // One answer comes from a server that refuses, the other is given no status because no server
  // was reached. Both count as a failed download.
  const Case cases[] = {
      {"error status", tf::test::FakeWebClient::Failure("HTTP 503", 503)},
      {"lost connection", tf::test::FakeWebClient::Failure("could not connect")},
  };
  for (const Case& k : cases) {
    Reset();
    UseServer();
    Run(k.response);
    EXPECT_EQ(ads->setUpCalls, kFallback) << k.what;
    EXPECT_TRUE(logs.Contains("Error")) << k.what;
    EXPECT_TRUE(promotion->stores.empty());
  }
}

TEST_F(ReaderTest, BadDocumentsConfigureNothingAndDoNotFallBack) {
  struct Case {
    const char* what;
    std::string text;
  };
  // These downloads succeed and only their content is useless, so the stored identifiers are not
  // used either. The second and third texts contain attributes the reader knows, but on the wrong
  // element or one level too deep.
  const Case cases[] = {
      {"malformed", "<Ads><IDs MainMenu=\"UNITYADS\"></Ads"},
      {"no IDs", Document("<Settings MainMenu=\"UNITYADS\"/>")},
      {"IDs not directly under the root", Document("<Group>" + Record("a") + "</Group>")},
      {"empty", ""},
  };
  for (const Case& k : cases) {
    Reset();
    UseServer();
    Run(k.text);
    EXPECT_TRUE(ads->setUpCalls.empty()) << k.what;
    EXPECT_TRUE(promotion->stores.empty()) << k.what;
    EXPECT_GE(logs.Count(LogLevel::Warning), 1) << k.what << ": the cause is logged";
  }
}

TEST_F(ReaderTest, OfflineNothingIsFetchedAndNothingFallsBack) {
  struct Case {
    const char* what;
    bool client;
  };
  for (const Case k : {Case{"unreachable", true}, Case{"no web client", false}}) {
    Reset();
    UseServer();
    // Unreachable in both cases. The second also removes the client service, so the reader has to
    // cope with having no client to ask.
    web.reachability = platform::NetworkReachability::NotReachable;
    if (!k.client) world().SetService<platform::WebClient>(nullptr);
    // Starts out true so that the false checked below proves the reader cleared the flag, not that
    // it was never set.
    AdStates::Of(world()).Internet_Available = true;
    ads = Controller();
    Reader* reader = Make("Reader")->AddComponent<Reader>();
    // Several frames, so that a request sent later than the first one would be noticed too.
    Step(3);
    EXPECT_TRUE(logs.Contains("Internet Not Available...")) << k.what;
    EXPECT_FALSE(AdStates::Of(world()).Internet_Available) << k.what;
    EXPECT_TRUE(web.gets.empty()) << k.what;
    EXPECT_TRUE(ads->setUpCalls.empty()) << k.what;
    // The list has its twenty positions even though no document was read, so indexing it by
    // position stays valid offline.
    EXPECT_EQ(reader->Adids.size(), 20u) << k.what;
  }
}

TEST_F(ReaderTest, CarrierDataCountsAsOnline) {
  // Set before Run(), because the reader decides whether to fetch during the step that Run()
  // takes.
  web.reachability = platform::NetworkReachability::ReachableViaCarrierDataNetwork;
  Run(Document(Record("a")));
  EXPECT_TRUE(AdStates::Of(world()).Internet_Available);
  EXPECT_EQ(ads->setUpCalls, kFullSetUp);
}

// --- The configuration shipped with the game ---------------------------------------------------

TEST_F(ReaderTest, ContentAddressesResolveInsideTheContentFolderOnly) {
  TextureLibrary& textures = world().State<TextureLibrary>();
  // The blank in the folder's name is deliberate: it must come out as %20 for the result to be a
  // valid URL.
  textures.SetContentRoot(dir / "my content");
  struct Case {
    const char* address;
    std::string resolved;  // "" : refused; "=" : unchanged
  };
  const Case cases[] = {
      {"file:ads/x.xml", "/ads/x.xml"},
      {"https://config.example.com/x.xml", "="},
      {"file:///etc/hosts", "="},
      {"file:../secret.xml", ""},
      {"file:ads/../../secret.xml", ""},
      {"file:ads/%2e%2e/%2E%2E/secret.xml", ""},
      {"file:ads\\..\\secret.xml", ""},
  };
  for (const Case& k : cases) {
    const std::string got = ResolveContentAddress(world(), k.address);
    if (k.resolved == "=") EXPECT_EQ(got, k.address);
    else if (k.resolved.empty()) EXPECT_EQ(got, "") << k.address;
    else {
      EXPECT_TRUE(got.starts_with("file:///")) << got;
      // The path is written out here and the table's text only selects the branch, so a new case
      // that resolves to another path needs its own check.
      EXPECT_NE(got.find("/my%20content/ads/x.xml"), std::string::npos) << got << " (the folder's name is encoded)";
      EXPECT_EQ(got.find(' '), std::string::npos) << got;
    }
  }
}

TEST_F(ReaderTest, TheShippedConfigurationSetsUpEveryNetworkAndTwoPromotions) {
  // The fixture's constructor pointed both settings at the test server. Writing the fallbacks back
  // makes the reader use the values the game ships with.
  Settings::Of(world()).Set(keys::AdsConfigBase, keys::AdsConfigBase.fallback);
  Settings::Of(world()).Set(keys::AppId, keys::AppId.fallback);
  const std::filesystem::path content = DefaultContentRoot();
  world().State<TextureLibrary>().SetContentRoot(content);
  // The file is named after the default application id, so changing that id means renaming the
  // shipped file as well.
  const std::filesystem::path file = content / "ads/AdsXML/QVX" / (std::string(keys::AppId.fallback) + ".xml");
  const auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes) << file;

  ads = Controller();
  promotion = Make("Promotion")->AddComponent<RecordingPromotion>();
  Reader* reader = Make("Reader")->AddComponent<Reader>();
  Step();
  EXPECT_EQ(reader->url, "file:ads/AdsXML/QVX/com.tidefang.game.xml");
  ASSERT_EQ(web.gets.size(), 1u);
  // The reader keeps the short "file:" form in `url`, while the web client is given the resolved
  // address.
  EXPECT_EQ(web.gets[0], ResolveContentAddress(world(), reader->url));
  // The fake client reads no files, so the test supplies the bytes itself, filed under the very
  // address requested and before Deliver() looks for an answer.
  web.answers[web.gets[0]] = tf::test::FakeWebClient::Text(std::string(bytes->begin(), bytes->end()));
  Deliver();

  EXPECT_EQ(ads->setUpCalls, kFullSetUp);
  ASSERT_EQ(ads->idLists.size(), 1u);
  for (const auto& [name, position] : kIdPositions) EXPECT_FALSE(ads->idLists[0][position].empty()) << name;
  ASSERT_EQ(promotion->stores.size(), 1u);
  ASSERT_EQ(promotion->stores[0].size(), 2u);
  ASSERT_EQ(promotion->images[0].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(promotion->stores[0][i].starts_with("https://")) << promotion->stores[0][i];
    const std::string image = promotion->images[0][i];
    ASSERT_TRUE(IsContentAddress(image)) << image;
    // Dropping five characters removes "file:", which the check above has just established. The
    // rest is a path relative to the content folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(content / image.substr(5))) << image << " is shipped";
  }
}

}  // namespace
}  // namespace tf::game

// --- The same reader over a real HTTPS server ---------------------------------------------------

namespace tf::game {
namespace {

// The configuration served by a loopback HTTPS server the test starts, fetched by the real web
// client that trusts only the test's certificate: what each kind of answer sets up.
class ReaderOverHttps : public test::AdsFixture {
 protected:
  ReaderOverHttps() {
    certificateFile = dir / "trusted.pem";
    EXPECT_TRUE(WriteFileAtomic(certificateFile, certificate.certificatePem).ok);
  }
  /// Starts a reader against `server`, whose route for the configuration is `route`, and waits
  /// for its download to end.
  void Run(tf::test::LoopbackServer& server, const tf::test::LoopbackRoute& route) {
    // The route must be in place before the reader's first step, since that step sends the
    // request.
    server.Route("/AdsXML/QVX/com.example.app.xml", route);
    platform::WebClientOptions options;
    options.caFile = certificateFile.string();
    // Fixes the reported reachability, so the reader goes ahead even on a build machine without a
    // network; loopback needs none.
    options.forcedReachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    options.maxBodyBytes = 64 * 1024;
    // Together with the next line: a transfer that stays under 1000 bytes a second for one second
    // is given up. The slow case sends 256 bytes every 30 ms, about 8500 a second, and passes; the
    // stalled one stops after 40 bytes and fails.
    options.stallSeconds = 1;
    options.stallBytesPerSecond = 1000;
    client.emplace(options);
    platform::InstallWebClient(world(), *client);
    Settings::Of(world()).Set(keys::AdsConfigBase, server.Url("/"));
    Settings::Of(world()).Set(keys::AppId, "com.example.app");
    ads = Controller();
    Make("Promotion")->AddComponent<RecordingPromotion>();
    Make("Reader")->AddComponent<Reader>();
    Step();
    // A failed assertion here returns from Run() only, not from the test, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(client->AwaitFinished(1, std::chrono::seconds(10))) << "the download ends";
    // The transfer has ended, but the reader handles its answer in a frame, so the world must step
    // again before the calls are checked.
    Step(2);
  }
  ~ReaderOverHttps() override {
    // Members of this class are destroyed before those of the base fixture. Left alone, `client`
    // would go first while the world still held requests on it.
    world_.reset();  // before the client its requests belong to
    scenes_.reset();
  }

  tf::test::TestCertificate certificate = tf::test::MakeSelfSignedCertificate("Tidefang tests");
  std::filesystem::path certificateFile;
  // Optional so that each case can build a fresh client with Run()'s options and destroy it before
  // its server goes.
  std::optional<platform::CurlWebClient> client;
  tf::test::FakeAdMediation* ads = nullptr;
};

TEST_F(ReaderOverHttps, EachKindOfAnswerSetsUpWhatItShould) {
  tf::test::LoopbackRoute xml;
  xml.contentType = "application/xml";
  const std::string twoRecords = Document(Record("a") + Record("b"));
  std::vector<std::string> twice = kFullSetUp;
  twice.insert(twice.end(), kFullSetUp.begin(), kFullSetUp.end());
  // Each route is a copy of `xml`, so a case changes its own body and status without touching the
  // others.
  auto route = [&](std::string body, int status = 200) {
    tf::test::LoopbackRoute r = xml;
    r.body = std::move(body);
    r.status = status;
    return r;
  };
  tf::test::LoopbackRoute slow = route(Document(Record("a")));
  slow.pieceBytes = 256;
  slow.delayBetweenPieces = std::chrono::milliseconds(30);
  tf::test::LoopbackRoute stalled = route(Document(Record("a")));
  stalled.stallAfterBytes = 40;
  tf::test::LoopbackRoute toFile = route("", 302);
  toFile.headers = {{"Location", "file:///etc/hostname"}};
  // The outcomes fall into three groups. A document that arrives is set up as far as it can be
  // read, a malformed one sets up nothing, and a transfer that fails, is cut off or is redirected
  // to a file uses the fallback. The oversized body carries 71,680 blanks, above the 65,536 bytes
  // the client accepts.
  const struct {
    const char* what;
    tf::test::LoopbackRoute route;
    std::vector<std::string> setUp;
  } cases[] = {
      {"well formed", route(Document(Record("a"))), kFullSetUp},
      {"two records", route(twoRecords), twice},
      {"a missing ad attribute", route(Document(Record("a", {{"onReward", std::nullopt}}))),
       {"interstitial 0", "interstitial 1", "interstitial 2", "interstitial 4"}},
      {"malformed", route("<Ads><IDs MainMenu=\"UNITYADS\"></Ads>"), {}},
      {"an error status", route("busy", 503), kFallback},
      {"slow but steady", slow, kFullSetUp},
      {"stalled", stalled, kFallback},
      {"oversized", route(Document(Record("a") + std::string(70 * 1024, ' '))), kFallback},
      {"a redirect to a file", toFile, kFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    tf::test::LoopbackServer server(&certificate);
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_NO_FATAL_FAILURE(Run(server, c.route));
    EXPECT_EQ(ads->setUpCalls, c.setUp);
    world_.reset();  // the reader's request goes before the client
    // Runs while `server` is still alive, as that is a local of this iteration. The order is
    // world, then client, then server, and the check on `ads` has to come before all three.
    client.reset();
  }
}

TEST_F(ReaderOverHttps, AServerWhoseCertificateIsNotTrustedGetsTheFallback) {
  const tf::test::TestCertificate stranger = tf::test::MakeSelfSignedCertificate("Someone else");
  tf::test::LoopbackServer server(&stranger);
  ASSERT_TRUE(server.ok()) << server.error();
  tf::test::LoopbackRoute route;
  // The body is a complete record, so the certificate is the only thing that keeps it from being
  // set up.
  route.body = Document(Record("a"));
  ASSERT_NO_FATAL_FAILURE(Run(server, route));
  EXPECT_EQ(ads->setUpCalls, kFallback);
  EXPECT_TRUE(logs.Contains("Error"));
}

}  // namespace
}  // namespace tf::game
