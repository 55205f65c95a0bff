// The ANNOTATIONSETS command on a 10 mm cube: face colours and texts found by ray and by the
// fallback search, and custom dimensions in the standard views with their labels and alignment.
#include "plugin/geomcore/build3d/buildannotations.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_disp.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/errors.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nxopen::model;

// Callers write plain quotes and leave the escaping to this function, so a property already
// escaped would come out wrong. Only quotes are treated; a backslash passes through unchanged.
std::string Facd(const std::string& name, const std::string& properties) {
    // The instance text sits in a string: its quotes are escaped.
    std::string text = "RCCINS{NAME{\"" + name + "\"} RCIPL{" + properties + "}}";
    std::string escaped;
    for (char c : text)
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    return "FACD{\"" + escaped + "\"}";
}

// Components are a list rather than three numbers, so that a test can leave some out or write
// their names in small letters.
std::string Colour(const std::vector<std::pair<std::string, double>>& components) {
    std::string out;
    for (const auto& [name, value] : components)
        out += "RCIPD{NAME{\"" + name + "\"} VALUE{" + std::to_string(value) + "}} ";
    return out;
}

std::string FaceAnnotation(const std::string& point, const std::string& direction, const std::string& facd) {
    return "ANNOTATIONFACE{POINT3D{" + point + "} VEC3D{" + direction + "} " + facd + "}";
}

struct View {
    int number;
    std::string text;
    int align;
};

// View number i in the list gets its own pair of reference points, (i, 0, 0) and (i, 10, 0), and
// the text position (i, 5, 1). The x of a finished dimension therefore tells which view's data was
// taken: x = 1 means the second view listed.
std::string Dimension(const std::string& type, const std::vector<View>& views) {
    std::string points, list;
    for (size_t i = 0; i < views.size(); ++i) {
        const std::string k = std::to_string(static_cast<double>(i));
        points += "ANNOCUSTDIMREFPOINT{POINT3D{" + k + " 0.0 0.0}} ANNOCUSTDIMREFPOINT{POINT3D{" + k +
                  " 10.0 0.0}} ";
        list += "ANNOCUSTDIMVIEW{VIEWNR{" + std::to_string(views[i].number) + "} VIEWTEXT{\"" +
                views[i].text + "\"} VIEWTEXTALIGN{" + std::to_string(views[i].align) +
                "} ANNOCUSTOMDIMVIEWTEXTPOST{" + k + " 5.0 1.0}} ";
    }
    return "ANNOCUSTDIMP2P{ANNOCUSTDIMTYPE{\"" + type + "\"} ANNOCUSTDIMREFPOINTS{" + points +
           "} ANNOCUSTDIMVIEWLIST{" + list + "}}";
}

class AnnotationSets : public buildtest::Items {
public:
    AnnotationSets() {
        reader.addCommand(new meta3dComAnnotationSetsC);
        Fresh();
    }

    // Gives a test a new part with nothing annotated yet; cases that count dimensions call it
    // again so that earlier ones do not add up.
    void Fresh() {
        FreshPart("annotated", true);
        nxopen::test::SetShapeEvaluation(true);
    }

    // Wraps the sets in a part document, points the context at the fixture's part and runs only
    // the ANNOTATIONSETS node. Errors raised by the command pass through to the caller.
    void Apply(const std::string& sets,
               const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        metaObjectC& document =
            Document(buildtest::PartText("P", settings, "", "ANNOTATIONSETS{" + sets + "}"));
        context = std::make_unique<ugPartC>(document.getNode(), 0);
        context->ugActivePart = part->Tag();
        reader.exeNode(document.getChild("ANNOTATIONSETS"), context.get(), 0);
    }

    // Colours are compared as indices into the colour table, so the expected index is looked up
    // the same way instead of being written down as a number.
    static int Closest(double r, double g, double b) {
        double rgb[3] = {r, g, b};
        int index = -1;
        EXPECT_EQ(UF_DISP_ask_closest_color(0, rgb, 1, &index), 0);
        return index;
    }

    // The colours of the part's faces, by tag.
    std::vector<const Object*> Annotations(int type) const {
        std::vector<const Object*> out;
        // Drafting entities can also be plain notes with other data, so the type alone is not
        // enough; the tests read AnnotationData from each result without checking again.
        for (Tag t : Members(part->Tag(), type))
            if (const Object* o = M().Alive(t); o && o->Is<AnnotationData>()) out.push_back(o);
        return out;
    }

    // Keeps the order in which the dimension lists its views, and the comparison with the expected
    // names depends on that order.
    std::vector<std::string> ViewNames(const AnnotationData& a) const {
        std::vector<std::string> out;
        for (Tag v : a.views)
            out.push_back(Get(v).name);
        return out;
    }
};

// The face of the cube whose colour is not the part's default: the one coloured.
std::vector<int> FaceColours(Tag part) {
    // Holds one entry for every live face of the part, default colour included, so the tests count
    // how often an index occurs.
    std::vector<int> out;
    M().ForEach([&](const Object& o) {
        if (o.alive && o.type == kTypeSolid && o.subtype == kSubFace && o.part == part)
            out.push_back(o.display.color);
    });
    return out;
}

