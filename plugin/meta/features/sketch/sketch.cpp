// Sketches, their placement, shape lists, centre lines and cosmetic sketches.
#include "plugin/meta/features/sketch/sketch.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/m3d/annotationsets.h"

using namespace features_detail;

// Reads and changes sketches kept as nodes in a meta tree: placement, loops, loose shapes, centre
// line and cosmetic sketches. The classes are views on nodes, so a const method can still change
// the tree. Scaling and transforming are shared out: the sketch base treats MAT and the centre
// line, the placement its face, and m3dSketchC adds the loops and loose shapes. When a transform
// mirrors, MAT is kept right-handed and the 2D content is flipped through this matrix; one step
// without the other would move the points.
const matrixC3x3<double> kSketchMirror2d{{1, 0, 0, 0, -1, 0, 0, 0, 1}};

// A half turn, diag(-1, -1, 1), has determinant 1 and does not mirror; diag(1, 1, -1) has -1 and
// does. A flat matrix with determinant 0 counts as not mirroring.
bool isMirroring(const matrixC4x4<double>& m) {
    return rotationDeterminant(m.m) < 0.0;
}

int32_t isLineNode(metaTreePtrT node) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api && tagOf(api, node) == u"LINE" ? 1 : 0;
}

int32_t isLine(const metaObjectVirtualDataBaseC& view) {
    return isLineNode(view.getNode());
}

vectorC2d<double> lineDirection(const mBaseLine2dC& line) {
    return line.getEndPoint() - line.getStartPoint();
}

namespace {

// MAT x m with the Y row negated when the product mirrors; whether it did.
bool RightHanded(matrixC4x4<double>& p) {
    if (!isMirroring(p)) return false;
    // Negating row 1 flips the determinant's sign, and y := -y in the shapes makes up for it: 3 *
    // (0, 1, 0) equals -3 * (0, -1, 0). The caller has to do that second half when this returns
    // true.
    p[4] = -p[4], p[5] = -p[5], p[6] = -p[6];
    return true;
}

} // namespace

// --- Placement ------------------------------------------------------------------------------------

mzComStringC m3dSketchOnC::getPlaneName() const {
    // The test comes first because getChild adds a missing node: asking for PLANE unchecked would
    // make a face placement look like a plane one.
    return isOnPlane() ? getPlaneParam().getValue() : mzComStringC("");
}

void m3dSketchOnC::setPlane(const mzComStringC& name) const {
    if (!getNode()) return;
    // PLANE and FACE are alternatives, so the face goes before the plane is written; getPlaneParam
    // then makes PLANE if there was none.
    if (hasFacePlacement()) removeChild("FACE");
    getPlaneParam().setValue(name);
}

vectorC3d<double> m3dSketchOnC::getFacePoint() const {
    return hasFacePlacement() ? getFace().getPoint() : vectorC3d<double>{};
}

vectorC3d<double> m3dSketchOnC::getFaceNormal() const {
    return hasFacePlacement() ? getFace().getNormal() : vectorC3d<double>{};
}

int32_t m3dSketchOnC::scale(double factor) {
    if (hasFacePlacement()) mObjPoint3dC(getFace().getChild("POINT3D"), 0).scaleValues(factor);
    return 1;
}

int32_t m3dSketchOnC::transform(const matrixC4x4<double>& m) {
    if (!hasFacePlacement()) return 1;
    const m3dSketchOnFaceParamC face = getFace();
    const mObjPoint3dC point(face.getChild("POINT3D"), 0);
    const mObjVec3dC normal(face.getChild("VEC3D"), 0);
    // A shift by (10, 0, 0) takes the point (1, 2, 3) to (11, 2, 3) but leaves the normal (0, 0,
    // 1) alone, hence the two different functions.
    point.setValue(transformPoint3d(point.getValue(), m.m));
    normal.setValue(transformDirection3d(normal.getValue(), m.m));
    return 1;
}

// --- Shapes ---------------------------------------------------------------------------------------

m3dShapesC m3dShapeBaseC::getOwnerShapes() const {
    return m3dShapesC(getParent(), 0);
}

m3dShapeBaseC m3dShapesC::getNextShape(const metaObjectVirtualDataBaseC& shape) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dShapeBaseC();
    metaTreePtrT node = shape.getNode();
    // The last child, a foreign shape and an empty view all find no next node and fall back to the
    // first child. A lone shape follows itself, so a walk has to notice when it is back at its
    // start.
    metaTreePtrT next =
        node && meta_detail::parentOf(api, node) == getNode() ? meta_detail::nextSibling(api, node) : nullptr;
    return m3dShapeBaseC(next ? next : meta_detail::firstChild(api, getNode()), 0);
}

