// Assemblies: instances of parts in parts, the part-occurrence trees that show them, and the
// occurrences of bodies, faces and edges seen through a part occurrence.
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <map>
#include <optional>

namespace nxopen::model {

namespace {

// Shapes of occurrences, moved into the assembly: computed once per body shape and transform.
struct Moved {
    // GeomOf compares this with the occurrence's present transform, so an entry left over from
    // before a move is noticed and rebuilt without anyone clearing it.
    Matrix4 transform;
    geom::Shape shape;
};
// The key pairs the occurrence with the Id of the prototype's shape, so a body and its faces and
// edges seen through one occurrence share one moved shape. The map is allocated and not deleted,
// which keeps it usable while other statics are being destroyed.
std::map<std::pair<Tag, const void*>, Moved>& MovedShapes() {
    static auto* cache = new std::map<std::pair<Tag, const void*>, Moved>;
    return *cache;
}
// The value is not the point: its initializer registers the hook while the program's statics are
// set up. The hook empties the cache on a reset, because the keys are tags of the session being
// reset.
const bool g_hooked = [] {
    core::AddResetHook([] { MovedShapes().clear(); });
    return true;
}();

// The second argument marks the edit as a note of the session, as in MakeOccurrence, so keeping a
// tree up to date does not count as changing the part.
OccurrenceData& EditOcc(Tag occ) {
    return M().Edit(occ, true).As<OccurrenceData>();
}
const OccurrenceData& Occ(Tag occ) {
    return Get(occ).As<OccurrenceData>();
}

// Where an occurrence's override is held: the part and the entry's index.
struct Held {
    Tag part = kNullTag;
    // Good only until that part's override list changes, so callers look it up and use it at once.
    size_t index = 0;
};

// The override that places the occurrence: the one held by its topmost ancestor (two levels up
// or more) whose part holds one for the path down to it.
std::optional<Held> OverrideOf(Tag occ) {
    std::optional<Held> found;
    std::vector<Tag> path; // instances from the ancestor reached down to occ
    // The cap of 64 instances ends the climb even if the parent links should not lead to a root.
    for (Tag cur = occ; path.size() < 64;) {
        const OccurrenceData& d = Occ(cur);
        if (d.instance == kNullTag || d.parent == kNullTag) break;
        // Putting each instance in front keeps the path in top-down order, the same order
        // InstancePath gives the paths that overrides store. The two must agree for the comparison
        // below to match.
        path.insert(path.begin(), d.instance);
        cur = d.parent;
        // With one instance in the path, cur is the direct parent, and the instance itself places
        // the occurrence there.
        if (path.size() < 2) continue;
        const Tag part = Occ(cur).prototype;
        const Object* po = M().Alive(part);
        if (!po) continue;
        const std::vector<PositionOverride>& held = po->As<PartData>().overrides;
        // The climb does not stop at a match, so one found higher up replaces it. For root R over
        // A over B over C, C is first looked up in A's part as the path b, c and then in R's part
        // as a, b, c; if both hold one, R's wins.
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i].path == path) found = Held{part, i};
    }
    return found;
}

// The occurrence's own transform as its override or its instance gives it.
void Place(Tag occ) {
    const OccurrenceData& d = Occ(occ);
    // An override comes before the instance. With neither an override nor a living instance, the
    // occurrence keeps the transform it had.
    const std::optional<Held> held = OverrideOf(occ);
    Matrix4 own;
    if (held)
        own = Get(held->part).As<PartData>().overrides[held->index].transform;
    else if (const Object* i = M().Alive(d.instance))
        own = InstanceTransform(i->As<InstanceData>());
    else
        return;
    // Only the transform relative to the parent is set here. The caller must then recompute the
    // absolute one, for this occurrence and for whatever hangs below it.
    OccurrenceData& e = EditOcc(occ);
    e.overridden = held.has_value();
    e.ownTransform = own;
}

