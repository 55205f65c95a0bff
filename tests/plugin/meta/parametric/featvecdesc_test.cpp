// Feature vector descriptions: the description of a TYPE, names and positions of every element kind,
// the invariance flags by position and by name, and appending element descriptions.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramdocument.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Parses small documents from text and checks how a feature vector description is found, read,
// changed and extended, comparing results by node identity or by the tree written back as text.
// One test looks a description up by its TYPE, walks its element lists by name and by position,
// then tries the setters and the scale and transform of the base class. The other starts with
// nothing but a TYPE and appends elements. Setters write into the parsed tree, so the reference
// texts are taken after the reads and just before the step they guard.
class FeatureVectorDescTest : public ModelTest {};

mzComStringC S(const char* text) {
    return mzComStringC(text);
}

// The double list makes name and position disagree on purpose: OTHER takes no position, so D, H
// and the second D sit at 0, 1 and 2 with SCALEINV 0, 1 and 1. Q leaves out SCALEINV and ROTINV to
// exercise the value of a missing flag.
const char* kDescs = "PDOC{PFEATVECDESCS{"
                     "PFEATVECDESC{TYPE{\"Cyl\"} PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{0}} OTHER "
                     "PFEATVECDDESC{NAME{\"H\"} SCALEINV{1}} PFEATVECDDESC{NAME{\"D\"} SCALEINV{1}}} "
                     "PFEATELDESCSL{\"N\" \"M\"} PFEATELDESCSS{\"S\"} "
                     "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{1} ROTINV{1} TRANSINV{0}}} "
                     "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"Q\"} TRANSINV{1}}}} "
                     "PFEATVECDESC{TYPE{\"Cyl\"} PFEATELDESCSD{PFEATVECDDESC{NAME{\"X\"}}}} "
                     "PFEATVECDESC{TYPE{\"Box\"}}}}";

TEST_F(FeatureVectorDescTest, NamesPositionsAndFlags) {
    metaTreePtrT node = Doc(kDescs);
    const m3dParamDocumentC doc(node, 0);
    const m3dParamFeatureVectorDescC desc = doc.getFeatureVectorDescByType(S("Cyl"));
    // The first of two descriptions of one TYPE; another letter case finds none.
    EXPECT_EQ(desc.getNode(), doc.getFeatureVectorDesc(0).getNode());
    EXPECT_EQ(doc.getFeatureVectorDescByType(S("Box")).getNode(), doc.getFeatureVectorDesc(2).getNode());
    EXPECT_EQ(doc.getFeatureVectorDescByType(S("cyl")).getNode(), nullptr);

    // Children with other names are skipped; a repeated name gives its first position.
    EXPECT_EQ(desc.getDoubleCount(), 3);
    EXPECT_EQ(desc.getDoubleIndex(S("D")), 0);
    EXPECT_EQ(desc.getDoubleIndex(S("H")), 1);
    // Names are compared with their case, and -1 means not found, so it must not be mistaken for
    // position 0.
    EXPECT_EQ(desc.getDoubleIndex(S("h")), -1);
    EXPECT_EQ(desc.getDoubleName(1).toUtf8(), "H");
    // Three doubles make 0 to 2 the valid positions; the first one past the end and a negative one
    // both give an empty name.
    EXPECT_EQ(desc.getDoubleName(3).toUtf8(), "");
    EXPECT_EQ(desc.getDoubleName(-1).toUtf8(), "");
    EXPECT_EQ(desc.getLongCount(), 2);
    EXPECT_EQ(desc.getLongIndex(S("M")), 1);
    EXPECT_EQ(desc.getLongName(2).toUtf8(), "");
    EXPECT_EQ(desc.getStringIndex(S("S")), 0);
    EXPECT_EQ(desc.getStringIndex(S("N")), -1);
    EXPECT_EQ(desc.getVector2dName(0).toUtf8(), "P");
    EXPECT_EQ(desc.getVector3dIndex(S("Q")), 0);

    // The same flag is asked by name and by position. Name D resolves to position 0 and gives 0,
    // while position 2 reaches the second D and gives 1. A flag that is missing, or an element
    // that does not exist, reads as 0.
    struct Flag {
        const char* what;
        int32_t got, expected;
    } flags[] = {
        {"double D", desc.isDoubleScaleInvariant(S("D")), 0},
        {"double H", desc.isDoubleScaleInvariant(S("H")), 1},
        {"double 2", desc.isDoubleScaleInvariant(2), 1},
        {"double beyond", desc.isDoubleScaleInvariant(3), 0},
        {"double unlisted", desc.isDoubleScaleInvariant(S("Z")), 0},
        {"2D scale", desc.isVector2dScaleInvariant(S("P")), 1},
        {"2D rotation", desc.isVector2dRotationInvariant(0), 1},
        {"2D translation", desc.isVector2dTranslationInvariant(S("P")), 0},
        {"3D scale, missing", desc.isVector3dScaleInvariant(S("Q")), 0},
        {"3D translation", desc.isVector3dTranslationInvariant(0), 1},
        {"3D rotation, missing", desc.isVector3dRotationInvariant(0), 0},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(f.got, f.expected);
    }

    // A setter for a name that is not listed changes nothing.
    const std::string before = Text(node);
    // The setters return 1 even when they find no element, so the return value does not tell
    // whether something was written; the text comparison does.
    EXPECT_EQ(desc.setVector2dRotationInvariant(S("missing"), 0), 1);
    EXPECT_EQ(desc.setDoubleScaleInvariant(7, 1), 1);
    EXPECT_EQ(Text(node), before);
    // Q has no ROTINV yet, so this setter has to store a member that was missing; the read by
    // position then sees the new value.
    EXPECT_EQ(desc.setVector3dRotationInvariant(S("Q"), 1), 1);
    EXPECT_EQ(desc.isVector3dRotationInvariant(0), 1);

    // Descriptions never change under scale or transform, through their own class or the base.
    m3dParamEntityC entity(desc.getNode(), 0);
    const std::string described = Text(desc.getNode());
    EXPECT_EQ(entity.scale(2.0), 1);
    EXPECT_EQ(entity.transform(wq5test::Translation(1, 2, 3)), 1);
    EXPECT_EQ(Text(desc.getNode()), described);
}

