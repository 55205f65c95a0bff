// Handles of the converter's component libraries. Every component is linked into the program, so
// a handle loads no module: it names the library, counts references, answers that the component
// is there, and forwards its operations to the component's flat entries.
//
//   CqornP3DDLL codec(0);
//   if (!codec.IsLoaded()) return false;
//   codec.EncodeToFile(...);
#pragma once

#include "api/sessions/p3d_params.h"
#include "engine/scene/qorn_vector.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "platform/win32/base.h"

#include <functional>
#include <string>

// Writes the bytes to a new temporary file in the target's folder and moves it over the target
// only when every byte was written; on failure the temporary file goes and the target stays.
bool WriteFileReplacing(const char* path, const BYTE* data, DWORD size);

class IP3DLoader;
class Object_;
struct P3DStatistics;

class CDllHandleOrLib {
public:
    // The name and the flag only identify the library.
    CDllHandleOrLib(const char* libraryName, int flag) : libraryName_(libraryName) {}
    virtual ~CDllHandleOrLib() = default;
    CDllHandleOrLib(const CDllHandleOrLib&) = delete;
    CDllHandleOrLib& operator=(const CDllHandleOrLib&) = delete;

    virtual void AddRef() { ++refCount_; }
    // From 1 to 0 the handle deletes itself (DeleteThis); only heap handles are counted.
    virtual void Release() {
        if (--refCount_ == 0) DeleteThis();
    }
    virtual void DeleteThis() { delete this; }
    // The component is linked in.
    virtual bool IsLoaded() { return true; }

    int32_t RefCount() const { return refCount_; }
    const char* LibraryName() const { return libraryName_; }

private:
    int32_t refCount_ = 0;
    const char* libraryName_; // no module is ever loaded, so there is no module handle
};

constexpr char kP3DLibraryName[] = "qornP3D.dll";
constexpr char kDBUILibraryName[] = "qornDBUI.dll";
constexpr char kMatSelectorLibraryName[] = "qornMatSelector.dll";
constexpr char k3DViewerLibraryName[] = "qorn3DViewer.dll";

// The list that receives network roots of texture paths.
using NetworkRootList = IqornVector<std::string>;

class CqornP3DDLL : public CDllHandleOrLib {
public:
    explicit CqornP3DDLL(int flag = 0) : CDllHandleOrLib(kP3DLibraryName, flag) {}

    // Encodes the objects into an object file image (the codec's entry's HRESULT).
    HRESULT Encode(Object_* const* objects, DWORD count, const P3DParams* params, BYTE** data, DWORD* size,
                   NetworkRootList* networkRoots, const GUID* format, const P3DProgress& progress);
    // Frees and nulls the buffer's data; E_POINTER for a null buffer.
    HRESULT FreeBuffer(P3DBuffer* buffer);
    // Encodes and writes the file. The bytes go to a temporary file beside the target, which
    // replaces the target only once it is complete: a failed conversion never leaves a cut file
    // that a later run would take for a converted one. False for no objects, a null array, format
    // or path, an encoder failure, or a file that cannot be written.
    bool EncodeToFile(const char* path, Object_* const* objects, DWORD count, const P3DParams* params,
                      NetworkRootList* networkRoots, const GUID* format, const P3DProgress& progress);
    // Decodes an object file of one of the accepted formats (a null-terminated list) into engine
    // objects, each with one reference for the list's owner; loader, when given, receives the
    // decoder's loader object or null.
    HRESULT Decode(const char* path, const GUID* const* accepted, IqornVector<Object_*>* objects,
                   IP3DLoader** loader);
    // The objects of an object file (the list is cleared first; one reference each) and the
    // file's time stamp (either half may be null).
    HRESULT LoadObjects(const char* path, IqornVector<Object_*>* objects, DWORD* timeLow, DWORD* timeHigh,
                        const GUID* const* accepted);
    // The statistics scan of an object file (the record is zeroed first), and its release.
    HRESULT GetStatistics(const char* path, const GUID* const* accepted, P3DStatistics* statistics);
    HRESULT FreeStatistics(P3DStatistics* statistics);
};

namespace Gdiplus {
class Bitmap;
}

class CQDBDatabase;
class CString;

// The database user interface's entries: its library, linked into the program, registers them
// once (RegisterDBUIEntries); tests may put doubles in their place for one test.
// The name-and-picture dialog: parent, item type, the text and the picture in and out (it takes
// the picture given and hands back the one it holds at the end); the dialog's result.
using DBUIImageSoundEntry = INT_PTR (*)(HWND parent, int32_t itemType, std::string& text,
                                        Gdiplus::Bitmap*& picture);
// The database dialogs by request number: parent, request, the item references (or other texts
// the request names), the root reference of each item (or null), the source database (or null);
// the request's result code. The caller keeps the vectors and the database.
using DBUIDatabaseEntry = int32_t (*)(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                                      IqornVector<CString>* rootRefs, CQDBDatabase* source);
struct DBUIEntries {
    DBUIImageSoundEntry imageSound = nullptr;
    DBUIDatabaseEntry database = nullptr;
};
const DBUIEntries& CurrentDBUIEntries();
// The entries of the library linked into the program; they stay across tests.
void RegisterDBUIEntries(const DBUIEntries& entries);

