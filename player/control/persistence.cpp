// The control's persistence: its own stream, the document storage it embeds its object, textures
// and background picture in, the filtered property-bag saving, the persist test and the control
// state record.
#include "engine/scene/texture.h"
#include "platform/com/com_ptr.h"
#include "platform/com/propbag.h"
#include "platform/com/storage.h"
#include "platform/win32/files.h"
#include "platform/win32/locale.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/control_stream.h"

#include <cmath>
#include <cstring>
#include <string>

namespace player {
namespace {

using platform::atl::PropertyEntry;
using platform::com::ComPtr;

constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// A local file copied into the storage is never longer than this.
constexpr ULONGLONG kEmbeddedFileCap = 1ull << 30;

// Values that passed through a unit conversion may not come back bit for bit, so a difference up
// to 0.0001 counts as equal.
bool Differs(float value, float reference) {
    return std::fabs(value - reference) > 1e-4f;
}

std::string WithoutFileScheme(const std::string& address) {
    if (address.size() >= 7) {
        std::string scheme = address.substr(0, 7);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme == "file://") return address.substr(7);
    }
    return address;
}

// The storage's elements the control writes; each is written under its new name ("~" before
// it) and renamed over the old one once the whole save is complete.
struct Element {
    const char16_t* name;
    const char16_t* newName;
};
constexpr Element kContents{u"Contents", u"~Contents"};
// SaveDocumentFiles picks these by position (0 inline object, 1 object file, 2 picture, 3
// textures), so the order must be kept in step with it.
constexpr Element kFiles[] = {{u"WQ5", u"~WQ5"},
                              {u"Object", u"~Object"},
                              {u"BackPicture", u"~BackPicture"},
                              {u"Textures", u"~Textures"}};

HRESULT CreateNewStream(IStorage* storage, const char16_t* name, ComPtr<IStream>& stream) {
    return storage->CreateStream(name, kCreateMode, 0, 0, stream.ReleaseAndGetAddressOf());
}

// The bytes of a local file into the stream, in full.
HRESULT CopyFileInto(const std::string& file, IStream* stream) {
    HANDLE handle =
        CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return STG_E_FILENOTFOUND;
    HRESULT hr = S_OK;
    ULONGLONG total = 0;
    std::vector<BYTE> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            hr = STG_E_READFAULT;
            break;
        }
        if (got == 0) break;
        total += got;
        // Tested before the write, so the chunk that crosses the limit never reaches the stream; a
        // file of exactly 1 GiB still passes.
        if (total > kEmbeddedFileCap) {
            hr = STG_E_MEDIUMFULL;
            break;
        }
        hr = WriteAll(stream, {buffer.data(), got});
        if (FAILED(hr)) break;
    }
    CloseHandle(handle);
    return hr;
}

} // namespace

