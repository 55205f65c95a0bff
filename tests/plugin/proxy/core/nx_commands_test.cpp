// The NX commands of the managers: LoadTRV3 (lock, quiet ModelSaved, the kinds of model file, the
// display put back in assembly mode, the failure forms), GetCadEnvironment, DisplayDocument with
// family instances, ReplaceComponents with its builder and the constraint solve, and the commands
// each manager registers.
#include "platform/catalog/api/application.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/menubar.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/core/commands/prxDisplayDocumentCommand.h"
#include "plugin/proxy/core/commands/prxLoadTRV3Command.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/commands/prxReplaceComponentCommand.h"
#include "plugin/proxy/online/prxSelection.h"
#include "tests/platform/nxopen/pdm/server_process.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A scripting root of the catalog: its event manager with the one event "ModelSaved", its command
// manager answering "AddExportHistoryEntry" and an active document that the test sets. What the native side
// asked of them goes into one log.
constexpr char kRoot[] = R"(
local state = {enabled = true, log = {}, active = nil}
local function log(s) state.log[#state.log + 1] = s end
local event = Dispatch{GetObjectType = function(self) return 'cadEventC' end,
  IsEnabled = function(self) return state.enabled end}
local events = Dispatch{GetObjectType = function(self) return 'cadEventManagerC' end,
  GetEvent = function(self, name)
    if state.failEvent then error(Exception{Number = 9, Source = 'Events', Description = 'no event'}) end
    return event end,
  DisableEvent = function(self, name) log('Disable ' .. name) state.enabled = false return 1 end,
  EnableEvent = function(self, name) log('Enable ' .. name) state.enabled = true return 1 end}
local history = Dispatch{GetObjectType = function(self) return 'cadCommandC' end,
  GetName = function(self) return 'AddExportHistoryEntry' end,
  ClearResults = function(self) return 1 end, ClearParameters = function(self) return 1 end,
  NotifyObserver = function(self, what, dictionary) return 1 end,
  SetParameter = function(self, name, value)
    if name ~= 'MetaDocument' then log(name .. '=' .. tostring(value)) end return 1 end,
  Execute = function(self) log('History while enabled=' .. tostring(state.enabled)) return 1 end}
local commands = Dispatch{GetObjectType = function(self) return 'cadCommandManagerC' end,
  GetCommand = function(self, root, name) if name == 'AddExportHistoryEntry' then return history end end}
return Dispatch{GetObjectType = function(self) return 'cadScriptingRootC' end,
  GetEventManager = function(self) return events end,
  GetCommandManager = function(self) return commands end,
  CreateRepresentationName = function(self, model, level, view) return model end,
  HasActiveDocument = function(self) return state.active ~= nil end,
  GetActiveDocument = function(self) return state.active end,
  SetActive = function(self, document) state.active = document return 1 end,
  SetEnabled = function(self, enabled) state.enabled = enabled return 1 end,
  FailEvent = function(self) state.failEvent = true return 1 end,
  Log = function(self) local text = table.concat(state.log, ',') state.log = {} return text end})";

// A catalog document whose root definition has the model type and whose default representation
// has the "MIdent" attributes of the values (none: no attribute).
constexpr char kScriptDocument[] = R"(
local modelType, count, value = ...
local function Attribute() return Dispatch{GetObjectType = function(self) return 'cadAttributeC' end,
  GetValue = function(self) return value end} end
local list = {}
for i = 1, count do list[i] = Attribute() end
local representation = Dispatch{GetObjectType = function(self) return 'cadModelRepresentationC' end,
  GetAttributesFilteredByName = function(self, name) if name == 'MIdent' then return Array(list) end
    return Array({}) end}
local definition = Dispatch{GetObjectType = function(self) return 'cadModelDefinitionC' end,
  GetModelType = function(self) return modelType end,
  GetDefaultRepresentation = function(self) return representation end}
return Dispatch{GetObjectType = function(self) return 'cadDocumentC' end,
  GetRootModelDefinition = function(self) return definition end})";

// The status of toString is dropped, so a value that does not convert shows up as whatever text is
// left rather than as an error. Tests that must know whether a result was set at all ask HasResult
// instead.
std::string Text(const mzComVariantC& value) {
    mzComStringC text;
    value.toString(text);
    return text.toUtf8();
}
// Turns an array result into lines in array order. A value that is no array gives the single line
// "not a list", so a comparison fails readably and is not mistaken for an empty list.
Lines Texts(const mzComVariantC& value) {
    Lines out;
    mzComVariantArrayC list;
    if (value.toVariantArray(list) != mzStatusOk) return {"not a list"};
    for (int32_t i = 0; i < list.count(); ++i)
        out.push_back(Text(list.at(i)));
    return out;
}
// What Execute gave: "answer N", the script error as ErrorText gives it, or a script exception that
// passed unchanged ("script number category text").
std::string Outcome(cadCommandC& command) { // NOLINT
    // An NXOpen::NXException matches neither handler below and leaves this function. NxOutcome
    // wraps this one for the commands that let NX's own exceptions out.
    try {
        return "answer " + std::to_string(command.Execute());
    } catch (const proxyExecuteComExceptionC& e) {
        // Two numbers, the source and the message, for example "-1 -1 Proxies Couldn't retrieve
        // filename of model.". There is no word in front, which keeps this form apart from
        // "answer" and "script".
        return ErrorText(e);
    } catch (const mzComPtrT<mzIException>& e) {
        // The parts come from the script side: the Lua exception with Number 9, Source 'Events'
        // and Description 'no event' becomes "script 9 Events no event".
        mzComStringC category, text;
        int32_t number = 0;
        e->getCategory(category);
        e->getMessage(text);
        e->getCode(number);
        return "script " + std::to_string(number) + " " + category.toUtf8() + " " + text.toUtf8();
    }
}
// Asks the session at each use instead of keeping the collection, so no helper or test holds on to
// a pointer taken before an nxopen::test::Reset.
NXOpen::PartCollection* Parts() {
    return NXOpen::Session::GetSession()->Parts();
}
// The button's value runs the other way round: toggle 0 stands for assembly mode on and 1 for off.
// The button is used without a null check, so the test menu bar must know UG_APP_ASSEMBLIES.
void SetAssemblyMode(bool on) {
    nxopen::ui::FindButton("UG_APP_ASSEMBLIES")->toggle = on ? 0 : 1;
}