m3dShapeBaseC m3dShapesC::getPreviousShape(const metaObjectVirtualDataBaseC& shape) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dShapeBaseC();
    metaTreePtrT node = shape.getNode();
    metaTreePtrT previous = node && meta_detail::parentOf(api, node) == getNode()
                                ? meta_detail::previousSibling(api, node)
                                : nullptr;
    if (!previous) {
        // The last child is found by walking the whole list, so stepping back from the first shape
        // takes linear time.
        for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c;
             c = meta_detail::nextSibling(api, c))
            previous = c;
    }
    return m3dShapeBaseC(previous, 0);
}

int32_t m3dLoopsC::scale(double factor) const {
    for (int32_t i = elementCount(); i-- > 0;)
        element(i).mBaseShapes2dC::scale(factor);
    return 1;
}

int32_t m3dLoopsC::splitFullCircles() const {
    for (int32_t i = 0; i < elementCount(); ++i)
        element(i).splitFullCircle();
    return 1;
}

m3dLineC::m3dLineC(const vectorC2d<double>& start, const vectorC2d<double>& end, int32_t owned)
    : m3dShapeBaseC(), mBaseLine2dC(owned) {
    getStartPointView().setValue(start);
    getEndPointView().setValue(end);
}

m3dArcC::m3dArcC(const vectorC2d<double>& start, const vectorC2d<double>& through,
                 const vectorC2d<double>& end, int32_t owned)
    : m3dShapeBaseC(), mBaseArc2dC(metaObjectC::createNamed(tag(), 0).getNode(), owned) {
    // The slots are fixed: 0 start, 1 a point passed on the way, 2 end. (1, 0), (0, 1), (-1, 0) is
    // the upper half of the unit circle; (0, -1) in slot 1 makes it the lower half.
    getPointView(0).setValue(start);
    getPointView(1).setValue(through);
    getPointView(2).setValue(end);
}

// --- Sketch base ------------------------------------------------------------------------------------

m3dCenterLineC m3dSketchBaseC::getCenterLine() const {
    // getChild adds CENTER when it is missing, after which hasCenterLine is true. Code that only
    // wants to look has to test hasCenterLine first.
    return m3dCenterLineC(getChild("CENTER"), 0);
}

int32_t m3dSketchBaseC::getShapeCount() const {
    int32_t n = 0;
    // Stops at the first loop number not found. Two loops of 4 and 1 shapes give 5; CENTER and
    // SKETCHSHAPECOL are not counted.
    for (int32_t i = 0; metaTreePtrT loop = findChildByKeyNumber(i, "LOOP"); ++i)
        n += metaObjectC(loop, 0).getChildCount();
    return n;
}

int32_t m3dSketchBaseC::getCenterLineEnds(vectorC2d<double>& start, vectorC2d<double>& end) const {
    if (!hasCenterLine()) return 0;
    const m3dCenterLineC line = getCenterLine();
    start = line.getStartPoint();
    end = line.getEndPoint();
    return 1;
}

int32_t m3dSketchBaseC::getCenterLineEnds3d(vectorC3d<double>& start, vectorC3d<double>& end) const {
    vectorC2d<double> a, b;
    if (!getCenterLineEnds(a, b)) return 0;
    const matrixC4x4<double> m = getMatrix();
    start = transformPoint2dTo3d(m, a);
    end = transformPoint2dTo3d(m, b);
    return 1;
}

int32_t m3dSketchBaseC::getCenterLineEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) const {
    m3dCenterLineC line = getCenterLine();
    return line.getEndPoints(start, end);
}

int32_t m3dSketchBaseC::getCenterLineEndPoints3d(vectorC3d<double>& start, vectorC3d<double>& end) const {
    vectorC2d<double> a, b;
    getCenterLineEndPoints(a, b);
    const matrixC4x4<double> m = getMatrix();
    start = transformPoint2dTo3d(m, a);
    end = transformPoint2dTo3d(m, b);
    return 1;
}

