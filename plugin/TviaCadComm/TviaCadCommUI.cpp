// The framework's user-interface services, message boxes and the translation of resource texts.
#include "plugin/TviaCadComm/TviaCadCommUI.h"

#include "plugin/TviaCore/runtime_singleton.h"

namespace TviaCadComm {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileUI, level, message)

using TviaCadXchg::invokeDispatchMethod;
using TviaCadXchg::invokeDispatchMethodRaw;

// The menu, once fetched; dropped when the component server stops.
mzComApiPtrT<mzIDispatchC> cachedMenu;

void ForgetMenu() {
    cachedMenu.release();
}

const bool kResetRegistered = (mzAddTestResetHook(ForgetMenu), true);

// A service by class name (creation argument 0); empty when either step fails.
mzIDispatchC fetchService(const char* className) {
    return mzIDispatchC::create(className, 0);
}

mzIDispatchC fetchCommService() {
    mzIDispatchC service = fetchService("iface.commservice");
    if (!service) TRACE(kTraceLevelError, "failed to retrieve iface.commservice");
    return service;
}

// A call whose answer is not used; true when it succeeded, else the failure is shown.
template <class... A> bool CallShown(const mzIDispatchC& object, const char* method, const A&... arguments) {
    mzComVariantC answer;
    if (invokeDispatchMethodRaw(object, mzComStringC(method), kInvokeMethod, answer, arguments...) == 0)
        return true;
    displayLastInvokeException();
    return false;
}

} // namespace

mzIDispatchC getMenuService() {
    mzIDispatchC service = fetchService("iface.menuservice");
    if (!service) TRACE(kTraceLevelError, "failed to retrieve iface.menuservice");
    return service;
}

// --- The working dialog

workingDialogC::workingDialogC() {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    // A missing service is written, and the call is still made on the empty object, which fails and
    // is shown.
    const mzIDispatchC service = fetchCommService();
    mzIDispatchC dialog;
    if (invokeDispatchMethod(service, mzComStringC("GetWorkingDialog"), kInvokeMethod, dialog) != 0) {
        displayLastInvokeException();
        return;
    }
    static_cast<mzIDispatchC&>(*this) = dialog;
}

workingDialogC::~workingDialogC() {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    CallShown(*this, "Hide");
}

void workingDialogC::show(const mzComStringC& text) const {
    CallShown(*this, "Show", text);
}

void workingDialogC::hide() const {
    CallShown(*this, "Hide");
}

// --- Menu entries and lists

mzComStringC cadIfaceUIEntryC::text(const char* property) const {
    mzComStringC out;
    if (getProperty(mzComStringC(property)).getString(out) != mzStatusOk) return {};
    return out;
}

mzComStringC cadIfaceUIEntryC::getDisplayText() const {
    return text("DisplayText");
}
mzComStringC cadIfaceUIEntryC::getDisplayShortText() const {
    return text("DisplayShortText");
}
mzComStringC cadIfaceUIEntryC::getHelpText() const {
    return text("HelpText");
}
mzComStringC cadIfaceUIEntryC::getSmallIcon() const {
    return text("SmallIcon");
}
mzComStringC cadIfaceUIEntryC::getLargeIcon() const {
    return text("LargeIcon");
}
mzComStringC cadIfaceUIEntryC::getExtraLargeIcon() const {
    return text("ExtraLargeIcon");
}
mzComStringC cadIfaceUIEntryC::getParent() const {
    return text("Parent");
}
mzComStringC cadIfaceUIEntryC::getCallback() const {
    return text("Callback");
}

int32_t cadIfaceUIEntryC::getKey() const {
    int32_t key = 0;
    if (getProperty(mzComStringC("Key")).getInt(key) != mzStatusOk) return 0;
    return key;
}

bool cadIfaceUIEntryC::isSeparator() const {
    bool separator = false;
    if (getProperty(mzComStringC("Separator")).getBool(separator) != mzStatusOk) return false;
    return separator;
}

int32_t cadIfaceUIEntriesC::count() const {
    int32_t count = 0;
    if (dispatchInvokeNoArgs(*this, mzComStringC("Count")).getInt(count) != mzStatusOk) return 0;
    return count;
}

cadIfaceUIEntryC cadIfaceUIEntriesC::item(int index) const {
    mzIDispatchC entry;
    variantToDispatch(dispatchInvokeInt(*this, mzComStringC("Item"), static_cast<int32_t>(index)), entry);
    return cadIfaceUIEntryC(entry);
}

