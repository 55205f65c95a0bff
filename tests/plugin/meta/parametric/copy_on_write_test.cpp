// Copy-on-write as a property: seeded scales and moves of random feature instances of a generated
// document never change an entity that was already there, and every instance ends on the first
// location and the first vector equal to its result.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramdocument.h"

#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class CopyOnWriteTest : public ModelTest {};

constexpr int kLocations = 5, kVectors = 3;

// Values on a coarse grid, so that moves and scales often meet values that exist already.
std::string Grid(std::mt19937_64& random, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(static_cast<int>(random() % 3) - 1) + ".0 ";
    return s;
}

// Locations of the five kinds, vectors of a described, an empty and an undescribed TYPE, and
// instances that share them.
std::string GeneratedDocument(std::mt19937_64& random) {
    std::string text =
        "PDOC{PFEATVECDESCS{PFEATVECDESC{TYPE{\"A\"} "
        "PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{0}} PFEATVECDDESC{NAME{\"N\"} SCALEINV{1}}} "
        "PFEATELDESCSL{\"K\"} PFEATELDESCSS{\"L\"} "
        "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{0} TRANSINV{0} ROTINV{0}} "
        "PFEAETVECV2DESC{NAME{\"Q\"} SCALEINV{1} TRANSINV{1} ROTINV{0}}} "
        "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"R\"} SCALEINV{0} TRANSINV{1} ROTINV{0}} "
        "PFEAETVECV3DESC{NAME{\"S\"} SCALEINV{0} TRANSINV{0} ROTINV{1}}}} "
        "PFEATVECDESC{TYPE{\"B\"} PFEATELDESCSD PFEATELDESCSL PFEATELDESCSS PFEATELDESCSV2 PFEATELDESCSV3}} "
        "PLOCS{";
    const int valuesOfKind[] = {6, 6, 3, 3, 3};
    for (int i = 0; i < kLocations; ++i) {
        const int kind = i % 5;
        std::string values = Grid(random, valuesOfKind[kind]);
        // Angles on a 90-degree grid.
        if (kind == 0 || kind == 4) {
            values.clear();
            for (int k = 0; k < valuesOfKind[kind]; ++k)
                values += std::to_string(kind == 0 && k < 3 ? static_cast<int>(random() % 9) - 4
                                                            : 90 * (static_cast<int>(random() % 4) - 1)) +
                          ".0 ";
        }
        text += "PLOC{TYPE{" + std::to_string(kind) + "} PLOCVALS{" + values + "}} ";
    }
    text += "} PFEATVECS{";
    for (int i = 0; i < kVectors; ++i) {
        const char* type = i % 3 == 0 ? "A" : i % 3 == 1 ? "B" : "C";
        text += std::string("PFEATVEC{TYPE{\"") + type + "\"} PDELS{" + Grid(random, 2) + "} PLELS{" +
                std::to_string(i % 2) + "} PSELS{\"s\"} PV2ELS{POINT{" + Grid(random, 2) + "} POINT{" +
                Grid(random, 2) + "}} PV3ELS{POINT3D{" + Grid(random, 3) + "} POINT3D{" + Grid(random, 3) +
                "}}} ";
    }
    text += "} PFEATIS{";
    for (int i = 0; i < 60; ++i)
        text += "PFEATI{PLOCATIONREF{" + std::to_string(random() % kLocations) + "} PFEATUREVECTORREF{" +
                std::to_string(random() % kVectors) + "}} ";
    return text + "}}";
}

// A quarter turn about an axis. With the scales by -1 these make a finite group, so entities repeat
// and the document stays small.
matrixC4x4<double> Move(std::mt19937_64& random) {
    matrixC4x4<double> m;
    const int axis = static_cast<int>(random() % 3), a = (axis + 1) % 3, b = (axis + 2) % 3;
    const double s = random() % 2 ? 1.0 : -1.0;
    m[5 * a] = 0.0, m[4 * a + b] = s, m[4 * b + a] = -s, m[5 * b] = 0.0;
    return m;
}

std::vector<std::string> Texts(const m3dParamDocumentC& doc, const char* key) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < doc.getEntityCount(key); ++i)
        texts.push_back(metaObjectC(doc.getEntityNode(key, i), 0).toText(1, 0).toUtf8());
    return texts;
}

