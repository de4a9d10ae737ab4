/*
 * Checks a description of road and land, has it shaped into a grid of heights and surfaces, and
 * answers for the height, normal and surface under a world point. Each build starts with the
 * check, which also builds the local road that the grid is then shaped around. Heights stay
 * relative to the object and reach the world through origin_, while the road has a separate world
 * copy. Both roads are cached in mutable members and refreshed when the points or the position
 * change. A failed build drops the ground, and queries then fall back to the object's height and
 * the land's surface.
 */
#include "platform/terrain/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/terrain/terrain_build.h"

namespace th {

namespace {

constexpr float kMaxGridCells = 4096;           // along either side
// Both limits apply: 2048 by 2048 cells (4,198,401 points) and 4096 by 1024 (4,199,425 points)
// just fit, while 4096 by 4096 does not.
constexpr double kMaxGridPoints = 4.2e6;        // about 17 MB of heights and surfaces at most
constexpr float kRoadSpacing = 1.0f;            // m between the road's samples

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Infinity equals its own floor, so the finite test is what refuses it.
bool wholeNumber(float v) { return std::isfinite(v) && v == std::floor(v); }

// The control point the road is heading for at `station`: the first one at or past it.
size_t controlPointAhead(const std::vector<Vec3>& points, const RoadPath& path, float station) {
    // Each point is looked up along the whole road, without a hint, which is affordable because
    // this runs once, to name a point in an error. The points must not be empty, or size() - 1
    // below would wrap round.
    for (size_t i = 0; i < points.size(); ++i)
        if (path.nearestStation(points[i]) >= station) return i;
    return points.size() - 1;
}

}  // namespace

void Terrain::registerType() {
    registerRecord<TerrainRoad>("TerrainRoad")
        .field("points", &TerrainRoad::points)
        .field("width", &TerrainRoad::width)
        .field("banking", &TerrainRoad::banking)
        .field("shoulder", &TerrainRoad::shoulder)
        .field("roughness", &TerrainRoad::roughness)
        .field("surface", &TerrainRoad::surface);
    registerRecord<TerrainLand>("TerrainLand")
        .field("seed", &TerrainLand::seed)
        .field("hills", &TerrainLand::hills)
        .field("wavelength", &TerrainLand::wavelength)
        .field("sideSlope", &TerrainLand::sideSlope)
        .field("rockSlope", &TerrainLand::rockSlope)
        .field("surface", &TerrainLand::surface)
        .field("seamBlend", &TerrainLand::seamBlend);
    registerRecord<TerrainRavine>("TerrainRavine")
        .field("from", &TerrainRavine::from)
        .field("to", &TerrainRavine::to)
        .field("side", &TerrainRavine::side)
        .field("edge", &TerrainRavine::edge)
        .field("depth", &TerrainRavine::depth)
        .field("width", &TerrainRavine::width);
    registerRecord<TerrainRiver>("TerrainRiver")
        .field("station", &TerrainRiver::station)
        .field("width", &TerrainRiver::width)
        .field("depth", &TerrainRiver::depth)
        .field("angle", &TerrainRiver::angle)
        .field("ford", &TerrainRiver::ford)
        .field("fordDepth", &TerrainRiver::fordDepth);
    registerRecord<TerrainStretch>("TerrainStretch")
        .field("from", &TerrainStretch::from)
        .field("to", &TerrainStretch::to)
        .field("surface", &TerrainStretch::surface)
        .field("width", &TerrainStretch::width)
        .field("roughness", &TerrainStretch::roughness);
    registerComponent<Terrain, Collider>("Terrain")
        .field("gridSize", &Terrain::gridSize)
        .field("cellSize", &Terrain::cellSize)
        .field("road", &Terrain::road)
        .field("land", &Terrain::land)
        .field("ravines", &Terrain::ravines)
        .field("rivers", &Terrain::rivers)
        .field("stretches", &Terrain::stretches)
        .property<bool>("built", &Terrain::built)
        .property<float>("roadLength", [](const Terrain& t) { return t.roadPath().length(); })
        .op("Build", &Terrain::build)
        .checkWhole([](const Terrain& t) {
            // An empty message stands for a description with nothing wrong.
            Problem p = t.checkDescription();
            return std::pair<std::string, std::string>(p.field, p.what);
        });
}

// Returns the first problem found, and the order matters: the cell, the grid and the raw control
// points come before the spline built from them, which the grid margin and the stations are then
// measured against. Ranges are written as !(v >= low && v <= high) so that a NaN, which fails both
// comparisons, is refused too.
Terrain::Problem Terrain::checkDescription() const {
    if (!(cellSize > 0) || !std::isfinite(cellSize) || cellSize > 100)
        return {"cellSize", "expected a cell size above 0 and at most 100 m, found " + number(cellSize)};
    if (!wholeNumber(gridSize.x) || !wholeNumber(gridSize.y) || gridSize.x < 2 || gridSize.y < 2 ||
        gridSize.x > kMaxGridCells || gridSize.y > kMaxGridCells ||
        (static_cast<double>(gridSize.x) + 1) * (static_cast<double>(gridSize.y) + 1) > kMaxGridPoints)
        return {"gridSize", "expected whole numbers of cells from 2 to 4096 along x and z, at most 4.2 million points, found [" +
                                number(gridSize.x) + ", " + number(gridSize.y) + "]"};
    for (size_t i = 0; i < road.points.size(); ++i) {
        const Vec3 q = road.points[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || std::fabs(q.x) > 1e5f ||
            std::fabs(q.y) > 1e5f || std::fabs(q.z) > 1e5f)
            return {"road.points[" + std::to_string(i) + "]", "expected a point within 100 km of the terrain's centre"};
    }
    // Measured straight from point to point, before the spline is built. RoadPath gives an empty
    // path for a road that is too long, so without this test two points 60 km apart would be
    // reported as too few control points.
    float through = 0;
    for (size_t i = 1; i < road.points.size(); ++i)
        through += std::hypot(road.points[i].x - road.points[i - 1].x, road.points[i].z - road.points[i - 1].z);
    if (through > RoadPath::kMaxLength)
        return {"road.points", "expected a road of at most 50 km through its control points, found " + number(std::round(through / 1000)) + " km"};
    const RoadPath& path = localRoad();
    if (path.empty())
        return {"road.points", "expected at least 2 control points that lie apart on the ground, found " +
                                   std::to_string(road.points.size())};
    if (!(road.width >= 1 && road.width <= 60)) return {"road.width", "expected a road width from 1 to 60 m, found " + number(road.width)};
    if (!(road.shoulder >= 0 && road.shoulder <= 100)) return {"road.shoulder", "expected a shoulder from 0 to 100 m, found " + number(road.shoulder)};
    if (!(road.banking >= 0 && road.banking <= 30)) return {"road.banking", "expected banking from 0 to 30 degrees, found " + number(road.banking)};
    if (!(land.wavelength >= 1 && land.wavelength <= 100000)) return {"land.wavelength", "expected a wavelength from 1 m to 100 km, found " + number(land.wavelength)};
    if (!(land.hills >= 0 && land.hills <= 1000)) return {"land.hills", "expected hills from 0 to 1000 m, found " + number(land.hills)};
    if (!(land.sideSlope >= -10 && land.sideSlope <= 10)) return {"land.sideSlope", "expected a side slope from -10 to 10, found " + number(land.sideSlope)};
    if (!(land.rockSlope >= 1 && land.rockSlope <= 89)) return {"land.rockSlope", "expected a rock slope from 1 to 89 degrees, found " + number(land.rockSlope)};
    if (!(road.roughness >= 0 && road.roughness <= 10)) return {"road.roughness", "expected a roughness from 0 to 10 m, found " + number(road.roughness)};
    if (!(land.seamBlend >= 0 && land.seamBlend <= 100)) return {"land.seamBlend", "expected a seam blend from 0 to 100 m, found " + number(land.seamBlend)};
    // Every point of the road and its shoulders must lie on the grid, a cell clear of its edge.
    const float halfX = gridSize.x * cellSize * 0.5f - cellSize, halfZ = gridSize.y * cellSize * 0.5f - cellSize;
    // With the default 128 cells of 2 m, the limit is 126 m from the centre. An 8 m road with 6 m
    // shoulders reaches 10 m to each side, so a straight road along z has to keep its centreline
    // within 116 m in x.
    const float reach = std::max(road.width * 0.5f, 0.0f) + std::max(road.shoulder, 0.0f);
    for (const RoadSample& s : path.samples()) {
        const Vec3 edges[] = {s.position, s.position + s.right * reach, s.position - s.right * reach};
        for (Vec3 e : edges) {
            if (std::fabs(e.x) <= halfX && std::fabs(e.z) <= halfZ) continue;
            // The spline can swing out between control points, so the error names the point the
            // road is heading for, which is the one to move.
            const size_t k = controlPointAhead(road.points, path, s.station);
            return {"road.points[" + std::to_string(k) + "]",
                    "the road leaves the grid near station " + number(std::round(s.station)) + " m (the grid reaches ±" +
                        number(halfX + cellSize) + " m along x and ±" + number(halfZ + cellSize) +
                        " m along z from the terrain's centre, its road and shoulders must stay a cell inside)"};
        }
    }
    const float length = path.length();
    auto stationProblem = [&](const std::string& field, float from, float to) -> Problem {
        if (!(from >= 0 && from <= length)) return {field + ".from", "expected a station from 0 to the road's " + number(std::round(length)) + " m, found " + number(from)};
        // The extra metre lets an author use the rounded length from the message: a road of 812.6
        // m is shown as 813, and a "to" of 813 passes. An end before its start is refused.
        if (!(to >= from && to <= length + 1)) return {field + ".to", "expected a station from \"from\" to the road's " + number(std::round(length)) + " m, found " + number(to)};
        return {};
    };
    for (size_t i = 0; i < ravines.size(); ++i) {
        const std::string f = "ravines[" + std::to_string(i) + "]";
        if (Problem p = stationProblem(f, ravines[i].from, ravines[i].to); !p.what.empty()) return p;
        if (ravines[i].side != 1 && ravines[i].side != -1) return {f + ".side", "expected 1 (right of the road) or -1 (left)"};
        if (!(ravines[i].depth >= 0 && ravines[i].depth <= 500)) return {f + ".depth", "expected a depth from 0 to 500 m"};
        if (!(ravines[i].edge >= 0 && ravines[i].edge <= 1000)) return {f + ".edge", "expected an edge from 0 to 1000 m"};
        if (!(ravines[i].width >= 0 && ravines[i].width <= 1000)) return {f + ".width", "expected a width from 0 to 1000 m"};
    }
    for (size_t i = 0; i < stretches.size(); ++i) {
        const std::string f = "stretches[" + std::to_string(i) + "]";
        if (Problem p = stationProblem(f, stretches[i].from, stretches[i].to); !p.what.empty()) return p;
        // Widths between 0 and 1 m are refused, because 0 is the mark for keeping the road's
        // width.
        if (!(stretches[i].width == 0 || (stretches[i].width >= 1 && stretches[i].width <= 60)))
            return {f + ".width", "expected 0 (the road's width) or a width from 1 to 60 m"};
        if (!(stretches[i].roughness >= -1 && stretches[i].roughness <= 10))
            return {f + ".roughness", "expected -1 (the road's roughness) or a roughness from 0 to 10 m"};
    }
    for (size_t i = 0; i < rivers.size(); ++i) {
        const std::string f = "rivers[" + std::to_string(i) + "]";
        const TerrainRiver& r = rivers[i];
        if (!(r.station >= 0 && r.station <= length)) return {f + ".station", "expected a station from 0 to the road's " + number(std::round(length)) + " m, found " + number(r.station)};
        if (!(r.width > 0 && r.width <= 200)) return {f + ".width", "expected a width above 0 and at most 200 m"};
        if (!(r.depth > 0 && r.depth <= 100)) return {f + ".depth", "expected a depth above 0 and at most 100 m"};
        // A shallow angle spreads the river along the road: 12 m of water covers 12 m of road at
        // 90 degrees, but about 35 m at 20 degrees.
        if (!(r.angle >= 20 && r.angle <= 160)) return {f + ".angle", "expected an angle from 20 to 160 degrees to the road"};
        // This may be more than the river's depth; the grid's build then limits the dip to that
        // depth, so a ford of 5 m in a river of 3 m dips 3 m.
        if (!(r.fordDepth >= 0 && r.fordDepth <= 100)) return {f + ".fordDepth", "expected a ford depth from 0 to 100 m"};
    }
    return {};
}

// Shifts a fresh copy of the local road when the object has moved, the local road was rebuilt or
// build() asked for it; otherwise the last copy is returned. The reference stays with this
// terrain, but a later call may rewrite the samples behind it.
const RoadPath& Terrain::roadPath() const {
    const Vec3 at = object().position();
    const RoadPath& local = localRoad();
    if (!roadBuilt_ || !(at == roadOrigin_) || roadFrom_ != localBuilds_) {
        roadPath_ = local;
        roadPath_.shift(at);
        roadOrigin_ = at;
        roadFrom_ = localBuilds_;
        roadBuilt_ = true;
    }
    return roadPath_;
}

// The road in the terrain's own space, built again only when its control points change: the load's
// check, the markers that stand on it and the ground's build all read this one.
const RoadPath& Terrain::localRoad() const {
    // localPoints_ starts out empty, so the count is what tells a road that was never built from
    // one built from no points. It also lets roadPath() notice that its copy is out of date.
    if (localBuilds_ == 0 || localPoints_ != road.points) {
        localRoad_.build(road.points, kRoadSpacing);
        localPoints_ = road.points;
        ++localBuilds_;
    }
    return localRoad_;
}

void Terrain::onCreate() { build(); }

// A description that cannot be built (set from a script after the load's check) leaves no ground to
// collide with, and says why.
void Terrain::leaveFlat(const std::string& why) {
    logError("Terrain on \"" + object().path() + "\": " + why + "; the ground is left flat");
    columns_ = rows_ = 0;
    heights_.clear();
    surfaces_.clear();
    built_ = false;
    // Counted like a successful build, so that whoever copied the old heights sees they are gone.
    ++buildCount_;
}

void Terrain::build() {
    if (Problem p = checkDescription(); !p.what.empty()) {
        leaveFlat(p.field + ": " + p.what);
        return;
    }
    const Quat turn = object().rotation();
    // w is the cosine of half the angle, so the message appears from a turn of about 1.6 degrees.
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The build carries on regardless.
    if (std::fabs(turn.w) < 0.9999f) logError("Terrain on \"" + object().path() + "\": the terrain's object is turned; the ground is built unturned");
    TerrainGrid grid;
    buildTerrainGrid(*this, localRoad(), grid);
    columns_ = grid.columns;
    rows_ = grid.rows;
    // The grid comes back centred on the object: with 128 by 128 cells of 2 m, point (0, 0) lies
    // 128 m from it towards negative x and negative z.
    origin_ = object().position() + grid.origin;
    heights_ = std::move(grid.heights);
    surfaces_ = std::move(grid.surfaces);
    // The check has ensured at least 3 by 3 points, so there is a lowest and a highest to read.
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    if (!std::isfinite(*lo) || !std::isfinite(*hi) || *hi - *lo > 1e6f) {
        // The new grid is already stored in the members by now, so it has to be cleared again and
        // not just left unannounced.
        leaveFlat("its heights run beyond what can be collided with");
        return;
    }
    minHeight_ = *lo;
    maxHeight_ = std::max(*hi, *lo + 0.1f);  // Bullet needs some height to its box
    built_ = true;
    ++buildCount_;
    roadBuilt_ = false;
}

// Where stretches overlap, the last one in the list with a width of its own wins, as in the grid's
// build. Both end stations belong to the stretch.
float Terrain::roadWidthAt(float station) const {
    float width = road.width;
    for (const TerrainStretch& s : stretches)
        if (station >= s.from && station <= s.to && s.width > 0) width = s.width;
    return width;
}

float Terrain::heightAt(float x, float z) const {
    if (!built_) return object().position().y;
    const float fx = std::clamp((x - origin_.x) / cellSize, 0.0f, static_cast<float>(columns_ - 1));
    const float fz = std::clamp((z - origin_.z) / cellSize, 0.0f, static_cast<float>(rows_ - 1));
    // On the far edge the position is a whole cell too high: with 129 columns it is 128, so the
    // cell is held at 127 and u becomes 1. Without this the corner reads below would run past the
    // row, or past the end of the heights.
    const auto i = std::min(static_cast<int32_t>(fx), columns_ - 2);
    const auto j = std::min(static_cast<int32_t>(fz), rows_ - 2);
    const float u = fx - i, v = fz - j;
    const size_t k = static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i);
    const size_t c = static_cast<size_t>(columns_);
    // One corner is unused in each triangle. With h00 = 0, h10 = 1 and h11 = 3, the point u = 0.5,
    // v = 0.25 gives 0.5 + 0.5 = 1, whatever h01 is.
    const float h00 = heights_[k], h10 = heights_[k + 1], h01 = heights_[k + c], h11 = heights_[k + c + 1];
    // The same triangles Bullet collides with: each cell split from (0, 0) to (1, 1).
    const float local = u >= v ? h00 + (h10 - h00) * u + (h11 - h10) * v : h00 + (h01 - h00) * v + (h11 - h01) * u;
    return origin_.y + local;
}

