// Textures: the class, its per-device data, and making, loading, caching and releasing textures.
#include "engine/scene/texture.h"

#include "engine/render/all_globals.h"
#include "engine/scene/model_loss.h"
#include "platform/base/entry_guard.h"
#include "platform/base/little_endian.h"
#include "platform/com/com_ptr.h"

#include <algorithm>
#include <cstring>
#include <string>

using platform::com::ComPtr;

namespace {

const TextureOptions& OptionsOr(const TextureOptions* options) {
    return options ? *options : kDefaultTextureOptions;
}

// Detaches an entry that could not be decoded and destroys it, so that a later load asks the
// loaders again.
void DropUndecodedEntry(AllGlobals_& engine, LoadEntry* entry) {
    // Null when the load failed before an entry was found or made; there is then nothing to drop.
    if (!entry) return;
    // The link to the part is cut first, so the entry names no part by the time it is destroyed.
    engine.loaders.AttachPart(entry, nullptr);
    engine.loaders.DestroyEntry(entry);
}

// After a failed load: the texture made (with its entry), or else the entry made for it, goes.
void DiscardTexture(AllGlobals_& engine, Texture_** out, LoadEntry* entry) {
    // A texture that was made is attached to its entry by its constructor, so releasing it is
    // enough here. The entry is dropped directly when no texture came about.
    if (*out) {
        (*out)->Release();
        *out = nullptr;
    } else {
        DropUndecodedEntry(engine, entry);
    }
}

// Loads the alternatives the loaders name for the entry's reference name, each through `load`
// (is-alternative set), and appends the ones that load with their categories. Failures are skipped.
template <class Load> void LoadAlternatives(AllGlobals_& engine, Texture_& texture, Load load) {
    // The lookup goes by the entry's reference name, so a texture without an entry, or an entry
    // without that name, gets no alternatives.
    if (!texture.entry || !texture.entry->referenceName) return;
    qornVector<LoaderAlternativeStruct_TYP> alternatives;
    // A failed lookup just leaves the list empty; the main texture still counts as loaded.
    if (engine.loaders.GetAlternatives(kLoaderKindTexture, texture.entry->referenceName.get(),
                                       &alternatives) != 0)
        return;
    // The callers' `load` passes TRUE for is-alternative, so an alternative does not look for
    // alternatives of its own and the recursion ends one level down.
    for (const LoaderAlternativeStruct_TYP& alternative : alternatives.items()) {
        Texture_* loaded = nullptr;
        // The reference that `load` hands out moves into the list and is dropped in the destructor
        // of the main texture.
        if (SUCCEEDED(load(alternative.name.c_str(), &loaded)) && loaded)
            texture.alternatives.emplace_back(loaded, alternative.category);
    }
}

// The slot alone is not enough: its loader must also still be registered with the loader table.
// Null covers both cases, and callers test just that.
DefaultLoaderSlot* RegisteredTextureLoader(AllGlobals_& engine) {
    DefaultLoaderSlot* slot = engine.DefaultLoader(kLoaderKindTexture);
    return slot && engine.loaders.IsRegistered(slot->loader) ? slot : nullptr;
}

// A model's texture that no loader delivers, with where the file loader looked for it.
void NoteMissingTexture(AllGlobals_& engine, const char* name) {
    if (!*name) return; // a material without a texture file, as some exporters write it
    std::string note = std::string("texture \"") + name + "\" not found";
    const DefaultLoaderSlot* slot = RegisteredTextureLoader(engine);
    if (!slot) {
        NoteModelLoss(note + " (no texture loader)");
        return;
    }
    // The slot's current folder decides only whether a folder is named at all; the text shown
    // comes from ModelLossFolder().
    const std::string folder = slot->record.currentFolder.empty() ? std::string() : ModelLossFolder();
    const std::string& paths = slot->record.searchPaths;
    if (!folder.empty()) note += " in \"" + folder + "\"";
    // With folder "models" and paths "a;b" the note ends: not found in "models" nor in "a;b". With
    // the paths alone it ends: not found in "a;b".
    if (!paths.empty()) note += std::string(folder.empty() ? " in" : " nor in") + " \"" + paths + "\"";
    if (folder.empty() && paths.empty()) note += " (no texture folder)";
    NoteModelLoss(note);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texture_

Texture_::Texture_(LoadEntry* loadEntry, IDirect3DTexture9* texture, const D3DXIMAGE_INFO* info,
                   float horizontal, float vertical, BYTE flipped)
    : LoadedPart_(loadEntry), rowsFlipped(flipped), horizontalResolution(horizontal),
      verticalResolution(vertical) {
    // May be null, in which case the part gets device data for a null device and is neither
    // attached nor announced.
    AllGlobals_* engine = CurrentEngine();
    // The texture is the part's from here: should the part not come about, the texture goes and
    // the entry no longer names the part.
    const platform::UndoOnThrow undo([&] {
        // Once defaultData exists its destructor releases the texture, so releasing it here as
        // well would drop the reference twice.
        if (!defaultData && texture) texture->Release();
        // The entry is touched only if it already points at this object, which leaves alone an
        // entry the constructor had not reached yet.
        if (engine && loadEntry && loadEntry->part == this) engine->loaders.AttachPart(loadEntry, nullptr);
    });
    if (info) sourceInfo = std::make_unique<D3DXIMAGE_INFO>(*info);
    // The device data is built before the entry is attached and the notification sent, so whoever
    // is notified finds a part that already has its texture.
    defaultData =
        std::make_unique<DeviceSpecificTextureData_>(engine ? engine->MainDevice() : nullptr, texture, this);
    if (loadEntry && engine) {
        engine->loaders.AttachPart(loadEntry, this);
        engine->NotifyPartLoaded(*loadEntry, this);
    }
}

Texture_::~Texture_() {
    // This link carries no reference, so nothing is released. Clearing the other end keeps the
    // bump texture from later releasing a source that is gone.
    if (bumpTexture) bumpTexture->bumpSource = nullptr;
    if (bumpSource) {
        // Only a base release gets here with the link still set: the reference goes as well.
        Texture_* source = bumpSource;
        // Both ends of the link are cleared before the release: it may destroy the source, whose
        // own destructor would otherwise write into this object through bumpTexture.
        source->bumpTexture = nullptr;
        bumpSource = nullptr;
        ReleaseHeldTexture(source);
    }
    // Each alternative holds one reference, dropped through ReleaseHeldTexture because the loader
    // table may be the one to destroy it during teardown.
    for (auto& [alternative, category] : alternatives)
        ReleaseHeldTexture(alternative);
    alternatives.clear();
    ReleaseAllDeviceData();
}

HRESULT Texture_::Release() {
    // The last reference to a derived bump texture skips the base's release, and with it the
    // release cache, so that the source is not held by a texture nobody uses. With more references
    // left, or no source, the base counts down as usual.
    if (refCount == 1 && bumpSource) {
        Texture_* source = bumpSource;
        // Unlinked on both sides before the release, as in the destructor, which then finds
        // bumpSource null and does not release the source a second time.
        source->bumpTexture = nullptr;
        bumpSource = nullptr;
        ReleaseHeldTexture(source);
        refCount = 0;
        delete this;
        return S_OK;
    }
    return LoadedPart_::Release();
}

IDirect3DTexture9* Texture_::DefaultTexture() const {
    return defaultData ? static_cast<DeviceSpecificTextureData_*>(defaultData.get())->texture : nullptr;
}

// Creates a texture of the same size, level count, usage, format and pool on the other device and
// copies it level by level through locks. If there is no source or the creation fails, the
// container is still returned, holding a null texture.
DeviceSpecificDataContainer_* Texture_::CreateDeviceData(IDirect3DDevice9* device) {
    IDirect3DTexture9* source = DefaultTexture();
    ComPtr<IDirect3DTexture9> copy;
    D3DSURFACE_DESC desc{};
    if (source && device && SUCCEEDED(source->GetLevelDesc(0, &desc)) &&
        SUCCEEDED(D3DXCreateTexture(device, desc.Width, desc.Height, source->GetLevelCount(), desc.Usage,
                                    desc.Format, desc.Pool, copy.ReleaseAndGetAddressOf()))) {
        // The copy may come out with a different number of levels than asked for, so only levels
        // that both textures have are locked.
        const DWORD levels = std::min(source->GetLevelCount(), copy->GetLevelCount());
        for (DWORD level = 0; level < levels; ++level) {
            D3DSURFACE_DESC levelDesc{};
            D3DLOCKED_RECT from{}, to{};
            if (FAILED(source->GetLevelDesc(level, &levelDesc))) continue;
            // A read-only lock does not mark the level as changed, so a managed source need not be
            // uploaded again. A level that cannot be locked is skipped and the others are still
            // copied.
            if (FAILED(source->LockRect(level, &from, nullptr, D3DLOCK_READONLY))) continue;
            if (SUCCEEDED(copy->LockRect(level, &to, nullptr, 0))) {
                // The two devices may pad rows differently. With pitches of 256 and 320 bytes, 256
                // bytes are copied per row while each side advances by its own pitch, so neither
                // row is overrun.
                const size_t pitch = static_cast<size_t>(std::min(from.Pitch, to.Pitch));
                for (UINT row = 0; row < levelDesc.Height; ++row)
                    std::memcpy(static_cast<BYTE*>(to.pBits) + static_cast<size_t>(row) * to.Pitch,
                                static_cast<const BYTE*>(from.pBits) + static_cast<size_t>(row) * from.Pitch,
                                pitch);
                copy->UnlockRect(level);
            }
            // Belongs to the source's lock, so it runs even when the copy could not be locked.
            source->UnlockRect(level);
        }
    }
    // Detach hands the copy's reference to the new data, whose destructor releases it.
    return new DeviceSpecificTextureData_(device, copy.Detach(), this);
}

HRESULT Texture_::GetSourceImageSize(UINT* width, UINT* height) const {
    // Textures made by CreateColorTextureEx have no image description and end here.
    if (!sourceInfo) return E_FAIL;
    if (width) *width = sourceInfo->Width;
    if (height) *height = sourceInfo->Height;
    return S_OK;
}

void ReleaseHeldTexture(Texture_* texture) {
    // Null is accepted, so holders need not test their pointer first.
    if (texture && !LeftToLoaderTable(texture)) texture->Release();
}

// ---------------------------------------------------------------------------------------------
// Making and loading

HRESULT CreateColorTextureEx(COLORREF color, Texture_** out, const char* name, BOOL isAlternative) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!out) return E_INVALIDARG;
    LoadEntry* entry = nullptr;
    if (name) {
        // A name the loaders do not know gets a memory entry, which makes the texture findable by
        // that name later.
        if (engine->loaders.ResolveNameCached(kLoaderKindTexture, name, &entry) != kLoaderLoaded)
            engine->loaders.AddMemoryEntry(4, nullptr, kLoaderKindTexture, name, &entry);
        // A name that already has a texture returns that one, whatever colour is asked for now.
        if (entry && entry->part) {
            *out = AsTexture(entry->part);
            return S_OK;
        }
    }
    ComPtr<IDirect3DTexture9> texture;
    D3DLOCKED_RECT locked{};
    if (FAILED(D3DXCreateTexture(engine->MainDevice(), 1, 1, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                 D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf())) ||
        FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        // The Direct3D texture is freed by its ComPtr; the entry has to be dropped by hand, or the
        // name would stay behind without a texture.
        DropUndecodedEntry(*engine, entry);
        return E_FAIL;
    }
    auto* texel = static_cast<BYTE*>(locked.pBits);
    // A8R8G8B8 lies in memory as B, G, R, A, while a COLORREF keeps red in its low byte. Colour
    // 0x00336699 has red 0x99, green 0x66 and blue 0x33, and is written as 33 66 99 FF.
    texel[0] = GetBValue(color);
    texel[1] = GetGValue(color);
    texel[2] = GetRValue(color);
    texel[3] = 255;
    texture->UnlockRect(0);
    // No image description and zero resolutions, since no image was decoded. The constructor takes
    // over the detached reference.
    auto* made = new Texture_(entry, texture.Detach(), nullptr, 0, 0, 0);
    *out = made;
    if (name && !isAlternative)
        LoadAlternatives(*engine, *made, [color](const char* alternative, Texture_** loaded) {
            return CreateColorTextureEx(color, loaded, alternative, TRUE);
        });
    return S_OK;
}

