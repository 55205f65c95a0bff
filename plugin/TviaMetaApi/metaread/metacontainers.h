// List and key containers: indexed access to the children of a node (all of them, or those named
// with one element tag) through an element cache, so that a loop over at(i) walks the sibling chain
// once. The cache is valid for one container node, one thread, one element tag and one change stamp of
// the store: any change anywhere clears every cache at its next use. Each container guards its cache
// with its own critical section; element values are read through the store without it.
#pragma once

#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <cstdint>
#include <string>
#include <string_view>

// Handles per page of the element cache.
inline constexpr int32_t kElementCachePage = 32;
// The elements of one tag that getOrCreateAt and ensureCount make a list grow to, at most.
inline constexpr int32_t kMetaListMaxElements = 1 << 20;

// Matchers of the searches by key.
class metaNodeCompareInterfaceC {
public:
    virtual ~metaNodeCompareInterfaceC() = default;
    virtual int32_t match(metaTreePtrT node) = 0;
};

// A name token named key (case-sensitive).
class metaNodeCompareKeyC : public metaNodeCompareInterfaceC {
public:
    explicit metaNodeCompareKeyC(const mzComStringC& key);
    explicit metaNodeCompareKeyC(const char* key);
    int32_t match(metaTreePtrT node) override;

    mzComStringC key;

protected:
    std::u16string key16_;
};

// The count-th (from 0) node named key: earlier name matches only count down. One object, one search.
class metaNodeCompareKeyNrC : public metaNodeCompareKeyC {
public:
    metaNodeCompareKeyNrC(const mzComStringC& key, int32_t count);
    metaNodeCompareKeyNrC(const char* key, int32_t count);
    int32_t match(metaTreePtrT node) override;

    int32_t count;
};

// Searches with a matcher from a node along its chain; with depth > 0 also into each node's children
// (depth - 1) before its next sibling. The "after" forms start at the node's next or previous sibling.
metaTreePtrT metaFindMatching(metaTreePtrT first, metaNodeCompareInterfaceC& matcher, int32_t depth = 0);
int32_t metaCountMatching(metaTreePtrT first, metaNodeCompareInterfaceC& matcher, int32_t depth = 0);
metaTreePtrT metaFindMatchingAfter(metaTreePtrT node, metaNodeCompareInterfaceC& matcher, int32_t depth = 0);
metaTreePtrT metaFindMatchingBefore(metaTreePtrT node, metaNodeCompareInterfaceC& matcher, int32_t depth = 0);

// The element cache of one container. A copy starts empty; assigning empties it.
class metaElementCacheC {
public:
    metaElementCacheC() noexcept = default;
    metaElementCacheC(const metaElementCacheC&) noexcept {}
    metaElementCacheC& operator=(const metaElementCacheC&);
    ~metaElementCacheC();

    // Element index of the container's children (all, or only those named tag when tagged); null when
    // there is none.
    metaTreePtrT at(metaTreePtrT container, int32_t index, std::u16string_view tag, bool tagged);
    int32_t count(metaTreePtrT container, std::u16string_view tag, bool tagged);
    void invalidate();

private:
    // index -1: walk to the end. Answers the element of the index (or null), and the count.
    metaTreePtrT access(metaTreePtrT container, int32_t index, std::u16string_view tag, bool tagged,
                        int32_t* count);
    metaTreePtrT& slot(int32_t i) { return pages_[i / kElementCachePage][i % kElementCachePage]; }
    void push(metaTreePtrT node);

    mzCriticalSectionC lock_;
    metaTreePtrT** pages_ = nullptr;
    int32_t pageCount_ = 0;
    int32_t count_ = 0;
    metaTreePtrT node_ = nullptr;
    uint32_t stamp_ = 0;
    uint32_t thread_ = 0;
    // The walk reached the end of the list.
    bool complete_ = false;
    // The element tag the cache was built with: a container asked with another tag starts again.
    bool tagged_ = false;
    std::u16string tag_;
};

