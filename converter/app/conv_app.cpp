/*
 * Runs the converter application from start to exit, together with the database that holds its
 * conversion materials. InitInstance brings up the engine, the settings, the database with its
 * loaders, the document template and the main frame, in that order, and then opens the file named
 * on the command line. The loaders call the resolver functions here, which turn a request name
 * into a database object and hand back its data; a matching free function releases it later.
 * ExitInstance takes things down so that nothing outlives what it points to: the material store,
 * the loaders, the database, and the engine at the end.
 */
#include "converter/app/conv_app.h"
#include "converter/app/command_line.h"

#include "persistence/db/manager.h"

#include "converter/app/conv_doc.h"
#include "converter/app/conv_mainframe.h"
#include "converter/app/conv_view.h"
#include "converter/app/conversion_dialogs.h"
#include "converter/app/material_saving.h"
#include "converter/app/texture_dialog.h"
#include "converter/drivers/object_file_format.h"
#include "converter/settings/converter_settings.h"
#include "engine/render/engine_api.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "engine/scene/loader_api.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/frames/child_frame.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "persistence/db/loaders.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/dao/exception.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/occ.h"
#include "platform/shell32/shellapi.h"
#include "platform/win32/locale.h"
#include "platform/win32/registry.h"

#include <cstdlib>
#include <cstring>

namespace converter::app {
namespace {

using ChunkSet = CQDBLoaderRegistration::ChunkSet;

// Allocates with malloc because FreeLoaderResult gives the name back with free. The length
// includes the terminator, and the result is null when memory runs out.
char* CopyOf(const CString& text) {
    const size_t length = static_cast<size_t>(text.GetLength()) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (copy) std::memcpy(copy, static_cast<LPCSTR>(text), length);
    return copy;
}

// The reference of a request for the conversion database: -3 for a name that is not a
// reference, -1 for one that does not parse.
int ParseRequest(const LoaderRequest* request, CQDBDatabase** database, CQDBDatabase::HierObjInfoItem& item) {
    const char* name = request ? request->name : nullptr;
    // Only names that begin with "*0" are database references, so a plain file name such as
    // "wood.jpg" is answered with kLoaderNotMine. A null request ends here too, which is why
    // request can be read below.
    if (!name || std::strncmp(name, "*0", 2) != 0) return kLoaderNotMine;
    *database = static_cast<CQDBDatabase*>(request->userData);
    // The database is the user data given to CreateLoader in OpenConversionMaterialDB.
    if (!*database || !QDBNodeRef::Parse(name, item)) return kLoaderNotFound;
    return kLoaderLoaded;
}

} // namespace

// Returns 0 only when the registry holds a DWORD of 0; a missing key, an unreadable value and
// every other number give 9. InitInstance passes the result to the engine as its multisample type.
int32_t ReadAntialiasingOption() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Halvik\\WQ5 Player", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 9;
    DWORD value = 1;
    DWORD type = 0;
    DWORD size = sizeof value;
    const LONG read =
        RegQueryValueExA(key, "DoAntialiasing", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // The type is checked as well as the size, so a short text value of four bytes is not read as
    // a number.
    if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return 9;
    return value == 0 ? 0 : 9;
}

// Takes the database manager's language when there is a manager, otherwise the user's default
// language.
bool CreateConversionMaterialDB(const std::string& path) {
    LANGID language = GetUserDefaultLangID();
    if (CQFWinApp* app = GetQFApp())
        if (CQDBManager* manager = app->GetDatabaseManager()) language = manager->GetLanguage();
    return CreateConversionMaterialDB(path, language);
}

// Builds the database in two steps: the template from the resources is written to the path, then
// opened to add its name and its info row. True means that both rows were stored; a failed write,
// a DAO error or a table that does not open removes the file again. CREATE_ALWAYS replaces an
// existing file, so call this only when there is none.
bool CreateConversionMaterialDB(const std::string& path, LANGID language) {
    const char* type = "RAW";
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(kEmptyDatabaseResource), type);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(kEmptyDatabaseResource), type);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return false;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    // CloseHandle stands first so that it also runs after a failed write. The file was opened
    // without sharing, so an open handle would make the deletion below fail.
    ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileA(path.c_str());
        return false;
    }

    bool filled = false;
    try {
        // Lives inside the try block, so an exception destroys it before the file is deleted at
        // the end.
        CDaoDatabase database;
        database.Open(path.c_str(), FALSE, FALSE, "");
        // The template has columns for the languages it knows: another language names the
        // database where its readers look next, not in a column that is not there.
        const std::string column = persistence::db::NewNameColumn(database, language);
        LONG count = 0;
        {
            CQDBRecordSet counter(&database);
            if (counter.Open("SELECT COUNT(*) FROM tStrings;", true)) count = counter.GetFieldLong(0);
        }
        // The next ID is the row count plus one: 12 rows give 13. This relies on the template
        // numbering its strings from 1 without gaps.
        const LONG stringId = count + 1;
        CQDBRecordSet strings(&database);
        // An empty column name means there is no column to write to; filled then stays false and
        // the file is removed.
        if (!column.empty() && strings.OpenTable("tStrings")) {
            strings.AddNew();
            strings.SetFieldLong("use", 1);
            strings.SetFieldString(column.c_str(), "wq5Conversion Materials");
            strings.SetFieldLong("ID", stringId);
            strings.Update();
            // The text row is stored first, because the info row refers to it through stringId.
            CQDBRecordSet info(&database);
            if (info.OpenTable("tInfo")) {
                info.AddNew();
                info.SetFieldLong("DBID", static_cast<LONG>(kConversionDatabaseId));
                info.SetFieldLong("Name", stringId);
                info.SetFieldLong("Icon", 0);
                info.SetFieldLong("Flags", 0);
                info.Update();
                filled = true;
            }
        }
        database.Close();
    } catch (CDaoException* error) {
        error->ReportError();
        // MFC exceptions caught by pointer are freed with their own Delete, not with the delete
        // operator.
        error->Delete();
        filled = false;
    }
    // A template that cannot be filled would be registered without its info row on every start:
    // the half-made file goes, and the converter runs without database loaders.
    if (!filled) DeleteFileA(path.c_str());
    return filled;
}

