/*
 * Keeps a tree of counted nodes, each joined to a data object that does the actual loading and
 * storing, and fills the levels of that tree as they are asked for. Searches walk the tree with an
 * explicit stack; a search by GUID first tries an index, and falls back to the walk when the index
 * can't prove its answer. Loading, adding, moving and deleting nodes must keep three things in
 * step: the child and object lists, the parent pointers, and the counts of folders that still have
 * something to load. Changes go to the stored data first, then to the lists and the index, and
 * last to the observers.
 */
#include "framework/hierarchy/hierarchy.h"

#include "api/wrappers/wrapper_helpers.h"
#include "framework/app/qf_winapp.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hierarchy {

namespace {

// Line `index` of a text split at line feeds (a carriage return before one is dropped); the
// whole text when it has fewer lines.
CString LineOf(const CString& text, int index, bool* found = nullptr) {
    int start = 0;
    for (int line = 0; line < index; ++line) {
        const int feed = text.Find('\n', start);
        if (feed < 0) {
            // Too few line feeds give an empty string, and `found` is what tells this from a line
            // that is really empty.
            if (found != nullptr) {
                *found = false;
            }
            return {};
        }
        start = feed + 1;
    }
    if (found != nullptr) {
        *found = true;
    }
    // For "ab\r\ncd", index 1 skips the feed at 3 and starts at 4, which gives "cd"; index 0 cuts
    // "ab\r" out and then drops the carriage return.
    const int feed = text.Find('\n', start);
    CString line = feed < 0 ? text.Mid(start) : text.Mid(start, feed - start);
    if (line.GetLength() > 0 && line.GetString()[line.GetLength() - 1] == '\r') {
        line = line.Left(line.GetLength() - 1);
    }
    return line;
}

// Each name is read and folded once: _mbsicoll inside the comparison would fold both names at
// every comparison. Its folded keys give the same order.
void SortByName(NodeList& list) {
    std::vector<std::pair<std::u32string, CRef<CHierNodeBase>>> keyed;
    keyed.reserve(list.size());
    for (auto& node : list) {
        const CString name = node->GetData()->GetName();
        keyed.emplace_back(MbsFoldedKey(reinterpret_cast<const unsigned char*>(name.GetString())),
                           std::move(node));
    }
    // Stable, so names that fold to the same key keep the order they had in the list.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        list[i] = std::move(keyed[i].second);
    }
}

// Depth-first walks take children in list order from a stack: pushed in reverse.
void PushChildrenReversed(CHierNodeBase* node, std::vector<CHierNodeBase*>& pending) {
    // Entries below `at` belong to folders still waiting and must keep their places. With X
    // pending and children A, B, C the stack becomes X, C, B, A, so A is taken next. Asking for
    // the children loads them if that has not happened yet.
    const size_t at = pending.size();
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        pending.push_back(it->Get());
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
}

bool Contains(const NodeList& list, const CHierNodeBase* node) {
    return std::any_of(list.begin(), list.end(),
                       [node](const CRef<CHierNodeBase>& held) { return held == node; });
}

} // namespace

// Compares bytes, so case counts, and the comparison ends at the first zero byte.
bool CStringEquals(const CString& a, const CString& b) {
    return std::strcmp(a.GetString(), b.GetString()) == 0;
}

// ---------------------------------------------------------------------------------------------
// CHierarchy

CHierarchy::CHierarchy(CHierNodeConstructorInterface* constructor) : constructor_(constructor) {}

CHierarchy::~CHierarchy() {
    if (root_) {
        // The tree leaves the index while the hierarchy is still whole. Node destructors then find
        // themselves not indexed and make no call back into an object that is being destroyed.
        Unindex(root_.Get());
    }
    root_.Reset();
    constructor_.Reset();
}

bool CHierarchy::AddObserver(CHierarchyObserverInterface* observer) {
    return CViewedObject::AddObserver(observer);
}

bool CHierarchy::RemoveObserver(CHierarchyObserverInterface* observer) {
    return CViewedObject::RemoveObserver(observer);
}

bool CHierarchy::EnsureRoot() {
    if (root_) {
        return true;
    }
    // Without a constructor or root data nothing is kept, so a later call tries again from the
    // start.
    CHierNodeInterface* data = constructor_ ? constructor_->CreateRootData() : nullptr;
    if (data == nullptr) {
        return false;
    }
    root_ = new CHierNodeBase(this, nullptr, data);
    // Has to come before the children load: AddChildNode enters a new node in the index only if
    // its parent is already there as a folder.
    Index(root_.Get(), CHierNodeBase::kIndexedFolder);
    root_->EnsureChildren();
    return static_cast<bool>(root_);
}

