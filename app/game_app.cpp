#include "app/game_app.h"

#include "app/user_folders.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "app/analytics_dump.h"
#include "app/demo_behaviours.h"
#include "app/user_folders.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_recording.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/input/input_system.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/curl_web_client.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/display_control.h"
#include "engine/platform/open_url.h"
#include "engine/platform/quit_request.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/bitmap.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_dump.h"
#include "engine/ui/ui_press.h"
#include "engine/ui/ui_draw_system.h"
#include "game/analytics/analytics_upload.h"
#include "game/combat/hits_landed.h"
#include "game/quest/autoplay_bot.h"
#include "game/shell/level_manger.h"
#include "game/shell/player_settings.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"
#include "packages/adnet/ad_network_simulator.h"
#include "packages/analytics/analytics_client.h"
#include "packages/analytics/event_queue.h"
#include "packages/analytics/event_uploader.h"
#include "packages/coinstore/coin_store.h"

namespace tf::app {
namespace {

constexpr float kDefaultFrameTime = 1.0f / 60.0f;
// The longest frame the window loop hands the world, so a stall (a dragged window) is one slow
// frame rather than a jump.
constexpr float kLongestWindowFrame = 0.1f;

std::filesystem::path ContentRoot(const Options& o) {
  return o.contentDir.empty() ? DefaultContentRoot() : std::filesystem::path(o.contentDir);
}

int CheckContent(const Options& options) {
  World world(options.seed);
  SceneLoader loader(world, ContentRoot(options));
  world.SetSceneSource(&loader);
  for (std::string_view demo : kEngineDemoScenes) loader.AddUnlistedScene(std::string(demo));
  const int errors = loader.CheckAll();
  std::printf("content check: %zu scenes, %d error%s\n", loader.sceneNames().size(), errors, errors == 1 ? "" : "s");
  return errors == 0 ? 0 : 1;
}

// 0 when `level` is one of the progress manager's levels; else the exit code, after saying why.
int CheckLevelNumber(World& world, int level) {
  const game::LevelManger* progress = game::LevelManger::ins(world);
  if (!progress) {
    std::fprintf(stderr, "tidefang: scene '%s' has no progress manager; cannot choose a level\n",
                 std::string(game::scenes::LevelSelection).c_str());
    return 1;
  }
  if (level <= progress->TotalLevels) return 0;
  if (progress->TotalLevels < 1) {
    std::fprintf(stderr, "tidefang: the progress manager lists no levels; cannot choose level %d\n", level);
    return 1;
  }
  std::fprintf(stderr, "tidefang: --level must be between 1 and %d; there is no level %d\n",
               static_cast<int>(progress->TotalLevels), level);
  return kRefusedOptionExitCode;
}

/// Everything one run of the game owns, in the order it must be torn down (world first).
struct Services {
  // The upload's retry jitter is seeded per device, not by --seed, so that players' devices do
  // not retry in step; nothing the game does depends on it.
  Services() : uploader(uploadQueue, {}, std::random_device{}()) {}
  SettingsStore settings;
  CoinStore coins;
  analytics::EventQueue uploadQueue;  // before the client and the uploader that use it
  analytics::EventUploader uploader;
  analytics::AnalyticsClient analytics;
  DataFolder folder;
  std::optional<platform::CurlWebClient> web;  // made once the command line is known
};

float FixedFrameTime(const Options& o) { return o.fixedDt > 0 ? o.fixedDt : kDefaultFrameTime; }

int RunHeadless(World& world, const Options& options, const InputReplayer* replay) {
  const float dt = FixedFrameTime(options);
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (replay && replay->done()) break;
    world.Step(dt);
    if (platform::QuitRequested(world)) break;
  }
  log::Info("headless run ended after " + std::to_string(world.time().frameCount()) + " frames, " +
            std::to_string(world.time().time()) + " s of game time");
  return 0;
}

// Frames run after the bot knows the outcome, so its last press (the success screen's "Next")
// goes through and the progress it leads to is saved.
constexpr int kFramesAfterOutcome = 30;

int RunAutoplay(World& world, const Options& options, game::AutoplayBot& bot, const InputReplayer* replay) {
  const float dt = options.fixedDt > 0 ? options.fixedDt : kDefaultFrameTime;
  using Outcome = game::AutoplayBot::Outcome;
  int after = 0;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    // After a script the bot plays on from where the file's input ends.
    if (!bot.enabled() && (!replay || replay->done())) {
      bot.SetEnabled(true);
      if (replay) log::Info("autoplay: the bot plays on from frame " + std::to_string(world.time().frameCount() + 1));
    }
    world.Step(dt);
    if (platform::QuitRequested(world)) break;
    if (bot.outcome() != Outcome::Playing && ++after >= kFramesAfterOutcome) break;
    if (world.time().time() > options.autoplaySeconds) break;
  }
  const char* result = bot.outcome() == Outcome::Success   ? "success"
                       : bot.outcome() == Outcome::Failure ? "failure"
                                                           : "unfinished";
  std::printf("outcome: %s, level %d, %d kill%s, %.1f s of game time, %lld frames\n", result, options.level > 0 ? options.level : 1,
              bot.kills(), bot.kills() == 1 ? "" : "s", static_cast<double>(world.time().time()),
              static_cast<long long>(world.time().frameCount()));
  std::fflush(stdout);
  return bot.outcome() == Outcome::Success ? 0 : 1;
}

}  // namespace

