/*
 * Runs NX's selection dialog for a script's query and turns the picked objects into selections of
 * that query. SelectionCallback is the object scripts hold; its onExecute passes the call to the
 * implementation object, which checks for a work part, reads the query, builds the masks and opens
 * the dialog for one or for several objects. Picks are collected first and added to the query only
 * after the dialog has ended well. The caller learns the outcome from a short text, while a guard
 * object restores the state of NX's interface lock on every way out.
 */
#include "plugin/proxy/online/prxSelectionQueryCallback.h"

#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/proxy/online/prxSelection.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxSelectionQueryCallback";
// The answer for every run that adds nothing: no work part, no query, a cancelled dialog, an empty
// pick or an NX error.
constexpr char kAbort[] = "abort";
constexpr char kEnd[] = "end";

// Leaves NX's user interface unlocked after the dialog when it was unlocked before it, on every way
// out. A lock another caller holds (status 0) is left on: the dialog runs under it and the lock is
// the other caller's to take off.
class unlockAfterDialogC {
public:
    // The lock status is read here, so the guard must be made before the dialog opens; read
    // afterwards, it would show what the dialog left behind.
    unlockAfterDialogC()
        : m_ui(NXOpen::UI::GetUI()), m_wasUnlocked(m_ui->AskLockStatus() == NXOpen::UI::StatusUnlock) {}
    // An exception leaving a destructor ends the process, so a refusal by NX is caught here.
    ~unlockAfterDialogC() {
        if (!m_wasUnlocked) return;
        try {
            m_ui->UnlockAccess();
        } catch (const NXOpen::NXException&) {
            // Nothing is lost when NX refuses: the interface stays as the dialog left it.
        }
    }
    // A copy would take the lock off a second time, so the guard cannot be copied.
    unlockAfterDialogC(const unlockAfterDialogC&) = delete;
    unlockAfterDialogC& operator=(const unlockAfterDialogC&) = delete;

private:
    // Must stay declared before m_wasUnlocked: members are set up in the order of declaration, and
    // the status is asked through this pointer.
    NXOpen::UI* m_ui;
    bool m_wasUnlocked;
};

} // namespace

// Words are looked for anywhere in the text, so "surface" counts as "face". For "face,edge" the
// result is (70, 2, 20) and (70, 3, 1); for "part component" it is (63, -1, 0) once; for "Face" no
// word matches and the result is (-1, -1, 0).
std::vector<NXOpen::Selection::MaskTriple> selectionMasks(const mzComStringC& baseType) {
    std::vector<NXOpen::Selection::MaskTriple> masks;
    const auto has = [&](const char* word) { return baseType.contains(mzComStringC(word)); };
    if (has("component") || has("model") || has("part")) masks.emplace_back(63, -1, 0);
    if (has("face")) masks.emplace_back(70, 2, 20);
    if (has("edge")) masks.emplace_back(70, 3, 1);
    if (has("point")) masks.emplace_back(2, 0, 0);
    if (has("body")) masks.emplace_back(70, 0, 0);
    // Must come after all the word tests, as it stands in only when none of them added a triple.
    if (masks.empty()) masks.emplace_back(-1, -1, 0);
    return masks;
}

