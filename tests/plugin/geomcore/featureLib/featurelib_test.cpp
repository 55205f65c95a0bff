// The feature library against the session: a slot UDF in a pool folder, a plate as the work part,
// the user's answers scripted. Checked: the UDF path from the shell document, the insertion's
// outcomes with what they leave behind (lock, UDF part, NX memory), and the selection helpers.
#include "plugin/geomcore/featureLib/featureLib.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace t = nxopen::test;
namespace fs = std::filesystem;
using NXOpen::Part;

constexpr double kPi = 3.14159265358979323846;
// The slot: a rounded outline of this length between its arc centres and this width.
constexpr double kSlotLength = 30, kSlotWidth = 8;
// The two rounded ends make one full circle: 30 * 8 + pi * 4 * 4 is about 290.27 mm². Times the
// depth this gives the volume a run must remove.
const double kSlotArea = kSlotLength * kSlotWidth + kPi * (kSlotWidth / 2) * (kSlotWidth / 2);

// The outline is centred on (cx, cy) at height z and runs counter-clockwise: lower line, right
// arc, upper line, left arc. Each curve starts where the one before ends, so the loop is closed.
// Around (40, 25) the lines go from x = 25 to 55 at y = 21 and y = 29, and the arcs reach out to
// 21 and 59.
std::vector<NXOpen::IBaseCurve*> SlotOutline(Part* part, double cx, double cy, double z) {
    const double h = kSlotLength / 2, r = kSlotWidth / 2;
    auto* curves = part->Curves();
    return {curves->CreateLine({cx - h, cy - r, z}, {cx + h, cy - r, z}),
            curves->CreateArc({cx + h, cy, z}, {1, 0, 0}, {0, 1, 0}, r, -kPi / 2, kPi / 2),
            curves->CreateLine({cx + h, cy + r, z}, {cx - h, cy + r, z}),
            curves->CreateArc({cx - h, cy, z}, {1, 0, 0}, {0, 1, 0}, r, kPi / 2, 3 * kPi / 2)};
}

// The curve interface is cast across to TaggedObject to reach the tag. The order is kept, so
// element 0 is the lower line.
std::vector<tag_t> Tags(const std::vector<NXOpen::IBaseCurve*>& curves) {
    std::vector<tag_t> out;
    for (auto* c : curves)
        out.push_back(dynamic_cast<NXOpen::TaggedObject*>(c)->Tag());
    return out;
}

// The face of the body whose normal points up.
tag_t TopFace(tag_t body) {
    // NX allocates this list, so it has to be given back below; the allocation counts in the tests
    // would show it otherwise.
    uf_list_p_t faces = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    int count = 0;
    UF_MODL_ask_list_count(faces, &count);
    tag_t top = NULL_TAG;
    for (int i = 0; i < count && top == NULL_TAG; ++i) {
        tag_t face = NULL_TAG;
        UF_MODL_ask_list_item(faces, i, &face);
        int type = 0, normDir = 0;
        double point[3], dir[3], box[6], radius, radData;
        UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &radData, &normDir);
        // The surface direction can point into the body, and normDir carries the sign that turns
        // it outward: -1 times -1 gives 1, an upward face. Other faces of the plate give 0 or -1,
        // so 0.9 only leaves room for rounding.
        if (type == UF_MODL_PLANAR_FACE && dir[2] * normDir > 0.9) top = face;
    }
    UF_MODL_delete_list(&faces);
    return top;
}

// Adds up all bodies of the part. The 80 × 50 × 10 plate comes back as 4e-5 m³ and leaves here as
// 40000.
double Volume(Part* part) {
    double v = 0;
    for (NXOpen::Body* b : part->Bodies()->ToArray()) {
        double props[47], stats[13], acc = 0.99;
        tag_t body = b->Tag();
        UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1.0, 1, &acc, props, stats);
        v += props[1] * 1e9; // m³ to mm³
    }
    return v;
}

int Features(Part* part, const std::string& type) {
    int n = 0;
    // Alive is asked before the type, so a deleted feature still in the list is not counted.
    for (tag_t f : t::Model().Find(part->Tag())->As<nxopen::model::PartData>().features)
        if (t::Model().Alive(f) && t::Model().Find(f)->As<nxopen::model::FeatureData>().type == type) ++n;
    return n;
}