WindowOptions WindowOptionsFrom(SettingsStore& store, const Options& options) {
  const game::Settings settings(&store);
  WindowOptions w;
  w.fullscreen = options.fullscreen || (!options.windowed && settings.Get(game::keys::Fullscreen) != 0);
  w.vsync = settings.Get(game::keys::VSync) != 0;
  const int32_t cap = settings.Get(game::keys::FrameCap);
  if (cap == 0 || (cap >= kLowestFrameCap && cap <= kHighestFrameCap)) {
    w.frameCap = cap;
  } else {
    log::Warning("settings: FrameCap " + std::to_string(cap) + " is not 0 or " + std::to_string(kLowestFrameCap) +
                 " to " + std::to_string(kHighestFrameCap) + "; the window holds to " +
                 std::to_string(game::keys::FrameCap.fallback) + " frames a second");
    w.frameCap = game::keys::FrameCap.fallback;
  }
  return w;
}

namespace {

// The scene's render scale for a windowed run: the command line's, else full for a screenshot
// (a picture for review shows every pixel, however slow the machine), else the player's setting;
// 0 means chosen from the frame time.
float RunRenderScale(const Options& options, SettingsStore& settings) {
  if (options.renderScale >= 0) return options.renderScale;
  if (!options.screenshot.empty()) return 1;
  const float stored = game::Settings(&settings).Get(game::keys::RenderScale);
  if (stored == 0) return 0;
  if (!(stored >= kMinRenderScale && stored <= kMaxRenderScale)) {
    log::Warning("settings: RenderScale " + std::to_string(stored) + " is outside " + std::to_string(kMinRenderScale) +
                 " to 1; the scale is chosen from the frame time");
    return 0;
  }
  return stored;
}

// What --show-fps shows: frames and their mean time over about a second, with the render scale.
class FrameRateDisplay {
 public:
  void AddFrame(double seconds, float scale, Window& window) {
    frames_ += 1;
    elapsed_ += seconds;
    if (elapsed_ < 1.0) return;
    const double fps = frames_ / elapsed_;
    std::printf("fps %.1f (%.1f ms a frame), render scale %.1f\n", fps, 1000.0 * elapsed_ / frames_,
                static_cast<double>(scale));
    std::fflush(stdout);
    char title[64];
    std::snprintf(title, sizeof title, "Tidefang (%.0f fps)", fps);
    window.SetTitle(title);
    frames_ = 0;
    elapsed_ = 0;
  }

 private:
  double frames_ = 0;
  double elapsed_ = 0;
};

// Whether the frame about to run is the one a timed --screenshot asks for: the frames so far have
// reached --screenshot-at seconds of game time, or the player landed a hit in one of them.
bool ScreenshotMomentCame(World& world, const Options& options) {
  if (options.screenshotAt >= 0 && world.time().time() >= options.screenshotAt) return true;
  return options.screenshotOnHit && game::PlayerHits::Of(world).landed > 0;
}

// The window and renderer of a windowed run, as the game's settings screen changes them.
class WindowDisplayControl final : public DisplayControl {
 public:
  WindowDisplayControl(Window& window, GlRenderer& renderer, RenderScaleChooser& chooser, bool pauseOnFocusLoss)
      : window_(window), renderer_(renderer), chooser_(chooser), pauseOnFocusLoss_(pauseOnFocusLoss) {}
  void SetFullscreen(bool on) override { window_.SetFullscreen(on); }
  void SetVSync(bool on) override { window_.SetVSync(on); }
  void SetFrameCap(int framesPerSecond) override { window_.SetFrameCap(framesPerSecond); }
  void SetRenderScale(float scale) override {
    chooser_.SetFixedScale(scale);
    renderer_.SetRenderScale(chooser_.scale());
  }
  void SetPauseOnFocusLoss(bool on) override { pauseOnFocusLoss_ = on; }
  bool pauseOnFocusLoss() const { return pauseOnFocusLoss_; }

