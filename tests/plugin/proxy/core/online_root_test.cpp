// The online scripting root over a catalog setup and a session of the CAD host: its registration as
// "iface.rivu" with its managers and their teardown, the CAD state, the windows it hands out and
// the running CAD processes; and the NX window: NX's main window rectangle, bringing NX to the
// front, the displayed document and representation, activating and closing parts.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxNxObjects.h"
#include "plugin/proxy/core/prxOptionCallback.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/events/prxModelSavedEvent.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "plugin/proxy/online/prxSelectionManager.h"
#include "plugin/proxy/online/prxWindow.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::OnlineScriptingRoot;
using RIVU::Window;

std::string TestName() {
    return CurrentTestName("proxy_online_root_");
}
std::vector<std::string> Texts(const mzComVariantArrayC& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) {
        mzComStringC s;
        list.at(i).toString(s);
        out.push_back(s.toUtf8());
    }
    return out;
}
size_t Count(const Lines& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}
tag_t SessionTag() {
    return NXOpen::Session::GetSession()->Tag();
}

class OnlineRootTest : public CatalogPackageTest {
protected:
    ~OnlineRootTest() override {
        OnlineScriptingRoot::Teardown();
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxopen::test::Reset();
    }
    static void Place(NXOpen::Part* into, const std::string& file, const char* name) {
        NXOpen::PartLoadStatus* status = nullptr;
        into->ComponentAssembly()->AddComponent(file, "", name, {}, NXOpen::Matrix3x3(), -1, &status);
        if (status) status->Dispose();
    }
    // A saved part with a block, and a saved assembly holding it once; the assembly is displayed.
    std::pair<NXOpen::Part*, NXOpen::Part*> Assembly() {
        const std::string dir = nxtest::TempDir(TestName());
        NXOpen::Part* leaf = nxtest::NewPart(dir + "/leaf.prt");
        nxtest::Block(leaf, 0, 0, 0, 10, 10, 10);
        leaf->SaveAs(dir + "/leaf.prt")->Dispose();
        NXOpen::Part* top = nxtest::NewPart(dir + "/top.prt");
        Place(top, dir + "/leaf.prt", "L");
        top->SaveAs(dir + "/top.prt")->Dispose();
        Display(top);
        return {top, leaf};
    }
    static void Display(NXOpen::BasePart* part) {
        NXOpen::PartLoadStatus* status = nullptr;
        NXOpen::Session::GetSession()->Parts()->SetDisplay(part, false, false, &status);
        if (status) status->Dispose();
    }
};