HRESULT CreateColorTexture(COLORREF color, Texture_** texture, const char* name) {
    return CreateColorTextureEx(color, texture, name, FALSE);
}

namespace {

// A BMP file whose colours-used field claims more than 256 entries.
constexpr DWORD kBmpColorsUsedOffset = 46;
// The field's offset 46 plus its four bytes: the smallest size at which the whole field can be
// read and written.
constexpr DWORD kBmpColorsUsedMinSize = 50;
constexpr DWORD kMaxPaletteEntries = 256;

// Changes the bytes in place, so whoever reads the entry's data afterwards sees the limited count
// too.
void LimitBmpColorsUsed(BYTE* data, DWORD size) {
    if (!data || size < kBmpColorsUsedMinSize || data[0] != 'B' || data[1] != 'M') return;
    BYTE* field = data + kBmpColorsUsedOffset;
    const DWORD used = platform::base::LoadU32(field);
    // Counts up to 256, zero included, stay as they are.
    if (used <= kMaxPaletteEntries) return;
    // Stored low byte first: 256 becomes 00 01 00 00. A claimed count of 65536 (00 00 01 00) is
    // thus rewritten to 256.
    field[0] = static_cast<BYTE>(kMaxPaletteEntries);
    field[1] = static_cast<BYTE>(kMaxPaletteEntries >> 8);
    field[2] = field[3] = 0;
}

} // namespace

