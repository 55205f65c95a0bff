// Resampling with the D3DX filters. Every filter but NONE is separable: each destination pixel
// takes weighted source pixels along x, then along y.
//   POINT    the source pixel under the destination pixel's centre;
//   LINEAR   the two source pixels nearest to that centre, weighted by distance;
//   TRIANGLE a tent whose half-width is one source pixel, or the scale factor when shrinking, so
//            that every source pixel contributes;
//   BOX      the average of the source pixels the destination pixel covers, each weighted by the
//            part it covers (2 x 2 pixels when halving, as for mip levels).
// Taps past the edge wrap around, or mirror with D3DX_FILTER_MIRROR_U (x) and _V (y).
#include "platform/d3dx9/image_file.h"

#include <algorithm>
#include <cmath>

namespace platform::d3dx9 {
namespace {

struct Tap {
    UINT index;
    float weight;
};

UINT Address(int64_t i, UINT n, bool mirror) {
    const int64_t size = n;
    if (!mirror) return static_cast<UINT>(((i % size) + size) % size);
    const int64_t period = 2 * size;
    int64_t m = ((i % period) + period) % period;
    if (m >= size) m = period - 1 - m;
    return static_cast<UINT>(m);
}

std::vector<std::vector<Tap>> AxisTaps(UINT from, UINT to, DWORD filter, bool mirror) {
    std::vector<std::vector<Tap>> taps(to);
    const double scale = static_cast<double>(from) / to;
    for (UINT x = 0; x < to; ++x) {
        std::vector<Tap>& t = taps[x];
        const double centre = (x + 0.5) * scale - 0.5;
        switch (filter) {
        case D3DX_FILTER_POINT:
            t.push_back({std::min<UINT>(from - 1, static_cast<UINT>((2 * static_cast<UINT64>(x) + 1) * from /
                                                                    (2 * static_cast<UINT64>(to)))),
                         1.f});
            break;
        case D3DX_FILTER_LINEAR: {
            const double base = std::floor(centre);
            const double f = centre - base;
            t.push_back({Address(static_cast<int64_t>(base), from, mirror), static_cast<float>(1 - f)});
            if (f > 0)
                t.push_back({Address(static_cast<int64_t>(base) + 1, from, mirror), static_cast<float>(f)});
            break;
        }
        case D3DX_FILTER_TRIANGLE: {
            const double radius = std::max(1.0, scale);
            for (int64_t i = static_cast<int64_t>(std::ceil(centre - radius));
                 i <= static_cast<int64_t>(std::floor(centre + radius)); ++i) {
                const double w = 1 - std::abs(i - centre) / radius;
                if (w > 0) t.push_back({Address(i, from, mirror), static_cast<float>(w)});
            }
            break;
        }
        default: { // BOX
            const double a = x * scale, b = (x + 1) * scale;
            for (int64_t i = static_cast<int64_t>(std::floor(a)); i < static_cast<int64_t>(std::ceil(b));
                 ++i) {
                const double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
                if (w > 0)
                    t.push_back({std::min<UINT>(static_cast<UINT>(i), from - 1), static_cast<float>(w)});
            }
            break;
        }
        }
        float sum = 0;
        for (const Tap& tap : t)
            sum += tap.weight;
        for (Tap& tap : t)
            tap.weight /= sum;
    }
    return taps;
}

BYTE Channel(float v) {
    return static_cast<BYTE>(std::clamp(std::floor(v + 0.5f), 0.f, 255.f));
}

} // namespace

Pixels Resample(const Pixels& source, UINT width, UINT height, DWORD filter) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.argb.assign(static_cast<size_t>(width) * height, 0);
    const DWORD kind = filter & 0xff;
    if (kind == D3DX_FILTER_NONE) {
        for (UINT y = 0; y < std::min(height, source.height); ++y)
            for (UINT x = 0; x < std::min(width, source.width); ++x)
                out.at(x, y) = source.at(x, y);
        return out;
    }
    if (width == source.width && height == source.height) {
        out.argb = source.argb;
        return out;
    }
    const auto across = AxisTaps(source.width, width, kind, (filter & D3DX_FILTER_MIRROR_U) != 0);
    const auto down = AxisTaps(source.height, height, kind, (filter & D3DX_FILTER_MIRROR_V) != 0);
    // Along x first: one row of four channels per source row, made when a destination row first
    // needs it and dropped after the last one that does, so that only the rows in reach of the
    // taps are held (a few, and those that wrap around), not a float copy of the whole image.
    std::vector<UINT> lastUse(source.height, 0);
    std::vector<bool> used(source.height, false);
    for (UINT y = 0; y < height; ++y)
        for (const Tap& tap : down[y]) {
            lastUse[tap.index] = y;
            used[tap.index] = true;
        }
    std::vector<std::vector<float>> rows(source.height);
    auto row = [&](UINT y) -> const std::vector<float>& {
        std::vector<float>& r = rows[y];
        if (!r.empty()) return r;
        r.assign(static_cast<size_t>(width) * 4, 0.f);
        for (UINT x = 0; x < width; ++x)
            for (const Tap& tap : across[x]) {
                const D3DCOLOR c = source.at(tap.index, y);
                for (int k = 0; k < 4; ++k)
                    r[x * 4 + k] += tap.weight * static_cast<float>((c >> (8 * k)) & 0xff);
            }
        return r;
    };
    std::vector<float> sum(static_cast<size_t>(width) * 4);
    for (UINT y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.f);
        for (const Tap& tap : down[y]) {
            const std::vector<float>& r = row(tap.index);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += tap.weight * r[i];
        }
        for (UINT x = 0; x < width; ++x) {
            D3DCOLOR c = 0;
            for (int k = 0; k < 4; ++k)
                c |= static_cast<D3DCOLOR>(Channel(sum[x * 4 + k])) << (8 * k);
            out.at(x, y) = c;
        }
        for (const Tap& tap : down[y])
            if (used[tap.index] && lastUse[tap.index] == y) {
                std::vector<float>().swap(rows[tap.index]);
                used[tap.index] = false;
            }
    }
    return out;
}

} // namespace platform::d3dx9
