// Annotation sets: scaling and transforming by kind, the set lookup, and the search for annotations
// classified for an owner.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/annotationsets.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class AnnotationSetsTest : public ModelTest {};

// A FACD member holding the text.
std::string Facd(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "FACD{\"" + quoted + "\"}";
}

std::string Property(const char* name, const char* value) {
    return std::string("RCIPS{NAME{\"") + name + "\"} VALUE{\"" + value + "\"}}";
}

TEST_F(AnnotationSetsTest, ScaleAndTransformByKind) {
    metaTreePtrT sets =
        Doc("ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}} "
            "ANNOTATIONSETCOSDRAWS{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}} ANNOTATIONCOSSKETCH} "
            "ANNOTATIONSETFACE{ANNOTATIONEDGE{POINT3D{1.0 1.0 1.0}}} "
            "ANNOTATIONSETEDGE ANNOTATIONSETTHREAD ANNOTATIONSETCUSTOMDIM{ANNOCUSTDIMP2P} "
            "SOMESET{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}}");
    EXPECT_EQ(m3dGeomOpBaseC(sets, 0).scale(2), 1);
    EXPECT_EQ(Text(sets),
              "ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{2.0 2.0 2.0}}} "
              // Cosmetic drawings reach only their cosmetic sketches.
              "ANNOTATIONSETCOSDRAWS{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}} ANNOTATIONCOSSKETCH{MAT{"
              "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} COSSHAPES}} "
              // Sets reach any registered child, whatever the set's kind.
              "ANNOTATIONSETFACE{ANNOTATIONEDGE{POINT3D{2.0 2.0 2.0}}} "
              "ANNOTATIONSETEDGE ANNOTATIONSETTHREAD "
              "ANNOTATIONSETCUSTOMDIM{ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS ANNOCUSTDIMVIEWLIST}} "
              "SOMESET{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}}");
    matrixC4x4<double> m;
    m[14] = 1;
    EXPECT_EQ(m3dAnnotationSetsC(sets, 0).transform(m), 1);
    EXPECT_EQ(Text(Find(Find(sets, "ANNOTATIONSETPOINT"), "ANNOTATIONPOINT")),
              "ANNOTATIONPOINT{POINT3D{2.0 2.0 3.0}}");
    // A set of no kind of its own hands its operations to its tag's class.
    EXPECT_EQ(m3dAnnotationSetC(Find(sets, "SOMESET"), 0).scale(2), 0);
    EXPECT_EQ(m3dAnnotationSetC(Find(sets, "ANNOTATIONSETPOINT"), 0).scale(0.5), 1);
    EXPECT_EQ(Text(Find(Find(sets, "ANNOTATIONSETPOINT"), "ANNOTATIONPOINT")),
              "ANNOTATIONPOINT{POINT3D{1.0 1.0 1.5}}");

    // The set lookup appends a missing set.
    const m3dAnnotationSetsC list(sets, 0);
    EXPECT_EQ(list.getAnnotationSet(mzComStringC("ANNOTATIONSETFACE")).getNode(),
              Find(sets, "ANNOTATIONSETFACE"));
    const m3dAnnotationSetC added = list.getAnnotationSet(mzComStringC("ANNOTATIONSETNEW"));
    EXPECT_EQ(added.getNode(), Child(sets, 7));
    EXPECT_EQ(Text(added.getNode()), "ANNOTATIONSETNEW");
    EXPECT_EQ(list.elementCount(), 8);
    EXPECT_EQ(list.element(2).getAnnotation(0).getNode(), Child(Find(sets, "ANNOTATIONSETFACE"), 0));
    EXPECT_EQ(list.element(2).getAnnotation(1).getNode(), nullptr);
}

