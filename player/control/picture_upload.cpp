// PostBitmapToURL: the picture file rendered into a temporary file and its bytes posted as the
// whole body of an HTTP POST (no Content-Type), through the container's bind host when it offers
// one. The binding is synchronous; the server's answer is read and dropped.
#include "platform/axhost/axhost.h"
#include "platform/com/object.h"
#include "platform/urlmon/urlmon.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/picture_export.h"
#include "player/control/text_outputs.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace player {

namespace {

// The bind-status callback of one upload: it answers the POST request and reads the answer away.
class CPostCallback final : public platform::com::Object<IBindStatusCallback> {
public:
    CPostCallback(const BYTE* bytes, size_t count) : bytes_(bytes), count_(count) {}

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* priority) override {
        if (!priority) return E_POINTER;
        *priority = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR) override {
        result_ = result;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
        if (!flags || !info) return E_POINTER;
        *flags = 0;
        const ULONG size = info->cbSize;
        std::memset(static_cast<void*>(info), 0, sizeof *info);
        info->cbSize = size;
        info->dwBindVerb = BINDVERB_POST;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count_);
        void* target = block ? GlobalLock(block) : nullptr;
        if (!target) {
            if (block) GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        if (count_) std::memcpy(target, bytes_, count_);
        GlobalUnlock(block);
        info->stgmedData.tymed = TYMED_HGLOBAL;
        info->stgmedData.hGlobal = block;
        info->cbstgmedData = static_cast<DWORD>(count_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override {
        if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm) return S_OK;
        char block[16384];
        ULONG got = 0;
        while (medium->pstm->Read(block, sizeof block, &got) == S_OK && got > 0) {
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    HRESULT Result() const { return result_; }

private:
    const BYTE* bytes_;
    size_t count_;
    HRESULT result_ = S_OK;
};

// Only web addresses take uploads: a script must not reach local files or other protocols.
bool IsWebAddress(const std::string& url) {
    std::string lower = url;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

bool CPreviewCtrl::UploadPicture(const BYTE* bytes, size_t count, const std::string& url) {
    if (count > 0xFFFFFFFFu) return false;
    IBindHost* bindHost = nullptr;
    IOleClientSite* site = nullptr;
    if (SUCCEEDED(GetClientSite(&site)) && site) {
        IOleContainer* container = nullptr;
        if (SUCCEEDED(site->GetContainer(&container)) && container) {
            IServiceProvider* provider = nullptr;
            if (SUCCEEDED(
                    container->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) &&
                provider) {
                provider->QueryService(SID_SBindHost, IID_IBindHost, reinterpret_cast<void**>(&bindHost));
                provider->Release();
            }
            container->Release();
        }
        site->Release();
    }
    auto* callback = new CPostCallback(bytes, count);
    const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, url);
    IMoniker* moniker = nullptr;
    IBindCtx* context = nullptr;
    IStream* answer = nullptr;
    HRESULT hr =
        CreateURLMonikerEx(nullptr, reinterpret_cast<LPCWSTR>(wide.c_str()), &moniker, URL_MK_UNIFORM);
    if (SUCCEEDED(hr)) hr = CreateBindCtx(0, &context);
    if (SUCCEEDED(hr)) hr = RegisterBindStatusCallback(context, callback, nullptr, 0);
    if (SUCCEEDED(hr)) {
        hr = bindHost
                 ? bindHost->MonikerBindToStorage(moniker, context, callback, IID_IStream,
                                                  reinterpret_cast<void**>(&answer))
                 : moniker->BindToStorage(context, nullptr, IID_IStream, reinterpret_cast<void**>(&answer));
        if (SUCCEEDED(hr) && answer) {
            char block[16384];
            ULONG got = 0;
            while (answer->Read(block, sizeof block, &got) == S_OK && got > 0) {
            }
        }
        if (SUCCEEDED(hr) && FAILED(callback->Result())) hr = callback->Result();
    }
    if (answer) answer->Release();
    if (context) {
        RevokeBindStatusCallback(context, callback);
        context->Release();
    }
    if (moniker) moniker->Release();
    if (bindHost) bindHost->Release();
    callback->Release();
    return SUCCEEDED(hr);
}

HRESULT CPreviewCtrl::PostBitmapToURL(wq5BitmapQuality quality, LONG format, LONG PixelWidth,
                                      LONG PixelHeight, BSTR url, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    RebuildRenderList();
    if (!objectsReady_ || hostObjects_.empty()) return S_OK;
    const std::string address = FromBstr(url);
    if (!IsWebAddress(address)) return E_ACCESSDENIED;
    static constexpr const char* kExtensions[] = {".bmp", ".jpg", ".png", ".png"};
    if (static_cast<ULONG>(format) > 3) return E_FAIL;
    // The reserved name stays the control's while the picture file beside it is written and read.
    // That file is made exclusively first, so that nothing put there meanwhile (a link to another
    // file, say) is written through; a name already taken tries the next reserved one.
    std::string reserved, file;
    for (int attempt = 0; attempt < 8 && file.empty(); ++attempt) {
        reserved = NewTemporaryFile("wq5");
        if (reserved.empty()) return E_FAIL;
        const std::string candidate = reserved.substr(0, reserved.find_last_of('.')) + kExtensions[format];
        HANDLE made = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            CloseHandle(made);
            file = candidate;
        } else {
            DeleteFileA(reserved.c_str());
        }
    }
    if (file.empty()) return E_FAIL;
    VARIANT_BOOL saved = VARIANT_FALSE;
    HRESULT hr = SavePictureFile(quality, format == 3, PixelWidth, PixelHeight, file, false, &saved);
    if (SUCCEEDED(hr) && !saved) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        *result = !bytes.empty() && UploadPicture(bytes.data(), bytes.size(), address) ? VARIANT_TRUE
                                                                                       : VARIANT_FALSE;
    }
    DeleteFileA(file.c_str());
    DeleteFileA(reserved.c_str());
    return hr;
}

} // namespace player
