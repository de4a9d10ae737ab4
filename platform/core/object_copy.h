#pragma once
// Copies of objects made while the game runs (an effect shown at a spot, a template placed again): the
// whole subtree with its names, tags, switches, local poses and every component with its registered
// values, as if a scene file had described the copy. A reference that points into the original subtree
// points at the matching part of the copy; one that points elsewhere is kept. Only registered values are
// copied: what a component works out for itself (a physics body, a playing sound) starts afresh.
#include "platform/core/scene_object.h"

namespace th {

class Runtime;

// Places the copy under `parent` (nullptr: a root of the running scene) with the original's local pose
// and scale, and active if the original itself is; its components are created and enabled inside this
// call when it is active in the hierarchy, as for any object that becomes active.
SceneObject& copyObject(Runtime& runtime, const SceneObject& original, SceneObject* parent);

}  // namespace th
