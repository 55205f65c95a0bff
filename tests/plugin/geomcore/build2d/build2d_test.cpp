// The 2D build: sheets and files, the screen pick, figures placed, turned and grouped, line fonts
// and widths, notes with their drafting preferences, hatch lines.
#include "plugin/geomcore/build2d/build2d.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_drf.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nxopen::model;

// Trailing zeros are dropped by "%.10g", so 10 prints as "10" and gets ".0" added to read as a
// real, while text that already has a point or an exponent stays as it is. Ten digits are enough
// to keep 25.4000001 apart from 25.4, which the sheet size test depends on.
std::string Num(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string P(double x, double y) {
    return "POINT{" + Num(x) + " " + Num(y) + "}";
}

std::string Line(double x0, double y0, double x1, double y1) {
    return "LINE{" + P(x0, y0) + " " + P(x1, y1) + "}";
}

// The extra text lands beside FIGURITEMS, not inside it, so it carries what belongs to the figure
// as a whole, such as its insert point or its hatches. The name is put between quotes unescaped
// and must hold none itself.
std::string Figure(const std::string& name, const std::string& items, const std::string& extra = "") {
    return "FIGURE{NAME{\"" + name + "\"} " + extra + " FIGURITEMS{" + items + "}}";
}

// Further option sets go next to FILENAME through the settings. The file name has a directory and
// a blank before its extension on purpose: the tests expect "flange.prt" from it.
std::string Drawing(const std::string& figures, double unitBase = 1.0, const std::string& name = "Sheet set",
                    const std::string& settings = "") {
    return "DRAWING{NAME{\"" + name + "\"} DRAWINGPREFS{DESIGNUNITBASE{" + Num(unitBase) +
           "}} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} VAL{\"/some/where/flange .prt\"}} " +
           settings + "}} DRAWINGITEMS{" + figures + "}}";
}

// Every test starts with a work part in place. A test that needs none, or a clean model for each
// row, calls Reset first and then NewWorkPart if it wants the part back.
class Build2d : public cdlktest::Session {
public:
    Build2d() { NewWorkPart(); }

    void NewWorkPart() { part = NXOpen::Session::GetSession()->Parts()->NewDisplay("sheetpart", 1)->Tag(); }

    // Queues the answer that the next run's screen pick will get, so it has to come before Run.
    // Response 1 stands for a picked point; 3 and 4 are used for a cancelled pick.
    void Pick(double x, double y, int response = 1) {
        nxopen::ui::ScreenPick pick;
        pick.response = response;
        pick.position = {x, y, 0};
        nxopen::test::UserInterface().picks.push_back(pick);
    }

    // Parses the text and runs the prepared entry point, leaving the file name it hands back in
    // resultFile. An invalid text is only reported, not stopped, and the run goes on with it.
    int Run(const std::string& text) {
        documents_.push_back(std::make_unique<metaObjectC>(mzComStringC::fromUtf8(text.c_str()), 1, 0));
        EXPECT_TRUE(documents_.back()->isValid()) << text;
        const m2dDocumentC doc(documents_.back()->getNode(), 0);
        mzComStringC file;
        const int result = startCreation2DPrepared(doc, file, options);
        resultFile = file.toUtf8();
        return result;
    }

    // Read from the model rather than from the part field, so that it also finds a work part which
    // the run itself has made.
    Tag Work() const { return M().work; }

    // Results follow the order of Members, and several tests index into them on that basis, for
    // instance to tell the line before an attribute from the one after it.
    std::vector<const Object*> Of(int type) const {
        std::vector<const Object*> out;
        for (Tag t : Members(Work(), type))
            if (const Object* o = M().Alive(t)) out.push_back(o);
        return out;
    }

    // The match is exact and the build writes group names in capitals, so "Flange view" has to be
    // asked for as "FLANGEVIEW". Null means there is no such group.
    const Object* GroupNamed(const std::string& name) const {
        for (const Object* g : Of(kTypeGroup))
            if (g->name == name) return g;
        return nullptr;
    }

    Tag part = kNullTag;
    // Shared by all runs of one test; after a failed run its errorText holds the reason.
    nxCreation3dS options;
    std::string resultFile;

private:
    // Parsed documents stay alive until the test ends, because the document object given to the
    // build is made from their nodes.
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

void ExpectPoint(const Vec3& p, double x, double y) {
    EXPECT_NEAR(p[0], x, 1e-9);
    EXPECT_NEAR(p[1], y, 1e-9);
    EXPECT_NEAR(p[2], 0.0, 1e-9);
}

TEST_F(Build2d, FigureTurnsAboutItsInsertPointAndMovesByThePickIntoNamedGroups) {
    Pick(10, 0);
    ASSERT_EQ(
        Run(Drawing(Figure("Flange view", Line(1, 0, 2, 0), "INSERTPOINT{POINT{0.0 0.0} ROTATION{90.0}}"))),
        1);
    EXPECT_EQ(resultFile, "flange.prt");
    const auto lines = Of(kTypeLine);
    ASSERT_EQ(lines.size(), 1u);
    // The turn comes before the move: (1, 0) turned by 90 degrees about (0, 0) is (0, 1), and the
    // pick at (10, 0) brings it to (10, 1). Moving first would give (0, 11).
    ExpectPoint(lines[0]->As<CurveData>().start, 10, 1);
    ExpectPoint(lines[0]->As<CurveData>().end, 10, 2);
    // Font 1 and width 0 are what a shape gets when no SHAPEATTR stands before it.
    EXPECT_EQ(lines[0]->display.font, 1);
    EXPECT_EQ(lines[0]->display.width, 0);

    // The figure's group holds the line; the drawing's group holds the figure's group. Group names
    // keep only letters and digits.
    const Object* figure = GroupNamed("FLANGEVIEW");
    const Object* drawing = GroupNamed("SHEETSET");
    ASSERT_TRUE(figure && drawing);
    EXPECT_EQ(figure->As<GroupData>().members, std::vector<Tag>{lines[0]->tag});
    EXPECT_EQ(drawing->As<GroupData>().members, std::vector<Tag>{figure->tag});

    // The sheet was made on the work part, named after the file, and is current.
    const auto sheets = Of(kTypeDrawing);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->name, "FLANGE.PRT");
    EXPECT_EQ(Get(Work()).As<PartData>().currentDrawing, sheets[0]->tag);
}

TEST_F(Build2d, ShapeAttributesSetFontAndWidthOfTheShapesAfterThem) {
    // Values other than 1 and 2 fall back to font 1 and width 1, negative ones included. That
    // fallback width differs from the 0 of a shape without any attribute.
    const struct {
        int32_t value, font, width;
    } table[] = {{1, 2, 2}, {2, 4, 0}, {0, 1, 1}, {3, 1, 1}, {-1, 1, 1}};
    for (const auto& row : table) {
        EXPECT_EQ(nxFontOfShapeType(row.value), row.font) << row.value;
        EXPECT_EQ(nxWidthOfShapeWidth(row.value), row.width) << row.value;
    }
    Pick(0, 0);
    // The attribute sits between the two lines and acts on what follows: the first line keeps 1
    // and 0, while the second line and the circle both take font 2 and width 2.
    ASSERT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0) + " SHAPEATTR{SHAPETYP{1} SHAPEWIDTH{1}} " +
                                          Line(0, 1, 1, 1) + " CIRCLE{POINT{5.0 5.0} RAD{2.0}}"))),
              1);
    const auto lines = Of(kTypeLine);
    const auto arcs = Of(kTypeArc);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(lines[0]->display.font, 1);
    EXPECT_EQ(lines[0]->display.width, 0);
    for (const Object* o : {lines[1], arcs[0]}) {
        EXPECT_EQ(o->display.font, 2);
        EXPECT_EQ(o->display.width, 2);
    }
    EXPECT_NEAR(arcs[0]->As<CurveData>().radius, 2.0, 1e-12);
}

