/*
 * Turns a list of control points into evenly spaced road samples and answers queries by distance
 * along the road, called the station. build() fits a spline, measures it and fills the samples;
 * the queries then find a sample by dividing a station by the spacing, so the even steps must be
 * kept. Before a successful build the sample list is empty, and the queries fall back to zero or a
 * default sample.
 */
#include "platform/terrain/road_path.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

// std::hypot guards against overflow at a cost the road's thousands of steps notice; roads stay far
// inside the range where the plain root is exact enough.
float groundDistance(Vec3 a, Vec3 b) {
    // Height is left out, so stations measure distance on the map, not up the slope.
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// One span of a centripetal Catmull-Rom spline, between p1 and p2 (Barry and Goldman's form); its knots
// are worked out once for the span.
struct Span {
    Span(Vec3 a, Vec3 b, Vec3 c, Vec3 d) : p0(a), p1(b), p2(c), p3(d) {
        // Each knot gap is the square root of a ground distance: points 4, 9 and 16 m apart give
        // knots 2, 5 and 9. The lower bound keeps the gaps above zero, since at() divides by them.
        auto knot = [](Vec3 u, Vec3 v) { return std::max(std::sqrt(std::max(groundDistance(u, v), 1e-4f)), 1e-3f); };
        t1 = knot(p0, p1);
        t2 = t1 + knot(p1, p2);
        t3 = t2 + knot(p2, p3);
    }
    // t runs from 0 at p1 to 1 at p2, and the curve passes through both, so neighbouring spans
    // join without a gap.
    Vec3 at(float t) const {
        const float u = t1 + (t2 - t1) * t;
        auto mix = [](Vec3 a, Vec3 b, float ta, float tb, float x) { return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta)); };
        const Vec3 a1 = mix(p0, p1, 0, t1, u), a2 = mix(p1, p2, t1, t2, u), a3 = mix(p2, p3, t2, t3, u);
        const Vec3 b1 = mix(a1, a2, 0, t2, u), b2 = mix(a2, a3, t1, t3, u);
        return mix(b1, b2, t1, t2, u);
    }
    Vec3 p0, p1, p2, p3;
    float t1 = 0, t2 = 0, t3 = 0;
};

// A vector with no ground length has no heading, so +z stands in for it.
Vec3 flatUnit(Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.z * v.z);
    return len > 1e-6f ? Vec3{v.x / len, 0, v.z / len} : Vec3{0, 0, 1};
}

}  // namespace

void RoadPath::build(const std::vector<Vec3>& points, float spacing) {
    samples_.clear();
    spacing_ = spacing > 0.05f ? spacing : 1.0f;
    // Points that do not move on the ground plane add nothing to the line.
    std::vector<Vec3> p;
    // Compares with the last point kept, not the last one read, so a run of tiny moves still
    // counts once it adds up.
    for (Vec3 q : points)
        if (p.empty() || groundDistance(p.back(), q) > 1e-3f) p.push_back(q);
    if (p.size() < 2) return;
    float through = 0;
    for (size_t i = 1; i < p.size(); ++i) through += groundDistance(p[i - 1], p[i]);
    // An overlong road is left empty, not cut short, before any dense points are allocated.
    if (through > kMaxLength) return;

    // A dense polyline along the spline, then even steps of arc length along it.
    std::vector<Vec3> dense{p.front()};
    std::vector<float> along{0};
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The first and last spans lack an outer neighbour, so one is mirrored through the end
        // point: a road from x = 0 to x = 10 gets one at x = -10.
        const Span span(i > 0 ? p[i - 1] : p[0] * 2.0f - p[1], p[i], p[i + 1],
                        i + 2 < p.size() ? p[i + 2] : p[i + 1] * 2.0f - p[i]);
        // Steps of about half a metre, but at least 8: a 20 m span gets 40, a 3 m span 8.
        const int steps = std::max(8, static_cast<int>(groundDistance(p[i], p[i + 1]) / 0.5f));
        for (int k = 1; k <= steps; ++k) {
            const Vec3 q = span.at(static_cast<float>(k) / steps);
            along.push_back(along.back() + groundDistance(dense.back(), q));
            dense.push_back(q);
        }
    }
    const float total = along.back();
    // Rounding up leaves a shorter last step: 10.5 m at 1 m spacing gives 12 samples, at 0 to 10
    // and then 10.5.
    const int count = std::max(1, static_cast<int>(std::ceil(total / spacing_)));
    samples_.reserve(static_cast<size_t>(count) + 1);
    // j only moves forward because s never decreases, so the dense line is walked once.
    size_t j = 0;
    for (int k = 0; k <= count; ++k) {
        const float s = std::min(total, k * spacing_);
        while (j + 2 < along.size() && along[j + 1] < s) ++j;
        const float span = along[j + 1] - along[j];
        const float f = span > 1e-6f ? (s - along[j]) / span : 0.0f;
        RoadSample r;
        r.position = dense[j] + (dense[j + 1] - dense[j]) * f;
        r.station = s;
        samples_.push_back(r);
    }
    // Directions, grades and bends from neighbouring samples.
    const size_t n = samples_.size();
    for (size_t i = 0; i < n; ++i) {
        // The end samples have one neighbour and use themselves as the other, so their run is one
        // step instead of two.
        const RoadSample& a = samples_[i > 0 ? i - 1 : 0];
        const RoadSample& b = samples_[i + 1 < n ? i + 1 : n - 1];
        RoadSample& r = samples_[i];
        r.tangent = flatUnit(b.position - a.position);
        // Heading along +z gives a right of +x.
        r.right = {r.tangent.z, 0, -r.tangent.x};
        const float run = b.station - a.station;
        r.grade = run > 1e-6f ? (b.position.y - a.position.y) / run : 0.0f;
    }
    // A second pass, because each bend needs the finished tangent of the sample ahead. A turn of
    // 0.1 radians over 2 m gives 0.05, a radius of 20 m.
    for (size_t i = 0; i < n; ++i) {
        const RoadSample& a = samples_[i > 0 ? i - 1 : 0];
        const RoadSample& b = samples_[i + 1 < n ? i + 1 : n - 1];
        const float run = b.station - a.station;
        // The turn of the heading per metre; toward the right is positive.
        const float turn = std::atan2(dot(b.tangent, a.right), dot(b.tangent, a.tangent));
        samples_[i].curvature = run > 1e-6f ? turn / run : 0.0f;
    }
}

