/*
 * Turns the mates of an assembly node into NX positioning constraints between components of the
 * work part. execute opens one network, fixes the root's direct children, passes the mates group
 * by group to ConstrainGroup, then solves the network and applies it to the model. ConstrainGroup
 * sets an undo mark per mate and rolls back what fails or moves the first component.
 * CreateFromMate finds named datums in the members' prototype parts and takes value and limits
 * from mateValue. The groups share one memberIndexC, whose tags come from the member nodes, so the
 * components must exist before this runs.
 */
#include "plugin/geomcore/build3d/buildmates3d.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/geomcore/build3d/buildassembly3d.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugconstraint.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/matrix.h"

#include <cmath>
#include <vector>

namespace {

constexpr char kTraceFile[] = "buildmates3d";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Swivel or tilt values up to this size, of either sign, count as zero in hasUnsupportedMate.
constexpr double kUnsupportedValue = 1e-4;
// Applied alike to rotation and translation elements by sameTransform.
constexpr double kTransformTolerance = 1e-4;
// NX's object types of datum planes and axes.
constexpr int kDatumPlaneType = 197;
constexpr int kDatumAxisType = 196;

using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;

// The function name and line are parameters because the macros, expanded in here, would name Warn
// instead of the place that found the problem.
void Warn(TviaCadXchg::warnLevel level, const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC("Geometry engine"), message,
                                         mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,
                                         function, line);
}

// A mate's kind is its tag, or a child of that name.
Component* ComponentOf(tag_t occurrence) {
    // Null for tag 0 and for a tag whose object is not a component, so callers have to test the
    // result.
    return occurrence ? dynamic_cast<Component*>(NXOpen::NXObjectManager::Get(occurrence)) : nullptr;
}

// The first datum of the name and type in the part; 0 when it has none.
tag_t FindDatum(tag_t part, const mzComStringC& name, int type) {
    // Starting from tag 0 makes the NX cycle begin at the first match; a single call is therefore
    // enough.
    tag_t found = 0;
    UF_CALL(UF_OBJ_cycle_by_name_and_type(part, name.toUtf8().c_str(), type, false, &found));
    return found;
}

// Null when the tag's object is no NXObject. CreateFromMate calls it only with datum tags it has
// already found to be nonzero.
NXOpen::NXObject* ObjectOf(tag_t tag) {
    return dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tag));
}

// Three views of one member: its instance in the parent, its occurrence in the assembly, and the
// prototype part behind that occurrence. Constraints refer to the occurrence's component, while
// datums are searched for in the prototype.
struct memberTagsS {
    tag_t instance = 0, occurrence = 0, prototype = 0;
};

// True only when all three tags are nonzero. The index can report success with zero tags, so its
// return value alone is not enough.
bool Resolve(const memberIndexC& members, const memberPathS& path, memberTagsS& out) {
    if (!members.tags(path, out.instance, out.occurrence)) return false;
    // The prototype is asked for only after NX confirms that the tag is an occurrence; otherwise
    // it stays 0 and the final test rejects the member.
    if (out.occurrence && UF_ASSEM_is_occurrence(out.occurrence))
        out.prototype = UF_ASSEM_ask_prototype_of_occ(out.occurrence);
    return out.instance && out.occurrence && out.prototype;
}

// Declared ahead because ConstrainGroup calls it, while its definition further down needs
// mateValue and the trace macro's site.
int CreateFromMate(const memberIndexC& members, NXOpen::Positioning::ComponentPositioner* positioner,
                   const m3dMateC& mate, int typeOverride, int alignmentOverride, vectorC3d<double> hintPos);

// The frame of the mate's connection point in the assembly: its MAT times its member's placement.
bool FrameOf(const m3dMemberC& member, const m3dConnPointC& point, const m3dAsmC& assembly,
             matrixC4x4<double>& out) {
    // In the resulting matrix, elements 8 to 10 hold the Z axis and 12 to 14 the origin, which is
    // what mateValue and the alignment test in CreateFromMate read. A point without node or a
    // member without placement gives false and leaves out untouched.
    matrixC4x4<double> placement;
    if (!point.getNode() || !getMemberPlacement(member, assembly, placement)) return false;
    out = matrixProduct(point.getMatrix(), placement);
    return true;
}

// An empty name stands in for a missing component, so message building needs no null test.
mzComStringC DisplayName(Component* component) {
    return component ? NXStr2Str(component->DisplayName()) : mzComStringC();
}

void ReadTransform(tag_t occurrence, double out[4][4]) {
    UF_CALL(UF_ASSEM_ask_transform_of_occ(occurrence, out));
}