CHierarchy* CreateHierarchy(CHierNodeConstructorInterface* constructor) {
    if (constructor == nullptr) {
        return nullptr;
    }
    CHierarchy* hierarchy = nullptr;
    try {
        hierarchy = new CHierarchy(constructor);
        // Holds a count during the load, so that a reference taken and dropped meanwhile can't
        // bring the count back to zero and destroy the hierarchy.
        hierarchy->AddRef();
        if (!hierarchy->EnsureRoot()) {
            hierarchy->Release();
            return nullptr;
        }
    } catch (...) {
        // Also reached by the int that the CHierNodeBase constructor throws, so callers see a null
        // result and no exception.
        SafeRelease(hierarchy);
        return nullptr;
    }
    // The caller takes over the reference without a count of its own, as every object starts at 0.
    --hierarchy->refs_;
    return hierarchy;
}

// Creates the root when there is none yet, unlike FindNode, which then returns null.
CQDBDatabase* CHierarchy::GetDatabase() {
    return EnsureRoot() ? root_->GetData()->GetDatabase() : nullptr;
}

CHierNodeBase* CHierarchy::FindNode(LPCSTR text) {
    return root_ ? root_->GetData()->FindNode(root_.Get(), text) : nullptr;
}

// Depth-first search for the node whose own reference equals `reference` byte for byte; the start
// node is tested too. Levels are loaded as the walk reaches them.
CHierNodeBase* CHierarchy::FindByReference(CHierNodeBase* start, LPCSTR reference) {
    if (start == nullptr || reference == nullptr) {
        return nullptr;
    }
    // An explicit stack: damaged data must not exhaust the call stack.
    std::vector<CHierNodeBase*> pending{start};
    while (!pending.empty()) {
        CHierNodeBase* node = pending.back();
        pending.pop_back();
        CHierNodeInterface* data = node->GetData();
        CString own;
        if (data->GetReference(own) && std::strcmp(own.GetString(), reference) == 0) {
            return node;
        }
        // The data decides whether the reference can belong below this node. A no skips the whole
        // branch, and neither its objects nor its children get loaded.
        if (!data->IsReference(reference)) {
            continue;
        }
        // Children before objects, children in list order: pushed in reverse.
        NodeList objects;
        node->GetObjects(objects);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            pending.push_back(it->Get());
        }
        PushChildrenReversed(node, pending);
    }
    return nullptr;
}

// `path` lists keys from the deepest folder up to the topmost. With path C, B, A a start node of
// key A is at index 2 and gets position 0; its children must then have key B at position 1, and
// theirs key C at position 2. Nodes one level further down can match only as `wanted`.
CHierNodeBase* CHierarchy::FindByPath(CHierNodeBase* start, const NodeKey& wanted,
                                      const IqornVector<NodeKey>& path) {
    if (start == nullptr) {
        return nullptr;
    }
    const size_t length = path.Size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    struct Step {
        CHierNodeBase* node;
        size_t position;
    };
    std::vector<Step> pending{{start, kNone}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        NodeKey key;
        const bool hasKey = step.node->GetKey(key);
        // Tested before the path, so the wanted node need not be listed in the path itself.
        if (hasKey && key == wanted) {
            return step.node;
        }
        size_t position = step.position;
        // The walk has not met the path yet. A node without a key is passed through and its
        // children may still join the path at any entry; a node whose key is not in the path ends
        // its branch.
        if (position == kNone) {
            if (hasKey) {
                size_t index = 0;
                while (index < length && !(path.At(index) == key)) {
                    ++index;
                }
                if (index == length) {
                    continue;
                }
                position = length - index - 1;
            }
        } else {
            // Once on the path, each node must have exactly the key due at its depth. The range
            // test comes before the subtraction, which would wrap around for a position equal to
            // the length.
            if (!hasKey || position >= length || !(path.At(length - 1 - position) == key)) {
                continue;
            }
        }
        const size_t next = position == kNone ? kNone : position + 1;
        // Each level advances the position, so a walk with a position ends within the path's length.
        std::vector<CHierNodeBase*> children;
        for (auto it = step.node->GetChildrenBegin(); it != step.node->GetChildrenEnd(); ++it) {
            children.push_back(it->Get());
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            pending.push_back({*it, next});
        }
    }
    return nullptr;
}

// Returns the first node with the GUID in walk order, `start` included. With `foldersOnly` no
// objects are listed, so none are loaded for the search.
CHierNodeBase* CHierarchy::FindByGUID(CHierNodeBase* start, const GUID& guid, bool foldersOnly) {
    if (start == nullptr) {
        return nullptr;
    }
    bool answered = false;
    CHierNodeBase* indexed = FindIndexed(start, guid, foldersOnly, answered);
    if (answered) {
        return indexed;
    }
    std::vector<CHierNodeBase*> pending{start};
    while (!pending.empty()) {
        CHierNodeBase* node = pending.back();
        pending.pop_back();
        GUID own{};
        node->GetData()->GetGUID(own);
        if (own == guid) {
            return node;
        }
        // A folder's objects are compared before its children are walked, the opposite of the
        // order in FindByReference.
        if (!foldersOnly) {
            NodeList objects;
            node->GetObjects(objects);
            for (const auto& object : objects) {
                GUID objectGuid{};
                object->GetData()->GetGUID(objectGuid);
                if (objectGuid == guid) {
                    return object.Get();
                }
            }
        }
        PushChildrenReversed(node, pending);
    }
    return nullptr;
}

