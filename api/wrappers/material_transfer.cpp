/*
 * Turns materials into byte blobs and back, carries them over the clipboard, and keeps a display
 * text attached to loaded parts. A material becomes a MaterialRecord and then a blob; the way back
 * parses the record, drops names that leave the loaders' folders, and takes the material from a
 * cache or creates it. Copy and paste wrap these two paths and carry the display text beside them
 * as CF_TEXT. Each record, blob or global block belongs to the function that obtained it until it
 * is freed or handed on.
 */
#include "api/wrappers/material_transfer.h"

#include "engine/scene/background.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/records/light_record.h"
#include "platform/com/hglobal.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qornvis {
namespace {

// The id itself, widened to pointer size, is the key; the result addresses nothing and must not be
// dereferenced.
const void* ExtensionKey(uint32_t id) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(id));
}

// Drops a name that would lead the loaders outside their folders.
void ContainName(char*& name) {
    if (!name || !*name || IsContainedTextureName(name)) return;
    delete[] name;
    // Null keeps the later FreeMaterialRecord from freeing the array again, and the record then
    // names no file here.
    name = nullptr;
}

// The clipboard stays open only inside one of these.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        // Closes only after a successful open, so each CloseClipboard has its OpenClipboard.
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

// A movable global block with a copy of the bytes; null when it cannot be made.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
    // SetClipboardData expects memory from GlobalAlloc with GMEM_MOVEABLE, so another kind of heap
    // block would not do.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return nullptr;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// Hands the block to the clipboard; the block is freed when the clipboard does not take it.
bool Place(UINT format, HGLOBAL memory) {
    if (!memory) return false;
    if (SetClipboardData(format, memory)) return true;
    GlobalFree(memory);
    return false;
}

// The text of a CF_TEXT block up to its terminator, its end or limit bytes, whichever comes first.
std::string ReadText(HGLOBAL memory, size_t limit) {
    const SIZE_T size = GlobalSize(memory);
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    if (!bytes) return {};
    // The search is bounded because the block may lack a terminator. A 10-byte block with "Oak", a
    // zero and leftovers gives "Oak"; with a limit of 2 it gives "Oa".
    std::string text(bytes, strnlen(bytes, std::min<size_t>(size, limit)));
    GlobalUnlock(memory);
    return text;
}

} // namespace

// --- Extension objects

HRESULT SetPartExtension(LoadedPart_* part, uint32_t id, IQORNFeedbackPtr* object) {
    return SetPartAttachment(part, ExtensionKey(id), object);
}

HRESULT GetPartExtension(LoadedPart_* part, uint32_t id, IQORNFeedbackPtr** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    IQORNUnknown* attached = nullptr;
    const HRESULT hr = GetPartAttachment(part, ExtensionKey(id), &attached);
    if (FAILED(hr)) return hr;
    *object = dynamic_cast<IQORNFeedbackPtr*>(attached);
    // An attachment that is not an IQORNFeedbackPtr also ends here, with S_OK and a null object,
    // so callers have to test the pointer too.
    return S_OK;
}

IQORNFeedbackPtr* CXFPHelperBase::GetExtension(uint32_t id) const {
    IQORNFeedbackPtr* object = nullptr;
    if (part_) GetPartExtension(part_, id, &object);
    return object;
}

bool CXFPHelperBase::SetExtension(uint32_t id, IQORNFeedbackPtr* object) {
    return part_ && SUCCEEDED(SetPartExtension(part_, id, object));
}

CXFPExtendedInfo* CXFPHelperBase::GetExtendedInfo(bool create) {
    if (!part_) return nullptr;
    if (auto* info = dynamic_cast<CXFPExtendedInfo*>(GetExtension(kExtendedInfoExtension))) return info;
    if (!create) return nullptr;
    auto* info = new (std::nothrow) CXFPExtendedInfo;
    if (!info) return nullptr;
    // Until it is attached the new object has no other owner, so a failed SetExtension deletes it
    // here.
    if (!SetExtension(kExtendedInfoExtension, info)) {
        delete info;
        return nullptr;
    }
    return info;
}

bool CXFPHelperBase::GetDisplayText(std::string& out) {
    // Reading passes false so that a mere query does not attach an info object to the part.
    // Without one, out keeps its old content.
    const CXFPExtendedInfo* info = GetExtendedInfo(false);
    if (!info) return false;
    out = info->displayText;
    return true;
}

std::string CXFPHelperBase::GetDisplayText() {
    std::string text;
    // The result is dropped, so this form gives an empty string both for a missing info and for an
    // empty text; the overload with the bool tells them apart.
    GetDisplayText(text);
    return text;
}

bool CXFPHelperBase::SetDisplayText(const std::string& text) {
    CXFPExtendedInfo* info = GetExtendedInfo(true);
    if (!info) return false;
    info->displayText = text;
    return true;
}

// --- Blobs

void FreeBlob(BYTE** blob, DWORD* size) {
    if (blob) FreeBuffer(blob);
    if (size) *size = 0;
}