namespace {
// Clears what a resolver hands back and finds the request's database and object.
int BeginDatabaseRequest(const LoaderRequest* request, BYTE** data, DWORD* size, char** nameCopy,
                         DWORD* cookie, CQDBDatabase** database, CQDBDatabase::HierObjInfoItem& item) {
    *data = nullptr;
    *size = 0;
    // The name and the cookie are optional, while data and size must be valid pointers. All are
    // cleared before parsing, so a refused request leaves no stale values.
    if (nameCopy) *nameCopy = nullptr;
    if (cookie) *cookie = 0;
    return ParseRequest(request, database, item);
}
} // namespace

// Hands back chunk 1 of the object as raw bytes. The buffer passes to the caller and comes back
// through FreeLoaderResult, so ReadChunk has to allocate it with new[].
int ResolveDatabaseBlob(const LoaderRequest* request, BYTE** data, DWORD* size, char** nameCopy,
                        DWORD* cookie) {
    CQDBDatabase* database = nullptr;
    CQDBDatabase::HierObjInfoItem item;
    const int parsed = BeginDatabaseRequest(request, data, size, nameCopy, cookie, &database, item);
    if (parsed != kLoaderLoaded) return parsed;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!database->ReadChunk(item.id, 1, bytes, length)) return kLoaderNotFound;
    *data = bytes;
    *size = length;
    if (nameCopy) *nameCopy = CopyOf(CString(request->name));
    return kLoaderLoaded;
}

