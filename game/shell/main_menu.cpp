#include "game/shell/main_menu.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/platform/quit_request.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "game/shell/scene_names.h"
#include "game/shell/player_settings.h"
#include "game/shell/settings_keys.h"
#include "game/shell/store_links.h"
#include "game/util/latest_instance.h"
#include "game/util/ui_glue.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(MainMenu);
TF_REGISTER_COMPONENT(gameStartPoint);
TF_REGISTER_COMPONENT(privacy);

namespace {
void ShowSprite(const Ref<Button>& button, const std::vector<AssetRef>& sprites, size_t index) {
  if (!button || index >= sprites.size()) return;
  if (Image* picture = button->Target()) picture->SetSprite(sprites[index].name);
}
}  // namespace

// --- MainMenu ----------------------------------------------------------------------------------

void MainMenu::Describe(ClassBuilder<MainMenu>& b) {
  b.Field("MainPanel", &MainMenu::MainPanel)
      .Field("Rate", &MainMenu::Rate)
      .Field("Exit", &MainMenu::Exit)
      .Field("ChoosePlayerPnl", &MainMenu::ChoosePlayerPnl)
      .Field("chooseGame", &MainMenu::chooseGame)
      .Field("languagePnl", &MainMenu::languagePnl)
      .Field("getBonusPnl", &MainMenu::getBonusPnl)
      .Field("NamePnl", &MainMenu::NamePnl)
      .Field("PlayerName", &MainMenu::PlayerName)
      .Field("PlayerNameInApp", &MainMenu::PlayerNameInApp)
      .Field("PlayerNameOnMenu", &MainMenu::PlayerNameOnMenu)
      .Field("ScoreText", &MainMenu::ScoreText)
      .Field("SelectGameBtn", &MainMenu::SelectGameBtn)
      .Field("playerImage", &MainMenu::playerImage)
      .Field("volumeBtn", &MainMenu::volumeBtn)
      .Field("volImg", &MainMenu::volImg);
  b.Message("play", &MainMenu::play)
      .Message("ExitWindow", &MainMenu::ExitWindow)
      .Message("Exityes", &MainMenu::Exityes)
      .Message("ExitNo", &MainMenu::ExitNo)
      .Message("RateNow", &MainMenu::RateNow)
      .Message("Ratelater", &MainMenu::Ratelater)
      .Message("moregames", &MainMenu::moregames)
      .Message("triggerAudio", &MainMenu::triggerAudio)
      .Message("ChoosePlayer1", &MainMenu::ChoosePlayer1)
      .Message("ChoosePlayer2", &MainMenu::ChoosePlayer2)
      .Message("ChoosePlayer3", &MainMenu::ChoosePlayer3)
      .Message("PlayGame", &MainMenu::PlayGame)
      .Message("PlayFreeMode", &MainMenu::PlayFreeMode)
      .Message("YesToBonus", &MainMenu::YesToBonus)
      .Message("NoToBonus", &MainMenu::NoToBonus)
      .Message("ExitPnl", &MainMenu::ExitPnl)
      .Message("PlayInCity", &MainMenu::PlayInCity)
      .Message("playDemo", &MainMenu::playDemo)
      .Message("ChangeName", &MainMenu::ChangeName)
      .Message("SaveName", &MainMenu::SaveName)
      .Message("GoToLevelSelection", &MainMenu::GoToLevelSelection)
      .Message("WatchVideoForCoins", &MainMenu::WatchVideoForCoins)
      .Message("getReward", &MainMenu::getReward);
}

MainMenu* MainMenu::instance(World& world) { return LatestInstance<MainMenu>::Get(world); }

void MainMenu::Awake() {
  // A second menu while the first still lives leaves everything to the first.
  if (MainMenu* other = instance(world()); other && other != this) return;
  LatestInstance<MainMenu>::Set(world(), this);
  registered_ = true;
  Settings::Of(world()).Set(keys::Demo, 0);
  // The desktop window is always landscape, so the phone's orientation lock has nothing to do.
  world().time().SetTimeScale(1);
  start = world().FindObjectOfType<gameStartPoint>(true);
}

void MainMenu::OnEnable() {
  if (rewardSubscription_ == 0)
    rewardSubscription_ = RewardedVideoEvent::Of(world()).Subscribe([this] { getReward(); });
}

void MainMenu::OnDisable() {
  if (rewardSubscription_ != 0) RewardedVideoEvent::Of(world()).Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
}