// The NX call of the close, traced as such.
template <class F> void NxCall(const char* text, F&& call) {
    // Traced before the call, so that when a step throws, the last trace line names it.
    TRACE(kTraceLevelInfo, mzComStringC("NX call: ") + text);
    call();
}

// Handles mates that share a second member. The member paths of the group's first mate supply the
// two occurrences used for the warning text and for the movement check of the whole group.
void ConstrainGroup(NXOpen::Positioning::ComponentPositioner* positioner, const memberIndexC& members,
                    const m3dMateListT& group) {
    if (group.count() == 0) return;
    memberPathS first, second;
    group.at(0).getMemberPaths(first, second);
    tag_t instance1 = 0, occurrence1 = 0, instance2 = 0, occurrence2 = 0;
    members.tags(first, instance1, occurrence1);
    members.tags(second, instance2, occurrence2);
    Component* component1 = ComponentOf(occurrence1);
    Component* component2 = ComponentOf(occurrence2);
    // Read once, before any constraint of the group exists. A mate that moves the component is
    // rolled back, so this stays the reference for the mates after it.
    double before[4][4] = {};
    if (occurrence1) ReadTransform(occurrence1, before);

    // One swivel or tilt beyond the limit drops the whole group, including its TRANSZ and ROTATEZ
    // mates. The warning needs both occurrences, since it names their components.
    if (hasUnsupportedMate(group)) {
        if (occurrence1 && occurrence2)
            Warn(TviaCadXchg::warnSecondaryFailure,
                 mzComStringC("Skipped an unsupported swivel/tilt constraint between ") +
                     DisplayName(component1) + " and " + DisplayName(component2),
                 __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    const vectorC3d<double> hint{0, 0, 0};
    for (int64_t i = 0; i < group.count(); ++i) {
        const m3dMateC& mate = group.at(i);
        UF_UNDO_mark_id_t mark = 0;
        // Each mate has its own mark, so undoing one leaves the constraints of earlier mates in
        // place.
        UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark));
        mzComStringC name1, name2;
        m3dMemberC member1, member2;
        m3dConnPointC point1, point2;
        // The names serve only the trace message below; they stay empty when the members cannot be
        // found.
        if (members.points(mate, member1, member2, point1, point2)) {
            name1 = makeConnPointName(point1);
            name2 = makeConnPointName(point2);
        }
        try {
            // Zero overrides let the mate choose the constraint: TRANSZ gives a distance, ROTATEZ
            // an angle. A SWIVEL or TILT mate within the limit, with neither of those, returns 0
            // and ends in the undo branch.
            int result = CreateFromMate(members, positioner, mate, 0, 0, hint);
            // A rotation mate needs two constraints: after the angle between the planes, override
            // 1 adds the touch between the axes. result then holds the outcome of the second call,
            // so if the touch fails, the undo removes the angle too.
            if (result == Constraint::TypeAngle)
                result = CreateFromMate(members, positioner, mate, 1, 0, hint);
            if (result == 0) {
                TRACE(kTraceLevelInfo, mzComStringC("Some constraints were not solved; last connpoints: ") +
                                           name1 + ", " + name2);
                UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
            } else if (occurrence1) {
                double after[4][4] = {};
                // Success alone is not accepted: a constraint that shifts the first component away
                // from its starting placement contradicts the position it was built in and is
                // undone.
                ReadTransform(occurrence1, after);
                if (!sameTransform(before, after)) {
                    Warn(TviaCadXchg::warnCreationFailed,
                         mzComStringC("Some constraints failed by moving the part they control."),
                         __PRETTY_FUNCTION__, __LINE__);
                    UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
                }
            }
        } catch (const NXOpen::NXException& e) {
            Warn(TviaCadXchg::warnCreationFailed,
                 mzComStringC("Constraint creation failed: ") + mzComStringC::fromUtf8(e.Message()),
                 __PRETTY_FUNCTION__, __LINE__);
            UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
        } catch (...) {
            Warn(TviaCadXchg::warnCreationFailed,
                 mzComStringC("Some constraints failed by causing an unexpected exception."),
                 __PRETTY_FUNCTION__, __LINE__);
            UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
        }
        // Reached after success and after each handled failure alike, so the marks do not pile up
        // over the loop.
        UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
    }
}

} // namespace

bool hasUnsupportedMate(const m3dMateListT& group) {
    for (int64_t i = 0; i < group.count(); ++i) {
        const m3dMateC& mate = group.at(i);
        if (!mateIsKind(mate, "SWIVEL") && !mateIsKind(mate, "TILT")) continue;
        // The free value takes precedence over the fixed one, in the same order as in mateValue.
        const double value = mate.hasFreeValue() ? mate.getFreeValue() : mate.getValue();
        // Compared by size: 0.01 and -0.01 both make the group unsupported, 0.00005 does not.
        if (std::fabs(value) > kUnsupportedValue) return true;
    }
    return false;
}

