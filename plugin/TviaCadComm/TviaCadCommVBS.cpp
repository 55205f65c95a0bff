// Script evaluation through the framework's communication service and script manager.
#include "plugin/TviaCadComm/TviaCadCommVBS.h"

namespace TviaCadComm {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileVBS, level, message)

using TviaCadXchg::dispatchInvoke;

// The manager's property "Modules" as an object; empty when it holds none.
mzIDispatchC Modules(const mzIDispatchC& manager) {
    mzIDispatchC modules;
    variantToDispatch(manager.getProperty(mzComStringC("Modules")), modules);
    return modules;
}

// "Item"(name) of the manager's modules as an object; empty when a step fails.
mzIDispatchC ModuleNamed(const mzIDispatchC& manager, const mzComStringC& name) {
    mzIDispatchC module;
    variantToDispatch(dispatchInvoke(Modules(manager), mzComStringC("Item"), name), module);
    return module;
}

} // namespace

int evalVBSExpression(const mzComStringC& expression, mzComVariantC& value) {
    traceFrameC frame(kTraceFileVBS, __PRETTY_FUNCTION__, __LINE__, "evalVBSExpression", kTraceLevelInfo);
    const mzIDispatchC service = mzIDispatchC::create("iface.commservice");
    if (!service) return 0;
    mzComVariantC result;
    if (TviaCadXchg::invokeDispatchMethodRaw(service, mzComStringC("EvalVBSExpression"), kInvokeMethod,
                                             result, expression) != 0) {
        displayLastInvokeException();
        return 0;
    }
    value = result;
    return 1;
}

mzIDispatchC getVBSModule(const mzComStringC& name) {
    traceFrameC frame(kTraceFileVBS, __PRETTY_FUNCTION__, __LINE__, "getVBSModule", kTraceLevelInfo);
    const mzIDispatchC manager = mzIDispatchC::create("vuredoru.scriptmanager");
    if (!manager) return {};
    mzIDispatchC module = ModuleNamed(manager, name);
    TRACE(kTraceLevelInfo, "Checkpoint");
    return module;
}

mzIDispatchC loadVBSModule(const mzComStringC& source, const mzComStringC& name) {
    traceFrameC frame(kTraceFileVBS, __PRETTY_FUNCTION__, __LINE__,
                      mzComStringC("loadVBSModule:") + source + "," + name, kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    const mzIDispatchC manager = mzIDispatchC::create("vuredoru.scriptmanager");
    if (!manager) return {};
    TRACE(kTraceLevelInfo, "Checkpoint");
    const mzComVariantC loaded = dispatchInvoke(Modules(manager), mzComStringC("Load"), source, name);
    // Only the answer 0 refuses; a failed call without an answer goes on to ask for the module.
    int32_t answer = 0;
    if (loaded.getInt(answer) == mzStatusOk && answer == 0) return {};
    TRACE(kTraceLevelInfo, "Checkpoint");
    return ModuleNamed(manager, name);
}

} // namespace TviaCadComm