// Takes the slope from heights half a cell to either side. With 2 m cells on ground rising 1 m per
// metre of x, dx is 2 and the vector (-2, 2, 0) leans back at 45 degrees. With no ground built the
// heights are all equal and the normal points straight up.
Vec3 Terrain::normalAt(float x, float z) const {
    const float e = cellSize * 0.5f;
    const float dx = heightAt(x + e, z) - heightAt(x - e, z);
    const float dz = heightAt(x, z + e) - heightAt(x, z - e);
    return normalized(Vec3{-dx, 2 * e, -dz});
}

SurfaceKind Terrain::surfaceAt(float x, float z) const {
    if (!built_) return land.surface;
    // Kinds cannot be blended as heights are, so the position is rounded to the nearest point: 3.4
    // reads column 3 and 3.6 reads column 4. Clamping first keeps the rounded index on the grid.
    const auto i = static_cast<int32_t>(std::lround(std::clamp((x - origin_.x) / cellSize, 0.0f, static_cast<float>(columns_ - 1))));
    const auto j = static_cast<int32_t>(std::lround(std::clamp((z - origin_.z) / cellSize, 0.0f, static_cast<float>(rows_ - 1))));
    return surfaces_[static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i)];
}

ShapeDesc Terrain::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Heightfield;
    // Bullet centres a heightfield midway between its lowest and highest point.
    d.center = center + Vec3{0, (minHeight_ + maxHeight_) * 0.5f, 0};
    // For a heightfield these two carry the number of heights and the build count, so a rebuild
    // changes the description even when the grid keeps its size.
    d.vertexCount = heights_.size();
    d.indexCount = buildCount_;
    return d;
}

// Hands out the address of heights_, not a copy, so the result must not outlive the terrain. Ask
// again after each build: the sizes and height limits in field_ are refreshed here and nowhere
// else.
const HeightfieldData* Terrain::heightfield() const {
    if (!built_) return nullptr;
    field_ = {columns_, rows_, cellSize, &heights_, minHeight_, maxHeight_};
    return &field_;
}

}  // namespace th
