// Any text as a parametric document: its collections, references and reference lists resolved, its
// feature vectors read through their descriptions and scaled, its locations built, scaled and moved,
// and the copy-on-write of feature instances, which must never change a location or a vector that
// was there before; the holders' copy-on-write of feature and annotation instances, which must never
// change an instance that was there; lookups of attributes, attachments, classifications and
// translations, runtime-class instances of annotations and classification lists; then the
// document's own unit change, scale and transform.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using meta_fuzz::Check;

// Each operation reads whole collections: a bounded number of entities per input.
constexpr int32_t kEntities = 12;

std::string TextOf(const metaObjectVirtualDataBaseC& view) {
    return view.getNode() ? view.toText(1, 0).toUtf8() : std::string();
}

void ReadVector(const m3dParamFeatureVectorC& vector) {
    const mzComStringC name("D");
    for (int32_t i = -1; i <= vector.getDoubleCount() && i < kEntities; ++i) {
        vector.getDouble(i);
        vector.getDoubleName(i);
        vector.isDoubleScaleInvariant(i);
    }
    for (int32_t i = -1; i <= vector.getVector2dCount() && i < kEntities; ++i) {
        vector.getVector2d(i);
        vector.isVector2dRotationInvariant(i);
    }
    for (int32_t i = -1; i <= vector.getVector3dCount() && i < kEntities; ++i) {
        vector.getVector3d(i);
        vector.isVector3dTranslationInvariant(i);
    }
    vector.getLong(0);
    vector.getString(0);
    vector.getDouble(name);
    vector.getLong(name);
    vector.isVector3dScaleInvariant(name);
    vector.getFeatureInstances();
}

void ReadLocation(const m3dParamLocationC& location) {
    location.getMatrix();
    location.getAngleZ();
    location.getAngleY();
    location.getAngleX();
    location.getTranslationX();
    location.getFeatureInstances();
}

// Moves one instance: only its references change, by at most one appended location and vector.
void MoveInstance(const m3dParamDocumentC& doc, const m3dParamFeatureInstanceC& instance, int32_t step) {
    const m3dParamLocationC location = instance.getLocation();
    const m3dParamFeatureVectorC vector = instance.getFeatureVector();
    // The members the operations read are created first (reads create them), so that the texts
    // compare what the operations write.
    location.getMatrix();
    int32_t ok = 0;
    vector.getTypeString(ok);
    vector.getDoubleCount(), vector.getLongCount(), vector.getStringCount();
    vector.getVector2dCount(), vector.getVector3dCount();
    const std::string locationText = TextOf(location), vectorText = TextOf(vector);
    const int32_t locations = doc.getLocationCount(), vectors = doc.getFeatureVectorCount();
    matrixC4x4<double> move;
    move[0] = 0, move[1] = 1, move[4] = -1, move[5] = 0, move[12] = step, move[14] = -2.5;
    if (step % 2) {
        matrixC4x4<double> scaled = location.getMatrix();
        for (int k = 12; k < 15; ++k)
            scaled[k] *= 2.0;
        setLocationByMatrix(instance, scaled);
        scaleReferencedFeatureVector(instance, 2.0);
    } else {
        setLocationByMatrix(instance, matrixProduct(location.getMatrix(), move));
        transformReferencedFeatureVector(instance, move);
    }
    Check(TextOf(location) == locationText);
    Check(TextOf(vector) == vectorText);
    Check(doc.getLocationCount() <= locations + 1);
    Check(doc.getFeatureVectorCount() <= vectors + 1);
}

// The texts of the first entities of a collection.
std::string Texts(const m3dParamDocumentC& doc, const char* key, int32_t n) {
    std::string texts;
    for (int32_t i = 0; i < n; ++i)
        texts += TextOf(metaObjectC(doc.getEntityNode(key, i), 0)) + "\n";
    return texts;
}

// A model instance with short lists scaled or moved: no instance that was there changes.
void MoveHolder(const m3dParamDocumentC& doc, m3dParamModelInstanceC& holder, int32_t step) {
    if (holder.getFeatureInstanceCount() > kEntities || holder.getAnnotationInstanceCount() > kEntities)
        return;
    if (doc.getFeatureInstanceCount() > 4 * kEntities || doc.getAnnotationInstanceCount() > 4 * kEntities)
        return;
    holder.scale(1.0); // the members the moves read
    const int32_t features = doc.getFeatureInstanceCount(), annotations = doc.getAnnotationInstanceCount();
    const std::string before = Texts(doc, "PFEATIS", features) + Texts(doc, "PANNOIS", annotations);
    if (step % 2)
        holder.scale(-2.0);
    else
        holder.transform(locationRotation(90.0, 0.0, 180.0));
    Check(Texts(doc, "PFEATIS", features) + Texts(doc, "PANNOIS", annotations) == before);
}

