// Node views: every class of the neutral model is a view over one node of the meta-tree store. The
// shared holder metaObjectVirtualDataBaseC carries the node handle and the owned bit; metaObjectC is
// the common base of all view classes and reaches the holder as a virtual base, so a class that
// derives from metaObjectC along several paths still holds one node.
//
// Members of a model object are child nodes with upper-case keys, compared case-sensitively. A "get"
// creates a missing member; "find", "has" and counts create nothing. Every operation on a view without
// node (or without store) answers null, 0 or an empty string and leaves the store alone.
//
// The node operations live on the holder, so that classes with two metaObjectC paths (documents,
// lists that are also geometric objects) call them without naming a path.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"
#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

#include <cstdint>
#include <string_view>

// Bit 0 of the flags word: the view owns its node and releases it.
inline constexpr uint32_t kMetaObjectOwned = 1u;

class metaObjectVirtualDataBaseC {
public:
    metaObjectVirtualDataBaseC() noexcept = default;
    metaObjectVirtualDataBaseC(const metaTreePtrT& node, int32_t owned) noexcept;
    // By assign(); then, unless owned is -1, the owned bit := owned != 0. A source without node leaves
    // the view empty. Setting owned on a copy of a sharing view makes it release a node others use.
    metaObjectVirtualDataBaseC(const metaObjectVirtualDataBaseC& other, int32_t owned = -1);
    metaObjectVirtualDataBaseC& operator=(const metaObjectVirtualDataBaseC& other);
    virtual ~metaObjectVirtualDataBaseC();

    // --- Node and ownership.
    metaTreePtrT getNode() const noexcept { return node_; }
    int32_t isValid() const noexcept { return node_ != nullptr; }
    int32_t isOwned() const noexcept { return node_ && (flags_ & kMetaObjectOwned) ? 1 : 0; }
    bool operator==(metaTreePtrT node) const noexcept { return node_ == node; }
    // Releases an owned node first. A source that owns its node gives this view an owned copyChain
    // copy; any other source's node is shared. Self-assignment does nothing.
    void assign(const metaObjectVirtualDataBaseC& other);
    // Releases an owned node, then holds the new one.
    void setNode(metaTreePtrT node, int32_t owned);
    void adoptIfEmpty(const metaObjectVirtualDataBaseC& other, int32_t owned);
    void setNodeIfEmpty(metaTreePtrT node, int32_t owned);
    void setOwned(int32_t owned);
    void disown();
    // Clears the handle without releasing.
    void forgetNode();
    // Releases an owned node; clears handle and bit.
    void reset();
    // Detaches the node from its parent; the owned bit := owned != 0. 1, or 0 without node.
    int32_t unlink(int32_t owned);
    // The store's compareNodes with the mode (1: deep); non-zero when equal.
    int32_t equals(const metaObjectVirtualDataBaseC& other, int32_t mode) const;

    // --- Members and children.
    metaTreePtrT getChild(const char* key) const;
    metaTreePtrT getChild(const mzComStringC& key) const;
    metaTreePtrT findChild(const char* key) const;
    metaTreePtrT findChild(const mzComStringC& key) const;
    int32_t hasChild(const char* key) const;
    int32_t hasChild(const mzComStringC& key) const;
    // The first matching child is unlinked and released; 1, or 0 when absent.
    int32_t removeChild(const char* key) const;
    int32_t removeChild(const mzComStringC& key) const;
    metaTreePtrT findChildByNumber(int32_t n) const;
    int32_t removeChildByNumber(int32_t n) const;
    // The n-th (from 0) among the children named key.
    metaTreePtrT findChildByKeyNumber(int32_t n, const char* key) const;
    metaTreePtrT findChildByKeyNumber(int32_t n, const mzComStringC& key) const;
    int32_t removeChildByKeyNumber(int32_t n, const char* key) const;
    int32_t removeChildByKeyNumber(int32_t n, const mzComStringC& key) const;
    int32_t getChildCount() const;
    int32_t countChildren(const char* key) const;
    int32_t countChildren(const mzComStringC& key) const;
    // A new child named name, with node (or its copyChain copy) appended under it when not null.
    metaTreePtrT addChild(const char* name, metaTreePtrT node, int32_t copy) const;
    metaTreePtrT addChild(const mzComStringC& name, metaTreePtrT node, int32_t copy) const;
    // Appends node (or its copyChain copy) as last child(ren); returns what was appended.
    metaTreePtrT appendNode(metaTreePtrT node, int32_t copy) const;
    // A detached copy: copySingle when single is set, else copyChain.
    metaTreePtrT copyNode(int32_t single = 1) const;
    // Children replaced by copies of other's children; other's value taken unless keepValue is set.
    void copyFrom(metaTreePtrT other, int32_t keepValue) const;
    int32_t rename(const char* name) const;
    int32_t rename(const mzComStringC& name) const;
    metaTreePtrT getParent() const;
    // Empty key: the parent. Otherwise the nearest ancestor named key; never the view's own node.
    metaTreePtrT findAncestor(const char* key) const;
    metaTreePtrT findAncestor(const mzComStringC& key) const;
    // Empty key: the topmost ancestor; otherwise the highest ancestor named key. Null for a root.
    metaTreePtrT getOutermostAncestor(const char* key) const;
    metaTreePtrT getOutermostAncestor(const mzComStringC& key) const;
    metaTreePtrT getRoot() const;
    // The child numbered from goes to the end (to = -1) or before the child numbered to.
    metaTreePtrT moveChild(int32_t from, int32_t to) const;
    // The child named key (created when absent) emptied and given node or its copy as content.
    metaTreePtrT setChildContent(const char* key, metaTreePtrT node, int32_t copy) const;
    metaTreePtrT setChildContent(const mzComStringC& key, metaTreePtrT node, int32_t copy) const;
    metaTreePtrT setChildContentByKeyNumber(int32_t n, const char* key, metaTreePtrT node,
                                            int32_t copy) const;
    metaTreePtrT setChildContentByKeyNumber(int32_t n, const mzComStringC& key, metaTreePtrT node,
                                            int32_t copy) const;
    // Null when there is no child n (nothing created).
    metaTreePtrT setChildContentByNumber(int32_t n, metaTreePtrT node, int32_t copy) const;
    int32_t isNameToken() const;
    int32_t isNamed(const char* key) const;
    int32_t isNamed(const mzComStringC& key) const;
    mzComStringC getName() const;

