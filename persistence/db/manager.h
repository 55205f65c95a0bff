// The database manager: the list of object databases the application uses (the profile section
// "DB"), which of them is the user's write database and which are open. It registers files after
// checking them, hands out counted references to open databases, opens the encyclopaedia
// database a database names, creates new databases from the template resource, maps languages to
// tStrings columns, creates the database cache on first use and writes the list back to the
// profile when it goes.
#pragma once

#include "persistence/db/database_impl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQDBLoaderRegistration;

// String resources of registration errors: 56091 takes the error code (1001 no tInfo row, 1002
// no count, 1003 not exactly one row, 1004 an id of 0x37000000 or more, 1005 no language
// column), 56092 the database id already in use, 56093 (no number) a name that cannot be read.
constexpr UINT IDS_DB_REGISTRATION_ERROR = 56091;
constexpr UINT IDS_DB_DUPLICATE_ID = 56092;
constexpr UINT IDS_DB_NAME_UNREADABLE = 56093;
// The template of new databases: resource type "RAW", id 4901.
constexpr UINT IDR_DB_TEMPLATE = 4901;
// Database ids from here on are handed out for databases whose own id is in use.
constexpr uint32_t kFirstTemporaryDatabaseId = 0x37000000u;

class CQDBManager {
public:
    struct DBDescription {
        CString path;
        CString name;         // in the manager's language; after a failed registration, the error text
        uint32_t dbId = 0;    // tInfo.DBID, or a temporary id
        uint32_t flags = 0;   // 1 listed read-only, 2 the user's write database, 0x80000000 (only in
                              // EnumerateDatabases) not a numbered entry of the profile list
        uint32_t dbFlags = 0; // tInfo.Flags, the encyclopaedia bit only when allowed
        int32_t state = 0;    // 1 once tInfo was read
    };

    virtual long AddRef() = 0;
    virtual long Release() = 0;
    // Reads the profile list once (until CloseAll). Files that cannot be used are appended to
    // missing; reasons, when given, gets the reason of each in the same order.
    virtual bool OpenDatabases(std::vector<CString>& missing, bool allowEncyclopaedia,
                               std::vector<CString>* reasons = nullptr) = 0;
    // Closes every open database's connection (their holders then get false from every operation)
    // and empties the list.
    virtual void CloseAll() = 0;
    virtual void SetLanguage(LANGID language) = 0;
    virtual void GetLanguageColumnName(LANGID language, CString& column) = 0;
    virtual LANGID GetLanguage() = 0;
    virtual bool EnumerateDatabases(std::vector<DBDescription>& databases) = 0;
    virtual bool AnyDatabaseHasFlags(uint32_t mask) = 0;
    virtual bool DatabaseHasFlags(uint32_t dbId, uint32_t mask) = 0;
    // The read-only encyclopaedia connection of a database (feature bit 2) and its folder.
    virtual CDaoDatabase* GetEncyclopaediaDatabase(uint32_t dbId, CString& folder) = 0;
    virtual int32_t Reserved() = 0;
    virtual bool AddDatabase(LPCSTR path, uint32_t flags, bool allowEncyclopaedia, DBDescription& out) = 0;
    virtual bool RemoveDatabase(uint32_t dbId) = 0;
    virtual bool RemovePathFromProfile(LPCSTR path) = 0;
    virtual CQDBDatabase* OpenDatabase(uint32_t dbId, bool readOnly) = 0;
    virtual CQDBDatabase* GetCache() = 0;
    virtual bool RegisterDatabaseLoaders(uint32_t dbId) = 0;
    virtual bool CreateDatabase(LPCSTR path, uint32_t dbId, LPCSTR name, Gdiplus::Bitmap* icon) = 0;
    virtual void SetRenumberDuplicates() = 0;
    virtual void SetWritableListing() = 0;
    virtual bool IsExcludedId(uint32_t dbId) = 0;
    virtual void SetExcludedIds(const std::vector<uint32_t>& ids) = 0;
    virtual bool HasScratchDatabase() = 0;
    virtual bool ScheduleScratchReplace() = 0;
    virtual void AddDatabasesInFolder(LPCSTR folder, bool writable, bool allowEncyclopaedia) = 0;
    // Bit 0: the list is not written back to the profile.
    virtual void SetOptions(uint32_t bits) = 0;
    virtual LANGID LanguageFromColumnName(LPCSTR column) = 0;

protected:
    virtual ~CQDBManager() = default;
};

class CQDBManagerImpl final : public CQDBManager, public CQDBDatabaseOwner {
public:
    CQDBManagerImpl();

