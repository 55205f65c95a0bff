// Saving the shown object and the thumbnail picture: SaveObject, the control's save operation that
// chooses one of its writers, SaveMiniBitmap, and IPersistStorage::InitNew with the document folder.
#include "engine/scene/texture.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/p3d_format.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"
#include "player/control/container_reader.h"
#include "player/control/control.h"
#include "player/control/text_outputs.h"

#include <cctype>

namespace player {

namespace {

// The compared part starts at the last dot and includes it, so "room.WQ5" gives ".WQ5" and matches
// ".wq5". A name without a dot matches nothing.
bool HasExtension(const std::string& name, const char* extension) {
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && EqualNoCase(name.substr(dot), extension);
}

} // namespace

bool WriteFileReplacing(const std::string& target, const std::function<bool(const std::string&)>& write) {
    // Written beside the target and moved over it only when complete: a failed save keeps the
    // previous file.
    const size_t cut = target.find_last_of("/\\");
    // The separator stays in the folder: "C:\a\b.wq5" gives "C:\a\", and a bare name gives ".".
    // Sharing the target's folder keeps both files on one volume, which the move below needs
    // because it does not permit a copy.
    const std::string folder = cut == std::string::npos ? std::string(".") : target.substr(0, cut + 1);
    char temporary[MAX_PATH] = {};
    // With 0 as the number, Windows picks a free name and creates the empty file at once. The
    // writer therefore has to accept a file that already exists.
    if (GetTempFileNameA(folder.c_str(), "JQO", 0, temporary) == 0) return false;
    bool ok = write(temporary);
    ok = ok && MoveFileExA(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING);
    // Reached when the writer failed as well as when the move did, so no temporary file stays
    // behind in the target's folder.
    if (!ok) DeleteFileA(temporary);
    return ok;
}

// Encodes the objects into one memory block first and only then touches the disk. Returns false
// when no host object has a model or when access to the target is refused.
bool CPreviewCtrl::WriteShownObjectsAsP3D(const std::string& target, bool /*combineTextures*/) {
    // The host's objects that have geometry.
    std::vector<Object_*> shown;
    for (Object_* object : hostObjects_)
        if (object && object->model) shown.push_back(object);
    if (shown.empty() || FAILED(ScriptFileAccess(target, FileAccess::Write))) return false;
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    params.XYZBitCnt = 15;
    params.UVBitCnt = 14;
    params.jpegCompression = 0.15f;
    // The bits are added to those InitP3DWriteParams left, one for each of the three fields set
    // above.
    params.valid |= kP3DValidXYZBitCnt | kP3DValidUVBitCnt | kP3DValidJpegCompression;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FAILED(P3DEncode(shown.data(), static_cast<DWORD>(shown.size()), &params, &data, &size, nullptr,
                         &kP3DFormatObjectConversion)) ||
        !data)
        return false;
    const bool ok = WriteFileReplacing(target, [&](const std::string& file) {
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        // A short write, as on a full disk, counts as a failure, so the incomplete file never
        // replaces the target.
        const bool whole = WriteFile(handle, data, size, &written, nullptr) && written == size;
        // The handle was opened without sharing, so it must be closed before WriteFileReplacing
        // moves or deletes the file.
        CloseHandle(handle);
        return whole;
    });
    // The encoder's block belongs to this method and is released whether or not the file was
    // written.
    P3DBuffer buffer{data, size};
    FreeP3DBuffer(&buffer, size);
    return ok;
}

// Gives false for an unknown texture name and for a file that already exists. The picture is
// written as a bitmap whatever extension the file has.
bool CPreviewCtrl::ExportCachedTexture(const std::string& name, const std::string& file) {
    const Held<Texture_> texture = Caches().textures.Find(name);
    if (!texture || GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    if (FAILED(ScriptFileAccess(file, FileAccess::Write))) return false;
    return WriteFileReplacing(file, [&](const std::string& temporary) {
        return SUCCEEDED(SaveTextureImage(texture.Get(), temporary.c_str(), "image/bmp"));
    });
}

bool CPreviewCtrl::SaveObjectFile(const std::string& target, const std::string& typeName, bool allowOwnFormat,
                                  const std::string& /*textureFolder: accepted and not used*/,
                                  const std::string& logicalName, bool combineTextures, bool noOverwrite) {
    // An existing target is kept with noOverwrite; otherwise the writer replaces it once the new
    // file is complete (it is never deleted beforehand).
    if (noOverwrite && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    RebuildRenderList();
    const bool keepsContainer = keptHeader_.size() >= kContainerHeaderSize && !keptBody_.empty();
    // True when the kept header and body still describe what is shown: no changed textures and at
    // most one host object.
    const bool plain = !texturesChanged_ && hostObjects_.size() <= 1 && keepsContainer;
    if (!plain && allowOwnFormat) {
        // Two host objects with "x.wq5" as the type name go to the container writer with the
        // control's records; any other extension goes to the P3D writer.
        if (HasExtension(typeName, ".wq5")) {
            return WriteFileReplacing(target, [&](const std::string& file) {
                return WriteObjectFileWithRecords(file, logicalName, combineTextures);
            });
        }
        return WriteShownObjectsAsP3D(target, combineTextures);
    }
    const bool bodyWithoutHeader = keptSource_.empty() && !keptBody_.empty() && keptHeader_.empty();
    // Both this return and the last one write the kept source; the test only decides whether the
    // ".z3q" case below is considered. With allowOwnFormat set, that case is reached only for a
    // plain object while objects_ holds more than one entry.
    if (!texturesChanged_ && objects_.Count() <= 1 && !bodyWithoutHeader) return SaveSourceObjectFile(target);
    if (allowOwnFormat && HasExtension(typeName, ".z3q"))
        return WriteShownObjectsAsP3D(target, combineTextures);
    return SaveSourceObjectFile(target);
}

// The target doubles as the type name, so its own extension picks the format. An existing file is
// kept: the call then returns S_OK with VARIANT_FALSE, as it does for an empty name.
HRESULT CPreviewCtrl::SaveObject(BSTR ObjectFileName, VARIANT_BOOL useWq5Format, BSTR TextureBasePath,
                                 VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string target = FromBstr(ObjectFileName);
    if (target.empty()) return S_OK;
    // Checked on the real target name, because the container writer later asks about the temporary
    // name only.
    if (FAILED(ScriptFileAccess(target, FileAccess::Write))) return E_ACCESSDENIED;
    *result = SaveObjectFile(target, target, useWq5Format != 0, FromBstr(TextureBasePath), std::string(),
                             true, true)
                  ? VARIANT_TRUE
                  : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::SaveMiniBitmap(BSTR FileName, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // The picture needs a started control, so one that has not started yet is started here, and a
    // failed start ends the call with VARIANT_FALSE already stored.
    if (!started_ && !StartUp()) return E_FAIL;
    return static_cast<IWQ5Player*>(this)->SaveBitmap(wq5BitmapQuality(2), VARIANT_FALSE, 64, 64, FileName,
                                                      result);
}

// The storage is only tested for null and not read here; the call marks the control as loaded from
// storage and reads the document folder before the base class initialises.
HRESULT CPreviewCtrl::InitNew(IStorage* storage) {
    if (!storage) return E_POINTER;
    loadedFromStorage_ = true;
    ReadDocumentFolder();
    return ControlCore::InitNew();
}

} // namespace player
