// Script callbacks at the creation events of a build, and creation warnings. A callback is named by
// a code that the framework's exchange service understands; executeCallback hands it the code and
// a dictionary of the node's script object, the caller's system object and the active local
// context. A document may only trigger the callbacks that the framework's configuration defines
// (section "Callbacks" of the application "cadlink"); any other code is script text carried by the
// document and runs only when the option "INTERFACE"/"AllowDocumentScripts" is 1. Every call with a
// code is written at 40000 with the code and the document's name.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

#include <mutex>
#include <string>
#include <vector>

namespace TviaCadXchg {

inline constexpr char kTraceFileXchg[] = "..\\..\\TviaCadXchg\\TviaCadXchg";

// The creation events; the code of an event is the value of the document's creation-option setting
// of the event's name.
inline constexpr const char* kCreationEvents[] = {"AppBeforeCreate", "AppAfterCreate", "DocOnOpen",
                                                  "DocBeforeCreate", "DocAfterCreate", "DocBeforeSave",
                                                  "DocOnSave",       "DocAfterSave"};

// Runs the callback of the code for the node. True when no callback is attached (retValue is then
// defRetValue), when the code is not one the document may run (likewise), or when the script call
// succeeded (its answer is in retValue); false when the node has no script object, the exchange
// service is missing, or the script failed (exp then holds its exception).
bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, const mzComVariantC& defRetValue, mzComPtrT<mzIException>& exp);
// With an empty default answer.
bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, mzComPtrT<mzIException>& exp);
// Without an exception slot: a script's exception is shown.
bool executeCallback(const mzComStringC& callbackcode, metaTreePtrT metaPtr, mzIDispatchC sysObj,
                     mzComVariantC& retValue, const mzComVariantC& defRetValue);

// --- Creation warnings

// Levels of creation warnings; the number is what is recorded.
enum warnLevel : int {
    warnFailure = 0,
    warnCreationFailed = 25,
    warnValueReplaced = 50,
    warnSecondaryFailure = 75,
    warnPartFileMissing = 90,
};

// Something the builder did not do as the document asked and worked around or skipped. Four trace
// records at 5000: "Creation Warning: " + message with the caller's file, function and line, then
// "Level =", "Source=" and "Msg   =" with this function's own. The detail is not traced. Always
// true.
bool displayCreationWarningI(warnLevel level, const mzComStringC& source, const mzComStringC& message,
                             const mzComStringC& detail, const char* file, const char* function, int line);

struct creationWarningS {
    int level = 0;
    std::string source, message, detail, file, function;
    int line = 0;
};

// Collects the creation warnings of its lifetime beside the trace, whatever the trace's level, with
// the detail the trace leaves out: what the builders' tests assert on. Recorders nest; the
// innermost one collects.
class creationWarningRecorderC {
public:
    creationWarningRecorderC();
    ~creationWarningRecorderC();
    creationWarningRecorderC(const creationWarningRecorderC&) = delete;
    creationWarningRecorderC& operator=(const creationWarningRecorderC&) = delete;

    std::vector<creationWarningS> warnings() const;
    void add(creationWarningS warning);

private:
    mutable std::mutex mutex_;
    std::vector<creationWarningS> warnings_;
    creationWarningRecorderC* outer_;
};

} // namespace TviaCadXchg