// The index answers only when the walk would load nothing (every indexed folder has its levels
// loaded) and exactly one indexed node below `start` has the GUID; otherwise the walk decides,
// which also keeps its order among several nodes of one GUID.
CHierNodeBase* CHierarchy::FindIndexed(CHierNodeBase* start, const GUID& guid, bool foldersOnly,
                                       bool& answered) {
    answered = false;
    // Parent chains and counts are kept up only for folders indexed in this hierarchy, so any
    // other start is left to the walk.
    if (indexBroken_ || start->hierarchy_ != this || start->indexed_ != CHierNodeBase::kIndexedFolder) {
        return nullptr;
    }
    CHierNodeBase* found = nullptr;
    auto it = byGUID_.find(guid);
    if (it != byGUID_.end()) {
        for (CHierNodeBase* candidate : it->second) {
            if (foldersOnly && candidate != start && candidate->indexed_ == CHierNodeBase::kIndexedObject) {
                continue;
            }
            // The index covers the whole tree, so climb the parents to see whether this candidate
            // lies at or below `start`.
            const CHierNodeBase* above = candidate;
            while (above != nullptr && above != start) {
                above = above->parent_;
            }
            if (above == nullptr) {
                continue;
            }
            // The GUID is read again because the data may have changed it without a call to
            // GUIDChanged. An outdated entry, like a second match, returns with `answered` still
            // false.
            GUID now{};
            candidate->GetData()->GetGUID(now);
            if (found != nullptr || !(now == guid)) {
                return nullptr;
            }
            found = candidate;
        }
    }
    // A missing GUID is proven only if nothing at or below `start` is left to load. For a found
    // node it is enough that the walk would get there without loading.
    answered =
        found != nullptr ? ReachedWithoutLoading(start, found, foldersOnly) : start->unloadedBelow_ == 0;
    return answered ? found : nullptr;
}

// Whether the walk from `start` reaches `found` before any level it would still load: every
// folder on the way has its objects listed, and the other children of each folder passed
// through are loaded all the way down.
bool CHierarchy::ReachedWithoutLoading(CHierNodeBase* start, CHierNodeBase* found, bool foldersOnly) {
    CHierNodeBase* branch = found;
    // The walk compares a folder's objects before entering its children, so for an object the
    // children of its own parent don't matter. This holds for the first step up only.
    bool objectEntry = found->indexed_ == CHierNodeBase::kIndexedObject;
    for (CHierNodeBase* node = found; node != start;) {
        CHierNodeBase* parent = node->parent_;
        // The last part rejects a parent that holds objects while hasObjects_ is false: GetObjects
        // would not hand those out, so the walk could not find them.
        if (!foldersOnly && !(parent->objectsApart_ && parent->objectsLoaded_ &&
                              (parent->hasObjects_ || parent->objects_.empty()))) {
            return false;
        }
        if (!objectEntry) {
            // Take the parent's own share and that of the branch already climbed from the parent's
            // count; what is left belongs to the other children. A count of 3 with the parent
            // itself incomplete and 2 in the branch leaves 0, so the siblings are complete.
            // Siblings after the branch are held to this as well, which at worst makes the walk
            // run.
            const uint32_t own = parent->LevelsLoaded() ? 0 : 1;
            if (!parent->childrenLoaded_ || parent->unloadedBelow_ - own - branch->unloadedBelow_ != 0) {
                return false;
            }
        }
        objectEntry = false;
        branch = parent;
        node = parent;
    }
    return true;
}

void CHierarchy::AddUnloaded(CHierNodeBase* from, int delta) {
    // Corrects `from` and the folders above it, and stops at the first node that is not an indexed
    // folder. A node must therefore be marked as indexed before its own count is added.
    for (CHierNodeBase* node = from; node != nullptr && node->indexed_ == CHierNodeBase::kIndexedFolder;
         node = node->parent_) {
        // The sum is taken in signed 64 bits so that a negative delta works: 5 with a delta of -2
        // gives 3.
        node->unloadedBelow_ = static_cast<uint32_t>(static_cast<int64_t>(node->unloadedBelow_) + delta);
    }
}

size_t CHierarchy::GUIDHash::operator()(const GUID& guid) const noexcept {
    uint64_t tail = 0;
    // Data4 is a byte array, so its eight bytes are copied into the integer and not read through a
    // cast pointer.
    std::memcpy(&tail, guid.Data4, sizeof tail);
    // Data1 fills the upper 32 bits, Data2 the next 16 and Data3 the lowest 16, so no bits
    // overlap. The factor applied to the tail is odd, which keeps different tails different after
    // the multiplication.
    const uint64_t head = (uint64_t{guid.Data1} << 32) | (uint64_t{guid.Data2} << 16) | guid.Data3;
    return std::hash<uint64_t>{}(head ^ (tail * 0x9E3779B97F4A7C15ull));
}

