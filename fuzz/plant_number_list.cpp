// Number-list cells come from plant database files: any cell must format without harm into texts
// of the list joined by ", ", never more texts than the cell holds numbers.
#include "converter/dbui/plant_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr uint32_t kIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};

PlantValueList& List() {
    static PlantValueList list(kIds, 1);
    static const bool filled = [] {
        list.LoadTexts();
        for (int32_t v = list.first; v <= list.last; ++v) {
            delete[] list.texts[v - list.first];
            // Value 5 has an empty text, which formats as nothing.
            const std::string text = v == 5 ? "" : "t" + std::to_string(v);
            list.texts[v - list.first] = new char[text.size() + 1];
            std::memcpy(list.texts[v - list.first], text.c_str(), text.size() + 1);
        }
        return true;
    }();
    (void)filled;
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string cell(reinterpret_cast<const char*>(data), size);
    CString out = "old";
    FormatNumberList(cell.c_str(), List(), out);
    const std::string text = out.GetString();
    size_t digits = 0;
    for (char c : cell)
        digits += c >= '0' && c <= '9';
    Check(text.size() <= digits * 5); // "tNN, " per number at most
    Check(text.empty() || (text[0] == 't' && text.back() != ' '));
    return 0;
}
