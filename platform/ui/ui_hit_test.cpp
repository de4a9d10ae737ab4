#include "platform/ui/ui_hit_test.h"

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

// Below this an element is not drawn, so it cannot be seen or pressed.
constexpr float kInvisible = 0.002f;

template <class T>
T* enabledOn(const SceneObject& object) {
    T* c = object.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool takesPresses(const Component& control) {
    if (auto* b = dynamic_cast<const Button*>(&control)) return b->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(&control)) return t->interactable;
    return true;
}

// What holds for everything below a point of the walk.
struct Context {
    ScreenRect rect;
    float alpha = 1;
    bool hittable = true;      // no group above lets presses through
    bool interactable = true;  // no group above refuses presses
    Component* control = nullptr;
    ScreenRect controlRect;
};

// Calls `visit(object, context)` for every drawn element, in drawing order.
template <class Visit>
void walk(const SceneObject& object, Context context, Visit& visit) {
    if (!object.activeInHierarchy()) return;
    context.rect = placedIn(object.getComponent<UiRect>(), context.rect);
    if (const FadeGroup* fade = enabledOn<FadeGroup>(object)) {
        context.alpha *= fade->alpha();
        context.hittable = context.hittable && fade->blocksRaycasts;
        context.interactable = context.interactable && fade->interactable;
    }
    if (context.alpha < kInvisible) return;
    if (Component* control = controlOf(object)) {
        context.control = control;
        context.controlRect = context.rect;
    }
    visit(object, context);
    for (const auto& child : object.children()) walk(*child, context, visit);
}

template <class Visit>
void walkAll(Runtime& runtime, Visit& visit) {
    Context root;
    root.rect = {{0, 0}, runtime.screenSize()};
    for (Scene* scene : {&runtime.scene(), &runtime.survivors()})
        for (const auto& object : scene->roots) walk(*object, root, visit);
}

// Whether the element itself stops a press at its rectangle.
bool blocks(const SceneObject& object, const Context& c) {
    if (!c.hittable) return false;
    if (c.control && &c.control->object() == &object) return true;
    const Image* image = enabledOn<Image>(object);
    return image && image->color.a * c.alpha >= kInvisible;
}

}  // namespace

// An on-screen driving control first: it may wear a Button for its look, but it is held, not clicked.
Component* controlOf(const SceneObject& object) {
    if (TouchControl* c = enabledOn<TouchControl>(object)) return c;
    if (Button* b = enabledOn<Button>(object)) return b;
    if (Toggle* t = enabledOn<Toggle>(object)) return t;
    if (Slider* s = enabledOn<Slider>(object)) return s;
    return nullptr;
}

UiHit uiHitAt(Runtime& runtime, Vec2 point) {
    UiHit hit;
    auto visit = [&](const SceneObject& object, const Context& c) {
        if (!blocks(object, c) || !c.rect.contains(point)) return;
        hit.object = &object;
        hit.control = c.control;
        hit.rect = c.controlRect;
        hit.interactable = c.control && c.interactable && takesPresses(*c.control);
    };
    walkAll(runtime, visit);
    return hit;
}

std::vector<UiControlPlace> reachableControls(Runtime& runtime) {
    std::vector<UiControlPlace> shown;
    auto visit = [&](const SceneObject& object, const Context& c) {
        if (c.control && &c.control->object() == &object && c.hittable && c.interactable && takesPresses(*c.control))
            shown.push_back({c.control, c.rect});
    };
    walkAll(runtime, visit);
    std::vector<UiControlPlace> reachable;
    for (const UiControlPlace& place : shown)
        if (uiHitAt(runtime, place.rect.centre()).control == place.control) reachable.push_back(place);
    return reachable;
}

}  // namespace th