// Gives each test a folder of its own, a scripted catalog root that the native commands can find
// as a running object, and the meta-object classes of the model files. A test then writes a model
// file or sets up parts, runs a command, and reads two logs: RootLog for what the catalog was
// asked and NxCalls for what NX was asked.
class NxCommands : public CatalogPackageTest {
protected:
    // The module has to be in place before a command reads its first model file, so the copy comes
    // first. It overwrites the file the package brought under the same name.
    NxCommands() : dir(nxtest::TempDir(CurrentTestName("nx-commands-"))) {
        // Model files are trees of the meta-object core.
        fs::copy_file(WQ5_TEST_METATREE_MODULE,
                      core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll",
                      fs::copy_options::overwrite_existing);
        // The script returns its root table as a dispatch object. The same object is kept in root
        // for the test's own calls (Log, SetEnabled, SetActive, FailEvent) and registered for the
        // native side, so both work on one Lua state.
        const mzComVariantC made = lua.run(kRoot, {});
        mzComPtrT<mzIDispatch> object;
        made.getDispatch(object);
        root = mzIDispatchC(object);
        // Also covers the two unchecked calls above: when the script fails to give a dispatch
        // object, root is empty and this is where it shows.
        EXPECT_TRUE(root);
        // The registration is how the commands come to the scripted event and command managers.
        // The cookie is needed again in the destructor to take the object back out.
        EXPECT_EQ(registerRunningObject(object.get(), "iface.rivu", 0, cookie), mzStatusOk);
        // Tests start outside assembly mode. Those that need it switch it on themselves, and in
        // loops they do so after the Reset of the pass.
        SetAssemblyMode(false);
        // These are the document kinds that the model files of the tests begin with. A test that
        // uses a further class adds it itself, as the mesh test does with MESHPART.
        for (const char* kind : {"PART", "FIGURE", "CHECKINOUT", "PDOC"})
            core.control()->addMetaObjectClass(kind);
        // Builds take their creation options from the documents alone.
        WriteSetupFile("cadlink.cfg",
                       "[INTERFACE]\nAllowDocumentScripts = 0\n\n[CreationOptions]\nConfigured = 1\n");
    }
    ~NxCommands() override {
        // Takes the root back out so that the next test in the process does not meet this test's
        // Lua state. A cookie of 0 means that nothing was registered.
        if (cookie) revokeRunningObject(cookie);
    }
    // Replaces a file of the same name, so loops can reuse one leaf name. The stream is a
    // temporary that closes at the end of its statement, which means the content is on disk before
    // the path is returned. Binary mode writes the text as it is, without changing line ends.
    std::string Write(const std::string& leaf, const std::string& text) const {
        const std::string path = (fs::path(dir) / leaf).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Reading empties the log: the script joins the entries with commas and starts a new list.
    // Tests therefore also call this without using the answer, to drop what their set-up caused.
    std::string RootLog() { return Text(Call(root, "Log")); }
    // The NX calls of the names, in order, since the log was cleared.
    static Lines NxCalls(const std::set<std::string>& names) {
        // Calls with other names are skipped, so a comparison proves the order and number of the
        // named calls and says nothing of what ran between them. Unlike RootLog this leaves the
        // log as it is, and one run can be asked about several sets of names.
        Lines out;
        for (const auto& call : nxopen::test::Log())
            if (names.count(call.name)) out.push_back(call.name);
        return out;
    }

    // Holds the model files and also serves as the pool path in them, so built parts land beside
    // their sources.
    std::string dir;
    // Declared before root, so it is destroyed after it: the script object is let go while the Lua
    // side still exists.
    LuaScripts lua;
    mzIDispatchC root;
    // Stays 0 until the root is registered, and the destructor goes by that.
    uint32_t cookie = 0;
};

// A block part document that builds into <pool>/<name>.prt.
std::string BlockDocument(const std::string& name, const std::string& pool) {
    // A closed loop 10 wide and 20 high: each line starts where the one before ends, and the last
    // returns to 0 0.
    const std::string rectangle = "LOOP{LINE{POINT{0 0} POINT{10 0}} LINE{POINT{10 0} POINT{10 20}} "
                                  "LINE{POINT{10 20} POINT{0 20}} LINE{POINT{0 20} POINT{0 0}}}";
    // The name and the pool go between quotes as they are, so neither may contain a quote. For
    // "p1" the text carries MIDENT "p1-ident" and FILENAME "p1.prt", and the tests look for the
    // part under exactly that file name in the pool. The BASE refers to the sketch by its name S1,
    // so both places must change together. MAT is the 4 by 4 identity.
    return "PART{NAME{\"" + name + "\"} MIDENT{\"" + name +
           "-ident\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{" + "CREAOPTSET{KEY{\"FILENAME\"} VAL{\"" +
           name + ".prt\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" + pool +
           "\"}}}} ITEMS{SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
           "1.0} " +
           rectangle + "} BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}}}";
}

// Being a set, it only selects what NxCalls reports; the order checked by the test comes from the
// log.
const std::set<std::string> kRestoreCalls = {"UF_UI_lock_ug_access", "PartCollection::SetDisplay",
                                             "BasePart::Undisplay", "PartCollection::SetWorkComponent",
                                             "UF_UI_unlock_ug_access"};

// Runs once with ModelSaved on and once with it off, since the command must leave the event as it
// found it. Both passes log the switching off, but only the pass that began with it on may log
// "Enable ModelSaved" at the end.
TEST_F(NxCommands, ABuildInAssemblyModePutsBackTheAssemblyAndTheWorkComponentAndKeepsModelSavedQuiet) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        nxopen::test::Reset();
        fs::remove(fs::path(dir) / "p1.prt"); // built anew each time
        // Set after the Reset, because the mode is part of what this pass needs and must not
        // depend on the pass before.
        SetAssemblyMode(true);
        NXOpen::Part* member = nxtest::NewPart((fs::path(dir) / "member.prt").string());
        NXOpen::Part* assembly = nxtest::NewPart((fs::path(dir) / "assembly.prt").string());
        NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
            member, "Entire Part", "W", {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, nullptr);
        // The assembly has to be on display before one of its components can become the work
        // component, hence this order.
        Parts()->SetDisplay(assembly, false, false, nullptr);
        Parts()->SetWorkComponent(component, NXOpen::PartCollection::RefsetOptionCurrent,
                                  NXOpen::PartCollection::WorkComponentOptionVisible, nullptr);
        // Without a work component at the start, the later check that it came back would prove
        // nothing, so the test stops here.
        ASSERT_EQ(Parts()->WorkComponent(), component);
        Call(root, "SetEnabled", Args(mzComVariantC(enabled)));
        const std::string file = Write("p1.trv3", BlockDocument("p1", dir));
        // Logging starts and both logs are emptied only now. The set-up has called SetDisplay and
        // SetWorkComponent itself, and those calls would otherwise be counted as the command's.
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        RootLog();

        const ProxyPtrT<cadCommandC> command(new RIVU::LoadTRV3Command);
        command->SetParameter(mzComStringC("FileName"), mzComVariantC(mzComStringC::fromUtf8(file.c_str())));
        EXPECT_EQ(Outcome(*command.get()), "answer 1");
        EXPECT_EQ(Text(command->GetResult(mzComStringC("CadDocumentFileName"))),
                  (fs::path(dir) / "p1.prt").string());
        EXPECT_EQ(Text(command->GetResult(mzComStringC("CadModelRepresentationName"))), "p1");
        // The names above are plain text; this checks that the result also holds a usable model
        // representation object.
        EXPECT_TRUE(variantToProxy<cadModelRepresentationC>(
            command->GetResult(mzComStringC("CadModelRepresentation"))));
        // Compares pointers, so the very same part and component must be back, not merely ones of
        // the same name.
        EXPECT_EQ(Parts()->Display(), assembly);
        EXPECT_EQ(Parts()->WorkComponent(), component);
        // The build shows its part, then the assembly comes back.
        EXPECT_EQ(
            NxCalls(kRestoreCalls),
            (Lines{"UF_UI_lock_ug_access", "PartCollection::SetDisplay", "PartCollection::SetDisplay",
                   "BasePart::Undisplay", "PartCollection::SetWorkComponent", "UF_UI_unlock_ug_access"}));
        // The scripted history command logs the name parameters when they are set and the state of
        // the event when it is executed. "enabled=false" therefore proves that the history entry
        // was written inside the quiet period, before the event came back on.
        EXPECT_EQ(RootLog(),
                  std::string("Disable ModelSaved,Name=p1,DisplayName=p1,History while enabled=false") +
                      (enabled ? ",Enable ModelSaved" : ""));
        EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    }
}

