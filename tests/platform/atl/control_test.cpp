// The test control testctl.ocx in a program: its registration (a golden registry dump, twice, and
// what unregistration keeps), creation by ProgID and by an emulated class id, aggregation, the life
// of its library, events, freezing, persistence through streams, storages and property bags, its
// safety options and the metafile of its data object.
#include "tests/platform/atl/testctl/testctl.h"

#include "platform/com/bstr.h"
#include "platform/com/catreg.h"
#include "platform/com/class_store.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connpt.h"
#include "platform/com/errorinfo.h"
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/oleembed.h"
#include "platform/com/persist.h"
#include "platform/com/utf16.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "tests/support/com_server.h"
#include "tests/support/registry_dump.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;

// Two paths in the dump depend on where the tree was built, so they become placeholders and the
// golden file fits on another machine. For a module at /b/t.ocx the pairs are /b/t.ocx to <MODULE>
// and /b to <FOLDER>. The folder is a prefix of the module path, which is why the longer text is
// listed first.
std::string UserClasses() {
    const std::string module = WQ5_TESTCTL;
    return wq5test::UserClassesDump(
        {{module, "<MODULE>"}, {module.substr(0, module.find_last_of('/')), "<FOLDER>"}});
}

// The path is taken relative to the user's Software\Classes key. Any failure to open it counts as
// absent, not just a missing key, and a key that does open is closed at once because only its
// existence matters.
bool UserKeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Registration is not part of the fixture's setup: each test calls Register itself before it
// creates the control, so the registration tests can choose when the keys appear and go.
struct TestCtlHost : wq5test::ApartmentTest {
    static HRESULT RunExport(const char* name) { return wq5test::RunServerExport(WQ5_TESTCTL, name); }
    // A fatal gtest assertion can stand only in a function returning void, and it leaves just that
    // function. If registration fails, the calling test is marked as failed but goes on with its
    // next statement.
    static void Register() { ASSERT_EQ(RunExport("DllRegisterServer"), S_OK); }

    // A failed creation is recorded without ending the test. Callers that must not go on with an
    // empty pointer therefore assert on the result themselves, as the tests of the old class id
    // and of the library's life do.
    static ComPtr<ITestCtl> Create(REFCLSID clsid = CLSID_TestCtl) {
        ComPtr<ITestCtl> control;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCtl,
                                   reinterpret_cast<void**>(control.GetAddressOf())),
                  S_OK);
        return control;
    }
    // The argument is only borrowed and the result holds a reference of its own. A temporary such
    // as Create().Get() can thus be passed: it lives to the end of the full expression, and by
    // then the returned pointer keeps the object alive.
    template <class I> static ComPtr<I> Query(IUnknown* object, REFIID iid) {
        ComPtr<I> out;
        EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(out.GetAddressOf())), S_OK);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(TestCtlHost, RegistrationGivesTheGoldenDumpAlsoTheSecondTime) {
    Register();
    const std::string first = UserClasses();
    const std::string golden =
        wq5test::ReadFileBytes(std::string(WQ5_SOURCE_DIR) + "/tests/platform/atl/testctl/registry.golden");
    // This is a non-fatal check, so that a mismatch still reaches the update step below it.
    EXPECT_EQ(first, golden);
    // With the variable set and not empty, the dump just made replaces the golden file. The
    // comparison has already run against the old text, so the run that updates the file still
    // reports the difference and the next one passes.
    if (const char* update = std::getenv("WQ5_UPDATE_GOLDEN"); update && *update) {
        std::ofstream(std::string(WQ5_SOURCE_DIR) + "/tests/platform/atl/testctl/registry.golden") << first;
    }
    // Registering over existing keys must neither add nor change anything, so the dump is compared
    // with the first one and not with the golden text. The check holds even while the golden file
    // is out of date.
    Register();
    EXPECT_EQ(UserClasses(), first);
    // The machine's classes are not touched.
    HKEY machine = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "WQ5Test.TestCtl", 0, KEY_READ, &machine), ERROR_SUCCESS);
}

// The foreign verb has to be written between registration and unregistration: it is what keeps
// WQ5TestFile from being empty when its plain keys are removed. The 9 passed with it is the length
// of "print.exe" without its terminator.
TEST_F(TestCtlHost, UnregistrationRemovesForceRemoveKeysAndKeepsNoRemoveAndUsedPlainKeys) {
    Register();
    // Another application's verb on the file type the control registered.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\WQ5TestFile\\shell\\print\\command", REG_SZ,
                           "print.exe", 9),
              ERROR_SUCCESS);
    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);

    // The rows separate three rules. A ForceRemove key goes with its whole subtree, a NoRemove key
    // stays, and a plain key goes only if nothing is left in it. So WQ5Test.TestCtl.1 disappears,
    // while WQ5TestFile stays for its print verb although its own open verb and DefaultIcon are
    // gone.
    const struct {
        const char* key;
        bool kept;
    } cases[] = {
        {"WQ5Test.TestCtl", false},                               // ForceRemove
        {"WQ5Test.TestCtl.1", false},                             // plain, emptied
        {"CLSID\\{C9379AB3-9C6B-4382-AA7A-C36865C44387}", false}, // ForceRemove
        {"CLSID\\{C6A35FCD-1EEE-4B27-9392-577C0F1F0013}", false}, // ForceRemove
        {"CLSID", true},                                          // NoRemove
        {"MIME\\Database\\Content Type", true},                   // NoRemove chain
        {"MIME\\Database\\Content Type\\application/x-wq5-test", false},
        {".wqt", false},       // ForceRemove
        {"WQ5TestFile", true}, // plain, still holding a verb
        {"WQ5TestFile\\shell\\print\\command", true},
        {"WQ5TestFile\\shell\\open", false},
        {"WQ5TestFile\\DefaultIcon", false},
        {"TypeLib\\{8FA81FE6-2DEB-4C7C-9E3E-0C0E816A6BC5}", true}, // never unregistered
        {"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", true},
    };
    // The key is added to the message because the failing expression alone would not tell which
    // row of the table was wrong.
    for (const auto& c : cases)
        EXPECT_EQ(UserKeyExists(c.key), c.kept) << c.key;

    // Registering again writes the control's keys beside what another application added.
    Register();
    EXPECT_TRUE(UserKeyExists("WQ5TestFile\\shell\\open\\command"));
    EXPECT_TRUE(UserKeyExists("WQ5TestFile\\shell\\print\\command"));
}

