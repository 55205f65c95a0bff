// The binary and data-stream services of the core module.
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/recorder.h"
#include "platform/catalog/core/stream_format.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"

#include <utility>

namespace platform::catalog::core {

namespace {

struct BinaryObject {
    std::vector<uint8_t> bytes;
};
struct StreamObject {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    bool good = true;
};

BinaryObject* AsBinary(mzBinaryHandle h) {
    return reinterpret_cast<BinaryObject*>(h);
}
StreamObject* AsStream(mzDataStreamHandle h) {
    return reinterpret_cast<StreamObject*>(h);
}

mzStatus NewBinary(mzBinaryHandle* out, std::vector<uint8_t> bytes) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzBinaryHandle>(new BinaryObject{std::move(bytes)});
    return mzStatusOk;
}

mzStatus NewStream(mzDataStreamHandle* out, std::vector<uint8_t> bytes) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzDataStreamHandle>(new StreamObject{std::move(bytes)});
    return mzStatusOk;
}

class CoreBinaryService final : public StaticObject<mzIBinaryService> {
public:
#define REC(n) RecordedOperation rec("binary", n)
    mzStatus create(mzBinaryHandle* out) override {
        REC(3);
        return NewBinary(out, {});
    }
    mzStatus copy(mzBinaryHandle source, mzBinaryHandle* out) override {
        REC(4);
        return NewBinary(out, source ? AsBinary(source)->bytes : std::vector<uint8_t>{});
    }
    mzStatus fromBytes(const void* bytes, uint32_t count, mzBinaryHandle* out) override {
        REC(5);
        const auto* b = static_cast<const uint8_t*>(bytes);
        return NewBinary(out, b ? std::vector<uint8_t>(b, b + count) : std::vector<uint8_t>{});
    }
    mzStatus releaseBlock(mzBinaryHandle* cell) override {
        REC(6);
        if (!cell) return mzStatusFailed;
        delete AsBinary(std::exchange(*cell, nullptr));
        return mzStatusOk;
    }
    mzStatus size(mzBinaryHandle block, uint32_t* count) override {
        REC(7);
        if (!block || !count) return mzStatusFailed;
        *count = static_cast<uint32_t>(AsBinary(block)->bytes.size());
        return mzStatusOk;
    }
    mzStatus setData(mzBinaryHandle block, const void* bytes, uint32_t count) override {
        REC(8);
        if (!block || (!bytes && count)) return mzStatusFailed;
        const auto* b = static_cast<const uint8_t*>(bytes);
        AsBinary(block)->bytes.assign(b, b + count);
        return mzStatusOk;
    }
    mzStatus data(mzBinaryHandle block, const void** bytes) override {
        REC(9);
        if (!block || !bytes) return mzStatusFailed;
        *bytes = AsBinary(block)->bytes.data();
        return mzStatusOk;
    }
    mzStatus reserved10() override {
        return mzStatusFailed;
    }
    mzStatus reserved11() override {
        return mzStatusFailed;
    }
    mzStatus assign(mzBinaryHandle target, mzBinaryHandle source) override {
        REC(12);
        if (!target) return mzStatusFailed;
        if (target != source)
            AsBinary(target)->bytes = source ? AsBinary(source)->bytes : std::vector<uint8_t>{};
        return mzStatusOk;
    }
#undef REC
};

