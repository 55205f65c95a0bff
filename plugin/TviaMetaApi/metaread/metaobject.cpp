/*
 * Works on a metadata tree through a light view: a node pointer and an ownership flag, with each
 * tree operation passed to the store that getMetaTreeApi returns. The public methods convert their
 * key to metaKeyTextC and share the helpers of the anonymous namespaces; being const, they protect
 * the view, not the tree, which many of them change. An owning view releases its node in reset,
 * and copying such a view copies the node, while copies of a non-owning view share it. Without a
 * node or a store the calls do nothing and answer null, 0 or an empty value. Reading text runs the
 * load hooks before the view takes the root; writing text first asks saveCustomStorage for a
 * written-form copy.
 */
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include "platform/win32/text.h"
#include "plugin/TviaMetaApi/metaread/metacustomstorage.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <string>

using meta_detail::findNamedFrom;
using meta_detail::firstChild;
using meta_detail::isNamedKey;
using meta_detail::metaKeyTextC;
using meta_detail::nextSibling;
using meta_detail::parentOf;

namespace {

// Unlinks and releases a node; 1, or 0 for no node.
int32_t Remove(metaTreeApi* api, metaTreePtrT node) {
    if (!node) return 0;
    metaTreePtrT detached = nullptr;
    api->unlinkNode(node, &detached);
    // Falls back to the node itself when unlinkNode hands nothing back, so the release happens
    // either way.
    api->releaseNode(detached ? detached : node);
    return 1;
}

// Counts only the children named key, from 0. With children A, B, A, key A and n 1, the first A
// lowers n to 0, B is skipped by findNamedFrom, and the second A is returned. Null when there are
// fewer matches.
metaTreePtrT NthNamed(metaTreeApi* api, metaTreePtrT parent, int32_t n, std::u16string_view key) {
    if (n < 0) return nullptr;
    for (metaTreePtrT c = findNamedFrom(api, firstChild(api, parent), key); c;
         c = findNamedFrom(api, nextSibling(api, c), key))
        if (n-- == 0) return c;
    return nullptr;
}

// Goes by position among all children, whatever their names. The range of n is left to
// findByNumber; found starts as null, so a search that sets nothing answers null.
metaTreePtrT Nth(metaTreeApi* api, metaTreePtrT parent, int32_t n) {
    metaTreePtrT first = firstChild(api, parent);
    if (!first) return nullptr;
    metaTreePtrT found = nullptr;
    api->findByNumber(first, n, metaFindNthNode, &found);
    return found;
}

// The copy takes in the siblings chained after node: copyFrom passes a first child to duplicate a
// whole child list. The result is detached and belongs to the caller.
metaTreePtrT CopyChain(metaTreeApi* api, metaTreePtrT node) {
    metaTreePtrT copy = nullptr;
    api->copyChain(node, &copy);
    return copy;
}

// The new node has no parent yet, so the caller must attach it or release it. Null when the store
// makes none.
metaTreePtrT NewNamed(metaTreeApi* api, std::u16string_view name) {
    metaTreePtrT n = nullptr;
    api->createNamedNode(name.data(), static_cast<int32_t>(name.size()), &n);
    return n;
}

// node, or its copyChain copy, appended under parent; the head of what was appended.
metaTreePtrT AppendContent(metaTreeApi* api, metaTreePtrT parent, metaTreePtrT node, int32_t copy) {
    if (!node) return nullptr;
    metaTreePtrT head = copy ? CopyChain(api, node) : node;
    if (!head) return nullptr;
    // On failure only a copy made here is released. A node passed with copy 0 stays with the
    // caller, who still has to deal with it after a null result.
    if (api->appendChain(parent, head) != metaOk) {
        if (copy) api->releaseNode(head);
        return nullptr;
    }
    return head;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Node and ownership.

metaObjectVirtualDataBaseC::metaObjectVirtualDataBaseC(const metaTreePtrT& node, int32_t owned) noexcept
    : flags_(node && owned ? kMetaObjectOwned : 0), node_(node) {}

// With owned -1 the result of assign stands: a copy of its own from an owning view, a shared
// pointer from any other. Another value overrides the flag, so passing 1 for a shared node makes
// this view the one that releases it, and nobody else may then do so.
metaObjectVirtualDataBaseC::metaObjectVirtualDataBaseC(const metaObjectVirtualDataBaseC& other,
                                                       int32_t owned) {
    if (!other.node_) return;
    assign(other);
    if (owned != -1) setOwned(owned);
}

metaObjectVirtualDataBaseC& metaObjectVirtualDataBaseC::operator=(const metaObjectVirtualDataBaseC& other) {
    assign(other);
    return *this;
}

metaObjectVirtualDataBaseC::~metaObjectVirtualDataBaseC() {
    reset();
}

// Leaves the view empty when other has no node or its copy cannot be made. The old node is
// released before other is read, so other must not point into a tree that this view owns.
void metaObjectVirtualDataBaseC::assign(const metaObjectVirtualDataBaseC& other) {
    // Must come before reset, which would release the very node that is about to be copied.
    if (&other == this) return;
    reset();
    if (!other.node_) return;
    if (other.flags_ & kMetaObjectOwned) {
        // Nobody else releases an owned node: the new owner gets a copy of its own.
        metaTreeApi* api = getMetaTreeApi();
        metaTreePtrT copy = api ? CopyChain(api, other.node_) : nullptr;
        if (!copy) return;
        node_ = copy;
        flags_ = kMetaObjectOwned;
    } else {
        node_ = other.node_;
        flags_ = 0;
    }
}

// Passing the node already held skips the release and only changes the flag, so setNode(getNode(),
// 0) gives up ownership while the node lives on. A null node is never marked as owned.
void metaObjectVirtualDataBaseC::setNode(metaTreePtrT node, int32_t owned) {
    if (node != node_) reset();
    node_ = node;
    flags_ = node && owned ? kMetaObjectOwned : 0;
}

// A view that already has a node keeps both the node and its flag; other is then ignored.
void metaObjectVirtualDataBaseC::adoptIfEmpty(const metaObjectVirtualDataBaseC& other, int32_t owned) {
    if (node_) return;
    assign(other);
    if (node_ && owned != -1) setOwned(owned);
}

void metaObjectVirtualDataBaseC::setNodeIfEmpty(metaTreePtrT node, int32_t owned) {
    if (!node_) setNode(node, owned);
}

// Clearing the flag releases nothing: from then on someone else, usually the tree the node was
// attached to, must answer for the node.
void metaObjectVirtualDataBaseC::setOwned(int32_t owned) {
    flags_ = node_ && owned ? kMetaObjectOwned : 0;
}

// Keeps the pointer usable after ownership has passed elsewhere. forgetNode also drops the
// pointer, and neither of the two releases the node, unlike reset.
void metaObjectVirtualDataBaseC::disown() {
    flags_ = 0;
}

void metaObjectVirtualDataBaseC::forgetNode() {
    node_ = nullptr;
    flags_ = 0;
}

// Both fields are cleared even when the store is gone and nothing can be released, so a second
// call, such as the one in the destructor, finds nothing to do.
void metaObjectVirtualDataBaseC::reset() {
    if (node_ && (flags_ & kMetaObjectOwned))
        if (metaTreeApi* api = getMetaTreeApi()) api->releaseNode(node_);
    node_ = nullptr;
    flags_ = 0;
}

// The view goes on holding the detached node. With owned set it will release the node later; with
// 0 the caller has to attach it somewhere or release it. The result 1 tells only that the store
// was asked.
int32_t metaObjectVirtualDataBaseC::unlink(int32_t owned) {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    metaTreePtrT detached = nullptr;
    api->unlinkNode(node_, &detached);
    flags_ = owned ? kMetaObjectOwned : 0;
    return 1;
}

// Two views without nodes are not equal: a missing node on either side gives 0. The mode goes to
// the store unchanged; the dictionaries use 1 for their key comparison.
int32_t metaObjectVirtualDataBaseC::equals(const metaObjectVirtualDataBaseC& other, int32_t mode) const {
    metaTreeApi* api = node_ && other.node_ ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t equal = 0;
    api->compareNodes(node_, other.node_, mode, &equal);
    return equal;
}

// ---------------------------------------------------------------------------------------------------
// Members and children.

namespace {

// Finds or creates, so reading a missing member through getChild adds an empty one to the tree.
// Use FindChild, which has no such effect, to test for presence.
metaTreePtrT GetChild(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    if (metaTreePtrT found = findNamedFrom(api, firstChild(api, node), key.view())) return found;
    metaTreePtrT created = NewNamed(api, key.view());
    if (!created) return nullptr;
    // A node that could not be attached has no parent to release it, so it is released here.
    if (api->appendChain(node, created) != metaOk) {
        api->releaseNode(created);
        return nullptr;
    }
    return created;
}

metaTreePtrT FindChild(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api ? findNamedFrom(api, firstChild(api, node), key.view()) : nullptr;
}

// Takes out the first match only. Later siblings with the same name stay, and a caller that wants
// them gone repeats the call until it answers 0.
int32_t RemoveChild(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api ? Remove(api, findNamedFrom(api, firstChild(api, node), key.view())) : 0;
}

metaTreePtrT FindByKeyNumber(metaTreePtrT node, int32_t n, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api ? NthNamed(api, node, n, key.view()) : nullptr;
}

int32_t CountNamed(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    int32_t count = 0;
    // The search resumes at the next sibling, since findNamedFrom also tests the node it starts
    // from and would otherwise return the same match forever.
    for (metaTreePtrT c = findNamedFrom(api, firstChild(api, node), key.view()); c;
         c = findNamedFrom(api, nextSibling(api, c), key.view()))
        ++count;
    return count;
}

// Adds a new child even when one of that name exists, where GetChild would reuse it.
metaTreePtrT AddChild(metaTreePtrT node, const metaKeyTextC& name, metaTreePtrT content, int32_t copy) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT child = NewNamed(api, name.view());
    if (!child) return nullptr;
    if (api->appendChain(node, child) != metaOk) {
        api->releaseNode(child);
        return nullptr;
    }
    // The result is not tested: when the content is null or cannot be appended, the new child
    // stays in the tree without it and is still returned.
    AppendContent(api, child, content, copy);
    return child;
}

// The 1 means that there was a node and a store to ask; the status of renameNode is not passed on.
int32_t Rename(metaTreePtrT node, const metaKeyTextC& name) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    api->renameNode(node, name.view().data(), static_cast<int32_t>(name.view().size()));
    return 1;
}

// Starts at the parent, so the node itself never matches even when it carries the name. The
// nearest match wins, and an empty key means the direct parent.
metaTreePtrT FindAncestor(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT p = parentOf(api, node);
    if (key.empty()) return p;
    for (; p; p = parentOf(api, p))
        if (isNamedKey(api, p, key.view())) return p;
    return nullptr;
}

// Climbs to the top and keeps overwriting found, so the last match, nearest the root, wins. For
// the path A, B, A, X and key A, starting at X, the inner A is found first and then replaced by
// the outer one. An empty key matches each ancestor and so gives the topmost.
metaTreePtrT OutermostAncestor(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT found = nullptr;
    for (metaTreePtrT p = parentOf(api, node); p; p = parentOf(api, p))
        if (key.empty() || isNamedKey(api, p, key.view())) found = p;
    return found;
}

// The child emptied and given the content (or its copy); the child itself is returned.
metaTreePtrT FillChild(metaTreeApi* api, metaTreePtrT child, metaTreePtrT content, int32_t copy) {
    if (!child) return nullptr;
    // The old children are freed before content is appended or copied, so content must not lie
    // below child, not even when copy is set.
    api->clearChildren(child);
    AppendContent(api, child, content, copy);
    return child;
}

// Works on the first child of that name and creates it when there is none. Null content is allowed
// and leaves the child empty.
metaTreePtrT SetChildContent(metaTreePtrT node, const metaKeyTextC& key, metaTreePtrT content, int32_t copy) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT child = findNamedFrom(api, firstChild(api, node), key.view());
    if (!child)
        api->createNamedChild(node, key.view().data(), static_cast<int32_t>(key.view().size()), -1, &child);
    return FillChild(api, child, content, copy);
}

