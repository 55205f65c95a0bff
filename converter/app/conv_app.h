// WQ5Converter's application object: it starts the engine with the user's antialiasing choice,
// loads the converter settings, opens (or makes) the conversion material database beside the
// program and lets the engine resolve database references through it, registers the document
// template, makes the main frame and opens the file of the command line; ExitInstance takes all of
// it down again in the reverse order.
#pragma once

#include "converter/app/command_line.h"
#include "engine/scene/loaders.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/qf_dialog.h"
#include "persistence/db/material_import.h"

#include <cstdint>
#include <memory>
#include <string>

class CQDBDatabase;
class ConverterSettings;
class Loader_;
class Cwq5ConvMainFrame;
class CQFMultiDocTemplate;
class CQFTextureFileDialog;
struct ObjectFileFormat;
namespace hierarchy {
class CHierarchy;
}
class CDocument;
struct LoaderRequest;
class LoadedPart_;

namespace converter::app {

inline constexpr UINT kDocTemplateId = 129;
inline constexpr UINT kMainFrameId = 128;
inline constexpr UINT kAboutDialogId = 100;
inline constexpr UINT kAboutTextControl = 749;
// The picture of the application icon (128) in the About dialog.
inline constexpr UINT kAboutIconControl = 750, kAboutIcon = 128;
inline constexpr UINT kEmptyDatabaseResource = 4901;
inline constexpr uint32_t kConversionDatabaseId = 4660;
inline constexpr const char* kVersionText = "1.5.5.0";
inline constexpr const char* kDatabaseFileName = "Materials.mdb";
inline constexpr UINT kAboutCommand = 57664, kNewCommand = 57600, kOpenCommand = 57601;
inline constexpr UINT kOpenTitleString = 61440;
inline constexpr UINT kFileDialogTemplate = 2036, kFilePreview = 2038;

// A string resource, or fallback when it is missing.
std::string LoadText(UINT id, const char* fallback);
// The object filter of the save dialogs: string 740 (or "Z3Q Object") and " |*.z3q||".
std::string ObjectFilter();

class AboutIconPicture;

// The About dialog: control 749's text is a format that takes the version; control 750 shows the
// application icon, turned into a GDI+ bitmap as the dialog is made and released with it.
class CAboutDlg : public CQFDialogImpl {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;
    BOOL OnInitDialog() override;
    // Null when the icon resource is missing.
    Gdiplus::Bitmap* IconBitmap() const { return iconBitmap_.get(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> iconBitmap_;
    std::unique_ptr<AboutIconPicture> iconPicture_;
};

// "DoAntialiasing" under HKCU "SOFTWARE\Halvik\WQ5 Player": 0 only for a stored 0, else 9.
int32_t ReadAntialiasingOption();

// Writes the "RAW" 4901 template to path and adds its string row and its info row (DBID 4660).
// False when the template is missing or the file cannot be written; a database error while the
// rows are added is reported to the user, the half-made file is removed and the answer is false.
bool CreateConversionMaterialDB(const std::string& path);
// The same, with the name row written for the language: in its own column, else in its primary
// language's, else in the template's first language column.
bool CreateConversionMaterialDB(const std::string& path, LANGID language);

// The engine loader callbacks over the conversion database (the context). Names that do not begin
// with "*0" give -3; a reference that does not parse or read gives -1.
int ResolveDatabaseBlob(const LoaderRequest* request, BYTE** data, DWORD* size, char** nameCopy,
                        DWORD* cookie);
int ResolveDatabaseObjectChunks(const LoaderRequest* request, BYTE** data, DWORD* size, char** nameCopy,
                                DWORD* cookie);
void FreeLoaderResult(void* context, BYTE* data, char* nameCopy, DWORD cookie, LoadedPart_* part);

} // namespace converter::app

class CWQ5ConverterApp : public CQFWinAppImpl {
    DECLARE_DYNAMIC(CWQ5ConverterApp)

public:
    CWQ5ConverterApp();
    ~CWQ5ConverterApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    const char* GetCompanyName() override { return "Halvik"; }
    // Behaviours 34 (the viewer's default sky), 38 (the object dialogs list the import formats),
    // 274 and 319 (no toolbar configuration files).
    bool HasBehaviour(const int32_t* id) override;
    bool IsFeatureEnabled(const int32_t* id) override;
    // The ".z3q" format: the object dialogs' previews accept it.
    const GUID* const* GetObjectFileTypes() override;
    int32_t HookLevel() override { return 12; }

    // A file dialog (open: the conversion file dialog; else the object save dialog); true on OK.
    virtual bool PromptFileName(CString& name, UINT titleId, DWORD flags, bool open);
    virtual bool PromptFileNameForDocument(CString& name, UINT titleId, DWORD flags, BOOL open) {
        return PromptFileName(name, titleId, flags, open != FALSE);
    }

    // The object file format of the converter's files (".z3q").
    const ObjectFileFormat& GetObjectFileFormat() const;
    // The converter's texture file dialog (the caller deletes it); it always opens existing files.
    CQFTextureFileDialog* CreateTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                                  LPCSTR textureName) override;
    // The material bar's hierarchy; null without a main frame or a tree.
    hierarchy::CHierarchy* GetMaterialHierarchy() const;

    // Made on first use.
    ConverterSettings* GetSettings();
    // No reference is added.
    CQDBDatabase* GetConversionDatabase() const { return conversionDatabase_; }
    Cwq5ConvMainFrame* GetMainFrame() const;
    // The shell's "open" on the file.
    bool OpenFileWithShell(const char* path);
    // Opens the file as a converter document; null when it does not open.
    CDocument* OpenDocument(const char* path);
    CQFMultiDocTemplate* GetDocTemplate() const { return docTemplate_.get(); }

    // The program folder: the running program's path without its last component.
    std::string ProgramFolder();
    std::string DatabasePath() { return ProgramFolder() + "/" + converter::app::kDatabaseFileName; }

    // What start-up did, for the status line and the tests.
    int32_t AntialiasingLevel() const { return antialiasing_; }
    HRESULT EngineStartResult() const { return engineStart_; }
    bool HasDatabaseLoaders() const { return materialsLoader_ && texturesLoader_ && objectsLoader_; }

protected:
    // The main frame InitInstance makes.
    virtual Cwq5ConvMainFrame* CreateMainFrame();
    void OnAppAbout();
    void OnFileNew() {}
    void OnFileOpen();
    DECLARE_MESSAGE_MAP()

    // The database manager, the conversion database and its three loaders.
    void OpenConversionMaterialDB();
    void ReleaseConversionResources();

private:
    std::unique_ptr<CQFMultiDocTemplate> docTemplate_;
    ConverterSettings* settings_ = nullptr;
    CQDBDatabase* conversionDatabase_ = nullptr;
    persistence::CQDBMatImportHelperFile* materialImporter_ = nullptr;
    Loader_* materialsLoader_ = nullptr;
    Loader_* texturesLoader_ = nullptr;
    Loader_* objectsLoader_ = nullptr;
    int32_t antialiasing_ = 9;
    HRESULT engineStart_ = 0;
    bool engineStarted_ = false;
};

// The running converter application, or null.
CWQ5ConverterApp* GetConverterApp();