// --- The menu

cadIfaceUIC getCadIfaceUI() {
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    if (!cachedMenu) {
        TRACE(kTraceLevelInfo, "init menu start");
        mzIDispatchC menu;
        if (invokeDispatchMethod(getMenuService(), mzComStringC("GetMenu"), kInvokeMethod, menu) != 0) {
            displayLastInvokeException();
            return {};
        }
        int32_t opened = 0;
        if (invokeDispatchMethod(menu, mzComStringC("Open"), kInvokeMethod, opened) != 0) {
            displayLastInvokeException();
            return {};
        }
        TRACE(kTraceLevelInfo, "init menu done");
        static_cast<mzIDispatchC&>(cachedMenu) = mzComPtrT<mzIDispatch>::queryFrom(menu.get());
    }
    return cadIfaceUIC(mzIDispatchC(mzComPtrT<mzIDispatch>::queryFrom(cachedMenu.get())));
}

bool cadIfaceUIC::executeMenuItem(int index) const {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    return CallShown(*this, "ExecuteMenu", static_cast<int32_t>(index));
}

bool cadIfaceUIC::testMenuItem(int index, const mzComStringC& word) const {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    mzComVariantC answer;
    if (invokeDispatchMethodRaw(*this, mzComStringC("TestMenu"), kInvokeMethod, answer,
                                static_cast<int32_t>(index), word) != 0) {
        displayLastInvokeException();
        return false;
    }
    // An answer that is no boolean is a refusal, without a message.
    bool allowed = false;
    return answer.getBool(allowed) == mzStatusOk && allowed;
}

cadIfaceUIEntriesC cadIfaceUIC::getMenuListForEnvironment(const mzComStringC& environment) const {
    mzIDispatchC list;
    if (invokeDispatchMethod(*this, mzComStringC("GetMenuListForEnvironment"), kInvokeMethod, list,
                             environment) != 0) {
        displayLastInvokeException();
        return {};
    }
    return cadIfaceUIEntriesC(list);
}

mzComStringC cadIfaceUIC::answerText(const char* method) const {
    return variantToString(dispatchInvokeNoArgs(*this, mzComStringC(method)));
}

mzComStringC cadIfaceUIC::getMenuName() const {
    return answerText("GetMenuName");
}
mzComStringC cadIfaceUIC::getToolbarName() const {
    return answerText("GetToolbarName");
}
mzComStringC cadIfaceUIC::getMenuSmallIcon() const {
    return answerText("GetMenuSmallIcon");
}
mzComStringC cadIfaceUIC::getMenuLargeIcon() const {
    return answerText("GetMenuLargeIcon");
}
mzComStringC cadIfaceUIC::getMenuExtraLargeIcon() const {
    return answerText("GetMenuExtraLargeIcon");
}
mzComStringC cadIfaceUIC::getToolbarSmallIcon() const {
    return answerText("GetToolbarSmallIcon");
}
mzComStringC cadIfaceUIC::getToolbarLargeIcon() const {
    return answerText("GetToolbarLargeIcon");
}
mzComStringC cadIfaceUIC::getToolbarExtraLargeIcon() const {
    return answerText("GetToolbarExtraLargeIcon");
}

// --- Dialogs of the communication service

mzComStringC openFileDialog(const mzComStringC& first, const mzComStringC& second,
                            const mzComStringC& third) {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    const mzIDispatchC service = fetchCommService();
    if (!service) return {};
    mzComStringC chosen;
    if (invokeDispatchMethod(service, mzComStringC("openFileDialog"), kInvokeMethod, chosen, first, second,
                             third) != 0) {
        displayLastInvokeException();
        return {};
    }
    return chosen;
}

bool setUIParentWindow(uint64_t window) {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return false;
    mzComPtrT<mzIComApplication> application;
    if (engineApplicationObject(application) != mzStatusOk || !application) return false;
    // What the application object does with the window is its own affair.
    application->setParentWindow(window);
    return true;
}

bool showAbout() {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    const mzIDispatchC service = fetchCommService();
    return service && CallShown(service, "ShowAbout");
}

bool showHelp(const mzComStringC& text) {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    const mzIDispatchC service = fetchCommService();
    return service && CallShown(service, "ShowHelp", text);
}

mzComStringC variantToString(const mzComVariantC& value) {
    mzComStringC text;
    if (value.toString(text) != mzStatusOk) return {};
    return text;
}

