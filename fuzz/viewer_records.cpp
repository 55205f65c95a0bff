// Any bytes as the model data records an object file hands to the viewer's data listener: the
// first byte chooses a part-list record (even) or a data record (odd), the rest is the record.
#include "framework/viewer/viewer_records.h"

#include <cstdint>
#include <vector>

namespace {

class Listener : public Q3DVDataListener {
public:
    size_t seen = 0;
    void OnData(const BYTE* data) override { seen += data != nullptr; }
    void OnPartList(qornvis::qppPartList* entry) override {
        // Every text is read, so that one built from bytes past the record shows up.
        for (const CString* text : {&entry->text1, &entry->text2, &entry->text3, &entry->text4, &entry->text5,
                                    &entry->text6, &entry->text7, &entry->text8})
            for (int i = 0; i < text->GetLength(); ++i)
                seen += static_cast<unsigned char>(text->GetString()[i]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A copy of exactly the record's bytes, so that reading past them is a bad access.
    std::vector<BYTE> bytes(data + 1, data + size);
    ModelDataRecord record{(data[0] & 1) ? kViewerDataRecord : kPartListRecord,
                           bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size())};
    Listener listener;
    DeliverDataRecord(&listener, record);
    return 0;
}
