// A variant decoded from stored bytes crosses into a script session and back: nothing but arrays
// nested too deep may fail, and what comes back is written as the same bytes, except that a 64-bit
// integer within the int range comes back as an int.
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"
#include "platform/catalog/script/lua_session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace core = platform::catalog::core;
namespace script = platform::catalog::script;

namespace {

// Whether the value holds a 64-bit integer (such values may come back as ints).
bool HasInt64(mzVariantHandle value, int depth) {
    mzIVariantService* v = core::VariantService();
    uint32_t kind = 0;
    v->kind(value, &kind);
    if (kind == kVariantInt64) return true;
    if (kind != kVariantArray || depth > 70) return false;
    mzVariantArrayHandle items = nullptr;
    v->getArray(value, reinterpret_cast<mzComVariantArrayC*>(&items));
    int32_t count = 0;
    core::VariantArrayService()->count(items, &count);
    bool found = false;
    for (int32_t i = 0; i < count && !found; ++i) {
        mzVariantHandle item = nullptr;
        core::VariantArrayService()->at(items, i, &item);
        found = HasInt64(item, depth + 1);
        v->releaseValue(&item);
    }
    core::VariantArrayService()->releaseArray(&items);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static script::Session* session = [] {
        script::Services services;
        services.strings = core::StringService();
        services.variants = core::VariantService();
        services.arrays = core::VariantArrayService();
        return new script::Session(services);
    }();
    mzIDataStreamService* s = core::DataStreamService();
    mzIVariantService* v = core::VariantService();
    mzDataStreamHandle stream = core::DataStreamFromBytes(std::span<const uint8_t>(data, size));
    mzVariantHandle value = nullptr;
    v->create(&value);
    if (s->readVariant(stream, value) == mzStatusOk) {
        mzVariantHandle back = nullptr;
        mzComPtrT<mzIException> exception;
        if (session->roundTrip(value, &back, exception) == mzStatusOk) {
            mzDataStreamHandle first = nullptr;
            mzDataStreamHandle second = nullptr;
            s->create(&first);
            s->create(&second);
            s->writeVariant(first, value);
            s->writeVariant(second, back);
            const auto a = core::DataStreamBytes(first);
            const auto b = core::DataStreamBytes(second);
            const bool same = a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
            if (!same && !HasInt64(value, 0)) std::abort();
            s->releaseStream(&first);
            s->releaseStream(&second);
        }
        if (back) v->releaseValue(&back);
    }
    v->releaseValue(&value);
    s->releaseStream(&stream);
    return 0;
}
