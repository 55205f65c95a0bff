// Any text as a neutral model document: every 2D operation on every node (shapes, dimensions,
// classifications, hatch numbering), then the operations that replace or remove nodes on the
// document (update, unit base, filter, centre-line merge); the result must write and parse again.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/m2d/document.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using meta_fuzz::Check;

const matrixC3x3<double> kMirror{{-1, 0, 0, 0, 1, 0, 3, -2, 1}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;

    // Operations that change values or add members, never remove a node.
    meta_fuzz::ForEachOwnNode(doc.getNode(), [&](metaTreePtrT n) {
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
    });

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