int32_t m3dSketchBaseC::getBoundingBox2d(vectorC2d<double>& min, vectorC2d<double>& max) const {
    const int32_t loops = getLoopCount();
    if (loops == 0) return 0;
    // The box starts inside out, so the first loop's box replaces both corners. Boxes (0, 0)-(4,
    // 2) and (3, -1)-(5, 1) join to (0, -1)-(5, 2).
    vectorC2d<double> lo{1e10, 1e10}, hi{-1e10, -1e10};
    for (int32_t i = 0; i < loops; ++i) {
        vectorC2d<double> a, b;
        if (!getLoop(i).boundingBox(a, b)) continue;
        lo = {std::fmin(lo.x, std::fmin(a.x, b.x)), std::fmin(lo.y, std::fmin(a.y, b.y))};
        hi = {std::fmax(hi.x, std::fmax(a.x, b.x)), std::fmax(hi.y, std::fmax(a.y, b.y))};
    }
    min = lo;
    max = hi;
    return 1;
}

int32_t m3dSketchBaseC::collectShapes(pageMemC<mBaseShape2dC>& shapes) const {
    shapes.dropAll();
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    for (int32_t i = 0; metaTreePtrT loop = findChildByKeyNumber(i, "LOOP"); ++i)
        for (metaTreePtrT c = meta_detail::firstChild(api, loop); c; c = meta_detail::nextSibling(api, c))
            shapes.push(mBaseShape2dC(c, 0));
    // The centre line comes last and makes the result one more than getShapeCount.
    if (hasCenterLine()) shapes.push(mBaseShape2dC(getChild("CENTER"), 0));
    return static_cast<int32_t>(shapes.count());
}

int32_t m3dSketchBaseC::transformShapes2d(const matrixC3x3<double>& m) const {
    for (int32_t i = 0; i < getLoopCount(); ++i)
        getLoop(i).mBaseShapes2dC::transform(m);
    if (hasChild("SKETCHSHAPECOL"))
        m3dSketchShapeCollectionC(getChild("SKETCHSHAPECOL"), 0).mBaseShapes2dC::transform(m);
    if (hasCenterLine()) getCenterLine().transform(m);
    return 1;
}

int32_t m3dSketchBaseC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) const {
    // Tested first because getSketchOn would add an empty SKETCHON.
    if (!hasChild("SKETCHON")) return 0;
    const m3dSketchOnC on = getSketchOn();
    if (!on.isOnPlane() || on.getPlaneName() != oldName) return 0;
    on.setPlane(newName);
    return 1;
}

int32_t m3dSketchBaseC::scale(double factor) {
    // Only the origin is scaled, not the axes, since the shapes carry the lengths and would
    // otherwise grow twice. With factor 10, (2, 0) on an origin at (0, 0, 5) becomes (20, 0) at
    // (0, 0, 50). The loops are left to m3dSketchC::scale.
    getMatrixView().scaleTranslation(factor);
    if (hasCenterLine()) getCenterLine().scale(factor);
    getSketchOn().scale(factor);
    return 1;
}

int32_t m3dSketchBaseC::transform(const matrixC4x4<double>& m) {
    matrixC4x4<double> p = matrixProduct(getMatrix(), m);
    // RightHanded has to stand first: it corrects p as well as testing it, and with the operands
    // swapped a sketch without a centre line would skip the correction. The loops are flipped in
    // m3dSketchC::transform, not here.
    if (RightHanded(p) && hasCenterLine()) getCenterLine().transform(kSketchMirror2d);
    setMatrix(p);
    return 1;
}

// --- Sketch -----------------------------------------------------------------------------------------

m3dAnnotationSetsC m3dSketchC::getAnnotationSets() const {
    return m3dSketchBaseC::getAnnotationSets();
}

uint32_t m3dSketchC::collectReferences(pageMemC<mzComStringC>& references) {
    const m3dSketchOnC on = getSketchOn();
    if (on.isOnPlane())
        references.push(on.getPlaneName());
    else if (on.hasFacePlacement())
        references.push(on.getFace().getNameValue());
    return 1;
}

uint32_t m3dSketchC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    return static_cast<uint32_t>(m3dSketchBaseC::renameReference(oldName, newName)) +
           m3dFeatGenC::renameReference(oldName, newName);
}

m3dFeatBodyC m3dSketchC::getBodyFeature() const {
    const m3dFeatureBaseCollectionC owner = getOwnerCollection();
    if (!owner.getNode() || !owner.isNamed("ITEMS")) return m3dFeatBodyC();
    const pageMemC<mzComStringC> names = owner.findReferencingFeatures(m3dSketchBaseC::getNameValue());
    // A sketch used by two features has no single body to name, so the answer is empty just as for
    // an unused one.
    if (names.count() != 1) return m3dFeatBodyC();
    return m3dFeatBodyC(owner.findFeature(names[0]).getNode(), 0);
}

