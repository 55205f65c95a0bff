// The dispatched bodies of mBaseShape2dC, the shape list and the registrations of the shape classes.
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m2d/drawshapes.h"
#include "plugin/meta/m2d/m2d_detail.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>

namespace {

// The shape classes register in this source, the one every user of mBaseShape2dC links.
const metaClassRegistrationT<mBaseShape2dC, mBaseArc2dC> registerArc;
const metaClassRegistrationT<mBaseShape2dC, m3dCenterLineC> registerCenterLine;
const metaClassRegistrationT<mBaseShape2dC, mBaseCircle2dC> registerCircle;
// mBaseEllipseCore2dC is not registered: it has no tag of its own and only serves the two ellipse
// classes.
const metaClassRegistrationT<mBaseShape2dC, mBaseEllipse2dC> registerEllipse;
const metaClassRegistrationT<mBaseShape2dC, mBaseEllipseArc2dC> registerEllipseArc;
const metaClassRegistrationT<mBaseShape2dC, mBaseIntCrv2dC> registerIntCrv;
const metaClassRegistrationT<mBaseShape2dC, mBaseLine2dC> registerLine;
const metaClassRegistrationT<mBaseShape2dC, mBasePoint2dC> registerPoint;
const metaClassRegistrationT<mBaseShape2dC, m2dTextC> registerText;

} // namespace

// A plain view forwards to the class registered for its tag. A class without its own length(),
// such as ELLIPSE, lands here again as the interface object; forwarding then declines and the
// default 0.0 stands. The other operations below use the same path.
double mBaseShape2dC::length() {
    double result = 0.0;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.length(); });
    return result;
}

int32_t mBaseShape2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    int32_t result = 0;
    // A registered class's answer is final, even when it is 0.
    if (metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.boundingBox(min, max); })) return result;
    point2dListT points;
    // This call is virtual, so for an ellipse it reaches the ellipse's own polyline. The box
    // covers sampled points and can be slightly smaller than the curve.
    polylinePoints(points, 0.0);
    return boxOfPoints(points, min, max);
}

int32_t mBaseShape2dC::transform(const matrixC3x3<double>& m) {
    int32_t result = 0;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.transform(m); });
    return result;
}

int32_t mBaseShape2dC::polylinePoints(point2dListT& list, double step) {
    int32_t result = 0;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.polylinePoints(list, step); });
    return result;
}

int32_t mBaseShape2dC::scale(double factor) {
    // The default is 1 here but 0 in transform(), so a node without a registered class reports
    // success for scaling and not for a transform.
    int32_t result = 1;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.scale(factor); });
    return result;
}

int32_t mBaseShape2dC::tessellate(double step, double tolerance, mBaseShapes2dC& output) {
    int32_t result = 0;
    if (metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.tessellate(step, tolerance, output); }))
        return result;
    // The polyline is fitted directly; a scratch point curve holding it would give the same shapes.
    point2dListT points;
    // The step limits what the fit can find: on a circle, pi/3 gives segments of 60 degrees, above
    // the 45 of kFitMaxSegmentAngleDeg, so no arc is accepted.
    polylinePoints(points, step);
    // No points, as for a tag without a registered class, means nothing is appended.
    if (points.count() == 0) return 0;
    return fitPointsToShapes(points, tolerance, output.getNode());
}

int32_t mBaseShape2dC::getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) {
    int32_t result = 0;
    if (metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.getEndPoints(start, end); }))
        return result;
    point2dListT points;
    polylinePoints(points, 0.0);
    // One point is not enough, and start and end keep the caller's values.
    if (points.count() < 2) return 0;
    start = points.at(0);
    end = points.at(points.count() - 1);
    return 1;
}

// There is no polyline fallback as in getEndPoints(), since sampled points cannot be written back;
// a CIRCLE gives 0.
int32_t mBaseShape2dC::setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end) {
    int32_t result = 0;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.setEndPoints(start, end); });
    return result;
}

int32_t mBaseShape2dC::reverse() {
    int32_t result = 0;
    metaForwardByTag(*this, [&](mBaseShape2dC& s) { result = s.reverse(); });
    return result;
}

// ---------------------------------------------------------------------------------------------------
// The shape list. The children are walked by their links: the operations change values, not the list.

namespace {

// The next sibling is read after f returns, so f must not unlink or release its node. Without a
// node or an API, f is not called.
template <class F> void EachChild(const metaObjectVirtualDataBaseC& list, F&& f) {
    metaTreeApi* api = list.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    for (metaTreePtrT c = meta_detail::firstChild(api, list.getNode()); c;
         c = meta_detail::nextSibling(api, c))
        f(api, c);
}

} // namespace

int32_t mBaseShapes2dC::transform(const matrixC3x3<double>& m) const {
    // The results of the single shapes are dropped; the list returns 1 even when it is empty.
    EachChild(*this, [&](metaTreeApi*, metaTreePtrT c) { mBaseShape2dC(c, 0).transform(m); });
    return 1;
}

int32_t mBaseShapes2dC::scale(double factor) const {
    // A factor of 0 would collapse every shape to nothing, so it is ignored and still reported as
    // 1.
    if (factor == 0.0) return 1;
    EachChild(*this, [&](metaTreeApi*, metaTreePtrT c) { mBaseShape2dC(c, 0).scale(factor); });
    return 1;
}

int32_t mBaseShapes2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) const {
    // The box starts inverted so that the first shape sets both corners: a box from (0, 0) to (2,
    // 1) replaces all four values. Unlike the single shape's version, this writes the outputs even
    // when 0 is returned.
    min = {1e10, 1e10};
    max = {-1e10, -1e10};
    int32_t found = 0;
    EachChild(*this, [&](metaTreeApi*, metaTreePtrT c) {
        mBaseShape2dC shape(c, 0);
        if (!mBaseShape2dC::interfaceFor(c).interface) return;
        vectorC2d<double> a, b;
        // The corners a and b hold no usable values when the shape gives no box, so they must not
        // widen the result.
        if (!shape.boundingBox(a, b)) return;
        m2d_detail::widenBox(min, max, a, b);
        found = 1;
    });
    return found;
}

int32_t mBaseShapes2dC::tessellate(int32_t mode, const tagListT& tags, double step, double tolerance,
                                   mBaseShapes2dC& output) const {
    // The output must be a different list: shapes appended to the list being walked would be
    // visited as well, and copying would not end.
    metaTreeApi* api = getNode() && output.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t sum = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c)) {
        mBaseShape2dC shape(c, 0);
        const mzComStringC name = shape.getName();
        bool listed = false;
        for (int64_t t = 0; t < tags.count() && !listed; ++t)
            listed = tags.at(t) == name;
        // With ELLIPSE as the only tag, mode 0 converts the ellipses and mode 1 everything else.
        // Mode 1 with no tags converts all children, and mode 2 copies them all.
        const bool convert = (mode == 0 && listed) || (mode == 1 && !listed);
        if (convert) {
            // Conversions append at the output's end, the insertion point of the copies as well.
            sum += shape.tessellate(step, tolerance, output);
        } else if (metaTreePtrT copy = shape.copyNode(1)) {
            // Until appendChain succeeds the copy belongs to this function, so a failure has to
            // release it.
            if (api->appendChain(output.getNode(), copy) != metaOk) api->releaseNode(copy);
        }
    }
    // Copies are not counted: a LINE copied and an ELLIPSE fitted by four arcs give 4, though the
    // output gained five shapes.
    return sum;
}
