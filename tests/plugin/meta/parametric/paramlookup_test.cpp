// The indexed location and vector lookups of a model or feature operation against the walk: the
// same operations on two copies of a document, one with the index and one without, give the same
// whole document text (entities appended, references chosen, members created).
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/paramlookup.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using wq5test::ModelTest;

class ParamLookupTest : public ModelTest {
public:
    // The switch outlives a single test, so it is turned on again here too, in case an exception
    // leaves After before its last lines.
    ~ParamLookupTest() override { param_lookup::setIndexEnabled(true); }

    std::string Text(metaTreePtrT node) { return metaObjectC(node, 0).toText(1, 0).toUtf8(); }

    // The document after the operations, with or without the index.
    std::string After(const std::string& text, bool indexed,
                      const std::function<void(m3dParamDocumentC&)>& operations) {
        // The switch is set before the document is parsed, and each call parses its own tree, so
        // both runs start from the same state and no change of one reaches the other.
        param_lookup::setIndexEnabled(indexed);
        metaTreePtrT node = Doc(text);
        // The document is a view of the node: what the operations change through it is read back
        // from the node below.
        m3dParamDocumentC doc(node, 0);
        operations(doc);
        param_lookup::setIndexEnabled(true);
        return Text(node);
    }
};

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadSample(const char* name) {
    std::ifstream in(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Locations and vectors that meet the index's edges: values within 1e-8 of an earlier one (the
// earlier one is the answer), values on both sides of a cell boundary of the index (k + 1/2) / 8192,
// duplicates, entities without TYPE or without a value list (the walk creates those members up to
// its answer), a value that is not a number; shared feature instances with annotation instances.
std::string EdgeDocument() {
    // The number is 2^-14, which a double holds exactly, so the value lies on the cell boundary
    // itself and not just beside it.
    const std::string boundary = "0.00006103515625"; // (0 + 1/2) / 8192
    std::string text = "PDOC{PDOCPREFS{ROOTMODEL{\"M\"}} PFEATVECDESCS{PFEATVECDESC{TYPE{\"A\"} "
                       "PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{0}}} PFEATELDESCSL PFEATELDESCSS "
                       "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{0} TRANSINV{0} ROTINV{0}}} "
                       "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"R\"} SCALEINV{0} TRANSINV{0} ROTINV{0}}}}} "
                       "PLOCS{";
    // The position in this list is the number that PLOCATIONREF uses, so a new row belongs at the
    // end. Rows 0 and 1 differ by 4e-9 and count as equal; rows 6 and 7 differ by 1e-11 in X and Y
    // but lie on opposite sides of a boundary.
    const char* locations[] = {
        "PLOC{TYPE{2} PLOCVALS{1.0 2.0 3.0}}",
        "PLOC{TYPE{2} PLOCVALS{1.000000004 2.0 3.0}}",
        "PLOC{TYPE{2} PLOCVALS{-2.0 1.0 3.0}}",
        "PLOC{TYPE{2} PLOCVALS{-2.000000003 1.0 3.0}}",
        "PLOC{PLOCVALS{0.0 0.0 0.0}}",
        "PLOC{TYPE{2}}",
        "PLOC{TYPE{0} PLOCVALS{0.00006103515 0.00006103516 0.0 90.0 0.0 0.0}}",
        "PLOC{TYPE{0} PLOCVALS{0.00006103516 0.00006103515 0.0 90.0 0.0 0.0}}",
        "PLOC{TYPE{1} PLOCVALS{5.0 5.0 5.0 0.0 0.0 1.0}}",
        "PLOC{TYPE{1} PLOCVALS{-5.0 5.0 5.0 0.0 0.0 1.0}}",
        "PLOC{TYPE{3} PLOCVALS{0.0 0.0 1.0}}",
        "PLOC{TYPE{4} PLOCVALS{90.0 0.0 0.0}}",
        "PLOC{TYPE{2} PLOCVALS{\"x\" 2.0 3.0}}",
    };
    for (const char* l : locations)
        text += std::string(l) + " ";
    // This is location 13. No instance starts at locations 11 to 13; they are there to be met by a
    // lookup.
    text += "PLOC{TYPE{2} PLOCVALS{" + boundary + " 0.0 0.0}} ";
    text += "} PFEATVECS{";
    // Vectors 2 and 3 are identical, so a search that matches them has two candidates and must
    // answer with 2.
    const char* vectors[] = {
        "PFEATVEC{TYPE{\"A\"} PDELS{2.0} PLELS{1} PSELS{\"s\"} PV2ELS{POINT{1.0 0.0}} PV3ELS{POINT3D{0.0 1.0 "
        "0.0}}}",
        "PFEATVEC{TYPE{\"A\"} PDELS{2.000000001} PLELS{1} PSELS{\"s\"} PV2ELS{POINT{0.0 1.0}} "
        "PV3ELS{POINT3D{-1.0 0.0 0.0}}}",
        "PFEATVEC{TYPE{\"A\"} PDELS{4.0} PLELS{1} PSELS{\"s\"} PV2ELS{POINT{-1.0 0.0}} PV3ELS{POINT3D{0.0 "
        "-1.0 0.0}}}",
        "PFEATVEC{TYPE{\"A\"} PDELS{4.0} PLELS{1} PSELS{\"s\"} PV2ELS{POINT{-1.0 0.0}} PV3ELS{POINT3D{0.0 "
        "-1.0 0.0}}}",
        "PFEATVEC{TYPE{\"A\"} PDELS{2.0} PLELS{1 2} PV2ELS{POINT{1.0 0.0}}}",
        "PFEATVEC{PDELS{2.0}}",
        "PFEATVEC{TYPE{\"B\"} PDELS{0.00006103515625 1.0} PLELS PSELS PV2ELS PV3ELS}",
        "PFEATVEC{TYPE{\"B\"} PDELS{0.000061035156 1.0} PLELS PSELS PV2ELS PV3ELS}",
    };
    for (const char* v : vectors)
        text += std::string(v) + " ";
    text +=
        "} PANNOS{PANNO{PANNOIREFS{0 1}}} PANNOIS{PANNOI{PANNOREF{0} PLOCATIONREF{2} PFEATUREVECTORREF{2}} "
        "PANNOI{PANNOREF{0} PLOCATIONREF{8} PFEATUREVECTORREF{0}}} PFEATS{PFEAT{NAME{\"F\"} "
        "PFEATIREFS{0 1 2 3 4 5 6 7 8 9 10}}} PFEATIS{";
    // Pairs of location and vector, one for each feature instance 0 to 10; the PFEATIREFS lists
    // count on these eleven. Vectors 0, 1 and 6 are each used by two instances, so changing one
    // instance must not change the other's vector.
    const int placements[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                                 {6, 6}, {7, 7}, {8, 0}, {9, 1}, {10, 6}};
    for (const auto& p : placements)
        text += "PFEATI{PFEATUREREF{0} PLOCATIONREF{" + std::to_string(p[0]) + "} PFEATUREVECTORREF{" +
                std::to_string(p[1]) + "} PANNOIREFS{0}} ";
    // The model instances overlap: the first two share feature instances 3, 4 and 5, the last two
    // share 8, and the first and third share 0. Moving them in turn therefore meets instances that
    // were already moved.
    text += "} PMODELS{PMODEL{NAME{\"M\"} PMODELIREFS{0 1 2}}} PMODELIS{"
            "PMODELI{PMODELREF{0} PFEATIREFS{0 1 2 3 4 5} PANNOIREFS{1}} "
            "PMODELI{PMODELREF{0} PFEATIREFS{3 4 5 6 7 8}} PMODELI{PMODELREF{0} PFEATIREFS{8 9 10 0}}}";
    return text + "}";
}

TEST_F(ParamLookupTest, IndexedOperationsGiveTheWalksDocument) {
    matrixC4x4<double> turn = locationRotation(90.0, 0.0, 0.0);
    // A point (1, 2, 3) is turned to (-2, 1, 3) and then shifted to (1, -2, 3).
    turn[12] = 3.0, turn[13] = -3.0;
    matrixC4x4<double> tilt = locationRotation(30.0, 45.0, 0.0);
    // The shift along Z puts a location at the origin exactly on a cell boundary.
    tilt[14] = 0.00006103515625;
    struct Case {
        const char* name;
        // The operations hold turn and tilt by reference, so both must live as long as the cases.
        std::function<void(m3dParamDocumentC&)> operations;
    } cases[] = {
        {"document transform there and back",
         [&](m3dParamDocumentC& d) {
             d.transform(turn);
             d.transform(matrixInvertRigid(turn));
         }},
        {"every model instance, one after the other",
         [&](m3dParamDocumentC& d) {
             for (int32_t i = 0; i < d.getModelInstanceCount(); ++i)
                 d.getModelInstance(i).transform(tilt);
             for (int32_t i = 0; i < d.getModelInstanceCount(); ++i)
                 d.getModelInstance(i).scale(2.0);
         }},
        {"model scale by a factor near 1",
         [&](m3dParamDocumentC& d) {
             // The factor moves 1.0 by 2e-9, well within the tolerance of the old value, and 5.0
             // by 1e-8, right at its limit.
             d.getModel(0).scale(1.000000002);
             d.getModel(0).scale(0.5);
         }},
        {"features and annotations in place",
         [&](m3dParamDocumentC& d) {
             d.getFeature(0).transform(turn);
             d.getAnnotation(0).scale(2.0);
             d.getFeature(0).scale(0.5);
             d.getAnnotation(0).transform(tilt);
         }},
        {"unit change between the moves",
         [&](m3dParamDocumentC& d) {
             // An index kept from this move would answer with the values from before setUnitBase;
             // the later moves must see the document as that call left it.
             d.getModelInstance(0).transform(turn);
             d.setUnitBase(25.4, false);
             d.getModelInstance(1).transform(turn);
             d.getModelInstance(0).transform(turn);
         }},
    };
    for (const std::string& text : {EdgeDocument(), ReadSample("param_flange.mtt")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string walked = After(text, false, c.operations);
            EXPECT_EQ(After(text, true, c.operations), walked);
            // Without this check a case that changes nothing would pass, as both runs would agree.
            // The untouched text is parsed and written the same way, so mere formatting makes no
            // difference.
            EXPECT_NE(walked, Text(Doc(text))); // the operations did something
        }
    }
}

} // namespace
