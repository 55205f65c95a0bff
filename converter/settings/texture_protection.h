// The texture protection check: beside a texture file may lie an ini file named after it with
// ".texdef" appended; "Texture"/"WriteProtected" = 1 there keeps the texture out of written object
// files (its no-embed flag is set when the engine loads it).
#pragma once

#include "engine/scene/loaded_part.h"

constexpr char kTextureDefinitionSuffix[] = ".texdef";
constexpr char kTextureDefinitionSection[] = "Texture";
constexpr char kWriteProtectedKey[] = "WriteProtected";
// Load names of database references begin with it; they are not files.
constexpr char kDatabaseReferencePrefix[] = "*0";

// The stored protection of a texture file; 0 when the ".texdef" file or its key is missing.
int ReadTextureWriteProtected(const char* textureFile);

// The engine's part-loaded notification: a texture with a load name that is no database
// reference is looked up (">" read as a folder separator) and flagged no-embed when protected.
void TextureProtectionCheck(Loader_* loader, int32_t kind, const char* name, DWORD cookie, LoadedPart_* part);

// (started) Installs the check as the engine's part-loaded notification; E_FAIL when another one
// is installed.
HRESULT InstallTextureProtectionCheck();
// Removes the check when it is the installed notification; S_FALSE when it is not.
HRESULT RemoveTextureProtectionCheck();

// The check for the life of a scope (a console conversion); the engine must be started.
class TextureProtectionScope {
public:
    TextureProtectionScope() : installed_(SUCCEEDED(InstallTextureProtectionCheck())) {}
    ~TextureProtectionScope() {
        if (installed_) RemoveTextureProtectionCheck();
    }
    TextureProtectionScope(const TextureProtectionScope&) = delete;
    TextureProtectionScope& operator=(const TextureProtectionScope&) = delete;
    bool Installed() const { return installed_; }

private:
    bool installed_;
};
