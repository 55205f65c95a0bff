// NX's native placement: the macro template filled and played back through NX's user-interface
// library (and the values it refuses), the change-state callback that ends the placement, the
// refusals outside assembly mode, the dialog route's finish, and the part name the manual strategy
// hands on.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/nxopen/ui/state.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/nativePlacement.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/platform/nxopen/pdm/server_process.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cadlinktest::Invoke;
using cadlinktest::ReadFile;
using cadlinktest::WriteFile;
using TviaCadProxies::RIVU::OnlineScriptingRoot;
using wq5test::Lines;

constexpr char kTemplate[] =
    "A=<<VLT_FILENAME>>|D=<<VLT_DIRNAME>>|S=<<VLT_SHORTFILENAME>>|I=<<VLT_ITEM_NUMBER>>";

void SetAssemblyMode(bool on) {
    nxopen::ui::FindButton("UG_APP_ASSEMBLIES")->toggle = on ? 0 : 1;
}

// The plug-in's manager on the catalog's place-manager dialog (the script package's stand-in, which
// prints every command it runs), an NX installation whose user-interface library is there, a macro
// template named by the options, and a work assembly in assembly mode.
class NativePlacement : public cadlinktest::PluginTest {
public:
    NativePlacement() {
        UseCatalogPlacement();
        templateFile = core.root() / "macros" / "place.tpl";
        WriteFile(templateFile, kTemplate);
        WriteFile(core.root() / "nx" / "NXBIN" / "libugui.dll", "");
        nxopen::test::SetVariable("UGII_BASE_DIR", (core.root() / "nx").string());
        Configure("placementmacro = " + templateFile.string(), "");
    }
    ~NativePlacement() override {
        nxPlacementManager::Teardown();
        if (dialog) Invoke(dialog, "Close", {});
        OnlineScriptingRoot::Teardown();
    }
    // Lines for the sample's [INTERFACE] section and a [Placement] section.
    void Configure(const std::string& interface, const std::string& placement) {
        std::string cfg = ReadFile(setupFolder / "cadlink.cfg");
        cfg.replace(cfg.find("[INTERFACE]"), 11, "[INTERFACE]\n" + interface);
        WriteFile(setupFolder / "cadlink.cfg", cfg + "\n[Placement]\n" + placement + "\n");
    }
    void OpenDialog() {
        if (mzComEngineStartCount() == 0) {
            ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        }
        core.control()->addMetaObjectClass("PART");
        ASSERT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        ASSERT_TRUE(TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                               mzComStringC("placemanager")));
        ASSERT_TRUE(OnlineScriptingRoot::InitInstance());
        dialog = mzIDispatchC::create("iface.cadplacemanagerdialog");
        ASSERT_TRUE(dialog);
        Invoke(dialog, "Open",
               {mzComVariantC(mzComPtrT<mzIDispatch>(OnlineScriptingRoot::Instance().get()))});
        proxy->AfterSetUserApp();
        ASSERT_TRUE(nxPlacementManager::Instance());
        NXOpen::Session::GetSession()->Parts()->SetWork(nxtest::NewPart("/w/asm.prt"));
        SetAssemblyMode(true);
        mark = core.journal("script print place-manager ").size();
    }
    // The dialog commands of the name since OpenDialog.
    Lines CallsOf(const std::string& command) const {
        Lines out;
        const Lines printed = core.journal("script print place-manager ");
        for (size_t i = mark; i < printed.size(); ++i) {
            const std::string line = printed[i].substr(std::string("script print place-manager ").size());
            if (line == command || line.rfind(command + " ", 0) == 0) out.push_back(line);
        }
        return out;
    }
    unsigned int Place(const std::string& file, std::string& errors) {
        mzComStringC text;
        const unsigned int result =
            cadlink::nativePlacement(m3dDocumentC(), mzComStringC::fromUtf8(file.c_str()), text);
        errors = text.toUtf8();
        return result;
    }
    static std::vector<TviaCadXchg::creationWarningS>
    WarningsWith(const TviaCadXchg::creationWarningRecorderC& r, const std::string& text) {
        std::vector<TviaCadXchg::creationWarningS> out;
        for (const auto& w : r.warnings())
            if (w.message.find(text) != std::string::npos) out.push_back(w);
        return out;
    }

    fs::path templateFile;
    mzIDispatchC dialog;
    size_t mark = 0;
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

