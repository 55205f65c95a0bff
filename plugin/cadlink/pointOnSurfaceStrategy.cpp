// Places the catalog part at every picked point of a face or point object: inserted, moved so that
// its connection point lies on the surface with the connection axis against the normal, and tied
// to the face (or a datum plane of the target) with a touch/align or, for an offset, a distance
// constraint; then made flexible, repeated along the target's pattern and cut as negative parts.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/placementPatterns.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/cadlink/surfacePlacementRun.h"
#include "plugin/geomcore/cdlklib/ugconstraint.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"

#include <cctype>

namespace PlacementStrategies {

namespace {

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

constexpr char kTraceFile[] = "cadlink\\pointOnSurfaceStrategy";
constexpr int kTypePoint = 2;
constexpr int kTypeDatumPlane = 197;
constexpr int kAlive = 3;

// Any non-zero integer switches the option on; "0" is the default when it is not set.
bool DatumOptionOn() {
    mzComStringC text;
    (void)TviaCadComm::getGlobalOptions(mzComStringC("cadlink"))
        .getOption(mzComStringC("Placement"), mzComStringC("PL_UseDatumsForMates"),
                   mzComVariantC(mzComStringC("0")))
        .toString(text);
    return text.toInt() != 0;
}

// The first datum plane of the part under the name (prototypes only); 0 when none.
tag_t DatumPlaneNamed(tag_t part, const mzComStringC& name) {
    // The cycle starts from a null tag, so a single call delivers the first match, and a name that
    // is not found leaves the null tag as the answer.
    tag_t found = NULL_TAG;
    UF_CALL(UF_OBJ_cycle_by_name_and_type(part, name.toUtf8().c_str(), kTypeDatumPlane, false, &found));
    return found;
}

vectorC3d<double> Vec(const double v[3]) {
    return {v[0], v[1], v[2]};
}

// One picked location; false after an error end has been prepared (texts appended, component
// handled), true when the run goes on.
class locationC {
public:
    // Keeps references to the run and the placement, so it must not outlive the Execute call that
    // owns them. It stores nothing about a single location, which lets one object serve all
    // records.
    locationC(surfacePlacementRunC& run, const cadPlacementC& placement, bool datums, int patterns)
        : run_(run), placement_(placement), datums_(datums), patterns_(patterns) {}

    bool place(const PointObjS& record);

private:
    // Each part is optional: a null traced or messageId is skipped, for callers that have already
    // warned. It returns false in every case, so that place can end with "return fail(...)".
    // Passing the inserted component as remove takes it out again; nullptr means there is none or
    // it is to stay.
    bool fail(const char* traced, const char* messageId, Component* remove, int line) {
        if (traced) run_.trace(mzComStringC(traced), "Execute", line);
        if (messageId) run_.errors() += placementText(messageId);
        run_.removeComponent(remove);
        return false;
    }
    // The target face at the location; 0 when there is none.
    tag_t TargetFace(const PointObjS& record) const;