void MainMenu::Start() {
  ShowCoins();
  ShowVolume();
  Settings settings = Settings::Of(world());
  const std::string name = settings.Get(keys::PlayerName);
  SetText(PlayerNameInApp, name);
  if (!name.empty()) SetText(PlayerNameOnMenu, name);
  if (languagePnl && settings.Get(keys::Lang) != 1) {
    SetShown(languagePnl, true);
    settings.Set(keys::Lang, 1);
  }
  // A first run asks for the name before anything else on the menu; the consent and the language
  // panel, drawn above it, come first.
  if (settings.Get(keys::Started) == 0 && name.empty()) {
    ChangeName();
    // Presses on the panels above would take the focus away again; it comes when they are gone.
    if (InputField* field = PlayerName.Get()) field->DeactivateInputField();
    focusNameWhenUncovered_ = true;
  }
}

bool MainMenu::Typing() const {
  const InputField* field = PlayerName.Get();
  return field && field->isFocused();
}

void MainMenu::Update() {
  if (focusNameWhenUncovered_ && Settings::Of(world()).Get(keys::Policy) != 1 && !IsShown(languagePnl)) {
    focusNameWhenUncovered_ = false;
    if (InputField* field = PlayerName.Get(); field && IsShown(NamePnl)) field->ActivateInputField();
  }
  // The field ends its editing on the key's press, which may come before or after this update, so
  // the press counts as typing when the field had the focus at the end of the last frame too.
  if (touch::TouchInput::GetKeyDown(world(), Key::Escape)) escapeEndsTyping_ = typingAtFrameEnd_ || Typing();
  if (!touch::TouchInput::GetKeyUp(world(), Key::Escape)) return;
  if (escapeEndsTyping_) {
    escapeEndsTyping_ = false;
    return;
  }
  // The consent has its own way out, and the shop panel hides the menu and its question.
  if (Settings::Of(world()).Get(keys::Policy) == 1) return;
  if (const gameStartPoint* panels = start.Get(); panels && !IsShown(panels->MainMenu)) return;
  if (IsShown(Exit)) ExitNo();
  else ExitWindow();
}

void MainMenu::LateUpdate() { typingAtFrameEnd_ = Typing(); }

void MainMenu::ExitWindow() {
  // The question stands alone: the pickers and the name panel would show around its edges.
  for (ObjectRef* panel : {&MainPanel, &ChoosePlayerPnl, &chooseGame, &NamePnl, &Rate, &getBonusPnl})
    SetShown(*panel, false);
  if (InputField* field = PlayerName.Get()) field->DeactivateInputField();
  SetShown(Exit, true);
}

void MainMenu::ExitNo() {
  SetShown(MainPanel, true);
  SetShown(Exit, false);
}

void MainMenu::Exityes() { platform::RequestQuit(world()); }

void MainMenu::play() {
  SetShown(Rate, false);
  SetShown(Exit, false);
  SetShown(MainPanel, false);
  SetShown(ChoosePlayerPnl, true);
}

void MainMenu::ChoosePlayer(int32_t index) {
  Settings::Of(world()).Set(keys::Player, index);
  ShowSprite(SelectGameBtn, playerImage, static_cast<size_t>(index));
  SetShown(ChoosePlayerPnl, false);
  SetShown(chooseGame, true);
}

void MainMenu::OpenShop() {
  if (gameStartPoint* panels = start.Get()) panels->gotoInApp();
  else log::Warning("MainMenu: no gameStartPoint in the scene; the shop panel cannot open");
}

void MainMenu::PlayGame() { OpenShop(); }
void MainMenu::PlayFreeMode() { OpenShop(); }

void MainMenu::YesToBonus() {
  OpenShop();
  SetShown(getBonusPnl, false);
}
void MainMenu::NoToBonus() { YesToBonus(); }

void MainMenu::ExitPnl() {
  SetShown(getBonusPnl, false);
  SetShown(MainPanel, true);
}

void MainMenu::PlayInCity(int32_t Go) {
  const bool city = Go != 0;
  Settings settings = Settings::Of(world());
  settings.Set(keys::Scene, city ? 1 : 0);
  // The first dive into the jungle passes the shop, to dress the creature; its play button leads
  // on to the level grid.
  if (!city && settings.Get(keys::Started) == 0) {
    settings.Set(keys::Started, 1);
    OpenShop();
    return;
  }
  world().LoadScene(city ? scenes::CityLevelSelection : scenes::JungleLevelSelection);
}

