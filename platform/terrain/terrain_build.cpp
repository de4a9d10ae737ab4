#include "platform/terrain/terrain_build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <barrier>
#include <functional>
#include <thread>

namespace th {

namespace {

constexpr float kBankRadius = 25;      // m: a bend this tight or tighter gets the road's full banking
constexpr float kRavineRamp = 15;      // m of road over which a ravine opens and closes
constexpr float kNoiseClearance = 12;  // m beyond the shoulder before the land's noise is at full height
constexpr float kFordRamp = 10;        // m each side of a ford over which the road dips into it
constexpr float kRutWavelength = 5;    // m between the bumps of a rough road
constexpr float kSeamJump = 12;        // m of road between neighbouring grid points' road samples: a seam,
constexpr float kSeamStep = 1;         // m the road's height differs between them: ... where the land steps

// The ground's rows are shaped independently of each other, so a large ground is shared among a few
// threads (what a level's first frame waits for). Each thread takes a contiguous band of rows and
// writes only its own points, so the result does not depend on how many threads there are.
int32_t builderThreads(size_t points) {
    if (points < 40000) return 1;
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void inBands(int32_t rows, int32_t threads, const std::function<void(int32_t first, int32_t end)>& fn) {
    if (threads <= 1) {
        fn(0, rows);
        return;
    }
    const int32_t band = (rows + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (int32_t first = band; first < rows; first += band) helpers.emplace_back(fn, first, std::min(rows, first + band));
    fn(0, std::min(rows, band));
    for (std::thread& h : helpers) h.join();
}

uint32_t hash(int32_t x, int32_t z, int32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// The noise's lattice: random values in -1..1 on a 256 x 256 grid that repeats, looked up rather than
// hashed at every corner (the land's hills are the bulk of a build). At a 60 m wavelength it repeats
// every 15 km, far beyond any level.
struct Lattice {
    static constexpr int32_t kSize = 256;
    explicit Lattice(int32_t seed) : values(kSize * kSize) {
        for (int32_t z = 0; z < kSize; ++z)
            for (int32_t x = 0; x < kSize; ++x)
                values[static_cast<size_t>(z * kSize + x)] = static_cast<float>(hash(x, z, seed) & 0xffffu) / 32767.5f - 1.0f;
    }
    float at(int32_t x, int32_t z) const { return values[static_cast<size_t>((z & (kSize - 1)) * kSize + (x & (kSize - 1)))]; }
    std::vector<float> values;
};

float valueNoise(const Lattice& lattice, float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    const float u = x - fx, v = z - fz;
    const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const float a = lattice.at(ix, iz), b = lattice.at(ix + 1, iz);
    const float c = lattice.at(ix, iz + 1), d = lattice.at(ix + 1, iz + 1);
    const float near = a + (b - a) * su;
    return near + ((c + (d - c) * su) - near) * sv;
}

// Three octaves: hills, then the folds on them; each octave reads the lattice at an offset of its own.
float fractalNoise(const Lattice& lattice, float x, float z, float wavelength) {
    const float f = 1.0f / std::max(1.0f, wavelength);
    return valueNoise(lattice, x * f, z * f) * 0.6f + valueNoise(lattice, x * f * 2.1f + 71.3f, z * f * 2.1f + 13.7f) * 0.28f +
           valueNoise(lattice, x * f * 4.3f + 29.1f, z * f * 4.3f + 97.9f) * 0.12f;
}

struct RiverBed {
    Vec3 crossing{};
    Vec3 across{};  // unit, on the ground plane, square to the river
    float bed = 0;  // height of the bed
    float halfWidth = 0, bank = 0;
    bool ford = true;
    float fordDepth = 0;
};

// What the land looks like beside one road sample, worked out once per sample, not per grid point.
struct SampleLook {
    float halfWidth = 4;
    float roughness = 0;
    float bankSlope = 0;  // height change per metre to the right of the centreline
    SurfaceKind surface = SurfaceKind::Dry;
    const TerrainRavine* ravine[2] = {nullptr, nullptr};  // left, right
    float ravineWeight[2] = {0, 0};
};

std::vector<SampleLook> lookOfSamples(const Terrain& t, const RoadPath& road) {
    std::vector<SampleLook> looks(road.samples().size());
    const float fullBank = std::tan(std::clamp(t.road.banking, 0.0f, 30.0f) * kDegToRad);
    for (size_t i = 0; i < looks.size(); ++i) {
        const RoadSample& s = road.samples()[i];
        SampleLook& look = looks[i];
        look.halfWidth = t.road.width * 0.5f;
        look.roughness = t.road.roughness;
        look.surface = t.road.surface;
        look.bankSlope = -fullBank * std::clamp(s.curvature * kBankRadius, -1.0f, 1.0f);
        for (const TerrainStretch& stretch : t.stretches) {
            if (s.station < stretch.from || s.station > stretch.to) continue;
            look.surface = stretch.surface;
            if (stretch.width > 0) look.halfWidth = stretch.width * 0.5f;
            if (stretch.roughness >= 0) look.roughness = stretch.roughness;
        }
        for (const TerrainRavine& r : t.ravines) {
            if (s.station < r.from || s.station > r.to) continue;
            const int side = r.side < 0 ? 0 : 1;
            const float weight = std::clamp(std::min(s.station - r.from, r.to - s.station) / kRavineRamp, 0.0f, 1.0f);
            // Ravines that open before the road starts or run past its end are open there.
            const float w = (r.from <= 0 && s.station - r.from < kRavineRamp) || (r.to >= road.length() && r.to - s.station < kRavineRamp)
                                ? 1.0f
                                : weight;
            if (w >= look.ravineWeight[side]) {
                look.ravine[side] = &r;
                look.ravineWeight[side] = w;
            }
        }
    }
    return looks;
}

std::vector<RiverBed> riverBeds(const Terrain& t, const RoadPath& road) {
    std::vector<RiverBed> beds;
    for (const TerrainRiver& r : t.rivers) {
        const RoadSample s = road.at(r.station);
        const float a = r.angle * kDegToRad;
        // The river runs at `angle` to the road; `across` is square to the river.
        const Vec3 along = s.tangent * std::cos(a) + s.right * std::sin(a);
        RiverBed b;
        b.crossing = s.position;
        b.across = {along.z, 0, -along.x};
        b.bed = s.position.y - r.depth;
        b.halfWidth = r.width * 0.5f;
        b.bank = std::max(4.0f, r.depth * 2.0f);
        b.ford = r.ford;
        b.fordDepth = std::clamp(r.fordDepth, 0.0f, r.depth);
        beds.push_back(b);
    }
    return beds;
}

// The land on one side of the road, `beyond` metres past the road's edge, as the hill it rises into.
float hillside(const Terrain& t, float roadY, float beyond) { return roadY + t.land.sideSlope * beyond; }

// How far past the road's edge a ravine reaches: the verge, the wall and the floor.
float ravineReach(const TerrainRavine& r) { return std::max(0.0f, r.edge) + std::max(3.0f, r.depth * 0.6f) + std::max(0.0f, r.width); }

// The land on the ravine side: a verge to the lip, a steep wall down to the floor, the floor, and a
// far bank rising again.
float ravineSide(const TerrainRavine& r, float roadY, float beyond, float farLand) {
    const float e = beyond - std::max(0.0f, r.edge);
    const float depth = std::max(0.0f, r.depth);
    if (e <= 0) return roadY;
    const float wall = std::max(3.0f, depth * 0.6f);
    if (e <= wall) return smoothStep(roadY, roadY - depth, e / wall);
    const float floorEnd = wall + std::max(0.0f, r.width);
    if (e <= floorEnd) return roadY - depth;
    return std::min(roadY - depth + (e - floorEnd) * 0.6f, farLand);
}

// Every grid point's nearest road sample: seeds along the road, then two sweeps that pass each
// point's nearest sample on to its neighbours (a vector distance transform), so the whole grid costs
// a few visits per point however long the road is.
void nearestSamples(const RoadPath& road, int32_t columns, int32_t rows, Vec3 origin, float cell,
                    std::vector<int32_t>& nearest) {
    const auto& samples = road.samples();
    nearest.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), -1);
    std::vector<float> best(nearest.size(), 1e30f);
    auto distance2 = [&](int32_t i, int32_t j, int32_t sample) {
        const Vec3 p = samples[static_cast<size_t>(sample)].position;
        const float dx = origin.x + i * cell - p.x, dz = origin.z + j * cell - p.z;
        return dx * dx + dz * dz;
    };
    auto offer = [&](int32_t i, int32_t j, int32_t sample) {
        if (sample < 0) return;
        const size_t k = static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i);
        const float d = distance2(i, j, sample);
        if (d < best[k]) {
            best[k] = d;
            nearest[k] = sample;
        }
    };
    for (size_t s = 0; s < samples.size(); ++s) {
        const Vec3 p = samples[s].position;
        const auto ci = static_cast<int32_t>(std::lround((p.x - origin.x) / cell));
        const auto cj = static_cast<int32_t>(std::lround((p.z - origin.z) / cell));
        for (int32_t j = std::max(0, cj - 1); j <= std::min(rows - 1, cj + 1); ++j)
            for (int32_t i = std::max(0, ci - 1); i <= std::min(columns - 1, ci + 1); ++i) offer(i, j, static_cast<int32_t>(s));
    }
    auto from = [&](int32_t i, int32_t j) {
        return nearest[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i)];
    };
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            if (i > 0) offer(i, j, from(i - 1, j));
            if (j > 0) {
                offer(i, j, from(i, j - 1));
                if (i > 0) offer(i, j, from(i - 1, j - 1));
                if (i + 1 < columns) offer(i, j, from(i + 1, j - 1));
            }
        }
        for (int32_t i = columns - 2; i >= 0; --i) offer(i, j, from(i + 1, j));
    }
    for (int32_t j = rows - 1; j >= 0; --j) {
        for (int32_t i = columns - 1; i >= 0; --i) {
            if (i + 1 < columns) offer(i, j, from(i + 1, j));
            if (j + 1 < rows) {
                offer(i, j, from(i, j + 1));
                if (i + 1 < columns) offer(i, j, from(i + 1, j + 1));
                if (i > 0) offer(i, j, from(i - 1, j + 1));
            }
        }
        for (int32_t i = 1; i < columns; ++i) offer(i, j, from(i - 1, j));
    }
}


