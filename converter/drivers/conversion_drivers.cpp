/*
 * Turns model files into object files by loading a source through the engine's importers and
 * handing the loaded objects to the codec. A directory run goes from ConvertDirectoryTree through
 * ConvertTree and ConvertFilesOfType down to ConvertOneObject, whose writing step,
 * WriteConvertedObject, also serves objects already in memory. One codec handle and one set of
 * visited folders are passed by reference through the whole run. A false result travels back up
 * and ends the walk, while the optional tally keeps the counts gathered so far.
 */
#include "converter/drivers/conversion_drivers.h"

#include "api/sessions/sessions.h"
#include "api/wrappers/wrapper_helpers.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/file_helpers.h"
#include "formats/codec/jpeg2000_image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/paths.h"

#include <filesystem>
#include <set>

namespace {

using qornvis::CQVLoadedObjects;
using qornvis::ObjectWrapperVector;

// The loader kinds whose cached parts a conversion forgets, in this order.
constexpr int32_t kForgottenKinds[] = {kLoaderKindModel, kLoaderKindMaterial, kLoaderKindTexture,
                                       kLoaderKindConstruction};

// A texture file holding a JPEG-2000 code stream, the form object files embed textures in, reads
// as that picture instead of being left out.
Gdiplus::Bitmap* DecodeJpeg2000Texture(const BYTE* data, DWORD size) {
    UINT width = 0, height = 0;
    if (!GetJpeg2000ImageSize(data, size, &width, &height)) return nullptr;
    Gdiplus::Bitmap* bitmap = nullptr;
    const ImageBytes stream{const_cast<BYTE*>(data), size};
    return DecodeJpeg2000Image(stream, &bitmap) ? bitmap : nullptr;
}

// The encoder's progress goes to the caller's callback without a pair.
P3DProgress EncoderForwarder(const ConversionProgress& progress) {
    if (!progress) return nullptr;
    // The lambda holds the caller's callback by reference, so it must not outlive the call that
    // progress was passed to; WriteConvertedObject uses it just as an argument of EncodeToFile.
    return [&progress](float value) { return progress(value, nullptr); };
}

// The entries of a folder that match the pattern appended to it.
struct FolderEntry {
    std::string name;
    bool folder;
};
// The listing is complete before it is returned, so files that a conversion creates while the
// caller loops over the result cannot turn up in it. A folder that can't be opened or has no match
// gives an empty list, not an error.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(JoinConversionPath(folder, pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        entries.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return entries;
}

// What identifies a folder on disk, so that one reached again through a link is not visited twice.
std::string FolderIdentity(const std::string& folder) {
    platform::win32::HostPath host;
    if (platform::win32::MapToHost(folder, host) != ERROR_SUCCESS) return folder;
    std::error_code error;
    const auto canonical = std::filesystem::canonical(host.path, error);
    return error ? host.path : canonical.string();
}

// Announces the folder, converts its own files, then calls itself for the sub-folders. The visited
// set is shared by the whole walk and already holds the start folder, so a link that leads back to
// it is skipped.
bool ConvertTree(CqornP3DDLL& codec, const std::string& sourceFolder, const std::string& targetFolder,
                 const P3DParams& params, const ConvDirectoryOptions* options,
                 const ConversionProgress& progress, ConversionTally* tally, std::set<std::string>& visited,
                 int depth) {
    if (progress) {
        const ConversionPathPair pair{sourceFolder, targetFolder};
        progress(0, &pair);
    }
    for (const char* extension : kDirectorySourceExtensions)
        if (!ConvertFilesOfType(codec, extension, sourceFolder, targetFolder, params, options, progress,
                                tally))
            return false;
    if (options && !options->RecurseSubdirectories) return true;
    // The start folder has depth 0, so a folder at depth 64 still gets its own files converted,
    // but nothing below it is entered. Returning true makes this a normal end and not a failure.
    if (depth >= kMaxConversionDepth) return true;
    for (const FolderEntry& entry : ListFolder(sourceFolder, "*.*")) {
        // The dot test also removes the "." and ".." entries, which stand for this folder and its
        // parent.
        if (!entry.folder || entry.name.empty() || entry.name[0] == '.') continue;
        const std::string source = JoinConversionPath(sourceFolder, entry.name);
        if (!visited.insert(FolderIdentity(source)).second) continue;
        if (!ConvertTree(codec, source, JoinConversionPath(targetFolder, entry.name), params, options,
                         progress, tally, visited, depth + 1))
            return false;
    }
    return true;
}

} // namespace

// An empty folder adds no separator, since "/car.x" would point at the root instead of the current
// folder. A trailing slash of either kind is kept: "in/" and "in" both give "in/car.x".
std::string JoinConversionPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

bool ConvertObjectFile(const std::string& source, const std::string& target, const P3DParams& params,
                       NetworkRoots* networkRoots, const ConversionProgress& progress) {
    EngineSession engine;
    GdiplusSession gdiplus;
    CqornP3DDLL codec;
    return ConvertOneObject(codec, source, target, params, networkRoots, progress);
}

bool ConvertOneObject(CqornP3DDLL& codec, const std::string& source, const std::string& target,
                      const P3DParams& params, NetworkRoots* networkRoots, const ConversionProgress& progress,
                      ConversionOutcome* outcome) {
    EngineSession engine;
    GdiplusSession gdiplus;
    SetTextureImageDecoder(&DecodeJpeg2000Texture);
    // The source and its textures and materials are read fresh from disk.
    for (int32_t kind : kForgottenKinds)
        InvalidateLoaderKind(kind);
    qornvis::LoadedObjectsOptions options;
    options.acceptedFormats = kObjectFileFormats;
    const CQVLoadedObjects objects(source.c_str(), options);
    // A source without triangles counts as refused and returns before the writing step, so an
    // existing target stays as it was.
    if (!objects.HasTriangles()) {
        if (outcome) *outcome = ConversionOutcome::kRefused;
        return false;
    }
    const bool written =
        WriteConvertedObject(codec, objects.Objects(), target, params, networkRoots, progress);
    if (outcome) *outcome = written ? ConversionOutcome::kConverted : ConversionOutcome::kFailed;
    return written;
}

