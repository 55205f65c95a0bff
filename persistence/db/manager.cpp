/*
 * Keeps the list of known databases: it reads paths from the profile, checks each file by opening
 * it briefly, and later opens the database objects on demand by ID. Each entry joins a
 * description, its place in the profile, the open database, its encyclopaedia and its loaders. The
 * list is read once, on first need, and CloseAll makes it be read again. Removal only marks an
 * entry; the destructor writes added and removed databases back to the profile unless that is
 * switched off. The profile index steers this: 0 and up is a numbered key, -1 was added at run
 * time, -2 is the user database and -3 came from a folder scan.
 */
#include "persistence/db/manager.h"

#include "persistence/db/db_profile.h"
#include "persistence/db/loaders.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/mfc/text_case.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/paths.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A static inside a function is built on first use, so the override can be set during static
// initialisation of other code.
std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

// Cut at the later of the last "\" and the last "/".
std::string FolderOfPath(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// When the buffer is too small, GetFullPathNameA returns the size it needs, which is not below
// MAX_PATH; then, as on failure, the path is returned as given.
std::string FullPath(const char* path) {
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : std::string(path);
}

// Tests by really opening the file. Sharing read and write lets a database that others have open
// pass, unless they hold it without sharing.
bool Readable(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The format must hold exactly one "%d" and the result must fit 40 characters: "WritablePath%d"
// with 3 gives "WritablePath3".
std::string Key(const char* format, int32_t n) {
    char key[40];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

CString ProfileString(const std::string& key) {
    return persistence::db::profile::String(key);
}
int ProfileInt(const std::string& key, int fallback) {
    return persistence::db::profile::Int(key, fallback);
}
void WriteProfile(const std::string& key, const char* value) {
    persistence::db::profile::Write(key, value);
}
void WriteProfileNumber(const std::string& key, int value) {
    persistence::db::profile::WriteInt(key, value);
}

} // namespace

// Text is cut to the 512-byte buffer; a missing text gives an empty string. Windows stores string
// resources in blocks of 16 numbered from 1, so ID 100 lies in block 100 / 16 + 1 = 7, and that
// block decides which module is searched.
CString persistence::db::LoadResourceText(UINT id) {
    char text[512] = {};
    const int length =
        LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text, length > 0 ? length : 0);
}

namespace {

using persistence::db::LoadResourceText;

// A resource text with its first number field ("%u", "%d", "%i", also with "l") replaced by the
// number; "%%" is one "%". Resource texts are outside text, so they never become a format string.
CString WithNumber(UINT id, uint32_t number) {
    // With 1001, "Error %u (100%%)" becomes "Error 1001 (100%)", and "Error" without a field
    // becomes "Error 1001".
    const std::string text = static_cast<LPCSTR>(LoadResourceText(id));
    std::string out;
    bool done = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end has no letter after it and is kept as text; this test also keeps
        // the access to i + 1 inside the string.
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // j skips an optional "l", so "%lu" is replaced as a whole. A second number field, or any
        // other field, is copied unchanged.
        size_t j = i + 1;
        if (text[j] == 'l') ++j;
        if (!done && j < text.size() && (text[j] == 'u' || text[j] == 'd' || text[j] == 'i')) {
            out += std::to_string(number);
            done = true;
            i = j;
            continue;
        }
        out += text[i];
    }
    if (!done) out += " " + std::to_string(number);
    return CString(out.c_str());
}

// Only copies the text; the caller still has to delete the exception.
CString DaoMessage(CDaoException* e) {
    char text[1024] = {};
    e->GetErrorMessage(text, sizeof text);
    return CString(text);
}

// The search of LanguageFromColumnName, process-wide for the length of one locale enumeration.
struct LanguageSearch {
    CQDBManagerImpl* manager = nullptr;
    const char* column = nullptr;
    LANGID found = 0;
};
// The locale callback has no context parameter, so the running search is reached through this
// pointer. Only one search can be active at a time.
LanguageSearch* activeSearch = nullptr;

// The text is a locale ID in hexadecimal: "00000407" gives language 0x0407. The language is turned
// into its column name and compared without case; returning FALSE ends the enumeration at the
// first match.
BOOL OnLocale(LPSTR text) {
    LanguageSearch* search = activeSearch;
    if (!search || !text) return FALSE;
    const auto lcid = static_cast<LCID>(std::strtoul(text, nullptr, 16));
    const LANGID language = LANGIDFROMLCID(lcid);
    CString column;
    search->manager->GetLanguageColumnName(language, column);
    if (!column.IsEmpty() && column.CompareNoCase(search->column) == 0) {
        search->found = language;
        return FALSE;
    }
    return TRUE;
}

void ResetProgramFolder() {
    ProgramFolderOverride().clear();
}

} // namespace

