// The build driver's events, failure forms, shortcuts and attribute mapping, and what the PART
// command does with the settings of a part document.
#include "platform/nxopen/core/host.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_weight.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace buildtest;
using Settings = std::vector<std::pair<std::string, std::string>>;

// A rectangle of 10 by 20 extruded by 30, which gives the 6000 mm³ that the volume and density
// checks below count on.
const std::string kBlockItems =
    SketchXY("S1", 0, 10, 0, 20) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}";

// Takes a copy and appends the scripts of kEventCodes behind the given settings, so the caller's
// list stays as it was. Tests that use it can read back from the journal which events ran.
Settings WithEvents(Settings settings) {
    for (const auto& [event, code] : kEventCodes)
        settings.emplace_back(event, code);
    return settings;
}

NXOpen::PartCollection* Parts() {
    return NXOpen::Session::GetSession()->Parts();
}

// Session is the build fixture of buildtest here, not NXOpen::Session. Build, Document, options,
// failure and the temporary directory are inherited from it.
class Driver : public Session {
public:
    // Builds and answers what was raised: "cad <code> <category>: <text>", "script" or "".
    std::string Raised(metaObjectC& document) {
        // Just the two forms in which the driver reports failure are turned into text. Any other
        // exception passes through and fails the test. An empty answer means that Build returned
        // normally.
        try {
            Build(document);
        } catch (const cadExceptionC& e) {
            return "cad " + std::to_string(e.getCode()) + " " + failure;
        } catch (const mzComPtrT<mzIException>& e) {
            // Kept so that a test can compare the text the driver stored with the exception that
            // came back.
            script = e;
            return "script";
        }
        return "";
    }
    mzComPtrT<mzIException> script;
};

TEST_F(Driver, AStopInTheBeforeEventBuildsNothingAndShowsTheDisplay) {
    // Suppressed beforehand, so that finding it switched off afterwards proves the driver did it
    // on the failure path.
    nxopen::core::H().displaySuppressed = true;
    // Only a growth of the counter is checked later, not a number, so regenerations from the
    // set-up do not count.
    const int regenerations = nxopen::core::H().regenerations;
    metaObjectC& document = Document(PartText(
        "block", {{"FileName", "block.prt"}, {"poolpath", Pool()}, {"AppBeforeCreate", "evAppBefore"}},
        kBlockItems));
    // The event's call fails without raising: the exchange service is missing.
    core.control()->failCalls("create iface.xchgservice");
    // The code -1 comes from the exception, the rest from the fixture's failure text. The driver's
    // own errorText, checked next, holds the same message without the category.
    EXPECT_EQ(Raised(document), "cad -1 NXOpen: Stop in AppBeforeCreate");
    EXPECT_EQ(options.errorText.toUtf8(), "Stop in AppBeforeCreate");
    EXPECT_TRUE(Parts()->ToArray().empty());
    EXPECT_FALSE(nxopen::core::H().displaySuppressed);
    EXPECT_GT(nxopen::core::H().regenerations, regenerations);
}

TEST_F(Driver, AScriptExceptionIsRaisedAgainWithItsTextKept) {
    EXPECT_EQ(
        scriptExceptionText(mzComMakeException(mzComStringC("Script"), mzComStringC("boom"), 5)).toUtf8(),
        "5: Script, boom");
    metaObjectC& document = Document(
        PartText("block", WithEvents({{"FileName", "block.prt"}, {"poolpath", Pool()}}), kBlockItems));
    // The after-event raises: the part is built, the exception comes back.
    mDocumentCreationOptionsC(document.getChild("CREAOPTS"), 0)
        .getSetting(mzComStringC("AppAfterCreate"), 0)
        .setValue("evRaise");
    // ASSERT, because the checks below read the exception in script, which is filled only on this
    // path.
    ASSERT_EQ(Raised(document), "script");
    EXPECT_EQ(options.errorText.toUtf8(), scriptExceptionText(script).toUtf8());
    // The comparison above uses the same formatting function on both sides. This one makes sure
    // that the text of the script itself has come through.
    EXPECT_TRUE(options.errorText.toUtf8().ends_with("boom")) << options.errorText.toUtf8();
}