TEST_F(NxCommands, OutsideAssemblyModeTheBuiltPartStaysShownAndDraftingEndsInModelling) {
    NXOpen::Part* shown = nxtest::NewPart((fs::path(dir) / "shown.prt").string());
    Parts()->SetDisplay(shown, false, false, nullptr);
    NXOpen::Session::GetSession()->ApplicationSwitchImmediate("UG_APP_DRAFTING");
    const std::string file = Write("p2.trv3", BlockDocument("p2", dir));
    const ProxyPtrT<cadCommandC> command(new RIVU::LoadTRV3Command);
    command->SetParameter(mzComStringC("FileName"), mzComVariantC(mzComStringC::fromUtf8(file.c_str())));
    EXPECT_EQ(Outcome(*command.get()), "answer 1");
    // A missing display part must stop the test here, as the next line goes through the pointer.
    ASSERT_TRUE(Parts()->Display());
    EXPECT_EQ(std::string(Parts()->Display()->FullPath().GetUTF8Text()), (fs::path(dir) / "p2.prt").string());
    EXPECT_EQ(std::string(NXOpen::Session::GetSession()->ApplicationName().GetUTF8Text()), "UG_APP_MODELING");
}

// The "MetaDocument" result takes the tree the command read: the command's next run and its end
// leave the tree to the result (the command base keeps the results until the catalog lets them go).
TEST_F(NxCommands, TheMetaDocumentResultKeepsItsTreeAfterTheCommandsNextRunAndEnd) {
    // Both results come from one command object that is destroyed before they are read. This
    // covers the two moments at which a tree could be freed too early: when the second run
    // replaces the first result, and when the command itself goes.
    const std::string file = Write("p4.trv3", BlockDocument("p4", dir));
    mzComVariantC first, second;
    {
        const ProxyPtrT<cadCommandC> command(new RIVU::LoadTRV3Command);
        for (mzComVariantC* result : {&first, &second}) {
            // Removes the part of the run before, so that the second run builds as the first did
            // and does not meet an existing p4.prt.
            fs::remove(fs::path(dir) / "p4.prt");
            command->SetParameter(mzComStringC("FileName"),
                                  mzComVariantC(mzComStringC::fromUtf8(file.c_str())));
            EXPECT_EQ(Outcome(*command.get()), "answer 1");
            *result = command->GetResult(mzComStringC("MetaDocument"));
        }
    }
    // Both variants still hold their trees while the nodes are collected, so two different trees
    // cannot share an address and a set of size 2 is real proof.
    std::set<metaTreeNodeS*> nodes;
    for (const mzComVariantC* result : {&first, &second}) {
        mzComPtrT<mzIUnknown> object;
        ASSERT_EQ(result->getObject(object), mzStatusOk);
        // The variant holds a plain object, and the tree node is reached through its prxMetaBaseI
        // interface. A result without that interface stops the test before the null pointer is
        // used.
        const auto meta = mzComPtrT<prxMetaBaseI>::queryFrom(object.get());
        ASSERT_TRUE(meta);
        metaTreeNodeS* node = nullptr;
        meta->getNode(&node, 0);
        const metaObjectC document(node, 0);
        EXPECT_TRUE(document.isNamed("PART"));
        // Reading the name goes into the tree's content, so it shows that the data outlived the
        // command and not merely the pointer.
        EXPECT_EQ(getNameLimited(document, -1).toUtf8(), "p4");
        nodes.insert(node);
    }
    EXPECT_EQ(nodes.size(), 2u) << "every run reads a tree of its own";
}

// A face's mesh belongs to the script object it comes in and goes with its last reference.
TEST_F(NxCommands, AFacesMeshGoesWithItsScriptObject) {
    core.control()->addMetaObjectClass("MESHPART");
    NXOpen::Part* part = nxtest::NewPart((fs::path(dir) / "mesh.prt").string());
    nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    uf_list_p_t list = nullptr;
    // UF hands the caller a list that the caller must free. The face tag is copied out of it
    // first, since the list is gone after UF_MODL_delete_list.
    UF_MODL_ask_body_faces(nxtest::FirstBody(part)->Tag(), &list);
    tag_t face = 0;
    UF_MODL_ask_list_item(list, 0, &face);
    UF_MODL_delete_list(&list);
    metaTreeApi* store = getMetaTreeApi();
    ASSERT_TRUE(store);
    int64_t before = 0, held = 0, after = 0;
    // Counted before the face proxy exists, so that nodes made for the proxy or its mesh fall
    // between this count and the next.
    store->liveNodeCount(&before);
    {
        // The cast gives null for an item that is no face, and the assertion below then ends the
        // test before GetMesh is called.
        const auto proxy = ProxyPtrT<cadFaceC>(
            dynamic_cast<cadFaceC*>(RIVU::NXGeometryItemC::createGeometryItem(face).get()));
        ASSERT_TRUE(proxy);
        // The variant, the object and the interface pointer all live in this inner scope. Leaving
        // it drops the test's last references, and the count after it depends on that.
        const mzComVariantC mesh = proxy->GetMesh();
        mzComPtrT<mzIUnknown> object;
        ASSERT_EQ(mesh.getObject(object), mzStatusOk);
        const auto meta = mzComPtrT<prxMetaBaseI>::queryFrom(object.get());
        ASSERT_TRUE(meta);
        metaTreeNodeS* node = nullptr;
        meta->getNode(&node, 0);
        EXPECT_EQ(mMeshPartC(node, 0).getPatches().elementCount(), 2);
        // Taken while the mesh is still referenced, as the counterpart to the count after the
        // scope.
        store->liveNodeCount(&held);
    }
    store->liveNodeCount(&after);
    // Guards the check that follows: if the mesh had made no nodes in the counted store, "after
    // equals before" would hold without saying anything about the release.
    EXPECT_GT(held, before);
    EXPECT_EQ(after, before);
    // The faceted part stays in the session: the process must still end without a leak report.
}

TEST_F(NxCommands, ARefusedLockFailsBeforeAnythingIsLockedOrQuietened) {
    // Refuses the lock that LoadTRV3 takes itself. The check-in test below refuses a later one.
    nxopen::test::UserInterface().refuseLock = true;
    nxopen::test::SetLogging(true);
    RootLog();
    const ProxyPtrT<RIVU::LoadTRV3Command> command(new RIVU::LoadTRV3Command);
    command->SetParameter(mzComStringC("FileName"),
                          mzComVariantC(Write("x.trv3", BlockDocument("x", dir)).c_str()));
    // The expected text is built from the same resource as the command's, with "NX" put in for its
    // argument, so the test holds whatever language the resources are in.
    EXPECT_EQ(ErrorOf([&] { command->Execute(); }),
              "1 1 NX " + RIVU::resourceText("Msg_3dExport_004").arg(mzComStringC("NX")).toUtf8());
    // No "Disable ModelSaved" here shows the order of the steps: the lock comes first, and
    // ModelSaved is touched only when it was granted.
    EXPECT_EQ(RootLog(), "");
    // A lock that was not granted must not be given back either.
    EXPECT_EQ(NxCalls({"UF_UI_unlock_ug_access"}), Lines{});
    // Besides the script error, the user gets the refusal as a message in NX's status line.
    EXPECT_EQ(nxopen::test::Status(), "NX kann nicht gesperrt werden");
}

// The command with its script base open to the test.
class ObservedLoad : public RIVU::LoadTRV3Command {
public:
    const mzIDispatchC& base() const { return commandBase(); }
};

