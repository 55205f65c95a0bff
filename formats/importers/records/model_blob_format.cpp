// Reading and assembling model blobs, and the name-list operations on stored objects.
#include "formats/importers/records/model_blob_format.h"
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/content.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_container.h"

#include <cstring>

namespace {

// Model blobs are split into views and built from their blocks here, and the name list inside a
// stored object or model blob can be copied out or replaced. The header holds lengths, not
// offsets, so each block's place follows from the lengths of those before it, and writer and
// readers must keep the same block order. Both name-list operations first sort out the formats
// that carry no list, then locate the list through NameListOf. Returned copies come from new[] and
// belong to the caller.
constexpr size_t kNameListLengthOffset = 12;
constexpr size_t kGeometryLengthOffset = 16;

// The formats accepted without a name list. SP3D and Collada data are not among them, so
// ClassifyObjectData answers E_FAIL for those.
bool IsPlainObjectFormat(const BYTE* data, DWORD size) {
    return IsP3DData(data, size) || IsDirectXData(data, size) || Is3dsData(data, size) ||
           IsObjectContainerData(data, size) || IsBramoObjectData(data, size);
}

// Where the name list of a blob lies; false when it does not fit the data.
bool NameListOf(const BYTE* data, DWORD size, size_t* offset, uint32_t* length) {
    // In an object blob the list follows the header directly; in a model blob the geometry block
    // lies between. Both keep the list length at byte 12.
    if (IsObjectBlob(data, size)) {
        *offset = kObjectBlobHeaderSize;
    } else if (IsModelBlob(data, size)) {
        *offset = kModelBlobHeaderSize + uint64_t{LoadU32(data + kGeometryLengthOffset)};
    } else {
        return false;
    }
    *length = LoadU32(data + kNameListLengthOffset);
    return FitsIn(*offset, *length, size);
}

} // namespace

// The magic is not tested here, so the caller has to recognise the data first. The view points
// into the data and is valid only as long as that is. After a failed length check the lengths are
// already set while the pointers are still null.
bool ReadModelBlob(const BYTE* data, size_t size, ModelBlobView* view) {
    *view = ModelBlobView{};
    if (!data || size < kModelBlobHeaderSize) return false;
    view->geometryLength = LoadU32(data + kGeometryLengthOffset);
    view->nameListLength = LoadU32(data + kNameListLengthOffset);
    if (!FitsIn(kModelBlobHeaderSize, view->geometryLength, size)) return false;
    const uint64_t listStart = kModelBlobHeaderSize + uint64_t{view->geometryLength};
    if (!FitsIn(listStart, view->nameListLength, size)) return false;
    view->geometry = data + kModelBlobHeaderSize;
    view->nameList = data + listStart;
    const uint64_t animationStart = listStart + view->nameListLength;
    // The minimum of 48 includes the 20-byte header, leaving 28 bytes after the list. With 100
    // bytes of geometry and a 10-byte list the animation starts at 130 and needs a size of at
    // least 158. The space reported runs to the end of the data, so it includes an extra block.
    if (size >= uint64_t{view->geometryLength} + view->nameListLength + kModelBlobAnimationMinimum) {
        view->animation = data + animationStart;
        view->animationSpace = size - animationStart;
    }
    return true;
}

// Walks name by name to the empty one: "ab", "c" and the final zero measure 3 + 2 + 1 = 6, an
// empty list 1. No bound is passed, so the list must really end with an empty name.
size_t MeasureNameList(const char* list) {
    if (!list) return 0;
    size_t length = 0;
    while (list[length] != 0)
        length += std::strlen(list + length) + 1;
    return length + 1;
}

bool IsUsableNameList(const BYTE* list, size_t length) {
    if (!list || length <= 1 || list[length - 1] != 0 || list[length - 2] != 0) return false;
    // The loop stops short of the final pair, which is allowed. 'a', 0, 0 passes; 'a', 0, 0, 0
    // fails because its first two zeros come before the end.
    for (size_t i = 0; i + 2 < length; ++i)
        if (list[i] == 0 && list[i + 1] == 0) return false;
    return true;
}

