// jqo and lmo object files: the directory of their header, and models of their bytes in memory.
#include "player/engine/object_files.h"

#include "engine/render/all_globals.h"
#include "formats/importers/model_loader.h"
#include "platform/base/little_endian.h"
#include "platform/win32/files.h"

#include <cstring>

using platform::base::FitsIn;
using platform::base::LoadU32;

namespace {

constexpr size_t kDirectoryOffset = 24;
constexpr size_t kExtensionOffset = 72; // the fourth entry, or the extension record
constexpr size_t kSizeFieldOffset = 88;
constexpr size_t kHeaderEntries = 3; // always copied from the header when there is an extension

ObjectFileEntry EntryAt(const BYTE* p) {
    return ObjectFileEntry{LoadU32(p), LoadU32(p + 4), LoadU32(p + 8), LoadU32(p + 12)};
}

bool IsObjectFileType(const BYTE* header) {
    for (const auto& text : kBramoVersionTexts)
        if (std::memcmp(header + 1, text, 8) == 0) return true;
    return false;
}

} // namespace

HRESULT ParseObjectFileDirectory(uint64_t fileSize, const ObjectFileReader& read, UINT* count,
                                 ObjectFileEntry** entries) {
    *count = 0;
    *entries = nullptr;
    BYTE header[kBramoHeaderSize];
    if (fileSize < kBramoHeaderSize || !read(0, header, sizeof header)) return E_FAIL;
    if (!IsObjectFileType(header)) return E_FAIL;
    if (LoadU32(header + kSizeFieldOffset) != fileSize) return E_FAIL;
    if (LoadU32(header + kDirectoryOffset) == 0) return S_OK;

    if (LoadU32(header + kExtensionOffset) == kBramoMoreDescriptors) {
        const uint32_t tableOffset = LoadU32(header + kExtensionOffset + 4);
        const uint32_t total = LoadU32(header + kExtensionOffset + 8);
        // Fewer entries than the header's own three cannot be laid out; a table outside the file
        // is a damaged or forged header.
        if (total < kHeaderEntries) return E_FAIL;
        const uint64_t further = total - kHeaderEntries;
        if (!FitsIn(tableOffset, further * kDataRecordDescriptorSize, fileSize)) return E_FAIL;
        std::vector<BYTE> table(static_cast<size_t>(further * kDataRecordDescriptorSize));
        if (!table.empty() && !read(tableOffset, table.data(), table.size())) return E_FAIL;
        auto* out = new ObjectFileEntry[total];
        for (size_t i = 0; i < kHeaderEntries; ++i)
            out[i] = EntryAt(header + kDirectoryOffset + i * kDataRecordDescriptorSize);
        for (size_t i = 0; i < further; ++i)
            out[kHeaderEntries + i] = EntryAt(table.data() + i * kDataRecordDescriptorSize);
        *count = total;
        *entries = out;
        return S_OK;
    }

    // Each later entry that is used raises the count on its own, so an unused entry between used
    // ones is handed out as it stands.
    UINT used = 1;
    for (UINT i = 1; i < kBramoHeaderDescriptors; ++i)
        if (LoadU32(header + kDirectoryOffset + i * kDataRecordDescriptorSize) != 0) used = i + 1;
    auto* out = new ObjectFileEntry[used];
    for (UINT i = 0; i < used; ++i)
        out[i] = EntryAt(header + kDirectoryOffset + i * kDataRecordDescriptorSize);
    *count = used;
    *entries = out;
    return S_OK;
}

HRESULT ReadObjectFileHeader(const char* fileName, UINT* count, ObjectFileEntry** entries) {
    if (!count || !entries) return E_INVALIDARG;
    *count = 0;
    *entries = nullptr;
    if (!fileName) return E_INVALIDARG;
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    LARGE_INTEGER size{};
    HRESULT hr = E_FAIL;
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        const ObjectFileReader read = [file](uint64_t offset, void* buffer, size_t length) {
            LARGE_INTEGER at{};
            at.QuadPart = static_cast<LONGLONG>(offset);
            DWORD got = 0;
            return length <= 0xFFFFFFFFu && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                   ReadFile(file, buffer, static_cast<DWORD>(length), &got, nullptr) && got == length;
        };
        hr = ParseObjectFileDirectory(static_cast<uint64_t>(size.QuadPart), read, count, entries);
    }
    CloseHandle(file);
    return hr;
}

HRESULT LoadJqoModelFromMemory(const BYTE* data, DWORD size, Model_** model, BYTE loaderFlags) {
    if (!StartedEngine()) return E_FAIL;
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    if (!data || size == 0) return S_OK;
    const HRESULT hr = LoadBramoModelData(data, size, loaderFlags, model);
    // Bytes the parser cannot read are a failure here, not an empty model.
    if (SUCCEEDED(hr) && !*model) return E_FAIL;
    return hr;
}