// Enters the node and everything listed below it. parent_ must already name the new parent,
// because the counts are added along that chain. A failure is not reported to the caller; it marks
// the index as broken, and searches then use the walk.
void CHierarchy::Index(CHierNodeBase* node, uint8_t entry) {
    if (indexBroken_) {
        return;
    }
    try {
        std::vector<std::pair<CHierNodeBase*, uint8_t>> pending{{node, entry}};
        while (!pending.empty()) {
            const auto [next, kind] = pending.back();
            pending.pop_back();
            if (next->indexed_ != CHierNodeBase::kNotIndexed) {
                // Listed twice: the walk no longer sees a tree.
                indexBroken_ = true;
                return;
            }
            GUID guid{};
            next->GetData()->GetGUID(guid);
            byGUID_[guid].push_back(next);
            next->indexed_ = kind;
            if (kind != CHierNodeBase::kIndexedFolder) {
                continue;
            }
            // indexed_ is already set here, as AddUnloaded would otherwise stop at once. The one
            // it adds lands on this folder and on the indexed folders above it.
            next->unloadedBelow_ = 0;
            if (!next->LevelsLoaded()) {
                AddUnloaded(next, 1);
            }
            const size_t listed = pending.size();
            for (const auto& child : next->children_) {
                pending.emplace_back(child.Get(), CHierNodeBase::kIndexedFolder);
            }
            // Objects not listed yet are left out here; GetObjects enters them when it loads them.
            if (next->objectsApart_ && next->objectsLoaded_) {
                for (const auto& object : next->objects_) {
                    pending.emplace_back(object.Get(), CHierNodeBase::kIndexedObject);
                }
            }
            for (size_t i = listed; i < pending.size(); ++i) {
                if (pending[i].first->parent_ != next) {
                    // Listed under another parent than its own: parent chains would mislead.
                    indexBroken_ = true;
                    return;
                }
            }
        }
    } catch (...) {
        indexBroken_ = true;
    }
}

// Takes the node and what is listed below it out of the index. Call it while parent_ still names
// the old parent, since the counts are corrected along that chain.
void CHierarchy::Unindex(CHierNodeBase* node) {
    if (node->indexed_ == CHierNodeBase::kIndexedFolder) {
        // The whole branch is taken off in one step: a node with a count of 4 lowers the folders
        // above it by 4. The counts inside the branch are simply set to zero below.
        AddUnloaded(node->parent_, -static_cast<int>(node->unloadedBelow_));
    }
    try {
        std::vector<CHierNodeBase*> pending{node};
        while (!pending.empty()) {
            CHierNodeBase* next = pending.back();
            pending.pop_back();
            // Objects held in a list that was never loaded have no entry, so there is nothing to
            // remove for them.
            if (next->indexed_ == CHierNodeBase::kNotIndexed) {
                continue;
            }
            const bool folder = next->indexed_ == CHierNodeBase::kIndexedFolder;
            next->indexed_ = CHierNodeBase::kNotIndexed;
            GUID guid{};
            next->GetData()->GetGUID(guid);
            Forget(next, guid);
            if (!folder) {
                continue;
            }
            next->unloadedBelow_ = 0;
            for (const auto& child : next->children_) {
                pending.push_back(child.Get());
            }
            for (const auto& object : next->objects_) {
                pending.push_back(object.Get());
            }
        }
    } catch (...) {
        indexBroken_ = true;
    }
}

void CHierarchy::Forget(CHierNodeBase* node, const GUID& guid) {
    auto erase = [&](decltype(byGUID_)::iterator it) {
        auto& nodes = it->second;
        auto at = std::find(nodes.begin(), nodes.end(), node);
        if (at == nodes.end()) {
            return false;
        }
        nodes.erase(at);
        // No empty lists stay behind under a GUID that no node has any more.
        if (nodes.empty()) {
            byGUID_.erase(it);
        }
        return true;
    };
    auto it = byGUID_.find(guid);
    if (it != byGUID_.end() && erase(it)) {
        return;
    }
    // Its GUID changed without word: look everywhere.
    for (auto any = byGUID_.begin(); any != byGUID_.end(); ++any) {
        if (erase(any)) {
            // The call may have erased the entry that `any` points to, so the loop must not
            // advance it.
            return;
        }
    }
}

// To be called after the data has its new GUID, with the previous one in `old`: the entry is
// looked up under `old` and made again under what the data reports now.
void CHierarchy::GUIDChanged(CHierNodeBase* node, const GUID& old) {
    if (node == nullptr || node->hierarchy_ != this || node->indexed_ == CHierNodeBase::kNotIndexed) {
        return;
    }
    Forget(node, old);
    // The old entry is already gone. If the new one can't be made, the node would be marked as
    // indexed without being found, so the index is given up.
    try {
        GUID now{};
        node->GetData()->GetGUID(now);
        byGUID_[now].push_back(node);
    } catch (...) {
        indexBroken_ = true;
    }
}

