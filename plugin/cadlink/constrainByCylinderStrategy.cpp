// The constrain-by-cylinder strategy: the user picks circular edges (holes, cylinder ends); each
// gets a component whose connection point sits on the circle's centre, tied by an axis constraint
// to the circle (or a datum axis there) and a distance constraint to its plane (or a datum plane).
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementGuards.h"
#include "plugin/cadlink/placementPatterns.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugconstraint.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/m3d/document.h"

#include <cmath>
#include <optional>

namespace PlacementStrategies {

namespace {

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

constexpr char kTraceFile[] = "cadlink\\constrainByCylinderStrategy";
constexpr int kAliveStatus = 3;
constexpr int kDatumAxisType = 196;
constexpr int kDatumPlaneType = 197;
constexpr int kLineType = 3;
constexpr int kPlanarFace = 22;
constexpr int kNoLimits = 4;
// Absolute limit for each matrix element, applied to rotation cosines and translations alike. A
// turn of 0.05 degrees puts about 0.0009 into the sine elements and so already counts as a
// difference.
constexpr double kSameTransform = 1e-4;

mzComStringC Translated(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

// The routine name is fixed to Execute, and the line is handed in because __LINE__ written here
// would point at this helper and not at the caller.
void Trace(const char* text, int line) {
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, "Execute", line, mzComStringC(text));
}

void Warn(TviaCadXchg::warnLevel level, const char* source, const mzComStringC& message, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC(source), message, mzComStringC(), kTraceFile,
                                         "Execute", line);
}

Component* ComponentOf(tag_t tag) {
    return dynamic_cast<Component*>(NXOpen::NXObjectManager::Get(tag));
}

NXOpen::NXObject* ObjectOf(tag_t tag) {
    return tag ? dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tag)) : nullptr;
}

// The first object of the part with the name and type; 0 when there is none.
tag_t NamedObject(tag_t part, const mzComStringC& name, int type) {
    // NX goes on from the incoming tag, so it has to be zero for the search to start at the
    // beginning.
    tag_t found = 0;
    UF_CALL(UF_OBJ_cycle_by_name_and_type(part, name.toStdString().c_str(), type, false, &found));
    return found;
}

// The occurrence of the instance below the component: a direct child as NX answers it, else the
// first one deeper down, where a component path of more than one step leads. 0 when there is none.
tag_t OccurrenceOfInstance(tag_t component, tag_t instance) {
    if (const tag_t direct = UF_ASSEM_ask_part_occ_of_inst(component, instance)) return direct;
    tag_t* children = nullptr;
    const int count = UF_ASSEM_ask_part_occ_children(component, &children);
    tag_t found = 0;
    // Depth first: a child's whole subtree is searched before its next sibling, and the first hit
    // ends the loop. The array from NX is the caller's to free, so the hit is kept in found until
    // that is done.
    for (int i = 0; i < count && found == 0 && children; ++i)
        found = OccurrenceOfInstance(children[i], instance);
    if (children) UF_free(children);
    return found;
}

std::array<double, 16> TransformOf(tag_t occurrence) {
    double m[4][4] = {};
    UF_CALL(UF_ASSEM_ask_transform_of_occ(occurrence, m));
    std::array<double, 16> out{};
    // Flattens row by row: index 6 reads m[1][2], since 6 / 4 is 1 and 6 % 4 is 2.
    for (int i = 0; i < 16; ++i)
        out[i] = m[i / 4][i % 4];
    return out;
}

bool SameTransform(const std::array<double, 16>& a, const std::array<double, 16>& b) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > kSameTransform) return false;
    return true;
}

// The rows of the object's orientation matrix (X, Y, Z); the identity when NX has none.
std::array<double, 9> MatrixOf(tag_t matrix) {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (matrix) UF_CALL(UF_CSYS_ask_matrix_values(matrix, m.data()));
    return m;
}

// For unit rows this is the cosine between the same axis of two frames: 1 when they run alike, -1
// when opposed, 0 when perpendicular.
double RowDot(const std::array<double, 9>& a, const std::array<double, 9>& b, int row) {
    return a[row * 3] * b[row * 3] + a[row * 3 + 1] * b[row * 3 + 1] + a[row * 3 + 2] * b[row * 3 + 2];
}

mzComStringC PlacementOption(const char* key, const char* fallback) {
    mzComStringC text;
    (void)TviaCadComm::getGlobalOptions(mzComStringC("cadlink"))
        .getOption(mzComStringC("Placement"), mzComStringC(key), mzComVariantC(mzComStringC(fallback)))
        .toString(text);
    return text;
}

