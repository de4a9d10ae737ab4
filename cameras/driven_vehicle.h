#pragma once
// The truck being driven: the target of the first truck camera rig in the scene that has one.
namespace th {

class Runtime;
class SceneObject;

SceneObject* drivenVehicle(const Runtime& runtime);

}  // namespace th
