// UF_ASSEM: work part and occurrence, instances, part occurrences, reference sets.
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_assem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace nxopen::uf;

namespace {

// Answers the UF_ASSEM calls from the session model: tags are resolved to objects, whose instance,
// occurrence or reference set data is read or edited. An instance belongs to its parent part and
// says which child part sits where; an occurrence is that child as seen in an assembly's tree,
// with its own transform, parent and children. Calls that set the work part or work occurrence
// share M().work, M().workOccurrence and M().display. Loading and adding components first look for
// the part in the session, then for its file.
bool IsPartOccurrence(Tag t) {
    const Object* o = M().Alive(t);
    return o && o->Is<OccurrenceData>();
}

// A face or edge with a prototype is the image of one in a component's part; with a null prototype
// it belongs to its own part and is no occurrence.
bool IsObjectOccurrence(Tag t) {
    const Object* o = M().Alive(t);
    return o && o->Is<FaceEdgeData>() && o->As<FaceEdgeData>().prototype != kNullTag;
}

// Matrix4 is flat and row by row, so element (i, j) is m[4 * i + j]; the translation m[3], m[7],
// m[11] ends up in the last column, out[0][3] to out[2][3].
void CopyMatrix(const Matrix4& m, double out[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = m[i * 4 + j];
}

// Rows x, y of a csys matrix given as six values (x axis, y axis); z follows.
bool Rows6(const double* m6, Matrix3* out) {
    // Makes an orthonormal frame out of axes that need be neither unit length nor at right angles:
    // x = (2, 0, 0), y = (1, 3, 0) becomes x = (1, 0, 0), y = (0, 1, 0), z = (0, 0, 1).
    Vec3 x{m6[0], m6[1], m6[2]}, y{m6[3], m6[4], m6[5]};
    const double nx = std::hypot(x[0], x[1], x[2]);
    // A zero x axis has no direction, and dividing by its length would fill the matrix with
    // infinities or NaN.
    if (nx < 1e-12) return false;
    for (double& c : x)
        c /= nx;
    // Takes the part of y along x away, so x keeps its direction and y gives way. In the example d
    // is 1 and y goes from (1, 3, 0) to (0, 3, 0). This needs x at unit length already.
    const double d = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int i = 0; i < 3; ++i)
        y[i] -= d * x[i];
    const double ny = std::hypot(y[0], y[1], y[2]);
    // Nothing is left of y when it was zero or parallel to x; the two axes then span no plane.
    if (ny < 1e-12) return false;
    for (double& c : y)
        c /= ny;
    // x cross y, so the frame is right-handed and z has unit length without a further division.
    const Vec3 z{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    *out = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    return true;
}

} // namespace

extern "C" {

tag_t UF_ASSEM_ask_work_part(void) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_work_part");
    // The stored tag can outlive its part, so it is given out only while the part is alive.
    return M().Alive(M().work) ? M().work : NULL_TAG;
}

int UF_ASSEM_set_work_part(tag_t part) {
    NX_ENTER("UF_ASSEM_set_work_part", part);
    if (int rc = Check(part, kTypePart)) return rc;
    SetWork(part);
    // Cleared before the search: a part that is not a component of the display part then ends with
    // no work occurrence, and the null test in the search relies on it.
    M().workOccurrence = kNullTag;
    // Work in a component of the display part: its occurrence there becomes the work occurrence.
    const Tag root = Get(M().display).As<PartData>().rootOccurrence;
    if (root != kNullTag && part != M().display)
        M().ForEach([&](const Object& o) {
            // The first match in the model's order wins, so a part used several times in the
            // display part gets just one of its occurrences.
            if (M().workOccurrence == kNullTag && o.alive && o.Is<OccurrenceData>() &&
                o.part == M().display && o.As<OccurrenceData>().prototype == part)
                M().workOccurrence = o.tag;
        });
    return 0;
}

int UF_ASSEM_set_work_part_quietly(tag_t part, tag_t* previous_work_part) {
    NX_ENTER("UF_ASSEM_set_work_part_quietly", part);
    // Read before SetWork changes it, and before the check, so the caller gets the old work part
    // even when the new one is refused. Unlike UF_ASSEM_set_work_part, no search for a work
    // occurrence follows.
    if (previous_work_part) *previous_work_part = M().work;
    if (int rc = Check(part, kTypePart)) return rc;
    SetWork(part);
    return 0;
}

tag_t UF_ASSEM_ask_work_occurrence(void) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_work_occurrence");
    return M().Alive(M().workOccurrence) ? M().workOccurrence : NULL_TAG;
}

