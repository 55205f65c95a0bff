// The base 2D shapes of the neutral model: points "SPOINT", lines "LINE", three-point arcs "ARC",
// circles "CIRCLE", ellipses "ELLIPSE", elliptic arcs "ELLIPSEARC" and point curves "ICRV2D", behind
// the nine operations of mBaseShape2dC. A plain mBaseShape2dC view acts as the class registered for
// its node's tag under "mBaseShape2dC"; the shape list mBaseShapes2dC applies them to every child.
//
// Coordinates are model units; stored angles are degrees; the polyline step is an angle in radians,
// 0 meaning pi/36. Transforms take a matrixC3x3 m, x' = x*m[0] + y*m[3] + m[6],
// y' = x*m[1] + y*m[4] + m[7], and treat them as a rigid motion: radii are kept.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/metaregistry.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <cstdint>

using point2dListT = pageMemC<vectorC2d<double>>;
using tagListT = pageMemC<mzComStringC>;

class mBaseShapes2dC;

// The default polyline step (5 degrees) and the tolerances of the shape tests.
inline constexpr double kDefaultPolylineStep = 3.14159265358979323846 / 36.0;
inline constexpr double kCentreDenominatorEps = 1e-16;
inline constexpr double kPointsEqualEps = 1e-8;
inline constexpr double kCollinearDot = 0.99999999;
// The fit accepts an arc only when every segment of the run turns the same way and spans at most
// this angle at the centre: four corners of a square lie on a circle too, but they are no arc.
inline constexpr double kFitMaxSegmentAngleDeg = 45.0;

class mBaseShape2dC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mBaseShape2dC, metaObjectC)
    static const char* lookupClassName() { return "mBaseShape2dC"; }

    // The nine operations, in slot order. Their bodies here forward to the class registered for the
    // node's tag and, when there is none or this is that class's interface object, give the default.
    virtual double length();
    // Default: the box of polylinePoints with step 0; 0 (outputs untouched) without points.
    virtual int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max);
    // Default: nothing changes, 0.
    virtual int32_t transform(const matrixC3x3<double>& m);
    // Default: 0, list untouched.
    virtual int32_t polylinePoints(point2dListT& list, double step);
    // Default: nothing changes, 1.
    virtual int32_t scale(double factor);
    // Default: the polyline with `step`, fitted within `tolerance` into lines, arcs and circles appended
    // to the output list; the number appended.
    virtual int32_t tessellate(double step, double tolerance, mBaseShapes2dC& output);
    // Default: first and last polyline point (step 0); 0 and outputs untouched with fewer than two.
    virtual int32_t getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end);
    // Default: nothing written, 0.
    virtual int32_t setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end);
    // Default: nothing changes, 0.
    virtual int32_t reverse();

    static metaNodeLookupS<mBaseShape2dC> interfaceFor(metaTreePtrT node) {
        return metaLookupClassT<mBaseShape2dC>::interfaceForNode(node);
    }
    static mBaseShape2dC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<mBaseShape2dC>::interfaceForTag(tag);
    }
};

// An ordered list of shape nodes of any kind.
class mBaseShapes2dC : public metaObjListObjectCommonBaseTemplateC<mBaseShape2dC> {
public:
    META_VIEW_CONSTRUCTORS(mBaseShapes2dC, metaObjListObjectCommonBaseTemplateC<mBaseShape2dC>)

    // Each applies the operation to every child through its tag; children without a registered class
    // are skipped.
    int32_t transform(const matrixC3x3<double>& m) const;
    // A factor of 0 changes nothing.
    int32_t scale(double factor) const;
    // min = (1e10, 1e10), max = (-1e10, -1e10) widened by every shape's box; 1 when a shape gave one.
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) const;
    // Mode 0 converts the children whose tag is listed, mode 1 the others, any other mode none;
    // converted children are replaced in the output by their fitted shapes, the others copied, in
    // order. The number of shapes the conversions appended.
    int32_t tessellate(int32_t mode, const tagListT& tags, double step, double tolerance,
                       mBaseShapes2dC& output) const;
    // Element i whatever its tag; a view without node out of range.
    mBaseShape2dC getShapeAt(int32_t i) const { return mBaseShape2dC(at(i), 0); }
};

