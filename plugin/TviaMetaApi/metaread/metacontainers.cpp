#include "plugin/TviaMetaApi/metaread/metacontainers.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

using meta_detail::firstChild;
using meta_detail::isNamedKey;
using meta_detail::isNumber;
using meta_detail::metaKeyTextC;
using meta_detail::nextSibling;
using meta_detail::numberOf;
using meta_detail::previousSibling;

// ---------------------------------------------------------------------------------------------------
// Matchers and searches.

metaNodeCompareKeyC::metaNodeCompareKeyC(const mzComStringC& k) : key(k), key16_(k.toStdWString()) {}
metaNodeCompareKeyC::metaNodeCompareKeyC(const char* k) : key(k), key16_(metaKeyTextC(k).view()) {}

int32_t metaNodeCompareKeyC::match(metaTreePtrT node) {
    return isNamedKey(getMetaTreeApi(), node, key16_) ? 1 : 0;
}

metaNodeCompareKeyNrC::metaNodeCompareKeyNrC(const mzComStringC& k, int32_t n)
    : metaNodeCompareKeyC(k), count(n) {}
metaNodeCompareKeyNrC::metaNodeCompareKeyNrC(const char* k, int32_t n) : metaNodeCompareKeyC(k), count(n) {}

int32_t metaNodeCompareKeyNrC::match(metaTreePtrT node) {
    if (!metaNodeCompareKeyC::match(node)) return 0;
    if (count > 0) {
        --count;
        return 0;
    }
    return 1;
}

namespace {

// Depth-first from `first` along its chain; children (depth - 1) before the next sibling. The walk
// is bounded by the depth, so recursion stays shallow.
template <class Visit> metaTreePtrT Walk(metaTreeApi* api, metaTreePtrT first, int32_t depth, Visit&& visit) {
    for (metaTreePtrT n = first; n; n = nextSibling(api, n)) {
        if (visit(n)) return n;
        if (depth > 0)
            if (metaTreePtrT hit = Walk(api, firstChild(api, n), depth - 1, visit)) return hit;
    }
    return nullptr;
}

} // namespace

metaTreePtrT metaFindMatching(metaTreePtrT first, metaNodeCompareInterfaceC& matcher, int32_t depth) {
    metaTreeApi* api = first ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    return Walk(api, first, depth, [&](metaTreePtrT n) { return matcher.match(n) != 0; });
}

int32_t metaCountMatching(metaTreePtrT first, metaNodeCompareInterfaceC& matcher, int32_t depth) {
    metaTreeApi* api = first ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t count = 0;
    Walk(api, first, depth, [&](metaTreePtrT n) {
        if (matcher.match(n)) ++count;
        return false;
    });
    return count;
}

metaTreePtrT metaFindMatchingAfter(metaTreePtrT node, metaNodeCompareInterfaceC& matcher, int32_t depth) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api ? metaFindMatching(nextSibling(api, node), matcher, depth) : nullptr;
}

