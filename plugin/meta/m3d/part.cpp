// The part document's operations and the views on its members.
#include "plugin/meta/m3d/part.h"

#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/connections.h"

#include <cmath>

void m3dPartC::scaleContent(double factor, bool withGeometryRepresentations) const {
    if (factor == 1.0) return;
    getItems().scale(factor);
    if (hasConnections()) getConnections().scale(factor);
    if (hasAnnotationSets()) getAnnotationSets().scale(factor);
    if (hasConstructionItems()) getConstructionItems().scale(factor);
    if (hasBoundingBox()) getBoundingBox().scale(factor);
    if (withGeometryRepresentations && hasGeomReps()) getGeomRepresentations().scale(factor);
}

int32_t m3dPartC::scale(double factor) {
    scaleContent(factor, true);
    getToolDocuments().scale(factor);
    return 1;
}

int32_t m3dPartC::transform(const matrixC4x4<double>& m) {
    getItems().transform(m);
    if (hasConnections()) getConnections().transform(m);
    if (hasToolDocuments()) getToolDocuments().transform(m);
    if (hasAnnotationSets()) getAnnotationSets().transform(m);
    if (hasBoundingBox()) getBoundingBox().transform(m);
    if (hasGeomReps()) getGeomRepresentations().transform(m);
    return 1;
}

pageMemC<metaTreePtrT> m3dPartC::collectDocuments() {
    pageMemC<metaTreePtrT> nodes;
    if (getNode()) nodes.push(getNode());
    return nodes;
}

pageMemC<metaTreePtrT> m3dPartC::collectDocumentNodes() {
    return collectDocuments();
}

bool classifyItemRecord(itemRecordS& record, const vectorC3d<double>& direction) {
    const vectorC3d<double> axis = record.end - record.start;
    const double l = length(axis);
    // Coinciding ends give no axis (and 0/0 would pass neither test by accident only).
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    const double c = std::fabs(dot(axis * (1.0 / l), direction));
    if (c < 1e-08) {
        record.kind = 2;
        return true;
    }
    if (c > 0.99999999) {
        record.kind = 1;
        return true;
    }
    return false;
}

void m3dPartC::collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                                  int32_t all) {
    pageMemC<itemRecordS> collected;
    getItems().collectItemRecords(collected);
    int32_t ok = 0;
    const int32_t nr = getDocNr(ok);
    vectorC3d<double> d{frame[8], frame[9], frame[10]};
    // A frame handed down through a scaling member has a Z row of another length; the tests compare
    // with a unit direction.
    const double l = length(d);
    if (l > 0.0 && std::isfinite(l)) d = d * (1.0 / l);
    for (int64_t i = 0; i < collected.count(); ++i) {
        itemRecordS record = collected.at(i);
        record.index = nr;
        if (all == 0 && !classifyItemRecord(record, d)) continue;
        records.push(record);
    }
}

void m3dPartC::setUnitBase(double unitBase, bool recurse) {
    // A non-finite unit base would write NaN or infinity into every length.
    if (unitBase == 0.0 || !std::isfinite(unitBase)) return;
    const m3dPartDocPrefsC prefs = getPartPreferences();
    int32_t ok = 0;
    double old = prefs.getUnitBaseValue(ok);
    if (old == 0.0 || !std::isfinite(old)) old = 1.0;
    if (old == unitBase) return;
    const double factor = old / unitBase;
    scaleContent(factor, false);
    if (hasGeomReps()) getGeomRepresentations().setUnitBase(unitBase, true);
    // A UNITBASE holding text is emptied first: left there, it would keep the new value from being
    // stored and the next call would scale the content again.
    if (!ok) prefs.setChildContent("UNITBASE", nullptr, 0);
    prefs.setUnitBaseValue(unitBase);
    if (!recurse) return;
    // Each tool document through its own scale: the document and the translation of its MAT, so
    // the tool stays where it was in the part (scaling the document alone left its placement in the
    // old unit).
    const m3dToolDocumentsC tools = getToolDocuments();
    for (int32_t i = 0; i < tools.elementCount(); ++i)
        tools.element(i).scale(factor);
}

void m3dPartC::resolveSketchPlacements(bool /*flag*/) {
    getItems().resolveSketchPlacements();
}

m3dDocAttrC m3dPartC::getAttributes() {
    return m3dDocAttrC(getPartAttributes());
}

m3dDocPrefsC m3dPartC::getPreferences() {
    return m3dDocPrefsC(getPartPreferences());
}

m3dPartDocPrefsC m3dPartC::getPartPreferences() const {
    return m3dPartDocPrefsC(getChild("PARTPREFS"), 0);
}

m3dPartAttrC m3dPartC::getPartAttributes() const {
    return m3dPartAttrC(getChild("PARTATTR"), 0);
}

m3dToolDocumentsC m3dPartC::getToolDocuments() const {
    return m3dToolDocumentsC(getChild("TOOLDOCS"), 0);
}

m3dPartConstructionItemsC m3dPartC::getConstructionItems() const {
    return m3dPartConstructionItemsC(getChild("PARTCONSTITEMS"), 0);
}

mGeomRepresentationsC m3dPartC::getGeomRepresentations() const {
    return mGeomRepresentationsC(getChild("GEOMREPS"), 0);
}

m3dPartExprRefsC m3dPartC::getExpressionReferences() const {
    return m3dPartExprRefsC(getChild("PARTEXPRREFS"), 0);
}

void m3dPartC::getDocNamePrefixes(pageMemC<mzComStringC>& out) const {
    metaObjListStrContainerC(getPartAttributes().getChild("DOCNAMEPRE"), 0).getAll(out);
}

int32_t m3dPartC::applyDetailLevel(const mzComStringC& levelName) const {
    const m3dPartDetailLevelC level = getDetailLevel();
    const m3dPartDetailLevelEntryC entry = level.findEntry(levelName);
    if (!entry.getNode()) return 0;
    pageMemC<mzComStringC> names;
    entry.getExcludeFeatureList().getAll(names);
    const m3dPartItemsC items = getItems();
    for (int64_t i = 0; i < names.count(); ++i) {
        m3dFeatGenC feature = items.findFeature(names.at(i));
        if (!feature.getNode()) continue;
        feature.unlink(1);
        feature.reset();
    }
    level.getEntries().removeAll();
    return 1;
}

mzComStringC m3dDocumentC::getModelType(int32_t* ok) const {
    int32_t found = 0;
    mzComStringC type = metaObjKeyC(getChild("MTYP"), 0).getValue(found);
    if (ok) *ok = found;
    return found ? type : mzComStringC();
}

bool m3dDocumentC::isNegativeModel() const {
    return getModelType(nullptr) == mzComStringC("NEG");
}

m3dPartExprRefC m3dPartExprRefsC::findByReference(metaTreePtrT node) const {
    for (int32_t i = 0; i < count(); ++i) {
        const m3dPartExprRefC entry = getEntry(i);
        if (node && entry.getReference().getTarget() == node) return entry;
    }
    return m3dPartExprRefC();
}
