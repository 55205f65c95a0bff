// The NX scripting root over a session of the CAD host: documents, opening parts, imports and
// catalog model files (through the LoadTRV3 command, with a unique temporary file), closing that
// keeps parts with unsaved changes, file extensions and representation names; and the thread
// adapter, which forwards to the registered root from any thread.
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/uf_part.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/commands/prxCommand.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxMTScriptingRootAdapter.h"
#include "plugin/proxy/core/prxScriptingRoot.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/support/lua_script_objects.h"
#include "tests/support/script_fakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
namespace fs = std::filesystem;

// The root as the online layer completes it; only what these tests reach.
class TestRoot : public RIVU::ScriptingRoot {
protected:
    ProxyPtrT<cadSelectionManagerC> onGetSelectionManager() override { return {}; }
    ProxyPtrT<cadCommandManagerC> onGetCommandManager() override {
        return RIVU::CommandManager::InitInstance();
    }
    ProxyPtrT<cadEventManagerC> onGetEventManager() override { return {}; }
    int32_t onGetCadState() override { return 2; }
    ProxyPtrT<cadWindowC> onGetActiveWindow() override { return {}; }
    mzComVariantArrayC onGetWindows() override { return {}; }
    ProxyPtrT<cadDocumentC> onGetDocumentByWindow(ProxyPtrT<cadWindowC>) override { return {}; }
    ProxyPtrT<cadWindowC> onGetWindowByDocument(ProxyPtrT<cadDocumentC>) override { return {}; }
    mzComVariantArrayC onGetRunningProcesses() override { return runningProcesses(); }
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands in for the build of a catalog model file: reads the file it is handed as the build
// would, keeps what it found, and answers a new part as the built document.
class LoadProbe : public RIVU::Command {
public:
    LoadProbe() {
        SetName(mzComStringC("LoadTRV3"));
        AddParameterName(mzComStringC("FileName"));
        AddResultName(mzComStringC("CadDocument"));
    }
    std::string fileName, createdName, builtPath;
    std::vector<std::string> poolPaths;
    bool existed = false, fail = false, answerNothing = false;
    int synchronise = -9; // NX's SynchroniseOnLoad while the build ran

protected:
    int32_t onExecute() override {
        fileName = GetParameter(mzComStringC("FileName")).asString().toUtf8();
        existed = fs::exists(fileName);
        synchronise = NXOpen::Session::GetSession()->Preferences()->Pdm()->SynchroniseOnLoad();
        const metaObjectC tree(Slurp(fileName).c_str(), 1, 1);
        m3dDocumentC document(tree.getNode(), 0);
        pageMemC<metaTreePtrT> nodes = document.collectDocumentNodes();
        for (int64_t i = 0; i < nodes.count(); ++i)
            poolPaths.push_back(getCreationOptions(metaObjectC(nodes.at(i), 0))
                                    .getSetting(mzComStringC("PoolPath"), 0)
                                    .getValue()
                                    .toUtf8());
        createdName = getCreationOptions(metaObjectC(document.getNode(), 0))
                          .getSetting(mzComStringC("FileName"), 0)
                          .getValue()
                          .toUtf8();
        if (fail) throw cadExceptionC(-1, mzComStringC("NX"), mzComStringC("build failed"));
        if (answerNothing) return 0;
        NXOpen::Part* part = nxtest::NewPart(builtPath);
        SetResult(mzComStringC("CadDocument"),
                  proxyToVariant(ProxyPtrT<cadDocumentC>(new RIVU::Document(part->Tag()))));
        return 1;
    }
};

mzIDispatchC NewDictionary(const std::vector<std::pair<const char*, mzComVariantC>>& entries) {
    const mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    for (const auto& [key, value] : entries) {
        mzComVariantArrayC add;
        add.append(mzComVariantC(key));
        add.append(value);
        dictionary.invokeWith(mzComStringC("Add"), add);
    }
    return dictionary;
}

class RootTest : public CatalogPackageTest {
protected:
    RootTest() {
        // Catalog model files are meta trees of the meta-object core.
        fs::copy_file(WQ5_TEST_METATREE_MODULE,
                      core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll",
                      fs::copy_options::overwrite_existing);
        dir = nxtest::TempDir(std::string("proxy_root_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        root = ProxyPtrT<RIVU::ScriptingRoot>(new TestRoot);
        EXPECT_EQ(registerRunningObject(Dispatch(root), "iface.rivu", 0, cookie), mzStatusOk);
    }
    ~RootTest() override {
        revokeRunningObject(cookie);
        RIVU::CommandManager::Teardown();
        mzIDispatchC::create("iface.cadcommandmanager").invokeWith(mzComStringC("Clear"), {});
        nxopen::test::Reset();
    }
    template <class T> static mzIDispatch* Dispatch(const ProxyPtrT<T>& proxy) {
        return static_cast<mzIDispatch*>(proxy.get());
    }
    std::string Path(const std::string& leaf) const { return (fs::path(dir) / leaf).string(); }
    // A part saved under the name, left loaded.
    NXOpen::Part* SavedPart(const std::string& leaf) {
        NXOpen::Part* part = nxtest::NewPart(Path(leaf));
        part->SaveAs(Path(leaf))->Dispose();
        return part;
    }
    // The probe, registered as the manager's LoadTRV3 in place of any other.
    ProxyPtrT<LoadProbe> InstallProbe() {
        const ProxyPtrT<cadScriptingRootC> self(root.get());
        const ProxyPtrT<cadCommandManagerC> manager = root->GetCommandManager();
        if (const ProxyPtrT<cadCommandC> present = manager->GetCommand(self, mzComStringC("LoadTRV3")))
            manager->UnregisterCommand(self, present);
        ProxyPtrT<LoadProbe> probe(new LoadProbe);
        probe->builtPath = Path("built.prt");
        EXPECT_EQ(manager->RegisterCommand(self, ProxyPtrT<cadCommandC>(probe.get())), 1);
        return probe;
    }
    void WriteFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    ProxyPtrT<cadDocumentC> Open(const std::string& file,
                                 const std::vector<std::pair<const char*, mzComVariantC>>& entries) {
        return root->OpenDocument(mzComStringC(file.c_str()),
                                  TviaComApi::DictionaryObj(NewDictionary(entries)));
    }
    static std::string FileOf(const ProxyPtrT<cadDocumentC>& document) {
        return document ? document->GetFileName().toUtf8() : "none";
    }

    LuaScripts lua;
    std::string dir;
    ProxyPtrT<RIVU::ScriptingRoot> root;
    uint32_t cookie = 0;
};

// Files in the temporary folder that a catalog model open may leave behind.
std::vector<std::string> TemporaryModelFiles() {
    std::vector<std::string> found;
    mzComPathC folder;
    folder.tempDirectory();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.toString().toUtf8(), error))
        if (entry.path().filename().string().rfind("veltra", 0) == 0) found.push_back(entry.path().string());
    return found;
}

constexpr char kTwoMemberAssembly[] =
    "ASSEMBLY{NAME{\"A\"} MEMBER{PART{NAME{\"P1\"}}} MEMBER{PART{NAME{\"P2\"}}}}";

TEST_F(RootTest, ACatalogModelFileGetsTheTargetInEveryDocumentAndIsBuiltByLoadTRV3) {
    const ProxyPtrT<LoadProbe> probe = InstallProbe();
    const std::string model = Path("d/a.TRV3");
    WriteFile(model, kTwoMemberAssembly);
    const std::vector<std::string> before = TemporaryModelFiles();
    const ProxyPtrT<cadDocumentC> document = Open(model, {{"TargetDirectory", mzComVariantC("")}});
    EXPECT_EQ(FileOf(document), Path("built.prt"));
    // An empty target is the model file's own folder, in all three documents.
    EXPECT_EQ(probe->poolPaths, (std::vector<std::string>(3, Path("d"))));
    EXPECT_EQ(probe->createdName, "") << "no target file name, none written";
    EXPECT_TRUE(probe->existed);
    EXPECT_NE(probe->fileName.find("veltra"), std::string::npos) << probe->fileName;
    EXPECT_EQ(probe->fileName.find('%'), std::string::npos) << "a real path of its own";
    EXPECT_FALSE(fs::exists(probe->fileName)) << "removed once the open is done";
    EXPECT_EQ(TemporaryModelFiles(), before);
    NXOpen::BasePart* display = NXOpen::Session::GetSession()->Parts()->BaseDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->FullPath().str(), Path("built.prt")) << "the built part is displayed";
    EXPECT_EQ(Slurp(model), kTwoMemberAssembly) << "the catalog's file is left as it was";

