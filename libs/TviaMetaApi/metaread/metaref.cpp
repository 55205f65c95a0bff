#include "libs/TviaMetaApi/metaread/metaref.h"

#include "libs/TviaCore/thread_slots.h"
#include "libs/TviaMetaApi/metaread/metatext.h"
#include "libs/TviaMetaApi/metaread/metawalk.h"
#include "platform/win32/text.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using meta_detail::firstChild;
using meta_detail::nextSibling;
using meta_detail::parentOf;
using meta_detail::skipSubtree;

namespace {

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
    int64_t stamp = -1;               // -1: not built

    void setRoot(metaTreePtrT r) {
        root = r;
        list.clear();
        byHandle.clear();
        byIdentity.clear();
        identities.clear();
        stamp = -1;
    }

    void refresh(bool force) {
        metaTreeApi* api = root ? getMetaTreeApi() : nullptr;
        if (!api) return;
        uint32_t now = 0;
        api->changeStamp(&now);
        if (stamp != -1 && (!force || stamp == now)) return;
        list.clear();
        // Pre-order from the root, on to the root's following siblings, never above the root's level.
        size_t depth = 0;
        for (metaTreePtrT n = root; n;) {
            list.push_back(n);
            if (metaTreePtrT c = firstChild(api, n)) {
                n = c;
                ++depth;
                continue;
            }
            n = skipSubtree(api, n, depth, false);
        }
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

    // From 1; 0 for a node that is not in the list.
    int32_t positionOf(metaTreePtrT node) {
        refresh(false);
        if (!node) return 0;
        const auto it =
            std::lower_bound(byHandle.begin(), byHandle.end(), node, [&](int32_t i, metaTreePtrT n) {
                return std::less<metaTreePtrT>()(list[static_cast<size_t>(i)], n);
            });
        return it != byHandle.end() && list[static_cast<size_t>(*it)] == node ? *it + 1 : 0;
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
    if (!getNode()) return nullptr;
    RefIndex& index = IndexFor(root);
    const int32_t position = index.positionOf(getTarget());
    metaTreePtrT copy = copyNode(1);
    if (!copy) return nullptr;
    StoreValue(metaObjectRefC(copy, 0).getChild(kRefTargetKey), static_cast<uint32_t>(position), 4);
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