int UF_ASSEM_set_work_occurrence(tag_t part_occurrence) {
    NX_ENTER("UF_ASSEM_set_work_occurrence", part_occurrence);
    // NULL_TAG leaves the component and makes the display part the work part again.
    if (part_occurrence == NULL_TAG) {
        M().workOccurrence = kNullTag;
        SetWork(M().display);
        return 0;
    }
    if (int rc = Check(part_occurrence, kTypeComponent)) return rc;
    const OccurrenceData& o = Get(part_occurrence).As<OccurrenceData>();
    // Tested before anything is changed, so a component whose part is not loaded leaves the work
    // part and work occurrence as they were.
    if (o.prototype == kNullTag || !M().Alive(o.prototype)) return nxopen::core::kErrNotLoaded;
    // The root occurrence has no parent and stands for the whole assembly, not for a component in
    // it, so it is stored as no work occurrence.
    M().workOccurrence = o.parent == kNullTag ? kNullTag : part_occurrence;
    SetWork(o.prototype);
    return 0;
}

logical UF_ASSEM_part_is_descendant(tag_t part, tag_t ancestor) {
    NX_ENTER_OR(false, "UF_ASSEM_part_is_descendant", part, ancestor);
    if (Check(part, kTypePart) || Check(ancestor, kTypePart)) return false;
    // Walks down depth first from the ancestor through the instances of each part. The ancestor
    // itself is the first part compared, so a part counts as its own descendant.
    std::vector<Tag> stack{ancestor};
    int guard = 0;
    // The stack can meet a shared subassembly once for each use, since visited parts are not
    // remembered; the guard bounds the walk.
    while (!stack.empty() && ++guard < 100000) {
        const Tag p = stack.back();
        stack.pop_back();
        if (p == part) return true;
        for (Tag i : Members(p, kTypeInstance)) {
            // A null childPart is a component that is not loaded; nothing below it can be
            // searched.
            const Tag c = Get(i).As<InstanceData>().childPart;
            if (c != kNullTag) stack.push_back(c);
        }
    }
    return false;
}

logical UF_ASSEM_is_occurrence(tag_t object) {
    NX_ENTER_OR(false, "UF_ASSEM_is_occurrence", object);
    return IsPartOccurrence(object) || IsObjectOccurrence(object);
}

logical UF_ASSEM_is_part_occurrence(tag_t object) {
    NX_ENTER_OR(false, "UF_ASSEM_is_part_occurrence", object);
    return IsPartOccurrence(object);
}

tag_t UF_ASSEM_ask_prototype_of_occ(tag_t occurrence) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_prototype_of_occ", occurrence);
    const Object* o = M().Alive(occurrence);
    if (!o) return NULL_TAG;
    // A component whose part is closed has no prototype until the part is loaded again.
    if (o->Is<OccurrenceData>()) {
        const Tag prototype = o->As<OccurrenceData>().prototype;
        return M().Alive(prototype) ? prototype : NULL_TAG;
    }
    if (o->Is<FaceEdgeData>() && o->As<FaceEdgeData>().prototype != kNullTag)
        return o->As<FaceEdgeData>().prototype;
    // An object that is no occurrence is its own prototype, so callers can pass a tag of either
    // kind.
    return occurrence;
}

tag_t UF_ASSEM_ask_root_part_occ(tag_t part) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_root_part_occ", part);
    if (Check(part, kTypePart)) return NULL_TAG;
    // A part without components has no assembly, hence no root occurrence.
    if (Members(part, kTypeInstance).empty()) return NULL_TAG;
    return RootOccurrence(part);
}