mzComVariantArrayC& appendTextArgument(mzComVariantArrayC& array, const mzComStringC& text) {
    TviaCadXchg::appendArgument(array, text);
    return array;
}

mzComVariantC invokeWithTextArgs(const mzIDispatchC& object, const mzComStringC& method,
                                 const mzComStringC& a) {
    return TviaCadXchg::dispatchInvoke(object, method, a);
}

mzComVariantC invokeWithTextArgs(const mzIDispatchC& object, const mzComStringC& method,
                                 const mzComStringC& a, const mzComStringC& b) {
    return TviaCadXchg::dispatchInvoke(object, method, a, b);
}

// --- Message boxes and translation

void showMessageBox(const mzComStringC& first, const mzComStringC& second, const mzComStringC& third,
                    const mzComStringC& fourth) {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    TRACE(kTraceLevelInfo, second);
    // The box is the framework's: neither its status nor its answer is examined.
    const mzIDispatchC service = fetchCommService();
    mzComVariantC answer;
    invokeDispatchMethodRaw(service, mzComStringC("ShowMessageBox"), kInvokeMethod, answer, first, second,
                            third, fourth);
}

mzComStringC showVLTMessageBox(const mzComStringC& title, const mzComStringC& text,
                               const mzComStringC& dialogType, const mzComStringC& iconType,
                               const mzComStringC& informativeText, const mzComStringC& detailedText) {
    traceFrameC frame(kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, __PRETTY_FUNCTION__, kTraceLevelInfo);
    const std::pair<const char*, const mzComStringC*> properties[] = {
        {"title", &title},
        {"text", &text},
        {"dialogtype", &dialogType},
        {"icontype", &iconType},
        {"informativetext", &informativeText},
        {"detailedtext", &detailedText},
    };
    for (const auto& [name, value] : properties)
        TRACE(kTraceLevelInfo, *value);
    const mzIDispatchC manager = fetchService("iface.cadassistdlgmgr");
    if (!manager) {
        TRACE(kTraceLevelError, "FAILED TO RETRIEVE CAD Dialog Manager Object");
        return {};
    }
    // The caller cannot tell a failure from an empty answer, so each failure is written at the
    // failure level.
    const auto notAvailable = [] {
        TRACE(kTraceLevelError, "Message Box CAD Dialog Not Available");
        return mzComStringC();
    };
    int32_t available = 0;
    if (invokeDispatchMethod(manager, mzComStringC("HasDialog"), kInvokeMethod, available, "ConfirmUI") !=
            0 ||
        available == 0)
        return notAvailable();
    mzIDispatchC dialog;
    if (invokeDispatchMethod(manager, mzComStringC("CreateDialog"), kInvokeMethod, dialog, "ConfirmUI") != 0)
        return notAvailable();
    for (const auto& [name, value] : properties) {
        mzComVariantC answer;
        if (invokeDispatchMethodRaw(dialog, mzComStringC("SetProperty"), kInvokeMethod, answer, name,
                                    *value) != 0)
            return notAvailable();
    }
    mzComVariantC answer;
    if (invokeDispatchMethodRaw(dialog, mzComStringC("ShowModal"), kInvokeMethod, answer) != 0)
        return notAvailable();
    return variantToString(answer);
}

mzComStringC translateResourceText(const mzComStringC& input, const mzComStringC& module) {
    static constexpr char kCallText[] = "translateResourceText(input)";
    const traceSiteS site{kTraceFileUI, __PRETTY_FUNCTION__, __LINE__, kCallText, kTraceLevelInfo};
    return traceReportedRoutine(site, [&] {
        TRACE(kTraceLevelInfo, "APICTXENTRY");
        const apiContextGuardC context;
        TRACE(kTraceLevelInfo, mzComStringC("Input :") + input);
        mzComStringC translated;
        if (invokeDispatchMethod(getMenuService(), mzComStringC("TranslateResourceText"), kInvokeMethod,
                                 translated, input, module) != 0) {
            displayLastInvokeException();
            translated = mzComStringC();
        }
        // The framework answers the identifier itself when it has no text for it, and nothing without
        // its services; the plug-in's own catalogue then gives the text, so that no message the
        // plug-in shows is an identifier or blank.
        if (translated.length() == 0 || translated == input)
            translated = input.translated(mzComStringC(WQ5_MODULE_DOMAIN));
        return translated;
    });
}

} // namespace TviaCadComm
