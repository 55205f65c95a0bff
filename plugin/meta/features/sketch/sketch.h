// Sketches: planar profiles of closed loops of 2D shapes (lines, arcs, circles) in the sketch's plane
// coordinates, an optional centre line (the axis of a revolution), further loose shapes, and a
// placement: MAT maps a sketch point (x, y) to x * row 0 + y * row 1 + row 3, and SKETCHON says on
// which datum plane (by name) or on which face of which feature the sketch lies.
//
// A stored placement never mirrors: when a transform would leave MAT with a negative axis
// determinant, its Y row is negated and the shapes are mirrored in the plane (y := -y) instead, so
// every shape point still lands where the transform takes it.
#pragma once

#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m2d/shapes2d.h"
#include "plugin/meta/m3d/annotations.h"

#include <utility>
#include <vector>

class m3dFeatBodyC;
class m3dShapesC;

// The placement's datum plane by name.
class m3dSketchOnPlaneParamC : public metaObjStrC {
public:
    META_VIEW_CONSTRUCTORS(m3dSketchOnPlaneParamC, metaObjStrC)
    static mzComStringC tag() { return mzComStringC("PLANE"); }
};

// A face of another feature: its NAME, a point on the face (POINT3D) and its normal (VEC3D).
class m3dSketchOnFaceParamC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dSketchOnFaceParamC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("FACE"); }
    vectorC3d<double> getPoint() const { return mObjPoint3dC(getChild("POINT3D"), 0).getValue(); }
    vectorC3d<double> getNormal() const { return mObjVec3dC(getChild("VEC3D"), 0).getValue(); }
};

class m3dSketchOnC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dSketchOnC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("SKETCHON"); }

    bool isOnPlane() const { return hasChild("PLANE") != 0; }
    bool hasFacePlacement() const { return hasChild("FACE") != 0; }
    m3dSketchOnPlaneParamC getPlaneParam() const { return m3dSketchOnPlaneParamC(getChild("PLANE"), 0); }
    // The PLANE string when on a plane, else "".
    mzComStringC getPlaneName() const;
    // A FACE is removed, then PLANE := name.
    void setPlane(const mzComStringC& name) const;
    m3dSketchOnFaceParamC getFace() const { return m3dSketchOnFaceParamC(getChild("FACE"), 0); }
    // The FACE's point and normal; (0, 0, 0) without FACE.
    vectorC3d<double> getFacePoint() const;
    vectorC3d<double> getFaceNormal() const;
    // The face point times the factor (the normal is a direction).
    int32_t scale(double factor) override;
    // The face point as a point, the normal as a direction (not normalised).
    int32_t transform(const matrixC4x4<double>& m) override;
};

// A shape node of a sketch, of any kind.
class m3dShapeBaseC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dShapeBaseC, m3dBaseObjC)
    m3dShapesC getOwnerShapes() const;
};

// A node whose children are shapes.
class m3dShapesC : public mBaseShapes2dC, public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m3dShapesC, mBaseShapes2dC, m3dBaseObjC)

    m3dShapeBaseC getShape(int32_t i) const { return m3dShapeBaseC(at(i), 0); }
    // The next (previous) child, cyclically; the first (last) for a shape of another list.
    m3dShapeBaseC getNextShape(const metaObjectVirtualDataBaseC& shape) const;
    m3dShapeBaseC getPreviousShape(const metaObjectVirtualDataBaseC& shape) const;
    // The shapes, in no order and of any orientation, chained end to start (reversed where needed);
    // the chains joined by new lines, each closed by a new line from its end to its start; with
    // one chain the children are put in its order. 1.
    int32_t assembleLoop() const;
};

// One closed profile: its shapes in order along the loop.
class m3dLoopC : public m3dShapesC {
public:
    META_VIEW_CONSTRUCTORS(m3dLoopC, m3dShapesC)
    static mzComStringC tag() { return mzComStringC("LOOP"); }

    // Consecutive lines (cyclically) that are parallel and meet (the first's end within 1e-9 of the
    // second's start) become one: the later node stays with the earlier one's start. Lines of zero
    // length (within 1e-9) are dropped first, as long as another shape remains. Linear in the loop.
    void mergeCollinearLines() const;
    // The loop's lines (start, end) as mergeCollinearLines would leave them, the loop unchanged;
    // false unless every shape is a LINE of two readable points.
    bool getMergedLines(std::vector<std::pair<vectorC2d<double>, vectorC2d<double>>>& out) const;
    // A loop whose only shape is a circle gets two half arcs instead; 1.
    int32_t splitFullCircle() const;
};

