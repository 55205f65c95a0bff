/*
 * Answers the framework as NX's CAD application: it registers the proxy types, exposes methods to
 * scripts through a table of thunks, and hands out the placement, scripting and measuring objects
 * by name. AfterSetUserApp brings up the scripting root and the placement manager, and
 * shutdownCadConnection takes them down again; both work inside an active local context.
 * registerContextMenu ties this object to a callback of NX that fills the assembly context menu.
 * Messages go to NX's listing window, so none of them waits for an answer.
 */
#include "plugin/cadlink/myAppProxy.h"

#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/cadlink.h"
#include "plugin/cadlink/pellikmasscalc/pellikmasscalc.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

namespace {

constexpr char kTraceFile[] = "cadlink\\myAppProxy";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

using Self = myAppProxy;

// Each thunk carries one named call to self. Its type list gives the result first and then the
// arguments, so the number of argument types must match the count in the method's row of kMethods,
// as with one for ConvertFile. A new method needs both, with its row before the null row that ends
// the table.
PROXY_THUNK(FooThunk, result.value = self->Foo(), &typeid(int*))
PROXY_THUNK(
    MassCalcThunk,
    {
        // The argument is converted before anything runs: a value that is no text fails here.
        const mzComStringC name = args.at(0).toString(flag);
        result.value = self->PELLIKMassCalc(name);
    },
    &typeid(int*), &typeid(mzComStringC*))
PROXY_THUNK(
    ScriptingRootThunk,
    {
        mzComVariantC value;
        value = self->GetScriptingRoot();
        result.value = value;
    },
    &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(TerminateThunk, result.value = self->Terminate(), &typeid(int*))
PROXY_THUNK(
    ConvertFileThunk,
    {
        mzComVariantC arguments = args.at(0).toVariant();
        result.value = self->ConvertFile(arguments);
    },
    &typeid(int*), &typeid(mzComVariantC*))
PROXY_THUNK(LoadTrv3Thunk, result.value = self->loadTRV3(), &typeid(int*))
PROXY_THUNK(ReplaceAsmPartThunk, result.value = self->ReplaceAsmPart(), &typeid(int*))
PROXY_THUNK(NativeCheckInThunk, result.value = self->nativeCheckIn(), &typeid(int*))
PROXY_THUNK(StartSeamlessThunk, result.value = self->startSeamless(), &typeid(int*))

const proxyMethodEntryS kMethods[] = {
    {"Foo", kProxyCall, 0, &FooThunk},
    {"PELLIKMassCalc", kProxyCall, 1, &MassCalcThunk},
    {"GetScriptingRoot", kProxyGet, 0, &ScriptingRootThunk},
    {"Terminate", kProxyCall, 0, &TerminateThunk},
    {"ConvertFile", kProxyCall, 1, &ConvertFileThunk},
    {"loadTRV3", kProxyCall, 0, &LoadTrv3Thunk},
    {"ReplaceAsmPart", kProxyCall, 0, &ReplaceAsmPartThunk},
    {"nativeCheckIn", kProxyCall, 0, &NativeCheckInThunk},
    {"startSeamless", kProxyCall, 0, &StartSeamlessThunk},
    {nullptr, 0, 0, nullptr},
};

// Static objects: the two proxy types are registered while the library is initialised, with no
// call needed from elsewhere.
proxyAutoRegisterT<myAppProxy> registration;
proxyAutoRegisterT<myMeasureProxyC> measureRegistration;

// The local context of the framework, active for the scope.
class activeContextC {
public:
    activeContextC() : context_(TviaCadComm::getLocalContext()) { context_.activate(); }
    ~activeContextC() { context_.deactivate(); }
    activeContextC(const activeContextC&) = delete;
    activeContextC& operator=(const activeContextC&) = delete;

private:
    TviaCadComm::contextC context_;
};

} // namespace

myAppProxy::myAppProxy() {
    TRACE(kTraceLevelInfo, "myAppProxy ctor");
}

myAppProxy::~myAppProxy() {
    contextList_ = TviaCadComm::cadIfaceUIEntriesC();
    TRACE(kTraceLevelInfo, "myAppProxy dtor");
}

const proxyTypeDescriptorC* myAppProxy::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {RIVUBaseProxyC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "myAppProxy", &proxyCastT<myAppProxy>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus myAppProxy::getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::getObject"};
    return traceRoutine(site, [&]() -> mzStatus {
        if (name.compare(mzComStringC("iface.placement"), 0) == 0) {
            out = cadlink::placement().instance();
            return mzStatusOk;
        }
        if (name.compare(mzComStringC("iface.cadapplication"), 0) == 0) {
            out = cadlink::scriptingRoot().instance();
            return mzStatusOk;
        }
        if (name.compare(mzComStringC("iface.measure"), 0) == 0) {
            // Every request gets a proxy of its own, so the picks of two measurements never mix;
            // the placement manager and the scripting root are shared instances.
            out = mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new myMeasureProxyC));
            return mzStatusOk;
        }
        return RIVUBaseProxyC::getObject(name, out);
    });
}

