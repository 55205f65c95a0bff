// Body features and their axis records.
#include "plugin/meta/features/body.h"

#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/sketch/sketch.h"

#include <algorithm>
#include <cmath>

using namespace features_detail;

// Derives axis segments and diameters from the sketches of extrusions and revolutions, and applies
// scaling, mirroring and reference renames to body features. The sketch matrix links the parts:
// its elements 8 to 10 serve as the extrusion direction, and the matrix carries points found in
// the sketch plane into part space. The record collector picks the revolve or extrude path by the
// feature's kind, and the parallel test makes the same choice before comparing directions.
bool vectorsParallel(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    const double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b));
    // Returning here also keeps the division below away from a zero length.
    if (la == 0.0 || lb == 0.0) return true;
    // The inner absolute value makes opposite directions count as parallel. The tolerance is on
    // the cosine, so it admits an angle of about 1.4e-5 radians.
    return std::fabs(1.0 - std::fabs(dot(a, b)) / (la * lb)) <= 1e-10;
}

uint32_t collectExtrudeAxisRecords(const m3dFeatGenC& feature, pageMemC<axisRecordS>& records) {
    metaTreeApi* api = feature.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return static_cast<uint32_t>(records.count());
    const double depth = getParamValueNode(feature).getValue();
    const int32_t mode = getParamMode(feature);
    const bool cut = feature.isNamed("CUT") != 0;
    const m3dSketchC sketch = feature.getUsedSketch();
    if (!sketch.getNode()) return static_cast<uint32_t>(records.count());
    const matrixC4x4<double> m = sketch.getMatrix();
    const vectorC3d<double> v = vectorC3d<double>{m[8], m[9], m[10]} * depth;
    const int32_t loops = sketch.getLoopCount();
    for (int32_t i = 0; i < loops; ++i) {
        const m3dLoopC loop = sketch.getLoop(i);
        if (loop.getChildCount() != 1 || !loop.getShape(0).isNamed("CIRCLE")) continue;
        // A CUT with three loops can thus give records only for loops 1 and 2, while a CUT with a
        // single circular loop keeps it.
        if (i == 0 && cut && loops >= 2) continue;
        const mBaseCircle2dC circle(loop.at(0), 0);
        const vectorC3d<double> c = transformPoint2dTo3d(m, circle.getCenter());
        axisRecordS record;
        // With depth 5 along the normal, mode 0 runs from 0 to 5, mode 1 from 0 to -5, and mode 2
        // from -5 to 5, twice the depth in all.
        record.start = mode == 2 ? c - v : c;
        record.end = mode == 1 ? c - v : c + v;
        record.kind = 0;
        record.index = 0;
        record.diameter = 2.0 * circle.getRadius();
        records.push(record);
    }
    return static_cast<uint32_t>(records.count());
}

// Works in sketch coordinates and converts only the two end points at the end. The outputs are
// assigned after the last check, so a false result leaves them untouched.
bool computeRevolveAxis(const m3dFeatGenC& feature, vectorC3d<double>& start, vectorC3d<double>& end,
                        double& diameter) {
    const m3dSketchC sketch = feature.getUsedSketch();
    if (!sketch.getNode() || !sketch.isNamed("SKETCH")) return false;
    vectorC2d<double> a, b;
    if (!sketch.getCenterLineEnds(a, b)) return false;
    const double len = length(a - b);
    if (!(len > 0.0)) return false; // a centre line without length gives no axis
    const vectorC2d<double> u = (a - b) * (1.0 / len);
    // Foot of the perpendicular from p on the centre line; it relies on u having unit length.
    const auto project = [&](const vectorC2d<double>& p) { return b + dot(p - b, u) * u; };
    const auto offAxis = [&](const vectorC2d<double>& p) { return length(p - project(p)); };

    if (sketch.getLoopCount() == 1 && sketch.getLoop(0).getChildCount() == 2) {
        const m3dLoopC loop = sketch.getLoop(0);
        // Index 1 is only a guess when shape 0 is no arc, hence the second test for ARC.
        const int32_t k = loop.getShape(0).isNamed("ARC") ? 0 : 1;
        if (loop.getShape(k).isNamed("ARC")) {
            const mBaseArc2dC arc(loop.at(k), 0);
            // Both arc ends and its centre must lie on the axis; a quarter disc has one end off it
            // and still gets an axis.
            if (offAxis(arc.getStartPoint()) <= 1e-6 && offAxis(arc.getCenter()) <= 1e-6 &&
                offAxis(arc.getEndPoint()) <= 1e-6)
                return false;
        }
    }

    vectorC2d<double> lo, hi;
    if (!sketch.getBoundingBox2d(lo, hi)) return false;
    // Entries 0 and 1 form one diagonal of the box, 2 and 3 the other; the projections below
    // depend on this order.
    const vectorC2d<double> corners[4] = {lo, hi, {lo.x, hi.y}, {hi.x, lo.y}};
    double radius = 0.0;
    // Distance from a line is greatest at a corner of the box, so four corners suffice.
    for (const vectorC2d<double>& c : corners)
        radius = std::max(radius, offAxis(c));
    diameter = 2.0 * radius;
    const vectorC2d<double> p0 = project(corners[0]), p1 = project(corners[1]);
    const vectorC2d<double> p2 = project(corners[2]), p3 = project(corners[3]);
    // The diagonal with the longer projection covers the box's whole extent along the axis. For a
    // 4 by 1 box and an axis at 45 degrees, the lo-hi diagonal projects to 3.54 and the other to
    // 2.12. On a tie, as with an axis along x, the second is taken.
    const bool first = length(p0 - p1) > length(p2 - p3);
    const matrixC4x4<double> m = sketch.getMatrix();
    start = transformPoint2dTo3d(m, first ? p0 : p2);
    end = transformPoint2dTo3d(m, first ? p1 : p3);
    return true;
}

