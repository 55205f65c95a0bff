// Custom storage: node classes whose written form differs from their form in memory (references and
// checksums) derive from metaObjectCustomStorageC and are registered under it. Six hooks let them take
// part when a tree is read from text (loadCustomStorage: beginLoad, load, endLoad) and when it is
// written (saveCustomStorage: beginSave over the tree, then a written-form copy in which save may
// stand in for a node and its subtree, then endSave over the copy). A tree without such nodes is
// neither walked nor copied.
//
// The only-this-node flag: set, a chain covers the start node and its descendants; clear, also the
// nodes chained after the start node and theirs.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaregistry.h"

class metaObjectCustomStorageC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjectCustomStorageC, metaObjectC)

    static const char* lookupClassName() { return "metaObjectCustomStorageC"; }

    // Every hook takes the root of the tree being loaded or saved. The bodies here forward to the class
    // registered for the node's tag; without one they answer 0 (save: no node).
    virtual int32_t load(metaTreePtrT root);
    // A new detached node that stands for this node and its subtree in the written form, or null.
    virtual metaTreePtrT save(metaTreePtrT root);
    virtual int32_t beginSave(metaTreePtrT root);
    virtual int32_t endSave(metaTreePtrT root);
    virtual int32_t beginLoad(metaTreePtrT root);
    virtual int32_t endLoad(metaTreePtrT root);

    static metaNodeLookupS<metaObjectCustomStorageC> interfaceForNode(metaTreePtrT node) {
        return metaLookupClassT<metaObjectCustomStorageC>::interfaceForNode(node);
    }
    static int32_t classNumber() { return metaLookupClassT<metaObjectCustomStorageC>::classNumber(); }
};

// True when the covered tree holds a node whose tag is registered under "metaObjectCustomStorageC".
bool hasCustomStorage(metaTreePtrT start, int32_t onlyThisNode);
// After parsing: the beginLoad, load and endLoad passes over the tree (children before their node).
void loadCustomStorage(metaTreePtrT root, int32_t onlyThisNode);
// Before writing: the root of a written-form copy that the caller releases, or null when the tree
// holds no custom-storage node (the tree itself is then written).
metaTreePtrT saveCustomStorage(metaTreePtrT root, int32_t onlyThisNode);