// Hands back a ChunkSet object behind the byte pointer, not raw bytes, and the size is that of the
// structure. It must be released by ReleaseChunkSet, which is registered with this loader; the
// delete[] in FreeLoaderResult does not fit it.
int ResolveDatabaseObjectChunks(const LoaderRequest* request, BYTE** data, DWORD* size, char** nameCopy,
                                DWORD* cookie) {
    CQDBDatabase* database = nullptr;
    CQDBDatabase::HierObjInfoItem item;
    const int parsed = BeginDatabaseRequest(request, data, size, nameCopy, cookie, &database, item);
    if (parsed != kLoaderLoaded) return parsed;
    ChunkSet* set = CQDBLoaderRegistration::NewChunkSet(database, item.id);
    if (!set) return kLoaderNotFound;
    *data = reinterpret_cast<BYTE*>(set);
    *size = sizeof(ChunkSet);
    // The name is formatted anew from the parsed reference, so different spellings of one object
    // end up with the same name.
    if (nameCopy) {
        CString normalised;
        QDBNodeRef::Format(item, normalised);
        *nameCopy = CopyOf(normalised);
    }
    return kLoaderLoaded;
}

// Counterpart of ResolveDatabaseBlob: delete[] for the chunk, free for the name from CopyOf. Both
// accept null, so a result without a name needs no test.
void FreeLoaderResult(void*, BYTE* data, char* nameCopy, DWORD, LoadedPart_*) {
    delete[] data;
    std::free(nameCopy);
}

std::string LoadText(UINT id, const char* fallback) {
    std::string text;
    // A text that is missing and one that is empty both take the fallback; a null fallback gives
    // an empty string.
    if (!LoadAppString(id, &text) || text.empty()) text = fallback ? fallback : "";
    return text;
}

std::string ObjectFilter() {
    // With the fallback text this gives "Z3Q Object |*.z3q||": the description, a bar, the
    // pattern, and two bars to end the list.
    return LoadText(convapp::kObjectFilterString, "Z3Q Object") + " |*.z3q||";
}

// Paints the dialog's background behind it and the icon bitmap at its own size, centred.
class AboutIconPicture : public CWnd {
public:
    // The bitmap is borrowed from the dialog and must outlive this window; null is allowed and
    // leaves only the background.
    explicit AboutIconPicture(Gdiplus::Bitmap* bitmap) : bitmap_(bitmap) {}

protected:
    void OnPaint() {
        CPaintDC dc(this);
        Gdiplus::Graphics graphics(dc.m_hDC);
        CWnd* parent = GetParent();
        // The message goes out first with empty parameters, and only a parent that answers with
        // non-zero gets it again with the addresses to draw with.
        if (parent && kDrawChildBackground && parent->SendMessage(kDrawChildBackground, 0, 0)) {
            // Its scope ends with this block, before the bitmap is placed in the control's own
            // client coordinates.
            Gdiplus::CqpTransformSaver moved(graphics, m_hWnd, parent->m_hWnd);
            RECT window;
            GetWindowRect(&window);
            framework::messages::SendWithAddresses(parent->m_hWnd, kDrawChildBackground,
                                                   reinterpret_cast<WPARAM>(&graphics),
                                                   reinterpret_cast<LPARAM>(&window));
        }
        if (!bitmap_) return;
        CRect client;
        GetClientRect(&client);
        const INT w = static_cast<INT>(bitmap_->GetWidth()), h = static_cast<INT>(bitmap_->GetHeight());
        // A 32 pixel icon in a 48 pixel control starts at 8. A bitmap larger than the control gets
        // a negative offset and is cropped on both sides.
        graphics.DrawImage(bitmap_, (client.Width() - w) / 2, (client.Height() - h) / 2, w, h);
    }
    // Reports the background as erased, since OnPaint draws it; erasing here first would flicker.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    static inline const UINT kDrawChildBackground =
        framework::messages::Register(framework::messages::kDrawChildBackground);
    Gdiplus::Bitmap* bitmap_;
};