    surfacePlacementRunC& run_;
    const cadPlacementC& placement_;
    bool datums_;
    int patterns_;
};

tag_t locationC::TargetFace(const PointObjS& record) const {
    const vectorC3d<double> point = Vec(record.point.data());
    int type = 0, subtype = 0;
    UF_CALL(UF_OBJ_ask_type_and_subtype(record.tag, &type, &subtype));
    if (type == kTypeSolid && subtype == kSubtypeFace) {
        // A picked face can be used directly unless it is an occurrence while the displayed part
        // is not the work part. In that case the face is looked up again from its prototype, by
        // the picked point.
        if (!UF_ASSEM_is_occurrence(record.tag) || UF_PART_ask_display_part() == UF_ASSEM_ask_work_part())
            return record.tag;
        const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(record.tag);
        return prototype == NULL_TAG ? NULL_TAG : findFaceOccurrenceAtPoint(prototype, point);
    }
    // A point object has no face of its own, so the work part is searched at its coordinates. The
    // first hit only names a candidate; findFaceOccurrenceAtPoint then settles which of its
    // occurrences holds the point, or gives 0.
    if (type == kTypePoint) {
        const std::vector<unsigned int> hits =
            getAllObjOccsAlongVector(UF_ASSEM_ask_work_part(), point, 0.0, 1, 0);
        return hits.empty() ? NULL_TAG : findFaceOccurrenceAtPoint(hits.front(), point);
    }
    return NULL_TAG;
}

// Inserts the part at the origin, reads its connection point there, finds the target face, moves
// the part and constrains it, then does the follow-up work. The connection-point frame is in world
// coordinates, so it must be read before the move and the component must not be shifted in
// between.
bool locationC::place(const PointObjS& record) {
    nxPlacementManager& manager = run_.manager();
    // Earlier locations of the same run change the model, so the pick is tested again before
    // anything is inserted. There is no component to remove yet.
    if (UF_OBJ_ask_status(record.tag) != kAlive)
        return fail("Placement not possible - selected object is not alive!", "Msg_placement_012", nullptr,
                    __LINE__);

    mzComStringC componentName;
    if (run_.settings().isValid())
        componentName = run_.settings().getSetting(mzComStringC("DisplayName"), 0).getValue();
    Component* inserted =
        insertComponent(manager.GetCadPlacedDocumentFileName(), componentName, mzComStringC(),
                        vectorC3d<double>{}, matrixC3x3<double>::identity());
    if (!inserted)
        return fail("Failed to insert selected component!", "Msg_placement_025", nullptr, __LINE__);
    fullyLoadComponents(UF_ASSEM_ask_prototype_of_occ(inserted->Tag()));
    // May be null; the pattern and negative steps below test it before taking its tag.
    Component* inWork = run_.inWorkContext(inserted);

    unsigned int cpInstance = 0;
    mzComStringC axisName, planeName, directionName;
    bool flipDir = true;
    matrixC4x4<double> cpPosition;
    if (getCPData(inserted->Tag(), placement_, cpInstance, axisName, planeName, flipDir, directionName,
                  cpPosition) != 0) {
        run_.warn(TviaCadXchg::warnFailure, "Placement engine",
                  mzComStringC("Failed to retrieve connection point data!"), "Execute", __LINE__);
        return fail(nullptr, nullptr, inserted, __LINE__);
    }
    // Without path entries getCPData returns the inserted occurrence itself, which needs no
    // mapping. Otherwise it returns an instance, which is turned into the part occurrence below
    // the inserted component. The plane is then searched by name in that occurrence's prototype
    // part.
    const tag_t cpOccurrence = cpInstance == inserted->Tag()
                                   ? inserted->Tag()
                                   : UF_ASSEM_ask_part_occ_of_inst(inserted->Tag(), cpInstance);
    const tag_t cpPart = cpOccurrence == NULL_TAG ? NULL_TAG : UF_ASSEM_ask_prototype_of_occ(cpOccurrence);
    const tag_t insPlane = cpPart == NULL_TAG ? NULL_TAG : DatumPlaneNamed(cpPart, planeName);
    if (insPlane == NULL_TAG)
        return fail("Failed to insert selected component!", "Msg_placement_025", inserted, __LINE__);

    const tag_t selPlane = TargetFace(record);
    if (selPlane == NULL_TAG)
        return fail("No appropriate placement target found at selected location!", "Msg_placement_026",
                    inserted, __LINE__);

    // Set after the insertion, so undoing to it takes back the move but leaves the component in
    // the assembly.
    locationUndoMarkC mark;
    Constraint::Type type = Constraint::TypeTouch;
    Constraint::Alignment alignment =
        flipDir ? Constraint::AlignmentCoAlign : Constraint::AlignmentContraAlign;
    Component* fromObj = nxComponentOf(cpOccurrence);
    NXOpen::NXObject* fromGeo = nxObjectOf(insPlane);
    // Recorded with the run's default reference set, not with the one the component has now.
    if (fromObj && isPartNode(run_.document().getNode()) && run_.backup())
        run_.backup()->addComponent(fromObj, NXOpen::NXString(run_.defaultRefSet().toUtf8().c_str()),
                                    fromObj->IsSuppressed());

    Component* toObj = nullptr;
    NXOpen::NXObject* toGeo = nullptr;
    // The constraint wants a component and geometry separately. An occurrence is split into its
    // part occurrence and its prototype face; a face of the work part itself is paired with that
    // part's root occurrence, which may not exist, hence the later tests of toObj.
    if (UF_ASSEM_is_occurrence(selPlane)) {
        toObj = nxComponentOf(UF_ASSEM_ask_part_occurrence(selPlane));
        toGeo = nxObjectOf(UF_ASSEM_ask_prototype_of_occ(selPlane));
    } else {
        toObj = nxComponentOf(UF_ASSEM_ask_root_part_occ(UF_ASSEM_ask_work_part()));
        toGeo = nxObjectOf(selPlane);
    }

    int faceType = 0, normalSense = 0;
    double facePoint[3] = {0, 0, 0}, faceDirection[3] = {0, 0, 0}, box[6] = {}, radius = 0, radData = -1.0;
    UF_CALL(UF_MODL_ask_face_data(selPlane, &faceType, facePoint, faceDirection, box, &radius, &radData,
                                  &normalSense));
    vectorC3d<double> normal = Vec(faceDirection);

    // Only the first character counts, in either case: "x" and "X-Axis" give index 0, "Z" gives 2.
    // "-X" or an empty name gives -1, which ends the location and removes the component.
    const char letter =
        directionName.length() > 0 ? static_cast<char>(std::toupper(directionName.toUtf8()[0])) : '\0';
    const int axis = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
    if (axis < 0) {
        run_.warn(TviaCadXchg::warnFailure, "Placement engine",
                  mzComStringC("Invalid axis direction name passed: ") +
                      mzComStringC::fromUtf8(&letter, letter ? 1 : 0),
                  "Execute", __LINE__);
        return fail(nullptr, nullptr, inserted, __LINE__);
    }
    // From here on the offset, the move, the datum query and the negative parts all use the
    // flipped normal.
    if (flipDir) normal = -normal;

    bool negatives = false;
    manager.HasModelNegativeParts(negatives);
    double offset = 0;
    if (!run_.connectionOffset(placement_, offset))
        return fail("Invalid connection offset of the placed part!", "Msg_placement_025", inserted, __LINE__);
    vectorC3d<double> point = Vec(record.point.data());
    // With face direction (0,0,1) and offset 5, the point moves to z+5. With flipDir the normal is
    // (0,0,-1) and the offset -5, so the point still moves to z+5, while the distance handed to
    // the constraint becomes -5. An offset of 0 keeps the touch type and the picked point.
    if (offset != 0) {
        if (flipDir) offset = -offset;
        point = point + normal * offset;
        type = Constraint::TypeDistance;
    }
    moveComponentOntoFrame(inserted, cpPosition, point, normal, axis);

    if (datums_ && toObj) {
        if (UF_ASSEM_is_occurrence(selPlane)) fullyLoadPart(UF_ASSEM_ask_prototype_of_occ(toObj->Tag()));
        // Suppressed during the query so that the new component's own datum planes take no part in
        // it. It has to be active again before the constraint is created.
        inserted->Suppress();
        int coDirectional = 0;
        const tag_t datum =
            queryDatumObjectFromPart(toObj->Tag(), kTypeDatumPlane, normal, point, &coDirectional);
        inserted->Unsuppress();
        // A datum found replaces the face as constraint geometry, and its direction decides the
        // alignment instead of flipDir. Without one, the face and the earlier alignment stay in
        // force.
        if (datum != NULL_TAG) {
            toGeo = nxObjectOf(datum);
            alignment = coDirectional == 1 ? Constraint::AlignmentContraAlign : Constraint::AlignmentCoAlign;
            if (toObj->Parent() && run_.backup()) {
                // The current reference set is recorded before it is replaced by the entire part,
                // since it could not be read afterwards. A root occurrence has no parent and is
                // left alone.
                run_.backup()->addComponent(toObj, toObj->ReferenceSet(), toObj->IsSuppressed());
                if (NXOpen::Assemblies::ComponentAssembly* owner = componentOwner(toObj))
                    owner->ReplaceReferenceSet(toObj, Component::EntirePartRefsetName());
            }
        }
    }

    const double distance[3] = {offset, 0, 0};
    // A failed constraint does not end the location: after the warning the remaining steps still
    // run and the location is counted.
    if (createConstraint(run_.bracket().positioner(), type, alignment, fromObj, fromGeo, toObj, toGeo, 4,
                         distance, point) == Constraint::TypeUndefined) {
        // The move is taken back: the component stays unconstrained where it was inserted.
        mark.undo();
        run_.warn(TviaCadXchg::warnCreationFailed, "Geometry engine",
                  mzComStringC("Failed to create a touch/align constraint!"), "Execute", __LINE__);
    }
    if (manager.m_createFlexibleAssemblies) overrideComponentPositions(inserted);
    if (patterns_ != 0 && inWork) usePatterns(record, run_.defaultRefSet(), inWork->Tag());
    // -1 means that no negative part was created and ends the location, with the component kept
    // because nullptr is passed. Any other non-zero number goes into the message text, and the
    // location still succeeds.
    if (negatives) {
        const int r = createNegativeParts(run_.document(), inWork ? inWork->Tag() : 0, point, normal);
        if (r == -1)
            return fail("Failed to create any negative parts!", "Msg_placement_027", nullptr, __LINE__);
        if (r != 0) {
            run_.trace(mzComStringC("Failed to create some negative parts!"), "Execute", __LINE__);
            run_.errors() +=
                mzComStringC("\n") + placementText("Msg_placement_028").arg(static_cast<int32_t>(r));
        }
    }
    if (datums_ && run_.backup()) {
        // The entry is given false, the state before the Suppress that follows.
        run_.backup()->addComponent(inserted, inserted->ReferenceSet(), false);
        inserted->Suppress();
    }
    // Reached only at the end, so a location that fails is not counted.
    run_.countPlaced();
    return true;
}

} // namespace

unsigned int PointOnSurfaceStrategy::Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        // Without the manager there is no placed document: the dialog that calls has gone.
        if (!manager) return 1;
        surfacePlacementRunC run(*this, manager, pOutPlaceErrors, kTraceFile);
        // Two triples in createSelection's layout, (70, 2, 21) and (2, 0, 0); the second one's
        // type is kTypePoint. A type added here also needs a branch in TargetFace, or its picks
        // end as "no target".
        const std::vector<int> filter{70, 2, 21, 2, 0, 0};

