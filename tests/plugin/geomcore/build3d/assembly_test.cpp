// The ASSEMBLY command: members built depth first, components at their placements with the model
// keys, the document events, the stops and the table of its settings.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/build3d/buildassembly3d.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "tests/plugin/geomcore/build3d/assembly_fixture.h"

#include <filesystem>

namespace {

using namespace buildtest;

// Adds nothing to the session; it gives the tests below a suite name of their own.
class Assembly : public AssemblySession {};

// The full path of a plain build: the saved file, the five events in order, the component names
// and placement, the keys written back into the document and the identity stored on the part.
TEST_F(Assembly, TwoBlocksBecomeASavedAssemblyWithKeysEventsAndPlacements) {
    // With no pool folder at the start, the file found later can only come from this build.
    ASSERT_FALSE(std::filesystem::exists(Pool()));
    metaObjectC& document = Document(
        AssemblyText("asm", AsmSettings(),
                     Member("A", kIdentity, BlockPart("A")) + Member("B", At(100, 0, 0), BlockPart("B"))));
    // Events are read from this mark, so the list holds those of the build and nothing earlier.
    const size_t from = JournalSize();
    ASSERT_EQ(BuildOrText(document), "") << failure;
    const std::string file = Pool() + "/asm.prt";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    EXPECT_EQ(EventsFrom(from), (std::vector<std::string>{"DocBeforeCreate", "DocAfterCreate",
                                                          "DocBeforeSave", "DocOnSave", "DocAfterSave"}));

    NXOpen::BasePart* saved = Parts()->FindObject(file.c_str());
    EXPECT_EQ(mUGDocumentC(document.getNode(), 0).getPartTag(), saved->Tag());
    NXOpen::Assemblies::Component* root = saved->ComponentAssembly()->RootComponent();
    ASSERT_NE(root, nullptr);
    const std::vector<NXOpen::Assemblies::Component*> children = root->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->DisplayName().str(), "A");
    EXPECT_EQ(children[1]->DisplayName().str(), "B");
    NXOpen::Point3d origin;
    // Member B was placed by At(100, 0, 0), so its origin has to be 100, 0, 0. The null pointer
    // leaves out the orientation.
    children[1]->GetPosition(&origin, nullptr);
    EXPECT_EQ(origin.X, 100);
    EXPECT_EQ(origin.Y, 0);
    EXPECT_EQ(origin.Z, 0);

    for (int i = 0; i < 2; ++i) {
        const mUGMemberC member(m3dMembersC(document.getNode(), 0).getMember(i).getNode(), 0);
        EXPECT_EQ(member.getOccurrenceTag(), children[static_cast<size_t>(i)]->Tag());
        EXPECT_EQ(member.getInstanceTag(),
                  UF_ASSEM_ask_inst_of_part_occ(children[static_cast<size_t>(i)]->Tag()));
        // The handle is made of "asm", a colon and the instance tag in decimal: tag 57 would give
        // "asm:57".
        EXPECT_EQ(member.getInstanceHandle().toUtf8(), "asm:" + std::to_string(member.getInstanceTag()));
        EXPECT_EQ(mUGDocumentC(member.getPart().getNode(), 0).getPartTag(),
                  children[static_cast<size_t>(i)]->Prototype()->Tag());
    }
    // AssemblyText writes the name with "-ident" behind it as MIDENT; the build has to carry it
    // over to an attribute of the saved part.
    ugPartAttrC identity;
    ASSERT_EQ(getTviaAttr(saved->Tag(), identity), 1);
    EXPECT_EQ(identity.getMIdent().toUtf8(), "asm-ident");
    Shoot(file, "assembly_two_blocks");
}

// An event stops the build when its call fails (docs/part-builder.md, "Event code"): this one's
// callback is refused by the exchange service, which reports it as an exception.
constexpr char kRefusedOnSave[] = "call xchgservice ExecuteCallback(\"evDocOnSave\"";

