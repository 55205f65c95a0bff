// Any bytes as a COLLADA document (or, for bytes that begin like a ZIP archive, as a KMZ archive
// whose document is selected and read): the DOM load, the element readers, the mesh building, the
// scene conversion and the merge. Whatever loads must be consistent: every index names a vertex
// and the parts cover the triangles. A document loads alike from bytes its owner keeps and from
// bytes the reading may give back as it goes.
#include "formats/collada/collada_loader.h"
#include "formats/collada/collada_root.h"

#include "platform/com/objbase.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct Outcome {
    HRESULT hr = S_OK;
    size_t vertices = 0, indices = 0, parts = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome Check(const BYTE* data, DWORD size, bool disposable = false) {
    ColladaSceneOutput out;
    const HRESULT hr = LoadColladaGeometry(data, size, out, {}, disposable);
    if (hr != S_OK) {
        if (!out.parts.empty() || !out.vertices.empty()) __builtin_trap();
        return {hr};
    }
    if (out.indices.size() % 3 != 0 || out.parts.size() != out.partLabels.size()) __builtin_trap();
    for (uint32_t index : out.indices)
        if (index >= out.vertices.size()) __builtin_trap();
    uint64_t covered = 0;
    for (const ColladaPart& p : out.parts) {
        if (uint64_t{p.firstTriangle} + p.triangleCount > out.indices.size() / 3) __builtin_trap();
        covered += p.triangleCount;
    }
    if (covered != out.indices.size() / 3) __builtin_trap();
    return {hr, out.vertices.size(), out.indices.size(), out.parts.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    CoInitialize(nullptr);
    // A block of exactly the input's size.
    std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        CColladaLoadContext context("fuzz.kmz", block.get(), static_cast<DWORD>(size), nullptr);
        std::string reference;
        context.GetModelReference(reference);
        const int index =
            context.IsValid() ? context.FindMember(reference.substr(reference.find('*', 3) + 1)) : -1;
        if (index >= 0) {
            BYTE* member = nullptr;
            DWORD memberSize = 0;
            if (context.Archive().ExtractMember(index, &member, &memberSize)) {
                Check(member, memberSize);
                delete[] member;
            } else {
                const BYTE* stored = nullptr;
                if (context.Archive().GetStoredMember(index, &stored, &memberSize)) Check(stored, memberSize);
            }
        }
    } else {
        const Outcome kept = Check(block.get(), static_cast<DWORD>(size));
        if (size) std::memcpy(block.get(), data, size);
        if (!(Check(block.get(), static_cast<DWORD>(size), true) == kept)) __builtin_trap();
    }
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK) info->Release();
    CoUninitialize();
    return 0;
}
