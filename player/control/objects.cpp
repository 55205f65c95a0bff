/*
 * Keeps objects and groups in one growing vector and addresses them by index. Allocate reuses the
 * first free slot, so an id is stable while its entry lives but may name another entry later. Find
 * turns unused or out-of-range ids into null. The recursive group walks follow child lists and
 * WorldPlacement climbs parent indices, both bounded by count_ against cycles. Free empties one
 * slot; Reset, DeleteAll and DeleteGroupWithObjects also settle the remembered indices and mark
 * the render list stale.
 */
#include "player/control/objects.h"

#include "engine/render/model_entries.h"
#include "engine/scene/material.h"

#include <algorithm>

namespace player {
namespace {

constexpr size_t kFirstCapacity = 10;

void Widen(D3DXVECTOR3* min, D3DXVECTOR3* max, const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
    min->x = std::min(min->x, low.x), min->y = std::min(min->y, low.y), min->z = std::min(min->z, low.z);
    max->x = std::max(max->x, high.x), max->y = std::max(max->y, high.y), max->z = std::max(max->z, high.z);
}

// A direction from world space into the frame of a placement (its rotation and scale undone).
D3DXVECTOR3 IntoFrame(const D3DXVECTOR3& direction, const D3DXMATRIX& frame) {
    // The normal transform ignores translation, so only the inverse's rotation and scale matter:
    // under a frame scaled by 2, (4, 0, 0) becomes (2, 0, 0). A singular frame has no inverse, and
    // the direction comes back unchanged.
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &frame)) return direction;
    D3DXVECTOR3 local;
    D3DXVec3TransformNormal(&local, &direction, &inverse);
    return local;
}

} // namespace

void GetObjectListBounds(Object_* const* objects, D3DXVECTOR3* min, D3DXVECTOR3* max) {
    *min = D3DXVECTOR3(1e35f, 1e35f, 1e35f);
    *max = D3DXVECTOR3(-1e35f, -1e35f, -1e35f);
    for (; objects && *objects; ++objects) {
        D3DXVECTOR3 low, high;
        if (SUCCEEDED(ObjectGetBoundingBox(*objects, &low, &high))) Widen(min, max, low, high);
    }
}

int32_t ObjectTable::Allocate() {
    size_t index = 0;
    while (index < entries_.size() && entries_[index].inUse)
        ++index;
    if (index == entries_.size()) {
        // Capacity goes 10, 20, 40 and so on; a reserve moves the entries, so pointers obtained
        // from Find must not be kept across an Allocate.
        if (entries_.size() == entries_.capacity())
            entries_.reserve(entries_.empty() ? kFirstCapacity : entries_.capacity() * 2);
        entries_.emplace_back();
    }
    ObjectEntry& entry = entries_[index];
    // A reused slot still has its old placement, parent and load state, which Free leaves alone.
    // Its object pointer is already null, so overwriting loses no reference.
    entry = ObjectEntry{};
    D3DXMatrixIdentity(&entry.placement);
    entry.inUse = true;
    count_ = std::max(count_, static_cast<int32_t>(index) + 1);
    return static_cast<int32_t>(index);
}

void ReleaseSavedMaterials(ObjectEntry& entry) {
    for (Material_*& material : entry.savedMaterials)
        if (material) QVReleaseMaterial(&material);
    entry.savedMaterials.clear();
}

void ObjectTable::Free(int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= entries_.size()) return;
    ObjectEntry& entry = entries_[static_cast<size_t>(id)];
    // Has to come before the object is released below, since it puts the saved materials back into
    // that object's slots.
    GiveBackSavedMaterials(entry);
    entry.url.clear();
    entry.linkUrl.clear();
    entry.userData.clear();
    entry.inUse = false;
    entry.visible = false;
    entry.children.clear();
    if (entry.object) QVReleaseObject(&entry.object);
    entry.object = nullptr;
}

