#include "plugin/TviaCadXchg/TviaCadXchgRemote.h"

#include "platform/win32/files.h"
#include "plugin/TviaCadXchg/TviaCadXchgAnswers.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/loader/proxy_factory.h"

#include <cstdlib>

namespace TviaCadXchg {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFileXchg, level, message)

constexpr int32_t kPollMilliseconds = 100;
constexpr int32_t kDefaultWaitSeconds = 600;

using Self = ownerTargetC;

PROXY_THUNK(InsertEntry, result.value = self->InsertHandler(argumentToDispatch(args.at(0))), &typeid(int*),
            &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(CancelEntry, result.value = self->CancelHandler(argumentToDispatch(args.at(0))), &typeid(int*),
            &typeid(mzComPtrT<mzIDispatch>*))
PROXY_THUNK(UpdateEntry, result.value = self->UpdateHandler(argumentToDispatch(args.at(0))), &typeid(int*),
            &typeid(mzComPtrT<mzIDispatch>*))

const proxyMethodEntryS kMethods[] = {
    {"InsertHandler", kProxyCall, 1, &InsertEntry},
    {"CancelHandler", kProxyCall, 1, &CancelEntry},
    {"UpdateHandler", kProxyCall, 1, &UpdateEntry},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<ownerTargetC> registration;

mzComPtrT<mzIUnknown> IdentityOf(const mzComVariantC& value) {
    mzComPtrT<mzIUnknown> object;
    if (value.getObject(object) != mzStatusOk) return {};
    return mzComPtrT<mzIUnknown>::queryFrom(object.get());
}

// One property write of the configuration, bracketed by call records; its status.
int WriteProperty(const mzIDispatchC& connection, const char* name, const mzComVariantC& value,
                  const char* callText) {
    traceCall(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, false, callText, kTraceLevelInfo);
    mzComVariantArrayC arguments;
    arguments.append(value);
    mzComVariantC answer;
    const int status =
        static_cast<int>(invokeDecoded(connection, mzComStringC(name), kInvokePut, arguments, answer));
    return traceLeaveCallResult(status, kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, callText,
                                kTraceLevelInfo);
}

// The file the export writes first: the target's name behind "~", in the target's folder.
mzComStringC SideFileOf(const mzComStringC& target) {
    const std::string path = target.toUtf8();
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return mzComStringC((path.substr(0, start) + "~" + path.substr(start)).c_str());
}

// The time-out of the wait in milliseconds; 0 for none.
int64_t WaitLimitMilliseconds() {
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
    const mzComVariantC value =
        options.getOption(mzComStringC("INTERFACE"), mzComStringC("RemoteCadWaitSeconds"),
                          mzComVariantC(int32_t{kDefaultWaitSeconds}));
    int32_t seconds = kDefaultWaitSeconds;
    if (value.toInt(seconds) != mzStatusOk || seconds < 0) seconds = kDefaultWaitSeconds;
    return int64_t{seconds} * 1000;
}

} // namespace

// --- ownerTargetC

ownerTargetC::ownerTargetC(remoteCadConnectionCallbackC* callback, int anyThread) : callback_(callback) {
    TRACE(kTraceLevelInfo, "ownerTargetC::ctor");
    // The handlers touch the callback's state, which belongs to the CAD system's main thread: calls
    // from other threads are carried there even when the caller allowed any thread.
    if (anyThread != 0) TRACE(kTraceLevelInfo, "handlers stay on the creating thread");
}

ownerTargetC::~ownerTargetC() {
    TRACE(kTraceLevelInfo, "ownerTargetC::dtor");
}

const proxyTypeDescriptorC* ownerTargetC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "ownerTargetC", &proxyCastT<ownerTargetC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

int ownerTargetC::InsertHandler(const mzIDispatchC& object) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "InsertHandler", kTraceLevelInfo);
    remoteCadConnectionCallbackC* callback = callback_.load(std::memory_order_acquire);
    if (!callback) return 0;
    // Only the server applications this connection lists may hand in parts that it then exports.
    if (!callback->listsSenderOf(object)) {
        TRACE(kTraceLevelError, "insertion refused: its server application is not listed by this connection");
        return 0;
    }
    const int result = callback->onInsert(object);
    insertCount_.fetch_add(1, std::memory_order_acq_rel);
    return result;
}

int ownerTargetC::CancelHandler(const mzIDispatchC& object) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "CancelHandler", kTraceLevelInfo);
    remoteCadConnectionCallbackC* callback = callback_.load(std::memory_order_acquire);
    if (!callback) return 0;
    const int result = callback->onCancel(object);
    cancelCount_.fetch_add(1, std::memory_order_acq_rel);
    return result;
}