TEST_F(OnlineRootTest, InitInstanceRegistersTheRootOnceWithItsManagersAndTeardownUndoesIt) {
    EXPECT_FALSE(OnlineScriptingRoot::Instance());
    OnlineScriptingRoot::Teardown(); // nothing to tear down
    EXPECT_FALSE(OnlineScriptingRoot::Instance());

    cachedProxyConstants() = {};
    const size_t from = JournalSize();
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    EXPECT_EQ(cachedProxyConstants().modelType_PART, 2) << "the root reads the catalog's constants";
    EXPECT_EQ(OnlineScriptingRoot::InitInstance().get(), root.get());
    EXPECT_EQ(OnlineScriptingRoot::Instance().get(), root.get());
    EXPECT_EQ(Journal(from, {"rot+"}), (Lines{"rot+ 0000:iface.rivu 0"}));
    EXPECT_EQ(Count(Messages(kTraceLevelInfo), "Begin Register Active Object"), 1u);
    EXPECT_EQ(Count(Messages(kTraceLevelInfo), "End Register Active Object"), 1u);
    EXPECT_EQ(getNXScriptingRoot().get(), static_cast<cadScriptingRootC*>(root.get()))
        << "the registered object is the native root";

    EXPECT_TRUE(RIVU::OnlineCommandManager::Instance());
    EXPECT_TRUE(RIVU::OptionManager::Instance());
    EXPECT_TRUE(RIVU::SelectionManager::Instance());
    EXPECT_TRUE(RIVU::EventManager::Instance());
    EXPECT_EQ(root->GetCommandManager().get(), RIVU::OnlineCommandManager::Instance().get());
    EXPECT_EQ(root->GetOptionManager().get(), RIVU::OptionManager::Instance().get());
    EXPECT_EQ(root->GetSelectionManager().get(), RIVU::SelectionManager::Instance().get());
    EXPECT_EQ(root->GetEventManager().get(), RIVU::EventManager::Instance().get());
    // The option manager exists before the event manager, which hands it to the catalog.
    const mzComVariantC options =
        root->GetEventManager()->getDispatch().invokeWith(mzComStringC("GetCadOptions"), {});
    ASSERT_TRUE(dispatchPtrFromVariant(options));
    EXPECT_EQ(dispatchPtrFromVariant(options).get(), root->GetOptionManager()->getDispatch().get());

    const size_t beforeTeardown = JournalSize();
    OnlineScriptingRoot::Teardown();
    EXPECT_FALSE(OnlineScriptingRoot::Instance());
    EXPECT_FALSE(getNXScriptingRoot()) << "the active object is revoked";
    EXPECT_FALSE(RIVU::OnlineCommandManager::Instance());
    EXPECT_FALSE(RIVU::OptionManager::Instance());
    EXPECT_FALSE(RIVU::SelectionManager::Instance());
    EXPECT_FALSE(RIVU::EventManager::Instance());
    EXPECT_EQ(Count(Messages(kTraceLevelInfo), "Begin Revoke Active Object"), 1u);
    EXPECT_EQ(Count(Messages(kTraceLevelInfo), "Revoke Active Object FAILED"), 0u);
    EXPECT_EQ(Journal(beforeTeardown, {"rot-"}).size(), 1u);

    // A root that the test still holds lives on, but the next InitInstance makes a new one.
    const ProxyPtrT<RIVU::ScriptingRoot> again = OnlineScriptingRoot::InitInstance();
    EXPECT_NE(again.get(), root.get());
}

// Of the four managers only the event manager tells the framework of its end (it hands back the
// option manager); a probe in its framework object records which managers the root still answers
// at that moment. A manager torn down before it would be made again there and outlive Teardown.
TEST_F(OnlineRootTest, TeardownEndsTheEventManagerFirstWhileTheOtherManagersStillServe) {
    mzComVariantC installed;
    ASSERT_NE(evalVBSExpression(mzComStringC(R"lua((function()
        local names = {"GetCountEvents", "GetEventNames", "GetEvent", "RegisterEvent", "UnregisterEvent",
                       "DisableEvent", "EnableEvent", "DisableAllEvents", "EnableAllEvents",
                       "RegisterCadOptions", "GetCadOptions"}
        local function present(x) return x ~= nil and x ~= Null end
        local builder = Dispatch{Create = function(self)
            local inner = CreateObject("iface.cadeventmanagerbase")
            local outer = {}
            for _, name in ipairs(names) do
                outer[name] = function(self, ...) return inner[name](inner, ...) end
            end
            outer.UnregisterCadOptions = function(self)
                local root = GetObject("iface.rivu")
                print("event manager ends: selection " .. tostring(present(root:GetSelectionManager())) ..
                      ", options " .. tostring(present(root:GetOptionManager())) ..
                      ", commands " .. tostring(present(root:GetCommandManager())))
                return inner:UnregisterCadOptions()
            end
            return Dispatch(outer)
        end}
        return CreateObject("iface.cadobjectfactory"):RegisterBuilder("iface.cadeventmanagerbase", builder)
    end)())lua"),
                                installed),
              0);
    {
        const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
        ASSERT_TRUE(root);
    }
    const size_t from = JournalSize();
    OnlineScriptingRoot::Teardown();
    EXPECT_EQ(Journal(from, {"script print "}),
              Lines{"script print event manager ends: selection true, options true, commands true"});
    EXPECT_FALSE(RIVU::OnlineCommandManager::Instance()) << "no manager is made again during teardown";
    EXPECT_FALSE(RIVU::OptionManager::Instance());
    EXPECT_FALSE(RIVU::SelectionManager::Instance());
    EXPECT_FALSE(RIVU::EventManager::Instance());
    mzComVariantC removed;
    evalVBSExpression(
        mzComStringC(
            "CreateObject(\"iface.cadobjectfactory\"):UnregisterBuilder(\"iface.cadeventmanagerbase\")"),
        removed);
}

