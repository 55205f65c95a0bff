// Parts on disk and in Teamcenter: opening unless loaded, final paths, existence, saving and the
// import of real STEP, IGES and STL files.
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/platform/nxopen/occt_reference.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using cdlktest::Session;
using nxopen::pdm::Status;

// Takes the expected text from the same function as the code under test, so a changed wording does
// not break these tests.
std::string Fail(int code) {
    return ugFailMessage(code).toUtf8();
}

mzComStringC U(const std::string& text) {
    return mzComStringC::fromUtf8(text.c_str());
}

class Parts : public Session {
public:
    // A saved part file, still loaded.
    std::string SavedPart(const std::string& leaf) {
        // The block gives the file a body to work with. The part stays in the session after
        // saving, so a test that needs it unloaded has to call Reset.
        const std::string path = (dir.path() / leaf).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        nxtest::Block(part, 0, 0, 0, 10, 10, 10);
        // SaveAs returns a status object that the caller has to dispose of.
        part->SaveAs(path)->Dispose();
        return path;
    }
    // Gives the arguments of each logged call of that name, in call order. Tests switch logging on
    // before they rely on it, as an empty result would otherwise prove nothing.
    std::vector<std::string> CallsNamed(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& call : nxopen::test::Log())
            if (call.name == name) out.push_back(call.args);
        return out;
    }
};

TEST_F(Parts, ALoadedPartIsNotReopenedAMissingOneWarnsAndTheCallbackIsNotRun) {
    const std::string path = SavedPart("a.prt");
    const tag_t loaded = UF_PART_ask_part_tag(path.c_str());
    ASSERT_NE(loaded, 0u);
    // Switched on only after the part is saved, so that the log covers condOpenPart alone.
    nxopen::test::SetLogging(true);
    tag_t tag = 0;
    // The results tell three outcomes apart: 2 for a part already loaded, 1 for one opened from
    // its file and 0 for one that could not be opened.
    EXPECT_EQ(condOpenPart(U(path), mzComStringC("cbOpen"), part->getNode(), tag), 2);
    EXPECT_EQ(tag, loaded);
    EXPECT_TRUE(CallsNamed("PartCollection::OpenBase").empty());
    EXPECT_TRUE(CallsNamed("PartCollection::OpenActiveDisplay").empty());

    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string missing = (dir.path() / "missing.prt").string();
    EXPECT_EQ(condOpenPart(U(missing), mzComStringC("cbOpen"), part->getNode(), tag), 0);
    // `tag` still held the loaded part from the call before, so a failure has to clear it
    // actively.
    EXPECT_EQ(tag, 0u);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 90);
    EXPECT_EQ(warnings.warnings()[0].source, "Creation engine; Part file '" + missing + "'");
    EXPECT_EQ(warnings.warnings()[0].message, Fail(kPartFileMissing));
    const wq5test::Lines info = TraceAt(kTraceLevelInfo);
    // The callback's name is not lost: it is written to the trace at info level, which is the sign
    // that it was passed over.
    EXPECT_NE(std::find(info.begin(), info.end(), "condOpenPart: callback not run: cbOpen"), info.end());

    // Empties the session but leaves the file on disk, so the same path that gave 2 above now has
    // to be opened and gives 1.
    nxopen::test::Reset();
    EXPECT_EQ(condOpenPart(U(path), mzComStringC(""), part->getNode(), tag), 1) << "opened from its file";
    EXPECT_NE(tag, 0u);
}

