// Any bytes as a "QORN" container in memory: header, directory, strings and every table (drawing
// styles, blobs, materials, textures, model load references and their query forms), then every chunk id of
// the table kinds (and a few others) read as a data chunk. Every text, payload, blob and record handed out
// must be readable to its end. Texture and model names resolve to one small texture and one triangle, so that
// reloading runs without touching the disk.
#include "engine/render/engine_api.h"
#include "engine/scene/loader_api.h"
#include "persistence/container/reader/reader.h"
#include "persistence/tables/blob_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A 1 x 1 24-bit BMP and a triangle as DirectX text.
constexpr uint8_t kBmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0,  0,  0, 1, 0,
                            0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0,  0,  0, 0, 0,
                            0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 10, 20, 30, 0};
constexpr char kTriangle[] =
    "xof 0303txt 0032\nMesh t {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n";

int Serve(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD*) {
    const bool texture = request->userData != nullptr;
    const size_t bytes = texture ? sizeof kBmp : sizeof kTriangle - 1;
    *data = new BYTE[bytes];
    std::memcpy(*data, texture ? static_cast<const void*>(kBmp) : kTriangle, bytes);
    *size = static_cast<DWORD>(bytes);
    *name = new char[std::strlen(request->name) + 1];
    std::strcpy(*name, request->name);
    return kLoaderLoaded;
}

void Give(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] name;
}

bool StartEngine() {
    if (InitEngine(nullptr) != S_OK) return false;
    static int textureTag = 1;
    Loader_* loader = nullptr;
    const LoaderCallbacks textures{Serve, Give, nullptr, &textureTag, nullptr, nullptr, nullptr};
    const LoaderCallbacks models{Serve, Give, nullptr, nullptr, nullptr, nullptr, nullptr};
    return CreateLoader(kLoaderKindTexture, &textures, TRUE, &loader) == S_OK &&
           CreateLoader(kLoaderKindModel, &models, TRUE, &loader) == S_OK;
}

void Touch(const char* text) {
    volatile size_t length = std::strlen(text);
    (void)length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartEngine();
    if (!started || size > 0x7FFFFFFFu) return 0;
    // A block of exactly the input's size, so a read past the container is a fault.
    std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    persistence::CqpStorageMem storage(block.get(), static_cast<UINT>(size), 0);
    persistence::CqpLoader loader(&storage, nullptr, 0, "fuzz");
    if (!loader.LoadAll(false)) {
        if (loader.HasChunk(1) || loader.GetStringText(100) != nullptr) __builtin_trap();
        return 0;
    }
    for (uint32_t id = 100; id < 164; ++id) {
        const char* text = loader.GetStringText(id);
        if (text == nullptr) break;
        Touch(text);
    }
    static constexpr uint32_t kIds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,         9,
                                        10, 16, 17, 18, 19, 20, 21, 22, 0xFFFFFFFF};
    for (uint32_t id : kIds) {
        uint32_t kind = 0, payloadSize = 0;
        void* payload = nullptr;
        if (loader.GetChunkData(id, kind, payload, payloadSize)) {
            if (payload == nullptr || payloadSize >= size) __builtin_trap();
            volatile uint8_t sum = 0;
            for (uint32_t k = 0; k < payloadSize; ++k)
                sum = static_cast<uint8_t>(sum + static_cast<uint8_t*>(payload)[k]);
            std::free(payload);
        } else if (payload != nullptr) {
            __builtin_trap();
        }
    }
    // Every blob handed out lies in a block of its size.
    for (uint32_t id = 0; id <= loader.Blobs().GetCount() + 1; ++id) {
        const BYTE* blob = nullptr;
        uint32_t blobSize = 0;
        if (loader.GetBlob(id, blob, blobSize)) {
            if (blob == nullptr || blobSize >= size) __builtin_trap();
            volatile BYTE last = blob[blobSize - 1];
            (void)last;
        }
    }
    // Records of every identifier, one beyond each table for its default.
    if (loader.Materials().GetCount() > 0xFFFF || loader.Textures().GetCount() > 0x10000) __builtin_trap();
    for (uint32_t id = 0; id <= loader.Materials().GetCount() + 1 && id <= 0xFFFF; ++id) {
        Material_* material = nullptr;
        if (loader.GetMaterial(static_cast<uint16_t>(id), &material)) QVReleaseMaterial(&material);
        if (loader.GetMaterialRecord(static_cast<uint16_t>(id)) == nullptr) __builtin_trap();
    }
    for (uint32_t id = 0; id <= loader.Textures().GetCount() && id <= 0xFFFF; ++id)
        if (loader.GetTextureRecord(static_cast<uint16_t>(id)) == nullptr) __builtin_trap();
    for (uint32_t id = 0; id <= loader.ModelLoadRefs().GetCount() && id <= 0xFFFF; ++id)
        Touch(loader.GetModelLoadRefRecord(static_cast<uint16_t>(id))->name);
    for (uint32_t id = 0; id <= loader.ModelLoadRefsEx().GetCount() && id <= 0xFFFF; ++id)
        Touch(loader.GetModelLoadRefExRecord(static_cast<uint16_t>(id))->ref.name);
    // Every style read, one beyond each table for its default; texts are whole strings and face
    // names stay terminated within their 32 bytes.
    for (uint32_t id = 0; id <= loader.Fills().GetCount() && id <= 0xFFFF; ++id)
        Touch(loader.Fills().GetObject(static_cast<uint16_t>(id)).name.c_str());
    for (uint32_t id = 0; id <= loader.PartLists().GetCount() && id <= 0xFFFF; ++id) {
        const qornvis::qppPartList& entry = loader.PartLists().GetObject(static_cast<uint16_t>(id));
        for (const CString* text : {&entry.text1, &entry.text2, &entry.text3, &entry.text4, &entry.text5,
                                    &entry.text6, &entry.text7, &entry.text8})
            Touch(*text);
    }
    for (uint32_t id = 0; id <= loader.Fonts().GetCount() && id <= 0xFFFF; ++id)
        if (strnlen(loader.Fonts().GetObject(static_cast<uint16_t>(id)).description.lfFaceName,
                    LF_FACESIZE) >= LF_FACESIZE)
            __builtin_trap();
    for (uint32_t id = 0; id <= loader.Polys().GetCount() && id <= 0xFFFF; ++id)
        Touch(loader.Polys().GetObject(static_cast<uint16_t>(id)).style.fill.name.c_str());
    if (loader.Lines().GetCount() > 0x10000 || loader.Hatches().GetCount() > 0x10000 ||
        loader.LineNFills().GetCount() > 0x10000 || loader.Snaps().GetCount() > 0x10000)
        __builtin_trap();
    // The names-only tables over the same chunks.
    persistence::CModelLoadRefIDQuery names;
    persistence::CModelLoadRefExIDQuery namesEx;
    names.LoadFromChunk(&loader, persistence::kModelLoadRefChunk);
    namesEx.LoadFromChunk(&loader, persistence::kModelLoadRefExChunk);
    for (uint32_t id = 0; id < names.GetCount(); ++id)
        if (names.GetObject(static_cast<uint16_t>(id)).model.IsValid()) __builtin_trap();
    return 0;
}