// What every pick of one run shares.
struct runS {
    // The pointers refer to things Execute holds or was given, so a runS must not outlive that
    // call.
    nxPlacementManager* manager = nullptr;
    const cadPlacementC* placement = nullptr;
    mzComStringC* errors = nullptr;
    // Collects the messages of skipped picks, which are shown together after the last pick, while
    // errors writes straight into the caller's string.
    mzComStringC info;
    NXOpen::Positioning::ComponentPositioner* positioner = nullptr;
    NXOpen::Positioning::Network* network = nullptr;
    componentArrayStateBackup* backup = nullptr;
    m3dDocumentC document;
    mzComStringC fileName, componentName, defaultRefSet;
    bool documentIsPart = false;
    int useDatums = 0;
    // The answer of checkForPatterns: -1 ends the run before the first pick. Other non-zero values
    // turn off the datum search in PlacePick and make it call usePatterns.
    int usePatterns = 0;
    int placed = 0;
};

// Only placed is counted. After skipped the run goes on with the next pick; failed ends it at once
// and makes Execute return 1.
enum class pickE { placed, skipped, failed };

void RemoveComponent(Component* component) {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (work && component) work->ComponentAssembly()->RemoveComponent(component);
}

// The planar face the circle bounds: the last planar one among the edge's faces; 0 when none.
tag_t LastPlanarFace(tag_t edge) {
    tag_t face = 0;
    uf_list_p_t faces = nullptr;
    // The list is valid only after a successful call, so it is read and deleted inside this
    // branch. A later planar face overwrites an earlier one: for planar, curved, planar the third
    // is returned.
    if (UF_CALL(UF_MODL_ask_edge_faces(edge, &faces)) == 0) {
        int count = 0;
        UF_CALL(UF_MODL_ask_list_count(faces, &count));
        for (int i = 0; i < count; ++i) {
            tag_t candidate = 0;
            int type = 0;
            if (UF_CALL(UF_MODL_ask_list_item(faces, i, &candidate)) == 0 &&
                UF_CALL(UF_MODL_ask_face_type(candidate, &type)) == 0 && type == kPlanarFace)
                face = candidate;
        }
        UF_CALL(UF_MODL_delete_list(&faces));
    }
    return face;
}

// With datums in use, the target part's datum axis (or line) and plane that fit the placement: the
// axis replaces the target axis, and the alignment it asks for is answered (0 without an axis).
int AlignToDatums(runS& run, Component* inserted, Component* targetComp, bool edgeIsOccurrence,
                  const vectorC3d<double>& normal, const vectorC3d<double>& target,
                  NXOpen::NXObject*& targetAxis, tag_t& planeDatum, int& planeCoDirectional) {
    // Stays 0 when only a plane datum is found. The caller then keeps the edge as the axis target
    // and asks ArcAlignment, while the plane constraint still uses the datum.
    int alignment = 0;
    if (edgeIsOccurrence) fullyLoadPart(UF_ASSEM_ask_prototype_of_occ(targetComp->Tag()));
    // The target can be the root occurrence, which contains the new component, so that one is
    // suppressed while the datum queries run and brought back right after them.
    inserted->Suppress();
    int axisCoDirectional = 0;
    tag_t axisDatum =
        queryDatumObjectFromPart(targetComp->Tag(), kDatumAxisType, normal, target, &axisCoDirectional);
    if (axisDatum == 0)
        axisDatum =
            queryDatumObjectFromPart(targetComp->Tag(), kLineType, normal, target, &axisCoDirectional);
    planeDatum =
        queryDatumObjectFromPart(targetComp->Tag(), kDatumPlaneType, normal, target, &planeCoDirectional);
    inserted->Unsuppress();
    // The root occurrence has no parent and keeps its reference set. For another target the
    // current set is recorded before the switch to the entire part; recorded afterwards, the end
    // of the run would restore the wrong one.
    if ((axisDatum != 0 || planeDatum != 0) && targetComp->Parent()) {
        run.backup->addComponent(targetComp, targetComp->ReferenceSet(), targetComp->IsSuppressed());
        if (NXOpen::Assemblies::ComponentAssembly* owner = componentOwner(targetComp))
            owner->ReplaceReferenceSet(targetComp, targetComp->EntirePartRefsetName());
    }
    if (axisDatum != 0) {
        targetAxis = ObjectOf(axisDatum);
        alignment = axisCoDirectional == 1 ? 2 : 1;
    }
    return alignment;
}