TEST_F(Parts, UnderTeamcenterSynchroniseOnLoadIsTheDocumentsForTheLoadAndComesBack) {
    ConnectTeamcenter();
    NXOpen::Preferences::SessionPdm* pdm = NXOpen::Session::GetSession()->Preferences()->Pdm();
    // The value to be restored. It is set before logging starts, so the log holds just the two
    // calls made by condOpenPart: 0 for the load, then 5 again.
    pdm->SetSynchroniseOnLoad(5);
    nxopen::test::SetLogging(true);
    tag_t tag = 1;
    // The item does not exist, so this load fails; the setting has to come back on that path too.
    EXPECT_EQ(condOpenPart(mzComStringC("@DB/9999/A"), mzComStringC(""), part->getNode(), tag), 0);
    EXPECT_EQ(CallsNamed("SessionPdm::SetSynchroniseOnLoad"), (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(pdm->SynchroniseOnLoad(), 5);

    int error = 0;
    EXPECT_EQ(loadPart(mzComStringC("@DB/9999/A"), error), 0u);
    EXPECT_EQ(error, kPartFileMissing) << "a missing item is told apart from a failed open";
}

TEST_F(Parts, TheFinalPathOfAFileOnAShareOrAMappedDriveHasNoPrefix) {
    const fs::path share = dir.path() / "share", local = dir.path() / "local";
    fs::create_directories(share);
    fs::create_directories(local);
    // The files need only exist, their content does not matter. Y:\missing.prt is the case without
    // a file, and it comes back as given.
    std::ofstream(share / "a.prt") << "x";
    std::ofstream(local / "b.prt") << "x";
    // The share and drive X lead to the same folder, so X:\a.prt must come out under the share's
    // name. Drive Y leads to a local folder and keeps its letter.
    platform::win32::SetUncRoot("srv\\sh", share.string());
    platform::win32::SetDriveRoot('X', share.string());
    platform::win32::SetDriveRoot('Y', local.string());
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"\\\\srv\\sh\\a.prt", "\\\\srv\\sh\\a.prt"},
                 {"X:\\a.prt", "\\\\srv\\sh\\a.prt"},
                 {"Y:\\b.prt", "Y:\\b.prt"},
                 {"Y:\\missing.prt", "Y:\\missing.prt"}};
    for (const Case& c : cases)
        EXPECT_EQ(canonicalPartPath(mzComStringC(c.in)).toUtf8(), c.out) << c.in;
    // The same X: path that was resolved above is now returned as it was passed.
    nxopen::test::SetTeamcenter(true);
    EXPECT_EQ(canonicalPartPath(mzComStringC("X:\\a.prt")).toUtf8(), "X:\\a.prt")
        << "untouched under Teamcenter";
    // Drops the mappings so that later tests do not resolve paths through this test's folders.
    platform::win32::ResetPathMappings();
}

