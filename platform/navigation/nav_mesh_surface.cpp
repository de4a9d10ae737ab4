/*
 * Keeps the navigation mesh and the Detour crowd for one box of the level and steps that crowd in
 * the late frame. The mesh is built at the surface's start or at an agent's earlier join, and a
 * shared list of enabled surfaces lets an agent find the one for its position. Surface and agent
 * refer to each other, so joining and leaving change the crowd, the agent list and the agent's own
 * index together. In a frame the agents first hand over their changes, then the crowd moves, then
 * the agents copy the result to their objects.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/navigation_agent.h"

namespace th {

namespace {

// Surfaces enabled now, in the order they were enabled.
std::vector<NavMeshSurface*>& enabledSurfaces() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}

void forget(NavMeshSurface* surface) {
    auto& all = enabledSurfaces();
    all.erase(std::remove(all.begin(), all.end(), surface), all.end());
}

}  // namespace

void NavMeshSurface::registerType() {
    registerComponent<NavMeshSurface>("NavMeshSurface")
        .field("size", &NavMeshSurface::size)
        .field("cellSize", &NavMeshSurface::cellSize).within(0.1f, 4.0f)
        .field("agentRadius", &NavMeshSurface::agentRadius).within(0.0f, 5.0f)
        .field("agentHeight", &NavMeshSurface::agentHeight).within(0.2f, 10.0f)
        .field("maxClimb", &NavMeshSurface::maxClimb).within(0.0f, 5.0f)
        .field("maxSlope", &NavMeshSurface::maxSlope).within(0.0f, 89.0f)
        .property<bool>("built", &NavMeshSurface::built)
        .property<int32_t>("polygonCount", &NavMeshSurface::polygonCount)
        .property<float>("buildMilliseconds", &NavMeshSurface::buildMilliseconds)
        .op("Build", &NavMeshSurface::Build)
        .checkWhole([](const NavMeshSurface& s) -> std::pair<std::string, std::string> {
            // Written as a negated "all good" test so that a NaN side is refused too. The limit
            // alone does not promise a build: 2000 m at 0.75 m is 2667 cells, but 500 m at 0.1 m
            // is 5000, over the 4096 that NavMesh::build takes.
            if (!(s.size.x > 0 && s.size.y > 0 && s.size.z > 0 && s.size.x <= 2000 && s.size.z <= 2000))
                return {"size", "each side must be above 0, and across at most 2000 m"};
            return {};
        });
}

NavMeshSurface::~NavMeshSurface() {
    forget(this);
    dropCrowd();
}

// The box follows the world axes whatever the object's rotation, and its faces count as inside: a
// size of 100 reaches 50 m to either side.
bool NavMeshSurface::contains(Vec3 p) const {
    const Vec3 c = object().position();
    return std::abs(p.x - c.x) <= size.x / 2 && std::abs(p.y - c.y) <= size.y / 2 && std::abs(p.z - c.z) <= size.z / 2;
}

NavMeshSurface* NavMeshSurface::forPoint(Vec3 point) {
    auto& all = enabledSurfaces();
    for (NavMeshSurface* s : all)
        if (s->contains(point)) return s;
    return all.empty() ? nullptr : all.front();
}

void NavMeshSurface::Build() {
    // Set before anything can fail, so a failed build is not repeated by onStart or by each agent
    // that tries to join; calling Build again is the way to retry.
    triedBuild_ = true;
    // Agents must forget their indices before the crowd goes, or join would take them for members
    // of the new one.
    for (auto& a : agents_)
        if (a) a->left();
    // The list is taken aside because join fills agents_ again below.
    const std::vector<Ref<NavigationAgent>> agents = std::move(agents_);
    agents_.clear();
    // The crowd refers to the mesh, so it is dropped first.
    dropCrowd();
    mesh_.reset();

    if (!object().scene()) return;
    const auto start = std::chrono::steady_clock::now();
    const Vec3 c = object().position();
    const NavGeometry geometry = gatherNavGeometry(*object().scene(), c - size * 0.5f, c + size * 0.5f);
    NavBuildSettings settings;
    settings.cellSize = cellSize;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.maxClimb = maxClimb;
    settings.maxSlope = maxSlope;
    std::string error;
    mesh_ = NavMesh::build(geometry, settings, stats_, error);
    stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!mesh_) {
        logError("navigation: " + object().path() + ": no walkable ground built (" + error + "); its agents stand still");
        return;
    }
    makeCrowd();
    for (auto& a : agents)
        if (a && a->isActiveAndEnabled()) join(*a);
}

void NavMeshSurface::makeCrowd() {
    crowd_ = dtAllocCrowd();
    // The crowd is sized for agents of at least 2 m radius, the upper limit of the agent's
    // registered radius field, even when the mesh was built for thinner ones.
    if (!crowd_ || !crowd_->init(maxAgents, std::max(agentRadius, 2.0f), &mesh_->detour())) {
        logError("navigation: " + object().path() + ": cannot make the crowd of agents");
        dropCrowd();
    }
}

void NavMeshSurface::dropCrowd() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
}

bool NavMeshSurface::join(NavigationAgent& agent) {
    // An agent may start before its surface, so the first join can trigger the build. The crowd is
    // tested separately because it can be missing although the mesh was built.
    if (!mesh_ && !triedBuild_) Build();
    if (!crowd_) return false;
    if (agent.crowdIndex() >= 0) return true;
    Vec3 at;
    const Vec3 reach{4, 8, 4};
    if (!mesh_->nearest(agent.object().position(), reach, at)) {
        logError("navigation: " + agent.object().path() + " stands off the walkable ground of " + object().path());
        return false;
    }
    dtCrowdAgentParams params{};
    agent.crowdParams(&params);
    const int index = crowd_->addAgent(&at.x, &params);
    if (index < 0) {
        logError("navigation: " + object().path() + " holds no more than " + std::to_string(maxAgents) + " agents");
        return false;
    }
    // The agent is listed before it is told, and its joined call reads the crowd slot just filled.
    agents_.push_back(Ref<NavigationAgent>(&agent));
    agent.joined(*this, index);
    return true;
}

void NavMeshSurface::leave(NavigationAgent& agent) {
    // The index is needed here, so the agent's left call, which clears it, comes last. The sweep
    // below also drops references whose agents are gone.
    if (crowd_ && agent.crowdIndex() >= 0) crowd_->removeAgent(agent.crowdIndex());
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [&](const Ref<NavigationAgent>& a) { return !a || a.get() == &agent; }),
                  agents_.end());
    agent.left();
}

void NavMeshSurface::onEnable() { enabledSurfaces().push_back(this); }

void NavMeshSurface::onStart() {
    if (!mesh_ && !triedBuild_) Build();
}

void NavMeshSurface::onLateFrame() {
    if (!crowd_ || agents_.empty()) return;
    const float dt = runtime().clock().deltaTime();
    // An agent moved by code leaves and joins again: walk a copy.
    const std::vector<Ref<NavigationAgent>> agents = agents_;
    for (auto& a : agents)
        if (a && a->crowdIndex() >= 0) a->beforeCrowdUpdate();
    // At zero time the crowd stands still, but the passes before and after still run, so changed
    // fields and moved objects reach it during a pause.
    if (dt > 0) crowd_->update(dt, nullptr);
    for (auto& a : agents)
        if (a && a->crowdIndex() >= 0) a->afterCrowdUpdate(dt);
}

// Hides the surface from forPoint but keeps its mesh, crowd and agents; enabling it again puts it
// at the end of the list.
void NavMeshSurface::onDisable() { forget(this); }

void NavMeshSurface::onDestroy() {
    forget(this);
    for (auto& a : agents_)
        if (a) a->left();
    agents_.clear();
    dropCrowd();
}

}  // namespace th