// Observers without a viewer link are passed over; false means that there is nobody to send a
// command for.
bool CHierarchy::CollectViewers(std::vector<CHierarchyViewerLink*>& viewers) {
    for (CHierarchyObserverInterface* observer : Observers())
        if (CHierarchyViewerLink* link = observer->GetViewerLink()) viewers.push_back(link);
    return !viewers.empty();
}

namespace {
// Offers the command to the folder's data, then to its loaded objects, then to its loaded
// children in list order; nothing that is not loaded yet is read for this.
bool OfferCommand(CHierNodeBase* folder, uint32_t command, CQFHierarchyViewer* viewer) {
    // The first taker ends the walk. The last argument is false here, and true when
    // BroadcastCommand makes the offer to a viewer's current node.
    if (folder->GetData()->HandleCommand(command, viewer, false)) return true;
    for (const CRef<CHierNodeBase>& object : folder->CachedObjects())
        if (object->GetData()->HandleCommand(command, viewer, false)) return true;
    if (!folder->ChildrenLoaded()) return false;
    // A copy: a handler may change the tree.
    const NodeList children = folder->CachedChildren();
    for (const CRef<CHierNodeBase>& child : children)
        if (OfferCommand(child.Get(), command, viewer)) return true;
    return false;
}
} // namespace

// Runs two rounds: first the current node of each viewer is asked, then the tree is walked from
// the root once per viewer. A command taken in the first round still goes through the second, so
// with two viewers it can be handled up to four times.
bool CHierarchy::BroadcastCommand(uint32_t command) {
    // The links are gathered before any handler runs, so the loops below don't iterate over the
    // observer list while handlers are at work.
    std::vector<CHierarchyViewerLink*> viewers;
    if (!CollectViewers(viewers)) return false;
    bool taken = false;
    for (CHierarchyViewerLink* link : viewers) {
        CHierNodeBase* current = link->GetCurrentNode();
        if (current && current->GetData()->HandleCommand(command, link->GetViewer(), true)) {
            link->ClearCurrentNode();
            taken = true;
        }
    }
    // A counted reference keeps the root alive while handlers change the tree.
    const CRef<CHierNodeBase> root(root_.Get());
    if (!root) return taken;
    for (CHierarchyViewerLink* link : viewers)
        if (OfferCommand(root.Get(), command, link->GetViewer())) taken = true;
    return taken;
}

void CHierarchy::NotifyAdded(CHierNodeBase* node) {
    for (CHierarchyObserverInterface* observer : Observers()) {
        observer->OnNodeAdded(node);
    }
}

void CHierarchy::NotifyMoved(CHierNodeBase* node, CHierNodeBase* oldParent, CHierNodeBase* newParent) {
    for (CHierarchyObserverInterface* observer : Observers()) {
        observer->OnNodeMoved(node, oldParent, newParent);
    }
}

void CHierarchy::NotifyRemoved(CHierNodeBase* node, CHierNodeBase* parent) {
    for (CHierarchyObserverInterface* observer : Observers()) {
        observer->OnNodeRemoved(node, parent);
    }
}

// ---------------------------------------------------------------------------------------------
// CHierNodeBase

CHierNodeBase::CHierNodeBase(CHierarchy* hierarchy, CHierNodeBase* parent, CHierNodeInterface* data)
    : hierarchy_(hierarchy), parent_(parent) {
    // A node without hierarchy or data can't exist, which is why the other methods use both
    // without a test.
    if (hierarchy == nullptr || data == nullptr) {
        throw 0;
    }
    data_ = data;
    data_->AddView(this);
    // An object whose parent has already listed its objects adds itself to that list. While
    // LoadObjects fills the list objectsLoaded_ is still false, so nodes built there are not
    // listed a second time from here. Folders are listed by AddChildNode instead.
    if (parent_ != nullptr && data_->IsObject() && parent_->objectsApart_ && parent_->objectsLoaded_) {
        const bool wereLoaded = parent_->LevelsLoaded();
        parent_->objects_.emplace_back(this);
        parent_->hasObjects_ = true;
        parent_->LevelsChanged(wereLoaded);
        if (parent_->indexed_ == kIndexedFolder) {
            hierarchy_->Index(this, kIndexedObject);
        }
    }
}

CHierNodeBase::~CHierNodeBase() {
    // Must come first: leaving the index needs the GUID from data_ and both lists, which are
    // released further down.
    if (indexed_ != kNotIndexed) {
        hierarchy_->Unindex(this);
    }
    // An exception that left the destructor would end the program.
    try {
        data_->RemoveView(this);
    } catch (...) {
    }
    objects_.clear();
    children_.clear();
    data_.Reset();
}

bool CHierNodeBase::SortsChildren() {
    CHierNodeConstructorInterface* constructor = hierarchy_->GetConstructor();
    return constructor != nullptr && constructor->SortsChildren();
}

