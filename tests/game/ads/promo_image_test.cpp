// The cross-promotion pop-up: the pictures' download and cache (inside the cache folder whatever
// the address says), the choice of an untapped picture with its give-up rule, the picture on the
// pop-up, and the store link it opens (https only).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/open_url.h"
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"
#include "game/ads/cross_promotion.h"
#include "game/ads/promo_image.h"
#include "tests/game/ads/ads_fixture.h"

namespace tf::game {
namespace {

namespace fs = std::filesystem;

// Drives one Promo_Image component against a fake web client. A test registers canned answers by
// address, hands PromoLinks parallel lists of store links and picture addresses, pumps the
// downloads, then calls showPopUp and looks at the picture object and the log. The settings store
// ties it together: one index is shared by a picture's store link, address, cached file name and
// tapped flag. Answers are registered before PromoLinks, and the downloads run before showPopUp,
// which needs a cached name to have something to show.
platform::WebResponse Picture(int width, int height, Color color = {0.2f, 0.6f, 0.9f, 1}) {
  platform::WebResponse r;
  r.status = 200;
  r.image = Bitmap(width, height, color);
  return r;
}

// The last path part matters: picture 0 is expected in the cache as "game0.png", so a change to
// this pattern breaks the checks on stored names.
std::vector<std::string> Addresses(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("https://img.example.com/posters/game" + std::to_string(i) + ".png");
  return out;
}
std::vector<std::string> StoreLinks(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("https://store.example.com/apps/details?id=com.example.game" + std::to_string(i));
  return out;
}

// The Image and the Promo_Image sit on separate objects, so hiding the pop-up leaves the
// component's own object active.
class PromoImageTest : public test::AdsFixture {
 protected:
  PromoImageTest() { Build(); }
  void Build() {
    GameObject* popUp = Make("PromoPopUp");
    picture = popUp->AddComponent<Image>();
    promo = Make("Promotion")->AddComponent<Promo_Image>();
    promo->promoImage = picture;
    // The picture is assigned before this frame runs; the first test relies on the pop-up being
    // hidden once it has.
    Step();
  }
  // Build sets both pointers anew, so a copy of `promo` or `picture` taken before this call no
  // longer refers to the component under test.
  void Rebuild() {
    Reset();
    Build();
  }
  /// Configures `n` pictures whose downloads all answer, and runs the downloads to the end.
  void ConfigureAndCache(int n) {
    // The width varies with the index, so picture 0 is 8 by 12 and picture 2 is 10 by 12.
    for (int i = 0; i < n; ++i) web.answers[Addresses(n)[static_cast<size_t>(i)]] = Picture(8 + i, 12);
    promo->PromoLinks(StoreLinks(n), Addresses(n));
    DeliverEverything();
  }
  void DeliverEverything() {
    // A finished download can start the next one, so pending() is read again each round. The cap
    // of 50 ends the loop even if requests never run out; the longest list here has nine
    // addresses.
    for (int i = 0; i < 50 && web.pending() > 0; ++i) Deliver();
  }
  bool PopUpShown() const { return picture->gameObject().activeSelf(); }
  fs::path Cache() const { return promo->CacheFolder(); }
  // Empty as long as picture `i` has not been cached.
  std::string StoredName(int i) { return Settings::Of(world()).Get(keys::ImageName(i)); }

