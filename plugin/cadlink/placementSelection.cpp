#include "plugin/cadlink/placementSelection.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/geomcore/cdlklib/ugdistance.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/meta/m3d/matrix.h"

#include <cmath>

namespace PlacementStrategies {

namespace {

constexpr char kTraceFile[] = "cadlink\\placementStrategies";
// No assembly is this deep; a parent walk that gets this far is going round in circles.
constexpr int kMaxAssemblyDepth = 1024;

mzComStringC Translated(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

void Warn(TviaCadXchg::warnLevel level, const char* text, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC("Placement engine"), mzComStringC(text),
                                         mzComStringC(), kTraceFile, function, line);
}

void Unhighlight(NXOpen::TaggedObject* object) {
    if (auto* displayable = dynamic_cast<NXOpen::DisplayableObject*>(object)) {
        try {
            displayable->Unhighlight();
        } catch (const NXOpen::NXException&) {
            // A pick NX already took back has no highlight to remove.
        }
    }
}

// The work occurrence the picks must lie below; the display part's root occurrence when the
// display part is the work part.
tag_t WorkOccurrence() {
    const tag_t work = UF_ASSEM_ask_work_occurrence();
    if (work != NULL_TAG) return work;
    const tag_t display = UF_PART_ask_display_part();
    return display != NULL_TAG ? UF_ASSEM_ask_root_part_occ(display) : NULL_TAG;
}

// Whether the occurrence lies in the work occurrence. A walk that stops making progress (NX failed
// the question) or runs deeper than any assembly rejects the pick rather than looping.
bool BelowWorkOccurrence(tag_t occurrence) {
    const tag_t work = WorkOccurrence();
    tag_t current = occurrence;
    for (int depth = 0; depth < kMaxAssemblyDepth; ++depth) {
        if (current == work) return true;
        if (current == NULL_TAG) return false;
        const tag_t parent = UF_ASSEM_ask_parent_component(current);
        if (parent == current) return false;
        current = parent;
    }
    return false;
}

vectorC3d<double> Mapped(int from, vectorC3d<double> p, int to) {
    double in[3] = {p.x, p.y, p.z}, out[3] = {p.x, p.y, p.z};
    if (UF_CALL(UF_CSYS_map_point(from, in, to, out)) != 0) return p;
    return {out[0], out[1], out[2]};
}

// Where the line through the cursor along the view meets the object; else its point nearest to
// that line.
vectorC3d<double> PointUnderCursor(tag_t object, vectorC3d<double> cursor, unsigned int view) {
    cursor = Mapped(UF_CSYS_WORK_COORDS, cursor, UF_CSYS_ROOT_WCS_COORDS);
    map_abs2view(cursor, view);
    double ends[2][3] = {{cursor.x, cursor.y, cursor.z + 1000.0}, {cursor.x, cursor.y, cursor.z - 1000.0}};
    UF_CURVE_line_t line{};
    for (int e = 0; e < 2; ++e) {
        map_view2abs(ends[e], view);
        const vectorC3d<double> p =
            Mapped(UF_CSYS_ROOT_WCS_COORDS, {ends[e][0], ends[e][1], ends[e][2]}, UF_CSYS_WORK_COORDS);
        double* target = e == 0 ? line.start_point : line.end_point;
        target[0] = p.x;
        target[1] = p.y;
        target[2] = p.z;
    }
    vectorC3d<double> point{};
    tag_t lineTag = NULL_TAG;
    if (UF_CALL(UF_CURVE_create_line(&line, &lineTag)) != 0) return point;
    double tolerance = 0.0;
    UF_CALL(UF_MODL_ask_distance_tolerance(&tolerance));
    int count = 0;
    tag_t* hits = nullptr;
    bool hit = false;
    if (UF_CALL(UF_MODL_intersect_objects(object, lineTag, tolerance, &count, &hits)) == 0 && count > 0 &&
        hits) {
        double at[3] = {0, 0, 0};
        hit = UF_CALL(UF_CURVE_ask_point_data(hits[0], at)) == 0;
        if (hit) point = {at[0], at[1], at[2]};
        // The intersection points are objects of their own; they are not kept.
        for (int i = 0; i < count; ++i)
            UF_OBJ_delete_object(hits[i]);
    }
    if (hits) UF_free(hits);
    if (!hit) {
        double distance = 0, onObject[3] = {0, 0, 0}, onLine[3] = {0, 0, 0}, accuracy = 0;
        if (UF_CALL(UF_MODL_ask_minimum_dist_3(2, object, lineTag, 0, nullptr, 0, nullptr, &distance,
                                               onObject, onLine, &accuracy)) == 0)
            point =
                Mapped(UF_CSYS_ROOT_WCS_COORDS, {onObject[0], onObject[1], onObject[2]}, UF_CSYS_WORK_COORDS);
    }
    UF_CALL(UF_OBJ_delete_object(lineTag));
    return point;
}

// The view's frame (origin 0) and the absolute frame, each as origin, X axis and Y axis.
void ViewFrames(unsigned int view, double viewFrame[9], double absolute[9]) {
    char name[31] = {};
    UF_CALL(UF_OBJ_ask_name(view, name));
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    UF_CALL(uc6433(name, matrix));
    const double a[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i) {
        absolute[i] = a[i];
        viewFrame[i] = i < 3 ? 0.0 : matrix[i - 3];
    }
}

void MapBetween(double point[3], const double from[9], const double to[9]) {
    double transform[12] = {};
    int status = 1;
    uf5940(from, to, transform, &status);
    if (status == 0) uf5941(point, transform);
}

// A text parameter of the record: 0 with the text, 1 when the parameter could not be asked (with
// the warning), 2 when its value could not be read.
int TextParameter(const cadPlacementC& placement, const char* name, mzComStringC& text, int line) {
    TviaCadXchg::cadPlacementParameterC parameter;
    if (placement.GetParameter(mzComStringC(name), parameter) != 0) {
        Warn(TviaCadXchg::warnFailure, (std::string(name) + " access failed").c_str(), "getCPData", line);
        return 1;
    }
    mzComVariantC value;
    if (parameter.GetValue(value) != 0 || value.isEmpty() || value.toString(text) != 0) return 2;
    return 0;
}

} // namespace

template <class RecordT>
unsigned int createSelection(std::vector<RecordT>& selectedObjects, const std::vector<int>& selectionFilter,
                             mzComStringC& msg) {
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    const placementDialogLockC lock(manager.get());

    std::vector<NXOpen::Selection::MaskTriple> mask;
    for (size_t i = 0; i + 2 < selectionFilter.size(); i += 3)
        mask.emplace_back(selectionFilter[i], selectionFilter[i + 1], selectionFilter[i + 2]);
    const mzComStringC title = Translated("Msg_placement_029");

    for (;;) {
        NXOpen::TaggedObject* object = nullptr;
        vectorC3d<double> cursor{0.0, 0.0, 0.0};
        // Without a work part the dialog answers cancel and leaves the response alone.
        NXOpen::Selection::Response response = NXOpen::Selection::ResponseCancel;
        if (selectionDialog(title, msg, mask, object, cursor, response, 0,
                            NXOpen::Selection::SelectionScopeWorkPart) == 2)
            return 1;

        bool rejected = false;
        if (object && UF_ASSEM_is_occurrence(object->Tag()) && !BelowWorkOccurrence(object->Tag())) {
            Warn(TviaCadXchg::warnSecondaryFailure,
                 "Invalid selection ingored: Unable to place into an inactive subassembly.\n", __func__,
                 __LINE__);
            Unhighlight(object);
            rejected = true;
        }
        if (!rejected) {
            tag_t view = NULL_TAG;
            UF_CALL(UF_VIEW_ask_work_view(&view));
            processSelection(msg, response, object, cursor, view, selectedObjects);
        }

        if (response == NXOpen::Selection::ResponseOk && !rejected) break;
        if (response == NXOpen::Selection::ResponseBack && !rejected && selectedObjects.empty()) break;
        if (response == NXOpen::Selection::ResponseCancel) {
            msg = Translated("Msg_selection_001");
            UF_CALL(UF_UI_set_prompt(msg.toUtf8().c_str()));
            clearSelection(selectedObjects);
            break;
        }
    }
    return 0;
}

template unsigned int createSelection<PointObjS>(std::vector<PointObjS>&, const std::vector<int>&,
                                                 mzComStringC&);

void processSelection(mzComStringC& msg, NXOpen::Selection::Response response, NXOpen::TaggedObject* object,
                      vectorC3d<double>& cursor, unsigned int view, std::vector<PointObjS>& selectedObjects) {
    if (object) {
        const tag_t tag = object->Tag();
        int type = 0, subtype = 0;
        UF_CALL(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
        vectorC3d<double> point{};
        if (type == UF_point_type) {
            NXOpen::Point3d at{0, 0, 0};
            if (auto* p = dynamic_cast<NXOpen::Point*>(object)) {
                try {
                    at = p->Coordinates();
                } catch (const NXOpen::NXException&) {
                    // Left at the origin; the strategy finds no target there.
                }
            }
            point = Mapped(UF_CSYS_ROOT_WCS_COORDS, {at.X, at.Y, at.Z}, UF_CSYS_WORK_COORDS);
        } else {
            point = PointUnderCursor(tag, cursor, view);
        }
        selectedObjects.push_back(PointObjS{tag, {point.x, point.y, point.z}});
    }
    if (response == NXOpen::Selection::ResponseBack && !selectedObjects.empty()) {
        msg = Translated("Msg_PartConn_010");
        UF_DISP_set_highlight(selectedObjects.back().tag, 0);
        selectedObjects.pop_back();
    }
}

void unhighlightAndRelease(std::vector<PointObjS>& selectedObjects) {
    clearSelection(selectedObjects);
    selectedObjects.shrink_to_fit();
}

void map_abs2view(vectorC3d<double>& point, unsigned int view) {
    double viewFrame[9], absolute[9];
    ViewFrames(view, viewFrame, absolute);
    double p[3] = {point.x, point.y, point.z};
    MapBetween(p, absolute, viewFrame);
    point = {p[0], p[1], p[2]};
}

void map_view2abs(double point[3], unsigned int view) {
    double viewFrame[9], absolute[9];
    ViewFrames(view, viewFrame, absolute);
    MapBetween(point, viewFrame, absolute);
}

unsigned int getCPData(unsigned int insInstance, const cadPlacementC& placement, unsigned int& cpInstance,
                       mzComStringC& cpAxisName, mzComStringC& cpPlaneName, bool& flipDir,
                       mzComStringC& directionName, matrixC4x4<double>& cpPositionMatrix) {
    {
        TviaCadXchg::cadPlacementParameterC parameter;
        mzComVariantC value;
        if (placement.GetParameter(mzComStringC("DirectionNegative"), parameter) != 0 ||
            parameter.GetValue(value) != 0) {
            Warn(TviaCadXchg::warnFailure, "DirectionNegative access failed", __func__, __LINE__);
            return 1;
        }
        int32_t negative = 0;
        flipDir = value.isEmpty() || value.toInt(negative) != 0 || negative != 1;
    }

    mzComStringC pointName;
    if (TextParameter(placement, "PointName", pointName, __LINE__) != 0) return 1;
    const int32_t comma = pointName.indexOf(mzComStringC(","));
    const mzComStringC base = comma < 0 ? pointName : pointName.mid(comma + 1);
    cpAxisName = base + "_RA";
    cpPlaneName = base + "_AP";

    if (TextParameter(placement, "DirectionName", directionName, __LINE__) != 0) return 1;

    {
        TviaCadXchg::cadPlacementParameterC parameter;
        mzComVariantC value;
        double m[16];
        if (placement.GetParameter(mzComStringC("ConnectionPointPositionInWorld"), parameter) != 0 ||
            parameter.GetValue(value) != 0 || !nativeMatrixFromVariant(value, m)) {
            Warn(TviaCadXchg::warnFailure, "ConnectionPointPositionInWorld access failed", __func__,
                 __LINE__);
            return 1;
        }
        for (int i = 0; i < 16; ++i)
            cpPositionMatrix.m[i] = m[i];
    }

    int entries = 0;
    if (placement.GetCountComponentPathEntries(entries) != 0) entries = 0;
    // Without an inserted component (the negative strategies ask only for the direction) there is
    // no path to walk.
    if (entries <= 0 || insInstance == NULL_TAG) {
        cpInstance = insInstance;
        return 0;
    }
    tag_t occurrence = insInstance;
    for (int i = 0; i < entries; ++i) {
        int k = -1;
        if (placement.GetComponentPathEntry(i, k) != 0) return 1;
        tag_t* children = nullptr;
        const int count = UF_ASSEM_ask_part_occ_children(occurrence, &children);
        // An index the occurrence has no child for leads nowhere: the connection point is not there.
        const bool inside = children && k >= 0 && k < count;
        const tag_t next = inside ? children[k] : NULL_TAG;
        if (children) UF_free(children);
        if (!inside) return 1;
        occurrence = next;
    }
    cpInstance = UF_ASSEM_ask_inst_of_part_occ(occurrence);
    return 0;
}

unsigned int findFaceOccurrenceAtPoint(unsigned int face, const vectorC3d<double>& point) {
    if (face == NULL_TAG) return 0;
    const tag_t prototype = UF_ASSEM_is_occurrence(face) ? UF_ASSEM_ask_prototype_of_occ(face) : face;
    if (prototype == NULL_TAG) return 0;
    if (isPointOnFace(prototype, point, 1e-8)) return prototype;
    tag_t* occurrences = nullptr;
    const int count = UF_ASSEM_ask_occs_of_entity(prototype, &occurrences);
    tag_t found = count > 0 ? NULL_TAG : prototype;
    for (int i = 0; i < count && occurrences && found == NULL_TAG; ++i)
        if (isPointOnFace(occurrences[i], point, 1e-8)) found = occurrences[i];
    if (occurrences) UF_free(occurrences);
    return found;
}

void moveComponentOntoFrame(NXOpen::Assemblies::Component* component,
                            const matrixC4x4<double>& cpPositionMatrix, const vectorC3d<double>& targetPoint,
                            const vectorC3d<double>& direction, int axisIndex) {
    if (!component) return;
    // The connection axis becomes the frame's Z axis; the other two follow in cyclic order so the
    // frame keeps its handedness.
    static constexpr int kRows[3][3] = {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}};
    const int(&rows)[3] = kRows[axisIndex >= 0 && axisIndex < 3 ? axisIndex : 2];
    const auto row = [&](int r) {
        const double* m = cpPositionMatrix.m + 4 * rows[r];
        return vectorC3d<double>{m[0], m[1], m[2]};
    };
    // A move is a turn and a shift: the source frame is made orthonormal and right-handed from its
    // connection axis and the axis after it, so a mirrored or scaled connection frame still lands
    // its origin and connection axis instead of mirroring or shearing the component.
    const vectorC3d<double> origin{cpPositionMatrix.m[12], cpPositionMatrix.m[13], cpPositionMatrix.m[14]};
    vectorC3d<double> z = row(2), x = row(0);
    const double lz = length(z);
    if (lz > 0.0) z = z * (1.0 / lz);
    x = x - z * dot(x, z);
    const double lx = length(x);
    if (lx > 0.0) x = x * (1.0 / lx);
    const double ld = length(direction);
    const bool finite = std::isfinite(length(origin)) && std::isfinite(length(targetPoint)) &&
                        std::isfinite(lz) && std::isfinite(lx) && std::isfinite(ld);
    if (!finite || !(lz > 1e-9) || !(lx > 1e-9) || !(ld > 1e-12)) {
        Warn(TviaCadXchg::warnFailure,
             "Connection point frame or target direction unusable: component not moved", __func__, __LINE__);
        return;
    }
    const matrixC4x4<double> source = matrixFromRows(x, cross(z, x), z, origin);
    const matrixC4x4<double> target = frameFromOriginAndNormal(targetPoint, -direction);

    const matrixC4x4<double> motion = matrixProduct(matrixInvertRigid(source), target);
    const double* m = motion.m;
    const NXOpen::Vector3d translation{m[12], m[13], m[14]};
    NXOpen::Matrix3x3 rotation;
    rotation.Xx = m[0], rotation.Xy = m[1], rotation.Xz = m[2];
    rotation.Yx = m[4], rotation.Yy = m[5], rotation.Yz = m[6];
    rotation.Zx = m[8], rotation.Zy = m[9], rotation.Zz = m[10];
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (!work) return;
    work->ComponentAssembly()->MoveComponent(component, translation, rotation);
}

} // namespace PlacementStrategies
