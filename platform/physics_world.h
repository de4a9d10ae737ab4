#pragma once
// The physics world of one scene (being written).
namespace th {
class PhysicsWorld {
public:
    void step(float dt) { (void)dt; }
};
}  // namespace th
