// The control's object table: the objects and groups it shows, addressed by their index (the id
// scripts see), and the walks over groups that the render list and the members use.
#pragma once

#include "engine/scene/object.h"
#include "platform/d3dx9/d3dx9math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace player {

// The animation state every entry begins with; times in seconds.
struct AnimationState {
    float startTime = 0, endTime = 0, currentTime = 0;
    float frameRate = 0;
    float speed = 1.0f;
    uint32_t startTick = 0;
    int32_t subAnimationCount = 0;
    bool hasAnimation = false, playing = false, repeat = false;
};

struct ObjectEntry {
    AnimationState animation;
    std::string url;
    std::string userData;
    std::string linkUrl;
    int32_t parent = -1;
    int32_t highlight = -1;
    int32_t moveFlags = 0;
    std::vector<int32_t> children; // for groups, in child order
    int32_t loadState = 0;         // 1 while the entry has nothing displayable yet
    bool visible = false;
    bool group = false;
    bool inUse = false;
    bool usesDefault = false; // the engine object is borrowed from a default entry
    bool wanted = false;      // load the object when it becomes visible
    // An object loaded into a record a script made and placed: the load keeps the record's
    // placement and shown flag.
    bool keepsPlacement = false;
    Object_* object = nullptr; // one reference, null until loaded
    // While the all-transparent display is on: the object's materials before it (a reference
    // each, null for an empty slot), given back when it goes off.
    std::vector<Material_*> savedMaterials;
    D3DXMATRIX placement; // relative to the parent group
    // While dragged: the record the object snapped onto (-1 when none) and the placement the
    // snap gives it.
    int32_t snappedTo = -1;
    D3DXMATRIX snapped;
};

// Releases the entry's saved materials.
void ReleaseSavedMaterials(ObjectEntry& entry);
// Before the entry lets its object go: the saved materials back into every slot of the object
// (which may live on in the object cache), then released. Defined with the display helpers.
void GiveBackSavedMaterials(ObjectEntry& entry);

// The world box of a null-terminated list of engine objects; from +1e35 and -1e35 when none
// adds to it.
void GetObjectListBounds(Object_* const* objects, D3DXVECTOR3* min, D3DXVECTOR3* max);

class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() { Reset(); }

    // The first entry not in use, else a new one at the end; fresh: identity placement, speed 1,
    // no parent, nothing highlighted, in use.
    int32_t Allocate();
    // Frees what the entry holds and releases its engine object; the id may be handed out again.
    void Free(int32_t id);
    // Frees every entry and forgets them all (count 0, no current, dragged or pointed-at entry,
    // render list stale).
    void Reset();
    // Frees every entry but those keep() answers true for (an object download still fills them);
    // the count becomes one more than the highest index kept.
    void DeleteAll(const std::function<bool(int32_t)>& keep);
    // Frees the group and, transitively, every entry in the child lists of what was gathered,
    // each once; false (nothing changed) for an id outside the table or not a group.
    bool DeleteGroupWithObjects(int32_t id);

    // The entry with this id when it is in use, else null.
    ObjectEntry* Find(int32_t id);
    const ObjectEntry* Find(int32_t id) const;
    // One more than the highest index allocated since the last reset.
    int32_t Count() const { return count_; }

    // Depth first in child order: the engine object of every visible, loaded descendant.
    size_t CollectGroupObjects(int32_t group, std::vector<Object_*>& out) const;
    // As CollectGroupObjects, skipping descendants still without anything displayable, and
    // giving each appended object its world matrix (its placement times the group's world
    // placement); entries, when given, receives the entry of each appended object.
    size_t CollectGroupObjectsPlaced(int32_t group, const D3DXMATRIX& groupWorld, std::vector<Object_*>& out,
                                     std::vector<int32_t>* entries) const;
    // The number of objects CollectGroupObjectsPlaced would append; 0 for a non-group.
    size_t CountGroupObjects(int32_t group) const;
    // The link address of the entry under the mouse, else of the first entry that has one.
    const std::string* FindEntryLinkUrl() const;
    // Widens min and max by the world box of the entry's engine object or, for a group, of its
    // descendants; hidden entries count with includeHidden or while dragged. Whether anything
    // was added.
    bool UnionEntryBounds(int32_t id, D3DXVECTOR3* min, D3DXVECTOR3* max, bool includeHidden) const;
    // Moves the group's origin to the centre of its descendants' box (hidden ones included): the
    // group moves by the offset and its direct children back by it, so nothing moves in the world.
    void RecenterGroup(int32_t group);
    // The world placement of an entry: its placement times those of its parent groups.
    D3DXMATRIX WorldPlacement(int32_t id) const;
    // Whether id is outer or lies below it (following the parents).
    bool Contains(int32_t outer, int32_t id) const;
    // The entry leaves its parent's child list and becomes a root (its placement unchanged).
    void Detach(int32_t id);

    int32_t current = -1;     // the current object, -1 when none
    int32_t eventObject = -1; // the object an event is about, -1 outside events
    int32_t underMouse = -1;
    int32_t dragged = -1;
    bool renderListStale = true;

private:
    // The current, pointed-at and dragged indices that name a freed entry become -1.
    void ForgetFreedIndices();
    // The walk of the three Collect/Count operations: placed when groupWorld is given, counting
    // only when out is null.
    size_t Collect(int32_t group, const D3DXMATRIX* groupWorld, std::vector<Object_*>* out,
                   std::vector<int32_t>* entries, int32_t depth) const;
    bool UnionBounds(int32_t id, D3DXVECTOR3* min, D3DXVECTOR3* max, bool includeHidden, int32_t depth) const;

    std::vector<ObjectEntry> entries_;
    int32_t count_ = 0;
};

} // namespace player