TEST_F(AnnotationSetsTest, ClassificationSearch) {
    const std::string eclass = "RCCINS{NAME{\"ECLASSREF\"} RCIPL{";
    const std::string annotations[] = {
        // 0: the class and both identifiers.
        Facd(eclass + Property("CLASSNAME", "Pump") + Property("CLASSID", "C1") + Property("INSTID", "I1") +
             "}}"),
        // 1: the instance's name in other case.
        Facd("RCCINS{NAME{\"eclassref\"} RCIPL{" + Property("CLASSNAME", "Pump") + Property("CLASSID", "C1") +
             Property("INSTID", "I1") + "}}"),
        // 2: no FACD at all.
        "",
        // 3: the class without CLASSID or INSTID.
        Facd(eclass + Property("CLASSNAME", "Pump") + "}}"),
        // 4: the class name in other case.
        Facd(eclass + Property("CLASSNAME", "pump") + Property("CLASSID", "C1") + Property("INSTID", "I1") +
             "}}"),
        // 5: the identifiers in a base instance.
        Facd(eclass + Property("CLASSNAME", "Pump") + "} RCCIBC{RCCINS{NAME{\"IDS\"} RCIPL{" +
             Property("CLASSID", "C1") + Property("INSTID", "I1") + "}}}}"),
        // 6: text the store cannot read.
        Facd("RCCINS{NAME{\"ECLASSREF\""),
        // 7: another instance identifier.
        Facd(eclass + Property("CLASSNAME", "Pump") + Property("CLASSID", "C1") + Property("INSTID", "I2") +
             "}}"),
        // 8: CLASSID and INSTID properties with empty values.
        Facd(eclass + Property("CLASSNAME", "Pump") + Property("CLASSID", "") + Property("INSTID", "") +
             "}}"),
        // 9: the class name as a number.
        Facd(eclass + "RCIPD{NAME{\"CLASSNAME\"} VALUE{1.0}}}}"),
    };
    std::string text = "ANNOTATIONSETFACE{";
    for (const std::string& a : annotations)
        text += "ANNOTATIONFACE{" + a + "} ";
    text += "7}";
    metaTreePtrT set = Doc(text);
    metaTreePtrT owner = Doc("MEMBER{CLASSID{\"C1\"} INSTID{\"I1\"}}");
    metaTreePtrT bare = Doc("MEMBER");

    const auto indices = [&](const pageMemC<m3dAnnotationC>& found) {
        std::vector<int32_t> result;
        for (int64_t i = 0; i < found.count(); ++i)
            result.push_back(metaObjListContainerC(set, 0).indexOfChild(found.at(i).getNode()));
        return result;
    };
    const m3dAnnotationSetC view(set, 0);
    EXPECT_EQ(indices(view.findClassifiedAnnotations("Pump", metaObjectC(owner, 0))),
              (std::vector<int32_t>{0, 5}));
    // An owner without identifiers matches empty or absent ones, and gets empty members.
    EXPECT_EQ(indices(view.findClassifiedAnnotations("Pump", metaObjectC(bare, 0))),
              (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(Text(bare), "MEMBER{CLASSID INSTID}");
    EXPECT_TRUE(indices(view.findClassifiedAnnotations("Valve", metaObjectC(owner, 0))).empty());
    // A class name that is a number reads as an empty text.
    EXPECT_EQ(indices(view.findClassifiedAnnotations("", metaObjectC(bare, 0))), (std::vector<int32_t>{9}));
    // Every annotation has a FACD afterwards; nothing else changed, and the results own nothing.
    const std::string after = Text(set);
    {
        const pageMemC<m3dAnnotationC> found = view.findClassifiedAnnotations("Pump", metaObjectC(owner, 0));
        ASSERT_EQ(found.count(), 2);
        EXPECT_FALSE(found.at(0).isOwned());
    }
    EXPECT_EQ(Text(set), after);
    EXPECT_EQ(Text(Child(set, 2)), "ANNOTATIONFACE{FACD}");

    // A set without elements, and a view without node.
    EXPECT_EQ(m3dAnnotationSetC(Doc("ANNOTATIONSETFACE"), 0)
                  .findClassifiedAnnotations("Pump", metaObjectC(owner, 0))
                  .count(),
              0);
    EXPECT_EQ(m3dAnnotationSetC().findClassifiedAnnotations("Pump", metaObjectC(owner, 0)).count(), 0);
}

// A classification whose identifiers lie in a base instance nested as deep as the text form allows:
// the property lookups walk it without recursion.
TEST_F(AnnotationSetsTest, ClassificationsNestedAsDeepAsTheTextForm) {
    const int kLevels = 2497; // RCCIBC and RCCINS each; the values sit 4 998 names deep
    std::string instance = "RCCINS{NAME{\"ECLASSREF\"} RCIPL{" + Property("CLASSNAME", "Pump") + "} ";
    for (int i = 0; i < kLevels; ++i)
        instance += "RCCIBC{RCCINS{NAME{\"L" + std::to_string(i) + "\"} ";
    instance += "RCIPL{" + Property("CLASSID", "C1") + Property("INSTID", "I1") + "}";
    for (int i = 0; i < kLevels; ++i)
        instance += "}}";
    instance += "}";
    metaTreePtrT set = Doc("ANNOTATIONSETFACE{ANNOTATIONFACE{" + Facd(instance) + "}}");
    metaTreePtrT owner = Doc("MEMBER{CLASSID{\"C1\"} INSTID{\"I1\"}}");
    const pageMemC<m3dAnnotationC> found =
        m3dAnnotationSetC(set, 0).findClassifiedAnnotations("Pump", metaObjectC(owner, 0));
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).getNode(), Child(set, 0));
}

} // namespace