bool qvhMaterialWrapper::ToBlob(BYTE** blob, DWORD* size) const {
    if (!blob || !size) return false;
    *blob = nullptr;
    *size = 0;
    MaterialRecord* record = GetRecord();
    if (!record) return false;
    const bool ok = SUCCEEDED(MaterialRecordToBlob(record, blob, size));
    FreeMaterialRecord(&record);
    return ok;
}

MaterialRecord* qvhMaterialWrapper::GetRecord() const {
    MaterialRecord* record = nullptr;
    if (!Get() || FAILED(GetMaterialRecord(Get(), &record))) return nullptr;
    return record;
}

bool qvhMaterialWrapper::EqualsRecord(const MaterialRecord& record) const {
    if (!Get()) return false;
    MaterialRecord own{};
    BYTE equal = 0;
    // If the own record cannot be read, equal stays 0 and the materials count as different.
    if (SUCCEEDED(UpdateMaterialRecord(Get(), &own))) MaterialRecordsEqual(&own, &record, &equal);
    ClearMaterialRecord(&own);
    return equal != 0;
}

HRESULT CreateMaterialFromBlob(IQVMaterialCache* cache, const BYTE* blob, DWORD size, Material_** material) {
    if (!material) return E_INVALIDARG;
    *material = nullptr;
    MaterialRecord* record = nullptr;
    if (FAILED(MaterialRecordFromBlob(blob, size, &record)) || !record) return E_FAIL;
    // Done before the cache lookup, so the cache is searched with the same names that a new
    // material would be created from.
    for (char** name : {&record->colorTextureName, &record->bumpTextureName, &record->reflectionTextureName,
                        &record->attachedModelName})
        ContainName(*name);
    HRESULT hr = S_OK;
    qvhMaterialWrapper found = qvhMaterialWrapper::Empty();
    if (cache && cache->Find(*record, found))
        *material = found.GetAddRefed();
    else
        hr = CreateMaterialFromRecord(record, material);
    FreeMaterialRecord(&record);
    return hr;
}

// --- Clipboard

UINT MaterialClipboardFormat() {
    // Registered on the first call and then kept. Windows gives each program that registers this
    // name the same number, which is what lets them exchange materials; 0 means failure, and the
    // callers test for it.
    static const UINT format = RegisterClipboardFormatA("KELVORA_CF_CF_MATERIAL");
    return format;
}

bool qvhMaterialWrapper::CopyToClipboard() const {
    if (!Get()) return false;
    const UINT format = MaterialClipboardFormat();
    if (!format) return false;
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.IsOpen() || !EmptyClipboard()) return false;
    BYTE* blob = nullptr;
    DWORD size = 0;
    if (!ToBlob(&blob, &size)) return false;
    const bool placed = Place(format, GlobalCopy(blob, size));
    // The global block holds its own copy of the bytes, so the blob is freed whether or not the
    // placing worked.
    FreeBlob(&blob, &size);
    if (!placed) return false;
    const std::string text = CXFPHelperTemplate<qvhMaterialWrapper>(*this).GetDisplayText();
    // The text is an extra, and failing to place it does not change the result. The added 1 takes
    // the terminator along: "Oak" is placed as 4 bytes.
    if (!text.empty()) Place(CF_TEXT, GlobalCopy(text.c_str(), text.size() + 1));
    return true;
}

qvhMaterialWrapper PasteFromClipboard() {
    qvhMaterialWrapper result = qvhMaterialWrapper::Empty();
    const UINT format = MaterialClipboardFormat();
    if (!format || !IsClipboardFormatAvailable(format)) return result;
    OpenedClipboard clipboard(GetActiveWindow());
    if (!clipboard.IsOpen()) return result;
    // The clipboard keeps ownership of this handle: it is locked and unlocked but not freed, and
    // it has to be used before the clipboard is closed.
    HGLOBAL data = GetClipboardData(format);
    const SIZE_T size = data ? GlobalSize(data) : 0;
    // The blob size is a DWORD, so a larger block is refused instead of being cut short by the
    // cast below.
    if (size == 0 || size > 0xFFFFFFFFu) return result;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
    if (!bytes) return result;
    Material_* material = nullptr;
    // The result is not needed, as material stays null on failure. Without a cache each paste
    // creates a new material.
    CreateMaterialFromBlob(nullptr, bytes, static_cast<DWORD>(size), &material);
    GlobalUnlock(data);
    if (!material) return result;
    result.Attach(material, false);
    // A block of one byte has room for the terminator only. A missing text does not spoil the
    // paste; the material is returned without one.
    if (HGLOBAL text = GetClipboardData(CF_TEXT); text && GlobalSize(text) > 1) {
        const std::string display = ReadText(text, kMaxPastedDisplayText);
        if (!display.empty()) CXFPHelperTemplate<qvhMaterialWrapper>(result).SetDisplayText(display);
    }
    return result;
}

// The query does not need the clipboard opened, so it also answers while another program has it
// open.
bool IsMaterialOnClipboard() {
    const UINT format = MaterialClipboardFormat();
    return format && IsClipboardFormatAvailable(format);
}

} // namespace qornvis