 private:
  Window& window_;
  GlRenderer& renderer_;
  RenderScaleChooser& chooser_;
  bool pauseOnFocusLoss_;
};

int RunWindowed(World& world, const Options& options, SettingsStore& settings, Window& window,
                const InputReplayer* replay) {
  platform::SetUrlOpener(platform::SdlOpenUrl);  // a person at the screen may follow links (headless runs only log them)
  std::string error;
  auto renderer = GlRenderer::Create(window, &error);
  if (!renderer) {
    std::fprintf(stderr, "tidefang: %s\n", error.c_str());
    return 1;
  }
  GlRenderer& gl = *renderer;
  world.AddSystem<RenderSystem>(std::move(renderer));
  world.AddSystem<UiDrawSystem>();
  // A software rasteriser's frame is mostly its pixels: unless the player fixed the scale, it is
  // chosen from what each frame costs (its wall time less the frame cap's wait).
  const float fixedScale = RunRenderScale(options, settings);
  RenderScaleChooser chooser;
  chooser.SetFixedScale(fixedScale);
  gl.SetRenderScale(chooser.scale());
  log::Info(fixedScale > 0 ? "render scale " + std::to_string(gl.renderScale()).substr(0, 3)
                           : std::string("render scale chosen from the frame time"));
  // The settings screen changes the window and the picture through this while the game runs.
  WindowDisplayControl display(window, gl, chooser, game::Settings(&settings).Get(game::keys::PauseOnFocusLoss) != 0);
  world.SetService<DisplayControl>(&display);
  struct Withdraw {
    World& world;
    ~Withdraw() { world.SetService<DisplayControl>(nullptr); }
  } withdrawDisplay{world};
  FrameRateDisplay fps;
  uint32_t loadsSeen = world.sceneLoadCount();
  PixelSize sizeSeen = window.drawableSize();
  InputSystem& input = InputSystem::Of(world);
  AudioSystem& audio = AudioSystem::Of(world);
  if (auto device = SdlAudioDevice::Open()) audio.UseDevice(std::move(device));
  else log::Warning("audio: no sound device; the game plays silently");
  // A person at the screen ends a played ad with its close button; headless runs end it by itself.
  adnet::AdNetworkSimulator::Of(world).SetClosesFinishedAds(false);

  // A run told how many frames to take or when to take its picture (a capture, a test) is
  // scripted: out of focus it goes on, since nobody is there to bring the window back and its
  // frames would run out paused.
  const bool scripted = options.frames >= 0 || !options.screenshot.empty();
  const bool timedShot = !options.screenshot.empty() && (options.screenshotAt >= 0 || options.screenshotOnHit);
  struct {
    bool requested = false, saved = false;
  } shot;
  uint64_t last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  // A replay takes no device input (the window keeps its own keys, such as closing) and plays on
  // out of focus; replays and recordings step at the fixed frame time so they match frame by frame.
  const bool fixedSteps = options.fixedDt > 0 || replay || !options.record.empty();
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (replay && replay->done()) break;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (window.HandleEvent(event)) {
        // A fullscreen key: the next start opens the window the same way (a run told how to
        // open it on the command line leaves the setting alone).
        if (!options.fullscreen && !options.windowed) game::Settings(&settings).Set(game::keys::Fullscreen, window.fullscreen() ? 1 : 0);
        continue;
      }
      if (!replay) input.HandleEvent(event);
    }
    if (window.quitRequested()) break;
    const PixelSize size = window.drawableSize();
    if (!replay) input.SetWindowSize(size.width, size.height);  // a replay keeps the recorded size
    input.ApplyCursorTo(window.sdlWindow());