int ownerTargetC::UpdateHandler(const mzIDispatchC& object) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "UpdateHandler", kTraceLevelInfo);
    remoteCadConnectionCallbackC* callback = callback_.load(std::memory_order_acquire);
    return callback ? callback->onUpdate(object) : 0;
}

// --- remoteCadConnectionCallbackC

remoteCadConnectionCallbackC::remoteCadConnectionCallbackC() : mzComServerStateEventC(0) {
    TRACE(kTraceLevelInfo, "remoteCadConnectionCallbackC::ctor");
}

remoteCadConnectionCallbackC::~remoteCadConnectionCallbackC() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "dtor remoteCadConnectionCallbackC",
                      kTraceLevelInfo);
    terminateCadConnection();
    connection_ = mzIDispatchC();
    setOwner(nullptr);
}

void remoteCadConnectionCallbackC::setOwner(ownerTargetC* owner) {
    if (owner) owner->addRef();
    ownerTargetC* old = owner_.exchange(owner, std::memory_order_acq_rel);
    if (!old) return;
    // Detached first: a connection that still holds the old owner can no longer reach this object.
    old->detach();
    old->release();
}

mzStatus remoteCadConnectionCallbackC::serverDone() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                      "remoteCadConnectionCallbackC::serverDone", kTraceLevelInfo);
    if (connection_) TRACE(kTraceLevelInfo, "handler terminate in ServerDone");
    terminateCadConnection();
    return mzStatusOk;
}

int remoteCadConnectionCallbackC::onInsert(const mzIDispatchC&) {
    return 1;
}

int remoteCadConnectionCallbackC::onCancel(const mzIDispatchC&) {
    return 1;
}

int remoteCadConnectionCallbackC::onUpdate(const mzIDispatchC&) {
    return 1;
}

bool remoteCadConnectionCallbackC::initCadConnection(const mzComStringC& cadName,
                                                     const mzComStringC& cadDescription,
                                                     const mzComStringC& formatName,
                                                     const mzComStringC& formatVersion,
                                                     TviaComApi::DictionaryObj& options, int anyThread) {
    const traceSiteS site{
        kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
        "initCadConnection(cadName, cadDescription, formatName, formatVersion, options, anyThread)",
        kTraceLevelInfo};
    return traceRoutine(site, [&] {
        TRACE(kTraceLevelInfo, "create Server object");
        connection_ = mzIDispatchC::create("vuredoru.remotecadconn");
        if (!connection_) return false;
        TRACE(kTraceLevelInfo, "create Server object ok");
        setOwner(new ownerTargetC(this, anyThread));
        TRACE(kTraceLevelInfo, "setup properties");
        if (cadName.length() > 0 &&
            WriteProperty(connection_, "CadName", mzComVariantC(cadName),
                          "remoteCadConnection.setProperty(\"CadName\",cadName)") != 0)
            return false;
        if (cadDescription.length() > 0 &&
            WriteProperty(connection_, "CadDesc", mzComVariantC(cadDescription),
                          "remoteCadConnection.setProperty(\"CadDesc\",cadDescription)") != 0)
            return false;
        const mzComVariantC owner = TviaCadComm::variantFromObject(static_cast<mzIDispatch*>(ownerObject()));
        const struct {
            const char* name;
            mzComVariantC value;
            const char* text;
        } writes[] = {
            {"insertHandler", mzComVariantC(mzComStringC("InsertHandler")),
             "remoteCadConnection.setProperty(\"insertHandler\",\"InsertHandler\")"},
            {"cancelHandler", mzComVariantC(mzComStringC("CancelHandler")),
             "remoteCadConnection.setProperty(\"cancelHandler\",\"CancelHandler\")"},
            {"Owner", owner, "remoteCadConnection.setProperty(\"Owner\",dspOwner.iface())"},
            {"OutFormat", mzComVariantC(formatName),
             "remoteCadConnection.setProperty(\"OutFormat\",formatName)"},
            {"OutVersion", mzComVariantC(formatVersion),
             "remoteCadConnection.setProperty(\"OutVersion\",formatVersion)"},
        };
        for (const auto& w : writes)
            if (WriteProperty(connection_, w.name, w.value, w.text) != 0) return false;
        if (options.dispatch()) {
            const TviaComApi::DictionaryObj keys(options.Keys());
            for (int32_t i = 0; i < keys.Count(); ++i) {
                const mzComVariantC key = keys.Item(i);
                const mzComVariantC value = options.Item(key);
                dispatchInvoke2Variants(objectProperty(connection_, "Options"), mzComStringC("Add"), key,
                                        value);
            }
        }
        TRACE(kTraceLevelInfo, "register handler");
        return integerAnswer(dispatchInvokeInt(connection_, mzComStringC("Register"), 4)) != 0;
    });
}