        if (UF_PART_ask_display_part() == NULL_TAG) {
            // Nothing to place into: the catalog part is opened as a part of its own.
            tag_t part = NULL_TAG;
            condOpenPart(manager->GetCadPlacedDocumentFileName(), mzComStringC(), nullptr, part);
            return run.finishEmpty();
        }

        if (createSelection(m_selectedObjects, filter, m_selectionPrompt) != 0) {
            run.trace(mzComStringC("The selection dialog failed"), "Execute", __LINE__);
            run.finishEmpty();
            return 1;
        }
        // The user cancelled or picked nothing. The run has not been opened yet, so there is
        // nothing to roll back.
        if (m_selectedObjects.empty()) return run.finishEmpty();
        // unhighlightAndRelease empties the list it gets, so it works on a copy and the member
        // keeps the records for the steps below.
        std::vector<PointObjS> highlighted = m_selectedObjects;
        unhighlightAndRelease(highlighted);

        run.open(true);
        const bool datums = DatumOptionOn();
        // -1 stops the whole run, which is open by now and therefore ends through cancel and not
        // finishEmpty. Any other value is passed to each location, where 0 skips the pattern step.
        const int patterns = checkForPatterns(&m_selectedObjects);
        if (patterns == -1) return run.cancel();

        locationC location(run, placement, datums, patterns);
        // A copy: the records stay while the run clears the selection at an error end.
        const std::vector<PointObjS> records = m_selectedObjects;
        // The first location that fails ends the run, and the records after it are not tried.
        for (const PointObjS& record : records)
            if (!location.place(record)) return run.fail();
        return run.finish(false);
    });
}

} // namespace PlacementStrategies
