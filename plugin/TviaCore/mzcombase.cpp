#include "plugin/TviaCore/mzcombase.h"

#include <cstdlib>
#include <new>

void* PMemManager::operator new(size_t bytes) {
    void* memory = std::calloc(1, bytes ? bytes : 1);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void PMemManager::operator delete(void* memory) noexcept {
    std::free(memory);
}

mzStatus mzComBaseC::queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    if (iid == mzIUnknown::iid()) {
        out = controllingObject();
        return mzStatusOk;
    }
    if (mzIUnknown* outer = outer_.load()) return outer->queryInterface(iid, out);
    return mzStatusFailed;
}

uint32_t mzComBaseC::addRef() {
    if (mzIUnknown* outer = outer_.load()) return outer->addRef();
    return static_cast<uint32_t>(refCount.fetch_add(1) + 1);
}

uint32_t mzComBaseC::release() {
    return releaseKeeping(false);
}

uint32_t mzComBaseC::releaseKeeping(bool keep) {
    if (mzIUnknown* outer = outer_.load()) return outer->release();
    const int32_t count = refCount.fetch_sub(1) - 1;
    if (count != 0 || keep) return static_cast<uint32_t>(count);
    // References taken while cleaning up cannot destroy the object a second time.
    refCount.store(1);
    finalRelease();
    delete this;
    return 0;
}

bool mzComBaseC::setOuter(mzIUnknown* outer) {
    mzIUnknown* expected = nullptr;
    return outer_.compare_exchange_strong(expected, outer);
}
