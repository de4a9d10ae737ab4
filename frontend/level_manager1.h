#pragma once
// The level selection panel: one button per level, pressable once its level is unlocked. Choosing a
// level stores it as the level to play and lights its marker; Next then starts it through the menu
// controller. The back key returns to the main menu.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class Button;

class levelManager1 : public Component {
public:
    static void registerType();

    // Button i stands for level i + 1; its first child is the selection marker (an animator and an image).
    std::vector<Ref<Button>> levelButton;
    Ref<Button> NextBtn;  // pulses through the flasher on its object once a level is chosen
    bool isback = false;  // the back key has been acted on since the panel was shown

    static constexpr float MarkerFill = 0.15f;

    void levelSetting(int32_t levelNum);
    void Next();
    void buttonClick();

    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

private:
    void LevelsUnlocking();
    void waitForBackMenu();
};

}  // namespace th