// The part occurrence of an instance under a parent occurrence, with its subtree.
Tag MakeOccurrence(Tag parentOcc, Tag instance, Tag treePart) {
    const InstanceData& inst = Get(instance).As<InstanceData>();
    OccurrenceData d;
    d.prototype = inst.childPart;
    d.parent = parentOcc;
    d.instance = instance;
    d.ownTransform = InstanceTransform(inst);
    // A first value from the instance alone; it is composed again below once Place has had the
    // chance to apply an override.
    d.transform = Compose(Occ(parentOcc).transform, d.ownTransform);
    // The occurrence belongs to the part whose tree is being built, not to the part that holds the
    // instance.
    Object& o = M().Create(kTypeComponent, kSubPartOccurrence, treePart, d, true, false);
    o.name = Get(instance).name;
    // A layer of zero or less on the instance leaves the layer the new object came with.
    o.display.layer = inst.layer > 0 ? inst.layer : o.display.layer;
    const Tag tag = o.tag;
    EditOcc(parentOcc).children.push_back(tag);
    // Place finds overrides by climbing the parent links from the tag, so the object has to exist
    // by now.
    Place(tag);
    // This must be final before the children are made, since each composes its own transform onto
    // it.
    EditOcc(tag).transform = Compose(Occ(parentOcc).transform, Occ(tag).ownTransform);
    if (inst.childPart != kNullTag)
        for (Tag child : Members(inst.childPart, kTypeInstance))
            MakeOccurrence(tag, child, treePart);
    // A note of the session, not a change of the part.
    M().Edit(instance, true).As<InstanceData>().occurrences.push_back(tag);
    return tag;
}

void UpdateTransforms(Tag occ) {
    const OccurrenceData& d = Occ(occ);
    // A root has no parent and is composed with the identity.
    const Matrix4 parent = d.parent != kNullTag ? Occ(d.parent).transform : geom::Identity4();
    EditOcc(occ).transform = Compose(parent, d.ownTransform);
    // The absolute transform above is written before the recursion because the children read it.
    // The loop runs over a copy of the list, so edits made further down cannot disturb it.
    for (Tag c : std::vector<Tag>(Occ(occ).children))
        UpdateTransforms(c);
}

// Works from the leaves up: child occurrences, then the body, face and edge occurrences seen
// through this one, then the occurrence itself. The parent's child list is not touched, so a
// caller that keeps the parent must unlink it first, as RemoveComponent does.
void DeleteOccurrence(Tag occ) {
    for (Tag c : std::vector<Tag>(Occ(occ).children))
        DeleteOccurrence(c);
    for (const auto& [proto, o] : Occ(occ).objects)
        M().Delete(o);
    M().Delete(occ);
}

} // namespace

// Matrices are stored row by row and act on column vectors, so the result applies b first and then
// a. With a moving by (10, 0, 0) and b by (0, 5, 0), entry 3 becomes 10 and entry 7 becomes 5, a
// move by (10, 5, 0).
Matrix4 Compose(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    return r;
}

Matrix4 InstanceTransform(const InstanceData& i) {
    // The instance lists its axes one after another, and they become the columns here, with the
    // origin as the fourth. The matrix 0 1 0, -1 0 0, 0 0 1 gives the rows 0 -1 0, 1 0 0, 0 0 1,
    // which turn the x direction into y.
    const Matrix3& m = i.matrix;
    return {m[0], m[3], m[6], i.origin[0], m[1], m[4], m[7], i.origin[1],
            m[2], m[5], m[8], i.origin[2], 0,    0,    0,    1};
}

Tag RootOccurrence(Tag part) {
    if (Check(part, kTypePart)) return kNullTag;
    const Tag existing = Get(part).As<PartData>().rootOccurrence;
    // The tree is built once and reused while its root lives; after the root has been deleted, the
    // next call builds a new one.
    if (existing != kNullTag && M().Alive(existing)) return existing;
    OccurrenceData d;
    d.prototype = part;
    Object& o = M().Create(kTypeComponent, kSubPartOccurrence, part, d, true, false);
    o.name = Get(part).As<PartData>().name;
    const Tag root = o.tag;
    M().Edit(part, true).As<PartData>().rootOccurrence = root;
    for (Tag i : Members(part, kTypeInstance))
        MakeOccurrence(root, i, part);
    return root;
}