// With assembly mode on and a part shown, the command has something to put back after the build.
// That is where the failure is placed, so the test covers the clean-up at a late point, when the
// part is already built.
TEST_F(NxCommands, AnNxExceptionUnlocksAndReachesTheObserversWithNxsCode) {
    SetAssemblyMode(true);
    NXOpen::Part* shown = nxtest::NewPart((fs::path(dir) / "shown.prt").string());
    Parts()->SetDisplay(shown, false, false, nullptr);
    // Lets the first Undisplay throw an NX exception with code 1234 and message "bad". The call
    // belongs to the restoring of the display, which comes after the build and the history entry.
    nxopen::test::FailCall("BasePart::Undisplay", 1234, 1, 1, true, "bad");
    const ProxyPtrT<ObservedLoad> command(new ObservedLoad);
    command->SetParameter(mzComStringC("FileName"),
                          mzComVariantC(Write("y.trv3", BlockDocument("y", dir)).c_str()));
    RootLog();
    // The script gets the converted error with the numbers 1 1 and the source NXOpen. NX's own
    // code 1234 is not in this text; it reaches the observers, as the next check shows.
    EXPECT_EQ(ErrorOf([&] { command->Execute(); }), "1 1 NXOpen bad");
    // The failed run tells the observers of its start and of the exception, with nothing to say
    // that it finished.
    EXPECT_EQ(Texts(Call(command->base(), "Notifications")),
              (Lines{"OnBegin{}", "OnException{Exception=1234|NXOpen|bad}"}));
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    // The history entry stands although the command failed, because it was written before the
    // failing call. The last entry shows that ModelSaved is switched back on along the error path
    // too.
    EXPECT_EQ(RootLog(),
              "Disable ModelSaved,Name=y,DisplayName=y,History while enabled=false,Enable ModelSaved");
}

// Makes GetEvent raise a script error. The lock is already held by then, so this is the gap
// between locking and quietening, where an early exit could leave NX locked.
TEST_F(NxCommands, AFailureWhileQuietingModelSavedStillUnlocks) {
    Call(root, "FailEvent");
    const ProxyPtrT<RIVU::LoadTRV3Command> command(new RIVU::LoadTRV3Command);
    command->SetParameter(mzComStringC("FileName"),
                          mzComVariantC(Write("z.trv3", "FIGURE{NAME{\"f\"}}").c_str()));
    // The script's own error keeps its number and source; it is not turned into the general export
    // failure that the next test expects.
    EXPECT_EQ(Outcome(*command.get()), "script 9 Events no event");
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    // The event was never reached, so it was not switched off and there is nothing to switch on
    // again.
    EXPECT_EQ(RootLog(), "");
}

// The parametric builder's own error (no NX or proxy error) becomes the general export failure.
TEST_F(NxCommands, AFailedParametricBuildIsTheGeneralExportFailureAfterTheUnlock) {
    const ProxyPtrT<RIVU::LoadTRV3Command> command(new RIVU::LoadTRV3Command);
    command->SetParameter(mzComStringC("FileName"),
                          mzComVariantC(Write("p.trv3", "PDOC{NAME{\"pd\"}}").c_str()));
    RootLog();
    // The source is NX and the text is the general one, so the caller learns nothing of the
    // builder's own error.
    EXPECT_EQ(Outcome(*command.get()), "1 1 NX " + RIVU::resourceText("Msg_3dExport_001").toUtf8());
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    // A parametric document writes no history entry, which is why no Name or DisplayName stands
    // between the two event entries.
    EXPECT_EQ(RootLog(), "Disable ModelSaved,Enable ModelSaved");
}

// A check-in whose insertion ends it (inserted, or refused at the lock) answers the insertion's
// result, sets no result and switches ModelSaved back on only when it was on.
TEST_F(NxCommands, AnInsertedOrRefusedFeatureEndsTheCheckInWithItsResult) {
    struct Case {
        // Refers to the insertion's lock, not to the command's own; see the FailCall below.
        bool refuseLock;
        // The state of ModelSaved before the command. With false, the expected log has no "Enable
        // ModelSaved" at its end.
        bool enabled;
        const char* outcome;
        const char* rootLog;
    };
    const Case cases[] = {
        {false, true, "answer 1",
         "Disable ModelSaved,Name=slot.prt,DisplayName=slot.prt,History while enabled=false,"
         "Enable ModelSaved"},
        {true, true, "answer 0",
         "Disable ModelSaved,Name=slot.prt,DisplayName=slot.prt,History while enabled=false,"
         "Enable ModelSaved"},
        {true, false, "answer 0",
         "Disable ModelSaved,Name=slot.prt,DisplayName=slot.prt,History while enabled=false"},
    };
    // The history entry is in the expected log for the refused insertions as well: it is written
    // before the insertion tries its lock.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refuseLock ? "refused" : "inserted") + (c.enabled ? ", on" : ", off"));
        nxopen::test::Reset();
        // A feature definition without parents or expressions: the insertion goes straight to the lock.
        NXOpen::Part* udf = nxtest::NewPart("slot");
        // The block is the one feature that the definition made in the next line consists of; the
        // two empty lists leave it without parents and expressions.
        const tag_t block = nxtest::Block(udf, 0, 0, 0, 1, 1, 1)->Tag();
        nxopen::test::MakeUdfDefinition(udf->Tag(), {block}, {}, {});
        // Saved into the folder and then closed, so the insertion must find slot.prt on disk. The
        // model file leads it there: CADIDENT gives the file name and POOLPATH the folder.
        udf->SaveAs((fs::path(dir) / "slot.prt").string().c_str())->Dispose();
        ASSERT_EQ(UF_PART_close(udf->Tag(), 1, 1), 0);
        // The feature needs a work part to go into. Without one the check-in would end
        // differently, as the next test shows.
        Parts()->SetWork(nxtest::NewPart("plate"));
        // Fails the second lock call. The first is LoadTRV3's own and succeeds, the second is the
        // insertion's, so the command gets as far as the insertion and answers 0 instead of
        // raising the lock error.
        if (c.refuseLock) nxopen::test::FailCall("UF_UI_lock_ug_access", UF_UI_LOCK_REFUSED, 2);
        Call(root, "SetEnabled", Args(mzComVariantC(c.enabled)));
        RootLog();
        const ProxyPtrT<RIVU::LoadTRV3Command> command(new RIVU::LoadTRV3Command);
        command->SetParameter(
            mzComStringC("FileName"),
            mzComVariantC(Write("udf.trv3", "CHECKINOUT{DOCUMENT{CADIDENT{\"slot.prt\"} "
                                            "CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
                                                dir + "\"}}}} CURVARSET{}}}")
                              .c_str()));
        EXPECT_EQ(Outcome(*command.get()), c.outcome);
        EXPECT_EQ(RootLog(), c.rootLog);
        // The check-in ends with the insertion, before the results of a model are filled in.
        // HasResult tells this from a result that was set but is empty.
        EXPECT_FALSE(command->HasResult(mzComStringC("MetaDocument")));
        EXPECT_FALSE(command->HasResult(mzComStringC("CadDocument")));
        // Holds for the refused insertion too: the lock that the command took itself is given
        // back.
        EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    }
}

