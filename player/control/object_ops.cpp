// The object and group operations of the control's scripting members: groups and their children,
// clones, loading and showing records, placements and their text form, extents and user data.
#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/file_gate.h"
#include "player/control/object_text.h"
#include "player/control/text_outputs.h"
#include "player/engine/player_engine.h"
#include "player/engine/snapping.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// Scripts give angles in degrees and D3DX takes radians: 90 times this is about 1.5708.
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The logical type of the parts that give a shown object its snap areas.
constexpr uint32_t kSnapAreaPartType = 0x3000;
// The box ObjectGetRealPos answers for when a record has none: the unit box about the origin.
const D3DXVECTOR3 kDefaultBoxMin(-1, -1, -1), kDefaultBoxMax(1, 1, 1);

// Automation's true is -1 (VARIANT_TRUE), not the 1 a plain bool converts to, so results handed to
// scripts go through here.
VARIANT_BOOL Bool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A missing or unreadable path comes back as INVALID_FILE_ATTRIBUTES and gives false, and so does
// a directory.
bool IsRegularFile(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// D3DXMatrixInverse returns null for a matrix without an inverse, for instance one scaled by 0 on
// an axis. The identity then stands in, so a caller gets a usable matrix instead of an unset one.
D3DXMATRIX Inverse(const D3DXMATRIX& m) {
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m)) D3DXMatrixIdentity(&inverse);
    return inverse;
}

// D3DX multiplies row vectors from the left, so the result applies a first and b second. The
// placement members below differ mainly in which side their change stands on.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &a, &b);
    return out;
}