TEST_F(Build2d, NoteUsesTheTextLetteringAndThePreferencesComeBack) {
    int ints[UF_DRF_INTEGER_PREFS] = {};
    double reals[UF_DRF_REAL_PREFS] = {};
    // Five entries get values other than zero, so that a preference which is not put back shows up
    // in the check below.
    ints[30] = 7;
    ints[89] = 1;
    reals[3] = 15;
    reals[44] = 3.5;
    reals[45] = 0.8;
    ASSERT_EQ(UF_DRF_set_preferences(ints, reals, "R", "D"), 0);
    // Called after the good note and again after the failed one, since the preferences must come
    // back on both paths.
    const auto restored = [&] {
        int afterInts[UF_DRF_INTEGER_PREFS] = {};
        double afterReals[UF_DRF_REAL_PREFS] = {};
        UF_DRF_ask_preferences(afterInts, afterReals, nullptr, nullptr);
        EXPECT_EQ(afterInts[30], 7);
        EXPECT_EQ(afterInts[89], 1);
        EXPECT_EQ(afterReals[3], 15);
        EXPECT_EQ(afterReals[44], 3.5);
        EXPECT_EQ(afterReals[45], 0.8);
    };
    // "M 20" counts four characters with its blank, which is the 4 in the width factor below: 25 /
    // (5 * 2.5) = 2. The point (4, 5) and the pick (100, 50) add up to the origin (104, 55).
    const std::string text =
        "TEXT{TEXT{\"M 20\"} POINT{4.0 5.0} ANGLE{30.0} HEIGHT{2.5} TEXTRELPOS{5} TEXTBW{25.0}}";
    Pick(100, 50);
    ASSERT_EQ(Run(Drawing(Figure("N", text))), 1);
    const auto notes = Of(kTypeDraftingEntity);
    ASSERT_EQ(notes.size(), 1u);
    const NoteData& n = notes[0]->As<NoteData>();
    EXPECT_EQ(n.lines, std::vector<std::string>{"M 20"});
    ExpectPoint(n.origin, 104, 55);
    // 25 / ((4 + 1) * 2.5)
    EXPECT_DOUBLE_EQ(n.widthFactor, 2.0);
    EXPECT_EQ(n.height, 2.5);
    EXPECT_EQ(n.angle, 30);
    EXPECT_EQ(n.alignment, 5);
    EXPECT_NE(GroupNamed("N"), nullptr);
    restored();

    // A failed note is skipped, its figure has nothing to group, and the preferences come back.
    nxopen::test::FailCall("UF_DRF_create_note", 1);
    Pick(0, 0);
    ASSERT_EQ(Run(Drawing(Figure("M", text), 1.0, "")), 1);
    // Both runs work on the same part, so the one note counted here is the one from the first run.
    // The run still answers 1, because a skipped note is no failure of the whole build.
    EXPECT_EQ(Of(kTypeDraftingEntity).size(), 1u);
    EXPECT_EQ(GroupNamed("M"), nullptr);
    restored();
}

