// Any text as a neutral model document: every 2D operation on every node (shapes, dimensions,
// classifications, hatch numbering), then the operations that replace or remove nodes on the
// document (update, unit base, filter, centre-line merge); the result must write and parse again.
#include "libs/meta/m2d/document.h"
#include "platform/catalog/metatree/meta_tree_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The next node in pre-order, found after the current one's operations: they may replace its
// children (a point rewritten with another number of values) but never the node, its ancestors or
// their other children.
metaTreePtrT Next(metaTreeApi* api, metaTreePtrT n, metaTreePtrT root) {
    metaTreePtrT next = nullptr;
    api->firstChild(n, &next);
    while (!next && n) {
        if (n == root) return nullptr;
        api->nextSibling(n, &next);
        if (!next) api->parentNode(n, &n);
    }
    return next;
}

const double kMirror[9] = {-1, 0, 0, 0, 1, 0, 3, -2, 1};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaTreeApi* api = Store();
    mz_testing::SetMetaTreeApi(api);
    const std::string text(reinterpret_cast<const char*>(data), size);
    metaObjectC doc(text.c_str(), 1, 1);
    if (!doc.getNode()) return 0;

    // Operations that change values or add members, never remove a node.
    // Only the document's own nodes: members the operations create are passed over, or every visit
    // would create more.
    std::unordered_set<uint64_t> own;
    for (metaTreePtrT n = doc.getNode(); n; n = Next(api, n, doc.getNode())) {
        uint64_t id = 0;
        api->nodeIdentity(n, &id);
        own.insert(id);
    }
    for (metaTreePtrT n = doc.getNode(); n; n = Next(api, n, doc.getNode())) {
        uint64_t id = 0;
        api->nodeIdentity(n, &id);
        if (!own.count(id)) continue;
        mBaseShape2dC shape(n, 0);
        vectorC2d<double> a, b;
        point2dListT points;
        shape.length();
        shape.boundingBox(a, b);
        shape.polylinePoints(points, 0);
        shape.polylinePoints(points, kFigureUpdateStep);
        mBaseShapes2dC scratch(metaObjectC::createNamed("OUT", 0).getNode(), 1);
        Check(shape.tessellate(kFigureUpdateStep, kFigureUpdateTolerance, scratch) >= 0);
        if (shape.getEndPoints(a, b)) shape.setEndPoints(b, a);
        shape.reverse();
        shape.transform(kMirror);
        shape.scale(2);
        m2dShapeBaseC(n, 0).getClassification();
        m2dDimBaseC(n, 0).scale(0.5);
        m2dDimBaseC(n, 0).transform(kMirror);
        m2dHatchesC(n, 0).assignHatchIndices();
        m2dDocumentC(n, 0).boundingBox(a, b);
        m2dDocumentC(n, 0).collectDocuments();
        mExtAttrListC(n, 0).getAttribute(mzComStringC("VLT_CLASSIFICATION")).getValue();
    }

    // Operations on the document that replace or remove nodes.
    m2dDocumentC root(doc.getNode(), 0);
    tagListT tags;
    tags.push(mzComStringC("ELLIPSE"));
    tags.push(mzComStringC("ICRV2D"));
    root.update(0, tags);
    root.update(1, tags);
    root.setUnitBase(25.4);
    root.scale(0.5);
    if (doc.isNamed("DRAWING")) {
        m2dDrawingC drawing(doc.getNode(), 0);
        const m2dDrawingItemsC items = drawing.getItems();
        for (int32_t i = 0; i < items.countFigures(); ++i)
            items.getFigure(i).getItems().filterByClassification(mzComStringC("A,,B"));
        drawing.mergeCentreLines();
    } else if (doc.isNamed("FIGURE")) {
        m2dFigureC(doc.getNode(), 0).getItems().filterByClassification(mzComStringC(""));
    }

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