// The angle is in degrees. An axis of length 0 has no direction to turn about and gives the
// identity, which leaves a placement unchanged.
D3DXMATRIX AxisRotation(float x, float y, float z, float degrees) {
    D3DXMATRIX rotation;
    const D3DXVECTOR3 axis(x, y, z);
    if (D3DXVec3Length(&axis) > 0)
        D3DXMatrixRotationAxis(&rotation, &axis, degrees * kDegrees);
    else
        D3DXMatrixIdentity(&rotation);
    return rotation;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Helpers the other object work uses

bool ObjectTable::Contains(int32_t outer, int32_t id) const {
    // Walks from id up through the parents, so a record contains itself and a group contains
    // everything below it at any depth. A root's parent of -1 finds no record and ends the walk;
    // the step limit ends it too should the parent links ever form a ring.
    for (int32_t steps = 0; steps <= count_ && Find(id); ++steps) {
        if (id == outer) return true;
        id = Find(id)->parent;
    }
    return false;
}

// Cuts both directions of the link, the parent's child list and the record's parent field. The
// placement is left as it is, so a caller that wants the record to stay put in the world must work
// out the new placement before calling this.
void ObjectTable::Detach(int32_t id) {
    ObjectEntry* entry = Find(id);
    if (!entry) return;
    if (ObjectEntry* parent = Find(entry->parent)) std::erase(parent->children, id);
    entry->parent = -1;
}

// To be called after any change to a record's placement or parent. It hands new world placements
// to the engine objects of the whole subtree and marks the render list for rebuilding.
void CPreviewCtrl::RefreshPlacement(int32_t id) {
    const ObjectEntry* entry = objects_.Find(id);
    if (!entry) return;
    // The engine objects of the subtree follow at once (the render list places a group's members
    // again when it is rebuilt; a root object's placement is only its engine object's).
    std::vector<int32_t> pending{id};
    // A breadth-first walk: the vector is both the queue and the list of visited records. More
    // pending ids than the table has records would mean that some id was queued twice, so the size
    // check ends the loop instead of letting it run on. It is read by index because push_back may
    // move its storage.
    for (size_t next = 0; next < pending.size() && pending.size() <= static_cast<size_t>(objects_.Count());
         ++next) {
        const ObjectEntry* e = objects_.Find(pending[next]);
        if (!e) continue;
        // Groups and records not loaded yet have no engine object to move, but their children are
        // still visited.
        if (e->object) {
            const D3DXMATRIX world = objects_.WorldPlacement(pending[next]);
            ObjectSetTransform(e->object, &world);
        }
        // A child is followed when it also names this record as its parent, so an id left in a
        // list after the link was cut is not moved along.
        for (const int32_t child : e->children)
            if (objects_.Find(child) && objects_.Find(child)->parent == pending[next])
                pending.push_back(child);
    }
    objects_.renderListStale = true;
    if (entry->visible) Redraw();
}

// Gives a record that has an address but no object its engine object: a copy from the cache, else
// a local file read at once, else a download that finishes later. Groups, loaded records and
// records without an address give Failed. With forScript, a local file must first pass the file
// gate.
CPreviewCtrl::EntryLoad CPreviewCtrl::LoadEntryObject(int32_t id, bool forScript) {
    ObjectEntry* entry = objects_.Find(id);
    if (!entry || entry->group || entry->object) return EntryLoad::Failed;
    // A copy, because the record's url is cleared below while the address is still needed. The
    // cleared url also means that a second call for the same record ends in Failed instead of
    // starting another load.
    const std::string address = entry->url;
    if (address.empty()) return EntryLoad::Failed;
    const std::optional<std::string> local = LocalFileOfAddress(address);
    const bool remote = !local;
    const std::string file = local.value_or(std::string());
    // A script learns nothing about local files it may not reach: not even whether they exist.
    if (!remote && forScript && FAILED(ScriptFileAccess(file, FileAccess::Read))) return EntryLoad::Refused;
    // Both are read before anything loads, so that keepRecord can put them back afterwards.
    const bool shown = entry->visible;
    const D3DXMATRIX placement = entry->placement;
    entry->keepsPlacement = true;
    // A load replaces the record's placement and shows it; the record keeps what the script gave.
    auto keepRecord = [this, id, shown, placement] {
        // Looked up again by id, since loading may have changed the table.
        if (ObjectEntry* e = objects_.Find(id)) {
            e->visible = shown;
            if (!e->group) e->placement = placement;
            RefreshPlacement(id);
        }
    };
    // The cache is asked after the file gate, so a script that may not read a local file does not
    // get its cached object either.
    CachedObject cached;
    if (Caches().objects.Lookup(address, &cached) && cached.object.Get()) {
        // Every record places its engine object itself, so it gets a copy of the cached one.
        Object_* object = nullptr;
        if (SUCCEEDED(CloneObject(&object, cached.object.Get())) && object) {
            // The record is fetched anew after the cloning rather than used through the older
            // pointer. From here on it owns the clone.
            entry = objects_.Find(id);
            entry->object = object;
            entry->url.clear();
            entry->loadState = 0;
            if (!cached.linkAddress.empty()) entry->linkUrl = cached.linkAddress;
            if (cached.hasClickTable) {
                EntryExtras& extras = Extras(id);
                extras.clickTable = cached.clickTable;
                extras.hasClickTable = true;
            }
            // Runs once the record has its object, and before keepRecord restores visibility and
            // placement.
            SetupObjectAnimation(id);
            keepRecord();
            return EntryLoad::Loaded;
        }
    }
    if (!remote && IsRegularFile(file)) {
        const int32_t loaded = LoadLocalObjectFile(file, id, address, false);
        entry = objects_.Find(id);
        // Cleared whether or not the load worked, so a file that failed is not tried again by the
        // next show.
        if (entry) entry->url.clear();
        // The file must have been loaded into this very record; any other id counts as a failure.
        if (loaded != id || !entry) return EntryLoad::Failed;
        keepRecord();
        return EntryLoad::Loaded;
    }
    entry->url.clear();
    // A local file is read by the path the gate was asked about, never by the address again.
    StartEntryDownload(id, remote ? address : file);
    return EntryLoad::Downloading;
}

// ---------------------------------------------------------------------------------------------
// Groups and hierarchy

HRESULT CPreviewCtrl::NewGroup(LONG* result) {
    // The new group is an empty root; the id handed out is what the other group members take.
    if (!result) return E_POINTER;
    const int32_t id = objects_.Allocate();
    objects_.Find(id)->group = true;
    *result = id;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectIsGroup(LONG grpID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(grpID);
    *result = Bool(entry && entry->group);
    return entry ? S_OK : E_FAIL;
}

// A root and an unknown id both give -1 with S_OK, so a script cannot tell them apart here.
HRESULT CPreviewCtrl::ObjectGetParent(LONG objOrGrpID, LONG* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objOrGrpID);
    *result = entry && objects_.Find(entry->parent) ? entry->parent : -1;
    return S_OK;
}

// A record that is no group has 0 children and S_OK; an unknown id gives 0 and E_FAIL. Nested
// members are not counted, just the direct ones.
HRESULT CPreviewCtrl::ObjectGetChildCount(LONG grpID, LONG* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(grpID);
    *result = entry && entry->group ? static_cast<LONG>(entry->children.size()) : 0;
    return entry ? S_OK : E_FAIL;
}

// Index counts from 0 in the order the children were added. An index out of range, or a record
// that is no group, gives -1 with S_OK; an unknown id gives E_FAIL.
HRESULT CPreviewCtrl::ObjectGetChild(LONG objOrGrpID, LONG Index, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    const ObjectEntry* entry = objects_.Find(objOrGrpID);
    if (!entry) return E_FAIL;
    if (entry->group && Index >= 0 && static_cast<size_t>(Index) < entry->children.size())
        *result = entry->children[static_cast<size_t>(Index)];
    return S_OK;
}

// Returns the child's position in the group's list, or -1 when the link is refused. Without
// keepWorld the child's placement numbers stay and are now read relative to the group: a root at x
// = 12 put into a group at x = 10 lands at 22. With keepWorld it gets x = 2 and stays at 12.
int32_t CPreviewCtrl::AddChildToGroup(int32_t group, int32_t child, bool keepWorld) {
    const ObjectEntry* g = objects_.Find(group);
    // A group never takes itself or one of the groups it lies in: the tree would become a cycle.
    if (!g || !g->group || !objects_.Find(child) || objects_.Contains(child, group)) return -1;
    // Worked out before Detach: the child's world placement still runs through its old group, and
    // would come out differently once that link is cut.
    D3DXMATRIX placement = objects_.Find(child)->placement;
    if (keepWorld)
        placement = Product(objects_.WorldPlacement(child), Inverse(objects_.WorldPlacement(group)));
    // A record is in one group at a time: it leaves the one it was in.
    objects_.Detach(child);
    ObjectEntry* c = objects_.Find(child);
    c->parent = group;
    c->placement = placement;
    ObjectEntry* parent = objects_.Find(group);
    // Adding a member to its own group again moves it to the end: 4 added to {4, 7, 9} gives {7,
    // 9, 4} and position 2.
    parent->children.push_back(child);
    const auto position = static_cast<int32_t>(parent->children.size() - 1);
    // A drag is running, so the code that moves objects is told of the new member before the
    // placements are passed on.
    if (objects_.dragged >= 0) OnChildAddedWhileMoving(group, child);
    RefreshPlacement(child);
    if (parent->visible) Redraw();
    return position;
}

HRESULT CPreviewCtrl::ObjectAddChild(LONG objOrGrpID, LONG idOfChild, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    // An unknown group is an error here, while an unknown child, a target that is no group or a
    // link that would close a cycle is reported as -1 with S_OK.
    if (!objects_.Find(objOrGrpID)) return E_FAIL;
    *result = AddChildToGroup(objOrGrpID, idOfChild, false);
    return S_OK;
}

// Every refusal, an unknown group included, is -1 with S_OK.
HRESULT CPreviewCtrl::ObjectAddChildKeepPos(LONG objOrGrpID, LONG idOfChild, LONG* result) {
    if (!result) return E_POINTER;
    *result = AddChildToGroup(objOrGrpID, idOfChild, true);
    return S_OK;
}

// Takes a position in the child list, not an id; the children behind it move down by one, so a
// script that removes several by index should go from the last to the first. An index out of
// range, or a record that is no group, gives false with S_OK.
HRESULT CPreviewCtrl::RemoveChildFromGroup(int32_t group, LONG index, bool keepWorld, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const ObjectEntry* g = objects_.Find(group);
    if (!g) return E_FAIL;
    if (!g->group || index < 0 || static_cast<size_t>(index) >= g->children.size()) return S_OK;
    const int32_t child = g->children[static_cast<size_t>(index)];
    ObjectEntry* c = objects_.Find(child);
    if (!c) return E_FAIL;
    // Must come before the parent link is cut, since the world placement is found through it.
    // Without keepWorld the numbers stay and are read as a root's: a child at x = 2 in a group at
    // x = 10 jumps from 12 to 2.
    if (keepWorld) c->placement = objects_.WorldPlacement(child);
    objects_.Find(group)->children.erase(objects_.Find(group)->children.begin() + index);
    // The parent field is reset just when it names this group, so a link to another group
    // survives.
    if (c->parent == group) c->parent = -1;
    if (!keepWorld && objects_.dragged >= 0) OnChildRemovedWhileMoving(group, child);
    RefreshPlacement(child);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectRemoveChild(LONG objOrGrpID, LONG Index, VARIANT_BOOL* result) {
    return RemoveChildFromGroup(objOrGrpID, Index, false, result);
}

HRESULT CPreviewCtrl::ObjectRemoveChildKeepPos(LONG objOrGrpID, LONG Index, VARIANT_BOOL* result) {
    return RemoveChildFromGroup(objOrGrpID, Index, true, result);
}

// ---------------------------------------------------------------------------------------------
// Instances, loading and display

HRESULT CPreviewCtrl::ObjectClone(LONG objOrGroupID, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    const ObjectEntry* source = objects_.Find(objOrGroupID);
    if (!source || source->group) return S_OK;
    Object_* object = nullptr;
    // The engine object is cloned before a record is allocated, so a failure leaves no empty
    // record behind.
    if (source->object && (FAILED(CloneObject(&object, source->object)) || !object)) return S_OK;
    const int32_t id = objects_.Allocate();
    source = objects_.Find(objOrGroupID); // the table may have grown
    ObjectEntry& clone = *objects_.Find(id);
    // Copies every field, among them pointers and links that belong to the source; the lines below
    // replace or count each one that must not be shared.
    clone = *source;
    clone.parent = -1;
    clone.children.clear();
    clone.visible = false;
    clone.usesDefault = false;
    clone.object = object;
    for (Material_* material : clone.savedMaterials)
        if (material) QVMaterialAddRef(material);
    if (const auto it = std::find_if(entryExtras_.begin(), entryExtras_.end(),
                                     [&](const auto& e) { return e.first == objOrGroupID; });
        it != entryExtras_.end()) {
        // Copied out first, because Extras(id) may add an element to the same container and so
        // make the iterator invalid.
        const EntryExtras copy = it->second;
        EntryExtras& extras = Extras(id);
        extras = copy;
        for (Texture_* texture : extras.textures)
            if (texture) QVTextureAddRef(texture);
    }
    if (object) {
        // The clone is a root, so its own placement is its world placement. A source at x = 2 in a
        // group at x = 10 stands at 12, its clone at 2.
        const D3DXMATRIX world = clone.placement;
        ObjectSetTransform(object, &world);
    }
    *result = id;
    return S_OK;
}

// Deletes the current record. The order matters: end the drag, turn the members into roots, cut
// the link to the parent, release what the extras hold, and only then free the record.
HRESULT CPreviewCtrl::ObjectDelete(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    const int32_t id = objects_.current;
    ObjectEntry* entry = objects_.Find(id);
    if (!entry) return E_FAIL;
    // Noted now, because the entry cannot be read any more once it is freed.
    const bool shownObject = entry->visible && entry->object;
    // A drag of the record, of one of its members or of a group it lies in ends first.
    if (const int32_t moving = objects_.dragged;
        moving >= 0 && (objects_.Contains(id, moving) || objects_.Contains(moving, id)))
        EndObjectDrag();
    // Ending the drag may have changed the table, so the record is looked up again.
    entry = objects_.Find(id);
    if (!entry) return E_FAIL;
    // Its members stay where they are in the world, as roots.
    for (const int32_t child : std::vector<int32_t>(entry->children)) {
        ObjectEntry* c = objects_.Find(child);
        if (!c || c->parent != id) continue;
        // Read while the whole chain of parents still stands: the member's world placement runs
        // through the deleted record and the groups above it. That is also why Detach comes after
        // this loop.
        c->placement = objects_.WorldPlacement(child);
        c->parent = -1;
    }
    objects_.Detach(id);
    if (const auto it = std::find_if(entryExtras_.begin(), entryExtras_.end(),
                                     [&](const auto& e) { return e.first == id; });
        it != entryExtras_.end()) {
        // The extras hold a reference to each of their textures, which erasing the element alone
        // would not give back.
        for (Texture_*& texture : it->second.textures)
            if (texture) QVReleaseTexture(&texture);
        entryExtras_.erase(it);
    }
    // Done before the id is freed, so that a download still under way is not left pointing to a
    // deleted record.
    ForgetEntryDownloads(id);
    objects_.Free(id);
    objects_.renderListStale = true;
    // No record is current after this; members that work on the current one fail until a script
    // chooses another.
    objects_.current = -1;
    if (objects_.underMouse == id) objects_.underMouse = -1;
    ForgetPressOnDeletedEntry();
    // The deleted record may have been the last one with an animation, so the flag is worked out
    // again from what is left.
    hasAnimation_ = FirstAnimatedPart() >= 0;
    RecomputeAnimationsRunning();
    UpdateAnimationControls();
    if (shownObject) Redraw();
    *result = VARIANT_TRUE;
    return S_OK;
}

// Loads a hidden record without showing it. True means the object is there when the call returns;
// a started download gives false with S_OK, as does a record that is a group, is visible or has
// its object already.
HRESULT CPreviewCtrl::ObjectForceLoad(LONG objOrGrpID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const ObjectEntry* entry = objects_.Find(objOrGrpID);
    if (!entry || entry->group || entry->object || entry->visible) return S_OK;
    const EntryLoad load = LoadEntryObject(objOrGrpID, true);
    if (load == EntryLoad::Refused) return E_ACCESSDENIED;
    *result = Bool(load == EntryLoad::Loaded);
    return S_OK;
}

// Shows or hides the current record and loads it first if it has just an address. True means that
// something changed on the screen side at once: false with S_OK covers no current record, no
// change, a failed load and a download still running.
HRESULT CPreviewCtrl::ObjectShow(VARIANT_BOOL displayObject, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const int32_t id = objects_.current;
    ObjectEntry* entry = objects_.Find(id);
    if (!entry) return S_OK;
    const bool show = displayObject != 0;
    if (entry->visible == show) return S_OK;
    // Set before the load on purpose: LoadEntryObject reads the flag at its start and restores it
    // at its end. A record whose download is still running thus stays marked visible although this
    // call returns false.
    entry->visible = show;
    if (entry->group || entry->object) {
        // The first object ever displayed supplies the model statistics; later ones leave them
        // alone.
        if (show && !entry->group && !objectDisplayed_) {
            objectDisplayed_ = true;
            const ModelRef model(entry->object);
            UpdateModelStatistics(model.model);
        }
        RefreshPlacement(id);
        RebuildRenderList();
        Redraw();
        *result = VARIANT_TRUE;
        return S_OK;
    }
    // Hiding a record that has no object yet needs nothing beyond the flag.
    if (!show || entry->url.empty()) return S_OK;
    // Asked before the load, which clears the url; afterwards there would be no address to look
    // up.
    const bool cached = [&] {
        CachedObject found;
        return Caches().objects.Lookup(entry->url, &found);
    }();
    const EntryLoad load = LoadEntryObject(id, true);
    // The load may have changed the table, so the earlier pointer is not used again.
    entry = objects_.Find(id);
    if (load == EntryLoad::Refused) {
        // A refused file leaves the record hidden, as it was before the call.
        if (entry) entry->visible = false;
        return E_ACCESSDENIED;
    }
    if (load != EntryLoad::Loaded || !entry) return S_OK;
    entry->visible = true;
    BuildEntrySnapAreas(id);
    objectDisplayed_ = true;
    RefreshPlacement(id);
    // A local file's load fires ObjectLoaded itself; the object taken from the cache is told here.
    if (cached) {
        // The event's handlers see this record as the event object. The former value is put back
        // afterwards, so an event that was already being handled keeps its own.
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = id;
        events_.Fire_ObjectLoaded();
        objects_.eventObject = saved;
    }
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectIsLoaded(LONG objID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objID);
    if (!entry) {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    if (!entry->group) {
        *result = Bool(entry->object != nullptr);
        return S_OK;
    }
    // A group counts as loaded unless a direct member that is no group lacks its object. Nested
    // groups are not looked into, and an empty group is loaded.
    bool loaded = true;
    for (const int32_t child : entry->children)
        if (const ObjectEntry* c = objects_.Find(child); c && !c->group && !c->object) loaded = false;
    *result = Bool(loaded);
    return S_OK;
}

// Stricter than ObjectIsLoaded: the object must be there and nothing of it may still be loading. A
// group gives false.
HRESULT CPreviewCtrl::ObjectIsLoadedWithTextures(LONG objID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objID);
    *result =
        Bool(entry && !entry->group && entry->object && !EntryStillLoading(objID, objectLoadedMode_ == 0));
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectSwitchLight(VARIANT_BOOL lightsOn, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    // The lamp switch is a field of the engine object, so a record that is not loaded has nothing
    // to switch and gives false.
    if (!entry->object) return S_OK;
    entry->object->lampsOn = lightsOn ? 1 : 0;
    Redraw();
    *result = VARIANT_TRUE;
    return S_OK;
}

// Puts the saved materials back and drops the highlight's references to them and to the object.
// The two lists run in parallel: highlightMaterials_[i] is the slot that highlightSaved_[i] came
// from. Without a highlight it does nothing beyond emptying them.
void CPreviewCtrl::ReleaseHighlight() {
    if (Object_* previous = highlightObject_) {
        const EngineLock lock;
        for (size_t i = 0; i < highlightMaterials_.size() && i < highlightSaved_.size(); ++i)
            if (highlightSaved_[i])
                SetObjectMaterial(previous, static_cast<DWORD>(highlightMaterials_[i]), highlightSaved_[i]);
        QVReleaseObject(&highlightObject_);
    }
    // Comes after the loop above, which still needs the saved materials; these are the references
    // the lists took over when the highlight was set.
    for (Material_*& material : highlightSaved_)
        if (material) QVReleaseMaterial(&material);
    highlightSaved_.clear();
    highlightMaterials_.clear();
}

void CPreviewCtrl::BuildEntrySnapAreas(int32_t id) {
    if (const ObjectEntry* entry = objects_.Find(id); entry && entry->object)
        ObjectBuildSnapAreas(entry->object, kSnapAreaPartType);
}

// Highlights the parts of one sub-object of the current record and takes away any earlier
// highlight, whichever record had it. A negative index just clears. True says that there is a
// current record, not that parts were found.
HRESULT CPreviewCtrl::ObjectSetHighlightedSubObject(LONG SubObjectIndex, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return S_OK;
    // The magnifier is hidden while the materials change and shown again once the engine lock has
    // been released.
    const bool magnifier = magnifierShown_;
    if (magnifier) ShowMagnifier(VARIANT_FALSE);
    {
        // ReleaseHighlight takes the engine lock again inside this scope, so the lock must allow
        // nesting on one thread.
        const EngineLock lock;
        ReleaseHighlight();
        for (int32_t id = 0; id < objects_.Count(); ++id)
            if (ObjectEntry* e = objects_.Find(id)) e->highlight = -1;
        UINT count = 0;
        UINT* parts = nullptr;
        if (SubObjectIndex >= 0 && entry->object &&
            SUCCEEDED(ObjectFindPartsBySubObject(entry->object, SubObjectIndex, &count, &parts)) && parts &&
            count > 0) {
            Material_** materials = nullptr;
            DWORD slots = 0;
            if (SUCCEEDED(GetObjectMaterials(entry->object, &materials, &slots)) && materials) {
                Material_* highlight = nullptr;
                // All parts share one highlight material, made from the first part's own. If that
                // part has none, the slots are still saved but keep their materials.
                if (parts[0] < slots && materials[parts[0]])
                    MakeHighlightMaterialRecord(materials[parts[0]], 1.0f, 0.5f, 0.0f, &highlight);
                for (UINT i = 0; i < count; ++i) {
                    // Part numbers serve as material slots; one beyond the object's slots has
                    // nothing to replace.
                    if (parts[i] >= slots) continue;
                    highlightMaterials_.push_back(static_cast<int32_t>(parts[i]));
                    highlightSaved_.push_back(materials[parts[i]]);
                    materials[parts[i]] = nullptr; // the reference now belongs to the saved list
                    if (highlight) SetObjectMaterial(entry->object, parts[i], highlight);
                }
                // GetObjectMaterials gave a reference for each filled slot. Those not moved to the
                // saved list are released here: with 5 slots and parts 1 and 3, that is 0, 2 and
                // 4.
                for (DWORD slot = 0; slot < slots; ++slot)
                    if (materials[slot]) QVReleaseMaterial(&materials[slot]);
                delete[] materials;
                if (highlight) QVReleaseMaterial(&highlight);
                entry->highlight = SubObjectIndex;
                highlightObject_ = entry->object;
                // The highlight holds its own reference, so ReleaseHighlight can still reach the
                // object after its record is gone.
                QVObjectAddRef(highlightObject_);
            }
        }
        delete[] parts;
    }
    if (magnifier) ShowMagnifier(VARIANT_TRUE);
    objects_.renderListStale = true;
    Redraw();
    *result = VARIANT_TRUE;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Placement

ObjectEntry* CPreviewCtrl::CurrentRecord() {
    return objects_.Find(objects_.current);
}

// The shared frame of the members that change the current record's placement: change edits the
// placement relative to the parent, and RefreshPlacement passes it on to the engine objects.
// Without a current record change is not called.
HRESULT CPreviewCtrl::ChangeCurrentPlacement(VARIANT_BOOL* result,
                                             const std::function<void(D3DXMATRIX&)>& change) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    ObjectEntry* entry = CurrentRecord();
    if (!entry) return E_FAIL;
    change(entry->placement);
    RefreshPlacement(objects_.current);
    *result = VARIANT_TRUE;
    return S_OK;
}

// The rotation stands before the placement, so the axis is read in the object's own, already
// turned axes. The position does not move.
HRESULT CPreviewCtrl::ObjectRotate(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ, FLOAT angle,
                                   VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [&](D3DXMATRIX& local) {
        local = Product(AxisRotation(axisVectorX, axisVectorY, axisVectorZ, angle), local);
    });
}

HRESULT CPreviewCtrl::ObjectTurn(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ, FLOAT angle,
                                 VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [&](D3DXMATRIX& local) {
        // The position is taken out and put back because the rotation is applied last here, in the
        // parent's axes. Left in, a record at x = 10 turned 90 degrees about z would swing around
        // the parent's origin instead of turning on the spot.
        const float x = local._41, y = local._42, z = local._43;
        local._41 = local._42 = local._43 = 0;
        local = Product(local, AxisRotation(axisVectorX, axisVectorY, axisVectorZ, angle));
        local._41 = x, local._42 = y, local._43 = z;
    });
}

HRESULT CPreviewCtrl::ObjectTranslate(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [&](D3DXMATRIX& local) {
        D3DXMATRIX move;
        D3DXMatrixTranslation(&move, x, y, z);
        // Applied before the placement, so the step follows the object's own axes and scale: 5
        // along x for an object scaled by 2 moves it 10.
        local = Product(move, local);
    });
}