bool remoteCadConnectionCallbackC::initCadConnection(const mzComStringC& cadName,
                                                     const mzComStringC& cadDescription,
                                                     const mzComStringC& formatName,
                                                     const mzComStringC& formatVersion, int anyThread) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "initCadConnection(cadName, cadDescription, formatName, formatVersion, anyThread)",
                          kTraceLevelInfo};
    return traceRoutine(site, [&] {
        TviaComApi::DictionaryObj none;
        return initCadConnection(cadName, cadDescription, formatName, formatVersion, none, anyThread);
    });
}

bool remoteCadConnectionCallbackC::initCadConnection(const mzComStringC& cadDescription,
                                                     const mzComStringC& formatName,
                                                     const mzComStringC& formatVersion, int anyThread) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "initCadConnection(cadDescription, formatName, formatVersion, anyThread)",
                          kTraceLevelInfo};
    return traceRoutine(site, [&] {
        return initCadConnection(cadDescription, cadDescription, formatName, formatVersion, anyThread);
    });
}

bool remoteCadConnectionCallbackC::terminateCadConnection() {
    if (!connection_) return true;
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "terminateCadConnection",
                      kTraceLevelInfo);
    const int32_t answer = integerAnswer(dispatchInvokeNoArgs(connection_, mzComStringC("Remove")));
    connection_ = mzIDispatchC();
    setOwner(nullptr);
    return answer != 0;
}

void remoteCadConnectionCallbackC::enable() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "enable", kTraceLevelInfo);
    if (connection_) dispatchInvokeInt(connection_, mzComStringC("Register"), 4);
}

void remoteCadConnectionCallbackC::disable() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "disable", kTraceLevelInfo);
    if (connection_) dispatchInvokeNoArgs(connection_, mzComStringC("Remove"));
}

int remoteCadConnectionCallbackC::connected() {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "connected()", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> int {
        if (!connection_) return 0;
        return integerAnswer(dispatchInvokeNoArgs(connection_, mzComStringC("ServerCount")));
    });
}

mzComVariantArrayC remoteCadConnectionCallbackC::getServerApplications() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "getServerApplications",
                      kTraceLevelInfo);
    mzComVariantArrayC result;
    if (!connection_) return result;
    mzComVariantArrayC list;
    dispatchInvokeNoArgs(connection_, mzComStringC("GetServerApplications")).toVariantArray(list);
    const mzIDispatchC service = mzIDispatchC::create("iface.xchgservice");
    for (int32_t i = 0; i < list.count(); ++i) {
        mzComPtrT<mzIDispatch> server;
        if (list.at(i).getDispatch(server) != mzStatusOk || !server) continue;
        mzComPtrT<mzIDispatch> wrapper;
        dispatchInvoke1Object(service, mzComStringC("GetServerApplicationWrapper"), mzIDispatchC(server))
            .getDispatch(wrapper);
        result.append(TviaCadComm::variantFromObject(wrapper ? wrapper : server));
    }
    return result;
}

bool remoteCadConnectionCallbackC::listsSenderOf(const mzIDispatchC& object) {
    if (!connection_ || !object) return false;
    const mzComPtrT<mzIUnknown> sender = IdentityOf(object.getProperty(mzComStringC("ServerApplication")));
    if (!sender) return false;
    mzComVariantArrayC list;
    dispatchInvokeNoArgs(connection_, mzComStringC("GetServerApplications")).toVariantArray(list);
    for (int32_t i = 0; i < list.count(); ++i)
        if (IdentityOf(list.at(i)).get() == sender.get()) return true;
    return false;
}

bool remoteCadConnectionCallbackC::activateServerApplications(int value) {
    return integerAnswer(dispatchInvokeInt(connection_, mzComStringC("ActivateServerApplications"), value)) !=
           0;
}

void remoteCadConnectionCallbackC::addOption(const mzComStringC& name, const mzComVariantC& value) {
    TRACE(kTraceLevelInfo,
          mzComStringC("add option ") + name + mzComStringC("='") + value.asText() + mzComStringC("'"));
    dispatchInvoke(objectProperty(connection_, "Options"), mzComStringC("Remove"), name);
    dispatchInvoke(objectProperty(connection_, "Options"), mzComStringC("add"), name, value);
}

