// Drawings and figures: dispatch, unit base, documents, boxes, scaling, attributes and preferences.
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m2d/m2d_detail.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <vector>

namespace {

// The document classes register in this source, the one every user of m2dDocumentC links.
const metaClassRegistrationT<m2dDocumentC, m2dDrawingC, m2dBaseObjC> registerDrawing;
const metaClassRegistrationT<m2dDocumentC, m2dFigureC, m2dBaseObjC> registerFigure;

// Lengths are stored in multiples of the unit base, so a larger base means smaller numbers. Going
// from 1 to 25.4 scales by 1 / 25.4, and a stored 50.8 becomes 2. A new base of 0 is ignored. If
// the base is missing and the new one is 1, nothing is written either.
void SetUnitBase(m2dDocumentC& document, const mDocumentPrefsC& prefs, double unitBase) {
    if (unitBase == 0.0) return;
    double old = prefs.getUnitBaseValue();
    if (old == 0.0) old = 1.0;
    if (unitBase == old) return;
    // The content is scaled through the virtual scale, so a drawing or a figure applies its own
    // version. The new base is stored afterwards, and an exception while scaling leaves the old
    // one in place.
    document.scale(old / unitBase);
    prefs.setUnitBaseValue(unitBase);
}

} // namespace

double mDocumentPrefsC::getUnitBaseValue(int32_t& ok) const {
    return metaObjDoubleC(getChild("UNITBASE"), 0).getValue(ok);
}
// Drops the success flag, so a caller cannot tell a missing value from a stored one. SetUnitBase
// handles this by reading 0 as 1.
double mDocumentPrefsC::getUnitBaseValue() const {
    int32_t ok = 0;
    return getUnitBaseValue(ok);
}
void mDocumentPrefsC::setUnitBaseValue(double unitBase) const {
    metaObjDoubleC(getChild("UNITBASE"), 0).setValue(unitBase);
}
double mDocumentPrefsC::getDesignUnitBaseValue(int32_t& ok) const {
    return metaObjDoubleC(getChild("DESIGNUNITBASE"), 0).getValue(ok);
}

// ---------------------------------------------------------------------------------------------------

int32_t m2dDocumentC::update(int32_t mode, const tagListT& tags) {
    // This default is what the caller gets when no class is registered for the node's tag. A
    // registered class has to override the operation, or the call would arrive at this forwarder
    // again.
    int32_t result = 0;
    metaForwardByTag(*this, [&](m2dDocumentC& d) { result = d.update(mode, tags); });
    return result;
}

void m2dDocumentC::setUnitBase(double unitBase) {
    metaForwardByTag(*this, [&](m2dDocumentC& d) { d.setUnitBase(unitBase); });
}

pageMemC<metaTreePtrT> m2dDocumentC::collectDocuments() {
    pageMemC<metaTreePtrT> result;
    metaForwardByTag(*this, [&](m2dDocumentC& d) { result = d.collectDocuments(); });
    return result;
}

int32_t m2dDocumentC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    int32_t result = 0;
    metaForwardByTag(*this, [&](m2dDocumentC& d) { result = d.boundingBox(min, max); });
    return result;
}

void m2dDocumentC::scale(double factor) {
    metaForwardByTag(*this, [&](m2dDocumentC& d) { d.scale(factor); });
}

m2dDocAttrC m2dDocumentC::getAttributes() {
    m2dDocAttrC result;
    metaForwardByTag(*this, [&](m2dDocumentC& d) { result = d.getAttributes(); });
    return result;
}

m2dDocPrefsC m2dDocumentC::getPreferences() {
    m2dDocPrefsC result;
    metaForwardByTag(*this, [&](m2dDocumentC& d) { result = d.getPreferences(); });
    return result;
}

// ---------------------------------------------------------------------------------------------------

int32_t m2dDrawingItemsC::countFigures() const {
    return elementCount();
}

m2dFigureC m2dDrawingItemsC::getFigure(int32_t i) const {
    return element(i);
}

void m2dFigureC::setGroup(bool group) const {
    metaObjStrC(getChild("GROUP"), 0).setValue(group ? "YES" : "NO");
}

int32_t m2dFigureC::isGroup() const {
    // A figure without the entry is not a group, and neither is one with any text other than
    // exactly YES.
    if (!hasChild("GROUP")) return 0;
    return metaObjStrC(getChild("GROUP"), 0).getValue() == mzComStringC("YES") ? 1 : 0;
}

void m2dFigureC::setUnitBase(double unitBase) {
    SetUnitBase(*this, getFigurePrefs(), unitBase);
}