HRESULT CPreviewCtrl::ObjectTranslate2(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [&](D3DXMATRIX& local) {
        D3DXMATRIX move;
        D3DXMatrixTranslation(&move, x, y, z);
        // Applied after the placement, so the step is in the parent's axes and units: 5 along x
        // moves 5, however the object is turned or scaled.
        local = Product(local, move);
    });
}

HRESULT CPreviewCtrl::ObjectScale(FLOAT scaleX, FLOAT scaleY, FLOAT scaleZ, VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [&](D3DXMATRIX& local) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, scaleX, scaleY, scaleZ);
        // Applied first, so it scales along the object's own axes and leaves the position alone.
        // Repeated calls multiply: 2 and then 3 gives 6.
        local = Product(scaling, local);
    });
}

HRESULT CPreviewCtrl::ObjectResetPosition(VARIANT_BOOL* result) {
    return ChangeCurrentPlacement(result, [](D3DXMATRIX& local) { D3DXMatrixIdentity(&local); });
}

// Reads both placements as they are relative to their own parents and adds to what is there: x = 1
// relative to a record at x = 10 gives 11, and a second call gives 21. The record does not follow
// the other one later.
HRESULT CPreviewCtrl::ObjectPositionRelativeToObject(LONG objID, LONG relativeToObj, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    ObjectEntry* entry = objects_.Find(objID);
    const ObjectEntry* relative = objects_.Find(relativeToObj);
    if (!entry || !relative) return S_OK;
    entry->placement = Product(entry->placement, relative->placement);
    RefreshPlacement(objID);
    *result = VARIANT_TRUE;
    return S_OK;
}