metaTreePtrT metaFindMatchingBefore(metaTreePtrT node, metaNodeCompareInterfaceC& matcher, int32_t depth) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    for (metaTreePtrT n = previousSibling(api, node); n; n = previousSibling(api, n)) {
        if (matcher.match(n)) return n;
        if (depth > 0)
            if (metaTreePtrT hit = metaFindMatching(firstChild(api, n), matcher, depth - 1)) return hit;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Element cache.

metaElementCacheC& metaElementCacheC::operator=(const metaElementCacheC&) {
    invalidate();
    return *this;
}

metaElementCacheC::~metaElementCacheC() {
    for (int32_t p = 0; p < pageCount_; ++p)
        std::free(pages_[p]);
    std::free(pages_);
}

void metaElementCacheC::invalidate() {
    mzCriticalSectionLockC hold(lock_);
    node_ = nullptr;
    count_ = 0;
    complete_ = false;
}

void metaElementCacheC::push(metaTreePtrT node) {
    if (count_ / kElementCachePage >= pageCount_) {
        auto* page = static_cast<metaTreePtrT*>(std::calloc(kElementCachePage, sizeof(metaTreePtrT)));
        if (!page) throw std::bad_alloc();
        auto** pages = static_cast<metaTreePtrT**>(
            std::realloc(pages_, static_cast<size_t>(pageCount_ + 1) * sizeof(metaTreePtrT*)));
        if (!pages) {
            std::free(page);
            throw std::bad_alloc();
        }
        pages_ = pages;
        pages_[pageCount_++] = page;
    }
    slot(count_++) = node;
}

metaTreePtrT metaElementCacheC::access(metaTreePtrT container, int32_t index, std::u16string_view tag,
                                       bool tagged, int32_t* count) {
    *count = 0;
    metaTreeApi* api = container ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    mzCriticalSectionLockC hold(lock_);
    uint32_t stamp = 0;
    api->changeStamp(&stamp);
    const uint32_t thread = mzCurrentThreadId();
    const bool valid = node_ && node_ == container && thread_ == thread && stamp_ == stamp &&
                       tagged_ == tagged && (!tagged || tag_ == tag);
    if (!valid) {
        count_ = 0;
        complete_ = false;
        if (tagged_ != tagged || tag_ != tag) {
            tagged_ = tagged;
            tag_.assign(tag.data(), tag.size());
        }
    }
    node_ = container;
    stamp_ = stamp;
    thread_ = thread;

    if (index >= 0 && index < count_) {
        *count = count_;
        return slot(index);
    }
    if (index < -1 || complete_) {
        *count = count_;
        return nullptr;
    }
    metaTreePtrT n = count_ ? nextSibling(api, slot(count_ - 1)) : firstChild(api, container);
    for (; n; n = nextSibling(api, n)) {
        if (tagged && !isNamedKey(api, n, tag_)) continue;
        push(n);
        if (index >= 0 && count_ - 1 == index) {
            *count = count_;
            return n;
        }
    }
    complete_ = true;
    *count = count_;
    return nullptr;
}

metaTreePtrT metaElementCacheC::at(metaTreePtrT container, int32_t index, std::u16string_view tag,
                                   bool tagged) {
    int32_t count = 0;
    return index < 0 ? nullptr : access(container, index, tag, tagged, &count);
}

int32_t metaElementCacheC::count(metaTreePtrT container, std::u16string_view tag, bool tagged) {
    int32_t count = 0;
    access(container, -1, tag, tagged, &count);
    return count;
}

// ---------------------------------------------------------------------------------------------------
// Element access.

int32_t metaObjElementAccessC::count() const {
    return cache_.count(getNode(), {}, false);
}
int32_t metaObjElementAccessC::count(const char* tag) const {
    return countTag(metaKeyTextC(tag).view());
}
int32_t metaObjElementAccessC::count(const mzComStringC& tag) const {
    return getNode() ? countTag(metaKeyTextC(tag).view()) : 0;
}
metaTreePtrT metaObjElementAccessC::at(int32_t i) const {
    return cache_.at(getNode(), i, {}, false);
}
metaTreePtrT metaObjElementAccessC::at(int32_t i, const char* tag) const {
    return atTag(i, metaKeyTextC(tag).view());
}
metaTreePtrT metaObjElementAccessC::at(int32_t i, const mzComStringC& tag) const {
    return getNode() ? atTag(i, metaKeyTextC(tag).view()) : nullptr;
}

metaTreePtrT metaObjElementAccessC::atTag(int32_t i, std::u16string_view tag) const {
    return cache_.at(getNode(), i, tag, true);
}

int32_t metaObjElementAccessC::countTag(std::u16string_view tag) const {
    return cache_.count(getNode(), tag, true);
}

metaTreePtrT metaObjElementAccessC::getNodeAt(int32_t i, int32_t& ok) const {
    metaTreePtrT n = at(i);
    ok = n ? 1 : 0;
    return n;
}

mzComStringC metaObjElementAccessC::nameAt(int32_t i, int32_t& ok) const {
    ok = 0;
    metaTreePtrT n = at(i);
    std::u16string_view name;
    if (!n || !meta_detail::nameOf(getMetaTreeApi(), n, &name)) return mzComStringC();
    ok = 1;
    return meta_detail::toComString(name);
}

void metaObjElementAccessC::setNameAt(int32_t i, const mzComStringC& name, int32_t& ok) const {
    ok = 0;
    metaTreePtrT n = at(i);
    if (!n) return;
    const std::u16string text = name.toStdWString();
    ok = getMetaTreeApi()->renameNode(n, text.data(), static_cast<int32_t>(text.size())) == metaOk ? 1 : 0;
}

void metaObjElementAccessC::setStringAt(int32_t i, const mzComStringC& value, int32_t& ok) const {
    ok = 0;
    metaTreePtrT n = at(i);
    if (!n) return;
    const std::u16string text = value.toStdWString();
    ok = getMetaTreeApi()->setNodeString(n, text.data(), static_cast<int32_t>(text.size())) == metaOk ? 1 : 0;
}

metaTreePtrT metaObjElementAccessC::getOrCreate(std::u16string_view tag, int32_t i) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api || i < 0) return nullptr;
    // Beyond the bound an element is found, never made.
    if (i >= kMetaListMaxElements) return atTag(i, tag);
    const int32_t missing = i + 1 - countTag(tag);
    if (missing > 0) {
        // Chained first, appended at once: the list changes in one step.
        metaTreePtrT head = nullptr;
        metaTreePtrT tail = nullptr;
        for (int32_t k = 0; k < missing; ++k) {
            metaTreePtrT n = nullptr;
            api->createNameToken(tag.data(), static_cast<int32_t>(tag.size()), &n);
            if (!n) break;
            if (tail)
                api->insertAfter(n, tail);
            else
                head = n;
            tail = n;
        }
        if (head && api->appendChain(getNode(), head) != metaOk) api->releaseNode(head);
    }
    return atTag(i, tag);
}