// Decides what the control stream and the property bag contain: true means the property is
// written. An id without a case counts as non-default, so a newly persisted property is written
// each time until it gets a case here.
bool CPreviewCtrl::IsPropertyNonDefault(DISPID dispid) {
    // In walkthrough mode the view angles, zoom, pan and spin are left out, while cases 41 and 46
    // to 51 are written only then.
    const bool viewProperty = !walkthrough_;
    float value = 0;
    switch (dispid) {
    case 2:
    case 5:
    case 10:
        return false;
    case 3:
        return true;
    case 6:
        return buttonVR_;
    case 9:
        return !objectUrl_.empty();
    case 11: {
        VARIANT_BOOL playing = VARIANT_FALSE;
        get_AnimPlaying(&playing);
        return playing != VARIANT_FALSE;
    }
    case 13:
        get_Phi(&value);
        // The getter's degrees are compared in radians: 225 degrees is 3.926991, and the 0.5235988
        // below is 30 degrees.
        return viewProperty && Differs(Radians(value), 3.926991f);
    case 14:
        get_Psi(&value);
        return viewProperty && Differs(Radians(value), 0.5235988f);
    case 15:
        return !loadObjectMenu_;
    case 16:
        return !popupMenu_;
    case 17:
        return !hideControls_;
    case 18:
        return hideScrollBars_;
    case 19:
        return !backPictureUrl_.empty();
    case 20:
        get_Zoom(&value);
        return viewProperty && Differs(value, 1.0f);
    case 21:
        get_PanX(&value);
        return viewProperty && Differs(value, 0.0f);
    case 22:
        get_PanY(&value);
        return viewProperty && Differs(value, 0.0f);
    case 23:
        return saveFilesWithDocument_ != saveFilesDefault_;
    case 24:
        return language_.empty() || language_ != defaultLanguage_;
    case 25:
        return tooltipTimeout_ != 750;
    case 26:
        return !localSave_;
    case 27:
        return !antialiasing_;
    case 28:
        return flatTexturePath_;
    case 29:
        return !animateOnClick_;
    case 31:
        return keepSpinning_;
    case 32:
        return viewProperty && Differs(spinPhi_, 0.0f);
    case 33:
        return viewProperty && Differs(spinPsi_, 0.0f);
    case 34:
        return enabledMenus_ != -1;
    case 35:
        return backPicMode_ != 0;
    case 36:
        return delayBeforeLoad_ != 0;
    case 37:
        return delayAfterPreview_ != 0;
    case 38:
        // Byte-wise against the string in the current resource language; a cleared name is written.
        return menuNameForPreview_.empty() || menuNameForPreview_ != ControlString(kStringMenuForPreview);
    case 39:
        return menuNameFor3D_.empty() || menuNameFor3D_ != ControlString(kStringMenuFor3D);
    case 41:
        return walkthrough_;
    case 42:
        return !incrementalDisplay_;
    case 43:
        return previewMode_ != 3;
    case 44:
        return backPicOffsetX_ != 0;
    case 45:
        return backPicOffsetY_ != 0;
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
        return walkthrough_;
    case 53:
        return lightsMask_ != 31;
    case 54:
        return !inhibitLocalTextures_;
    case 214:
        return Globals().multiSampleRequest != 0;
    case -501:
        return backColor_ != 0xC0C0C0;
    case -502:
        return !transparent_; // opaque is 1
    case -504:
        return border_;
    case -514:
        return !enabled_;
    case -520:
        return flat_;
    default:
        return true;
    }
}

// ReadControlStream drives the load through the three callbacks set here. Object data has to
// arrive before the ObjectURL property for the text-only path below to apply.
HRESULT CPreviewCtrl::Load(LPSTREAM stream) {
    if (!stream) return E_POINTER;
    ControlStreamReader reader;
    reader.map = kPersistedProperties;
    reader.objectData = [this](std::vector<BYTE>& data) {
        // Set before the load and kept even when that fails; the failure shows only in
        // objectsReady_, and S_OK is returned either way.
        inlineObjectData_ = true;
        UnloadAll();
        objectsReady_ = SUCCEEDED(LoadInlineObject(std::move(data)));
        return S_OK;
    };
    reader.extent = [this](SIZEL extent) { SetExtent(DVASPECT_CONTENT, &extent); };
    reader.property = [this](const PropertyEntry& entry, const VARIANT& value) -> HRESULT {
        // The inline object is the ObjectURL's: its text must not start a reload.
        if (entry.dispid == 9 && inlineObjectData_ && objectsReady_) {
            SetObjectURLText(platform::win32::Utf16ToCodePage(
                CP_THREAD_ACP, std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal))));
            return S_OK;
        }
        VARIANT argument = value;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&argument, &named, 1, 1};
        return ControlDispatch()->Invoke(entry.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                         &params, nullptr, nullptr, nullptr);
    };
    const HRESULT hr = ReadControlStream(stream, reader);
    if (FAILED(hr)) return hr;
    // Comes after the property puts, so changes they record don't leave a freshly loaded control
    // dirty.
    SetDirty(false);
    FireViewChange();
    return S_OK;
}