// The place of the record's origin in the world, not the middle of its shape; ObjectGetRealPos
// gives that. All pointers are required.
HRESULT CPreviewCtrl::ObjectGetCurPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* result) {
    if (!x || !y || !z || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    if (!objects_.Find(objOrGrpID)) return S_OK;
    const D3DXMATRIX world = objects_.WorldPlacement(objOrGrpID);
    *x = world._41, *y = world._42, *z = world._43;
    *result = VARIANT_TRUE;
    return S_OK;
}

namespace {
// One component of a member that gives three.
template <class Get> HRESULT Component(FLOAT* result, int which, Get get) {
    if (!result) return E_POINTER;
    float v[3] = {};
    VARIANT_BOOL ok = VARIANT_FALSE;
    const HRESULT hr = get(&v[0], &v[1], &v[2], &ok);
    *result = SUCCEEDED(hr) && ok ? v[which] : 0.0f;
    return hr;
}
} // namespace

HRESULT CPreviewCtrl::ObjectGetCurPosX(LONG objOrGrpID, FLOAT* result) {
    return Component(result, 0, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetCurPos(objOrGrpID, x, y, z, ok);
    });
}

HRESULT CPreviewCtrl::ObjectGetCurPosY(LONG objOrGrpID, FLOAT* result) {
    return Component(result, 1, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetCurPos(objOrGrpID, x, y, z, ok);
    });
}