TEST_F(OnlineRootTest, TheStateIsTwoAndEveryWindowStandsForTheSession) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetCadState(), 2);
    nxtest::NewPart(nxtest::TempDir(TestName()) + "/a.prt");
    EXPECT_EQ(root->GetCadState(), 2);

    const ProxyPtrT<cadWindowC> active = root->GetActiveWindow();
    ASSERT_TRUE(active);
    EXPECT_TRUE(active->IsValid());
    EXPECT_EQ(active->GetWindowType(), 1) << "kept: the session's window reports a document window";
    const auto* native = dynamic_cast<Window*>(active.get());
    ASSERT_TRUE(native);
    EXPECT_EQ(native->getTag(), SessionTag());

    const mzComVariantArrayC windows = root->GetWindows();
    ASSERT_EQ(windows.count(), 1);
    const ProxyPtrT<cadWindowC> listed = variantToProxy<cadWindowC>(windows.at(0));
    ASSERT_TRUE(listed);
    EXPECT_EQ(dynamic_cast<Window*>(listed.get())->getTag(), SessionTag());

    EXPECT_EQ(ErrorOf([&] { root->GetDocumentByWindow(active); }), "-1 -1 Proxies Not supported in NX.");
}

TEST_F(OnlineRootTest, TheWindowOfADocumentIsItsPartsAndNoneForAComponent) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    const auto [top, leaf] = Assembly();
    NXOpen::Assemblies::Component* component =
        top->ComponentAssembly()->RootComponent()->GetChildren().front();

    const ProxyPtrT<cadWindowC> ofPart =
        root->GetWindowByDocument(ProxyPtrT<cadDocumentC>(new RIVU::Document(leaf->Tag())));
    ASSERT_TRUE(ofPart);
    EXPECT_EQ(dynamic_cast<Window*>(ofPart.get())->getTag(), leaf->Tag());
    EXPECT_FALSE(root->GetWindowByDocument(ProxyPtrT<cadDocumentC>(new RIVU::Document(component->Tag()))));

    struct Case {
        ProxyPtrT<cadDocumentC> document;
        const char* error;
    } cases[] = {
        {ProxyPtrT<cadDocumentC>(),
         "-1 -1 Proxies Retrieval of window FAILED. Cannot handle NULL reference."},
        {dispatchToProxy<cadDocumentC>(mzIDispatchC::create("iface.caddocument")),
         "-1 -1 Proxies Retrieval of window FAILED. Given document proxy doesn't match the CAD-system."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { root->GetWindowByDocument(c.document); }), c.error);
}

TEST_F(OnlineRootTest, TheRunningProcessesFollowTheExecutablesName) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    struct Case {
        const char* program;
        std::vector<std::string> processes;
    } cases[] = {
        {"/opt/nx/UGRAF.EXE", {"ugraf.exe"}},
        {"/opt/nx/ugraf.exe", {"ugraf.exe"}},
        {"/opt/viewer/Tessvard_V187.exe", {"Tessvard_V187.exe"}},
        {"/usr/bin/foo.exe", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        platform::testing::SetProgramFileName(c.program);
        EXPECT_EQ(Texts(root->GetRunningProcesses()), c.processes);
    }
    platform::testing::SetProgramFileName("");
}

