#include "frontend/level_manager1.h"
#include "frontend/main_menu_controller.h"
#include "frontend/splash.h"
#include "frontend/text_typer.h"
#include "frontend/ui_slide_in.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text_label.h"

namespace th {

void registerFrontEndTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<Splash>("Splash")
        .field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime)
        .op("TypeText", &Splash::TypeText);
    registerComponent<TextTyper>("TextTyper")
        .field("letterPause", &TextTyper::letterPause)
        .field("sound", &TextTyper::sound)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .field("objective_text", &TextTyper::objective_text)
        .op("TypeText", &TextTyper::TypeText);

    using M = MainMenuController;
    registerComponent<M>("MainMenuController")
        .field("ExitPanel", &M::ExitPanel)
        .field("PrivacyPanel", &M::PrivacyPanel)
        .field("Effects", &M::Effects)
        .field("MainMenu", &M::MainMenu)
        .field("Store", &M::Store)
        .field("levelsSelection", &M::levelsSelection)
        .field("btnSound", &M::btnSound)
        .field("Loading", &M::Loading)
        .staticField("instance", &M::instance)
        .field("speedMultiplier", &M::speedMultiplier)
        .field("isback", &M::isback)
        .field("Isprivacy", &M::Isprivacy)
        .field("IsLevelSelection", &M::IsLevelSelection)
        .field("IsCarSelection", &M::IsCarSelection)
        .field("IsGarege", &M::IsGarege)
        .staticField("IsGoingToGarag", &M::IsGoingToGarag)
        .op("MainToGarage", &M::MainToGarage)
        .op("StoreToMain", &M::StoreToMain)
        .op("MainToLS", &M::MainToLS)
        .op("LSToMain", &M::LSToMain)
        .op("levelsToGamePlay", &M::levelsToGamePlay)
        .op("mainToPrivacyNext", &M::mainToPrivacyNext)
        .op("PrivacyToMainBack", &M::PrivacyToMainBack)
        .op("PolicyAccept", &M::PolicyAccept)
        .op("PolicyDecline", &M::PolicyDecline)
        .op("OpenPrivacyUrl", &M::OpenPrivacyUrl)
        .op("RateUs", &M::RateUs)
        .op("ExitYes", &M::ExitYes)
        .op("ExitNo", &M::ExitNo)
        .op("buttonClick", &M::buttonClick)
        .op("LoadingWait", &M::LoadingWait);

    registerEnum<UI_SlideIn::SlideType>("SlideType", {{"FromBottom", 0}, {"FromTop", 1}, {"FromLeft", 2}, {"FromRight", 3}});
    registerComponent<UI_SlideIn>("UI_SlideIn")
        .field("slideType", &UI_SlideIn::slideType)
        .field("smooth", &UI_SlideIn::smooth)
        .field("anchoredPosition", &UI_SlideIn::anchoredPosition)
        .field("startingPosition", &UI_SlideIn::startingPosition)
        .op("OpenWindow", &UI_SlideIn::OpenWindow)
        .op("CloseWindow", &UI_SlideIn::CloseWindow);

    registerComponent<levelManager1>("levelManager1")
        .field("levelButton", &levelManager1::levelButton)
        .field("NextBtn", &levelManager1::NextBtn)
        .field("isback", &levelManager1::isback)
        .op("levelSetting", &levelManager1::levelSetting)
        .op("Next", &levelManager1::Next)
        .op("buttonClick", &levelManager1::buttonClick)
        .op("LevelsUnlocking", &levelManager1::LevelsUnlocking)
        .op("waitForBackMenu", &levelManager1::waitForBackMenu);
}

}  // namespace th
