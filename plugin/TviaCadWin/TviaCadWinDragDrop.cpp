#include "plugin/TviaCadWin/TviaCadWinDragDrop.h"

#include "platform/base/little_endian.h"
#include "platform/com/hglobal.h"
#include "platform/com/utf16.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/TviaCore/trace.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

namespace TviaCadWin {

namespace {

constexpr char kTraceDragDrop[] = "TviaCadWin\\TviaCadWinDragDrop";
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
constexpr size_t kDropFilesHeader = 20;

FORMATETC FormatOf(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

// --- EnumFORMATETC

EnumFORMATETC::EnumFORMATETC() {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "EnumFORMATETC::ctor", kTraceLevelInfo);
}

HRESULT EnumFORMATETC::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "EnumFORMATETC::Next", kTraceLevelInfo);
    if (pceltFetched) *pceltFetched = 0;
    if (celt == 0 || !rgelt || position_ >= formats_.size() || (!pceltFetched && celt != 1)) return S_FALSE;
    ULONG copied = 0;
    while (copied < celt && position_ < formats_.size())
        rgelt[copied++] = formats_[position_++];
    if (pceltFetched) *pceltFetched = copied;
    return copied == celt ? S_OK : S_FALSE;
}

HRESULT EnumFORMATETC::Skip(ULONG celt) {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "EnumFORMATETC::Skip", kTraceLevelInfo);
    if (uint64_t{position_} + celt >= formats_.size()) return S_FALSE;
    position_ += celt;
    return S_OK;
}

HRESULT EnumFORMATETC::Reset() {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "EnumFORMATETC::Reset", kTraceLevelInfo);
    position_ = 0;
    return S_OK;
}

HRESULT EnumFORMATETC::Clone(IEnumFORMATETC** ppenum) {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "EnumFORMATETC::Clone", kTraceLevelInfo);
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    auto* copy = new (std::nothrow) EnumFORMATETC;
    if (!copy) return E_OUTOFMEMORY;
    try {
        copy->formats_ = formats_;
    } catch (const std::bad_alloc&) {
        delete copy;
        return E_OUTOFMEMORY;
    }
    copy->position_ = position_;
    copy->AddRef();
    *ppenum = copy;
    return S_OK;
}

void EnumFORMATETC::add(const FORMATETC& format) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "add(fmt)"};
    return traceRoutine(site, [&]() -> void { formats_.push_back(format); });
}

void EnumFORMATETC::init(const std::vector<FORMATETC>& formats) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "init(formats)"};
    return traceRoutine(site,
                        [&]() -> void { formats_.insert(formats_.end(), formats.begin(), formats.end()); });
}

void EnumFORMATETC::init(const std::vector<FORMATETC*>& formats) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "init(formats)"};
    return traceRoutine(site, [&]() -> void {
        for (const FORMATETC* format : formats)
            if (format) formats_.push_back(*format);
    });
}

// --- DataObject

DataObject::~DataObject() {
    if (block_) GlobalFree(block_);
}

void DataObject::set_hglobal(HGLOBAL block) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "set_hglobal(hglobal)"};
    return traceRoutine(site, [&]() -> void {
        if (block_ && block_ != block) GlobalFree(block_);
        block_ = block;
    });
}

HRESULT DataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "GetData(pFormatetc, pmedium)"};
    return traceRoutine(site, [&]() -> HRESULT {
        if (!pformatetcIn || !pmedium) return E_INVALIDARG;
        if (pformatetcIn->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        if ((pformatetcIn->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
        if (!block_) return DV_E_FORMATETC;
        TVIA_TRACE(kTraceDragDrop, kTraceLevelInfo, "GetData Valid");
        const SIZE_T size = GlobalSize(block_);
        HGLOBAL copy = GlobalAlloc(kBlockFlags, size);
        if (!copy) return E_OUTOFMEMORY;
        const void* from = GlobalLock(block_);
        void* to = GlobalLock(copy);
        if (from && to) std::memcpy(to, from, size);
        GlobalUnlock(copy);
        GlobalUnlock(block_);
        if (!from || !to) {
            GlobalFree(copy);
            return E_OUTOFMEMORY;
        }
        pmedium->tymed = TYMED_HGLOBAL;
        pmedium->hGlobal = copy;
        pmedium->pUnkForRelease = nullptr;
        return S_OK;
    });
}

HRESULT DataObject::QueryGetData(FORMATETC* pformatetc) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "QueryGetData(pFormatetc)"};
    return traceRoutine(site, [&]() -> HRESULT {
        if (!pformatetc) return E_INVALIDARG;
        return pformatetc->cfFormat == CF_HDROP ? S_OK : E_NOTIMPL;
    });
}