TEST_F(TestCtlHost, CategoriesSayTheControlIsSafeUntilItIsUnregistered) {
    Register();
    ComPtr<ICatInformation> info;
    // The category manager is created once and asked both before and after unregistration, so its
    // later answers must come from the current registry and not from what it saw at first.
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICatInformation, reinterpret_cast<void**>(info.GetAddressOf())),
              S_OK);
    const CATID both[] = {CATID_SafeForScripting, CATID_SafeForInitializing};
    // A required count of ULONG(-1) leaves the categories a class requires out of the question, so
    // only the implemented ones decide. The 2 is the length of the array.
    EXPECT_EQ(info->IsClassOfCategories(CLSID_TestCtl, 2, both, ULONG(-1), nullptr), S_OK);
    LPWSTR text = nullptr;
    ASSERT_EQ(info->GetCategoryDesc(CATID_SafeForScripting, 0x0409, &text), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(text), "Controls safely scriptable!");
    // The description is allocated for the caller, so each successful GetCategoryDesc needs its
    // own CoTaskMemFree before the pointer is used again.
    CoTaskMemFree(text);

    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
    // Only the link from the class to the category is gone, hence S_FALSE, a successful "no" and
    // not an error. The category's own description is shared by other controls and is still found
    // below.
    EXPECT_EQ(info->IsClassOfCategories(CLSID_TestCtl, 1, both, ULONG(-1), nullptr), S_FALSE);
    EXPECT_EQ(info->GetCategoryDesc(CATID_SafeForScripting, 0x0409, &text), S_OK); // the category stays
    CoTaskMemFree(text);
}

// ---------------------------------------------------------------------------------------------
// Creation and the library's life

TEST_F(TestCtlHost, CreatedByProgIDThroughCurVerAndByTheOldClassThroughTreatAs) {
    Register();
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"WQ5Test.TestCtl", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCtl);

    // The old id has to lead to the same class, not to a second one. Asking the created object for
    // its class id shows this: both rounds must report CLSID_TestCtl, whichever id was asked for.
    for (const CLSID& asked : {CLSID_TestCtl, CLSID_TestCtlOld}) {
        ComPtr<ITestCtl> control = Create(asked);
        ASSERT_TRUE(control);
        ComPtr<IPersist> persist = Query<IPersist>(control.Get(), IID_IPersist);
        CLSID reported{};
        ASSERT_EQ(persist->GetClassID(&reported), S_OK);
        EXPECT_EQ(reported, CLSID_TestCtl);
    }
}

// The test takes away one reason to stay loaded at a time: two objects, then a held factory, then
// a server lock. After each step CoFreeUnusedLibraries is called, since releasing the last
// reference does not by itself unload the library.
TEST_F(TestCtlHost, LibraryIsLoadedOnceAndUnloadedOnlyWhenItSaysItCanBe) {
    Register();
    const std::string path = WQ5_TESTCTL;
    ComPtr<ITestCtl> first = Create(), second = Create();
    ASSERT_TRUE(first && second);
    // Both objects come from one loaded copy.
    HMODULE a = nullptr, b = nullptr;
    // The first word of a COM object is its vtable pointer, an address inside the module that
    // implements it, so it leads back to the loaded copy. The lookup leaves the module's count
    // unchanged; otherwise the question itself would hold the library and the unload checked at
    // the end could not happen.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       *reinterpret_cast<LPCSTR*>(first.Get()), &a);
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       *reinterpret_cast<LPCSTR*>(second.Get()), &b);
    // The handles start as null and the lookups' results are not examined, so this check keeps two
    // failed lookups from passing as equal.
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);

    first.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(path)) << "an object still lives";
    second.Reset();

    // A class factory held by a client, and a server lock, keep the library too.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCtl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.GetAddressOf())),
              S_OK);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(path)) << "a factory is held";
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    // From here neither an object nor a factory is held, so only the lock can explain that the
    // library is still loaded.
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(path)) << "the server is locked";

    ASSERT_EQ(CoGetClassObject(CLSID_TestCtl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.GetAddressOf())),
              S_OK);
    // The lock counts for the server and not for the factory that set it, so a newly fetched
    // factory can undo it. The factory is then released as well, because it would keep the library
    // loaded on its own.
    factory->LockServer(FALSE);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(platform::com::detail::IsLibraryLoaded(path));

    // Loaded again on the next request.
    EXPECT_TRUE(Create());
    // The control made for the check above was a temporary and is already gone. The library is
    // still loaded because nothing has called CoFreeUnusedLibraries since.
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(path));
}

// An outer object that aggregates the control.
class Outer final : public platform::com::Object<IPersist> {
public:
    // GUID_NULL differs from the control's own class id, so the caller can tell which of the two
    // objects answered for IPersist.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
};

TEST_F(TestCtlHost, AggregatedControlAnswersForItsOuterObject) {
    Register();
    ComPtr<Outer> outer = ComPtr<Outer>::Adopt(new Outer);
    void* p = nullptr;
    // Under aggregation the only interface that may be asked for at creation is IUnknown, because
    // the outer object needs the inner one's own, non-delegating unknown. A request for another
    // interface is refused even though the control has it.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCtl, outer.Get(), CLSCTX_INPROC_SERVER, IID_ITestCtl, &p),
              CLASS_E_NOAGGREGATION);
    // This is the control's private unknown, through which its own interfaces are reached. Locals
    // are released in reverse order, so the interfaces fetched later go first, then this pointer
    // and last the outer object, to which those interfaces pass their reference counts.
    ComPtr<IUnknown> inner;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCtl, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(inner.GetAddressOf())),
              S_OK);
    ComPtr<ITestCtl> control = Query<ITestCtl>(inner.Get(), IID_ITestCtl);
    // The control's interfaces answer with the outer object's identity and interfaces.
    ComPtr<IUnknown> identity = Query<IUnknown>(control.Get(), IID_IUnknown);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(outer.Get()));
    ComPtr<IPersist> persist = Query<IPersist>(control.Get(), IID_IPersist);
    CLSID id{};
    persist->GetClassID(&id);
    EXPECT_EQ(id, GUID_NULL) << "IPersist is the outer object's";
    LONG sum = 0;
    // The methods of the control itself still work under aggregation; only identity, reference
    // counts and interface queries are passed to the outer object.
    EXPECT_EQ(control->Sum(2, 3, &sum), S_OK);
    EXPECT_EQ(sum, 5);
}

