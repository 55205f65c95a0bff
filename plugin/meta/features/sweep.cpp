// The sweep's operations and the sweep split.
#include "plugin/meta/features/sweep.h"

#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/m3d/document.h"

#include <string>

using namespace features_detail;

// Renames, collects and splits the sketch names that sweeps keep in SWEEPSKLIST. expandSweeps goes
// through a part's items and calls split on each sweep, which turns one sweep through n sketches
// into a chain of n - 1, neighbours sharing the sketch where they meet. The order of the names is
// the order of the chain, so edits have to keep it.
bool isSweepNode(const metaObjectVirtualDataBaseC& view) {
    return view.getNode() && view.isNameToken() && view.isNamed("SWEEP");
}

uint32_t m3dFeatSweepC::isCut() {
    int32_t ok = 0;
    return getSolidOp(ok) != 0 ? 1u : 0u;
}

uint32_t m3dFeatSweepC::collectReferences(pageMemC<mzComStringC>& references) {
    pageMemC<mzComStringC> names;
    getSketchList().getAll(names);
    for (int64_t i = 0; i < names.count(); ++i)
        references.push(names[i]);
    return 1;
}

uint32_t m3dFeatSweepC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    const m3dFeatSweepSketchListC list = getSketchList();
    pageMemC<mzComStringC> names;
    list.getAll(names);
    uint32_t changed = 0;
    for (int64_t i = 0; i < names.count(); ++i) {
        if (!(names[i] == oldName)) continue;
        int32_t ok = 0;
        // Replaced in place, so the order stays, and a sketch listed twice is counted twice.
        list.setStringAt(static_cast<int32_t>(i), newName, ok);
        ++changed;
    }
    return changed + m3dFeatGenC::renameReference(oldName, newName);
}

bool m3dFeatSweepC::split() const {
    // The pass reads: a sweep without a list is left as it is.
    if (!hasChild("SWEEPSKLIST")) return false;
    pageMemC<mzComStringC> names;
    getSketchList().getAll(names);
    const int64_t n = names.count();
    if (n <= 2) return false;
    const auto setPair = [&](const m3dFeatSweepC& sweep, int64_t k) {
        pageMemC<mzComStringC> pair;
        pair.push(names[k]);
        pair.push(names[k + 1]);
        sweep.getSketchList().setAll(pair);
    };
    // names was read before this, so cutting the sweep to its first pair loses nothing the copies
    // need.
    setPair(*this, 0);
    const m3dPartItemsC list(getParent(), 0);
    metaTreePtrT last = getNode();
    const std::string base = getNameValue().toUtf8();
    for (int64_t k = 1; k <= n - 2; ++k) {
        // Sketches A, B, C, D leave A-B in this sweep and give B-C and C-D to the copies; last
        // moves on so that each copy follows the one before it.
        const m3dFeatGenC copy = list.insertItem(*this, 1, nullptr, last);
        if (!copy.getNode()) break;
        const m3dFeatSweepC sweep(copy.getNode(), 0);
        sweep.setNameValue(mzComStringC((base + std::to_string(k) + "_CPY").c_str()));
        setPair(sweep, k);
        last = copy.getNode();
    }
    return true;
}

bool m3dPartItemsC::expandSweeps() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    const std::vector<metaTreePtrT> children = childrenOf(api, getNode());
    bool any = false;
    // The walk uses a list taken beforehand, so the copies that split adds are not visited.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (tagOf(api, *it) == u"SWEEP" && m3dFeatSweepC(*it, 0).split()) any = true;
    return any;
}