  Image* picture = nullptr;
  Promo_Image* promo = nullptr;
};

TEST_F(PromoImageTest, WhenItStartsItPublishesItselfAndHidesThePopUp) {
  EXPECT_EQ(CrossPromotion::ins(world()), promo);
  EXPECT_FALSE(PopUpShown());
  EXPECT_EQ(Cache(), folder.path / "promo");
}

// The failure sits in the middle on purpose: the third picture must still be fetched and must keep
// index 2 instead of moving up to 1.
TEST_F(PromoImageTest, ConfiguredPicturesAreStoredDownloadedInOrderAndCachedOnce) {
  const std::vector<std::string> images = Addresses(3);
  web.answers[images[0]] = Picture(16, 24);
  web.answers[images[1]] = tf::test::FakeWebClient::Failure("HTTP 500", 500);
  web.answers[images[2]] = Picture(10, 10);
  promo->PromoLinks(StoreLinks(3), images);
  EXPECT_TRUE(logs.Contains("image "));
  DeliverEverything();

  EXPECT_EQ(web.gets, images) << "one at a time, in order, the failed one skipped";
  EXPECT_TRUE(logs.Contains("HTTP 500"));
  Settings settings = Settings::Of(world());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(settings.Get(keys::StoreLink(i)), StoreLinks(3)[static_cast<size_t>(i)]);
    EXPECT_EQ(settings.Get(keys::ImageLink(i)), images[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(StoredName(0), "game0.png");
  EXPECT_EQ(StoredName(1), "") << "not cached";
  EXPECT_EQ(StoredName(2), "game2.png");
  Bitmap cached;
  ASSERT_TRUE(LoadImageFile(Cache() / "game0.png", cached));
  EXPECT_EQ(cached.width, 16);
  EXPECT_EQ(cached.height, 24);
  EXPECT_FALSE(fs::exists(Cache() / "game1.png"));

  // The next configuration asks for every picture again but writes only the missing one.
  const auto before = fs::last_write_time(Cache() / "game0.png");
  // A new fake starts with no recorded requests, so the count of three below covers the second
  // round alone.
  web = tf::test::FakeWebClient{};
  world().SetService<platform::WebClient>(&web);
  // Offers 4 by 4 where 16 by 24 is cached, so a width of 16 afterwards shows the old file was
  // kept even if the file time is too coarse to reveal a rewrite.
  web.answers[images[0]] = Picture(4, 4);
  web.answers[images[1]] = Picture(6, 6);
  web.answers[images[2]] = Picture(4, 4);
  promo->PromoLinks(StoreLinks(3), images);
  DeliverEverything();
  EXPECT_EQ(web.gets.size(), 3u);
  EXPECT_EQ(fs::last_write_time(Cache() / "game0.png"), before);
  ASSERT_TRUE(LoadImageFile(Cache() / "game0.png", cached));
  EXPECT_EQ(cached.width, 16) << "kept as first cached";
  EXPECT_EQ(StoredName(1), "game1.png");
}

TEST_F(PromoImageTest, HostileAddressesAreCachedInsideTheCacheFolderUnderSafeNames) {
  const std::string host = "https://img.example.com/";
  // The entries cover parent steps, plain and percent-encoded, an overlong name, a leading dot and
  // an empty last part. The explicit length 7 keeps the zero byte inside "a\0b.png", where a plain
  // C string would end after "a".
  const std::vector<std::string> hostile = {
      "../x.png",
      host + "..%2f..%2fsettings0.db",
      host + "%2e%2e%2fescape.png",
      host + std::string("a\0b.png", 7),
      host + std::string(5000, 'n') + ".png",
      host + ".hidden.png",
      host + "..",
      host,
      host + "name with spaces.png",
  };
  for (const std::string& address : hostile) web.answers[address] = Picture(4, 4);
  promo->PromoLinks(StoreLinks(static_cast<int>(hostile.size())), hostile);
  DeliverEverything();

  std::vector<std::string> names;
  for (size_t i = 0; i < hostile.size(); ++i) {
    const std::string name = StoredName(static_cast<int>(i));
    SCOPED_TRACE("address " + std::to_string(i));
    // Has to stop the test, because front() below is undefined on an empty string.
    ASSERT_FALSE(name.empty()) << "every picture was cached";
    EXPECT_TRUE(Promo_Image::IsSafeCacheName(name)) << name;
    EXPECT_LE(name.size(), Promo_Image::kMaxCacheName);
    EXPECT_NE(name.front(), '.');
    EXPECT_TRUE(fs::is_regular_file(Cache() / name)) << name;
    names.push_back(name);
  }
  EXPECT_EQ(names[0], "x.png") << "a safe last part is kept";
  // Nothing was written anywhere but the cache folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    if (!entry.is_regular_file()) continue;
    // A file beside the cache folder gives a path such as "../other", whose first element is "..",
    // while one inside gives just "x.png". Emptiness is tested first because an empty path has no
    // first element to read.
    const fs::path relative = fs::relative(entry.path(), Cache());
    const bool inCache = !relative.empty() && *relative.begin() != "..";
    const bool settingsFile = entry.path().filename().string().starts_with("settings");
    EXPECT_TRUE(inCache || settingsFile) << entry.path();
  }
}

TEST_F(PromoImageTest, PicturesOutsideTheSizeLimitAreNotCached) {
  const std::vector<std::string> images = Addresses(3);
  // Each side goes one past the limit while the other stays at 2, so checking only width or only
  // height would let one through. The 0 by 0 picture covers the lower end.
  web.answers[images[0]] = Picture(Promo_Image::kMaxImageSide + 1, 2);
  web.answers[images[1]] = Picture(2, Promo_Image::kMaxImageSide + 1);
  web.answers[images[2]] = Picture(0, 0);
  promo->PromoLinks(StoreLinks(3), images);
  DeliverEverything();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StoredName(i), "") << i;
  // is_empty reports an error for a missing path, so exists() comes first; a folder that was never
  // created passes too.
  EXPECT_FALSE(fs::exists(Cache()) && !fs::is_empty(Cache()));
}

TEST_F(PromoImageTest, ThePopUpShowsACachedPictureThroughTheTextureLibrary) {
  ConfigureAndCache(1);
  promo->showPopUp();
  EXPECT_TRUE(logs.Contains("In"));
  EXPECT_TRUE(logs.Contains("Not Clicked"));
  ASSERT_TRUE(PopUpShown());
  EXPECT_EQ(picture->sprite.name, Promo_Image::TextureName("game0.png"));
  TextureLibrary& textures = world().State<TextureLibrary>();
  ASSERT_TRUE(textures.Has(picture->sprite.name));
  const auto texture = textures.Get(picture->sprite.name);
  // 8 by 12 is what ConfigureAndCache made for index 0, which shows the texture came from the
  // cached file.
  EXPECT_EQ(texture->width(), 8);
  EXPECT_EQ(texture->height(), 12);
  EXPECT_FALSE(texture->isFallback);

  promo->destroyPopUp();
  EXPECT_FALSE(PopUpShown());
}

// The stages share one component and each gets a step further than the last: no lists, no stored
// name, a refused name, a missing file, an unreadable file.
TEST_F(PromoImageTest, NothingShowsWithoutAConfigurationOrACachedPicture) {
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown()) << "no lists yet";

