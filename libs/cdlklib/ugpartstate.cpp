/*
 * Holds what a build gathers for one part, chiefly lists of records that tie a tree node to the NX
 * tags made for it. Records are filled by node but looked up by feature name, so the two sides use
 * different keys. Copying a part duplicates the lists and counters, while the views of the copy
 * stand on the source's nodes. Facetting the bodies of a part stands apart and touches none of
 * this state.
 */
#include "libs/cdlklib/ugpartstate.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_facet.h"

#include <utility>

namespace {

void AddTag(pageMemC<ugBuiltFeatureS>& records, unsigned int tag, const m3dFeatGenC& feature) {
    // The node decides, not the name: tags 11 and 12 added for one node end in a single record, so
    // the tag of the NX feature itself has to be added first. A second node of the same name gets
    // its own record, but Find stops at the earlier one.
    for (int64_t i = 0; i < records.count(); ++i)
        if (records.at(i).feature.getNode() == feature.getNode()) {
            records.at(i).tags.push(tag);
            return;
        }
    ugBuiltFeatureS record;
    record.tags.push(tag);
    record.feature = feature;
    records.push(std::move(record));
}

int Find(const pageMemC<ugBuiltFeatureS>& records, const mzComStringC& name, ugBuiltFeatureS& out) {
    for (int64_t i = 0; i < records.count(); ++i)
        if (featureNameEquals(records.at(i), name)) {
            out.tags = records.at(i).tags;
            out.feature = records.at(i).feature;
            return 1;
        }
    // A miss leaves out.feature as it was, so callers have to go by the return value.
    out.tags.dropAll();
    return 0;
}

// Records copied with views that share the source's nodes.
void CopyRecords(const pageMemC<ugBuiltFeatureS>& from, pageMemC<ugBuiltFeatureS>& to) {
    // The two lists have to be different ones, since the target is emptied before the source is
    // read; the self-assignment check in operator= sees to that.
    to.dropAll();
    for (int64_t i = 0; i < from.count(); ++i) {
        ugBuiltFeatureS record;
        record.tags = from.at(i).tags;
        record.feature.setNode(from.at(i).feature.getNode(), 0);
        to.push(std::move(record));
    }
}

} // namespace

ugPartC::ugPartC(const metaTreePtrT& node, int32_t owned)
    : metaObjectVirtualDataBaseC(), m3dPartC(node, owned) {}

ugPartC::ugPartC(const ugPartC& other) : metaObjectVirtualDataBaseC(), m3dPartC(other.getNode(), 0) {
    copyState(other);
}

ugPartC& ugPartC::operator=(const ugPartC& other) {
    if (this == &other) return *this;
    setNode(other.getNode(), 0);
    copyState(other);
    return *this;
}

ugPartC::~ugPartC() = default;

void ugPartC::copyState(const ugPartC& other) {
    // The members are listed by hand, so a new field of the class has to be added here too, or a
    // copy would silently keep its default or earlier value.
    removeParamsTags = other.removeParamsTags;
    firstText = other.firstText;
    reverseLoops = other.reverseLoops;
    ugActivePart = other.ugActivePart;
    targetBody = other.targetBody;
    currentSketch.setNode(other.currentSketch.getNode(), 0);
    sketchItems = other.sketchItems;
    CopyRecords(other.builtFeatures, builtFeatures);
    CopyRecords(other.builtSketches, builtSketches);
    threadSurfaces = other.threadSurfaces;
    threadSurfaceCount = other.threadSurfaceCount;
    sketchCount = other.sketchCount;
    firstBodyPending = other.firstBodyPending;
    templateText = other.templateText;
    detailColour = other.detailColour;
}

void ugPartC::addFeatureTag(const unsigned int& tag, const m3dFeatGenC& feature) {
    AddTag(builtFeatures, tag, feature);
}

void ugPartC::addSketchTag(const unsigned int& tag, const m3dFeatGenC& sketch) {
    AddTag(builtSketches, tag, sketch);
}

void ugPartC::addRemoveParamsTag(int tag) {
    removeParamsTags.push(static_cast<unsigned int>(tag));
}

int ugPartC::findBuiltFeature(const mzComStringC& name, ugBuiltFeatureS& out) const {
    return Find(builtFeatures, name, out);
}

int ugPartC::findBuiltSketch(const mzComStringC& name, ugBuiltFeatureS& out) const {
    return Find(builtSketches, name, out);
}

pageMemC<unsigned int> ugPartC::facetSolidsOfPart(unsigned int partTag) {
    pageMemC<unsigned int> models;
    auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
    // A tag that is not a part fails the cast and gives an empty list, the same answer as a part
    // without shown bodies.
    if (!part) return models;
    if (!part->IsFullyLoaded()) part->LoadThisPartFully();
    for (NXOpen::Body* body : part->Bodies()->ToArray()) {
        const int layer = body->Layer();
        if (layer < 1 || layer > 256 || body->IsBlanked()) continue;
        tag_t model = 0;
        UF_FACET_facet_solid(body->Tag(), nullptr, &model);
        models.push(model);
    }
    return models;
}

void appendTags(const pageMemC<unsigned int>& source, pageMemC<unsigned int>& target) {
    target.append(source);
}

bool featureNameEquals(const ugBuiltFeatureS& record, const mzComStringC& name) {
    return record.feature.getNameValue() == name;
}
