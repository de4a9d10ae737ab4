/*
 * Registers SpriteRenderer by itself, repeating the entry that registerSceneVisualTypes makes for
 * the type.
 */
#include "platform/visual/sprite_renderer.h"

#include "platform/core/reflection.h"

namespace th {

void SpriteRenderer::registerType() {
    registerComponent<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color);
}

}  // namespace th
