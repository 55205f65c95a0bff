// The shell link object: IShellLinkA and IPersistFile over a parsed .lnk file.
#include "platform/base/entry_guard.h"
#include "platform/base/utf.h"
#include "platform/com/activation.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/shell32/link_format.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

const CLSID CLSID_ShellLink{0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace platform::shell32 {

namespace {

namespace com = platform::com;

// Links are a few hundred bytes; anything far larger is not one.
constexpr std::streamoff kMaxLinkFileSize = 1 << 20;

HRESULT CopyOut(const std::string& text, LPSTR out, int cch) {
    if (!out || cch <= 0) return E_INVALIDARG;
    const size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return S_OK;
}

bool Exists(const std::string& windowsPath) {
    return !windowsPath.empty() && GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class ShellLink final : public com::Object<IShellLinkA, IPersistFile> {
public:
    // IPersistFile
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD) override {
        if (!pszFileName) return E_POINTER;
        return GuardEntry([&] { return LoadFile(base::Utf16ToUtf8(pszFileName)); });
    }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName) override {
        if (!ppszFileName) return E_POINTER;
        *ppszFileName = nullptr;
        if (file_.empty()) return S_FALSE;
        const std::u16string name = base::Utf8ToUtf16(file_);
        auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
        if (!out) return E_OUTOFMEMORY;
        std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
        *ppszFileName = out;
        return S_OK;
    }

    // IShellLinkA
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd, DWORD) override {
        if (!pszFile || cch <= 0) return E_INVALIDARG;
        if (pfd) std::memset(pfd, 0, sizeof *pfd);
        if (path_.empty()) {
            pszFile[0] = '\0';
            return S_FALSE;
        }
        if (pfd) {
            pfd->dwFileAttributes = link_.fileAttributes;
            pfd->nFileSizeLow = link_.fileSize;
            const size_t slash = path_.find_last_of("\\/");
            CopyOut(slash == std::string::npos ? path_ : path_.substr(slash + 1), pfd->cFileName, MAX_PATH);
        }
        return CopyOut(path_, pszFile, cch);
    }
    HRESULT STDMETHODCALLTYPE GetIDList(LPITEMIDLIST* ppidl) override {
        if (ppidl) *ppidl = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetIDList(LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR pszName, int cch) override {
        return CopyOut(link_.name, pszName, cch);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR pszDir, int cch) override {
        return CopyOut(link_.workingDir, pszDir, cch);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR pszArgs, int cch) override {
        return CopyOut(link_.arguments, pszArgs, cch);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* pwHotkey) override {
        if (!pwHotkey) return E_POINTER;
        *pwHotkey = link_.hotKey;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* piShowCmd) override {
        if (!piShowCmd) return E_POINTER;
        *piShowCmd = static_cast<int>(link_.showCommand);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR pszIconPath, int cch, int* piIcon) override {
        if (!piIcon) return E_POINTER;
        *piIcon = link_.iconIndex;
        return CopyOut(link_.iconLocation, pszIconPath, cch);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override {
        return GuardEntry([&]() -> HRESULT {
            if (!loaded_) return E_FAIL;
            if (link_.networkTarget) return E_FAIL;
            if (Exists(link_.localPath)) {
                path_ = link_.localPath;
                return S_OK;
            }
            if (!link_.relativePath.empty()) {
                const std::string candidate = FolderOf(file_) + link_.relativePath;
                if (Exists(candidate)) {
                    path_ = win32::FullPathOf(candidate);
                    return S_OK;
                }
            }
            return S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR) override { return E_NOTIMPL; }

private:
    HRESULT LoadFile(const std::string& name) {
        const std::string host = win32::ToHostPath(name);
        std::ifstream in(host, std::ios::binary);
        if (host.empty() || !in) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < 0 || size > kMaxLinkFileSize) return E_FAIL;
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return E_FAIL;
        auto link = ParseLink(bytes);
        if (!link) return E_FAIL;
        link_ = std::move(*link);
        file_ = name;
        path_ = link_.networkTarget ? std::string() : link_.localPath;
        loaded_ = true;
        return S_OK;
    }

    LinkData link_;
    std::string file_;
    std::string path_;
    bool loaded_ = false;
};

class ShellLinkFactory final : public com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return GuardEntry([&] {
            auto* link = new ShellLink;
            const HRESULT hr = link->QueryInterface(riid, ppv);
            link->Release();
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

ShellLinkFactory g_factory;

// Registered once for the process when this file is linked.
[[maybe_unused]] const bool g_registered = [] {
    DWORD cookie = 0;
    return SUCCEEDED(CoRegisterClassObject(CLSID_ShellLink, &g_factory, CLSCTX_INPROC_SERVER,
                                           REGCLS_MULTIPLEUSE, &cookie));
}();

} // namespace

} // namespace platform::shell32
