#include "plugin/TviaMetaApi/metaread/metaref.h"

#include "platform/win32/text.h"
#include "plugin/TviaCore/thread_slots.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using meta_detail::firstChild;
using meta_detail::nextSibling;
using meta_detail::parentOf;
using meta_detail::skipSubtree;

namespace {

constexpr char16_t kRefTag[] = u"MOREF";
constexpr char16_t kRefTargetKey16[] = u"REFTRGPTR";

uint64_t Identity(metaTreeApi* api, metaTreePtrT node) {
    uint64_t id = 0;
    if (node) api->nodeIdentity(node, &id);
    return id;
}

void PutLittleEndian(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

// ---------------------------------------------------------------------------------------------------
// The per-thread state of references: the root of the pass chain and its index of pre-order positions.

struct RefIndex {
    metaTreePtrT root = nullptr;
    std::vector<metaTreePtrT> list;   // the tree in pre-order, with the root's following siblings
    std::vector<int32_t> byHandle;    // list positions sorted by handle
    std::vector<int32_t> byIdentity;  // positions of nodes with an identity, sorted by it
    std::vector<uint64_t> identities; // the identity of each list position
    std::vector<int32_t> depths;      // levels below the root's level
    std::vector<int32_t> parents;     // the parent's list position, -1 on the root's level
    std::vector<int32_t> ends;        // one past the last list position of the node's subtree
    int64_t rootDepth = 0;            // the root's ancestors in the store
    int64_t stamp = -1;               // -1: not built

    void setRoot(metaTreePtrT r) {
        root = r;
        list.clear();
        byHandle.clear();
        byIdentity.clear();
        identities.clear();
        depths.clear();
        parents.clear();
        ends.clear();
        rootDepth = 0;
        stamp = -1;
    }

    void refresh(bool force) {
        metaTreeApi* api = root ? getMetaTreeApi() : nullptr;
        if (!api) return;
        uint32_t now = 0;
        api->changeStamp(&now);
        if (stamp != -1 && (!force || stamp == now)) return;
        list.clear();
        depths.clear();
        parents.clear();
        ends.clear();
        // Pre-order from the root, on to the root's following siblings, never above the root's level.
        std::vector<int32_t> open; // the list positions of the current path
        for (metaTreePtrT n = root; n;) {
            const auto position = static_cast<int32_t>(list.size());
            list.push_back(n);
            depths.push_back(static_cast<int32_t>(open.size()));
            parents.push_back(open.empty() ? -1 : open.back());
            ends.push_back(position + 1);
            if (metaTreePtrT c = firstChild(api, n)) {
                open.push_back(position);
                n = c;
                continue;
            }
            for (;;) {
                if (open.empty()) {
                    n = nextSibling(api, n);
                    break;
                }
                if (metaTreePtrT next = nextSibling(api, n)) {
                    n = next;
                    break;
                }
                ends[static_cast<size_t>(open.back())] = static_cast<int32_t>(list.size());
                open.pop_back();
                n = parentOf(api, n);
            }
        }
        rootDepth = 0;
        for (metaTreePtrT p = parentOf(api, root); p; p = parentOf(api, p))
            ++rootDepth;
        const auto count = static_cast<int32_t>(list.size());
        identities.resize(list.size());
        byHandle.resize(list.size());
        byIdentity.clear();
        for (int32_t i = 0; i < count; ++i) {
            byHandle[static_cast<size_t>(i)] = i;
            identities[static_cast<size_t>(i)] = Identity(api, list[static_cast<size_t>(i)]);
            if (identities[static_cast<size_t>(i)] != 0) byIdentity.push_back(i);
        }
        std::sort(byHandle.begin(), byHandle.end(),
                  [&](int32_t a, int32_t b) { return std::less<metaTreePtrT>()(list[a], list[b]); });
        std::sort(byIdentity.begin(), byIdentity.end(),
                  [&](int32_t a, int32_t b) { return identities[a] < identities[b]; });
        stamp = now;
    }

    // The list position from 0; -1 for a node that is not in the list.
    int32_t indexOf(metaTreePtrT node) {
        refresh(false);
        if (!node) return -1;
        const auto it =
            std::lower_bound(byHandle.begin(), byHandle.end(), node, [&](int32_t i, metaTreePtrT n) {
                return std::less<metaTreePtrT>()(list[static_cast<size_t>(i)], n);
            });
        return it != byHandle.end() && list[static_cast<size_t>(*it)] == node ? *it : -1;
    }

    // From 1; 0 for a node that is not in the list.
    int32_t positionOf(metaTreePtrT node) { return indexOf(node) + 1; }

    // The position of the node that the identity search from start within [lo, hi] finds, without
    // walking the tree: the store's identities are unique, so the search can only find the one node
    // with that identity, and it does when that node lies in the part of the tree the search covers.
    // Climbing k levels to the ancestor a, the search has covered a's subtree and the subtrees of a's
    // following siblings, which is one range of the pre-order list; it goes down hi levels at most.
    // 0 when the search would find nothing or a node outside the list.
    int32_t positionOfTarget(metaTreePtrT start, uint64_t id, int32_t lo, int32_t hi) {
        refresh(false);
        if (!id || lo > 0 || hi < 0) return 0;
        const int32_t s = indexOf(start);
        if (s < 0) return positionOf(meta_detail::findIdentity(start, id, lo, hi));
        const auto found = std::lower_bound(byIdentity.begin(), byIdentity.end(), id,
                                            [&](int32_t i, uint64_t v) { return identities[i] < v; });
        if (found == byIdentity.end() || identities[static_cast<size_t>(*found)] != id) return 0;
        const int32_t t = *found;
        const int64_t startDepth = depths[static_cast<size_t>(s)];
        if (depths[static_cast<size_t>(t)] - startDepth > hi) return 0;
        const int64_t climb = std::min(rootDepth + startDepth, -static_cast<int64_t>(lo));
        // Above the root's level the covered part holds the whole list.
        if (climb > startDepth) return t + 1;
        int32_t a = s;
        for (int64_t k = 0; k < climb; ++k)
            a = parents[static_cast<size_t>(a)];
        const int32_t p = parents[static_cast<size_t>(a)];
        const int32_t end = p < 0 ? static_cast<int32_t>(list.size()) : ends[static_cast<size_t>(p)];
        return t >= a && t < end ? t + 1 : 0;
    }

    // The identity the node at the position had when the index was built (0 for none). The load
    // pass asks for this, not for the node: earlier load hooks have rewritten the target data of
    // other references, and a position (outside data) may name a node that is gone since.
    uint64_t identityAt(int32_t position) {
        refresh(false);
        if (position < 1 || static_cast<size_t>(position) > identities.size()) return 0;
        return identities[static_cast<size_t>(position - 1)];
    }
};

// Two slots, allocated on first use and freed with the library; a thread's cells go with the thread.
struct RefSlots {
    int32_t root;
    int32_t index;
    RefSlots()
        : root(threadSlotAlloc([](void* cell) { delete static_cast<metaTreePtrT*>(cell); })),
          index(threadSlotAlloc([](void* cell) { delete static_cast<RefIndex*>(cell); })) {}
    ~RefSlots() {
        threadSlotFree(index);
        threadSlotFree(root);
    }
};

RefSlots& Slots() {
    static RefSlots slots;
    return slots;
}

metaTreePtrT& CurrentRoot() {
    void*& cell = threadSlotGet(Slots().root);
    if (!cell) cell = new metaTreePtrT(nullptr);
    return *static_cast<metaTreePtrT*>(cell);
}

RefIndex& CurrentIndex() {
    void*& cell = threadSlotGet(Slots().index);
    if (!cell) cell = new RefIndex;
    return *static_cast<RefIndex*>(cell);
}

// The index of the tree that the pass chain works on, built once per root.
RefIndex& IndexFor(metaTreePtrT root) {
    metaTreePtrT& current = CurrentRoot();
    RefIndex& index = CurrentIndex();
    if (root != current) {
        index.setRoot(root);
        current = root;
    }
    return index;
}

// The first `bytes` bytes of the reference's target data, least significant first; 0 when the data
// is missing or longer.
uint64_t StoredValue(const metaObjectRefC& ref, int bytes) {
    metaTreePtrT ptr = ref.findChild(kRefTargetKey);
    if (!ptr) return 0;
    uint8_t buffer[8] = {};
    if (mRefTargetPtrC(ptr, 0).getData(buffer, bytes) < 0) return 0;
    return GetLittleEndian(buffer, bytes);
}

void StoreValue(metaTreePtrT member, uint64_t value, int bytes) {
    uint8_t buffer[8] = {};
    PutLittleEndian(buffer, value, bytes);
    mRefTargetPtrC(member, 0).setData(buffer, bytes, 0);
}

// True when member (a reference's target data) is what setData writes: CODE, SIZE and DATA, in that
// order, each holding one value; the three value nodes go to values.
bool IsFullTargetData(metaTreeApi* api, metaTreePtrT member, metaTreePtrT (&values)[3]) {
    metaTreePtrT c = member ? firstChild(api, member) : nullptr;
    int k = 0;
    for (const char16_t* key : {u"CODE", u"SIZE", u"DATA"}) {
        if (!c || !meta_detail::isNamedKey(api, c, key)) return false;
        metaTreePtrT value = firstChild(api, c);
        std::u16string_view name;
        if (!value || nextSibling(api, value) || firstChild(api, value) ||
            meta_detail::nameOf(api, value, &name))
            return false;
        values[k++] = value;
        c = nextSibling(api, c);
    }
    return c == nullptr;
}

// The written form of a reference, the copy that stands for it: the position goes into its target
// data in place when that has the full form (the same nodes setData would make), else by setData.
void StorePosition(metaTreeApi* api, metaTreePtrT copy, int32_t position) {
    metaObjectRefC written(copy, 0);
    metaTreePtrT values[3] = {};
    if (!IsFullTargetData(api, written.findChild(kRefTargetKey), values)) {
        StoreValue(written.getChild(kRefTargetKey), static_cast<uint32_t>(position), 4);
        return;
    }
    uint8_t bytes[4] = {};
    PutLittleEndian(bytes, static_cast<uint32_t>(position), 4);
    const std::u16string text = meta_detail::encodeBinData(bytes, 4);
    api->setNodeInt(values[0], 0);
    api->setNodeInt(values[1], 4);
    api->setNodeString(values[2], text.data(), static_cast<int32_t>(text.size()));
}

// The references below ref's node (not inside the target data of a reference), each with its node in
// copy, which is a copySingle of ref's node: the two subtrees have the same shape.
std::vector<std::pair<metaTreePtrT, metaTreePtrT>> NestedReferences(metaTreeApi* api, metaTreePtrT held,
                                                                    metaTreePtrT copy) {
    std::vector<std::pair<metaTreePtrT, metaTreePtrT>> found;
    std::vector<std::pair<metaTreePtrT, metaTreePtrT>> pending{{held, copy}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const bool isRef = meta_detail::isNamedKey(api, a, kRefTag);
        if (isRef && a != held) found.emplace_back(a, b);
        for (metaTreePtrT ca = firstChild(api, a), cb = firstChild(api, b); ca && cb;
             ca = nextSibling(api, ca), cb = nextSibling(api, cb))
            if (!isRef || !meta_detail::isNamedKey(api, ca, kRefTargetKey16)) pending.emplace_back(ca, cb);
    }
    return found;
}

// The chain from start at depth, each node's subtree searched before the next sibling.
metaTreePtrT SearchChain(metaTreeApi* api, metaTreePtrT start, int32_t depth, metaTreePtrT leaveOut,
                         int32_t lo, int32_t hi, uint64_t id) {
    if (depth < lo || depth > hi) return nullptr;
    for (metaTreePtrT d = start; d; d = nextSibling(api, d)) {
        if (Identity(api, d) == id) return d;
        metaTreePtrT c = firstChild(api, d);
        if (c && c != leaveOut)
            if (metaTreePtrT hit = SearchChain(api, c, depth + 1, d, lo, hi, id)) return hit;
    }
    return nullptr;
}

} // namespace

metaTreePtrT meta_detail::findIdentity(metaTreePtrT start, uint64_t id, int32_t lo, int32_t hi) {
    metaTreeApi* api = start && id ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    // Widening outwards: the start's chain and subtrees, then from its parent (leaving out the part
    // already searched), and so on up to the root or the window's edge.
    if (lo > 0 || hi < 0) return nullptr;
    // The store's identities are unique, so the order of the search does not change what it finds.
    // The ancestors within the window come first: a reference to its own part or document is the
    // common case, and the widening search would walk every following sibling before it climbs.
    int32_t level = 0;
    for (metaTreePtrT a = start; a && level >= lo; a = parentOf(api, a), --level)
        if (Identity(api, a) == id) return a;
    metaTreePtrT leaveOut = nullptr;
    int32_t depth = 0;
    for (metaTreePtrT s = start; s;) {
        if (depth < lo || depth > hi) return nullptr;
        if (metaTreePtrT hit = SearchChain(api, s, depth, leaveOut, lo, hi, id)) return hit;
        metaTreePtrT p = parentOf(api, s);
        if (!p || p == leaveOut) return nullptr;
        leaveOut = s;
        s = p;
        --depth;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// References.

mRefTargetPtrC metaObjectRefC::getTargetPtr() const {
    return mRefTargetPtrC(getChild(kRefTargetKey), 0);
}

metaTreePtrT metaObjectRefC::getTarget() const {
    return getTarget(kRefSearchWindow, kRefSearchWindow);
}

metaTreePtrT metaObjectRefC::getTarget(int32_t below, int32_t above) const {
    if (!getNode()) return nullptr;
    const uint64_t id = StoredValue(*this, 8);
    const int32_t lo = below == INT32_MIN ? INT32_MIN : -std::abs(below);
    return meta_detail::findIdentity(getNode(), id, lo, above);
}

void metaObjectRefC::setTarget(metaTreePtrT node) {
    if (!getNode()) return;
    metaTreeApi* api = getMetaTreeApi();
    StoreValue(getChild(kRefTargetKey), api ? Identity(api, node) : 0, 8);
}

int32_t metaObjectRefC::getStoredPosition() const {
    return static_cast<int32_t>(static_cast<uint32_t>(StoredValue(*this, 4)));
}

void metaObjectRefC::setStoredPosition(int32_t position) {
    if (getNode()) StoreValue(getChild(kRefTargetKey), static_cast<uint32_t>(position), 4);
}

int32_t metaObjectRefC::beginPass(metaTreePtrT) {
    CurrentRoot() = nullptr;
    return 1;
}

int32_t metaObjectRefC::beginSave(metaTreePtrT root) {
    // Positions are counted in this tree, and the written copy's target data is always the full
    // CODE, SIZE, DATA form: a reference that holds another form (none, an empty member, extra
    // nodes) takes the full one now, so that every node keeps its position in the written copy.
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    metaTreePtrT values[3] = {};
    if (api && !IsFullTargetData(api, findChild(kRefTargetKey), values))
        StoreValue(getChild(kRefTargetKey), StoredValue(*this, 8), 8);
    return beginPass(root);
}
int32_t metaObjectRefC::beginLoad(metaTreePtrT root) {
    return beginPass(root);
}

int32_t metaObjectRefC::load(metaTreePtrT root) {
    if (!getNode()) return 1;
    RefIndex& index = IndexFor(root);
    StoreValue(getChild(kRefTargetKey), index.identityAt(getStoredPosition()), 8);
    return 1;
}

metaTreePtrT metaObjectRefC::save(metaTreePtrT root) {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    RefIndex& index = IndexFor(root);
    metaTreePtrT copy = copyNode(1);
    if (!copy) return nullptr;
    // The copy stands for the whole subtree, so references inside it get their positions here.
    auto written = NestedReferences(api, getNode(), copy);
    written.emplace_back(getNode(), copy);
    for (const auto& [held, out] : written) {
        const int32_t position = index.positionOfTarget(held, StoredValue(metaObjectRefC(held, 0), 8),
                                                        -kRefSearchWindow, kRefSearchWindow);
        StorePosition(api, out, position);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------------
// Checksums.

std::u16string meta_detail::crcText(metaTreePtrT node) {
    std::u16string text;
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return text;
    const int32_t customClass = metaObjectCustomStorageC::classNumber();
    metaObjectInterfaceHlpGlbC* registry = metaObjectInterfaceHlpGlbC::instance();
    size_t depth = 0;
    for (metaTreePtrT n = node; n;) {
        bool descend = true;
        std::u16string_view name;
        if (nameOf(api, n, &name) && registry->findInterface(customClass, name)) {
            descend = false; // other references and checksums do not enter the sum
        } else if (isNumber(api, n)) {
            // Numbers enter only as a placeholder.
            text.append(u"VAL");
        } else {
            api->appendOwnText(n, &text);
        }
        metaTreePtrT c = descend ? firstChild(api, n) : nullptr;
        if (c) {
            n = c;
            ++depth;
            continue;
        }
        n = skipSubtree(api, n, depth, true);
    }
    return text;
}

int32_t meta_detail::crcOfText(std::u16string_view text) {
    // The bytes a text file of the tree holds: an unpaired surrogate counts as U+FFFD. (The wide-name
    // conversion of platform/win32/utf16.h keeps it as three bytes of its own and would not do.)
    const std::string bytes = platform::win32::Utf16ToUtf8(text);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

metaObjectRefC metaObjectCRCC::getReference() const {
    return metaObjectRefC(getChild(kCrcReferenceKey), 0);
}

int32_t metaObjectCRCC::hasReference() const {
    return hasChild(kCrcReferenceKey);
}

metaTreePtrT metaObjectCRCC::target() const {
    if (!getNode()) return nullptr;
    metaTreePtrT t = nullptr;
    if (hasReference()) t = getReference().getTarget();
    return t ? t : getParent();
}

int32_t metaObjectCRCC::beginSave(metaTreePtrT) {
    metaTreePtrT t = target();
    if (!t) return 0;
    const int32_t crc = meta_detail::crcOfText(meta_detail::crcText(t));
    setCrcType(kCrcTypeCrc32);
    setCrcValue(crc);
    return 1;
}

int32_t metaObjectCRCC::verifyCrc() const {
    metaTreePtrT t = target();
    if (!t) return 0;
    int32_t ok = 0;
    const int32_t stored = getCrcValue(ok);
    return ok && stored == meta_detail::crcOfText(meta_detail::crcText(t)) ? 1 : 0;
}

int32_t metaObjectCRCC::getCrcValue(int32_t& ok) const {
    ok = 0;
    metaTreePtrT member = getChild(kCrcValueKey);
    return member ? metaObjIntC(member, 0).getValue(ok) : 0;
}

void metaObjectCRCC::setCrcValue(int32_t value) {
    metaObjIntC(getChild(kCrcValueKey), 0).setValue(value);
}

void metaObjectCRCC::setCrcType(int32_t type) {
    metaObjIntC(getChild(kCrcTypeKey), 0).setValue(type);
}