class mBasePoint2dC : public mBaseShape2dC {
public:
    META_VIEW_CONSTRUCTORS(mBasePoint2dC, mBaseShape2dC)
    static mzComStringC tag() { return mzComStringC("SPOINT"); }

    vectorC2d<double> getPosition() const;
    double length() override { return 0.0; }
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
    int32_t scale(double factor) override;
};

class mBaseLine2dC : public mBaseShape2dC, public metaObjListPoint2dContainerC {
public:
    META_VIEW_CONSTRUCTORS2(mBaseLine2dC, mBaseShape2dC, metaObjListPoint2dContainerC)
    // A view on a new detached "LINE" node.
    explicit mBaseLine2dC(int32_t owned);
    static mzComStringC tag() { return mzComStringC("LINE"); }

    // "POINT" element i; missing elements up to i are appended first.
    mObjPoint2dC getPointView(int32_t i) const;
    mObjPoint2dC getStartPointView() const { return getPointView(0); }
    mObjPoint2dC getEndPointView() const { return getPointView(1); }
    vectorC2d<double> getStartPoint() const { return getPointView(0).getValue(); }
    vectorC2d<double> getEndPoint() const { return getPointView(1).getValue(); }

    double length() override;
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
    int32_t scale(double factor) override;
    int32_t getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) override;
    int32_t setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end) override;
    int32_t reverse() override;
};

// A circular arc from "POINT" element 0 through element 1 to element 2.
class mBaseArc2dC : public mBaseShape2dC, public metaObjListPoint2dContainerC {
public:
    META_VIEW_CONSTRUCTORS2(mBaseArc2dC, mBaseShape2dC, metaObjListPoint2dContainerC)
    explicit mBaseArc2dC(int32_t owned);
    static mzComStringC tag() { return mzComStringC("ARC"); }

    mObjPoint2dC getPointView(int32_t i) const;
    vectorC2d<double> getStartPoint() const { return getPointView(0).getValue(); }
    vectorC2d<double> getThroughPoint() const { return getPointView(1).getValue(); }
    vectorC2d<double> getEndPoint() const { return getPointView(2).getValue(); }
    // The centre of the circle through the three points; (0, 0) when they are collinear.
    vectorC2d<double> getCenter() const;
    double getRadius() const;
    double getStartAngle() const;
    double getEndAngle() const;
    void getAngles(double& start, double& end) const;
    int32_t isClockwise() const;
    double getSweepAngle() const;
    // (from, to): the arc runs counter-clockwise from `from` to `to`, to > from.
    void getOrderedAngles(double& from, double& to) const;

    double length() override;
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
    int32_t scale(double factor) override;
    int32_t getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) override;
    int32_t setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end) override;
    int32_t reverse() override;
};

class mBaseCircle2dC : public mBaseShape2dC {
public:
    META_VIEW_CONSTRUCTORS(mBaseCircle2dC, mBaseShape2dC)
    explicit mBaseCircle2dC(int32_t owned);
    static mzComStringC tag() { return mzComStringC("CIRCLE"); }

    vectorC2d<double> getCenter() const;
    double getRadius() const;
    void setRadius(double r) const;

    double length() override;
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
    int32_t scale(double factor) override;
};

// What ellipses and elliptic arcs share: centre "POINT", semi-axes "RAD1" (along the ellipse's own x
// axis) and "RAD2", rotation "ANGLE" of that axis in degrees.
class mBaseEllipseCore2dC : public mBaseShape2dC {
public:
    META_VIEW_CONSTRUCTORS(mBaseEllipseCore2dC, mBaseShape2dC)

