// Places the catalog part so that its face at the connection point touches a picked face of the
// same kind: plane on plane and cylinder on cylinder with a touch/align constraint, cone on cone of
// one half angle and sphere on sphere with a type-10 constraint, or a distance for an offset. A
// cone whose axis comes out reversed is tried once more with the other alignment.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/placementPatterns.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/cadlink/surfacePlacementRun.h"
#include "plugin/cadlink/touchSurfaceConnection.h"
#include "plugin/geomcore/cdlklib/ugconstraint.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"

#include <cmath>

namespace PlacementStrategies {

namespace {

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

constexpr char kTraceFile[] = "cadlink\\touchSurfaceStrategy";
// Face types as UF_MODL_ask_face_data reports them; place() compares and switches on these
// numbers.
constexpr int kCylinder = 16, kCone = 17, kSphere = 18, kPlane = 22;
constexpr double kHalfAngleTolerance = 1e-6;
constexpr double kAxisTolerance = 1e-4;

// What UF_MODL_ask_face_data tells of a face; each location starts from these values.
struct faceS {
    int type = 0;
    vectorC3d<double> point, direction;
    double radius = 0, radData = -1.0;
    int normalSense = 0;
};

// The direction comes back in the coordinates of the face that was asked: for a face of the part
// itself it is a part direction and needs AbsoluteDirection() before it is compared with one in
// the assembly. The box is required by the call but not passed on.
faceS FaceData(tag_t face) {
    faceS out;
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0}, box[6] = {};
    UF_CALL(UF_MODL_ask_face_data(face, &out.type, point, direction, box, &out.radius, &out.radData,
                                  &out.normalSense));
    out.point = {point[0], point[1], point[2]};
    out.direction = {direction[0], direction[1], direction[2]};
    return out;
}

// The text that tells which kind of face the part would have needed; empty for other kinds.
mzComStringC KindText(int faceType) {
    const char* id = faceType == kCylinder ? "Msg_placement_036"
                     : faceType == kCone   ? "Msg_placement_033"
                     : faceType == kSphere ? "Msg_placement_035"
                     : faceType == kPlane  ? "Msg_placement_037"
                                           : nullptr;
    return id ? mzComStringC(" ") + placementText(id) : mzComStringC();
}

// The direction of the occurrence's part turned into absolute coordinates.
vectorC3d<double> AbsoluteDirection(tag_t occurrence, const vectorC3d<double>& d) {
    // Starting from identity leaves the direction unchanged if the call writes nothing. The
    // translation column t[i][3] is left out because a direction has no position: a quarter turn
    // about Z takes (1, 0, 0) to (0, 1, 0) wherever the component sits.
    double t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    UF_CALL(UF_ASSEM_ask_transform_of_occ(occurrence, t));
    return {t[0][0] * d.x + t[0][1] * d.y + t[0][2] * d.z, t[1][0] * d.x + t[1][1] * d.y + t[1][2] * d.z,
            t[2][0] * d.x + t[2][1] * d.y + t[2][2] * d.z};
}

// Opposite directions do not match: (0, 0, 1) and (0, 0, -1) differ by 2 in z. The cone retry in
// place() depends on this.
bool Near(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return std::fabs(a.x - b.x) <= kAxisTolerance && std::fabs(a.y - b.y) <= kAxisTolerance &&
           std::fabs(a.z - b.z) <= kAxisTolerance;
}

Constraint::Alignment Other(Constraint::Alignment alignment) {
    return alignment == Constraint::AlignmentCoAlign ? Constraint::AlignmentContraAlign
                                                     : Constraint::AlignmentCoAlign;
}

// The occurrence the component path of the placement leads to from the inserted component; 0 when an
// entry names no child.
tag_t PathOccurrence(tag_t inserted, const cadPlacementC& placement) {
    // Each entry is a child index one level further down: the path 1, 0 leads to the second child
    // of the inserted component and then to that child's first child. An empty path gives the
    // inserted component itself.
    int entries = 0;
    placement.GetCountComponentPathEntries(entries);
    tag_t current = inserted;
    for (int i = 0; i < entries && current != NULL_TAG; ++i) {
        int index = -1;
        if (placement.GetComponentPathEntry(i, index) != 0) return NULL_TAG;
        tag_t* children = nullptr;
        const int count = UF_ASSEM_ask_part_occ_children(current, &children);
        // The child is read before the array is released, because UF allocates the array and the
        // caller has to free it. An index out of range gives NULL_TAG, which also ends the loop.
        current = index >= 0 && index < count && children ? children[index] : NULL_TAG;
        if (children) UF_free(children);
    }
    return current;
}

// failed ends the whole run, skipped goes on with the next picked location, and only placed is
// counted.
enum class outcomeE { placed, skipped, failed };

class touchLocationC {
public:
    touchLocationC(surfacePlacementRunC& run, const cadPlacementC& placement, int patterns)
        : run_(run), placement_(placement), patterns_(patterns) {}