// The sense of the circle against its face tells how the connection axis must run.
int ArcAlignment(tag_t face, tag_t edge, int sense) {
    int alignment = 0;
    tag_t faceMatrix = 0;
    UF_CALL(UF_CSYS_ask_matrix_of_object(face, &faceMatrix));
    UF_CURVE_arc_t arc{};
    UF_CALL(UF_CURVE_ask_arc_data(edge, &arc));
    const std::array<double, 9> f = MatrixOf(faceMatrix), a = MatrixOf(arc.matrix_tag);
    const double d = sense * RowDot(f, a, 2) * RowDot(f, a, 1);
    // For unit rows d reaches 1 or -1 only when the Y and Z rows of both frames are parallel or
    // opposed. Equal frames give d = sense, so sense 1 yields 2 and sense -1 yields 1. Turned by
    // 30 degrees about Z, d is about 0.87 and sense alone decides. A missing matrix counts as the
    // identity.
    if (std::fabs(std::fabs(d) - 1) <= 1e-4)
        alignment = std::fabs(d - 1) <= 1e-4 ? 2 : 1;
    else
        alignment = sense == 1 ? 2 : 1;
    return alignment;
}

// The negative parts of the placed component; false (with the error noted) when none could be made.
bool MakeNegativeParts(runS& run, tag_t inWork, const vectorC3d<double>& target,
                       const vectorC3d<double>& normal) {
    // The result is a code and a count in one: -1 fails the pick, 0 adds no message, and another
    // value such as 2 is written into the message while the pick goes on.
    const int n = createNegativeParts(run.document, inWork, target, normal);
    if (n == -1) {
        Trace("Failed to create any negative parts!", __LINE__);
        *run.errors += Translated("Msg_placement_027");
        return false;
    }
    if (n != 0) {
        Trace("Failed to create some negative parts!", __LINE__);
        *run.errors +=
            mzComStringC("\n") + Translated("Msg_placement_028").arg(mzComStringC::number(n, 10), 0, ' ');
    }
    return true;
}