// The statuses shown since logging began, in order.
std::vector<std::string> Statuses() {
    // Each logged argument loses its first and last character, so that the rest compares equal to
    // the bare text. ClearLog starts the sequence anew.
    std::vector<std::string> out;
    for (const auto& call : t::Log())
        if (call.name == "UF_UI_set_status") out.push_back(call.args.substr(1, call.args.size() - 2));
    return out;
}

class FeatLib : public cdlktest::Session {
public:
    // The pool folder must exist before a UDF part is saved into it. The shell documents name it
    // through the environment variable, which is set for each test and removed again by the
    // destructor.
    FeatLib() {
        fs::create_directories(Pool());
        setenv("FEATLIB_POOL", Pool().c_str(), 1);
    }
    ~FeatLib() override { unsetenv("FEATLIB_POOL"); }

    std::string Pool() const { return (dir.path() / "pool").string(); }

    // The UDF part "slot.prt" in the pool: a plate whose slot is cut by an extrude of the section of
    // the slot's outline, "depth" deep. Its definition (unless left out) has the section and the
    // plate's body as parents and depth as its expression.
    void MakeSlotUdf(bool definition = true) {
        // The definition's parts are built in order of need: the plate to cut, the section on its
        // top at z = 10, and the depth expression, which the extrude's end limit names further
        // down.
        Part* part = nxtest::NewPart("slot");
        NXOpen::Features::Feature* plate = nxtest::Plate(part, 50, 30, 10);
        NXOpen::Body* body = plate->GetBodies().front();
        NXOpen::Section* section = part->Sections()->CreateSection(0.0095, 0.01, 0.5);
        section->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(SlotOutline(part, 25, 15, 10))},
                              nullptr, nullptr, nullptr, {}, NXOpen::Section::ModeCreate, false);
        tag_t depth = NULL_TAG;
        ASSERT_EQ(UF_MODL_create_exp_tag("depth=4", &depth), 0);
        auto* b = part->Features()->CreateExtrudeBuilder(nullptr);
        b->SetSection(section);
        // Downward from the plate's top. With depth 4 in a plate 10 thick the cut is a pocket, not
        // a hole through it.
        b->SetDirection(part->Directions()->CreateDirection({0, 0, 0}, {0, 0, -1},
                                                            NXOpen::SmartObject::UpdateOptionWithinModeling));
        b->Limits()->StartExtend()->Value()->SetRightHandSide("0");
        b->Limits()->EndExtend()->Value()->SetRightHandSide("depth");
        b->BooleanOption()->SetType(NXOpen::GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
        b->BooleanOption()->SetTargetBodies({body});
        NXOpen::Features::Feature* cut = b->CommitFeature();
        b->Destroy();
        // The order of the parents, section and then body, is the order in which ScriptUser queues
        // its selections. The expression's text comes back as the prompt when a value is missing.
        if (definition)
            t::MakeUdfDefinition(part->Tag(), {cut->Tag()},
                                 {{section->Tag(), "Slot outline"}, {body->Tag(), "Face to cut"}},
                                 {{depth, "Depth of the slot"}});
        part->SaveAs((Pool() + "/slot.prt").c_str())->Dispose();
        // Closed again, so startFeatLib has to open the part itself and SlotLoaded tells whether
        // it was left open.
        ASSERT_EQ(UF_PART_close(part->Tag(), 1, 1), 0);
    }

    // The work part: a plate 80 × 50 × 10 with a slot's outline drawn on its top.
    Part* WorkPlate() {
        // Fills plateBody and outline, which ScriptUser reads, so this has to run first. The
        // outline lies at z = 10, on the face that will be cut.
        Part* part = nxtest::NewPart("plate");
        plateBody = nxtest::Plate(part, 80, 50, 10)->GetBodies().front()->Tag();
        outline = Tags(SlotOutline(part, 40, 25, 10));
        UF_ASSEM_set_work_part(part->Tag());
        return part;
    }

    // A shell document for the UDF in the pool with the variables (name, value), as a file.
    std::string Shell(const std::vector<std::pair<std::string, std::string>>& variables = {},
                      const std::string& pool = "$(FEATLIB_POOL)/lib/..",
                      const std::string& ident = "slot.prt") {
        // The default pool holds a variable reference and a "/lib/.." detour, so the path tests
        // also cover resolving both. Each call writes the same file name, so a later document
        // replaces the earlier one within a test.
        std::string text = "HEADER{DOCUMENT{CADIDENT{\"" + ident +
                           "\"} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"POOLPATH\"} "
                           "VAL{\"" +
                           pool + "\"}}}} CURVARSET{";
        for (const auto& [name, value] : variables)
            text += "VAR{VARNAME{\"" + name + "\"} VARVALUE{\"" + value + "\"}} ";
        text += "}}}";
        const std::string file = (dir.path() / "udf.mtt").string();
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its name is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The user: "Curves" from the menu, the outline, then the plate's top face.
    void ScriptUser() {
        // Answers are queued ahead and used up in the order the dialogs ask. The curves are a
        // multiple selection closed with OK, the face a single one answered with OBJECT_SELECTED.
        nxopen::ui::State& ui = t::UserInterface();
        ui.menuAnswers.push_back(UF_UI_MENU_FIRST_ITEM);
        nxopen::ui::SelectionAnswer curves;
        curves.response = UF_UI_OK;
        curves.objects = outline;
        ui.selections.push_back(curves);
        nxopen::ui::SelectionAnswer face;
        face.response = UF_UI_OBJECT_SELECTED;
        face.objects = {TopFace(plateBody)};
        ui.selections.push_back(face);
    }

    bool SlotLoaded() const { return UF_PART_is_loaded((Pool() + "/slot.prt").c_str()) != 0; }

    // Both are empty until WorkPlate has run.
    tag_t plateBody = NULL_TAG;
    std::vector<tag_t> outline;
};