// Returns the number of children, not an error code: a bad tag gives 0 and a null array. The array
// is the caller's to free with UF_free.
int UF_ASSEM_ask_part_occ_children(tag_t part_occurrence, tag_t** children) {
    NX_ENTER_OR(0, "UF_ASSEM_ask_part_occ_children", part_occurrence);
    if (!children) return 0;
    *children = nullptr;
    if (Check(part_occurrence, kTypeComponent)) return 0;
    // The child list can still hold tags of deleted occurrences; they are left out so that the
    // count and the array agree.
    std::vector<Tag> live;
    for (Tag t : Get(part_occurrence).As<OccurrenceData>().children)
        if (M().Alive(t)) live.push_back(t);
    *children = nxopen::core::AllocateArray(live);
    return static_cast<int>(live.size());
}

int UF_ASSEM_ask_transform_of_occ(tag_t occurrence, double transform[4][4]) {
    NX_ENTER("UF_ASSEM_ask_transform_of_occ", occurrence);
    if (!transform) return nxopen::core::kErrBadArgument;
    const Object* o = M().Alive(occurrence);
    if (!o) return Check(occurrence);
    // A face or edge has no transform of its own here; it takes that of the component it is seen
    // through. One that belongs to its own part stays a face or edge and is refused as the wrong
    // type below.
    if (o->Is<FaceEdgeData>() && o->As<FaceEdgeData>().occurrence != kNullTag)
        o = M().Alive(o->As<FaceEdgeData>().occurrence);
    if (!o || !o->Is<OccurrenceData>()) return nxopen::core::kErrWrongType;
    CopyMatrix(o->As<OccurrenceData>().transform, transform);
    return 0;
}

tag_t UF_ASSEM_ask_inst_of_part_occ(tag_t part_occurrence) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_inst_of_part_occ", part_occurrence);
    if (!IsPartOccurrence(part_occurrence)) return NULL_TAG;
    return Get(part_occurrence).As<OccurrenceData>().instance;
}

tag_t UF_ASSEM_ask_part_occ_of_inst(tag_t parent_part_occurrence, tag_t instance) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_part_occ_of_inst", parent_part_occurrence, instance);
    if (Check(instance, kTypeInstance)) return NULL_TAG;
    Tag parent = parent_part_occurrence;
    // Without a parent the search starts at the top of the part that owns the instance.
    if (parent == NULL_TAG) parent = RootOccurrence(Get(instance).As<InstanceData>().parentPart);
    if (!IsPartOccurrence(parent)) return NULL_TAG;
    // Only direct children are compared. An instance inside a subassembly that is used twice has
    // an occurrence under each use, and the parent tells which one is meant.
    for (Tag c : Get(parent).As<OccurrenceData>().children)
        if (M().Alive(c) && Get(c).As<OccurrenceData>().instance == instance) return c;
    return NULL_TAG;
}

tag_t UF_ASSEM_ask_part_occurrence(tag_t occurrence) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_part_occurrence", occurrence);
    const Object* o = M().Alive(occurrence);
    if (!o) return NULL_TAG;
    // One level up in either case: from a face or edge to its component, from a component to the
    // one that holds it. The root occurrence has a null parent.
    if (o->Is<FaceEdgeData>()) return o->As<FaceEdgeData>().occurrence;
    if (o->Is<OccurrenceData>()) return o->As<OccurrenceData>().parent;
    return NULL_TAG;
}

tag_t UF_ASSEM_ask_parent_component(tag_t part_occurrence) {
    NX_ENTER_OR(NULL_TAG, "UF_ASSEM_ask_parent_component", part_occurrence);
    // A face or edge seen through a component has that component as its parent.
    if (IsObjectOccurrence(part_occurrence)) return Get(part_occurrence).As<FaceEdgeData>().occurrence;
    if (!IsPartOccurrence(part_occurrence)) return NULL_TAG;
    return Get(part_occurrence).As<OccurrenceData>().parent;
}

int UF_ASSEM_ask_part_name_of_child(tag_t instance, char part_name[257]) {
    NX_ENTER("UF_ASSEM_ask_part_name_of_child", instance);
    if (int rc = Check(instance, kTypeInstance)) return rc;
    if (!part_name) return nxopen::core::kErrBadArgument;
    // The path is kept in the instance, so the name is known even while the child part is not
    // loaded. Longer paths are cut to 256 characters.
    CopyOut(Get(instance).As<InstanceData>().childPath, part_name, 257);
    return 0;
}