TEST_F(Parts, FilesFoldersAndTeamcenterItemsExist) {
    const std::string file = SavedPart("e.prt");
    int outside = 0;
    EXPECT_EQ(ugFileExists(U(file), outside), 1);
    EXPECT_EQ(ugFileExists(U(dir.path().string()), outside), 1);
    EXPECT_EQ(ugFileExists(U(file + ".gone"), outside), 0);
    EXPECT_TRUE(isPartLoaded(U(file)));
    EXPECT_FALSE(isPartLoaded(U(file + ".gone")));

    UF_ATTR_value_t value{};
    value.type = UF_ATTR_string;
    // The cast is needed because the UF structure holds a plain char pointer, while the literal is
    // const.
    value.value.string = const_cast<char*>("steel");
    ASSERT_EQ(UF_ATTR_assign(UF_PART_ask_part_tag(file.c_str()), "MATERIAL", value), 0);
    // Saved again after the attribute is assigned, so that the bytes read below contain it.
    NXOpen::Session::GetSession()
        ->Parts()
        ->BaseWork()
        ->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)
        ->Dispose();
    // Binary mode keeps the bytes unchanged; text mode would translate line ends on Windows and
    // damage the part.
    std::ifstream saved(file, std::ios::binary);
    // The parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    ConnectTeamcenter();
    ASSERT_EQ(admin->CreateItem({"4711", "Item", "A", "", "", 0, true, "4711.prt", 1}), Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A", bytes, 1), Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A/UGALTREP/light", "light\n", 0), Status::kOk);
    ASSERT_EQ(admin->CreateItem({"4712", "Item", "A", "", "", 0, true, "4712.prt", 0}), Status::kOk);
    // Unlike 4711, this item gets a few characters of text where the other has the bytes of a real
    // part, and the lookup answers -1 for it.
    ASSERT_EQ(admin->StoreBytes("@DB/4712/A", "part\n", 0), Status::kOk);
    int tc = 1;
    // Four answers: 1 for an item that is there, -1 for 4712, 0 for an item number that is
    // unknown, and -2 when the item exists but the named altrep does not.
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"@DB/4711/A", 1}, {"@DB/4712/A", -1}, {"@DB/4713/A", 0}, {"@DB/4711/A/UGALTREP/gone", -2}};
    for (const Case& c : cases)
        EXPECT_EQ(ugFileExists(mzComStringC(c.name), tc), c.expected) << c.name;
    // An absent item or altrep is a normal answer and must leave the syslog empty.
    EXPECT_EQ(nxopen::test::Syslog(), "");
    // A malformed name gives 0 just as an unknown item does; the line in the syslog is what tells
    // the two apart.
    EXPECT_EQ(ugFileExists(mzComStringC("garbage"), tc), 0);
    EXPECT_NE(nxopen::test::Syslog().find("Invalid encoded file name for this operation: garbage;"),
              std::string::npos)
        << nxopen::test::Syslog();

    // An empty third argument asks for the master, a filled one for the altrep of that name. The
    // results are those of ugFileExists: -2 for a missing altrep, 0 for a missing item.
    EXPECT_EQ(tcItemExists(mzComStringC("4711"), mzComStringC("A"), mzComStringC("")), 1) << "the master";
    EXPECT_EQ(tcItemExists(mzComStringC("4711"), mzComStringC("A"), mzComStringC("light")), 1)
        << "the altrep";
    EXPECT_EQ(tcItemExists(mzComStringC("4711"), mzComStringC("A"), mzComStringC("gone")), -2);
    EXPECT_EQ(tcItemExists(mzComStringC("4713"), mzComStringC("A"), mzComStringC("")), 0);

    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string longNumber(2701, '7');
    EXPECT_EQ(tcItemExists(U(longNumber), mzComStringC("A"), mzComStringC("")), 0);
    EXPECT_EQ(tcItemExists(mzComStringC("4711"), U(std::string(97, 'A')), mzComStringC("")), 0)
        << "not cut down to revision A's name";
    // One warning for the overlong number and one for the overlong revision. Shortening them
    // silently could hit another item that really exists.
    EXPECT_EQ(warnings.warnings().size(), 2u);
}

TEST_F(Parts, SavingGivesNXsFirstSaveStatus) {
    const std::string path = SavedPart("s.prt");
    // No part is passed, only the creation options, so the call works on what SavedPart left open.
    // 0 means that NX reported no save error.
    EXPECT_EQ(savePart(getCreationOptions(*part)), 0);
    // Makes Save throw. The exception has to pass through savePart to the caller and not turn into
    // a return value.
    nxopen::test::FailCall("BasePart::Save", 7, 1, 1, true);
    EXPECT_THROW(savePart(getCreationOptions(*part)), NXOpen::NXException);
}

