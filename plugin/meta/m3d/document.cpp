// The document base's dispatching bodies, document numbers and types, and the document containers.
#include "plugin/meta/m3d/document.h"

#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/parametric/paramdocument.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"

namespace {
// The same helper type as the part's registration under "m3dGeomOpBaseC".
const metaClassRegistrationT<m3dDocumentC, m3dPartC, m3dGeomOpBaseC> registerPartDocument;
const metaClassRegistrationT<m3dDocumentC, m3dAsmC, m3dGeomOpBaseC> registerAssemblyDocument;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Operations 3 to 13: the class registered under "m3dDocumentC" for the node's tag.

pageMemC<metaTreePtrT> m3dDocumentC::collectDocuments() {
    // The second argument is what the caller gets when the tag has no registered class, so
    // operations that return a value pass an empty one here, while the void ones go through
    // metaDispatchVoid and then simply do nothing.
    return metaDispatch<m3dDocumentC>(*this, pageMemC<metaTreePtrT>(), &m3dDocumentC::collectDocuments);
}

pageMemC<metaTreePtrT> m3dDocumentC::collectDocumentNodes() {
    return metaDispatch<m3dDocumentC>(*this, pageMemC<metaTreePtrT>(), &m3dDocumentC::collectDocumentNodes);
}

void m3dDocumentC::collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::collectCosmeticSketches, frame, results);
}

void m3dDocumentC::collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                                      int32_t all) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::collectItemRecords, frame, records, all);
}

void m3dDocumentC::setUnitBase(double unitBase, bool recurse) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::setUnitBase, unitBase, recurse);
}

void m3dDocumentC::expandPatterns(bool recurse) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::expandPatterns, recurse);
}

void m3dDocumentC::expandCopies(bool recurse) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::expandCopies, recurse);
}

void m3dDocumentC::expandSweeps(bool recurse) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::expandSweeps, recurse);
}

void m3dDocumentC::resolveSketchPlacements(bool flag) {
    metaDispatchVoid<m3dDocumentC>(*this, &m3dDocumentC::resolveSketchPlacements, flag);
}

m3dDocAttrC m3dDocumentC::getAttributes() {
    return metaDispatch<m3dDocumentC>(*this, m3dDocAttrC(), &m3dDocumentC::getAttributes);
}

m3dDocPrefsC m3dDocumentC::getPreferences() {
    return metaDispatch<m3dDocumentC>(*this, m3dDocPrefsC(), &m3dDocumentC::getPreferences);
}

// ---------------------------------------------------------------------------------------------------
// Document numbers.

void m3dDocumentC::setDocNr(int32_t number) const {
    // getChild creates a missing DOCNR, so this writes to the tree although the view is const.
    metaObjIntC(getChild("DOCNR"), 0).setValue(number);
}

int32_t m3dPartC::getDocNr(int32_t& ok) const {
    return metaObjIntC(getChild("DOCNR"), 0).getValue(ok);
}

// The search follows the order of collectDocumentNodes and stops at the first hit, so of two
// documents with the same number the earlier one wins, and an assembly comes before its members.
metaTreePtrT m3dDocumentC::findDocumentNodeByNumber(int32_t number) {
    const pageMemC<metaTreePtrT> nodes = collectDocumentNodes();
    for (int64_t i = 0; i < nodes.count(); ++i) {
        int32_t ok = 0;
        // The m3dPartC view serves assembly nodes as well, since getDocNr only reads the DOCNR
        // child. The ok flag is not looked at: a document without a number counts as 0, so a
        // search for 0 can find it. Each node visited gets a DOCNR if it had none.
        if (m3dPartC(nodes.at(i), 0).getDocNr(ok) == number) return nodes.at(i);
    }
    return nullptr;
}

// The numbers run on without gaps in collection order. With first 5 and three documents they
// become 5, 6 and 7 and the answer is 7; with no document the answer is 4.
int32_t m3dDocumentC::renumberDocuments(int32_t first) {
    const pageMemC<metaTreePtrT> nodes = collectDocumentNodes();
    int32_t next = first;
    for (int64_t i = 0; i < nodes.count(); ++i)
        m3dDocumentC(nodes.at(i), 0).setDocNr(next++);
    return next - 1;
}

m3dConnectionsC m3dDocumentC::getConnections() const {
    return m3dConnectionsC(getChild("CONNECT"), 0);
}

m3dBoundingBoxC m3dDocumentC::getBoundingBox() const {
    return m3dBoundingBoxC(getChild("BBOX3D"), 0);
}

// ---------------------------------------------------------------------------------------------------
// Document types.

mzComStringC getNodeName(metaTreePtrT node) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    const char16_t* text = nullptr;
    int32_t length = 0;
    // A null node, a missing api, a failed call and a null text all end in the empty string, so a
    // comparison with a document tag fails instead of reading an unset pointer.
    if (!api || api->nodeName(node, &text, &length) != metaOk || !text) return mzComStringC();
    return mzComStringC(text, length);
}

