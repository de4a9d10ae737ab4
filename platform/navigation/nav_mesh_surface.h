#pragma once
// The walkable ground of an area of a level: a box of `size` centred on its object, whose navigation
// mesh is built from the level's static geometry when the surface starts (so only the level being
// played is ever built), and the crowd of navigation agents moving on it. Ground steeper than
// `maxSlope` and the level's fail volumes (deep water, ravine floors) are left out.
//
// The crowd moves late in each frame, after every component has set its agents' destinations, on
// the frame's scaled time: a paused game holds its agents still.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/navigation/nav_mesh.h"

class dtCrowd;

namespace th {

class NavigationAgent;

class NavMeshSurface : public Component {
public:
    static void registerType();

    ~NavMeshSurface() override;

    Vec3 size{100, 60, 100};  // m: the area covered, centred on the object
    float cellSize = 0.75f;  // m across a voxel: the build's cost grows with the square of 1 / cellSize
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.5f;
    float maxSlope = 35.0f;
    static constexpr int maxAgents = 32;

    // Builds the mesh now (again, when built), and puts the agents on it anew.
    void Build();
    bool built() const { return mesh_ != nullptr; }
    const NavMesh* mesh() const { return mesh_.get(); }
    int32_t polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }
    float buildMilliseconds() const { return static_cast<float>(stats_.milliseconds); }
    bool contains(Vec3 point) const;

    // The enabled surface whose area holds the point (the first of them), else the first enabled one.
    static NavMeshSurface* forPoint(Vec3 point);

    // ----- for NavigationAgent -----
    dtCrowd* crowd() const { return crowd_; }
    // Adds the agent to the crowd (building the mesh first when it is not built yet); false when the
    // agent stands nowhere near the mesh.
    bool join(NavigationAgent& agent);
    void leave(NavigationAgent& agent);

    void onEnable() override;
    void onStart() override;
    void onLateFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void dropCrowd();
    void makeCrowd();

    std::unique_ptr<NavMesh> mesh_;
    NavBuildStats stats_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Ref<NavigationAgent>> agents_;
    bool triedBuild_ = false;
};

}  // namespace th