    const uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
    last = now;
    if (fixedSteps) dt = FixedFrameTime(options);
    const bool paused = !replay && !scripted && display.pauseOnFocusLoss() && !window.focused();
    audio.SetMuted(paused);
    if (paused) {
      // Out of focus the world stands still; the time scale is left as the game set it.
      SDL_Delay(50);
      input.ReleaseAll();
      chooser.Reset();
      continue;
    }
    const bool lastFrame = options.frames >= 0 && frame + 1 == options.frames;
    const bool shootNow = timedShot ? !shot.requested && ScreenshotMomentCame(world, options) : lastFrame;
    if (shootNow && !options.screenshot.empty()) {
      shot.requested = true;
      RenderSystem::Of(world)->RequestCapture([&shot, &world, path = options.screenshot](const Bitmap& frameImage) {
        shot.saved = SavePng(frameImage, path);
        if (!shot.saved) {
          log::Error("cannot save the screenshot to " + path);
          return;
        }
        char when[128];
        const int n = std::snprintf(when, sizeof when, " (frame %lld, %.3f s of game time",
                                    static_cast<long long>(world.time().frameCount()), world.time().time());
        const game::PlayerHits& hits = game::PlayerHits::Of(world);
        if (hits.landed > 0 && n > 0 && static_cast<size_t>(n) < sizeof when)
          std::snprintf(when + n, sizeof when - static_cast<size_t>(n), "; the player's first hit at %.3f s", hits.firstAt);
        log::Info("screenshot saved to " + path + when + ")");
      });
    }
    world.Step(std::min(dt, kLongestWindowFrame));
    window.Present();
    const uint64_t done = SDL_GetPerformanceCounter();
    const double frameCost = static_cast<double>(done - now) / ticksPerSecond - window.lastCapWait();
    if (options.showFps) fps.AddFrame(static_cast<double>(done - now) / ticksPerSecond, gl.renderScale(), window);
    if (world.sceneLoadCount() != loadsSeen || size.width != sizeSeen.width || size.height != sizeSeen.height) {
      // The frames of a load or a resize say nothing about the frames to come.
      loadsSeen = world.sceneLoadCount();
      sizeSeen = size;
      chooser.Reset();
    } else if (!chooser.fixed()) {
      const float before = gl.renderScale();
      gl.SetRenderScale(chooser.AddFrame(static_cast<float>(frameCost)));
      if (gl.renderScale() != before)
        log::Info("render scale " + std::to_string(gl.renderScale()).substr(0, 3) + " (was " +
                  std::to_string(before).substr(0, 3) + ")");
    }
    if (platform::QuitRequested(world)) break;  // the game's own exit: the same teardown as closing the window
    if (timedShot && shot.requested) break;     // the moment's frame is drawn and saved: its run is done
  }
  if (!options.screenshot.empty() && !shot.saved) {
    const char* why = shot.requested         ? "the file cannot be written"
                      : timedShot            ? "the run ended before the screenshot's moment came"
                      : options.frames < 0   ? "--screenshot needs --frames"
                                             : "the run ended before its last frame";
    if (timedShot && !shot.requested) log::Error("the run ended before the screenshot's moment came; nothing was saved");
    std::fprintf(stderr, "tidefang: no screenshot was saved to %s (%s)\n", options.screenshot.c_str(), why);
    return 1;
  }
  return 0;
}

// The recording's start options replace the command line's, so the run starts as the recorded one.
void UseReplayStart(const ReplayHeader& h, Options& o) {
  o.seed = h.seed;
  o.fixedDt = h.fixedDt;
  o.scene = h.scene;
  o.engineDemo = h.engineDemo;
  o.level = h.level;
  o.skipTutorial = h.skipTutorial;
  log::Info("replay: seed " + std::to_string(h.seed) + ", frame time " + std::to_string(h.fixedDt) + " s" +
            (h.level > 0 ? ", level " + std::to_string(h.level) : "") + (h.scene.empty() ? "" : ", scene " + h.scene) +
            (h.engineDemo.empty() ? "" : ", engine demo " + h.engineDemo) + " from the recording");
}

ReplayHeader ReplayStartOf(const Options& o, int level) {
  ReplayHeader h;
  h.seed = o.seed;
  h.fixedDt = FixedFrameTime(o);
  h.scene = o.scene;
  h.engineDemo = o.engineDemo;
  h.level = level;
  h.skipTutorial = (o.autoplay && !o.fromMenu) || o.skipTutorial;
  return h;
}

