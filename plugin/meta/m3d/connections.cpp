/*
 * Scales and transforms connection points through their matrices and finds them by name; the list
 * passes both operations on to its children by the connection point tag.
 */
#include "plugin/meta/m3d/connections.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

int32_t m3dConnPointC::scale(double factor) {
    getMatrixView().scaleTranslation(factor);
    return 1;
}

int32_t m3dConnPointC::transform(const matrixC4x4<double>& m) {
    const mObjMatrix4x4C mat = getMatrixView();
    matrixC4x4<double> n = matrixProduct(mat.getValue(), m);
    // A mirroring m would leave a left-handed frame. Negating the Y row restores the handedness
    // and keeps origin, X and Z: mirrored in x, the unit frame gets Y (0,-1,0) and determinant 1.
    if (rotationDeterminant(n.m) < 0.0) {
        n[4] = -n[4];
        n[5] = -n[5];
        n[6] = -n[6];
    }
    mat.setMatrix(n);
    return 1;
}

m3dConnPointC m3dConnectionsC::findByName(const mzComStringC& name) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dConnPointC();
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c)) {
        if (!isConnPointNode(c)) continue;
        const m3dConnPointC point(c, 0);
        if (point.getNameValue() == name) return point;
    }
    return m3dConnPointC();
}

int32_t m3dConnectionsC::scale(double factor) {
    scaleChildren(factor, m3dConnPointC::tag());
    return 1;
}

int32_t m3dConnectionsC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, m3dConnPointC::tag());
    return 1;
}
