/*
 * Downloads promotion pictures into a cache folder and shows a random one that leads to its store
 * link when tapped. PromoLinks stores both lists and starts DownloadImages, which fetches one
 * address at a time and hands each picture to CacheImage. Settings connect the two halves by
 * position: CacheImage records the file name that ShowCached reads, and playLink sets the tapped
 * mark that showPopUp checks. random_No carries the chosen position from showPopUp to playLink.
 */
#include "game/ads/promo_image.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/open_url.h"
#include "engine/platform/web_client.h"
#include "engine/render/texture_library.h"
#include "game/ads/content_address.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Promo_Image);

namespace {

constexpr std::string_view kCacheFolder = "promo";

// Neither slash is allowed, so a name of these characters stays a single step inside the cache
// folder.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// 64-bit FNV-1a gives the same value in every run, which std::hash does not promise, so a file
// named by it is found again later.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool SizeAllowed(const Bitmap& image) {
  return !image.Empty() && image.width <= Promo_Image::kMaxImageSide && image.height <= Promo_Image::kMaxImageSide;
}

}  // namespace

void Promo_Image::Describe(ClassBuilder<Promo_Image>& b) {
  b.Field("promoImage", &Promo_Image::promoImage)
      .Field("store_Ids", &Promo_Image::store_Ids)
      .Field("img_Links", &Promo_Image::img_Links)
      .Message("showPopUp", &Promo_Image::showPopUp)
      .Message("destroyPopUp", &Promo_Image::destroyPopUp)
      .Message("playLink", &Promo_Image::playLink);
}

void Promo_Image::Start() {
  SetIns(world(), this);
  SetPopUpShown(false);
}

void Promo_Image::SetPopUpShown(bool shown) {
  // Without an image, showing and hiding do nothing.
  if (Image* image = promoImage.Get()) image->gameObject().SetActive(shown);
}

// --- Configuration and download ----------------------------------------------------------------

void Promo_Image::PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks) {
  // The reader checks this for data from outside; a caller that breaks it is wrong.
  TF_ASSERT(imgLinks.size() >= storeIds.size(), "Promo_Image::PromoLinks: fewer image addresses than store links");
  if (imgLinks.size() < storeIds.size()) return;
  // Only pictures with a store link are kept, so every picture drawn can be tapped.
  store_Ids = storeIds;
  // Five image addresses with three store links keep the first three; the check above guarantees
  // that the end of this range exists.
  img_Links.assign(imgLinks.begin(), imgLinks.begin() + static_cast<std::ptrdiff_t>(storeIds.size()));
  Settings settings = Settings::Of(world());
  for (size_t i = 0; i < storeIds.size(); ++i) {
    settings.Set(keys::StoreLink(static_cast<int>(i)), store_Ids[i]);
    settings.Set(keys::ImageLink(static_cast<int>(i)), img_Links[i]);
  }
  log::Info("image ");
  // A later configuration replaces the lists, so the downloads of an earlier one stop.
  if (download_ != 0) StopRoutine(download_);
  download_ = StartRoutine(DownloadImages(img_Links));
}

// The list is taken by value, so the coroutine keeps its own copy while it waits over many frames.
// A failed address is logged and passed over without shifting the positions of the others.
Routine Promo_Image::DownloadImages(std::vector<std::string> addresses) {
  for (size_t i = 0; i < addresses.size(); ++i) {
    platform::WebClient* web = world().Service<platform::WebClient>();
    if (!web) co_return;
    const std::shared_ptr<const platform::WebRequest> request =
        web->Get(ResolveContentAddress(world(), addresses[i]), platform::WebBody::Image);
    // Polled frame by frame: a WaitUntil temporary holding the shared request can be destroyed twice by g++ 12.
    while (!request->isDone()) co_await NextFrame{};
    const platform::WebResponse& response = request->response();
    if (!response.ok()) {
      log::Warning("Promo_Image: " + addresses[i] + ": " + response.error);
      continue;
    }
    CacheImage(i, addresses[i], response.image);
  }
  // Zero tells PromoLinks that there is no download to stop.
  download_ = 0;
}

void Promo_Image::CacheImage(size_t position, const std::string& address, const Bitmap& image) {
  const int i = static_cast<int>(position);
  Settings settings = Settings::Of(world());
  const std::string name = CacheFileName(address);
  // Cached once; a new address at this position (another picture) is cached again.
  if (settings.Get(keys::ImageName(i)) == name) return;
  if (!SizeAllowed(image)) {
    log::Warning("Promo_Image: " + address + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " is no picture to cache");
    return;
  }
  const std::filesystem::path folder = CacheFolder();
  if (folder.empty()) {
    log::Warning("Promo_Image: no data folder to cache " + name + " in");
    return;
  }
  std::error_code error;
  // The error is not tested here; the result of the write decides whether the name is recorded.
  std::filesystem::create_directories(folder, error);
  // The file holds PNG data even if the name taken from the address ends in .jpg.
  const std::vector<uint8_t> png = EncodePng(image);
  const FileStatus written = WriteFileAtomic(folder / name, std::span<const uint8_t>(png));
  if (!written) {
    log::Warning("Promo_Image: could not cache " + name + ": " + written.error);
    return;
  }
  // The name is stored only once the file is there, so a failed write is tried again next run.
  settings.Set(keys::ImageName(i), name);
  log::Info(name);
}