HRESULT LoadTextureEx(const char* name, const TextureOptions* options, Texture_** out, BOOL isAlternative) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!name || !out) return E_INVALIDARG;
    *out = nullptr;
    // Turned away before the loaders are asked, so no missing-texture note is written for it.
    if (std::strcmp(name, " ") == 0) return E_FAIL;
    LoadEntry* entry = nullptr;
    bool reused = false;
    // The body runs under the guard so that an exception comes back as a failed result and still
    // reaches the clean-up below it.
    const HRESULT hr = platform::GuardEntry([&] {
        if (engine->loaders.ResolveNameCached(kLoaderKindTexture, name, &entry) != kLoaderLoaded || !entry) {
            // Alternatives are optional, so a missing one is not reported as a loss.
            if (!isAlternative) NoteMissingTexture(*engine, name);
            return E_FAIL;
        }
        if (entry->part) {
            *out = AsTexture(entry->part);
            // Marks a texture that existed before this call, which the clean-up must not release.
            reused = true;
            return S_OK;
        }
        // Has to come before decoding, which reads the same bytes.
        LimitBmpColorsUsed(entry->data, entry->size);
        ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info{};
        float horizontal = 0, vertical = 0;
        BYTE flipped = 0;
        const HRESULT decoded = CreateTextureFromImageData(
            engine->MainDevice(), entry->data, entry->size, OptionsOr(options), 0, D3DPOOL_MANAGED, &info,
            nullptr, texture.ReleaseAndGetAddressOf(), 0, &horizontal, &vertical, &flipped);
        // The entry is left in place here; the clean-up after the guard drops it, since no texture
        // was made.
        if (FAILED(decoded)) return decoded;
        Texture_* made = new Texture_(entry, texture.Detach(), &info, horizontal, vertical, flipped);
        *out = made;
        // The output is already set at this point, so if loading the alternatives throws, the
        // clean-up finds the new texture and releases it.
        if (!isAlternative)
            LoadAlternatives(*engine, *made, [options](const char* alternative, Texture_** loaded) {
                return LoadTextureEx(alternative, options, loaded, TRUE);
            });
        return decoded;
    });
    // What failed, running out of memory included, leaves neither a texture nor its entry.
    if (FAILED(hr) && !reused) DiscardTexture(*engine, out, entry);
    return hr;
}

