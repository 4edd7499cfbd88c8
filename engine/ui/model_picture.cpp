/*
 * Settles, once at wake, which texture a picture name stands for and points an image at it. Awake
 * tries a texture already registered under the name, then a fresh render of the model, then the
 * image's current sprite. The outcome is registered in the world's texture library, so a later
 * component with the same name takes the first path.
 */
#include "engine/ui/model_picture.h"

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"

namespace tf {

TF_REGISTER_COMPONENT(ModelPicture);

void ModelPicture::Describe(ClassBuilder<ModelPicture>& b) {
  b.Field("model", &ModelPicture::model)
      .Field("picture", &ModelPicture::picture)
      .Field("image", &ModelPicture::image)
      .Field("size", &ModelPicture::size)
      .Field("shot", &ModelPicture::shot);
}

void ModelPicture::Awake() {
  Image* target = image ? image.Get() : gameObject().GetComponent<Image>();
  const std::string where = "ModelPicture on '" + gameObject().Path() + "'";
  if (picture.Empty()) {
    log::Error(where + ": no picture name; the image keeps its sprite");
    return;
  }
  TextureLibrary& textures = world().State<TextureLibrary>();
  if (textures.Has(picture.name)) {  // drawn on an earlier visit
    const auto cached = textures.Get(picture.name);
    // The name may have been registered for a fallback sprite, so the texture's kind decides
    // whether this is a drawing.
    drawn_ = cached && cached->isRenderTarget();
    if (target) target->SetSprite(picture.name);
    return;
  }

  std::shared_ptr<Texture> texture;
  RenderSystem* render = RenderSystem::Of(world());
  if (!model) {
    log::Warning(where + ": no model template '" + model.name + "' to draw");
  } else if (!render) {
    log::Info(where + ": no renderer, so no picture of '" + model.name + "'");
  } else {
    texture = render->RenderToTexture(world(), *model.prototype, shot, {size, size}, picture.name);
  }
  // A missing model, a missing renderer and a render that returns null all arrive here with no
  // texture. The flag has to be set before the fallback fills `texture`, or the old sprite would
  // count as a drawing.
  drawn_ = texture != nullptr;
  if (!texture) {
    // The old picture stands in; a built-in UI sprite or none cannot answer to another name.
    const std::string fallback = target ? target->sprite.name : std::string();
    if (fallback.empty() || fallback.starts_with("ui/")) return;
    texture = textures.Get(fallback);
  }
  textures.Register(picture.name, std::move(texture));
  if (target) target->SetSprite(picture.name);
}

}  // namespace tf
