// Framework objects by name, the local API context, the global options and the display of failed
// calls by name.
#include "plugin/TviaCadComm/TviaCadComm.h"

#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomobjects.h"

namespace TviaCadComm {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

using TviaCadXchg::invokeDispatchMethod;
using TviaCadXchg::invokeDispatchMethodRaw;

// A call by name whose answer is not used; a failure is shown.
template <class... A> void CallShown(const mzIDispatchC& object, const char* method, const A&... arguments) {
    mzComVariantC answer;
    if (invokeDispatchMethodRaw(object, mzComStringC(method), kInvokeMethod, answer, arguments...) != 0)
        displayLastInvokeException();
}

mzComStringC ChainText(const mzComPtrT<mzIException>& exception) {
    return mzComExceptionText(exception, mzComStringC("\n"));
}

} // namespace

// --- Contexts

void contextC::activate() const {
    CallShown(*this, "activate");
}

void contextC::deactivate() const {
    CallShown(*this, "Deactivate");
}

void contextC::addVariable(const mzComStringC& name, const mzComVariantC& value) const {
    CallShown(*this, "AddVariable", name, value);
}

contextC getLocalContext() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getLocalContext", kTraceLevelInfo);
    const mzIDispatchC service = mzIDispatchC::create("iface.contextservice");
    if (!service) {
        TRACE(kTraceLevelError, "failed to retrieve iface.contextservice");
        return {};
    }
    mzIDispatchC context;
    if (invokeDispatchMethod(service, mzComStringC("CreateContext"), kInvokeMethod, context) != 0)
        displayLastInvokeException();
    CallShown(context, "AddVariable", mzComStringC("UserApp"), variantFromObject(getUserApplication()));
    return contextC(context);
}

apiContextGuardC::apiContextGuardC() : contextC(getLocalContext()) {
    activate();
}

apiContextGuardC::~apiContextGuardC() {
    deactivate();
}

mzComVariantC variantFromObject(mzIUnknown* object) {
    mzComVariantC value;
    value = mzComPtrT<mzIUnknown>::queryFrom(object);
    return value;
}

bool variantToDispatch(const mzComVariantC& value, mzIDispatchC& out) {
    mzComPtrT<mzIDispatch> object;
    value.getDispatch(object);
    out = object;
    return !out;
}

// --- Global options

globalOptionsC getGlobalOptions(const mzComStringC& name) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                      mzComStringC("getGlobalOptions appname'") + name + "'", kTraceLevelInfo);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    const mzIDispatchC service = mzIDispatchC::create("iface.configservice");
    if (!service) {
        TRACE(kTraceLevelError, "failed to retrieve iface.configservice");
        return {};
    }
    mzIDispatchC config;
    if (invokeDispatchMethod(service, mzComStringC("GetConfig"), kInvokeMethod, config) != 0)
        displayLastInvokeException();
    if (name.length() > 0)
        CallShown(config, "OpenWithConfigName", name);
    else
        CallShown(config, "Open");
    return globalOptionsC(config);
}

mzComVariantC globalOptionsC::getOption(const mzComStringC& section, const mzComStringC& key,
                                        const mzComVariantC& defaultValue) const {
    TRACE(kTraceLevelInfo, mzComStringC("getGlobalOption:") + section + "," + key);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    mzComVariantC value;
    const int status =
        invokeDispatchMethodRaw(*this, mzComStringC("GetGlobalOption"), kInvokeMethod, value, section, key);
    if (status == 0 && !value.isEmpty()) {
        TRACE(kTraceLevelInfo, "return config Value");
        return value;
    }
    if (status != 0) displayLastInvokeException();
    TRACE(kTraceLevelInfo, "return default");
    return defaultValue;
}

mzComVariantArrayC globalOptionsC::readArray(const char* method, const char* record,
                                             const mzComStringC& section, const mzComStringC& key) const {
    TRACE(kTraceLevelInfo, mzComStringC(record) + section + "," + key);
    TRACE(kTraceLevelInfo, "APICTXENTRY");
    const apiContextGuardC context;
    mzComVariantC value;
    if (invokeDispatchMethodRaw(*this, mzComStringC(method), kInvokeMethod, value, section, key) != 0) {
        displayLastInvokeException();
    } else {
        const mzComVariantC plain = valueOf(value);
        mzComVariantArrayC array;
        if (plain.isArray() && plain.getVariantArray(array) == mzStatusOk) {
            TRACE(kTraceLevelInfo, "return config Array");
            return array;
        }
    }
    TRACE(kTraceLevelInfo, "return empty Array");
    return {};
}

mzComVariantArrayC globalOptionsC::getOptionArray(const mzComStringC& section,
                                                  const mzComStringC& key) const {
    return readArray("GetGlobalOptionArray", "getGlobalOptionArray:", section, key);
}

mzComVariantArrayC globalOptionsC::getOptionKeys(const mzComStringC& section, const mzComStringC& key) const {
    return readArray("GetGlobalOptionKeys", "getOptionKeys:", section, key);
}

// --- Exceptions and messages

bool displayException(const mzComPtrT<mzIException>& exception) {
    if (!exception) return true;
    const mzComStringC text = ChainText(exception);
    TRACE(kTraceLevelDetail, mzComStringC("displayException :") + text);
    mzComPtrT<mzIUnknown> app;
    if (engineApplicationObject(app) != mzStatusOk) return false;
    if (const auto extended = mzComPtrT<mzIComAppMessageIfaceExt>::queryFrom(app.get())) {
        TRACE(kTraceLevelInfo, "Checkpoint");
        extended->showException(exception, mzComStringC());
        return true;
    }
    if (const auto plain = mzComPtrT<mzIComAppMessageIface>::queryFrom(app.get())) {
        TRACE(kTraceLevelInfo, "Checkpoint");
        plain->showWindowMessage(text);
        return true;
    }
    return false;
}

bool displayLastInvokeException() {
    const mzComPtrT<mzIException> last = mzComGetLastError();
    if (last) {
        TRACE(kTraceLevelError, ChainText(last));
        return displayException(last);
    }
    TRACE(kTraceLevelError, "unknown invoke exception");
    return false;
}

bool displayMessage(const mzComStringC& text) {
    TRACE(kTraceLevelInfo, mzComStringC("DisplayMessage:") + text);
    mzComPtrT<mzIUnknown> app;
    if (engineApplicationObject(app) != mzStatusOk) return false;
    const auto plain = mzComPtrT<mzIComAppMessageIface>::queryFrom(app.get());
    if (!plain) return false;
    TRACE(kTraceLevelInfo, "Checkpoint");
    plain->showWindowMessage(text);
    return true;
}

int convertString(const char* from, const mzComStringC& input, const char* to, mzComStringC& output) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "convertString", kTraceLevelInfo);
    output = input;
    mzComPtrT<mzICharsetFactory> factory;
    if (createObjectByClassId(mzICharsetFactory::iid(), factory) != mzStatusOk) return 0;
    TRACE(kTraceLevelInfo, "Checkpoint");
    mzComPtrT<mzICharsetConverter> converter;
    if (factory->createConverter(mzComStringC(from ? from : ""), mzComStringC(to ? to : ""), converter) !=
            mzStatusOk ||
        !converter)
        return 0;
    TRACE(kTraceLevelInfo, "Checkpoint");
    if (converter->convert(input, output) != mzStatusOk) {
        TRACE(kTraceLevelInfo, "translate fail");
        return 0;
    }
    return 1;
}

mzComStringC translateVorOruText(const char* text) {
    return mzComStringC(text ? text : "").translated(mzComStringC("VorOruStatic_md"));
}

} // namespace TviaCadComm
