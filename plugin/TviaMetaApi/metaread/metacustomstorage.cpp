#include "plugin/TviaMetaApi/metaread/metacustomstorage.h"

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <vector>

using meta_detail::firstChild;
using meta_detail::nextSibling;
using meta_detail::parentOf;
using meta_detail::skipSubtree;

// Every walk here is iterative: trees built through the store may be deeper than a stack allows.

namespace {

using Hook = int32_t (metaObjectCustomStorageC::*)(metaTreePtrT);

// Runs the hook of the node's class, bound to the node; 0 when it has none.
int32_t RunHook(metaTreePtrT node, metaTreePtrT root, Hook hook) {
    const auto found = metaObjectCustomStorageC::interfaceForNode(node);
    if (!found.interface) return 0;
    nodeRebindGuardC guard(*found.interface, node);
    const int32_t result = (found.interface->*hook)(root);
    guard.restore();
    return result;
}

// Post-order over the covered tree: a node's children, then the node. Hooks change only the subtree
// of their own node, so the walk's next step (sibling or parent of the node) stays in place.
int32_t HookPass(metaTreeApi* api, metaTreePtrT root, metaTreePtrT start, int32_t onlyThisNode, Hook hook) {
    if (!start) return 0;
    int32_t sum = 0;
    size_t depth = 0;
    auto deepestFirst = [&](metaTreePtrT n) {
        for (metaTreePtrT c = firstChild(api, n); c; c = firstChild(api, n)) {
            n = c;
            ++depth;
        }
        return n;
    };
    metaTreePtrT n = deepestFirst(start);
    for (;;) {
        sum += RunHook(n, root, hook);
        if (metaTreePtrT next = depth == 0 && onlyThisNode ? nullptr : nextSibling(api, n)) {
            n = deepestFirst(next);
            continue;
        }
        if (depth == 0) break;
        n = parentOf(api, n);
        --depth;
    }
    return sum;
}

// The written-form copy, in pre-order: a node that `save` replaces stands for its subtree; any other
// node is copied without children and its children's copies are appended under the copy.
metaTreePtrT CopyBuild(metaTreeApi* api, metaTreePtrT root, metaTreePtrT start, int32_t onlyThisNode) {
    metaTreePtrT head = nullptr;
    metaTreePtrT previousTop = nullptr;
    std::vector<metaTreePtrT> parents; // the produced copy on each level of the current path
    metaTreePtrT n = start;
    size_t depth = 0;
    while (n) {
        metaTreePtrT produced = nullptr;
        bool standsForSubtree = false;
        const auto found = metaObjectCustomStorageC::interfaceForNode(n);
        if (found.interface) {
            nodeRebindGuardC guard(*found.interface, n);
            produced = found.interface->save(root);
            guard.restore();
            standsForSubtree = produced != nullptr;
        }
        if (!produced) api->copyShallow(n, &produced);
        if (produced) {
            if (depth == 0) {
                if (previousTop)
                    api->linkAfter(produced, previousTop);
                else
                    head = produced;
                previousTop = produced;
            } else if (api->appendChain(parents[depth - 1], produced) != metaOk) {
                api->releaseNode(produced);
                produced = nullptr;
            }
        }
        metaTreePtrT child = produced && !standsForSubtree ? firstChild(api, n) : nullptr;
        if (child) {
            parents.resize(depth + 1);
            parents[depth] = produced;
            n = child;
            ++depth;
            continue;
        }
        n = skipSubtree(api, n, depth, onlyThisNode != 0);
    }
    return head;
}

// The custom-storage classes of the core, registered while the library loads. They are registered
// here, beside the chains that look them up, so that every program that reads or writes text has them.
const metaClassRegistrationT<metaObjectCustomStorageC, metaObjectCRCC> g_registerChecksums;
const metaClassRegistrationT<metaObjectCustomStorageC, metaObjectRefC> g_registerReferences;

} // namespace

int32_t metaObjectCustomStorageC::load(metaTreePtrT root) {
    return metaDispatch(*this, int32_t(0), &metaObjectCustomStorageC::load, root);
}
metaTreePtrT metaObjectCustomStorageC::save(metaTreePtrT root) {
    return metaDispatch(*this, metaTreePtrT(nullptr), &metaObjectCustomStorageC::save, root);
}
int32_t metaObjectCustomStorageC::beginSave(metaTreePtrT root) {
    return metaDispatch(*this, int32_t(0), &metaObjectCustomStorageC::beginSave, root);
}
int32_t metaObjectCustomStorageC::endSave(metaTreePtrT root) {
    return metaDispatch(*this, int32_t(0), &metaObjectCustomStorageC::endSave, root);
}
int32_t metaObjectCustomStorageC::beginLoad(metaTreePtrT root) {
    return metaDispatch(*this, int32_t(0), &metaObjectCustomStorageC::beginLoad, root);
}
int32_t metaObjectCustomStorageC::endLoad(metaTreePtrT root) {
    return metaDispatch(*this, int32_t(0), &metaObjectCustomStorageC::endLoad, root);
}

bool hasCustomStorage(metaTreePtrT start, int32_t onlyThisNode) {
    metaTreeApi* api = start ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    metaObjectInterfaceHlpGlbC* registry = metaObjectInterfaceHlpGlbC::instance();
    const int32_t classNumber = metaObjectCustomStorageC::classNumber();
    metaTreePtrT n = start;
    size_t depth = 0;
    while (n) {
        // Every text parsed with its hooks is searched: one store call for a value node, which has
        // no children, two for a name node.
        std::u16string_view tag;
        const bool named = meta_detail::tagOf(n, &tag);
        if (named && registry->findInterface(classNumber, tag)) return true;
        if (metaTreePtrT child = named ? firstChild(api, n) : nullptr) {
            n = child;
            ++depth;
            continue;
        }
        n = skipSubtree(api, n, depth, onlyThisNode != 0);
    }
    return false;
}

void loadCustomStorage(metaTreePtrT root, int32_t onlyThisNode) {
    if (!hasCustomStorage(root, onlyThisNode)) return;
    metaTreeApi* api = getMetaTreeApi();
    HookPass(api, root, root, onlyThisNode, &metaObjectCustomStorageC::beginLoad);
    HookPass(api, root, root, onlyThisNode, &metaObjectCustomStorageC::load);
    HookPass(api, root, root, onlyThisNode, &metaObjectCustomStorageC::endLoad);
}

metaTreePtrT saveCustomStorage(metaTreePtrT root, int32_t onlyThisNode) {
    if (!hasCustomStorage(root, onlyThisNode)) return nullptr;
    metaTreeApi* api = getMetaTreeApi();
    HookPass(api, root, root, onlyThisNode, &metaObjectCustomStorageC::beginSave);
    metaTreePtrT copy = CopyBuild(api, root, root, onlyThisNode);
    if (copy) HookPass(api, copy, copy, onlyThisNode, &metaObjectCustomStorageC::endSave);
    return copy;
}