void Lookups(const m3dParamDocumentC& doc) {
    const mzComStringC name("A");
    for (int32_t i = 0; i < doc.getModelInstanceCount() && i < kEntities; ++i) {
        const m3dParamModelInstanceC instance = doc.getModelInstance(i);
        instance.getMIdent();
        instance.findAttachmentInstanceByIdent(name);
        instance.findFeatureInstance(name);
        instance.getClassificationEntryInstanceByName(name, name);
        if (instance.getClassificationEntryInstanceCount() <= kEntities) {
            const mDocClassifyListC list = instance.getDocClassifyList();
            Check(list.getNode() != nullptr && list.getParent() == nullptr);
            const mDocClassifyInfoC info = list.getInfo(0);
            findDocClassifyIdInfoByVariable(info, name, mzComStringC("VARNAME"), name, name);
        }
    }
    for (int32_t i = 0; i < doc.getModelCount() && i < kEntities; ++i) {
        const m3dParamModelC model = doc.getModel(i);
        model.getMIdent();
        model.findClassificationEntry(doc.getClassification(0), name);
        model.findFeature(name);
        model.getTranslation(mzComStringC("de"));
    }
    for (int32_t i = 0; i < doc.getAnnotationCount() && i < kEntities; ++i) {
        const m3dParamAnnotationC annotation = doc.getAnnotation(i);
        int32_t ok = 0;
        if (doc.getRuntimeClass(annotation.getRuntimeClassRef(ok)).getPropertyCount() > kEntities) continue;
        const mRCClassInstanceC instance = annotation.createRuntimeClassInstance();
        Check(instance.getNode() != nullptr);
        annotation.getFeatures();
        annotation.getModels();
    }
    for (int32_t i = 0; i < doc.getParamAttributeInstanceCount() && i < kEntities; ++i) {
        const m3dParamAttributeInstanceC attribute = doc.getParamAttributeInstance(i);
        attribute.getValueAsInt(), attribute.getValueAsDouble(), attribute.getValueAsBool(),
            attribute.isString();
    }
    for (int32_t i = 0; i < doc.getClassificationValueInstanceCount() && i < kEntities; ++i)
        doc.getClassificationValueInstance(i).getEntryInstances();
    const mDocClassifyListC info =
        mDocClassifyListC::fromClassificationInfo(doc.findChild("CLASSIFICATIONINFO"));
    for (int32_t i = 0; i < info.getInfoCount() && i < kEntities; ++i)
        getDocClassifyIdInfo(info.getInfo(i), name, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC text;
    if (!meta_fuzz::Parse(data, size, text)) return 0;
    m3dParamDocumentC doc(text.getNode(), 0);

    doc.getRootModel();
    doc.getClassificationByName(mzComStringC("A"));
    for (int32_t i = 0; i < doc.getFeatureVectorDescCount() && i < kEntities; ++i) {
        const m3dParamFeatureVectorDescC desc = doc.getFeatureVectorDesc(i);
        for (int32_t k = -1; k <= desc.getVector2dCount() && k < kEntities; ++k)
            desc.getVector2dName(k);
        desc.getDoubleIndex(mzComStringC("D"));
    }
    for (int32_t i = 0; i < doc.getFeatureVectorCount() && i < kEntities; ++i)
        ReadVector(doc.getFeatureVector(i));
    for (int32_t i = 0; i < doc.getLocationCount() && i < kEntities; ++i)
        ReadLocation(doc.getLocation(i));
    for (int32_t i = 0; i < doc.getModelInstanceCount() && i < kEntities; ++i) {
        const m3dParamModelInstanceC instance = doc.getModelInstance(i);
        const m3dParamReferencesC list(instance.getChild("PFEATIREFS"), 0);
        for (int32_t k = -1; k <= list.count() && k < kEntities; ++k)
            instance.resolveListElement("PFEATIREFS", k, "PFEATIS");
        instance.resolveReference("PMODELREF", "PMODELS");
    }
    const int32_t instances = doc.getFeatureInstanceCount();
    for (int32_t i = 0; i < instances && i < kEntities; ++i) {
        const m3dParamFeatureInstanceC instance = doc.getFeatureInstance(i);
        instance.getFeature();
        MoveInstance(doc, instance, i);
    }
    Lookups(doc);
    for (int32_t i = 0; i < doc.getModelInstanceCount() && i < kEntities; ++i) {
        m3dParamModelInstanceC holder = doc.getModelInstance(i);
        MoveHolder(doc, holder, i);
    }
    // The entities' own operations through the registry, then the document's.
    for (int32_t i = 0; i < doc.getLocationCount() && i < kEntities; ++i) {
        m3dParamEntityC entity(doc.getEntityNode("PLOCS", i), 0);
        entity.transform(locationRotation(30, 0, 0));
    }
    doc.setUnitBase(25.4, true);
    doc.setUnitBase(25.4, true);
    doc.scale(0.5);
    doc.transform(locationRotation(0, 90, 0));

    const mzComStringC written = text.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr || written.length() == 0);
    return 0;
}