TEST_F(Build2d, TextWithoutHeightKeepsTheWidthPreferenceAndWarns) {
    // The recorder has to exist before the run to collect its warnings.
    TviaCadXchg::creationWarningRecorderC warnings;
    int ints[UF_DRF_INTEGER_PREFS] = {};
    double reals[UF_DRF_REAL_PREFS] = {};
    reals[45] = 0.8;
    ASSERT_EQ(UF_DRF_set_preferences(ints, reals, "R", "D"), 0);
    Pick(0, 0);
    // A height of zero would make the divisor (4 + 1) * 0, so no width factor can be worked out
    // from the box width of 25 and the preference of 0.8 stays in force.
    ASSERT_EQ(Run(Drawing(Figure("N", "TEXT{TEXT{\"ABCD\"} POINT{0.0 0.0} HEIGHT{0.0} TEXTBW{25.0}}"))), 1);
    const auto notes = Of(kTypeDraftingEntity);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->As<NoteData>().widthFactor, 0.8);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 50);
}

TEST_F(Build2d, DesignUnitChoosesTheSheetSize) {
    // Only 25.4 gives size 0. A base larger by just 1e-7 already gives 8, so the comparison must
    // not be loosened to a tolerance of that order.
    const struct {
        double unitBase;
        int size;
    } table[] = {{25.4, 0}, {25.4000001, 8}, {1.0, 8}};
    for (const auto& row : table) {
        // Each row needs an empty model: a sheet left current by the row before would be used
        // again and keep its old size.
        nxopen::test::Reset();
        NewWorkPart();
        Pick(0, 0);
        ASSERT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0)), row.unitBase)), 1) << row.unitBase;
        const auto sheets = Of(kTypeDrawing);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0]->As<DrawingData>().size, row.size) << row.unitBase;
        EXPECT_EQ(sheets[0]->As<DrawingData>().projection, 2);
    }
}