int myAppProxy::AfterSetUserApp() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::AfterSetUserApp"};
    return traceRoutine(site, [&]() -> int {
        // Declared first so that it is destroyed last: the context stays active through each step
        // and is deactivated even when one throws.
        activeContextC context;
        // The root must exist before commands can run on it. Placement comes last here and is
        // taken down before the adapter and the root at shutdown.
        cadlink::scriptingRoot().initInstance();
        cadlink::scriptingRoot().executeCommand("RegisterCadInstance");
        cadlink::scriptingRoot().publishAdapter();
        cadlink::placement().initInstance();
        return 1;
    });
}

void myAppProxy::shutdownCadConnection() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "myAppProxy::shutdownCadConnection"};
    traceRoutine(site, [&]() {
        // Zero means that nothing is registered. The callback holds a pointer to this object, so
        // the registration must end before the object does, and resetting the number keeps a
        // second shutdown from unregistering it twice.
        if (contextMenuId_ != 0) {
            NXOpen::Session::GetSession()->MenuBarManager()->UnregisterConfigureContextMenuCallback(
                contextMenuId_);
            contextMenuId_ = 0;
        }
        mzComPtrT<mzIDispatch> root;
        getObject(mzComStringC("iface.cadapplication"), root);
        // A start-up that never got as far as the root leaves nothing further to undo.
        if (!root) return;
        activeContextC context;
        cadlink::scriptingRoot().executeCommand("UnregisterCadInstance");
        cadlink::placement().teardown();
        cadlink::scriptingRoot().revokeAdapter();
        cadlink::scriptingRoot().teardown();
    });
}

void myAppProxy::registerContextMenu(const TviaCadComm::cadIfaceUIEntriesC& list) {
    // Stored before the registration, because the callback reads contextList_ whenever NX builds a
    // context menu.
    contextList_ = list;
    contextMenuId_ = NXOpen::Session::GetSession()->MenuBarManager()->RegisterConfigureContextMenuCallback(
        "TVIAContextMenu", "Trovia Context Menu",
        [this](NXOpen::MenuBar::ContextMenu* menu, NXOpen::MenuBar::ContextMenuProperties* properties) {
            return configureContextMenu(menu, properties);
        });
}

int myAppProxy::configureContextMenu(NXOpen::MenuBar::ContextMenu* menu,
                                     NXOpen::MenuBar::ContextMenuProperties* properties) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "myAppProxy::configureContextMenu"};
    return traceRoutine(site, [&]() -> int {
        int module = 0;
        UF_CALL(UF_ask_application_module(&module));
        if (module != 40 && module != 48) return 0;
        if (NXStr2Str(properties->Context()).compare(mzComStringC("Assemblies.Component"), 1) != 0) return 0;
        NXOpen::MenuBar::MenuBarManager* bar = NXOpen::Session::GetSession()->MenuBarManager();
        // The position is worked out anew for each insertion, since every added entry moves the
        // end of the menu; this keeps the framework's entries in list order.
        menu->AddSeparator(menu->NumberOfEntries() - 1);
        const int32_t count = contextList_.count();
        for (int32_t i = 0; i < count; ++i) {
            // Key 120 gives VLT_BTN120. The cast prints the key as an unsigned number, so no minus
            // sign can enter the name.
            const std::string name =
                "VLT_BTN" + std::to_string(static_cast<uint32_t>(contextList_.item(i).getKey()));
            // A button NX does not know is left out and the others still follow.
            if (NXOpen::MenuBar::MenuButton* button = bar->GetButtonFromName(name))
                menu->AddMenuButton(button, menu->NumberOfEntries() - 1);
        }
        menu->AddSeparator(menu->NumberOfEntries() - 1);
        return 0;
    });
}

mzStatus myAppProxy::showMessageBox(const mzComStringC& message, int32_t /*buttons*/, int32_t& reply) {
    // Only the text is shown; the caller is told the user confirmed it.
    reply = 1;
    if (UF_CALL(UF_UI_open_listing_window()) == 0)
        UF_CALL(UF_UI_write_listing_window((Str2NXStr(message).str() + "\n").c_str()));
    return mzStatusOk;
}

mzStatus myAppProxy::showWindowMessage(const mzComStringC& message) {
    NXOpen::ListingWindow* window = NXOpen::Session::GetSession()->ListingWindow();
    if (!window->IsOpen()) window->Open();
    window->WriteFullline(Str2NXStr(message));
    return mzStatusOk;
}

int myAppProxy::PELLIKMassCalc(const mzComStringC& name) {
    // The UTF-8 text is a temporary that lives until RunCalcMass returns.
    return RunCalcMass(name.toUtf8().c_str());
}

mzComPtrT<mzIDispatch> myAppProxy::GetScriptingRoot() {
    mzComPtrT<mzIDispatch> root;
    getObject(mzComStringC("iface.cadapplication"), root);
    return root;
}

int myAppProxy::Terminate() {
    // A script must not end NX over the user's unsaved work.
    const int count = UF_PART_ask_num_parts();
    // One modified part is enough to refuse, and the check covers every loaded part, not just the
    // displayed one.
    for (int i = 0; i < count; ++i)
        if (UF_PART_is_modified(UF_PART_ask_nth_part(i))) {
            showWindowMessage(zTR("NX wird nicht beendet: es gibt ungespeicherte Änderungen."));
            return 0;
        }
    // The 1 below reaches the script only if this call comes back.
    UF_sys_exit();
    return 1;
}
