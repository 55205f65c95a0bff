/*
 * Walks the children of one node while the caller may be adding or removing them. The public
 * methods forward to a private state object that holds the current node, the visited children and
 * the parent's child-change counter as last seen. When that counter moves, the walk rescans from
 * the parent's first child and takes the first one not yet visited; a fixed walk skips this check
 * and just follows the sibling chain. Queries resync before they answer.
 */
#include "plugin/TviaMetaApi/metaread/metaobjenum.h"

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <map>

class metaObjEnumCPrivate : public PPrivateData<metaObjEnumC> {
public:
    explicit metaObjEnumCPrivate(metaObjEnumC* owner, bool fixedWalk)
        : PPrivateData<metaObjEnumC>(owner), fixed(fixedWalk) {}
    virtual ~metaObjEnumCPrivate() { visited.clear(); }

    std::map<int32_t, metaTreePtrT> visited; // serial -> node, one entry per visited child
    metaTreePtrT parent = nullptr;
    metaTreePtrT current = nullptr;
    uint32_t stamp = 0;
    bool fixed;

    static metaTreeApi* api() { return getMetaTreeApi(); }

    // Only changes of the parent's chain can make a child visited twice or skipped; the store's
    // other changes, which the commands of a walk make all the time, leave the walk where it is.
    uint32_t stampNow() const {
        uint32_t s = 0;
        if (metaTreeApi* a = api(); a && parent) a->childChanges(parent, &s);
        return s;
    }

    int32_t serialOf(metaTreePtrT node) const {
        int32_t serial = 0;
        api()->nodeSerial(node, &serial);
        return serial;
    }

    metaTreePtrT firstChildOfParent() const {
        return parent ? meta_detail::firstChild(api(), parent) : nullptr;
    }

    // Forgets the earlier walk, so siblings before the start node count as unvisited and a later
    // change can bring them up. With mark false the node is current but not recorded, so a rescan
    // may return it again. A node without parent gets no change tracking.
    void start(metaTreePtrT node, bool mark = true) {
        visited.clear();
        current = nullptr;
        parent = nullptr;
        metaTreeApi* a = node ? api() : nullptr;
        if (!a) return;
        current = node;
        parent = meta_detail::parentOf(a, node);
        stamp = stampNow();
        if (mark) position(node);
    }

    // The first node from `node` along the chain that was not visited becomes current (and visited).
    void position(metaTreePtrT node) {
        metaTreeApi* a = api();
        current = nullptr;
        while (node && a) {
            const int32_t serial = serialOf(node);
            if (visited.find(serial) == visited.end()) {
                visited.emplace(serial, node);
                current = node;
                return;
            }
            node = meta_detail::nextSibling(a, node);
        }
    }

    bool changed() const { return !fixed && parent && stampNow() != stamp; }

    // If the current child was removed, this already moves on: with A, B, C at A, removing A makes
    // current() return B, and a following next() gives C.
    void resync() {
        if (!changed()) return;
        // Still among the parent's children: it stays current, and the check repeats next time.
        metaTreeApi* a = api();
        // The stamp stays old here on purpose: next() must still see the change and rescan, or a
        // child inserted earlier in the chain would be missed.
        for (metaTreePtrT c = firstChildOfParent(); c; c = meta_detail::nextSibling(a, c))
            if (c == current) return;
        stamp = stampNow();
        position(firstChildOfParent());
    }

    int32_t next() {
        // With A, B, C at B and X inserted before A, the rescan returns X; the following call
        // skips A and B as visited and reaches C.
        if (changed()) {
            stamp = stampNow();
            position(firstChildOfParent());
            return current ? 1 : 0;
        }
        if (!current) return 0;
        metaTreePtrT sibling = meta_detail::nextSibling(api(), current);
        // The view therefore stays valid after the last child, so a loop must end on this 0 and
        // not on isValid().
        if (!sibling) return 0; // current stays on the last child
        position(sibling);
        return current ? 1 : 0;
    }
};

metaObjEnumC::metaObjEnumC() : d(new metaObjEnumCPrivate(this, false)) {}

metaObjEnumC::metaObjEnumC(metaTreePtrT first, int32_t fixed) : d(new metaObjEnumCPrivate(this, fixed != 0)) {
    d->start(first);
}

// The copy takes over the position but not the visited set.
metaObjEnumC::metaObjEnumC(const metaObjEnumC& other) : d(new metaObjEnumCPrivate(this, other.d->fixed)) {
    d->start(other.d->current);
}

metaObjEnumC::metaObjEnumC(const metaObjEnumC& other, int32_t fixed)
    : d(new metaObjEnumCPrivate(this, fixed != 0)) {
    d->start(other.d->current);
}

metaObjEnumC& metaObjEnumC::operator=(const metaObjEnumC& other) {
    if (this == &other) return *this;
    d->fixed = other.d->fixed;
    d->start(other.d->current);
    return *this;
}

metaObjEnumC& metaObjEnumC::operator=(metaTreePtrT node) {
    d->start(node);
    return *this;
}

metaObjEnumC::~metaObjEnumC() {
    delete d;
}

metaTreePtrT metaObjEnumC::current() {
    d->resync();
    return d->current;
}

int32_t metaObjEnumC::isValid() {
    d->resync();
    return d->current ? 1 : 0;
}

int32_t metaObjEnumC::next() {
    return d->next();
}

// Looks at the sibling chain alone, not at the visited set.
int32_t metaObjEnumC::hasNext() {
    d->resync();
    return d->current && meta_detail::nextSibling(d->api(), d->current) ? 1 : 0;
}

int32_t metaObjEnumC::isNamed(const char* key) {
    d->resync();
    meta_detail::metaKeyTextC k(key);
    return d->current && meta_detail::isNamedKey(d->api(), d->current, k.view()) ? 1 : 0;
}

int32_t metaObjEnumC::isNamed(const mzComStringC& key) {
    d->resync();
    if (!d->current) return 0;
    meta_detail::metaKeyTextC k(key);
    return meta_detail::isNamedKey(d->api(), d->current, k.view()) ? 1 : 0;
}

int32_t metaObjEnumC::countFromCurrent() {
    d->resync();
    int32_t count = 0;
    if (d->current) d->api()->chainLength(d->current, &count);
    return count;
}

// The first child is looked up before start() clears the parent. Without a parent the walk becomes
// empty.
void metaObjEnumC::restart() {
    d->start(d->firstChildOfParent());
}

void metaObjEnumC::resetTo(metaTreePtrT node, int32_t mark) {
    d->start(node, mark != 0);
}

int32_t metaObjEnumC::isFixed() const {
    return d->fixed ? 1 : 0;
}