TEST_F(Build2d, WithoutWorkPartANewDrawingFileIsMadeAndDraftingEntered) {
    // Drops the work part made by the constructor, which forces the build to make its own file.
    nxopen::test::Reset();
    ASSERT_EQ(M().work, kNullTag);
    Pick(0, 0);
    ASSERT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0)), 25.4, "Sheet set",
                          "CREAOPTSET{KEY{\"TEMPLATENAME\"} VAL{\"\"}}")),
              1);
    ASSERT_NE(Work(), kNullTag);
    // The part is named without the extension, whereas the file name handed back keeps it.
    EXPECT_EQ(Get(Work()).As<PartData>().name, "flange");
    EXPECT_EQ(Get(Work()).As<PartData>().units, 2);
    EXPECT_EQ(resultFile, "flange.prt");
    NXOpen::Session* session = NXOpen::Session::GetSession();
    EXPECT_EQ(session->ApplicationName().str(), "UG_APP_DRAFTING");
    EXPECT_EQ(Of(kTypeLine).size(), 1u);
}

TEST_F(Build2d, CurrentDrawingIsUsedAsItIs) {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    // The inserted sheet becomes the current drawing, so the run must draw on it and add no second
    // one.
    const tag_t sheet = work->DrawingSheets()->InsertSheet("OLD", 8, 1.0, 1.0, 2)->Tag();
    Pick(0, 0);
    ASSERT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0)))), 1);
    EXPECT_EQ(Of(kTypeDrawing).size(), 1u);
    EXPECT_EQ(Get(Work()).As<PartData>().currentDrawing, sheet);
}

TEST_F(Build2d, CancelledPickAnswersOneBuildsNothingAndKeepsTheSheet) {
    for (int response : {3, 4}) {
        nxopen::test::Reset();
        NewWorkPart();
        // A cancelled pick still answers 1, so the result alone does not tell it from a finished
        // build; the empty model and the trace message do.
        Pick(5, 5, response);
        // Marks the end of the log before the run, so that only messages of this round are
        // searched.
        const size_t from = core.log().size();
        EXPECT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0)))), 1);
        EXPECT_TRUE(Of(kTypeLine).empty());
        EXPECT_TRUE(Of(kTypeGroup).empty());
        EXPECT_EQ(Of(kTypeDrawing).size(), 1u);
        bool traced = false;
        for (const std::string& m : TraceAt(kTraceLevelInfo, from))
            traced = traced || m.find("2D creation cancelled by user") != std::string::npos;
        EXPECT_TRUE(traced);
    }
}

TEST_F(Build2d, FiguresOfOneNameGetUniqueGroupNamesAndEmptyOnesNoGroup) {
    Pick(0, 0);
    // The second "Part" becomes PART_1. The third has no items, so it makes no group and uses up
    // no name, and the figure without a name is still grouped.
    ASSERT_EQ(Run(Drawing(Figure("Part", Line(0, 0, 1, 0)) + Figure("Part", Line(0, 1, 1, 1)) +
                              Figure("Part", "") + Figure("", Line(0, 2, 1, 2)),
                          1.0, "")),
              1);
    EXPECT_NE(GroupNamed("PART"), nullptr);
    EXPECT_NE(GroupNamed("PART_1"), nullptr);
    EXPECT_EQ(GroupNamed("PART_2"), nullptr);
    // Three figure groups (one unnamed) and the drawing's, which is unnamed too.
    const auto groups = Of(kTypeGroup);
    // The drawing's group comes last, after the three figure groups it holds, which is why index 3
    // is read below.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[3]->name, "");
    EXPECT_EQ(groups[3]->As<GroupData>().members.size(), 3u);

    // A drawing without figures makes no group.
    nxopen::test::Reset();
    NewWorkPart();
    Pick(0, 0);
    ASSERT_EQ(Run(Drawing("")), 1);
    EXPECT_TRUE(Of(kTypeGroup).empty());
}

