#pragma once
// Things a level's author leaves in the scene that the game itself never reads: a marker shape for
// an editor, a titled separator, the ten levels' story texts, and a marker of third-person scenes.
// This edition has no scene editor; they load, keep their values and do nothing.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

enum class Shape : int32_t { Cube = 0, Sphare = 1 };

// Drawn only by a scene editor: a ray along its forward axis and a solid cube or sphere of GSize.
class GizmoObject : public Component {
public:
    static void registerType();

    Color GColor{1, 1, 1, 1};
    float GSize = 1;
    Shape shape = Shape::Cube;
};

// A titled separator between an object's fields, for an editor.
class SeparatorAttribute : public Component {
public:
    static void registerType();

    SeparatorAttribute() = default;
    explicit SeparatorAttribute(std::string t) : title(std::move(t)) {}

    std::string title;
};

class StoryOfGame : public Component {
public:
    static void registerType();

    std::string Level_1, Level_2, Level_3, Level_4, Level_5, Level_6, Level_7, Level_8, Level_9, Level_10;
};

class UsingThirdPerson : public Component {
public:
    static void registerType();
};

}  // namespace th