void MainMenu::playDemo() {
  Settings settings = Settings::Of(world());
  settings.Set(keys::Demo, 1);
  settings.Set(keys::Player, 0);
  settings.Set(keys::SetTexture, 0);
  world().LoadScene(scenes::Loading);
}

void MainMenu::ChangeName() {
  // The main panel reaches out past the name panel's edges; it comes back when the name is saved.
  SetShown(MainPanel, false);
  SetShown(NamePnl, true);
  if (InputField* field = PlayerName.Get()) {
    field->SetText(Settings::Of(world()).Get(keys::PlayerName));
    field->ActivateInputField();
  }
}

void MainMenu::SaveName() {
  InputField* field = PlayerName.Get();
  if (!field) {
    log::Warning("MainMenu: no PlayerName field; the name is not saved");
    return;
  }
  const std::string name = field->text();
  Settings settings = Settings::Of(world());
  settings.Set(keys::PlayerName, name);
  SetText(PlayerNameInApp, name);
  SetText(PlayerNameOnMenu, name);
  field->DeactivateInputField();
  SetShown(NamePnl, false);
  // A first run goes on to the character picker; later names only close the panel.
  if (settings.Get(keys::Started) == 0) play();
  else SetShown(MainPanel, true);
}

void MainMenu::GoToLevelSelection() { world().LoadScene(scenes::LevelSelection); }

void MainMenu::RateNow() {
  platform::OpenUrl(StorePageAddress(Settings::Of(world())));
  SetShown(MainPanel, true);
  SetShown(Rate, false);
}

void MainMenu::Ratelater() {
  SetShown(Rate, false);
  SetShown(MainPanel, true);
}

void MainMenu::moregames() { platform::OpenUrl(DeveloperPageAddress(Settings::Of(world()))); }

void MainMenu::triggerAudio() {
  // Sound off silences everything over the stored master volume; on brings that volume back.
  SoundSwitch& sound = world().State<SoundSwitch>();
  sound.off = !sound.off;
  ApplyVolumes(world());
  ShowVolume();
}

void MainMenu::ShowVolume() {
  ShowSprite(volumeBtn, volImg, world().State<SoundSwitch>().off ? 0 : 1);
}

void MainMenu::ShowCoins() { SetText(ScoreText, std::to_string(Coins(world()))); }

void MainMenu::WatchVideoForCoins() {
  videoRequested_ = true;
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowRewardedAds(kRewardedSlot);
  else log::Warning("MainMenu: no ad mediation controller; the rewarded video is skipped");
}

void MainMenu::getReward() {
  if (!videoRequested_) return;  // another screen's video
  videoRequested_ = false;
  if (!AddCoins(world(), kVideoCoins)) log::Warning("MainMenu: the video's coins wait for the coin store");
  ShowCoins();
}

// --- gameStartPoint ----------------------------------------------------------------------------

void gameStartPoint::Describe(ClassBuilder<gameStartPoint>& b) {
  b.Field("MainMenu", &gameStartPoint::MainMenu).Field("InApp", &gameStartPoint::InApp);
  b.Message("gotoInApp", &gameStartPoint::gotoInApp).Message("gotoMainMenu", &gameStartPoint::gotoMainMenu);
}

void gameStartPoint::Start() { gotoMainMenu(); }

void gameStartPoint::gotoInApp() {
  SetShown(MainMenu, false);
  SetShown(InApp, true);
}

void gameStartPoint::gotoMainMenu() {
  SetShown(InApp, false);
  SetShown(MainMenu, true);
}

// --- privacy -----------------------------------------------------------------------------------

void privacy::Describe(ClassBuilder<privacy>& b) {
  b.Field("priv_Policy", &privacy::priv_Policy);
  b.Message("link", &privacy::link).Message("Agree", &privacy::Agree).Message("Exit", &privacy::Exit);
}

void privacy::Start() { SetShown(priv_Policy, Settings::Of(world()).Get(keys::Policy) == 1); }

void privacy::link() { platform::OpenUrl(Settings::Of(world()).Get(keys::PrivacyPolicyAddress)); }

void privacy::Agree() {
  Settings::Of(world()).Set(keys::Policy, keys::PolicyAgreed);
  SetShown(priv_Policy, false);
}

void privacy::Exit() { platform::RequestQuit(world()); }

}  // namespace tf::game