// Inserts the component at the origin, reads its connection point, works out the target from the
// picked edge, moves the component there and only then constrains it. Up to the move, every exit
// after the insert has to remove the component again, or a stray copy would stay in the work part.
pickE PlacePick(runS& run, const PointObjS& record) {
    tag_t edge = record.tag;
    const vectorC3d<double> picked{record.point[0], record.point[1], record.point[2]};
    // Checked before the insert, so a dead edge ends the run without a component to remove.
    if (UF_OBJ_ask_status(edge) != kAliveStatus) {
        Trace("Placement not possible - selected object is not alive!", __LINE__);
        *run.errors += Translated("Msg_placement_012");
        return pickE::failed;
    }

    Component* inserted = insertComponent(run.fileName, run.componentName, mzComStringC(), {0.0, 0.0, 0.0},
                                          matrixC3x3<double>::identity());
    if (!inserted) {
        Trace("Failed to insert selected component!", __LINE__);
        *run.errors += Translated("Msg_placement_025");
        return pickE::failed;
    }
    fullyLoadComponents(UF_ASSEM_ask_prototype_of_occ(inserted->Tag()));
    // Components go into the work part, which is the context the plug-in places in.
    const tag_t inWork = inserted->Tag();
    UF_CALL(UF_MODL_update());

    unsigned int cpInstance = 0;
    mzComStringC axisName, planeName, directionName;
    bool flipDir = false;
    matrixC4x4<double> cpPosition;
    if (getCPData(inserted->Tag(), *run.placement, cpInstance, axisName, planeName, flipDir, directionName,
                  cpPosition) != 0) {
        Warn(TviaCadXchg::warnFailure, "Placement engine",
             mzComStringC("Failed to retrieve connection point data!"), __LINE__);
        RemoveComponent(inserted);
        return pickE::failed;
    }
    // The connection point may lie in the placed component itself, in which case its own tag comes
    // back and no search is needed. Otherwise the tag names an instance somewhere below it.
    const tag_t cpOcc =
        cpInstance == inserted->Tag() ? inserted->Tag() : OccurrenceOfInstance(inserted->Tag(), cpInstance);
    if (cpOcc == 0) {
        Warn(TviaCadXchg::warnFailure, "Placement engine",
             mzComStringC("Failed to retrieve connection point data!"), __LINE__);
        RemoveComponent(inserted);
        return pickE::failed;
    }
    // The names are looked up in the prototype part of the occurrence that holds the connection
    // point, not in the top component, which may be an assembly without these datums.
    const tag_t cpPart = UF_ASSEM_ask_prototype_of_occ(cpOcc);
    const tag_t cpAxis = NamedObject(cpPart, axisName, kDatumAxisType);
    const tag_t cpPlane = NamedObject(cpPart, planeName, kDatumPlaneType);

    tag_t face = LastPlanarFace(edge);
    if (face == 0) {
        run.info += Translated("Msg_placement_011") + "\n";
        RemoveComponent(inserted);
        return pickE::skipped;
    }
    const bool edgeIsOccurrence = UF_ASSEM_is_occurrence(edge);
    bool prototypeFace = false;
    if (edgeIsOccurrence) {
        // The edge's face can come back as a prototype even though the edge is an occurrence, so
        // the occurrence at the picked point is preferred. If none is found the face stays as it
        // was, and prototypeFace sends the target to the root below.
        if (const tag_t atPoint = findFaceOccurrenceAtPoint(face, picked)) face = atPoint;
        prototypeFace = !UF_ASSEM_is_occurrence(face);
    }

    Component* cpComp = ComponentOf(cpOcc);
    NXOpen::NXObject* fromAxis = ObjectOf(cpAxis);
    NXOpen::NXObject* fromPlane = ObjectOf(cpPlane);

    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    Component* targetComp = nullptr;
    tag_t targetEdge = edge;
    // An edge of the work part itself, or one whose face could not be found as an occurrence, is
    // tied to the root occurrence with its own tag. Otherwise the target is the component holding
    // the edge, paired with the prototype edge, as createConstraint takes component and geometry
    // separately.
    if (!edgeIsOccurrence || prototypeFace) {
        targetComp = ComponentOf(UF_ASSEM_ask_root_part_occ(work ? work->Tag() : 0));
    } else {
        targetComp = ComponentOf(UF_ASSEM_ask_part_occurrence(edge));
        targetEdge = UF_ASSEM_ask_prototype_of_occ(edge);
    }
    NXOpen::NXObject* targetAxis = ObjectOf(targetEdge);
    // The circular edge serves both constraints, as axis and as plane, until a datum replaces one
    // or both of them.
    NXOpen::NXObject* targetPlane = targetAxis;

    int faceType = 0, sense = 1;
    double facePoint[3] = {}, faceDir[3] = {}, box[6] = {}, radius = 0, radData = 0;
    UF_CALL(UF_MODL_ask_face_data(face, &faceType, facePoint, faceDir, box, &radius, &radData, &sense));
    vectorC3d<double> normal{faceDir[0], faceDir[1], faceDir[2]};

    // Only the first letter counts, in either case: a name starting with y gives index 1. An empty
    // name or another letter gives -1 and fails the pick.
    const std::string direction = directionName.toUpper().toStdString();
    const char letter = direction.empty() ? '\0' : direction[0];
    const int axisIndex = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
    if (axisIndex < 0) {
        Warn(TviaCadXchg::warnFailure, "Placement engine",
             mzComStringC("Invalid axis direction name passed: ") +
                 mzComStringC(std::string(1, letter).c_str()),
             __LINE__);
        RemoveComponent(inserted);
        return pickE::failed;
    }

    vectorC3d<double> centre{};
    if (!getCircularEdgeCenter(edge, centre)) {
        // Not placeable here: like a pick without a planar face, it leaves nothing behind.
        run.info += Translated("Msg_placement_010") + "\n";
        RemoveComponent(inserted);
        return pickE::skipped;
    }
    // Normal and offset are both negated on a flip, so the target point stays the same and only
    // the orientation turns. With normal (0, 0, 1) and offset 5, the flipped values (0, 0, -1) and
    // -5 still put the target 5 along +Z from the centre.
    if (flipDir) normal = -normal;
    bool hasNegatives = false;
    run.manager->HasModelNegativeParts(hasNegatives);

    int units = 1;
    UF_CALL(UF_PART_ask_units(work ? work->Tag() : 0, &units));
    // NX answers 1 for millimetres and 2 for inches, so the factor is 1 or 25.4. The default of 1
    // for units stands for a metric part.
    const double unitFactor = (units - 1) * 24.4 + 1;
    double offset = 0;
    run.manager->CalculatePartConnectionPlacementOffset(*run.placement, unitFactor, offset);
    // A NaN or infinite offset would spread into the target point, the move and both constraints.
    if (!std::isfinite(offset)) {
        Warn(TviaCadXchg::warnFailure, "Placement engine", mzComStringC("Invalid connection offset!"),
             __LINE__);
        *run.errors += Translated("Msg_placement_025");
        RemoveComponent(inserted);
        return pickE::failed;
    }
    if (flipDir) offset = -offset;
    const vectorC3d<double> target = centre + normal * offset;

    // Recorded only once the component stays: a removed one must not be restored at the end.
    if (run.documentIsPart && cpComp)
        run.backup->addComponent(cpComp, NXOpen::NXString(run.defaultRefSet.toStdString().c_str()),
                                 cpComp->IsSuppressed());
    // The component is put in its final place first. The constraints below are meant to hold it
    // there, and a solve that shifts it is taken as a sign of the wrong alignment.
    moveComponentOntoFrame(inserted, cpPosition, target, normal, axisIndex);

    // Set before the datum handling, so undoing it when no axis constraint can be created reaches
    // further back than markB, which covers a single solved attempt.
    locationUndoMarkC markA;
    int alignment = 0;
    tag_t planeDatum = 0;
    int planeCoDirectional = 0;
    if (run.usePatterns == 0 && run.useDatums != 0 && targetComp)
        alignment = AlignToDatums(run, inserted, targetComp, edgeIsOccurrence, normal, target, targetAxis,
                                  planeDatum, planeCoDirectional);
    // 0 means that no datum axis has decided the alignment; from here on it is 1 or 2.
    if (alignment == 0) alignment = ArcAlignment(face, edge, sense);

    const std::array<double, 16> before = TransformOf(inserted->Tag());
    locationUndoMarkC markB;
    const double distance[3] = {offset, 0, 0};
    vectorC3d<double> hint = target;
    bool accepted = false;
    // Tries the guessed alignment and then the opposite one. If 2 makes the solver move the
    // component away from before, that attempt is undone and 1 is tried; if this moves it too, it
    // is undone as well and the warning follows. A constraint that cannot be created ends the loop
    // at once.
    for (int attempt = 0; attempt < 2 && !accepted; ++attempt) {
        const Constraint::Type made = createConstraint(
            run.positioner, Constraint::TypeTouch, static_cast<Constraint::Alignment>(alignment), cpComp,
            fromAxis, targetComp, targetAxis, kNoLimits, distance, hint);
        if (made == Constraint::TypeUndefined) {
            markA.undo();
            break;
        }
        run.network->Solve();
        if (SameTransform(before, TransformOf(inserted->Tag()))) {
            accepted = true;
        } else {
            markB.undo();
            alignment = alignment == 1 ? 2 : 1;
        }
    }
    // A missing axis constraint is only reported. The pick goes on to the plane constraint and can
    // still count as placed.
    if (!accepted)
        Warn(TviaCadXchg::warnCreationFailed, "Geometry engine",
             mzComStringC("Failed to create a touch/align constraint!"), __LINE__);

    // A plane constraint NX refuses takes back only itself, not the axis constraint before it.
    locationUndoMarkC markAxis;
    // Without a plane datum the flip decides the alignment against the edge's plane. A datum
    // brings its own direction, which then overrides this choice.
    int planeAlignment = flipDir ? 1 : 2;
    if (planeDatum != 0) {
        targetPlane = ObjectOf(planeDatum);
        planeAlignment = planeCoDirectional == 1 ? 2 : 1;
    }
    if (createConstraint(run.positioner, Constraint::TypeDistance,
                         static_cast<Constraint::Alignment>(planeAlignment), cpComp, fromPlane, targetComp,
                         targetPlane, kNoLimits, distance, hint) == Constraint::TypeUndefined)
        markAxis.undo();

    if (run.manager->m_createFlexibleAssemblies) overrideComponentPositions(inserted);
    if (run.usePatterns != 0) usePatterns(record, run.defaultRefSet, inWork);
    if (hasNegatives && !MakeNegativeParts(run, inWork, target, normal)) return pickE::failed;
    if (run.useDatums != 0) {
        // Out of the way of the picks still to come; the end of the run brings it back.
        run.backup->addComponent(inserted, inserted->ReferenceSet(), inserted->IsSuppressed());
        // The state is recorded before this call; recorded after it, the component would be
        // restored as suppressed.
        inserted->Suppress();
    }
    return pickE::placed;
}

} // namespace

