/*
 * Cuts the placed part's negative parts at the centres of picked circular edges. Execute hands an
 * edge locator to runNegativePlacement, which for each live record calls prepare, reads the
 * connection-point data and then calls locate. The locator finds a planar face beside the edge and
 * fills in target, centre and face normal. Flip, offset, undo mark and the cut itself stay with
 * the shared run.
 */
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/negativePlacement.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

namespace PlacementStrategies {

namespace {

constexpr int kPlanarFace = 22; // UF_MODL_ask_face_type

// A circular edge cuts at its circle's centre, along the normal of the planar face it bounds.
class edgeLocatorC final : public negativeLocatorI {
public:
    // Brings the model up to date before locate asks the edge for its faces; the record itself is
    // not needed.
    void prepare(const PointObjS&) override { UF_CALL(UF_MODL_update()); }

    negativeLocateE locate(const PointObjS& record, negativeTargetS& target) override {
        tag_t edge = record.tag;
        const vectorC3d<double> picked{record.point[0], record.point[1], record.point[2]};
        // A thin disc is bounded by two planar faces: the one NX lists last gives the direction.
        tag_t planeFace = 0;
        uf_list_p_t faces = nullptr;
        UF_CALL(UF_MODL_ask_edge_faces(edge, &faces));
        // The loop has no break, so a later planar face replaces an earlier one: with planar A,
        // cylinder, planar B, the result is B. Without a planar face planeFace stays 0.
        for (uf_list_p_t f = faces; f; f = f->next) {
            int type = 0;
            UF_CALL(UF_MODL_ask_face_type(f->eid, &type));
            if (type == kPlanarFace) planeFace = f->eid;
        }
        // The list is NX's allocation and must be freed here; planeFace is a copied tag and
        // outlives it.
        UF_CALL(UF_MODL_delete_list(&faces));
        // For an edge picked in a component, the face is exchanged for its occurrence at the
        // picked point, so that the normal is read from that occurrence.
        if (UF_ASSEM_is_occurrence(edge)) planeFace = findFaceOccurrenceAtPoint(planeFace, picked);
        if (planeFace == 0) {
            showInfoMessage(TviaCadComm::translateResourceText(mzComStringC("Msg_placement_011")));
            // Skipping lets the run go on with the next pick; noTarget would end it with an error.
            return negativeLocateE::skipped;
        }
        int type = 0, normalSense = 0;
        double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, box[6] = {0, 0, 0, 0, 0, 0};
        double radius = 0, minorRadius = -1.0;
        UF_CALL(
            UF_MODL_ask_face_data(planeFace, &type, point, normal, box, &radius, &minorRadius, &normalSense));
        vectorC3d<double> centre{0, 0, 0};
        if (getCircularEdgeCenter(edge, centre) == 0) {
            showInfoMessage(TviaCadComm::translateResourceText(mzComStringC("Msg_placement_010")));
            return negativeLocateE::skipped;
        }
        // The cut gets the edge as its object, not the planar face, which only supplies the
        // direction.
        target.target = record.tag;
        target.point = centre;
        target.direction = {normal[0], normal[1], normal[2]};
        return negativeLocateE::found;
    }
};

} // namespace

unsigned int NegativeOnEdgeStrategy::Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{"cadlink\\negativeOnEdgeStrategy", __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        edgeLocatorC locator;
        return runNegativePlacement(*this, {UF_solid_type, UF_solid_face_subtype, UF_solid_edge_subtype},
                                    placement, pOutPlaceErrors, locator);
    });
}

} // namespace PlacementStrategies