metaTreePtrT metaObjElementAccessC::getOrCreateAt(const char* tag, int32_t i) const {
    return getOrCreate(metaKeyTextC(tag).view(), i);
}
metaTreePtrT metaObjElementAccessC::getOrCreateAt(const mzComStringC& tag, int32_t i) const {
    return getNode() ? getOrCreate(metaKeyTextC(tag).view(), i) : nullptr;
}
void metaObjElementAccessC::ensureCount(const char* tag, int32_t n) const {
    if (n > 0) getOrCreate(metaKeyTextC(tag).view(), n - 1);
}
void metaObjElementAccessC::ensureCount(const mzComStringC& tag, int32_t n) const {
    if (n > 0 && getNode()) getOrCreate(metaKeyTextC(tag).view(), n - 1);
}

int32_t metaObjElementAccessC::collectTag(std::u16string_view tag, pageMemC<metaTreePtrT>& out) const {
    const int32_t n = countTag(tag);
    for (int32_t i = 0; i < n; ++i)
        out.push(atTag(i, tag));
    return n;
}

int32_t metaObjElementAccessC::collect(const char* tag, pageMemC<metaTreePtrT>& out) const {
    return collectTag(metaKeyTextC(tag).view(), out);
}
int32_t metaObjElementAccessC::collect(const mzComStringC& tag, pageMemC<metaTreePtrT>& out) const {
    return getNode() ? collectTag(metaKeyTextC(tag).view(), out) : 0;
}

int32_t metaObjElementAccessC::indexOfTag(std::u16string_view tag, metaTreePtrT node) const {
    if (!node || !getNode()) return -1;
    const int32_t n = countTag(tag);
    for (int32_t i = 0; i < n; ++i)
        if (atTag(i, tag) == node) return i;
    return -1;
}

int32_t metaObjElementAccessC::indexOfElement(const char* tag, metaTreePtrT node) const {
    return indexOfTag(metaKeyTextC(tag).view(), node);
}
int32_t metaObjElementAccessC::indexOfElement(const mzComStringC& tag, metaTreePtrT node) const {
    return getNode() ? indexOfTag(metaKeyTextC(tag).view(), node) : -1;
}

int32_t metaObjElementAccessC::indexOfChild(metaTreePtrT node) const {
    if (!node || !getNode()) return -1;
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        if (at(i) == node) return i;
    return -1;
}

metaTreePtrT metaObjElementAccessC::insert(metaTreePtrT before, metaTreePtrT after, metaTreePtrT node,
                                           int32_t copy) const {
    metaTreeApi* api = getNode() && node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    if (copy) {
        metaTreePtrT c = nullptr;
        api->copyChain(node, &c);
        if (!c) return nullptr;
        node = c;
    }
    metaStatusT s;
    if (before)
        s = api->insertBefore(node, before);
    else if (after)
        s = api->insertAfter(node, after);
    else
        s = api->appendChain(getNode(), node);
    if (s != metaOk) {
        if (copy) api->releaseNode(node);
        return nullptr;
    }
    return node;
}

