// Symbol table reader and decoder: the first two bytes give the serialised table's length, the
// table follows, and the rest is a bit stream decoded through it until a value fails.
#include "engine/geometry/symbol_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t tableSize = static_cast<size_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (tableSize > size) return 0;
    SymbolDecoderTable* table = nullptr;
    if (SUCCEEDED(ReadSymbolTable(data, tableSize, &table))) {
        BitReader reader(data + tableSize, size - tableSize);
        uint32_t value = 0;
        // Widths narrower and wider than the table's values, as a damaged block header may ask.
        const uint32_t widths[] = {table->valueBits, 1, 32};
        for (int i = 0; i < 100000; ++i)
            if (!ReadCodedValue(widths[i % 3], table, reader, &value)) break;
        FreeSymbolTable(&table);
    }
    return 0;
}
