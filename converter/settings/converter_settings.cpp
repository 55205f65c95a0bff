/*
 * Holds the conversion options in memory, moves them to and from an ini file, and keeps the
 * engine's global texture set-up in step with them. Initialize and Shutdown both run through
 * Exchange, whose one list of keys serves loading and saving, so the two directions cannot drift
 * apart. The texture folders are one joined string both in the profile and in the engine's search
 * path. The engine has to be started before importers, callback and loader are installed, and
 * Shutdown takes callback and loader out before it gives up its engine reference.
 */
#include "converter/settings/converter_settings.h"

#include "converter/settings/texture_protection.h"
#include "engine/render/engine_api.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/file_helpers.h"
#include "formats/collada/collada_loader.h"
#include "formats/importers/model_loader.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "platform/win32/modules.h"

#include <vector>

namespace {

constexpr char kSingleObjectOpenKey[] = "openwq5Player";
constexpr char kOverwriteKey[] = "OverwriteExistingFiles";
constexpr char kRecurseKey[] = "RecurseSubdirectories";

// The integer and flag fields of the profile; reals are exchanged one by one in between.
void ExchangeInt(SettingsProfile& profile, bool save, const char* section, const char* key, int32_t& field) {
    // On loading, the field's present value is the default, so a missing key leaves the field as
    // it was.
    if (save)
        profile.WriteInt(section, key, field);
    else
        field = profile.GetInt(section, key, field);
}

// Normalises in both directions: a field of 7 is written as 1, and a stored 5 loads as 1.
void ExchangeFlag(SettingsProfile& profile, bool save, const char* section, const char* key, BYTE& field) {
    if (save)
        profile.WriteInt(section, key, field ? 1 : 0);
    else
        field = profile.GetInt(section, key, field) != 0 ? 1 : 0;
}

// The profile holds signed integers, so the bits travel through an int32_t: 0xFFFFFFFF is written
// as -1. On saving, the cast back restores the same bits and the field does not change.
void ExchangeUnsigned(SettingsProfile& profile, bool save, const char* section, const char* key,
                      uint32_t& field) {
    int32_t value = static_cast<int32_t>(field);
    ExchangeInt(profile, save, section, key, value);
    field = static_cast<uint32_t>(value);
}

void ExchangeReal(SettingsProfile& profile, bool save, const char* section, const char* key, float& field) {
    if (save)
        profile.WriteReal(section, key, field);
    else
        field = profile.GetReal(section, key, field);
}

} // namespace

std::string GetProgramFolder() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and the call returns the buffer size, so n equal to the
        // size means "try again": 260 characters, then 520, and so on.
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::string path = buffer.data();
    // Either separator counts; C:\App\conv.exe gives C:\App, and a path with no separator gives an
    // empty text.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

ConverterSettings::Locations ConverterSettings::DefaultLocations() {
    return {DefaultConverterProfileFile(), GetProgramFolder()};
}

// The profile is built from the member, not from the parameter, which has been moved from by then.
// This relies on locations_ being declared before profile_ in the class.
ConverterSettings::ConverterSettings(Locations locations)
    : locations_(std::move(locations)), profile_(locations_.profileFile) {
    // The parameters need their defaults before any load, because Exchange hands the current
    // values to the profile as fallbacks.
    InitP3DParams(&params_);
}

void ConverterSettings::Initialize() {
    initialized_ = true;
    InitEngine(nullptr);
    InstallModelImporters();
    // Loading comes before ApplyTexturePaths, which reads the folder list that Exchange fills.
    Exchange(false);
    ApplyTexturePaths();
    // The outcome is remembered so that Shutdown removes the check only when this object installed
    // it.
    checkInstalled_ = SUCCEEDED(InstallTextureProtectionCheck());
    // Written object files can then embed the textures' source files.
    P3DSetKeepTextureSource(1);
    SetColladaLoader(new CColladaLoader());
}