HRESULT CPreviewCtrl::ObjectGetCurPosZ(LONG objOrGrpID, FLOAT* result) {
    return Component(result, 2, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetCurPos(objOrGrpID, x, y, z, ok);
    });
}

HRESULT CPreviewCtrl::ObjectGetRealPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // The bounds are read from the render list's state, which may be stale after a placement
    // change.
    RebuildRenderList();
    // Starts inside out, so the first box met replaces both corners.
    D3DXVECTOR3 min(1e35f, 1e35f, 1e35f), max(-1e35f, -1e35f, -1e35f);
    const bool boxed = objects_.UnionEntryBounds(objOrGrpID, &min, &max, true);
    // Without a box the centre comes out as 0, 0, 0 and the result is false, still with S_OK.
    if (!boxed) min = kDefaultBoxMin, max = kDefaultBoxMax;
    const D3DXVECTOR3 centre = (min + max) * 0.5f;
    if (x) *x = centre.x;
    if (y) *y = centre.y;
    if (z) *z = centre.z;
    *result = Bool(boxed);
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetRealPosX(LONG objOrGrpID, FLOAT* result) {
    if (!result) return E_POINTER;
    VARIANT_BOOL ok;
    return ObjectGetRealPos(objOrGrpID, result, nullptr, nullptr, &ok);
}