bool sameTransform(const double a[4][4], const double b[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a[i][j] - b[i][j]) <= kTransformTolerance)) return false;
    return true;
}

// Fills value as {value, lower, upper} and mirrors it where the sign rule asks for it. A rotation
// is always mirrored; a translation only when the second point lies on the negative Z side of the
// first.
mateValueS mateValue(const m3dMateC& mate, bool translation, const matrixC4x4<double>& cp1,
                     const matrixC4x4<double>& cp2) {
    mateValueS out;
    if (mate.hasFreeValue()) {
        const double free = mate.getFreeValue();
        // A limit the mate does not give keeps the free value as filler; the flags tell which
        // limits count. With a free value and no limits the flags are 0, not the 4 of a fixed
        // value.
        out.value[0] = out.value[1] = out.value[2] = free;
        out.flags = 0;
        if (mate.hasMinValue()) {
            out.value[1] = mate.getMinValue();
            out.flags |= 1;
        }
        if (mate.hasMaxValue()) {
            out.value[2] = mate.getMaxValue();
            out.flags |= 2;
        }
    } else {
        out.value[0] = out.value[1] = out.value[2] = mate.getValue();
    }
    bool negate = !translation;
    if (translation) {
        // Signed distance from the first origin to the second along the first frame's Z axis. With
        // cp1 at the origin, Z = (0,0,1) and cp2 at (0,0,-5), side is -5 and a value of 5 becomes
        // -5. A side of exactly 0 keeps the sign.
        const double side =
            (cp2[12] - cp1[12]) * cp1[8] + (cp2[13] - cp1[13]) * cp1[9] + (cp2[14] - cp1[14]) * cp1[10];
        negate = side < 0;
    }
    if (negate) {
        // + 0.0 keeps a mirrored 0 from being written as "-0".
        const double lower = out.value[1];
        out.value[0] = -out.value[0] + 0.0;
        out.value[1] = -out.value[2] + 0.0;
        out.value[2] = -lower + 0.0;
        // A bound only one side gave moves to the other side with the mirror.
        if (out.flags == 1 || out.flags == 2) out.flags = 3 - out.flags;
    }
    return out;
}

// Walks the assembly again for this single mate. ConstrainGroup calls CreateFromMate directly with
// the shared index and avoids that cost.
int createConstraintFromMate(NXOpen::Positioning::ComponentPositioner* positioner, const m3dMateC& mate,
                             int typeOverride, int alignmentOverride, vectorC3d<double> hintPos) {
    return CreateFromMate(memberIndexC(mate.getMates().getAssembly()), positioner, mate, typeOverride,
                          alignmentOverride, hintPos);
}

