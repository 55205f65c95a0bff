/*
 * Exports a file through a remote CAD connection and sends single commands to a server
 * application. For the direct export, localTargetC opens the connection,
 * exportFileFromDexmaraDirect waits for it to complete, and the callbacks leave their outcome in
 * an int owned by the waiting function. The server commands share AnswersOne, which turns a script
 * answer into a bool.
 */
#include "plugin/TviaCadXchg/TviaCadXchgExport.h"

#include "plugin/TviaCadXchg/TviaCadXchgApplication.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgRemote.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

// The connection of one direct export: the inserted part writes the target.
class localTargetC : public remoteCadConnectionCallbackC {
public:
    localTargetC(const mzComStringC& cadDescription, const mzComStringC& formatName,
                 const mzComStringC& versionName, const mzComStringC& target, int* result)
        : target_(target), result_(result) {
        // The target and result members are set before this body runs, so they are ready if a
        // callback arrives while connecting. The 0 of a failed start is not final: a later
        // onInsert would overwrite it.
        if (!initCadConnection(cadDescription, formatName, versionName, 0)) *result_ = 0;
        activateServerApplications(0);
    }
    int onInsert(const mzIDispatchC& object) override {
        *result_ = exportFile(object, target_);
        return *result_;
    }
    int onCancel(const mzIDispatchC&) override {
        *result_ = 0;
        return 1;
    }

private:
    // A reference, not a copy: the caller's string must outlive the connection.
    const mzComStringC& target_;
    int* result_;
};

// A status-returning call with an integer answer; true for exactly 1, a failed call shown.
bool AnswersOne(const mzIDispatchC& application, const char* method, const mzComVariantArrayC& arguments) {
    mzComVariantC answer;
    // Two kinds of failure end in false: a failed call is shown, while an answer that is no
    // integer, or is another number such as 2, is passed over silently.
    if (invokeDecoded(application, mzComStringC(method), kInvokeMethod, arguments, answer) != mzStatusOk) {
        TviaCadComm::displayLastInvokeException();
        return false;
    }
    int32_t value = 0;
    return answer.getInt(value) == mzStatusOk && value == 1;
}

} // namespace

bool exportFileFromDexmaraDirect(const mzComStringC& cadDescription, const mzComStringC& formatName,
                                 const mzComStringC& versionName, const mzComStringC& outputTarget) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "exportFileFromDexmaraDirect(cadDescription,formatName,versionName,outputTarget)",
                          kTraceLevelInfo};
    return traceRoutine(site, [&] {
        const mzIDispatchC application = getDexmara(0);
        if (!application) return false;
        TRACE(kTraceLevelInfo, mzComStringC("Format =") + formatName);
        TRACE(kTraceLevelInfo, mzComStringC("Version=") + versionName);
        TRACE(kTraceLevelInfo, mzComStringC("Target =") + outputTarget);
        // The target is not deleted here: the export replaces it only with a file that was written.
        int result = -1;
        // Declared after result, so it is destroyed first and its pointer to result stays valid
        // throughout. The list below holds only a plain pointer to it.
        localTargetC connection(cadDescription, formatName, versionName, outputTarget, &result);
        std::vector<remoteCadConnectionCallbackC*> list{&connection};
        if (remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list) != 0) return false;
        // A reported success without a file is turned into a failure. The reverse does not hold:
        // with an old file at the target and no callback, result stays -1 and the answer is still
        // false.
        if (!TviaCadSystem::fileExists(outputTarget)) result = 0;
        return result == 1;
    });
}

bool activateServerApplication(const mzIDispatchC& application) {
    return AnswersOne(application, "activateApplication", mzComVariantArrayC());
}

bool openServerApplicationProject(const mzIDispatchC& application, const mzComStringC& mident,
                                  bool activate) {
    // The answer is dropped on purpose of the flow: the project is opened even when the activation
    // failed.
    if (activate) AnswersOne(application, "activateApplication", mzComVariantArrayC());
    return AnswersOne(application, "OpenProjectFileByMident", argumentArray(mident));
}

bool exportFileFromServerApplication(const mzIDispatchC& application, const mzComStringC& first,
                                     const mzComStringC& second, const mzComStringC& third) {
    return AnswersOne(application, "ExportFile", argumentArray(first, second, third));
}

} // namespace TviaCadXchg