// The operations shared by list and key containers: elements by index, counted from 0.
class metaObjElementAccessC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjElementAccessC, metaObjectC)

    int32_t count() const;
    int32_t size() const { return count(); }
    int32_t count(const char* tag) const;
    int32_t count(const mzComStringC& tag) const;
    metaTreePtrT at(int32_t i) const;
    metaTreePtrT at(int32_t i, const char* tag) const;
    metaTreePtrT at(int32_t i, const mzComStringC& tag) const;
    metaTreePtrT first() const { return at(0); }
    metaTreePtrT first(const char* tag) const { return at(0, tag); }
    metaTreePtrT first(const mzComStringC& tag) const { return at(0, tag); }
    metaTreePtrT last() const { return at(count() - 1); }
    metaTreePtrT last(const char* tag) const { return at(count(tag) - 1, tag); }
    metaTreePtrT last(const mzComStringC& tag) const { return at(count(tag) - 1, tag); }
    metaTreePtrT getNodeAt(int32_t i, int32_t& ok) const;
    mzComStringC nameAt(int32_t i, int32_t& ok) const;
    void setNameAt(int32_t i, const mzComStringC& name, int32_t& ok) const;
    void setStringAt(int32_t i, const mzComStringC& text, int32_t& ok) const;
    // Makes the missing elements named tag (up to i + 1) and appends them at once; then at(i, tag).
    // Indices from kMetaListMaxElements on make nothing (ensureCount likewise for larger counts).
    metaTreePtrT getOrCreateAt(const char* tag, int32_t i) const;
    metaTreePtrT getOrCreateAt(const mzComStringC& tag, int32_t i) const;
    void ensureCount(const char* tag, int32_t n) const;
    void ensureCount(const mzComStringC& tag, int32_t n) const;
    // The elements named tag into the array; their number.
    int32_t collect(const char* tag, pageMemC<metaTreePtrT>& out) const;
    int32_t collect(const mzComStringC& tag, pageMemC<metaTreePtrT>& out) const;
    int32_t indexOfElement(const char* tag, metaTreePtrT node) const;
    int32_t indexOfElement(const mzComStringC& tag, metaTreePtrT node) const;
    int32_t indexOfChild(metaTreePtrT node) const;
    // node (or its copyChain copy) before `before`, else after `after`, else as last child.
    metaTreePtrT insert(metaTreePtrT before, metaTreePtrT after, metaTreePtrT node, int32_t copy) const;
    void clear() const;
    // The store's findMatching of the probe over the children.
    metaTreePtrT findElementMatching(const metaObjectVirtualDataBaseC& probe) const;
    int32_t collectElementsMatching(const metaObjectVirtualDataBaseC& probe,
                                    pageMemC<metaTreePtrT>& out) const;

protected:
    metaTreePtrT atTag(int32_t i, std::u16string_view tag) const;
    int32_t countTag(std::u16string_view tag) const;
    metaTreePtrT getOrCreate(std::u16string_view tag, int32_t i) const;
    int32_t collectTag(std::u16string_view tag, pageMemC<metaTreePtrT>& out) const;
    int32_t indexOfTag(std::u16string_view tag, metaTreePtrT node) const;

private:
    mutable metaElementCacheC cache_;
};

class metaObjListContainerC : public metaObjElementAccessC {
public:
    META_VIEW_CONSTRUCTORS(metaObjListContainerC, metaObjElementAccessC)
};

// Children addressed by key.
class metaObjKeyContainerC : public metaObjElementAccessC {
public:
    META_VIEW_CONSTRUCTORS(metaObjKeyContainerC, metaObjElementAccessC)

    // Every child named key unlinked and released; their number.
    int32_t remove(const char* key) const;
    int32_t remove(const mzComStringC& key) const;
};