TEST_F(AnnotationSets, FaceColourFromTheRayOrTheFallbackAndFreshComponentsPerAnnotation) {
    TviaCadXchg::creationWarningRecorderC warnings;
    const int red = Closest(1, 0, 0), green = Closest(0, 1, 0);
    // If both colours fell on the same index, the counts below could not tell the faces apart.
    ASSERT_NE(red, green);
    // The first annotation hits the top face; the second's ray runs along the face and misses, and
    // the point on the face finds it; the third lies off every face and costs two warnings; the
    // fourth has only "G": its red and blue are 0, not what the third left.
    Apply("ANNOTATIONSETFACE{" +
          FaceAnnotation("5.0 5.0 10.0", "0.0 0.0 -1.0",
                         Facd("SYS_FACEATTRIBUTECOLOR", Colour({{"R", 1}, {"G", 0}, {"B", 0}}))) +
          FaceAnnotation("5.0 10.0 5.0", "1.0 0.0 0.0", Facd("sys_faceattributecolor", Colour({{"r", 1}}))) +
          FaceAnnotation("50.0 50.0 50.0", "0.0 0.0 1.0",
                         Facd("SYS_FACEATTRIBUTECOLOR", Colour({{"R", 1}, {"G", 1}, {"B", 1}}))) +
          FaceAnnotation("0.0 5.0 5.0", "1.0 0.0 0.0", Facd("SYS_FACEATTRIBUTECOLOR", Colour({{"G", 1}}))) +
          FaceAnnotation("5.0 5.0 0.0", "0.0 0.0 1.0", Facd("OTHER", Colour({{"R", 1}}))) + "}");
    const std::vector<int> colours = FaceColours(part->Tag());
    // Red comes from the first two annotations, the second one with its names in small letters.
    // The last annotation asks for red too, but under the name "OTHER"; if it were obeyed, the
    // count would be 3.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), red), 2);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), green), 1);
    std::vector<std::string> messages;
    for (const auto& w : warnings.warnings()) {
        EXPECT_EQ(w.level, 75);
        messages.push_back(w.message);
    }
    // The whole list is compared, order included: one message for the face found by the fallback,
    // then two for the point off the cube, and none for the annotations whose ray hits or whose
    // name is not handled.
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            "Failed to find face at (5.000, 10.000, 5.000) using raytrace, attempting to iterate through "
            "available faces...",
            "Failed to find face at (50.000, 50.000, 50.000) using raytrace, attempting to iterate through "
            "available faces...",
            "Failed to find face at (50.000, 50.000, 50.000). Unable to apply color."}));
}

TEST_F(AnnotationSets, FaceTextBecomesACoordinateNoteWithALeaderOffTheFace) {
    // The cube's diagonal is 10 * sqrt(3), so half of it is about 8.66, and the note over the
    // point at z = 10 has its origin at about z = 18.66.
    Apply("ANNOTATIONSETFACE{" +
          FaceAnnotation("5.0 5.0 10.0", "0.0 0.0 1.0",
                         Facd("SYS_FACEATTRIBUTETEXT", "RCIPS{NAME{\"Text\"} VALUE{\"Ra 3.2\"}}")) +
          "}");
    const auto notes = Annotations(kTypeDraftingEntity);
    ASSERT_EQ(notes.size(), 1u);
    const AnnotationData& n = notes[0]->As<AnnotationData>();
    EXPECT_EQ(n.kind, "coordinate note");
    EXPECT_EQ(n.title, "Ra 3.2");
    EXPECT_EQ(n.suffix, "Ra 3.2");
    EXPECT_EQ(n.category, "User Defined");
    EXPECT_EQ(n.revision, "-");
    // Half the cube's diagonal above the point.
    EXPECT_NEAR(n.origin[2], 10 + 5 * std::sqrt(3.0), 1e-6);
    EXPECT_EQ(n.stubSize, 5.0);
    EXPECT_EQ(n.arrowhead, 3);
    // The note is tied to the face itself, not just placed near it.
    ASSERT_EQ(n.objects.size(), 1u);
    EXPECT_EQ(Get(n.objects[0]).subtype, kSubFace);
    // It is shown in all views of the part, however many the part has.
    EXPECT_EQ(n.views.size(), Members(part->Tag(), kTypeView).size());
    EXPECT_EQ(create3DTextAttribute(0, mzComStringC("x"), {0, 0, 0}, {0, 0, 1}), 0);
}