TEST_F(FeatLib, TheShellNamesTheUdfPartBelowThePoolWithItsGraphicsFile) {
    const featLib lib{mzComPathC(mzComStringC::fromUtf8(Shell().c_str()))};
    std::string expected = (fs::path(Pool()) / "slot.prt").string();
    // The library gives the path with backslashes on this platform too, so the expected text is
    // converted.
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(lib.udfPartPath().toUtf8(), expected);
    EXPECT_EQ(featLib::cgmNameOf(lib.udfPartPath()).toUtf8(),
              expected.substr(0, expected.size() - 4) + ".cgm");
    // A shell file that does not exist gives an empty path and no exception.
    const featLib missing{mzComPathC(mzComStringC::fromUtf8((dir.path() / "none.mtt").string().c_str()))};
    EXPECT_EQ(missing.udfPartPath().toUtf8(), "");
}

TEST_F(FeatLib, TheGraphicsFileReplacesOnlyTheFileNamesSuffix) {
    const std::string longFolder(600, 'f');
    // A dot in a folder name must not be taken for the suffix, and the suffix is matched in either
    // case. A name that is nothing but ".prt" counts as having no suffix and gets one added. The
    // 600-character folder shows that long paths are not cut.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\\pool\\slot.prt", "\\pool\\slot.cgm"},
        {"\\pool\\slot", "\\pool\\slot.cgm"},
        {"\\pool\\a.prt\\slot.prt", "\\pool\\a.prt\\slot.cgm"},
        {"\\pool\\a.prt\\slot", "\\pool\\a.prt\\slot.cgm"},
        {"\\pool\\SLOT.PRT", "\\pool\\SLOT.cgm"},
        {"\\pool\\.prt", "\\pool\\.prt.cgm"},
        {"\\" + longFolder + "\\slot.prt", "\\" + longFolder + "\\slot.cgm"},
    };
    for (const auto& [path, cgm] : cases)
        EXPECT_EQ(featLib::cgmNameOf(mzComStringC::fromUtf8(path.c_str())).toUtf8(), cgm) << path;
}