// Eases the ground across seams: grid points side by side whose nearest road samples lie far apart
// along the road and at different heights, where the land of one stretch of road meets that of
// another a step higher or lower (on the inside of a level bend the samples lie far apart too, but the
// land there is whole). Every point
// within `reach` of a seam is relaxed toward the mean of its neighbours (successive over-relaxation),
// so the step becomes a slope from one side to the other; what `fixed` marks (the road, its shoulders,
// ravines and river beds) keeps its heights, and so do the band's far edges.
void easeSeams(const RoadPath& road, const std::vector<int32_t>& nearest, const std::vector<uint8_t>& fixed, float reach, int32_t threads,
               TerrainGrid& out) {
    const int32_t columns = out.columns, rows = out.rows;
    const auto index = [columns](int32_t i, int32_t j) { return static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i); };
    const auto sample = [&](size_t k) -> const RoadSample& { return road.samples()[static_cast<size_t>(std::max(0, nearest[k]))]; };
    const auto seam = [&](size_t a, size_t b) {
        const RoadSample &sa = sample(a), &sb = sample(b);
        return std::fabs(sa.station - sb.station) > kSeamJump && std::fabs(sa.position.y - sb.position.y) > kSeamStep;
    };

    // Distance in cells from the nearest seam point: seeds, then a chamfer pass each way.
    constexpr float kFar = 1e9f;
    std::vector<float> cells(nearest.size(), kFar);
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            const size_t k = index(i, j);
            if (i + 1 < columns && seam(k, k + 1)) cells[k] = cells[k + 1] = 0;
            if (j + 1 < rows && seam(k, index(i, j + 1))) cells[k] = cells[index(i, j + 1)] = 0;
        }
    }
    constexpr float kDiagonal = 1.41421356f;
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            float& c = cells[index(i, j)];
            if (i > 0) c = std::min(c, cells[index(i - 1, j)] + 1);
            if (j > 0) {
                c = std::min(c, cells[index(i, j - 1)] + 1);
                if (i > 0) c = std::min(c, cells[index(i - 1, j - 1)] + kDiagonal);
                if (i + 1 < columns) c = std::min(c, cells[index(i + 1, j - 1)] + kDiagonal);
            }
        }
    }
    for (int32_t j = rows - 1; j >= 0; --j) {
        for (int32_t i = columns - 1; i >= 0; --i) {
            float& c = cells[index(i, j)];
            if (i + 1 < columns) c = std::min(c, cells[index(i + 1, j)] + 1);
            if (j + 1 < rows) {
                c = std::min(c, cells[index(i, j + 1)] + 1);
                if (i + 1 < columns) c = std::min(c, cells[index(i + 1, j + 1)] + kDiagonal);
                if (i > 0) c = std::min(c, cells[index(i - 1, j + 1)] + kDiagonal);
            }
        }
    }

    const float band = reach / out.cellSize;
    std::vector<size_t> free;
    for (int32_t j = 1; j + 1 < rows; ++j)
        for (int32_t i = 1; i + 1 < columns; ++i)
            if (const size_t k = index(i, j); cells[k] <= band && !fixed[k]) free.push_back(k);
    if (free.empty()) return;

    // Over-relaxation settles a band n cells across in a few times n sweeps. On a lattice of every 4th
    // point, then every 2nd, the band is that many times narrower: the land is relaxed coarse first,
    // each finer lattice starting from the coarser one's heights, so the full grid needs few sweeps.
    // (A coarser lattice than every 4th point would step over the road's strip it must hold to.)
    const auto across = static_cast<int32_t>(std::ceil(2 * band));
    std::vector<float>& h = out.heights;
    int32_t coarsest = 1;
    while (coarsest < 4 && across / (coarsest * 2) >= 6) coarsest *= 2;
    std::vector<size_t> lattice;
    for (int32_t stride = coarsest; stride >= 1; stride /= 2) {
        lattice.clear();
        for (const size_t k : free) {
            const auto i = static_cast<int32_t>(k % static_cast<size_t>(columns)), j = static_cast<int32_t>(k / static_cast<size_t>(columns));
            if (i % stride || j % stride || i < stride || j < stride || i + stride >= columns || j + stride >= rows) continue;
            lattice.push_back(k);
            // A point new to this lattice starts from the mean of its coarser neighbours.
            const int32_t coarser = stride * 2;
            if (stride == coarsest || (i % coarser == 0 && j % coarser == 0)) continue;
            const size_t di = i % coarser ? static_cast<size_t>(stride) : 0, dj = j % coarser ? static_cast<size_t>(stride) * static_cast<size_t>(columns) : 0;
            h[k] = di && dj ? (h[k - di - dj] + h[k + di - dj] + h[k - di + dj] + h[k + di + dj]) * 0.25f
                            : (h[k - di - dj] + h[k + di + dj]) * 0.5f;
        }
        const int32_t wide = std::max(2, across / stride);
        const float omega = 2.0f / (1.0f + std::sin(kPi / static_cast<float>(wide)));
        const size_t step = static_cast<size_t>(stride), row = step * static_cast<size_t>(columns);
        const int32_t sweeps = stride == coarsest ? 3 * wide + 10 : std::max(16, stride == 1 ? 0 : wide);
        // Red and black points in turn, as on a draughts board: each half-sweep reads only the other
        // colour, so its points may be relaxed in any order, by several threads at once, to the same end.
        std::vector<size_t> colours[2];
        for (const size_t k : lattice) {
            const auto i = static_cast<int32_t>(k % static_cast<size_t>(columns)), j = static_cast<int32_t>(k / static_cast<size_t>(columns));
            colours[((i + j) / stride) & 1].push_back(k);
        }
        auto relax = [&](const std::vector<size_t>& points, size_t first, size_t end) {
            for (size_t n = first; n < end; ++n) {
                const size_t k = points[n];
                h[k] += omega * ((h[k - step] + h[k + step] + h[k - row] + h[k + row]) * 0.25f - h[k]);
            }
        };
        const int32_t helpers = lattice.size() < 20000 ? 1 : threads;
        std::barrier<> halfSweepDone(helpers);
        auto share = [&](int32_t part) {
            for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
                for (const std::vector<size_t>& points : colours) {
                    const size_t chunk = (points.size() + static_cast<size_t>(helpers) - 1) / static_cast<size_t>(helpers);
                    const size_t first = std::min(points.size(), chunk * static_cast<size_t>(part));
                    relax(points, first, std::min(points.size(), first + chunk));
                    if (helpers > 1) halfSweepDone.arrive_and_wait();
                }
            }
        };
        std::vector<std::thread> workers;
        for (int32_t part = 1; part < helpers; ++part) workers.emplace_back(share, part);
        share(0);
        for (std::thread& w : workers) w.join();
    }
}

}  // namespace