    // A given target and file name reach the build the same way.
    const ProxyPtrT<LoadProbe> second = InstallProbe();
    second->builtPath = Path("second.prt");
    Open(model,
         {{"TargetDirectory", mzComVariantC(Path("t").c_str())}, {"TargetFileName", mzComVariantC("x")}});
    EXPECT_EQ(second->poolPaths, (std::vector<std::string>(3, Path("t"))));
    EXPECT_EQ(second->createdName, "x");
}

TEST_F(RootTest, TheRegisteredLoadTRV3BuildsTheModelIntoTheTargetAndTheOpenAnswersIt) {
    core.control()->addMetaObjectClass("PART");
    WriteSetupFile("cadlink.cfg",
                   "[INTERFACE]\nAllowDocumentScripts = 0\n\n[CreationOptions]\nConfigured = 1\n");
    const std::string rectangle = "LOOP{LINE{POINT{0 0} POINT{10 0}} LINE{POINT{10 0} POINT{10 20}} "
                                  "LINE{POINT{10 20} POINT{0 20}} LINE{POINT{0 20} POINT{0 0}}}";
    const std::string model = Path("s/block.trv3");
    WriteFile(model,
              "PART{NAME{\"block\"} MIDENT{\"block-ident\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{"
              "CREAOPTSET{KEY{\"FILENAME\"} VAL{\"block.prt\"}}}} ITEMS{SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 "
              "0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} " +
                  rectangle + "} BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}}}");
    fs::create_directories(Path("t"));
    const std::vector<std::string> before = TemporaryModelFiles();
    ASSERT_TRUE(root->GetCommandManager()->HasCommand(ProxyPtrT<cadScriptingRootC>(root.get()),
                                                      mzComStringC("LoadTRV3")));
    const ProxyPtrT<cadDocumentC> document =
        Open(model, {{"TargetDirectory", mzComVariantC(Path("t").c_str())}});
    EXPECT_EQ(FileOf(document), Path("t/block.prt"));
    EXPECT_TRUE(fs::exists(Path("t/block.prt")));
    EXPECT_EQ(TemporaryModelFiles(), before);
}

