// The control's further members and small services: the texture-path folder dialog, the logo
// switch, thumbnails read on their own thread, IWQ5ContextCallbacks, the document folder and the
// helpers the other members share.
#include "engine/scene/texture.h"
#include "platform/com/moniker.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/files.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/file_gate.h"
#include "player/control/small_dialogs.h"
#include "player/control/text_outputs.h"
#include "player/services/thumbnail.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace player {

// --- Small services

int32_t FindSpanningSubAnimation(size_t count, const std::function<std::pair<float, float>(size_t)>& range,
                                 float* start, float* end) {
    float earliest = 0, latest = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto [s, e] = range(i);
        earliest = i == 0 ? s : std::min(earliest, s);
        latest = i == 0 ? e : std::max(latest, e);
    }
    if (start) *start = earliest;
    if (end) *end = latest;
    for (size_t i = 0; i < count; ++i) {
        const auto [s, e] = range(i);
        if (!(s > earliest) && !(e < latest)) return static_cast<int32_t>(i);
    }
    return 0;
}

int32_t FindSpanningSubAnimation(std::span<const BYTE> records, float* start, float* end) {
    constexpr size_t kRecord = 40;
    return FindSpanningSubAnimation(
        records.size() / kRecord,
        [&](size_t i) {
            float s = 0, e = 0;
            std::memcpy(&s, records.data() + i * kRecord + 4, 4);
            std::memcpy(&e, records.data() + i * kRecord + 8, 4);
            return std::pair(s, e);
        },
        start, end);
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

bool FileExists(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

// --- The texture path and the logo

namespace {

int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

} // namespace

bool BrowseForFolder(HWND owner, const std::string& title, std::string& path) {
    char display[MAX_PATH] = {};
    const std::string start = path;
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &SelectStartFolder;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    if (!chosen) return false;
    char chosenPath[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen, chosenPath)) chosenPath[0] = '\0';
    ILFree(chosen);
    path = chosenPath;
    return true;
}

HRESULT CPreviewCtrl::BrowseForTexturePath() {
    std::string path = texturePath_.substr(0, 1023);
    const std::string title = ControlString(kStringSelectTexturePath);
    const bool chosen =
        folderBrowser_ ? folderBrowser_(m_hWnd, title, path) : BrowseForFolder(m_hWnd, title, path);
    if (chosen) texturePath_ = path;
    return S_OK;
}

HRESULT CPreviewCtrl::DisableBackgroundLogo(LONG value) {
    logoOff_ = value != 0;
    if (logoWindow_ && IsWindowVisible(logoWindow_)) ShowWindow(logoWindow_, SW_HIDE);
    if (HasWindow() && IsWindowVisible(m_hWnd)) InvalidateRect(m_hWnd, nullptr, TRUE);
    return S_OK;
}

void CPreviewCtrl::SetHideScrollBars(bool hide) {
    hideScrollBars_ = hide;
    RelayOut();
}

// --- Thumbnails

// The control's side of a thumbnail read. The reader thread's reference is on this record, never
// on the control, so the last release of the control cannot happen on the reader thread; the
// control instead waits for the thread before it goes.
struct ThumbnailJob final : IThumbnailOwner {
    ULONG AddRef() override {
        std::lock_guard lock(mutex);
        return ++references;
    }
    ULONG Release() override {
        std::unique_lock lock(mutex);
        const ULONG left = --references;
        // The control's own reference is the last; the thread's going means it has ended.
        if (left <= 1) finished.notify_all();
        return left;
    }
    void StoreThumbnail(Texture_* picture, DWORD result) override {
        std::lock_guard lock(mutex);
        texture = picture;
        status = result;
        stored = true;
    }
    HWND ThumbnailWindow() override {
        std::lock_guard lock(mutex);
        return window;
    }
    // Waits until only the control holds the record.
    void Wait() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return references <= 1; });
    }
    bool Running() {
        std::lock_guard lock(mutex);
        return references > 1;
    }
    // The stored picture (one reference for the caller), once.
    Texture_* Take() {
        std::lock_guard lock(mutex);
        Texture_* out = texture;
        texture = nullptr;
        return out;
    }

    std::mutex mutex;
    std::condition_variable finished;
    ULONG references = 1; // the control's
    HWND window = nullptr;
    Texture_* texture = nullptr;
    DWORD status = kThumbnailFailed;
    bool stored = false;
};

bool CPreviewCtrl::ThumbnailThreadRunning() const {
    return thumbnail_ && thumbnail_->Running();
}

void CPreviewCtrl::WaitForThumbnail() {
    if (thumbnail_) thumbnail_->Wait();
}

// Message 1100 (and the control's end): the finished read's picture becomes the preview.
void CPreviewCtrl::TakeThumbnail() {
    if (!thumbnail_) return;
    // The reader posts before it lets its reference go: its end is a moment away.
    thumbnail_->Wait();
    std::shared_ptr<ThumbnailJob> job = std::move(thumbnail_);
    Texture_* picture = job->Take();
    if (!picture) return;
    ReleasePreviewPictures();
    previewPictures_.push_back(picture);
    hasThumbnail_ = true;
    pictureMode_ = 1;
    previewDisplayed_ = true;
    ShowPreviewPictures(false);
    events_.Fire_ThumbnailDone();
    Redraw();
}

void CPreviewCtrl::EndThumbnail() {
    if (!thumbnail_) return;
    thumbnail_->Wait();
    if (Texture_* picture = thumbnail_->Take()) QVReleaseTexture(&picture);
    thumbnail_.reset();
}