TEST_F(OnlineRootTest, ThePlacementManagerRunsTheCatalogsDialogCommandsThroughTheRootsManager) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    const ProxyPtrT<cadScriptingRootC> asRoot(root.get());
    // The catalog's dialog registers its commands with the catalog's command manager.
    auto Command = [&](const char* name) {
        const mzIDispatchC base = buildScriptBase("iface.cadcommandbase");
        EXPECT_TRUE(base);
        const ProxyPtrT<cadCommandC> command = dispatchToProxy<cadCommandC>(base);
        command->SetName(mzComStringC(name));
        EXPECT_EQ(root->GetCommandManager()->RegisterCommand(asRoot, command), 1);
        return command;
    };
    const ProxyPtrT<cadCommandC> configure = Command("ConfigurePlaceManagerDialog");

    const ProxyPtrT<TviaCadXchg::cadPlacementManager2C> placement(new TviaCadXchg::cadPlacementManager2C);
    EXPECT_EQ(placement->InternalInitialize(asRoot, 1, 0), 0u) << "the dialog's command ran";
    mzComVariantArrayC recorded;
    ASSERT_EQ(configure->getDispatch().invokeWith(mzComStringC("Calls"), {}).toVariantArray(recorded),
              mzStatusOk);
    std::vector<std::string> calls = Texts(recorded);
    // Naming and registering it came first.
    ASSERT_GE(calls.size(), 2u);
    calls.erase(calls.begin(), calls.begin() + 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetParameter", "SetParameter", "SetParameter", "SetParameter",
                                               "ClearResults", "Execute", "ClearParameters"}));
    EXPECT_FALSE(placement->isPlaceManagerOpen()) << "the catalog has no GetPlaceManagerState here";
}

// The NX window over the host's main window, a window of the window system.
class WindowTest : public OnlineRootTest {
protected:
    WindowTest() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "NxMainWindow";
        RegisterClassA(&wc);
        main_ = CreateWindowExA(0, "NxMainWindow", "NX", WS_POPUP | WS_VISIBLE, 10, 20, 100, 200, nullptr,
                                nullptr, nullptr, nullptr);
        nxopen::test::UserInterface().defaultParent = main_;
    }
    ~WindowTest() override {
        DestroyWindow(main_);
        UnregisterClassA("NxMainWindow", nullptr);
    }
    HWND main_ = nullptr;
};

TEST_F(WindowTest, EveryWindowReportsTheMainWindowsRectangleAndRaisesIt) {
    NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/a.prt");
    const ProxyPtrT<Window> session(new Window(SessionTag())), ofPart(new Window(part->Tag()));
    for (const ProxyPtrT<Window>& window : {session, ofPart}) {
        EXPECT_EQ(window->GetX(), 10);
        EXPECT_EQ(window->GetY(), 20);
        EXPECT_EQ(window->GetWidth(), 100);
        EXPECT_EQ(window->GetHeight(), 200);
        EXPECT_EQ(window->GetWindowType(), 1);
    }
    MoveWindow(main_, 5, 6, 300, 400, FALSE);
    EXPECT_EQ(session->GetX(), 5);
    EXPECT_EQ(session->GetY(), 6);
    EXPECT_EQ(session->GetWidth(), 300);
    EXPECT_EQ(session->GetHeight(), 400);

    HWND other = CreateWindowExA(0, "NxMainWindow", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    EXPECT_EQ(session->Raise(), 1);
    EXPECT_EQ(GetForegroundWindow(), main_);
    DestroyWindow(other);

    nxopen::test::UserInterface().defaultParent = nullptr;
    EXPECT_EQ(session->Raise(), 0) << "no main window, nothing raised";
    EXPECT_EQ(session->GetWidth(), 0);
}

TEST_F(WindowTest, TheDocumentAndRepresentationAreTheDisplayedPartsWhateverTheWindow) {
    const ProxyPtrT<Window> session(new Window(SessionTag())), none(new Window(0));
    EXPECT_FALSE(session->GetDocument()) << "nothing displayed";
    EXPECT_FALSE(session->GetActiveRepresentation());
    EXPECT_FALSE(none->IsValid());
    EXPECT_TRUE(session->IsValid());

    const auto [top, leaf] = Assembly();
    const ProxyPtrT<Window> ofLeaf(new Window(leaf->Tag()));
    for (const ProxyPtrT<Window>& window : {session, ofLeaf}) {
        const ProxyPtrT<cadDocumentC> document = window->GetDocument();
        ASSERT_TRUE(document);
        EXPECT_EQ(dynamic_cast<RIVU::Document*>(document.get())->getTag(),
                  top->ComponentAssembly()->RootComponent()->Tag())
            << "an assembly's document is its root component";
        const ProxyPtrT<cadModelRepresentationC> representation = window->GetActiveRepresentation();
        ASSERT_TRUE(representation);
        EXPECT_EQ(representation->GetName().toUtf8(), "top");
    }
    Display(leaf);
    EXPECT_EQ(dynamic_cast<RIVU::Document*>(ofLeaf->GetDocument().get())->getTag(), leaf->Tag())
        << "a part without components is its own document";
    EXPECT_EQ(ErrorOf([&] { ofLeaf->SetActiveRepresentation(ProxyPtrT<cadModelRepresentationC>()); }),
              "-1 -1 Proxies Not Implemented");
}

TEST_F(WindowTest, ActivatingDisplaysTheWindowsPartAndAWindowOfNoPartFails) {
    const auto [top, leaf] = Assembly();
    const ProxyPtrT<Window> ofLeaf(new Window(leaf->Tag()));
    EXPECT_EQ(ofLeaf->Activate(), 1);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->Display(), leaf);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->Work(), leaf);

    const tag_t component = top->ComponentAssembly()->RootComponent()->GetChildren().front()->Tag();
    for (tag_t tag : {tag_t{0}, SessionTag(), component}) {
        SCOPED_TRACE(tag);
        const ProxyPtrT<Window> window(new Window(tag));
        EXPECT_EQ(ErrorOf([&] { window->Activate(); }),
                  "-1 -1 Proxies Activation of window FAILED. No parts available in the current session");
    }
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->Display(), leaf) << "the display stays";
}