void ForEachShownComponent(Tag part, const std::function<void(Tag partOccurrence, Tag prototype)>& visit) {
    // Leaving here keeps a part without components from getting an occurrence tree just because it
    // was asked about.
    if (Members(part, kTypeInstance).empty()) return;
    const Tag root = RootOccurrence(part);
    if (root == kNullTag) return;
    std::vector<Tag> stack{root};
    while (!stack.empty()) {
        const Tag occ = stack.back();
        stack.pop_back();
        const OccurrenceData& d = Get(occ).As<OccurrenceData>();
        for (Tag c : d.children)
            if (M().Alive(c)) stack.push_back(c);
        // The root stands for the part itself and is not reported as a component; neither is an
        // occurrence whose prototype is gone.
        if (occ == root || d.prototype == kNullTag || !M().Alive(d.prototype)) continue;
        const Object* inst = M().Alive(d.instance);
        if (inst && inst->As<InstanceData>().suppressed) continue;
        // The children are already on the stack and nothing of d is read after this call, so the
        // callback may create objects.
        visit(occ, d.prototype);
    }
}

bool ContainsPart(Tag part, Tag wanted) {
    // Depth first with a stack of its own. A part shared many times is walked again only when met
    // deeper than before, and one deeper than components may nest counts as containing (a cycle
    // somewhere), so the walk ends whatever the session holds.
    std::vector<std::pair<Tag, int>> pending{{part, 0}};
    // For each part, the greatest depth at which its instances have been walked.
    std::map<Tag, int> deepest;
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        // The first part is tested too, at depth 0, so a part counts as containing itself. That is
        // how AddComponent refuses to put a part into itself.
        if (at == wanted || depth > 64) return true;
        auto [it, fresh] = deepest.emplace(at, depth);
        if (!fresh) {
            // A part walked at depth 2 and met again at depth 2 or less adds nothing. Met at depth
            // 5 it is walked again, so that its children are counted from depth 6.
            if (it->second >= depth) continue;
            it->second = depth;
        }
        for (Tag i : Members(at, kTypeInstance)) {
            const Tag child = Get(i).As<InstanceData>().childPart;
            if (child != kNullTag && M().Alive(child)) pending.emplace_back(child, depth + 1);
        }
    }
    return false;
}

Tag AddComponent(Tag parentPart, Tag childPart, const std::string& name, const std::string& refset,
                 const Vec3& origin, const Matrix3& matrix, int layer, Tag* instance) {
    if (Check(parentPart, kTypePart) || Check(childPart, kTypePart)) return kNullTag;
    // The question is asked of the child: if it already holds the parent at some level, adding it
    // would close a cycle, and MakeOccurrence would recurse without end.
    if (ContainsPart(childPart, parentPart)) return kNullTag;
    // The parent's tree first: made now, it must not already show the new instance.
    const Tag root = RootOccurrence(parentPart);
    InstanceData d;
    d.parentPart = parentPart;
    d.childPart = childPart;
    d.childPath = Get(childPart).As<PartData>().path;
    // A part without a path is referred to by its name.
    if (d.childPath.empty()) d.childPath = Get(childPart).As<PartData>().name;
    d.name = name;
    d.referenceSet = refset;
    d.origin = origin;
    d.matrix = matrix;
    d.layer = layer;
    Object& io = M().Create(kTypeInstance, 0, parentPart, d);
    io.name = name;
    const Tag inst = io.tag;
    if (instance) *instance = inst;
    Tag result = kNullTag;
    // Every occurrence that shows the parent part gets the new child, the parent's own tree too.
    std::vector<Tag> shows;
    // The tags are collected first and used afterwards, because MakeOccurrence creates objects and
    // must not do so while the model is being walked.
    M().ForEach([&](const Object& o) {
        if (o.alive && o.Is<OccurrenceData>() && o.As<OccurrenceData>().prototype == parentPart)
            shows.push_back(o.tag);
    });
    for (Tag occ : shows) {
        const Tag made = MakeOccurrence(occ, inst, Get(occ).part);
        // Several trees may gain an occurrence, but the caller gets the one directly under the
        // parent part's own root.
        if (occ == root) result = made;
    }
    return result;
}