class CqornDBUIDLL : public CDllHandleOrLib {
public:
    explicit CqornDBUIDLL(int flag = 0) : CDllHandleOrLib(kDBUILibraryName, flag) {}
    // 0 without a dialog (no entry registered); the picture stays the caller's then.
    INT_PTR RunImageSoundDialog(HWND parent, int32_t itemType, std::string& text, Gdiplus::Bitmap*& picture);
    // 0 without an entry.
    int32_t RunDatabaseDialog(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                              IqornVector<CString>* rootRefs, CQDBDatabase* source);
};

class Material_;
struct D3DXVECTOR3;
struct MaterialRecord;

// The material selector's flat entries: its library registers them, tests register doubles. Each
// answers an HRESULT.
// The standard preview object of a record (one reference for the caller).
using MatSelectorPreviewEntry = HRESULT (*)(const MaterialRecord* record, Object_** object);
// A new[] array of the label objects around a box (one reference each) and its count.
using MatSelectorLabelsEntry = HRESULT (*)(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum,
                                           Object_*** objects, int32_t* count);
using MatSelectorFlagsEntry = HRESULT (*)(uint32_t* flags);
// The modal selector: on OK a new record (FreeMaterialRecord) in *chosen, the chosen material drawn
// into the 64 x 64 preview, the name possibly changed; on cancel *chosen stays null.
using MatSelectorDialogEntry = HRESULT (*)(const MaterialRecord* record, MaterialRecord** chosen,
                                           void* database, Gdiplus::Bitmap* preview, std::string& name,
                                           Object_* const* objects, int32_t count, Material_** slot,
                                           void* observer, uint32_t flags);
using MatSelectorCreatorEntry = HRESULT (*)(void* creator);
struct MatSelectorEntries {
    MatSelectorPreviewEntry previewObject = nullptr;
    MatSelectorLabelsEntry labelObjects = nullptr;
    MatSelectorFlagsEntry selectorFlags = nullptr;
    MatSelectorDialogEntry showDialog = nullptr;
    MatSelectorCreatorEntry setDialogCreator = nullptr;
};
const MatSelectorEntries& CurrentMatSelectorEntries();
// The selector library's own entries, installed by a program that links it in; a test's
// SetMatSelectorEntries replaces them for that test only.
void InstallMatSelectorEntries(const MatSelectorEntries& entries);

// Without a registered entry each operation answers E_NOTIMPL and leaves its outputs empty.
class CqornMatSelectorDLL : public CDllHandleOrLib {
public:
    explicit CqornMatSelectorDLL(int flag = 0) : CDllHandleOrLib(kMatSelectorLibraryName, flag) {}
    HRESULT GetMaterialPreviewObject(const MaterialRecord* record, Object_** object);
    HRESULT CreatePreviewLabelObjects(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum,
                                      Object_*** objects, int32_t* count);
    HRESULT GetDefaultPageFlags(uint32_t* flags);
    HRESULT ShowMaterialDialogDefault(const MaterialRecord* record, MaterialRecord** chosen, void* database,
                                      Gdiplus::Bitmap* preview, std::string& name, Object_* const* objects,
                                      int32_t count, Material_** slot, void* observer, uint32_t flags);
    HRESULT SetMaterialDialogCreator(void* creator);
};

// --- The codec's entries, as the handle reaches them.
using P3DEncodeEntry = HRESULT (*)(Object_* const* objects, DWORD count, const P3DParams* params, BYTE** data,
                                   DWORD* size, NetworkRootList* networkRoots, const GUID* format,
                                   const P3DProgress& progress);
using P3DFreeEntry = void (*)(BYTE* data); // a buffer the encoder made
using P3DDecodeEntry = HRESULT (*)(const char* path, const GUID* const* accepted,
                                   IqornVector<Object_*>* objects, IP3DLoader** loader);
struct P3DCodecEntries {
    P3DEncodeEntry encode = nullptr;
    P3DFreeEntry free = nullptr;
    P3DDecodeEntry decode = nullptr;
};
// The entries in use: the codec's own, unless a test replaced them. An entry left null answers
// E_NOTIMPL.
const P3DCodecEntries& CurrentP3DCodecEntries();

namespace persistence::testing {
// Replaces the codec's entries for one test; the codec's own come back before every test.
void SetP3DCodecEntries(const P3DCodecEntries& entries);
// Replaces the database user interface's entries for one test; the registered ones (none unless
// the library was linked in and registered) come back before the next.
void SetDBUIEntries(const DBUIEntries& entries);
// Registers the material selector's entries (a double until the selector's library comes) for
// one test; none are left before the next.
void SetMatSelectorEntries(const MatSelectorEntries& entries);
} // namespace persistence::testing