TEST_F(RootTest, AFailedOrEmptyBuildFailsTheOpenAndLeavesNoTemporaryFile) {
    const std::string model = Path("a.trv3");
    WriteFile(model, kTwoMemberAssembly);
    const std::vector<std::string> before = TemporaryModelFiles();
    {
        const ProxyPtrT<LoadProbe> probe = InstallProbe();
        probe->fail = true;
        EXPECT_EQ(ErrorOf([&] { Open(model, {}); }), "1 1 NX build failed");
        EXPECT_FALSE(fs::exists(probe->fileName));
    }
    const ProxyPtrT<LoadProbe> probe = InstallProbe();
    probe->answerNothing = true;
    EXPECT_EQ(ErrorOf([&] { Open(model, {}); }),
              "-1 -1 Proxies Opening Document \"" + model + "\" FAILED!\n");
    EXPECT_FALSE(fs::exists(probe->fileName));
    EXPECT_EQ(TemporaryModelFiles(), before);

    // A file that holds no document never reaches the command; the script is told why.
    const ProxyPtrT<LoadProbe> unused = InstallProbe();
    WriteFile(Path("empty.trv3"), "");
    WriteFile(Path("damaged.trv3"), "PART{NAME{\"x\"} ITEMS{");
    const struct {
        const char* file;
        const char* why;
    } refused[] = {
        {"empty.trv3", "The file is empty."},
        {"missing.trv3", "The file does not exist."},
        {"damaged.trv3", "The file holds no catalog model document (damaged or of another kind)."}};
    for (const auto& r : refused)
        EXPECT_EQ(ErrorOf([&] { Open(Path(r.file), {}); }),
                  "-1 -1 Proxies Opening Document \"" + Path(r.file) + "\" FAILED! " + r.why + "\n");
    EXPECT_EQ(unused->fileName, "");
}

TEST_F(RootTest, ANeutralFileIsImportedToItsTargetPartWhichOpens) {
    const std::string stl = "/usr/share/assimp/models/STL/sphereWithHole.stl";
    if (!fs::exists(stl)) GTEST_SKIP() << stl << " is missing (Debian's assimp-testmodels)";
    const std::string source = Path("s/x.stl");
    fs::create_directories(Path("s"));
    fs::copy_file(stl, source);
    const ProxyPtrT<cadDocumentC> document =
        Open(source, {{"TargetDirectory", mzComVariantC(Path("t").c_str())}});
    EXPECT_EQ(FileOf(document), Path("t/x.prt")) << "the stem with .prt, never the source";
    EXPECT_EQ(Slurp(source), Slurp(stl)) << "the source is untouched";
    NXOpen::BasePart* display = NXOpen::Session::GetSession()->Parts()->BaseDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Tag(), static_cast<RIVU::Document*>(document.get())->getTag());

    // A target that is the source itself is refused before anything is imported.
    EXPECT_EQ(ErrorOf([&] {
                  Open(source, {{"TargetDirectory", mzComVariantC(Path("s").c_str())},
                                {"TargetFileName", mzComVariantC("x.stl")}});
              }),
              "-1 -1 RIVUScriptingRoot::ImportDocument Import Failed. The target is the source file \"" +
                  source + "\".");
}

TEST_F(RootTest, AStepFileMergedIntoTheWorkPartOpensThatPartAndAFailedImportRaises) {
    const std::string step = "/usr/share/opencascade/data/step/screw.step";
    if (!fs::exists(step)) GTEST_SKIP() << step << " is missing (Debian's occt-misc)";
    const std::string source = Path("s/x.step");
    fs::create_directories(Path("s"));
    fs::copy_file(step, source);
    // Without a work part the host's STEP importer has nowhere to import to.
    EXPECT_EQ(ErrorOf([&] {
                  Open(source, {{"TargetDirectory", mzComVariantC(Path("t").c_str())}});
              }),
              "-1 -1 RIVUScriptingRoot::ImportDocument Import Failed.");
    NXOpen::Part* work = SavedPart("work.prt");
    nxopen::test::SetLogging(true);
    const ProxyPtrT<cadDocumentC> document =
        Open(source, {{"TargetDirectory", mzComVariantC(Path("t").c_str())}});
    EXPECT_EQ(FileOf(document), work->FullPath().str());
    bool committedToTarget = false;
    for (const auto& call : nxopen::test::Log())
        if (call.name == "Importer::Commit")
            committedToTarget = call.args.find("\"" + Path("t/x.prt") + "\"") != std::string::npos;
    EXPECT_TRUE(committedToTarget) << "the importer's output is t/x.prt, not t/x.prt.prt";
    nxopen::test::SetLogging(false);
}