HRESULT LoadTexture(const char* name, const TextureOptions* options, Texture_** texture) {
    return LoadTextureEx(name, options, texture, FALSE);
}

HRESULT CreateTextureFromMemoryEx(const BYTE* data, DWORD size, const TextureOptions* options, Texture_** out,
                                  const char* name, BYTE flipRows, BOOL isAlternative) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!data || !out) return E_INVALIDARG;
    *out = nullptr;
    LoadEntry* entry = nullptr;
    const HRESULT hr = platform::GuardEntry([&] {
        // Without a name the entry stays null: the texture is not cached and gets no alternatives.
        if (name) {
            // Even when the loaders find an entry for the name, the bytes decoded below are the
            // caller's, not the entry's.
            if (engine->loaders.ResolveNameCached(kLoaderKindTexture, name, &entry) != kLoaderLoaded)
                engine->loaders.AddMemoryEntry(size, data, kLoaderKindTexture, name, &entry);
            if (entry && entry->part) {
                *out = AsTexture(entry->part);
                return S_OK;
            }
        }
        ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info{};
        float horizontal = 0, vertical = 0;
        BYTE flipped = 0;
        const HRESULT decoded = CreateTextureFromImageData(
            engine->MainDevice(), data, size, OptionsOr(options), 0, D3DPOOL_MANAGED, &info, nullptr,
            texture.ReleaseAndGetAddressOf(), flipRows, &horizontal, &vertical, &flipped);
        if (FAILED(decoded)) return decoded;
        Texture_* made = new Texture_(entry, texture.Detach(), &info, horizontal, vertical, flipped);
        *out = made;
        // An alternative name that has no texture yet gets one decoded from these same bytes, with
        // the same options and row order.
        if (name && !isAlternative)
            LoadAlternatives(*engine, *made, [=](const char* alternative, Texture_** loaded) {
                return CreateTextureFromMemoryEx(data, size, options, loaded, alternative, flipRows, TRUE);
            });
        return decoded;
    });
    // What failed, running out of memory included, leaves neither a texture nor its entry.
    if (FAILED(hr)) DiscardTexture(*engine, out, entry);
    return hr;
}