void metaObjElementAccessC::clear() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (api) api->clearChildren(getNode());
}

metaTreePtrT metaObjElementAccessC::findElementMatching(const metaObjectVirtualDataBaseC& probe) const {
    metaTreeApi* api = getNode() && probe.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT first = firstChild(api, getNode());
    metaTreePtrT found = nullptr;
    if (first) api->findMatching(probe.getNode(), first, metaMatchProbe, &found);
    return found;
}

int32_t metaObjElementAccessC::collectElementsMatching(const metaObjectVirtualDataBaseC& probe,
                                                       pageMemC<metaTreePtrT>& out) const {
    metaTreeApi* api = getNode() && probe.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t n = 0;
    for (metaTreePtrT from = firstChild(api, getNode()); from;) {
        metaTreePtrT found = nullptr;
        api->findMatching(probe.getNode(), from, metaMatchProbe, &found);
        if (!found) break;
        out.push(found);
        ++n;
        from = nextSibling(api, found);
    }
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Key containers.

namespace {

int32_t RemoveAll(metaTreePtrT node, std::u16string_view key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t removed = 0;
    for (metaTreePtrT c = firstChild(api, node); c;) {
        metaTreePtrT next = nextSibling(api, c);
        if (isNamedKey(api, c, key)) {
            metaTreePtrT detached = nullptr;
            api->unlinkNode(c, &detached);
            api->releaseNode(c);
            ++removed;
        }
        c = next;
    }
    return removed;
}

} // namespace

int32_t metaObjKeyContainerC::remove(const char* key) const {
    return RemoveAll(getNode(), metaKeyTextC(key).view());
}
int32_t metaObjKeyContainerC::remove(const mzComStringC& key) const {
    return getNode() ? RemoveAll(getNode(), metaKeyTextC(key).view()) : 0;
}

// ---------------------------------------------------------------------------------------------------
// String lists.

mzComStringC metaObjListStrContainerC::getAt(int32_t i, int32_t& ok) const {
    ok = 0;
    metaTreePtrT n = at(i);
    if (!n) return mzComStringC();
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (getMetaTreeApi()->nodeString(n, &text, &length) != metaOk || !text) return mzComStringC();
    ok = 1;
    return mzComStringC(text, length);
}

mzComStringC metaObjListStrContainerC::getAt(int32_t i) const {
    int32_t ok = 0;
    return getAt(i, ok);
}

metaObjListStrContainerC& metaObjListStrContainerC::append(const mzComStringC& value) {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return *this;
    const std::u16string text = value.toStdWString();
    metaTreePtrT n = nullptr;
    api->createStringNode(text.data(), static_cast<int32_t>(text.size()), &n);
    if (n && api->appendChain(getNode(), n) != metaOk) api->releaseNode(n);
    return *this;
}

int32_t metaObjListStrContainerC::indexOf(const mzComStringC& value) const {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        if (getAt(i) == value) return i;
    return -1;
}

void metaObjListStrContainerC::getAll(pageMemC<mzComStringC>& out) const {
    out.dropAll();
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        out.push(getAt(i));
}

void metaObjListStrContainerC::setAll(const pageMemC<mzComStringC>& texts) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    clear();
    for (int64_t i = 0; i < texts.count(); ++i)
        const_cast<metaObjListStrContainerC*>(this)->append(texts.at(i));
}

void metaObjListStrContainerC::growTo(int32_t n, const mzComStringC& value) {
    if (!getNode()) return;
    for (int32_t have = count(); have < n; ++have)
        append(value);
}

// ---------------------------------------------------------------------------------------------------
// Number lists.