// ---------------------------------------------------------------------------------------------
// Events

struct EventRecord {
    int sink;
    DISPID dispid;
    std::vector<std::string> args; // natural order, as text
};

// The sink writes to a log it does not own, so the log must outlive the connection. Two sinks can
// share one log, and then the order of the records is the order in which the sinks were called.
class EventSink final : public wq5test::DispatchStub {
public:
    EventSink(int id, std::vector<EventRecord>* log) : id_(id), log_(log) {}
    // The event interface is a dispinterface: it has no vtable methods beyond those of IDispatch,
    // so the IDispatch pointer serves for its id. Other ids go to the base class. The reference
    // added here belongs to the caller.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == DIID_TestCtlEvents) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return DispatchStub::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        EventRecord record{id_, dispid, {}};
        // Automation passes arguments last first, so the loop runs downwards to restore their
        // natural order. For Click(3, 4) rgvarg[0] is 4 and rgvarg[1] is 3, and i takes 1 and then
        // 0, which gives "3", "4". With no arguments the test fails at once and the body is not
        // entered.
        for (UINT i = params->cArgs; i-- > 0;) {
            VARIANT text;
            VariantInit(&text);
            // Conversion to a string lets arguments of different types be compared in one list.
            // The converted copy is owned here and cleared after its text is taken; the argument
            // itself stays the caller's.
            VariantChangeType(&text, &params->rgvarg[i], 0, VT_BSTR);
            record.args.push_back(platform::com::Utf16ToUtf8(text.bstrVal));
            VariantClear(&text);
        }
        // The record is stored before the hook runs, so an event during which the sink disconnects
        // itself still appears in the log.
        log_->push_back(record);
        if (onEvent) onEvent();
        return S_OK;
    }
    std::function<void()> onEvent;

private:
    int id_;
    std::vector<EventRecord>* log_;
};

// Advise fills the slots in call order, which fixes the order of the records. Two events to two
// sinks give four of them: the click for 1 and 2, then the notification for 1 and 2.
TEST_F(TestCtlHost, TwoSinksGetEachEventInSlotOrderAndOneMayUnadviseItselfInside) {
    Register();
    ComPtr<ITestCtl> control = Create();
    ComPtr<IConnectionPointContainer> container =
        Query<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_TestCtlEvents, point.GetAddressOf()), S_OK);

    std::vector<EventRecord> log;
    ComPtr<EventSink> first = ComPtr<EventSink>::Adopt(new EventSink(1, &log));
    ComPtr<EventSink> second = ComPtr<EventSink>::Adopt(new EventSink(2, &log));
    DWORD firstCookie = 0, secondCookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &firstCookie), S_OK);
    ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);

    ASSERT_EQ(control->Click(3, 4), S_OK);
    BSTR text = SysAllocString(u"done");
    ASSERT_EQ(control->Notify(text), S_OK);
    SysFreeString(text);
    // Fatal, because the lines below index the log directly.
    ASSERT_EQ(log.size(), 4u);
    const std::vector<std::string> xy{"3", "4"}, done{"done"};
    EXPECT_EQ(log[0].sink, 1);
    EXPECT_EQ(log[0].dispid, kEventClicked);
    EXPECT_EQ(log[0].args, xy);
    EXPECT_EQ(log[1].sink, 2);
    EXPECT_EQ(log[1].args, xy);
    EXPECT_EQ(log[2].dispid, kEventChanged);
    EXPECT_EQ(log[2].args, done);
    EXPECT_EQ(log[3].sink, 2);

    // The first sink leaves during an event; the second still gets it, and only it the next one.
    log.clear();
    // The first sink removes its own slot while the control is still walking the connections,
    // which must not make the walk skip the second sink. Click(1, 2) is recorded by 1 and 2,
    // Click(5, 6) by 2 alone, three records in all.
    first->onEvent = [&] { point->Unadvise(firstCookie); };
    control->Click(1, 2);
    control->Click(5, 6);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].sink, 1);
    EXPECT_EQ(log[1].sink, 2);
    EXPECT_EQ(log[2].sink, 2);
    EXPECT_EQ(log[2].args, (std::vector<std::string>{"5", "6"}));
    // The log was declared after the control and so is destroyed before it. The second sink is
    // disconnected here while the log still exists; the first has already left.
    point->Unadvise(secondCookie);
}

class PropertySink final : public platform::com::Object<IPropertyNotifySink> {
public:
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispid) override {
        changed.push_back(dispid);
        return S_OK;
    }
    // S_FALSE is the answer that forbids the change. The control asks before it sets a property
    // and reports through OnChanged afterwards, so a refused edit leaves no entry in the changed
    // list.
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID dispid) override { return refuse ? S_FALSE : S_OK; }
    std::vector<DISPID> changed;
    bool refuse = false;
};

