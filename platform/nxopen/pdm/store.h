// The data-management store: items, their revisions and datasets, folders, generators, the
// auto-lock state, projects, check-ins and the site's server functions, kept in a SQLite database
// (pdm.sqlite, write-ahead log, full sync) beside a vault folder of part files. Every call that
// writes is one transaction: when it returns kOk the change is on disk.
#pragma once

#include "platform/nxopen/pdm/names.h"
#include "platform/nxopen/pdm/site_functions.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nxopen::pdm {

enum class Status : int32_t {
    kOk = 0,
    kNotFound = 1,   // no such item, revision, dataset, folder or site function
    kExists = 2,     // the number, revision, dataset or folder name is taken
    kInvalid = 3,    // a text that may not stand where it is given (an empty number, a vault name
                     // that leads outside the vault, ...)
    kStorage = 4,    // the database or the vault failed
    kBadRequest = 5, // (server) a request of an unknown operation, or values that do not fit it
    kNoServer = 6,   // (client) the server cannot be reached or went away
};
const char* StatusText(Status status);

// The dataset type of a revision's master part file.
inline constexpr const char* kMasterType = "UGMASTER";

struct DatasetInfo {
    std::string type;           // kMasterType for the master
    std::string name;           // empty for the master
    std::string file;           // the file's name in the vault (empty: none)
    bool resolves = false;      // the vault holds the file
    int32_t attributeCount = 0; // attributes the part file carries
};

struct ItemInfo {
    std::string number;
    std::string type;
    int64_t folder = 0;
    std::map<std::string, std::string> attributes; // DB_PART_NO, DB_PART_REV, DB_PART_NAME, ...
};

struct NewItem {
    std::string number;
    std::string type = "Item";
    std::string revision = "A";
    std::string name;
    std::string description;
    int64_t folder = 0;      // 0: the default folder
    bool withMaster = false; // a master dataset on the first revision
    std::string masterFile;  // its vault file (may be empty)
    int32_t masterAttributes = 0;
};

enum class EntryKind : int32_t { kFolder = 1, kItem = 2, kOther = 3 };
struct FolderEntry {
    EntryKind kind = EntryKind::kOther;
    int64_t id = 0; // the folder or the item's row; 0 for other entries
    std::string name;
};

struct CheckIn {
    std::string number;
    std::string revision;
    std::string user;
    std::string comment;
};

struct Invocation {
    int32_t function = 0;
    std::string input;
    int32_t output = 0;
    bool known = false;
};

// Whether a name may stand as a file of the vault: 1 to 128 of [A-Za-z0-9._-], not starting with
// a dot (so no "..", no hidden files, no separators).
bool IsVaultFileName(std::string_view name);

class Store {
public:
    // Opens (creating) the store in dir: pdm.sqlite, vault/, and site-functions.conf when present.
    static Status Open(const std::filesystem::path& dir, std::unique_ptr<Store>* store, std::string* error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // What the last call that failed found wrong.
    const std::string& LastError() const { return error_; }
    const std::filesystem::path& VaultDir() const { return vault_; }

    // Items, revisions, datasets.
    Status CreateItem(const NewItem& item);
    Status FindItem(const std::string& number, ItemInfo* item);
    Status ListItems(std::vector<ItemInfo>* items);
    Status SetAttribute(const std::string& number, const std::string& title, const std::string& value);
    Status AddRevision(const std::string& number, const std::string& revision);
    Status Revisions(const std::string& number, std::vector<std::string>* revisions);
    Status AddDataset(const std::string& number, const std::string& revision, const DatasetInfo& dataset);
    Status Datasets(const std::string& number, const std::string& revision,
                    std::vector<DatasetInfo>* datasets);
    Status FindDataset(const PartName& name, DatasetInfo* dataset);
    // Copies a part file into the vault as the file of a dataset (made when missing) and records
    // how many attributes it carries.
    Status StoreFile(const PartName& name, const std::filesystem::path& source, int32_t attributeCount);
    Status StoreBytes(const PartName& name, const std::string& bytes, int32_t attributeCount);
    // The bytes of a dataset's vault file (kNotFound when it does not resolve).
    Status FetchBytes(const PartName& name, std::string* bytes);

    // Folders.
    int64_t RootFolder() const { return 1; }
    Status UserFolder(const std::string& user, int64_t* folder); // made on first use
    Status CreateFolder(int64_t parent, const std::string& name, int64_t* folder);
    Status AddOtherEntry(int64_t folder, const std::string& name);
    Status FolderName(int64_t folder, std::string* name);
    Status FolderContents(int64_t folder, std::vector<FolderEntry>* entries);
    Status SetDefaultFolder(int64_t folder);
    Status DefaultFolder(int64_t* folder);

    // Generators: numbers count up per item type; a revision follows the item's last one.
    Status AssignNumber(const std::string& type, std::string* number);
    Status AssignRevision(const std::string& type, const std::string& number, std::string* revision);

    Status SetAutoLock(bool on);
    Status AutoLock(bool* on);

    Status AssignProject(const std::string& number, const std::string& project);
    Status Projects(const std::string& number, std::vector<std::string>* projects);

    Status RecordCheckIn(const CheckIn& checkIn);
    Status CheckIns(std::vector<CheckIn>* checkIns);

    // Answers a site function from the configuration (kNotFound for an unknown one); every call is
    // recorded, known or not.
    Status InvokeSiteFunction(int32_t function, const std::string& input, int32_t* output);
    Status Invocations(std::vector<Invocation>* invocations);

    // PRAGMA integrity_check answers "ok".
    bool IntegrityOk();

private:
    class Statement;
    class Transaction;
    Store() = default;
    Status Fail(Status status, std::string text);
    Status Sql(const char* what);
    Status ItemRow(const std::string& number, int64_t* id);
    Status RevisionRow(const std::string& number, const std::string& revision, int64_t* id);
    Status FolderExists(int64_t folder);
    Status InsertItem(const NewItem& item);

    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    sqlite3* db_ = nullptr;
    std::map<const char*, Cached> statements_; // by the SQL text's address: each is a literal
    std::filesystem::path vault_;
    SiteFunctions functions_;
    std::string error_;
};

} // namespace nxopen::pdm