TEST_F(Driver, ALoadedPartIsRecordedWithoutModellingOrDocumentEvents) {
    const std::string file = Pool() + "/block.prt";
    std::filesystem::create_directories(Pool());
    NXOpen::Part* loaded = nxtest::NewPart(file);
    NXOpen::Part* other = nxtest::NewPart((dir.path() / "other.prt").string());
    // The target is loaded but is not the work part, which is what sets this case apart from the
    // next test. Work on the wrong part would show up as features in the other one.
    Parts()->SetWork(other);
    metaObjectC& document = Document(
        PartText("block", WithEvents({{"FileName", "block.prt"}, {"poolpath", Pool()}}), kBlockItems));
    // Marks the end of the journal, so that EventsFrom lists only what the build itself caused.
    const size_t from = JournalSize();
    ASSERT_EQ(Raised(document), "");
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    // The document must point to the part that was already loaded, not to a new one of the same
    // name.
    EXPECT_EQ(mUGDocumentC(document.getNode(), 0).getPartTag(), loaded->Tag());
    EXPECT_TRUE(loaded->Features()->ToArray().empty());
    EXPECT_TRUE(other->Features()->ToArray().empty());
    // Only the pair around the whole run appears. The two document events, DocBeforeCreate and
    // DocAfterCreate, belong to modelling, and none takes place here.
    EXPECT_EQ(EventsFrom(from), (std::vector<std::string>{"AppBeforeCreate", "AppAfterCreate"}));
}

TEST_F(Driver, TheWorkPartThatIsTheTargetBecomesTheDisplayedPart) {
    const std::string file = Pool() + "/block.prt";
    std::filesystem::create_directories(Pool());
    NXOpen::Part* target = nxtest::NewPart(file);
    nxtest::NewPart((dir.path() / "shown.prt").string());
    // Here the loaded target is itself the work part; this is the case in which the driver makes
    // it the displayed part and builds nothing.
    Parts()->SetWork(target);
    // The folder of FileName is dropped and blanks at the end of its base name.
    metaObjectC& document = Document(
        PartText("block", WithEvents({{"FileName", "C:\\\\old\\\\block  .prt"}, {"poolpath", Pool() + "/"}}),
                 kBlockItems));
    const size_t from = JournalSize();
    ASSERT_EQ(Raised(document), "");
    // The pool setting ends in a slash, yet the result must have a single one before the name, or
    // it would not equal the path the part was made with.
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    EXPECT_EQ(Parts()->Display(), target);
    EXPECT_TRUE(target->Features()->ToArray().empty()) << "nothing built";
    // The prompt is German and says that the part was set as the displayed part.
    EXPECT_NE(nxopen::test::Prompt().find("Es wurde als Anzeigeteil festgelegt."), std::string::npos)
        << nxopen::test::Prompt();
    EXPECT_EQ(EventsFrom(from), (std::vector<std::string>{"AppBeforeCreate", "AppAfterCreate"}));
}

TEST_F(Driver, TheEntriesStartFromFreshOptionsAndShowTheDisplayAgain) {
    metaObjectC& document = Document(
        PartText("block", WithEvents({{"FileName", "block.prt"}, {"poolpath", Pool()}}), kBlockItems));
    // Every field is given a stale value first, so the empty ones found after the call show that
    // the entry replaced the options and did not just leave them alone.
    nxCreation3dS given;
    given.callerName = mzComStringC("cadlink");
    given.errorText = mzComStringC("old");
    given.monitor = mzIDispatchC::create("scripting.dictionary");
    mzComStringC result;
    const int regenerations = nxopen::core::H().regenerations;
    // The entry returns 1 on success and hands the path back through result. The error text is
    // streamed because it is the only hint at the reason of a failure.
    ASSERT_EQ(createInternal3D(m3dDocumentC(document.getNode(), 0), result, given), 1)
        << given.errorText.toUtf8();
    EXPECT_EQ(result.toUtf8(), Pool() + "/block.prt");
    EXPECT_EQ(given.callerName.toUtf8(), "");
    EXPECT_EQ(given.errorText.toUtf8(), "");
    EXPECT_FALSE(given.monitor);
    EXPECT_FALSE(nxopen::core::H().displaySuppressed) << "no work part at the start: suppressed, then shown";
    EXPECT_GT(nxopen::core::H().regenerations, regenerations);
    EXPECT_EQ(nxopen::core::H().stoplight, 0);
}