HRESULT CPreviewCtrl::DisplayThumbnail(BSTR FileName, VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    // A read still running finishes first: one picture at a time.
    EndThumbnail();
    hasThumbnail_ = false;
    ReleasePreviewPictures();
    previewDisplayed_ = false;
    const std::string file = FromBstr(FileName);
    if (FAILED(ScriptFileAccess(file, FileAccess::Read))) {
        *pVal = VARIANT_FALSE;
        return E_ACCESSDENIED;
    }
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    auto job = std::make_shared<ThumbnailJob>();
    job->window = m_hWnd;
    thumbnail_ = job;
    if (!StartThumbnailReader(job.get(), handle)) {
        thumbnail_.reset();
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    *pVal = VARIANT_TRUE;
    // Without a window nobody is told: the picture is taken once the read ended.
    if (!m_hWnd) {
        job->Wait();
        TakeThumbnail();
    }
    return S_OK;
}

// --- IWQ5ContextCallbacks

HRESULT ContextCallbacks::QueryInterface(REFIID riid, void** ppv) {
    return control_.Identity()->QueryInterface(riid, ppv);
}

ULONG ContextCallbacks::AddRef() {
    return control_.Identity()->AddRef();
}

ULONG ContextCallbacks::Release() {
    return control_.Identity()->Release();
}

HRESULT ContextCallbacks::SetContextCallbacks(void* userData, ContextMenuCallback menu,
                                              ContextCommandCallback command) {
    control_.SetContextCallbacks(userData, menu, command);
    return S_OK;
}

HRESULT ContextCallbacks::GetControlState(BYTE** data, ULONG* size) {
    if (!data || !size) return E_POINTER;
    return control_.GetControlState(data, size);
}

HRESULT ContextCallbacks::HasControlState(BOOL* has) {
    if (!has) return E_POINTER;
    *has = control_.HasControlState() ? TRUE : FALSE;
    return S_OK;
}

HRESULT ContextCallbacks::SetStatusCallback(void* userData, HostStatusCallback callback) {
    control_.statusUserData_ = userData;
    control_.statusCallback_ = callback;
    return S_OK;
}

HRESULT ContextCallbacks::SetProgressCallback(void* userData, ContextProgressCallback callback) {
    control_.SetProgressCallback(userData, callback);
    return S_OK;
}

void CPreviewCtrl::SetContextCallbacks(void* userData, ContextMenuCallback menu,
                                       ContextCommandCallback command) {
    contextUserData_ = userData;
    contextMenu_ = menu;
    contextCommand_ = command;
}

bool CPreviewCtrl::ForwardContextCommand(WORD code, WORD command, HWND control) {
    if (!contextCommand_ || command < kFirstContextCommand || command > kLastContextCommand) return false;
    BOOL handled = TRUE;
    contextCommand_(contextUserData_, code, command, control, &handled);
    return handled != FALSE;
}

// --- The document folder

std::string CPreviewCtrl::PageAddress() {
    IOleClientSite* site = nullptr;
    if (FAILED(GetClientSite(&site)) || !site) return {};
    IMoniker* moniker = nullptr;
    const HRESULT got = site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker);
    site->Release();
    if (FAILED(got) || !moniker) return {};
    IBindCtx* context = nullptr;
    LPOLESTR name = nullptr;
    if (SUCCEEDED(CreateBindCtx(0, &context)) && context) {
        moniker->GetDisplayName(context, nullptr, &name);
        context->Release();
    }
    moniker->Release();
    if (!name) return {};
    std::string address = platform::win32::Utf16ToCodePage(CP_THREAD_ACP, std::u16string_view(name));
    CoTaskMemFree(name);
    return address;
}

std::string CPreviewCtrl::ResolvedAgainstPage(const std::string& address) {
    if (address.empty() || address[0] == '/' || address[0] == '\\') return address;
    // A scheme is letters, digits, "+", "-" or "." before the first ":"; one letter is a drive.
    const size_t colon = address.find(':');
    const size_t slash = address.find_first_of("/\\?#");
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return address;
    const std::string page = PageAddress();
    const size_t cut = page.find_last_of('/');
    if (page.empty() || cut == std::string::npos || page.find(':') == std::string::npos) return address;
    return page.substr(0, cut + 1) + address;
}

HRESULT CPreviewCtrl::DownloadAddressAccess(const std::string& address) {
    const std::optional<std::string> local = LocalFileOfAddress(address);
    if (!local) return S_OK;
    return ScriptFileAccess(*local, FileAccess::Read);
}

void CPreviewCtrl::ReadDocumentFolder() {
    std::string folder = PageAddress();
    if (folder.empty()) return;
    // A "file:" page is a local file: its folder is the local one.
    const bool fileScheme =
        folder.size() >= 5 && std::equal(folder.begin(), folder.begin() + 5,
                                         "file:", [](char a, char b) { return std::tolower(a) == b; });
    if (const std::optional<std::string> local = LocalFileOfAddress(folder); local && fileScheme)
        folder = *local;
    const size_t cut = folder.find_last_of("\\/");
    if (cut == std::string::npos) {
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        documentFolder_ = current;
        return;
    }
    // A root stays a root: the separator is kept when nothing would be left of it.
    const char separator = folder[cut];
    folder.resize(cut);
    if (folder.find_first_of("\\/") == std::string::npos) folder += separator;
    documentFolder_ = folder;
}

// --- Entries for models

int32_t CPreviewCtrl::AddEntryForModel(const std::string& name, Model_* model, bool /*turned*/) {
    // The object takes the model's own placement: the turn of a turned model is the model's flag.
    Object_* object = nullptr;
    if (!model || FAILED(CreateObject(model, &object, nullptr)) || !object) return -1;
    const int32_t id = objects_.Allocate();
    ObjectEntry* entry = objects_.Find(id);
    entry->url = name;
    entry->object = object;
    entry->visible = true;
    objects_.renderListStale = true;
    sceneSetUp_ = false;
    return id;
}

} // namespace player
