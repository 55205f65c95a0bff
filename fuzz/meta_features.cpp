// Any text as a part with features: on every node, the lookups, renames and reference operations of
// collections, the loop merge and circle recognition of sketches, the plane, pattern and body
// operations; on every collection outside the detail levels, the drafted-extrusion pass and the
// replacement of its first feature with a history. Every pass stays within a node budget, and the
// result must write and parse again.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/m3d/document.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using meta_fuzz::Check;

const matrixC4x4<double> kMirror = {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 3, -2, 5, 1}};

int64_t Nodes(metaTreeApi* api, metaTreePtrT root) {
    return meta_fuzz::CountNodes(api, root);
}

// A pass may add members to every node and copy histories, but not without bound.
void Budget(int64_t before, int64_t after) {
    Check(after <= 64 * before + 4096);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    const int64_t start = Nodes(api, doc.getNode());

    // Operations that change at most the node's own subtree.
    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        m3dFeatGenC feature(n, 0);
        pageMemC<mzComStringC> refs;
        pageMemC<axisRecordS> records;
        feature.collectReferences(refs);
        feature.collectItemRecords(records);
        for (int64_t i = 0; i < records.count(); ++i)
            Check(records[i].kind == 0 && records[i].index == 0);
        Check(feature.isCut() <= 2);
        feature.isParallelTo({0, 0, 1});
        feature.findPattern();
        feature.getUsedSketch();
        const m3dFeatPatternC pattern(n, 0);
        pattern.findBaseSketch();
        pattern.isBasePointOnSketchPlane();
        pattern.areSketchesCoplanar();
        int32_t flip = 0, axis = 0;
        double distance = 0;
        mzComStringC reference;
        m3dOffsetPlaneC(n, 0).getOffsetParams(flip, distance, reference);
        m3dRotPlaneC(n, 0).getRotation(distance, reference, axis);
        const m3dSketchC sketch(n, 0);
        vectorC2d<double> centre, lo, hi;
        double radius = 0;
        sketch.getCircle(&centre, &radius);
        sketch.getBoundingBox2d(lo, hi);
        m3dLoopC(n, 0).mergeCollinearLines();
        m3dLoopC(n, 0).splitFullCircle();
        vectorC3d<double> a, b;
        computeRevolveAxis(feature, a, b, radius);
        const m3dFeatureBaseCollectionC collection(n, 0);
        collection.findFeature(mzComStringC("IN"));
        collection.findReferencingFeatures(mzComStringC("IN"));
        m3dPartItemsC(n, 0).findItem(mzComStringC("BASE"));
        m3dPartItemsC(n, 0).resolveItems(0, builderResolveTags());
        int64_t before = Nodes(api, doc.getNode());
        m3dGeomOpBaseC(n, 0).scale(2);
        m3dGeomOpBaseC(n, 0).transform(kMirror);
        Budget(before, Nodes(api, doc.getNode()));
        feature.renameReference(mzComStringC("IN"), mzComStringC("OUT"));
    });
    Budget(start, Nodes(api, doc.getNode()));

    // Operations on collections that replace, insert and remove their children and rewrite the
    // part's detail levels: only on collections outside the detail levels, which they rewrite.
    const int64_t middle = Nodes(api, doc.getNode());
    int replacements = 0;
    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        const metaObjectC view(n, 0);
        if (view.findAncestor("PARTLOD") || view.isNamed("PARTLOD") || replacements >= 8) return;
        const int64_t before = Nodes(api, doc.getNode());
        const m3dPartItemsC items(n, 0);
        items.swapBaseAndCut();
        items.renameFeature(mzComStringC("IN"), mzComStringC("IN2"));
        items.appendNameSuffix(mzComStringC("_s"));
        items.resolveSketchPlacements();
        for (metaTreePtrT c = meta_detail::firstChild(api, n); c; c = meta_detail::nextSibling(api, c)) {
            m3dFeatGenC child(c, 0);
            if (!child.hasHistory()) continue;
            ++replacements;
            child.replaceWithAlternateHistory();
            break;
        }
        Budget(before, Nodes(api, doc.getNode()));
    });
    Budget(middle, Nodes(api, doc.getNode()));

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
