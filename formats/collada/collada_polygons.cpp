#include "formats/collada/collada_polygons.h"

#include <algorithm>
#include <cmath>

namespace {

void Fan(const std::vector<uint32_t>& ring, std::vector<std::array<uint32_t, 3>>& out) {
    for (size_t k = 2; k < ring.size(); ++k)
        out.push_back({ring[0], ring[k - 1], ring[k]});
}

// The polygon in the plane it mostly lies in, turned so that its winding there is counter-clockwise
// for the side its corners' order faces.
class Outline {
public:
    Outline(const float* p, size_t n) : u_(n), v_(n) {
        double nx = 0, ny = 0, nz = 0;
        for (size_t i = 0; i < n; ++i) {
            const float* a = p + 3 * i;
            const float* b = p + 3 * ((i + 1) % n);
            nx += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
            ny += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
            nz += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
        }
        const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
        // Drop the axis the polygon faces most; the two left keep the polygon's turn when the
        // normal points along that axis, and reverse it otherwise.
        int keep0 = 0, keep1 = 1;
        double along = nz;
        if (ax >= ay && ax >= az) {
            keep0 = 1, keep1 = 2, along = nx;
        } else if (ay >= az) {
            keep0 = 2, keep1 = 0, along = ny;
        }
        valid_ = std::isfinite(along) && along != 0;
        const double turn = along > 0 ? 1 : -1;
        double low0 = 0, high0 = 0, low1 = 0, high1 = 0;
        for (size_t i = 0; i < n; ++i) {
            u_[i] = p[3 * i + keep0];
            v_[i] = turn * p[3 * i + keep1];
            if (i == 0 || u_[i] < low0) low0 = u_[i];
            if (i == 0 || u_[i] > high0) high0 = u_[i];
            if (i == 0 || v_[i] < low1) low1 = v_[i];
            if (i == 0 || v_[i] > high1) high1 = v_[i];
        }
        const double size = std::max(high0 - low0, high1 - low1);
        epsilon_ = size * size * 1e-12;
        valid_ = valid_ && std::isfinite(size);
    }

    bool Valid() const { return valid_; }
    double Epsilon() const { return epsilon_; }
    // Twice the signed area of the triangle a, b, c: positive when it turns counter-clockwise.
    double Turn(uint32_t a, uint32_t b, uint32_t c) const {
        return (u_[b] - u_[a]) * (v_[c] - v_[b]) - (v_[b] - v_[a]) * (u_[c] - u_[b]);
    }
    bool Same(uint32_t a, uint32_t b) const { return u_[a] == u_[b] && v_[a] == v_[b]; }
    // q inside the counter-clockwise triangle a, b, c or on its border.
    bool Inside(uint32_t q, uint32_t a, uint32_t b, uint32_t c) const {
        return Turn(a, b, q) >= -epsilon_ && Turn(b, c, q) >= -epsilon_ && Turn(c, a, q) >= -epsilon_;
    }

private:
    std::vector<double> u_, v_;
    double epsilon_ = 0;
    bool valid_ = false;
};

} // namespace

void TriangulatePolygon(const float* positions, size_t corners, std::vector<std::array<uint32_t, 3>>& out,
                        size_t& budget) {
    if (corners < 3) return;
    std::vector<uint32_t> ring(corners);
    for (size_t i = 0; i < corners; ++i)
        ring[i] = static_cast<uint32_t>(i);
    const Outline outline(positions, corners);
    if (!outline.Valid() || corners == 3) return Fan(ring, out);
    const double eps = outline.Epsilon();
    bool convex = true;
    for (size_t i = 0; i < corners && convex; ++i)
        convex = outline.Turn(ring[(i + corners - 1) % corners], ring[i], ring[(i + 1) % corners]) >= -eps;
    // The fan of a convex polygon is exact and keeps the triangles an exporter meant.
    if (convex) return Fan(ring, out);

    std::vector<uint32_t> prev(corners), next(corners);
    for (size_t i = 0; i < corners; ++i) {
        prev[i] = static_cast<uint32_t>((i + corners - 1) % corners);
        next[i] = static_cast<uint32_t>((i + 1) % corners);
    }
    const auto isEar = [&](uint32_t b) {
        const uint32_t a = prev[b], c = next[b];
        if (outline.Turn(a, b, c) <= eps) return false;
        for (uint32_t q = next[c]; q != a; q = next[q]) {
            if (budget == 0) return false;
            --budget;
            if (outline.Same(q, a) || outline.Same(q, b) || outline.Same(q, c)) continue;
            if (outline.Inside(q, a, b, c)) return false;
        }
        return true;
    };
    const auto clip = [&](uint32_t b) {
        out.push_back({prev[b], b, next[b]});
        next[prev[b]] = next[b];
        prev[next[b]] = prev[b];
    };
    size_t remaining = corners;
    uint32_t current = 0;
    size_t stalled = 0;
    while (remaining > 3) {
        if (budget > 0 && isEar(current)) {
            const uint32_t after = next[current];
            clip(current);
            current = after;
            --remaining;
            stalled = 0;
            continue;
        }
        current = next[current];
        if (++stalled < remaining && budget > 0) continue;
        // No ear left: a corner on a straight line is cut away (its triangle has no area and keeps
        // the outline's edges joined); otherwise the polygon crosses itself and the rest is fanned.
        uint32_t flat = current;
        bool found = false;
        for (size_t k = 0; k < remaining; ++k, flat = next[flat])
            if (std::fabs(outline.Turn(prev[flat], flat, next[flat])) <= eps) {
                found = true;
                break;
            }
        if (!found || budget == 0) {
            std::vector<uint32_t> rest;
            uint32_t r = current;
            for (size_t k = 0; k < remaining; ++k, r = next[r])
                rest.push_back(r);
            return Fan(rest, out);
        }
        current = next[flat];
        clip(flat);
        --remaining;
        stalled = 0;
    }
    out.push_back({prev[current], current, next[current]});
}