TEST_F(TestCtlHost, FrozenControlSendsNoPropertyChangeNotification) {
    Register();
    ComPtr<ITestCtl> control = Create();
    ComPtr<IConnectionPointContainer> container =
        Query<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.GetAddressOf()), S_OK);
    ComPtr<PropertySink> sink = ComPtr<PropertySink>::Adopt(new PropertySink);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    ComPtr<IOleControl> ole = Query<IOleControl>(control.Get(), IID_IOleControl);

    control->put_Count(4);
    EXPECT_EQ(sink->changed, std::vector<DISPID>{kDispidCount});
    sink->changed.clear();

    // Two freezes need two thaws; a thaw too many does not go below 0.
    ole->FreezeEvents(TRUE);
    ole->FreezeEvents(TRUE);
    // Freezing is counted. The count goes 0, 1, 2 with the two freezes and is 1 after the first
    // thaw, so setting 5 and then 6 both stay silent.
    control->put_Count(5);
    ole->FreezeEvents(FALSE);
    control->put_Count(6);
    EXPECT_TRUE(sink->changed.empty());
    ole->FreezeEvents(FALSE);
    ole->FreezeEvents(FALSE);
    control->put_Count(7);
    // Exactly one entry may be here, the one for setting 7. This also shows that changes made
    // while frozen are dropped and not sent late by the thaw. The list was last cleared before the
    // freezes.
    EXPECT_EQ(sink->changed, std::vector<DISPID>{kDispidCount});
    LONG count = 0;
    control->get_Count(&count);
    EXPECT_EQ(count, 7);

    // A sink may refuse an edit; the property keeps its value.
    sink->refuse = true;
    // The earlier value 7 has to survive. Freezing is over at this point, so the refusal comes
    // from the sink's answer and from nothing else.
    control->put_Count(8);
    control->get_Count(&count);
    EXPECT_EQ(count, 7);
    point->Unadvise(cookie);
}

TEST_F(TestCtlHost, QuickActivationConnectsTheSinksInOneCall) {
    Register();
    ComPtr<ITestCtl> control = Create();
    ComPtr<IQuickActivate> quick = Query<IQuickActivate>(control.Get(), IID_IQuickActivate);
    std::vector<EventRecord> log;
    ComPtr<EventSink> events = ComPtr<EventSink>::Adopt(new EventSink(1, &log));
    ComPtr<PropertySink> properties = ComPtr<PropertySink>::Adopt(new PropertySink);

    QACONTAINER container{};
    QACONTROL answer{};
    // Both structures are zeroed, so their cbSize is 0 and the call must be refused before
    // anything is connected. The same two structures are used again below once their sizes are
    // filled in.
    EXPECT_EQ(quick->QuickActivate(&container, &answer), E_INVALIDARG) << "sizes not set";
    container.cbSize = sizeof container;
    answer.cbSize = sizeof answer;
    container.pPropertyNotifySink = properties.Get();
    container.pUnkEventSink = static_cast<IDispatch*>(events.Get());
    ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
    EXPECT_NE(answer.dwEventCookie, 0u);
    EXPECT_NE(answer.dwPropNotifyCookie, 0u);
    // GetMiscStatus must give this same number, which another test checks, so a host learns the
    // same status by either way.
    EXPECT_EQ(answer.dwMiscStatus, 131473u);
    EXPECT_EQ(answer.dwViewStatus, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);

    control->Click(7, 8);
    control->put_Count(2);
    // One click gives one record and one property change gives one entry. A sink connected twice
    // by the quick path would show up here as a second one.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dispid, kEventClicked);
    EXPECT_EQ(properties->changed, std::vector<DISPID>{kDispidCount});

    SIZEL extent{1000, 500}, read{};
    ASSERT_EQ(quick->SetContentExtent(&extent), S_OK);
    ASSERT_EQ(quick->GetContentExtent(&read), S_OK);
    // The extent is read back through the same interface, without activating or drawing the
    // control in between.
    EXPECT_EQ(read.cx, 1000);
    EXPECT_EQ(read.cy, 500);

    // The cookies are those of the connection points: unadvising with them ends the connections.
    ComPtr<IConnectionPointContainer> points =
        Query<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(DIID_TestCtlEvents, point.GetAddressOf()), S_OK);
    EXPECT_EQ(point->Unadvise(answer.dwEventCookie), S_OK);
    // The pointer still holds the event connection point. ReleaseAndGetAddressOf gives that
    // reference up before the new one is stored; writing over it directly would leak it.
    ASSERT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, point.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(point->Unadvise(answer.dwPropNotifyCookie), S_OK);
}

// ---------------------------------------------------------------------------------------------
// Persistence

struct State {
    std::u16string caption;
    LONG count;
    double ratio;
    VARIANT_BOOL enabled;
    ULONG backColor;
    // The generated comparison covers each field, and ratio is compared exactly. A round trip
    // therefore has to keep the double bit for bit, not just nearly.
    bool operator==(const State&) const = default;
};

// The caption is allocated by length, not up to a terminator, so its size is that of the string.
// An input BSTR stays the caller's, and for that reason it is freed right after the call.
void SetState(ITestCtl* control, const State& s) {
    BSTR caption = SysAllocStringLen(s.caption.data(), static_cast<UINT>(s.caption.size()));
    control->put_Caption(caption);
    SysFreeString(caption);
    control->put_Count(s.count);
    control->put_Ratio(s.ratio);
    control->put_Enabled(s.enabled);
    control->put_BackColor(s.backColor);
}

State GetState(ITestCtl* control) {
    State s{};
    BSTR caption = nullptr;
    control->get_Caption(&caption);
    // A null BSTR is a valid empty string, so it becomes an empty caption instead of being read
    // through. The length comes from the BSTR's prefix, and the later SysFreeString accepts null
    // too.
    s.caption = caption ? std::u16string(caption, SysStringLen(caption)) : u"";
    SysFreeString(caption);
    control->get_Count(&s.count);
    control->get_Ratio(&s.ratio);
    control->get_Enabled(&s.enabled);
    control->get_BackColor(&s.backColor);
    return s;
}

// The values are chosen to reveal losses. The caption has letters outside ASCII, and 0.125 has an
// exact binary form, so the exact comparison of State can succeed after a round trip.
const State kEdited{u"Grüße, 3D", 9, 0.125, VARIANT_FALSE, RGB(10, 200, 30)};

