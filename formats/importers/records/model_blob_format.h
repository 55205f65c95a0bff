// Model blobs, the compact database form of one engine model (little-endian):
//   0  "Q3DD" ("Q3dD" when written with the compact flag)
//   4  1 in the low byte, the extra block's length in the upper 24 bits
//   8  0
//   12 name-list length
//   16 geometry block length
//   20 geometry block, name list, the animation as QPAN (when there is one), the extra block.
// The name list is zero-terminated names and one more zero: a list of k names a1..ak has
// (len(a1) + 1) + ... + (len(ak) + 1) + 1 bytes; absent (length 0) when none was given.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr BYTE kModelBlobMagic[4] = {'Q', '3', 'D', 'D'};
inline constexpr BYTE kModelBlobCompactMagic[4] = {'Q', '3', 'd', 'D'};
constexpr size_t kModelBlobHeaderSize = 20;
// The animation is read only when the blob holds the header and a QPAN header after the list.
constexpr size_t kModelBlobAnimationMinimum = 48;
constexpr uint32_t kModelBlobExtraLengthLimit = 0xFFFFFF;

struct ModelBlobView {
    const BYTE* geometry = nullptr;
    uint32_t geometryLength = 0;
    const BYTE* nameList = nullptr;
    uint32_t nameListLength = 0;
    const BYTE* animation = nullptr; // null unless the minimum size rule holds
    size_t animationSpace = 0;       // bytes from the animation's start to the end of the data
};

// False when the geometry block or the name list reaches beyond the data.
bool ReadModelBlob(const BYTE* data, size_t size, ModelBlobView* view);

// The length of a list of zero-terminated names that ends with an empty name, both final zeros
// included; 0 for null.
size_t MeasureNameList(const char* list);
// A list is taken when it is longer than 1 byte, ends with two zeros and holds no two zeros before
// its end.
bool IsUsableNameList(const BYTE* list, size_t length);

// The blob of these blocks (any of them may be empty). False when a length passes its field.
bool AssembleModelBlob(const BYTE* geometry, size_t geometryLength, const char* nameList,
                       const BYTE* animation, size_t animationLength, const BYTE* extra, size_t extraLength,
                       bool compact, std::vector<BYTE>* blob);

// For P3D, DirectX and 3DS data, object containers and Bramo files: S_OK and no list. An object
// blob: *isObjectBlob = 1 and a copy of its name list (new[]; null when its length is 0); a model
// blob: the copy of its list. E_FAIL for anything else; E_INVALIDARG for null data or copy pointer.
HRESULT ClassifyObjectData(const BYTE* data, DWORD size, BYTE* isObjectBlob, BYTE** nameListCopy);

// A new[] copy of an object or model blob with its name list replaced (the length at byte 12
// follows). E_FAIL for the other known formats, for a blob without a list and for data no format
// knows; E_INVALIDARG for null arguments.
HRESULT ReplaceObjectDataNameList(const BYTE* data, DWORD size, const char* nameList, BYTE** newData,
                                  DWORD* newSize);