TEST_F(WindowTest, CloseClosesTheDisplayedTreeButNeverUnsavedWork) {
    const ProxyPtrT<Window> window(new Window(SessionTag()));
    EXPECT_EQ(window->Close(), 1) << "nothing displayed, nothing closed";

    const auto [top, leaf] = Assembly();
    const tag_t topTag = top->Tag(), leafTag = leaf->Tag();
    nxtest::Block(leaf, 20, 0, 0, 5, 5, 5);
    EXPECT_EQ(ErrorOf([&] { window->Close(); }), "-1 -1 Proxies Closing of window FAILED. The part '" +
                                                     nxtest::TempDir(TestName()) +
                                                     "/leaf.prt' has unsaved changes.");
    EXPECT_TRUE(RIVU::resolveTag(topTag));
    EXPECT_TRUE(RIVU::resolveTag(leafTag)) << "the modified part stays";

    leaf->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(window->Close(), 1);
    EXPECT_FALSE(RIVU::resolveTag(topTag));
    EXPECT_FALSE(RIVU::resolveTag(leafTag)) << "the whole tree is closed";
}

TEST_F(WindowTest, ScriptsReachTheWindowByName) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    const mzIDispatchC window =
        dispatchPtrFromVariant(root->getDispatch().invokeWith(mzComStringC("GetActiveWindow"), {}));
    ASSERT_TRUE(window);
    EXPECT_EQ(window.invokeWith(mzComStringC("GetWidth"), {}).asString().toUtf8(), "100");
    EXPECT_EQ(window.invokeWith(mzComStringC("GetWindowType"), {}).asString().toUtf8(), "1");
    EXPECT_EQ(root->getDispatch().invokeWith(mzComStringC("GetCadState"), {}).asString().toUtf8(), "2");
}

TEST_F(WindowTest, TerminateAsksNxsMainWindowToClose) {
    const ProxyPtrT<RIVU::ScriptingRoot> root = OnlineScriptingRoot::InitInstance();
    ASSERT_TRUE(root);
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, main_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(root->Terminate(), 1);
    ASSERT_TRUE(PeekMessageA(&message, main_, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "posted, NX closes later";
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
}

} // namespace
} // namespace wq5test