namespace persistence::db {

// An override set by a test wins; otherwise it is the folder of the running executable, without a
// trailing separator.
std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    return FolderOfPath(std::string(program, length));
}

void testing::SetProgramFolder(const std::string& folder) {
    // The static initialiser runs once, so the reset is registered a single time however often a
    // folder is set.
    static const bool registered = (platform::testing::RegisterReset(ResetProgramFolder), true);
    (void)registered;
    ProgramFolderOverride() = folder;
}

} // namespace persistence::db

CQDBManagerImpl::CQDBManagerImpl() = default;

CQDBManagerImpl::~CQDBManagerImpl() {
    // Detaching the cache releases the databases that only it held; their closing must not
    // destroy the manager a second time.
    destroying_ = true;
    // The member is cleared before the release, so code that runs during the release no longer
    // finds the cache through the manager.
    if (CQDBDatabase* cache = cache_) {
        cache_ = nullptr;
        persistence::db::DetachDatabaseCache(cache);
        cache->Release();
    }
    // Must come before the entries are closed and destroyed, since it works from their removal
    // marks and profile indices.
    if (!noWriteBack_) WriteBack();
    for (Entry& entry : entries_)
        CloseEntry(entry);
}

long CQDBManagerImpl::AddRef() {
    return ++refCount_;
}

long CQDBManagerImpl::Release() {
    // The count is copied first because the object may already be deleted when the value is
    // returned.
    const long count = --refCount_;
    if (count == 0 && !destroying_) delete this;
    return count;
}

// Frees what the manager itself owns in an entry, and leaves the database pointer alone. The
// pointers are nulled, so a second call does nothing. It must run while the database still exists,
// because the loaders hold a plain pointer to it.
void CQDBManagerImpl::CloseEntry(Entry& entry) {
    if (entry.encyclopaedia) {
        try {
            entry.encyclopaedia->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
        delete entry.encyclopaedia;
        entry.encyclopaedia = nullptr;
    }
    entry.encyclopaediaFolder.Empty();
    delete entry.loaders;
    entry.loaders = nullptr;
}

// Called with the ID of a database that is closing. The entry stays in the list without its
// database, so OpenEntry can open it again. Removed entries are matched too, as they may still be
// open.
void CQDBManagerImpl::DatabaseClosed(uint32_t dbId) {
    for (Entry& entry : entries_) {
        if (entry.database && entry.description.dbId == dbId) {
            CloseEntry(entry);
            entry.database = nullptr;
            return;
        }
    }
}

void CQDBManagerImpl::GetLanguageColumnName(LANGID language, CString& column) {
    column = persistence::db::LanguageColumnName(language).c_str();
}

// There is no direct way back from a column name to a language, so every supported locale is tried
// until one yields this column. Returns 0 for null or when nothing matches.
LANGID CQDBManagerImpl::LanguageFromColumnName(LPCSTR column) {
    if (!column) return 0;
    std::string key = column;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto it = languageCache_.find(key); it != languageCache_.end()) return it->second;
    LanguageSearch search{this, column, 0};
    activeSearch = &search;
    EnumSystemLocalesA(OnLocale, LCID_SUPPORTED);
    activeSearch = nullptr;
    // Only hits are stored, under the lower-case name; an unknown column is searched for again on
    // each call.
    if (search.found) languageCache_[key] = search.found;
    return search.found;
}

