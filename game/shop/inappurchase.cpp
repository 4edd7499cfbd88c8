/*
 * Runs the shop panel as message handlers over shared state: `p` picks the character, `textureNo`,
 * `HatNo` and `GlassesNo` its looks, and the two Selected flags decide which look pricing and
 * payment act on. A choice updates labels and ownership at once, while a new skin or character
 * appears later, from the `change` routine. OnEnable subscribes to the rewarded-video event, whose
 * handler reads the `adNo` that watchVideo stored. The coin store holds the real balance;
 * `scorecount` is a 32-bit copy refreshed on each Update.
 */
#include "game/shop/inappurchase.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "game/ads/video_offer.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"
#include "game/util/latest_instance.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(InAppPlyersData);
TF_REGISTER_COMPONENT(inappurchase);

namespace {
constexpr std::string_view kPlatformMove = "Move";
constexpr std::string_view kOwnedTag = "Owned";

/// The entry `index` of `list`, or `fallback` outside it (the scene sizes the lists; a button
/// pointing past one is a scene error and must not read past the end).
template <class T>
T At(const std::vector<T>& list, int32_t index, const T& fallback) {
  // Returns a copy, so a temporary such as `ObjectRef()` can serve as the fallback. With 3
  // entries, index 2 gives the last one, while 3 or -1 gives the fallback.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : fallback;
}

// The empty string is static because a reference to it leaves the function. Owned and MarkOwned
// treat an empty name as no item.
const std::string& NameOf(const ObjectRef& object) {
  static const std::string none;
  return object ? object->name() : none;
}

// A balance of 3,000,000,000 becomes 2,147,483,647 here; a plain cast would wrap it to a negative
// number and make affordable items look too dear.
int32_t ClampToInt(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void playerSetting::Describe(RecordBuilder<playerSetting>& b) {
  b.Field("Player", &playerSetting::Player)
      .Field("PlayerBody", &playerSetting::PlayerBody)
      .Field("Bikini", &playerSetting::Bikini)
      .Field("playerTexture", &playerSetting::playerTexture)
      .Field("HairTextures", &playerSetting::HairTextures)
      .Field("BikiniTextures", &playerSetting::BikiniTextures)
      .Field("Hats", &playerSetting::Hats)
      .Field("Glasses", &playerSetting::Glasses)
      .Field("prices", &playerSetting::prices)
      .Field("HatsPrices", &playerSetting::HatsPrices)
      .Field("GlassesPrices", &playerSetting::GlassesPrices);
}

void InAppPlyersData::Describe(ClassBuilder<InAppPlyersData>& b) {
  b.Field("playerData", &InAppPlyersData::playerData);
}

// The selection indices are exposed along with the scene references, but Start sets them back to
// 0. The subscription id and the last balance shown are left out, as they belong to the running
// object alone.
void inappurchase::Describe(ClassBuilder<inappurchase>& b) {
  b.Field("buyy", &inappurchase::buyy)
      .Field("playbtn", &inappurchase::playbtn)
      .Field("BuyPnl", &inappurchase::BuyPnl)
      .Field("watchVideoPanel", &inappurchase::watchVideoPanel)
      .Field("popUpMsg", &inappurchase::popUpMsg)
      .Field("popUpText", &inappurchase::popUpText)
      .Field("ChooseGamePnl", &inappurchase::ChooseGamePnl)
      .Field("PlatefomAnimator", &inappurchase::PlatefomAnimator)
      .Field("scoretxt", &inappurchase::scoretxt)
      .Field("Playerprice", &inappurchase::Playerprice)
      .Field("nameInInApp", &inappurchase::nameInInApp)
      .Field("playerData", &inappurchase::playerData)
      .Field("stage", &inappurchase::stage)
      .Field("characterTags", &inappurchase::characterTags)
      .Field("skinTags", &inappurchase::skinTags)
      .Field("hatTags", &inappurchase::hatTags)
      .Field("glassesTags", &inappurchase::glassesTags)
      .Field("shortText", &inappurchase::shortText)
      .Field("p", &inappurchase::p)
      .Field("textureNo", &inappurchase::textureNo)
      .Field("HatNo", &inappurchase::HatNo)
      .Field("GlassesNo", &inappurchase::GlassesNo)
      .Field("HatsSelected", &inappurchase::HatsSelected)
      .Field("GlassesSelected", &inappurchase::GlassesSelected)
      .Field("scorecount", &inappurchase::scorecount)
      .Field("adNo", &inappurchase::adNo);
  b.Message("ChoosePlayer", &inappurchase::ChoosePlayer)
      .Message("ChooseTexture", &inappurchase::ChooseTexture)
      .Message("ChooseHat", &inappurchase::ChooseHat)
      .Message("ChooseGlasses", &inappurchase::ChooseGlasses)
      .Message("openBuyPnl", &inappurchase::openBuyPnl)
      .Message("BuyLater", &inappurchase::BuyLater)
      .Message("openbuyy", &inappurchase::openbuyy)
      .Message("buy", &inappurchase::buy)
      .Message("getCoins", &inappurchase::getCoins)
      .Message("watchVideo", &inappurchase::watchVideo)
      .Message("NowatchVideo", &inappurchase::NowatchVideo)
      .Message("close", &inappurchase::close)
      .Message("ifVideoNotWatched", &inappurchase::ifVideoNotWatched)
      .Message("ifVideoWatched", &inappurchase::ifVideoWatched)
      .Message("ChooseGame", &inappurchase::ChooseGame)
      .Message("GoToFreeMode", &inappurchase::GoToFreeMode)
      .Message("GoToLevelSelection", &inappurchase::GoToLevelSelection)
      .Message("GotoHome", &inappurchase::GotoHome)
      .Message("play", &inappurchase::play);
}

inappurchase* inappurchase::ins(World& world) { return LatestInstance<inappurchase>::Get(world); }

// --- Opening, the balance and the video subscription ---------------------------------------------

void inappurchase::OnEnable() {
  // Zero means not subscribed. The test keeps a single subscription, so one watched video is not
  // granted twice.
  if (rewardSubscription_ == 0)
    rewardSubscription_ = RewardedVideoEvent::Of(world()).Subscribe([this] { ifVideoWatched(); });
  SetShown(stage, true);
}

void inappurchase::OnDisable() {
  // The handler captured `this`, so it has to be withdrawn when the shop goes away; clearing the
  // id lets the next OnEnable subscribe again.
  if (rewardSubscription_ != 0) RewardedVideoEvent::Of(world()).Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
  SetShown(stage, false);
}

void inappurchase::Start() {
  LatestInstance<inappurchase>::Set(world(), this);
  SetShown(playbtn, true);
  textureNo = 0;
  Settings settings = Settings::Of(world());
  SetText(nameInInApp, settings.Get(keys::PlayerName));
  SetShown(buyy, false);
  p = 0;
  ShowBalance();
  // A look reaches the quest only when it is chosen in this visit.
  settings.Set(keys::SetHat, 0);
  settings.Set(keys::SetTexture, 0);
  settings.Set(keys::SetGlasses, 0);
  textureNo = HatNo = GlassesNo = 0;
  // Every character starts hidden in the scene but the first; the shop shows the one in view.
  for (size_t i = 0; i < playerData.size(); ++i) SetShown(playerData[i].Player, i == 0);
  playerSetting* first = Character(0);
  // Everything below dereferences `first`, so an empty `playerData` ends the opening here. The
  // balance, the player's name and the selection keys are already set by then.
  if (!first) {
    log::Error("shop: no characters in playerData; the shop shows nothing to choose");
    return;
  }
  // Only entry 0 is switched on; the other hats and glasses keep the state the scene gave them.
  SetShown(At(first->Hats, 0, ObjectRef()), true);
  SetShown(At(first->Glasses, 0, ObjectRef()), true);
  DressSkin(*first, 0);
  // The opening looks are marked before ShowItemTags runs, so their tags read "Owned" instead of a
  // price.
  MarkOwned(At(first->playerTexture, 0, AssetRef()).name);
  MarkOwned(NameOf(At(first->Glasses, 0, ObjectRef())));
  MarkOwned(NameOf(At(first->Hats, 0, ObjectRef())));
  ShowPrice(first->prices, 0);
  ShowItemTags();
}

// Polled, so coins added by other code show up here too.
void inappurchase::Update() { ShowBalance(); }

void inappurchase::ShowBalance() {
  const int64_t coins = Coins(world());
  // Refreshed even when the label is not, because openbuyy compares prices with it.
  scorecount = ClampToInt(coins);
  // `shownBalance_` starts at -1, so a first balance of 0 still reaches the label.
  if (coins == shownBalance_ && scoretxt) return;
  shownBalance_ = coins;
  SetText(scoretxt, std::to_string(coins));
}

// --- Choosing ------------------------------------------------------------------------------------

void inappurchase::ChoosePlayer(int32_t x) {
  // Character logs a bad index; leaving here keeps the swap routine from hiding the current model
  // with nothing to replace it.
  playerSetting* character = Character(x);
  if (!character) return;
  if (Animator* platform = PlatefomAnimator.Get()) platform->Play(kPlatformMove);
  // `p` still names the old character until the routine's first wait (0.3 s) is over, so the lines
  // below work from `character` and not from `Character(p)`.
  StartRoutine(change(false, x));
  ShowPrice(character->prices, 0);
  // A character has no ownership key of its own: the name of its skin 0 stands for it, so its tag
  // and its first skin's tag change together.
  const std::string skin0 = At(character->playerTexture, 0, AssetRef()).name;
  if (!Owned(skin0)) MarkOwned(skin0);
  ShowOwnership(skin0);
  // This pass still lists the old character's skins, hats and glasses; `change` calls it again
  // once `p` has moved.
  ShowItemTags();
}

void inappurchase::ChooseTexture(int32_t x) {
  if (Animator* platform = PlatefomAnimator.Get()) platform->Play(kPlatformMove);
  StartRoutine(change(true, x));
  // With both flags down, PriceInView and buy fall through to their skin branch.
  GlassesSelected = false;
  HatsSelected = false;
  playerSetting* character = Character(p);
  if (!character) return;
  // Priced by `x`, since `textureNo` keeps the old skin until the routine's 0.4 s wait ends.
  ShowPrice(character->prices, x);
  const std::string skin = At(character->playerTexture, x, AssetRef()).name;
  if (!Owned(skin)) MarkOwned(skin);
  ShowOwnership(skin);
  // A skin outside the list has an empty name, which never counts as owned, so its index is not
  // stored for the quest.
  if (Owned(skin)) Settings::Of(world()).Set(keys::SetTexture, x);
  ShowItemTags();
}

void inappurchase::ChooseHat(int32_t x) {
  HatsSelected = true;
  GlassesSelected = false;
  playerSetting* character = Character(p);
  if (!character) return;
  // The old hat is hidden before `HatNo` changes, because that index is the only record of which
  // one is showing.
  SetShown(At(character->Hats, HatNo, ObjectRef()), false);
  HatNo = x;
  SetShown(At(character->Hats, HatNo, ObjectRef()), true);
  ShowPrice(character->HatsPrices, HatNo);
  const std::string hat = NameOf(At(character->Hats, HatNo, ObjectRef()));
  if (!Owned(hat)) MarkOwned(hat);
  // Hats and glasses do not go through ShowOwnership; their choice switches straight to Play.
  SetShown(buyy, false);
  SetShown(playbtn, true);
  Settings::Of(world()).Set(keys::SetHat, HatNo);
  ShowItemTags();
}

void inappurchase::ChooseGlasses(int32_t x) {
  // The two flags change together because PriceInView and buy test the hat first: a hat flag left
  // up would hide the glasses from both.
  GlassesSelected = true;
  HatsSelected = false;
  playerSetting* character = Character(p);
  if (!character) return;
  SetShown(At(character->Glasses, GlassesNo, ObjectRef()), false);
  GlassesNo = x;
  SetShown(At(character->Glasses, GlassesNo, ObjectRef()), true);
  ShowPrice(character->GlassesPrices, GlassesNo);
  const std::string glasses = NameOf(At(character->Glasses, GlassesNo, ObjectRef()));
  if (!Owned(glasses)) MarkOwned(glasses);
  SetShown(buyy, false);
  SetShown(playbtn, true);
  Settings::Of(world()).Set(keys::SetGlasses, GlassesNo);
  ShowItemTags();
}

// A skin change lands at 0.4 s and ends at 0.5 s. A character change hides the old model at 0.3 s,
// shows the new one at 0.5 s and ends at 0.6 s. Characters are looked up again after each wait, so
// no pointer is held across one.
Routine inappurchase::change(bool tex, int32_t x) {
  if (tex) {
    co_await WaitForSeconds{kSkinSwapDelay};
    textureNo = x;
    // `p` is read after the wait, so the skin goes to whichever character is in view at that
    // moment.
    if (playerSetting* character = Character(p)) DressSkin(*character, x);
    co_await WaitForSeconds{kSkinSwapSettle};
    co_return;
  }
  co_await WaitForSeconds{kCharacterHideDelay};
  // Must come before `p` moves, since `p` is what identifies the old model.
  if (playerSetting* old = Character(p)) SetShown(old->Player, false);
  // The new character starts in skin 0, matching the price and ownership ChoosePlayer has already
  // put up.
  textureNo = 0;
  p = x;
  ShowItemTags();
  co_await WaitForSeconds{kCharacterShowDelay};
  if (playerSetting* character = Character(x)) {
    SetShown(character->Player, true);
    SetMaterialTexture(character->PlayerBody, 0, At(character->playerTexture, 0, AssetRef()));
  }
  co_await WaitForSeconds{kCharacterSettle};
}

// Reads three parallel lists at the same index; a list that is too short yields an empty AssetRef
// without stopping the other two.
void inappurchase::DressSkin(const playerSetting& character, int32_t skin) {
  SetMaterialTexture(character.PlayerBody, 0, At(character.playerTexture, skin, AssetRef()));
  SetMaterialTexture(character.PlayerBody, 1, At(character.HairTextures, skin, AssetRef()));
  SetMaterialTexture(character.Bikini, 0, At(character.BikiniTextures, skin, AssetRef()));
}

// --- Buying --------------------------------------------------------------------------------------

int32_t inappurchase::PriceInView() const {
  // The range is tested here because Character is not const and logs an error for a bad index.
  if (p < 0 || static_cast<size_t>(p) >= playerData.size()) return 0;
  const playerSetting& character = playerData[static_cast<size_t>(p)];
  // Hat, then glasses, then skin: buy uses the same order, so the price openbuyy tests is the one
  // charged. With the hat flag up, `HatNo` 2 and hat prices 0, 500 and 800, the result is 800; a
  // missing entry costs 0.
  if (HatsSelected) return At(character.HatsPrices, HatNo, 0);
  if (GlassesSelected) return At(character.GlassesPrices, GlassesNo, 0);
  return At(character.prices, textureNo, 0);
}

void inappurchase::openBuyPnl() { SetShown(BuyPnl, true); }

void inappurchase::BuyLater() {
  SetShown(BuyPnl, false);
  SetShown(buyy, true);
}

void inappurchase::openbuyy() {
  const int32_t price = PriceInView();
  // An equal balance is enough: 500 coins buy an item priced at 500, while 499 bring up the video
  // offer.
  if (scorecount >= price) {
    buy();
    return;
  }
  SetText(shortText, "Not enough coins: this costs " + std::to_string(price) + ", you have " +
                         std::to_string(scorecount) + ".");
  SetShown(watchVideoPanel, true);
  SetShown(BuyPnl, false);
}

void inappurchase::buy() {
  SetShown(playbtn, true);
  SetShown(buyy, false);
  SetShown(BuyPnl, false);
  playerSetting* character = Character(p);
  if (!character) return;
  Settings settings = Settings::Of(world());
  // Charges whichever item the branches below settle on. The price is widened to 64 bits before
  // its sign flips, so the negation cannot overflow. When AddCoins returns false the purchase
  // still stands and only a warning is logged.
  auto pay = [&](int32_t price) {
    scorecount -= price;
    if (!AddCoins(world(), -static_cast<int64_t>(price))) log::Warning("shop: the payment is not saved");
  };
  if (HatsSelected) {
    const std::string hat = NameOf(At(character->Hats, HatNo, ObjectRef()));
    MarkOwned(hat);
    pay(At(character->HatsPrices, HatNo, 0));
    settings.Set(keys::SetHat, HatNo);
    log::Info("hat --> " + hat);
  } else if (GlassesSelected) {
    const std::string glasses = NameOf(At(character->Glasses, GlassesNo, ObjectRef()));
    MarkOwned(glasses);
    pay(At(character->GlassesPrices, GlassesNo, 0));
    settings.Set(keys::SetGlasses, GlassesNo);
    log::Info("Glasses --> " + glasses);
  } else {
    MarkOwned(At(character->playerTexture, textureNo, AssetRef()).name);
    pay(At(character->prices, textureNo, 0));
    settings.Set(keys::SetTexture, textureNo);
    // Only the skin branch records the character as well; buying a hat or glasses leaves PlayerNo
    // as it was.
    settings.Set(keys::PlayerNo, p);
  }
  // Reads the balance back from the coin store, replacing the local subtraction in `scorecount`.
  ShowBalance();
  ShowItemTags();
}

// --- Videos --------------------------------------------------------------------------------------

void inappurchase::getCoins() { SetShown(watchVideoPanel, true); }

void inappurchase::watchVideo(int32_t x) {
  // The reward event carries no argument, so the purpose is stored before the video is requested,
  // for ifVideoWatched to read.
  adNo = x;
  SetShown(watchVideoPanel, false);
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowRewardedAds(kRewardedSlot);
  else log::Warning("shop: no ad mediation controller; no video is shown");
}

void inappurchase::NowatchVideo() {
  SetShown(watchVideoPanel, false);
  SetShown(buyy, true);
  SetShown(playbtn, false);
}

void inappurchase::close() {
  // Sets the same buttons as NowatchVideo but leaves the video panel as it is.
  SetShown(buyy, true);
  SetShown(playbtn, false);
}

void inappurchase::ifVideoNotWatched() { close(); }

void inappurchase::ifVideoWatched() {
  // A value other than the two constants, such as the initial 0, grants nothing.
  if (adNo == kVideoForFreeMode) {
    StopAllRoutines();  // the pop-up's timer (and a swap in progress, as the shop always did)
    Settings settings = Settings::Of(world());
    // Stored before ShowFreeModeCount, which reads the key again: a count of 2 becomes 3 and the
    // label says "3 / 5".
    settings.Set(keys::Ads, settings.Get(keys::Ads) + 1);
    ShowFreeModeCount();
    // StopAllRoutines has also ended msgController before its own hiding step, so the message is
    // taken down here.
    SetShown(popUpMsg, false);
  } else if (adNo == kVideoForCoins) {
    SetShown(watchVideoPanel, false);
    scorecount += kVideoCoins;
    if (!AddCoins(world(), kVideoCoins)) log::Warning("shop: the video's coins wait for the coin store");
    ShowBalance();
  }
}

// --- Game mode and leaving -----------------------------------------------------------------------

void inappurchase::ChooseGame() { SetShown(ChooseGamePnl, true); }

void inappurchase::GoToFreeMode(int32_t x) {
  Settings settings = Settings::Of(world());
  if (x == 0) {
    // Clears a 1 left by an earlier free-mode choice before moving on to the level grid.
    settings.Set(keys::FreeMode, 0);
    GoToLevelSelection();
    return;
  }
  // At 4 videos the player gets the message with "4 / 5" and stays in the shop; at 5 the mode is
  // recorded and the scene changes.
  if (settings.Get(keys::Ads) != kFreeModeVideos) {
    StartRoutine(msgController());
    return;
  }
  settings.Set(keys::FreeMode, 1);
  world().LoadScene(scenes::Loading);
}

Routine inappurchase::msgController() {
  // A repeated press while the message is up ends after 0.1 s without touching it, so the first
  // routine's 4 s timer still decides when it goes.
  if (IsShown(popUpMsg)) {
    co_await WaitForSeconds{kPopUpBusyWait};
    co_return;
  }
  SetShown(popUpMsg, true);
  ShowFreeModeCount();
  co_await WaitForSeconds{kPopUpSeconds};
  SetShown(popUpMsg, false);
}

void inappurchase::ShowFreeModeCount() {
  SetText(popUpText, std::to_string(Settings::Of(world()).Get(keys::Ads)) + " / " + std::to_string(kFreeModeVideos));
}

void inappurchase::GoToLevelSelection() { world().LoadScene(scenes::LevelSelection); }
void inappurchase::GotoHome() { world().LoadScene(scenes::MainMenu); }
// Loads the same scene as the free mode does, but leaves the FreeMode setting untouched.
void inappurchase::play() { world().LoadScene(scenes::Loading); }

// --- Helpers -------------------------------------------------------------------------------------

playerSetting* inappurchase::Character(int32_t index) {
  // The pointer leads into `playerData` and holds only until that vector is resized. Callers must
  // be ready for null.
  if (index >= 0 && static_cast<size_t>(index) < playerData.size()) return &playerData[static_cast<size_t>(index)];
  log::Error("shop: no character " + std::to_string(index) + " (the scene has " + std::to_string(playerData.size()) + ")");
  return nullptr;
}

bool inappurchase::Owned(const std::string& itemName) const {
  // Testing for an empty name first keeps nameless items from sharing one settings key. Only a
  // stored value of exactly 1 counts as owned.
  return !itemName.empty() && Settings::Of(world()).Get(keys::ItemOwned(itemName)) == 1;
}

void inappurchase::MarkOwned(const std::string& itemName) {
  if (itemName.empty()) {
    log::Warning("shop: an item without a name cannot be owned");
    return;
  }
  Settings::Of(world()).Set(keys::ItemOwned(itemName), 1);
}

void inappurchase::ShowOwnership(const std::string& itemName) {
  // An empty name counts as 0 without a settings lookup, so an index outside the list ends with
  // Buy shown and Play hidden.
  const int32_t owned = itemName.empty() ? 0 : Settings::Of(world()).Get(keys::ItemOwned(itemName));
  if (owned == 0) {
    SetShown(buyy, true);
    SetShown(playbtn, false);
  } else if (owned == 1) {
    SetShown(buyy, false);
    SetShown(playbtn, true);
  }
}

void inappurchase::ShowPrice(const std::vector<int32_t>& prices, int32_t index) {
  // A missing entry shows 0, the same figure PriceInView would give.
  SetText(Playerprice, std::to_string(At(prices, index, 0)));
}

void inappurchase::ShowItemTags() {
  // Labels left empty in the scene are skipped. An item without a name is never owned, so its tag
  // shows a price.
  auto tag = [&](const Ref<Text>& text, const std::string& itemName, int32_t price) {
    if (text) text->SetText(Owned(itemName) ? std::string(kOwnedTag) : std::to_string(price));
  };
  // Stops at the shorter list because `playerData` is indexed directly here.
  for (size_t i = 0; i < characterTags.size() && i < playerData.size(); ++i)
    tag(characterTags[i], At(playerData[i].playerTexture, 0, AssetRef()).name, At(playerData[i].prices, 0, 0));
  if (p < 0 || static_cast<size_t>(p) >= playerData.size()) return;
  const playerSetting& c = playerData[static_cast<size_t>(p)];
  // Runs over the tags, not the skins: with 5 tags and 3 named skins and prices, the last two get
  // an empty name and price 0 from At and read "0". The hat and glasses loops work the same way.
  for (size_t i = 0; i < skinTags.size(); ++i) {
    const auto n = static_cast<int32_t>(i);
    tag(skinTags[i], At(c.playerTexture, n, AssetRef()).name, At(c.prices, n, 0));
  }
  for (size_t i = 0; i < hatTags.size(); ++i) {
    const auto n = static_cast<int32_t>(i);
    tag(hatTags[i], NameOf(At(c.Hats, n, ObjectRef())), At(c.HatsPrices, n, 0));
  }
  for (size_t i = 0; i < glassesTags.size(); ++i) {
    const auto n = static_cast<int32_t>(i);
    tag(glassesTags[i], NameOf(At(c.Glasses, n, ObjectRef())), At(c.GlassesPrices, n, 0));
  }
}

}  // namespace tf::game