// Keeps the last step of the address if it is an allowed name, so ads/promo/poster.png gives
// poster.png. With ?v=2 at the end it has characters that are not allowed, and the name is made
// from a hash of the whole address.
std::string Promo_Image::CacheFileName(std::string_view address) {
  const size_t slash = address.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? address : address.substr(slash + 1);
  if (IsSafeCacheName(last)) return std::string(last);
  // The longest result is 6 + 16 + 4 characters and the closing zero, 27 bytes in all.
  char hashed[32];
  std::snprintf(hashed, sizeof hashed, "promo-%016llx.png", static_cast<unsigned long long>(Fnv1a(address)));
  return hashed;
}

bool Promo_Image::IsSafeCacheName(std::string_view name) {
  // Refusing a leading dot also rules out the names . and .. as a whole.
  if (name.empty() || name.size() > kMaxCacheName || name.front() == '.') return false;
  for (char c : name)
    if (!IsNameCharacter(c)) return false;
  return true;
}

// Callers have to test for an empty result: joined to a file name, it would give a path relative
// to the working directory.
std::filesystem::path Promo_Image::CacheFolder() const {
  const DataFolder* data = world().Service<DataFolder>();
  if (!data || data->CachePath().empty()) return {};
  return data->CachePath() / kCacheFolder;
}

std::string Promo_Image::TextureName(std::string_view fileName) { return "promo/" + std::string(fileName); }

// --- The pop-up --------------------------------------------------------------------------------

void Promo_Image::showPopUp() {
  log::Info("In");
  const int32_t count = static_cast<int32_t>(img_Links.size());
  if (count == 0) return;  // no configuration this run
  Settings settings = Settings::Of(world());
  // Tapped pictures are skipped; once as many have been met as there are pictures, the pop-up
  // stops choosing for the rest of this component's life.
  while (clicked < count) {
    const int32_t r = world().random().Range(0, count);
    // playLink uses this position to find the store link and to mark the picture as tapped.
    random_No = r;
    if (settings.Get(keys::ImageClicked(r)) != 1) {
      log::Info("Not Clicked");
      // If the chosen picture cannot be shown, the pop-up stays as it was and no other one is
      // drawn in this call.
      if (ShowCached(r)) SetPopUpShown(true);
      return;
    }
    log::Info("Clicked");
    // Counts draws and not different pictures, and keeps its value between calls.
    ++clicked;
  }
}

// The file is read and decoded only while the library lacks the texture; later calls find it by
// name. The sprite is set last, so a failure leaves the previous one in place.
bool Promo_Image::ShowCached(int32_t position) {
  Image* target = promoImage.Get();
  if (!target) return false;
  const std::string name = Settings::Of(world()).Get(keys::ImageName(position));
  if (name.empty()) return false;  // never cached
  // The stored name becomes part of a path below, so it has to pass the same test as a name taken
  // from an address.
  if (!IsSafeCacheName(name)) {
    log::Warning("Promo_Image: the stored picture name '" + name + "' is no cache file name; it is ignored");
    return false;
  }
  const std::string textureName = TextureName(name);
  TextureLibrary& textures = world().State<TextureLibrary>();
  if (!textures.Has(textureName)) {
    const std::filesystem::path folder = CacheFolder();
    if (folder.empty()) return false;
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(folder / name, &error, kMaxCacheFileBytes);
    if (!bytes) return false;  // not cached (any more)
    Bitmap image;
    // The size is checked again, because the file on disk need not be the one CacheImage wrote.
    if (!DecodeImage(*bytes, image, &error) || !SizeAllowed(image)) {
      log::Warning("Promo_Image: the cached picture " + name + " cannot be shown" + (error.empty() ? "" : ": " + error));
      return false;
    }
    std::shared_ptr<Texture> texture = Texture::Create(std::move(image), textureName);
    texture->mipmaps = false;
    texture->wrap = TextureWrap::Clamp;
    textures.Register(textureName, std::move(texture));
  }
  target->SetSprite(textureName);
  return true;
}

void Promo_Image::destroyPopUp() { SetPopUpShown(false); }

void Promo_Image::playLink(const std::string& /*link*/) {
  // No picture may have been chosen yet, or a new configuration may have shortened the list since;
  // the tap then only closes the pop-up.
  if (random_No < 0 || static_cast<size_t>(random_No) >= store_Ids.size()) {
    destroyPopUp();
    return;
  }
  platform::OpenUrl(store_Ids[static_cast<size_t>(random_No)]);  // refuses anything but https
  Settings::Of(world()).Set(keys::ImageClicked(random_No), 1);
  destroyPopUp();
}

}  // namespace tf::game