// Checks a database file and appends an entry for it; the file is closed again and opened for use
// only by OpenEntry. On most failures out.name carries the message as well as the optional reason.
// An empty reason means that the file does not exist.
bool CQDBManagerImpl::Register(LPCSTR path, uint32_t flags, bool allowEncyclopaedia, int32_t profileIndex,
                               DBDescription& out, CString* reason) {
    if (!path || !*path) return false;
    const std::string full = FullPath(path);
    for (Entry& entry : entries_) {
        // The same file listed twice gives one entry with the flags of both, so a numbered path
        // that is also the user database gains flag 2 but keeps its own profile index.
        if (!entry.removed && entry.description.path.CompareNoCase(full.c_str()) == 0) {
            entry.description.flags |= flags;
            out = entry.description;
            return true;
        }
    }
    const DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (reason) *reason = "";
        return false;
    }
    const bool fileReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    CDaoDatabase database;
    try {
        // The second argument asks for exclusive access, the third for read-only. A file with the
        // read-only attribute is opened exclusively at once; others are tried shared first and
        // exclusively after a failure.
        database.Open(full.c_str(), fileReadOnly, TRUE);
    } catch (CDaoException* first) {
        if (fileReadOnly) {
            if (reason) *reason = DaoMessage(first);
            first->Delete();
            return false;
        }
        first->Delete();
        try {
            database.Open(full.c_str(), TRUE, TRUE);
        } catch (CDaoException* second) {
            second->ReportError();
            out.name = DaoMessage(second);
            if (reason) *reason = out.name;
            second->Delete();
            return false;
        }
    }
    DBDescription description;
    // Common exit once the database is open: hands out what was read so far with the message as
    // name, and closes the file.
    auto fail = [&](const CString& text) {
        out = description;
        out.name = text;
        if (reason) *reason = text;
        try {
            database.Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
        return false;
    };
    LONG nameId = 0;
    {
        CQDBRecordSet info(&database, "SELECT DBID,Name,Flags FROM tInfo;", true);
        // The numbers tell the causes apart: 1001 no readable tInfo row, 1002 no row count, 1003
        // not exactly one row, 1004 an ID from the temporary range, 1005 no usable language
        // column.
        if (!info.HasCurrentRecord()) return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1001));
        try {
            description.dbId = static_cast<uint32_t>(info.GetFieldLong(0));
            nameId = info.GetFieldLong(1);
            description.dbFlags = static_cast<uint32_t>(info.GetFieldLong(2));
        } catch (CDaoException* e) {
            e->Delete();
            return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1001));
        }
    }
    // Clearing the bit in the description switches the encyclopaedia off for this entry, since
    // later queries look at these flags and not at the file.
    if (!allowEncyclopaedia)
        description.dbFlags &= ~static_cast<uint32_t>(persistence::db::kFeatureEncyclopaedia);
    description.flags = flags;
    description.path = full.c_str();
    description.state = 1;
    {
        CQDBRecordSet count(&database, "SELECT COUNT(*) FROM tInfo;", true);
        if (!count.HasCurrentRecord()) return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1002));
        LONG rows = 0;
        try {
            rows = count.GetFieldLong(0);
        } catch (CDaoException* e) {
            e->Delete();
            return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1002));
        }
        if (rows != 1) return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1003));
    }
    // IDs from this value on are kept for renumbered databases, so a file may not bring one along.
    if (description.dbId >= kFirstTemporaryDatabaseId)
        return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1004));
    for (const Entry& entry : entries_) {
        // Removed entries do not count, so a database can be added again after its removal in the
        // same session.
        if (entry.removed || entry.description.dbId != description.dbId) continue;
        if (!renumberDuplicates_) return fail(WithNumber(IDS_DB_DUPLICATE_ID, description.dbId));
        // The file keeps its own ID; only this session uses the temporary one. The loop goes on,
        // so the new number is compared with the remaining entries too.
        description.dbId = nextTemporaryId_++;
    }
    const std::string column = persistence::db::ChooseLanguageColumn(database, language_, false);
    if (column.empty()) return fail(WithNumber(IDS_DB_REGISTRATION_ERROR, 1005));
    {
        char sql[64];
        // tInfo holds only the number of the name; the text is in tStrings, one column per
        // language. Just the tail is formatted in the fixed buffer, as the column name's length is
        // not known here.
        std::snprintf(sql, sizeof sql, "] FROM tStrings WHERE ID=%u;", static_cast<uint32_t>(nameId));
        CQDBRecordSet name(&database, ("SELECT [" + column + sql).c_str(), true);
        CString text;
        if (!name.HasCurrentRecord() || !name.GetFieldString(0, text))
            return fail(LoadResourceText(IDS_DB_NAME_UNREADABLE) + " [" + column.c_str() + "]");
        description.name = text;
    }
    try {
        database.Close();
    } catch (CDaoException* e) {
        e->Delete();
    }
    Entry entry;
    entry.description = description;
    entry.profileIndex = profileIndex;
    entries_.push_back(std::move(entry));
    out = description;
    return true;
}

