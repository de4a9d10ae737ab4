/*
 * Registers the component type by name and exposes LoadScene as an op.
 */
#include "platform/scene_files/scene_loader.h"

#include "platform/core/reflection.h"

namespace th {

void SceneLoader::registerType() {
    registerComponent<SceneLoader>("SceneLoader").op("LoadScene", &SceneLoader::LoadScene);
}

}  // namespace th