// Callers read LevelsLoaded() before a change and pass it in afterwards. The counts move by one
// only if the state really flipped: up when something became unloaded, down when the last level
// was loaded.
void CHierNodeBase::LevelsChanged(bool wereLoaded) {
    if (indexed_ == kIndexedFolder && wereLoaded != LevelsLoaded()) {
        CHierarchy::AddUnloaded(this, wereLoaded ? 1 : -1);
    }
}

void CHierNodeBase::EnsureChildren() {
    if (childrenLoaded_) {
        return;
    }
    const bool wereLoaded = LevelsLoaded();
    // Set before the load, so that a request for the children made from inside LoadChildren
    // returns at once and does not start the load again.
    childrenLoaded_ = true;
    LevelsChanged(wereLoaded);
    data_->LoadChildren(this, hierarchy_->GetConstructor());
    if (SortsChildren()) {
        SortByName(children_);
    }
}

size_t CHierNodeBase::GetChildCount() {
    EnsureChildren();
    return children_.size();
}

CHierNodeBase* CHierNodeBase::GetFirstChild() {
    EnsureChildren();
    return children_.empty() ? nullptr : children_.front().Get();
}

// Loads the children on first use. The iterators don't outlast a change to the list, so code that
// may add or remove children while looping needs a copy.
NodeList::const_iterator CHierNodeBase::GetChildrenBegin() {
    EnsureChildren();
    return children_.cbegin();
}

NodeList::const_iterator CHierNodeBase::GetChildrenEnd() {
    EnsureChildren();
    return children_.cend();
}

// Loads nothing. Before the load the data gives an estimate, so a yes can turn into a no once the
// children are known.
bool CHierNodeBase::HasChildren() {
    return childrenLoaded_ ? !children_.empty() : data_->MayHaveChildren();
}

// Appends to `out` and keeps what is already there. If objects are not kept apart the data lists
// them anew at each call; otherwise they are loaded once and served from objects_.
bool CHierNodeBase::GetObjects(NodeList& out) {
    if (!objectsApart_) {
        return data_->LoadObjects(this, out);
    }
    if (!objectsLoaded_) {
        const bool wereLoaded = LevelsLoaded();
        // MoveTo may have put an object here before the list was loaded; LoadObjects has to start
        // from an empty list.
        objects_.clear();
        hasObjects_ = data_->LoadObjects(this, objects_);
        objectsLoaded_ = true;
        LevelsChanged(wereLoaded);
        if (indexed_ == kIndexedFolder) {
            for (const auto& object : objects_) {
                if (object->parent_ != this) {
                    hierarchy_->indexBroken_ = true; // parent chains would mislead
                }
                hierarchy_->Index(object.Get(), kIndexedObject);
            }
        }
    }
    if (hasObjects_) {
        out.insert(out.end(), objects_.begin(), objects_.end());
        // Sorts all of `out`, including entries from earlier calls with the same list, as
        // CollectObjects makes them. objects_ itself keeps its own order.
        if (SortsChildren()) {
            SortByName(out);
        }
    }
    return hasObjects_;
}

size_t CHierNodeBase::GetObjectCount() {
    NodeList objects;
    return GetObjects(objects) ? objects.size() : 0;
}

void CHierNodeBase::CollectObjects(NodeList& out) {
    std::vector<CHierNodeBase*> pending{this};
    while (!pending.empty()) {
        CHierNodeBase* node = pending.back();
        pending.pop_back();
        node->GetObjects(out);
        // Children that are not loaded are left out, though the objects of each visited folder do
        // get loaded. FindFirstObject, in contrast, loads children as it goes.
        if (node->childrenLoaded_) {
            for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) {
                pending.push_back(it->Get());
            }
        }
    }
}

CHierNodeBase* CHierNodeBase::FindFirstObject() {
    std::vector<CHierNodeBase*> pending{this};
    while (!pending.empty()) {
        CHierNodeBase* node = pending.back();
        pending.pop_back();
        NodeList objects;
        if (node->GetObjects(objects) && !objects.empty()) {
            return objects.front().Get();
        }
        PushChildrenReversed(node, pending);
    }
    return nullptr;
}

// The child list owns the new node; the returned pointer adds no count. Observers are not told
// here, so loading a level stays silent, while CreateFolder announces its result.
CHierNodeBase* CHierNodeBase::AddChildNode(CHierNodeInterface* data) {
    auto* node = new CHierNodeBase(hierarchy_, this, data);
    children_.emplace_back(node);
    if (indexed_ == kIndexedFolder) {
        hierarchy_->Index(node, kIndexedFolder);
    }
    return node;
}

// The data creates the folder and its node; this method only announces it. A null result means
// that nothing was added and no observer hears of it.
CHierNodeBase* CHierNodeBase::CreateFolder(LPCSTR name, Gdiplus::Bitmap* image) {
    CHierNodeBase* node = data_->CreateFolder(this, name, image);
    if (node != nullptr) {
        hierarchy_->NotifyAdded(node);
    }
    return node;
}