namespace {

bool IsDocumentNode(metaTreePtrT node, const mzComStringC& tag) {
    // The name token test is needed because getNodeName does not make it: a value node whose text
    // happens to read PART must not pass for a part.
    return node && metaObjectC(node, 0).isNameToken() && getNodeName(node) == tag;
}

} // namespace

bool isDrawingNode(metaTreePtrT node) {
    return IsDocumentNode(node, m2dDrawingC::tag());
}
bool isFigureNode(metaTreePtrT node) {
    return IsDocumentNode(node, m2dFigureC::tag());
}
bool isAssemblyNode(metaTreePtrT node) {
    return IsDocumentNode(node, m3dAsmC::tag());
}
bool isParamDocumentNode(metaTreePtrT node) {
    return IsDocumentNode(node, m3dParamDocumentC::tag());
}
bool isPartNode(metaTreePtrT node) {
    return IsDocumentNode(node, m3dPartC::tag());
}

// ---------------------------------------------------------------------------------------------------
// Document containers.

m3dDocumentC m3dDocumentContainerC::getDocument() const {
    // The has tests and findChild look without creating, unlike getPart and getAssembly, so asking
    // for the document never adds an empty one. The result is a plain m3dDocumentC view, whose
    // operations are then dispatched by the node's tag.
    if (hasPart()) return m3dDocumentC(m3dPartC(findChild("PART"), 0));
    if (hasAssembly()) return m3dDocumentC(m3dAsmC(findChild("ASSEMBLY"), 0));
    return m3dDocumentC();
}

mzComStringC m3dDocumentContainerC::getDocumentName() const {
    const m3dDocumentC document = getDocument();
    return document.getNode() ? document.getNameValue() : mzComStringC();
}

void m3dDocumentContainerC::replaceDocument(metaTreePtrT node, int32_t copy) const {
    if (!getNode()) return;
    // The old document has to go before the new node is appended. getDocument prefers PART, so an
    // old part left in place would hide a new assembly. The node passed in must therefore not lie
    // inside the document being replaced.
    m3dDocumentC old = getDocument();
    old.unlink(1);
    old.reset();
    appendNode(node, copy);
}

void m3dDocumentContainerC::scaleMatrix(double factor) const {
    getMatrixView().scaleTranslation(factor);
}

void m3dDocumentContainerC::transformMatrix(const matrixC4x4<double>& m) const {
    // Points are row vectors, so the factor on the right acts last: first MAT, then m. With MAT a
    // shift by (10, 0, 0) and m a quarter turn about Z taking X to Y, the new origin is (0, 10,
    // 0); the other order would leave it at (10, 0, 0).
    const mObjMatrix4x4C mat = getMatrixView();
    mat.setMatrix(matrixProduct(mat.getValue(), m));
}

int32_t m3dDocumentContainerC::scale(double factor) {
    // Both steps are needed for a uniform scale in the outer space. A point at x = 2 under a shift
    // of 10 lies at 12; with factor 2 it becomes 4 under a shift of 20, which is 24. Scaling only
    // one of the two would move the content relative to its surroundings.
    getDocument().scale(factor);
    scaleMatrix(factor);
    return 1;
}

int32_t m3dDocumentContainerC::transform(const matrixC4x4<double>& m) {
    transformMatrix(m);
    return 1;
}

int32_t m3dToolDocumentC::scale(double factor) {
    // The document's result is kept and returned, where the base container answers 1 whatever the
    // document reports.
    const int32_t result = getDocument().scale(factor);
    scaleMatrix(factor);
    return result;
}

int32_t m3dToolDocumentC::transform(const matrixC4x4<double>& m) {
    // A point p of the document lies at p x MAT in the part; after the part's motion it must lie at
    // p x MAT x m, so with MAT kept the document moves by MAT x m x inverse(MAT).
    const matrixC4x4<double> mat = getMatrix();
    // With MAT a shift by (10, 0, 0) and m a quarter turn about Z taking X to Y, the document's
    // origin goes to (10, 0, 0), then (0, 10, 0), then (-10, 10, 0). Placed by the unchanged MAT
    // it lies at (0, 10, 0), where the part's motion puts it.
    return getDocument().transform(matrixProduct(matrixProduct(mat, m), matrixInvertRigid(mat)));
}

int32_t m3dToolDocumentsC::scale(double factor) {
    // The tag limits the pass to TOOLDOC children; their own results are not passed on.
    scaleChildren(factor, m3dToolDocumentC::tag());
    return 1;
}

int32_t m3dToolDocumentsC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, m3dToolDocumentC::tag());
    return 1;
}