void ObjectTable::Reset() {
    for (size_t i = 0; i < entries_.size(); ++i)
        Free(static_cast<int32_t>(i));
    entries_.clear();
    entries_.shrink_to_fit();
    count_ = 0;
    current = -1;
    // Indices into the table that was: a drag or the pointer left on one would reach a later
    // entry under the same index.
    underMouse = -1;
    dragged = -1;
    renderListStale = true;
}

void ObjectTable::DeleteAll(const std::function<bool(int32_t)>& keep) {
    // With five entries and keep true for 1 and 3, count_ becomes 4 and indices 0 and 2 are free
    // for Allocate. The vector isn't shortened, so kept ids hold. keep is asked about unused
    // indices below count_ too.
    int32_t highestKept = -1;
    for (int32_t i = 0; i < count_; ++i) {
        if (keep && keep(i)) {
            highestKept = i;
            continue;
        }
        Free(i);
    }
    count_ = highestKept + 1;
    ForgetFreedIndices();
    renderListStale = true;
}

// Relies on Find, so it must run after the entries are freed and, in DeleteAll, after count_ is
// lowered.
void ObjectTable::ForgetFreedIndices() {
    for (int32_t* index : {&current, &underMouse, &dragged})
        if (*index >= 0 && !Find(*index)) *index = -1;
}

bool ObjectTable::DeleteGroupWithObjects(int32_t id) {
    const ObjectEntry* group = Find(id);
    if (!group || !group->group) return false;
    // Gathered breadth first; a child list that names an entry twice (or a cycle) frees it once.
    std::vector<int32_t> gathered{id};
    std::vector<bool> seen(entries_.size(), false);
    seen[static_cast<size_t>(id)] = true;
    for (size_t next = 0; next < gathered.size(); ++next) {
        for (const int32_t child : entries_[static_cast<size_t>(gathered[next])].children) {
            if (!Find(child) || seen[static_cast<size_t>(child)]) continue;
            seen[static_cast<size_t>(child)] = true;
            gathered.push_back(child);
        }
    }
    // Freeing waits until the gathering is done, because Free clears the child lists the loop
    // above reads.
    for (const int32_t entry : gathered)
        Free(entry);
    ForgetFreedIndices();
    renderListStale = true;
    return true;
}

ObjectEntry* ObjectTable::Find(int32_t id) {
    if (id < 0 || id >= count_ || static_cast<size_t>(id) >= entries_.size()) return nullptr;
    ObjectEntry& entry = entries_[static_cast<size_t>(id)];
    return entry.inUse ? &entry : nullptr;
}

const ObjectEntry* ObjectTable::Find(int32_t id) const {
    return const_cast<ObjectTable*>(this)->Find(id);
}

// A hidden child cuts off everything below it, but the starting group's own visible flag isn't
// tested. Objects are counted even when out is null; no engine transform is touched then.
size_t ObjectTable::Collect(int32_t group, const D3DXMATRIX* groupWorld, std::vector<Object_*>* out,
                            std::vector<int32_t>* entries, int32_t depth) const {
    const ObjectEntry* entry = Find(group);
    // A group nested deeper than there are entries lies on a cycle of child lists.
    if (!entry || !entry->group || depth > count_) return 0;
    size_t appended = 0;
    for (const int32_t id : entry->children) {
        const ObjectEntry* child = Find(id);
        if (!child || !child->visible) continue;
        if (groupWorld && child->loadState == 1) continue;
        D3DXMATRIX world;
        if (groupWorld) D3DXMatrixMultiply(&world, &child->placement, groupWorld);
        if (child->group) {
            appended += Collect(id, groupWorld ? &world : nullptr, out, entries, depth + 1);
        } else if (child->object) {
            ++appended;
            if (!out) continue;
            if (groupWorld) ObjectSetTransform(child->object, &world);
            out->push_back(child->object);
            if (entries) entries->push_back(id);
        }
    }
    return appended;
}

size_t ObjectTable::CollectGroupObjects(int32_t group, std::vector<Object_*>& out) const {
    return Collect(group, nullptr, &out, nullptr, 0);
}

size_t ObjectTable::CollectGroupObjectsPlaced(int32_t group, const D3DXMATRIX& groupWorld,
                                              std::vector<Object_*>& out,
                                              std::vector<int32_t>* entries) const {
    return Collect(group, &groupWorld, &out, entries, 0);
}

