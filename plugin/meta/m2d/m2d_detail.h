// Inside the 2D model: the children of a node taken before an operation changes them, and the
// constants of the polylines.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaregistry.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/m2d/shapes2d.h"

#include <algorithm>
#include <vector>

namespace m2d_detail {

inline constexpr double kPi = 3.14159265358979323846;
// Degrees are converted by one product, as the stored parameters expect their polylines to count.
inline constexpr double kDegToRad = kPi / 180.0;
// Polylines never hold more points than this; wilder parameters from a document give the end points.
inline constexpr double kMaxPolylineSegments = double(1 << 20);

// Callers pass 0 (the default) or a positive step; anything else takes the default.
inline double usableStep(double step) {
    return step > 0.0 ? step : kDefaultPolylineStep;
}

// Widens the box by both corners of another, whichever way round they are.
inline void widenBox(vectorC2d<double>& min, vectorC2d<double>& max, const vectorC2d<double>& a,
                     const vectorC2d<double>& b) {
    min.x = std::min({min.x, a.x, b.x});
    min.y = std::min({min.y, a.y, b.y});
    max.x = std::max({max.x, a.x, b.x});
    max.y = std::max({max.y, a.y, b.y});
}

inline std::vector<metaTreePtrT> childrenOf(metaTreePtrT node) {
    std::vector<metaTreePtrT> children;
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return children;
    for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
        children.push_back(c);
    return children;
}

} // namespace m2d_detail
