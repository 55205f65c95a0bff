// The tagged arguments of a script call, read from the fuzz bytes: i int, d double, s text of a
// length byte and its bytes, b bool, n empty and, where a pool of objects is given, o an object of
// the pool by an index byte. Every length is checked against the bytes left.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/catalog/api/dispatch.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline bool Text(platform::base::ByteCursor& in, size_t length, std::string& out) {
    if (!in.Has(length)) return false;
    out.assign(length, '\0');
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(in.U8());
    return true;
}

// Without a pool an 'o' is no argument.
inline bool Argument(platform::base::ByteCursor& in, mzComVariantC& out,
                     const std::vector<mzComPtrT<mzIDispatch>>* pool = nullptr) {
    uint8_t tag = 0;
    if (!in.U8(&tag)) return false;
    if (tag == 'i') {
        int32_t v = 0;
        if (!in.I32(&v)) return false;
        out = mzComVariantC(v);
    } else if (tag == 'd') {
        double v = 0;
        if (!in.F64(&v)) return false;
        out = mzComVariantC(v);
    } else if (tag == 's') {
        uint8_t length = 0;
        std::string text;
        if (!in.U8(&length) || !Text(in, length, text)) return false;
        out = mzComVariantC(mzComStringC::fromUtf8(text.c_str(), static_cast<int32_t>(text.size())));
    } else if (tag == 'b') {
        uint8_t v = 0;
        if (!in.U8(&v)) return false;
        out = mzComVariantC(v != 0);
    } else if (tag == 'n') {
        out = mzComVariantC();
    } else if (tag == 'o' && pool) {
        uint8_t index = 0;
        if (!in.U8(&index)) return false;
        out = mzComVariantC();
        out = mzComPtrT<mzIUnknown>::queryFrom((*pool)[index % pool->size()].get());
    } else {
        return false;
    }
    return true;
}