int32_t meta_detail::numberTraitsT<int32_t>::from(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

template <class T> T metaObjListValContainerT<T>::getValueAt(int32_t i, int32_t& ok) const {
    ok = 0;
    metaTreePtrT n = this->at(i);
    metaTreeApi* api = n ? getMetaTreeApi() : nullptr;
    if (!api || !isNumber(api, n)) return T(0);
    ok = 1;
    return meta_detail::numberTraitsT<T>::from(numberOf(api, n));
}

template <class T> pageMemC<T> metaObjListValContainerT<T>::getValues() const {
    pageMemC<T> values;
    const int32_t n = this->count();
    for (int32_t i = 0; i < n; ++i) {
        int32_t ok = 0;
        values.push(getValueAt(i, ok));
    }
    return values;
}

// Points and matrices are read and written on every geometric operation: these walk the sibling
// chain directly, without the element cache, so that they take no lock and allocate nothing, and
// take each value's kind from the one read (nodeNumber refuses other nodes).
template <class T>
bool metaObjListValContainerT<T>::readExactly(T* values, metaTreePtrT* nodes, int32_t n) const {
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api || n < 0 || n > kMaxExactValues) return false;
    T read[kMaxExactValues];
    metaTreePtrT at[kMaxExactValues];
    metaTreePtrT c = firstChild(api, this->getNode());
    for (int32_t i = 0; i < n; ++i, c = nextSibling(api, c)) {
        double v = 0.0;
        if (!c || api->nodeNumber(c, &v) != metaOk) return false;
        read[i] = meta_detail::numberTraitsT<T>::from(v);
        at[i] = c;
    }
    if (c) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (values) values[i] = read[i];
        if (nodes) nodes[i] = at[i];
    }
    return true;
}

template <class T>
void metaObjListValContainerT<T>::writeInPlace(const metaTreePtrT* nodes, const T* values, int32_t n) const {
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api || !nodes || !values) return;
    for (int32_t i = 0; i < n; ++i)
        meta_detail::numberTraitsT<T>::set(api, nodes[i], values[i]);
}

template <class T> bool metaObjListValContainerT<T>::getExactly(T* values, int32_t n) const {
    if (n <= kMaxExactValues) return readExactly(values, nullptr, n);
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    metaTreePtrT c = firstChild(api, this->getNode());
    for (int32_t i = 0; i < n; ++i, c = nextSibling(api, c))
        if (!c || !isNumber(api, c)) return false;
    if (c) return false;
    c = firstChild(api, this->getNode());
    for (int32_t i = 0; i < n; ++i, c = nextSibling(api, c))
        values[i] = meta_detail::numberTraitsT<T>::from(numberOf(api, c));
    return true;
}

template <class T> void metaObjListValContainerT<T>::setValues(const T* values, int32_t n) const {
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api || n < 0 || (n > 0 && !values)) return;
    // In place when the list holds exactly n numbers: writing a value changes no link.
    metaTreePtrT nodes[kMaxExactValues];
    if (n <= kMaxExactValues) {
        if (readExactly(nullptr, nodes, n)) {
            writeInPlace(nodes, values, n);
            return;
        }
    } else {
        metaTreePtrT c = firstChild(api, this->getNode());
        bool inPlace = true;
        for (int32_t i = 0; inPlace && i < n; ++i, c = nextSibling(api, c))
            inPlace = c && isNumber(api, c);
        if (inPlace && !c) {
            c = firstChild(api, this->getNode());
            for (int32_t i = 0; i < n; ++i, c = nextSibling(api, c))
                meta_detail::numberTraitsT<T>::set(api, c, values[i]);
            return;
        }
    }
    api->clearChildren(this->getNode());
    appendValues(values, n);
}

template <class T> void metaObjListValContainerT<T>::appendValues(const T* values, int32_t n) const {
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api || n <= 0 || !values) return;
    metaTreePtrT head = nullptr;
    metaTreePtrT tail = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        metaTreePtrT v = nullptr;
        meta_detail::numberTraitsT<T>::create(api, values[i], &v);
        if (!v) break;
        if (tail)
            api->insertAfter(v, tail);
        else
            head = v;
        tail = v;
    }
    if (head && api->appendChain(this->getNode(), head) != metaOk) api->releaseNode(head);
}

template <class T> void metaObjListValContainerT<T>::scaleValues(double factor) const {
    metaTreeApi* api = this->getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    for (metaTreePtrT n = firstChild(api, this->getNode()); n; n = nextSibling(api, n)) {
        double v = 0.0;
        if (api->nodeNumber(n, &v) == metaOk)
            meta_detail::numberTraitsT<T>::set(api, n, meta_detail::numberTraitsT<T>::from(v * factor));
    }
}

template class metaObjListValContainerT<double>;
template class metaObjListValContainerT<int32_t>;