void ConverterSettings::Shutdown() {
    if (initialized_) {
        // The pointer is fetched first because clearing the engine's slot would lose it; the slot
        // is cleared before the release so that the engine is not left holding a released loader.
        IQVColladaLoader* loader = nullptr;
        GetColladaLoader(&loader);
        SetColladaLoader(nullptr);
        if (loader) loader->Release();
        if (checkInstalled_) RemoveTextureProtectionCheck();
    }
    checkInstalled_ = false;
    Exchange(true);
    // The engine reference goes last: taking out the loader and the check above still needs a
    // started engine.
    if (initialized_) ExitEngine();
    initialized_ = false;
}

void ConverterSettings::Exchange(bool save) {
    // With no profile file nothing moves in either direction, and the fields keep the values they
    // have.
    if (locations_.profileFile.empty()) return;
    SettingsProfile& p = profile_;
    const char* s = kP3DParamsSection;
    ExchangeInt(p, save, s, "XYZBitCnt", params_.XYZBitCnt);
    ExchangeInt(p, save, s, "BlendWBitCnt", params_.BlendWBitCnt);
    ExchangeInt(p, save, s, "UVBitCnt", params_.UVBitCnt);
    ExchangeFlag(p, save, s, "IgnoreUntexturedUVs", params_.IgnoreUntexturedUVs);
    ExchangeReal(p, save, s, "jpegCompression", params_.jpegCompression);
    ExchangeFlag(p, save, s, "NonLocalDrivePathsAbs", params_.NonLocalDrivePathsAbs);
    ExchangeUnsigned(p, save, s, "valid", params_.valid);
    ExchangeFlag(p, save, s, "FavorSmallSize", params_.FavorSmallSize);
    ExchangeReal(p, save, s, "geoSizeIncThreshold", params_.geoSizeIncThreshold);
    ExchangeInt(p, save, s, "SharpEdgeOpt", params_.SharpEdgeOpt);
    ExchangeReal(p, save, s, "SharpEdgeThreshold", params_.SharpEdgeThreshold);
    ExchangeInt(p, save, s, "TextureHideOpts", params_.TextureHideOpts);
    ExchangeFlag(p, save, s, "StoreDropOutOpt", params_.StoreDropOutOpt);
    // Checked on loading only. The angle is in radians: a stored 7.0 lies beyond 6.2831855 and is
    // replaced, while -6.0 is kept.
    if (!save && (params_.SharpEdgeThreshold > kFullTurn || params_.SharpEdgeThreshold < -kFullTurn))
        params_.SharpEdgeThreshold = kP3DDefaultSharpEdgeThreshold;

    ExchangeFlag(p, save, kSingleObjectSection, kSingleObjectOpenKey, singleObject_.openwq5Player);
    ExchangeFlag(p, save, kDirectorySection, kOverwriteKey, directory_.OverwriteExistingFiles);
    ExchangeFlag(p, save, kDirectorySection, kRecurseKey, directory_.RecurseSubdirectories);

    if (save) {
        p.WriteString(kTexturePathsSection, kTexturePathsKey, JoinStringList(textureFolders_));
    } else {
        // The stored text keeps the current folders when it is missing.
        const std::string text =
            p.GetString(kTexturePathsSection, kTexturePathsKey, JoinStringList(textureFolders_));
        // The added semicolon ends the last folder with a separator too, and makes the text
        // non-empty even when no folder is stored.
        SplitStringList(textureFolders_, (text + ";").c_str());
    }
}

void ConverterSettings::SetTextureFolders(const std::vector<std::string>& folders) {
    // An unchanged list returns early and spares the engine a new search path.
    if (folders == textureFolders_) return;
    textureFolders_ = folders;
    ApplyTexturePaths();
}

void ConverterSettings::ApplyTexturePaths() {
    // Works on a copy, because the program's own folder must not enter textureFolders_: Exchange
    // would then save it as one of the user's folders.
    std::vector<std::string> folders = textureFolders_;
    const std::string own = GetDefaultTextureFolder();
    if (DirectoryExists(own.c_str())) folders.push_back(own);
    SetTextureSearchPaths(JoinStringList(folders).c_str(), TRUE);
}

std::string ConverterSettings::GetDefaultTextureFolder() const {
    // Without a program folder there is no folder of its own (not one relative to the current one).
    if (locations_.programFolder.empty()) return {};
    return locations_.programFolder + "/" + kDefaultTextureFolderName;
}