// The return value tells failure, not placement: 0 also covers an empty selection, an abort in the
// pattern check and a run in which every pick was skipped. Whether something was placed goes to
// the manager through NotifyPlacementFinished, which each path calls once the manager exists.
unsigned int ConstrainByCylinderStrategy::Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "Execute(placement, pOutPlaceErrors)"};
    return traceRoutine(site, [&]() -> unsigned int {
        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        if (!manager) {
            pOutPlaceErrors += Translated("Msg_placement_025");
            return 1u;
        }
        placementDialogLockC lock(manager.get());
        const std::vector<int> filter{70, 2, 3};

        // With no displayed part there is nothing to place into, so the document itself is opened
        // and the run ends as not placed.
        if (UF_PART_ask_display_part() == 0) {
            tag_t opened = 0;
            condOpenPart(manager->GetCadPlacedDocumentFileName(), mzComStringC(), nullptr, opened);
            manager->NotifyPlacementFinished(0);
            return 0u;
        }
        // Each run starts from the strategy's own prompt, whatever Back or Cancel made of it.
        mzComStringC prompt = m_selectionPrompt;
        if (createSelection(m_selectedObjects, filter, prompt) == 1) {
            clearSelection(m_selectedObjects);
            manager->NotifyPlacementFinished(0);
            return 1u;
        }
        if (m_selectedObjects.empty()) {
            lock.release();
            clearSelection(m_selectedObjects);
            manager->NotifyPlacementFinished(0);
            return 0u;
        }
        {
            // Works on a copy, because the pattern check and the pick loop still need the records
            // in m_selectedObjects.
            std::vector<PointObjS> shown = m_selectedObjects;
            unhighlightAndRelease(shown);
        }
        NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
        // Positioner and network come from this bracket, so the picks and the final solve have to
        // happen before it is closed.
        constraintBracketC bracket(work);

        runS run;
        run.manager = manager.get();
        run.placement = &placement;
        run.errors = &pOutPlaceErrors;
        run.positioner = bracket.positioner();
        run.network = bracket.network();
        run.document = manager->GetM3dDocument();
        run.fileName = manager->GetCadPlacedDocumentFileName();
        const mDocumentCreationOptionsC options = getCreationOptions(metaObjectC(run.document.getNode(), 0));
        run.componentName = options.getSetting(mzComStringC("DisplayName"), 0).getStringValue(mzComStringC());
        run.defaultRefSet = getDefaultRefSet(options.getSettings());
        run.documentIsPart = isPartNode(run.document.getNode());
        componentArrayStateBackup backup;
        backup.owner = work ? work->ComponentAssembly() : nullptr;
        run.backup = &backup;
        workPartSwitchC workPart;
        run.useDatums = PlacementOption("PL_UseDatumsForMates", "0").toInt();
        // Kept on the manager, where PlacePick reads it for each component. Only the value 1
        // switches it on; a missing setting reads as 0.
        manager->m_createFlexibleAssemblies =
            options.getSetting(mzComStringC("CreateFlexibleAssemblies"), 0).getIntValue(0) == 1;

        run.usePatterns = checkForPatterns(&m_selectedObjects);
        if (run.usePatterns == -1) {
            // The user aborted: nothing was placed.
            clearSelection(m_selectedObjects);
            manager->NotifyPlacementFinished(0);
            return 0u;
        }

        // Iterates over a copy, so a change to m_selectedObjects during a pick cannot invalidate
        // the loop.
        for (const PointObjS& record : std::vector<PointObjS>(m_selectedObjects)) {
            const pickE result = PlacePick(run, record);
            if (result == pickE::failed) {
                clearSelection(m_selectedObjects);
                manager->NotifyPlacementFinished(0);
                return 1u;
            }
            if (result == pickE::placed) ++run.placed;
        }

        if (run.info.length() > 0) showInfoMessage(run.info);
        // With datums in use the placed components are still suppressed here. They have to be back
        // before the last solve, and that solve has to run while the bracket is open.
        backup.restoreSuppression();
        if (run.network) run.network->Solve();
        bracket.close();
        UF_CALL(UF_MODL_update());
        workPart.restorePart();
        // Reference sets come last, since AlignToDatums may have switched a target to its entire
        // part for the datums that the solve and the update work with.
        backup.restoreSuppressionAndRefsets();

        lock.release();
        clearSelection(m_selectedObjects);
        manager->NotifyPlacementFinished(run.placed > 0 ? 1 : 0);
        return 0u;
    });
}

} // namespace PlacementStrategies