HRESULT DataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__,
                          "EnumFormatEtc(dwDirection, ppenumFormatEtc)"};
    return traceRoutine(site, [&]() -> HRESULT {
        if (!ppenumFormatEtc) return E_POINTER;
        *ppenumFormatEtc = nullptr;
        if (dwDirection != DATADIR_GET) return E_NOTIMPL;
        auto* formats = new (std::nothrow) EnumFORMATETC;
        if (!formats) return E_OUTOFMEMORY;
        formats->init(formats_);
        formats->AddRef();
        *ppenumFormatEtc = formats;
        return S_OK;
    });
}

// --- DropSource

DropSource::DropSource() {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "DropSource::ctor", kTraceLevelInfo);
}

HRESULT DropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__,
                          "QueryContinueDrag(bEscapePressed, dwKeyState)"};
    return traceRoutine(site, [&]() -> HRESULT {
        if (fEscapePressed || (grfKeyState & cancelMask_) != 0) return DRAGDROP_S_CANCEL;
        if ((grfKeyState & dropMask_) != dropMask_) return S_OK;
        if (++drops_ == 2) {
            drops_ = 0;
            return DRAGDROP_S_DROP;
        }
        return S_OK;
    });
}

HRESULT DropSource::GiveFeedback(DWORD) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "GiveFeedback(dwEffect)"};
    return traceRoutine(site, [&]() -> HRESULT { return DRAGDROP_S_USEDEFAULTCURSORS; });
}

// --- Dragging a file out

HGLOBAL makeFileListBlock(const mzComStringC& filename) {
    const std::u16string name = platform::com::Utf8ToUtf16(filename.toUtf8());
    const size_t size = kDropFilesHeader + 2 * name.size() + 4;
    HGLOBAL block = GlobalAlloc(kBlockFlags, size);
    if (!block) return nullptr;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    using platform::base::StoreU16;
    using platform::base::StoreU32;
    StoreU32(bytes + 0, static_cast<uint32_t>(kDropFilesHeader)); // pFiles
    StoreU32(bytes + 4, 0);                                       // pt.x
    StoreU32(bytes + 8, 0);                                       // pt.y
    StoreU32(bytes + 12, 0);                                      // fNC
    StoreU32(bytes + 16, 1);                                      // fWide
    std::memset(bytes + kDropFilesHeader, 0, size - kDropFilesHeader);
    for (size_t i = 0; i < name.size(); ++i)
        StoreU16(bytes + kDropFilesHeader + 2 * i, name[i]);
    GlobalUnlock(block);
    return block;
}

int drag_file_out(const mzComStringC& filename) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "drag_file_out(filename)"};
    return traceRoutine(site, [&] {
        HGLOBAL block = makeFileListBlock(filename);
        if (!block) return 0;
        auto* data = new DataObject;
        data->AddRef();
        data->addFormat(FormatOf(CF_HDROP));
        data->set_hglobal(block); // the data object frees it when it goes
        auto* source = new DropSource;
        source->AddRef();
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
        source->Release();
        data->Release();
        if (hr != DRAGDROP_S_DROP) return 0;
        if (effect == DROPEFFECT_COPY) return 1;
        if (effect == DROPEFFECT_MOVE) return 2;
        return 0;
    });
}

// --- The drop target

struct dropFormatS {
    explicit dropFormatS(const mzComStringC& formatName)
        : name(formatName), format(FormatOf(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(
                                platform::com::Utf8ToUtf16(formatName.toUtf8()).c_str())))) {}
    mzComStringC name;
    FORMATETC format;
};