// When there is no n-th match, one child is created, not as many as n would need: with one A
// present and n 4, the node ends up with two, and the new one gets the content.
metaTreePtrT SetChildContentByKeyNumber(metaTreePtrT node, int32_t n, const metaKeyTextC& key,
                                        metaTreePtrT content, int32_t copy) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT child = NthNamed(api, node, n, key.view());
    if (!child)
        api->createNamedChild(node, key.view().data(), static_cast<int32_t>(key.view().size()), -1, &child);
    return FillChild(api, child, content, copy);
}

int32_t IsNamed(metaTreePtrT node, const metaKeyTextC& key) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api && isNamedKey(api, node, key.view()) ? 1 : 0;
}

} // namespace

metaTreePtrT metaObjectVirtualDataBaseC::getChild(const char* key) const {
    return GetChild(node_, metaKeyTextC(key));
}
// Here and in the other mzComStringC forms the node is tested before the key is converted, so an
// empty view does not pay for the conversion.
metaTreePtrT metaObjectVirtualDataBaseC::getChild(const mzComStringC& key) const {
    return node_ ? GetChild(node_, metaKeyTextC(key)) : nullptr;
}
metaTreePtrT metaObjectVirtualDataBaseC::findChild(const char* key) const {
    return FindChild(node_, metaKeyTextC(key));
}
metaTreePtrT metaObjectVirtualDataBaseC::findChild(const mzComStringC& key) const {
    return node_ ? FindChild(node_, metaKeyTextC(key)) : nullptr;
}
int32_t metaObjectVirtualDataBaseC::hasChild(const char* key) const {
    return findChild(key) ? 1 : 0;
}
int32_t metaObjectVirtualDataBaseC::hasChild(const mzComStringC& key) const {
    return findChild(key) ? 1 : 0;
}
int32_t metaObjectVirtualDataBaseC::removeChild(const char* key) const {
    return RemoveChild(node_, metaKeyTextC(key));
}
int32_t metaObjectVirtualDataBaseC::removeChild(const mzComStringC& key) const {
    return node_ ? RemoveChild(node_, metaKeyTextC(key)) : 0;
}