TEST_F(RootTest, AnUnsupportedFormatWarnsAndOpensTheFileDirectly) {
    SavedPart("plain.prt");
    fs::copy_file(Path("plain.prt"), Path("x.jt"));
    TviaCadXchg::creationWarningRecorderC warnings;
    nxopen::test::Reset();
    const ProxyPtrT<cadDocumentC> document = Open(Path("x.jt"), {});
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 50);
    EXPECT_EQ(warnings.warnings()[0].source, "Proxy engine");
    EXPECT_EQ(warnings.warnings()[0].message,
              "Unsupported import file format 'jt'. Attempting to open the source file directly...");
    EXPECT_EQ(FileOf(document), Path("x.jt"));
    NXOpen::BasePart* display = NXOpen::Session::GetSession()->Parts()->BaseDisplay();
    ASSERT_NE(display, nullptr) << "with no part shown, the opened one is";
    EXPECT_EQ(display->FullPath().str(), Path("x.jt"));

    // An NX part opens as it is; a missing one fails with the opening error.
    EXPECT_EQ(FileOf(Open(Path("plain.prt"), {})), Path("plain.prt"));
    EXPECT_EQ(ErrorOf([&] { Open(Path("missing.prt"), {}); }),
              "-1 -1 Proxies Opening Document \"" + Path("missing.prt") + "\" FAILED!\n");
    EXPECT_EQ(ErrorOf([&] { root->OpenDocument(mzComStringC(Path("missing.prt").c_str())); }),
              "-1 -1 Proxies Opening Document \"" + Path("missing.prt") + "\" FAILED!\n");
    EXPECT_EQ(FileOf(root->OpenDocument(mzComStringC(Path("plain.prt").c_str()))), Path("plain.prt"));
}

TEST_F(RootTest, SynchroniseOnLoadAppliesWhileOpeningUnderTeamcenterAndComesBackOnEveryExit) {
    nxopen::test::SetTeamcenter(true);
    NXOpen::Preferences::SessionPdm* pdm = NXOpen::Session::GetSession()->Preferences()->Pdm();
    pdm->SetSynchroniseOnLoad(0);
    // A failing open: the setting still comes back.
    EXPECT_NE(ErrorOf([&] {
                  Open(Path("missing.prt"), {{"SynchronizeStructureOnLoad", mzComVariantC(1)}});
              }),
              "none");
    EXPECT_EQ(pdm->SynchroniseOnLoad(), 0);
    // A failing catalog build too; the build ran with the caller's value.
    const ProxyPtrT<LoadProbe> probe = InstallProbe();
    probe->fail = true;
    WriteFile(Path("a.trv3"), kTwoMemberAssembly);
    EXPECT_NE(ErrorOf([&] {
                  Open(Path("a.trv3"), {{"SynchronizeStructureOnLoad", mzComVariantC(1)}});
              }),
              "none");
    EXPECT_EQ(probe->synchronise, 1);
    EXPECT_EQ(pdm->SynchroniseOnLoad(), 0);
    // Without the parameter NX's setting is neither read nor changed.
    pdm->SetSynchroniseOnLoad(3);
    EXPECT_NE(ErrorOf([&] { Open(Path("missing.prt"), {}); }), "none");
    EXPECT_EQ(pdm->SynchroniseOnLoad(), 3);
}

