// Any bytes as a storage in lock bytes on global memory: opened, every element enumerated, every
// stream read to its end and every sub-storage walked.
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/storage.h"

#include <cstring>

namespace {

// Walks one storage level: streams are read through and must yield the size their entry states,
// while sub-storages are walked by recursion. The entry point puts the input in a global memory
// block, wraps it in lock bytes and starts here at depth 0 if a root storage opens.
void Walk(IStorage* storage, int depth) {
    IEnumSTATSTG* e = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &e))) return;
    STATSTG st;
    while (e->Next(1, &st, nullptr) == S_OK) {
        if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            if (SUCCEEDED(
                    storage->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
                BYTE buf[256];
                ULONG got = 0;
                ULONGLONG total = 0;
                // A short read can return S_FALSE, which still passes SUCCEEDED, so the end shows
                // as got == 0. A failing read also ends the loop, and total then falls short.
                while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got)
                    total += got;
                if (total != st.cbSize.QuadPart) __builtin_trap();
                s->Release();
            }
        } else if (depth < 100) {
            // Opened only below depth 100, so nested input cannot recurse without bound.
            IStorage* sub = nullptr;
            if (SUCCEEDED(storage->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               nullptr, 0, &sub))) {
                Walk(sub, depth + 1);
                sub->Release();
            }
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return 0;
    if (size) {
        void* p = GlobalLock(block);
        std::memcpy(p, data, size);
        GlobalUnlock(block);
    }
    ILockBytes* bytes = nullptr;
    // TRUE makes the lock bytes free the block on their last release, so only the failure path
    // frees it here.
    if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &bytes))) {
        GlobalFree(block);
        return 0;
    }
    IStorage* root = nullptr;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                             &root))) {
        Walk(root, 0);
        root->Release();
    }
    bytes->Release();
    return 0;
}