class TviaDropHandlerImplC final : public IDropTarget {
public:
    TviaDropHandlerImplC(TviaDropHandlerC* owner, HWND window) : owner_(owner), window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *ppv = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return count_.fetch_add(1) + 1; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = count_.fetch_sub(1) - 1;
        if (n == 0) delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        current_.reset();
        if (data)
            for (const auto& f : formats_)
                if (data->QueryGetData(&f->format) == S_OK) {
                    current_ = f;
                    if (effect) *effect = DROPEFFECT_COPY;
                    return S_OK;
                }
        return previous_ ? previous_->DragEnter(data, keys, pt, effect) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
        if (current_) {
            if (effect) *effect = DROPEFFECT_COPY;
            return S_OK;
        }
        return previous_ ? previous_->DragOver(keys, pt, effect) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        if (current_) {
            current_.reset();
            return S_OK;
        }
        return previous_ ? previous_->DragLeave() : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        if (!current_) return previous_ ? previous_->Drop(data, keys, pt, effect) : S_FALSE;
        const std::shared_ptr<dropFormatS> format = std::move(current_);
        const mzComStringC name = format->name;
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        FORMATETC wanted = format->format;
        const bool got = data && SUCCEEDED(data->GetData(&wanted, &medium));
        const void* locked = nullptr;
        size_t size = 0;
        if (got && medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
            locked = GlobalLock(medium.hGlobal);
            if (locked) size = GlobalSize(medium.hGlobal);
        }
        const bool handled = owner_ && owner_->onDrop(name, locked, size);
        if (locked) GlobalUnlock(medium.hGlobal);
        // The medium goes back as its release rule says: to its release object, or freed.
        if (got) ReleaseStgMedium(&medium);
        return handled ? S_OK : S_FALSE;
    }

    bool enable() {
        if (enabled_) return true;
        if (const ATOM atom = GlobalFindAtomW(u"OleDropTargetInterface")) {
            auto* existing = static_cast<IUnknown*>(
                GetPropW(window_, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom))));
            void* target = nullptr;
            if (existing && SUCCEEDED(existing->QueryInterface(IID_IDropTarget, &target)) && target) {
                previous_ = static_cast<IDropTarget*>(target);
                RevokeDragDrop(window_);
            }
        }
        if (FAILED(RegisterDragDrop(window_, this))) {
            // The host keeps its drag and drop when ours cannot be registered.
            restorePrevious();
            return false;
        }
        enabled_ = true;
        return true;
    }
    bool disable() {
        if (!enabled_) return true;
        if (SUCCEEDED(RevokeDragDrop(window_))) restorePrevious();
        enabled_ = false;
        return true;
    }
    bool registerFormat(const mzComStringC& name) {
        for (const auto& f : formats_)
            if (f->name == name) return false;
        formats_.push_back(std::make_shared<dropFormatS>(name));
        return true;
    }
    bool unregisterFormat(const mzComStringC& name) {
        for (auto it = formats_.begin(); it != formats_.end(); ++it)
            if ((*it)->name == name) {
                formats_.erase(it);
                return true;
            }
        return false;
    }
    void forgetOwner() { owner_ = nullptr; }

private:
    ~TviaDropHandlerImplC() {
        disable();
        if (previous_) previous_->Release();
    }
    void restorePrevious() {
        if (!previous_) return;
        RegisterDragDrop(window_, previous_);
        previous_->Release();
        previous_ = nullptr;
    }

    TviaDropHandlerC* owner_;
    std::atomic<ULONG> count_{1};
    HWND window_;
    IDropTarget* previous_ = nullptr;
    bool enabled_ = false;
    std::vector<std::shared_ptr<dropFormatS>> formats_;
    std::shared_ptr<dropFormatS> current_;
};

TviaDropHandlerC::TviaDropHandlerC(HWND window) : impl_(new TviaDropHandlerImplC(this, window)) {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "TviaDropHandlerC::ctor",
                      kTraceLevelInfo);
}

TviaDropHandlerC::~TviaDropHandlerC() {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "TviaDropHandlerC::dtor",
                      kTraceLevelInfo);
    impl_->disable();
    impl_->forgetOwner();
    impl_->Release();
}

bool TviaDropHandlerC::enable() {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "enable()"};
    return traceRoutine(site, [&] { return impl_->enable(); });
}

bool TviaDropHandlerC::disable() {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "disable()"};
    return traceRoutine(site, [&] { return impl_->disable(); });
}

bool TviaDropHandlerC::registerFormatHandler(const mzComStringC& mFormatName) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__,
                          "registerFormatHandler(mFormatName)"};
    return traceRoutine(site, [&] { return impl_->registerFormat(mFormatName); });
}

bool TviaDropHandlerC::unregisterFormatHandler(const mzComStringC& mFormatName) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__,
                          "unregisterFormatHandler(mFormatName)"};
    return traceRoutine(site, [&] { return impl_->unregisterFormat(mFormatName); });
}

// --- Cursor tracking

dragDropHandlerC::dragDropHandlerC(HWND window) : window_(window) {
    traceFrameC frame(kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "dragDropHandlerC::ctor",
                      kTraceLevelInfo);
}

int dragDropHandlerC::inside() {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "inside()"};
    return traceRoutine(site, [&]() -> int {
        POINT cursor{};
        RECT rect{};
        if (!GetCursorPos(&cursor) || !GetWindowRect(window_, &rect)) return 0;
        return rect.left <= cursor.x && cursor.x <= rect.right && rect.top <= cursor.y &&
                       cursor.y <= rect.bottom
                   ? 1
                   : 0;
    });
}

dragDropHandlerC::stateE dragDropHandlerC::step(bool&) {
    const traceSiteS site{kTraceDragDrop, __PRETTY_FUNCTION__, __LINE__, "step(done)"};
    return traceRoutine(site, [&]() -> stateE {
        switch (state_) {
        case stateStart:
            state_ = stateOutside;
            break;
        case stateOutside:
            if (inside()) state_ = stateInside;
            break;
        case stateInside:
            if (!inside()) state_ = stateOutside;
            break;
        }
        return state_;
    });
}

} // namespace TviaCadWin