TEST_F(NativePlacement, TheMacroIsFilledWrittenAndPlayedOnceAndStateThreeEndsThePlacement) {
    OpenDialog();
    nxtest::NewPart("/w/p/x.prt");
    TviaCadXchg::creationWarningRecorderC warnings;
    std::string errors;
    EXPECT_EQ(Place("/w/p/x.prt", errors), 0u) << errors;
    EXPECT_EQ(errors, "");

    const std::string expected = "A=/w/p/x.prt|D=/w/p|S=/w/p/x.prt|I=<<VLT_ITEM_NUMBER>>";
    const fs::path macro = userFolder / "vlt_place.macro";
    EXPECT_EQ(ReadFile(macro), expected);
    EXPECT_FALSE(fs::exists(userFolder / "vlt_place.macro.tmp"));
    const auto& playbacks = nxopen::test::MacroPlaybacks();
    ASSERT_EQ(playbacks.size(), 1u);
    EXPECT_EQ(playbacks[0].path, macro.string());
    EXPECT_EQ(playbacks[0].text, expected);
    const auto shortPath = WarningsWith(warnings, "convert short name error: ");
    ASSERT_EQ(shortPath.size(), 1u) << "no short form of a file that is not on disk";
    EXPECT_EQ(shortPath[0].level, 90);
    EXPECT_EQ(shortPath[0].source, "Placement; document '/w/p/x.prt'");

    EXPECT_TRUE(cadlink::macroPlacementOpen());
    EXPECT_EQ(nxPlacementManager::Instance()->m_placedPartName.toUtf8(), "/w/p/x.prt");
    EXPECT_TRUE(CallsOf("NotifyPlacementFinished").empty()) << "the user is still adding the component";
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), 1u) << "the call itself gives the dialog back";
    EXPECT_EQ(nxopen::ui::FindButton("VLT_BTN0") ? nxopen::ui::FindButton("VLT_BTN0")->sensitivity : 1, 1);

    // Another state while the macro runs locks the catalog again; state 3 ends the placement.
    EXPECT_EQ(nxopen::ui::FireChangeState(2), 1);
    EXPECT_EQ(CallsOf("LockPlaceManagerDialog").size(), 2u);
    EXPECT_EQ(nxopen::ui::FireChangeState(3), 1);
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), 2u);
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), (Lines{"NotifyPlacementFinished Success=1"}));
    EXPECT_FALSE(cadlink::macroPlacementOpen());
    EXPECT_EQ(nxopen::ui::FireChangeState(2), -1) << "the callback is gone";
}

// Under Teamcenter the item's revisions, the revision's files and NX's revision rules fill the
// Teamcenter placeholders; the file placeholders stay.
TEST_F(NativePlacement, UnderTeamcenterTheVaultAndTheRevisionRulesFillTheMacro) {
    using nxopen::pdm::Status;
    pdmtest::ServerProcess server(core.root() / "store");
    ASSERT_TRUE(server.Start());
    const auto admin = server.Connect();
    ASSERT_TRUE(admin);
    ASSERT_EQ(admin->CreateItem({"100", "Item", "B", "", "", 0, true, "100.prt", 0}), Status::kOk);
    for (const char* revision : {"A", "C"})
        ASSERT_EQ(admin->AddRevision("100", revision), Status::kOk);
    ASSERT_EQ(admin->AddDataset("100", "B", {"UGALTREP", "Light", "light.prt", false, 0}), Status::kOk);
    std::string error;
    ASSERT_TRUE(nxopen::test::ConnectPdm(server.Socket(), &error)) << error;
    WriteFile(templateFile,
              "N=<<VLT_ITEM_NUMBER>>|R=<<VLT_ITEM_REV>>|D=<<VLT_DSET_NAME>>|I=<<VLT_ITEMREVINDEX>>|"
              "X=<<VLT_ALTREPINDEX>>|RI=<<VLT_REVISIONRULEINDEX>>|RN=<<VLT_REVISIONRULE>>|"
              "F=<<VLT_FILENAME>>");
    OpenDialog();

    struct caseS {
        const char* what;
        const char* part;
        std::vector<std::string> rules;
        const char* current;
        const char* macro;
    };
    const caseS cases[] = {
        {"the representation of revision B, the rule in another case",
         "@DB/100/B/altrep/light",
         {"Latest Working", "Precise; Working"},
         "PRECISE; working",
         "N=100|R=B|D=light|I=2|X=0|RI=1|RN=PRECISE; working|F=<<VLT_FILENAME>>"},
        {"the master, a rule NX does not list",
         "@DB/100/C",
         {"Latest Working"},
         "Released",
         "N=100|R=C|D=100|I=3|X=|RI=|RN=|F=<<VLT_FILENAME>>"},
        {"a representation revision A lacks",
         "@DB/100/A/altrep/light",
         {"Latest Working"},
         "Latest Working",
         "N=100|R=A|D=light|I=1|X=|RI=0|RN=Latest Working|F=<<VLT_FILENAME>>"},
        {"an item the vault does not hold",
         "@DB/200/A",
         {},
         "Latest Working",
         "N=200|R=A|D=200|I=1|X=|RI=|RN=|F=<<VLT_FILENAME>>"},
    };
    for (const caseS& c : cases) {
        SCOPED_TRACE(c.what);
        nxopen::test::SetConfigRules(c.rules, c.current);
        nxtest::NewPart(c.part);
        std::string errors;
        const size_t before = nxopen::test::MacroPlaybacks().size();
        EXPECT_EQ(Place(c.part, errors), 0u) << errors;
        EXPECT_EQ(ReadFile(userFolder / "vlt_place.macro"), c.macro);
        ASSERT_EQ(nxopen::test::MacroPlaybacks().size(), before + 1);
        EXPECT_EQ(nxopen::ui::FireChangeState(3), 1);
    }
    EXPECT_EQ(CallsOf("NotifyPlacementFinished").size(), 4u);
    nxopen::test::DisconnectPdm();
}