std::optional<Vec2> FindScriptPressPoint(World& world, const ReplayStep& step, std::string* why) {
  GameObject* target = step.action == ReplayStep::Action::PressLabel ? FindButtonByLabel(world, step.text, why)
                                                                     : FindUiObject(world, step.text, why);
  return target ? UiPressPoint(*target, why) : std::nullopt;
}

// What a replay adds to the exit code: non-zero when a step failed or the run ended before the file.
int ReplayOutcome(const InputReplayer& replay, const World& world) {
  if (replay.failed()) return 1;  // logged with the line and frame
  if (!replay.done()) {
    log::Error("replay " + replay.file().source + " stopped at frame " + std::to_string(world.time().frameCount()) +
               " before its end at frame " + std::to_string(replay.file().lastFrame));
    return 1;
  }
  return 0;
}

bool WriteUiDump(World& world, const std::string& path) {
  const FileStatus status = WriteFileAtomic(path, DumpShownUi(world).dump(2) + "\n");
  if (!status) {
    log::Error("cannot write the UI dump to " + path + ": " + status.error);
    return false;
  }
  log::Info("UI dump written to " + path);
  return true;
}

}  // namespace

int Run(const Options& commandLine) {
  if (commandLine.checkContent) return CheckContent(commandLine);
  if (commandLine.analyticsDump) return DumpAnalytics(commandLine, std::cout, std::cerr);
  Options options = commandLine;
  std::optional<ReplayFile> replayFile;
  if (!options.replay.empty()) {
    replayFile = LoadReplay(options.replay);
    if (!replayFile->ok() && replayFile->errorLine == 0) {
      std::fprintf(stderr, "tidefang: replay %s: %s\n", options.replay.c_str(), replayFile->error.c_str());
      return 1;
    }
    if (replayFile->header) UseReplayStart(*replayFile->header, options);
  }

  const PreparedFolders folders = PrepareUserFolders(options);
  if (!folders.ok) {
    std::fprintf(stderr, "tidefang: %s\n", folders.error.c_str());
    return 2;
  }
  log::Info("data folder: " + folders.data.string());
  log::Info("config folder: " + folders.config.string());
  log::Info("cache folder: " + folders.cache.string());
  log::Info("content folder: " + ContentRoot(options).string());

  Services services;
  services.settings.Open(folders.SettingsFile());  // logs and falls back to memory on failure
  services.coins.Open(folders.data / "coins.db");
  services.analytics.OpenLog(folders.data);  // logs and keeps events in memory on failure
  services.uploadQueue.Open(folders.data / analytics::EventQueue::kFileName);  // the same
  services.analytics.SetUploadQueue(&services.uploadQueue);
  services.folder.path = folders.data;
  services.folder.cache = folders.cache;
  platform::WebClientOptions webOptions;
  if (options.offline) webOptions.forcedReachability = platform::NetworkReachability::NotReachable;
  services.web.emplace(std::move(webOptions));

  std::unique_ptr<Window> window;
  if (!options.headless) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "tidefang: cannot start the window system (%s); run with --headless\n", SDL_GetError());
      return 1;
    }
    // The player's own controller layouts, beside the settings, add to the ones SDL knows.
    InputSystem::AddControllerMappings(folders.config / kControllerMappingsFileName);
    std::string error;
    window = Window::Create(WindowOptionsFrom(services.settings, options), &error);
    if (!window) {
      std::fprintf(stderr, "tidefang: %s\n", error.c_str());
      SDL_Quit();
      return 1;
    }
  }

  int code = 0;
  InputRecorder recorder;  // outlives the world, whose input writes to it
  {
    World world(options.seed);
    world.time().SetFixedDeltaTime(options.fixedDt > 0 ? options.fixedDt : kDefaultFrameTime);
    world.SetService(&services.settings);
    world.SetService(&services.coins);
    world.SetService(&services.analytics);
    world.SetService(&services.folder);
    game::ApplyPlayerSettings(world);  // the volumes and the UI scale as the player left them
    platform::InstallWebClient(world, *services.web);
    world.AddSystem<game::AnalyticsUploadSystem>(services.uploader);
    SceneLoader loader(world, ContentRoot(options));
    world.SetSceneSource(&loader);
    world.State<TextureLibrary>().SetContentRoot(ContentRoot(options));
    adnet::AdNetworkSimulator::Of(world).UseSettingsFile(ContentRoot(options) / adnet::AdNetworkSimulator::kSettingsFileName);
    InstallPointerRouting(world);
    // The bot plays level 1 unless told otherwise; after a script it plays whatever the script
    // left running.
    const int level = options.autoplay && options.level <= 0 && options.replay.empty() ? 1 : options.level;
    // A bot from the menu chooses its level in the grid, as a person does; nothing is stored first.
    const int presetLevel = options.fromMenu ? 0 : level;
    // Input is recorded, or replayed, from before the first scene loads.
    if (!options.record.empty()) {
      std::string error;
      if (!recorder.Open(options.record, ReplayStartOf(options, presetLevel), &error)) {
        std::fprintf(stderr, "tidefang: --record: %s\n", error.c_str());
        return 1;
      }
      InputSystem::Of(world).SetRecorder(&recorder);
    }
    InputReplayer* replay = nullptr;
    if (replayFile) replay = &InputReplayer::Install(world, std::move(*replayFile), FindScriptPressPoint);
    // The engine demos are no part of the game's scene list; the one asked for joins it.
    if (!options.engineDemo.empty()) loader.AddUnlistedScene(options.engineDemo);
    if (!loader.LoadSceneList()) return 1;
    std::string first = !options.engineDemo.empty() ? options.engineDemo
                        : options.scene.empty()     ? loader.NameAt(0)
                                                    : options.scene;
    if (presetLevel > 0) {
      // The level grid's progress manager outlives its scene and records the stars of a won
      // quest, so it is set up first, as when a person picks the level there. It also knows how
      // many levels there are, so the number is checked before anything is stored.
      if (!world.LoadSceneNow(game::scenes::LevelSelection)) {
        std::fprintf(stderr, "tidefang: cannot load scene '%s'\n", std::string(game::scenes::LevelSelection).c_str());
        return 1;
      }
      if (const int code = CheckLevelNumber(world, presetLevel); code != 0) return code;
      // As a level button does: the level is stored for the quest controller, then the relay loads.
      game::Settings settings = game::Settings::Of(world);
      settings.Set(game::keys::CurrentLevel, presetLevel);
      settings.Set(game::keys::Complete, presetLevel);
      // The bot plays the quest itself, so the first-run tutorial is skipped (in its replays too).
      if (options.autoplay || options.skipTutorial) settings.Set(game::keys::Tutorial, 1);
      first = std::string(game::scenes::Loading);
    }
    // Free mode is the shop's choice, kept in the settings; this run borrows it and puts it back.
    const int32_t storedFreeMode = game::Settings::Of(world).Get(game::keys::FreeMode);
    if (options.freeMode) {
      game::Settings::Of(world).Set(game::keys::FreeMode, 1);
      if (options.scene.empty()) first = std::string(game::scenes::Loading);
    }
    if (!world.LoadSceneNow(first)) {
      std::fprintf(stderr, "tidefang: cannot load scene '%s'\n", first.c_str());
      if (options.freeMode) game::Settings::Of(world).Set(game::keys::FreeMode, storedFreeMode);
      return 1;
    }
    game::AutoplayBot* bot = nullptr;
    if (options.autoplay) {
      GameObject* player = world.CreateObject("Autoplay");
      world.DontDestroyOnLoad(player);
      bot = player->AddComponent<game::AutoplayBot>();
      bot->fromMenu = options.fromMenu;
      if (options.autoplayHuman) bot->PlayAsHuman(options.seed);
      bot->menuLevel = std::max(level, 1);
      // A script's input comes first; RunAutoplay hands over to the bot when it ends.
      if (replay) bot->SetEnabled(false);
      bot->onEvent = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
      };
    }
    if (window) code = RunWindowed(world, options, services.settings, *window, replay);
    else if (bot) code = RunAutoplay(world, options, *bot, replay);
    else code = RunHeadless(world, options, replay);
    if (replay && code == 0) code = ReplayOutcome(*replay, world);
    if (recorder.isOpen() && !recorder.Finish(world.time().frameCount()) && code == 0) code = 1;
    if (!options.dumpUi.empty() && !WriteUiDump(world, options.dumpUi) && code == 0) code = 1;
    if (options.freeMode) game::Settings::Of(world).Set(game::keys::FreeMode, storedFreeMode);
  }
  window.reset();
  if (!options.headless) SDL_Quit();
  // Last chance for coins still waiting for the database (a failed Close keeps them in the journal).
  services.coins.Close();
  return code;
}

}  // namespace tf::app
