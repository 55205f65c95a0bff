// OLE drag and drop of the plug-in in both directions: drag_file_out drags one file out of the CAD
// window; TviaDropHandlerC takes over a window's drop registration, accepts drops of the clipboard
// formats a subclass registers and passes every other drag to the drop target the window had
// before; dragDropHandlerC follows whether the cursor is inside a window.
//
// DataObject, EnumFORMATETC and DropSource are counted from 0 by their creator, without
// interlocking (one apartment), deleted at 0, and keep the module's lock count raised while alive.
#pragma once

#include "platform/com/dragdrop/dragdrop.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace TviaCadWin {

template <class I, const IID& Id> class comObjectT : public I {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == Id) {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --count_;
        if (n == 0) delete this;
        return n;
    }

protected:
    comObjectT() { ++moduleLockCount(); }
    virtual ~comObjectT() { --moduleLockCount(); }

private:
    ULONG count_ = 0;
};

class EnumFORMATETC final : public comObjectT<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
    EnumFORMATETC();
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override;
    void add(const FORMATETC& format);
    void init(const std::vector<FORMATETC>& formats);
    void init(const std::vector<FORMATETC*>& formats);

private:
    std::vector<FORMATETC> formats_;
    ULONG position_ = 0;
};

// Offers one file list (CF_HDROP on global memory); it owns the block set into it and frees it
// when it goes.
class DataObject final : public comObjectT<IDataObject, IID_IDataObject> {
public:
    DataObject() = default;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    void addFormat(const FORMATETC& format) { formats_.push_back(format); }
    void set_hglobal(HGLOBAL block);

private:
    ~DataObject() override;
    HGLOBAL block_ = nullptr;
    std::vector<FORMATETC> formats_;
};

// Drops on the second poll that finds the left button down; cancels on Escape or the right button.
class DropSource final : public comObjectT<IDropSource, IID_IDropSource> {
public:
    DropSource();
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;

private:
    ULONG drops_ = 0;
    DWORD cancelMask_ = MK_RBUTTON;
    DWORD dropMask_ = MK_LBUTTON;
};

// The DROPFILES block of one file: the header, the UTF-16 name, NUL, NUL; null when it cannot be
// made.
HGLOBAL makeFileListBlock(const mzComStringC& filename);
// 1 dropped as a copy, 2 as a move, 0 otherwise.
int drag_file_out(const mzComStringC& filename);

class TviaDropHandlerImplC;

class TviaDropHandlerC {
public:
    explicit TviaDropHandlerC(HWND window);
    virtual ~TviaDropHandlerC();
    TviaDropHandlerC(const TviaDropHandlerC&) = delete;
    TviaDropHandlerC& operator=(const TviaDropHandlerC&) = delete;

    // Takes the window's drop registration over, keeping the previous target; false (with the
    // previous target registered again) when the registration fails.
    bool enable();
    // Gives the registration back to the previous target.
    bool disable();
    // False when a format of the name (case-sensitive) is registered already.
    bool registerFormatHandler(const mzComStringC& mFormatName);
    bool unregisterFormatHandler(const mzComStringC& mFormatName);

    // A drop of a registered format: the data locked for the call (null when it could not be got)
    // and its size in bytes (0 with null). True when it was handled.
    virtual bool onDrop(const mzComStringC& format, const void* data, size_t size) = 0;

private:
    TviaDropHandlerImplC* impl_;
};

class dragDropHandlerC {
public:
    enum stateE { stateStart = 0, stateOutside = 1, stateInside = 2 };
    explicit dragDropHandlerC(HWND window);
    // 1 when the cursor lies inside the window's rectangle, its edges included.
    int inside();
    stateE step(bool& done);

private:
    stateE state_ = stateStart;
    HWND window_;
};

} // namespace TviaCadWin
