/*
 * Reads string members of annotations and carries scaling and 4x4 transforms through custom
 * dimensions. A dimension hands the operation to the children of its two lists, and a view among
 * them hands it to its text position alone, so VIEWNR and the rotation it selects stay as they
 * are. Members are reached through getChild, which adds a missing one, so even the const getters
 * can change the tree.
 */
#include "plugin/meta/m3d/annotations.h"

namespace {

// The standard views' rotations (rows 0 to 2 of the upper-left block), by VIEWNR 0 to 5.
constexpr double kViewRotations[6][9] = {
    {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, -1, 0, 1, 0, 1, 0, 0},
    {0, 0, 1, 0, 1, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
};

mzComStringC StringMember(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjStrC(view.getChild(key), 0).getValue();
}

} // namespace

mzComStringC m3dAnnotationC::getAttributeText() const {
    return StringMember(*this, "FACD");
}

mzComStringC getClassIdValue(const metaObjectVirtualDataBaseC& view) {
    return StringMember(view, "CLASSID");
}

mzComStringC getInstIdValue(const metaObjectVirtualDataBaseC& view) {
    return StringMember(view, "INSTID");
}

int32_t m3dAnnotationCustomDimRefPointListC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dAnnotationCustomDimRefPointListC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

int32_t m3dAnnotationCustomDimViewListC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dAnnotationCustomDimViewListC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

int32_t m3dAnnotationCustomDimViewC::getViewNumber() const {
    return metaObjIntC(getChild("VIEWNR"), 0).getValue();
}

matrixC4x4<double> m3dAnnotationCustomDimViewC::getViewMatrix() const {
    matrixC4x4<double> m;
    // The cast turns a negative number into a large one, so the single test below rejects both
    // ends: -1 becomes 4294967295.
    const auto view = static_cast<uint32_t>(getViewNumber());
    if (view > 5) return m;
    // The table packs three values to a row, the matrix four: for VIEWNR 4, r = 1, c = 2, table
    // entry 5 (-1) goes to m[6].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = kViewRotations[view][3 * r + c];
    return m;
}

int32_t m3dAnnotationCustomDimViewC::scale(double factor) {
    getTextPosition().scaleValues(factor);
    return 1;
}

int32_t m3dAnnotationCustomDimViewC::transform(const matrixC4x4<double>& m) {
    getTextPosition().transform(m.m);
    return 1;
}

int32_t m3dAnnotationCustomDimBaseC::scale(double factor) {
    getRefPoints().scaleChildren(factor, mzComStringC());
    getViews().scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dAnnotationCustomDimBaseC::transform(const matrixC4x4<double>& m) {
    getRefPoints().transformChildren(m, mzComStringC());
    getViews().transformChildren(m, mzComStringC());
    return 1;
}