int UF_ASSEM_ask_occs_of_part(tag_t parent_part, tag_t part, tag_t** occurrences) {
    NX_ENTER_OR(0, "UF_ASSEM_ask_occs_of_part", parent_part, part);
    if (!occurrences) return 0;
    std::vector<Tag> out;
    M().ForEach([&](const Object& o) {
        // Occurrences are matched by the part whose tree they are in, not by their direct parent,
        // and NULL_TAG takes them from all parts. The root is left out, as it stands for the part
        // itself and not for a use of it.
        if (o.alive && o.Is<OccurrenceData>() && o.As<OccurrenceData>().prototype == part &&
            o.As<OccurrenceData>().parent != kNullTag && (parent_part == NULL_TAG || o.part == parent_part))
            out.push_back(o.tag);
    });
    *occurrences = nxopen::core::AllocateArray(out);
    return static_cast<int>(out.size());
}

int UF_ASSEM_ask_occs_of_entity(tag_t object, tag_t** occurrences) {
    NX_ENTER_OR(0, "UF_ASSEM_ask_occs_of_entity", object);
    if (!occurrences) return 0;
    *occurrences = nullptr;
    if (Check(object)) return 0;
    const Tag part = Get(object).part;
    std::vector<Tag> out;
    // Collected first, so that ObjectOccurrence is called only after the walk over the model has
    // ended.
    std::vector<Tag> occs;
    M().ForEach([&](const Object& o) {
        if (o.alive && o.Is<OccurrenceData>() && o.As<OccurrenceData>().prototype == part &&
            o.As<OccurrenceData>().parent != kNullTag && o.part == M().display)
            occs.push_back(o.tag);
    });
    // Occurrences for which the object has no counterpart give a null tag and are skipped, so the
    // result can be shorter than occs.
    for (Tag occ : occs)
        if (Tag t = ObjectOccurrence(occ, object)) out.push_back(t);
    *occurrences = nxopen::core::AllocateArray(out);
    return static_cast<int>(out.size());
}

int UF_ASSEM_ask_component_data(tag_t part_occurrence, char part_name[257], char refset_name[31],
                                char instance_name[31], double origin[3], double csys_matrix[9],
                                double transform[4][4]) {
    NX_ENTER("UF_ASSEM_ask_component_data", part_occurrence);
    if (int rc = Check(part_occurrence, kTypeComponent)) return rc;
    const OccurrenceData& o = Get(part_occurrence).As<OccurrenceData>();
    const Object* inst = M().Alive(o.instance);
    if (!inst) return nxopen::core::kErrWrongType; // the root
    const InstanceData& i = inst->As<InstanceData>();
    CopyOut(i.childPath, part_name, 257);
    // An instance without a named reference set shows the whole part, which is reported under this
    // name.
    CopyOut(i.referenceSet.empty() ? "Entire Part" : i.referenceSet, refset_name, 31);
    CopyOut(i.name, instance_name, 31);
    // Origin and matrix are the instance's, relative to its parent part; transform is the
    // occurrence's, relative to the top assembly. Unturned, a component at x = 10 in a subassembly
    // at x = 100 gives origin[0] = 10 and transform[0][3] = 110.
    Copy3(i.origin, origin);
    if (csys_matrix)
        for (int k = 0; k < 9; ++k)
            csys_matrix[k] = i.matrix[k];
    if (transform) CopyMatrix(o.transform, transform);
    return 0;
}

int UF_ASSEM_ensure_child_loaded(tag_t instance, int* status) {
    NX_ENTER("UF_ASSEM_ensure_child_loaded", instance);
    if (int rc = Check(instance, kTypeInstance)) return rc;
    if (status) *status = 0;
    const InstanceData& i = Get(instance).As<InstanceData>();
    // Already loaded: nothing is read and the instance is not edited.
    if (i.childPart != kNullTag && M().Alive(i.childPart)) return 0;
    const Tag parent = i.parentPart;
    // The session comes before the file, so a part that is already open is used again rather than
    // read a second time.
    Tag child = FindPart(i.childPath);
    if (child == kNullTag && PartFileExists(i.childPath)) child = OpenPartFile(i.childPath).part;
    // Also reached when the file exists but gave no part; both cases report the same code.
    if (child == kNullTag) {
        if (status) *status = nxopen::core::kErrFileNotFound;
        return nxopen::core::kErrFileNotFound;
    }
    // A component left unloaded because it would hold its own assembly stays so.
    if (ContainsPart(child, parent)) {
        if (status) *status = nxopen::core::kErrFileRefused;
        return nxopen::core::kErrFileRefused;
    }
    // Only now is the instance tied to its child, so each refusal above leaves it unloaded.
    M().Edit(instance, true).As<InstanceData>().childPart = child;
    return 0;
}