// A list of string values.
class metaObjListStrContainerC : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(metaObjListStrContainerC, metaObjListContainerC)

    mzComStringC getAt(int32_t i, int32_t& ok) const;
    mzComStringC getAt(int32_t i) const;
    metaObjListStrContainerC& append(const mzComStringC& text);
    int32_t indexOf(const mzComStringC& text) const;
    void getAll(pageMemC<mzComStringC>& out) const;
    void setAll(const pageMemC<mzComStringC>& texts) const;
    // Copies of text appended until there are n elements.
    void growTo(int32_t n, const mzComStringC& text);
};

namespace meta_detail {
template <class T> struct numberTraitsT;
template <> struct numberTraitsT<double> {
    static metaStatusT set(metaTreeApi* api, metaTreePtrT node, double v) {
        return api->setNodeDouble(node, v);
    }
    static metaStatusT create(metaTreeApi* api, double v, metaTreePtrT* node) {
        return api->createDoubleNode(v, node);
    }
    static double from(double v) { return v; }
};
template <> struct numberTraitsT<int32_t> {
    static metaStatusT set(metaTreeApi* api, metaTreePtrT node, int32_t v) {
        return api->setNodeInt(node, v);
    }
    static metaStatusT create(metaTreeApi* api, int32_t v, metaTreePtrT* node) {
        return api->createIntNode(v, node);
    }
    // Truncated toward zero; values beyond the int range saturate.
    static int32_t from(double v);
};
} // namespace meta_detail

// A list of number nodes read as T (double or int).
template <class T> class metaObjListValContainerT : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(metaObjListValContainerT, metaObjListContainerC)

    // Element i when it is a number; 0 with ok 0 otherwise.
    T getValueAt(int32_t i, int32_t& ok) const;
    // Every element in order (elements that are no numbers read as 0).
    pageMemC<T> getValues() const;
    // Exactly n number elements into values; false (values untouched) otherwise.
    bool getExactly(T* values, int32_t n) const;
    // Overwrites the elements in place when there are exactly count number elements; otherwise the
    // list is emptied and count new number nodes are appended in order.
    void setValues(const T* values, int32_t count) const;
    // count new number nodes after the existing children.
    void appendValues(const T* values, int32_t count) const;
    // Every number element multiplied in place.
    void scaleValues(double factor) const;

    // The fast path of points and matrices: when the list holds exactly n numbers (n at most
    // kMaxExactValues), their values and nodes (either may be null); false otherwise.
    static constexpr int32_t kMaxExactValues = 16;
    bool readExactly(T* values, metaTreePtrT* nodes, int32_t n) const;
    // Writes values into the nodes readExactly gave, which are this list's number elements.
    void writeInPlace(const metaTreePtrT* nodes, const T* values, int32_t n) const;
};

extern template class metaObjListValContainerT<double>;
extern template class metaObjListValContainerT<int32_t>;

// A list whose elements, all children, are viewed as E.
class metaObjListObjectContainerC : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(metaObjListObjectContainerC, metaObjListContainerC)
};

template <class E> class metaObjListObjectCommonBaseTemplateC : public metaObjListObjectContainerC {
public:
    META_VIEW_CONSTRUCTORS(metaObjListObjectCommonBaseTemplateC, metaObjListObjectContainerC)

    int32_t elementCount() const { return count(); }
    // A view sharing element i's node (no node when there is none).
    E element(int32_t i) const { return E(at(i), 0); }
};

// A key container whose elements, the children named E::tag(), are viewed as E.
template <class E> class metaObjKeyContainerTemplateC : public metaObjKeyContainerC {
public:
    META_VIEW_CONSTRUCTORS(metaObjKeyContainerTemplateC, metaObjKeyContainerC)

    int32_t elementCount() const { return countTag(tag16()); }
    E element(int32_t i) const { return E(atTag(i, tag16()), 0); }
    E getOrCreateElement(int32_t i) const { return E(getOrCreate(tag16(), i), 0); }
    int32_t indexOfElement(metaTreePtrT node) const { return indexOfTag(tag16(), node); }

private:
    static std::u16string_view tag16() {
        static const std::u16string tag = E::tag().toStdWString();
        return tag;
    }
};
