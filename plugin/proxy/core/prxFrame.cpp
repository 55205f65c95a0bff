/*
 * Connects proxies with script objects: it calls their methods by name, builds base objects and
 * reports proxies that outlive the server. Both public call functions only wrap their second
 * argument in a variant and share one helper, so status and result follow the same rules.
 */
#include "plugin/proxy/core/prxFrame.h"

#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"

#include <cstdio>

namespace TviaCadProxies {

// Rounding to 14 digits hides binary noise: 0.1 + 0.2 shows as 0.3. Sign, point and exponent
// included, the text fits easily in 64 characters.
mzComStringC proxyTraceDouble(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14g", value);
    return mzComStringC(text);
}

namespace {

mzStatus InvokeTextAnd(const mzIDispatchC& dispatch, const mzComStringC& method, uint32_t flags,
                       int32_t& result, const mzComStringC& text, const mzComVariantC& second) {
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(text));
    arguments.append(second);
    mzComVariantC answer;
    const mzStatus status = dispatch.invokeByName(method, flags, arguments, answer);
    if (status != mzStatusOk) return status;
    // Converting into a local keeps the caller's result unchanged unless the conversion succeeds.
    int32_t value = 0;
    if (answer.getInt(value) == mzStatusOk)
        result = value;
    else
        mzIDispatchC::resultConversionFailed(dispatch.get(), method, flags, arguments, nullptr);
    return status;
}

} // namespace

mzStatus invokeDispatchMethodTextInt(const mzIDispatchC& dispatch, const mzComStringC& method, uint32_t flags,
                                     int32_t& result, const mzComStringC& text, int32_t value) {
    return InvokeTextAnd(dispatch, method, flags, result, text, mzComVariantC(value));
}

mzStatus invokeDispatchMethodTextObject(const mzIDispatchC& dispatch, const mzComStringC& method,
                                        uint32_t flags, int32_t& result, const mzComStringC& text,
                                        const mzComPtrT<mzIUnknown>& object) {
    return InvokeTextAnd(dispatch, method, flags, result, text, mzComVariantC(object.get()));
}

// Only a thrown mzIException becomes the empty object; other exceptions reach the caller.
mzIDispatchC buildScriptBase(const char* name) {
    try {
        return cadObjectFactoryVBSC().Build(mzComStringC(name));
    } catch (const mzComPtrT<mzIException>&) {
        return mzIDispatchC();
    }
}

mzStatus proxyServerStateHookC::serverDone() {
    // Indexed by kind_, so the names must keep the order of proxyServerStateKindE: Event is 3 and
    // gives "CadEvent". A new kind needs its name at the same position.
    static constexpr const char* kNames[] = {"CadCommand", "CadScriptingRoot", "CadOptionCallback",
                                             "CadEvent", "CadSelection"};
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, "prxFrame", __PRETTY_FUNCTION__, __LINE__,
                   mzComStringC("Bad thing will happen soon: C++ ") +
                       mzComStringC(kNames[static_cast<int>(kind_)]) +
                       mzComStringC(" not destructed before TviaCadCommTerm"));
    return mzStatusOk;
}

} // namespace TviaCadProxies