mzComStringC SelectionQueryCallbackImplC::execute(const ProxyPtrT<cadSelectionQueryC>& query,
                                                  const mzComVariantC&) {
    // Tested before the query, so without a work part the user sees the message even when no query
    // was given.
    if (!NXOpen::Session::GetSession()->Parts()->Work()) {
        TviaCadComm::displayMessage(mzComStringC::fromUtf8("Kein aktives Teil gefunden!")
                                        .translated(mzComStringC::fromUtf8(moduleTranslationDomain())));
        return mzComStringC(kAbort);
    }
    if (!query) return mzComStringC(kAbort);
    // Needs a name to live until the method ends; an unnamed object would be destroyed at once,
    // before the dialog. From here on each return and each exception passes its destructor.
    const unlockAfterDialogC unlock;
    // The query is read outside the try block, so an error it raises leaves this method instead of
    // being shown as a failed selection.
    const mzComStringC baseType = query->GetBaseType();
    const mzComStringC prompt = query->GetPromptText();
    const mzComStringC help = query->GetHelpText();
    const int32_t maximum = query->GetMaximumSelectionsRequired();
    const std::vector<NXOpen::Selection::MaskTriple> masks = selectionMasks(baseType);

    NXOpen::Selection* selection = NXOpen::UI::GetUI()->SelectionManager();
    const auto scope = static_cast<NXOpen::Selection::SelectionScope>(0);
    const auto action = static_cast<NXOpen::Selection::SelectionAction>(3);
    int response = NXOpen::Selection::ResponseCancel;
    std::vector<NXOpen::TaggedObject*> picked;
    try {
        // The maximum chooses the dialog: 1, 0 or a negative number opens the single pick, 2 or
        // more the multiple pick.
        if (maximum <= 1) {
            NXOpen::TaggedObject* object = nullptr;
            NXOpen::Point3d cursor;
            response = selection->SelectTaggedObject(Str2NXStr(help), Str2NXStr(prompt), scope, action, false,
                                                     false, masks, &object, &cursor);
            // Both conditions are needed: the pointer may be null, and a cancelled dialog must not
            // count as a pick.
            if (response >= NXOpen::Selection::ResponseOk && object) picked.push_back(object);
        } else {
            response = selection->SelectTaggedObjects(Str2NXStr(help), Str2NXStr(prompt), scope, action,
                                                      false, false, masks, &picked);
        }
    } catch (const NXOpen::NXException& e) {
        // An NX error is shown as a warning and then treated like a cancel. The list is emptied
        // too, so that objects entered before the error do not reach the query.
        TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnCreationFailed, mzComStringC("Selection Proxy"),
                                             mzComStringC::fromUtf8(e.Message()),
                                             TviaCadComm::vorOruModuleName(), kTraceFile, __func__, __LINE__);
        response = NXOpen::Selection::ResponseCancel;
        picked.clear();
    }
    // NX orders its responses with cancel below ok and the answers for picked objects above it, so
    // one comparison is enough. Ok without any object also counts as an abort.
    if (response < NXOpen::Selection::ResponseOk || picked.empty()) return mzComStringC(kAbort);
    for (NXOpen::TaggedObject* object : picked)
        query->AddSelection(ProxyPtrT<cadSelectionC>(new Selection(object)));
    return mzComStringC(kEnd);
}

// The implementation gets a plain pointer back to this object, which stays valid because it is
// destroyed together with its owner.
SelectionCallback::SelectionCallback(const mzComStringC&)
    : m_impl(std::make_unique<SelectionQueryCallbackImplC>(this)) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "SelectionQueryCallback::ctor",
                      kTraceLevelInfo);
}

SelectionCallback::~SelectionCallback() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "SelectionQueryCallback::dtor",
                      kTraceLevelInfo);
    // Released by hand so that it goes while the trace frame is still open and the owner it points
    // to is still whole.
    m_impl.reset();
}

const proxyTypeDescriptorC* SelectionCallback::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadSelectionQueryCallbackC::staticTypeInfo(),
                                                        nullptr};
    static const proxyTypeDescriptorC descriptor{
        "SelectionCallback", &proxyCastT<SelectionCallback>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus SelectionCallback::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kOwn{"SelectionCallback"};
    if (id == kOwn) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadSelectionQueryCallbackImplT<cadSelectionQueryCallbackC>::queryInterface(id, out);
}

// The query and the user data go on unchanged, and the text execute returns is the script's
// answer; exceptions from it pass through PRX_HANDLER.
mzComStringC SelectionCallback::onExecute(ProxyPtrT<cadSelectionQueryC> pQuery, mzComVariantC pUserData) {
    PRX_HANDLER(kTraceFile, "execute(pQuery, pUserData)", { return m_impl->execute(pQuery, pUserData); });
}

} // namespace TviaCadProxies::RIVU
