/*
 * Wraps NX's message and selection dialogs and provides two scope guards for user-interface state.
 * The dialog functions run inside traceRoutine, convert their texts for NX and reduce its answers
 * to small integers. The guards change a state in their constructor and undo it in release, which
 * may be called early and which the destructor calls anyway. Each guard clears its own marker
 * first, so a second release does nothing.
 */
#include "plugin/cadlink/NXUItools.h"

#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXPlaceDialog.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <string>

namespace {

constexpr const char* kTraceFile = "NXUItools.cpp";

// Signature and line are passed in because they must be taken in the traced function itself;
// inside its lambda, __PRETTY_FUNCTION__ would name the lambda.
traceSiteS site(const char* signature, int line, const char* text) {
    return traceSiteS{kTraceFile, signature, line, text, kTraceLevelInfo};
}

} // namespace

int choiceDialog(mzComStringC dialogHeader, mzComStringC dialogQuestion, mzComStringC labelYes,
                 mzComStringC labelNo, mzComStringC labelCancel) {
    return traceRoutine(site(__PRETTY_FUNCTION__, __LINE__, "choiceDialog"), [&] {
        // The converted texts need names of their own: NX gets bare pointers from c_str(), which
        // must stay valid until the dialog has returned.
        const std::string header = Str2NXStr(dialogHeader).str();
        const std::string question = Str2NXStr(dialogQuestion).str();
        const std::string yes = Str2NXStr(labelYes).str();
        const std::string no = Str2NXStr(labelNo).str();
        const std::string cancel = Str2NXStr(labelCancel).str();
        const char* lines[] = {question.c_str()};
        UF_UI_message_buttons_t buttons{};
        buttons.button1 = true;
        buttons.button2 = true;
        // An empty cancel label leaves a dialog with two buttons.
        buttons.button3 = !cancel.empty();
        buttons.label1 = yes.c_str();
        buttons.label2 = no.c_str();
        buttons.label3 = cancel.c_str();
        // These values become the function's result: 2 for yes, 1 for no, 0 for cancel. A failed
        // call also gives 0, so a caller cannot tell it from cancel.
        buttons.response1 = 2;
        buttons.response2 = 1;
        buttons.response3 = 0;
        int response = 0;
        if (UF_CALL(UF_UI_message_dialog(header.c_str(), UF_UI_MESSAGE_QUESTION, lines, 1, false, &buttons,
                                         &response)))
            return 0;
        return response;
    });
}

int selectionDialog(const mzComStringC& dialogTitle, const mzComStringC& dialogMessage,
                    std::vector<NXOpen::Selection::MaskTriple> selectionMask,
                    NXOpen::TaggedObject*& selectedObject, vectorC3d<double>& retPoint,
                    NXOpen::Selection::Response& dlgResponse, int allowEmptySelection,
                    NXOpen::Selection::SelectionScope scope) {
    return traceRoutine(site(__PRETTY_FUNCTION__, __LINE__, "selectionDialog"), [&] {
        if (!NXOpen::Session::GetSession()->Parts()->Work()) {
            // Without a work part the result is the same -2 as for a cancel, and the three output
            // arguments keep their old values.
            TviaCadComm::displayMessage(mzComStringC::fromUtf8("Kein aktives Teil gefunden!")
                                            .translated(mzComStringC::fromUtf8(moduleTranslationDomain())));
            return -2;
        }
        try {
            NXOpen::TaggedObject* picked = nullptr;
            NXOpen::Point3d cursor{0, 0, 0};
            const NXOpen::Selection::Response answer =
                NXOpen::UI::GetUI()->SelectionManager()->SelectTaggedObject(
                    Str2NXStr(dialogMessage), Str2NXStr(dialogTitle), scope,
                    static_cast<NXOpen::Selection::SelectionAction>(3), false, true, selectionMask, &picked,
                    &cursor);
            // The outputs are written before the answer is judged, so they change on Back and
            // Cancel too, and selectedObject may then be null.
            dlgResponse = answer;
            selectedObject = picked;
            retPoint = vectorC3d<double>{cursor.X, cursor.Y, cursor.Z};
            if (answer == NXOpen::Selection::ResponseBack) return -1;
            if (answer == NXOpen::Selection::ResponseCancel) return -2;
            // Back and Cancel are already handled. An answer beyond Ok gives 1; a plain Ok gives 1
            // only if an empty selection is allowed, else 0. A result of 1 therefore does not
            // promise a selected object when allowEmptySelection is set.
            if (answer > NXOpen::Selection::ResponseOk) return 1;
            return allowEmptySelection ? 1 : 0;
        } catch (const NXOpen::NXException& e) {
            TviaCadXchg::displayCreationWarningI(
                TviaCadXchg::warnCreationFailed, mzComStringC("Object Selection"),
                utf8ToComString(e.Message()), mzComStringC(), __FILE__, __func__, __LINE__);
            // 2 is returned only for an NX exception, which sets it apart from the answers above.
            return 2;
        }
    });
}

void showInfoMessage(mzComStringC msg) {
    traceRoutine(site(__PRETTY_FUNCTION__, __LINE__, "showInfoMessage"), [&] {
        NXOpen::UI::GetUI()->NXMessageBox()->Show("Trovia", NXOpen::NXMessageBox::DialogTypeInformation,
                                                  Str2NXStr(msg));
    });
}

menuButtonsGuardC::menuButtonsGuardC() {
    setMenuButtonsSensitivity(1);
}

menuButtonsGuardC::~menuButtonsGuardC() {
    release();
}

void menuButtonsGuardC::release() {
    if (!m_active) return;
    // The flag is cleared before the buttons are touched, so the destructor does nothing after an
    // explicit release.
    m_active = false;
    setMenuButtonsSensitivity(0);
}

placementDialogLockC::placementDialogLockC(TviaCadXchg::cadPlacementManager2C* manager) : m_manager(manager) {
    // A null manager is allowed and makes the whole guard a no-op. The manager is not owned and
    // must outlive the guard.
    if (m_manager) m_manager->LockUI();
}

placementDialogLockC::~placementDialogLockC() {
    release();
}

void placementDialogLockC::release() {
    if (!m_manager) return;
    TviaCadXchg::cadPlacementManager2C* manager = m_manager;
    // The pointer is cleared before the unlock, so an UnlockUI that throws is not tried again by
    // the destructor.
    m_manager = nullptr;
    try {
        manager->UnlockUI();
    } catch (...) {
        // A release during unwinding must not throw; the manager traced the failure.
    }
}