BEGIN_MESSAGE_MAP(AboutIconPicture, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CQFDialogImpl(kAboutDialogId, parent) {
    // The application's icon is shared: only the bitmap made from it is the dialog's.
    CWinApp* app = AfxGetApp();
    if (HICON icon = app ? app->LoadIcon(kAboutIcon) : nullptr) {
        iconBitmap_.reset(Gdiplus::Bitmap::FromHICON(icon));
        // GDI+ can return an object whose creation failed, so its status decides whether it is
        // kept.
        if (iconBitmap_ && iconBitmap_->GetLastStatus() != Gdiplus::Ok) iconBitmap_.reset();
    }
}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog() {
    // Taken before the framework wraps the dialog's static texts, so the picture stays ours.
    iconPicture_ = std::make_unique<AboutIconPicture>(iconBitmap_.get());
    // If the control cannot be subclassed, the dialog opens without the picture.
    if (!iconPicture_->SubclassDlgItem(kAboutIconControl, this)) iconPicture_.reset();
    CQFDialogImpl::OnInitDialog();
    // The text from the dialog template is itself the format: its "%s" is replaced by the version
    // text.
    char text[512] = {};
    ::GetDlgItemTextA(m_hWnd, static_cast<int>(kAboutTextControl), text, sizeof text);
    const std::string shown =
        framework::resources::FormatChecked(text, "%s", {std::string_view(kVersionText)});
    ::SetDlgItemTextA(m_hWnd, static_cast<int>(kAboutTextControl), shown.c_str());
    return TRUE;
}

} // namespace converter::app

// --- The application

namespace ca = converter::app;

IMPLEMENT_DYNAMIC(CWQ5ConverterApp, CQFWinApp)

BEGIN_MESSAGE_MAP(CWQ5ConverterApp, CQFWinAppImpl)
ON_COMMAND(ca::kAboutCommand, OnAppAbout)
ON_COMMAND(ca::kNewCommand, OnFileNew)
ON_COMMAND(ca::kOpenCommand, OnFileOpen)
END_MESSAGE_MAP()

CWQ5ConverterApp* GetConverterApp() {
    // Null when there is no application object or when it is of another class.
    return dynamic_cast<CWQ5ConverterApp*>(AfxGetApp());
}

CWQ5ConverterApp::CWQ5ConverterApp() = default;

// After a normal exit ReleaseConversionResources has already cleared the database pointer, so the
// release here serves an application that ends without ExitInstance. The settings are deleted only
// now because ExitInstance still uses them.
CWQ5ConverterApp::~CWQ5ConverterApp() {
    if (conversionDatabase_) conversionDatabase_->Release();
    delete settings_;
    delete materialImporter_;
}

ConverterSettings* CWQ5ConverterApp::GetSettings() {
    // Created on first use, so callers need not wait for InitInstance.
    if (!settings_) settings_ = new ConverterSettings;
    return settings_;
}

