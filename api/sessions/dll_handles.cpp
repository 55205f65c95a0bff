/*
 * Forwards the operations of the library handles to tables of plain function pointers. Each of the
 * three tables (codec, database dialogs, material selector) lives in a function-local static, and
 * a handle reads the current table at the moment of the call, so a replaced entry takes effect on
 * handles that already exist. The codec's table starts filled with the linked codec; the other two
 * start empty and are filled by their register or install function. Callbacks registered during
 * static initialisation put the tables back after a test changed them. Encoding to a file joins
 * the codec's table with a write through a temporary file.
 */
#include "api/sessions/dll_handles.h"

#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/p3d_statistics.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"

#include <string>

namespace {

HRESULT DecodeEntry(const char* path, const GUID* const* accepted, IqornVector<Object_*>* objects,
                    IP3DLoader** loader) {
    return P3DDecode(path, accepted, objects, loader);
}

// The encoder's buffers are new[] arrays (FreeP3DBuffer).
void FreeEntry(BYTE* data) {
    // The release function takes a buffer record, so the bare pointer is wrapped in a temporary
    // one.
    P3DBuffer buffer{data, 0};
    FreeP3DBuffer(&buffer, 0);
}

// Builds a fresh table on every call, which lets ResetEntries restore the codec's own functions
// without keeping a second copy.
P3DCodecEntries CodecEntries() {
    return {&P3DEncode, &FreeEntry, &DecodeEntry};
}

P3DCodecEntries& Entries() {
    // Built on first use, so initialisers in other source files can reach the table whatever order
    // they run in.
    static P3DCodecEntries entries = CodecEntries();
    return entries;
}

void ResetEntries() {
    Entries() = CodecEntries();
}

// The value itself is unused: its initialiser exists for the side effect of registering the reset
// before main runs.
[[maybe_unused]] const bool kResetRegistered = [] {
    platform::testing::RegisterReset(&ResetEntries);
    return true;
}();

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    // A slash at position 0 is kept, because cutting there would leave an empty folder name:
    // "models/a.p3d" gives "models", but "/a.p3d" gives "/".
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Repeats until the whole block is taken, since one WriteFile call may accept less than asked: of
// 10 bytes with 6 written, the next round passes the last 4. A size of 0 succeeds without a write.
bool WriteAll(HANDLE file, const BYTE* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        // A successful call that wrote 0 bytes counts as failure; otherwise size would not shrink
        // and the loop would not end.
        if (!WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

// The path must not be null, because FolderOf receives it as a std::string; EncodeToFile checks
// this before it calls.
bool WriteFileReplacing(const char* path, const BYTE* data, DWORD size) {
    char temporary[MAX_PATH];
    // With 0 as its number, GetTempFileNameA picks an unused name and also creates the empty file.
    // From here on each failing exit has to delete it, even when it could not be opened for
    // writing. Using the target's own folder keeps the final move a rename within one volume.
    if (GetTempFileNameA(FolderOf(path).c_str(), "z3q", 0, temporary) == 0) return false;
    HANDLE file =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporary);
        return false;
    }
    const bool written = WriteAll(file, data, size);
    // Closed before the move or the delete, as the handle was opened without sharing and would
    // block both. The close runs even after a failed write, and its own failure also keeps the
    // target from being replaced.
    const bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

namespace {

// The baseline that a reset copies back. Calls do not read it; they go through UIEntries, which a
// test may overwrite.
DBUIEntries& RegisteredUIEntries() {
    static DBUIEntries entries;
    return entries;
}

DBUIEntries& UIEntries() {
    static DBUIEntries entries;
    return entries;
}

[[maybe_unused]] const bool kUIResetRegistered = [] {
    // Copies the baseline at the time of the reset, so entries registered after static
    // initialisation are restored too.
    platform::testing::RegisterReset([] { UIEntries() = RegisteredUIEntries(); });
    return true;
}();

} // namespace

namespace {

// The selector's baseline, paired with SelectorEntries in the same way as the two dialog tables.
MatSelectorEntries& InstalledSelectorEntries() {
    static MatSelectorEntries entries;
    return entries;
}

MatSelectorEntries& SelectorEntries() {
    static MatSelectorEntries entries;
    return entries;
}

[[maybe_unused]] const bool kSelectorResetRegistered = [] {
    platform::testing::RegisterReset([] { SelectorEntries() = InstalledSelectorEntries(); });
    return true;
}();

} // namespace

const MatSelectorEntries& CurrentMatSelectorEntries() {
    return SelectorEntries();
}

// Writes both tables: the baseline makes the entries survive a reset, the current one makes them
// work at once. Installing therefore also displaces a double that is in place.
void InstallMatSelectorEntries(const MatSelectorEntries& entries) {
    InstalledSelectorEntries() = entries;
    SelectorEntries() = entries;
}

// Leaves the baseline alone, so the next reset brings back whatever was installed, or an empty
// table if nothing was.
void persistence::testing::SetMatSelectorEntries(const MatSelectorEntries& entries) {
    SelectorEntries() = entries;
}

HRESULT CqornMatSelectorDLL::GetMaterialPreviewObject(const MaterialRecord* record, Object_** object) {
    // Cleared before the entry is looked up, so the caller reads null even when the answer is
    // E_NOTIMPL.
    if (object) *object = nullptr;
    const auto entry = CurrentMatSelectorEntries().previewObject;
    return entry ? entry(record, object) : E_NOTIMPL;
}

HRESULT CqornMatSelectorDLL::CreatePreviewLabelObjects(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum,
                                                       Object_*** objects, int32_t* count) {
    // Array and count are cleared together, so a caller that loops over count after a failure
    // visits nothing.
    if (objects) *objects = nullptr;
    if (count) *count = 0;
    const auto entry = CurrentMatSelectorEntries().labelObjects;
    return entry ? entry(minimum, maximum, objects, count) : E_NOTIMPL;
}

HRESULT CqornMatSelectorDLL::GetDefaultPageFlags(uint32_t* flags) {
    const auto entry = CurrentMatSelectorEntries().selectorFlags;
    return entry ? entry(flags) : E_NOTIMPL;
}

HRESULT CqornMatSelectorDLL::ShowMaterialDialogDefault(const MaterialRecord* record, MaterialRecord** chosen,
                                                       void* database, Gdiplus::Bitmap* preview,
                                                       std::string& name, Object_* const* objects,
                                                       int32_t count, Material_** slot, void* observer,
                                                       uint32_t flags) {
    // Nulled first because null is also how a cancelled dialog shows. The name is passed by
    // reference and reaches the entry unchanged.
    if (chosen) *chosen = nullptr;
    const auto entry = CurrentMatSelectorEntries().showDialog;
    return entry ? entry(record, chosen, database, preview, name, objects, count, slot, observer, flags)
                 : E_NOTIMPL;
}

HRESULT CqornMatSelectorDLL::SetMaterialDialogCreator(void* creator) {
    const auto entry = CurrentMatSelectorEntries().setDialogCreator;
    return entry ? entry(creator) : E_NOTIMPL;
}

const DBUIEntries& CurrentDBUIEntries() {
    return UIEntries();
}

void persistence::testing::SetDBUIEntries(const DBUIEntries& entries) {
    UIEntries() = entries;
}

void RegisterDBUIEntries(const DBUIEntries& entries) {
    RegisteredUIEntries() = entries;
    UIEntries() = entries;
}

int32_t CqornDBUIDLL::RunDatabaseDialog(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                                        IqornVector<CString>* rootRefs, CQDBDatabase* source) {
    const DBUIEntries& entries = CurrentDBUIEntries();
    // The result 0 for a missing entry is an ordinary int, so a caller cannot tell it from an
    // entry that itself returned 0.
    return entries.database ? entries.database(parent, request, itemRefs, rootRefs, source) : 0;
}

INT_PTR CqornDBUIDLL::RunImageSoundDialog(HWND parent, int32_t itemType, std::string& text,
                                          Gdiplus::Bitmap*& picture) {
    const DBUIEntries& entries = CurrentDBUIEntries();
    return entries.imageSound ? entries.imageSound(parent, itemType, text, picture) : 0;
}

const P3DCodecEntries& CurrentP3DCodecEntries() {
    return Entries();
}

// Replaces the table as a whole: members left null are not filled from the codec. A table with
// only encode set makes Decode answer E_NOTIMPL and FreeBuffer fall back to delete[].
void persistence::testing::SetP3DCodecEntries(const P3DCodecEntries& entries) {
    Entries() = entries;
}

HRESULT CqornP3DDLL::Encode(Object_* const* objects, DWORD count, const P3DParams* params, BYTE** data,
                            DWORD* size, NetworkRootList* networkRoots, const GUID* format,
                            const P3DProgress& progress) {
    const P3DCodecEntries& entries = CurrentP3DCodecEntries();
    // Without an encoder data and size are not touched, which is why EncodeToFile starts from a
    // null buffer.
    if (!entries.encode) return E_NOTIMPL;
    return entries.encode(objects, count, params, data, size, networkRoots, format, progress);
}

HRESULT CqornP3DDLL::FreeBuffer(P3DBuffer* buffer) {
    if (!buffer) return E_POINTER;
    if (buffer->data) {
        const P3DCodecEntries& entries = CurrentP3DCodecEntries();
        // The fallback matches the new[] arrays the encoder hands out, so a buffer can still be
        // released while a test table has no free entry.
        if (entries.free)
            entries.free(buffer->data);
        else
            delete[] buffer->data;
    }
    // Nulling the pointer lets a second call on the same record find nothing to free.
    buffer->data = nullptr;
    return S_OK;
}

bool CqornP3DDLL::EncodeToFile(const char* path, Object_* const* objects, DWORD count,
                               const P3DParams* params, NetworkRootList* networkRoots, const GUID* format,
                               const P3DProgress& progress) {
    if (count == 0 || !objects || !format || !path) return false;
    P3DBuffer buffer{nullptr, 0};
    if (FAILED(Encode(objects, count, params, &buffer.data, &buffer.size, networkRoots, format, progress)))
        return false;
    // An encoder that reports success but delivers no data counts as a failure here, and the
    // target is not touched.
    const bool written = buffer.data && WriteFileReplacing(path, buffer.data, buffer.size);
    // Released after the write whether or not that worked; the outcome was saved in written
    // beforehand.
    FreeBuffer(&buffer);
    return written;
}

HRESULT CqornP3DDLL::Decode(const char* path, const GUID* const* accepted, IqornVector<Object_*>* objects,
                            IP3DLoader** loader) {
    // Cleared ahead of the entry check, so loader is null when no decoder is set. The object list
    // is left as it was in that case.
    if (loader) *loader = nullptr;
    const P3DCodecEntries& entries = CurrentP3DCodecEntries();
    if (!entries.decode) return E_NOTIMPL;
    return entries.decode(path, accepted, objects, loader);
}

// Calls the linked function directly instead of going through the table, as the two statistics
// operations below do, so this handle does not consult a replaced decode entry for them.
HRESULT CqornP3DDLL::LoadObjects(const char* path, IqornVector<Object_*>* objects, DWORD* timeLow,
                                 DWORD* timeHigh, const GUID* const* accepted) {
    return P3DLoadObjects(path, objects, timeLow, timeHigh, accepted);
}

HRESULT CqornP3DDLL::GetStatistics(const char* path, const GUID* const* accepted, P3DStatistics* statistics) {
    return P3DGetStatistics(path, accepted, statistics);
}

HRESULT CqornP3DDLL::FreeStatistics(P3DStatistics* statistics) {
    return P3DFreeStatistics(statistics);
}
