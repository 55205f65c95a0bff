// Data streams are outside bytes when a stream stored by the framework is read back: every reader
// must stop at the end and at a value of another form, leaving the stream bad, never reading past
// the bytes; a good read followed by a write of the same value must give the bytes it read.
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace core = platform::catalog::core;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads with one reader until the stream goes bad; every read consumes bytes, so this ends.
void ReadAll(std::span<const uint8_t> bytes, const std::function<mzStatus(mzDataStreamHandle)>& read) {
    mzIDataStreamService* s = core::DataStreamService();
    mzDataStreamHandle stream = core::DataStreamFromBytes(bytes);
    for (int i = 0; i < 4096; ++i) {
        const mzStatus status = read(stream);
        bool good = false;
        s->isGood(stream, &good);
        Check((status == mzStatusOk) == good);
        if (!good) break;
    }
    s->releaseStream(&stream);
    Check(stream == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    mzIDataStreamService* s = core::DataStreamService();
    mzIVariantService* v = core::VariantService();
    ReadAll(bytes, [&](mzDataStreamHandle h) {
        double x = 0;
        return s->readDouble(h, &x);
    });
    ReadAll(bytes, [&](mzDataStreamHandle h) {
        int32_t x = 0;
        return s->readInt(h, &x);
    });
    ReadAll(bytes, [&](mzDataStreamHandle h) {
        bool x = false;
        return s->readBool(h, &x);
    });
    ReadAll(bytes, [&](mzDataStreamHandle h) {
        mzStringHandle text = nullptr;
        core::SetTextUnits(text, u"");
        const mzStatus status = s->readString(h, text);
        core::StringService()->releaseText(&text);
        return status;
    });
    ReadAll(bytes, [&](mzDataStreamHandle h) {
        mzBinaryHandle block = nullptr;
        core::BinaryService()->create(&block);
        const mzStatus status = s->readBinary(h, block);
        core::BinaryService()->releaseBlock(&block);
        return status;
    });
    // A variant read from the input is written back as exactly the bytes it was read from.
    mzDataStreamHandle stream = core::DataStreamFromBytes(bytes);
    mzVariantHandle value = nullptr;
    v->create(&value);
    if (s->readVariant(stream, value) == mzStatusOk) {
        mzDataStreamHandle written = nullptr;
        s->create(&written);
        s->writeVariant(written, value);
        const auto out = core::DataStreamBytes(written);
        const size_t consumed = core::DataStreamPosition(stream);
        Check(out.size() == consumed && std::equal(out.begin(), out.end(), bytes.begin()));
        s->releaseStream(&written);
    }
    v->releaseValue(&value);
    s->releaseStream(&stream);
    return 0;
}