  web.answers[Addresses(1)[0]] = tf::test::FakeWebClient::Failure("timed out");
  promo->PromoLinks(StoreLinks(1), Addresses(1));
  DeliverEverything();
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown()) << "never cached";

  Settings::Of(world()).Set(keys::ImageName(0), "../../settings0.db");  // a damaged setting
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown());
  EXPECT_TRUE(logs.Contains("no cache file name"));

  Settings::Of(world()).Set(keys::ImageName(0), "gone.png");  // the cache was cleared
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown());

  // The only download so far failed, so the cache folder may not exist yet.
  fs::create_directories(Cache());
  tf::test::WriteFileBytes(Cache() / "gone.png", "not a picture");
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown());
  EXPECT_TRUE(logs.Contains("cannot be shown"));
}

TEST_F(PromoImageTest, ATappedPictureIsSkippedAndAfterAsManySkipsAsPicturesItGivesUp) {
  ConfigureAndCache(3);
  Settings::Of(world()).Set(keys::ImageClicked(1), 1);  // tapped on an earlier run
  int shown = 0;
  int lastClicked = 0;
  // If the draw is even over three pictures, 200 calls would hit the tapped one about 67 times,
  // far more than the three skips needed.
  for (int call = 0; call < 200; ++call) {
    // `clicked` is a running total, so the log is emptied to count this call's lines alone: going
    // from 0 to 2 must leave two of them.
    logs.Clear();
    promo->showPopUp();
    EXPECT_GE(promo->clicked, lastClicked) << "never reset";
    int skipLines = 0;
    // Compares the whole text, since showPopUp also logs "Not Clicked", which a substring search
    // would count.
    for (const LogLine& line : logs.Lines()) skipLines += line.text == "Clicked";
    EXPECT_EQ(skipLines, promo->clicked - lastClicked) << "one \"Clicked\" line per skip";
    lastClicked = promo->clicked;
    if (PopUpShown()) {
      ++shown;
      EXPECT_NE(promo->random_No, 1) << "the tapped picture is never shown";
      promo->destroyPopUp();
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(promo->clicked, 3) << "three skips of the tapped picture, then no more choosing";

  // With the flag cleared no picture is barred any more, so what still blocks the pop-up is the
  // count of three skips.
  Settings::Of(world()).Set(keys::ImageClicked(1), 0);
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown()) << "given up for the rest of the component's life";

  Rebuild();  // a new component (the next visit of the scene) chooses again
  ConfigureAndCache(3);
  // No picture is marked as tapped now, so one call is enough whichever is drawn.
  promo->showPopUp();
  EXPECT_TRUE(PopUpShown());
}

// Every draw is a skip here, so the limit of as many skips as pictures is what ends the choosing,
// within a single call.
TEST_F(PromoImageTest, EveryPictureTappedShowsNothing) {
  ConfigureAndCache(3);
  for (int i = 0; i < 3; ++i) Settings::Of(world()).Set(keys::ImageClicked(i), 1);
  promo->showPopUp();
  EXPECT_FALSE(PopUpShown());
  EXPECT_EQ(promo->clicked, 3);
}

TEST_F(PromoImageTest, ATapOpensOnlyHttpsStoreLinksAndRemembersThePicture) {
  std::vector<std::string> opened;
  const platform::UrlOpener previous = platform::SetUrlOpener([&opened](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  struct Case {
    std::string link;
    bool opens;
  };
  // The last link is https but holds a space, so a check of the scheme alone would not refuse it.
  const Case cases[] = {
      {"https://store.example.com/apps/details?id=com.example.game", true},
      {"http://store.example.com/apps/details?id=com.example.game", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"market://details?id=com.example.game", false},
      {"https://store.example.com/a b", false},
  };
  for (const Case& k : cases) {
    // The previous case's tap marked picture 0, the only one configured, and a tapped picture is
    // not shown again.
    Rebuild();
    opened.clear();
    web.answers[Addresses(1)[0]] = Picture(4, 4);
    promo->PromoLinks({k.link}, Addresses(1));
    DeliverEverything();
    promo->showPopUp();
    ASSERT_TRUE(PopUpShown()) << k.link;
    // The argument has no effect: the address opened is the store link given to PromoLinks.
    promo->playLink("ignored");
    EXPECT_EQ(opened.size(), k.opens ? 1u : 0u) << k.link;
    if (k.opens && !opened.empty()) {
      EXPECT_EQ(opened[0], k.link);
    }
    // A refused link still counts as a tap: the picture is marked and the pop-up closes either
    // way.
    EXPECT_EQ(Settings::Of(world()).Get(keys::ImageClicked(0)), 1) << k.link;
    EXPECT_FALSE(PopUpShown()) << k.link;
  }
  platform::SetUrlOpener(previous);
}

}  // namespace
}  // namespace tf::game
