/*
 * Runs the registerType() of each front end component in turn; a new component needs both its
 * include and its call here.
 */
#include "frontend/frontend_types.h"

#include "frontend/level_manager1.h"
#include "frontend/main_menu_controller.h"
#include "frontend/splash.h"
#include "frontend/text_typer.h"
#include "frontend/ui_slide_in.h"

namespace th {

void registerFrontEndTypes() {
    Splash::registerType();
    TextTyper::registerType();
    MainMenuController::registerType();
    UI_SlideIn::registerType();
    levelManager1::registerType();
}

}  // namespace th
