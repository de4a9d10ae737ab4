#include "world/task_controller.h"

#include "levelplay/game_manager.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void TaskController::onStart() {
    if (!instance) instance = this;  // a chain left from an earlier load reads as none
    Tasks.assign(object().children().size(), nullptr);
    for (size_t i = 0; i < Tasks.size(); ++i) Tasks[i] = object().child(i);
    CurrentTaskNumber += 1;
}

void TaskController::TaskUpdate(int32_t /*TaskNum*/) {
    CurrentTaskNumber += 1;
    startRoutine(Task());
    gameManager::instance->FadingImg();  // the fade runs while the switch waits
}

// The task number is read after the wait: two advances within the second both end on the later task.
Routine TaskController::Task() {
    co_await th::seconds(1);
    for (auto& task : Tasks) task->setActive(false);
    const int32_t index = CurrentTaskNumber - 1;
    if (index >= 0 && static_cast<size_t>(index) < Tasks.size()) Tasks[index]->setActive(true);
}

void TaskController::registerType() {
    registerComponent<TaskController>("TaskController")
        .field("Tasks", &TaskController::Tasks)
        .field("CurrentTaskNumber", &TaskController::CurrentTaskNumber)
        .staticField("instance", &TaskController::instance)
        .op("TaskUpdate", &TaskController::TaskUpdate)
        .op("Task", &TaskController::Task);
}

}  // namespace th