namespace {

// Every check that fails returns 0 before createConstraint is reached. The mate's first member is
// the "to" side, the second the "from" side.
int CreateFromMate(const memberIndexC& members, NXOpen::Positioning::ComponentPositioner* positioner,
                   const m3dMateC& mate, int typeOverride, int alignmentOverride, vectorC3d<double> hintPos) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createConstraintFromMate(positioner, mate, typeOverride, alignmentOverride, hint)"};
    return traceRoutine(site, [&]() -> int {
        mzComStringC kind;
        // With an override, kind stays empty, which leads to the touch branch below whatever the
        // mate's own kind is.
        if (typeOverride == 0) {
            if (mateIsKind(mate, "TRANSZ"))
                kind = "transz";
            else if (mateIsKind(mate, "ROTATEZ"))
                kind = "rotatez";
            else
                return 0;
        }
        const m3dAsmC& assembly = members.assembly();
        memberPathS path1, path2;
        if (!mate.getMemberPaths(path1, path2)) return 0;
        memberTagsS to, from;
        if (!Resolve(members, path1, to) || !Resolve(members, path2, from)) return 0;
        m3dConnPointC point1, point2;
        m3dMemberC member1, member2;
        // points succeeds even when a connection point was not found, so the nodes are tested here
        // as well.
        if (!members.points(mate, member1, member2, point1, point2) || !point1.getNode() || !point2.getNode())
            return 0;
        const mzComStringC cp1 = makeConnPointName(point1), cp2 = makeConnPointName(point2);
        Component* toComponent = ComponentOf(to.occurrence);
        Component* fromComponent = ComponentOf(from.occurrence);
        if (!toComponent || !fromComponent) return 0;

        // Both sides show their whole part while the mate is made; the backups put back reference
        // set and suppression however this ends.
        componentArrayStateBackup toBackup(toComponent), fromBackup(fromComponent);
        // The backups above must be constructed before this loop, or they would record the
        // replaced reference set as the one to put back.
        for (Component* component : {toComponent, fromComponent})
            if (NXOpen::Assemblies::ComponentAssembly* owner = componentOwner(component))
                owner->ReplaceReferenceSet(component, Component::EntirePartRefsetName());

        // Datums are matched by connection point name plus suffix: a point named "P" needs "P_AP",
        // "P_RA" and "P_RP" in its own part. All six must exist, although a single constraint uses
        // just one pair.
        const tag_t toPlane = FindDatum(to.prototype, cp1 + "_AP", kDatumPlaneType);
        const tag_t fromPlane = FindDatum(from.prototype, cp2 + "_AP", kDatumPlaneType);
        const tag_t toAxis = FindDatum(to.prototype, cp1 + "_RA", kDatumAxisType);
        const tag_t fromAxis = FindDatum(from.prototype, cp2 + "_RA", kDatumAxisType);
        const tag_t toRotation = FindDatum(to.prototype, cp1 + "_RP", kDatumPlaneType);
        const tag_t fromRotation = FindDatum(from.prototype, cp2 + "_RP", kDatumPlaneType);
        if (!toPlane || !fromPlane || !toAxis || !fromAxis || !toRotation || !fromRotation) return 0;

        matrixC4x4<double> frame1, frame2;
        if (!FrameOf(member1, point1, assembly, frame1) || !FrameOf(member2, point2, assembly, frame2))
            return 0;

        Constraint::Type type = Constraint::TypeUndefined;
        // Only the distance branch keeps the caller's alignment; the other two set their own.
        Constraint::Alignment alignment = static_cast<Constraint::Alignment>(alignmentOverride);
        tag_t fromGeo = 0, toGeo = 0;
        mateValueS value = mateValue(mate, kind == mzComStringC("transz"), frame1, frame2);
        if (kind == mzComStringC("transz")) {
            type = Constraint::TypeDistance;
            fromGeo = fromPlane;
            toGeo = toPlane;
        } else if (kind == mzComStringC("rotatez")) {
            type = Constraint::TypeAngle;
            alignment = Constraint::AlignmentCoAlign;
            fromGeo = fromRotation;
            toGeo = toRotation;
        } else {
            type = Constraint::TypeTouch;
            // Dot product of the two Z axes, so the touch asks for the direction the axes already
            // have: (0,0,1) with (0,0,1) gives 1 and co-alignment, with (0,0,-1) gives -1 and
            // contra-alignment. Perpendicular axes, at 0, take contra-alignment.
            const double dot = frame1[8] * frame2[8] + frame1[9] * frame2[9] + frame1[10] * frame2[10];
            alignment = dot > 0 ? Constraint::AlignmentCoAlign : Constraint::AlignmentContraAlign;
            fromGeo = fromAxis;
            toGeo = toAxis;
        }
        // A touch has no limits to pass on, so whatever flags mateValue derived are replaced by
        // the fixed-value flag.
        if (type != Constraint::TypeDistance && type != Constraint::TypeAngle) value.flags = 4;
        return createConstraint(positioner, type, alignment, fromComponent, ObjectOf(fromGeo), toComponent,
                                ObjectOf(toGeo), value.flags, value.value, hintPos);
    });
}

} // namespace

bool mateIsKind(const m3dMateC& mate, const char* kind) {
    return mate.isNamed(kind) || mate.hasChild(kind);
}

// Keeps only member nodes, in document order, so position i in top_ answers to path index i + 1.
// An assembly without node leaves the index empty.
memberIndexC::memberIndexC(const m3dAsmC& assembly) : assembly_(assembly) {
    metaTreeApi* api = assembly.getNode() ? getMetaTreeApi() : nullptr;
    for (metaTreePtrT n = api ? meta_detail::firstChild(api, assembly.getNode()) : nullptr; n;
         n = meta_detail::nextSibling(api, n))
        if (isMemberNode(n)) top_.emplace_back(n, 0);
}

// The path comes by value, so rewinding and popping it leaves the caller's copy alone. Path
// indices start at 1: for 3 then 2, entry 2 of top_ is taken and the remaining 2 is resolved
// inside that member's assembly.
m3dMemberC memberIndexC::member(memberPathS path) const {
    path.reset();
    const int32_t n = path.popIndex() - 1;
    if (n < 0 || n >= static_cast<int32_t>(top_.size())) return m3dMemberC();
    const m3dMemberC& member = top_[static_cast<size_t>(n)];
    if (path.restLength() == 0) return member;
    if (!member.hasAssembly()) return m3dMemberC();
    return resolveMemberPath(path, member.getAssembly());
}

