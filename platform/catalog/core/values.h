// The core module's value services: variants, variant arrays, binary data and data streams.
#pragma once

#include "platform/catalog/api/mz_unknown.h"
#include "platform/catalog/api/value_services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::catalog::core {

mzIVariantService* VariantService();
mzIVariantArrayService* VariantArrayService();
mzIBinaryService* BinaryService();
mzIDataStreamService* DataStreamService();

// A stream that reads the given bytes as written values (for readers of stored streams).
mzDataStreamHandle DataStreamFromBytes(std::span<const uint8_t> bytes);
// The bytes a stream holds, and how many of them it has read.
std::span<const uint8_t> DataStreamBytes(mzDataStreamHandle stream);
size_t DataStreamPosition(mzDataStreamHandle stream);

// A value as the framework's script objects read their arguments and give their answers: empty,
// bool, int (an int or a 64-bit integer), double, string, array, object or native value (vectors,
// matrices: a registered native type's value, kept as given and handed on as a copy).
struct ScriptValue {
    uint32_t kind = kVariantEmpty;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0;
    std::u16string text;
    std::vector<ScriptValue> items;
    mzComPtrT<mzIUnknown> object;
    // A native value: the type's id and the value, shared by the copies of this script value (no one
    // changes it; a variant made from it holds a copy of its own).
    uint32_t nativeId = 0;
    std::shared_ptr<const void> native;

    static ScriptValue Bool(bool v);
    static ScriptValue Int(int64_t v);
    static ScriptValue Text(std::u16string v);
    static ScriptValue List(std::vector<ScriptValue> v);
    // A null object is the empty value.
    static ScriptValue Object(mzIUnknown* v);

    bool isEmpty() const { return kind == kVariantEmpty; }
    // An integer, or a whole double, or a string of decimal digits.
    bool toInt(int64_t& out) const;
    // The value as a short text for records: strings quoted, objects as "object", native values as
    // "native".
    std::string describe() const;
    bool operator==(const ScriptValue& other) const;
};

// The value of a variant as the engine's objects need it.
struct VariantAccess {
    // The arguments of a call; pointers, which the script objects do not read, arrive empty.
    static std::vector<ScriptValue> Arguments(mzVariantArrayHandle array);
    static ScriptValue Read(mzVariantHandle value);
    // Stores the value into the cell (a new variant when the cell is null).
    static void Store(mzVariantHandle& cell, const ScriptValue& value);
    static bool IsString(mzVariantHandle value, std::u16string* text);
    static bool IsObject(mzVariantHandle value, mzIUnknown** object);
    // Stores a copy of the source variant into the cell (a new variant when the cell is null).
    static void Assign(mzVariantHandle& cell, mzVariantHandle source);
    // Element count and element i of an array handle (null when out of range).
    static int32_t Count(mzVariantArrayHandle array);
    static mzVariantHandle NewElementCopy(mzVariantArrayHandle array, int32_t index);
    static void Release(mzVariantHandle& cell);
};

} // namespace platform::catalog::core
