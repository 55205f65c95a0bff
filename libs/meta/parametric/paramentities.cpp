/*
 * Turns the numbers kept in an entity's reference members into views of the entities they stand
 * for, and answers the reverse question by testing the document's feature instances one by one.
 */
#include "libs/meta/parametric/paramentities.h"

#include "libs/meta/parametric/paramdocument.h"

m3dParamLocationC m3dParamPlacedEntityC::getLocation() const {
    return m3dParamLocationC(resolveReference("PLOCATIONREF", "PLOCS"), 0);
}

m3dParamFeatureVectorC m3dParamPlacedEntityC::getFeatureVector() const {
    return m3dParamFeatureVectorC(resolveReference("PFEATUREVECTORREF", "PFEATVECS"), 0);
}

m3dParamFeatureC m3dParamFeatureInstanceC::getFeature() const {
    return m3dParamFeatureC(resolveReference("PFEATUREREF", "PFEATS"), 0);
}

pageMemC<m3dParamFeatureInstanceC> featureInstancesReferring(const m3dParamEntityC& target, const char* key,
                                                             const char* collection) {
    pageMemC<m3dParamFeatureInstanceC> found;
    const m3dParamDocumentC document = target.getDocument();
    // A target without a node must stop here: its null would equal the result of any reference
    // that resolves to nothing, and those instances would be listed.
    if (!document.getNode() || !target.getNode()) return found;
    const int32_t count = document.getFeatureInstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        const m3dParamFeatureInstanceC instance = document.getFeatureInstance(i);
        if (instance.resolveReference(key, collection) == target.getNode()) found.push(instance);
    }
    return found;
}