// Lays out the class id (16 bytes), stream kind (4), object length (4), object bytes and then the
// extents and properties: a 1000-byte object starts at offset 24 and the tail at 1024. Without
// kept object bytes the result is S_OK with null data and size 0, so callers must test the
// pointer. The block comes from CoTaskMemAlloc and the caller frees it.
HRESULT CPreviewCtrl::GetControlState(BYTE** data, ULONG* size) {
    if (!data || !size) return E_POINTER;
    *data = nullptr;
    *size = 0;
    std::vector<BYTE> object;
    if (!KeptObjectBytes(object)) return S_OK;
    std::vector<BYTE> record(sizeof(CLSID) + 8);
    std::memcpy(record.data(), &CLSID_WQ5Player, sizeof(CLSID));
    const uint32_t head[2] = {kControlStreamWithObject, static_cast<uint32_t>(object.size())};
    std::memcpy(record.data() + sizeof(CLSID), head, 8);
    record.insert(record.end(), object.begin(), object.end());
    SIZEL extent{};
    GetExtent(DVASPECT_CONTENT, &extent);
    const HRESULT hr = AppendControlStreamTail(
        record, extent, kPersistedProperties, [this](DISPID d) { return IsPropertyNonDefault(d); },
        [this](const PropertyEntry& e, VARIANT* v) { return ReadProperty(e, v); });
    if (FAILED(hr)) return hr;
    *data = static_cast<BYTE*>(CoTaskMemAlloc(record.size()));
    if (!*data) return E_OUTOFMEMORY;
    std::memcpy(*data, record.data(), record.size());
    *size = static_cast<ULONG>(record.size());
    return S_OK;
}

HRESULT CPreviewCtrl::ReadProperty(const PropertyEntry& entry, VARIANT* value) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return ControlDispatch()->Invoke(entry.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                     value, nullptr, nullptr);
}

// Common source of Save and GetSizeMax, which keeps the announced size equal to the written one.
HRESULT CPreviewCtrl::ControlStreamBytes(std::vector<BYTE>& bytes) {
    bytes.clear();
    if (inlineObjectData_) {
        BYTE* state = nullptr;
        ULONG size = 0;
        if (HRESULT hr = GetControlState(&state, &size); FAILED(hr)) return hr;
        // S_OK with no data means there were no kept object bytes; failing here avoids writing a
        // stream that lacks its object.
        if (!state) return E_FAIL;
        // The stream carries no class id: a state of 1024 bytes contributes 1008.
        bytes.assign(state + sizeof(CLSID), state + size);
        CoTaskMemFree(state);
    } else {
        const uint32_t version = kControlStreamProperties;
        bytes.resize(4);
        std::memcpy(bytes.data(), &version, 4);
    }
    // With inline data the extents, records and end record follow a second time; readers stop at
    // the first end record.
    SIZEL extent{};
    GetExtent(DVASPECT_CONTENT, &extent);
    return AppendControlStreamTail(
        bytes, extent, kPersistedProperties, [this](DISPID d) { return IsPropertyNonDefault(d); },
        [this](const PropertyEntry& e, VARIANT* v) { return ReadProperty(e, v); });
}

HRESULT CPreviewCtrl::Save(LPSTREAM stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    std::vector<BYTE> bytes;
    // All bytes are ready before the first write, so a failure while assembling them leaves the
    // stream as it was.
    HRESULT hr = ControlStreamBytes(bytes);
    if (FAILED(hr)) return hr;
    if (hr = WriteAll(stream, bytes); FAILED(hr)) return hr;
    ULARGE_INTEGER end{};
    // A zero move from the current position returns that position, and SetSize cuts there: 500
    // bytes saved from the start of an 800-byte stream drop the old last 300.
    if (hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end); FAILED(hr)) return hr;
    if (hr = stream->SetSize(end); FAILED(hr)) return hr;
    if (clearDirty) SetDirty(false);
    return S_OK;
}