void remoteCadConnectionCallbackC::resetOptions() {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "resetOptions", kTraceLevelInfo);
    dispatchInvokeNoArgs(objectProperty(connection_, "Options"), mzComStringC("RemoveAll"));
}

mzComStringC remoteCadConnectionCallbackC::getOutFormat() {
    mzComStringC text;
    if (connection_ && connection_.getProperty(mzComStringC("OutFormat")).toString(text) != mzStatusOk)
        text = mzComStringC();
    return text;
}

mzComStringC remoteCadConnectionCallbackC::getOutVersion() {
    mzComStringC text;
    if (connection_ && connection_.getProperty(mzComStringC("OutVersion")).toString(text) != mzStatusOk)
        text = mzComStringC();
    return text;
}

int remoteCadConnectionCallbackC::exportInto(const mzIDispatchC& object, const mzComStringC& targetFile,
                                             const mzComVariantArrayC& arguments) {
    traceFrameC frame(kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__, "exportFile", kTraceLevelInfo);
    if (!connection_) return 0;
    const mzComStringC side = SideFileOf(targetFile);
    TviaCadSystem::deleteFile(side);
    const int32_t answer = integerAnswer(object._invoke(mzComStringC("Export"), arguments));
    int result = 0;
    if (answer != 0 && TviaCadSystem::fileExists(side))
        result = MoveFileExA(side.toUtf8().c_str(), targetFile.toUtf8().c_str(), MOVEFILE_REPLACE_EXISTING)
                     ? 1
                     : 0;
    if (result == 0) TviaCadSystem::deleteFile(side);
    TRACE(kTraceLevelInfo, mzComStringC("Export=") + mzComStringC::number(int32_t{result}, 10));
    return result;
}

int remoteCadConnectionCallbackC::exportFile(const mzIDispatchC& object, const mzComStringC& targetFile) {
    const mzComStringC side = SideFileOf(targetFile);
    return exportInto(object, targetFile, argumentArray(connection_, side));
}

int remoteCadConnectionCallbackC::exportFile(const mzIDispatchC& object, const mzComStringC& targetFile,
                                             const mzComStringC& second, const mzComStringC& third) {
    const mzComStringC side = SideFileOf(targetFile);
    return exportInto(object, targetFile, argumentArray(side, second, third));
}

int remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(
    std::vector<remoteCadConnectionCallbackC*>& handler) {
    const traceSiteS site{kTraceFileXchg, __PRETTY_FUNCTION__, __LINE__,
                          "waitRemoteCadConnectionComplete(handler)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> int {
        TRACE(kTraceLevelInfo, "get current state");
        std::vector<std::pair<int32_t, int32_t>> seen;
        seen.reserve(handler.size());
        for (remoteCadConnectionCallbackC* h : handler) {
            const ownerTargetC* owner = h->ownerObject();
            if (h->connected() != 0 && owner)
                seen.emplace_back(owner->insertCount(), owner->cancelCount());
            else
                seen.emplace_back(0, 0);
        }
        const int64_t limit = handler.empty() ? 0 : WaitLimitMilliseconds();
        int64_t waited = 0;
        while (!handler.empty()) {
            bool anyConnected = false;
            for (size_t i = 0; i < handler.size(); ++i) {
                if (handler[i]->connected() == 0) continue;
                anyConnected = true;
                const ownerTargetC* owner = handler[i]->ownerObject();
                if (!owner) continue;
                if (owner->insertCount() != seen[i].first) {
                    TRACE(kTraceLevelInfo, "valid found");
                    return static_cast<int>(i);
                }
                if (owner->cancelCount() != seen[i].second) {
                    TRACE(kTraceLevelInfo, "cancel found");
                    return -1;
                }
            }
            if (!anyConnected) break;
            // Without an end, a catalog that never answers would hang the CAD system's main thread.
            if (limit > 0 && waited >= limit) {
                TRACE(kTraceLevelError, mzComStringC("remote CAD wait timed out after ") +
                                            mzComStringC::number(int64_t{limit / 1000}, 10) +
                                            mzComStringC(" s"));
                return -1;
            }
            mzComEngineWait(kPollMilliseconds);
            waited += kPollMilliseconds;
        }
        TRACE(kTraceLevelInfo, "fall back no valid");
        return -1;
    });
}

} // namespace TviaCadXchg