// The inputs must not point into *blob, which is overwritten before they are copied. When a length
// is refused, *blob keeps its old content.
bool AssembleModelBlob(const BYTE* geometry, size_t geometryLength, const char* nameList,
                       const BYTE* animation, size_t animationLength, const BYTE* extra, size_t extraLength,
                       bool compact, std::vector<BYTE>* blob) {
    const size_t listLength = MeasureNameList(nameList);
    if (geometryLength > UINT32_MAX || listLength > UINT32_MAX || extraLength > kModelBlobExtraLengthLimit ||
        uint64_t{kModelBlobHeaderSize} + geometryLength + listLength + animationLength + extraLength >
            UINT32_MAX)
        return false;
    blob->assign(kModelBlobHeaderSize, 0);
    std::memcpy(blob->data(), compact ? kModelBlobCompactMagic : kModelBlobMagic, 4);
    // An extra block of 5 bytes gives 0x501; the 24-bit limit checked above keeps the shift from
    // losing bits.
    StoreU32(blob->data() + 4, 1u | (static_cast<uint32_t>(extraLength) << 8));
    StoreU32(blob->data() + kNameListLengthOffset, static_cast<uint32_t>(listLength));
    StoreU32(blob->data() + kGeometryLengthOffset, static_cast<uint32_t>(geometryLength));
    auto append = [&](const void* bytes, size_t n) {
        // An empty block may come with a null pointer, which is then never touched.
        if (n)
            blob->insert(blob->end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + n);
    };
    append(geometry, geometryLength);
    append(nameList, listLength);
    append(animation, animationLength);
    append(extra, extraLength);
    return true;
}

HRESULT ClassifyObjectData(const BYTE* data, DWORD size, BYTE* isObjectBlob, BYTE** copy) {
    if (!data || !copy) return E_INVALIDARG;
    *copy = nullptr;
    // Both outputs are reset before any format test, so the early S_OK for a format without a list
    // leaves the copy null.
    if (isObjectBlob) *isObjectBlob = 0;
    if (IsPlainObjectFormat(data, size)) return S_OK;
    const bool objectBlob = IsObjectBlob(data, size);
    if (!objectBlob && !IsModelBlob(data, size)) return E_FAIL;
    if (objectBlob && isObjectBlob) *isObjectBlob = 1;
    size_t offset = 0;
    uint32_t length = 0;
    if (!NameListOf(data, size, &offset, &length)) return E_FAIL;
    // An empty list is still a success, with the copy left null. The length is not returned, so
    // the caller has to find the end from the list itself.
    if (length) {
        *copy = new BYTE[length];
        std::memcpy(*copy, data + offset, length);
    }
    return S_OK;
}

HRESULT ReplaceObjectDataNameList(const BYTE* data, DWORD size, const char* nameList, BYTE** newData,
                                  DWORD* newSize) {
    if (!data || !nameList || !newData || !newSize) return E_INVALIDARG;
    *newData = nullptr;
    *newSize = 0;
    if (IsPlainObjectFormat(data, size)) return E_FAIL;
    size_t offset = 0;
    uint32_t length = 0;
    // Data of no known format used to pass as success without output; it is refused instead.
    if (!NameListOf(data, size, &offset, &length) || length == 0) return E_FAIL;
    const size_t newLength = MeasureNameList(nameList);
    // NameListOf has shown that the old list lies within the data, so the subtraction cannot go
    // below zero. Replacing 10 bytes by 6 in a 200-byte blob gives 196.
    const uint64_t total = uint64_t{size} - length + newLength;
    if (newLength > UINT32_MAX || total > UINT32_MAX) return E_FAIL;
    BYTE* out = new BYTE[total];
    std::memcpy(out, data, offset);
    // Must follow the copy of the leading bytes, which brings the old length along. The other
    // header fields stay right, as only the list changes size.
    StoreU32(out + kNameListLengthOffset, static_cast<uint32_t>(newLength));
    std::memcpy(out + offset, nameList, newLength);
    // Whatever followed the old list, such as an animation or extra block, moves unchanged behind
    // the new one.
    std::memcpy(out + offset + newLength, data + offset + length, size - offset - length);
    *newData = out;
    *newSize = static_cast<DWORD>(total);
    return S_OK;
}