HRESULT CreateTextureFromMemory(const BYTE* data, DWORD size, const TextureOptions* options,
                                Texture_** texture, const char* name) {
    return CreateTextureFromMemoryEx(data, size, options, texture, name, 0, FALSE);
}

HRESULT CreateTextureFromFileData(const BYTE* data, DWORD size, const TextureOptions* options,
                                  Texture_** texture, const char* name) {
    // 8-bit BMP files come out with their rows turned.
    constexpr DWORD kBmpBitCountOffset = 28;
    // 14 bytes of file header plus 40 of info header; the bit count at offset 28 lies within them.
    constexpr DWORD kBmpFileAndInfoHeader = 54;
    // The pointer and size are tested before any byte is read; null data falls through to
    // CreateTextureFromMemoryEx, which answers E_INVALIDARG. The bit count is 16 bits, low byte
    // first: 08 00 gives 8 and turns the rows, 18 00 gives 24 and does not.
    const bool eightBitBmp = data && size > kBmpFileAndInfoHeader && data[0] == 'B' && data[1] == 'M' &&
                             (data[kBmpBitCountOffset] | data[kBmpBitCountOffset + 1] << 8) == 8;
    return CreateTextureFromMemoryEx(data, size, options, texture, name, eightBitBmp ? 1 : 0, FALSE);
}

HRESULT QVReleaseTexture(Texture_** texture) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture) return E_INVALIDARG;
    // A null texture is accepted, and the caller's pointer is cleared afterwards, so releasing
    // through the same pointer again does nothing.
    if (*texture) (*texture)->Release();
    *texture = nullptr;
    return S_OK;
}

HRESULT QVTextureAddRef(LoadedPart_* part) {
    if (!StartedEngine()) return E_FAIL;
    if (part) part->AddRef();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The texture kind's default file loader

HRESULT RegisterTextureFileLoader(const char* paths, BOOL recurse) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    const HRESULT hr = engine->RegisterDefaultLoader(kLoaderKindTexture);
    if (FAILED(hr)) return hr;
    // Fetched after the registration has succeeded, and used without a null test on that ground.
    DefaultLoaderSlot* slot = engine->DefaultLoader(kLoaderKindTexture);
    slot->record.searchPaths = paths ? paths : "";
    slot->record.recurse = recurse;
    return S_OK;
}

HRESULT UnregisterTextureFileLoader() {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // There is no result to pass on, so the caller gets S_OK once the engine is started.
    engine->UnregisterDefaultLoader(kLoaderKindTexture);
    return S_OK;
}

HRESULT SetTextureSearchPaths(const char* paths, BOOL recurse) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    DefaultLoaderSlot* slot = RegisteredTextureLoader(*engine);
    if (!slot) return E_FAIL;
    if (!paths) {
        // Clearing the paths leaves the recurse flag as it was.
        slot->record.searchPaths.clear();
        return S_OK;
    }
    if (slot->record.searchPaths == paths) return S_OK;
    slot->record.searchPaths = paths;
    slot->record.recurse = recurse;
    return S_OK;
}

HRESULT SetCurrentTextureFolder(const char* folder) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // The call's outcome is not reported: S_OK says only that the engine was started.
    engine->SetDefaultLoaderCurrentFolder(kLoaderKindTexture, folder);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Flags

HRESULT GetTextureNoEmbed(Texture_* texture, BYTE* noEmbed) {
    // The engine test comes first in these accessors, so before the start even null arguments give
    // E_FAIL rather than E_INVALIDARG.
    if (!StartedEngine()) return E_FAIL;
    if (!texture || !noEmbed) return E_INVALIDARG;
    *noEmbed = texture->noEmbed;
    return S_OK;
}

HRESULT SetTextureNoEmbed(Texture_* texture, BYTE noEmbed) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture) return E_INVALIDARG;
    // Stored as given, without reducing it to 0 or 1; GetTextureNoEmbed returns the same byte.
    texture->noEmbed = noEmbed;
    return S_OK;
}

// Reports what the decoder noted when the texture was made, not the flipRows value that was asked
// for.
HRESULT GetTextureFlipped(Texture_* texture, BYTE* flipped) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture || !flipped) return E_INVALIDARG;
    *flipped = texture->rowsFlipped;
    return S_OK;
}

HRESULT GetTextureAlphaState(Texture_* texture, BYTE* hasTransparentTexels) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture || !hasTransparentTexels) return E_INVALIDARG;
    *hasTransparentTexels = texture->HasTransparentTexels() ? 1 : 0;
    return S_OK;
}
