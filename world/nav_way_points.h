#pragma once
// A patrolling actor on the navigation mesh (a ranger, a dog): it walks its patrol points while the
// truck is more than 50 m away, closes in on the truck once it comes within 40 m and from then on
// keeps after it, standing and watching (its AILook enabled) within the agent's stopping distance.
// Its animator's "Run" and "Idle" tell whether it walks.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class NavigationAgent;
class SceneObject;

class NavWayPoints : public Component {
public:
    static void registerType();

    std::vector<Ref<SceneObject>> wayPoints;
    int32_t wayPointIndex = 0;
    bool IsReach = false;
    bool IsAttack = false;
    bool IsEnemyGotFirstBullet = false;

    static constexpr float patrolBeyond = 50;  // m: patrols, or chases from afar, only past this
    static constexpr float engageWithin = 40;  // m: closes in below this

    void onStart() override;
    void onFrame() override;

private:
    float toPlayer() const;
    void patrol();
    void engage();
    void setRunning(bool running);
    void enableLook();

    Ref<SceneObject> player_;
    Ref<NavigationAgent> agent_;
};

}  // namespace th