TEST_F(FeatureVectorDescTest, AddingElements) {
    const m3dParamFeatureVectorDescC desc(Doc("PFEATVECDESC{TYPE{\"T\"}}"), 0);
    // No element list exists at this point, so each of these calls also creates the list for its
    // kind; the lists appear in the text in the order of the calls.
    EXPECT_EQ(desc.addDoubleElement(S("D"), 1), 1);
    EXPECT_EQ(desc.addLongElement(S("N")), 1);
    EXPECT_EQ(desc.addStringElement(S("S")), 1);
    // The middle flag ends up in TRANSINV: it is 1 here and 0 in the next call, with the outer two
    // the other way round.
    EXPECT_EQ(desc.addVector2dElement(S("P"), 0, 1, 0), 1);
    EXPECT_EQ(desc.addVector3dElement(S("Q"), 1, 0, 1), 1);
    EXPECT_EQ(Text(desc.getNode()),
              "PFEATVECDESC{TYPE{\"T\"} PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{1}}} "
              "PFEATELDESCSL{\"N\"} PFEATELDESCSS{\"S\"} "
              "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{0} TRANSINV{1} ROTINV{0}}} "
              "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"Q\"} SCALEINV{1} TRANSINV{0} ROTINV{1}}}}");
    // Starting at 0 makes sure that the 1 checked below was set by the getter.
    int32_t ok = 0;
    EXPECT_EQ(desc.getVector3dElementDesc(0).getRotationInvariant(ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(desc.getVector3dElementDesc(1).getNode(), nullptr);

    // A description without a node accepts additions with a return of 1 but keeps nothing: the
    // count stays 0, a lookup gives -1 and a flag reads 0.
    const m3dParamFeatureVectorDescC none;
    EXPECT_EQ(none.addDoubleElement(S("D"), 1), 1);
    EXPECT_EQ(none.addVector2dElement(S("P"), 1, 1, 1), 1);
    EXPECT_EQ(none.getDoubleCount(), 0);
    EXPECT_EQ(none.getLongIndex(S("N")), -1);
    EXPECT_EQ(none.isVector2dScaleInvariant(0), 0);
}

} // namespace
