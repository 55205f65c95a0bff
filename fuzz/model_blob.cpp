// Model blobs and the name-list operations on stored object data.
#include "formats/importers/records/model_blob_format.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    ModelBlobView view;
    if (ReadModelBlob(data, size, &view)) {
        if (view.nameList + view.nameListLength > data + size) abort();
        IsUsableNameList(view.nameList, view.nameListLength);
        if (view.animation && view.animation + view.animationSpace != data + size) abort();
    }
    BYTE flag = 0;
    BYTE* copy = nullptr;
    ClassifyObjectData(data, static_cast<DWORD>(size), &flag, &copy);
    delete[] copy;
    BYTE* replaced = nullptr;
    DWORD replacedSize = 0;
    if (SUCCEEDED(
            ReplaceObjectDataNameList(data, static_cast<DWORD>(size), "a\0bc\0", &replaced, &replacedSize))) {
        // The new list is where the old one was, the rest unchanged.
        BYTE* again = nullptr;
        if (FAILED(ClassifyObjectData(replaced, replacedSize, nullptr, &again)) || !again ||
            std::memcmp(again, "a\0bc\0", 6) != 0)
            abort();
        delete[] again;
        delete[] replaced;
    }
    return 0;
}
