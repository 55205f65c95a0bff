// The frame every NX proxy class stands on: the call-through of the template slots (a proxy error
// becomes the script's error), the handler trace frame, the typed calls by name on script objects,
// the look-up of native proxies behind component pointers and the server-state hook that reports a
// proxy still alive when the module's server stops.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/server_state.h"
#include "plugin/TviaCore/trace.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace TviaCadProxies {

// Calls the handler on the object with copies of the arguments. A cadExceptionC that leaves the
// handler is raised again as the script's error: an exception object of its category, text and code,
// with the code also as the call's status (the bindings' convention, so that a script reads the
// same number as the status). Every other exception passes unchanged. The copies are gone before the
// caller sees the result or the error.
template <class Object, class Result, class Class, class... Params, class... Args>
Result callProxyMember(Object* object, Result (Class::*handler)(Params...), Args&&... args) {
    try {
        return (static_cast<Class*>(object)->*handler)(std::decay_t<Params>(std::forward<Args>(args))...);
    } catch (const cadExceptionC& e) {
        raiseExecuteComError(mzComMakeException(e.getCategory(), e.getText(), e.getCode()), e.getCode());
    }
}

// A double as a trace shows it: 14 significant digits, the shorter of fixed and exponent notation.
mzComStringC proxyTraceDouble(double value);

// The handler trace frame. At a channel level above 5000 the body runs untraced (an exception still
// writes "Exception in " when the level admits 40000). At 5000 or lower the first activation on the
// thread writes "Enter Call ", runs the body as the inner activation and writes "Leave Call " with
// the result; an exception writes "Exception in " once and goes on unchanged.
template <class Body> auto proxyHandlerFrame(const traceSiteS& site, Body&& body) -> decltype(body()) {
    using Result = decltype(body());
    if (!traceAdmits(g_traceDefault, site.level)) {
        try {
            return body();
        } catch (...) {
            traceException(site);
            throw;
        }
    }
    if (!traceThreadToggle()) return body(); // the inner activation
    traceCall(site.file, site.signature, site.line, false, site.text, site.level);
    try {
        traceThreadToggle(); // clear again: the body is the inner activation
        Result result = body();
        if constexpr (std::is_floating_point_v<Result>)
            traceLeaveCallText(proxyTraceDouble(result), site.file, site.signature, site.line, site.text,
                               site.level);
        else
            traceLeaveCallResult(result, site.file, site.signature, site.line, site.text, site.level);
        return result;
    } catch (...) {
        traceException(site);
        throw;
    }
}

// The frame of one handler: the unit's trace file, the handler's full signature and line, and the
// short text given ("onGetName()").
#define PRX_HANDLER(kFile, shortText, ...)                                                                   \
    return ::TviaCadProxies::proxyHandlerFrame(                                                              \
        ::traceSiteS{(kFile), __PRETTY_FUNCTION__, __LINE__, (shortText), kTraceLevelInfo}, [&]()            \
                                                                                                __VA_ARGS__)

// Calls a script object's method with the arguments [text, value]; on success the answer converted
// to an integer goes to result (a failed conversion raises its error through convertResult).
// Answers the call's status; result is untouched on a non-zero one.
mzStatus invokeDispatchMethodTextInt(const mzIDispatchC& dispatch, const mzComStringC& method, uint32_t flags,
                                     int32_t& result, const mzComStringC& text, int32_t value);
// The same with the arguments [text, object]; a null object is passed as an empty object value.
mzStatus invokeDispatchMethodTextObject(const mzIDispatchC& dispatch, const mzComStringC& method,
                                        uint32_t flags, int32_t& result, const mzComStringC& text,
                                        const mzComPtrT<mzIUnknown>& object);

// The native proxy of this module behind a component pointer, narrowed to T; empty for null, for an
// object without a native pointer and for a proxy of another class.
template <class T> ProxyPtrT<T> unknownToProxy(mzIUnknown* object) {
    return proxyFromNative<T>(object);
}

// A class's own identifier answers the object (a reference added); anything else goes to the
// query of the base class given.
template <class Base, class Object>
mzStatus answerOwnIdentifier(Object* object, const char* name, const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    if (id == mzIIDS{name}) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(object)));
        return mzStatusOk;
    }
    return object->Base::queryInterface(id, out);
}

// The script object that the object factory builds under the name. A framework without it gives an
// empty object, on which every forwarded call fails as a call on a missing script object does.
mzIDispatchC buildScriptBase(const char* name);
inline mzIDispatchC buildEventBase() {
    return buildScriptBase("iface.cadeventbase");
}

// Which template reports a proxy alive at server stop.
enum class proxyServerStateKindE { Command, ScriptingRoot, OptionCallback, Event, Selection };

// The server-state base of the command, scripting-root, option-callback, event and selection
// templates: linked into the module's list while the proxy lives; when the server stops first, one
// record at 5000 says so.
class proxyServerStateHookC : public mzComServerStateEventC {
public:
    explicit proxyServerStateHookC(proxyServerStateKindE kind) : mzComServerStateEventC(0), kind_(kind) {}
    mzStatus serverInit() override { return mzStatusOk; }
    mzStatus serverDone() override;

private:
    proxyServerStateKindE kind_;
};

} // namespace TviaCadProxies
