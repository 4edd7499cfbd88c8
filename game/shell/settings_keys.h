#pragma once
// Every key of the settings store the game uses, with its type and the value read when it was
// never written. Code names keys only through these constants; no key text is written twice.

#include <cstdint>
#include <string>
#include <string_view>

namespace tf {
class SettingsStore;
class World;
}  // namespace tf

namespace tf::game {

/// A whole-number key with its read default.
struct IntKey {
  std::string_view name;
  int32_t fallback;
};
/// A float key with its read default.
struct FloatKey {
  std::string_view name;
  float fallback;
};
/// A text key with its read default.
struct TextKey {
  std::string_view name;
  std::string_view fallback;
};
/// A family of keys made of a prefix and a number ("ID_" + 3); each member reads as `fallback`.
struct IntKeyFamily {
  std::string_view prefix;
  int32_t fallback;
  IntKey operator()(int n) const;
};
struct TextKeyFamily {
  std::string_view prefix;
  std::string_view fallback;
  TextKey operator()(int n) const;
};

namespace keys {
inline constexpr IntKey CurrentLevel{"CurrentLevel", 0};
inline constexpr IntKey Complete{"Complete", 0};
inline constexpr IntKey Tutorial{"Tutorial", 0};
inline constexpr IntKey FreeMode{"FreeMode", 0};
inline constexpr IntKey SetTexture{"setTexture", 0};
inline constexpr IntKey SetGlasses{"setGlasses", 0};
inline constexpr IntKey SetHat{"setHat", 0};
inline constexpr IntKey PlayerNo{"PlayerNo", 0};
inline constexpr IntKey Player{"Player", 0};
inline constexpr IntKey Ads{"Ads", 0};
inline constexpr IntKey AttackCount{"AttackCount", 2};
inline constexpr IntKey Lang{"Lang", 0};
inline constexpr TextKey PlayerName{"PlayerName", ""};
inline constexpr IntKey Started{"Started", 0};
inline constexpr IntKey Demo{"demo", 0};
inline constexpr IntKey Scene{"Scene", 0};
inline constexpr IntKey Policy{"Policy", 1};
/// "Policy" once the player has agreed; 1 (the default) shows the privacy panel.
inline constexpr int32_t PolicyAgreed = 2;
inline constexpr IntKey Level{"Level", 1};
inline constexpr IntKey HP{"HP", 100};
inline constexpr IntKey MP{"MP", 75};
inline constexpr IntKey Exp{"Exp", 0};
inline constexpr IntKey MaxExp{"MaxExp", 100};
inline constexpr FloatKey PlayerX{"PlayerX", 0};
inline constexpr FloatKey PlayerY{"PlayerY", 0};
inline constexpr FloatKey PlayerZ{"PlayerZ", 0};
inline constexpr TextKeyFamily AdId{"ID_", ""};            // positions 0 to 19
inline constexpr TextKeyFamily StoreLink{"storeLink", ""};
inline constexpr TextKeyFamily ImageLink{"imgLink", ""};
inline constexpr IntKeyFamily ImageClicked{"Imageclick_", 0};
inline constexpr TextKeyFamily ImageName{"ImageName_", ""};
inline constexpr TextKey CurrentToolName{"CurrentToolName", ""};
inline constexpr TextKey CurrentToolTag{"CurrentToolTag", ""};
inline constexpr TextKey CurrentTriggerToolName{"CurrentTriggerToolName", ""};
/// Where the game's store page lives (scheme and host); release builds write the real one.
inline constexpr TextKey StoreHost{"StoreHost", "https://store.example.com"};
/// The application's identifier on the store.
inline constexpr TextKey AppId{"AppId", "com.tidefang.game"};
/// The maker's identifier on the store (its listing of the maker's games).
inline constexpr TextKey DeveloperId{"DeveloperId", "Tidefang Games"};
/// The privacy policy's web page (https only; OpenUrl refuses anything else).
inline constexpr TextKey PrivacyPolicyAddress{"PrivacyPolicyAddress", "https://tidefang.example.com/privacy"};
/// The game's social page the baby-care stage's like button opens (https only).
inline constexpr TextKey SocialPageAddress{"SocialPageAddress", "https://tidefang.example.com/social"};
/// Where the rating panel's feedback mail goes.
inline constexpr TextKey FeedbackAddress{"FeedbackAddress", "feedback@tidefang.example.com"};
/// The on-screen touch controls: "auto" (shown after a touch, hidden again after a while of other
/// input), "on" or "off".
inline constexpr TextKey TouchControls{"TouchControls", "auto"};
/// The window: 1 fills the screen (borderless, at the desktop's resolution), 0 a window. F11 and
/// Alt+Enter switch it and are remembered here.
inline constexpr IntKey Fullscreen{"Fullscreen", 0};
/// 1 waits for the display's refresh; 0 shows frames as soon as they are drawn, held to "FrameCap".
inline constexpr IntKey VSync{"VSync", 1};
/// Frames per second the window holds to when vsync is off or refused: 0 for no cap, else 20 to 500.
inline constexpr IntKey FrameCap{"FrameCap", 60};
inline constexpr int32_t kLowestFrameCap = 20;
inline constexpr int32_t kHighestFrameCap = 500;
/// 1 stops the game and its sound while the window is not in focus.
inline constexpr IntKey PauseOnFocusLoss{"PauseOnFocusLoss", 1};
/// The fraction of the window the scene is drawn at (0.5 to 1, upscaled; the HUD stays at full
/// resolution); 0 (the default) chooses it from the frame time. `--render-scale` overrides it.
inline constexpr FloatKey RenderScale{"RenderScale", 0};
/// The volumes 0..1 of everything heard (the master), of the music and of every other sound (the
/// effects); a voice is heard at its own volume x its bus's x the master.
inline constexpr FloatKey MasterVolume{"MasterVolume", 1};
inline constexpr FloatKey MusicVolume{"MusicVolume", 1};
inline constexpr FloatKey EffectsVolume{"EffectsVolume", 1};
/// The UI's size: 0 scales it with the window (the 1280x720 layout fills the window's height),
/// else window pixels per layout unit in percent (50 to 300), held to what the window can hold.
inline constexpr IntKey UiScale{"UiScale", 0};
inline constexpr int32_t kSmallestUiScale = 50;
inline constexpr int32_t kLargestUiScale = 300;
/// The language the game speaks, by its code ("en"). The settings screen offers the languages
/// the game has. ("Lang" only says that the first-run language panel has been shown.)
inline constexpr TextKey Language{"Language", "en"};
/// 0 switches every ad off: no controller answers, and rewarded offers say they are unavailable.
inline constexpr IntKey AdsEnabled{"AdsEnabled", 1};
/// Where analytics events are uploaded (https); "" = nowhere, they stay in the data folder.
/// Uploads also wait for "Policy" to record agreement (2).
inline constexpr TextKey AnalyticsEndpoint{"AnalyticsEndpoint", ""};
/// Where the ad configuration is fetched from: "AdsXML/QVX/<AppId>.xml" is added to it. A "file:"
/// address without a slash after the colon names a folder inside the content folder, so the
/// default reads the configuration shipped with the game (content/ads/).
inline constexpr TextKey AdsConfigBase{"AdsConfigBase", "file:ads/"};
/// Identifiers the ad adapters use in test mode and the networks' built-in account values. They
/// are account settings, so release builds write the real ones; these defaults keep each
/// network's format.
inline constexpr TextKey AdmobTestInterstitialId{"AdmobTestInterstitialId", "ca-app-pub-0000000000000000/1000000001"};
inline constexpr TextKey AdmobTestRewardedId{"AdmobTestRewardedId", "ca-app-pub-0000000000000000/1000000002"};
inline constexpr TextKey AdmobTestBannerId{"AdmobTestBannerId", "ca-app-pub-0000000000000000/1000000003"};
inline constexpr TextKey FacebookTestInterstitialPlacement{"FacebookTestInterstitialPlacement",
                                                           "VID_HD_16_9_15S_APP_INSTALL#000000000000000_000000000000001"};
inline constexpr TextKey FacebookTestRewardedPlacement{"FacebookTestRewardedPlacement",
                                                       "VID_HD_16_9_15S_LINK#000000000000000_000000000000002"};
/// The video network's default (interstitial) placement and its rewarded-video placement.
inline constexpr TextKey UnityInterstitialPlacement{"UnityInterstitialPlacement", "video"};
inline constexpr TextKey UnityRewardedPlacement{"UnityRewardedPlacement", "rewardedVideo"};
/// The built-in application id (24 lower-case hex digits) and placements of the Vungle adapters.
inline constexpr TextKey VungleBuiltInAppId{"VungleBuiltInAppId", "5c0f3a9e7b2d4e1f8a6c0b93"};
inline constexpr TextKey VunglePlacement1{"VunglePlacement1", "DEFAULT-0481526"};
inline constexpr TextKey VunglePlacement2{"VunglePlacement2", "INTERSTITIAL2-7390214"};
inline constexpr TextKey VungleRewardedPlacement{"VungleRewardedPlacement", "REWARDED-2657013"};
/// Ownership of a shop item, keyed by the item's own name.
inline IntKey ItemOwned(std::string_view itemName) { return {itemName, 0}; }
}  // namespace keys

/// Typed access to the settings store through the registry. Without a store (a world with no
/// settings service) reads give the defaults and writes are dropped with a log line.
class Settings {
 public:
  explicit Settings(SettingsStore* store) : store_(store) {}
  static Settings Of(World& world);

  int32_t Get(const IntKey& k) const;
  float Get(const FloatKey& k) const;
  std::string Get(const TextKey& k) const;
  void Set(const IntKey& k, int32_t v);
  void Set(const FloatKey& k, float v);
  void Set(const TextKey& k, std::string_view v);

 private:
  SettingsStore* store_;
};

}  // namespace tf::game
