// Any text as a 3D neutral model document: every geometric operation, document-number, connection
// and classification operation on every node of the document (the FACD texts parsed on the way),
// then the children walks and the document operations on the root; the result must write and parse
// again.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using meta_fuzz::Check;

// A rotation, a move and a mirror in z.
const matrixC4x4<double> kMirror = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 3, -2, 5, 1}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;

    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
        m3dGeomOpBaseC geometric(n, 0);
        geometric.scale(2);
        geometric.transform(kMirror);
        geometric.getMatrix();
        m3dDocumentC document(n, 0);
        document.collectDocuments();
        document.findDocumentNodeByNumber(3);
        document.renumberDocuments(1);
        const pageMemC<m3dAnnotationC> found =
            m3dAnnotationSetC(n, 0).findClassifiedAnnotations("PipeConnector", metaObjectC(n, 0));
        for (int64_t i = 0; i < found.count(); ++i)
            Check(found.at(i).getNode() != nullptr && !found.at(i).isOwned());
        m3dConnectionsC(n, 0).findByName(mzComStringC("IN"));
        m3dDocumentContainerC(n, 0).getDocumentName();
        m3dAnnotationCustomDimViewC(n, 0).getViewMatrix();
        m3dFeatGenC feature(n, 0);
        feature.renameReference(mzComStringC("IN"), mzComStringC("OUT"));
        pageMemC<axisRecordS> records;
        feature.collectItemRecords(records);
        // Any three values of the document: an angle in [0, 360), whatever they are.
        const vectorC3d<double> v = metaObjPoint3dC(n, 0).getValue();
        const double angle = angleAboutAxis(v, {v.y, v.z, v.x}, {1, 0, 0});
        Check(angle >= 0.0 && angle < 360.0);
    });

    // The children walks of the root, and a tool document's placement.
    const m3dGeomOpBaseC root(doc.getNode(), 0);
    root.scaleChildren(0.5, mzComStringC());
    root.transformChildren(kMirror, mzComStringC("TOOLDOCS"));
    m3dDocumentContainerC(doc.getNode(), 0).transformMatrix(kMirror);

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    return 0;
}
