#pragma once
// Lets a button show or hide another screen of the same menu without a controller in between: a
// binding calls Show or Hide on the switch of the object to change.
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace th {

class ObjectSwitch : public Component {
public:
    static void registerType();

    void Show() { object().setActive(true); }
    void Hide() { object().setActive(false); }
};

}  // namespace th