metaTreePtrT metaObjectVirtualDataBaseC::findChildByNumber(int32_t n) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? Nth(api, node_, n) : nullptr;
}

// The children after the removed one move up by one number, so a loop that removes several by
// number should run from the highest down.
int32_t metaObjectVirtualDataBaseC::removeChildByNumber(int32_t n) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? Remove(api, Nth(api, node_, n)) : 0;
}

metaTreePtrT metaObjectVirtualDataBaseC::findChildByKeyNumber(int32_t n, const char* key) const {
    return FindByKeyNumber(node_, n, metaKeyTextC(key));
}
metaTreePtrT metaObjectVirtualDataBaseC::findChildByKeyNumber(int32_t n, const mzComStringC& key) const {
    return node_ ? FindByKeyNumber(node_, n, metaKeyTextC(key)) : nullptr;
}
int32_t metaObjectVirtualDataBaseC::removeChildByKeyNumber(int32_t n, const char* key) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? Remove(api, findChildByKeyNumber(n, key)) : 0;
}
int32_t metaObjectVirtualDataBaseC::removeChildByKeyNumber(int32_t n, const mzComStringC& key) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? Remove(api, findChildByKeyNumber(n, key)) : 0;
}

// The count starts from the first child because chainLength measures a sibling chain; given the
// node itself it would count the wrong level.
int32_t metaObjectVirtualDataBaseC::getChildCount() const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    metaTreePtrT first = firstChild(api, node_);
    int32_t count = 0;
    if (first) api->chainLength(first, &count);
    return count;
}

