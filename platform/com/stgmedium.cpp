/*
 * Frees what an STGMEDIUM holds, either by its tymed or, when it names an owner object, by
 * releasing that owner. GDI and enhanced metafile handles go to a deleter that other code
 * registers through SetGdiMediumDeleter; it is one atomic pointer shared by all calls.
 */
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/oleembed.h"
#include "platform/win32/files.h"

#include <atomic>

namespace {
std::atomic<platform::com::GdiMediumDeleter> g_gdiDeleter{nullptr};
} // namespace

namespace platform::com {
void SetGdiMediumDeleter(GdiMediumDeleter deleter) {
    g_gdiDeleter.store(deleter);
}
} // namespace platform::com

void ReleaseStgMedium(LPSTGMEDIUM pmedium) {
    if (pmedium == nullptr) {
        return;
    }
    IUnknown* const owner = pmedium->pUnkForRelease;
    // Work goes on from a copy. The caller's medium is emptied before anything is released, so a
    // second call on it, even from inside a Release, finds nothing to free.
    const STGMEDIUM medium = *pmedium;
    pmedium->tymed = TYMED_NULL;
    pmedium->hGlobal = nullptr;
    pmedium->pUnkForRelease = nullptr;
    if (owner != nullptr) {
        // The data belongs to the owner; for interfaces the medium's own reference is ours.
        if (medium.tymed == TYMED_ISTREAM && medium.pstm != nullptr) {
            medium.pstm->Release();
        } else if (medium.tymed == TYMED_ISTORAGE && medium.pstg != nullptr) {
            medium.pstg->Release();
        }
        owner->Release();
        return;
    }
    switch (medium.tymed) {
    case TYMED_HGLOBAL:
    case TYMED_MFPICT:
        if (medium.hGlobal != nullptr) {
            GlobalFree(medium.hGlobal);
        }
        break;
    case TYMED_FILE:
        if (medium.lpszFileName != nullptr) {
            // The delete still needs the name, so its memory is freed second.
            DeleteFileW(medium.lpszFileName);
            CoTaskMemFree(medium.lpszFileName);
        }
        break;
    case TYMED_ISTREAM:
        if (medium.pstm != nullptr) {
            medium.pstm->Release();
        }
        break;
    case TYMED_ISTORAGE:
        if (medium.pstg != nullptr) {
            medium.pstg->Release();
        }
        break;
    case TYMED_GDI:
    case TYMED_ENHMF:
        // Loaded once, so the pointer tested is the pointer called. With no deleter set, the
        // handle is left alone.
        if (auto deleter = g_gdiDeleter.load(); deleter != nullptr && medium.hGlobal != nullptr) {
            deleter(medium.tymed, medium.hGlobal);
        }
        break;
    default:
        break;
    }
}
