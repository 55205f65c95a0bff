// What the converter remembers between runs: the object file write parameters, the options of
// single-object and directory conversions and the user's texture folders, kept in the converter's
// profile. The record also owns the engine set-up that depends on them: a second engine reference,
// the texture search path, the texture protection check and the keeping of texture source bytes.
#pragma once

#include "api/sessions/p3d_params.h"
#include "converter/settings/settings_profile.h"

#include <string>
#include <vector>

struct ConvSingleObjectOptions {
    BYTE openwq5Player = 1; // open the written file with the shell afterwards
};

struct ConvDirectoryOptions {
    BYTE OverwriteExistingFiles = 1;
    BYTE RecurseSubdirectories = 1;
};

// Profile sections and keys.
constexpr char kP3DParamsSection[] = "P3DParams";
constexpr char kSingleObjectSection[] = "ConvSingleObject";
constexpr char kDirectorySection[] = "ConvDirectory";
constexpr char kTexturePathsSection[] = "TexPaths";
constexpr char kTexturePathsKey[] = "Paths";

// A stored crease angle beyond a full turn either way is replaced by 30 degrees.
constexpr float kFullTurn = 6.2831855f;

// The folder of the converter's own textures inside the program folder.
constexpr char kDefaultTextureFolderName[] = "Texturen";

// What a settings purpose asks for; every purpose gets the same parameters.
enum class ParamsPurpose { kDocumentSave = 0, kSingleObject = 1, kDirectory = 2 };

class ConverterSettings {
public:
    struct Locations {
        std::string profileFile;   // the ini file; empty: nothing is read or written
        std::string programFolder; // where the "Texturen" folder is looked for
    };
    // The per-user profile and the running program's folder.
    static Locations DefaultLocations();

    ConverterSettings() : ConverterSettings(DefaultLocations()) {}
    explicit ConverterSettings(Locations locations);

    // Takes a second engine reference, loads the settings, sets the texture search path, installs
    // the texture protection check, makes the engine keep texture source bytes and installs a
    // COLLADA loader. Engine results are not reported: the converter works on with what the engine
    // gives.
    void Initialize();
    // The reverse of Initialize (the COLLADA loader is taken out of the engine and released); the
    // only point at which the settings are saved.
    void Shutdown();
    // Loads (save false) or saves (save true) every section.
    void Exchange(bool save);

    P3DParams& GetParams(ParamsPurpose purpose) { return params_; }
    ConvSingleObjectOptions& GetSingleObjectOptions() { return singleObject_; }
    ConvDirectoryOptions& GetDirectoryOptions() { return directory_; }
    const std::vector<std::string>& GetTextureFolders() const { return textureFolders_; }
    // An equal list (same count, every element equal with case) changes nothing; another list
    // replaces the folders and sets the engine's search path.
    void SetTextureFolders(const std::vector<std::string>& folders);
    // The user's folders, then the program's "Texturen" folder when it exists, to the engine.
    void ApplyTexturePaths();
    // "<program folder>/Texturen"; empty when the program folder is not known.
    std::string GetDefaultTextureFolder() const;

    const Locations& GetLocations() const { return locations_; }

private:
    Locations locations_;
    SettingsProfile profile_;
    P3DParams params_;
    ConvSingleObjectOptions singleObject_;
    ConvDirectoryOptions directory_;
    std::vector<std::string> textureFolders_;
    bool initialized_ = false;
    bool checkInstalled_ = false;
};

// The folder of the running program, without a closing separator.
std::string GetProgramFolder();