TEST_F(FeatLib, AScriptedRunCutsTheSlotAndLeavesNothingBehind) {
    MakeSlotUdf();
    Part* plate = WorkPlate();
    const double before = Volume(plate);
    ScriptUser();
    t::UserInterface().promptAnswers.push_back({UF_UI_PROMPT_TEXT_ENTERED, "6"});
    // Counted after the test's own set-up, so the comparison below covers the library's run alone.
    const size_t allocated = t::OutstandingAllocations();
    // The variable "other" matches no expression of the UDF, so depth still lacks a value and has
    // to be asked for.
    featLib lib{mzComPathC(mzComStringC::fromUtf8(Shell({{"other", "1"}}).c_str()))};
    EXPECT_EQ(lib.startFeatLib(), featLib::resultInserted);

    const nxopen::ui::State& ui = t::UserInterface();
    ASSERT_EQ(ui.menus.size(), 1u);
    EXPECT_EQ(ui.menus[0].title, "Section from");
    EXPECT_EQ(ui.menus[0].items, (std::vector<std::string>{"Curves", "Edges"}));
    // The second item is highlighted, yet the scripted user takes the first; the answer counts,
    // not the preset.
    EXPECT_EQ(ui.menus[0].highlighted, 2);
    // The missing variable: the user was asked, seeing the UDF's own value.
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].prompt, "Depth of the slot");
    EXPECT_EQ(ui.prompts[0].shownText, "4");
    // From here on, what the run must give back: the lock, the opened UDF part, NX memory and the
    // registered routine.
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    EXPECT_FALSE(SlotLoaded());
    EXPECT_EQ(t::OutstandingAllocations(), allocated);
    EXPECT_TRUE(t::MemoryFaults().empty());
    EXPECT_FALSE(t::UdfRoutineRegistered());
    EXPECT_EQ(Features(plate, "UDF"), 1);
    // About 290.27 * 6 = 1741.6 mm³ must be gone. The tolerance is a millionth of the plate's
    // 40000, so 0.04 mm³.
    EXPECT_NEAR(before - Volume(plate), kSlotArea * 6, 1e-6 * before);

    const std::string file = (dir.path() / "plate_with_slot.prt").string();
    plate->SaveAs(file.c_str())->Dispose();
    Shoot(file, "featurelib_plate_with_slot");
}

TEST_F(FeatLib, ACatalogValueBecomesTheRightHandSideWithoutAPrompt) {
    MakeSlotUdf();
    Part* plate = WorkPlate();
    const double before = Volume(plate);
    ScriptUser();
    // "DEPTH" finds the expression "depth", so names are matched without regard to case. The cut
    // is then about 725.7 mm³, neither the UDF's own 4 deep nor a prompted value.
    featLib lib{mzComPathC(mzComStringC::fromUtf8(Shell({{"DEPTH", "2.5"}}).c_str()))};
    EXPECT_EQ(lib.startFeatLib(), featLib::resultInserted);
    EXPECT_TRUE(t::UserInterface().prompts.empty());
    EXPECT_NEAR(before - Volume(plate), kSlotArea * 2.5, 1e-6 * before);
}

