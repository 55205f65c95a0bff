// Reference sets from the "REFSET..." creation options and the default reference set.
#include "plugin/geomcore/cdlklib/ugrefset.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <map>

namespace {

using Settings = std::initializer_list<std::pair<const char*, const char*>>;

// The part holds two solids (a block and a cylinder), one datum plane and one datum axis. The
// member counts in the tests follow from this: 2 for solids, 1 for planes, 3 for solids and axes
// together.
class RefSets : public cdlktest::Session {
public:
    // The session has to be set up before a part can be made, and the datum calls are given no
    // part, so the work part is set ahead of them.
    void SetUp() override {
        cdlktest::Session::SetUp();
        part = nxtest::NewPart("built");
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        nxtest::Block(part, 0, 0, 0, 10, 10, 10);
        nxtest::Cylinder(part, 20, 0, 0, 4, 10);
        createNXDatumPlane(mzComStringC("P1"), vectorC3d<double>{0, 0, 0}, vectorC3d<double>{0, 0, 1});
        createNXDatumAxis(mzComStringC("A1"), vectorC3d<double>{0, 0, 0}, vectorC3d<double>{1, 0, 0});
    }
    // Name -> member count of the part's reference sets.
    std::map<std::string, size_t> Sets() {
        // The map is keyed by the names as the sets return them, in upper case: "Model" is found
        // as "MODEL". Two sets of the same name would fold into one entry.
        std::map<std::string, size_t> out;
        for (NXOpen::ReferenceSet* set : part->GetAllReferenceSets())
            out[set->Name().str()] = set->AskAllDirectMembers().size();
        return out;
    }
    NXOpen::Part* part = nullptr;
};

TEST_F(RefSets, KindsFillNamedSetsAndProblemsWarn) {
    struct Case {
        const char* what;
        // An initializer_list does not own its pairs. They live as long as the array because each
        // list is braced in place here; a list assigned later from a temporary would dangle.
        Settings settings;
        // A setting reads as kind, colon, name. "plane: Datums" loses the blank and fills DATUMS,
        // and "solid:Light:x" fills LIGHT and drops the third part. An empty name makes neither a
        // set nor a warning, while an unknown kind such as "Solid" warns like a kind without
        // objects.
        std::map<std::string, size_t> sets;
        std::vector<int> levels; // of the warnings
    } cases[] = {
        {"two kinds, two sets",
         {{"REFSET1", "solid:Model"}, {"REFSET2", "plane: Datums"}},
         {{"MODEL", 2}, {"DATUMS", 1}},
         {}},
        {"one set for two kinds",
         {{"REFSET1", "solid:Model"}, {"REFSET2", "axis:Model"}},
         {{"MODEL", 3}},
         {}},
        {"default is no kind", {{"REFSET1", "Default:Model"}}, {}, {}},
        {"no objects of the kind", {{"REFSET1", "sketch:Sketches"}}, {}, {75}},
        {"kind words keep their case", {{"REFSET1", "Solid:Model"}}, {}, {75}},
        {"an empty name", {{"REFSET1", "solid:"}}, {}, {}},
        {"further parts ignored", {{"REFSET1", "solid:Light:x"}}, {{"LIGHT", 2}}, {}},
        {"other keys ignored", {{"LAYER1", "solid:Model"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets left by the case before would show up in the counts. The geometry stays, so every
        // case starts with the same objects.
        for (NXOpen::ReferenceSet* set : part->GetAllReferenceSets())
            part->DeleteReferenceSet(set);
        // The recorder has to exist before the call whose warnings it is to collect.
        TviaCadXchg::creationWarningRecorderC warnings;
        nxRefSetC(part).createRefSets(Options(c.settings).getSettings());
        EXPECT_EQ(Sets(), c.sets);
        std::vector<int> levels;
        for (const auto& w : warnings.warnings())
            levels.push_back(w.level);
        EXPECT_EQ(levels, c.levels);
        if (!c.levels.empty()) {
            EXPECT_NE(warnings.warnings()[0].message.find("': No objects of type '"), std::string::npos);
        }
    }
}

TEST_F(RefSets, AnExistingSetIsReusedAndALowerCaseKeyIgnored) {
    // The set is named in lower case and the option says "Model", so reusing it depends on a match
    // that ignores case.
    NXOpen::ReferenceSet* model = part->CreateReferenceSet();
    model->SetName("model");
    const mDocumentCreationOptionsC options =
        Options({{"REFSET1", "solid:Model"}, {"REFSET2", "plane:Datums"}});
    // The options object is const, but the wrapper writes through to the stored element. Index 1
    // is the second setting; with its key in lower case no DATUMS set appears.
    metaObjStrC(options.getSettings().element(1).getChild("KEY"), 0).setValue("refset2");
    nxRefSetC(part).createRefSets(options.getSettings());
    EXPECT_EQ(Sets(), (std::map<std::string, size_t>{{"MODEL", 2}}));
    // Comparing the pointer shows that the set is the one made above and not a new one of the same
    // name.
    EXPECT_EQ(findReferenceSet(part, mzComStringC("Model")), model);
    EXPECT_EQ(findReferenceSet(part, mzComStringC("none")), nullptr);
}

TEST_F(RefSets, AFailingAddDeletesTheNewSetAndCode650030IsNotReported) {
    // Both codes remove the set that was just created; they differ only in the warning, which
    // 650030 does not raise.
    for (int code : {650030, 1600005}) {
        SCOPED_TRACE(code);
        TviaCadXchg::creationWarningRecorderC warnings;
        nxopen::test::FailCall("ReferenceSet::AddObjectsToReferenceSet", code, 1, 1, true);
        nxRefSetC(part).createRefSets(Options({{"REFSET1", "solid:Model"}}).getSettings());
        EXPECT_TRUE(Sets().empty());
        EXPECT_EQ(warnings.warnings().size(), code == 650030 ? 0u : 1u);
    }
    // A set the part had keeps its members when adding fails.
    NXOpen::ReferenceSet* model = part->CreateReferenceSet();
    model->SetName("MODEL");
    nxopen::test::FailCall("ReferenceSet::AddObjectsToReferenceSet", 650030, 1, 1, true);
    nxRefSetC(part).createRefSets(Options({{"REFSET1", "solid:Model"}}).getSettings());
    // The set had no members to begin with, so a count of 0 under MODEL shows that the set itself
    // was not deleted, unlike the new ones above.
    EXPECT_EQ(Sets(), (std::map<std::string, size_t>{{"MODEL", 0}}));
}

TEST_F(RefSets, TheDefaultIsTheFirstExactDefaultSetting) {
    // The settings are searched for the kind "default" in exactly that case, and others such as
    // "solid" are passed over. "Default:Model" also answers MODEL, but only as the fallback, which
    // the warning tells apart from a setting that was found.
    struct Case {
        Settings settings;
        const char* answer;
        bool warned;
    } cases[] = {
        {{{"REFSET1", "default:Light:x"}}, "LIGHT", false},
        {{{"REFSET1", "solid:Model"}, {"REFSET2", "default:Heavy"}}, "HEAVY", false},
        {{{"REFSET1", "Default:Model"}}, "MODEL", true},
        {{}, "MODEL", true},
    };
    for (const Case& c : cases) {
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(getDefaultRefSet(Options(c.settings).getSettings()).toUtf8(), c.answer);
        // This has to stop the test on a mismatch, because the lines below read the first warning.
        ASSERT_EQ(warnings.warnings().size(), c.warned ? 1u : 0u) << c.answer;
        if (c.warned) {
            EXPECT_EQ(warnings.warnings()[0].level, 50);
            EXPECT_EQ(warnings.warnings()[0].message,
                      "Default Reference Set missing or invalid, replacing with 'Model'.");
        }
    }
}

} // namespace