// Index -1 marks a database added at run time, which WriteBack then gives a key in the profile.
bool CQDBManagerImpl::AddDatabase(LPCSTR path, uint32_t flags, bool allowEncyclopaedia, DBDescription& out) {
    return Register(path, flags, allowEncyclopaedia, -1, out, nullptr);
}

// Registers every .mdb file directly in the folder, without subfolders. A file that fails
// registration is passed over silently.
void CQDBManagerImpl::AddDatabasesInFolder(LPCSTR folder, bool writable, bool allowEncyclopaedia) {
    if (!folder) return;
    const std::string pattern = std::string(folder) + "/*.mdb";
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // Names are collected first, so the search is finished before Register starts opening files in
    // the same folder.
    std::vector<std::string> files;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM)) continue;
        files.push_back(std::string(folder) + "/" + found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    for (const std::string& file : files) {
        DBDescription description;
        // Index -3 keeps these out of the profile: the next scan of the folder finds them again.
        Register(file.c_str(), writable ? 0 : 1, allowEncyclopaedia, -3, description, nullptr);
    }
}

void CQDBManagerImpl::ReplaceByScratchCopy(const CString& userDatabase) {
    // The scratch copy goes to a temporary file beside the user's database first, and only a
    // complete copy replaces it; the old file stays as a backup, and the schedule stays until the
    // replacement worked.
    const std::string scratch = persistence::db::ProgramFolder() + "/dbScratch.org";
    const std::string target = static_cast<LPCSTR>(userDatabase);
    const std::string temporary = target + ".new";
    const std::string backup = target + ".bak";
    bool ok = CopyFileA(scratch.c_str(), temporary.c_str(), FALSE) != FALSE;
    if (ok) {
        // FlushFileBuffers needs a handle with write access. The copy has to be on disk before it
        // takes the place of the user's file.
        HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
        if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
    }
    // A user database that does not exist yet needs no backup, and the copy is simply moved into
    // place.
    if (ok && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        ok = CopyFileA(target.c_str(), backup.c_str(), FALSE) != FALSE;
    if (ok) ok = MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) {
        DeleteFileA(temporary.c_str());
        const std::string text = "The scratch copy " + scratch + " could not replace " + target +
                                 ". It is tried again at the next start.";
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteProfile("ReplaceDBScratchScheduled", nullptr);
}

// Registers in a fixed order: numbered paths, folders, user database. The order matters, because
// the first database with an ID keeps it and the first entry for a file keeps its profile index.
// Files that could not be used are added to both lists together, so path and reason share an
// index.
void CQDBManagerImpl::ReadList(bool allowEncyclopaedia, std::vector<CString>* missing,
                               std::vector<CString>* reasons) {
    // Set before the work, so failed files are not tried again on the next call but only after
    // CloseAll.
    listRead_ = true;
    auto lost = [&](const CString& path, const CString& reason) {
        if (missing) missing->push_back(path);
        if (reasons) reasons->push_back(reason);
    };
    const CString userDatabase = ProfileString("UserWriteDB");
    // The replacement must happen before any registration opens the old file.
    if (!userDatabase.IsEmpty() && ProfileInt("ReplaceDBScratchScheduled", 0) == 1)
        ReplaceByScratchCopy(userDatabase);
    const std::string program = persistence::db::ProgramFolder();
    const int maxIndex = ProfileInt("MaxIndex", -1);
    // Gaps are allowed up to MaxIndex, as removed paths leave them. A missing MaxIndex gives -1
    // and no pass at all. "Path" means read-only, flag 1; "WritablePath" is looked at only when
    // "Path" is empty.
    for (int n = 0; n <= maxIndex; ++n) {
        uint32_t flags = 1;
        CString path = ProfileString(Key("Path%d", n));
        if (path.IsEmpty()) {
            path = ProfileString(Key("WritablePath%d", n));
            flags = 0;
        }
        if (path.IsEmpty()) continue;
        DBDescription description;
        CString reason;
        if (!Readable(path)) {
            lost(path, "");
        } else if (!Register(path, flags, allowEncyclopaedia, n, description, &reason)) {
            lost(path, reason);
        }
    }
    // Unlike the paths, folders have no stored maximum: the first empty key ends the list, so
    // their numbers must have no gaps.
    for (int n = 0;; ++n) {
        const CString value = ProfileString(Key("Directory%d", n));
        if (value.IsEmpty()) break;
        std::string folder = static_cast<LPCSTR>(value);
        // A relative folder is tried against the current directory first and then against the
        // program folder.
        if (!IsFolder(folder)) folder = program + "/" + folder;
        if (IsFolder(folder)) AddDatabasesInFolder(folder.c_str(), true, allowEncyclopaedia);
    }
    if (!userDatabase.IsEmpty()) {
        std::string path = static_cast<LPCSTR>(userDatabase);
        if (!Readable(path.c_str())) path = program + "/" + path;
        DBDescription description;
        CString reason;
        if (!Readable(path.c_str())) {
            lost(userDatabase, "");
        } else if (!Register(path.c_str(), 2, allowEncyclopaedia, -2, description, &reason)) {
            lost(userDatabase, reason);
        }
    }
}

void CQDBManagerImpl::EnsureList() {
    // Reads without encyclopaedias and without reporting lost files. Whoever wants either must
    // call OpenDatabases before anything that leads here.
    if (!listRead_) ReadList(false, nullptr, nullptr);
}

bool CQDBManagerImpl::OpenDatabases(std::vector<CString>& missing, bool allowEncyclopaedia,
                                    std::vector<CString>* reasons) {
    // Does nothing when the list is already read; missing and reasons then stay as they were.
    if (!listRead_) ReadList(allowEncyclopaedia, &missing, reasons);
    return true;
}

void CQDBManagerImpl::CloseAll() {
    for (Entry& entry : entries_) {
        // Loaders and encyclopaedia go first, because the loaders refer to the database that is
        // closed next.
        CloseEntry(entry);
        if (entry.database) {
            try {
                entry.database->Close();
            } catch (CDaoException* e) {
                e->Delete();
            }
            entry.database = nullptr;
        }
    }
    entries_.clear();
    // The next call that needs the list reads the profile again.
    listRead_ = false;
}

bool CQDBManagerImpl::EnumerateDatabases(std::vector<DBDescription>& databases) {
    EnsureList();
    for (const Entry& entry : entries_) {
        if (entry.removed) continue;
        // The high bit marks databases without a numbered profile key. It is set in a copy, so the
        // stored flags never carry it.
        DBDescription description = entry.description;
        if (entry.profileIndex < 0) description.flags |= 0x80000000u;
        databases.push_back(description);
    }
    return true;
}

// One common bit is enough here, whereas DatabaseHasFlags wants all of them: with flags 2 and mask
// 6 this answers true and the other false.
bool CQDBManagerImpl::AnyDatabaseHasFlags(uint32_t mask) {
    return std::any_of(entries_.begin(), entries_.end(),
                       [mask](const Entry& e) { return (e.description.dbFlags & mask) != 0; });
}

bool CQDBManagerImpl::DatabaseHasFlags(uint32_t dbId, uint32_t mask) {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.description.dbId == dbId && (e.description.dbFlags & mask) == mask;
    });
}