TEST_F(TestCtlHost, StateRoundTripsThroughAStream) {
    Register();
    ComPtr<ITestCtl> control = Create();
    SetState(control.Get(), kEdited);
    ComPtr<IOleObject> ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    SIZEL extent{3000, 1500};
    // The extent is not part of State but is stored with the control, so it is set here and
    // checked separately on the copy.
    ASSERT_EQ(ole->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    ComPtr<IPersistStreamInit> save = Query<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit);
    ASSERT_EQ(save->Save(stream.Get(), TRUE), S_OK);
    ULARGE_INTEGER max{};
    // The announced maximum may exceed what was written but must not fall below it, since a host
    // may reserve that much space before saving. STATFLAG_NONAME keeps Stat from allocating a name
    // that would then have to be freed.
    ASSERT_EQ(save->GetSizeMax(&max), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_GE(max.QuadPart, stat.cbSize.QuadPart);

    ComPtr<ITestCtl> copy = Create();
    ComPtr<IPersistStreamInit> load = Query<IPersistStreamInit>(copy.Get(), IID_IPersistStreamInit);
    const LARGE_INTEGER start{};
    // Saving left the position at the end of the stream, and Load reads from the current position.
    // Without going back to the start it would find nothing to read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(load->Load(stream.Get()), S_OK);
    EXPECT_EQ(GetState(copy.Get()), kEdited);
    SIZEL loaded{};
    Query<IOleObject>(copy.Get(), IID_IOleObject)->GetExtent(DVASPECT_CONTENT, &loaded);
    EXPECT_EQ(loaded.cx, 3000);
    EXPECT_EQ(loaded.cy, 1500);

    // A stream cut short fails and says so.
    ComPtr<IStream> cut;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, cut.GetAddressOf()), S_OK);
    const BYTE head[] = {0x00, 0x01, 0x00, 0x00, 0x10};
    cut->Write(head, sizeof head, nullptr);
    cut->Seek(start, STREAM_SEEK_SET, nullptr);
    // Load must pass on the read failure instead of reporting success with half a state. The same
    // object that has just loaded a complete stream is used.
    EXPECT_EQ(load->Load(cut.Get()), STG_E_READFAULT);
}

TEST_F(TestCtlHost, StateRoundTripsThroughAStorageWithASubStorage) {
    Register();
    ComPtr<ITestCtl> control = Create();
    SetState(control.Get(), kEdited);
    // The bytes are declared outside the block because they have to outlive the storages over
    // them. The block ends the exclusive opening, and the same bytes are then opened a second time
    // as a saved document.
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.GetAddressOf()), S_OK);
    {
        // A container's document: the control in a storage of its own below the root.
        ComPtr<IStorage> root, own;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               root.GetAddressOf()),
                  S_OK);
        ASSERT_EQ(root->CreateStorage(u"Control1", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      own.GetAddressOf()),
                  S_OK);
        ComPtr<IPersistStorage> persist = Query<IPersistStorage>(control.Get(), IID_IPersistStorage);
        ASSERT_EQ(persist->Save(own.Get(), TRUE), S_OK);
        ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
        // The dirty flag is read after Save and SaveCompleted, the order a container uses. Save
        // alone writes the data, and SaveCompleted tells the control that it may use a storage
        // again.
        EXPECT_EQ(persist->IsDirty(), S_FALSE);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    // The document is reopened for reading only, so loading the control must not need write access
    // to its storage or to the streams in it.
    ComPtr<IStorage> root, own;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.Get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         root.GetAddressOf()),
              S_OK);
    ASSERT_EQ(root->OpenStorage(u"Control1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                own.GetAddressOf()),
              S_OK);
    ComPtr<ITestCtl> copy = Create();
    ASSERT_EQ(Query<IPersistStorage>(copy.Get(), IID_IPersistStorage)->Load(own.Get()), S_OK);
    EXPECT_EQ(GetState(copy.Get()), kEdited);
}

// The flag is followed step by step on a single control, so the order of the lines matters: each
// check depends on the state the line before it left.
TEST_F(TestCtlHost, IsDirtyFollowsEditsAndSaves) {
    Register();
    ComPtr<ITestCtl> control = Create();
    ComPtr<IPersistStreamInit> persist = Query<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit);
    ComPtr<IPersistPropertyBag> bag = Query<IPersistPropertyBag>(control.Get(), IID_IPersistPropertyBag);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    ComPtr<IPropertyBag> memory;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(memory.GetAddressOf()), S_OK);

    // Creation alone does not make the control dirty; InitNew does, because from then on there is
    // a new document worth saving.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    EXPECT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK) << "a new control needs saving";
    // FALSE asks for the data to be written without clearing the flag, as for a copy of the
    // document. Only the next save, with TRUE, makes the control clean.
    EXPECT_EQ(persist->Save(stream.Get(), FALSE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK) << "saved without clearing";
    EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    control->put_Ratio(2.5);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    EXPECT_EQ(bag->Save(memory.Get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE) << "one flag for every persistence interface";
    // The edit makes the control dirty again first, since otherwise the check after Load would
    // pass even if loading left the flag alone.
    control->put_Count(1);
    const LARGE_INTEGER start{};
    // Both saves wrote to this stream one after the other. Going back to the start makes Load read
    // the first of the two states.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(persist->Load(stream.Get()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE) << "just loaded";
}

// Only the names of the rejected properties are kept. The error details stay with the caller and
// are not freed here.
class ErrorLog final : public platform::com::Object<IErrorLog> {
public:
    HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR name, EXCEPINFO* info) override {
        names.push_back(platform::com::Utf16ToUtf8(name));
        return S_OK;
    }
    std::vector<std::string> names;
};

// The variant is filled by hand, so it needs no VariantInit. The text is owned here and cleared
// after the bag has been given it, and the fatal assertion is why the function returns void.
void WriteText(IPropertyBag* bag, const char16_t* name, const char16_t* text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
    ASSERT_EQ(bag->Write(name, &value), S_OK);
    VariantClear(&value);
}