TEST_F(NxCommands, DrawingsCheckInsAndNegativeModelsEachEndTheirOwnWay) {
    struct Case {
        const char* name;
        std::string text;
        // Whether a part is displayed that the model can go into. The negative model is run both
        // ways, since that alone decides between success and error.
        bool workPart;
        // Either the number Execute returns, or "error " followed by a piece of the message that
        // must appear.
        std::string outcome; // the answer or the error
        std::string rootLog;
    };
    const Case cases[] = {
        {"drawing", "FIGURE{NAME{\"f1\"}}", false, "1", "Disable ModelSaved,Enable ModelSaved"},
        // No work part to insert into: the insertion does nothing, which is a failure.
        {"check-in without work part", "CHECKINOUT{DOCUMENT{CADIDENT{\"udf-7\"}}}", false, "0",
         "Disable ModelSaved,Name=udf-7,DisplayName=udf-7,History while enabled=false,Enable ModelSaved"},
        {"negative model without work part", "PART{NAME{\"neg\"} MTYP{NEG}}", false, "error Msg_3dExport_006",
         "Disable ModelSaved,Name=neg,DisplayName=neg,History while enabled=false,"
         "Enable ModelSaved"},
        {"negative model", "PART{NAME{\"neg\"} MTYP{NEG}}", true, "1",
         "Disable ModelSaved,Name=neg,DisplayName=neg,History while enabled=false,Enable ModelSaved"},
        {"unreadable file", "no document {", false, "error Cannot read the catalog model file",
         "Disable ModelSaved,Enable ModelSaved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        // Assembly mode is where the command would put a display back. Being on for all the rows
        // makes it meaningful that a negative model stays shown and that a drawing causes no
        // SetDisplay.
        SetAssemblyMode(true);
        NXOpen::Part* work = c.workPart ? nxtest::NewPart((fs::path(dir) / "work.prt").string()) : nullptr;
        if (work) Parts()->SetDisplay(work, false, false, nullptr);
        // Logging starts after the part was put on display, so that this SetDisplay is not taken
        // for the command's.
        nxopen::test::SetLogging(true);
        RootLog();
        const ProxyPtrT<RIVU::LoadTRV3Command> command(new RIVU::LoadTRV3Command);
        command->SetParameter(mzComStringC("FileName"), mzComVariantC(Write("k.trv3", c.text).c_str()));
        std::string outcome;
        try {
            outcome = std::to_string(command->Execute());
        } catch (...) {
            // The bare throw raises the exception being handled once more, so that ErrorOf can
            // catch it and put it into words. That works only inside this handler, while there is
            // a current exception.
            outcome = "error " + ErrorOf([&] { throw; });
        }
        // The first six characters, "error ", are cut off the expectation and the rest is searched
        // for anywhere in the outcome. The message may thus carry more text around the expected
        // piece.
        EXPECT_NE(outcome.find(c.outcome.substr(0, 6) == "error " ? c.outcome.substr(6) : c.outcome),
                  std::string::npos)
            << outcome;
        EXPECT_EQ(RootLog(), c.rootLog);
        EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
        // A failed run has no results to look at, so the remaining checks are for the rows that
        // gave an answer.
        if (outcome.rfind("error", 0) == 0) continue;
        const std::string document = Text(command->GetResult(mzComStringC("CadDocumentFileName")));
        // The results name the part that took the model in. The negative model ends up in
        // work.prt, so they say "work" and not "neg"; the drawing and the check-in without a work
        // part leave them empty.
        EXPECT_EQ(document, work ? (fs::path(dir) / "work.prt").string() : "");
        EXPECT_EQ(Text(command->GetResult(mzComStringC("CadModelDefinitionName"))), work ? "work" : "");
        // The negative model went into the displayed part: it stays shown.
        if (work) {
            EXPECT_EQ(Parts()->Display(), work);
            EXPECT_EQ(NxCalls({"BasePart::Undisplay"}), Lines{});
        }
        // The condition can only fail for the drawing row; for the others the SetDisplay calls are
        // left open here.
        EXPECT_FALSE(NxCalls({"PartCollection::SetDisplay"}).size() && std::string(c.name) == "drawing")
            << "a drawing leaves the display alone";
    }
}

// The built part's proxies answer with their own errors; LoadTRV3 passes them on unchanged
// rather than as its general export failure.
TEST_F(NxCommands, AProxysOwnErrorWhileReportingThePartPassesUnchanged) {
    NXOpen::Part* work = nxtest::NewPart((fs::path(dir) / "work.prt").string());
    // A negative model needs a work part, and it is this part that the command then reports on.
    Parts()->SetWork(work);
    // With Teamcenter on and the part-name call failing, the document cannot give its file name.
    // The insertion itself is done by then, so the error comes from the reporting.
    nxopen::test::SetTeamcenter(true);
    nxopen::test::FailCall("UF_PART_ask_part_name", 3, 1, -1);
    const ProxyPtrT<cadCommandC> command(new RIVU::LoadTRV3Command);
    command->SetParameter(mzComStringC("FileName"),
                          mzComVariantC(Write("neg.trv3", "PART{NAME{\"neg\"} MTYP{NEG}}").c_str()));
    const std::string outcome = Outcome(*command.get());
    // Both settings are undone before the checks, so neither reaches NX calls made later on.
    nxopen::test::ClearFailures();
    nxopen::test::SetTeamcenter(false);
    // The numbers -1 -1 and the source Proxies mark a proxy's own error. The general export
    // failure would read "1 1 NX".
    EXPECT_EQ(outcome, "-1 -1 Proxies Couldn't retrieve filename of model.");
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
}

TEST_F(NxCommands, TheCadEnvironmentFollowsTheDocumentTheAssemblyModeAndTheModelsIdentity) {
    // The framework's codes of the model types; 99 is none of them.
    const ProxyPtrT<cadConstantFactoryC> constants = getNXScriptingRoot()->GetConstantFactory();
    // The codes are asked of the constant factory rather than written down, so the table below
    // follows the framework's own numbering.
    const int32_t part = constants->GetModelTypeConstant(mzComStringC("PART")),
                  assembly = constants->GetModelTypeConstant(mzComStringC("ASSEMBLY")),
                  drawing = constants->GetModelTypeConstant(mzComStringC("DRAWING"));
    // Four different values in the set prove that the three codes differ and that 99 is none of
    // them. Otherwise two rows of the table could silently test the same thing.
    ASSERT_EQ(std::set<int32_t>({part, assembly, drawing, 99}).size(), 4u);
    struct Case {
        const char* name;
        bool document;
        bool assemblyMode;
        int modelType;
        // How many MIdent attributes the representation has. None at all and one with an empty
        // value are different inputs, and both have a row.
        int idents;
        const char* ident;
        const char* environment;
    };
    // The order of the decisions can be read from the rows. Without a document the answer is APP
    // even with the toggle on. Outside assembly mode it is PART, although that row's model is an
    // assembly with identity X. In assembly mode the same model gives ASMREADONLY, and without the
    // identity it gives ASM.
    const Case cases[] = {
        {"no document, whatever the toggle", false, true, part, 0, "", "APP"},
        {"a part outside assembly mode", true, false, assembly, 1, "X", "PART"},
        {"a catalog assembly", true, true, assembly, 1, "X", "ASMREADONLY"},
        {"a part with an empty identity", true, true, part, 1, "", "ASM"},
        {"an assembly without identity", true, true, assembly, 0, "", "ASM"},
        {"a drawing", true, true, drawing, 0, "", "DRAW"},
        {"another kind of model", true, true, 99, 0, "", "APP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAssemblyMode(c.assemblyMode);
        mzComVariantC document;
        // The variant stays empty when the row has no document, and the root then answers
        // HasActiveDocument with false. Otherwise the three values arrive in the script as
        // modelType, count and value.
        if (c.document)
            document = lua.run(kScriptDocument, {mzComVariantC(int32_t{c.modelType}),
                                                 mzComVariantC(int32_t{c.idents}), mzComVariantC(c.ident)});
        // Done in each pass, also without a document, because the root would otherwise still hold
        // the document of the row before.
        Call(root, "SetActive", Args(document));
        const ProxyPtrT<cadCommandC> command(new RIVU::GetCadEnvironmentCommand);
        EXPECT_EQ(Outcome(*command.get()), "answer 1");
        EXPECT_EQ(Text(command->GetResult(mzComStringC("Environment"))), c.environment);
    }
}

TEST_F(NxCommands, AFamilyInstanceThatIsNotLoadedIsMadeInTheDocumentsFolderAndShown) {
    FamilyOnDisk family("nx-commands-family");
    struct Case {
        const char* member;
        // Whether the member's part file is saved beforehand, so that the command does not have to
        // make it.
        bool loadedBefore;
        bool created;
    };
    // m2 has no part yet and must be created; m1 is saved first and only has to be shown. The
    // differing call lists at the end of the loop tell the two ways apart.
    for (const Case c : {Case{"m2", false, true}, Case{"m1", true, false}}) {
        SCOPED_TRACE(c.member);
        if (c.loadedBefore) family.SaveFirstMember();
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        // The document is the family's template in both passes. Which member is meant comes from
        // the representation name alone.
        const ProxyPtrT<cadDocumentC> document(new RIVU::Document(family.templatePart->Tag()));
        const ProxyPtrT<cadCommandC> command(new RIVU::DisplayDocumentCommand);
        command->SetParameter(mzComStringC("CadDocument"), proxyToVariant(document));
        command->SetParameter(mzComStringC("CadModelRepresentationName"), mzComVariantC(c.member));
        EXPECT_EQ(Outcome(*command.get()), "answer 1");
        ASSERT_TRUE(Parts()->Display());
        EXPECT_EQ(std::string(Parts()->Display()->FullPath().GetUTF8Text()),
                  family.Path(std::string(c.member) + ".prt"));
        EXPECT_TRUE(fs::exists(family.Path(std::string(c.member) + ".prt")));
        const Lines calls =
            NxCalls({"UF_PART_create_family_instance", "BasePart::Save", "PartCollection::SetDisplay"});
        // A new member is saved before it is shown, which is why its file exists by the time the
        // command returns. For the existing one, a create or save call would appear in the list
        // and fail the test.
        EXPECT_EQ(calls, c.created ? (Lines{"UF_PART_create_family_instance", "BasePart::Save",
                                            "PartCollection::SetDisplay"})
                                   : (Lines{"PartCollection::SetDisplay"}));
    }
}

TEST_F(NxCommands, AFileNameAloneIsOpenedAndItsDefaultRepresentationShown) {
    const std::string file = (fs::path(dir) / "single.prt").string();
    NXOpen::Part* single = nxtest::NewPart(file);
    // Closed while saving, so the command finds the part on disk and not in the session.
    single->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveTrue)->Dispose();
    NXOpen::Part* other = nxtest::NewPart((fs::path(dir) / "other.prt").string());
    // Puts another part on display first; the check at the end then shows that the command really
    // changed it.
    Parts()->SetDisplay(other, false, false, nullptr);
    const ProxyPtrT<cadCommandC> command(new RIVU::DisplayDocumentCommand);
    command->SetParameter(mzComStringC("CadDocumentFileName"), mzComVariantC(file.c_str()));
    EXPECT_EQ(Outcome(*command.get()), "answer 1");
    ASSERT_TRUE(Parts()->Display());
    EXPECT_EQ(std::string(Parts()->Display()->FullPath().GetUTF8Text()), file);
}

TEST_F(NxCommands, DisplayDocumentNamesWhatItCannotFindOrOpen) {
    const ProxyPtrT<cadCommandC> command(new RIVU::DisplayDocumentCommand);
    command->SetParameter(mzComStringC("CadDocumentFileName"),
                          mzComVariantC((fs::path(dir) / "missing.prt").string().c_str()));
    const std::string error = Outcome(*command.get());
    // Looks only at the beginning, since rfind from position 0 is 0 exactly when the outcome
    // starts with the expected text. What follows it is printed on a failure.
    EXPECT_EQ(error.rfind("1 1 NX " + zTR("Konnte Dokumentendatei nicht öffnen.").toUtf8(), 0), 0u) << error;

    NXOpen::Part* plain = nxtest::NewPart((fs::path(dir) / "plain.prt").string());
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(plain->Tag()));
    command->SetParameter(mzComStringC("CadDocument"), proxyToVariant(document));
    // The document's own error for a model definition it cannot name passes unchanged.
    command->SetParameter(mzComStringC("CadModelDefinitionName"), mzComVariantC("nothing"));
    // Compares the whole text, down to the reason the document adds directly after the quoted
    // name.
    EXPECT_EQ(
        Outcome(*command.get()),
        "-1 -1 Proxies Couldn't retrieve model definition with given name 'nothing'The part is not loaded");
}