// Opens the encyclopaedia on first request and keeps it in the entry until CloseEntry, so callers
// must not close or delete it. On null the folder is empty.
CDaoDatabase* CQDBManagerImpl::GetEncyclopaediaDatabase(uint32_t dbId, CString& folder) {
    folder.Empty();
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [dbId](const Entry& e) { return e.description.dbId == dbId; });
    if (it == entries_.end() || !(it->description.dbFlags & persistence::db::kFeatureEncyclopaedia))
        return nullptr;
    Entry& entry = *it;
    if (entry.encyclopaedia) {
        folder = entry.encyclopaediaFolder;
        return entry.encyclopaedia;
    }
    // The file name is stored in the database's own tInfo, so the database must be open already;
    // it is not opened from here.
    if (!entry.database) return nullptr;
    CString name;
    {
        CQDBRecordSet info(entry.database, "SELECT Encyclopaedia FROM tInfo;", true);
        if (!info.HasCurrentRecord() || !info.GetFieldString(0, name) || name.IsEmpty()) return nullptr;
    }
    // The database names a file beside itself; any path in the name is refused, so a file cannot
    // make the application open another folder's or a network share's files.
    const std::string plain = static_cast<LPCSTR>(name);
    if (plain.find_first_of("\\/:") != std::string::npos || plain == "." || plain == "..") return nullptr;
    const std::string own = static_cast<LPCSTR>(entry.description.path);
    const std::string databaseFolder = FolderOfPath(own);
    // The entry's path is a full one, so a database "C:\data\parts.mdb" naming "plants.mdb" leads
    // to "C:\data/plants.mdb".
    const std::string path = databaseFolder.empty() ? plain : databaseFolder + "/" + plain;
    auto* encyclopaedia = new CDaoDatabase;
    try {
        encyclopaedia->Open(path.c_str(), FALSE, TRUE);
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        delete encyclopaedia;
        return nullptr;
    }
    // Stored only after a successful open, so a failure is tried again at the next request.
    entry.encyclopaedia = encyclopaedia;
    entry.encyclopaediaFolder = databaseFolder.c_str();
    folder = entry.encyclopaediaFolder;
    return encyclopaedia;
}