    // "NAME" (created when missing) as a string: "" with ok 0 when it holds none. Most model objects
    // carry their name there.
    mzComStringC getNameValue() const;
    mzComStringC getNameValue(int32_t& ok) const;
    void setNameValue(const mzComStringC& name) const;
    void setNameValue(const char* name) const;

    // The view's node taken as a member holding a variant (its first child).
    mzComVariantC getVariantValue() const;
    mzComVariantC getVariantValue(int32_t& ok) const;
    void setVariantValue(const mzComVariantC& value) const;

    // An enumerator over the children, not fixed; empty without node.
    metaObjEnumC enumChildren() const;

    // --- Text form. Custom-storage nodes (references, checksums) are written in their written form.
    // Options go to the store: callers pass (1, 0) for strings and (1, 1) for files.
    int32_t toText(mzComStringC& text, int32_t opt1 = 1, int32_t opt2 = 0) const;
    mzComStringC toText(int32_t opt1 = 1, int32_t opt2 = 0) const;
    int32_t writeToFile(const mzComStringC& path, int32_t opt1 = 1, int32_t opt2 = 1) const;
    // The store's valueText of a raw node; no custom-storage step.
    static void valueTextOf(metaTreePtrT node, mzComStringC& text, int32_t opt1 = 1, int32_t opt2 = 0);

private:
    uint32_t flags_ = 0;
    metaTreePtrT node_ = nullptr;
};

class metaObjectC : public virtual metaObjectVirtualDataBaseC {
public:
    metaObjectC() noexcept = default;
    // On a node; in a class with several metaObjectC paths the first one that sets a node wins.
    metaObjectC(const metaTreePtrT& node, int32_t owned);
    metaObjectC(const metaObjectVirtualDataBaseC& other, int32_t owned = -1);
    metaObjectC(const metaObjectC& other)
        : metaObjectC(static_cast<const metaObjectVirtualDataBaseC&>(other)) {}
    metaObjectC& operator=(const metaObjectC& other) {
        assign(other);
        return *this;
    }
    // A tree parsed from text (8-bit text is UTF-8); loadHooks runs the custom-storage load chain on
    // it. Unreadable text leaves the view empty. With owned set the view owns the parsed root itself.
    metaObjectC(const char* text, int32_t owned, int32_t loadHooks);
    metaObjectC(const mzComStringC& text, int32_t owned, int32_t loadHooks);
    // The same from UTF-16 text, which may lie in the store (a string value): it is read before
    // anything is made.
    metaObjectC(std::u16string_view text, int32_t owned, int32_t loadHooks);
    ~metaObjectC() override = default;

    // A new empty child of that name after the existing ones; its handle.
    metaTreePtrT addChildNode(const mzComStringC& name) const { return addChild(name, nullptr, 0); }

    // A view on a new detached name token.
    static metaObjectC createNamed(const char* name, int32_t owned);
    static metaObjectC createNamed(const mzComStringC& name, int32_t owned);

private:
    void parse(const char16_t* text, int32_t length, int32_t owned, int32_t loadHooks);
};

// The three constructors, the assignment and the destructor every view class offers, for a class with one
// base that reaches metaObjectC: no node; on a node with an owned flag; from another view (assign, then the
// owned bit unless -1).
#define META_VIEW_CONSTRUCTORS(Class, Base)                                                                  \
    Class() = default;                                                                                       \
    Class(const metaTreePtrT& node, int32_t owned) : Base(node, owned) {}                                    \
    Class(const metaObjectVirtualDataBaseC& other, int32_t owned = -1) : Base(other, owned) {}               \
    Class(const Class& other)                                                                                \
        : metaObjectVirtualDataBaseC(), Base(static_cast<const metaObjectVirtualDataBaseC&>(other), -1) {}   \
    Class& operator=(const Class& other) {                                                                   \
        Base::operator=(other);                                                                              \
        return *this;                                                                                        \
    }                                                                                                        \
    ~Class() override = default;

// The same for a class with two bases that both reach metaObjectC (a document that is also a geometric
// object): the first base that sets a node wins, so the one shared holder is set up once.
#define META_VIEW_CONSTRUCTORS2(Class, Base1, Base2)                                                         \
    Class() = default;                                                                                       \
    Class(const metaTreePtrT& node, int32_t owned) : Base1(node, owned), Base2(node, owned) {}               \
    Class(const metaObjectVirtualDataBaseC& other, int32_t owned = -1)                                       \
        : Base1(other, owned), Base2(other, owned) {}                                                        \
    Class(const Class& other)                                                                                \
        : metaObjectVirtualDataBaseC(), Base1(static_cast<const metaObjectVirtualDataBaseC&>(other), -1),    \
          Base2(static_cast<const metaObjectVirtualDataBaseC&>(other), -1) {}                                \
    Class& operator=(const Class& other) {                                                                   \
        metaObjectVirtualDataBaseC::operator=(other);                                                        \
        return *this;                                                                                        \
    }                                                                                                        \
    ~Class() override = default;
