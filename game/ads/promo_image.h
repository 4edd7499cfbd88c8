#pragma once
// The cross-promotion pop-up: one picture of another of our games, drawn at random from the
// configuration's list, opening that game's store page when tapped; a picture once tapped is not
// offered again. The pictures are downloaded with each configuration and cached as PNG files in a
// "promo" folder under the data folder, named by the last part of their address when that is a
// safe file name, else by a hash of the address.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/bitmap.h"
#include "engine/ui/image.h"
#include "game/ads/cross_promotion.h"

namespace tf::game {

class Promo_Image : public CrossPromotion {
  TF_COMPONENT(Promo_Image, CrossPromotion)
 public:
  /// Longest cached file name; longer names are replaced by the hash.
  static constexpr size_t kMaxCacheName = 64;
  /// Largest picture kept, in pixels along either side.
  static constexpr int kMaxImageSide = 2048;
  /// Largest cached file read back.
  static constexpr size_t kMaxCacheFileBytes = size_t{16} << 20;

  /// The picture on the pop-up; its object is the pop-up, shown and hidden whole.
  Ref<Image> promoImage;
  std::vector<std::string> store_Ids;
  std::vector<std::string> img_Links;
  /// Position of the picture on show.
  int32_t random_No = 0;
  /// Tapped pictures met while choosing, over the component's life.
  int32_t clicked = 0;

  static void Describe(ClassBuilder<Promo_Image>& b);

  /// Publishes this component and hides the pop-up.
  void Start() override;

  void PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks) override;
  void showPopUp() override;
  void destroyPopUp() override;
  /// The pop-up's button: opens the store link of the picture on show (https only; `link` is not
  /// used) and remembers that it was tapped.
  void playLink(const std::string& link);

  /// The name a picture from `address` is cached under.
  static std::string CacheFileName(std::string_view address);
  /// Whether `name` may be used as a file name in the cache folder.
  static bool IsSafeCacheName(std::string_view name);
  /// The cache folder ("promo" under the data folder); empty without a data folder.
  std::filesystem::path CacheFolder() const;
  /// The texture name the picture cached as `fileName` is shown under.
  static std::string TextureName(std::string_view fileName);

 private:
  Routine DownloadImages(std::vector<std::string> addresses);
  void CacheImage(size_t position, const std::string& address, const Bitmap& image);
  /// Loads cached picture `position` into a texture and onto promoImage; false when there is none.
  bool ShowCached(int32_t position);
  void SetPopUpShown(bool shown);

  RoutineId download_ = 0;
};

}  // namespace tf::game
