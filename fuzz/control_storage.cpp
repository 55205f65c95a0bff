// The control loading a document's storage: the input is a list of elements, each a selector
// byte (which element), a 16-bit length and its bytes; the control loads the storage they make.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "platform/atl/module.h"
#include "platform/com/storage.h"
#include "player/control/caches.h"
#include "player/control/control.h"

#include <cstdlib>

namespace {
// The order matters: the loop below takes index 0 to 3 as streams of the root storage and 4 to 6
// as streams of the "Textures" substorage, so a new name must go into its own half, with the
// modulus and the split changed to match.
const char16_t* const kNames[] = {u"Contents", u"WQ5", u"Object", u"BackPicture", u"Index", u"0", u"1"};

// STGM_CREATE replaces a stream of the same name, so when a selector repeats, the last element's
// bytes stay. An element whose stream can't be created is dropped.
void Write(IStorage* storage, const char16_t* name, const uint8_t* data, size_t size) {
    IStream* stream = nullptr;
    if (FAILED(
            storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return;
    ULONG written = 0;
    if (size) stream->Write(data, static_cast<ULONG>(size), &written);
    stream->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 18) return 0;
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    IStorage* textures = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                            &storage)) ||
        FAILED(storage->CreateStorage(u"Textures", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      &textures)))
        abort();
    for (size_t at = 0; at + 3 <= size;) {
        const unsigned which = data[at] % 7;
        // The length is little-endian and cut to the bytes left. For 05 02 00 AA BB, which is 5,
        // so AA BB become stream "0" in "Textures" and at moves from 0 to 5. A zero length still
        // advances by three.
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        Write(which >= 4 ? textures : storage, kNames[which], data + at + 3, length);
        at += 3 + length;
    }
    // Opened for exclusive use, so it is given up before the control loads the storage.
    textures->Release();
    if (InitEngine(nullptr) != S_OK) abort();
    {
        IPersistStorage* persist = nullptr;
        if (FAILED(platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IPersistStorage,
                                                                       reinterpret_cast<void**>(&persist))))
            abort();
        // The result is ignored, as a refused storage is a valid outcome.
        persist->Load(storage);
        persist->Release();
    }
    storage->Release();
    bytes->Release();
    player::ReleaseCaches();
    player::ReleaseModuleEngine();
    // InitEngine runs for every input, so the engine is wound down here before the next one; the
    // bound keeps the loop finite.
    for (int i = 0; i < 100 && CurrentEngine(); ++i)
        ExitEngine();
    return 0;
}