int32_t m3dSketchC::isBodyPatterned() const {
    const m3dFeatBodyC body = getBodyFeature();
    if (!body.getNode()) return 0;
    return body.findPattern().getNode() ? 1 : 0;
}

pageMemC<m3dAnnotationCosSketchC> m3dSketchC::getCosmeticSketches() const {
    const m3dAnnotationSetCosmeticDrawsC set(getAnnotationSets().getChild("ANNOTATIONSETCOSDRAWS"), 0);
    if (!set.getNode()) return pageMemC<m3dAnnotationCosSketchC>();
    return set.collectCosmeticSketches();
}

int32_t m3dSketchC::scale(double factor) {
    m3dSketchBaseC::scale(factor);
    m3dFeatGenC::scale(factor);
    // The base call has already scaled the centre line; doing it again here would scale it twice.
    if (getLoopCount() > 0) getLoops().scale(factor);
    if (hasSketchShapeCollection()) getSketchShapeCollection().mBaseShapes2dC::scale(factor);
    return 1;
}

int32_t m3dSketchC::transform(const matrixC4x4<double>& m) {
    m3dFeatGenC::transform(m);
    // Decided before the base call rewrites MAT; afterwards the product would contain m twice.
    const bool mirrors = isMirroring(matrixProduct(getMatrix(), m));
    m3dSketchBaseC::transform(m);
    getSketchOn().transform(m);
    // The base call has flipped the centre line already. From a unit MAT with m = diag(1, -1, 1),
    // row 1 goes to (0, -1, 0) and back to (0, 1, 0), while the shape point (2, 3) becomes (2, -3)
    // and lands at (2, -3, 0), where m takes it.
    if (mirrors) {
        for (int32_t i = 0; i < getLoopCount(); ++i)
            getLoop(i).mBaseShapes2dC::transform(kSketchMirror2d);
        if (hasSketchShapeCollection()) getSketchShapeCollection().mBaseShapes2dC::transform(kSketchMirror2d);
    }
    return 1;
}

m3dSketchC m3dFeatGenC::findUsedSketch(const m3dFeatureBaseCollectionC& collection) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dSketchC();
    // USED holds a name, and the node found is not checked to be a sketch; expandTwoSided tests
    // that itself.
    return m3dSketchC(collection.findFeature(toCom(stringMember(api, getNode(), u"USED"))).getNode(), 0);
}

m3dSketchC m3dFeatGenC::getUsedSketch() const {
    return findUsedSketch(getOwnerCollection());
}

// --- Cosmetic sketches --------------------------------------------------------------------------------

m3dCosShapesC m3dAnnotationCosSketchC::getCosShapes() const {
    return m3dCosShapesC(getChild("COSSHAPES"), 0);
}

m3dCenterLineC m3dAnnotationCosSketchC::getCenterLine() const {
    return m3dCenterLineC(getChild("CENTER"), 0);
}

int32_t m3dAnnotationCosSketchC::getCenterLineEndPoints(vectorC2d<double>& start,
                                                        vectorC2d<double>& end) const {
    m3dCenterLineC line = getCenterLine();
    return line.getEndPoints(start, end);
}

int32_t m3dAnnotationCosSketchC::scale(double factor) {
    getMatrixView().scaleTranslation(factor);
    getCosShapes().mBaseShapes2dC::scale(factor);
    if (hasCenterLine()) getCenterLine().scale(factor);
    return 1;
}

int32_t m3dAnnotationCosSketchC::transform(const matrixC4x4<double>& m) {
    matrixC4x4<double> p = matrixProduct(getMatrix(), m);
    // Shapes and centre line flip together under the one test, and p, already corrected, is stored
    // after it.
    if (RightHanded(p)) {
        getCosShapes().mBaseShapes2dC::transform(kSketchMirror2d);
        if (hasCenterLine()) getCenterLine().transform(kSketchMirror2d);
    }
    getMatrixView().setMatrix(p);
    return 1;
}

pageMemC<m3dAnnotationCosSketchC> m3dAnnotationSetCosmeticDrawsC::collectCosmeticSketches() const {
    pageMemC<m3dAnnotationCosSketchC> out;
    for (int32_t i = 0; i < elementCount(); ++i)
        out.push(m3dAnnotationCosSketchC(getAnnotation(i).getNode(), 0));
    return out;
}