size_t ObjectTable::CountGroupObjects(int32_t group) const {
    // The values don't matter: a non-null matrix selects the placed walk, which skips entries with
    // loadState 1, and with no output nothing is placed.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return Collect(group, &identity, nullptr, nullptr, 0);
}

const std::string* ObjectTable::FindEntryLinkUrl() const {
    if (const ObjectEntry* hovered = Find(underMouse); hovered && !hovered->linkUrl.empty())
        return &hovered->linkUrl;
    for (int32_t i = 0; i < count_; ++i)
        if (const ObjectEntry* entry = Find(i); entry && !entry->linkUrl.empty()) return &entry->linkUrl;
    return nullptr;
}

bool ObjectTable::UnionEntryBounds(int32_t id, D3DXVECTOR3* min, D3DXVECTOR3* max, bool includeHidden) const {
    return UnionBounds(id, min, max, includeHidden, 0);
}

// min and max are only widened, so the caller seeds them, for instance with +1e35 and -1e35; a
// false result leaves them untouched.
bool ObjectTable::UnionBounds(int32_t id, D3DXVECTOR3* min, D3DXVECTOR3* max, bool includeHidden,
                              int32_t depth) const {
    const ObjectEntry* entry = Find(id);
    if (!entry || depth > count_) return false;
    if (!entry->visible && !includeHidden && id != dragged) return false;
    if (entry->group) {
        bool added = false;
        for (const int32_t child : entry->children)
            added |= UnionBounds(child, min, max, includeHidden, depth + 1);
        return added;
    }
    D3DXVECTOR3 low, high;
    if (!entry->object || FAILED(ObjectGetBoundingBox(entry->object, &low, &high))) return false;
    Widen(min, max, low, high);
    return true;
}

D3DXMATRIX ObjectTable::WorldPlacement(int32_t id) const {
    // Starts from identity, which is also the result for an unknown id, and multiplies each
    // ancestor on the right: own placement, then parent, then grandparent.
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // A parent chain longer than the table is a cycle: stop there.
    for (int32_t steps = 0; steps <= count_; ++steps) {
        const ObjectEntry* entry = Find(id);
        if (!entry) break;
        D3DXMatrixMultiply(&world, &world, &entry->placement);
        id = entry->parent;
    }
    return world;
}

void ObjectTable::RecenterGroup(int32_t group) {
    ObjectEntry* entry = Find(group);
    if (!entry || !entry->group) return;
    D3DXVECTOR3 min(1e35f, 1e35f, 1e35f), max(-1e35f, -1e35f, -1e35f);
    if (!UnionEntryBounds(group, &min, &max, true)) return;
    const D3DXMATRIX world = WorldPlacement(group);
    // Without rotation or scale, a group at x = 10 whose box spans 12 to 18 has its centre at 15
    // and an offset of 5: the group's _41 rises by 5 and its direct children's fall by 5.
    const D3DXVECTOR3 offset = (min + max) * 0.5f - D3DXVECTOR3(world._41, world._42, world._43);
    D3DXMATRIX parentWorld;
    D3DXMatrixIdentity(&parentWorld);
    if (Find(entry->parent)) parentWorld = WorldPlacement(entry->parent);
    // A placement's translation is expressed in its parent's frame, hence the parent's world for
    // the group here and the group's own world for its children below.
    const D3DXVECTOR3 inParent = IntoFrame(offset, parentWorld);
    entry->placement._41 += inParent.x, entry->placement._42 += inParent.y,
        entry->placement._43 += inParent.z;
    const D3DXVECTOR3 inGroup = IntoFrame(offset, world);
    for (const int32_t id : entry->children) {
        ObjectEntry* child = Find(id);
        // A child list naming the group itself would otherwise shift the group a second time.
        if (!child || id == group) continue;
        child->placement._41 -= inGroup.x, child->placement._42 -= inGroup.y,
            child->placement._43 -= inGroup.z;
    }
    renderListStale = true;
}

} // namespace player