TEST_F(Parts, ClosingTheChildrenKeepsTheModifiedStateOfTheAssembly) {
    const std::string child = SavedPart("child.prt");
    NXOpen::Part* assembly = nxtest::NewPart((dir.path() / "asm.prt").string());
    for (int i = 0; i < 2; ++i) {
        // AddComponent hands out a load status through this pointer; when there is one, the caller
        // has to dispose of it.
        NXOpen::PartLoadStatus* status = nullptr;
        assembly->ComponentAssembly()->AddComponent(child.c_str(), "", "C", NXOpen::Point3d(10.0 * i, 0, 0),
                                                    NXOpen::Matrix3x3(), -1, &status);
        if (status) status->Dispose();
    }
    // The order matters: adding components has left the assembly modified, which the first round
    // needs, and the second round then saves it to get the unmodified state.
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved before" : "modified before");
        if (saved) assembly->SaveAs((dir.path() / "asm.prt").string())->Dispose();
        const bool before = UF_PART_is_modified(assembly->Tag());
        // Checks the starting state, so that the comparison after closing really covers both a
        // modified and an unmodified assembly.
        EXPECT_EQ(before, !saved);
        nxopen::test::SetLogging(true);
        // Drops the calls logged before, including those of the round before, so that the counts
        // below belong to a single closeAllChildren.
        nxopen::test::ClearLog();
        EXPECT_EQ(closeAllChildren(0), 1);
        EXPECT_EQ(CallsNamed("BasePart::Undisplay").size(), 2u);
        EXPECT_EQ(static_cast<bool>(UF_PART_is_modified(assembly->Tag())), before);
        EXPECT_EQ(CallsNamed("Session::DeleteUndoMark").size(), 1u) << "the mark goes in any case";
    }
}

TEST_F(Parts, PartlyLoadedComponentsAreLoadedFully) {
    const std::string child = SavedPart("leaf.prt");
    const std::string assemblyPath = (dir.path() / "top.prt").string();
    NXOpen::Part* assembly = nxtest::NewPart(assemblyPath);
    NXOpen::PartLoadStatus* status = nullptr;
    assembly->ComponentAssembly()->AddComponent(child.c_str(), "", "C", NXOpen::Point3d(),
                                                NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    assembly->SaveAs(assemblyPath)->Dispose();
    // A part made in this session is fully loaded. Only after the session is emptied can opening
    // the assembly bring in its component partly.
    nxopen::test::Reset();

    int error = 0;
    const tag_t top = loadPart(U(assemblyPath), error);
    ASSERT_NE(top, 0u);
    // Passing 0 starts the walk over the components, passing the last occurrence continues it, and
    // a result of 0 ends it.
    const tag_t occurrence = ask_next_component(top, 0);
    ASSERT_NE(occurrence, 0u);
    EXPECT_EQ(ask_next_component(top, occurrence), 0u) << "one component";
    EXPECT_EQ(ask_next_component(UF_ASSEM_ask_prototype_of_occ(occurrence), 0), 0u)
        << "a piece part has none";
    // An occurrence is only the component's place in the assembly; its prototype leads to the part
    // itself, whose load state is tested next.
    const tag_t leaf = UF_ASSEM_ask_prototype_of_occ(occurrence);
    // UF_PART_is_loaded answers 1 for fully loaded, 2 for partly loaded and 0 for not loaded, so a
    // test for nonzero alone would not notice a partial load.
    EXPECT_EQ(UF_PART_is_loaded(child.c_str()), 2) << "opened with the assembly, partly";
    EXPECT_TRUE(isPartLoaded(U(child))) << "a partly loaded part counts as loaded";
    fullyLoadComponents(top);
    EXPECT_EQ(UF_PART_is_loaded(child.c_str()), 1);
    // The tag of the part must survive the full load, because callers may hold it from before.
    EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(occurrence), leaf);
    // A null tag is accepted and does nothing that would disturb the calls after it.
    fullyLoadPart(0);
    fullyLoadPart(top);
    EXPECT_EQ(UF_PART_is_loaded(assemblyPath.c_str()), 1);
}