class m3dLoopsC : public metaObjKeyContainerTemplateC<m3dLoopC>, public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m3dLoopsC, metaObjKeyContainerTemplateC<m3dLoopC>, m3dBaseObjC)
    // Every loop's shapes, the last loop first.
    int32_t scale(double factor) const;
    int32_t splitFullCircles() const;
};

class m3dSketchShapeCollectionC : public m3dShapesC {
public:
    META_VIEW_CONSTRUCTORS(m3dSketchShapeCollectionC, m3dShapesC)
    static mzComStringC tag() { return mzComStringC("SKETCHSHAPECOL"); }
};

class m3dCosShapesC : public m3dShapesC {
public:
    META_VIEW_CONSTRUCTORS(m3dCosShapesC, m3dShapesC)
    static mzComStringC tag() { return mzComStringC("COSSHAPES"); }
};

class m3dLineC : public m3dShapeBaseC, public mBaseLine2dC {
public:
    META_VIEW_CONSTRUCTORS2(m3dLineC, m3dShapeBaseC, mBaseLine2dC)
    // A new detached LINE from start to end.
    m3dLineC(const vectorC2d<double>& start, const vectorC2d<double>& end, int32_t owned);
    static mzComStringC tag() { return mzComStringC("LINE"); }
};

// A centre line met in a shape list is viewed as a line.
class m3dCenterLineC : public m3dLineC {
public:
    META_VIEW_CONSTRUCTORS(m3dCenterLineC, m3dLineC)
    static mzComStringC tag() { return mzComStringC("CENTER"); }
};

class m3dArcC : public m3dShapeBaseC, public mBaseArc2dC {
public:
    META_VIEW_CONSTRUCTORS2(m3dArcC, m3dShapeBaseC, mBaseArc2dC)
    // A new detached ARC from start through a point to end.
    m3dArcC(const vectorC2d<double>& start, const vectorC2d<double>& through, const vectorC2d<double>& end,
            int32_t owned);
    static mzComStringC tag() { return mzComStringC("ARC"); }
};

class m3dCircleC : public m3dShapeBaseC, public mBaseCircle2dC {
public:
    META_VIEW_CONSTRUCTORS2(m3dCircleC, m3dShapeBaseC, mBaseCircle2dC)
    static mzComStringC tag() { return mzComStringC("CIRCLE"); }
};

