/*
 * Registers four data-only components and one enum by name, with no behaviour of their own.
 */
#include "world/scene_notes.h"

#include "platform/core/reflection.h"

namespace th {

void GizmoObject::registerType() {
    // The names and numbers repeat the enum by hand, so a new Shape value needs an entry here too.
    // It is registered ahead of the component whose field uses it.
    registerEnum<Shape>("Shape", {{"Cube", 0}, {"Sphare", 1}});
    registerComponent<GizmoObject>("GizmoObject")
        .field("GColor", &GizmoObject::GColor)
        .field("GSize", &GizmoObject::GSize)
        .field("shape", &GizmoObject::shape);
}

void SeparatorAttribute::registerType() {
    registerComponent<SeparatorAttribute>("SeparatorAttribute").field("title", &SeparatorAttribute::title);
}

void StoryOfGame::registerType() {
    // Each level's text is a separate field: another level needs a member and a line here.
    registerComponent<StoryOfGame>("StoryOfGame")
        .field("Level_1", &StoryOfGame::Level_1)
        .field("Level_2", &StoryOfGame::Level_2)
        .field("Level_3", &StoryOfGame::Level_3)
        .field("Level_4", &StoryOfGame::Level_4)
        .field("Level_5", &StoryOfGame::Level_5)
        .field("Level_6", &StoryOfGame::Level_6)
        .field("Level_7", &StoryOfGame::Level_7)
        .field("Level_8", &StoryOfGame::Level_8)
        .field("Level_9", &StoryOfGame::Level_9)
        .field("Level_10", &StoryOfGame::Level_10);
}

// It has no fields, so its presence on an object is all it tells.
void UsingThirdPerson::registerType() { registerComponent<UsingThirdPerson>("UsingThirdPerson"); }

}  // namespace th