    outcomeE place(const PointObjS& record);

private:
    // The traced text goes to the log, the translated one to the caller's error string. A null
    // remove leaves the component in the model.
    outcomeE fail(const char* traced, const mzComStringC& text, Component* remove, int line) {
        run_.trace(mzComStringC(traced), "Execute", line);
        run_.errors() += text;
        run_.removeComponent(remove);
        return outcomeE::failed;
    }
    outcomeE noConnection(Component* inserted, int line) {
        return fail("Failed to insert selected component: No connection points found!",
                    placementText("Msg_placement_025"), inserted, line);
    }

    surfacePlacementRunC& run_;
    // Held by reference, so the placement passed to the constructor must outlive this object.
    // Nothing here belongs to a single location, which lets one object serve all of them.
    const cadPlacementC& placement_;
    // What checkForPatterns() answered; 0 means that no patterns are applied.
    int patterns_;
};

// Inserts the part at the origin, finds its face at the connection point, moves it onto the picked
// face and then constrains it. The checks up to the face type comparison run before the first undo
// mark, so they clean up by removing the component, not by undoing.
outcomeE touchLocationC::place(const PointObjS& record) {
    nxPlacementManager& manager = run_.manager();
    int type = 0, subtype = 0;
    UF_CALL(UF_OBJ_ask_type_and_subtype(record.tag, &type, &subtype));
    const vectorC3d<double> picked{record.point[0], record.point[1], record.point[2]};
    const tag_t selSurface = type == kTypeSolid && subtype == kSubtypeFace
                                 ? findFaceOccurrenceAtPoint(record.tag, picked)
                                 : NULL_TAG;
    if (selSurface == NULL_TAG) {
        // Only a face can be touched: nothing of an earlier location stands in for it.
        run_.warn(TviaCadXchg::warnCreationFailed, "Object Selection",
                  mzComStringC("Selected object is not a face at the picked point; the location is skipped."),
                  "Execute", __LINE__);
        return outcomeE::skipped;
    }
    const faceS sel = FaceData(selSurface);

    const mzComStringC fileName = manager.GetCadPlacedDocumentFileName();
    mzComStringC componentName;
    if (run_.settings().isValid())
        componentName = run_.settings().getSetting(mzComStringC("DisplayName"), 0).getValue();
    // Inserted at the origin with no rotation; the move further down brings it to the picked face.
    Component* inserted = insertComponent(fileName, componentName, mzComStringC(), vectorC3d<double>{},
                                          matrixC3x3<double>::identity());
    if (!inserted) {
        run_.trace(mzComStringC("Failed to insert selected component! ") + fileName, "Execute", __LINE__);
        run_.errors() += placementText("Msg_placement_025") + ": " + fileName;
        return outcomeE::failed;
    }
    // Loading comes before queryFaceFromPart(), which looks for geometry in the component's part.
    fullyLoadComponents(UF_ASSEM_ask_prototype_of_occ(inserted->Tag()));
    Component* inWork = run_.inWorkContext(inserted);

    const touchConnectionS connection = readTouchConnection(placement_);
    // Both values are required: the point finds the part's face and the flag orients it. Without
    // either, the component is removed and the run fails.
    if (!connection.hasPoint || !connection.hasMate) return noConnection(inserted, __LINE__);
    // A flag other than 0 is a mate: it only ever says which way the faces meet.
    int mate = connection.mate != 0 ? 1 : 0;
    const vectorC3d<double> cpPoint{connection.point[0], connection.point[1], connection.point[2]};

    int pathEntries = 0;
    placement_.GetCountComponentPathEntries(pathEntries);
    // Without a path the connection point lies in the inserted part itself. With one, the
    // occurrence reached is traced to its instance, which is looked up again below the inserted
    // component. A step that finds nothing leaves NULL_TAG, which ends in noConnection().
    tag_t cpOccurrence = inserted->Tag();
    if (pathEntries > 0) {
        const tag_t reached = PathOccurrence(inserted->Tag(), placement_);
        const tag_t cpInstance = reached == NULL_TAG ? NULL_TAG : UF_ASSEM_ask_inst_of_part_occ(reached);
        cpOccurrence =
            cpInstance == NULL_TAG ? NULL_TAG : UF_ASSEM_ask_part_occ_of_inst(inserted->Tag(), cpInstance);
    }
    const tag_t cpPart = cpOccurrence == NULL_TAG ? NULL_TAG : UF_ASSEM_ask_prototype_of_occ(cpOccurrence);
    // The search runs in the part and not in the occurrence, since the connection point is given
    // in part coordinates.
    const tag_t insFace = cpPart == NULL_TAG ? NULL_TAG : queryFaceFromPart(cpPart, cpPoint, -1, NULL_TAG);
    if (insFace == NULL_TAG) return noConnection(inserted, __LINE__);
    const faceS ins = FaceData(insFace);

    // A mismatch concerns this pick only, so the location is skipped and the next pick may still
    // succeed. The message names the kind of face the part needs.
    if (ins.type != sel.type) {
        run_.trace(
            mzComStringC("Failed to insert selected component: No compatible connection surfaces found!"),
            "Execute", __LINE__);
        run_.errors() += mzComStringC("\n") + "\n" + placementText("Msg_placement_025") + KindText(ins.type);
        run_.removeComponent(inserted);
        return outcomeE::skipped;
    }

    // Marks the state before the component is moved, so that a refused constraint can take the
    // move back.
    locationUndoMarkC beforeMove;
    vectorC3d<double> target = picked;
    Constraint::Alignment alignment =
        mate == 1 ? Constraint::AlignmentContraAlign : Constraint::AlignmentCoAlign;
    Constraint::Type constraintType = Constraint::TypeTouch;
    int axis = 0;
    Component* fromObj = nxComponentOf(cpOccurrence);
    NXOpen::NXObject* fromGeo = nxObjectOf(insFace);
    Component* toObj = nullptr;
    NXOpen::NXObject* toGeo = nullptr;
    // A constraint takes a component and the geometry in its part. For a face seen through an
    // occurrence these are the owning component and the prototype face. A face of the work part is
    // used as it is, with the part's root occurrence, and toObj is null when there is none.
    if (UF_ASSEM_is_occurrence(selSurface)) {
        toObj = nxComponentOf(UF_ASSEM_ask_part_occurrence(selSurface));
        toGeo = nxObjectOf(UF_ASSEM_ask_prototype_of_occ(selSurface));
    } else {
        toObj = nxComponentOf(UF_ASSEM_ask_root_part_occ(UF_ASSEM_ask_work_part()));
        toGeo = nxObjectOf(selSurface);
    }

    switch (sel.type) {
    // The mate flag has no say in the alignment here; the normal senses decide. An inserted face
    // with sense 1 gives contra-align and axis 0. Any other sense gives axis 1, with co-align if
    // the picked face has sense -1 and contra-align otherwise.
    case kCylinder:
        alignment = Constraint::AlignmentContraAlign;
        if (ins.normalSense != 1) {
            axis = 1;
            if (sel.normalSense == -1) alignment = Constraint::AlignmentCoAlign;
        }
        break;
    case kCone:
        // Cones and spheres are positioned by the point from the face data, not by the picked
        // point, because the constraint makes the two faces coincide as a whole.
        target = sel.point;
        constraintType = Constraint::TypeCoincide;
        if (std::fabs(ins.radData - sel.radData) > kHalfAngleTolerance)
            return fail("Placement cone half-angles do not match.", placementText("Msg_placement_034"),
                        inserted, __LINE__);
        // The flag is turned round for cones, and the offset sign below uses the turned value: a
        // catalog flag of 1 becomes 0, which gives co-align and a positive offset.
        mate = 1 - mate;
        alignment = mate != 0 ? Constraint::AlignmentContraAlign : Constraint::AlignmentCoAlign;
        break;
    case kSphere:
        target = sel.point;
        constraintType = Constraint::TypeCoincide;
        break;
    case kPlane:
        alignment = mate != 0 ? Constraint::AlignmentContraAlign : Constraint::AlignmentCoAlign;
        break;
    default:
        break;
    }

    bool negatives = false;
    manager.HasModelNegativeParts(negatives);
    double offset = 0;
    if (!run_.connectionOffset(placement_, offset))
        return fail("Invalid connection offset of the placed part!", placementText("Msg_placement_025"),
                    inserted, __LINE__);
    if (offset != 0) {
        // The factor is 1 for mate 0 and -1 for mate 1, which is why the flag must be exactly 0 or
        // 1. With an offset of 5 and mate 1 the target moves by -5 along the face direction, and
        // the distance constraint gets -5 as well.
        offset *= 1 - 2 * mate;
        target = target + sel.direction * offset;
        // Kept as the catalog has always made it, though nothing refers to it.
        tag_t expression = NULL_TAG;
        UF_CALL(UF_MODL_create_exp_tag(mzComStringC::number(-offset, 'g', 14).toUtf8().c_str(), &expression));
        constraintType = Constraint::TypeDistance;
    }
    // A sphere has no axis to line up, so it is left to the constraint alone. For the others,
    // elements 12 to 14 of the frame hold the connection point, which is brought onto the target.
    if (sel.type != kSphere) {
        matrixC4x4<double> frame;
        frame[12] = cpPoint.x;
        frame[13] = cpPoint.y;
        frame[14] = cpPoint.z;
        moveComponentOntoFrame(inserted, frame, target, sel.direction, axis);
    }

    // Set after the move, so that undoing a cone's first constraint keeps the component in its
    // moved position for the second attempt.
    locationUndoMarkC beforeConstraint;
    const double distance[3] = {offset, 0, 0};
    bool constrained = false;
    // Plane, cylinder and sphere are done after the first constraint that can be created; only a
    // cone can reach the second attempt.
    for (int attempt = 0; attempt < 2 && !constrained; ++attempt) {
        if (createConstraint(run_.bracket().positioner(), constraintType, alignment, fromObj, fromGeo, toObj,
                             toGeo, 4, distance, target) == Constraint::TypeUndefined) {
            beforeMove.undo();
            break;
        }
        if (sel.type != kCone) {
            constrained = true;
            break;
        }
        // The component takes its constrained position only through the solve, so the axis cannot
        // be checked before it. If the part's axis comes out as (0, 0, -1) against (0, 0, 1), the
        // constraint is undone and the other alignment is tried.
        run_.bracket().network()->Solve();
        if (Near(AbsoluteDirection(cpOccurrence, ins.direction), sel.direction)) {
            constrained = true;
            break;
        }
        beforeConstraint.undo();
        alignment = Other(alignment);
    }
    if (!constrained)
        run_.warn(TviaCadXchg::warnCreationFailed, "Geometry engine",
                  mzComStringC("Failed to create a touch/align constraint!"), "Execute", __LINE__);

    if (manager.m_createFlexibleAssemblies) overrideComponentPositions(inserted);
    // Patterns and negative parts work on the component as seen from the work occurrence, whereas
    // the constraint used the occurrence below the inserted component.
    if (patterns_ != 0 && inWork) usePatterns(record, run_.defaultRefSet(), inWork->Tag());
    if (negatives) {
        // 0 means that all negative parts were made and -1 that none were, which fails the run but
        // leaves the component in place. Any other value is put into the message, and the location
        // still counts as placed.
        const int r = createNegativePartsDefault(run_.document(), inWork ? inWork->Tag() : 0);
        if (r == -1)
            return fail("Failed to create any negative parts!", placementText("Msg_placement_027"), nullptr,
                        __LINE__);
        if (r != 0) {
            run_.trace(mzComStringC("Failed to create some negative parts!"), "Execute", __LINE__);
            run_.errors() += placementText("Msg_placement_028").arg(static_cast<int32_t>(r));
        }
    }
    // Registers the component with its present suppression state, which close() restores before
    // the final solve. Without a work part there is no backup and the step is skipped.
    if (fromObj && run_.backup() && metaObjectC(run_.document().getNode(), 0).isNamed("PART"))
        run_.backup()->addComponent(fromObj, NXOpen::NXString(run_.defaultRefSet().toUtf8().c_str()),
                                    fromObj->IsSuppressed());
    return outcomeE::placed;
}

} // namespace

