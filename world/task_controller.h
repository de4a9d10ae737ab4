#pragma once
// A level's task chain: its children are the successive tasks, the first one shown from the start.
// Each advance fades the screen and, a second later, shows the next task in place of the others.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class SceneObject;

class TaskController : public Component {
public:
    static void registerType();

    std::vector<Ref<SceneObject>> Tasks;  // the children in order, filled at the start
    int32_t CurrentTaskNumber = 0;        // one-based number of the current task once started
    static inline Ref<TaskController> instance;

    void onStart() override;
    // Advances by exactly one task whatever the number given: the scene's events pass their own.
    void TaskUpdate(int32_t TaskNum);
    Routine Task();
};

}  // namespace th