TEST_F(NxCommands, ReplaceComponentsReplacesTheValidSelectionsReportsPatternFailuresAndSolvesInOrder) {
    NXOpen::Part* old = nxtest::NewPart((fs::path(dir) / "old.prt").string());
    NXOpen::Part* replacement = nxtest::NewPart((fs::path(dir) / "new.prt").string());
    NXOpen::Part* assembly = nxtest::NewPart((fs::path(dir) / "asm.prt").string());
    std::vector<NXOpen::Assemblies::Component*> components;
    // All three are instances of old.prt. C1 and C3 will be selected, while C2 is left out and
    // must keep its part.
    for (const char* name : {"C1", "C2", "C3"})
        components.push_back(assembly->ComponentAssembly()->AddComponent(
            old, "Entire Part", name, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, nullptr));
    Parts()->SetDisplay(assembly, false, false, nullptr);
    Parts()->SetWork(assembly);
    // Two patterns, so that the loading of related geometry is called twice. The first call is
    // made to fail below, and the second shows that one failure does not stop the rest.
    nxopen::test::MakeComponentPattern(assembly->Tag(), components[1]->Tag(), {components[1]->Tag()});
    nxopen::test::MakeComponentPattern(assembly->Tag(), components[1]->Tag(), {components[1]->Tag()});
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    nxopen::test::FailCall("ComponentPattern::LoadRelatedGeometry", 7, 1, 1, true, "m");

    mzComVariantArrayC selections;
    // The null in the middle becomes an empty selection. It must be passed over without ending the
    // loop, so three selections lead to two Add calls.
    for (NXOpen::TaggedObject* object :
         {static_cast<NXOpen::TaggedObject*>(components[0]), static_cast<NXOpen::TaggedObject*>(nullptr),
          static_cast<NXOpen::TaggedObject*>(components[2])})
        selections.append(proxyToVariant(
            ProxyPtrT<cadSelectionC>(object ? new RIVU::Selection(object) : new RIVU::Selection)));
    const ProxyPtrT<cadCommandC> command(new RIVU::ReplaceComponentCommand);
    command->SetParameter(mzComStringC("ReplacementModelRepresentation"),
                          proxyToVariant(ProxyPtrT<cadModelRepresentationC>(
                              new RIVU::ModelRepresentation(replacement->Tag()))));
    command->SetParameter(mzComStringC("Components"), mzComVariantC(selections));
    EXPECT_EQ(Outcome(*command.get()), "answer 1");
    // One message for two pattern calls: the failing first one is reported by its text, and the
    // answer is still 1.
    EXPECT_EQ(Texts(command->GetResult(mzComStringC("Errors"))), Lines{"m"});
    // Fixes the whole sequence. Both components go into one builder and one Commit, then the
    // patterns are loaded, and only then is the undo mark set and the constraint session opened.
    // The network is cleared before the update, and the session ends last.
    EXPECT_EQ(NxCalls({"SelectComponentList::Add", "ReplaceComponentBuilder::Commit",
                       "ComponentPattern::LoadRelatedGeometry", "Session::SetUndoMark",
                       "ComponentPositioner::BeginAssemblyConstraints", "Positioner::EstablishNetwork",
                       "Network::Solve", "Positioner::ClearNetwork", "Update::DoUpdate",
                       "Session::DeleteUndoMark", "ComponentPositioner::EndAssemblyConstraints"}),
              (Lines{"SelectComponentList::Add", "SelectComponentList::Add",
                     "ReplaceComponentBuilder::Commit", "ComponentPattern::LoadRelatedGeometry",
                     "ComponentPattern::LoadRelatedGeometry", "Session::SetUndoMark",
                     "ComponentPositioner::BeginAssemblyConstraints", "Positioner::EstablishNetwork",
                     "Network::Solve", "Positioner::ClearNetwork", "Update::DoUpdate",
                     "Session::DeleteUndoMark", "ComponentPositioner::EndAssemblyConstraints"}));
    Lines shown;
    for (NXOpen::Assemblies::Component* child : assembly->ComponentAssembly()->RootComponent()->GetChildren())
        shown.push_back(std::string(child->DisplayName().GetUTF8Text()) + " " +
                        fs::path(child->Prototype()->FullPath().GetUTF8Text()).filename().string());
    // Sorted because the order of the children after a replacement is not what this test is about.
    std::sort(shown.begin(), shown.end());
    // The replaced components are shown under the new part's name, while C2, which was not
    // selected, still belongs to old.prt.
    EXPECT_EQ(shown, (Lines{"C2 old.prt", "NEW new.prt", "NEW new.prt"}));
}

