/*
 * Checks and reports NX calls, and changes session state for a limited time. The UF_CALL macros
 * pass a failing status through ufCallCareFailed to reportUFCallError, which traces it and, with
 * the flag, also shows it in NX; the status then returns to the caller. Teamcenter calls go
 * through UFMGR_CALL_CARE to reportTcError, which fills an error text and can raise an exception.
 * The two scope classes remember the work part or the PDM preferences when constructed and put
 * them back when destroyed, using the same checked calls. The preference scope acts only while
 * isTCActive answers 1.
 */
#include "plugin/geomcore/cdlklib/ugtools.h"

#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kTraceFile[] = "ugtools";

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Takes the place of the failing call from its caller, so the record points there and not into
// this helper.
void WriteError(const char* file, const char* function, int line, const mzComStringC& text) {
    if (traceAdmits(g_traceDefault, kTraceLevelError))
        traceWrite(g_traceDefault, kTraceLevelError, file, function, line, text);
}

// Fetched from the session for each use, so nxSettingsC keeps no pointer between its constructor
// and restore.
NXOpen::Preferences::SessionPdm* SessionPdm() {
    return NXOpen::Session::GetSession()->Preferences()->Pdm();
}

} // namespace

mzComStringC ugFailMessage(int status) {
    // Room for NX's 132 characters and the terminator. The zero fill makes the result an empty
    // string if NX writes nothing.
    char message[133] = {};
    UF_get_fail_message(status, message);
    return mzComStringC::fromUtf8(message);
}

// The trace record comes first and does not depend on the flag, so a quiet call still leaves a
// trace when errors are admitted. The NX calls in here are made directly, because wrapping them in
// UF_CALL would lead back into this function when they fail.
int reportUFCallError(const char* file, const char* function, int line, const char* callText, int status,
                      int flag) {
    if (status == 0) return 0;
    char header[512];
    // A very long file path is cut to fit the buffer, and snprintf still terminates the text.
    std::snprintf(header, sizeof header, "*** ERROR code %d at line %d in %s:\n+++ ", status, line, file);
    char message[133] = {};
    UF_get_fail_message(status, message);
    if (traceAdmits(g_traceDefault, kTraceLevelError))
        traceWrite(g_traceDefault, kTraceLevelError, file, function, line,
                   mzComStringC::fromUtf8((std::string(callText) + ";" + header + ";" + message).c_str()));
    if (flag == 0) return status;
    const char* const pieces[] = {header, message, "\n", callText, ";\n"};
    for (const char* piece : pieces)
        UF_print_syslog(piece, false);
    // Without a listing window the report ends here; the trace and the system log already have it,
    // and the caller still gets the original status.
    if (UF_UI_open_listing_window() != 0) return status;
    for (const char* piece : pieces)
        UF_UI_write_listing_window(piece);
    return status;
}

// The failure half of UF_CALL_CARE, which has already returned for status 0. With the flag set, a
// failure leaves two error records: the report and then the flush line.
int ufCallCareFailed(int status, const char* file, const char* function, int line, const char* callText,
                     int flag) {
    reportUFCallError(file, function, line, callText, status, flag);
    if (flag != 0)
        WriteError(file, function, line,
                   mzComStringC("*** flush because of error state *** ->") +
                       mzComStringC::fromUtf8(callText));
    return status;
}

// The answer runs opposite to NX's statuses: 1 is success and 0 is failure, so it must not be
// passed on as a status.
int reportTcError(const char* callText, int status, int raiseFlag, mzComStringC& error) {
    if (status == 0) return 1;
    const mzComStringC message = ugFailMessage(status);
    TRACE(kTraceLevelInfo,
          mzComStringC("Teamcenter Error in ") + mzComStringC::fromUtf8(callText) + ": " + message);
    // Assigned before the possible throw, so the caller's text is filled even when the exception
    // unwinds past it.
    error = message;
    TRACE(kTraceLevelError, "Exception");
    if (raiseFlag != 0) throw proxyExecuteExceptionC{1, mzComStringC::fromUtf8(callText), message};
    return 0;
}