int UF_ASSEM_add_part_to_assembly(tag_t parent_part, const char* part_name, const char* refset_name,
                                  const char* instance_name, double origin[3], double csys_matrix[6],
                                  int layer, tag_t* instance, UF_ASSEM_options_t* load_status) {
    NX_ENTER("UF_ASSEM_add_part_to_assembly", parent_part, part_name, refset_name, instance_name, layer);
    if (int rc = Check(parent_part, kTypePart)) return rc;
    if (!part_name || !origin || !csys_matrix || !instance) return nxopen::core::kErrBadArgument;
    Matrix3 m;
    if (!Rows6(csys_matrix, &m)) return nxopen::core::kErrBadArgument;
    Tag child = FindPart(part_name);
    if (child == kNullTag) {
        if (!PartFileExists(part_name)) return nxopen::core::kErrFileNotFound;
        const ReadResult r = OpenPartFile(part_name);
        // The file is there but could not be opened as a part, which is told apart from a missing
        // file.
        if (r.part == kNullTag) return nxopen::core::kErrFileRefused;
        child = r.part;
    }
    std::string name = instance_name ? instance_name : "";
    std::string stored;
    // Without an instance name the component is named after its part. The name is tested after
    // this step, so the part's own name must pass ValidName too.
    if (name.empty()) name = Get(child).As<PartData>().name;
    if (!ValidName(name, &stored)) return nxopen::core::kErrBadArgument;
    Tag inst = kNullTag;
    // A missing reference set name goes on as an empty one, which UF_ASSEM_ask_component_data
    // reports as "Entire Part". The caller's instance is written only when the component was
    // added.
    if (AddComponent(parent_part, child, stored, refset_name ? refset_name : "", In3(origin), m, layer,
                     &inst) == kNullTag)
        return nxopen::core::kErrBadArgument;
    *instance = inst;
    if (load_status) load_status->load_options = 0;
    return 0;
}

int UF_ASSEM_reposition_instance(tag_t instance, double origin[3], double csys_matrix[6]) {
    NX_ENTER("UF_ASSEM_reposition_instance", instance);
    if (int rc = Check(instance, kTypeInstance)) return rc;
    Matrix3 m;
    // The null tests must come first, since Rows6 reads all six values.
    if (!origin || !csys_matrix || !Rows6(csys_matrix, &m)) return nxopen::core::kErrBadArgument;
    MoveInstance(instance, In3(origin), m);
    return 0;
}

int UF_ASSEM_remove_instance(tag_t instance) {
    NX_ENTER("UF_ASSEM_remove_instance", instance);
    if (int rc = Check(instance, kTypeInstance)) return rc;
    const Tag parent = Get(instance).As<InstanceData>().parentPart;
    // Removal works on an occurrence, so the instance is looked up under the root of its own
    // parent part.
    const Tag occ = UF_ASSEM_ask_part_occ_of_inst(RootOccurrence(parent), instance);
    // With no occurrence in the tree there is only the instance itself to delete.
    if (occ == NULL_TAG) {
        M().Delete(instance);
        return 0;
    }
    return RemoveComponent(occ);
}