// Only sets a mark. The entry has to stay because WriteBack needs its profile index to clear the
// keys, and its database may still be in use.
bool CQDBManagerImpl::RemoveDatabase(uint32_t dbId) {
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.description.dbId == dbId) {
            entry.removed = true;
            return true;
        }
    }
    return false;
}

// Works on the profile alone and at once, without touching the entries. The path must equal the
// stored text exactly, including case. MaxIndex stays, and ReadList skips the gap.
bool CQDBManagerImpl::RemovePathFromProfile(LPCSTR path) {
    if (!path) return false;
    const int maxIndex = ProfileInt("MaxIndex", -1);
    for (int n = 0; n <= maxIndex; ++n) {
        std::string key = Key("Path%d", n);
        CString value = ProfileString(key);
        if (value.IsEmpty()) {
            key = Key("WritablePath%d", n);
            value = ProfileString(key);
        }
        if (!value.IsEmpty() && std::strcmp(value, path) == 0) {
            WriteProfile(key, nullptr);
            return true;
        }
    }
    return false;
}

CQDBDatabase* CQDBManagerImpl::OpenDatabase(uint32_t dbId, bool readOnly) {
    return OpenEntry(dbId, readOnly);
}

// The same opening, but the database is told that this reference belongs to the cache.
CQDBDatabaseImpl* CQDBManagerImpl::OpenForCache(uint32_t dbId, bool readOnly) {
    CQDBDatabaseImpl* database = OpenEntry(dbId, readOnly);
    if (database) database->MarkCacheReference();
    return database;
}

CQDBDatabaseImpl* CQDBManagerImpl::OpenEntry(uint32_t dbId, bool readOnly) {
    EnsureList();
    for (Entry& entry : entries_) {
        if (entry.removed || entry.description.dbId != dbId) continue;
        // An open database is shared: the caller gets one more reference, and its readOnly wish
        // has no effect because the first opening decided it.
        if (entry.database) {
            entry.database->AddRef();
            return entry.database;
        }
        // A null result leaves the entry unopened, so the next call tries again.
        entry.database = CQDBDatabaseImpl::Open(dbId, this, entry.description.path, language_, readOnly,
                                                entry.description.dbFlags);
        return entry.database;
    }
    return nullptr;
}