CHierNodeBase* CHierNodeBase::CreateObject(LPCSTR name, LPCSTR text, Gdiplus::Bitmap* preview,
                                           const GUID* guid, const uint8_t* data, uint32_t size,
                                           bool notify) {
    CHierNodeBase* node = data_->CreateObject(this, name, text, preview, guid, data, size);
    // With `notify` false the caller gets the node without any announcement to the observers.
    if (node != nullptr && notify) {
        hierarchy_->NotifyAdded(node);
    }
    return node;
}

CHierNodeBase* CHierNodeBase::CreateObjectFromModel(CModelSourceInterface* source, bool storeModel,
                                                    uint32_t previewOptions) {
    CHierNodeBase* node = data_->CreateObjectFromModel(this, source, storeModel, previewOptions);
    if (node != nullptr) {
        hierarchy_->NotifyAdded(node);
    }
    return node;
}

CHierNodeBase* CHierNodeBase::Duplicate(LPCSTR nameFormat, CHierNodeBase* targetParent) {
    CHierNodeBase* node = data_->Duplicate(this, nameFormat, targetParent);
    if (node != nullptr) {
        hierarchy_->NotifyAdded(node);
    }
    return node;
}

void CHierNodeBase::RemoveFrom(NodeList& list, const CHierNodeBase* node) {
    auto it = std::find_if(list.begin(), list.end(),
                           [node](const CRef<CHierNodeBase>& held) { return held == node; });
    if (it != list.end()) {
        list.erase(it);
    }
}

bool CHierNodeBase::MoveTo(CHierNodeBase* newParent, bool moveStored) {
    // The root has no parent and can't be moved.
    if (newParent == nullptr || parent_ == nullptr || newParent == this) {
        return false;
    }
    if (newParent == parent_) {
        return true;
    }
    // If this node turns up above the new parent, the move would hang it below itself and cut the
    // branch off as a ring.
    for (CHierNodeBase* above = newParent->parent_; above != nullptr; above = above->parent_) {
        if (above == this) {
            return false;
        }
    }
    CHierNodeBase* oldParent = parent_;
    // The stored data goes first: if it refuses, lists, index and parent pointers are still
    // untouched.
    if (!data_->MoveStored(moveStored, oldParent->data_.Get(), newParent->data_.Get())) {
        return false;
    }
    // The old parent's list may hold the last count, so removing the node there could destroy it
    // in the middle of the move.
    CRef<CHierNodeBase> hold(this);
    // Has to happen before parent_ changes, because the unloaded counts are taken off the old
    // parent's chain.
    hierarchy_->Unindex(this);
    const bool oldWereLoaded = oldParent->LevelsLoaded();
    RemoveFrom(oldParent->children_, this);
    if (oldParent->objectsApart_) {
        RemoveFrom(oldParent->objects_, this);
    }
    oldParent->LevelsChanged(oldWereLoaded);
    parent_ = newParent;
    const bool newWereLoaded = newParent->LevelsLoaded();
    uint8_t entry = kNotIndexed;
    if (data_->IsObject()) {
        if (newParent->objectsApart_ && !Contains(newParent->objects_, this)) {
            newParent->objects_.emplace_back(this);
            // A listed parent that had no objects must now answer that it has one.
            newParent->hasObjects_ = newParent->hasObjects_ || newParent->objectsLoaded_;
            // An object put into a list that is not loaded stays out of the index, as GetObjects
            // enters the whole list later and a second entry would break the index.
            entry = newParent->objectsLoaded_ ? kIndexedObject : kNotIndexed;
        }
    } else if (newParent->childrenLoaded_ && !Contains(newParent->children_, this)) {
        // Appended at the end without sorting again. A parent whose children are not loaded gets
        // no entry, since it will read them when first asked.
        newParent->children_.emplace_back(this);
        entry = kIndexedFolder;
    }
    newParent->LevelsChanged(newWereLoaded);
    if (entry != kNotIndexed && newParent->indexed_ == kIndexedFolder) {
        hierarchy_->Index(this, entry);
    }
    // Sent last, so that observers which look at the tree find the node in its new place.
    hierarchy_->NotifyMoved(this, oldParent, newParent);
    return true;
}

bool CHierNodeBase::Delete(bool deleteStored) {
    // Keeps the node alive through its removal from the parent's lists and until the observers
    // have been told.
    CRef<CHierNodeBase> hold(this);
    CHierNodeBase* parent = parent_;
    if (!data_->DeleteStored(deleteStored, parent != nullptr ? parent->data_.Get() : nullptr)) {
        return false;
    }
    // A root is in no list of a parent, so for it only the stored data and the observers are
    // involved.
    if (parent != nullptr) {
        hierarchy_->Unindex(this);
        const bool wereLoaded = parent->LevelsLoaded();
        RemoveFrom(parent->children_, this);
        if (parent->objectsApart_) {
            RemoveFrom(parent->objects_, this);
        }
        parent->LevelsChanged(wereLoaded);
    }
    hierarchy_->NotifyRemoved(this, parent);
    return true;
}

