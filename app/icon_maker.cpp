// tidefang-icons: draws the desktop icons from the player's creature model, on the CPU, so a build
// needs no display. Usage: tidefang-icons CONTENT_DIR OUT_DIR SIZE... ; writes OUT_DIR/<size>.png.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/bitmap.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"

namespace {

constexpr const char* kIconModel = "player_shark";
// Drawn this many times larger, then averaged down: smooth edges at every size.
constexpr int kSupersample = 4;

// A three-quarter view from the front left, a little from above: the head, jaw and fins show.
tf::PictureSetup IconShot() {
  tf::PictureSetup shot;
  shot.yaw = -50;
  shot.pitch = 14;
  shot.margin = 0.03f;
  return shot;
}

// Averages each block of `factor` x `factor` pixels, weighting colour by coverage.
tf::Bitmap Downsample(const tf::Bitmap& big, int factor) {
  tf::Bitmap small(big.width / factor, big.height / factor, {0, 0, 0, 0});
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const tf::Color c = big.GetPixel(x * factor + dx, y * factor + dy);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      const float n = static_cast<float>(factor * factor);
      small.SetPixel(x, y, a > 0 ? tf::Color{r / a, g / a, b / a, a / n} : tf::Color{0, 0, 0, 0});
    }
  return small;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s CONTENT_DIR OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path content = argv[1], out = argv[2];
  tf::log::SetMinimumLevel(tf::LogLevel::Warning);
  tf::World world(1);
  tf::SceneLoader loader(world, content);
  world.SetSceneSource(&loader);
  world.State<tf::TextureLibrary>().SetContentRoot(content);
  auto& render = world.AddSystem<tf::RenderSystem>(std::make_unique<tf::SoftwareRenderer>());
  auto& soft = static_cast<tf::SoftwareRenderer&>(render.renderer());
  tf::GameObject* model = loader.Template(world, kIconModel);
  if (!model) {
    std::fprintf(stderr, "tidefang-icons: no template '%s' in %s\n", kIconModel, content.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size * kSupersample > tf::RenderSystem::kMaxPictureSize) {
      std::fprintf(stderr, "tidefang-icons: size '%s' is outside 8..%d\n", argv[i],
                   tf::RenderSystem::kMaxPictureSize / kSupersample);
      return 2;
    }
    const int big = size * kSupersample;
    if (!render.RenderToTexture(world, *model, IconShot(), {big, big}, "icon")) return 1;
    const std::filesystem::path file = out / (std::to_string(size) + ".png");
    if (!tf::SavePng(Downsample(soft.picture(), kSupersample), file)) return 1;
  }
  return 0;
}