// Moving the whole road changes no direction, grade, bend or station.
void RoadPath::shift(Vec3 by) {
    for (RoadSample& s : samples_) s.position += by;
}

RoadSample RoadPath::at(float station) const {
    if (samples_.empty()) return {};
    // Written as a negation so that NaN also lands on the first sample.
    if (!(station > 0)) return samples_.front();
    if (station >= length()) return samples_.back();
    const float x = station / spacing_;
    // The cap keeps i + 1 valid when the division rounds up to the last sample.
    const size_t i = std::min(static_cast<size_t>(x), samples_.size() - 2);
    const RoadSample& a = samples_[i];
    const RoadSample& b = samples_[i + 1];
    const float span = b.station - a.station;
    // Divides by the real gap because the last one may be short: station 10.2 between 10 and 10.5
    // gives 0.4.
    const float f = span > 1e-6f ? std::clamp((station - a.station) / span, 0.0f, 1.0f) : 0.0f;
    RoadSample r = a;
    r.position = a.position + (b.position - a.position) * f;
    // A blend of two differing unit vectors is shorter than one, so it is normalised again.
    r.tangent = flatUnit(a.tangent + (b.tangent - a.tangent) * f);
    r.right = {r.tangent.z, 0, -r.tangent.x};
    r.station = station;
    r.grade = a.grade + (b.grade - a.grade) * f;
    r.curvature = a.curvature + (b.curvature - a.curvature) * f;
    return r;
}

float RoadPath::nearestStation(Vec3 point, float hint, float window) const {
    if (samples_.empty()) return 0;
    size_t first = 0, last = samples_.size() - 1;
    // A negative hint searches the whole road. Otherwise only samples near the hint are tried:
    // hint 100 and window 20 at 1 m spacing start at index 80 and end at 121 or the last sample.
    if (hint >= 0) {
        first = static_cast<size_t>(std::max(0.0f, (hint - window) / spacing_));
        last = std::min(last, static_cast<size_t>((hint + window) / spacing_) + 1);
    }
    size_t best = first;
    float bestDistance = 1e30f;
    for (size_t i = first; i <= last; ++i) {
        const float dx = samples_[i].position.x - point.x, dz = samples_[i].position.z - point.z;
        // Squared distances order the same way, so no root is needed.
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Slide along the tangent of the nearest sample to the foot of the perpendicular.
    const RoadSample& r = samples_[best];
    const float along = (point.x - r.position.x) * r.tangent.x + (point.z - r.position.z) * r.tangent.z;
    return std::clamp(r.station + std::clamp(along, -spacing_, spacing_), 0.0f, length());
}

// Positive is to the right of the road. Distance ahead of or behind the station does not count.
float RoadPath::lateralOffset(Vec3 point, float station) const {
    const RoadSample r = at(station);
    return (point.x - r.position.x) * r.right.x + (point.z - r.position.z) * r.right.z;
}

float RoadPath::sharpestBend(float from, float to) const {
    if (samples_.empty()) return 0;
    if (from > to) std::swap(from, to);
    const size_t a = static_cast<size_t>(std::clamp(from / spacing_, 0.0f, static_cast<float>(samples_.size() - 1)));
    const size_t b = static_cast<size_t>(std::clamp(to / spacing_, 0.0f, static_cast<float>(samples_.size() - 1)));
    float sharpest = 0;
    // Takes the magnitude, so left and right bends weigh the same.
    for (size_t i = a; i <= b; ++i) sharpest = std::max(sharpest, std::fabs(samples_[i].curvature));
    return sharpest;
}

float RoadPath::meanGrade(float from, float to) const {
    // Too short a stretch to divide by, so the local grade is used.
    if (std::fabs(to - from) < 1e-3f) return at(from).grade;
    return (at(to).position.y - at(from).position.y) / (to - from);
}

}  // namespace th