// With flexible assemblies, the end of the interaction overrides the positions below the part's
// occurrence that NX added last, and only below it.
TEST_F(NativePlacement, StateThreeMakesTheNewestOccurrenceFlexible) {
    OpenDialog();
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::BasePart* work = parts->BaseWork();
    const std::string block = (core.root() / "block.prt").string();
    nxtest::Block(nxtest::NewPart(block), 0, 0, 0, 10, 10, 10);
    parts->FindObject(block.c_str())->SaveAs(block)->Dispose();
    const std::string sub = (core.root() / "sub.prt").string();
    parts->SetWork(nxtest::NewPart(sub));
    ASSERT_NE(
        insertComponent(mzComStringC::fromUtf8(block.c_str()), mzComStringC("B"), mzComStringC(""), {}, {}),
        nullptr);
    parts->FindObject(sub.c_str())->SaveAs(sub)->Dispose();
    parts->SetWork(work);

    std::string errors;
    ASSERT_EQ(Place(sub, errors), 0u) << errors;
    // The user adds the part twice in NX's dialog while the macro runs.
    std::vector<NXOpen::Assemblies::Component*> added;
    for (const char* name : {"FIRST", "SECOND"})
        added.push_back(insertComponent(mzComStringC::fromUtf8(sub.c_str()), mzComStringC(name),
                                        mzComStringC(""), {}, {}));
    ASSERT_NE(added[1], nullptr);
    ASSERT_EQ(added[1]->GetChildren().size(), 1u);
    nxPlacementManager::Instance()->m_createFlexibleAssemblies = true;
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(nxopen::ui::FireChangeState(3), 1);

    std::vector<std::string> overridden;
    bool updated = false;
    for (const auto& call : nxopen::test::Log()) {
        if (call.name == "Component::EstablishPositionOverride") overridden.push_back(call.args);
        if (call.name == "UF_MODL_update") updated = true;
    }
    ASSERT_EQ(overridden.size(), 1u);
    EXPECT_EQ(overridden[0].rfind(std::to_string(added[1]->GetChildren()[0]->Tag()) + ",", 0), 0u)
        << overridden[0];
    EXPECT_TRUE(updated);
    EXPECT_EQ(nxPlacementManager::Instance()->m_placedPartName.toUtf8(), "");
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), (Lines{"NotifyPlacementFinished Success=1"}));
    EXPECT_FALSE(cadlink::macroPlacementOpen());

    // NX failing while the occurrence is made flexible still ends the placement.
    ASSERT_EQ(Place(sub, errors), 0u) << errors;
    nxPlacementManager::Instance()->m_createFlexibleAssemblies = true;
    nxopen::test::FailCall("UF_ASSEM_ask_occs_of_part", 1, 1, 1, true);
    TviaCadXchg::creationWarningRecorderC warnings;
    const size_t unlocks = CallsOf("UnlockPlaceManagerDialog").size();
    EXPECT_EQ(nxopen::ui::FireChangeState(3), 1);
    EXPECT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(CallsOf("NotifyPlacementFinished").size(), 2u);
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), unlocks + 1);
    EXPECT_FALSE(cadlink::macroPlacementOpen());
    EXPECT_EQ(nxopen::ui::FireChangeState(2), -1) << "the callback is gone";
}

