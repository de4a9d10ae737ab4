#include "frontend/main_menu_controller.h"
#include "platform/reflection.h"

namespace th {

void registerFrontEndTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerComponent<MainMenuController>("MainMenuController")
        .staticField("IsGoingToGarag", &MainMenuController::IsGoingToGarag);
}

}  // namespace th