int32_t metaObjectVirtualDataBaseC::countChildren(const char* key) const {
    return CountNamed(node_, metaKeyTextC(key));
}
int32_t metaObjectVirtualDataBaseC::countChildren(const mzComStringC& key) const {
    return node_ ? CountNamed(node_, metaKeyTextC(key)) : 0;
}

metaTreePtrT metaObjectVirtualDataBaseC::addChild(const char* name, metaTreePtrT node, int32_t copy) const {
    return AddChild(node_, metaKeyTextC(name), node, copy);
}
metaTreePtrT metaObjectVirtualDataBaseC::addChild(const mzComStringC& name, metaTreePtrT node,
                                                  int32_t copy) const {
    return node_ ? AddChild(node_, metaKeyTextC(name), node, copy) : nullptr;
}

// With copy 0 a successful call hands the node to the tree, so a view that owned it has to give it
// up with disown or forgetNode. With copy set the original is untouched and the returned head is
// the copy.
metaTreePtrT metaObjectVirtualDataBaseC::appendNode(metaTreePtrT node, int32_t copy) const {
    metaTreeApi* api = node_ && node ? getMetaTreeApi() : nullptr;
    return api ? AppendContent(api, node_, node, copy) : nullptr;
}

// Either way the copy is detached and the caller has to release or attach it.
metaTreePtrT metaObjectVirtualDataBaseC::copyNode(int32_t single) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT copy = nullptr;
    if (single)
        api->copySingle(node_, &copy);
    else
        api->copyChain(node_, &copy);
    return copy;
}