TEST_F(FeatLib, EachOutcomeLeavesTheSessionAsStated) {
    // A null lastStatus means that the status line is not checked for that case.
    struct Case {
        const char* name;
        bool definition, workPart, refuseSecondLock, cancelSelection;
        int result;
        const char* lastStatus;
    };
    const Case cases[] = {
        {"cancelled selection", true, true, false, true, featLib::resultCancelled,
         "Auswahl wurde abgebrochen"},
        {"no work part", true, false, false, false, featLib::resultNothing, nullptr},
        {"no definition", false, true, false, false, featLib::resultNothing, nullptr},
        {"lock refused", true, true, true, false, featLib::resultCancelled,
         "UDFs sind nur für gültige Arbeitsteile anwendbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh session; logging is switched on after the reset, and the parts
        // are built anew.
        t::Reset();
        t::SetLogging(true);
        MakeSlotUdf(c.definition);
        Part* plate = WorkPlate();
        // Taken before the run, to compare with what is left after the undo.
        const size_t sections = nxopen::model::Members(plate->Tag(), nxopen::model::kTypeSection).size();
        // Without queued answers the dialogs end as cancelled, which is the first case.
        if (!c.cancelSelection) ScriptUser();
        // Closed after ScriptUser, which still needs the plate's faces. From here the plate
        // pointer must not be used in this case; the continue further down sees to that.
        if (!c.workPart) UF_PART_close_all();
        // The last argument picks the call that fails: the first lock succeeds and the second is
        // refused.
        if (c.refuseSecondLock) t::FailCall("UF_UI_lock_ug_access", UF_UI_LOCK_REFUSED, 2);
        // Drops the calls of the set-up, so that the statuses and the undo search below see the
        // library's calls alone.
        t::ClearLog();
        featLib lib{mzComPathC(mzComStringC::fromUtf8(Shell({{"depth", "3"}}).c_str()))};
        EXPECT_EQ(lib.startFeatLib(), c.result);
        const std::vector<std::string> statuses = Statuses();
        if (c.lastStatus) {
            ASSERT_FALSE(statuses.empty());
            // The expected text goes through the same translation as the library's, so the check
            // holds in whichever language is active.
            EXPECT_EQ(statuses.back(), zTR(c.lastStatus).toUtf8());
        }
        EXPECT_FALSE(SlotLoaded());
        EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
        EXPECT_TRUE(t::MemoryFaults().empty());
        if (!c.workPart) { // before any mark or dialog
            EXPECT_TRUE(t::UserInterface().menus.empty());
            for (const auto& call : t::Log())
                EXPECT_NE(call.name, "UF_UNDO_set_mark");
            continue;
        }
        EXPECT_EQ(Features(plate, "UDF"), 0);
        if (c.refuseSecondLock) {
            ASSERT_GE(statuses.size(), 2u);
            // A refused lock leaves two messages: first that NX cannot be locked, then the closing
            // one checked above.
            EXPECT_EQ(statuses[statuses.size() - 2], zTR("NX kann nicht gesperrt werden").toUtf8());
        }
        // Undone to the mark only without a definition: the work part is as it was.
        bool undone = false;
        for (const auto& call : t::Log())
            undone = undone || call.name == "UF_UNDO_undo_to_mark";
        // A cancelled run has no UDF feature to take back, so it ends without an undo; a missing
        // definition goes back to the mark.
        EXPECT_EQ(undone, !c.definition);
        if (!c.definition) {
            EXPECT_EQ(nxopen::model::Members(plate->Tag(), nxopen::model::kTypeSection).size(), sections);
        }
    }
}

TEST_F(FeatLib, AUdfPartThatCannotBeOpenedIsACreationWarningAndNothingElse) {
    // The slot UDF is not made here, so the pool holds no part that could be opened.
    WorkPlate();
    // The recorder has to exist before the run in order to collect its warnings.
    TviaCadXchg::creationWarningRecorderC recorder;
    featLib lib{mzComPathC(mzComStringC::fromUtf8(Shell({}, "$(FEATLIB_POOL)", "missing.prt").c_str()))};
    EXPECT_EQ(lib.startFeatLib(), featLib::resultNothing);
    const auto warnings = recorder.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, TviaCadXchg::warnCreationFailed);
    EXPECT_EQ(warnings[0].source, "Geometry engine");
    // rfind from position 0 tests for a beginning: the path must match, while the reason after the
    // colon is left open.
    EXPECT_EQ(warnings[0].message.rfind("Unable to open part file '" + lib.udfPartPath().toUtf8() + "': ", 0),
              0u);
    // The failure comes before the first menu or selection, so the user is not asked for input
    // that would be lost.
    EXPECT_TRUE(t::UserInterface().menus.empty());
    EXPECT_TRUE(t::UserInterface().offers.empty());
}

TEST_F(FeatLib, TheMenuCutsItsItemsAndOnlyItsTwoItemsChoose) {
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        int response;
        bool answer;
        int choice;
    };
    // The choice is the response's distance from the first item plus one. A third item, back and
    // cancel all answer false.
    for (const Case c : {Case{UF_UI_MENU_FIRST_ITEM, true, 1}, Case{UF_UI_MENU_FIRST_ITEM + 1, true, 2},
                         Case{UF_UI_MENU_FIRST_ITEM + 2, false, 2}, Case{UF_UI_MENU_BACK, false, 2},
                         Case{UF_UI_MENU_CANCEL, false, 2}}) {
        SCOPED_TRACE(c.response);
        t::UserInterface().menus.clear();
        t::UserInterface().menuAnswers = {c.response};
        // Starts at 2, so a refused answer shows that the caller's value is left alone.
        int choice = 2;
        EXPECT_EQ(featLib::pickOneOfTwoChoices(mzComStringC("Section from"),
                                               mzComStringC::fromUtf8(forty.c_str()), mzComStringC("Edges"),
                                               choice),
                  c.answer);
        EXPECT_EQ(choice, c.choice);
        ASSERT_EQ(t::UserInterface().menus.size(), 1u);
        // The 40 characters are cut to 37 before the menu gets them.
        EXPECT_EQ(t::UserInterface().menus[0].items[0], forty.substr(0, 37));
    }
}

