/*
 * Walks the scene trees once a frame, turns images, labels and sliders into quads in one shared
 * batch, and draws that batch over the picture. init builds the atlas, batch and painters in the
 * order they depend on each other. draw finds the hovered control, opens the batch, visits the
 * roots, adds the focus ring and the ads, then sets the GL state and flushes. In visit a parent
 * hands its rectangle and alpha down to its children, so it is handled before them.
 */
#include "app/window/ui_renderer.h"

#include "app/ad_overlay.h"
#include "app/window/ad_overlay_renderer.h"
#include "app/window/font_atlas.h"
#include "app/window/ui_batch.h"
#include "app/window/ui_sprites.h"
#include "app/window/ui_text.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

// Below this an element and all under it are invisible.
constexpr float kInvisible = 0.002f;
// What a greyed-out button leaves of its label.
constexpr float kDisabledLabelAlpha = 0.6f;

// Gives null both for a component that is missing and for one that is disabled, so callers need a
// single test.
template <class T>
const T* enabledComponent(const SceneObject& object) {
    const T* c = object.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

// Defined here rather than in the header, because the unique_ptr members point to types that are
// complete only in this file.
UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// A missing font is logged and the UI goes on without text, but a batch that cannot be built makes
// init fail.
bool UiRenderer::init(const std::string& contentDir, std::string& error) {
    atlas_ = std::make_unique<FontAtlas>();
    std::string fontError;
    if (!atlas_->init(contentDir, fontError)) logError("UI text is not drawn: " + fontError);
    batch_ = std::make_unique<UiBatch>();
    if (!batch_->init(error)) return false;
    text_ = std::make_unique<TextPainter>(*atlas_);
    sprites_ = std::make_unique<SpritePainter>(*batch_, *text_, *atlas_);
    ads_ = std::make_unique<AdOverlayRenderer>(*batch_, *text_, *sprites_);
    return true;
}

// Nothing is drawn before init or while the window or layout has no area, which also keeps zero
// out of the vertex shader's division by the layout size.
void UiRenderer::draw(Runtime& runtime, const FrameView& view) {
    if (!batch_ || view.width <= 0 || view.height <= 0) return;
    const Vec2 screen = runtime.screenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    Pointer pointer;
    pointer.presses = &runtime.uiPointer();
    // Only a mouse hovers; a finger is either pressing or not there at all.
    if (!runtime.input().touchDevice() && !runtime.input().pointerHeld())
        pointer.hover = uiHitAt(runtime, layoutPoint(runtime.input().pointerPosition(), screen)).control;

    // begin empties the batch, so it has to come before anything is painted.
    batch_->begin(screen, atlas_->texture());
    const ScreenRect whole{{0, 0}, screen};
    const bool covered = adOverlay_ && adOverlay_->fullScreenAd();
    if (!covered) {
        for (Scene* scene : {&runtime.scene(), &runtime.survivors()})
            for (const auto& root : scene->roots) visit(*root, whole, 1.0f, pointer, view.realTime);
        // The keyboard's or the pad's focus, over everything so it is never hidden.
        if (const Component* focused = runtime.uiFocus().shown(runtime))
            sprites_->focusRing(screenRectOf(focused->object(), screen), view.realTime);
    }
    if (adOverlay_) ads_->paint(*adOverlay_, screen);

    // The viewport is in pixels while the batch works in layout units; the vertex shader joins the
    // two. Order alone decides what covers what, hence no depth test.
    glViewport(0, 0, view.width, view.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The frame's alpha stays opaque, so screenshots do not come out see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch_->flush();
    glDisable(GL_BLEND);
    // Clearing the depth buffer obeys this mask, so leaving it off would stop a later clear. The
    // depth test, culling and scissor stay off, and whatever draws next must set what it needs.
    glDepthMask(GL_TRUE);
    text_->endFrame();
}

// Returning early drops the whole subtree. Fades multiply on the way down: a group at 0.5 inside
// another at 0.5 leaves its children at 0.25.
void UiRenderer::visit(const SceneObject& object, const ScreenRect& parent, float alpha, const Pointer& pointer, double time) {
    if (!object.activeInHierarchy()) return;
    const ScreenRect rect = placedIn(object.getComponent<UiRect>(), parent);
    if (const FadeGroup* fade = enabledComponent<FadeGroup>(object)) alpha *= fade->alpha();
    if (alpha < kInvisible) return;

    const Button* button = enabledComponent<Button>(object);
    const Toggle* toggle = enabledComponent<Toggle>(object);
    const TouchControl* control = enabledComponent<TouchControl>(object);
    ButtonLook look = ButtonLook::None;
    if (button || toggle || control) {
        const bool interactable = (!button || button->interactable) && (!toggle || toggle->interactable);
        // The control presses go to, as the hit test picks it (an on-screen pedal before its button).
        const Component* self = controlOf(object);
        // The order sets the priority: disabled beats pressed, and pressed beats hover.
        if (!interactable) look = ButtonLook::Disabled;
        else if (pointer.presses->pressing(*self) || (control && control->pressed())) look = ButtonLook::Pressed;
        else if (pointer.hover == self) look = ButtonLook::Hover;
        else look = ButtonLook::Normal;
    }

    if (const Image* image = enabledComponent<Image>(object)) {
        SpriteRequest r;
        r.name = image->sprite;
        r.rect = rect;
        r.color = image->color;
        r.color.a *= alpha;
        r.fill = image->fillAmount();
        r.look = look;
        r.on = toggle && toggle->isOn();
        r.turn = control ? control->wheelAngle : 0;
        r.time = time;
        sprites_->paint(r);
    }
    if (const TextLabel* label = enabledComponent<TextLabel>(object)) {
        TextStyle style;
        style.fontSize = label->fontSize;
        style.color = label->color;
        style.color.a *= alpha;
        style.alignment = label->alignment;
        style.wrap = label->wrap;
        style.bold = label->bold;
        style.shadow = label->shadow;
        text_->draw(*batch_, label, label->text, rect, style);
    }

    // Only the children are dimmed, and only under a disabled Button: from alpha 1 they go to 0.6.
    // The object's own image and label were drawn above with the full alpha.
    const float childAlpha = look == ButtonLook::Disabled && button ? alpha * kDisabledLabelAlpha : alpha;
    for (const auto& child : object.children()) visit(*child, rect, childAlpha, pointer, time);

    // A slider fills its track over whatever the track's own image drew.
    if (const Slider* slider = enabledComponent<Slider>(object)) {
        // Without an active child named "Track" the lower third of the slider serves: a rectangle
        // from y 0 to 30 gives a track from 0 to 10.
        ScreenRect track{rect.min, {rect.max.x, rect.min.y + (rect.max.y - rect.min.y) / 3}};
        for (const auto& child : object.children())
            if (child->name() == "Track" && child->activeInHierarchy()) track = placedIn(child->getComponent<UiRect>(), rect);
        sprites_->slider(track, slider->normalizedValue(), alpha);
    }
}

}  // namespace th