TEST_F(RootTest, DocumentsNamesAndTheActiveDocument) {
    EXPECT_FALSE(root->HasActiveDocument());
    EXPECT_FALSE(root->GetActiveDocument());
    EXPECT_EQ(ErrorOf([&] { root->GetActiveDocumentName(); }), "-1 -1 Proxies No Active Document Set");
    EXPECT_EQ(root->GetDocuments().count(), 0);
    SavedPart("one.prt");
    NXOpen::Part* two = SavedPart("two.prt");
    EXPECT_TRUE(root->HasActiveDocument());
    EXPECT_EQ(root->GetActiveDocumentName().toUtf8(), two->Leaf().str());
    const pageMemC<ProxyPtrT<cadDocumentC>> documents = root->GetDocuments();
    ASSERT_EQ(documents.count(), 2);
    EXPECT_EQ(FileOf(documents[0]), Path("one.prt"));
    EXPECT_EQ(FileOf(documents[1]), Path("two.prt"));
    EXPECT_EQ(FileOf(root->GetDocumentByName(mzComStringC("one"))), Path("one.prt"));
    EXPECT_EQ(ErrorOf([&] { root->GetDocumentByName(mzComStringC("One")); }),
              "-1 -1 Proxies Opening Document \"One\" FAILED. ");
    EXPECT_TRUE(root->IsDocumentOpened(mzComStringC(Path("one.prt").c_str())));
    EXPECT_TRUE(root->IsDocumentExisting(mzComStringC(Path("one.prt").c_str())));
    EXPECT_FALSE(root->IsDocumentExisting(mzComStringC(Path("none.prt").c_str())));
    const size_t before = core.messages().size();
    EXPECT_EQ(root->GetCadName().toUtf8(), "rivu");
    EXPECT_EQ(ErrorOf([&] { root->GetDocumentByName(mzComStringC("")); }),
              "-1 -1 Proxies Opening Document \"\" FAILED. ");
    static_cast<mzComServerStateEventC*>(root.get())->serverDone();
    std::vector<std::string> messages = core.messages();
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Enter Call onGetCadName()", "Leave Call onGetCadName() -> rivu",
                  "Enter Call onGetDocumentByName(docName)", "Exception in onGetDocumentByName(docName)",
                  "Bad thing will happen soon: C++ CadScriptingRoot not destructed before TviaCadCommTerm"}));
    EXPECT_EQ(root->GetCadUniqueIdentifier().toUtf8(), "rivu_" + std::to_string(root->GetCadProcessId()));
    mzComPtrT<mzIUnknown> self;
    EXPECT_EQ(root->queryInterface(mzIIDS{"ScriptingRoot"}, self), mzStatusOk);
    EXPECT_EQ(root->Configure(mzIDispatchC()), 1);
    EXPECT_EQ(ErrorOf([&] { root->CreateDocumentWindow({}, {}, {}, {}); }),
              "-1 -1 CadScriptingRootImplT Override me in a derived class!");
}

TEST_F(RootTest, FileExtensionsByModelType) {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    ASSERT_NE(c.modelType_PART, c.modelType_DRAWING) << "the root filled the codes from the factory";
    for (int32_t type : {c.modelType_PART, c.modelType_ASSEMBLY}) {
        EXPECT_TRUE(root->HasFileExtension(type));
        EXPECT_EQ(root->GetFileExtension(type).toUtf8(), "PRT");
        EXPECT_EQ(root->GetFileExtensions(type).toUtf8(), "PRT");
    }
    EXPECT_FALSE(root->HasFileExtension(c.modelType_DRAWING));
    EXPECT_EQ(ErrorOf([&] { root->GetFileExtension(c.modelType_DRAWING); }),
              "-1 -1 Proxies Unsupported Model Type");
    nxopen::test::SetTeamcenter(true);
    EXPECT_EQ(root->GetFileExtension(c.modelType_DRAWING).toUtf8(), "");
    EXPECT_EQ(root->GetFileExtension(c.modelType_PART).toUtf8(), "");
}

TEST_F(RootTest, ClosingKeepsPartsWithUnsavedChangesAndNamesThem) {
    NXOpen::Part* kept = SavedPart("kept.prt");
    NXOpen::Part* other = SavedPart("other.prt");
    const ProxyPtrT<cadDocumentC> keptDocument(new RIVU::Document(kept->Tag()));
    nxtest::Block(kept, 0, 0, 0, 1, 1, 1);
    ASSERT_TRUE(UF_PART_is_modified(kept->Tag()));
    const std::string named = "The part has unsaved changes and stays open: " + Path("kept.prt");
    EXPECT_EQ(ErrorOf([&] { root->CloseDocument(keptDocument); }),
              "-1 -1 Proxies Closing Document FAILED. " + named);
    EXPECT_EQ(ErrorOf([&] { root->CloseAllDocuments(); }),
              "-1 -1 Proxies Closing all documents FAILED. " + named);
    EXPECT_EQ(ErrorOf([&] { root->Terminate(); }), "-1 -1 Proxies Terminate FAILED. " + named);
    EXPECT_EQ(root->GetDocuments().count(), 2) << "nothing was closed";
    EXPECT_TRUE(keptDocument->IsValid());

    // A saved part closes; in batch mode NX stays in its application.
    NXOpen::Session::GetSession()->ApplicationSwitchImmediate("UG_APP_MODELING");
    nxopen::test::SetBatch(true);
    EXPECT_EQ(root->CloseDocument(ProxyPtrT<cadDocumentC>(new RIVU::Document(other->Tag()))), 1);
    EXPECT_EQ(root->GetDocuments().count(), 1);
    EXPECT_EQ(NXOpen::Session::GetSession()->ApplicationName().str(), "UG_APP_MODELING");
    nxopen::test::SetBatch(false);
    NXOpen::Part* third = SavedPart("third.prt");
    EXPECT_EQ(root->CloseDocument(ProxyPtrT<cadDocumentC>(new RIVU::Document(third->Tag()))), 1);
    EXPECT_EQ(NXOpen::Session::GetSession()->ApplicationName().str(), "UG_APP_GATEWAY") << "no part";
    kept->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(root->CloseAllDocuments(), 1);
    EXPECT_EQ(root->GetDocuments().count(), 0);
    EXPECT_EQ(root->CloseAllDocuments(), 1) << "nothing loaded is no failure";
    EXPECT_FALSE(keptDocument->IsValid());
}