Tag ObjectOccurrence(Tag partOccurrence, Tag prototype) {
    if (Check(partOccurrence, kTypeComponent) || Check(prototype)) return kNullTag;
    const OccurrenceData& occ = Occ(partOccurrence);
    auto it = occ.objects.find(prototype);
    // Asking again for the same pair gives the same tag while that occurrence lives. A dead one is
    // passed over here and its entry overwritten below.
    if (it != occ.objects.end() && M().Alive(it->second)) return it->second;
    const Object& p = Get(prototype);
    FaceEdgeData d;
    d.prototype = prototype;
    d.occurrence = partOccurrence;
    // A face or edge occurrence keeps its prototype's index, which is what lets GeomOf find it in
    // the moved body. A body has no index to copy.
    if (p.Is<FaceEdgeData>()) d.index = p.As<FaceEdgeData>().index;
    Object& o = M().Create(p.type, p.subtype, Get(partOccurrence).part, d, p.displayable, false);
    o.name = p.name;
    o.display = p.display;
    const Tag tag = o.tag;
    EditOcc(partOccurrence).objects[prototype] = tag;
    return tag;
}

namespace {

// Every occurrence of the instance placed again, with its subtree.
void Replace(Tag instance) {
    std::vector<Tag> occs;
    for (Tag t : Get(instance).As<InstanceData>().occurrences) {
        // DeleteOccurrence does not take tags out of the instance's list, so each one is checked
        // for being alive and still belonging to this instance.
        const Object* o = M().Alive(t);
        if (o && o->Is<OccurrenceData>() && o->As<OccurrenceData>().instance == instance) occs.push_back(t);
    }
    for (Tag occ : occs) {
        // Place must come first, since UpdateTransforms builds the absolute transforms from the
        // own transform it sets.
        Place(occ);
        UpdateTransforms(occ);
    }
}

} // namespace

void MoveInstance(Tag instance, const Vec3& origin, const Matrix3& matrix) {
    InstanceData& d = M().Edit(instance).As<InstanceData>();
    d.origin = origin;
    d.matrix = matrix;
    // Occurrences held by an override stay where the override puts them, because Place prefers it
    // to the instance.
    Replace(instance);
}

std::vector<Tag> InstancePath(Tag ancestor, Tag partOccurrence) {
    std::vector<Tag> path;
    for (Tag cur = partOccurrence; cur != ancestor; cur = Occ(cur).parent) {
        // An empty path means that the climb passed the root without meeting the ancestor. It is
        // also the result when both arguments are the same occurrence.
        if (cur == kNullTag || Occ(cur).instance == kNullTag) return {};
        path.insert(path.begin(), Occ(cur).instance);
    }
    return path;
}

int EstablishPositionOverride(Tag partOccurrence, Tag holder) {
    if (int rc = Check(partOccurrence, kTypeComponent)) return rc;
    // Without a holder the root of the tree holds the override.
    if (holder == kNullTag)
        for (holder = partOccurrence; Occ(holder).parent != kNullTag;)
            holder = Occ(holder).parent;
    else if (int rc = Check(holder, kTypeComponent))
        return rc;
    // A component right below the holder is placed by the holder's own instance already.
    const std::vector<Tag> path = InstancePath(holder, partOccurrence);
    // This also turns away a holder that is not above the component, for which the path is empty.
    if (path.size() < 2) return core::kErrBadArgument;
    const Tag part = Occ(holder).prototype;
    if (int rc = Check(part, kTypePart)) return rc;
    // A second call for the same path succeeds and leaves the held transform alone.
    for (const PositionOverride& o : Get(part).As<PartData>().overrides)
        if (o.path == path) return 0;
    // The override starts with the transform in force now, so the component stays put until
    // MoveOverridden changes it.
    M().Edit(part).As<PartData>().overrides.push_back({path, Occ(partOccurrence).ownTransform});
    // The last instance in the path is the component's own. All its occurrences are placed again,
    // since other trees that show the holder's part take the override too.
    Replace(path.back());
    return 0;
}

// The transform is relative to the component's parent, not to the root of the assembly.
int MoveOverridden(Tag partOccurrence, const Matrix4& own) {
    if (int rc = Check(partOccurrence, kTypeComponent)) return rc;
    const std::optional<Held> held = OverrideOf(partOccurrence);
    if (!held) return core::kErrBadArgument;
    M().Edit(held->part).As<PartData>().overrides[held->index].transform = own;
    Replace(Occ(partOccurrence).instance);
    return 0;
}