TEST_F(Parts, TheDocumentsDisplayPlacementTurnsTheWorkViewOnly) {
    NXOpen::Part* part = nxtest::NewPart("view");
    NXOpen::View* view = part->Views()->WorkView();
    ASSERT_NE(view, nullptr);
    // Origin and scale get values other than the defaults, so that a placement which reset them
    // would be noticed.
    view->SetRotationTranslationScale(NXOpen::Matrix3x3(), NXOpen::Point3d(1, 2, 3), 2.5);
    struct Case {
        const char* document;
        bool changed;
    } cases[] = {
        {"PART{NAME{\"a\"}}", false},
        {"PART{DOCDISPPLAY{}}", false},
        // A quarter turn about Z, stored as NX's rows transposed.
        {"PART{DOCDISPPLAY{MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        metaObjectC node(c.document, 1, 0);
        ASSERT_TRUE(node.isValid());
        // The result says whether the view was turned. Without DOCDISPPLAY, or with one that has
        // no MAT, it is false.
        EXPECT_EQ(applyDocDisplayPlacement(m3dDocumentC(node.getNode(), 0)), c.changed);
    }
    // The sixteen numbers are read in fours and transposed: the fifth, -1, becomes Xy and the
    // second, 1, becomes Yx. Without the transposing the view would turn the other way.
    const NXOpen::Matrix3x3 m = view->Matrix();
    EXPECT_EQ(std::vector<double>({m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz}),
              std::vector<double>({0, -1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(view->Origin().Y, 2);
    EXPECT_EQ(view->Scale(), 2.5);
}

// --- part families

class Families : public Parts {
public:
    // A family template (with a component, so that its loading can be partial) and an instance of it,
    // both saved; the session is then new.
    void SetUp() override {
        // The component has to be a file on disk before the template can refer to it.
        const std::string child = SavedPart("bolt_child.prt");
        NXOpen::Part* templ = nxtest::NewPart(Path("bolt.prt"));
        NXOpen::PartLoadStatus* status = nullptr;
        templ->ComponentAssembly()->AddComponent(child.c_str(), "", "C", NXOpen::Point3d(),
                                                 NXOpen::Matrix3x3(), -1, &status);
        if (status) status->Dispose();
        // The family data is attached before SaveAs, because only what is in the file survives the
        // Reset at the end.
        nxopen::test::MakeFamilyTemplate(templ->Tag(), {{6, "DIAMETER"}, {9, "LENGTH"}, {5, "MATERIAL"}},
                                         {"MATERIAL"});
        templ->SaveAs(Path("bolt.prt"))->Dispose();
        for (const char* leaf : {"bolt_m6.prt", "orphan.prt"}) {
            NXOpen::Part* instance = nxtest::NewPart(Path(leaf));
            nxtest::Block(instance, 0, 0, 0, 6, 6, 30);
            // bolt_m6.prt refers to the template saved above; orphan.prt names gone.prt, which is
            // never written, and so serves as the instance without a template.
            nxopen::test::MakeFamilyInstance(instance->Tag(),
                                             leaf == std::string("orphan.prt") ? "gone.prt" : "bolt.prt");
            instance->SaveAs(Path(leaf))->Dispose();
        }
        // Each test starts with no part loaded, so it can observe whether the template gets loaded
        // and when.
        nxopen::test::Reset();
    }
    std::string Path(const std::string& leaf) const { return (dir.path() / leaf).string(); }
    // Gives null when the tag leads to no Part. The error code is dropped here, so callers check
    // the pointer first.
    NXOpen::Part* Open(const std::string& leaf) {
        int error = 0;
        return dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(loadPart(U(Path(leaf)), error)));
    }
};

TEST_F(Families, AnInstanceLoadsItsTemplateToAnswerForItsFamilysAttributes) {
    NXOpen::Part* instance = Open("bolt_m6.prt");
    ASSERT_NE(instance, nullptr);
    // Opening an instance does not bring in its template; the question in the next line does.
    EXPECT_EQ(UF_PART_is_loaded(Path("bolt.prt").c_str()), 0);
    EXPECT_TRUE(isPartFamilyAttribute(instance, mzComStringC("LENGTH")));
    const tag_t templ = UF_PART_ask_part_tag(Path("bolt.prt").c_str());
    EXPECT_NE(templ, 0u) << "loaded for the question";
    struct Case {
        const char* name;
        bool instanceAnswer, templateAnswer;
    } cases[] = {
        {"DIAMETER", true, true}, // found by the first attribute type
        {"LENGTH", true, true},   // by the second
        {"MATERIAL", true, true}, // among the chosen attributes
        {"length", false, false}, // names are case-sensitive
        {"WEIGHT", false, false},
    };
    auto* templatePart = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(templ));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each name is put to the instance and to the template itself, and both have to give the
        // same answer.
        EXPECT_EQ(isPartFamilyAttribute(instance, mzComStringC(c.name)), c.instanceAnswer);
        EXPECT_EQ(isPartFamilyAttribute(templatePart, mzComStringC(c.name)), c.templateAnswer);
    }
    // A part outside any family simply answers false, unlike an instance whose template is
    // missing, which throws.
    EXPECT_FALSE(isPartFamilyAttribute(nxtest::NewPart("plain"), mzComStringC("LENGTH")));
}

TEST_F(Families, TheTemplateIsFoundFromThePartOrItsObjectsAndAMissingOneWarns) {
    TviaCadXchg::creationWarningRecorderC warnings;
    tag_t templ = 0;
    // A null tag is answered with 0 and without a warning.
    EXPECT_EQ(loadPartFamilyTemplate(0, templ), 0);
    NXOpen::Part* instance = Open("bolt_m6.prt");
    ASSERT_NE(instance, nullptr);
    // The template's component file is gone: the template opens partly, with NX's first status.
    fs::remove(Path("bolt_child.prt"));
    const int status = loadPartFamilyTemplate(instance->Tag(), templ);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 1);
    // A status other than 0 does not mean that there is no template: the tag is set as well, so a
    // caller has to look at both.
    ASSERT_NE(templ, 0u);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    // A search from the end limited to position 0 tests for a prefix. The reason that follows
    // comes from NX and is left out of the comparison.
    EXPECT_EQ(warnings.warnings()[0].message.rfind(
                  "Failed to open part family template file '" + Path("bolt.prt") + "'. Reason: ", 0),
              0u);
    EXPECT_NE(warnings.warnings()[0].message.find(
                  " The family instance 'bolt_m6.prt' will be handled as a standalone part."),
              std::string::npos);

    tag_t again = 0;
    // Passes a body instead of the part, so the owning part has to be found from the object first.
    EXPECT_EQ(loadPartFamilyTemplate(nxtest::FirstBody(instance)->Tag(), again), 0) << "already loaded";
    EXPECT_EQ(again, templ) << "an object of the instance finds it too";
    tag_t self = 0;
    // The template is now also marked as an instance of another file. It must answer with itself
    // and not go on to look for other.prt.
    nxopen::test::MakeFamilyInstance(templ, "other.prt");
    EXPECT_EQ(loadPartFamilyTemplate(templ, self), 0);
    EXPECT_EQ(self, templ) << "a template that is an instance too is its own template";

    NXOpen::Part* orphan = Open("orphan.prt");
    ASSERT_NE(orphan, nullptr);
    tag_t none = 0;
    // Status 0 again, yet no template. The status alone does not prove success; the tag has to be
    // tested for 0.
    EXPECT_EQ(loadPartFamilyTemplate(orphan->Tag(), none), 0);
    EXPECT_EQ(none, 0u);
    // The second warning is the orphan's, so the two calls in between, with the template already
    // loaded, added none.
    EXPECT_EQ(warnings.warnings().size(), 2u);
    // A try block instead of EXPECT_THROW, because the category, text and code of the exception
    // are examined. Where loading only warned about the orphan, asking for an attribute throws.
    try {
        isPartFamilyAttribute(orphan, mzComStringC("LENGTH"));
        ADD_FAILURE() << "no exception";
    } catch (const cadExceptionC& e) {
        EXPECT_EQ(e.getCategory().toUtf8(), "NXOpen");
        EXPECT_EQ(e.getText().toUtf8().rfind(Path("orphan.prt") + ": ", 0), 0u);
        EXPECT_NE(e.getCode(), 0);
    }
}

