// The core module's value services: variants, variant arrays, binary data and data streams.
#pragma once

#include "platform/catalog/api/value_services.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// The value of a variant as the engine's objects need it.
struct VariantAccess {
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
