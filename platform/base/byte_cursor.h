// The sequential reader of outside bytes: little-endian fields read in order over a bounded view,
// every read checked against what remains.
//
// What a read that does not fit does is chosen where the cursor is made, for the reader's style:
//   ShortRead::kRefuse  the read returns false and changes nothing, neither the position nor the
//                       output; the cursor goes on (a reader that checks every read, or that tries
//                       an optional field and carries on without it).
//   ShortRead::kFail    the read returns false, yields zeros (outputs are zeroed, spans null, texts
//                       empty) and fails the cursor: every later read fails the same way and Ok()
//                       turns false (a reader that reads a run of fields and checks Ok() once).
// A zero-length read (Bytes, Skip, Span, Sub, F32s of nothing) is a read like any other: it
// succeeds on a cursor that has not failed, even at the end and with null pointers, and fails on
// one that has.
//
// Record readers check a whole record once with Has(size), load its fields with the Load*
// functions at Here() + offset, and Skip(size) past it; the single-field reads are for the rest.
#pragma once

#include "platform/base/byte_view.h"
#include "platform/base/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::base {

enum class ShortRead : uint8_t { kRefuse, kFail };

class ByteCursor {
public:
    constexpr ByteCursor() = default;
    // Null data reads as no bytes at all.
    constexpr ByteCursor(const uint8_t* data, size_t size, ShortRead onShort = ShortRead::kRefuse)
        : data_(data), size_(data ? size : 0), onShort_(onShort) {}
    constexpr explicit ByteCursor(ByteView view, ShortRead onShort = ShortRead::kRefuse)
        : ByteCursor(view.Data(), view.Size(), onShort) {}

    // The whole view, whatever has been read of it.
    constexpr const uint8_t* Data() const { return data_; }
    constexpr size_t Size() const { return size_; }
    constexpr ByteView View() const { return ByteView(data_, size_); }
    constexpr size_t Offset() const { return offset_; }
    constexpr size_t Remaining() const { return size_ - offset_; }
    constexpr bool AtEnd() const { return offset_ == size_; }
    // The bytes from the position on (null for an empty view).
    constexpr const uint8_t* Here() const { return data_ + offset_; }
    // What remains, as a cursor of its own (offset 0, size Remaining(), the same policy).
    constexpr ByteCursor Rest() const { return ByteCursor(Here(), Remaining(), onShort_); }

    // False once a read under ShortRead::kFail did not fit.
    constexpr bool Ok() const { return !failed_; }
    // Whether count more bytes can be read: the one check of a record read field by field after it.
    constexpr bool Has(uint64_t count) const { return !failed_ && count <= Remaining(); }

    // Moves to an offset within the view (the end included).
    bool Seek(uint64_t offset) {
        if (failed_ || offset > size_) return Short(nullptr, 0);
        offset_ = static_cast<size_t>(offset);
        return true;
    }
    bool Skip(uint64_t count) {
        if (!Has(count)) return Short(nullptr, 0);
        offset_ += static_cast<size_t>(count);
        return true;
    }

    bool U8(uint8_t* v) { return Read(v); }
    bool U16(uint16_t* v) { return Read(v); }
    bool U32(uint32_t* v) { return Read(v); }
    bool U64(uint64_t* v) { return Read(v); }
    bool I8(int8_t* v) { return Read(v); }
    bool I16(int16_t* v) { return Read(v); }
    bool I32(int32_t* v) { return Read(v); }
    bool I64(int64_t* v) { return Read(v); }
    bool F32(float* v) { return Read(v); }
    bool F64(double* v) { return Read(v); }
    // count floats; none is read unless all of them fit.
    bool F32s(float* values, size_t count) {
        if (failed_ || count > Remaining() / 4) return Short(values, count * sizeof(float));
        for (size_t i = 0; i < count; ++i)
            values[i] = LoadF32(data_ + offset_ + 4 * i);
        offset_ += 4 * count;
        return true;
    }

    // The same reads giving the value: zero when it does not fit. For ShortRead::kFail cursors,
    // whose Ok() tells afterwards whether the values are real.
    uint8_t U8() { return Value<uint8_t>(); }
    uint16_t U16() { return Value<uint16_t>(); }
    uint32_t U32() { return Value<uint32_t>(); }
    uint64_t U64() { return Value<uint64_t>(); }
    int16_t I16() { return Value<int16_t>(); }
    int32_t I32() { return Value<int32_t>(); }
    float F32() { return Value<float>(); }
    double F64() { return Value<double>(); }

    // Copies the next count bytes out.
    bool Bytes(void* out, size_t count) {
        if (!Has(count)) return Short(out, count);
        if (count) std::memcpy(out, data_ + offset_, count);
        offset_ += count;
        return true;
    }
    // The next count bytes, left where they are.
    bool Span(uint64_t count, const uint8_t** view) {
        if (!Has(count)) {
            if (onShort_ == ShortRead::kFail) *view = nullptr;
            return Short(nullptr, 0);
        }
        *view = data_ + offset_;
        offset_ += static_cast<size_t>(count);
        return true;
    }
    // The next count bytes as a cursor of their own (the same policy); this one moves past them.
    bool Sub(uint64_t count, ByteCursor* part) {
        const uint8_t* view = nullptr;
        if (!Span(count, &view)) {
            if (onShort_ == ShortRead::kFail) *part = ByteCursor(nullptr, 0, onShort_);
            return false;
        }
        *part = ByteCursor(view, static_cast<size_t>(count), onShort_);
        return true;
    }
    // The text up to the next zero byte, which must lie in what remains; the cursor moves past the
    // zero. The view points into the data, so its end is a zero: data() is a C string.
    bool CString(std::string_view* text) {
        const void* zero = failed_ || AtEnd() ? nullptr : std::memchr(Here(), 0, Remaining());
        if (!zero) {
            if (onShort_ == ShortRead::kFail) *text = {};
            return Short(nullptr, 0);
        }
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - Here());
        *text = std::string_view(reinterpret_cast<const char*>(Here()), length);
        offset_ += length + 1;
        return true;
    }
    bool CString(std::string* text) {
        std::string_view view;
        const bool read = CString(&view);
        if (read || onShort_ == ShortRead::kFail) text->assign(view);
        return read;
    }

private:
    template <class T> bool Read(T* v) {
        if (!Has(sizeof(T))) return Short(v, sizeof(T));
        *v = Load<T>(data_ + offset_);
        offset_ += sizeof(T);
        return true;
    }
    template <class T> T Value() {
        T v{};
        Read(&v);
        return v;
    }
    // A read that did not fit: nothing changes, or the cursor fails and out is zeroed. Kept out of
    // line: it is the rare path, and inlined into a read that a size check guards GCC 12 takes its
    // memset for an access out of bounds (-Warray-bounds).
    [[gnu::noinline, gnu::cold]] bool Short(void* out, size_t count) {
        if (onShort_ == ShortRead::kFail) {
            failed_ = true;
            if (out && count) std::memset(out, 0, count);
        }
        return false;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
    ShortRead onShort_ = ShortRead::kRefuse;
    bool failed_ = false;
};

} // namespace platform::base