TEST_F(RootTest, TerminateClosesSavedPartsAndAsksNxsMainWindowToClose) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NxMainWindow";
    RegisterClassA(&wc);
    HWND main =
        CreateWindowExA(0, "NxMainWindow", "NX", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    nxopen::test::UserInterface().defaultParent = main;
    const auto closeRequested = [&] {
        MSG message{};
        bool found = false;
        while (PeekMessageA(&message, main, 0, 0, PM_REMOVE))
            found = found || message.message == WM_CLOSE;
        return found;
    };
    NXOpen::Part* part = SavedPart("p.prt");
    nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    EXPECT_NE(ErrorOf([&] { root->Terminate(); }), "none");
    EXPECT_FALSE(closeRequested()) << "NX is not asked to close over unsaved work";
    part->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(root->Terminate(), 1);
    EXPECT_EQ(root->GetDocuments().count(), 0);
    EXPECT_TRUE(closeRequested());
    nxopen::test::UserInterface().defaultParent = nullptr;
    DestroyWindow(main);
    UnregisterClassA("NxMainWindow", nullptr);
}

TEST_F(RootTest, ClosingRefusesNullForeignAndStaleDocuments) {
    NXOpen::Part* part = SavedPart("p.prt");
    const ProxyPtrT<cadDocumentC> stale(new RIVU::Document(part->Tag()));
    part->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    EXPECT_EQ(ErrorOf([&] { root->CloseDocument({}); }),
              "-1 -1 Proxies Closing Document FAILED. Cannot handle NULL reference");
    EXPECT_EQ(ErrorOf([&] { root->CloseDocument(stale); }),
              "-1 -1 Proxies Closing Document FAILED. Given document is still referenced or has been deleted "
              "elsewhere.");
    const mzComPtrT<mzIDispatch> script =
        lua.object("return Dispatch{GetObjectType = function(self) return 'cadDocumentC' end, "
                   "GetFileName = function(self) return 'f.prt' end}");
    const ProxyPtrT<cadDocumentC> foreign = variantToProxy<cadDocumentC>(mzComVariantC(script.get()));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(
        ErrorOf([&] { root->CloseDocument(foreign); }),
        "-1 -1 Proxies Closing Document FAILED: f.prt Given document proxy doesn't match the CAD-system.");
}

TEST_F(RootTest, RepresentationNamesKeepTheRootsAndTheTemplatesForms) {
    const struct {
        const char *first, *second, *root, *adapter;
    } cases[] = {{"", "", "A", "A"},
                 {"B", "", "A<B>", "A(B)"},
                 {"", "C", "A|C|", "A[C]"},
                 {"B", "C", "A|C|<B>", "A[C](B)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second);
        const mzComStringC base("A"), first(c.first), second(c.second);
        EXPECT_EQ(RIVU::nxRepresentationName(base, first, second).toUtf8(), c.root);
        EXPECT_EQ(templateRepresentationName(base, first, second).toUtf8(), c.adapter);
    }
}

TEST_F(RootTest, OnlyTheCadExecutablesAreListedAsRunningProcesses) {
    const struct {
        const char* executable;
        std::vector<std::string> listed;
    } cases[] = {{"UGRAF.EXE", {"ugraf.exe"}},
                 {"ugraf.exe", {"ugraf.exe"}},
                 {"TESSVARD_V187.exe", {"TESSVARD_V187.exe"}},
                 {"tessvard_v18.exe", {}},
                 {"other.exe", {}}};
    for (const auto& c : cases) {
        const mzComVariantArrayC list = runningProcessesOf(mzComStringC(c.executable));
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.count(); ++i)
            texts.push_back(list.at(i).asString().toUtf8());
        EXPECT_EQ(texts, c.listed) << c.executable;
    }
}

// --- The thread adapter

class AdapterTest : public RootTest {
protected:
    AdapterTest() : adapter(RIVU::MTScriptingRootAdapterC::InitInstance()) {}
    ~AdapterTest() override {
        adapter = {};
        RIVU::MTScriptingRootAdapterC::Teardown();
    }
    // A call by name on the adapter from a second thread, while this thread serves the root's
    // share of it.
    struct Outcome {
        mzStatus status = 99;
        mzComVariantC result;
        std::string error;
    };
    Outcome CallFromAnotherThread(const char* method, const mzComVariantArrayC& arguments = {}) {
        Outcome o;
        std::atomic<bool> done{false};
        std::thread caller([&] {
            mzComPtrT<mzIException> error;
            o.status = Dispatch(adapter)->invokeByName(mzComStringC(method), kInvokeMethod, arguments,
                                                       o.result, error);
            if (error) {
                mzComStringC text;
                error->getMessage(text);
                o.error = text.toUtf8();
            }
            done = true;
        });
        while (!done)
            core.control()->runQueuedCalls(creator, 1, 20);
        caller.join();
        return o;
    }
    ProxyPtrT<cadScriptingRootC> adapter;
    const uint32_t creator = mzCurrentThreadId();
};