std::string CWQ5ConverterApp::ProgramFolder() {
    CString folder;
    GetModuleFolder(folder);
    std::string text = static_cast<LPCSTR>(folder);
    // Trailing separators go so that callers can append "/Texturen" without doubling the slash.
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

const ObjectFileFormat& CWQ5ConverterApp::GetObjectFileFormat() const {
    return kObjectFileFormat;
}

const GUID* const* CWQ5ConverterApp::GetObjectFileTypes() {
    return kObjectFileFormats;
}

CQFTextureFileDialog* CWQ5ConverterApp::CreateTextureFileDialog(BOOL, LPCSTR fileName, DWORD, CWnd* parent,
                                                                LPCSTR textureName) {
    return new Cwq5ConversionTextureDialog(fileName, parent, textureName);
}

hierarchy::CHierarchy* CWQ5ConverterApp::GetMaterialHierarchy() const {
    Cwq5ConvMainFrame* frame = GetMainFrame();
    return frame ? frame->GetMaterialHierarchy() : nullptr;
}

Cwq5ConvMainFrame* CWQ5ConverterApp::GetMainFrame() const {
    // Null until InitInstance has set m_pMainWnd, and GetMaterialHierarchy then returns null as
    // well.
    return dynamic_cast<Cwq5ConvMainFrame*>(m_pMainWnd);
}

bool CWQ5ConverterApp::HasBehaviour(const int32_t* id) {
    if (!id) return false;
    return *id == 34 || *id == 38 || *id == 274 || *id == 319;
}

bool CWQ5ConverterApp::IsFeatureEnabled(const int32_t* id) {
    return id && (*id == 1 || *id == 2);
}

BOOL CWQ5ConverterApp::InitInstance() {
    AfxEnableControlContainer();
    if (!CQFWinAppImpl::InitInstance()) return FALSE;

    EngineStartParams params;
    InitEngineParams(&params);
    antialiasing_ = ca::ReadAntialiasingOption();
    params.multiSampleType = antialiasing_;
    engineStart_ = InitEngine(&params);
    // Set even when the start failed, so ExitInstance calls ExitEngine in both cases; the result
    // itself is kept in engineStart_.
    engineStarted_ = true;
    // The converter works on with what the engine gives; a start that failed is said once.
    if (FAILED(engineStart_)) AfxMessageBox("The 3D engine could not be started.", MB_ICONEXCLAMATION);

    GetSettings()->Initialize();
    const std::string texturen = ProgramFolder() + "/Texturen";
    materialImporter_ = new persistence::CQDBMatImportHelperFile(texturen.c_str(), 503);
    OpenConversionMaterialDB();

    // Must exist before the command line's file is opened, because OpenDocument returns null
    // without a template.
    docTemplate_ = std::make_unique<CQFMultiDocTemplate>(ca::kDocTemplateId, RUNTIME_CLASS(Cwq5ConvDoc),
                                                         RUNTIME_CLASS(Cwq5ConvChildFrame),
                                                         RUNTIME_CLASS(Cwq5ConvChildView), 0);
    docTemplate_->LoadTemplate();

    Cwq5ConvMainFrame* frame = CreateMainFrame();
    // Set before LoadFrame so that GetMainFrame already finds the frame while its windows are
    // being created.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(ca::kMainFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
    ::DragAcceptFiles(frame->m_hWnd, TRUE);
    // Materials the commands save go to the material bar's tree in the conversion database.
    SetConverterMaterialStore({frame->GetMaterialHierarchy(), conversionDatabase_, materialImporter_});

    const std::string file = ca::CommandLineFile(m_lpCmdLine);
    // A file that cannot be opened ends the program instead of leaving an empty window; MFC still
    // calls ExitInstance after a FALSE from here.
    if (!file.empty() && !OpenDocument(file.c_str())) return FALSE;

    // Shown only after the document has been opened, so the window does not first appear empty.
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    return TRUE;
}

Cwq5ConvMainFrame* CWQ5ConverterApp::CreateMainFrame() {
    return new Cwq5ConvMainFrame;
}

CDocument* CWQ5ConverterApp::OpenDocument(const char* path) {
    if (!docTemplate_ || !path || !*path) return nullptr;
    return docTemplate_->OpenDocumentFile(path);
}

// Each step needs the one before: a file that exists or can be created, its registration with the
// manager, the open database, then the loaders. When a step fails the rest is left out and the
// converter goes on without database loaders.
void CWQ5ConverterApp::OpenConversionMaterialDB() {
    CQDBManager* manager = new CQDBManagerImpl;
    manager->SetLanguage(GetUserDefaultLangID());
    // Comes before the file is created, because CreateConversionMaterialDB asks the application's
    // manager for the language.
    SetDatabaseManager(manager);
    const std::string path = DatabasePath();
    const bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (exists || ca::CreateConversionMaterialDB(path)) {
        CQDBManager::DBDescription description;
        // An id of 0 counts as no database, even when AddDatabase reports success.
        if (manager->AddDatabase(path.c_str(), 2, true, description) && description.dbId != 0) {
            conversionDatabase_ = manager->OpenDatabase(description.dbId, false);
            if (conversionDatabase_) {
                // All three loaders get the same database pointer as user data, which ParseRequest
                // casts back. A loader that cannot be created is set to null, so the release code
                // skips it.
                auto make = [this](int32_t kind, LoaderReadFn read, LoaderFreeFn release, Loader_** loader) {
                    const LoaderCallbacks callbacks{read,    release, nullptr, conversionDatabase_,
                                                    nullptr, nullptr, nullptr};
                    if (FAILED(CreateLoader(kind, &callbacks, TRUE, loader))) *loader = nullptr;
                };
                make(kLoaderKindTexture, ca::ResolveDatabaseBlob, ca::FreeLoaderResult, &texturesLoader_);
                make(kLoaderKindMaterial, ca::ResolveDatabaseBlob, ca::FreeLoaderResult, &materialsLoader_);
                make(kLoaderKindChunkTable, ca::ResolveDatabaseObjectChunks,
                     CQDBLoaderRegistration::ReleaseChunkSet, &objectsLoader_);
            }
        }
    }
    // Gives up the reference held since new, on every path; this relies on SetDatabaseManager
    // having taken one of its own.
    manager->Release();
}

// The loaders go before the database because their callbacks hold its bare pointer. Every released
// pointer is set to null, so a second call releases nothing twice.
void CWQ5ConverterApp::ReleaseConversionResources() {
    if (materialImporter_) materialImporter_->ResetImportFolder();
    for (Loader_** loader : {&materialsLoader_, &texturesLoader_, &objectsLoader_})
        if (*loader) {
            DestroyLoader(loader);
            *loader = nullptr;
        }
    if (conversionDatabase_) {
        // An exception from the release must not stop the shutdown; the pointer is cleared in
        // either case, which keeps the destructor from releasing it again.
        try {
            conversionDatabase_->Release();
        } catch (...) {
        }
        conversionDatabase_ = nullptr;
    }
}

int CWQ5ConverterApp::ExitInstance() {
    // The store holds pointers to the material tree, the database and the importer, so it is
    // emptied before they go.
    SetConverterMaterialStore({});
    ReleaseConversionResources();
    if (settings_) settings_->Shutdown();
    docTemplate_.reset();
    const int result = CQFWinAppImpl::ExitInstance();
    // The engine ends after the loaders, the documents' template and the framework's own exit. The
    // flag is false when InitInstance gave up before starting the engine.
    if (engineStarted_) ExitEngine();
    engineStarted_ = false;
    return result;
}

// For saving, name supplies the suggested file; in both modes it receives the chosen path, and a
// cancelled dialog leaves it unchanged.
bool CWQ5ConverterApp::PromptFileName(CString& name, UINT titleId, DWORD flags, bool open) {
    // Declared outside the branches because the dialog structure stores only a pointer to the
    // text, which has to last until Run returns.
    std::string title;
    LoadAppString(titleId, &title);
    std::unique_ptr<CQFFileDialog> dialog;
    if (open) {
        dialog = std::make_unique<Cwq5ConversionFileDialog>(
            TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, m_pMainWnd,
            ca::kFileDialogTemplate, ca::kFilePreview);
    } else {
        const std::string filter = ca::ObjectFilter();
        dialog = std::make_unique<CQFFileDialog>(FALSE, "z3q", name,
                                                 OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                                 filter.c_str(), m_pMainWnd);
    }
    // The caller's flags are added to those from the constructor and cannot switch any of them
    // off.
    dialog->GetOFN().Flags |= flags;
    if (!title.empty()) dialog->GetOFN().lpstrTitle = title.c_str();
    // The viewer file dialog builds its filter list (the formats it opens) when it runs.
    const bool ok = dialog->Run(true) == IDOK;
    if (ok) name = dialog->GetCurrentPath().c_str();
    return ok;
}

void CWQ5ConverterApp::OnFileOpen() {
    CString name;
    if (PromptFileName(name, 61440, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, true)) OpenDocument(name);
}

bool CWQ5ConverterApp::OpenFileWithShell(const char* path) {
    if (!path || !*path) return false;
    // ShellExecute reports success with a value above 32; smaller ones are error codes, such as 2
    // for a file that was not found.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL)) >
           32;
}

void CWQ5ConverterApp::OnAppAbout() {
    ca::CAboutDlg about(m_pMainWnd);
    about.DoModal();
}