TEST_F(NxCommands, NoComponentsToReplaceLeaveNxAloneAndSetNoErrors) {
    NXOpen::Part* replacement = nxtest::NewPart((fs::path(dir) / "new.prt").string());
    Parts()->SetWork(replacement);
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    const ProxyPtrT<cadCommandC> command(new RIVU::ReplaceComponentCommand);
    command->SetParameter(mzComStringC("ReplacementFileName"),
                          mzComVariantC(replacement->FullPath().GetUTF8Text()));
    command->SetParameter(mzComStringC("Components"), mzComVariantC(mzComVariantArrayC()));
    EXPECT_EQ(Outcome(*command.get()), "answer 1");
    // No result at all, as opposed to an empty list: a script has to ask whether there is one.
    EXPECT_FALSE(command->HasResult(mzComStringC("Errors")));
    // Neither the builder nor the solve is started, so an empty list leaves no undo mark in the
    // session.
    EXPECT_EQ(NxCalls({"AssemblyManager::CreateReplaceComponentBuilder", "Session::SetUndoMark"}), Lines{});
}

// A parametric document that names an existing family template: the parametric build answers with
// the template's name, and LoadTRV3 looks that part up in NX.
TEST_F(NxCommands, AParametricBuildAnswersWithThePartNxFindsByTheBuiltName) {
    FamilyOnDisk family("nx-commands-pdoc");
    // FILENAME and POOLPATH together point at the template.prt that the family has put on disk, so
    // the build meets an existing part.
    const std::string file = Write("pd.trv3", "PDOC{NAME{\"pd\"} CREAOPTS{CREAOPTSETS{"
                                              "CREAOPTSET{KEY{\"FILENAME\"} VAL{\"template.prt\"}} "
                                              "CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
                                                  family.dir + "\"}}}}}");
    // The number says which FindObject call of the run is to fail, counted from 1; with 0 none
    // does. The NX log is emptied at the start of each run, so afterwards it holds that run's
    // calls alone.
    auto run = [&](int failFind) {
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        if (failFind) nxopen::test::FailCall("PartCollection::FindObject", 3, failFind, 1, true, "gone");
        RootLog();
        const ProxyPtrT<cadCommandC> command(new RIVU::LoadTRV3Command);
        command->SetParameter(mzComStringC("FileName"), mzComVariantC(file.c_str()));
        const std::string outcome = Outcome(*command.get());
        // Collected for the failing run as well, since that one must leave the texts empty instead
        // of throwing.
        Lines results;
        for (const char* name :
             {"CadDocumentFileName", "CadModelDefinitionName", "CadModelRepresentationName"})
            results.push_back(Text(command->GetResult(mzComStringC(name))));
        // The document is an object, not a text, so it is reduced to a word that can stand in the
        // same list as the names.
        results.push_back(variantToProxy<cadDocumentC>(command->GetResult(mzComStringC("CadDocument")))
                              ? "document"
                              : "none");
        EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
        EXPECT_EQ(RootLog(), "Disable ModelSaved,Enable ModelSaved")
            << "no history entry for a parametric part";
        return std::make_pair(outcome, results);
    };
    const auto found = run(0);
    EXPECT_EQ(found.first, "answer 1");
    EXPECT_EQ(found.second, (Lines{family.Path("template.prt"), "template", "template", "document"}));
    // The command's own look-up is the last one: when NX does not know the name the build left, the
    // command answers 0 with empty part results.
    const int lookUps = static_cast<int>(NxCalls({"PartCollection::FindObject"}).size());
    // Also protects the next run: a count of 0 would mean "no failure" to the lambda and repeat
    // the first case.
    ASSERT_GE(lookUps, 1);
    // Both runs make the same calls up to the last look-up, so the count from the first run is the
    // position to fail. Had it made three, the third would fail here, and the build's own look-ups
    // before it would still succeed.
    const auto missing = run(lookUps);
    EXPECT_EQ(missing.first, "answer 0");
    EXPECT_EQ(missing.second, (Lines{"", "", "", "none"}));
}

// The command with its script base open to the test.
class ObservedDisplay : public RIVU::DisplayDocumentCommand {
public:
    const mzIDispatchC& base() const { return commandBase(); }
};

// The native document answers a model-definition name it cannot resolve with its own script error:
// it reaches the script as it is, so the observers hear of the start and of nothing after it.
TEST_F(NxCommands, TheDocumentsOwnErrorPassesThroughDisplayDocumentUnchanged) {
    NXOpen::Part* plain = nxtest::NewPart((fs::path(dir) / "plain.prt").string());
    const ProxyPtrT<ObservedDisplay> command(new ObservedDisplay);
    command->SetParameter(mzComStringC("CadDocument"),
                          proxyToVariant(ProxyPtrT<cadDocumentC>(new RIVU::Document(plain->Tag()))));
    command->SetParameter(mzComStringC("CadModelDefinitionName"), mzComVariantC("nothing"));
    const std::string outcome = Outcome(*command.get());
    EXPECT_EQ(outcome.rfind("-1 -1 Proxies Couldn't retrieve model definition with given name 'nothing'", 0),
              0u)
        << outcome;
    // Differs from the NX exception in LoadTRV3, which also gives an OnException entry: a proxy's
    // own error goes past the observers.
    EXPECT_EQ(Texts(Call(command->base(), "Notifications")), Lines{"OnBegin{}"});
    // The failed run has not cleared the parameters; they are still there to be asked for.
    EXPECT_TRUE(command->HasParameter(mzComStringC("CadModelDefinitionName")));
}

