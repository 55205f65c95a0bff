#include "platform/com/dragdrop/dragdrop.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hglobal.h"
#include "platform/com/object.h"
#include "platform/testing/seams.h"
#include "platform/user32/drop.h"

#include <cstring>
#include <thread>

namespace {

constexpr char kTargetProperty[] = "OleDropTargetInterface";

IDropTarget* TargetOf(HWND hwnd) {
    return static_cast<IDropTarget*>(GetPropA(hwnd, kTargetProperty));
}

// The window under the point, or its nearest ancestor, that has a drop target.
HWND TargetWindowAt(POINT screen) {
    for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd))
        if (TargetOf(hwnd)) return hwnd;
    return nullptr;
}

struct Poll {
    POINT at{};
    DWORD keys = 0;
    bool escape = false;
    bool ended = false; // a scripted drag ran out of steps
};

DWORD RealKeys() {
    struct Bit {
        int vk;
        DWORD mk;
    };
    static constexpr Bit kBits[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},
                                    {VK_MBUTTON, MK_MBUTTON}, {VK_SHIFT, MK_SHIFT},
                                    {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
    DWORD keys = 0;
    for (const Bit& b : kBits)
        if (GetAsyncKeyState(b.vk) & 0x8000) keys |= b.mk;
    return keys;
}

Poll NextPoll() {
    Poll poll;
    if (platform::testing::DragScripted()) {
        platform::testing::DragStep step;
        if (!platform::testing::NextDragStep(&step)) {
            poll.ended = true;
            return poll;
        }
        poll.at = {step.x, step.y};
        poll.keys = step.keys;
        poll.escape = step.escape;
        return poll;
    }
    // The real pointer: let the thread's messages through, then read the state.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    GetCursorPos(&poll.at);
    poll.keys = RealKeys();
    poll.escape = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
    return poll;
}

// A copy of a global block; null when there is no memory.
HGLOBAL CopyBlock(HGLOBAL from) {
    const SIZE_T size = GlobalSize(from);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    void* to = GlobalLock(copy);
    const void* source = GlobalLock(from);
    if (to && source && size) std::memcpy(to, source, size);
    GlobalUnlock(from);
    GlobalUnlock(copy);
    return copy;
}

class FormatEnum final : public platform::com::Object<IEnumFORMATETC> {
public:
    explicit FormatEnum(ULONG at = 0) : at_(at) {}
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        while (n < count && at_ < 1) {
            out[n++] = FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            ++at_;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const ULONG left = 1 - at_;
        at_ = count > left ? 1 : at_ + count;
        return count > left ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        return platform::GuardEntry([&] {
            *out = new FormatEnum(at_);
            return S_OK;
        });
    }

private:
    ULONG at_;
};

class FileDropData final : public platform::com::Object<IDataObject> {
public:
    explicit FileDropData(HGLOBAL block) : block_(block) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        const HRESULT hr = QueryGetData(format);
        if (hr != S_OK) return hr;
        HGLOBAL copy = CopyBlock(block_);
        if (!copy) return E_OUTOFMEMORY;
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr; // the receiver owns the copy
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        if (format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (format->lindex != -1) return DV_E_LINDEX;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        return platform::GuardEntry([&] {
            *out = new FormatEnum;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    ~FileDropData() override { GlobalFree(block_); }
    HGLOBAL block_;
};

} // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!pDropTarget) return E_INVALIDARG;
    if (TargetOf(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
    if (!SetPropA(hwnd, kTargetProperty, pDropTarget)) return E_OUTOFMEMORY;
    pDropTarget->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    IDropTarget* target = TargetOf(hwnd);
    if (!target) return DRAGDROP_E_NOTREGISTERED;
    RemovePropA(hwnd, kTargetProperty);
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
    if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
    *pdwEffect = DROPEFFECT_NONE;
    platform::com::ComPtr<IDropTarget> target;
    HWND targetWindow = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    auto leave = [&] {
        if (target) target->DragLeave();
        target.Reset();
        targetWindow = nullptr;
    };
    for (;;) {
        const Poll poll = NextPoll();
        const HRESULT hr =
            poll.ended ? DRAGDROP_S_CANCEL : pDropSource->QueryContinueDrag(poll.escape, poll.keys);
        const POINTL at{poll.at.x, poll.at.y};
        if (hr == DRAGDROP_S_DROP) {
            if (!target || effect == DROPEFFECT_NONE) {
                leave();
                return DRAGDROP_S_CANCEL;
            }
            DWORD dropped = dwOKEffects;
            const HRESULT dropHr = target->Drop(pDataObj, poll.keys, at, &dropped);
            target.Reset();
            if (FAILED(dropHr)) return dropHr;
            *pdwEffect = dropped & dwOKEffects;
            return DRAGDROP_S_DROP;
        }
        if (hr != S_OK) { // cancelled, or the source failed
            leave();
            return hr == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : hr;
        }
        HWND under = TargetWindowAt(poll.at);
        if (under != targetWindow) {
            leave();
            effect = DROPEFFECT_NONE;
            if (under) {
                targetWindow = under;
                target = platform::com::ComPtr<IDropTarget>(TargetOf(under));
                DWORD entered = dwOKEffects;
                if (SUCCEEDED(target->DragEnter(pDataObj, poll.keys, at, &entered))) {
                    effect = entered & dwOKEffects;
                } else {
                    target.Reset(); // a target that refuses the drag hears nothing more of it
                }
            }
        } else if (target) {
            DWORD over = dwOKEffects;
            effect = SUCCEEDED(target->DragOver(poll.keys, at, &over)) ? over & dwOKEffects : DROPEFFECT_NONE;
        }
        pDropSource->GiveFeedback(effect);
    }
}

namespace platform::com {

HRESULT CreateFileDropDataObject(const std::vector<std::string>& files, IDataObject** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return platform::GuardEntry([&] {
        HDROP drop = platform::user32::CreateDrop(files, POINT{0, 0}, false);
        if (!drop) return E_OUTOFMEMORY;
        *out = new FileDropData(reinterpret_cast<HGLOBAL>(drop));
        return S_OK;
    });
}

} // namespace platform::com
