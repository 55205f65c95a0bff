// The placed document's negative parts and how far they reach beyond the part's connection point.
#include "plugin/TviaCadXchg/TviaCadXchgPlacementConnection.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/geombase.h"

#include <utility>
#include <vector>

namespace TviaCadXchg {

namespace {

#define REPORTED(text, ...)                                                                                  \
    placementReported(__PRETTY_FUNCTION__, __LINE__, text, [&] { return __VA_ARGS__; })

bool IsAssembly(const m3dDocumentC& document) {
    return document.getNode() && document.isNamed("ASSEMBLY");
}

// Visits the parts of the document (itself when it is no assembly) in member order until the visitor
// answers true.
template <class Visit> void ForEachPart(const m3dDocumentC& document, Visit&& visit) {
    if (!IsAssembly(document)) {
        visit(m3dPartC(document.getNode(), 0));
        return;
    }
    forEachMemberPart(document.getNode(),
                      [&](const m3dMemberC&, const m3dPartC& part) { return visit(part); });
}

vectorC3d<double> Corner(const mObjPoints3dC& points, int32_t index) {
    const metaTreePtrT node = points.getNode() ? points.findChildByKeyNumber(index, "POINT3D") : nullptr;
    return metaObjPoint3dC(node, 0).getValue();
}

vectorC3d<double> Transformed(const vectorC3d<double>& p, const matrixC4x4<double>& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The larger extent of the part's bounding box corners along D, placed by its own member's MAT.
double Extent(const m3dPartC& part, const vectorC3d<double>& D) {
    const m3dMemberC member(part.getParent(), 0);
    const matrixC4x4<double> T = member.getMatrix();
    // The placed document is the dialog's: reading it adds no empty box.
    const m3dBoundingBoxC box = part.hasBoundingBox() ? part.getBoundingBox() : m3dBoundingBoxC();
    const mObjPoints3dC points = box.getNode() && box.hasPoints() ? box.getPoints() : mObjPoints3dC();
    const vectorC3d<double> c0 = Transformed(Corner(points, 0), T), c1 = Transformed(Corner(points, 1), T);
    const double e0 = dot(c0, D), e1 = dot(c1, D);
    return e1 > e0 ? e1 : e0;
}

} // namespace

unsigned int cadPlacementManager2C::HasModelNegativeParts(bool& pResult) {
    return REPORTED("HasModelNegativeParts(pResult)", [&] {
        pResult = false;
        return InternalHasModelNegativeParts(GetM3dDocument(), pResult);
    }());
}

unsigned int cadPlacementManager2C::InternalHasModelNegativeParts(const m3dDocumentC& document,
                                                                  bool& pResult) {
    return REPORTED("InternalHasModelNegativeParts(document, pResult)", [&] {
        ForEachPart(document, [&](const m3dPartC& part) {
            pResult = part.isNegativeModel();
            return pResult; // the search stops at the first negative part
        });
        return 0u;
    }());
}

unsigned int cadPlacementManager2C::GetModelNegativeParts(pageMemC<m3dPartC>& results) {
    return InternalGetModelNegativeParts(GetM3dDocument(), results);
}

unsigned int cadPlacementManager2C::InternalGetModelNegativeParts(const m3dDocumentC& document,
                                                                  pageMemC<m3dPartC>& pResults) {
    return REPORTED("InternalGetModelNegativeParts(document, pResults)", [&] {
        ForEachPart(document, [&](const m3dPartC& part) {
            if (part.isNegativeModel()) pResults.push(part);
            return false;
        });
        return 0u;
    }());
}

bool cadPlacementManager2C::IsNegativeObjectPlacement() {
    return REPORTED("IsNegativeObjectPlacement()", [&] {
        const m3dDocumentC document = GetM3dDocument();
        return document.getNode() && document.isNamed("PART") && document.isNegativeModel();
    }());
}

unsigned int cadPlacementManager2C::CalculatePartConnectionPlacementOffset(const cadPlacementC& placement,
                                                                           double targetUnitFactor,
                                                                           double& pOutResult) {
    return REPORTED("CalculatePartConnectionPlacementOffset(placement, targetUnitFactor, pOutResult)", [&] {
        bool negative = false;
        if (HasModelNegativeParts(negative) != 0) return 1u;
        if (!negative) {
            pOutResult = 0;
            return 0u;
        }
        pageMemC<m3dPartC> parts;
        if (InternalGetModelNegativeParts(GetM3dDocument(), parts) != 0) return 1u;
        const connectionPlacementS connection = readConnectionPlacement(placement);
        const double* C = connection.matrix;
        const vectorC3d<double> P{C[12], C[13], C[14]};
        vectorC3d<double> D{0, 0, 0};
        if (connection.directionName == mzComStringC("X"))
            D = {C[0], C[1], C[2]};
        else if (connection.directionName == mzComStringC("Y"))
            D = {C[4], C[5], C[6]};
        else if (connection.directionName == mzComStringC("Z"))
            D = {C[8], C[9], C[10]};
        const double s = dot(P, D);
        // "previous" is what far held when far was last raised, not the second largest extent.
        double far = 0, previous = 0;
        for (int64_t i = 0; i < parts.count(); ++i) {
            const double e = Extent(parts[i], D);
            if (e > far) {
                previous = far;
                far = e;
            }
        }
        if (previous == 0) previous = far;
        double v = s > previous ? s - far : s;
        if (connection.directionNegative != 0) v = -v;
        if (targetUnitFactor == 0) {
            TVIA_TRACE(kTraceFileXchg, kTraceLevelError,
                       "CalculatePartConnectionPlacementOffset: a target unit factor of 0 is refused");
            pOutResult = 0;
            return 1u;
        }
        pOutResult = connection.unitBase / targetUnitFactor * v;
        return 0u;
    }());
}

} // namespace TviaCadXchg