// Replaces the children with copies of those of other and, unless keepValue is set, takes over its
// value too. Copying from a descendant works: for P with child C and grandchild X, copyFrom(C)
// copies X, saves the value of C, clears P and then fills it from the two copies.
void metaObjectVirtualDataBaseC::copyFrom(metaTreePtrT other, int32_t keepValue) const {
    metaTreeApi* api = node_ && other ? getMetaTreeApi() : nullptr;
    if (!api) return;
    // Copies first: other may lie below this node, and clearChildren would free it.
    metaTreePtrT first = firstChild(api, other);
    metaTreePtrT children = first ? CopyChain(api, first) : nullptr;
    // Looks for this node among the ancestors of other. When other is this node itself, inside
    // stays false, which is right because clearing the children leaves the node and its value in
    // place.
    bool inside = false;
    for (metaTreePtrT p = parentOf(api, other); p && !inside; p = parentOf(api, p))
        inside = p == node_;
    metaTreePtrT valueSource = other;
    // A source below this node is freed by clearChildren, so its value is saved in a shallow copy
    // first; the children are not needed there, having been copied above. Any other source is read
    // directly.
    if (inside && !keepValue) api->copyShallow(other, &valueSource);
    api->clearChildren(node_);
    if (!keepValue && valueSource) api->copyNodeValue(node_, valueSource);
    // Only the temporary shallow copy is released, never the caller's node.
    if (valueSource != other) api->releaseNode(valueSource);
    if (children && api->appendChain(node_, children) != metaOk) api->releaseNode(children);
}

int32_t metaObjectVirtualDataBaseC::rename(const char* name) const {
    return Rename(node_, metaKeyTextC(name));
}
int32_t metaObjectVirtualDataBaseC::rename(const mzComStringC& name) const {
    return node_ ? Rename(node_, metaKeyTextC(name)) : 0;
}

metaTreePtrT metaObjectVirtualDataBaseC::getParent() const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? parentOf(api, node_) : nullptr;
}