TEST_F(TestCtlHost, PropertyBagTextsConvertToThePropertyTypesAndBack) {
    Register();
    ComPtr<IPropertyBag> params;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(params.GetAddressOf()), S_OK);
    // As a page's <param> elements give them, names in any case.
    WriteText(params.Get(), u"caption", u"From the page");
    WriteText(params.Get(), u"Count", u"42");
    WriteText(params.Get(), u"Ratio", u"0.75");
    WriteText(params.Get(), u"ENABLED", u"False");
    WriteText(params.Get(), u"BackColor", u"not a number");
    ComPtr<ErrorLog> log = ComPtr<ErrorLog>::Adopt(new ErrorLog);

    ComPtr<ITestCtl> control = Create();
    // The state before loading is kept because the property with the unusable text has to be
    // compared with what the control had, not with a fixed number.
    const State before = GetState(control.Get());
    ComPtr<IPersistPropertyBag> persist = Query<IPersistPropertyBag>(control.Get(), IID_IPersistPropertyBag);
    // One text that cannot be converted does not fail the whole load. The result is still S_OK,
    // the other properties are set, and the log is the only place where the rejected one shows.
    ASSERT_EQ(persist->Load(params.Get(), log.Get()), S_OK);
    const State loaded = GetState(control.Get());
    EXPECT_EQ(loaded.caption, u"From the page");
    EXPECT_EQ(loaded.count, 42);
    EXPECT_EQ(loaded.ratio, 0.75);
    EXPECT_EQ(loaded.enabled, VARIANT_FALSE);
    EXPECT_EQ(loaded.backColor, before.backColor) << "a text that does not convert leaves the property";
    EXPECT_EQ(log->names, std::vector<std::string>{"BackColor"});

    // Saved to a bag, the values keep their types; a second control loads the same state.
    ComPtr<IPropertyBag> saved;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(saved.GetAddressOf()), S_OK);
    ASSERT_EQ(persist->Save(saved.Get(), TRUE, TRUE), S_OK);
    // The control took these values from texts, yet it must save them in the types of its own
    // properties. The count that came in as "42", for example, goes out as VT_I4.
    const struct {
        const char16_t* name;
        VARTYPE vt;
    } types[] = {{u"Caption", VT_BSTR},
                 {u"Count", VT_I4},
                 {u"Ratio", VT_R8},
                 {u"Enabled", VT_BOOL},
                 {u"BackColor", VT_UI4}};
    for (const auto& t : types) {
        VARIANT value;
        // An empty variant asks for no particular type, so the bag returns the value as it was
        // stored. A type set here beforehand would ask for a conversion and hide the saved one.
        VariantInit(&value);
        ASSERT_EQ(saved->Read(t.name, &value, nullptr), S_OK);
        EXPECT_EQ(value.vt, t.vt);
        VariantClear(&value);
    }
    ComPtr<ITestCtl> copy = Create();
    // The error log is optional. None is given here, and the typed values need no conversion from
    // text.
    ASSERT_EQ(Query<IPersistPropertyBag>(copy.Get(), IID_IPersistPropertyBag)->Load(saved.Get(), nullptr),
              S_OK);
    EXPECT_EQ(GetState(copy.Get()), loaded);
}

// ---------------------------------------------------------------------------------------------
// Safety, class information, pages

TEST_F(TestCtlHost, SafetyOptionsAreKeptForTheInterfacesTheControlHas) {
    // The first part asks for the options before setting them: both are supported, and none is
    // enabled on a new control.
    Register();
    ComPtr<ITestCtl> control = Create();
    ComPtr<IObjectSafety> safety = Query<IObjectSafety>(control.Get(), IID_IObjectSafety);
    DWORD supported = 0, enabled = 0;
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
    EXPECT_EQ(enabled, 0u);

    // The steps build on one another, with caller as 1 and data as 2. The options go from 0 to 1,
    // then to 1 | 2 = 3; the unsupported option and the unknown interface leave 3; clearing the
    // caller bit gives 2. The mask says which bits may change, and enable gives their new values.
    const struct {
        const IID* iid;
        DWORD mask, enable;
        HRESULT result;
        DWORD after; // the enabled options afterwards
    } steps[] = {
        {&IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER, INTERFACESAFE_FOR_UNTRUSTED_CALLER, S_OK, 1},
        {&IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA, INTERFACESAFE_FOR_UNTRUSTED_DATA, S_OK,
         3},
        {&IID_IDispatch, INTERFACE_USES_DISPEX, INTERFACE_USES_DISPEX, E_FAIL, 3},
        {&IID_IClassFactory, INTERFACESAFE_FOR_UNTRUSTED_CALLER, 0, E_NOINTERFACE, 3},
        {&IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER, 0, S_OK, 2},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*s.iid, s.mask, s.enable), s.result);
        // The options are read back through IDispatch even when they were set through
        // IPersistPropertyBag, so the control keeps one set for all its interfaces and not one for
        // each.
        safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
        EXPECT_EQ(enabled, s.after);
    }
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IClassFactory, &supported, &enabled), E_NOINTERFACE);
    // The variable still held 3 from the loop, so the 0 shows that a refused question also clears
    // its answer.
    EXPECT_EQ(supported, 0u);

    ComPtr<IProvideClassInfo2> info = Query<IProvideClassInfo2>(control.Get(), IID_IProvideClassInfo2);
    GUID source{};
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID_TestCtlEvents);
    // The default event interface is the only kind of GUID the control can name, so another kind
    // is an invalid argument and not a missing interface.
    EXPECT_EQ(info->GetGUID(2, &source), E_INVALIDARG);

    // The class information leads a host from the coclass to the names of the events.
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(info->GetClassInfo(coclass.GetAddressOf()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attr->guid, CLSID_TestCtl);
    ASSERT_EQ(attr->cImplTypes, 2);
    // The attributes belong to the type information that gave them out and must go back to that
    // same object. The pointer is then reused for each implemented interface.
    coclass->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < 2; ++i) {
        INT flags = 0;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        HREFTYPE ref = 0;
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
        ComPtr<ITypeInfo> implemented;
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, implemented.GetAddressOf()), S_OK);
        ASSERT_EQ(implemented->GetTypeAttr(&attr), S_OK);
        // The two entries are told apart by their source flag and not by their index, so the order
        // in which the coclass lists them does not matter.
        EXPECT_EQ(attr->guid, (flags & IMPLTYPEFLAG_FSOURCE) ? DIID_TestCtlEvents : IID_ITestCtl);
        implemented->ReleaseTypeAttr(attr);
        if (flags & IMPLTYPEFLAG_FSOURCE) {
            BSTR names[3] = {};
            UINT count = 0;
            ASSERT_EQ(implemented->GetNames(kEventClicked, names, 3, &count), S_OK);
            // GetNames puts the member's own name first and its parameters after it. Three names
            // are thus the event and its two arguments, with the last argument at index 2.
            ASSERT_EQ(count, 3u);
            EXPECT_EQ(platform::com::Utf16ToUtf8(names[0]), "Clicked");
            EXPECT_EQ(platform::com::Utf16ToUtf8(names[2]), "y");
            for (BSTR name : names)
                SysFreeString(name);
        }
    }

    CAUUID pages{};
    ASSERT_EQ(Query<ISpecifyPropertyPages>(control.Get(), IID_ISpecifyPropertyPages)->GetPages(&pages), S_OK);
    // A host shows one page for each entry, so a page named by two properties has to be listed
    // once. The array is allocated for the caller and freed below.
    ASSERT_EQ(pages.cElems, 1u) << "two properties, one page";
    EXPECT_EQ(pages.pElems[0], CLSID_TestCtlPage);
    CoTaskMemFree(pages.pElems);
}