void buildTerrainGrid(const Terrain& t, const RoadPath& road, TerrainGrid& out) {
    out.cellSize = t.cellSize;
    out.columns = static_cast<int32_t>(t.gridSize.x) + 1;
    out.rows = static_cast<int32_t>(t.gridSize.y) + 1;
    out.origin = {-t.gridSize.x * t.cellSize * 0.5f, 0, -t.gridSize.y * t.cellSize * 0.5f};
    const size_t count = static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows);
    out.heights.assign(count, 0);
    out.surfaces.assign(count, t.land.surface);
    if (road.empty()) return;

    std::vector<int32_t> nearest;
    nearestSamples(road, out.columns, out.rows, out.origin, out.cellSize, nearest);
    const std::vector<SampleLook> looks = lookOfSamples(t, road);
    const std::vector<RiverBed> beds = riverBeds(t, road);
    const auto& samples = road.samples();
    const float shoulder = std::max(0.0f, t.road.shoulder);
    const Lattice hills(t.land.seed), ruts(t.land.seed + 101);
    const float seamBlend = std::clamp(t.land.seamBlend, 0.0f, 100.0f);
    std::vector<uint8_t> fixed;  // what easing seams leaves alone: the road, its shoulders, ravines and river beds
    if (seamBlend > 0) fixed.assign(count, 0);

    const int32_t threads = builderThreads(count);
    inBands(out.rows, threads, [&](int32_t firstRow, int32_t endRow) {
    for (int32_t j = firstRow; j < endRow; ++j) {
        for (int32_t i = 0; i < out.columns; ++i) {
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(out.columns) + static_cast<size_t>(i);
            const Vec3 p{out.origin.x + i * out.cellSize, 0, out.origin.z + j * out.cellSize};
            const auto n = static_cast<size_t>(std::max(0, nearest[k]));
            const RoadSample& s = samples[n];
            const SampleLook& look = looks[n];
            const Vec3 rel = p - s.position;
            const float ahead = rel.x * s.tangent.x + rel.z * s.tangent.z;
            const float along = std::clamp(ahead, -road.spacing(), road.spacing());
            const float d = rel.x * s.right.x + rel.z * s.right.z;
            const float roadY = s.position.y + s.grade * along;
            // Past either end of the road the land is measured from the end, so the road stops there.
            const float past = n == 0 ? std::max(0.0f, -ahead) : n + 1 == samples.size() ? std::max(0.0f, ahead) : 0.0f;
            const float across = past > 0 ? std::hypot(d, past) : std::fabs(d);
            const float beyond = std::max(0.0f, across - look.halfWidth);

            float surface = roadY + look.bankSlope * std::clamp(d, -look.halfWidth, look.halfWidth);
            if (look.roughness > 0 && beyond < shoulder) surface += look.roughness * fractalNoise(ruts, p.x, p.z, kRutWavelength);

            const float rise = smoothStep(0, 1, (beyond - shoulder) / kNoiseClearance);
            const float noise = rise > 0 && t.land.hills != 0 ? t.land.hills * fractalNoise(hills, p.x, p.z, t.land.wavelength) * rise : 0.0f;
            const float hill = hillside(t, roadY, beyond) + noise;
            float land = hill;
            const int side = d < 0 ? 0 : 1;
            if (const TerrainRavine* r = look.ravine[side]) {
                land = hill + (ravineSide(*r, roadY, beyond, hill) - hill) * look.ravineWeight[side];
                if (!fixed.empty() && look.ravineWeight[side] > 0 && beyond <= ravineReach(*r)) fixed[k] = 1;
            }

            if (!fixed.empty() && beyond <= shoulder) fixed[k] = 1;
            for (const RiverBed& b : beds) {
                const float q = std::fabs((p.x - b.crossing.x) * b.across.x + (p.z - b.crossing.z) * b.across.z);
                if (q >= b.halfWidth + b.bank) continue;
                if (!fixed.empty() && q < b.halfWidth) fixed[k] = 1;
                const float keep = smoothStep(0, 1, (q - b.halfWidth) / b.bank);
                land = std::min(land, b.bed + (land - b.bed) * keep);
                if (b.ford) {
                    surface -= b.fordDepth * (1 - smoothStep(0, 1, (q - b.halfWidth) / kFordRamp));
                } else {
                    surface = std::min(surface, b.bed + (surface - b.bed) * keep);
                }
            }

            const float blend = shoulder > 0 ? smoothStep(0, 1, beyond / shoulder) : (beyond > 0 ? 1.0f : 0.0f);
            out.heights[k] = surface + (land - surface) * blend;

            if (beyond <= 0) {
                out.surfaces[k] = look.surface;
            } else if (beyond <= 1.5f && (look.surface == SurfaceKind::Mud || look.surface == SurfaceKind::Snow)) {
                out.surfaces[k] = look.surface;  // mud and snow spill over the road's edge
            }
        }
    }
    });

    if (seamBlend > 0) easeSeams(road, nearest, fixed, seamBlend, threads, out);

    // Bare rock where the land off the road is too steep to hold soil.
    const float rock = std::tan(std::clamp(t.land.rockSlope, 1.0f, 89.0f) * kDegToRad) * 2 * out.cellSize;
    inBands(out.rows, threads, [&](int32_t firstRow, int32_t endRow) {
        for (int32_t j = std::max(1, firstRow); j < std::min(endRow, out.rows - 1); ++j) {
            for (int32_t i = 1; i + 1 < out.columns; ++i) {
                const size_t k = static_cast<size_t>(j) * static_cast<size_t>(out.columns) + static_cast<size_t>(i);
                if (out.surfaces[k] != t.land.surface) continue;
                const float dx = out.heights[k + 1] - out.heights[k - 1];
                const float dz = out.heights[k + static_cast<size_t>(out.columns)] - out.heights[k - static_cast<size_t>(out.columns)];
                if (dx * dx + dz * dz > rock * rock) out.surfaces[k] = SurfaceKind::Rock;
            }
        }
    });
}

}  // namespace th
