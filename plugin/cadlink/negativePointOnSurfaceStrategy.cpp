/*
 * Cuts the placed part's negative parts at picked points on faces. Execute passes a surface
 * locator to runNegativePlacement, which calls prepare and then locate for each live record. Both
 * steps share NX's current work part: prepare may change it, and the face search in locate depends
 * on it. The run restores the work part when it ends.
 */
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/negativePlacement.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

namespace PlacementStrategies {

namespace {

// A picked face cuts at the picked point; a picked point object at the face it lies on. Both cut
// along the face's normal.
class surfaceLocatorC final : public negativeLocatorI {
public:
    void prepare(const PointObjS& record) override {
        // An occurrence leaves the work part as it is, which may be the one set for an earlier
        // record.
        if (UF_ASSEM_is_occurrence(record.tag)) return;
        tag_t owner = 0;
        UF_CALL(UF_OBJ_ask_owning_part(record.tag, &owner));
        UF_CALL(UF_ASSEM_set_work_part(owner));
    }

    negativeLocateE locate(const PointObjS& record, negativeTargetS& target) override {
        const vectorC3d<double> point{record.point[0], record.point[1], record.point[2]};
        const tag_t face = Face(record.tag, point);
        // Unlike a skipped edge, a pick without a face ends the whole run with an error, so the
        // records after it are not processed.
        if (face == 0) return negativeLocateE::noTarget;
        int type = 0, normalSense = 0;
        double facePoint[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, box[6] = {0, 0, 0, 0, 0, 0};
        double radius = 0, minorRadius = -1.0;
        UF_CALL(
            UF_MODL_ask_face_data(face, &type, facePoint, normal, box, &radius, &minorRadius, &normalSense));
        target.target = face;
        // The cut sits at the pick, not at the reference point NX reports for the face: a pick at
        // (10, 20, 0) on a plane reported at (0, 0, 0) cuts at (10, 20, 0).
        target.point = point;
        target.direction = {normal[0], normal[1], normal[2]};
        return negativeLocateE::found;
    }

private:
    // The face the record cuts into, 0 when there is none.
    static tag_t Face(tag_t picked, const vectorC3d<double>& point) {
        int type = 0, subtype = 0;
        UF_CALL(UF_OBJ_ask_type_and_subtype(picked, &type, &subtype));
        const tag_t work = UF_ASSEM_ask_work_part();
        if (type == UF_solid_type && subtype == UF_solid_face_subtype) {
            // The picked tag serves directly when it is no occurrence or when the displayed part
            // is also the work part. Otherwise the search starts again from the face's prototype,
            // at the same point.
            if (!UF_ASSEM_is_occurrence(picked) || work == UF_PART_ask_display_part()) return picked;
            const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(picked);
            return prototype == 0 ? 0 : findFaceOccurrenceAtPoint(prototype, point);
        }
        if (type == UF_point_type) {
            const std::vector<unsigned int> hits = getAllObjOccsAlongVector(work, point, 0.0, 1, 0);
            // Only the first hit counts; an empty list or a zero tag means that the point lies on
            // no usable face.
            return hits.empty() || hits.front() == 0 ? 0 : findFaceOccurrenceAtPoint(hits.front(), point);
        }
        return 0;
    }
};

} // namespace

unsigned int NegativePointOnSurfaceStrategy::Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{"cadlink\\negativePointOnSurfaceStrategy", __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        surfaceLocatorC locator;
        // The filter holds two triples, one for solid faces and one for points, matching the two
        // branches of Face.
        return runNegativePlacement(*this, {UF_solid_type, UF_solid_face_subtype, 21, UF_point_type, 0, 0},
                                    placement, pOutPlaceErrors, locator);
    });
}

} // namespace PlacementStrategies
