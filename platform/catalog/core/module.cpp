// The exports of the core module.
#include "platform/catalog/api/core_exports.h"
#include "platform/catalog/core/control.h"
#include "platform/catalog/core/recorder.h"
#include "platform/catalog/core/string_service.h"

#define WQ5_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace core = platform::catalog::core;

#ifndef WQ5_CORE_WITHOUT_STRING_SERVICE
WQ5_CORE_EXPORT void getStringService(mzIStringService** service) {
    if (!service) return;
    *service = core::StringService();
    (*service)->addRef();
}
static_assert(std::is_same_v<decltype(&getStringService), mzGetStringServiceF>);
#endif

namespace {

void ResetControl() {
    core::StopRecording();
    core::StartRecording();
    core::StopRecording();
    core::ForgetTranslations();
}

const Wq5CoreControl kControl{
    core::StartRecording, core::StopRecording, core::RecordCount, core::RecordOperation, core::RecordArguments,
    core::LiveTexts,      core::AddTranslation, ResetControl,
};

}  // namespace

WQ5_CORE_EXPORT const Wq5CoreControl* wq5CoreControl() { return &kControl; }
