// Any text as a part: on every node the drilling operations and the item records; on every node
// outside the detail levels the detail level, pattern resolution and the four preparation passes of
// a part on it (twice). Every pass ends within a node budget, and the result must write and parse
// again.
#include "fuzz/meta_fuzz.h"
#include "libs/meta/features/detaillevel.h"
#include "libs/meta/features/featgen.h"
#include "libs/meta/m3d/annotationsets.h"
#include "libs/meta/m3d/document.h"
#include "libs/meta/m3d/drilling.h"
#include "libs/meta/m3d/part.h"

#include <cstddef>
#include <cstdint>

namespace {

using meta_fuzz::Check;

int64_t Nodes(metaTreeApi* api, metaTreePtrT root) {
    return meta_fuzz::CountNodes(api, root);
}

// Expansion copies features per instance point and histories per copy: bounded by the input.
void Budget(int64_t before, int64_t after) {
    Check(after <= 256 * before + 65536);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    const int64_t start = Nodes(api, doc.getNode());

    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        const m3dFeatDrillingC drilling(n, 0);
        drilling.invert();
        drilling.getPlacementMatrix();
        drilling.getThreadAnnotationSet();
        matrixC4x4<double> m;
        m[15] = 2;
        m3dFeatDrillingC(n, 0).transform(m);
        m3dFeatDrillingC(n, 0).scale(0.5);
        pageMemC<itemRecordS> records;
        m3dPartC part(n, 0);
        part.collectItemRecords(matrixC4x4<double>(), records, 0);
        for (int64_t i = 0; i < records.count(); ++i)
            Check(records[i].kind == 1 || records[i].kind == 2);
    });
    Budget(start, Nodes(api, doc.getNode()));

    int passes = 0;
    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        const metaObjectC view(n, 0);
        if (view.findAncestor("PARTLOD") || view.isNamed("PARTLOD") || passes >= 8) return;
        if (!view.hasChild("ITEMS")) return;
        ++passes;
        const int64_t before = Nodes(api, doc.getNode());
        m3dPartC part(n, 0);
        part.applyDetailLevel(mzComStringC("L"));
        part.getDetailLevel().isFeatureExcluded(mzComStringC("L"), mzComStringC("F"));
        for (int run = 0; run < 2; ++run) {
            part.expandSweeps(true);
            part.expandCopies(true);
            part.resolveSketchPlacements(true);
            part.expandPatterns(true);
            m3dDocumentC(part).resolveFeaturePatterns();
        }
        part.setUnitBase(25.4, true);
        Budget(before, Nodes(api, doc.getNode()));
    });

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