TEST_F(CopyOnWriteTest, SharedEntitiesNeverChange) {
    std::mt19937_64 random(10000);
    metaTreePtrT node = Doc(GeneratedDocument(random));
    const m3dParamDocumentC doc(node, 0);
    // The members that reads create, made once before anything is compared.
    for (int32_t i = 0; i < doc.getFeatureVectorCount(); ++i)
        doc.getFeatureVector(i).getFeatureInstances();
    int reusedLocations = 0, reusedVectors = 0;
    std::vector<std::string> locations = Texts(doc, "PLOCS"), vectors = Texts(doc, "PFEATVECS");
    for (int step = 0; step < 10000; ++step) {
        const m3dParamFeatureInstanceC instance = doc.getFeatureInstance(static_cast<int32_t>(random() % 60));
        int32_t ok = 0;
        const int32_t oldLocation = instance.getLocationRef(ok), oldVector = instance.getFeatureVectorRef(ok);
        const int32_t locationCount = doc.getLocationCount(), vectorCount = doc.getFeatureVectorCount();
        const matrixC4x4<double> own = instance.getLocation().getMatrix();
        if (random() % 2) {
            const double factor = random() % 3 ? -1.0 : 1.0;
            matrixC4x4<double> scaled = own;
            for (int k = 12; k < 15; ++k)
                scaled[k] *= factor;
            ASSERT_EQ(setLocationByMatrix(instance, scaled), 1);
            scaleReferencedFeatureVector(instance, factor);
        } else {
            const matrixC4x4<double> move = Move(random);
            ASSERT_EQ(setLocationByMatrix(instance, matrixProduct(own, move)), 1);
            transformReferencedFeatureVector(instance, move);
        }
        // Only appends, at most one of each; the entities the instance shared keep their text, and
        // now and then every entity that was there is compared.
        ASSERT_LE(doc.getLocationCount(), locationCount + 1);
        ASSERT_LE(doc.getFeatureVectorCount(), vectorCount + 1);
        reusedLocations += doc.getLocationCount() == locationCount;
        reusedVectors += doc.getFeatureVectorCount() == vectorCount;
        ASSERT_EQ(doc.getLocation(oldLocation).toText(1, 0).toUtf8(),
                  locations[static_cast<size_t>(oldLocation)]);
        ASSERT_EQ(doc.getFeatureVector(oldVector).toText(1, 0).toUtf8(),
                  vectors[static_cast<size_t>(oldVector)]);
        if (doc.getLocationCount() > locationCount)
            locations.push_back(doc.getLocation(locationCount).toText(1, 0).toUtf8());
        if (doc.getFeatureVectorCount() > vectorCount)
            vectors.push_back(doc.getFeatureVector(vectorCount).toText(1, 0).toUtf8());
        if (step % 1000 == 999) {
            ASSERT_EQ(Texts(doc, "PLOCS"), locations) << "step " << step;
            ASSERT_EQ(Texts(doc, "PFEATVECS"), vectors) << "step " << step;
        }
        // The instance is on the first equal entity.
        const m3dParamLocationC location = instance.getLocation();
        ASSERT_EQ(doc.findLocation(location.getType(), location.getMatrix()), instance.getLocationRef(ok));
        const m3dParamFeatureVectorC vector = instance.getFeatureVector();
        const pageMemC<int32_t> longs = vector.getLongElements().getValues();
        const pageMemC<double> doubles = vector.getDoubleElements().getValues();
        pageMemC<mzComStringC> strings;
        vector.getStringElements().getAll(strings);
        pageMemC<vectorC2d<double>> points2d;
        vector.getVector2dElements().getPoints(points2d);
        pageMemC<vectorC3d<double>> points3d;
        vector.getVector3dElements().getPoints(points3d);
        ASSERT_EQ(
            doc.findFeatureVector(vector.getTypeString(ok), longs, doubles, strings, points2d, points3d),
            instance.getFeatureVectorRef(ok));
    }
    // Pinned for this seed: the moves form a finite group, so after the first few hundred steps every
    // result is an entity the document has.
    EXPECT_EQ(doc.getLocationCount(), 97);
    EXPECT_EQ(doc.getFeatureVectorCount(), 192);
    EXPECT_EQ(reusedLocations, 9908);
    EXPECT_EQ(reusedVectors, 9811);
}