TEST_F(TestCtlHost, ObjectAnswersFromTheClassStoreAndCountsItsExtentInHimetric) {
    Register();
    // The created control is a temporary, and from the end of this line the IOleObject reference
    // alone keeps it alive.
    ComPtr<IOleObject> ole = Query<IOleObject>(Create().Get(), IID_IOleObject);
    DWORD misc = 0;
    ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
    EXPECT_EQ(misc, 131473u);
    LPOLESTR type = nullptr;
    ASSERT_EQ(ole->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(type), "Test Control");
    CoTaskMemFree(type);
    ComPtr<IEnumOLEVERB> verbs;
    ASSERT_EQ(ole->EnumVerbs(verbs.GetAddressOf()), S_OK);
    OLEVERB verb{};
    ULONG fetched = 0;
    ASSERT_EQ(verbs->Next(1, &verb, &fetched), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(verb.lpszVerbName), "&Edit");
    // The enumerator copies the verb's name for the caller, who must free it. The structure itself
    // is a local and needs nothing.
    CoTaskMemFree(verb.lpszVerbName);

    SIZEL extent{};
    ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // HIMETRIC counts 2540 units to the inch, so this is 2 by 1 inches, or 192 by 96 pixels at 96
    // dpi. The picture and in-place tests use these pixel sizes.
    EXPECT_EQ(extent.cx, 5080);
    EXPECT_EQ(extent.cy, 2540);
    EXPECT_EQ(ole->GetExtent(DVASPECT_ICON, &extent), DV_E_DVASPECT);
    ComPtr<IViewObjectEx> view = Query<IViewObjectEx>(ole.Get(), IID_IViewObjectEx);
    DWORD status = 0, hit = 0;
    view->GetViewStatus(&status);
    EXPECT_EQ(status, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
    // The rectangle takes in its left and top edges but not its right and bottom ones. For a width
    // of 100 the last column is 99, so the point (99, 49) hits and (100, 10) does not.
    const RECT bounds{0, 0, 100, 50};
    EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{99, 49}, 0, &hit), S_OK);
    EXPECT_EQ(hit, HITRESULT_HIT);
    view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{100, 10}, 0, &hit);
    EXPECT_EQ(hit, HITRESULT_OUTSIDE);
    // This rectangle starts at x 100, exactly where the bounds end. Sharing an edge is not an
    // overlap, so it counts as outside.
    const RECT touching{100, 0, 120, 10};
    view->QueryHitRect(DVASPECT_CONTENT, &bounds, &touching, 0, &hit);
    EXPECT_EQ(hit, HITRESULT_OUTSIDE);
    // The aspect is refused here with E_FAIL, while GetExtent answers DV_E_DVASPECT for the same
    // one. The code depends on the method, so the two must not be made alike.
    EXPECT_EQ(view->QueryHitPoint(DVASPECT_ICON, &bounds, POINT{1, 1}, 0, &hit), E_FAIL);
}

// ---------------------------------------------------------------------------------------------
// The data object's picture

platform::testing::Image PlayIntoBitmap(HENHMETAFILE metafile, int width, int height) {
    // Playback needs a surface whose pixels can be read, so the metafile is drawn into a 32-bit
    // DIB section instead of a window. Rows of 32-bit pixels have no padding, and the pixels can
    // therefore be copied as one run of width times height.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The bitmap is filled with white first, so places the metafile does not draw on are white and
    // cannot pass for the control's own colours.
    FillRect(dc, &all, white);
    DeleteObject(white);
    // The picture is scaled to the given rectangle, so the caller has to pass a size that matches
    // the metafile's extent if single pixels are to be compared.
    PlayEnhMetaFile(dc, metafile, &all);
    platform::testing::Image image;
    image.width = width;
    image.height = height;
    // Widening before the multiplication keeps the product from overflowing an int for a large
    // picture.
    image.pixels.resize(static_cast<size_t>(width) * height);
    const auto* source = static_cast<const uint32_t*>(bits);
    // GDI does not maintain the top byte of a 32-bit pixel, so it is replaced by full opacity:
    // 0x00285AC8 becomes 0xFF285AC8. The copy must come before the bitmap is deleted, because the
    // bits belong to it.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | (source[i] & 0x00FFFFFFu);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return image;
}