TEST_F(AdapterTest, ForwardsToTheRegisteredRootFromAnotherThread) {
    EXPECT_EQ(RIVU::MTScriptingRootAdapterC::InitInstance().get(), adapter.get());
    EXPECT_EQ(RIVU::MTScriptingRootAdapterC::Instance().get(), adapter.get());
    EXPECT_EQ(
        adapter->CreateRepresentationName(mzComStringC("A"), mzComStringC("B"), mzComStringC("C")).toUtf8(),
        "A[C](B)");
    EXPECT_EQ(
        root->CreateRepresentationName(mzComStringC("A"), mzComStringC("B"), mzComStringC("C")).toUtf8(),
        "A|C|<B>");

    const Outcome noWork = CallFromAnotherThread("GetActiveDocumentName");
    EXPECT_NE(noWork.status, mzStatusOk);
    EXPECT_EQ(noWork.error, "No Active Document Set") << "the root's own exception";

    NXOpen::Part* part = SavedPart("w.prt");
    const Outcome name = CallFromAnotherThread("GetActiveDocumentName");
    EXPECT_EQ(name.status, mzStatusOk);
    EXPECT_EQ(name.result.asString().toUtf8(), part->Leaf().str());
    const Outcome documents = CallFromAnotherThread("GetDocuments");
    mzComVariantArrayC list;
    ASSERT_EQ(documents.result.toVariantArray(list), mzStatusOk);
    EXPECT_EQ(list.count(), 1);
    const Outcome cadName = CallFromAnotherThread("GetCadName");
    EXPECT_EQ(cadName.result.asString().toUtf8(), "rivu");
    mzComVariantArrayC extension;
    extension.append(mzComVariantC(cachedProxyConstants().modelType_PART));
    EXPECT_EQ(CallFromAnotherThread("GetFileExtension", extension).result.asString().toUtf8(), "PRT");
    EXPECT_EQ(adapter->GetActiveDocument()->GetFileName().toUtf8(), Path("w.prt"));
}

TEST_F(AdapterTest, CallersOnSeveralThreadsAtOnceEachGetTheirOwnAnswers) {
    NXOpen::Part* part = SavedPart("w.prt");
    const std::string leaf = part->Leaf().str();
    constexpr int kThreads = 4, kCalls = 25;
    std::atomic<int> running{kThreads};
    std::vector<std::vector<std::string>> answers(kThreads);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([&, t] {
            // Every thread asks for the same adapter, as the framework and scripts do.
            const ProxyPtrT<cadScriptingRootC> own = RIVU::MTScriptingRootAdapterC::InitInstance();
            for (int i = 0; i < kCalls; ++i) {
                const char* method = (i + t) % 2 ? "GetActiveDocumentName" : "GetCadUniqueIdentifier";
                mzComVariantC result;
                mzComPtrT<mzIException> error;
                const mzStatus status =
                    Dispatch(own)->invokeByName(mzComStringC(method), kInvokeMethod, {}, result, error);
                answers[t].push_back(status == mzStatusOk ? result.asString().toUtf8() : "failed");
            }
            --running;
        });
    while (running > 0)
        core.control()->runQueuedCalls(creator, 1, 20);
    for (std::thread& caller : callers)
        caller.join();
    const std::string identifier = "rivu_" + std::to_string(mzCurrentProcessId());
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kCalls; ++i)
            EXPECT_EQ(answers[t][i], (i + t) % 2 ? leaf : identifier) << "thread " << t << " call " << i;
}

TEST_F(AdapterTest, RunningProcessesComeFromTheProgramsOwnFileName) {
    platform::testing::SetProgramFileName("/opt/nx/UGRAF.EXE");
    const Outcome listed = CallFromAnotherThread("GetRunningProcesses");
    mzComVariantArrayC list;
    ASSERT_EQ(listed.result.toVariantArray(list), mzStatusOk);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).asString().toUtf8(), "ugraf.exe");
    platform::testing::SetProgramFileName("/opt/other/viewer.exe");
    EXPECT_EQ(adapter->GetRunningProcesses().count(), 0);
    platform::testing::SetProgramFileName("");
}

TEST_F(AdapterTest, WithoutARegisteredRootItAnswersItsOwnAndFailsInOrder) {
    revokeRunningObject(cookie);
    cookie = 0;
    EXPECT_EQ(adapter->GetCadName().toUtf8(), "rivu");
    EXPECT_EQ(adapter->GetCadState(), 2);
    EXPECT_FALSE(adapter->GetCommandManager());
    EXPECT_FALSE(adapter->GetSelectionManager());
    EXPECT_EQ(ErrorOf([&] { adapter->GetActiveDocumentName(); }),
              "-1 -1 Proxies No scripting root is registered as \"iface.rivu\".");
    const Outcome fromThread = CallFromAnotherThread("GetDocuments");
    EXPECT_NE(fromThread.status, mzStatusOk);
    EXPECT_EQ(fromThread.error, "No scripting root is registered as \"iface.rivu\".");
}