TEST_F(AnnotationSets, CustomDimensionsInTheirViews) {
    // Going by the results below, view numbers 0, 1, 2, 4 and 5 are TOP, BOTTOM, RIGHT, FRONT and
    // BACK. The second dimension lists FRONT before RIGHT on purpose, to show that the order of
    // building does not follow the list.
    const std::string sets = "ANNOTATIONSETCUSTOMDIM{" +
                             Dimension("vertical", {{0, "L=25", 68}, {1, "Other", 33}}) +
                             Dimension("vertical", {{4, "Length 25", 33}, {2, "25", 132}}) +
                             Dimension("", {{5, "Width", 7}}) + "}";
    // Without "CreateDimensions" the set is passed over.
    Apply(sets);
    EXPECT_TRUE(Annotations(kTypeDimension).empty());

    Apply(sets, {{"CreateDimensions", "1"}});
    const auto dims = Annotations(kTypeDimension);
    // Five views give four dimensions, because TOP and BOTTOM share one. That one takes its text,
    // alignment and points from TOP, so "Other" and code 33 leave no mark.
    ASSERT_EQ(dims.size(), 4u);
    struct Expected {
        const char* kind;
        std::vector<std::string> views;
        std::vector<std::string> before;
        int alignment;
        double x; // of the first reference point: which view's points were taken
    } expected[] = {
        // TOP and BOTTOM: one dimension from the first of them, shown in both.
        {"vertical", {"TOP", "BOTTOM"}, {"L="}, 8, 0},
        // Slots run top, side, front. Only the side view turns vertical into horizontal; FRONT
        // keeps its type (see the notes of the part builder: the swap belongs to the side-view
        // slot alone).
        {"horizontal", {"RIGHT"}, {}, 5, 1},
        {"vertical", {"FRONT"}, {"Length ="}, 1, 0},
        // An empty type is vertical.
        {"vertical", {"BACK"}, {"Width="}, 8, 0},
    };
    for (size_t i = 0; i < dims.size(); ++i) {
        SCOPED_TRACE(i);
        const AnnotationData& a = dims[i]->As<AnnotationData>();
        EXPECT_EQ(a.kind, expected[i].kind);
        EXPECT_EQ(ViewNames(a), expected[i].views);
        EXPECT_EQ(a.beforeText, expected[i].before);
        EXPECT_EQ(a.alignment, expected[i].alignment);
        ASSERT_EQ(a.points.size(), 2u);
        EXPECT_EQ(a.points[0][0], expected[i].x);
        EXPECT_EQ(a.points[1][1], 10.0);
        // The origin is the text position of the view taken, whose x equals that of its reference
        // points.
        EXPECT_EQ(a.origin[0], expected[i].x);
        EXPECT_EQ(a.namePosition, a.origin);
    }
}

TEST_F(AnnotationSets, LabelAndAlignmentRules) {
    // A text with an equals sign is cut after the first one, so "A=B=3" gives "A=". Otherwise a
    // number at the end is dropped and an equals sign added: "Length 25" gives "Length =" with its
    // blank kept, while "Width 25x" does not end in a number and stays whole. A text that is only
    // a number, "2.5e1" included, gets no label, but an empty one gives "=".
    const struct {
        const char* text;
        const char* label;
    } labels[] = {{"L=25", "L="},  {"Length 25", "Length ="},   {"25", ""}, {"Width", "Width="},
                  {"A=B=3", "A="}, {"Width 25x", "Width 25x="}, {"", "="},  {"2.5e1", ""}};
    for (const auto& row : labels)
        EXPECT_EQ(dimensionLabelOf(mzComStringC(row.text)).toUtf8(), row.label) << row.text;
    // Nine codes map to the positions 1 to 9. Any other tried here, zero and negative included,
    // falls back to 8, the position that 68 also gives; the code 7 in the test above ends there
    // too.
    const struct {
        int code, position;
    } alignments[] = {{33, 1}, {36, 2}, {34, 3}, {129, 4}, {132, 5}, {130, 6},
                      {65, 7}, {68, 8}, {66, 9}, {0, 8},   {-1, 8}};
    for (const auto& row : alignments)
        EXPECT_EQ(alignmentPositionOf(row.code), row.position) << row.code;
}

TEST_F(AnnotationSets, UnknownViewsAndTypesRaiseAndKeepWhatWasBuilt) {
    // The bad dimension comes after a good one of type "parallel", so each case shows both the
    // message and what is left of the work done before it.
    const struct {
        std::string dimension;
        std::string message;
    } cases[] = {{Dimension("vertical", {{7, "x", 68}}), "Unsupported view number: 7"},
                 {Dimension("bogus", {{0, "x", 68}}), "'bogus': Dimension type is not implemented."}};
    for (const auto& c : cases) {
        Fresh();
        // The catch takes errorC alone, so an error of another kind fails the test, as does a run
        // that raises nothing.
        try {
            Apply("ANNOTATIONSETCUSTOMDIM{" + Dimension("parallel", {{0, "1", 68}}) + c.dimension + "}",
                  {{"CreateDimensions", "1"}});
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const errorC& e) {
            EXPECT_EQ(e.getMessage().toUtf8(), c.message);
        }
        const auto dims = Annotations(kTypeDimension);
        // What was built before the error is not rolled back: the parallel dimension stays, and
        // nothing of the failing one is added.
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0]->As<AnnotationData>().kind, "parallel");
    }
}

} // namespace