// Zero means that a node sets no value of its own, so the nearest non-zero value upwards wins.
// With 0 here, 7 at the parent and 3 at the root the result is 7.
int32_t CHierNodeBase::GetInheritedContext() {
    for (CHierNodeBase* node = this; node != nullptr; node = node->parent_) {
        const int32_t value = node->data_->GetContext();
        if (value != 0) {
            return value;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// CHierNodeImpl

CHierNodeImpl::CHierNodeImpl(LPCSTR nameText, LPCSTR secondText, bool isObject) : isObject_(isObject) {
    const CString name(nameText != nullptr ? nameText : "");
    const CString second(secondText != nullptr ? secondText : "");
    name_ = LineOf(name, 0);
    // Equal texts are taken as one text with two lines: "Box\nA part" for both gives the name
    // "Box" and the text "A part", and "Box" alone gives "Box" for both. Different texts each
    // supply their first line.
    if (CStringEquals(name, second)) {
        bool hasSecond = false;
        const CString line = LineOf(second, 1, &hasSecond);
        text_ = hasSecond ? line : name_;
    } else {
        text_ = LineOf(second, 0);
    }
}

CHierNodeImpl::~CHierNodeImpl() {
    DropThumbnail();
}

// Hands the search back to the hierarchy, so CHierarchy::FindNode ends up in FindByReference,
// starting at the root.
CHierNodeBase* CHierNodeImpl::FindNode(CHierNodeBase* node, LPCSTR text) {
    return node != nullptr ? node->GetHierarchy()->FindByReference(node, text) : nullptr;
}

// The false result marks the node as having no key; the value written to `key` is not meant for
// comparison, and FindByPath passes such a node through until it has joined the path.
bool CHierNodeImpl::GetKey(NodeKey& key) {
    key = NodeKey{0, 0, 1};
    return false;
}

Gdiplus::Image* CHierNodeImpl::GetImage() {
    if (resourceId_ == 0) {
        return nullptr;
    }
    CQFWinApp* app = GetQFApp();
    return app != nullptr ? app->LoadImageResource(resourceId_) : nullptr;
}

// Deletes the image and clears the caller's pointer, so a second call with the same pointer does
// nothing.
void CHierNodeImpl::ReleaseImage(Gdiplus::Image** image) {
    if (image != nullptr) {
        delete *image;
        *image = nullptr;
    }
}

// Takes over the bitmap in any case: it is deleted and the caller's pointer cleared even though
// the result is false.
bool CHierNodeImpl::SetPreview(Gdiplus::Bitmap** preview) {
    if (preview != nullptr) {
        delete *preview;
        *preview = nullptr;
    }
    return false;
}

void CHierNodeImpl::SetResourceID(uint32_t id) {
    resourceId_ = id;
    // An id of zero turns the image off but leaves name and text as they are.
    if (id != 0) {
        const CString text(::LoadResourceString(static_cast<int>(id)).c_str());
        name_ = text;
        text_ = text;
    }
}

void CHierNodeImpl::SetContext(int32_t value, bool alsoSecond) {
    context_ = value;
    if (alsoSecond) {
        secondContext_ = value;
    }
}

void CHierNodeImpl::DropThumbnail() {
    delete thumbnail_;
    thumbnail_ = nullptr;
    thumbnailEdge_ = 0;
}

// Keeps one thumbnail, for the edge asked for last. The node owns it, so the caller must not
// delete it, and the pointer ends with the next request for another edge or with the node's data.
Gdiplus::Image* CHierNodeImpl::GetThumbnail(uint32_t edge) {
    if (thumbnail_ != nullptr && thumbnailEdge_ == edge) {
        return thumbnail_;
    }
    DropThumbnail();
    Gdiplus::Image* image = GetImage();
    if (image == nullptr) {
        return nullptr;
    }
    thumbnail_ = image->GetThumbnailImage(edge, edge);
    // The edge is recorded only for a thumbnail that was really made, so a failed attempt is
    // repeated at the next call.
    if (thumbnail_ != nullptr) {
        thumbnailEdge_ = edge;
    }
    ReleaseImage(&image);
    return thumbnail_;
}

// A node is listed once at most, because its destructor makes a single RemoveView call and that
// takes out a single entry.
bool CHierNodeImpl::AddView(CHierNodeBase* node) {
    if (node == nullptr || std::find(views_.begin(), views_.end(), node) != views_.end()) {
        return false;
    }
    views_.push_back(node);
    return true;
}

bool CHierNodeImpl::RemoveView(CHierNodeBase* node) {
    auto it = std::find(views_.begin(), views_.end(), node);
    if (node == nullptr || it == views_.end()) {
        return false;
    }
    views_.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CHierNodeConstrImpl

} // namespace hierarchy
