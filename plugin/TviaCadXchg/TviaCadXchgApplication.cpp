#include "plugin/TviaCadXchg/TviaCadXchgApplication.h"

#include "plugin/TviaCadXchg/TviaCadXchgAnswers.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

constexpr char kDexmaraClass[] = "Dexmara.application";

// The application reached with the creation argument 2, as raising and lowering need it.
mzIDispatchC ReachDexmara() {
    const mzIDispatchC application = mzIDispatchC::create(kDexmaraClass, 2);
    if (application) TRACE(kTraceLevelInfo, "Get Result=1");
    return application;
}

mzIDispatchC ExchangeService() {
    return mzIDispatchC::create("iface.xchgservice", 0);
}

// A status-returning call whose failure is shown; the answer read as a truth value.
bool ShownBoolCall(int status, const mzComVariantC& answer) {
    if (status != 0) {
        TviaCadComm::displayLastInvokeException();
        return false;
    }
    bool value = false;
    return answer.toBool(value) == mzStatusOk && value;
}

} // namespace

mzIDispatchC getDexmara(int raise) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "getDexmara", kTraceLevelInfo);
    const mzIDispatchC application = mzIDispatchC::create(kDexmaraClass);
    TRACE(kTraceLevelInfo, application ? "Get Result=1" : "Get Result=0");
    if (application && raise != 0) {
        const mzIDispatchC window = objectProperty(application, "MainWindow");
        dispatchInvokeNoArgs(window, mzComStringC("RaiseWindow"));
    }
    return application;
}

bool raiseDexmara() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "raiseDexmara", kTraceLevelInfo);
    const mzIDispatchC application = ReachDexmara();
    if (!application) return false;
    dispatchInvokeNoArgs(objectProperty(application, "MainWindow"), mzComStringC("RaiseWindow"));
    return true;
}

bool lowerDexmara() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "lowerDexmara", kTraceLevelInfo);
    const mzIDispatchC application = ReachDexmara();
    if (!application) return false;
    const mzIDispatchC widget = objectProperty(objectProperty(application, "MainWindow"), "Widget");
    // Nothing lowered is no success: a caller must not think the catalog went to the back.
    if (!widget) return false;
    mzComVariantC answer;
    return widget.invokeRaw(mzComStringC("lower"), mzComVariantArrayC(), answer) == mzStatusOk;
}

bool openDexmaraProjectByMIdent(const mzComStringC& mident, int raise) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "openDexmaraProjectByMIdent",
                      kTraceLevelInfo);
    const mzIDispatchC application = getDexmara(raise);
    if (!application) return false;
    return integerAnswer(dispatchInvoke(application, mzComStringC("OpenProjectFileByMident"), mident)) != 0;
}

bool exportCurrentProject(const mzComStringC& first, const mzComStringC& second, const mzComStringC& third) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "exportCurrentProject", kTraceLevelInfo);
    TRACE(kTraceLevelInfo, first);
    TRACE(kTraceLevelInfo, second);
    TRACE(kTraceLevelInfo, third);
    const mzIDispatchC application = getDexmara(0);
    if (!application) return false;
    const mzIDispatchC document = objectProperty(application, "ActiveDocument");
    if (!document) return false;
    const int32_t result =
        integerAnswer(dispatchInvoke(document, mzComStringC("Export"), first, second, third));
    TRACE(kTraceLevelInfo, mzComStringC("Export Result:") + mzComStringC::number(result, 10));
    return result != 0;
}

bool exportFileFromDexmara(const mzComStringC& cadDescription, const mzComStringC& formatName,
                           const mzComStringC& versionName, const mzComStringC& outputTarget) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "exportFileFromDexmara(cadDescription,formatName,versionName,outputTarget)",
                          kTraceLevelInfo};
    return traceRoutine(site, [&] {
        mzComVariantC answer;
        const int status =
            invokeDispatchMethodRaw(ExchangeService(), mzComStringC("ExportFileFromDexmara"), kInvokeMethod,
                                    answer, cadDescription, formatName, versionName, outputTarget);
        return ShownBoolCall(status, answer);
    });
}

bool convertFileThroughGeoFormatManager(const mzComStringC& a, const mzComStringC& b, const mzComStringC& c,
                                        const mzComStringC& d) {
    const mzIDispatchC manager = mzIDispatchC::create("vuredoru.geoformatmgr");
    return integerAnswer(dispatchInvoke(manager, mzComStringC("convertFile"), a, b, c, d)) != 0;
}

bool nativeCheckin(const mzComStringC& argument) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "nativeCheckin", kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const TviaCadComm::apiContextGuardC context;
    const mzIDispatchC service = ExchangeService();
    if (!service) {
        TRACE(kTraceLevelError, "failed to retrieve iface.xchgservive");
        return false;
    }
    mzComVariantC answer;
    return ShownBoolCall(
        invokeDispatchMethodRaw(service, mzComStringC("NativeCheckin"), kInvokeMethod, answer, argument),
        answer);
}

bool postProcessNativeCheckin(metaTreePtrT& node, const mzComStringC& argument) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "postProcessNativeCheckin",
                      kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const TviaCadComm::apiContextGuardC context;
    const mzIDispatchC object = getDispatchFromMetaObject(node, 0);
    if (!object) return false;
    // A missing service is the failed call on the empty object, shown as such.
    mzComVariantC answer;
    return ShownBoolCall(invokeDispatchMethodRaw(ExchangeService(), mzComStringC("postProcessNativeCheckin"),
                                                 kInvokeMethod, answer, object, argument),
                         answer);
}

} // namespace TviaCadXchg