TEST_F(TestCtlHost, DataObjectGivesAMetafileOfTheControlsDrawing) {
    Register();
    ComPtr<ITestCtl> control = Create();
    control->put_Count(5);
    ComPtr<IDataObject> data = Query<IDataObject>(control.Get(), IID_IDataObject);
    FORMATETC format{static_cast<CLIPFORMAT>(CF_ENHMETAFILE), nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    FORMATETC text{static_cast<CLIPFORMAT>(CF_TEXT), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&format), S_OK);
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    // The same format on an unsupported medium gets a different error from an unsupported format.
    // A caller can tell from it that asking with another medium may help.
    FORMATETC wrongMedium = format;
    wrongMedium.tymed = TYMED_HGLOBAL;
    EXPECT_EQ(data->QueryGetData(&wrongMedium), DV_E_TYMED);

    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    ASSERT_EQ(medium.tymed, TYMED_ENHMF);
    ASSERT_NE(medium.hEnhMetaFile, nullptr);
    // The extent is 5080 x 2540 HIMETRIC: 192 x 96 pixels at 96 dpi.
    const platform::testing::Image image = PlayIntoBitmap(medium.hEnhMetaFile, 192, 96);
    // Releasing the medium resets it, so the handle is kept aside to ask afterwards whether the
    // metafile still exists. The picture had to be played before that point.
    const HENHMETAFILE metafile = medium.hEnhMetaFile;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    // GetObjectType gives 0 for a handle that names no object. The medium carried no release
    // object of its own, so the metafile belonged to the receiver.
    EXPECT_EQ(GetObjectType(metafile), 0u) << "the receiver's release deletes the metafile";
    ASSERT_TRUE(
        platform::testing::WritePng(image, (wq5test::ScratchFolder() / "testctl_metafile.png").string()));
    platform::testing::SaveImage(image, "testctl_metafile");

    EXPECT_EQ(image.ColorAt(150, 20), RGB(250, 230, 120)) << "the back colour";
    // Half of 192 pixels is 96, so x 40 lies in the bar and x 150, on the same line, lies past it.
    // The two points together limit the length of the bar from both sides.
    EXPECT_EQ(image.ColorAt(40, 90), RGB(40, 90, 200)) << "the bar, half the width for a count of 5";
    EXPECT_EQ(image.ColorAt(150, 90), RGB(250, 230, 120)) << "beyond the bar";
    EXPECT_EQ(image.ColorAt(0, 50), RGB(20, 20, 20)) << "the frame";
}

// ---------------------------------------------------------------------------------------------
// In place, in a window of the program

// The least a container is: a client site and an in-place site over one window.
class Site final : public platform::com::Object<IOleClientSite, IOleInPlaceSite> {
public:
    // The window is only borrowed: the site does not destroy it, and the test must keep it until
    // the control has been closed.
    explicit Site(HWND window) : window_(window) {}
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // The output pointer is cleared even though the call fails, as COM asks, so a caller that
    // releases whatever it got does no harm.
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        *out = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
        calls.push_back("OnInPlaceActivate");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override {
        calls.push_back("OnUIActivate");
        return S_OK;
    }
    // There is no frame or document window to share menus and borders with, so both are null. The
    // position is 192 by 96 pixels, the same rectangle the test hands to DoVerb, and the clip
    // rectangle equals it, so nothing of the control is cut off.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                               LPRECT pos, LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        *frame = nullptr;
        *doc = nullptr;
        *pos = RECT{10, 10, 202, 106};
        *clip = *pos;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override {
        calls.push_back("OnUIDeactivate");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        calls.push_back("OnInPlaceDeactivate");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }
    // Only the four activation calls are recorded, in the order in which they arrive.
    std::vector<std::string> calls;

private:
    HWND window_;
};

TEST_F(TestCtlHost, InPlaceActivationPutsTheControlWindowInsideTheSiteWindow) {
    Register();
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 160,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    ComPtr<Site> site = ComPtr<Site>::Adopt(new Site(host));
    ComPtr<IOleObject> ole = Query<IOleObject>(Create().Get(), IID_IOleObject);
    // The site has to be set before the verb runs, because the control gets its parent window and
    // its position from the site during activation.
    ASSERT_EQ(ole->SetClientSite(site.Get()), S_OK);
    const RECT pos{10, 10, 202, 106};
    ASSERT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site.Get(), 0, host, &pos), S_OK);
    HWND window = nullptr;
    ASSERT_EQ(Query<IOleInPlaceObject>(ole.Get(), IID_IOleInPlaceObject)->GetWindow(&window), S_OK);
    EXPECT_EQ(GetParent(window), host);
    RECT client{};
    GetClientRect(window, &client);
    // 202 - 10 is 192 and 106 - 10 is 96. The client area equals the whole rectangle given, so the
    // control's window has no border of its own.
    EXPECT_EQ(client.right, 192);
    EXPECT_EQ(client.bottom, 96);

    const platform::testing::Image shot = platform::testing::Snapshot(host);
    platform::testing::WritePng(shot, (wq5test::ScratchFolder() / "testctl_inplace.png").string());
    // The snapshot is the host's whole window; a point of the control's client area in it.
    RECT frame{};
    GetWindowRect(host, &frame);
    // The point is in the control's client area, while the snapshot begins at the corner of the
    // host's window with its caption and borders. It therefore goes to screen coordinates first,
    // and then the window's origin is subtracted.
    POINT inside{150, 30};
    ClientToScreen(window, &inside);
    EXPECT_EQ(shot.ColorAt(inside.x - frame.left, inside.y - frame.top), RGB(250, 230, 120));

    // Closing must undo the activation in reverse, first the user interface and then the in-place
    // state, and destroy the control's window. The host window still exists, so the window's
    // disappearance is the control's own doing.
    ASSERT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(site->calls, (std::vector<std::string>{"OnInPlaceActivate", "OnUIActivate", "OnUIDeactivate",
                                                     "OnInPlaceDeactivate"}));
    // The control gives up its reference to the site before the window the site stands for is
    // destroyed.
    ole->SetClientSite(nullptr);
    DestroyWindow(host);
}

} // namespace
