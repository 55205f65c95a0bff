// A variant decoded from stored bytes crosses into a script session and back: what comes back is
// written as the same bytes, except that a 64-bit integer within the int range comes back as an int
// and a text that is no valid UTF-16 comes back as the string service converts it; a second
// crossing changes nothing.
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"
#include "platform/catalog/script/lua_session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace core = platform::catalog::core;
namespace script = platform::catalog::script;

namespace {

// Whether the value holds a 64-bit integer or a text (which may come back normalised).
bool MayChange(mzVariantHandle value, int depth) {
    mzIVariantService* v = core::VariantService();
    uint32_t kind = 0;
    v->kind(value, &kind);
    if (kind == kVariantInt64 || kind == kVariantString) return true;
    if (kind != kVariantArray || depth > 70) return false;
    mzVariantArrayHandle items = nullptr;
    v->getArray(value, reinterpret_cast<mzComVariantArrayC*>(&items));
    int32_t count = 0;
    core::VariantArrayService()->count(items, &count);
    bool found = false;
    for (int32_t i = 0; i < count && !found; ++i) {
        mzVariantHandle item = nullptr;
        core::VariantArrayService()->at(items, i, &item);
        found = MayChange(item, depth + 1);
        v->releaseValue(&item);
    }
    core::VariantArrayService()->releaseArray(&items);
    return found;
}

bool Same(mzDataStreamHandle a, mzDataStreamHandle b) {
    const auto x = core::DataStreamBytes(a);
    const auto y = core::DataStreamBytes(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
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
            if (!Same(first, second) && !MayChange(value, 0)) std::abort();
            mzVariantHandle again = nullptr;
            if (session->roundTrip(back, &again, exception) != mzStatusOk) std::abort();
            mzDataStreamHandle third = nullptr;
            s->create(&third);
            s->writeVariant(third, again);
            if (!Same(second, third)) std::abort();
            v->releaseValue(&again);
            s->releaseStream(&first);
            s->releaseStream(&second);
            s->releaseStream(&third);
        }
        if (back) v->releaseValue(&back);
    }
    v->releaseValue(&value);
    s->releaseStream(&stream);
    return 0;
}