// The base of every sketch (also of a pattern's sketch).
class m3dSketchBaseC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dSketchBaseC, m3dGeomOpBaseC)

    m3dSketchOnC getSketchOn() const { return m3dSketchOnC(getChild("SKETCHON"), 0); }
    m3dLoopsC getLoops() const { return m3dLoopsC(getNode(), 0); }
    int32_t getLoopCount() const { return countChildren("LOOP"); }
    m3dLoopC getLoop(int32_t i) const { return m3dLoopC(findChildByKeyNumber(i, "LOOP"), 0); }
    // The shapes of all loops.
    int32_t getShapeCount() const;
    bool hasCenterLine() const { return hasChild("CENTER") != 0; }
    m3dCenterLineC getCenterLine() const;
    // 0 (outputs untouched) without CENTER; else its two ends (in part space for the 3D form).
    int32_t getCenterLineEnds(vectorC2d<double>& start, vectorC2d<double>& end) const;
    int32_t getCenterLineEnds3d(vectorC3d<double>& start, vectorC3d<double>& end) const;
    // CENTER (created when missing): the line's getEndPoints; the 3D form maps them through MAT, 1.
    int32_t getCenterLineEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) const;
    int32_t getCenterLineEndPoints3d(vectorC3d<double>& start, vectorC3d<double>& end) const;
    // The box of the loops' shapes; 0 (outputs untouched) without loops.
    int32_t getBoundingBox2d(vectorC2d<double>& min, vectorC2d<double>& max) const;
    // The shapes of every loop in order, then the centre line; their number.
    int32_t collectShapes(pageMemC<mBaseShape2dC>& shapes) const;
    // The loops' shapes, SKETCHSHAPECOL's and the centre line through a 3x3 matrix; 1.
    int32_t transformShapes2d(const matrixC3x3<double>& m) const;
    // PLANE == old (case-sensitive): the placement becomes PLANE new (a FACE is removed); 1, else 0.
    int32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) const;
    void setMatrix(const matrixC4x4<double>& m) const { getMatrixView().setMatrix(m); }

    // mergeCollinearLines on every loop, loop 0 first.
    void mergeCollinearLines() const;
    // One loop that is one circle, or two arcs whose centres agree within 1e-6: 1 with the centre
    // and radius (of the first arc) written to the outputs given; else 0.
    int32_t getCircle(vectorC2d<double>* centre, double* radius) const;
    int32_t splitFullCircles() const { return getLoops().splitFullCircles(); }

    // The centre line's axis (through its start along end - start). A centre line of no length gives
    // no axis: the four operations below then act as without a centre line.
    // 1 when the line is parallel to the axis and its start lies within 1e-8 of it.
    int32_t isLineOnCenterLine(const mBaseLine2dC& line) const;
    // The lines of every loop, in order, that lie on the axis (views sharing their nodes).
    pageMemC<m3dLineC> collectLinesOnCenterLine() const;
    // Every loop line's end point nearer than the tolerance to the axis moved onto it; 1.
    int32_t snapLinesToCenterLine(double tolerance) const;
    // Each loop with a line whose both ends lie nearer than the tolerance to the axis starts with
    // the last such line (the shapes before it follow the others, as copies); 1.
    int32_t rotateLoopsToCenterLine(double tolerance) const;

    // MAT's translation, the centre line and a face point times the factor; 1.
    int32_t scale(double factor) override;
    // MAT := MAT x m, kept right-handed (the centre line mirrored with it); 1.
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dSketchC : public m3dSketchBaseC, public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS2(m3dSketchC, m3dSketchBaseC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("SKETCH"); }

    // The geometric base is reached along two paths; these name the sketch's.
    matrixC4x4<double> getMatrix() const { return m3dSketchBaseC::getMatrix(); }
    mObjMatrix4x4C getMatrixView() const { return m3dSketchBaseC::getMatrixView(); }
    void setMatrix(const matrixC4x4<double>& m) const { m3dSketchBaseC::setMatrix(m); }
    m3dAnnotationSetsC getAnnotationSets() const;
    int32_t hasAnnotationSets() const { return m3dSketchBaseC::hasAnnotationSets(); }
    bool hasCenterLine() const { return m3dSketchBaseC::hasCenterLine(); }

    m3dSketchShapeCollectionC getSketchShapeCollection() const {
        return m3dSketchShapeCollectionC(getChild("SKETCHSHAPECOL"), 0);
    }
    bool hasSketchShapeCollection() const { return hasChild("SKETCHSHAPECOL") != 0; }
    // The plane's name, else the face's feature name, else nothing; 1.
    uint32_t collectReferences(pageMemC<mzComStringC>& references) override;
    // The placement's rename plus the feature base's (the history).
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override;
    // The one body feature of the ITEMS that refers to this sketch; without node for none or several.
    m3dFeatBodyC getBodyFeature() const;
    int32_t isBodyPatterned() const;
    pageMemC<m3dAnnotationCosSketchC> getCosmeticSketches() const;

    // The sketch base's scale, the feature base's, then the loops and SKETCHSHAPECOL; 1.
    int32_t scale(double factor) override;
    // The feature base's, the sketch base's, the placement's; the shapes mirrored when MAT x m
    // mirrors; 1.
    int32_t transform(const matrixC4x4<double>& m) override;
};

// The 2D mirror y := -y.
extern const matrixC3x3<double> kSketchMirror2d;
// The upper 3x3 of m has a negative determinant.
bool isMirroring(const matrixC4x4<double>& m);
// The node is a LINE name token; the view's node is.
int32_t isLineNode(metaTreePtrT node);
int32_t isLine(const metaObjectVirtualDataBaseC& view);
// End minus start.
vectorC2d<double> lineDirection(const mBaseLine2dC& line);

// 2D helpers of the sketch geometry.
// Parallel when |1 - |a.b| / (|a| |b|)| <= 1e-10; opposite directions and zero vectors count as
// parallel.
int32_t areParallel2d(const vectorC2d<double>& a, const vectorC2d<double>& b);
// The foot of p on the line through a and b, and the distance to it.
double projectPointOnLine2d(const vectorC2d<double>& p, const vectorC2d<double>& a,
                            const vectorC2d<double>& b, vectorC2d<double>& foot);
int32_t pointsEqual2d(const vectorC2d<double>& a, const vectorC2d<double>& b, double tolerance);
// The centre of the circle through three points; 0 (centre untouched) for collinear points.
int32_t circleCenterThroughPoints2d(const vectorC2d<double>& p1, const vectorC2d<double>& p2,
                                    const vectorC2d<double>& p3, vectorC2d<double>& centre);
// Where the lines through p, q and through r, s meet; 0 (out untouched) for parallel lines.
int32_t intersectLines2d(const vectorC2d<double>& p, const vectorC2d<double>& q, const vectorC2d<double>& r,
                         const vectorC2d<double>& s, vectorC2d<double>& out);
// A shell sort, ascending, in place; each insertion step moves an element only past greater ones.
void sortAscending(double* values, int32_t count);