    long AddRef() override;
    long Release() override;
    bool OpenDatabases(std::vector<CString>& missing, bool allowEncyclopaedia,
                       std::vector<CString>* reasons = nullptr) override;
    void CloseAll() override;
    void SetLanguage(LANGID language) override { language_ = language; }
    void GetLanguageColumnName(LANGID language, CString& column) override;
    LANGID GetLanguage() override { return language_; }
    bool EnumerateDatabases(std::vector<DBDescription>& databases) override;
    bool AnyDatabaseHasFlags(uint32_t mask) override;
    bool DatabaseHasFlags(uint32_t dbId, uint32_t mask) override;
    CDaoDatabase* GetEncyclopaediaDatabase(uint32_t dbId, CString& folder) override;
    int32_t Reserved() override { return 0; }
    bool AddDatabase(LPCSTR path, uint32_t flags, bool allowEncyclopaedia, DBDescription& out) override;
    bool RemoveDatabase(uint32_t dbId) override;
    bool RemovePathFromProfile(LPCSTR path) override;
    CQDBDatabase* OpenDatabase(uint32_t dbId, bool readOnly) override;
    CQDBDatabase* GetCache() override;
    bool RegisterDatabaseLoaders(uint32_t dbId) override;
    bool CreateDatabase(LPCSTR path, uint32_t dbId, LPCSTR name, Gdiplus::Bitmap* icon) override;
    void SetRenumberDuplicates() override { renumberDuplicates_ = true; }
    void SetWritableListing() override { writableListing_ = true; }
    bool IsExcludedId(uint32_t dbId) override;
    void SetExcludedIds(const std::vector<uint32_t>& ids) override { excludedIds_ = ids; }
    bool HasScratchDatabase() override;
    bool ScheduleScratchReplace() override;
    void AddDatabasesInFolder(LPCSTR folder, bool writable, bool allowEncyclopaedia) override;
    void SetOptions(uint32_t bits) override { noWriteBack_ = (bits & 1) != 0; }
    LANGID LanguageFromColumnName(LPCSTR column) override;

    // CQDBDatabaseOwner: every open database holds a reference on its manager.
    void AddOwnerRef() override { AddRef(); }
    void ReleaseOwnerRef() override { Release(); }
    void DatabaseClosed(uint32_t dbId) override;

    // Takes the database cache away from the manager (the cache calls it when it goes first).
    void ForgetCache(CQDBDatabase* cache);
    // OpenDatabase for the database cache: the reference handed out is the cache's, which does
    // not keep the manager alive (the cache gives it back with ReleaseCacheReference).
    CQDBDatabaseImpl* OpenForCache(uint32_t dbId, bool readOnly);

private:
    ~CQDBManagerImpl() override;

    struct Entry {
        DBDescription description;
        CQDBDatabaseImpl* database = nullptr; // no reference of the entry's own
        CDaoDatabase* encyclopaedia = nullptr;
        CQDBLoaderRegistration* loaders = nullptr; // owned
        CString encyclopaediaFolder;
        int32_t profileIndex = -1; // n of "Path%d"; -1 run time, -2 the profile's user database,
                                   // -3 found in a listed folder
        bool removed = false;
    };

    bool Register(LPCSTR path, uint32_t flags, bool allowEncyclopaedia, int32_t profileIndex,
                  DBDescription& out, CString* reason);
    void ReadList(bool allowEncyclopaedia, std::vector<CString>* missing, std::vector<CString>* reasons);
    void EnsureList();
    void ReplaceByScratchCopy(const CString& userDatabase);
    void WriteBack();
    void CloseEntry(Entry& entry);
    CQDBDatabaseImpl* OpenEntry(uint32_t dbId, bool readOnly);

    long refCount_ = 1;
    LANGID language_ = 0;
    CQDBDatabase* cache_ = nullptr;
    std::map<std::string, LANGID> languageCache_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> excludedIds_;
    uint32_t nextTemporaryId_ = kFirstTemporaryDatabaseId;
    bool listRead_ = false;
    bool renumberDuplicates_ = false;
    bool writableListing_ = false;
    bool noWriteBack_ = false;
    bool destroying_ = false;
};

namespace persistence::db {
// The folder of the program's module file, where the scratch copy lies and relative folder
// names of the profile start.
std::string ProgramFolder();
// A string of the resource chain (the language library first); empty when there is none.
CString LoadResourceText(UINT id);
// The database cache over every open database of a manager (made by the manager on first use),
// and its detachment when the manager goes first.
CQDBDatabase* CreateDatabaseCache(CQDBManagerImpl* manager);
void DetachDatabaseCache(CQDBDatabase* cache);
namespace testing {
// The program folder to use instead of the test program's own (empty: the real one). Reset
// before every test.
void SetProgramFolder(const std::string& folder);
} // namespace testing
} // namespace persistence::db