// The manager keeps one reference to the cache until its destructor, and every caller gets one
// more to release. With no databases in the list there is no cache.
CQDBDatabase* CQDBManagerImpl::GetCache() {
    EnsureList();
    if (entries_.empty()) return nullptr;
    if (!cache_) cache_ = persistence::db::CreateDatabaseCache(this);
    if (cache_) cache_->AddRef();
    return cache_;
}

void CQDBManagerImpl::ForgetCache(CQDBDatabase* cache) {
    // The comparison keeps a cache that is no longer the current one from clearing the pointer to
    // its successor.
    if (cache_ == cache) cache_ = nullptr;
}

bool CQDBManagerImpl::RegisterDatabaseLoaders(uint32_t dbId) {
    for (Entry& entry : entries_) {
        if (entry.removed || entry.description.dbId != dbId) continue;
        if (!entry.database) break;
        if (!entry.loaders) entry.loaders = new CQDBLoaderRegistration(entry.database, this);
    }
    return false;
}

// Writes the empty template from the resources to the path, replacing an existing file, then fills
// in ID, name and icon. The new database is not added to the list; that takes AddDatabase.
bool CQDBManagerImpl::CreateDatabase(LPCSTR path, uint32_t dbId, LPCSTR name, Gdiplus::Bitmap* icon) {
    if (!path) return false;
    const char* type = "RAW";
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_DB_TEMPLATE), type);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_DB_TEMPLATE), type);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // A short write counts as failure too. The handle is closed in any case, and an incomplete
    // file is deleted rather than left behind.
    bool ok =
        file != INVALID_HANDLE_VALUE && WriteFile(file, bytes, size, &written, nullptr) && written == size;
    if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileA(path);
        return false;
    }
    CDaoDatabase database;
    // Opened exclusively and writable, in contrast to the read-only opening in Register.
    database.Open(path, TRUE, FALSE);
    const std::string column = persistence::db::ChooseLanguageColumn(database, language_, true);
    const bool withName = name && *name && !column.empty();
    char sql[160];
    // Name and Icon hold row numbers, not contents: both refer to row 1, written below in tStrings
    // and tPic. ID 7 with a name and no icon gives "INSERT INTO tInfo (DBID, Flags, Name) VALUES
    // (7, 0, 1);".
    std::snprintf(sql, sizeof sql, "INSERT INTO tInfo (DBID, Flags%s%s) VALUES (%u, 0%s%s);",
                  withName ? ", Name" : "", icon ? ", Icon" : "", dbId, withName ? ", 1" : "",
                  icon ? ", 1" : "");
    database.Execute(sql, dbFailOnError);
    if (withName) {
        CQDBRecordSet strings(&database);
        if (strings.OpenTable("tStrings")) {
            strings.AddNew();
            strings.SetFieldLong("ID", 1);
            strings.SetFieldLong("use", 1);
            strings.SetFieldString(column.c_str(), name);
            strings.Update();
        }
    }
    if (icon) {
        CQDBRecordSet pictures(&database);
        if (pictures.OpenTable("tPic")) {
            pictures.AddNew();
            pictures.SetFieldLong("ID", 1);
            pictures.SetFieldLong("use", 1);
            pictures.SetFieldImage("Pic", icon, 0);
            pictures.Update();
        }
    }
    database.Close();
    return true;
}

bool CQDBManagerImpl::IsExcludedId(uint32_t dbId) {
    return std::find(excludedIds_.begin(), excludedIds_.end(), dbId) != excludedIds_.end();
}

bool CQDBManagerImpl::HasScratchDatabase() {
    return Readable((persistence::db::ProgramFolder() + "/dbScratch.org").c_str());
}

