// The exports of the core module. Variants of the module leave out chosen services, for the
// fallback and fatal-message paths of their clients.
#include "platform/base/entry_guard.h"
#include "platform/catalog/api/core_exports.h"
#include "platform/catalog/core/catalog_apps.h"
#include "platform/catalog/core/control.h"
#include "platform/catalog/core/engine.h"
#include "platform/catalog/core/file_services.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/framework_ui.h"
#include "platform/catalog/core/helper_objects.h"
#include "platform/catalog/core/journal.h"
#include "platform/catalog/core/log_service.h"
#include "platform/catalog/core/recorder.h"
#include "platform/catalog/core/script_host.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/translation_registry.h"
#include "platform/catalog/core/values.h"

#define WQ5_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace core = platform::catalog::core;

namespace {
// Stores the service with one reference; a service that cannot be made leaves null, as no exception
// may leave the module.
template <class Out, class Get> void Hand(Out** out, Get service) {
    if (!out) return;
    *out = nullptr;
    platform::GuardEntry(false, false, [&] {
        auto* made = service();
        made->addRef();
        *out = made;
        return true;
    });
}
} // namespace

#ifndef WQ5_CORE_WITHOUT_STRING_SERVICE
WQ5_CORE_EXPORT void getStringService(mzIStringService** service) {
    Hand(service, core::StringService);
}
static_assert(std::is_same_v<decltype(&getStringService), mzGetStringServiceF>);
#endif

#ifndef WQ5_CORE_STRINGS_ONLY
WQ5_CORE_EXPORT void getVariantService(void** out) {
    Hand(out, core::VariantService);
}
WQ5_CORE_EXPORT void getVariantArrayService(void** out) {
    Hand(out, core::VariantArrayService);
}
WQ5_CORE_EXPORT void getBinaryService(void** out) {
    Hand(out, core::BinaryService);
}
WQ5_CORE_EXPORT void getDataStreamService(void** out) {
    Hand(out, core::DataStreamService);
}
WQ5_CORE_EXPORT void getLogService(void** out) {
    Hand(out, core::LogService);
}
WQ5_CORE_EXPORT void getResolverService(void** out) {
    Hand(out, core::ResolverService);
}
WQ5_CORE_EXPORT void getPathService(void** out) {
    Hand(out, [] { return static_cast<mzIPathService*>(core::PathService()); });
}
WQ5_CORE_EXPORT void getFileService(void** out) {
    Hand(out, core::FileService);
}
WQ5_CORE_EXPORT void getTextStreamService(void** out) {
    Hand(out, core::TextStreamService);
}
WQ5_CORE_EXPORT void getEnvService(void** out) {
    Hand(out, core::EnvService);
}
WQ5_CORE_EXPORT mzStatus mzComGetEngineRemote(mzIUnknown** engine) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&] { return core::GetEngine(engine); });
}
static_assert(std::is_same_v<decltype(&getVariantService), mzGetServiceF>);
static_assert(std::is_same_v<decltype(&mzComGetEngineRemote), mzComGetEngineRemoteF>);
#endif

namespace {

void ResetControl() {
    core::StopRecording();
    core::StartRecording();
    core::StopRecording();
    core::ForgetTranslations();
    core::ForgetRegistrations();
    core::ResetLog();
    core::ResetJournal();
    core::ResetEngine();
}

const char* LogText(size_t index, int field) {
    const core::LogRecord* r = core::LogRecordAt(index);
    if (!r) return "";
    switch (field) {
    case kLogLogger:
        return r->logger.c_str();
    case kLogFile:
        return r->file.c_str();
    case kLogSignature:
        return r->signature.c_str();
    default:
        return r->message.c_str();
    }
}

int32_t LogNumber(size_t index, int field) {
    const core::LogRecord* r = core::LogRecordAt(index);
    if (!r) return 0;
    return field == kLogLevel ? r->level : r->line;
}

static_assert(kCoreEngineNoRot2 == core::kEngineNoRot2 &&
              kCoreEngineExportFails == core::kEngineExportFails &&
              kCoreEngineStartFails == core::kEngineStartFails &&
              kCoreEngineNoResourceRegistry == core::kEngineNoResourceRegistry &&
              kCoreEngineNoTranslationRegistry == core::kEngineNoTranslationRegistry &&
              kCoreEngineNoServiceFramework == core::kEngineNoServiceFramework &&
              kCoreEngineNoAppMessage == core::kEngineNoAppMessage &&
              kCoreEngineNoAppMessageExt == core::kEngineNoAppMessageExt);

void RecordCalls(int on) {
    core::RecordCalls(on != 0);
}

int SetScriptAnswer(const char* kind, const char* code, const char* answer) {
    return core::SetScriptAnswer(kind, code, answer) ? 1 : 0;
}

void SetAssistDialog(const char* name, int available) {
    core::SetAssistDialog(name, available != 0);
}

int SetHelperClass(const char* name, int registered) {
    return core::SetHelperClassRegistered(name, registered != 0) ? 1 : 0;
}

int SetCatalogAppPart(const char* part, int present) {
    return core::SetCatalogAppPart(part, present != 0) ? 1 : 0;
}

void UseVirtualClock(int on) {
    core::UseVirtualClock(on != 0);
}

void AddServerApplication(const char* name, int32_t connection, int wrapped) {
    core::AddServerApplication(name, connection, wrapped != 0);
}

int ScheduleServerEvent(uint64_t atMs, const char* server, int32_t connection, const char* event) {
    return core::ScheduleServerEvent(atMs, server, connection, event) ? 1 : 0;
}

const Wq5CoreControl kControl{
    core::StartRecording,
    core::StopRecording,
    core::RecordCount,
    core::RecordOperation,
    core::RecordArguments,
    core::LiveTexts,
    core::AddTranslation,
    ResetControl,
    core::RecordService,
    core::SetLoggerLevel,
    core::LogRecordCount,
    LogText,
    LogNumber,
    core::LogCloseCount,
    core::SetEngineOptions,
    core::JournalCount,
    core::JournalEntry,
    core::RunQueuedCalls,
    core::SetMarshalTimeout,
    core::ClassChangeCount,
    core::FailCalls,
    RecordCalls,
    core::RaiseSignal,
    core::SetExternalConnections,
    core::AddMetaObjectClass,
    SetScriptAnswer,
    core::SetModalAnswer,
    SetAssistDialog,
    core::LastCallbackArguments,
    SetHelperClass,
    SetCatalogAppPart,
    UseVirtualClock,
    core::VirtualClock,
    AddServerApplication,
    ScheduleServerEvent,
};

} // namespace

WQ5_CORE_EXPORT const Wq5CoreControl* wq5CoreControl() {
    return &kControl;
}