metaTreePtrT metaObjectVirtualDataBaseC::findAncestor(const char* key) const {
    return FindAncestor(node_, metaKeyTextC(key));
}
metaTreePtrT metaObjectVirtualDataBaseC::findAncestor(const mzComStringC& key) const {
    return node_ ? FindAncestor(node_, metaKeyTextC(key)) : nullptr;
}
metaTreePtrT metaObjectVirtualDataBaseC::getOutermostAncestor(const char* key) const {
    return OutermostAncestor(node_, metaKeyTextC(key));
}
metaTreePtrT metaObjectVirtualDataBaseC::getOutermostAncestor(const mzComStringC& key) const {
    return node_ ? OutermostAncestor(node_, metaKeyTextC(key)) : nullptr;
}
// The search starts at the parent, so a node that is itself the top gets null here, not itself.
metaTreePtrT metaObjectVirtualDataBaseC::getRoot() const {
    return getOutermostAncestor("");
}

// Both numbers refer to the order before the move, and the child lands in front of the one
// numbered to. In A, B, C, D, moving A to the number of C gives B, A, C, D. A to of -1 moves the
// child to the end.
metaTreePtrT metaObjectVirtualDataBaseC::moveChild(int32_t from, int32_t to) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    metaTreePtrT moved = Nth(api, node_, from);
    if (!moved || from == to) return moved;
    metaTreePtrT before = nullptr;
    // The target is looked up before anything is unlinked: afterwards the numbers behind the moved
    // child would have shifted, and an unknown target could no longer be refused with the tree
    // unchanged.
    if (to != -1) {
        before = Nth(api, node_, to);
        if (!before) return nullptr;
    }
    metaTreePtrT detached = nullptr;
    api->unlinkNode(moved, &detached);
    if (before)
        api->insertBefore(moved, before);
    else
        api->appendChain(node_, moved);
    return moved;
}

metaTreePtrT metaObjectVirtualDataBaseC::setChildContent(const char* key, metaTreePtrT node,
                                                         int32_t copy) const {
    return SetChildContent(node_, metaKeyTextC(key), node, copy);
}
metaTreePtrT metaObjectVirtualDataBaseC::setChildContent(const mzComStringC& key, metaTreePtrT node,
                                                         int32_t copy) const {
    return node_ ? SetChildContent(node_, metaKeyTextC(key), node, copy) : nullptr;
}
metaTreePtrT metaObjectVirtualDataBaseC::setChildContentByKeyNumber(int32_t n, const char* key,
                                                                    metaTreePtrT node, int32_t copy) const {
    return SetChildContentByKeyNumber(node_, n, metaKeyTextC(key), node, copy);
}
metaTreePtrT metaObjectVirtualDataBaseC::setChildContentByKeyNumber(int32_t n, const mzComStringC& key,
                                                                    metaTreePtrT node, int32_t copy) const {
    return node_ ? SetChildContentByKeyNumber(node_, n, metaKeyTextC(key), node, copy) : nullptr;
}

// Unlike the forms that take a key, this creates nothing when the child is missing, as there is no
// name to give it; the answer is then null.
metaTreePtrT metaObjectVirtualDataBaseC::setChildContentByNumber(int32_t n, metaTreePtrT node,
                                                                 int32_t copy) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    return api ? FillChild(api, Nth(api, node_, n), node, copy) : nullptr;
}

int32_t metaObjectVirtualDataBaseC::isNameToken() const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    int32_t yes = 0;
    if (api) api->nodeIsNameToken(node_, &yes);
    return yes;
}

int32_t metaObjectVirtualDataBaseC::isNamed(const char* key) const {
    return IsNamed(node_, metaKeyTextC(key));
}
int32_t metaObjectVirtualDataBaseC::isNamed(const mzComStringC& key) const {
    return node_ ? IsNamed(node_, metaKeyTextC(key)) : 0;
}

mzComStringC metaObjectVirtualDataBaseC::getName() const {
    std::u16string_view name;
    if (!meta_detail::nameOf(node_ ? getMetaTreeApi() : nullptr, node_, &name)) return mzComStringC();
    return meta_detail::toComString(name);
}

// The caller cannot tell a missing value from a stored empty one here; the form with ok can.
mzComVariantC metaObjectVirtualDataBaseC::getVariantValue() const {
    int32_t ok = 0;
    return getVariantValue(ok);
}