TEST_F(FeatLib, ThePromptShowsTheTextAndTakesTheAnswer) {
    // The buffer goes in as the text shown and comes back as the answer. Its 16 bytes hold 15
    // characters and the terminator, so the 18 of "a long answer text" end at "a long answer t".
    char text[16] = "4";
    t::UserInterface().promptAnswers = {
        {UF_UI_PROMPT_OK, ""}, {UF_UI_PROMPT_TEXT_ENTERED, "a long answer text"}, {UF_UI_PROMPT_CANCEL, "x"}};
    EXPECT_TRUE(featLib::promptForText(mzComStringC("Depth"), text, sizeof text));
    EXPECT_STREQ(text, "4");
    EXPECT_TRUE(featLib::promptForText(mzComStringC("Depth"), text, sizeof text));
    EXPECT_STREQ(text, "a long answer t"); // cut to the buffer
    EXPECT_FALSE(featLib::promptForText(mzComStringC("Depth"), text, sizeof text));
    // The cancelled prompt carried an "x"; it must not reach the buffer.
    EXPECT_STREQ(text, "a long answer t");
    t::UserInterface().refuseLock = true;
    EXPECT_FALSE(featLib::promptForText(mzComStringC("Depth"), text, sizeof text));
    EXPECT_EQ(t::Status(), zTR("NX kann nicht gesperrt werden").toUtf8());
    // Still three: with the lock refused the prompt is not opened at all.
    EXPECT_EQ(t::UserInterface().prompts.size(), 3u);
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
}

TEST_F(FeatLib, SelectionsOfferOnlyTheirMasksTypesAndScope) {
    // Made before WorkPlate, so that the plate ends up as the work part and these objects belong
    // to a foreign one.
    Part* other = nxtest::NewPart("other");
    const tag_t otherBody = nxtest::Block(other, 0, 0, 0, 5, 5, 5)->GetBodies().front()->Tag();
    const tag_t otherCurve = Tags({other->Curves()->CreateLine({0, 0, 0}, {1, 0, 0})}).front();
    Part* plate = WorkPlate();
    (void)plate;
    uf_list_p_t edges = nullptr, otherEdges = nullptr;
    UF_MODL_ask_body_edges(plateBody, &edges);
    UF_MODL_ask_body_edges(otherBody, &otherEdges);
    tag_t edge = NULL_TAG, otherEdge = NULL_TAG;
    UF_MODL_ask_list_item(edges, 0, &edge);
    UF_MODL_ask_list_item(otherEdges, 0, &otherEdge);
    UF_MODL_delete_list(&edges);
    UF_MODL_delete_list(&otherEdges);
    const tag_t face = TopFace(plateBody);

    nxopen::ui::State& ui = t::UserInterface();
    nxopen::ui::SelectionAnswer all;
    all.response = UF_UI_OK;
    // Both selections are scripted with the same five objects, so what comes back shows what each
    // one lets through. Edges leave just the work part's own; curves also accept the line of the
    // other part.
    all.objects = {face, edge, otherEdge, outline[0], otherCurve};
    ui.selections = {all, all};
    ArrayHelper<tag_t> picked;
    ASSERT_EQ(featLib::selectEdges(mzComStringC("Edges"), picked), 1);
    EXPECT_EQ(picked[0], edge);
    // The array still holds the edge from the call before; it is replaced, not added to.
    ASSERT_EQ(featLib::selectCurves(mzComStringC("Curves"), picked), 2);
    EXPECT_EQ(picked[0], outline[0]);
    EXPECT_EQ(picked[1], otherCurve);
    // One object of the work part: a face or an edge of another part's body is not offered.
    nxopen::ui::SelectionAnswer one;
    one.response = UF_UI_OBJECT_SELECTED;
    one.objects = {otherEdge};
    ui.selections = {one};
    EXPECT_EQ(featLib::selectAnything(mzComStringC("Anything")), NULL_TAG);
    one.objects = {face};
    ui.selections = {one};
    EXPECT_EQ(featLib::selectAnything(mzComStringC("Anything")), face);
    EXPECT_TRUE(ui.cursorView);
    // One offer for the edges, one for the curves and two for the single object, in that order, so
    // index 3 is the last call.
    ASSERT_EQ(ui.offers.size(), 4u);
    EXPECT_EQ(ui.offers[0].title, "Select edges");
    EXPECT_EQ(ui.offers[1].scope, UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY);
    EXPECT_EQ(ui.offers[1].enabled.size(), 5u);
    EXPECT_EQ(ui.offers[3].title, "Select an object");
}