int32_t m3dFeatBodyC::scale(double factor) {
    m3dFeatGenC::scale(factor);
    if (isExtrude()) setParamValue(*this, getParamValueNode(*this).getValue() * factor);
    return 1;
}

int32_t m3dFeatBodyC::transform(const matrixC4x4<double>& m) {
    m3dFeatGenC::transform(m);
    // A mirror carries the profile and its centre line over point by point, so the same turn would
    // run the other way round the mirrored axis: a part turn is reversed to stay the mirror image (a
    // full turn and one to both sides are the same either way).
    if (isRotate() && isMirroring(m)) {
        const m3dFeatParamFieldC param = getParamField(*this);
        const int32_t mode = param.getMode();
        // 1 - mode swaps 0 and 1, so a 90 degree turn in mode 0 becomes mode 1; mode 2 must be
        // kept out, as it would give -1.
        if (mode != 2 && std::fabs(param.getTriple().x) < 360.0) param.setDirectionMode(1 - mode);
    }
    return 1;
}

uint32_t m3dFeatBodyC::collectItemRecords(pageMemC<axisRecordS>& records) {
    if (isRotate()) {
        vectorC3d<double> start, end;
        double diameter = 0.0;
        // A revolution without a usable axis, or one that forms a sphere, adds no record.
        if (computeRevolveAxis(*this, start, end, diameter)) {
            axisRecordS record;
            record.start = start;
            record.end = end;
            record.kind = 0;
            record.index = 0;
            record.diameter = diameter;
            records.push(record);
        }
    } else if (isExtrude()) {
        collectExtrudeAxisRecords(*this, records);
    }
    // This is the list's total, including records that were there before the call.
    return static_cast<uint32_t>(records.count());
}

uint32_t m3dFeatBodyC::collectReferences(pageMemC<mzComStringC>& references) {
    references.push(getUsedName());
    return 1;
}

uint32_t m3dFeatBodyC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    uint32_t changed = 0;
    if (getUsedName() == oldName) {
        setUsedName(newName);
        changed = 1;
    }
    // The base's renaming runs whether or not USED matched, and its count is added.
    return changed + m3dFeatGenC::renameReference(oldName, newName);
}

bool m3dFeatBodyC::isParallelTo(const vectorC3d<double>& direction) {
    if (isRotate()) {
        vectorC3d<double> start, end;
        getUsedSketch().getCenterLineEnds3d(start, end);
        return vectorsParallel(end - start, direction);
    }
    if (isExtrude()) {
        const m3dSketchC sketch = getUsedSketch();
        const matrixC4x4<double> m = sketch.getMatrix();
        // An extrusion of any other profile is reported as not parallel, whatever the direction.
        return vectorsParallel({m[8], m[9], m[10]}, direction) && sketch.getCircle(nullptr, nullptr) != 0;
    }
    return false;
}
