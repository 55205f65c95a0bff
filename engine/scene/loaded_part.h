// Loaded parts: the reference-counted base of models, materials and textures, and the load entry
// that says where a part's bytes came from.
#pragma once

#include "platform/win32/base.h"

#include <map>
#include <memory>

class Loader_;
class LoadedPart_;

// Loader kinds: the same number selects loaders, default file loaders and engine options.
constexpr int32_t kLoaderKindTexture = 0;
constexpr int32_t kLoaderKindMaterial = 1;
constexpr int32_t kLoaderKindModel = 2;
constexpr int32_t kLoaderKindConstruction = 3; // has a default file loader; nothing resolves it
constexpr int32_t kLoaderKindChunkTable = 4;   // object chunk tables of a model reference
constexpr int32_t kLoaderKindCount = 5;

// Load entry flags.
constexpr uint32_t kLoadEntryHidden = 0x1;  // never found by name
constexpr uint32_t kLoadEntryOutside = 0x2; // not held in the loader table; freed with its part

// Names are new[] strings; a null name is "none".
using OwnedName = std::unique_ptr<char[]>;
OwnedName CopyName(const char* name);
// An upper-cased copy (ASCII letters; UTF-8 bytes stay as they are), null for null.
OwnedName CopyUpperName(const char* name);

struct LoadEntry {
    int32_t kind = 0;
    uint32_t flags = 0;
    BYTE* data = nullptr; // null once released
    DWORD size = 0;       // also the entry's weight in the release cache
    Loader_* loader = nullptr;
    OwnedName requestedName;    // upper case
    OwnedName referenceName;    // upper case
    char* loaderName = nullptr; // the loader's own token for the reported name
    DWORD cookie = 0;
    LoadedPart_* part = nullptr;
    BYTE ownsData = 0; // the engine allocated data (new[]) and frees it itself

    // Bookkeeping of the loader table: creation order, and whether the table holds the entry.
    uint64_t sequence = 0;
    bool inTable = false;
};

// The reference-counted extension objects that parts hold (attachments, extensions).
class IQORNUnknown {
public:
    virtual void AddRef() = 0;
    // At zero the object calls Destroy.
    virtual void Release() = 0;
    virtual ~IQORNUnknown() = default;
    virtual void Destroy() { delete this; }
};

class LoadedPart_ {
public:
    LoadedPart_();
    explicit LoadedPart_(LoadEntry* entry);
    LoadedPart_(const LoadedPart_&) = delete;
    LoadedPart_& operator=(const LoadedPart_&) = delete;

    // Textures and models free the data they keep for devices other than the main one.
    virtual void DropDeviceData();
    // Drops every attachment.
    virtual ~LoadedPart_();

    LONG AddRef() { return ++refCount; }
    // At zero a part of a visible entry goes to the release cache (while it is enabled); otherwise
    // its entry is destroyed with it. A part whose count is already 0 is left alone (E_FAIL).
    HRESULT Release();

    // Gives the entry an upper-cased copy of the name (null empties it); a part without entry first
    // gets a hidden, outside one of kind 0.
    void SetReferenceName(const char* name);
    // New[] copies of the requested and the reference name (either output may be null); E_FAIL
    // without an entry.
    HRESULT GetLoadNames(char** requestedName, char** referenceName) const;

    // Takes a reference of the object (when not null) and drops the one of an object it replaces;
    // setting the same object again leaves its count unchanged.
    void SetAttachment(const void* key, IQORNUnknown* object);
    // No reference added; null when nothing is attached under the key.
    IQORNUnknown* GetAttachment(const void* key) const;

    LONG refCount = 1;
    LoadEntry* entry = nullptr;
    std::map<const void*, IQORNUnknown*> attachments;
};

// Whether the engine is tearing down and the part belongs to an entry of the loader table: the
// table then destroys the part itself, and parts that hold it must not release it.
bool LeftToLoaderTable(const LoadedPart_* part);
// Drops a reference that one part holds on another, unless the part is left to the loader table.
void ReleaseHeldPart(LoadedPart_* part);

// Frees an entry that the loader table does not hold: its data (back to its loader when a loader
// delivered it), its names, the entry itself. Its part is not touched.
void FreeOutsideEntry(LoadEntry* entry);