mzComVariantC metaObjectVirtualDataBaseC::getVariantValue(int32_t& ok) const {
    ok = 0;
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return mzComVariantC();
    // The value of a node is held in its first child, so that child is examined and not the node
    // itself.
    metaTreePtrT value = firstChild(api, node_);
    int32_t yes = 0;
    if (value) api->nodeIsVariant(value, &yes);
    if (!yes) return mzComVariantC();
    metaVariantS v;
    if (api->nodeVariant(value, &v) != metaOk) return mzComVariantC();
    // Set before the kind is looked at: a stored empty variant answers an empty value with ok 1, a
    // missing or unreadable one the same value with ok 0.
    ok = 1;
    switch (v.kind) {
    case metaVariantKindE::boolean:
        return mzComVariantC(v.boolean);
    case metaVariantKindE::integer:
        return mzComVariantC(v.integer);
    case metaVariantKindE::real:
        return mzComVariantC(v.real);
    case metaVariantKindE::string:
        return mzComVariantC(meta_detail::toComString(v.string));
    case metaVariantKindE::empty:
        break;
    }
    return mzComVariantC();
}

void metaObjectVirtualDataBaseC::setVariantValue(const mzComVariantC& value) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return;
    // The store keeps the kinds it knows; every other value is held as its text.
    metaVariantS v;
    bool b = false;
    int32_t i = 0;
    double d = 0.0;
    mzComStringC s;
    // The getters answer 0 on success; otherwise v stays as constructed and is stored like that. A
    // type outside 0 to 3 is kept as a string and therefore reads back as a string, not as its
    // former type.
    switch (value.type()) {
    case 0:
        break;
    case 1:
        if (value.getBool(b) == 0) v = metaVariantS::fromBool(b);
        break;
    case 2:
        if (value.getInt(i) == 0) v = metaVariantS::fromInt(i);
        break;
    case 3:
        if (value.getDouble(d) == 0) v = metaVariantS::fromDouble(d);
        break;
    default:
        if (value.toString(s) == 0) v = metaVariantS::fromString(s.toStdWString());
        break;
    }
    metaTreePtrT first = firstChild(api, node_);
    // A first child that is no variant, such as a named member, is left alone and no value is
    // added, so a node that serves as a container keeps its content.
    if (first) {
        int32_t yes = 0;
        api->nodeIsVariant(first, &yes);
        if (yes) api->setNodeVariant(first, &v);
        return;
    }
    metaTreePtrT created = nullptr;
    // Only a node without children gets a new value node. It is filled before it is attached, and
    // released here when attaching fails.
    api->createEmpty(&created);
    if (!created) return;
    api->setNodeVariant(created, &v);
    if (api->attachValue(node_, created) != metaOk) api->releaseNode(created);
}

// The enumerator does not own what it visits. For a node without children it starts on null, so
// callers test isValid before the first current.
metaObjEnumC metaObjectVirtualDataBaseC::enumChildren() const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return metaObjEnumC();
    return metaObjEnumC(firstChild(api, node_), 0);
}

// ---------------------------------------------------------------------------------------------------
// Text form.

int32_t metaObjectVirtualDataBaseC::toText(mzComStringC& text, int32_t opt1, int32_t opt2) const {
    // Cleared first, so that a view without a node leaves an empty text and not the caller's old
    // one.
    text = mzComStringC();
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    std::u16string written;
    // opt1 also serves as the only-this-node flag, so the copy covers the same nodes that
    // writeText is asked to write. The copy exists for this one call and is released right after
    // it.
    if (metaTreePtrT copy = saveCustomStorage(node_, opt1)) {
        api->writeText(copy, &written, opt1, opt2);
        api->releaseNode(copy);
    } else {
        api->writeText(node_, &written, opt1, opt2);
    }
    text = meta_detail::toComString(written);
    return 1;
}

mzComStringC metaObjectVirtualDataBaseC::toText(int32_t opt1, int32_t opt2) const {
    mzComStringC text;
    toText(text, opt1, opt2);
    return text;
}