// Only leaves a note in the profile. ReadList does the replacement the next time it reads the
// list, before the databases are opened.
bool CQDBManagerImpl::ScheduleScratchReplace() {
    if (!HasScratchDatabase()) return false;
    WriteProfileNumber("ReplaceDBScratchScheduled", 1);
    return true;
}

// Brings the profile in line with the entries in three steps: clear the keys of removed databases,
// collect the listed folders, then give databases added at run time a key. Numbers of the
// remaining databases never change.
void CQDBManagerImpl::WriteBack() {
    int32_t top = -1;
    for (const Entry& entry : entries_)
        top = std::max(top, entry.profileIndex);
    const int32_t originalTop = top;
    // One flag for each index from 0 to top, and none when top is -1.
    std::vector<bool> used(static_cast<size_t>(top + 1), false);
    for (const Entry& entry : entries_)
        if (!entry.removed && entry.profileIndex >= 0) used[static_cast<size_t>(entry.profileIndex)] = true;
    for (const Entry& entry : entries_) {
        if (!entry.removed || entry.profileIndex < 0) continue;
        WriteProfile(Key("Path%d", entry.profileIndex), nullptr);
        WriteProfile(Key("WritablePath%d", entry.profileIndex), nullptr);
        // When the highest index goes, the new top is the highest one still held. With 0, 1 and 2
        // in use and 2 removed, top becomes 1; without additions, MaxIndex is written as 1.
        if (entry.profileIndex == top) {
            top = -1;
            for (const Entry& other : entries_)
                if (!other.removed) top = std::max(top, other.profileIndex);
        }
    }
    // Folders listed as "Directory%d", absolute (relative ones start at the program folder).
    std::vector<std::string> directories;
    const std::string program = persistence::db::ProgramFolder();
    for (int n = 0;; ++n) {
        const CString value = ProfileString(Key("Directory%d", n));
        if (value.IsEmpty()) break;
        std::string folder = static_cast<LPCSTR>(value);
        if (!IsFolder(folder) ||
            (folder[0] != '/' && folder[0] != '\\' && folder.find(':') == std::string::npos))
            folder = program + "/" + folder;
        folder = FullPath(folder.c_str());
        // Trailing separators are cut because the folder is later compared with FolderOfPath,
        // which returns none.
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        directories.push_back(folder);
    }
    for (const Entry& entry : entries_) {
        // Numbered paths already have their keys, and files from a folder scan need none.
        if (entry.profileIndex != -1 && entry.profileIndex != -2) continue;
        // The user database has a key of its own. Index -2 means it was read from that key, so it
        // is written only when it was added at run time.
        if (entry.description.flags & 2) {
            if (entry.removed) {
                WriteProfile("UserWriteDB", nullptr);
            } else if (entry.profileIndex == -1) {
                WriteProfile("UserWriteDB", entry.description.path);
            }
            continue;
        }
        if (entry.removed || entry.profileIndex != -1) continue;
        // Without writableListing_ a writable database is stored under "Path" and so comes back as
        // read-only.
        const bool writable = !(entry.description.flags & 1) && writableListing_;
        if (writable) {
            const std::string folder = FolderOfPath(FullPath(entry.description.path));
            const bool listed =
                std::any_of(directories.begin(), directories.end(), [&](const std::string& d) {
                    return CString(d.c_str()).CompareNoCase(folder.c_str()) == 0;
                });
            // The folder scan registers this file as writable anyway. A read-only one still needs
            // its key, as the scan alone would make it writable.
            if (listed) continue;
        }
        int32_t index = 0;
        // Takes the lowest index up to top that is not marked as used; if there is none, the list
        // grows by one. With 0 and 2 used the new path gets 1, and the next one gets 3.
        while (index <= top && used[static_cast<size_t>(index)])
            ++index;
        if (index > top) {
            top = index;
            used.resize(static_cast<size_t>(top + 1), false);
        }
        used[static_cast<size_t>(index)] = true;
        WriteProfile(Key(writable ? "WritablePath%d" : "Path%d", index), entry.description.path);
    }
    // Compared with the value from the start, so a removal at the end and an addition that refills
    // the place leave MaxIndex unwritten.
    if (top != originalTop) WriteProfileNumber("MaxIndex", top);
}