bool WriteConvertedObject(CqornP3DDLL& codec, const ObjectWrapperVector& objects, const std::string& target,
                          const P3DParams& params, NetworkRoots* networkRoots,
                          const ConversionProgress& progress) {
    EngineSession engine;
    GdiplusSession gdiplus;
    DWORD count = 0;
    Object_** array = nullptr;
    qornvis::ToPointerArray(objects, &count, &array);
    NetworkRoots unused;
    // Both choices are lvalues, so the wrapper is given the caller's own vector and not a
    // temporary copy. When the caller passes none, the local vector merely gives the wrapper
    // something to bind to, and the encoder receives null.
    qornVectorWrapper<std::string> roots(networkRoots ? *networkRoots : unused);
    const bool written =
        codec.EncodeToFile(target.c_str(), array, count, &params, networkRoots ? &roots : nullptr,
                           &kObjectFileFormat.format, EncoderForwarder(progress));
    delete[] array;
    return written;
}

bool WriteLoadedObject(const CQVLoadedObjects& objects, const std::string& target, const P3DParams& params,
                       NetworkRoots* networkRoots, const ConversionProgress& progress) {
    if (!objects.HasTriangles()) return false;
    CqornP3DDLL codec;
    const size_t slash = target.find_last_of("\\/");
    // For "out/sub/car.z3q" this creates "out/sub". A bare file name has no folder part, and a
    // slash at position 0 would leave an empty path, so both skip the step.
    if (slash != std::string::npos && slash > 0) EnsureDirectoryExists(target.substr(0, slash).c_str());
    return WriteConvertedObject(codec, objects.Objects(), target, params, networkRoots, progress);
}

bool ConvertDirectoryTree(const std::string& sourceFolder, const std::string& targetFolder,
                          const P3DParams& params, const ConvDirectoryOptions* options,
                          const ConversionProgress& progress, ConversionTally* tally) {
    EngineSession engine;
    GdiplusSession gdiplus;
    CqornP3DDLL codec;
    return ConvertDirectoryRecursive(codec, sourceFolder, targetFolder, params, options, progress, tally);
}

bool ConvertDirectoryRecursive(CqornP3DDLL& codec, const std::string& sourceFolder,
                               const std::string& targetFolder, const P3DParams& params,
                               const ConvDirectoryOptions* options, const ConversionProgress& progress,
                               ConversionTally* tally) {
    std::set<std::string> visited{FolderIdentity(sourceFolder)};
    return ConvertTree(codec, sourceFolder, targetFolder, params, options, progress, tally, visited, 0);
}

bool ConvertFilesOfType(CqornP3DDLL& codec, const char* extension, const std::string& sourceFolder,
                        const std::string& targetFolder, const P3DParams& params,
                        const ConvDirectoryOptions* options, const ConversionProgress& progress,
                        ConversionTally* tally) {
    const bool separateTarget = targetFolder != sourceFolder;
    // The encoder's progress reaches the caller without a pair.
    ConversionProgress forwarder;
    // An empty callback leaves the forwarder empty too, so that the test in EncoderForwarder still
    // sees that nobody is listening.
    if (progress)
        forwarder = [&progress](float value, const ConversionPathPair*) { return progress(value, nullptr); };
    bool targetChecked = false;
    for (const FolderEntry& entry : ListFolder(sourceFolder, std::string("*.") + extension)) {
        if (entry.folder) continue;
        const std::string source = JoinConversionPath(sourceFolder, entry.name);
        // Sources that differ just in their extension share a target: "car.x" and "car.3ds" both
        // give "car.z3q". In a directory run "x" comes before "3ds", so the later file replaces
        // the result, or is skipped when overwriting is off.
        const std::string target = MakeObjectFileName(JoinConversionPath(targetFolder, entry.name));
        if (progress) {
            const ConversionPathPair pair{source, target};
            progress(0, &pair);
        }
        if (options && !options->OverwriteExistingFiles && FileExists(target.c_str())) {
            if (tally) ++tally->skipped;
            continue;
        }
        // Done at the first file that is not skipped, so a call that finds nothing to convert
        // creates no target folder.
        if (!targetChecked && separateTarget) EnsureDirectoryExists(targetFolder.c_str());
        targetChecked = true;
        ConversionOutcome outcome = ConversionOutcome::kFailed;
        const bool converted = ConvertOneObject(codec, source, target, params, nullptr, forwarder, &outcome);
        if (tally) {
            if (outcome == ConversionOutcome::kConverted) ++tally->converted;
            if (outcome == ConversionOutcome::kRefused) ++tally->refused;
            if (outcome == ConversionOutcome::kFailed) ++tally->failed;
        }
        // A refused source returns false as well, so it ends the run just like a failed one; a
        // skipped file does not. The tally has already counted the file at this point.
        if (!converted) return false;
    }
    return true;
}

void ShowConversionWarnings(const NetworkRoots& networkRoots) {
    if (networkRoots.empty()) return;
    std::string text = LoadResourceString(kNetworkWarningStringId);
    for (const std::string& root : networkRoots)
        text += "\r\n" + root;
    // No line break is put between the last root and the hint; one can only come from the string
    // itself.
    text += LoadResourceString(kNetworkWarningHintStringId);
    text += LoadResourceString(kNetworkWarningEndStringId);
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONWARNING | MB_OK);
}