pageMemC<metaTreePtrT> m2dFigureC::collectDocuments() {
    pageMemC<metaTreePtrT> result;
    if (getNode()) result.push(getNode());
    return result;
}

int32_t m2dFigureC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    // The items alone decide the box: hatches, dimensions, connection points and the insert point
    // do not widen it.
    return getItems().boundingBox(min, max);
}

void m2dFigureC::scale(double factor) {
    if (!getNode()) return;
    // Each part holds coordinates of its own, so each must be scaled exactly once to stay aligned
    // with the others. A new kind of content with coordinates needs a line here, or it drifts
    // apart when the unit base changes.
    getExplodedDims().scale(factor);
    getDims().scale(factor);
    getItems().scale(factor);
    getConnections().scale(factor);
    getInsertPoint().scale(factor);
    if (hasHatches()) getHatches().scale(factor);
}

m2dDocAttrC m2dFigureC::getAttributes() {
    // The result is a general view on the same node, so changes made through it reach the figure's
    // own attributes.
    return m2dDocAttrC(getFigureAttr().getNode(), 0);
}

m2dDocPrefsC m2dFigureC::getPreferences() {
    return m2dDocPrefsC(getFigurePrefs().getNode(), 0);
}

// ---------------------------------------------------------------------------------------------------

int32_t m2dDrawingC::update(int32_t mode, const tagListT& tags) {
    int32_t sum = 0;
    // A figure's update replaces its children; the list is taken before the first one runs.
    for (metaTreePtrT child : m2d_detail::childrenOf(getItems().getNode()))
        sum += m2dDocumentC(child, 0).update(mode, tags);
    return sum;
}

void m2dDrawingC::setUnitBase(double unitBase) {
    const m2dDrawingDocPrefsC prefs = getDrawingPrefs();
    // The old base is read before SetUnitBase runs, because that call overwrites it and the
    // comparison below would then always find the two equal.
    double old = prefs.getUnitBaseValue();
    if (old == 0.0) old = 1.0;
    SetUnitBase(*this, prefs, unitBase);
    // These are the cases in which SetUnitBase did nothing. The figures were not rescaled, so
    // their own unit bases must stay as they are.
    if (unitBase == 0.0 || unitBase == old) return;
    // The figures' content was rescaled with the drawing: their own unit base follows, so that a
    // later conversion of a figure alone does not rescale it again.
    for (metaTreePtrT child : m2d_detail::childrenOf(getItems().getNode()))
        m2dFigureC(child, 0).getFigurePrefs().setUnitBaseValue(unitBase);
}

pageMemC<metaTreePtrT> m2dDrawingC::collectDocuments() {
    pageMemC<metaTreePtrT> result;
    if (!getNode()) return result;
    // The drawing's own node comes first, followed by its figures in item order.
    result.push(getNode());
    const m2dDrawingItemsC items = getItems();
    const int32_t n = items.countFigures();
    for (int32_t i = 0; i < n; ++i)
        result.append(m2dDocumentC(items.at(i, "FIGURE"), 0).collectDocuments());
    return result;
}

int32_t m2dDrawingC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    // The outputs are written even if no figure has a box. They then hold this inverted start box,
    // so the result must be tested before they are used.
    min = {1e10, 1e10};
    max = {-1e10, -1e10};
    int32_t found = 0;
    for (metaTreePtrT child : m2d_detail::childrenOf(getItems().getNode())) {
        vectorC2d<double> a, b;
        // Figures whose items give no box are skipped. The others are joined in their stored
        // coordinates, without any offset per figure.
        if (!m2dFigureC(child, 0).getItems().boundingBox(a, b)) continue;
        m2d_detail::widenBox(min, max, a, b);
        found = 1;
    }
    return found;
}

void m2dDrawingC::scale(double factor) {
    if (!getNode()) return;
    for (metaTreePtrT child : m2d_detail::childrenOf(getItems().getNode())) {
        m2dFigureC figure(child, 0);
        // The qualified call skips the dispatch by tag, so every child of the item list is scaled
        // as a figure.
        figure.m2dFigureC::scale(factor);
    }
    // These are the drawing's own dimensions. Those of the figures were already scaled in the
    // loop.
    getExplodedDims().scale(factor);
    getDims().scale(factor);
}

m2dDocAttrC m2dDrawingC::getAttributes() {
    return m2dDocAttrC(getDrawingAttr().getNode(), 0);
}

m2dDocPrefsC m2dDrawingC::getPreferences() {
    return m2dDocPrefsC(getDrawingPrefs().getNode(), 0);
}