// --- import

class Import : public Parts {};

TEST_F(Import, RealFilesReachTheHostsImporters) {
    const std::string step = "/usr/share/opencascade/data/step/screw.step";
    const std::string iges = "/usr/share/opencascade/data/iges/bearing.iges";
    const std::string stl = "/usr/share/assimp/models/STL/sphereWithHole.stl";
    // The files come from system packages, so the whole test is skipped, not failed, as soon as
    // one of them is absent.
    for (const std::string& file : {step, iges, stl}) {
        if (!fs::exists(file))
            GTEST_SKIP() << file << " is missing (Debian's occt-misc and assimp-testmodels)";
    }
    // The type is matched without regard to case, and it decides alone: "obj" is refused although
    // its file is a good STL file.
    struct Case {
        const char* type;
        std::string file;
        int result;
        bool newPart; // the importer makes its own part
        const char* outputSuffix;
    } cases[] = {{"step", step, 1, false, ".prt"}, {"STEP", step, 1, false, ".prt"},
                 {"igs", iges, 1, true, ""},       {"stl", stl, 1, true, ""},
                 {"STL", stl, 1, true, ""},        {"obj", stl, 0, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Empties the session in each round, so that the single body expected below can only come
        // from this import. Logging and the variable are set after it, as Reset may clear them.
        nxopen::test::Reset();
        nxopen::test::SetLogging(true);
        // The IGES importer's definition file is looked for in this folder, hence
        // /x/igesimport.def in the arguments checked below.
        nxopen::test::SetVariable("IGES_DIR", "/x");
        // The STEP cases import into a part that is already there, so one is made for them; the
        // others bring their own.
        if (!c.newPart) nxtest::NewPart((dir.path() / "work.prt").string());
        const std::string out = (dir.path() / (std::string("out_") + c.type)).string();
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(importPart(mzComStringC(c.type), mzComPathC(U(c.file)), mzComPathC(U(out))), c.result);
        const std::vector<std::string> commits = CallsNamed("Importer::Commit");
        // An unknown type must stop before any importer is committed and leave one warning.
        if (c.result == 0) {
            EXPECT_TRUE(commits.empty());
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, 0);
            continue;
        }
        ASSERT_EQ(commits.size(), 1u);
        // STL is checked by the part left under the output path, the others by the committed
        // arguments. There the name is compared with its closing quote, so out_step.prt is told
        // apart from a bare out_step.
        if (mzComStringC(c.type).toLower() == mzComStringC("stl"))
            EXPECT_NE(UF_PART_ask_part_tag(out.c_str()), 0u) << "the target part is named after the output";
        else
            EXPECT_NE(commits[0].find("\"" + out + c.outputSuffix + "\""), std::string::npos) << commits[0];
        if (std::string(c.type) == "igs") {
            EXPECT_NE(commits[0].find("/x/igesimport.def"), std::string::npos) << commits[0];
        }
        // Every loaded part is searched, because the body may be in the work part or in one made
        // by the importer.
        std::vector<NXOpen::Body*> bodies;
        for (NXOpen::BasePart* p : NXOpen::Session::GetSession()->Parts()->ToArray())
            if (auto* each = dynamic_cast<NXOpen::Part*>(p))
                for (NXOpen::Body* body : each->Bodies()->ToArray())
                    bodies.push_back(body);
        ASSERT_EQ(bodies.size(), 1u);
        // A body was found, so the list holds at least one part and taking its last entry is
        // valid.
        auto* owner = dynamic_cast<NXOpen::Part*>(NXOpen::Session::GetSession()->Parts()->ToArray().back());
        ASSERT_NE(owner, nullptr);
        NXOpen::MeasureBodies* m = owner->MeasureManager()->NewMassProperties({}, 0.99, {bodies[0]});
        // The IGES file holds faces, a sheet, which encloses no volume.
        const double occt = std::string(c.type) == "igs" ? 0.0 : nxtest::OcctVolume(c.file);
        // The tolerance is relative for large volumes and absolute below 1: a volume of 5000 may
        // differ by 0.000005, while the sheet's 0 still has 1e-9, where a purely relative limit
        // would be zero.
        EXPECT_NEAR(m->Volume(), occt, 1e-9 * std::max(1.0, std::abs(occt)));
    }
}

} // namespace