HRESULT CPreviewCtrl::ObjectGetRealPosY(LONG objOrGrpID, FLOAT* result) {
    if (!result) return E_POINTER;
    VARIANT_BOOL ok;
    return ObjectGetRealPos(objOrGrpID, nullptr, result, nullptr, &ok);
}

HRESULT CPreviewCtrl::ObjectGetRealPosZ(LONG objOrGrpID, FLOAT* result) {
    if (!result) return E_POINTER;
    VARIANT_BOOL ok;
    return ObjectGetRealPos(objOrGrpID, nullptr, nullptr, result, &ok);
}

// The size of the current record's box along the axes. The outputs may be null, and stay untouched
// when no box is found.
HRESULT CPreviewCtrl::ObjectGetExtend(VARIANT_BOOL scaled, FLOAT* dx, FLOAT* dy, FLOAT* dz,
                                      VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    bool any = false;
    for (int32_t id = 0; id < objects_.Count() && !any; ++id)
        any = objects_.Find(id) != nullptr;
    // An empty table gives a size of 0 with S_OK; a filled one without a current record is an
    // error.
    if (!any) {
        if (dx) *dx = 0;
        if (dy) *dy = 0;
        if (dz) *dz = 0;
        return S_OK;
    }
    const ObjectEntry* entry = CurrentRecord();
    if (!entry) return E_FAIL;
    D3DXVECTOR3 min(1e35f, 1e35f, 1e35f), max(-1e35f, -1e35f, -1e35f);
    bool boxed = false;
    if (entry->group) {
        // A group has a size just as its placed members make it, so asking for the unscaled one
        // gives false.
        if (scaled && !entry->children.empty()) {
            RebuildRenderList();
            boxed = objects_.UnionEntryBounds(objects_.current, &min, &max, true);
        }
    } else if (entry->object) {
        // The scaled size comes from the engine object's box, the unscaled one from its model's
        // box.
        if (scaled) {
            RebuildRenderList();
            boxed = SUCCEEDED(ObjectGetBoundingBox(entry->object, &min, &max));
        } else {
            const ModelRef model(entry->object);
            boxed = model.model && SUCCEEDED(ModelGetBoundingBox(model.model, &min, &max));
        }
    }
    if (!boxed) return S_OK;
    if (dx) *dx = std::fabs(max.x - min.x);
    if (dy) *dy = std::fabs(max.y - min.y);
    if (dz) *dz = std::fabs(max.z - min.z);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetExtendX(VARIANT_BOOL scaled, FLOAT* result) {
    return Component(result, 0, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetExtend(scaled, x, y, z, ok);
    });
}