// Drives the build into each stop and compares the text. Two cases need nothing but a bad
// FileName, the other two make a framework call fail.
TEST_F(Assembly, StopsAndFailuresOfTheCommand) {
    struct {
        const char* name;
        SettingList settings;
        const char* failing;  // a framework call that fails, or null
        std::string expected; // the errorC message after the source line, or "script: " and its text
    } cases[] = {
        {"empty FileName", {{"FileName", ""}, {"poolpath", "@POOL@"}}, nullptr, "Dateiname ist leer"},
        {"one-character FileName",
         {{"FileName", "x"}, {"poolpath", "@POOL@"}},
         nullptr,
         "Dateiname ist leer"},
        {"no exchange service for DocBeforeCreate", AsmSettings(), "create iface.xchgservice",
         "Stop in DocBeforeCreate. Datei: " + Pool() + "/asm.prt"},
        {"DocOnSave refused", AsmSettings(), kRefusedOnSave,
         "script: 1: Framework, xchgservice.ExecuteCallback failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        // Null arms no failure, which is what the two FileName cases need.
        core.control()->failCalls(c.failing);
        metaObjectC& document =
            Document(AssemblyText("asm", c.settings, Member("A", kIdentity, BlockPart("A"))));
        const std::string text = BuildOrText(document);
        // Disarmed right after the build, before any check can leave the loop body, so the failure
        // does not reach the next case.
        core.control()->failCalls(nullptr);
        // A refused callback arrives as a script exception, whose text is in options.errorText and
        // not in the string returned by BuildOrText.
        if (text == "script") {
            EXPECT_EQ("script: " + options.errorText.toUtf8(), c.expected);
            continue;
        }
        // The failure text has the form "Fehler in", a source line, a colon and line break, the
        // message and a line break. The message is searched with its surroundings, so it must fill
        // its line completely.
        ASSERT_TRUE(text.starts_with("Fehler in ")) << text;
        EXPECT_NE(text.find(":\n" + c.expected + "\n"), std::string::npos) << text;
    }
}

// The first build fails while saving, after the assembly part was made. If that part stayed open,
// the second build could take it for a finished assembly and raise no events.
TEST_F(Assembly, AFailedBuildClosesTheAssemblyItMadeSoThatARerunBuildsItAgain) {
    core.control()->failCalls(kRefusedOnSave);
    metaObjectC& first = Document(AssemblyText("asm", AsmSettings(), Member("A", kIdentity, BlockPart("A"))));
    EXPECT_NE(BuildOrText(first), "");
    core.control()->failCalls(nullptr);
    const std::string file = Pool() + "/asm.prt";
    EXPECT_EQ(UF_PART_ask_part_tag(file.c_str()), 0u) << "the unsaved assembly is closed";
    // Members are built before the assembly is saved, so A.prt is already complete when the
    // failure comes, and it stays open.
    EXPECT_NE(UF_PART_ask_part_tag((Pool() + "/A.prt").c_str()), 0u) << "the saved member stays";

    metaObjectC& second =
        Document(AssemblyText("asm", AsmSettings(), Member("A", kIdentity, BlockPart("A"))));
    // The mark lies after the failed build; the five events counted below are those of the second
    // one.
    const size_t from = JournalSize();
    EXPECT_EQ(BuildOrText(second), "") << failure;
    EXPECT_EQ(EventsFrom(from).size(), 5u) << "built anew, not taken as finished";
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(Assembly, AScriptExceptionInDocBeforeCreateIsPassedOnAsItIs) {
    SettingList settings = AsmSettings();
    // Swaps the code of one event in this test's copy of the settings; the shared event table is
    // not touched.
    for (auto& [key, value] : settings)
        if (key == "DocBeforeCreate") value = "evRaise";
    metaObjectC& document = Document(AssemblyText("asm", settings, Member("A", kIdentity, BlockPart("A"))));
    EXPECT_EQ(BuildOrText(document), "script");
    // BuildOrText stored the exception object. Its message must still be "boom", with no text of
    // the build around it.
    ASSERT_TRUE(script);
    mzComStringC message;
    script->getMessage(message);
    EXPECT_EQ(message.toUtf8(), "boom");
}

// Two documents of the same text name the same file. The second build finds the saved assembly,
// raises no event and leaves its member unbuilt, but still has to record the part tag and the
// result file.
TEST_F(Assembly, AnExistingAssemblyBuildsNothingAndStillRecordsItsPart) {
    metaObjectC& first = Document(AssemblyText("asm", AsmSettings(), Member("A", kIdentity, BlockPart("A"))));
    ASSERT_EQ(BuildOrText(first), "") << failure;
    // The host state is reset but the pool folder is not removed, so asm.prt is still there for
    // the second build to find.
    nxopen::test::Reset();
    metaObjectC& second =
        Document(AssemblyText("asm", AsmSettings(), Member("A", kIdentity, BlockPart("A"))));
    const size_t from = JournalSize();
    ASSERT_EQ(BuildOrText(second), "") << failure;
    EXPECT_TRUE(EventsFrom(from).empty());
    const std::string file = Pool() + "/asm.prt";
    EXPECT_NE(mUGDocumentC(second.getNode(), 0).getPartTag(), 0u);
    EXPECT_EQ(mUGDocumentC(second.getNode(), 0).getPartTag(), UF_PART_ask_part_tag(file.c_str()));
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    const m3dMemberC member = m3dMembersC(second.getNode(), 0).getMember(0);
    EXPECT_FALSE(member.getPart().hasChild("PT")) << "the member was not built";
}

// A description of 200 characters goes in and its first 131 come back; the build must cut it and
// not fail.
TEST_F(Assembly, TheDescriptionIsCutToWhatTheHostKeeps) {
    SettingList settings = AsmSettings();
    settings.emplace_back("FileDescription", std::string(200, 'd'));
    metaObjectC& document = Document(AssemblyText("asm", settings, Member("A", kIdentity, BlockPart("A"))));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    char* description = nullptr;
    ASSERT_EQ(UF_PART_ask_description(mUGDocumentC(document.getNode(), 0).getPartTag(), &description), 0);
    EXPECT_EQ(std::string(description), std::string(131, 'd'));
    // The string was allocated by the UF call, so it has to be released with UF_free and not with
    // delete or free.
    UF_free(description);
}

// Modes 0 and 2 stay silent, modes 1 and 3 warn about the missing key at levels 25 and 50. The
// hint to set the mode to 2 belongs to the text of mode 1 alone.
TEST_F(Assembly, OddPhysicalPropertiesModesAssertAndWarnWithoutMassOrVolume) {
    struct {
        const char* mode;
        int level; // -1 for no warning
        bool longText;
    } cases[] = {{"0", -1, false}, {"2", -1, false}, {"1", 25, true}, {"3", 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        nxopen::test::Reset();
        // Without this, asm.prt of the case before would be opened as it is, and the attributes of
        // this case would not be created.
        std::filesystem::remove_all(Pool());
        // Has to exist before the build, as it collects the warnings raised from then on; a new
        // one for each case keeps the cases apart.
        TviaCadXchg::creationWarningRecorderC warnings;
        // A density alone: neither the mass nor density and volume.
        metaObjectC& document = Document(AssemblyText(
            "asm", AsmSettings({{"PhysicalPropertiesMode", c.mode}}), Member("A", kIdentity, BlockPart("A")),
            ClassifiedAttributes("ASMATTR", "vlt", "0", "7.8", "0")));
        ASSERT_EQ(BuildOrText(document), "") << failure;
        std::vector<TviaCadXchg::creationWarningS> found;
        for (const auto& w : warnings.warnings())
            if (w.source == "Attribute creation") found.push_back(w);
        if (c.level < 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].level, c.level);
        EXPECT_TRUE(found[0].message.starts_with("Failed to assert physical properties due to missing key"));
        EXPECT_EQ(found[0].message.find("PhysicalPropertiesMode to '2'") != std::string::npos, c.longText);
    }
}

// A negative member stands between two normal ones. It must not be saved or become a component,
// its BASE and CUT change places in the document, and the components for A and C must not be
// disturbed.
TEST_F(Assembly, NegativeMembersAreInvertedAndGetNoComponentInEitherLetterCase) {
    for (const char* type : {"NEG", "neg"}) {
        SCOPED_TRACE(type);
        nxopen::test::Reset();
        std::filesystem::remove_all(Pool());
        // The part starts with a BASE named B1, from the common block items, and a CUT named C1.
        // After the build the CUT is the one named B1 and the BASE the one named C1.
        const std::string negative =
            PartText("N", {{"FileName", "N.prt"}, {"poolpath", Pool()}},
                     kBlockItems + " CUT{NAME{\"C1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{5.0 0.0 0.0}}",
                     std::string("MTYP{") + type + "}");
        metaObjectC& document = Document(AssemblyText("asm", AsmSettings(),
                                                      Member("A", kIdentity, BlockPart("A")) +
                                                          Member("N", At(50, 0, 0), negative) +
                                                          Member("C", At(100, 0, 0), BlockPart("C"))));
        ASSERT_EQ(BuildOrText(document), "") << failure;
        EXPECT_FALSE(std::filesystem::exists(Pool() + "/N.prt"));
        const std::vector<std::string> files = ComponentFiles(document);
        // Three members, two components: the list holds A and C in document order with no gap for
        // N.
        EXPECT_EQ(files, (std::vector<std::string>{Pool() + "/A.prt", Pool() + "/C.prt"}));
        // Index 1 is the negative member; its items are read from the document itself, because
        // there is no part file to look at.
        const metaObjectC items(m3dMembersC(document.getNode(), 0).getMember(1).getPart().getChild("ITEMS"),
                                0);
        EXPECT_TRUE(items.hasChild("CUT") && items.hasChild("BASE"));
        EXPECT_EQ(metaObjStrC(metaObjectC(items.getChild("CUT"), 0).getChild("NAME"), 0).getValue().toUtf8(),
                  "B1");
        EXPECT_EQ(metaObjStrC(metaObjectC(items.getChild("BASE"), 0).getChild("NAME"), 0).getValue().toUtf8(),
                  "C1");
        EXPECT_FALSE(m3dMembersC(document.getNode(), 0).getMember(1).hasChild("OT"));
    }
}

// The empty member is put in the middle on purpose. If keys were assigned by counting components,
// member C with index 2 would miss the second component or E would get it.
TEST_F(Assembly, AMemberWithoutADocumentGetsNoComponentAndShiftsNoOtherMember) {
    TviaCadXchg::creationWarningRecorderC warnings;
    metaObjectC& document =
        Document(AssemblyText("asm", AsmSettings(),
                              Member("A", kIdentity, BlockPart("A")) + Member("E", At(50, 0, 0), "") +
                                  Member("C", At(100, 0, 0), BlockPart("C"))));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    EXPECT_EQ(ComponentFiles(document), (std::vector<std::string>{Pool() + "/A.prt", Pool() + "/C.prt"}));
    NXOpen::Assemblies::Component* root =
        Parts()->FindObject((Pool() + "/asm.prt").c_str())->ComponentAssembly()->RootComponent();
    ASSERT_NE(root, nullptr);
    const std::vector<NXOpen::Assemblies::Component*> children = root->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->DisplayName().str(), "C");
    const m3dMembersC members(document.getNode(), 0);
    // Member 0 belongs to child 0, member 2 to child 1, and member 1 has no occurrence.
    EXPECT_EQ(mUGMemberC(members.getMember(0).getNode(), 0).getOccurrenceTag(), children[0]->Tag());
    EXPECT_FALSE(members.getMember(1).hasChild("OT"));
    EXPECT_EQ(mUGMemberC(members.getMember(2).getNode(), 0).getOccurrenceTag(), children[1]->Tag());
    // Counted by source and level, so an unrelated warning does not disturb the test, while a
    // repeated one for E does.
    int noComponent = 0;
    for (const auto& w : warnings.warnings())
        if (w.source == "Geometry engine; Component 'E'" && w.level == 50) ++noComponent;
    EXPECT_EQ(noComponent, 1);
}

// UseAsmMates is switched on to show that an assembly without a root component still ends well and
// gets no MATES element.
TEST_F(Assembly, AllNegativeMembersGiveASavedAssemblyWithoutComponents) {
    const std::string negative =
        PartText("N", {{"FileName", "N.prt"}, {"poolpath", Pool()}}, kBlockItems, "MTYP{NEG}");
    metaObjectC& document =
        Document(AssemblyText("asm", AsmSettings({{"UseAsmMates", "1"}}), Member("N", kIdentity, negative)));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    EXPECT_TRUE(std::filesystem::exists(Pool() + "/asm.prt"));
    EXPECT_TRUE(ComponentFiles(document).empty());
    EXPECT_FALSE(metaObjectC(document.getNode(), 0).hasChild("MATES")) << "no root component, no mates";
}

// The outer assembly must list sub.prt as one component, and the members of the sub-assembly must
// appear beneath it and not beside it.
TEST_F(Assembly, ANestedAssemblyIsBuiltFirstAndAddedByItsPath) {
    const std::string sub =
        AssemblyText("sub", {{"FileName", "sub.prt"}, {"poolpath", Pool()}},
                     Member("A", kIdentity, BlockPart("A")) + Member("B", At(20, 0, 0), BlockPart("B")));
    metaObjectC& document = Document(AssemblyText(
        "asm", AsmSettings(), Member("S", At(0, 50, 0), sub) + Member("C", kIdentity, BlockPart("C"))));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    EXPECT_EQ(ComponentFiles(document), (std::vector<std::string>{Pool() + "/sub.prt", Pool() + "/C.prt"}));
    // The sub-assembly's own member B appears twice deep, at its placement in the outer frame.
    NXOpen::Assemblies::Component* root =
        Parts()->FindObject((Pool() + "/asm.prt").c_str())->ComponentAssembly()->RootComponent();
    const std::vector<NXOpen::Assemblies::Component*> inner = root->GetChildren()[0]->GetChildren();
    ASSERT_EQ(inner.size(), 2u);
    NXOpen::Point3d origin;
    // The placements add up: B lies at 20, 0, 0 in the sub-assembly, which itself lies at 0, 50,
    // 0, so the origin seen from outside is 20, 50, 0.
    inner[1]->GetPosition(&origin, nullptr);
    EXPECT_EQ(origin.X, 20);
    EXPECT_EQ(origin.Y, 50);
}

// The setting is given to the assembly and to both block documents. The result is a single part
// with two bodies, no root component and no files for the members.
TEST_F(Assembly, TheSimplifiedModeBuildsAllMembersIntoTheOnePart) {
    const SettingList simplified = {{"simplifyAssemblies", "1"}};
    metaObjectC& document =
        Document(AssemblyText("asm", AsmSettings(simplified),
                              Member("A", kIdentity, BlockPart("A", simplified)) +
                                  Member("B", At(100, 0, 0), BlockPart("B", simplified))));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    auto* part = dynamic_cast<NXOpen::Part*>(Parts()->FindObject((Pool() + "/asm.prt").c_str()));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ComponentAssembly()->RootComponent(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Pool() + "/A.prt"));
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    EXPECT_EQ(bodies.size(), 2u);
    // The cubes are 100 mm apart and do not overlap, so the volume is the plain sum of 2 times
    // 1000 cubic millimetres.
    EXPECT_NEAR(BodiesVolume(part), 2 * 10 * 10 * 10, 1e-6);
}

} // namespace
