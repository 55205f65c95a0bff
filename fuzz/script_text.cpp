// Script text is outside input when a document carries it: whatever it is, it runs as a chunk and
// as an expression inside the budget and the memory allowance, and the session answers afterwards.
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"
#include "platform/catalog/script/lua_session.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace core = platform::catalog::core;
namespace script = platform::catalog::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script::Services services;
    services.strings = core::StringService();
    services.variants = core::VariantService();
    services.arrays = core::VariantArrayService();
    script::Session session(services, {.instructions = 200'000, .memoryBytes = size_t{4} << 20});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mzVariantHandle result = nullptr;
    mzComPtrT<mzIException> exception;
    session.run(text, "fuzz", {}, &result, exception);
    if (result) core::VariantService()->releaseValue(&result);
    exception.release();
    session.evaluate(text, &result, exception);
    if (result) core::VariantService()->releaseValue(&result);
    exception.release();
    // The session still runs code.
    if (session.evaluate("1 + 2", &result, exception) != mzStatusOk) std::abort();
    int32_t three = 0;
    if (core::VariantService()->getInt(result, &three) != mzStatusOk || three != 3) std::abort();
    core::VariantService()->releaseValue(&result);
    return 0;
}