TEST_F(Driver, TargetNamesDropFolderAndTrailingBlanks) {
    // The folder ends at the last slash or backslash, and the blanks go from the end of the base
    // name, not from the extension: "C:\a b\x .prt" becomes "x .prt" and then "x.prt". In "a.b
    // .prt" the last dot starts the extension, so "a.b" stays. A tab counts as a blank, a leading
    // blank is kept, and the names "." and ".." give an empty target.
    struct Case {
        const char* fileName;
        const char* target;
    } cases[] = {{"block.prt", "block.prt"},
                 {"block  .prt", "block.prt"},
                 {"C:\\a b\\x .prt", "x.prt"},
                 {"/pool/y\t.prt", "y.prt"},
                 {"noext ", "noext"},
                 {"a.b .prt", "a.b.prt"},
                 {" lead.prt", " lead.prt"},
                 {"C:\\x\\..", ""},
                 {"/a/.", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(targetPartName(mzComStringC::fromUtf8(c.fileName)).toUtf8(), c.target) << c.fileName;
    // Names that differ only in case are different parts.
    EXPECT_FALSE(samePartPath(mzComStringC("/x/a.prt"), mzComStringC("/x/A.prt")));
    // The folder must be there before the stream below can create the file in it. With the file on
    // disk, two spellings of its path, one by way of "..", have to be recognised as the same part.
    std::filesystem::create_directories(Pool());
    std::ofstream(Pool() + "/a.prt") << "x";
    EXPECT_TRUE(samePartPath(mzComStringC::fromUtf8((Pool() + "/a.prt").c_str()),
                             mzComStringC::fromUtf8((Pool() + "/../pool/a.prt").c_str())));
}

TEST_F(Driver, AOneCharacterFileNameStopsBeforeAnythingIsMade) {
    metaObjectC& document =
        Document(PartText("block", {{"FileName", "b"}, {"poolpath", Pool()}}, kBlockItems));
    const std::string raised = Raised(document);
    // The text begins with the German words for an error in some place, which is left open; the
    // message key is looked for separately.
    EXPECT_TRUE(raised.starts_with("cad -1 NXOpen: Fehler in ")) << raised;
    EXPECT_NE(raised.find("Msg_offline_005"), std::string::npos) << raised;
    EXPECT_TRUE(Parts()->ToArray().empty());
    // The stop has to come before the pool folder is created, not just before the part is.
    EXPECT_FALSE(std::filesystem::exists(Pool()));
}

TEST_F(Driver, AnInchDesignUnitMakesAnInchPartInInches) {
    // The last argument is the design unit in millimetres, so 25.4 stands for one inch.
    metaObjectC& document =
        Document(PartText("block", {{"FileName", "block.prt"}, {"poolpath", Pool()}}, kBlockItems, "", 25.4));
    ASSERT_EQ(Raised(document), "");
    auto* part = dynamic_cast<NXOpen::Part*>(Parts()->FindObject(options.resultFile.toUtf8().c_str()));
    // dynamic_cast gives null for an object that is not a Part, and the lines below dereference
    // the pointer.
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->PartUnits(), NXOpen::BasePart::UnitsInches);
    // The block keeps its real size: 6000 mm³ divided by 16387.064 mm³ per cubic inch is about
    // 0.36614, the volume measured in the part's own units.
    EXPECT_NEAR(BodiesVolume(part), 6000 / (25.4 * 25.4 * 25.4), 1e-9);
}

TEST_F(Driver, AttributeTypesFollowDataTypeCustomWordsAndUnits) {
    using Info = NXOpen::NXObject::AttributeInformation;
    NXOpen::Part* part = nxtest::NewPart("attributes");
    metaObjectC list("EXTATTRLIST{"
                     "EXTATTRSTR{NAME{\"N\"} VALUE{\"7\"} DATATYPE{1}} "
                     "EXTATTRSTR{NAME{\"I\"} VALUE{\"7\"} DATATYPE{1} CUSTOM{\"TYPE.INTEGER\"}} "
                     "EXTATTRSTR{NAME{\"U\"} VALUE{\"5\"} DATATYPE{1} CUSTOM{\"TYPE.INTEGER\"} UNIT{\"MM\"}} "
                     "EXTATTRSTR{NAME{\"S\"} VALUE{\"x\"}}}",
                     1, 0);
    ASSERT_TRUE(list.isValid());
    // The result is false when the attributes were written and true for the empty list at the end
    // of the test, so true must not be read as success.
    EXPECT_FALSE(mapAttributes(mExtAttrListC(list.getNode(), 0), part->Tag())) << "each was written";
    // Data type 1 alone gives a real number, and the custom word TYPE.INTEGER turns it into an
    // integer. A unit outweighs that word: U has both and becomes a real number in MilliMeter.
    // Without a data type the value stays a string.
    struct Case {
        const char* name;
        int type;
        const char* unit;
    } cases[] = {{"N", NXOpen::NXObject::AttributeTypeReal, ""},
                 {"I", NXOpen::NXObject::AttributeTypeInteger, ""},
                 {"U", NXOpen::NXObject::AttributeTypeReal, "MilliMeter"},
                 {"S", NXOpen::NXObject::AttributeTypeString, ""}};
    for (const Case& c : cases) {
        // Asked for with any type, so that an attribute written with the wrong type is still found
        // and the type check reports it.
        const Info info = part->GetUserAttribute(c.name, NXOpen::NXObject::AttributeTypeAny, -1);
        EXPECT_EQ(info.Type, c.type) << c.name;
        EXPECT_EQ(info.Unit.str(), c.unit) << c.name;
    }
    metaObjectC empty("EXTATTRLIST", 1, 0);
    EXPECT_TRUE(mapAttributes(mExtAttrListC(empty.getNode(), 0), part->Tag()));
}

// --- the PART command's settings

class PartCommand : public Driver {
public:
    // Finds the part by the path of the last build, so it is of use only after Raised has returned
    // an empty text. The answer is null if the object is not a Part.
    NXOpen::Part* Built() {
        return dynamic_cast<NXOpen::Part*>(Parts()->FindObject(options.resultFile.toUtf8().c_str()));
    }
};

TEST_F(PartCommand, SimplifiedAssembliesBuildIntoTheWorkPartWithoutSaving) {
    const std::string file = (dir.path() / "work.prt").string();
    NXOpen::Part* work = nxtest::NewPart(file);
    // With simplifyAssemblies on, the work part takes the geometry, so one has to be set before
    // the build.
    Parts()->SetWork(work);
    metaObjectC& document = Document(PartText(
        "block", WithEvents({{"FileName", "block.prt"}, {"poolpath", Pool()}, {"simplifyAssemblies", "1"}}),
        kBlockItems));
    const size_t from = JournalSize();
    ASSERT_EQ(Raised(document), "");
    // The result names the work part's own file; FileName and poolpath do not decide it here.
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    EXPECT_EQ(Parts()->ToArray().size(), 1u) << "no new part";
    EXPECT_NEAR(BodiesVolume(work), 6000, 1e-6);
    EXPECT_FALSE(std::filesystem::exists(file)) << "not saved";
    // Modelling takes place, so the two document events appear between the outer pair, unlike for
    // a target that is already loaded.
    EXPECT_EQ(EventsFrom(from), (std::vector<std::string>{"AppBeforeCreate", "DocBeforeCreate",
                                                          "DocAfterCreate", "AppAfterCreate"}));
}

TEST_F(PartCommand, TheDescriptionKeepsItsFirst131Characters) {
    // 131 letters and 9 digits make 140 characters. The cut falls exactly between them, so a digit
    // in the stored text, or a missing letter, shows a wrong limit.
    const std::string description = std::string(131, 'd') + "123456789";
    metaObjectC& document = Document(
        PartText("block", {{"FileName", "block.prt"}, {"poolpath", Pool()}, {"FileDescription", description}},
                 kBlockItems));
    ASSERT_EQ(Raised(document), "");
    char* text = nullptr;
    ASSERT_EQ(UF_PART_ask_description(Built()->Tag(), &text), 0);
    EXPECT_EQ(std::string(text), description.substr(0, 131));
    // The description was allocated by the UF call and belongs to the caller, who releases it with
    // UF_free.
    UF_free(text);
}

TEST_F(PartCommand, DetailLevelsAreMadeOnlyForAPartThatKeepsItsParameters) {
    struct Case {
        const char* removeParameters;
        bool made;
    } cases[] = {{"0", true}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removeParameters);
        // Both cases build a block.prt, so the session is reset and the pool gets a suffix of its
        // own; otherwise the second case could meet the part of the first.
        nxopen::test::Reset();
        const std::string pool = Pool() + c.removeParameters;
        // The level HI in the document and the setting LOD_REFSET_HI belong together by their
        // ending. The text before the colon of the setting, LOD_HI, is the name of the reference
        // set looked up below.
        metaObjectC& document = Document(
            PartText("block",
                     {{"FileName", "block.prt"},
                      {"poolpath", pool},
                      {"createLOD", "1"},
                      {"removeParameters", c.removeParameters},
                      {"LOD_REFSET_HI", "LOD_HI:5"}},
                     kBlockItems, "PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"HI\"} PARTLODEXCFEATLST{}}}}"));
        ASSERT_EQ(Raised(document), "");
        EXPECT_EQ(findReferenceSet(Built(), mzComStringC("LOD_HI")) != nullptr, c.made);
    }
}