int UFMGR_CALL_CARE(int status, const char*, const char*, int, const char* callText, int flag,
                    mzComStringC& error) {
    if (status == 0) return 0;
    TRACE(kTraceLevelInfo, "*** flush because of error state ***");
    // The 1 or 0 answer is dropped, as callers of this check expect the NX status. With a non-zero
    // flag this line raises and the return below is not reached.
    reportTcError(callText, status, flag, error);
    return status;
}

int isTCActive() {
    logical active = false;
    // Flag 0 keeps a failed question out of the listing window; it is only traced and then treated
    // as no Teamcenter.
    if (UF_CALL_FLAG(UF_is_ugmanager_active(&active), 0) != 0) return 0;
    return active ? 1 : 0;
}

int setTeamcenterDefaultFolder(const mzComStringC& userName, mzComStringC folderPath, mzComStringC& error) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "setTeamcenterDefaultFolder"};
    return traceRoutine(site, [&]() -> int {
        // The path is a by-value copy, so unifying the separators does not touch the caller's
        // string.
        folderPath.replace(mzComStringC("\\"), mzComStringC("/"));
        TRACE(kTraceLevelInfo, mzComStringC("Folder=") + folderPath);
        TRACE(kTraceLevelInfo, mzComStringC("User=") + userName);
        TRACE(kTraceLevelInfo, "Ask root folder");
        UF_UGMGR_tag_t folder = 0;
        // The user name only chooses between the two starting folders and is not handed to NX.
        // Flag 0 means a failure fills error without raising, and folder stays 0 for the test
        // below.
        if (userName.length() > 0)
            UFMGR_CALL(UF_UGMGR_ask_user_folder(&folder), 0, error);
        else
            UFMGR_CALL(UF_UGMGR_ask_root_folder(&folder), 0, error);
        if (folder == 0 || folderPath.length() == 0) return 0;
        TRACE(kTraceLevelInfo, "Step through rootfolder");
        mzComStringC rest = folderPath;
        // Takes one name per round, each searched below the folder found before. "Parts/Gears"
        // looks up "Parts", then "Gears" inside it. A trailing slash leaves an empty rest and ends
        // the loop, while a leading or doubled slash yields an empty name that is looked up like
        // any other.
        while (rest.length() > 0) {
            const int32_t slash = rest.indexOf(mzComStringC("/"));
            const mzComStringC name = slash < 0 ? rest : rest.left(slash);
            rest = slash < 0 ? mzComStringC() : rest.mid(slash + 1);
            TRACE(kTraceLevelInfo, mzComStringC("Search Folder: ") + name);
            // NX's default folder is set only after the whole path has been found, so a missing
            // name leaves the previous default in place.
            const tag_t next = findTeamcenterFolderByName(folder, name);
            if (next == 0) {
                error = zTR("Der folgende Teamcenter Ordner existiert nicht:") + " " + name + ".";
                TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnValueReplaced,
                                                     mzComStringC("Teamcenter integration"), error,
                                                     mzComStringC::fromUtf8(moduleTranslationDomain()),
                                                     __FILE__, __PRETTY_FUNCTION__, __LINE__);
                return 0;
            }
            folder = next;
        }
        // Turns NX's status, where 0 is success, into this function's 1 for success.
        return UFMGR_CALL(UF_UGMGR_set_default_folder(folder), 0, error) == 0 ? 1 : 0;
    });
}

// --- workPartSwitchC

workPartSwitchC::workPartSwitchC() {
    // Changes nothing itself; it only remembers the current state, so that whatever the scope does
    // to the work part is undone at its end.
    TRACE(kTraceLevelInfo, "workPartSwitchC CTor");
    // The occurrence is asked for first because one part can sit in an assembly several times, and
    // the part tag alone would not tell which of them was being worked on. If both answers are 0,
    // restorePart has nothing to do.
    saved_ = UF_ASSEM_ask_work_occurrence();
    if (saved_ == 0) saved_ = UF_ASSEM_ask_work_part();
    TRACE(kTraceLevelInfo, "EOF workPartSwitch CTor");
}