class CoreDataStreamService final : public StaticObject<mzIDataStreamService> {
public:
#define REC(n) RecordedOperation rec("stream", n)
    mzStatus create(mzDataStreamHandle* out) override {
        REC(3);
        return NewStream(out, {});
    }
    mzStatus copy(mzDataStreamHandle source, mzDataStreamHandle* out) override {
        REC(4);
        if (!out) return mzStatusFailed;
        *out = reinterpret_cast<mzDataStreamHandle>(
            new StreamObject(source ? *AsStream(source) : StreamObject{}));
        return mzStatusOk;
    }
    mzStatus releaseStream(mzDataStreamHandle* cell) override {
        REC(5);
        if (!cell) return mzStatusFailed;
        delete AsStream(std::exchange(*cell, nullptr));
        return mzStatusOk;
    }
    mzStatus reader(mzDataStreamHandle stream, mzDataStreamHandle* out) override {
        REC(6);
        return NewStream(out, stream ? AsStream(stream)->bytes : std::vector<uint8_t>{});
    }
    mzStatus readString(mzDataStreamHandle stream, mzStringHandle text) override {
        REC(7);
        std::u16string units;
        if (!Read(stream, kTagString, [&](StreamReader& in) { return in.text(units); }) || !text)
            return mzStatusFailed;
        SetTextUnits(text, std::move(units));
        return mzStatusOk;
    }
    mzStatus writeString(mzDataStreamHandle stream, mzStringHandle text) override {
        REC(8);
        return Write(stream, kTagString, [&](StreamWriter& out) { out.text(TextUnits(text)); });
    }
    mzStatus readVariant(mzDataStreamHandle stream, mzVariantHandle value) override {
        REC(9);
        return Read(stream, kTagVariant, [&](StreamReader& in) { return ReadValue(in, value); })
                   ? mzStatusOk
                   : mzStatusFailed;
    }
    mzStatus writeVariant(mzDataStreamHandle stream, mzVariantHandle value) override {
        REC(10);
        return Write(stream, kTagVariant, [&](StreamWriter& out) { WriteValue(out, value); });
    }
    mzStatus readBinary(mzDataStreamHandle stream, mzBinaryHandle block) override {
        REC(11);
        std::vector<uint8_t> bytes;
        if (!Read(stream, kTagBinary, [&](StreamReader& in) { return in.block(bytes); }) || !block)
            return mzStatusFailed;
        AsBinary(block)->bytes = std::move(bytes);
        return mzStatusOk;
    }
    mzStatus writeBinary(mzDataStreamHandle stream, mzBinaryHandle block) override {
        REC(12);
        if (!block) return mzStatusFailed;
        return Write(stream, kTagBinary, [&](StreamWriter& out) { out.block(AsBinary(block)->bytes); });
    }
    mzStatus readBool(mzDataStreamHandle stream, bool* value) override {
        REC(13);
        uint8_t b = 0;
        if (!Read(stream, kTagBool, [&](StreamReader& in) { return in.u8(b) && b <= 1; }) || !value)
            return mzStatusFailed;
        *value = b != 0;
        return mzStatusOk;
    }
    mzStatus writeBool(mzDataStreamHandle stream, const bool* value) override {
        REC(14);
        if (!value) return mzStatusFailed;
        return Write(stream, kTagBool, [&](StreamWriter& out) { out.u8(*value ? 1 : 0); });
    }
    mzStatus readInt(mzDataStreamHandle stream, int32_t* value) override {
        REC(15);
        return Read32(stream, kTagInt, value);
    }
    mzStatus writeInt(mzDataStreamHandle stream, const int32_t* value) override {
        REC(16);
        if (!value) return mzStatusFailed;
        return Write(stream, kTagInt, [&](StreamWriter& out) { out.u32(static_cast<uint32_t>(*value)); });
    }
    mzStatus readUInt(mzDataStreamHandle stream, uint32_t* value) override {
        REC(17);
        return Read32(stream, kTagUInt, value);
    }
    mzStatus writeUInt(mzDataStreamHandle stream, const uint32_t* value) override {
        REC(18);
        if (!value) return mzStatusFailed;
        return Write(stream, kTagUInt, [&](StreamWriter& out) { out.u32(*value); });
    }
    mzStatus readInt64(mzDataStreamHandle stream, int64_t* value) override {
        REC(19);
        uint64_t x = 0;
        if (!Read(stream, kTagInt64, [&](StreamReader& in) { return in.u64(x); }) || !value)
            return mzStatusFailed;
        *value = static_cast<int64_t>(x);
        return mzStatusOk;
    }
    mzStatus writeInt64(mzDataStreamHandle stream, const int64_t* value) override {
        REC(20);
        if (!value) return mzStatusFailed;
        return Write(stream, kTagInt64, [&](StreamWriter& out) { out.u64(static_cast<uint64_t>(*value)); });
    }
    mzStatus readDouble(mzDataStreamHandle stream, double* value) override {
        REC(21);
        double x = 0;
        if (!Read(stream, kTagDouble, [&](StreamReader& in) { return in.f64(x); }) || !value)
            return mzStatusFailed;
        *value = x;
        return mzStatusOk;
    }
    mzStatus writeDouble(mzDataStreamHandle stream, const double* value) override {
        REC(22);
        if (!value) return mzStatusFailed;
        return Write(stream, kTagDouble, [&](StreamWriter& out) { out.f64(*value); });
    }
    mzStatus isGood(mzDataStreamHandle stream, bool* result) override {
        REC(23);
        if (!result) return mzStatusFailed;
        *result = stream && AsStream(stream)->good;
        return mzStatusOk;
    }
    mzStatus atEnd(mzDataStreamHandle stream, bool* result) override {
        REC(24);
        if (!result) return mzStatusFailed;
        *result = !stream || AsStream(stream)->position >= AsStream(stream)->bytes.size();
        return mzStatusOk;
    }
    mzStatus isWritable(mzDataStreamHandle stream, bool* result) override {
        REC(25);
        if (!result) return mzStatusFailed;
        *result = stream != nullptr;
        return mzStatusOk;
    }
#undef REC

private:
    // A failed read leaves the stream bad and at the position where the value began.
    template <class F> static bool Read(mzDataStreamHandle stream, StreamTag tag, F body) {
        if (!stream) return false;
        StreamObject& s = *AsStream(stream);
        if (!s.good) return false;
        const size_t start = s.position;
        StreamReader in(s.bytes, s.position, stream);
        if (in.tag(tag) && body(in)) return true;
        s.position = start;
        s.good = false;
        return false;
    }
    template <class F> static mzStatus Write(mzDataStreamHandle stream, StreamTag tag, F body) {
        if (!stream) return mzStatusFailed;
        StreamWriter out(AsStream(stream)->bytes, stream);
        out.u8(tag);
        body(out);
        return mzStatusOk;
    }
    template <class T> static mzStatus Read32(mzDataStreamHandle stream, StreamTag tag, T* value) {
        uint32_t x = 0;
        if (!Read(stream, tag, [&](StreamReader& in) { return in.u32(x); }) || !value) return mzStatusFailed;
        *value = static_cast<T>(x);
        return mzStatusOk;
    }
};

} // namespace

mzIBinaryService* BinaryService() {
    static auto* service = new CoreBinaryService;
    return service;
}

mzIDataStreamService* DataStreamService() {
    static auto* service = new CoreDataStreamService;
    return service;
}

mzDataStreamHandle DataStreamFromBytes(std::span<const uint8_t> bytes) {
    mzDataStreamHandle stream = nullptr;
    NewStream(&stream, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return stream;
}

std::span<const uint8_t> DataStreamBytes(mzDataStreamHandle stream) {
    if (!stream) return {};
    return AsStream(stream)->bytes;
}

} // namespace platform::catalog::core

namespace platform::catalog::core {
size_t DataStreamPosition(mzDataStreamHandle stream) {
    return stream ? AsStream(stream)->position : 0;
}
} // namespace platform::catalog::core
