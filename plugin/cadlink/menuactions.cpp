// The menu actions: a pressed button or a user-function call becomes a test and a run of the
// framework's menu entry, under the context word of what NX is doing.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/cadlink.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

#include <cstdint>

namespace {

constexpr char kTraceFile[] = "cadlink\\menuactions";

void HandParentWindow() {
    void* parent = nullptr;
    UF_CALL(UF_UI_get_default_parent(&parent));
    TviaCadComm::setUIParentWindow(reinterpret_cast<uint64_t>(parent));
}

} // namespace

namespace cadlink {

NXOpen::MenuBar::MenuBarManager::CallbackStatus menuButtonCallback(NXOpen::MenuBar::MenuButtonEvent* event) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "menuButtonCallback"};
    return traceRoutine(site, [&]() -> NXOpen::MenuBar::MenuBarManager::CallbackStatus {
        NXOpen::MenuBar::MenuButton* button = event ? event->ActiveButton() : nullptr;
        const int entry = button ? menuEntryFromName(button->ButtonName().str()) : -1;
        if (entry < 0 || !askMenuEntryAllowed(entry)) {
            ::showInfoMessage(zTR("Falsche CAD-Umgebung für die ausgewählte Funktion!"));
            return NXOpen::MenuBar::MenuBarManager::CallbackStatusCancel;
        }
        const bool insensitive =
            button->ButtonSensitivity() == NXOpen::MenuBar::MenuButton::SensitivityStatusInsensitive;
        if (insensitive)
            button->SetButtonSensitivity(NXOpen::MenuBar::MenuButton::SensitivityStatusSensitive);
        const bool ran = executeMenuEntry(entry);
        if (insensitive)
            button->SetButtonSensitivity(NXOpen::MenuBar::MenuButton::SensitivityStatusInsensitive);
        // A failed entry is shown to the user and also told to NX: a caller that presses buttons
        // (a batch of NX) must not take it for a success.
        return ran ? NXOpen::MenuBar::MenuBarManager::CallbackStatusContinue
                   : NXOpen::MenuBar::MenuBarManager::CallbackStatusError;
    });
}

bool askMenuEntryAllowed(int entry) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "askMenuEntryAllowed"};
    return traceRoutine(site, [&]() -> bool {
        HandParentWindow();
        const char* word = "app";
        if (NXOpen::Session::GetSession()->Parts()->Work()) {
            NXOpen::MenuBar::MenuButton* assemblies =
                NXOpen::Session::GetSession()->MenuBarManager()->GetButtonFromName("UG_APP_ASSEMBLIES");
            word = assemblies && assemblies->ToggleStatus() == NXOpen::MenuBar::MenuButton::ToggleOn ? "part"
                                                                                                     : "asm";
        }
        return menuInterface().testMenuItem(entry, mzComStringC(word));
    });
}

bool executeMenuEntry(int entry) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "executeMenuEntry"};
    return traceRoutine(site, [&]() -> bool {
        HandParentWindow();
        UF_initialize();
        int mode = 0;
        UF_CALL(UF_TEXT_ask_text_mode(&mode));
        UF_CALL(UF_TEXT_set_text_mode(2));
        // The text mode comes back however the entry ends.
        struct restoreC {
            int mode;
            ~restoreC() {
                UF_TEXT_set_text_mode(mode);
                UF_terminate();
            }
        } restore{mode};
        if (menuInterface().executeMenuItem(entry)) return true;
        TviaCadComm::displayMessage(zTR("Fehler in der Ausführung"));
        return false;
    });
}

} // namespace cadlink
