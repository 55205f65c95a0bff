// The NX helper library's base: the one way every NX user-function call is checked and reported,
// whether NX runs under Teamcenter, and the scopes that change the work part or the session's
// data-management preferences for one operation and put them back.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/meta/auxiliary/creaopts.h"

// --- Checked calls

// Reports a failed call: one trace record at 40000 of the call text, ";", the header "*** ERROR
// code <status> at line <line> in <file>:\n+++ ", ";" and NX's message; with the flag also the
// header, the message, "\n", the call text and ";\n" in NX's system log and listing window. The
// status comes back unchanged; 0 writes nothing.
int reportUFCallError(const char* file, const char* function, int line, const char* callText, int status,
                      int flag);

int ufCallCareFailed(int status, const char* file, const char* function, int line, const char* callText,
                     int flag);

// The check after a user-function call: 0 passes silently; any other status is reported and, with
// the flag, followed by "*** flush because of error state *** ->" and the call text at 40000. The
// status comes back unchanged; nothing is raised.
inline int UF_CALL_CARE(int status, const char* file, const char* function, int line, const char* callText,
                        int flag) {
    if (status == 0) return 0;
    return ufCallCareFailed(status, file, function, line, callText, flag);
}

// The reporter of Teamcenter calls: 1 for status 0 (the error text untouched); otherwise NX's
// message goes into error, is traced, and with raiseFlag raises proxyExecuteExceptionC (code 1,
// the call text, the message); 0.
int reportTcError(const char* callText, int status, int raiseFlag, mzComStringC& error);

// The check of Teamcenter-manager calls; returns the status (or raises through reportTcError).
int UFMGR_CALL_CARE(int status, const char* file, const char* function, int line, const char* callText,
                    int flag, mzComStringC& error);

// The whole checked form: "Enter Call " and "Leave Call ... -> status" records when the trace admits
// 5000, then the check, an expression of status_. The call text traced is the expression as written.
#define UF_CHECKED_FORM(call, check)                                                                         \
    ([&]() -> int {                                                                                          \
        const bool traced_ = traceAdmits(g_traceDefault, kTraceLevelInfo);                                   \
        if (traced_) traceCall(__FILE__, __PRETTY_FUNCTION__, __LINE__, false, #call, kTraceLevelInfo);      \
        const int status_ = (call);                                                                          \
        if (traced_)                                                                                         \
            traceLeaveCallText(mzComStringC::number(status_), __FILE__, __PRETTY_FUNCTION__, __LINE__,       \
                               #call, kTraceLevelInfo);                                                      \
        return check;                                                                                        \
    }())
// The reported call text may differ from the traced one: `call - "message"` for an attached message.
#define UF_CALL_FLAG_TEXT(call, text, flag)                                                                  \
    UF_CHECKED_FORM(call, UF_CALL_CARE(status_, __FILE__, __PRETTY_FUNCTION__, __LINE__, text, (flag)))
#define UF_CALL_FLAG(call, flag) UF_CALL_FLAG_TEXT(call, #call, flag)
#define UF_CALL(call) UF_CALL_FLAG(call, 1)
#define UF_CALL_MSG(call, message) UF_CALL_FLAG_TEXT(call, #call " - \"" message "\"", 1)
// Teamcenter-manager calls: the error text receives NX's message on failure.
#define UFMGR_CALL(call, flag, error)                                                                        \
    UF_CHECKED_FORM(                                                                                         \
        call, UFMGR_CALL_CARE(status_, __FILE__, __PRETTY_FUNCTION__, __LINE__, #call, (flag), (error)))

// 1 when NX runs under Teamcenter; a failed question reads as 0. Asked anew on every call.
int isTCActive();

// Makes the folder of the path ("/" or "\\" between names), below the user's folder (or the root
// folder without a user), NX's folder for new items; 1 when set. Failures go to error; a missing
// folder also gives a warning.
int setTeamcenterDefaultFolder(const mzComStringC& userName, mzComStringC folderPath, mzComStringC& error);

// NX's message for a status, as UF_get_fail_message gives it ("" when there is none).
mzComStringC ugFailMessage(int status);

// --- Scopes

// Makes a part (or part occurrence) the work object, or the display part when it is not below the
// work part, for the scope's life; the previous work occurrence (or work part) comes back at the
// end, also during unwinding.
class workPartSwitchC {
public:
    workPartSwitchC();
    explicit workPartSwitchC(tag_t part);
    workPartSwitchC(const workPartSwitchC&) = delete;
    workPartSwitchC& operator=(const workPartSwitchC&) = delete;
    ~workPartSwitchC();
    // Puts the remembered part back: as work occurrence or work part when it lies below the display
    // part, else as the display part. Failures are reported, never raised.
    void restorePart();

private:
    tag_t saved_ = 0;
};

// Under Teamcenter, applies the document's "NxOption..." settings UnpopulatedBehaviour (also
// spelled AddDatasetToItemWithoutNxDataset) and SynchroniseOnSave to the session's PDM
// preferences and restores what it changed at the end. Outside Teamcenter it does nothing.
class nxSettingsC {
public:
    explicit nxSettingsC(mDocumentCreationOptionsC options);
    nxSettingsC(const nxSettingsC&) = delete;
    nxSettingsC& operator=(const nxSettingsC&) = delete;
    ~nxSettingsC();

private:
    void restore() noexcept;

    int32_t unpopulatedBehaviour_ = -100;
    int32_t synchroniseOnSave_ = -100;
};