TEST_F(NativePlacement, AMacroThatCannotPlayRegistersNoCallbackAndRefusesThePlacement) {
    struct caseS {
        const char* what;
        std::string file;
        std::function<void()> setUp;
        const char* warning;
    };
    const caseS cases[] = {
        {"a line break in the part name", "/w/p/x\n.prt", [] {}, "holds a line break or a NUL character"},
        {"a carriage return in the folder", "/w/p\r/x.prt", [] {}, "holds a line break or a NUL character"},
        {"no library", "/w/q/x.prt", [this] { fs::remove(core.root() / "nx" / "NXBIN" / "libugui.dll"); },
         "was not found. Native placement aborted."},
        {"no user folder", "/w/r/x.prt", [this] { fs::remove_all(userFolder); },
         "VELTRA_USER names no existing folder"},
    };
    OpenDialog();
    for (const caseS& c : cases) {
        SCOPED_TRACE(c.what);
        nxtest::NewPart(c.file);
        c.setUp();
        TviaCadXchg::creationWarningRecorderC warnings;
        std::string errors;
        EXPECT_EQ(Place(c.file, errors), 1u);
        EXPECT_EQ(WarningsWith(warnings, c.warning).size(), 1u);
        EXPECT_TRUE(nxopen::test::MacroPlaybacks().empty());
        EXPECT_FALSE(cadlink::macroPlacementOpen());
        EXPECT_EQ(nxopen::ui::FireChangeState(2), -1) << "no callback left to lock the catalog later";
        if (std::string(c.what).rfind("a ", 0) == 0) {
            EXPECT_FALSE(fs::exists(userFolder / "vlt_place.macro")) << "nothing written for a refused value";
        }
    }
}

TEST_F(NativePlacement, RefusalsOutsideAssemblyModeAndForAMissingPart) {
    OpenDialog();
    nxopen::test::SetLogging(true);
    std::string errors;
    SetAssemblyMode(false);
    EXPECT_EQ(Place("/w/p/x.prt", errors), 1u);
    EXPECT_EQ(errors, "No placement possible outside of assembly mode.");
    SetAssemblyMode(true);
    EXPECT_EQ(Place("/nowhere/missing.prt", errors), 1u);
    EXPECT_EQ(errors.rfind("'/nowhere/missing.prt': ", 0), 0u) << errors;
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), (Lines{"NotifyPlacementFinished Success=0"}));
    EXPECT_EQ(CallsOf("LockPlaceManagerDialog").size(), CallsOf("UnlockPlaceManagerDialog").size());
    size_t cleanups = 0;
    for (const auto& call : nxopen::test::Log())
        if (call.name == "UF_PART_cleanup") ++cleanups;
    EXPECT_EQ(cleanups, 2u);
    EXPECT_TRUE(nxopen::test::MacroPlaybacks().empty());

    // A catalog part as the work context is refused before anything is locked.
    const size_t locks = CallsOf("LockPlaceManagerDialog").size();
    ugPartAttrC identity = ugPartAttrC::create();
    identity.setMIdent(mzComStringC("CAT-1"));
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::BasePart* work = parts->BaseWork();
    setTviaAttr(work->Tag(), identity);
    nxtest::NewPart("/w/p/x.prt");
    parts->SetWork(work);
    errors.clear();
    EXPECT_EQ(Place("/w/p/x.prt", errors), 1u);
    EXPECT_EQ(CallsOf("LockPlaceManagerDialog").size(), locks);
    EXPECT_EQ(CallsOf("NotifyPlacementFinished").size(), 1u);
    EXPECT_TRUE(nxopen::test::MacroPlaybacks().empty());
    EXPECT_FALSE(cadlink::macroPlacementOpen());
}

TEST_F(NativePlacement, TheDialogRouteReportsADialogThatCouldNotBeCreatedAsFinishedWithZero) {
    // The simple dialog wins over an existing template; no dialog file is configured.
    Configure("", "PL_UseSimplePlacementDialog = 1");
    OpenDialog();
    nxtest::NewPart("/w/p/x.prt");
    std::string errors;
    EXPECT_EQ(Place("/w/p/x.prt", errors), 0u) << errors;
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), (Lines{"NotifyPlacementFinished Success=0"}));
    EXPECT_TRUE(nxopen::test::MacroPlaybacks().empty());
    EXPECT_FALSE(cadlink::macroPlacementOpen());
}