    vectorC2d<double> getCenter() const;
    double getRadius1() const;
    double getRadius2() const;
    double getAngle() const;
    void setRadius1(double r) const;
    void setRadius2(double r) const;
    void setAngle(double degrees) const;
    double getAxisRatio() const;
    void getAxisEndPoints(vectorC2d<double>& first, vectorC2d<double>& second) const;
    void getAxisVectors(vectorC2d<double>& first, vectorC2d<double>& second) const;
    // The point at the eccentric parameter t (radians).
    vectorC2d<double> pointAt(double t) const;

    int32_t scale(double factor) override;

protected:
    // The new centre and axis angle under m (the image of the first axis's end gives the angle).
    void transformFrame(const matrixC3x3<double>& m, vectorC2d<double>& centre, double& angle) const;
};

class mBaseEllipse2dC : public mBaseEllipseCore2dC {
public:
    META_VIEW_CONSTRUCTORS(mBaseEllipse2dC, mBaseEllipseCore2dC)
    static mzComStringC tag() { return mzComStringC("ELLIPSE"); }

    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
};

// An elliptic arc from parameter "ANGLE1" in increasing parameter to "ANGLE2" (degrees).
class mBaseEllipseArc2dC : public mBaseEllipseCore2dC {
public:
    META_VIEW_CONSTRUCTORS(mBaseEllipseArc2dC, mBaseEllipseCore2dC)
    static mzComStringC tag() { return mzComStringC("ELLIPSEARC"); }

    double getStartParam() const;
    double getEndParam() const;
    void setStartParam(double degrees) const;
    void setEndParam(double degrees) const;
    void getArcEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) const;
    double getParamSweep() const;

    // Under a mirroring matrix the images of start and end change places, so that the arc still
    // covers the image of the old arc; with a zero radius the parameters are kept.
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
};

// The marker base of point curves.
class mBaseIntCrvC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mBaseIntCrvC, metaObjectC)
};

// A curve given by its "POINT" elements in order.
class mBaseIntCrv2dC : public mBaseShape2dC, public mBaseIntCrvC {
public:
    META_VIEW_CONSTRUCTORS2(mBaseIntCrv2dC, mBaseShape2dC, mBaseIntCrvC)
    explicit mBaseIntCrv2dC(int32_t owned);
    static mzComStringC tag() { return mzComStringC("ICRV2D"); }

    metaObjListPoint2dContainerC getPointList() const { return metaObjListPoint2dContainerC(getNode(), 0); }
    void appendPoint(const vectorC2d<double>& p) const;
    // At least two points and the first equals the last within 1e-8 in x and y.
    int32_t isClosed() const;
    // Lines, arcs and circles fitted to the points within the tolerance, appended to the output list;
    // the number appended (0 without node).
    int32_t fitShapes(double tolerance, mBaseShapes2dC& output) const;

    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    int32_t transform(const matrixC3x3<double>& m) override;
    int32_t polylinePoints(point2dListT& list, double step) override;
    int32_t scale(double factor) override;
    int32_t tessellate(double step, double tolerance, mBaseShapes2dC& output) override;
};

// The closedness test of 3D point curves ("POINT3D" elements).
int32_t isClosedPointCurve3d(metaTreePtrT curve);

// The fitting on a point array: the shapes appended to the output list's node, in order; their
// number. Shared by the point curves and the default tessellation.
int32_t fitPointsToShapes(const point2dListT& points, double tolerance, metaTreePtrT output);
// The three-point circle construction; false (centre (0, 0)) when |den| < 1e-16.
bool circleCentre(const vectorC2d<double>& a, const vectorC2d<double>& b, const vectorC2d<double>& c,
                  vectorC2d<double>& centre);
// Q lies within tol of the circle through A, B, D (false for nearly collinear A, B, D).
bool isOnArc(const vectorC2d<double>& a, const vectorC2d<double>& b, const vectorC2d<double>& d,
             const vectorC2d<double>& q, double tol);
// The box of the points: 0 (outputs untouched) without points.
int32_t boxOfPoints(const point2dListT& points, vectorC2d<double>& min, vectorC2d<double>& max);
