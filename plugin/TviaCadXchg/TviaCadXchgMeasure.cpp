/*
 * Gives scripts a measuring proxy and passes the CAD side's requests back to the dialog's handler.
 * A script call finds its thunk in kMethods, the thunk converts the arguments and calls a script
 * method, and that method calls the virtual operation of the subclass and translates its status.
 * In the other direction the handler stored by scriptMeasureCallbackHandlerSet receives the
 * updates, property calls and UI locks, so it has to be set before those can reach a dialog. The
 * progress functions at the end are independent of the proxy and keep no state.
 */
#include "plugin/TviaCadXchg/TviaCadXchgMeasure.h"

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/trace.h"

namespace TviaCadXchg {

namespace {

constexpr char kTraceFile[] = "TviaCadXchg\\TviaCadXchgMeasure";

using Self = cadMeasureProxyC;

// The first type listed is that of the answer, the others are those of the arguments in order.
// They have to agree with the args.at calls in the body and with the argument count in kMethods,
// here 4.
PROXY_THUNK(
    ChainStartEntry,
    {
        const mzComStringC title = args.at(0).toString(flag);
        const int32_t minimum = args.at(1).toInt(flag);
        const int32_t maximum = args.at(2).toInt(flag);
        const int32_t kind = args.at(3).toInt(flag);
        result.value =
            mzComVariantC(int32_t{self->scriptMeasureDistanceChainStart(title, minimum, maximum, kind)});
    },
    &typeid(int*), &typeid(mzComStringC*), &typeid(int*), &typeid(int*), &typeid(int*))
PROXY_THUNK(EndEntry, result.value = self->scriptMeasureEnd(), &typeid(mzComVariantC*))
PROXY_THUNK(AbortEntry, result.value = mzComVariantC(int32_t{self->scriptMeasureAbort()}), &typeid(int*))
PROXY_THUNK(HandlerSetEntry,
            result.value = mzComVariantC(int32_t{
                self->scriptMeasureCallbackHandlerSet(argumentToDispatch(args.at(0)))}),
            &typeid(int*), &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(ConfigureEntry, result.value = mzComVariantC(int32_t{self->scriptMeasureConfigure()}),
            &typeid(int*))

const proxyMethodEntryS kMethods[] = {
    {"MeasureDistanceChainStart", kProxyCall, 4, &ChainStartEntry},
    {"MeasureEnd", kProxyCall, 0, &EndEntry},
    {"MeasureAbort", kProxyCall, 0, &AbortEntry},
    {"MeasureCallbackHandlerSet", kProxyCall, 1, &HandlerSetEntry},
    {"MeasureConfigure", kProxyCall, 0, &ConfigureEntry},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<cadMeasureProxyC> registration;

// A call by name on the handler whose answer is not used.
void CallHandler(const mzIDispatchC& handler, const char* method) {
    // The status is dropped along with the answer, which is why LockUI and UnlockUI return 0
    // whatever the dialog did.
    mzComVariantC ignored;
    invokeDispatchMethodRaw(handler, mzComStringC(method), kInvokeMethod, ignored);
}

} // namespace

cadMeasureProxyC::~cadMeasureProxyC() {
    handler_ = mzIDispatchC();
}

const proxyTypeDescriptorC* cadMeasureProxyC::staticTypeInfo() {
    // Both tables are static because the descriptor keeps being used after this call returns. The
    // list of bases ends with a null entry, and the descriptor is built once, on the first call.
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "cadMeasureProxyC", &proxyCastT<cadMeasureProxyC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

unsigned int cadMeasureProxyC::LockUI() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "LockUI()"};
    return traceReportedRoutine(site, [&] {
        CallHandler(handler_, "LockUI");
        return 0u;
    });
}

unsigned int cadMeasureProxyC::UnlockUI() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "UnlockUI()"};
    return traceReportedRoutine(site, [&] {
        CallHandler(handler_, "UnlockUI");
        return 0u;
    });
}

