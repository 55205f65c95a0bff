#include "plugin/TviaCore/trace.h"

#include "platform/catalog/api/core_exports.h"
#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/startup_loader.h"
#include "plugin/TviaCore/thread_slots.h"

#include <cstdlib>
#include <cstring>
#include <new>

traceChannelS g_traceDefault{{kTraceLevelUnread}, kTraceLoggerDefault};
traceChannelS g_traceProxy{{kTraceLevelUnread}, kTraceLoggerProxy};

namespace {

// Drops every record; its threshold stays unread.
class mzILogServiceFallback : public mzComBaseImplT<mzILogService> {
public:
    mzStatus readLevel(traceChannelS*) override { return mzStatusOk; }
    mzStatus writeValues(traceChannelS*, int32_t, const char*, const char*, int32_t, uintptr_t, uintptr_t,
                         uintptr_t, uintptr_t) override {
        return mzStatusOk;
    }
    mzStatus write(traceChannelS*, int32_t, const char*, const char*, int32_t, const mzComStringC*) override {
        return mzStatusOk;
    }
    mzStatus reserved6() override { return mzStatusOk; }
    mzStatus reserved7() override { return mzStatusOk; }
    mzStatus reserved8() override { return mzStatusOk; }
    mzStatus reserved9() override { return mzStatusOk; }
    mzStatus reserved10() override { return mzStatusOk; }
    mzStatus close(traceChannelS*) override { return mzStatusOk; }
};

mzExportCell g_logExport{nullptr};
std::atomic<mzILogService*> g_logService{nullptr};
// Two threads that ask first must not install two services.
constinit mzCriticalSectionC g_logLock;

void ForgetTracing() {
    g_logService.store(nullptr);
    g_logExport.store(nullptr);
    g_traceDefault.level.store(kTraceLevelUnread);
    g_traceProxy.level.store(kTraceLevelUnread);
}

struct ChannelCloser {
    ~ChannelCloser() { traceCloseChannels(); }
} g_channelCloser;

struct ToggleSlot {
    int32_t index;
    ToggleSlot() : index(threadSlotAlloc([](void* value) { delete static_cast<int32_t*>(value); })) {}
    ~ToggleSlot() { threadSlotFree(index); }
};

void Write(const char* file, const char* signature, int32_t line, int32_t level,
           const mzComStringC& message) {
    traceWrite(g_traceDefault, level, file, signature, line, message);
}

} // namespace

void loggerFallback(mzILogService** out) {
    if (!out) return;
    auto* logger = new mzILogServiceFallback;
    *out = static_cast<mzILogService*>(logger);
    logger->addRef();
}

mzILogService* getLogService() {
    if (mzILogService* service = g_logService.load(std::memory_order_acquire)) return service;
    mzCriticalSectionLockC hold(g_logLock);
    if (mzILogService* service = g_logService.load()) return service;
    mzILogService* service = nullptr;
    if (resolveCoreExport(kGetLogServiceExport, g_logExport))
        reinterpret_cast<mzGetServiceF>(g_logExport.load())(reinterpret_cast<void**>(&service));
    if (!service) {
        // One fallback per process, never released.
        static mzILogService* const fallback = [] {
            mzILogService* made = nullptr;
            loggerFallback(&made);
            return made;
        }();
        service = fallback;
    }
    mzAddTestResetHook(ForgetTracing);
    g_logService.store(service, std::memory_order_release);
    return service;
}

void traceCloseChannels() {
    for (traceChannelS* channel : {&g_traceDefault, &g_traceProxy}) {
        const int32_t level = channel->level.load();
        if (level == kTraceLevelUnread || level == kTraceLevelSilent) continue;
        if (mzILogService* service = g_logService.load()) service->close(channel);
    }
}

void traceReadLevel(traceChannelS* channel) {
    getLogService()->readLevel(channel);
}

mzStatus traceWrite(traceChannelS& channel, int32_t level, const char* file, const char* signature,
                    int32_t line, const mzComStringC& message) {
    return getLogService()->write(&channel, level, file, signature, line, &message);
}

mzStatus traceWriteValues(traceChannelS& channel, int32_t level, const char* file, const char* signature,
                          int32_t line, uintptr_t value1, uintptr_t value2, uintptr_t value3,
                          uintptr_t value4) {
    return getLogService()->writeValues(&channel, level, file, signature, line, value1, value2, value3,
                                        value4);
}

bool traceThreadToggle() {
    static ToggleSlot slot;
    void*& cell = threadSlotGet(slot.index);
    if (!cell) cell = new int32_t(0);
    auto* toggle = static_cast<int32_t*>(cell);
    *toggle = !*toggle;
    return *toggle != 0;
}

void traceCall(const char* file, const char* signature, int32_t line, bool leave, const char* text,
               int32_t level) {
    if (!traceAdmits(g_traceDefault, level)) return;
    Write(file, signature, line, level,
          mzComStringC(leave ? "Leave Call " : "Enter Call ") + mzComStringC::fromUtf8(text));
}

traceFrameC::traceFrameC(const char* file, const char* signature, int32_t line, const char* text,
                         int32_t level)
    : level_(level) {
    if (!traceAdmits(g_traceDefault, level)) return;
    text_ = new (std::nothrow) mzComStringC(mzComStringC::fromUtf8(text ? text : ""));
    file_ = file;
    signature_ = signature;
    line_ = line;
    if (traceAdmits(g_traceDefault, level_) && text_)
        Write(file_, signature_, line_, level_, mzComStringC("Enter Frame ") + *text_);
}

traceFrameC::traceFrameC(const char* file, const char* signature, int32_t line, const mzComStringC& text,
                         int32_t level)
    : level_(level) {
    if (!traceAdmits(g_traceDefault, level)) return;
    text_ = new (std::nothrow) mzComStringC(text);
    file_ = file;
    signature_ = signature;
    line_ = line;
    if (traceAdmits(g_traceDefault, level_) && text_)
        Write(file_, signature_, line_, level_, mzComStringC("Enter Frame ") + *text_);
}

traceFrameC::~traceFrameC() {
    if (text_ && traceAdmits(g_traceDefault, level_))
        Write(file_, signature_, line_, level_, mzComStringC("Leave Frame ") + *text_);
    delete text_;
}

traceChannelS& traceChannelDefault() {
    traceAdmits(g_traceDefault, kTraceLevelInfo);
    return g_traceDefault;
}

void traceException(const traceSiteS& site) {
    if (!traceAdmits(g_traceDefault, kTraceLevelError)) return;
    Write(site.file, site.signature, site.line, kTraceLevelError,
          mzComStringC("Exception in ") + mzComStringC::fromUtf8(site.text ? site.text : ""));
}

mzComStringC traceUnknownValueText() {
    return mzComStringC("unknown");
}

void traceLeaveCallText(const mzComStringC& valueText, const char* file, const char* signature, int32_t line,
                        const char* callText, int32_t level) {
    Write(file, signature, line, level,
          mzComStringC("Leave Call ") + mzComStringC::fromUtf8(callText ? callText : "") + " -> " +
              valueText);
}
