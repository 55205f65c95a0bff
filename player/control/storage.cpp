// The control read back from a document's storage: its properties, then the object embedded as
// inline data or as the object's file with its textures, and the background picture.
#include "platform/com/storage.h"
#include "engine/scene/texture.h"
#include "platform/com/com_ptr.h"
#include "platform/shell32/shellapi.h"
#include "platform/win32/files.h"
#include "player/control/control.h"
#include "player/control/update_check.h"
#include "player/services/szdd.h"

#include <cstring>

namespace player {

namespace {
// A stream copied to a file is never longer than this.
constexpr ULONGLONG kStoredFileCap = 1ull << 30;

// Opens an element of the storage for reading; null when it is not there.
platform::com::ComPtr<IStream> OpenStoredStream(IStorage* storage, const char16_t* name) {
    platform::com::ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.ReleaseAndGetAddressOf())))
        stream = {};
    return stream;
}

// The rest of a stream into a new temporary file; its name, or empty when it could not be made
// (nothing is left behind then).
std::string StreamToTemporaryFile(IStream* stream, const char* prefix) {
    const std::string name = NewTemporaryFile(prefix);
    if (name.empty()) return {};
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    ULONGLONG total = 0;
    BYTE buffer[64 * 1024];
    while (ok) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr)) ok = false;
        if (!ok || got == 0) break;
        total += got;
        DWORD written = 0;
        ok = total <= kStoredFileCap && WriteFile(file, buffer, got, &written, nullptr) && written == got;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok) {
        DeleteFileA(name.c_str());
        return {};
    }
    return name;
}
} // namespace

std::vector<StoredTexture> ReadStoredTextureIndex(std::span<const BYTE> bytes) {
    std::vector<StoredTexture> records;
    for (size_t at = 0; at + kStoredTextureRecordSize <= bytes.size(); at += kStoredTextureRecordSize) {
        const BYTE* record = bytes.data() + at;
        StoredTexture t;
        std::memcpy(&t.index, record, 4);
        const char* name = reinterpret_cast<const char*>(record + 4);
        // The name must end inside its field; a record whose name does not is not used.
        const void* end = std::memchr(name, 0, kStoredTextureRecordSize - 4);
        if (!end) continue;
        t.name.assign(name, static_cast<const char*>(end));
        records.push_back(std::move(t));
    }
    return records;
}

void CPreviewCtrl::LoadStoredTextures(IStorage* storage) {
    platform::com::ComPtr<IStorage> textures;
    if (FAILED(storage->OpenStorage(u"Textures", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    textures.ReleaseAndGetAddressOf())))
        return;
    platform::com::ComPtr<IStream> index = OpenStoredStream(textures.Get(), u"Index");
    if (!index) return;
    // Records are read until a read gives nothing; a texture list is small, so this is bounded.
    std::vector<BYTE> bytes;
    BYTE record[kStoredTextureRecordSize];
    for (;;) {
        ULONG got = 0;
        if (FAILED(index->Read(record, sizeof record, &got)) || got < sizeof record) break;
        bytes.insert(bytes.end(), record, record + sizeof record);
        if (bytes.size() >= kStoredTextureRecordSize * 65536) break;
    }
    for (const StoredTexture& t : ReadStoredTextureIndex(bytes)) {
        if (t.name.empty() || Caches().textures.Find(t.name)) continue;
        const std::string number = std::to_string(t.index);
        const std::u16string name(number.begin(), number.end());
        platform::com::ComPtr<IStream> image = OpenStoredStream(textures.Get(), name.c_str());
        if (!image) continue;
        const std::string file = StreamToTemporaryFile(image.Get(), "BMP");
        if (file.empty()) continue;
        Texture_* texture = nullptr;
        if (SUCCEEDED(LoadTexture(file.c_str(), nullptr, &texture)) && texture)
            Caches().textures.Add(t.name, texture);
        DeleteFileA(file.c_str());
    }
}

HRESULT CPreviewCtrl::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    loadedFromStorage_ = true;
    if (HRESULT hr = ControlCore::Load(storage); FAILED(hr)) return hr;
    // The stored background picture first: the object's end shows the background picture and
    // would otherwise download it.
    if (!backPictureUrl_.empty()) {
        if (platform::com::ComPtr<IStream> picture = OpenStoredStream(storage, u"BackPicture")) {
            const std::string file = StreamToTemporaryFile(picture.Get(), "BMS");
            if (!file.empty()) {
                {
                    // A compressed picture is loaded from its expansion, which goes with it.
                    const ExpandedFile expanded(file.c_str());
                    pictureMode_ = 1;
                    LoadBackgroundPictureFile(expanded.Path());
                }
                DeleteFileA(file.c_str());
            }
        }
    }
    if (platform::com::ComPtr<IStream> inlineData = OpenStoredStream(storage, u"WQ5")) {
        UnloadAll();
        objectsReady_ = SUCCEEDED(LoadObjectFromStream(inlineData.Get()));
        // Saved again as inline data.
        inlineObjectData_ = objectsReady_;
    } else {
        LoadStoredTextures(storage);
        if (platform::com::ComPtr<IStream> object = OpenStoredStream(storage, u"Object")) {
            const std::string file = StreamToTemporaryFile(object.Get(), "JQO");
            if (!file.empty()) {
                UnloadAll();
                if (!currentObjectCopy_.empty()) DeleteFileA(currentObjectCopy_.c_str());
                currentObjectCopy_.clear();
                objectsReady_ = LoadLocalObjectFile(file, -1, objectUrl_) >= 0;
                if (objectsReady_)
                    currentObjectCopy_ = file;
                else
                    DeleteFileA(file.c_str());
            }
        }
    }
    // The stored object is the ObjectURL's: the first paint does not download it again.
    if (objectsReady_) loadPending_ = false;
    return S_OK;
}

void CPreviewCtrl::ShowUpdateNotice() {
    const std::string notice = std::move(updateNotice_);
    updateNotice_.clear();
    // A host with its own hooks on the control takes care of its users itself.
    if (notice.empty() || sink_) return;
    if (ShowMessageBox(notice, ControlString(kStringVersionCheckCaption), MB_YESNO) == IDYES)
        OpenWebAddress(m_hWnd, UpdateAddress("/newversion/index.htm"));
}

} // namespace player
