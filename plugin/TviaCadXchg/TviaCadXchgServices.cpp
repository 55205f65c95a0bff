/*
 * Forwards dialog, search and option requests to script services that are looked up by name, and
 * turns the outcome into a bool. The two dialog calls share SeamlessDialog, and the four
 * setupMetaCreationOptions forms all end in SetupOptions, where a null name pointer selects the
 * form without a configuration. A failed invocation is either shown here or, in the forms with an
 * exception parameter, handed to the caller. No state is kept between calls.
 */
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"

#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

mzIDispatchC ExchangeService() {
    return mzIDispatchC::create("iface.xchgservice", 0);
}

bool SeamlessDialog(const char* method) {
    const mzIDispatchC service = ExchangeService();
    if (!service) {
        TRACE(kTraceLevelError, "failed to retrieve iface.xchgservive");
        return false;
    }
    mzComVariantC answer;
    if (invokeDispatchMethodRaw(service, mzComStringC(method), kInvokeMethod, answer) != 0) {
        TviaCadComm::displayLastInvokeException();
        return false;
    }
    // An empty answer counts as 0.
    int32_t value = 0;
    // Only exactly 1 counts: an answer of 2 or -1 gives false here, while SetupOptions takes
    // either as success.
    return answer.getInt(value) == mzStatusOk && value == 1;
}

// The meta option service's call with the document's script object (and the configuration name).
bool SetupOptions(const char* callText, metaTreePtrT node, const mzComStringC* appName,
                  mzComPtrT<mzIException>& exception) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, callText, kTraceLevelDetail};
    return traceRoutine(site, [&] {
        TRACE(kTraceLevelInfo, "APICTXENTRY");
        const TviaCadComm::apiContextGuardC context;
        // Cleared first so that an exception left over from the caller's earlier call cannot be
        // taken for this one. A false result with an empty exception then means that no invocation
        // failed: the object or the service was missing, or the service answered 0.
        exception = mzComPtrT<mzIException>();
        const mzIDispatchC object = getDispatchFromMetaObject(node, 0);
        if (!object) return false;
        const mzIDispatchC service = mzIDispatchC::create("iface.metaoptionservice", 0);
        if (!service) return false;
        TRACE(kTraceLevelInfo, "Checkpoint");
        int32_t answer = 0;
        const int status = appName ? invokeDispatchMethod(service, mzComStringC("SetupObjectWithConfigName"),
                                                          kInvokeMethod, answer, object, *appName)
                                   : invokeDispatchMethod(service, mzComStringC("SetupObject"), kInvokeMethod,
                                                          answer, object);
        if (status != 0) {
            // Fetched directly after the failed call, before another invocation can replace the
            // last error.
            exception = mzComGetLastError();
            return false;
        }
        TRACE(kTraceLevelInfo, "Checkpoint");
        return answer != 0;
    });
}

// Displays only a failure that carries an exception; a plain false passes through silently.
bool Shown(bool done, const mzComPtrT<mzIException>& exception) {
    if (!done && exception) TviaCadComm::displayException(exception);
    return done;
}

} // namespace

bool startSeamlessDialog() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "startSeamlessDialog", kTraceLevelInfo);
    return SeamlessDialog("StartSeamlessDialog");
}

bool closeSeamlessDialog() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "closeSeamlessDialog", kTraceLevelInfo);
    return SeamlessDialog("CloseSeamlessDialog");
}

bool startGeoSearch(const mzComStringC& fileName, const mzComStringC& startupFolder) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "startGeoSearch(fileName,startupFolder)", kTraceLevelInfo};
    return traceRoutine(site, [&] {
        TRACE(kTraceLevelInfo, fileName);
        TRACE(kTraceLevelInfo, startupFolder);
        TRACE(kTraceLevelInfo, "APICTXENTRY");
        // Lives until the lambda returns, so it covers both the call and the display of its error.
        const TviaCadComm::apiContextGuardC context;
        // A missing service is the failed call on the empty object, shown as such.
        bool found = false;
        if (invokeDispatchMethod(ExchangeService(), mzComStringC("startGeoSearch"), kInvokeMethod, found,
                                 fileName, startupFolder) != 0) {
            TviaCadComm::displayLastInvokeException();
            return false;
        }
        return found;
    });
}

bool setupMetaCreationOptions(metaTreePtrT node, mzComPtrT<mzIException>& exception) {
    return SetupOptions("setupMetaCreationOptions(anyObject)", node, nullptr, exception);
}

bool setupMetaCreationOptions(metaTreePtrT node, const mzComStringC& appName,
                              mzComPtrT<mzIException>& exception) {
    return SetupOptions("setupMetaCreationOptions(anyObject,appName,exp)", node, &appName, exception);
}

bool setupMetaCreationOptions(metaTreePtrT node) {
    mzComPtrT<mzIException> exception;
    // Shown takes the exception by reference, so it sees what the inner call stored, whatever the
    // order in which the arguments are evaluated. Taken by value, it could be copied while still
    // empty and the message would be lost.
    return Shown(setupMetaCreationOptions(node, exception), exception);
}

bool setupMetaCreationOptions(metaTreePtrT node, const mzComStringC& appName) {
    mzComPtrT<mzIException> exception;
    return Shown(setupMetaCreationOptions(node, appName, exception), exception);
}

} // namespace TviaCadXchg