bool memberIndexC::tags(memberPathS path, tag_t& instance, tag_t& occurrence) const {
    path.reset();
    const int32_t n = path.popIndex() - 1;
    // Nested paths are resolved from the full assembly, because their occurrence depends on the
    // levels above; only top-level members take the shortcut through top_.
    if (path.restLength() > 0) return resolveMemberPath(assembly_, path, instance, occurrence);
    instance = occurrence = 0;
    // An index out of range still returns true, with both tags 0, so callers have to test the
    // tags.
    if (n < 0 || n >= static_cast<int32_t>(top_.size())) return true;
    const mUGMemberC member(top_[static_cast<size_t>(n)].getNode(), 0);
    instance = member.getInstanceTag();
    occurrence = member.getOccurrenceTag();
    return true;
}

bool memberIndexC::points(const m3dMateC& mate, m3dMemberC& first, m3dMemberC& second, m3dConnPointC& point1,
                          m3dConnPointC& point2) const {
    memberPathS a, b;
    if (!mate.getMemberPaths(a, b)) return false;
    first = member(a);
    second = member(b);
    if (!first.getNode() || !second.getNode() || !first.hasPart() || !second.hasPart()) return false;
    mzComStringC n1, n2;
    if (!mate.getMembers().getConnPointNames(n1, n2)) return false;
    // Each name is looked up in its own member's part, so both parts may use the same connection
    // point name.
    point1 = first.getPart().getConnections().findByName(n1);
    point2 = second.getPart().getConnections().findByName(n2);
    return true;
}

void meta3dComMatesC::execute(metaReaderC&, metaTreePtrT node, void*) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        NXOpen::Part* work = session->Parts()->Work();
        if (!work) return;
        // An empty MATES node hands over no content: the work part's components are fixed all the same.
        const metaTreePtrT matesNode = commandNodeOf(node);
        const m3dMatesC mates(matesNode, 0);
        const pageMemC<m3dMateListT> groups =
            matesNode ? mates.groupBySecondMember() : pageMemC<m3dMateListT>();
        // Without a MATES node both the groups and the index are empty, and the steps below only
        // fix the components.
        const memberIndexC members(matesNode ? mates.getAssembly() : m3dAsmC());

        // This mark spans the whole command and is later handed to DoUpdate; the marks in
        // ConstrainGroup lie inside it.
        const NXOpen::Session::UndoMarkId mark =
            session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "Create Constraints");
        NXOpen::Positioning::ComponentPositioner* positioner = work->ComponentAssembly()->Positioner();
        positioner->ClearNetwork();
        positioner->BeginAssemblyConstraints();
        NXOpen::Positioning::Network* network = positioner->EstablishNetwork();
        network->SetMoveObjectsState(true);

        // The root is null when the work part has no components. Fixing its direct children comes
        // before the mates, so that the mates are created against components held in place.
        if (Component* root = work->ComponentAssembly()->RootComponent()) {
            for (Component* child : root->GetChildren()) {
                Constraint* fix = positioner->CreateConstraint();
                fix->SetConstraintType(Constraint::TypeFix);
                fix->CreateConstraintReference(child, child, false, false, false);
                // The host makes constraints suppressed; a fix holds once it is active.
                fix->SetSuppressed(false);
            }
        }

        for (int64_t g = 0; g < groups.count(); ++g)
            ConstrainGroup(positioner, members, groups.at(g));

        // The order of the close matters: the network is solved before its result is applied to
        // the model, and cleared only after that. DoUpdate takes the mark, so the mark is deleted
        // after the update.
        NxCall("Positioner::DeleteNonPersistentConstraints",
               [&] { positioner->DeleteNonPersistentConstraints(); });
        NxCall("Network::Solve", [&] { network->Solve(); });
        NxCall("Network::ResetDisplay", [&] { network->ResetDisplay(); });
        NxCall("Network::ApplyToModel", [&] { network->ApplyToModel(); });
        NxCall("Positioner::ClearNetwork", [&] { positioner->ClearNetwork(); });
        NxCall("Update::DoUpdate", [&] { session->UpdateManager()->DoUpdate(mark); });
        NxCall("Session::DeleteUndoMark", [&] { session->DeleteUndoMark(mark, "Create Constraints"); });
        NxCall("ComponentPositioner::EndAssemblyConstraints", [&] { positioner->EndAssemblyConstraints(); });
    });
}