// The picks are made before run.open(), so a failed or empty selection has no constraint network
// to close. After open(), each way out goes through finish(), fail() or cancel().
unsigned int TouchSurfaceStrategy::Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        if (!manager) return 1;
        surfacePlacementRunC run(*this, manager, pOutPlaceErrors, kTraceFile);
        const std::vector<int> filter{70, 2, 23, 16, 2, 22, 70, 2, 21, 70, 2, 24};
        if (createSelection(m_selectedObjects, filter, m_selectionPrompt) != 0) {
            run.trace(mzComStringC("The selection dialog failed"), "Execute", __LINE__);
            // finishEmpty() returns 0, so its result is dropped and 1 is returned to report the
            // failed dialog.
            run.finishEmpty();
            return 1;
        }
        if (m_selectedObjects.empty()) return run.finishEmpty();
        // The helper gets a copy, so m_selectedObjects still holds the picks for the pattern
        // question and the loop.
        std::vector<PointObjS> highlighted = m_selectedObjects;
        unhighlightAndRelease(highlighted);

        run.open(false);
        const int patterns = checkForPatterns(&m_selectedObjects);
        if (patterns == -1) return run.cancel();

        touchLocationC location(run, placement, patterns);
        // Iterating over a copy keeps the loop valid even if m_selectedObjects changes while a
        // location is being placed.
        const std::vector<PointObjS> records = m_selectedObjects;
        for (const PointObjS& record : records) {
            const outcomeE outcome = location.place(record);
            // The first failure stops the loop: with three picks and a failure at the second, the
            // third is not tried and the manager is told 0 although one part was placed.
            if (outcome == outcomeE::failed) return run.fail();
            if (outcome == outcomeE::placed) run.countPlaced();
        }
        return run.finish(true);
    });
}

} // namespace PlacementStrategies