// An assembly with components C1 and C2 of old.prt, shown and the work part.
struct ReplaceScene {
    // The parts and components belong to the NX session, not to the scene. Tests that reset NX in
    // a loop therefore build a new scene after each Reset.
    NXOpen::Part* assembly = nullptr;
    std::vector<NXOpen::Assemblies::Component*> components;
    explicit ReplaceScene(const std::string& dir) {
        NXOpen::Part* old = nxtest::NewPart((fs::path(dir) / "old.prt").string());
        assembly = nxtest::NewPart((fs::path(dir) / "asm.prt").string());
        for (const char* name : {"C1", "C2"})
            components.push_back(assembly->ComponentAssembly()->AddComponent(
                old, "Entire Part", name, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, nullptr));
        // Tests that make another part after the scene repeat these two calls, so that the
        // assembly is the displayed and the work part again when the command runs.
        Parts()->SetDisplay(assembly, false, false, nullptr);
        Parts()->SetWork(assembly);
    }
    // Makes new selection proxies at each call, in the order C1, C2.
    mzComVariantC Selections() const {
        mzComVariantArrayC list;
        for (NXOpen::Assemblies::Component* c : components)
            list.append(proxyToVariant(ProxyPtrT<cadSelectionC>(new RIVU::Selection(c))));
        return mzComVariantC(list);
    }
    // Gives the full path of each component's part, sorted, so that a comparison does not depend
    // on the order of the children. Before a replacement that is old.prt twice.
    Lines Prototypes() const {
        Lines out;
        for (NXOpen::Assemblies::Component* child :
             assembly->ComponentAssembly()->RootComponent()->GetChildren())
            out.push_back(child->Prototype()->FullPath().GetUTF8Text());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What an NX failure out of Execute says: "nx <code> <message>"; else the outcome.
std::string NxOutcome(cadCommandC& command) { // NOLINT
    // ReplaceComponents lets NX's exceptions out as they are, whereas LoadTRV3 converts them.
    // Outcome does not catch them, so they are put into words here, for example "nx 5 refused".
    try {
        return Outcome(command);
    } catch (const NXOpen::NXException& e) {
        return "nx " + std::to_string(e.ErrorCode()) + " " + e.Message();
    }
}

// Under Teamcenter NX replaces with the command-line name of the replacement document's file.
TEST_F(NxCommands, UnderTeamcenterTheReplacementIsNamedByItsCommandLineName) {
    // The store lies in the test's own folder, so runs do not share any vault data.
    pdmtest::ServerProcess server(fs::path(dir) / "store");
    ASSERT_TRUE(server.Start());
    std::string error;
    ASSERT_TRUE(nxopen::test::ConnectPdm(server.Socket(), &error)) << error;
    ReplaceScene scene(dir);
    NXOpen::Part* vaulted = nxtest::NewPart("@DB/4711/A");
    // The vaulted part was made after the scene, so the assembly is put back on display and made
    // the work part.
    Parts()->SetDisplay(scene.assembly, false, false, nullptr);
    Parts()->SetWork(scene.assembly);
    // Switched on after the set-up, so that the scene is made in the ordinary way and only the
    // command runs under Teamcenter.
    nxopen::test::SetTeamcenter(true);
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    const ProxyPtrT<cadCommandC> command(new RIVU::ReplaceComponentCommand);
    command->SetParameter(mzComStringC("Replacement"),
                          proxyToVariant(ProxyPtrT<cadDocumentC>(new RIVU::Document(vaulted->Tag()))));
    command->SetParameter(mzComStringC("Components"), scene.Selections());
    const std::string outcome = NxOutcome(*command.get());
    // Switched off and disconnected before the checks, which read part paths from NX themselves.
    nxopen::test::SetTeamcenter(false);
    nxopen::test::DisconnectPdm();
    EXPECT_EQ(outcome, "answer 1");
    Lines named;
    for (const auto& call : nxopen::test::Log())
        if (call.name == "UF_UGMGR_convert_file_name_to_cli" ||
            call.name == "ReplaceComponentBuilder::SetReplacementPart")
            named.push_back(call.name + " " + call.args);
    // Both the conversion and the setting of the part must have happened exactly once; the checks
    // below index into the list.
    ASSERT_EQ(named.size(), 2u);
    // The conversion is given the file name with its "@DB/" prefix. The builder then gets a name
    // that still contains 4711/A but no longer the prefix, which shows that the converted name is
    // the one used.
    EXPECT_NE(named[0].find("@DB/4711/A"), std::string::npos) << named[0];
    EXPECT_EQ(named[1].find("@DB/"), std::string::npos) << named[1];
    EXPECT_NE(named[1].find("4711/A"), std::string::npos) << named[1];
    // Both components now show the vaulted part, so NX has resolved the converted name back to it.
    EXPECT_EQ(scene.Prototypes(), (Lines{"@DB/4711/A", "@DB/4711/A"}));
}

// A commit, solve or update that fails passes NX's error on, but leaves neither the builder nor
// the constraint session open in NX.
TEST_F(NxCommands, AFailingReplacementOrSolveLeavesNoBuilderOrConstraintSessionBehind) {
    struct Case {
        const char* failing;
        Lines after; // the clean-up calls after the failure
    };
    // What must be cleaned up depends on how far the command got. A failing Commit leaves the
    // builder to destroy, with no constraint session open yet. A failing Solve leaves both the
    // network and the session. A failing update leaves only the session, as the network was
    // cleared before it.
    const Case cases[] = {
        {"ReplaceComponentBuilder::Commit", {"ReplaceComponentBuilder::Destroy"}},
        {"Network::Solve", {"Positioner::ClearNetwork", "ComponentPositioner::EndAssemblyConstraints"}},
        {"Update::DoUpdate", {"ComponentPositioner::EndAssemblyConstraints"}},
    };
    const std::set<std::string> cleanUp = {"ReplaceComponentBuilder::Destroy", "Positioner::ClearNetwork",
                                           "ComponentPositioner::EndAssemblyConstraints"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        nxopen::test::Reset();
        ReplaceScene scene(dir);
        NXOpen::Part* replacement = nxtest::NewPart((fs::path(dir) / "new.prt").string());
        Parts()->SetDisplay(scene.assembly, false, false, nullptr);
        Parts()->SetWork(scene.assembly);
        const ProxyPtrT<cadCommandC> command(new RIVU::ReplaceComponentCommand);
        command->SetParameter(mzComStringC("ReplacementModelRepresentation"),
                              proxyToVariant(ProxyPtrT<cadModelRepresentationC>(
                                  new RIVU::ModelRepresentation(replacement->Tag()))));
        command->SetParameter(mzComStringC("Components"), scene.Selections());
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        nxopen::test::FailCall(c.failing, 5, 1, 1, true, "refused");
        EXPECT_EQ(NxOutcome(*command.get()), "nx 5 refused");
        Lines calls;
        // Clean-up calls count only once the chosen call has thrown. Those made earlier belong to
        // the normal course and would blur what the error path does.
        bool failed = false;
        for (const auto& call : nxopen::test::Log()) {
            // The name alone is not enough; the log entry must also be marked as having thrown.
            if (call.name == c.failing && call.threw)
                failed = true;
            else if (failed && cleanUp.count(call.name))
                calls.push_back(call.name);
        }
        EXPECT_EQ(calls, c.after);
        // Asks the positioner itself, so the end of the session is confirmed by its state and not
        // only by a logged call.
        EXPECT_FALSE(scene.assembly->ComponentAssembly()->Positioner()->InAssemblyConstraints());
    }
}

// The replacement named by a file alone: a part on disk that is not loaded is opened and replaces
// the components; a file that cannot be opened is named in the error and nothing is replaced.
TEST_F(NxCommands, AReplacementNamedByItsFileAloneIsOpenedFirst) {
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists);
        nxopen::test::Reset();
        ReplaceScene scene(dir);
        const std::string file = (fs::path(dir) / "new.prt").string();
        // The first pass leaves its new.prt on disk, and the second starts by making the part anew
        // under the same path.
        fs::remove(file);
        nxtest::NewPart(file)
            ->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveTrue)
            ->Dispose();
        // By now the part is saved and closed, so after the removal it is neither in the session
        // nor on disk.
        if (!exists) fs::remove(file);
        Parts()->SetDisplay(scene.assembly, false, false, nullptr);
        Parts()->SetWork(scene.assembly);
        const ProxyPtrT<cadCommandC> command(new RIVU::ReplaceComponentCommand);
        command->SetParameter(mzComStringC("ReplacementFileName"), mzComVariantC(file.c_str()));
        command->SetParameter(mzComStringC("Components"), scene.Selections());
        const std::string old = (fs::path(dir) / "old.prt").string();
        // The expected message goes through zTR like the command's own texts, so the check does
        // not depend on the language.
        EXPECT_EQ(NxOutcome(*command.get()),
                  exists ? "answer 1" : "1 1 NX " + zTR("Konnte Dokumentendatei nicht öffnen.").toUtf8());
        // When the file cannot be opened, both components must still show old.prt: the command
        // fails before it changes the assembly.
        EXPECT_EQ(scene.Prototypes(), exists ? (Lines{file, file}) : (Lines{old, old}));
    }
}

} // namespace
} // namespace wq5test
