#include "plugin/meta/parametric/paramentity.h"

#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/meta/parametric/paramdocument.h"

int32_t m3dParamEntityC::scale(double factor) {
    return metaDispatch<m3dParamEntityC>(*this, int32_t(1), &m3dParamEntityC::scale, factor);
}

int32_t m3dParamEntityC::transform(const matrixC4x4<double>& m) {
    return metaDispatch<m3dParamEntityC>(*this, int32_t(1), &m3dParamEntityC::transform, m);
}

m3dParamDocumentC m3dParamEntityC::getDocument() const {
    return m3dParamDocumentC(getNode() ? findAncestor("PDOC") : nullptr, 0);
}

int32_t m3dParamEntityC::getType() const {
    return metaObjIntC(getChild("TYPE"), 0).getValue();
}

mzComStringC m3dParamEntityC::getTypeString(int32_t& ok) const {
    return metaObjStrC(getChild("TYPE"), 0).getValue(ok);
}

void m3dParamEntityC::setTypeString(const mzComStringC& type) const {
    metaObjStrC(getChild("TYPE"), 0).setValue(type);
}

int32_t m3dParamEntityC::getReference(const char* key, int32_t& ok) const {
    return metaObjIntC(getChild(key), 0).getValue(ok);
}

void m3dParamEntityC::setReference(const char* key, int32_t number) const {
    metaObjIntC(getChild(key), 0).setValue(number);
}

metaTreePtrT m3dParamEntityC::resolveReference(const char* key, const char* collection) const {
    const m3dParamDocumentC document = getDocument();
    int32_t ok = 0;
    const int32_t number = getReference(key, ok);
    return document.getEntityNode(collection, number);
}

metaTreePtrT m3dParamEntityC::resolveListElement(const char* listKey, int32_t i,
                                                 const char* collection) const {
    const m3dParamDocumentC document = getDocument();
    const m3dParamReferencesC list(getChild(listKey), 0);
    if (i < 0 || i >= list.count()) return nullptr;
    // An element that holds no number reads as 0, as a missing single reference does.
    int32_t ok = 0;
    return document.getEntityNode(collection, list.getReferenceAt(i, ok));
}

int32_t m3dParamReferencesC::getReferenceAt(int32_t i, int32_t& ok) const {
    ok = 0;
    if (i < 0 || i >= count()) return 0;
    return getValueAt(i, ok);
}

void m3dParamReferencesC::setReferenceAt(int32_t i, int32_t number, int32_t& ok) const {
    ok = 0;
    if (i < 0 || i >= count()) return;
    metaTreePtrT element = at(i);
    if (!element) return;
    metaObjIntNodeC(element, 0).setValue(number);
    ok = 1;
}

int32_t m3dParamReferencesC::addReference(int32_t number) const {
    if (getNode()) appendValues(&number, 1);
    return 1;
}
