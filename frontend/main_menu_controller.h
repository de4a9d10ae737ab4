#pragma once
// The main menu's controller. For now it holds the one thing the gameplay scene hands to the menu: the
// request to open straight in the garage, which lives for the rest of the run once set.
#include "platform/component.h"

namespace th {

class MainMenuController : public Component {
public:
    static inline bool IsGoingToGarag = false;
};

// Registers the front end's components; once per process, after the platform types.
void registerFrontEndTypes();

}  // namespace th
