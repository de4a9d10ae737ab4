#pragma once
// A level's road: the centreline through its control points (a centripetal Catmull-Rom spline, so a
// tight bend never loops), sampled at even steps of arc length. The terrain is shaped around it, the
// level's markers stand on it, and the autopilot drives along it.
//
// Stations are metres of arc length along the road, measured on the ground plane (a climb does not
// lengthen it): station 0 is the first control point, length() the last.
#include <vector>

#include "platform/core/math.h"

namespace th {

struct RoadSample {
    Vec3 position{};  // on the centreline, at road height
    Vec3 tangent{};   // unit, on the ground plane, the way the road runs
    Vec3 right{};     // unit, on the ground plane, to the right of the tangent
    float station = 0;
    float grade = 0;      // rise per metre of station (positive uphill)
    float curvature = 0;  // 1/radius of the bend, positive turning right
};

class RoadPath {
public:
    // Longer roads (through their control points) are not built: no level is near it.
    static constexpr float kMaxLength = 50000;

    // Samples the spline through `points` every `spacing` metres. Fewer than two points, points that
    // do not move on the ground plane, or a road longer than kMaxLength give an empty path.
    void build(const std::vector<Vec3>& points, float spacing = 1.0f);

    // Moves the whole road (from the terrain's space into the world).
    void shift(Vec3 by);

    bool empty() const { return samples_.size() < 2; }
    float length() const { return samples_.empty() ? 0.0f : samples_.back().station; }
    float spacing() const { return spacing_; }
    const std::vector<RoadSample>& samples() const { return samples_; }

    // The road at a station, interpolated between samples; clamped to the road's ends.
    RoadSample at(float station) const;
    // The station of the centreline point nearest to `point` on the ground plane. With a hint (a station
    // found a moment ago) only the road within `window` metres of it is searched, so a road that doubles
    // back on itself does not make the answer jump to the other leg.
    float nearestStation(Vec3 point, float hint = -1, float window = 60) const;
    // Distance to the right of the centreline at `station` (negative: to the left), on the ground plane.
    float lateralOffset(Vec3 point, float station) const;
    // The greatest |curvature| between two stations.
    float sharpestBend(float from, float to) const;
    // Road height rise between two stations divided by their distance (mean grade).
    float meanGrade(float from, float to) const;

private:
    std::vector<RoadSample> samples_;
    float spacing_ = 1;
};

}  // namespace th