HRESULT CPreviewCtrl::ObjectGetExtendY(VARIANT_BOOL scaled, FLOAT* result) {
    return Component(result, 1, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetExtend(scaled, x, y, z, ok);
    });
}

HRESULT CPreviewCtrl::ObjectGetExtendZ(VARIANT_BOOL scaled, FLOAT* result) {
    return Component(result, 2, [&](FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* ok) {
        return ObjectGetExtend(scaled, x, y, z, ok);
    });
}

// Writes the placement relative to the parent, the form ObjectSetPositionFromString stores again.
HRESULT CPreviewCtrl::ObjectGetPositionAsString(LONG objOrGroupID, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const ObjectEntry* entry = objects_.Find(objOrGroupID);
    if (!entry) return E_FAIL;
    return ToBstr(PositionText(entry->placement), result);
}

HRESULT CPreviewCtrl::ObjectGetRealPositionAsString(LONG objOrGroupID, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!objects_.Find(objOrGroupID)) return E_FAIL;
    RebuildRenderList();
    const ObjectEntry* entry = objects_.Find(objOrGroupID);
    D3DXMATRIX world;
    // The world placement is read from the engine object, so a group or a record not loaded gives
    // a null string with S_OK.
    if (!entry || !entry->object || FAILED(ObjectGetTransform(entry->object, &world))) return S_OK;
    return ToBstr(PositionText(world), result);
}