workPartSwitchC::workPartSwitchC(tag_t part) {
    TRACE(kTraceLevelInfo, "workPartSwitchC CTor");
    saved_ = UF_ASSEM_ask_work_occurrence();
    if (saved_ == 0) saved_ = UF_ASSEM_ask_work_part();
    // A zero tag or the object already at work causes no switch, but the destructor still restores
    // the remembered one.
    if (part != 0 && part != saved_) {
        const bool occurrence = UF_ASSEM_is_occurrence(part);
        // The descendant test works on parts, so an occurrence is first traced back to its
        // prototype, while the switch itself uses the occurrence.
        const tag_t prototype = occurrence ? UF_ASSEM_ask_prototype_of_occ(part) : part;
        if (UF_ASSEM_part_is_descendant(prototype, UF_ASSEM_ask_work_part())) {
            if (occurrence)
                UF_ASSEM_set_work_occurrence(part);
            else
                UF_ASSEM_set_work_part(part);
        } else {
            const tag_t wPart = prototype;
            UF_CALL(UF_PART_set_display_part(wPart));
        }
    }
    TRACE(kTraceLevelInfo, "EOF workPartSwitch CTor");
}

workPartSwitchC::~workPartSwitchC() {
    TRACE(kTraceLevelInfo, "workPartSwitchC DTor");
    // Runs during unwinding too, where an escaping exception would end the program; the checked
    // calls in restorePart report failures instead of raising them.
    restorePart();
    TRACE(kTraceLevelInfo, "EOF workPartSwitch DTor");
}

// Leaves saved_ as it is, so after an explicit call the destructor restores the same object once
// more.
void workPartSwitchC::restorePart() {
    if (saved_ == 0) return;
    const bool occurrence = UF_ASSEM_is_occurrence(saved_);
    const tag_t prototype = occurrence ? UF_ASSEM_ask_prototype_of_occ(saved_) : saved_;
    // Tested against the display part as it is now, since the constructor or the code in the scope
    // may have changed it. If the remembered part is no longer below it, the part has to be
    // displayed again.
    const tag_t display = UF_PART_ask_display_part();
    const tag_t saved = saved_;
    if (display != 0 && UF_ASSEM_part_is_descendant(prototype, display)) {
        if (occurrence) {
            // If the occurrence can't be made the work object again, its prototype is displayed so
            // that the remembered part at least comes back into view.
            if (UF_CALL(UF_ASSEM_set_work_occurrence(saved)) != 0)
                UF_CALL(UF_PART_set_display_part(prototype));
        } else {
            UF_CALL(UF_ASSEM_set_work_part(saved));
        }
    } else {
        UF_CALL(UF_PART_set_display_part(prototype));
    }
}

// --- nxSettingsC

namespace {

struct OptionS {
    mzComStringC name, value;
};

// Splits at the first "=" only: "SynchroniseOnSave=2" gives the name and "2", and "a=b=c" gives
// "a" and "b=c". Without "=" the value is empty.
OptionS SplitOption(const mzComStringC& option) {
    const int32_t at = option.indexOf(mzComStringC("="));
    if (at < 0) return {option, mzComStringC()};
    return {option.left(at), option.mid(at + 1)};
}

} // namespace