std::string Classified(const std::string& system, const char* mass, const char* density, const char* volume) {
    return ClassifiedAttributes("PARTATTR", system, mass, density, volume);
}

// Reads the density straight from the model data of the first body. Nothing comes back both when
// the part has no body and when its body has no density, and the cases below expect either.
std::optional<double> Density(NXOpen::Part* part) {
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    if (bodies.empty()) return std::nullopt;
    return nxopen::test::Model().Find(bodies[0]->Tag())->As<nxopen::model::BodyData>().density;
}

TEST_F(PartCommand, PhysicalPropertiesNeedTheCatalogClassification) {
    // The block of 6000 mm³ is 6e-6 m³, so a mass of 0.12 kg gives 20000 kg/m³. A classified
    // density of 7.85 appears on the body as 7850, a factor of 1000. With Brass linked, the body
    // keeps 8470 and the 7.85 is not used. The case with empty items has no body and therefore no
    // volume to divide by.
    struct Case {
        const char* name;
        std::string members;
        std::string items;
        const char* mode;
        bool asserted;
        std::optional<double> density; // kg/m³ on the body
        int warning;                   // the level of the one warning, -1 for none
        const char* material = "";
    } cases[] = {
        {"mode 3: asserted, and the mass over the volume", Classified("vlt", "0.12", "0", "0"), kBlockItems,
         "3", true, 0.12 / 6e-6, -1},
        {"no vlt classification: nothing", Classified("other", "0.12", "0", "0"), kBlockItems, "3", false,
         std::nullopt, -1},
        {"no volume: no infinite density", Classified("vlt", "0.12", "0", "0"), "", "2", false, std::nullopt,
         50},
        {"no mass and no material: the density given", Classified("vlt", "0", "7.85", "0"), kBlockItems, "2",
         false, 7850, -1},
        // The linked material's density stays: the classification's density is not set over it.
        {"no mass with a material: the material's density", Classified("vlt", "0", "7.85", "0"), kBlockItems,
         "2", false, 8470, -1, "Brass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        // Has to exist before the build to catch its warnings, and is made anew for each case so
        // that none carry over.
        TviaCadXchg::creationWarningRecorderC recorder;
        // The index of the case, taken from its address in the array. This needs c to be a
        // reference; the address of a copy would have nothing to do with cases.
        const std::string pool = Pool() + std::to_string(&c - cases);
        metaObjectC& document = Document(PartText("block",
                                                  {{"FileName", "block.prt"},
                                                   {"poolpath", pool},
                                                   {"PhysicalPropertiesMode", c.mode},
                                                   {"material", c.material}},
                                                  c.items, c.members));
        ASSERT_EQ(Raised(document), "");
        NXOpen::Part* part = Built();
        UF_WEIGHT_properties_t props{};
        // The mass state is read only if the call returned 0. A part without properties therefore
        // counts as not asserted instead of failing the test.
        EXPECT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &props) == 0 &&
                      props.mass_state == UF_WEIGHT_asserted,
                  c.asserted);
        const std::optional<double> density = Density(part);
        EXPECT_EQ(density.has_value(), c.density.has_value());
        // If just one side has a value, the check above has already reported it. The ratio makes
        // the tolerance relative, so it is equally strict for 7850 and 20000.
        if (density && c.density) {
            EXPECT_NEAR(*density / *c.density, 1, 1e-9);
        }
        // A new part's file is missing before it is made (level 90).
        std::vector<TviaCadXchg::creationWarningS> warnings;
        // The warning about the missing file is expected for each new part and would otherwise
        // upset the count of one or none.
        for (const auto& w : recorder.warnings())
            if (w.level != TviaCadXchg::warnPartFileMissing) warnings.push_back(w);
        if (c.warning < 0) {
            EXPECT_TRUE(warnings.empty());
        } else {
            // Must hold before the first warning is read.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].level, c.warning);
        }
    }
}

} // namespace