int32_t metaObjectVirtualDataBaseC::writeToFile(const mzComStringC& path, int32_t opt1, int32_t opt2) const {
    metaTreeApi* api = node_ ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    const std::u16string p = path.toStdWString();
    // Stays 0 unless writeTextFile reports otherwise, so the caller sees the outcome of the file
    // write itself.
    int32_t written = 0;
    if (metaTreePtrT copy = saveCustomStorage(node_, opt1)) {
        api->writeTextFile(copy, p.data(), static_cast<int32_t>(p.size()), opt1, opt2, &written);
        api->releaseNode(copy);
    } else {
        api->writeTextFile(node_, p.data(), static_cast<int32_t>(p.size()), opt1, opt2, &written);
    }
    return written;
}

void metaObjectVirtualDataBaseC::valueTextOf(metaTreePtrT node, mzComStringC& text, int32_t opt1,
                                             int32_t opt2) {
    text = mzComStringC();
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return;
    std::u16string written;
    // No save hooks run here, so references and checksums appear in their form in memory, unlike
    // in toText.
    api->valueText(node, &written, opt1, opt2);
    text = meta_detail::toComString(written);
}

// ---------------------------------------------------------------------------------------------------
// metaObjectC

metaObjectC::metaObjectC(const metaTreePtrT& node, int32_t owned) {
    setNodeIfEmpty(node, owned);
}

metaObjectC::metaObjectC(const metaObjectVirtualDataBaseC& other, int32_t owned) {
    if (getNode() || !other.getNode()) return;
    assign(other);
    if (owned != -1) setOwned(owned);
}

// The argument is UTF-8 text to be parsed, not a node name; createNamed is the way to make a node
// from a name. A null pointer is parsed as empty text.
metaObjectC::metaObjectC(const char* text, int32_t owned, int32_t loadHooks) {
    const std::u16string wide = platform::win32::Utf8ToUtf16(text ? text : "");
    parse(wide.data(), static_cast<int32_t>(wide.size()), owned, loadHooks);
}

metaObjectC::metaObjectC(const mzComStringC& text, int32_t owned, int32_t loadHooks) {
    const std::u16string wide = text.toStdWString();
    parse(wide.data(), static_cast<int32_t>(wide.size()), owned, loadHooks);
}

metaObjectC::metaObjectC(std::u16string_view text, int32_t owned, int32_t loadHooks) {
    // The store takes the length as int32_t, so a longer text leaves the view empty instead of
    // being cut.
    if (text.size() > static_cast<size_t>(INT32_MAX)) return;
    parse(text.data(), static_cast<int32_t>(text.size()), owned, loadHooks);
}

void metaObjectC::parse(const char16_t* text, int32_t length, int32_t owned, int32_t loadHooks) {
    metaTreeApi* api = getMetaTreeApi();
    if (!api) return;
    metaTreePtrT root = nullptr;
    api->parseText(text, length, &root);
    // A text that yields no root leaves the view without a node, which is how callers of the text
    // constructors notice the failure.
    if (!root) return;
    // The 0 clears the only-this-node flag, so nodes chained after the root also get their load
    // hooks.
    if (loadHooks) loadCustomStorage(root, 0);
    // An owned root is held as it is: a copy would get new identities, and the references that the
    // load chain has just resolved would name the released original.
    setNode(root, owned);
}

// The view is returned as a temporary and so built directly in the caller's object; an owned node
// is not duplicated on the way. With owned 0 the caller must attach or release the node, as the
// dictionary does when it appends a new pair.
metaObjectC metaObjectC::createNamed(const char* name, int32_t owned) {
    metaKeyTextC key(name);
    metaTreeApi* api = getMetaTreeApi();
    return metaObjectC(api ? NewNamed(api, key.view()) : nullptr, owned);
}

metaObjectC metaObjectC::createNamed(const mzComStringC& name, int32_t owned) {
    metaKeyTextC key(name);
    metaTreeApi* api = getMetaTreeApi();
    return metaObjectC(api ? NewNamed(api, key.view()) : nullptr, owned);
}