unsigned int cadMeasureProxyC::measureCallbackUpdate(mzComStringC first, mzComStringC second) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "measureCallbackUpdate"};
    return traceRoutine(site, [&]() -> unsigned int {
        // Without a handler the update fails quietly with 1; a failed call gives the same 1 but
        // shows its exception first.
        if (!handler_) return 1;
        // Receives the answer for the typed call and is not looked at afterwards: a handler that
        // answers 0 still counts as success.
        int32_t answer = 0;
        if (invokeDispatchMethod(handler_, mzComStringC("MeasureCallbackUpdate"), kInvokeMethod, answer,
                                 first, second) != 0) {
            TviaCadComm::displayLastInvokeException();
            return 1;
        }
        return 0;
    });
}

unsigned int cadMeasureProxyC::getHandlerProperty(const mzComStringC& name, mzComVariantC& value) {
    mzComVariantC answer;
    const int status =
        invokeDispatchMethodRaw(handler_, mzComStringC("GetProperty"), kInvokeMethod, answer, name);
    // Assigned whatever the status, so the caller's earlier value is lost even when the call
    // failed.
    value = answer;
    // The cast keeps zero as zero but turns a negative status into a large number: -1 becomes
    // 4294967295 with a 32-bit int. Compare with 0, not by order.
    return static_cast<unsigned int>(status);
}

unsigned int cadMeasureProxyC::setHandlerProperty(const mzComStringC& name, const mzComVariantC& value) {
    mzComVariantC ignored;
    return static_cast<unsigned int>(
        invokeDispatchMethodRaw(handler_, mzComStringC("SetProperty"), kInvokeMethod, ignored, name, value));
}

int cadMeasureProxyC::scriptMeasureDistanceChainStart(const mzComStringC& title, int minimumCount,
                                                      int maximumCount, int kind) {
    // Any status but 0 reaches the script as an exception, unlike scriptMeasureAbort and
    // scriptMeasureConfigure, which report failure by answering 0.
    if (measureDistanceChainStart(title, minimumCount, maximumCount, kind) != 0)
        throw proxyExecuteExceptionC{1, mzComStringC("measureDistanceChain"),
                                     mzComStringC("Error in measureDistanceChain")};
    return 1;
}

mzComVariantC cadMeasureProxyC::scriptMeasureEnd() {
    mzComVariantC result;
    // The status is not passed on. If the subclass leaves the result untouched, the script
    // receives an empty variant.
    measureEnd(result);
    return result;
}

int cadMeasureProxyC::scriptMeasureAbort() {
    // Turns the status convention round for scripts: status 0 becomes 1, and any other status, say
    // 3, becomes 0.
    return measureAbort() == 0 ? 1 : 0;
}

int cadMeasureProxyC::scriptMeasureConfigure() {
    return measureConfigure() == 0 ? 1 : 0;
}

int cadMeasureProxyC::scriptMeasureCallbackHandlerSet(const mzIDispatchC& handler) {
    // An empty object is accepted and removes the handler; measureCallbackUpdate then answers 1.
    handler_ = handler;
    return 1;
}

mzIDispatchC createProgress(double first, double second, double third, bool flag) {
    const mzIDispatchC factory = mzIDispatchC::create("progress.factory");
    // Stays empty unless the call fills it. The status is not examined, so callers have to test
    // the returned object.
    mzIDispatchC progress;
    invokeDispatchMethod(factory, mzComStringC("CreateProgress"), kInvokeMethod, progress, first, second,
                         third, flag);
    return progress;
}

mzIDispatchC createMarquee() {
    const mzIDispatchC factory = mzIDispatchC::create("progress.factory");
    mzIDispatchC marquee;
    invokeDispatchMethod(factory, mzComStringC("CreateMarquee"), kInvokeMethod, marquee);
    return marquee;
}

void setProgressRange(const mzIDispatchC& progress, double range) {
    mzComVariantC ignored;
    invokeDispatchMethodRaw(progress, mzComStringC("SetRange"), kInvokeMethod, ignored, range);
}

void setProgressRange(const mzIDispatchC& progress, double from, double to) {
    mzComVariantC ignored;
    // Sends the same method name as the form above; the called object can tell the two apart only
    // by the number of arguments.
    invokeDispatchMethodRaw(progress, mzComStringC("SetRange"), kInvokeMethod, ignored, from, to);
}

void setProgressText(const mzIDispatchC& progress, const mzComStringC& text) {
    mzComVariantC ignored;
    invokeDispatchMethodRaw(progress, mzComStringC("SetText"), kInvokeMethod, ignored, text);
}

} // namespace TviaCadXchg