HRESULT CPreviewCtrl::ObjectSetPositionFromString(LONG objOrGroupID, BSTR position, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string text = FromBstr(position);
    // So short a text is ignored before the id is even looked up, so it gives false with S_OK for
    // an unknown id too.
    if (text.size() <= 15) return S_OK;
    ObjectEntry* entry = objects_.Find(objOrGroupID);
    if (!entry) return E_FAIL;
    D3DXMATRIX matrix;
    // Parsed into a separate matrix, so a text that cannot be read leaves the placement as it was.
    if (!ParsePositionText(text, &matrix)) return S_OK;
    entry->placement = matrix;
    RefreshPlacement(objOrGroupID);
    *result = VARIANT_TRUE;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Other members

HRESULT CPreviewCtrl::ObjectSetUserData(LONG objOrGroupID, BSTR userData) {
    if (ObjectEntry* entry = objects_.Find(objOrGroupID)) entry->userData = FromBstr(userData);
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetUserData(LONG objOrGroupID, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const ObjectEntry* entry = objects_.Find(objOrGroupID);
    if (!entry) return E_FAIL;
    // Empty user data comes back as a null BSTR, which by convention equals an empty string.
    return entry->userData.empty() ? S_OK : ToBstr(entry->userData, result);
}

HRESULT CPreviewCtrl::NumberOfPredefinedViewings(LONG* result) {
    if (!result) return E_POINTER;
    // The list is built when it is first asked for. NameOfPredefinedViewing does the same, so a
    // script may call either one first.
    if (currentViewings_ && viewings_.empty()) BuildPredefinedViewings();
    *result = static_cast<LONG>(viewings_.size());
    return S_OK;
}

HRESULT CPreviewCtrl::NameOfPredefinedViewing(LONG viewingID, BSTR, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (currentViewings_ && viewings_.empty()) BuildPredefinedViewings();
    // Ids count from 0; one out of range gives a null string with S_OK.
    if (viewingID < 0 || static_cast<size_t>(viewingID) >= viewings_.size()) return S_OK;
    return ToBstr(viewings_[static_cast<size_t>(viewingID)].name, result);
}

HRESULT CPreviewCtrl::IsShowingShadows(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = Bool(showShadows_);
    return S_OK;
}

HRESULT CPreviewCtrl::IsShowingAmbientShadows(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = Bool(showAmbientShadows_);
    return S_OK;
}

HRESULT CPreviewCtrl::ReCalcShadows() {
    CalculateShadows(false);
    return S_OK;
}

HRESULT CPreviewCtrl::IsShowingReflections(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = Bool(showReflections_);
    return S_OK;
}

HRESULT CPreviewCtrl::PickIgnoreTranspByDefault(VARIANT_BOOL invert) {
    pickTransparentInverted_ = invert != 0;
    return S_OK;
}

} // namespace player