TEST_F(NativePlacement, TheManualStrategyRepeatsOnlyWithTheSimpleDialogAndAWorkPart) {
    struct caseS {
        const char* option;
        bool workPart;
        int repeat;
    };
    for (const caseS& c :
         {caseS{"1", true, 1}, caseS{"2", true, 0}, caseS{"1", false, 0}, caseS{"0", true, 0}}) {
        SCOPED_TRACE(std::string(c.option) + (c.workPart ? " with work part" : " without"));
        Configure("", std::string("PL_UseSimplePlacementDialog = ") + c.option);
        if (mzComEngineStartCount() == 0) {
            ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        }
        nxopen::test::Reset();
        if (c.workPart) NXOpen::Session::GetSession()->Parts()->SetWork(nxtest::NewPart("/w/asm.prt"));
        PlacementStrategies::ManualPlaceStrategy manual;
        int repeat = -1;
        EXPECT_EQ(manual.GetCanExecuteRepeated(repeat), 0u);
        EXPECT_EQ(repeat, c.repeat);
    }
}

TEST(ManualPlacedPartName, TheRepresentationsPartInTheDocumentsFolderOutsideTeamcenter) {
    struct caseS {
        const char* file;
        const char* representation;
        bool teamcenter;
        const char* placed;
    };
    const caseS cases[] = {
        {"/w/p/doc.prt", "rep", false, "/w/p/rep.prt"},
        {"/w/p/doc.prt", "rep", true, "/w/p/doc.prt"},
        // The same name hands on the document's own file, never an earlier placement's.
        {"/w/p/doc.prt", "/w/p/doc.prt", false, "/w/p/doc.prt"},
        {"@DB/100/A", "@DB/100/A", true, "@DB/100/A"},
    };
    for (const caseS& c : cases)
        EXPECT_EQ(
            cadlink::manualPlacedPartName(mzComStringC(c.file), mzComStringC(c.representation), c.teamcenter)
                .toUtf8(),
            c.placed)
            << c.file << " " << c.representation;
}

TEST(MacroTemplate, PlaceholdersAreReplacedEverywhereCaseSensitivelyAndOnlyOnce) {
    const cadlink::macroValuesT values = {{"<<A>>", "1"}, {"<<B>>", "<<A>>"}};
    struct caseS {
        const char* text;
        const char* filled;
    };
    const caseS cases[] = {
        {"plain text", "plain text"}, {"<<A>><<A>>x<<A>>", "11x1"},
        {"<<a>> <<A>", "<<a>> <<A>"}, {"<<B>>", "<<A>>"}, // a value is not searched again
        {"<<<A>>>", "<1>"},           {"", ""},
    };
    for (const caseS& c : cases) {
        std::string out = "unchanged";
        EXPECT_TRUE(cadlink::fillMacroTemplate(c.text, values, out));
        EXPECT_EQ(out, c.filled) << c.text;
    }
    for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        std::string out = "unchanged", refused;
        EXPECT_FALSE(cadlink::fillMacroTemplate("x<<V>>", {{"<<V>>", bad}}, out, &refused));
        EXPECT_EQ(out, "unchanged");
        EXPECT_EQ(refused, "<<V>>");
        EXPECT_TRUE(cadlink::fillMacroTemplate("x<<W>>", {{"<<V>>", bad}}, out))
            << "an unused value is harmless";
    }
}

TEST(MacroTemplate, TheRevisionIndexSortsNumbersAsNumbersAndTextAsText) {
    struct caseS {
        std::vector<std::string> ids;
        const char* revision;
        const char* index;
    };
    const caseS cases[] = {
        {{"B", "A", "C"}, "B", "2"}, {{"10", "9", "1"}, "10", "3"}, {{"10", "9", "A"}, "10", "1"},
        {{"010", "9"}, "010", "2"},  {{"B", "A"}, "b", "1"},        {{}, "A", "1"},
        {{"A", "A", "B"}, "B", "3"},
    };
    for (const caseS& c : cases)
        EXPECT_EQ(cadlink::revisionIndex(c.ids, c.revision), c.index) << c.revision;
}

} // namespace