// What a forwarded call raised, whichever form it took: "category text".
template <class Call> std::string ForwardedError(Call&& call) {
    try {
        call();
    } catch (const proxyExecuteExceptionC& e) {
        return e.category.toUtf8() + " " + e.message.toUtf8();
    } catch (const mzComPtrT<mzIException>& e) {
        mzComStringC category, text;
        e->getCategory(category);
        e->getMessage(text);
        return category.toUtf8() + " " + text.toUtf8();
    } catch (const proxyExecuteComExceptionC& e) {
        return ErrorText(e);
    }
    return "none";
}

// A script object of the test stands for the registered root: a root that fails without a script
// exception shows the adapter's own failure handling.
TEST_F(AdapterTest, AFailedManagerLookUpIsEmptyAndOtherFailuresKeepTheRootsException) {
    revokeRunningObject(cookie);
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->failQuietly("GetSelectionManager")
        .failQuietly("GetCommandManager")
        .failQuietly("GetOptionManager")
        .raise("GetEventManager", "Root", "gone");
    ASSERT_EQ(registerRunningObject(held.get(), "iface.rivu", 0, cookie), mzStatusOk);

    EXPECT_EQ(ForwardedError([&] { EXPECT_FALSE(adapter->GetSelectionManager()); }), "none");
    EXPECT_EQ(ForwardedError([&] { EXPECT_FALSE(adapter->GetCommandManager()); }), "none");
    EXPECT_EQ(ForwardedError([&] { adapter->GetOptionManager(); }), "Scripting DSP Exception");
    EXPECT_EQ(ForwardedError([&] { adapter->GetEventManager(); }), "Root gone");
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetSelectionManager", "GetCommandManager",
                                                   "GetOptionManager", "GetEventManager"}));
    revokeRunningObject(cookie);
    cookie = 0;
    fake->forget();
}

// The framework's instance reference, answered by a script object of the test so that the calls
// the adapter makes on it can be read.
class InstanceRefTest : public AdapterTest {
protected:
    InstanceRefTest() : held(MakeFake(&fake)) {
        EXPECT_EQ(registerRunningObject(held.get(), "test.instanceref", 0, refCookie), mzStatusOk);
        mzComVariantC registered;
        EXPECT_NE(evalVBSExpression(mzComStringC("(function() RegisterClass(\"iface.cadinstanceref\", "
                                                 "Dispatch{Create = function(self) return "
                                                 "GetObject(\"test.instanceref\") end}) return 1 end)()"),
                                    registered),
                  0);
        fake->on("SetRef", [this](const mzComVariantArrayC& arguments) {
            const ProxyPtrT<cadScriptingRootC> to = arguments.count() == 1
                                                        ? variantToProxy<cadScriptingRootC>(arguments.at(0))
                                                        : ProxyPtrT<cadScriptingRootC>();
            references.push_back(to.get());
            return mzComVariantC(int32_t{1});
        });
        fake->answer("Enable", mzComVariantC(int32_t{1})).answer("Disable", mzComVariantC(int32_t{1}));
    }
    ~InstanceRefTest() override {
        fake->forget();
        fake->answer("Disable", mzComVariantC(int32_t{1})).answer("SetRef", mzComVariantC(int32_t{1}));
        RIVU::MTScriptingRootAdapterC::revokeInstanceRef(adapter);
        revokeRunningObject(refCookie);
        fake->forget();
    }
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> held;
    uint32_t refCookie = 0;
    std::vector<cadScriptingRootC*> references;
};

TEST_F(InstanceRefTest, PublishingHandsTheAdapterOverAndRevokingTakesItBack) {
    RIVU::MTScriptingRootAdapterC::publishInstanceRef(adapter);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"SetRef", "Enable"}));
    EXPECT_EQ(references, std::vector<cadScriptingRootC*>{adapter.get()});
    EXPECT_EQ(fake->lastFlags, kInvokeMethod);

    RIVU::MTScriptingRootAdapterC::revokeInstanceRef(adapter);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"SetRef", "Enable", "Disable", "SetRef"}));
    EXPECT_EQ(references, (std::vector<cadScriptingRootC*>{adapter.get(), nullptr}));
}

TEST_F(InstanceRefTest, AFailingCallIsPassedOverButAnAnswerThatIsNoNumberRaises) {
    fake->raise("SetRef", "Framework", "refused").failQuietly("Disable");
    EXPECT_NO_THROW(RIVU::MTScriptingRootAdapterC::publishInstanceRef(adapter));
    EXPECT_EQ(fake->log, (std::vector<std::string>{"SetRef", "Enable"})) << "Enable follows the failure";
    EXPECT_NO_THROW(RIVU::MTScriptingRootAdapterC::revokeInstanceRef(adapter));

    fake->answer("Enable", mzComVariantC("yes"));
    EXPECT_EQ(ForwardedError([&] { RIVU::MTScriptingRootAdapterC::publishInstanceRef(adapter); }),
              "Typeconversion Error convert return value in method 'Enable'");
}

} // namespace
} // namespace wq5test