TEST_F(FeatLib, SectionsAreMadeOfTheSelectedCurvesOrEdges) {
    WorkPlate();
    // The edge list taken below is given back by the test itself, so the closing comparison is
    // left with the section calls, refused ones included.
    const size_t allocated = t::OutstandingAllocations();
    const tag_t curves = featLib::createDumbCurveSection(static_cast<int>(outline.size()), outline.data());
    ASSERT_NE(curves, NULL_TAG);
    // The section holds the tags that went in, in the same order.
    EXPECT_EQ(t::Model().Find(curves)->As<nxopen::model::SectionData>().curves, outline);
    uf_list_p_t edges = nullptr;
    UF_MODL_ask_body_edges(plateBody, &edges);
    tag_t edge = NULL_TAG;
    UF_MODL_ask_list_item(edges, 0, &edge);
    UF_MODL_delete_list(&edges);
    const tag_t fromEdges = featLib::createDumbEdgeSection(1, &edge);
    ASSERT_NE(fromEdges, NULL_TAG);
    EXPECT_EQ(t::Model().Find(fromEdges)->As<nxopen::model::SectionData>().curves, std::vector<tag_t>{edge});
    // Curves given as edges: no section, and nothing of NX's memory stays.
    EXPECT_EQ(featLib::createDumbEdgeSection(1, outline.data()), NULL_TAG);
    // A count of zero gives no section, even with a valid array.
    EXPECT_EQ(featLib::createDumbCurveSection(0, outline.data()), NULL_TAG);
    EXPECT_EQ(t::OutstandingAllocations(), allocated);
}

TEST_F(FeatLib, TheFeatureSearchSkipsWhatIsNoLongerAlive) {
    Part* part = nxtest::NewPart("defs");
    const tag_t block = nxtest::Block(part, 0, 0, 0, 1, 1, 1)->Tag();
    // Two definitions, so that one can be deleted and the search still has something to find
    // behind it.
    const tag_t first = t::MakeUdfDefinition(part->Tag(), {}, {}, {});
    const tag_t second = t::MakeUdfDefinition(part->Tag(), {}, {}, {});
    uf_list_p_t gone = nullptr;
    UF_MODL_create_list(&gone);
    UF_MODL_put_list_item(gone, first);
    ASSERT_EQ(UF_MODL_delete_feature(gone), 0);
    UF_MODL_delete_list(&gone);
    // NULL_TAG starts at the beginning; a tag goes on after that feature. The deleted first
    // definition is passed over, and nothing follows the second.
    EXPECT_EQ(featLib::askNextFeatureOfType(part->Tag(), mzComStringC("UDF_DEF"), NULL_TAG), second);
    EXPECT_EQ(featLib::askNextFeatureOfType(part->Tag(), mzComStringC("UDF_DEF"), second), NULL_TAG);
    EXPECT_EQ(featLib::askNextFeatureOfType(part->Tag(), mzComStringC("BLOCK"), NULL_TAG), block);
    Part* empty = nxtest::NewPart("empty");
    EXPECT_EQ(featLib::askNextFeatureOfType(empty->Tag(), mzComStringC("UDF_DEF"), NULL_TAG), NULL_TAG);
}

TEST_F(FeatLib, TheTextTableFreesOnlyTheBuffersItFilled) {
    {
        ArrayHelper2D<char> table;
        ASSERT_EQ(table.alloc(3, UF_MAX_EXP_LENGTH), 0);
        // One block for the table of row pointers and one for each of the three rows.
        EXPECT_EQ(t::OutstandingAllocations(), 4u);
        // Row 0 is filled to its last byte without a terminator; row 1 still starting with 0 shows
        // that the rows are cleared and do not overlap.
        std::memset(table[0], 'a', UF_MAX_EXP_LENGTH);
        EXPECT_EQ(table[1][0], 0);
        EXPECT_NE(table[0], table[1]);
    }
    EXPECT_EQ(t::OutstandingAllocations(), 0u);
    // The table, the first buffer, then the second buffer fails.
    t::FailCall("UF_allocate_memory", 1600001, 3);
    {
        ArrayHelper2D<char> table;
        // The allocator's own code is handed on. The rows not reached stay null, so the destructor
        // has just the table and the first row to free, and the count below returns to zero.
        EXPECT_EQ(table.alloc(3, 16), 1600001);
        EXPECT_NE(table[0], nullptr);
        EXPECT_EQ(table[1], nullptr);
        EXPECT_EQ(table[2], nullptr);
    }
    EXPECT_EQ(t::OutstandingAllocations(), 0u);
    EXPECT_TRUE(t::MemoryFaults().empty());
}

} // namespace