int RemoveComponent(Tag partOccurrence) {
    if (int rc = Check(partOccurrence, kTypeComponent)) return rc;
    const Tag instance = Occ(partOccurrence).instance;
    // A root occurrence has no instance and cannot be removed as a component.
    if (instance == kNullTag) return core::kErrBadArgument;
    std::vector<Tag> occs;
    M().ForEach([&](const Object& o) {
        if (o.alive && o.Is<OccurrenceData>() && o.As<OccurrenceData>().instance == instance)
            occs.push_back(o.tag);
    });
    for (Tag occ : occs) {
        const Tag parent = Occ(occ).parent;
        // The parent outlives the occurrence, so it must drop the tag from its children before the
        // tag dies.
        if (parent != kNullTag && M().Alive(parent)) std::erase(EditOcc(parent).children, occ);
        DeleteOccurrence(occ);
    }
    // The instance goes last, once no occurrence made from it is left.
    M().Delete(instance);
    return 0;
}

// ---- geometry of objects and their occurrences ---------------------------------------------------

geom::Shape BodyShape(Tag body) {
    auto g = GeomOf(body);
    return g ? g->shape : geom::Shape();
}

std::optional<geom::Part> GeomOf(Tag object) {
    const Object* o = M().Alive(object);
    if (!o) return std::nullopt;
    if (o->Is<BodyData>()) return geom::Part{o->As<BodyData>().shape, geom::Part::Kind::kBody, -1};
    if (!o->Is<FaceEdgeData>()) return std::nullopt;
    const FaceEdgeData& d = o->As<FaceEdgeData>();
    // An original face or edge is described by its body's whole shape plus its index in it, not by
    // a shape of its own.
    if (d.prototype == kNullTag) {
        const Object* b = M().Alive(d.body);
        if (!b) return std::nullopt;
        return geom::Part{b->As<BodyData>().shape,
                          o->subtype == kSubFace ? geom::Part::Kind::kFace : geom::Part::Kind::kEdge,
                          d.index};
    }
    // The prototype is resolved first, with its kind and index; the occurrence then only swaps the
    // shape for the moved one.
    auto proto = GeomOf(d.prototype);
    if (!proto || proto->shape.Empty()) return proto;
    const Matrix4& t = Occ(d.occurrence).transform;
    Moved& moved = MovedShapes()[{d.occurrence, proto->shape.Id()}];
    // A new entry starts with an empty shape and is filled here. The transforms are compared
    // exactly, so the smallest move makes a new shape.
    if (moved.shape.Empty() || moved.transform != t) moved = {t, geom::Transformed(proto->shape, t)};
    proto->shape = moved.shape;
    return proto;
}

std::vector<Tag> BodyTopology(Tag body, bool faces) {
    const Object& o = Get(body);
    if (o.Is<FaceEdgeData>()) {
        const FaceEdgeData& d = o.As<FaceEdgeData>();
        std::vector<Tag> out;
        // For a body occurrence the prototype's faces or edges are taken in their order and each
        // is turned into its occurrence, created on first use.
        for (Tag t : BodyTopology(d.prototype, faces))
            out.push_back(ObjectOccurrence(d.occurrence, t));
        return out;
    }
    TagTopology(body);
    // Read only after TagTopology has run, since that call brings the lists up to date.
    const BodyData& b = Get(body).As<BodyData>();
    return faces ? b.faces : b.edges;
}

Tag BodyOf(Tag faceOrEdge) {
    const Object* o = M().Alive(faceOrEdge);
    if (!o) return kNullTag;
    if (o->Is<BodyData>()) return faceOrEdge;
    if (!o->Is<FaceEdgeData>()) return kNullTag;
    const FaceEdgeData& d = o->As<FaceEdgeData>();
    if (d.prototype == kNullTag) return d.body;
    // Occurrences of bodies carry the same data type as those of faces and edges, so only the
    // subtype tells that this is already the body.
    if (o->subtype == kSubBody) return faceOrEdge;
    // The way to the body leads through the prototype: find its body, then that body's occurrence
    // in the same part occurrence.
    const Tag protoBody = BodyOf(d.prototype);
    return protoBody ? ObjectOccurrence(d.occurrence, protoBody) : kNullTag;
}

} // namespace nxopen::model
