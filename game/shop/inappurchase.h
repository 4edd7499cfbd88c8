#pragma once
// The shop panel of the main-menu scene: the playable characters on a turning platform, their
// skins, hats and glasses, the coin balance and the price of the item in view, a Buy that pays
// for it, a rewarded video for coins, the free mode behind five watched videos, and the ways on
// to the level grid or the free mode.
//
// Every item is available: choosing one marks it owned at once, and the chosen indices go to the
// settings store ("setTexture", "setHat", "setGlasses"), where the quest scene reads them to dress
// its player. Paying is the player's choice (the Buy panel). An item's ownership key is the item's
// own name: the texture's name for a skin, the object's name for a hat or pair of glasses.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ads/rewarded_event.h"

namespace tf {
class Animator;
class Button;
class Text;
}  // namespace tf

namespace tf::game {

/// One character of the shop, as the scene lays it out.
struct playerSetting {
  /// The model shown on the platform.
  ObjectRef Player;
  /// Material 0 carries the skin texture, material 1 the hair texture.
  ObjectRef PlayerBody;
  /// Material 0 carries the outfit texture.
  ObjectRef Bikini;
  /// Skin n wears playerTexture[n], HairTextures[n] and BikiniTextures[n].
  std::vector<AssetRef> playerTexture, HairTextures, BikiniTextures;
  std::vector<ObjectRef> Hats, Glasses;
  /// Coins per skin; prices[0] is also the character's price.
  std::vector<int32_t> prices, HatsPrices, GlassesPrices;

  static void Describe(RecordBuilder<playerSetting>& b);
};

/// The characters' list kept for the scene's author alongside the shop (no code reads it).
class InAppPlyersData : public Component {
  TF_COMPONENT(InAppPlyersData, Component)
 public:
  InAppPlyersData() : playerData(3) {}
  std::vector<playerSetting> playerData;
  static void Describe(ClassBuilder<InAppPlyersData>& b);
};

class inappurchase : public Component {
  TF_COMPONENT(inappurchase, Component)
 public:
  /// Rewarded videos are asked for at this placement.
  static constexpr int32_t kRewardedSlot = 3;
  /// What one coin video pays.
  static constexpr int32_t kVideoCoins = 1000;
  /// Videos that open the free mode: exactly this many, not more.
  static constexpr int32_t kFreeModeVideos = 5;
  /// What `adNo` says the last video was for.
  static constexpr int32_t kVideoForCoins = 1, kVideoForFreeMode = 2;
  /// The swap routine's waits: the old look stays this long, so a Buy meanwhile still acts on it.
  static constexpr float kSkinSwapDelay = 0.4f, kSkinSwapSettle = 0.1f;
  static constexpr float kCharacterHideDelay = 0.3f, kCharacterShowDelay = 0.2f, kCharacterSettle = 0.1f;
  /// How long the free-mode message stays up.
  static constexpr float kPopUpSeconds = 4.0f;
  static constexpr float kPopUpBusyWait = 0.1f;

  ObjectRef buyy;
  ObjectRef playbtn;
  ObjectRef BuyPnl;
  ObjectRef watchVideoPanel;
  /// The free-mode message; `popUpText` (a label inside it) shows the video count.
  ObjectRef popUpMsg;
  Ref<Text> popUpText;
  ObjectRef ChooseGamePnl;
  Ref<Animator> PlatefomAnimator;
  Ref<Text> scoretxt;
  Ref<Text> Playerprice;
  Ref<Text> nameInInApp;
  std::vector<playerSetting> playerData = std::vector<playerSetting>(3);

  /// The 3D stage (platform and characters): shown while the shop is, hidden with it.
  ObjectRef stage;
  /// Each item's tag, showing its price or "Owned": per character, and per skin, hat and pair
  /// of glasses of the character in view.
  std::vector<Ref<Text>> characterTags, skinTags, hatTags, glassesTags;
  /// What the video-offer panel says when the item in view costs more than the balance.
  Ref<Text> shortText;

  // Run-time state; starts from zero at each opening.
  int32_t p = 0;
  int32_t textureNo = 0;
  int32_t HatNo = 0, GlassesNo = 0;
  bool HatsSelected = false, GlassesSelected = false;
  int32_t scorecount = 0;
  int32_t adNo = 0;

  static void Describe(ClassBuilder<inappurchase>& b);
  /// The shop of `world` once it has opened (null before).
  static inappurchase* ins(World& world);

  void OnEnable() override;
  void OnDisable() override;
  /// Opening the shop: character 0 in skin 0 with hat 0 and glasses 0, all owned; the three
  /// selection keys back to 0.
  void Start() override;
  /// The balance, as the coin store has it now.
  void Update() override;

  void ChoosePlayer(int32_t x);
  void ChooseTexture(int32_t x);
  void ChooseHat(int32_t x);
  void ChooseGlasses(int32_t x);
  void openBuyPnl();
  void BuyLater();
  /// Buys the item in view when the balance covers it, else offers a video for coins.
  void openbuyy();
  /// Pays for the item in view and records it; the balance is not tested here (openbuyy does).
  void buy();
  void getCoins();
  /// Asks for a rewarded video: 1 for coins, 2 towards the free mode.
  void watchVideo(int32_t x);
  void NowatchVideo();
  void close();
  void ifVideoNotWatched();
  /// The rewarded-video handler: grants what `adNo` says the video was for.
  void ifVideoWatched();
  void ChooseGame();
  /// 1: the free mode, once exactly kFreeModeVideos videos are watched; 0: the quests.
  void GoToFreeMode(int32_t x);
  void GoToLevelSelection();
  void GotoHome();
  void play();

  /// The price of the item Buy acts on now.
  int32_t PriceInView() const;

 private:
  /// The swap routine: the skin (tex) or the character (!tex) changes after a short wait.
  Routine change(bool tex, int32_t x);
  /// The free-mode message with the count, for kPopUpSeconds.
  Routine msgController();

  playerSetting* Character(int32_t index);
  bool Owned(const std::string& itemName) const;
  void MarkOwned(const std::string& itemName);
  /// 0: Buy shown and Play hidden; 1: the reverse; anything else leaves both.
  void ShowOwnership(const std::string& itemName);
  void DressSkin(const playerSetting& character, int32_t skin);
  void ShowBalance();
  void ShowPrice(const std::vector<int32_t>& prices, int32_t index);
  void ShowItemTags();
  void ShowFreeModeCount();

  RewardedVideoEvent::Id rewardSubscription_ = 0;
  int64_t shownBalance_ = -1;  // what scoretxt shows, so a frame without a change writes nothing
};

}  // namespace tf::game