TEST_F(Build2d, HatchLinesStayWhereTheFigureHasThemAndEllipseArcsBecomeArcs) {
    Pick(100, 0);
    // Handed over as extra text, the hatch is no figure item, so neither the pick at (100, 0) nor
    // the SHAPEATTR among the items touches it.
    const std::string hatch = "M2DHATCHES{M2DHATCH{M2DHATCHLINES{" + Line(0, 0, 4, 4) + "}}}";
    // Attribute values of 2 give font 4 and width 0, which sets these curves apart from the hatch
    // line's 1 and 2.
    const std::string items =
        "SHAPEATTR{SHAPETYP{2} SHAPEWIDTH{2}} "
        "ELLIPSEARC{POINT{0.0 0.0} ANGLE{0.0} RAD1{20.0} RAD2{10.0} ANGLE1{0.0} ANGLE2{90.0}} "
        "ELLIPSE{POINT{0.0 0.0} ANGLE{30.0} RAD1{8.0} RAD2{4.0}}";
    ASSERT_EQ(Run(Drawing(Figure("H", items, hatch))), 1);
    // The hatch line is the one curve in font 1 and width 2, where the figure has it.
    std::vector<const Object*> hatchLines, pieces;
    for (int type : {kTypeLine, kTypeArc})
        for (const Object* o : Of(type))
            (o->display.font == 1 && o->display.width == 2 ? hatchLines : pieces).push_back(o);
    ASSERT_EQ(hatchLines.size(), 1u);
    ExpectPoint(hatchLines[0]->As<CurveData>().start, 0, 0);
    ExpectPoint(hatchLines[0]->As<CurveData>().end, 4, 4);

    const auto ellipses = Of(kTypeConic);
    // Only the full ellipse remains a conic; the elliptic arc must not show up here.
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_NEAR(ellipses[0]->As<CurveData>().centre[0], 100, 1e-9);
    EXPECT_EQ(ellipses[0]->display.font, 4);
    // The quarter of the elliptic arc is broken into pieces in the figure's font whose ends lie on
    // it, from (120, 0) to (100, 10).
    ASSERT_GE(pieces.size(), 2u);
    for (const Object* a : pieces) {
        EXPECT_EQ(a->display.font, 4);
        EXPECT_EQ(a->display.width, 0);
        for (const Vec3& end : {a->As<CurveData>().start, a->As<CurveData>().end}) {
            if (a->type == kTypeArc) continue; // arcs keep their centre and angles, not their ends
            // Scaling by the half axes 20 and 10 about the centre (100, 0) turns the ellipse into
            // the unit circle: the end (120, 0) gives u = 1 and v = 0. The wide tolerance allows
            // for the pieces being an approximation.
            const double u = (end[0] - 100) / 20, v = end[1] / 10;
            EXPECT_NEAR(u * u + v * v, 1.0, 1e-3);
        }
    }
}

TEST_F(Build2d, FailuresAnswerZeroWithoutRaising) {
    // The new file cannot be made.
    nxopen::test::Reset();
    // With no work part after the reset, the run has to make a new file, and that is the call made
    // to fail here. Its text must reach both errorText and the trace.
    nxopen::test::FailCall("FileNew::Commit", 1600009, 1, 1, true, "refused");
    Pick(0, 0);
    const size_t from = core.log().size();
    EXPECT_EQ(Run(Drawing(Figure("F", Line(0, 0, 1, 0)))), 0);
    EXPECT_EQ(options.errorText.toUtf8(), "refused");
    bool traced = false;
    for (const std::string& m : TraceAt(kTraceLevelInfo, from))
        traced = traced || m == "Failed to create a new draft file. Reason: refused";
    EXPECT_TRUE(traced);
    // Cleared so that the second case fails for its own reason and not for this one.
    nxopen::test::ClearFailures();

    // The framework's option service is missing: nothing is made.
    nxopen::test::Reset();
    NewWorkPart();
    Pick(0, 0);
    // Built by hand because Run goes through startCreation2DPrepared, while this case needs
    // startCreation2D.
    metaObjectC doc(mzComStringC::fromUtf8(Drawing(Figure("F", Line(0, 0, 1, 0))).c_str()), 1, 0);
    mzComStringC file;
    EXPECT_EQ(startCreation2D(m2dDocumentC(doc.getNode(), 0), file, options), 0);
    EXPECT_TRUE(Of(kTypeLine).empty());
}

} // namespace