namespace {

using namespace buildtest;

// Builds against the vault, not a pool folder. A test calls WithSeed once, before its first build,
// because the documents name the seed as their template.
class TeamcenterParts : public Session {
public:
    // The seed item "SEED": a part without features in the vault.
    void WithSeed() {
        const std::string path = (dir.path() / "seed.prt").string();
        NXOpen::Part* seed = nxtest::NewPart(path);
        // SaveAs returns a status object that the caller has to dispose of.
        seed->SaveAs(path)->Dispose();
        // Closed with its whole tree, so the seed is not left loaded in the session when the parts
        // made from it are built.
        seed->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The connection comes before the first use of admin below.
        ConnectTeamcenter();
        ASSERT_EQ(admin->CreateItem({"SEED", "Item", "A", "", "", 0, true, "seed.prt", 1}),
                  nxopen::pdm::Status::kOk);
        // The path stored under is the one that TemplateName refers to, so the two must be changed
        // together.
        ASSERT_EQ(admin->StoreBytes("@DB/SEED/A", bytes, 1), nxopen::pdm::Status::kOk);
    }
};

TEST_F(TeamcenterParts, TheLockingPolicyIgnoringCaseChecksTheWorkPartInToo) {
    // One check-in comes from the driver after the walk. The first two policies add one for the
    // work part, which makes 2, and Automatic adds none. The policies are spelled in different
    // case on purpose of the comparison, which ignores it.
    struct Case {
        const char* policy;
        const char* number;
        size_t checkIns; // the driver checks the new part in after the walk in any case
    } cases[] = {
        {"manualplusplus", "000123", 2}, {"AutoCheckinClose", "000124", 2}, {"Automatic", "000125", 1}};
    WithSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        nxopen::test::SetCustomerDefault("UGMGR_LockingPolicy", c.policy);
        std::vector<nxopen::pdm::CheckIn> before;
        // The session is not reset between the cases, so earlier check-ins are still listed and
        // only the difference counts.
        ASSERT_EQ(admin->CheckIns(&before), nxopen::pdm::Status::kOk);
        // A number of its own for each case, as in "@DB/000123/A"; the items of earlier cases are
        // still in the vault.
        const std::string name = std::string("@DB/") + c.number + "/A";
        metaObjectC& document =
            Document(PartText("tc", {{"FileName", name}, {"TemplateName", "@DB/SEED/A"}}, kBlockItems));
        // Renewed before local is built on it, so that no result or error text of the previous
        // case remains. build3d reports through these options, which are read again below.
        options = nxCreation3dS::createForLocal();
        localData3dC local(options);
        try {
            ASSERT_EQ(build3d(document.getNode(), local), 1);
        } catch (...) {
            // A failed ASSERT returns and does not throw, so this branch is reached only by an
            // exception of the build, and it reports the driver's text for it.
            FAIL() << options.errorText.toUtf8();
        }
        EXPECT_EQ(options.resultFile.toUtf8(), name);
        std::vector<nxopen::pdm::CheckIn> after;
        ASSERT_EQ(admin->CheckIns(&after), nxopen::pdm::Status::kOk);
        EXPECT_EQ(after.size() - before.size(), c.checkIns);
        // The new entries follow the old ones in the list, and all of them must belong to the item
        // of this case; the count alone would also accept a check-in of the seed.
        for (size_t i = before.size(); i < after.size(); ++i)
            EXPECT_EQ(after[i].number, c.number);
    }
}

} // namespace