HRESULT CPreviewCtrl::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    // Exactly what Save writes now, inline object included.
    std::vector<BYTE> bytes;
    if (HRESULT hr = ControlStreamBytes(bytes); FAILED(hr)) return hr;
    size->QuadPart = bytes.size();
    return S_OK;
}

// Writes only under the "~" names; the storage Save renames them, or drops them when this fails.
// Inline data makes a single WQ5 stream and ends there. Otherwise object, picture and textures are
// each optional, and having none isn't an error.
HRESULT CPreviewCtrl::SaveDocumentFiles(IStorage* storage) {
    if (inlineObjectData_) {
        ComPtr<IStream> stream;
        if (HRESULT hr = CreateNewStream(storage, kFiles[0].newName, stream); FAILED(hr)) return hr;
        return SaveObjectToStream(stream.Get());
    }
    // A page must not get a local file into a document it may not read itself.
    const std::string objectFile =
        !currentObjectCopy_.empty() ? currentObjectCopy_ : WithoutFileScheme(objectUrl_);
    const bool ownCopy = !currentObjectCopy_.empty();
    // The control's own copy skips the access test, while an address from objectUrl_ must pass it.
    // A refusal leaves the object out and the save goes on; a copy that fails after that ends the
    // save.
    if (!objectFile.empty() && (ownCopy || SUCCEEDED(ScriptFileAccess(objectFile, FileAccess::Read)))) {
        ComPtr<IStream> stream;
        if (HRESULT hr = CreateNewStream(storage, kFiles[1].newName, stream); FAILED(hr)) return hr;
        if (HRESULT hr = CopyFileInto(objectFile, stream.Get()); FAILED(hr)) return hr;
    }
    const std::string pictureFile = WithoutFileScheme(backPictureUrl_);
    if (!pictureFile.empty() && SUCCEEDED(ScriptFileAccess(pictureFile, FileAccess::Read))) {
        ComPtr<IStream> stream;
        if (HRESULT hr = CreateNewStream(storage, kFiles[2].newName, stream); FAILED(hr)) return hr;
        if (HRESULT hr = CopyFileInto(pictureFile, stream.Get()); FAILED(hr)) return hr;
    }
    // The textures of the first entry's object, by texture index.
    int32_t first = 0;
    while (first < objects_.Count() && !objects_.Find(first))
        ++first;
    const ObjectEntry* entry = objects_.Find(first);
    const EntryExtras* extras = nullptr;
    for (const auto& [id, e] : entryExtras_)
        if (id == first) extras = &e;
    if (!entry || !entry->object || !extras) return S_OK;
    std::vector<std::pair<uint32_t, Texture_*>> present;
    // Empty slots are skipped but indices kept: textures at 0 and 2 give index records and streams
    // numbered 0 and 2.
    for (size_t i = 0; i < extras->textures.size(); ++i)
        if (extras->textures[i]) present.emplace_back(static_cast<uint32_t>(i), extras->textures[i]);
    if (present.empty()) return S_OK;
    ComPtr<IStorage> textures;
    if (HRESULT hr = storage->CreateStorage(kFiles[3].newName, kCreateMode, 0, 0, textures.GetAddressOf());
        FAILED(hr))
        return hr;
    std::vector<BYTE> index;
    for (const auto& [i, texture] : present) {
        const std::string* name = Caches().textures.KeyOf(texture);
        if (!name) return E_FAIL;
        BYTE record[kStoredTextureRecordSize] = {};
        std::memcpy(record, &i, 4);
        // Four bytes of index, then the name, cut so that at least one of the zero bytes set above
        // still ends it.
        std::memcpy(record + 4, name->data(), std::min(name->size(), kStoredTextureRecordSize - 5));
        index.insert(index.end(), record, record + sizeof record);
    }
    ComPtr<IStream> indexStream;
    if (HRESULT hr = CreateNewStream(textures.Get(), u"Index", indexStream); FAILED(hr)) return hr;
    if (HRESULT hr = WriteAll(indexStream.Get(), index); FAILED(hr)) return hr;
    for (const auto& [i, texture] : present) {
        const std::string file = NewTemporaryFile("BMP");
        if (file.empty()) return E_FAIL;
        // The image takes a detour through a temporary file because SaveTextureImage is given a
        // file name, while the storage is written through a stream.
        HRESULT hr = SaveTextureImage(texture, file.c_str(), "image/bmp");
        ComPtr<IStream> image;
        const std::string number = std::to_string(i);
        const std::u16string name(number.begin(), number.end());
        if (SUCCEEDED(hr)) hr = CreateNewStream(textures.Get(), name.c_str(), image);
        if (SUCCEEDED(hr)) hr = CopyFileInto(file, image.Get());
        // Comes before the result is tested, so the temporary file is deleted after a failure too.
        DeleteFileA(file.c_str());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Works in two phases: everything is written under "~" names while the old elements stay, then old
// elements are destroyed and the new ones renamed. A failure in the first phase drops the new
// elements and leaves the old ones in place.
HRESULT CPreviewCtrl::Save(IStorage* storage, BOOL sameAsLoad) {
    if (!storage) return E_POINTER;
    // Leftovers of a save that did not finish are not part of the document.
    storage->DestroyElement(kContents.newName);
    for (const Element& e : kFiles)
        storage->DestroyElement(e.newName);
    auto dropNew = [&] {
        storage->DestroyElement(kContents.newName);
        for (const Element& e : kFiles)
            storage->DestroyElement(e.newName);
    };
    HRESULT hr = S_OK;
    {
        // The inner scope releases the stream before the rename, since an open element can't be
        // renamed.
        ComPtr<IStream> contents;
        hr = CreateNewStream(storage, kContents.newName, contents);
        // sameAsLoad stands in for clearDirty: saving into another storage doesn't clear the dirty
        // flag.
        if (SUCCEEDED(hr)) hr = Save(contents.Get(), sameAsLoad);
    }
    if (SUCCEEDED(hr) && saveFilesWithDocument_) hr = SaveDocumentFiles(storage);
    if (FAILED(hr)) {
        dropNew();
        return hr;
    }
    // Complete: the new elements take the old ones' places.
    storage->DestroyElement(kContents.name);
    hr = storage->RenameElement(kContents.newName, kContents.name);
    // With the option off, files embedded by an earlier save stay as they are.
    if (saveFilesWithDocument_)
        for (const Element& e : kFiles) {
            // Destroyed even if no new element was written, so a document whose picture was
            // removed doesn't keep the old one.
            storage->DestroyElement(e.name);
            if (SUCCEEDED(hr)) {
                const HRESULT renamed = storage->RenameElement(e.newName, e.name);
                // Not found merely means SaveDocumentFiles had nothing to write for that element.
                if (FAILED(renamed) && renamed != STG_E_FILENOTFOUND) hr = renamed;
            }
        }
    return hr;
}

// Stops at the first property that fails, before the dirty flag is cleared; properties at their
// default are left out whatever the third argument says.
HRESULT CPreviewCtrl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag) return E_POINTER;
    for (const PropertyEntry& entry : kPersistedProperties) {
        if (!IsPropertyNonDefault(entry.dispid)) continue;
        VARIANT value;
        VariantInit(&value);
        if (FAILED(ReadProperty(entry, &value))) {
            VariantClear(&value);
            return E_FAIL;
        }
        const HRESULT hr = bag->Write(entry.name, &value);
        // The variant may own a string, so it is cleared before the write's result is tested.
        VariantClear(&value);
        if (FAILED(hr)) return hr;
    }
    if (clearDirty) SetDirty(false);
    return S_OK;
}

} // namespace player