int UF_ASSEM_create_ref_set(const char* name, double origin[3], double matrix[9], tag_t* members, int count,
                            tag_t* refset) {
    NX_ENTER("UF_ASSEM_create_ref_set", name, count);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    std::string stored;
    // The limit of 30 leaves room for the terminating zero in the 31-character buffer that
    // UF_ASSEM_ask_ref_set_data fills.
    if (!name || !ValidName(name, &stored) || stored.size() > 30 || !refset || count < 0 ||
        (count && !members))
        return nxopen::core::kErrBadArgument;
    // Names are compared in the form ValidName stored, so two spellings with the same stored form
    // clash.
    for (Tag t : Members(part, kTypeReferenceSet))
        if (Get(t).name == stored) return nxopen::core::kErrNameInUse;
    ReferenceSetData d;
    d.name = stored;
    // Origin and matrix are optional; when null, the defaults of ReferenceSetData stay.
    if (origin) d.origin = In3(origin);
    if (matrix)
        for (int k = 0; k < 9; ++k)
            d.matrix[k] = matrix[k];
    for (int k = 0; k < count; ++k) {
        // Members are checked before the set is created, so a bad tag leaves no half-filled set
        // behind.
        if (int rc = Check(members[k])) return rc;
        // Each member is kept once and in the order given: tags 7, 9, 7 give a set of 7 and 9.
        if (std::find(d.members.begin(), d.members.end(), members[k]) == d.members.end())
            d.members.push_back(members[k]);
    }
    Object& o = M().Create(kTypeReferenceSet, 0, part, d, true);
    // The name is held twice: the duplicate test above reads the object's,
    // UF_ASSEM_ask_ref_set_data reads the one in the data. A rename has to change both.
    o.name = stored;
    *refset = o.tag;
    return 0;
}

int UF_ASSEM_ask_ref_set_data(tag_t refset, char name[31], double origin[3], double matrix[9], int* count,
                              tag_t** members) {
    NX_ENTER("UF_ASSEM_ask_ref_set_data", refset);
    if (int rc = Check(refset, kTypeReferenceSet)) return rc;
    const ReferenceSetData& d = Get(refset).As<ReferenceSetData>();
    CopyOut(d.name, name, 31);
    Copy3(d.origin, origin);
    if (matrix)
        for (int k = 0; k < 9; ++k)
            matrix[k] = d.matrix[k];
    // Members deleted since they were added stay in the set's list but are not reported.
    std::vector<Tag> live;
    for (Tag t : d.members)
        if (M().Alive(t)) live.push_back(t);
    if (count) *count = static_cast<int>(live.size());
    if (members) *members = nxopen::core::AllocateArray(live);
    return 0;
}

int UF_ASSEM_add_ref_set_members(tag_t refset, int count, tag_t* members) {
    NX_ENTER("UF_ASSEM_add_ref_set_members", refset, count);
    if (int rc = Check(refset, kTypeReferenceSet)) return rc;
    if (count < 0 || (count && !members)) return nxopen::core::kErrBadArgument;
    // A separate pass before the edit: one bad tag refuses the call with the set unchanged.
    for (int k = 0; k < count; ++k)
        if (int rc = Check(members[k])) return rc;
    auto& m = M().Edit(refset).As<ReferenceSetData>().members;
    for (int k = 0; k < count; ++k)
        if (std::find(m.begin(), m.end(), members[k]) == m.end()) m.push_back(members[k]);
    return 0;
}

int UF_ASSEM_remove_ref_set_members(tag_t refset, int count, tag_t* members) {
    NX_ENTER("UF_ASSEM_remove_ref_set_members", refset, count);
    if (int rc = Check(refset, kTypeReferenceSet)) return rc;
    if (count < 0 || (count && !members)) return nxopen::core::kErrBadArgument;
    auto& m = M().Edit(refset).As<ReferenceSetData>().members;
    // Tags are not checked here, so members that have since been deleted can be removed too; a tag
    // that is not in the set is ignored.
    for (int k = 0; k < count; ++k)
        std::erase(m, members[k]);
    return 0;
}

int UF_ASSEM_ask_ref_sets(tag_t object, int* count, tag_t** refsets) {
    NX_ENTER("UF_ASSEM_ask_ref_sets", object);
    if (int rc = Check(object)) return rc;
    std::vector<Tag> out;
    // Searches only the reference sets of the object's own part, and returns those that list this
    // very tag.
    for (Tag t : Members(Get(object).part, kTypeReferenceSet)) {
        const auto& m = Get(t).As<ReferenceSetData>().members;
        if (std::find(m.begin(), m.end(), object) != m.end()) out.push_back(t);
    }
    if (count) *count = static_cast<int>(out.size());
    if (refsets) *refsets = nxopen::core::AllocateArray(out);
    return 0;
}

} // extern "C"