// Collects the options first and applies them afterwards, so if several settings carry the same
// option the last one counts.
nxSettingsC::nxSettingsC(mDocumentCreationOptionsC options) {
    TRACE(kTraceLevelInfo, "nxSettings(..)");
    NXOpen::Preferences::SessionPdm* pdm = SessionPdm();
    if (!isTCActive()) return;
    mzComStringC unpopulated, synchronise;
    const mDocumentCreationOptionSettingsC settings = options.getSettings();
    const mzComStringC prefix = mzComStringC("NxOption").toUpper();
    for (int32_t i = 0; i < settings.elementCount(); ++i) {
        const mDocumentCreationOptionSettingC setting = settings.element(i);
        // The prefix must stand at the very start of the key. The option itself is in the
        // setting's value, as a name=value text.
        if (setting.getKey().indexOf(prefix, 0, 1) != 0) continue;
        const mzComStringC value = setting.getStringValue(mzComStringC());
        if (value.startsWith(mzComStringC("AddDatasetToItemWithoutNxDataset="), 0) ||
            value.startsWith(mzComStringC("UnpopulatedBehaviour="), 0))
            unpopulated = value;
        if (value.startsWith(mzComStringC("SynchroniseOnSave="), 0)) synchronise = value;
    }
    try {
        const OptionS first = SplitOption(unpopulated);
        if (unpopulated.length() > 0 && first.value.length() > 0) {
            TRACE(kTraceLevelInfo,
                  mzComStringC("Teamcenter is active and NxOption_01 is set: ") + unpopulated);
            TRACE(kTraceLevelInfo, mzComStringC("\t-> option=") + first.name);
            TRACE(kTraceLevelInfo, mzComStringC("\t-> value=") + first.value);
            // The original is stored before the change. If reading it throws, the member stays at
            // -100, the mark for "not changed", and restore leaves this preference alone. With a
            // current value of 1 and the option set to 2, 1 is kept here and set again at the end.
            unpopulatedBehaviour_ = pdm->UnpopulatedBehaviour();
            TRACE(kTraceLevelInfo, mzComStringC("original value of UnpopulatedBehaviour setting: ") +
                                       mzComStringC::number(unpopulatedBehaviour_));
            pdm->SetUnpopulatedBehaviour(first.value.toInt());
            TRACE(kTraceLevelInfo, "changed setting");
        }
        const OptionS second = SplitOption(synchronise);
        int exists = 0;
        // The file is looked up only when the option is present; otherwise exists stays 0 and the
        // condition below fails.
        if (synchronise.length() > 0) {
            int tcMode = 1;
            exists = ugFileExists(
                options.getSetting(mzComStringC("FileName"), 0).getStringValue(mzComStringC()), tcMode);
        }
        // An answer of 1 also requires a value after the "=", while -1 requires only the option.
        // Any other answer leaves the preference as it is.
        if ((exists == -1 && synchronise.length() > 0) ||
            (exists == 1 && synchronise.length() > 0 && second.value.length() > 0)) {
            TRACE(kTraceLevelInfo,
                  mzComStringC("Teamcenter is active and NxOption_02 is set:") + synchronise);
            TRACE(kTraceLevelInfo, mzComStringC("\t-> option=") + second.name);
            TRACE(kTraceLevelInfo, mzComStringC("\t-> value=") + second.value);
            synchroniseOnSave_ = pdm->SynchroniseOnSave();
            TRACE(kTraceLevelInfo, mzComStringC("original value of SynchroniseOnSaveType setting: ") +
                                       mzComStringC::number(synchroniseOnSave_));
            pdm->SetSynchroniseOnSave(second.value.toInt());
            TRACE(kTraceLevelInfo, "changed setting");
        }
    } catch (...) {
        // A destructor does not run for a constructor that throws: put back what was changed.
        restore();
        throw;
    }
}

nxSettingsC::~nxSettingsC() {
    TRACE(kTraceLevelInfo, "~nxSettings(..)");
    restore();
}

// Shared by the destructor and the constructor's catch block. It must not throw in either place:
// it would end the program in the first and replace the exception being passed on in the second.
void nxSettingsC::restore() noexcept {
    try {
        NXOpen::Preferences::SessionPdm* pdm = SessionPdm();
        // Asked again here, so if Teamcenter no longer answers as active the preferences are not
        // touched.
        if (!isTCActive()) return;
        if (unpopulatedBehaviour_ != -100) {
            TRACE(kTraceLevelInfo, mzComStringC("restoring UnpopulatedBehaviour setting to: ") +
                                       mzComStringC::number(unpopulatedBehaviour_));
            pdm->SetUnpopulatedBehaviour(unpopulatedBehaviour_);
            TRACE(kTraceLevelInfo, "restored setting");
        }
        if (synchroniseOnSave_ != -100) {
            TRACE(kTraceLevelInfo, mzComStringC("restoring synchroniseOnSaveType setting to: ") +
                                       mzComStringC::number(synchroniseOnSave_));
            pdm->SetSynchroniseOnSave(synchroniseOnSave_);
            TRACE(kTraceLevelInfo, "restored setting");
        }
        // Back to the mark for "not changed", which makes a further call do nothing.
        unpopulatedBehaviour_ = synchroniseOnSave_ = -100;
    } catch (...) {
        TRACE(kTraceLevelError, "Exception in ~nxSettings(..)");
    }
}
