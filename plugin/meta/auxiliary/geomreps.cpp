/*
 * Forwards scaling, transforms and unit changes from a list of representations to each element,
 * and from there to the class registered for the element's tag. The alternative-format kind
 * answers with no change and keeps whole files as content nodes, while the mesh kind passes the
 * calls on to its mesh document. Finding an element by content name uses the same dispatch,
 * through getContent.
 */
#include "plugin/meta/auxiliary/geomreps.h"

#include "plugin/meta/auxiliary/meshdoc.h"

namespace {

// The representation kinds live in this source, the one every user of mGeomRepresentationC links.
const metaClassRegistrationT<mGeomRepresentationC, mGeomRepAltFormatC> registerAltFormat;
const metaClassRegistrationT<mGeomRepresentationC, mMeshGeomRepContentC> registerMeshContent;

} // namespace

int32_t mGeomRepresentationC::scale(double factor) {
    return metaDispatch(*this, int32_t(0), &mGeomRepresentationC::scale, factor);
}

int32_t mGeomRepresentationC::transform(const matrixC4x4<double>& m) {
    return metaDispatch(*this, int32_t(0), &mGeomRepresentationC::transform, m);
}

void mGeomRepresentationC::setUnitBase(double unitBase, bool flag) {
    metaDispatchVoid(*this, &mGeomRepresentationC::setUnitBase, unitBase, flag);
}

metaObjectC mGeomRepresentationC::getContent() {
    return metaDispatch(*this, metaObjectC(), &mGeomRepresentationC::getContent);
}

mzComStringC mGeomRepresentationC::getContentName() {
    // getContent is dispatched, so this one method serves every registered kind.
    const metaObjectC content = getContent();
    return content.getNode() ? content.getName() : mzComStringC();
}

mGeomRepAltFormatContentC mGeomRepAltFormatContentC::create(int32_t owned) {
    const metaObjectC node = metaObjectC::createNamed(tag(), 0);
    return mGeomRepAltFormatContentC(node.getNode(), owned);
}

int32_t mGeomRepAltFormatC::scale(double /*factor*/) {
    return 0;
}

int32_t mGeomRepAltFormatC::transform(const matrixC4x4<double>& /*m*/) {
    return 0;
}

metaObjectC mGeomRepAltFormatC::getContent() {
    // findChild leaves a representation without a file unchanged, where getChild would add an
    // empty content. With several files this is the first one, and contentAt reaches the others.
    return metaObjectC(findChild("ALTFMTREPCONTENT"), 0);
}

bool mGeomRepAltFormatC::addContentFile(const mzComStringC& path, const mzComStringC& fileName,
                                        const mzComStringC& formatName, const mzComStringC& formatVersion,
                                        const mzComStringC& formatOptions) const {
    if (!getNode()) return false;
    // Read before anything is attached: a representation without its file would pass for one that
    // holds it. The bytes go first, since storing them replaces every child of the content.
    mGeomRepAltFormatContentC content = mGeomRepAltFormatContentC::create(1);
    // On failure the owning view releases the detached node as it goes out of scope.
    if (!content.loadFile(path)) return false;
    content.getFormatName().setValue(formatName);
    content.getFormatVersion().setValue(formatVersion);
    content.getFormatOptions().setValue(formatOptions);
    content.getFileName().setValue(fileName);
    appendNode(content.getNode(), 0);
    // The node now belongs to the tree, so the view must give up ownership before its destructor
    // runs, or it would release an attached node.
    content.disown();
    return true;
}

int32_t mGeomRepresentationsC::scale(double factor) const {
    // The elements' own answers are dropped, so the 1 returned does not tell whether anything was
    // scaled: an "ALTFMTREP" element answers 0.
    for (int32_t i = 0; i < elementCount(); ++i)
        element(i).scale(factor);
    return 1;
}

int32_t mGeomRepresentationsC::transform(const matrixC4x4<double>& m) const {
    for (int32_t i = 0; i < elementCount(); ++i)
        element(i).transform(m);
    return 1;
}

void mGeomRepresentationsC::setUnitBase(double unitBase, bool flag) const {
    for (int32_t i = 0; i < elementCount(); ++i)
        element(i).setUnitBase(unitBase, flag);
}

mGeomRepresentationC mGeomRepresentationsC::findByContentName(const mzComStringC& name) const {
    for (int32_t i = 0; i < elementCount(); ++i) {
        mGeomRepresentationC representation = element(i);
        const metaObjectC content = representation.getContent();
        // The name compared is that of the content node, not of the representation: "MESHASM"
        // finds a mesh representation that holds an assembly.
        if (content.getNode() && content.isNamed(name)) return representation;
    }
    return mGeomRepresentationC();
}