// The same through the holders: model instances that share feature instances, which carry shared
// annotation instances, are scaled and moved by copy-on-write. No instance that was there changes,
// and every held instance is the first instance of its feature (annotation) with its location and
// vector numbers.
TEST_F(CopyOnWriteTest, HeldInstancesNeverChange) {
    std::mt19937_64 random(4700);
    std::string text = GeneratedDocument(random);
    text.resize(text.size() - 1); // reopen the document
    text = text.substr(0, text.rfind("PFEATIS{"));
    text += "PFEATS{PFEAT{NAME{\"a\"} PFEATIREFS{";
    for (int i = 0; i < 12; i += 2)
        text += std::to_string(i) + " ";
    text += "}} PFEAT{NAME{\"b\"} PFEATIREFS{";
    for (int i = 1; i < 12; i += 2)
        text += std::to_string(i) + " ";
    text += "}}} PFEATIS{";
    for (int i = 0; i < 12; ++i)
        text += "PFEATI{PFEATUREREF{" + std::to_string(i % 2) + "} PLOCATIONREF{" +
                std::to_string(random() % kLocations) + "} PFEATUREVECTORREF{" +
                std::to_string(random() % kVectors) + "} PANNOIREFS{" + std::to_string(random() % 4) + "}} ";
    text += "} PANNOS{PANNO{PANNOIREFS{0 1 2 3}}} PANNOIS{";
    for (int i = 0; i < 4; ++i)
        text += "PANNOI{PANNOREF{0} PLOCATIONREF{" + std::to_string(random() % kLocations) +
                "} PFEATUREVECTORREF{" + std::to_string(random() % kVectors) + "}} ";
    text += "} PMODELIS{";
    for (int i = 0; i < 6; ++i)
        text += "PMODELI{PFEATIREFS{" + std::to_string(random() % 12) + " " + std::to_string(random() % 12) +
                "} PANNOIREFS{" + std::to_string(random() % 4) + "}} ";
    metaTreePtrT node = Doc(text + "}}");
    const m3dParamDocumentC doc(node, 0);
    // The members that reads create, made once before anything is compared.
    for (int32_t i = 0; i < doc.getFeatureVectorCount(); ++i)
        doc.getFeatureVector(i).getFeatureInstances();
    for (int32_t i = 0; i < 6; ++i)
        doc.getModelInstance(i).scale(1.0);
    std::vector<std::string> features = Texts(doc, "PFEATIS"), annotations = Texts(doc, "PANNOIS");
    const auto firstEqual = [&](const m3dParamEntityC& owner, const m3dParamPlacedEntityC& held,
                                const char* list, const char* collection) {
        int32_t ok = 0;
        const int32_t location = held.getLocationRef(ok), vector = held.getFeatureVectorRef(ok);
        for (int32_t k = 0; k < owner.getListCount(list); ++k) {
            const m3dParamPlacedEntityC other(owner.resolveListElement(list, k, collection), 0);
            if (other.getLocationRef(ok) == location && other.getFeatureVectorRef(ok) == vector)
                return other.getNode() == held.getNode();
        }
        return false;
    };
    for (int step = 0; step < 300; ++step) {
        m3dParamModelInstanceC holder = doc.getModelInstance(static_cast<int32_t>(random() % 6));
        if (random() % 2)
            holder.scale(random() % 3 ? -1.0 : 1.0);
        else
            holder.transform(Move(random));
        const std::vector<std::string> nowFeatures = Texts(doc, "PFEATIS");
        ASSERT_EQ(std::vector<std::string>(nowFeatures.begin(),
                                           nowFeatures.begin() + static_cast<long>(features.size())),
                  features)
            << "step " << step;
        const std::vector<std::string> nowAnnotations = Texts(doc, "PANNOIS");
        ASSERT_EQ(std::vector<std::string>(nowAnnotations.begin(),
                                           nowAnnotations.begin() + static_cast<long>(annotations.size())),
                  annotations)
            << "step " << step;
        for (int32_t i = 0; i < holder.getFeatureInstanceCount(); ++i) {
            const m3dParamFeatureInstanceC held = holder.getFeatureInstance(i);
            ASSERT_TRUE(firstEqual(held.getFeature(), held, "PFEATIREFS", "PFEATIS")) << "step " << step;
        }
        for (int32_t i = 0; i < holder.getAnnotationInstanceCount(); ++i) {
            const m3dParamAnnotationInstanceC held = holder.getAnnotationInstance(i);
            ASSERT_TRUE(firstEqual(held.getAnnotation(), held, "PANNOIREFS", "PANNOIS")) << "step " << step;
        }
        // New instances become part of what must not change.
        features = nowFeatures, annotations = nowAnnotations;
    }
    // The moves form a finite group: the instances stop growing.
    EXPECT_LT(doc.getFeatureInstanceCount(), 600);
}

} // namespace
