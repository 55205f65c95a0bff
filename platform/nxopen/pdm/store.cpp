/*
 * Keeps items, revisions, datasets, folders and logs in one SQLite database, and the bytes of
 * datasets as files in a vault folder beside it. Open prepares both and loads the site functions;
 * later calls report a Status and leave the text of a failure in error_. Methods that write check
 * their arguments, open a Transaction, look up the rows they need inside it and commit last, so an
 * early return rolls back. Methods that list fill a local result and hand it over only after the
 * last row was read without error. Transactions do not nest, so code inside one must not call a
 * method that opens its own.
 */
#include "platform/nxopen/pdm/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace nxopen::pdm {

namespace {

// Runs at each Open, so every statement must be harmless on a database that already has its tables
// and settings. IF NOT EXISTS leaves an existing table as it is: a column added here does not
// reach databases made earlier. Folder 1 is the root, and other code relies on that id. In
// entries, ref is a folder or item id depending on kind, or 0, so it has no foreign key. The two
// settings rows must exist, as the setters only update them and the getters treat a missing row as
// an error.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS folders (
  id INTEGER PRIMARY KEY, parent INTEGER REFERENCES folders(id), name TEXT NOT NULL, owner TEXT);
CREATE TABLE IF NOT EXISTS items (
  id INTEGER PRIMARY KEY, number TEXT NOT NULL UNIQUE, type TEXT NOT NULL,
  folder INTEGER NOT NULL REFERENCES folders(id));
CREATE TABLE IF NOT EXISTS attributes (
  item INTEGER NOT NULL REFERENCES items(id), title TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY (item, title));
CREATE TABLE IF NOT EXISTS revisions (
  id INTEGER PRIMARY KEY, item INTEGER NOT NULL REFERENCES items(id), revision TEXT NOT NULL,
  UNIQUE (item, revision));
CREATE TABLE IF NOT EXISTS datasets (
  id INTEGER PRIMARY KEY, revision INTEGER NOT NULL REFERENCES revisions(id), type TEXT NOT NULL,
  name TEXT NOT NULL, file TEXT NOT NULL, attribute_count INTEGER NOT NULL,
  UNIQUE (revision, type, name));
CREATE TABLE IF NOT EXISTS entries (
  seq INTEGER PRIMARY KEY, folder INTEGER NOT NULL REFERENCES folders(id), kind INTEGER NOT NULL,
  ref INTEGER NOT NULL, name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS entries_by_folder ON entries (folder, seq);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS generators (type TEXT PRIMARY KEY, next INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS projects (
  item INTEGER NOT NULL REFERENCES items(id), project TEXT NOT NULL, PRIMARY KEY (item, project));
CREATE TABLE IF NOT EXISTS checkins (
  seq INTEGER PRIMARY KEY, number TEXT NOT NULL, revision TEXT NOT NULL, user TEXT NOT NULL,
  comment TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS invocations (
  seq INTEGER PRIMARY KEY, function INTEGER NOT NULL, input TEXT NOT NULL, output INTEGER NOT NULL,
  known INTEGER NOT NULL);
INSERT OR IGNORE INTO folders (id, parent, name, owner) VALUES (1, NULL, 'Root', NULL);
INSERT OR IGNORE INTO settings (key, value) VALUES ('default_folder', 1), ('autolock', 0);
)sql";

// The next revision after one of capital letters: A, B, ..., Z, AA, AB, ...; other texts get "A"
// appended, so the result is always new.
std::string NextRevision(const std::string& last) {
    // An empty text counts as not letters, so it gives "A".
    bool letters = !last.empty();
    for (const char c : last)
        letters = letters && c >= 'A' && c <= 'Z';
    if (!letters) return last + "A";
    std::string next = last;
    // Works like adding one to a number, from the last letter: a Z turns into A and carries to the
    // left, any other letter goes up and ends the loop. "AZ" becomes "BA". If the carry leaves the
    // first letter, one more A goes in front, so "ZZ" becomes "AAA".
    for (size_t i = next.size(); i-- > 0;) {
        if (next[i] != 'Z') {
            ++next[i];
            return next;
        }
        next[i] = 'A';
    }
    return "A" + next;
}

// Flushes a file or folder to disk. A rename is lasting only once the folder holding the name is
// synced, which is why StoreBytes calls this on the vault after placing a file.
bool SyncPath(const std::filesystem::path& path, bool directory) {
    const int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new Status
// without a text. The return after it serves values cast from an integer that match no enumerator.
const char* StatusText(Status status) {
    switch (status) {
    case Status::kOk:
        return "ok";
    case Status::kNotFound:
        return "not found";
    case Status::kExists:
        return "exists";
    case Status::kInvalid:
        return "invalid";
    case Status::kStorage:
        return "storage failure";
    case Status::kBadRequest:
        return "bad request";
    case Status::kNoServer:
        return "no server";
    }
    return "unknown status";
}

// Accepts 1 to 128 ASCII letters, digits, dots, underscores and hyphens, with no dot in front. As
// a slash is refused and "." and ".." start with a dot, an accepted name joined to the vault path
// stays directly inside the vault: "d7.prt" passes, "../x" and "a/b" do not.
bool IsVaultFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// One prepared statement; texts and numbers are bound, never spliced into the SQL. Statements
// are prepared once per store and kept; one in use is not handed out again (a fresh one is made).
class Store::Statement {
public:
    // The sql pointer is kept and used again in the destructor, so it must outlive the object; the
    // callers here pass string literals.
    Statement(Store* store, const char* sql) : store_(store), sql_(sql) {
        auto& cached = store->statements_[sql];
        // Three outcomes: an idle cached statement is borrowed; SQL seen for the first time is
        // prepared and put in the cache; SQL whose cached statement is busy gets a private one
        // that this object owns. Sharing a busy one would reset the rows its other user is still
        // reading.
        if (cached.stmt && !cached.busy) {
            stmt_ = cached.stmt;
            cached.busy = true;
            owned_ = false;
        } else if (sqlite3_prepare_v2(store->db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            // A failed prepare is not reported here. Bind then does nothing and Step returns
            // SQLITE_ERROR, so the caller's usual check of Step covers it too.
            stmt_ = nullptr;
        } else if (!cached.stmt) {
            cached.stmt = stmt_;
            cached.busy = true;
            owned_ = false;
        }
    }
    ~Statement() {
        if (!stmt_) return;
        if (owned_) {
            sqlite3_finalize(stmt_);
            return;
        }
        // The reset ends any read still open on the statement, and clearing the bindings keeps
        // values of this use out of the next one. Both must come before the entry is marked idle.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        store_->statements_[sql_].busy = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed. An empty
    // string is bound as empty text, not as NULL, and so satisfies the NOT NULL columns. Returning
    // the object lets calls chain up to Step.
    Statement& Bind(int index, const std::string& text) {
        if (stmt_)
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        if (stmt_) sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Int and Text are valid only while the last Step returned SQLITE_ROW. Columns count from 0,
    // while Bind indexes count from 1.
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    // The text is fetched before its byte count, because the fetch may convert the value and the
    // count must be that of the converted text. NULL comes back as an empty string.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    Store* store_;
    const char* sql_;
    sqlite3_stmt* stmt_ = nullptr;
    // True when the destructor must finalize the statement; false when it belongs to the store's
    // cache and is only given back.
    bool owned_ = true;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class Store::Transaction {
public:
    // IMMEDIATE takes the write lock at the start, not at the first write. What a method checks
    // inside the transaction therefore still holds when it writes, since no other connection can
    // write in between. If the lock is not obtained, Began is false and the method must stop.
    explicit Transaction(sqlite3* db) : db_(db) {
        began_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Locals are destroyed in reverse order, so statements declared after the transaction are
    // reset before this rollback runs. Declare the transaction first in a method to keep it that
    // way.
    ~Transaction() {
        if (began_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Began() const { return began_; }
    // A failed commit leaves done_ false, so the destructor still rolls back and the connection is
    // free for the next BEGIN.
    bool Commit() {
        done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return done_;
    }

private:
    sqlite3* db_;
    bool began_ = false;
    bool done_ = false;
};

namespace {

// A folder of the store: made for the user alone (folders above it as usual).
bool MakePrivateFolder(const std::filesystem::path& dir, std::error_code* ec) {
    // The folders above get the default mode; only the last one is made with 0700. For this reason
    // Open must make the store folder before the vault: otherwise this line would create the store
    // folder as a mere parent, open to others.
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), *ec);
    if (*ec) return false;
    // A folder that already exists is accepted and keeps the mode it has.
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    *ec = std::error_code(errno, std::generic_category());
    return false;
}

} // namespace

// The store is built in a local pointer and handed over at the very end. An early return destroys
// it, which also closes a connection that was already opened, and leaves the caller's pointer
// untouched.
Status Store::Open(const std::filesystem::path& dir, std::unique_ptr<Store>* store, std::string* error) {
    std::unique_ptr<Store> made(new Store());
    std::error_code ec;
    made->vault_ = dir / "vault";
    // Only the user who runs the server reads its database and vault, as only they reach its socket.
    if (!MakePrivateFolder(dir, &ec) || !MakePrivateFolder(made->vault_, &ec)) {
        *error = "cannot make the vault " + made->vault_.string() + ": " + ec.message();
        return Status::kStorage;
    }
    // The file is created empty with mode 0600 before SQLite sees it, as SQLite would otherwise
    // choose a wider default mode. A failure to create it is not handled here but shows up when
    // SQLite opens the file. The descriptor is closed before SQLite takes any lock through this
    // connection, since closing a file drops the POSIX locks the process holds on it.
    const std::filesystem::path file = dir / "pdm.sqlite";
    // SQLite gives its log and index files the mode of the database file.
    if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    // NOMUTEX turns off SQLite's own locking of the connection, so a Store must not be used by two
    // threads at the same time. SQLite may give a handle even when opening fails; it carries the
    // error text and still has to be closed.
    if (sqlite3_open_v2(file.c_str(), &made->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error =
            "cannot open " + file.string() + ": " + (made->db_ ? sqlite3_errmsg(made->db_) : "no memory");
        return Status::kStorage;
    }
    // A statement that finds the database locked by another connection is retried for up to 5000
    // milliseconds before it fails. This includes BEGIN IMMEDIATE.
    sqlite3_busy_timeout(made->db_, 5000);
    // foreign_keys belongs to the connection, not to the file, so it must be set at each open;
    // without it the REFERENCES clauses are not enforced. With WAL, synchronous=FULL syncs the log
    // at each commit, so a committed change survives a power loss.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;";
    if (sqlite3_exec(made->db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(made->db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = "cannot set up " + file.string() + ": " + sqlite3_errmsg(made->db_);
        return Status::kStorage;
    }
    const std::filesystem::path config = dir / "site-functions.conf";
    // The file is optional: without it the map stays empty and every function number is unknown.
    // It is read once, here, so a later edit takes effect only when the store is opened again.
    if (std::filesystem::exists(config, ec)) {
        std::ifstream in(config, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        // A read failure leaves why empty, which selects the text "cannot be read"; a parse
        // failure brings its own text with the line number. Either one keeps the store from
        // opening.
        if (!in || !ParseSiteFunctions(text.str(), &made->functions_, &why)) {
            *error = config.string() + ": " + (why.empty() ? "cannot be read" : why);
            return Status::kInvalid;
        }
    }
    *store = std::move(made);
    return Status::kOk;
}

// The statements must be finalized before the close, because sqlite3_close refuses a connection
// that still has some. An entry whose prepare failed holds a null pointer, which sqlite3_finalize
// ignores.
Store::~Store() {
    for (auto& [sql, cached] : statements_)
        sqlite3_finalize(cached.stmt);
    sqlite3_close(db_);
}

// Stores the text and passes the status through, so a failure can be reported in one return
// statement. Nothing here clears the text on success, and internal lookups may set it on the way
// to a good result; it has meaning only after a status other than kOk.
Status Store::Fail(Status status, std::string text) {
    error_ = std::move(text);
    return status;
}

// Adds SQLite's message for the latest call on the connection, so it must run before any other
// SQLite call. In a return statement it does: the value is made before the destructors reset
// statements and roll back.
Status Store::Sql(const char* what) {
    return Fail(Status::kStorage, std::string(what) + ": " + sqlite3_errmsg(db_));
}

bool Store::IntegrityOk() {
    Statement check(this, "PRAGMA integrity_check");
    return check.Step() == SQLITE_ROW && check.Text(0) == "ok";
}

// Turns an item number into its row id. No row gives kNotFound, while a failing query gives
// kStorage; AssignNumber and AssignRevision depend on this difference, as "not found" is a good
// answer for them. The id is written only on success.
Status Store::ItemRow(const std::string& number, int64_t* id) {
    Statement find(this, "SELECT id FROM items WHERE number = ?");
    const int step = find.Bind(1, number).Step();
    if (step == SQLITE_ROW) {
        *id = find.Int(0);
        return Status::kOk;
    }
    if (step != SQLITE_DONE) return Sql("finding an item");
    return Fail(Status::kNotFound, "no item " + number);
}

Status Store::RevisionRow(const std::string& number, const std::string& revision, int64_t* id) {
    int64_t item = 0;
    // The item is looked up first so that the message tells a missing item from a missing
    // revision.
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    Statement find(this, "SELECT id FROM revisions WHERE item = ? AND revision = ?");
    const int step = find.Bind(1, item).Bind(2, revision).Step();
    if (step == SQLITE_ROW) {
        *id = find.Int(0);
        return Status::kOk;
    }
    if (step != SQLITE_DONE) return Sql("finding a revision");
    return Fail(Status::kNotFound, "no revision " + revision + " of item " + number);
}

Status Store::FolderExists(int64_t folder) {
    Statement find(this, "SELECT 1 FROM folders WHERE id = ?");
    const int step = find.Bind(1, folder).Step();
    if (step == SQLITE_ROW) return Status::kOk;
    if (step != SQLITE_DONE) return Sql("finding a folder");
    return Fail(Status::kNotFound, "no folder " + std::to_string(folder));
}

// Writes the item with its attributes, first revision, optional master dataset and folder entry.
// It opens no transaction, so the caller must hold one: a failure halfway leaves the earlier rows
// for that transaction to roll back.
Status Store::InsertItem(const NewItem& item) {
    if (!IsNameField(item.number) || !IsNameField(item.revision) || !IsNameField(item.type))
        return Fail(Status::kInvalid,
                    "an item needs a number, a type and a revision without \"/\" or control characters");
    // An empty master file is allowed and makes a dataset that has no bytes yet.
    if (item.withMaster && !item.masterFile.empty() && !IsVaultFileName(item.masterFile))
        return Fail(Status::kInvalid, "the vault file name \"" + item.masterFile + "\" is refused");
    int64_t folder = item.folder;
    // Folder 0 stands for the default folder, read inside the caller's transaction.
    if (folder == 0) {
        if (const Status status = DefaultFolder(&folder); status != Status::kOk) return status;
    }
    if (const Status status = FolderExists(folder); status != Status::kOk) return status;
    int64_t existing = 0;
    // Checked before the insert so that a duplicate gives kExists with a clear text; the UNIQUE
    // constraint alone would surface as a storage failure. Here kNotFound is the expected answer.
    if (ItemRow(item.number, &existing) == Status::kOk)
        return Fail(Status::kExists, "item " + item.number + " exists");
    Statement insert(this, "INSERT INTO items (number, type, folder) VALUES (?, ?, ?)");
    if (insert.Bind(1, item.number).Bind(2, item.type).Bind(3, folder).Step() != SQLITE_DONE)
        return Sql("adding an item");
    // Must be read right after the insert, as the next insert on this connection replaces the
    // value. The same holds for revisionId below.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    const std::pair<const char*, const std::string*> attributes[] = {{"DB_PART_NO", &item.number},
                                                                     {"DB_PART_REV", &item.revision},
                                                                     {"DB_PART_NAME", &item.name},
                                                                     {"DB_PART_DESC", &item.description},
                                                                     {"DB_PART_TYPE", &item.type}};
    // The statement lives for one turn of the loop, so all five inserts reuse the same cached
    // statement.
    for (const auto& [title, value] : attributes) {
        Statement set(this, "INSERT INTO attributes (item, title, value) VALUES (?, ?, ?)");
        if (set.Bind(1, id).Bind(2, std::string(title)).Bind(3, *value).Step() != SQLITE_DONE)
            return Sql("adding an attribute");
    }
    Statement revision(this, "INSERT INTO revisions (item, revision) VALUES (?, ?)");
    if (revision.Bind(1, id).Bind(2, item.revision).Step() != SQLITE_DONE) return Sql("adding a revision");
    const int64_t revisionId = sqlite3_last_insert_rowid(db_);
    if (item.withMaster) {
        Statement dataset(
            this,
            "INSERT INTO datasets (revision, type, name, file, attribute_count) VALUES (?, ?, '', ?, ?)");
        if (dataset.Bind(1, revisionId)
                .Bind(2, std::string(kMasterType))
                .Bind(3, item.masterFile)
                .Bind(4, item.masterAttributes)
                .Step() != SQLITE_DONE)
            return Sql("adding a dataset");
    }
    // FolderContents reads only the entries table. Without this row the item would exist but
    // appear in no folder.
    Statement entry(this, "INSERT INTO entries (folder, kind, ref, name) VALUES (?, ?, ?, ?)");
    if (entry.Bind(1, folder)
            .Bind(2, static_cast<int64_t>(EntryKind::kItem))
            .Bind(3, id)
            .Bind(4, item.number)
            .Step() != SQLITE_DONE)
        return Sql("filing an item");
    return Status::kOk;
}

Status Store::CreateItem(const NewItem& item) {
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    if (const Status status = InsertItem(item); status != Status::kOk) return status;
    return tx.Commit() ? Status::kOk : Sql("committing an item");
}

// Fills a local ItemInfo and moves it out at the end, so the caller's object is unchanged when
// reading the attributes fails.
Status Store::FindItem(const std::string& number, ItemInfo* item) {
    Statement find(this, "SELECT id, type, folder FROM items WHERE number = ?");
    const int step = find.Bind(1, number).Step();
    if (step == SQLITE_DONE) return Fail(Status::kNotFound, "no item " + number);
    if (step != SQLITE_ROW) return Sql("finding an item");
    ItemInfo out;
    out.number = number;
    out.type = find.Text(1);
    out.folder = find.Int(2);
    Statement attributes(this, "SELECT title, value FROM attributes WHERE item = ?");
    // The first statement still stands on its row, so its id column can be read here. It must not
    // be stepped again before this.
    attributes.Bind(1, find.Int(0));
    int row = 0;
    while ((row = attributes.Step()) == SQLITE_ROW)
        out.attributes[attributes.Text(0)] = attributes.Text(1);
    if (row != SQLITE_DONE) return Sql("reading attributes");
    *item = std::move(out);
    return Status::kOk;
}

// The numbers are collected first, then FindItem fills one ItemInfo per number, at two queries
// each. Ids grow with each insert, so items come in the order they were created. One failure fails
// the whole list.
Status Store::ListItems(std::vector<ItemInfo>* items) {
    Statement list(this, "SELECT number FROM items ORDER BY id");
    std::vector<std::string> numbers;
    int row = 0;
    while ((row = list.Step()) == SQLITE_ROW)
        numbers.push_back(list.Text(0));
    if (row != SQLITE_DONE) return Sql("listing items");
    std::vector<ItemInfo> out(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        if (const Status status = FindItem(numbers[i], &out[i]); status != Status::kOk) return status;
    *items = std::move(out);
    return Status::kOk;
}

Status Store::SetAttribute(const std::string& number, const std::string& title, const std::string& value) {
    if (title.empty()) return Fail(Status::kInvalid, "an attribute needs a title");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t item = 0;
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    // The primary key is (item, title), so a title already present has its value replaced and a
    // new one is added.
    Statement set(this, "INSERT OR REPLACE INTO attributes (item, title, value) VALUES (?, ?, ?)");
    if (set.Bind(1, item).Bind(2, title).Bind(3, value).Step() != SQLITE_DONE)
        return Sql("setting an attribute");
    return tx.Commit() ? Status::kOk : Sql("committing an attribute");
}

Status Store::AddRevision(const std::string& number, const std::string& revision) {
    if (!IsNameField(revision))
        return Fail(Status::kInvalid, "a revision needs a text without \"/\" or control characters");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t item = 0;
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    int64_t existing = 0;
    // Only kOk means the revision is taken; kNotFound is the answer that lets the method go on.
    if (RevisionRow(number, revision, &existing) == Status::kOk)
        return Fail(Status::kExists, "revision " + revision + " of item " + number + " exists");
    Statement insert(this, "INSERT INTO revisions (item, revision) VALUES (?, ?)");
    if (insert.Bind(1, item).Bind(2, revision).Step() != SQLITE_DONE) return Sql("adding a revision");
    // Keeps the DB_PART_REV attribute equal to the revision added last. Both writes share the
    // transaction, so the attribute never names a revision that was rolled back.
    Statement set(this, "UPDATE attributes SET value = ? WHERE item = ? AND title = 'DB_PART_REV'");
    if (set.Bind(1, revision).Bind(2, item).Step() != SQLITE_DONE)
        return Sql("setting the revision attribute");
    return tx.Commit() ? Status::kOk : Sql("committing a revision");
}

Status Store::Revisions(const std::string& number, std::vector<std::string>* revisions) {
    int64_t item = 0;
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    // Ordered by id, so the revision added last comes last, whatever its text. AssignRevision
    // takes the final element and needs this order.
    Statement list(this, "SELECT revision FROM revisions WHERE item = ? ORDER BY id");
    list.Bind(1, item);
    std::vector<std::string> out;
    int row = 0;
    while ((row = list.Step()) == SQLITE_ROW)
        out.push_back(list.Text(0));
    if (row != SQLITE_DONE) return Sql("listing revisions");
    *revisions = std::move(out);
    return Status::kOk;
}

Status Store::AddDataset(const std::string& number, const std::string& revision, const DatasetInfo& dataset) {
    // A master dataset is known by its type and must have an empty name; any other type needs a
    // name. With UNIQUE (revision, type, name) this gives a revision at most one master.
    const bool master = dataset.type == kMasterType;
    if (!IsNameField(dataset.type) || (master ? !dataset.name.empty() : !IsNameField(dataset.name)))
        return Fail(Status::kInvalid, "a dataset needs a type, and a name unless it is the master");
    if (!dataset.file.empty() && !IsVaultFileName(dataset.file))
        return Fail(Status::kInvalid, "the vault file name \"" + dataset.file + "\" is refused");
    if (dataset.attributeCount < 0) return Fail(Status::kInvalid, "a negative attribute count");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t row = 0;
    if (const Status status = RevisionRow(number, revision, &row); status != Status::kOk) return status;
    Statement insert(
        this, "INSERT INTO datasets (revision, type, name, file, attribute_count) VALUES (?, ?, ?, ?, ?)");
    const int step = insert.Bind(1, row)
                         .Bind(2, dataset.type)
                         .Bind(3, dataset.name)
                         .Bind(4, dataset.file)
                         .Bind(5, dataset.attributeCount)
                         .Step();
    // The revision was found in this transaction and the bound texts are not NULL, so the
    // constraint that can fail here is the unique one, a duplicate. The comparison needs SQLite's
    // plain result codes; with extended codes switched on it would not match.
    if (step == SQLITE_CONSTRAINT)
        return Fail(Status::kExists, "the dataset " + dataset.type + "/" + dataset.name + " exists");
    if (step != SQLITE_DONE) return Sql("adding a dataset");
    return tx.Commit() ? Status::kOk : Sql("committing a dataset");
}

Status Store::Datasets(const std::string& number, const std::string& revision,
                       std::vector<DatasetInfo>* datasets) {
    int64_t row = 0;
    if (const Status status = RevisionRow(number, revision, &row); status != Status::kOk) return status;
    Statement list(this,
                   "SELECT type, name, file, attribute_count FROM datasets WHERE revision = ? ORDER BY id");
    list.Bind(1, row);
    std::vector<DatasetInfo> out;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW) {
        DatasetInfo info;
        info.type = list.Text(0);
        info.name = list.Text(1);
        info.file = list.Text(2);
        info.attributeCount = static_cast<int32_t>(list.Int(3));
        std::error_code ec;
        // Worked out from the disk at each call, not stored. The name test comes first, so an
        // empty or refused name never becomes a path. With an error code passed, a missing file
        // gives false instead of an exception.
        info.resolves =
            IsVaultFileName(info.file) && std::filesystem::is_regular_file(vault_ / info.file, ec);
        out.push_back(std::move(info));
    }
    if (step != SQLITE_DONE) return Sql("listing datasets");
    *datasets = std::move(out);
    return Status::kOk;
}

// Reads all datasets of the revision through Datasets, which also sets resolves for FetchBytes,
// and then picks the one with the same type and name. A master part name is searched under
// kMasterType, the type InsertItem files it under.
Status Store::FindDataset(const PartName& name, DatasetInfo* dataset) {
    std::vector<DatasetInfo> all;
    if (const Status status = Datasets(name.number, name.revision, &all); status != Status::kOk)
        return status;
    const std::string type = name.IsMaster() ? kMasterType : name.datasetType;
    for (DatasetInfo& info : all)
        if (info.type == type && info.name == name.datasetName) {
            *dataset = std::move(info);
            return Status::kOk;
        }
    return Fail(Status::kNotFound,
                "no dataset " + type + "/" + name.datasetName + " in " + name.number + "/" + name.revision);
}

// The source is read whole into memory before StoreBytes opens its transaction, so the write lock
// is not held while reading it.
Status Store::StoreFile(const PartName& name, const std::filesystem::path& source, int32_t attributeCount) {
    std::ifstream in(source, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Tests the input stream and not the buffer: copying an empty file marks the buffer stream as
    // failed although nothing is wrong. A source that cannot be opened fails here.
    if (!in) return Fail(Status::kStorage, "cannot read " + source.string());
    return StoreBytes(name, bytes.str(), attributeCount);
}

// Writes the bytes to the vault and points the dataset row at them, making the row if there is
// none. The order matters: file synced, renamed into place, folder synced, row updated, commit.
// The write lock is held throughout, so two writers cannot use the same partial file at once.
Status Store::StoreBytes(const PartName& name, const std::string& bytes, int32_t attributeCount) {
    if (attributeCount < 0) return Fail(Status::kInvalid, "a negative attribute count");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t revision = 0;
    if (const Status status = RevisionRow(name.number, name.revision, &revision); status != Status::kOk)
        return status;
    const std::string type = name.IsMaster() ? kMasterType : name.datasetType;
    Statement find(this, "SELECT id FROM datasets WHERE revision = ? AND type = ? AND name = ?");
    const int step = find.Bind(1, revision).Bind(2, type).Bind(3, name.datasetName).Step();
    int64_t dataset = 0;
    if (step == SQLITE_ROW) {
        dataset = find.Int(0);
    } else if (step == SQLITE_DONE) {
        // The row goes in with an empty file name and count 0 because its id is needed to form the
        // vault name. The update below fills both in, within the same transaction.
        Statement insert(
            this,
            "INSERT INTO datasets (revision, type, name, file, attribute_count) VALUES (?, ?, ?, '', 0)");
        if (insert.Bind(1, revision).Bind(2, type).Bind(3, name.datasetName).Step() != SQLITE_DONE)
            return Sql("adding a dataset");
        dataset = sqlite3_last_insert_rowid(db_);
    } else {
        return Sql("finding a dataset");
    }
    // The vault name comes from the row, never from the names given; the file is whole on disk
    // before the row points at it.
    const std::string file = "d" + std::to_string(dataset) + ".prt";
    // Row 7 gives "d7.prt", written first as "d7.prt.part". Storing to the same dataset again
    // finds the same row, so it replaces the same file.
    const std::filesystem::path target = vault_ / file;
    const std::filesystem::path partial = vault_ / (file + ".part");
    // O_TRUNC drops whatever an interrupted earlier write left in the partial file.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(Status::kStorage, "cannot write " + partial.string());
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. Zero
        // or an error ends it, and the size test below then reports the failure.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Empty input skips the loop and passes with 0 == 0, giving an empty file. The sync must
    // succeed before the rename, or the final name could point at bytes that never reached the
    // disk.
    const bool synced = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return Fail(Status::kStorage, "cannot write " + partial.string());
    std::error_code ec;
    // Both paths are in the vault folder, so the rename replaces an older file in one step and a
    // reader sees either the old bytes or the new ones.
    std::filesystem::rename(partial, target, ec);
    if (ec || !SyncPath(vault_, true)) return Fail(Status::kStorage, "cannot place " + target.string());
    Statement update(this, "UPDATE datasets SET file = ?, attribute_count = ? WHERE id = ?");
    if (update.Bind(1, file).Bind(2, attributeCount).Bind(3, dataset).Step() != SQLITE_DONE)
        return Sql("recording a vault file");
    return tx.Commit() ? Status::kOk : Sql("committing a vault file");
}

Status Store::FetchBytes(const PartName& name, std::string* bytes) {
    DatasetInfo dataset;
    if (const Status status = FindDataset(name, &dataset); status != Status::kOk) return status;
    // A dataset row may exist without usable bytes, for example one made with an empty file name;
    // this is kNotFound, whereas a file that is there but cannot be opened is kStorage.
    if (!dataset.resolves)
        return Fail(Status::kNotFound,
                    "the file of " + name.number + "/" + name.revision + " is not in the vault");
    std::ifstream in(vault_ / dataset.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return Fail(Status::kStorage, "cannot read " + dataset.file);
    *bytes = text.str();
    return Status::kOk;
}

// Finds the folder a user owns under the root, or makes it on the first call. Search and insert
// share one transaction, because the table has no unique constraint on the owner and two callers
// could otherwise both insert.
Status Store::UserFolder(const std::string& user, int64_t* folder) {
    if (!IsNameField(user))
        return Fail(Status::kInvalid, "a user name without \"/\" or control characters is needed");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    Statement find(this, "SELECT id FROM folders WHERE parent = 1 AND owner = ?");
    const int step = find.Bind(1, user).Step();
    // Nothing was written on this path, so the transaction is left to roll back.
    if (step == SQLITE_ROW) {
        *folder = find.Int(0);
        return Status::kOk;
    }
    if (step != SQLITE_DONE) return Sql("finding a user folder");
    Statement insert(this, "INSERT INTO folders (parent, name, owner) VALUES (1, ?, ?)");
    if (insert.Bind(1, user).Bind(2, user).Step() != SQLITE_DONE) return Sql("adding a user folder");
    const int64_t id = sqlite3_last_insert_rowid(db_);
    // Folder 1 is the root, matching the parent given above; the entry makes the new folder show
    // up in the root's contents.
    Statement entry(this, "INSERT INTO entries (folder, kind, ref, name) VALUES (1, ?, ?, ?)");
    if (entry.Bind(1, static_cast<int64_t>(EntryKind::kFolder)).Bind(2, id).Bind(3, user).Step() !=
        SQLITE_DONE)
        return Sql("filing a user folder");
    // The id is given out only after the commit, so the caller never holds the id of a folder that
    // was rolled back.
    if (!tx.Commit()) return Sql("committing a user folder");
    *folder = id;
    return Status::kOk;
}

Status Store::CreateFolder(int64_t parent, const std::string& name, int64_t* folder) {
    if (name.empty()) return Fail(Status::kInvalid, "a folder needs a name");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    if (const Status status = FolderExists(parent); status != Status::kOk) return status;
    // The name is compared with folder entries only, so an item or other entry of the same name in
    // this parent does not clash. Entries made by UserFolder count as well.
    Statement taken(this, "SELECT 1 FROM entries WHERE folder = ? AND kind = ? AND name = ?");
    const int step =
        taken.Bind(1, parent).Bind(2, static_cast<int64_t>(EntryKind::kFolder)).Bind(3, name).Step();
    if (step == SQLITE_ROW) return Fail(Status::kExists, "the folder " + name + " exists");
    if (step != SQLITE_DONE) return Sql("finding a folder");
    // The owner stays NULL, and a NULL never equals a bound user name, so UserFolder does not take
    // this folder for a user's own.
    Statement insert(this, "INSERT INTO folders (parent, name, owner) VALUES (?, ?, NULL)");
    if (insert.Bind(1, parent).Bind(2, name).Step() != SQLITE_DONE) return Sql("adding a folder");
    const int64_t id = sqlite3_last_insert_rowid(db_);
    Statement entry(this, "INSERT INTO entries (folder, kind, ref, name) VALUES (?, ?, ?, ?)");
    if (entry.Bind(1, parent)
            .Bind(2, static_cast<int64_t>(EntryKind::kFolder))
            .Bind(3, id)
            .Bind(4, name)
            .Step() != SQLITE_DONE)
        return Sql("filing a folder");
    if (!tx.Commit()) return Sql("committing a folder");
    *folder = id;
    return Status::kOk;
}

Status Store::AddOtherEntry(int64_t folder, const std::string& name) {
    if (name.empty()) return Fail(Status::kInvalid, "an entry needs a name");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    if (const Status status = FolderExists(folder); status != Status::kOk) return status;
    // An entry of this kind points at nothing in the store, so ref is 0 and must not be used as an
    // id.
    Statement entry(this, "INSERT INTO entries (folder, kind, ref, name) VALUES (?, ?, 0, ?)");
    if (entry.Bind(1, folder).Bind(2, static_cast<int64_t>(EntryKind::kOther)).Bind(3, name).Step() !=
        SQLITE_DONE)
        return Sql("filing an entry");
    return tx.Commit() ? Status::kOk : Sql("committing an entry");
}

Status Store::FolderName(int64_t folder, std::string* name) {
    Statement find(this, "SELECT name FROM folders WHERE id = ?");
    const int step = find.Bind(1, folder).Step();
    if (step == SQLITE_DONE) return Fail(Status::kNotFound, "no folder " + std::to_string(folder));
    if (step != SQLITE_ROW) return Sql("finding a folder");
    *name = find.Text(0);
    return Status::kOk;
}

Status Store::FolderContents(int64_t folder, std::vector<FolderEntry>* entries) {
    // Without this check an unknown folder would look the same as an empty one. Entries come in
    // the order they were filed.
    if (const Status status = FolderExists(folder); status != Status::kOk) return status;
    Statement list(this, "SELECT kind, ref, name FROM entries WHERE folder = ? ORDER BY seq");
    list.Bind(1, folder);
    std::vector<FolderEntry> out;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW)
        out.push_back({static_cast<EntryKind>(list.Int(0)), list.Int(1), list.Text(2)});
    if (step != SQLITE_DONE) return Sql("listing a folder");
    *entries = std::move(out);
    return Status::kOk;
}

Status Store::SetDefaultFolder(int64_t folder) {
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    // The settings table has no foreign key to folders, so this check is what keeps the default
    // folder pointing at a real one.
    if (const Status status = FolderExists(folder); status != Status::kOk) return status;
    Statement set(this, "UPDATE settings SET value = ? WHERE key = 'default_folder'");
    if (set.Bind(1, folder).Step() != SQLITE_DONE) return Sql("setting the default folder");
    return tx.Commit() ? Status::kOk : Sql("committing the default folder");
}

// Opens no transaction, which lets InsertItem call it inside its own.
Status Store::DefaultFolder(int64_t* folder) {
    Statement get(this, "SELECT value FROM settings WHERE key = 'default_folder'");
    if (get.Step() != SQLITE_ROW) return Sql("reading the default folder");
    *folder = get.Int(0);
    return Status::kOk;
}

// Hands out the next free number of a type's counter and saves the counter, but creates no item.
// Two calls in a row therefore give different numbers even if the first is never used.
Status Store::AssignNumber(const std::string& type, std::string* number) {
    if (!IsNameField(type))
        return Fail(Status::kInvalid, "an item type without \"/\" or control characters is needed");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    Statement get(this, "SELECT next FROM generators WHERE type = ?");
    const int step = get.Bind(1, type).Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return Sql("reading a generator");
    // A type without a counter row starts at 1.
    int64_t next = step == SQLITE_ROW ? get.Int(0) : 1;
    // Numbers an item already holds are passed over.
    std::string candidate;
    // Counters are kept per type but item numbers are unique across types, so a number may be
    // taken by an item of another type. With next at 1 and item 000001 present, the first turn
    // finds it taken, the second settles on 000002 and next ends as 3. The width 6 is a minimum:
    // 1000000 is printed with seven digits.
    for (;;) {
        char text[32];
        std::snprintf(text, sizeof text, "%06lld", static_cast<long long>(next++));
        candidate = text;
        int64_t existing = 0;
        const Status found = ItemRow(candidate, &existing);
        if (found == Status::kNotFound) break;
        if (found != Status::kOk) return found;
    }
    // next is already one past the number chosen, so it is stored as it is.
    Statement set(this, "INSERT OR REPLACE INTO generators (type, next) VALUES (?, ?)");
    if (set.Bind(1, type).Bind(2, next).Step() != SQLITE_DONE) return Sql("advancing a generator");
    if (!tx.Commit()) return Sql("committing a generator");
    *number = candidate;
    return Status::kOk;
}

// Suggests a revision and writes nothing, so repeated calls give the same answer until a revision
// is added. The type is only checked for form and does not affect the result. An item that does
// not exist yet gets "A", its first revision.
Status Store::AssignRevision(const std::string& type, const std::string& number, std::string* revision) {
    if (!IsNameField(type))
        return Fail(Status::kInvalid, "an item type without \"/\" or control characters is needed");
    std::vector<std::string> revisions;
    const Status status = Revisions(number, &revisions);
    if (status == Status::kNotFound) {
        *revision = "A";
        return Status::kOk;
    }
    if (status != Status::kOk) return status;
    *revision = revisions.empty() ? "A" : NextRevision(revisions.back());
    return Status::kOk;
}

Status Store::SetAutoLock(bool on) {
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    Statement set(this, "UPDATE settings SET value = ? WHERE key = 'autolock'");
    if (set.Bind(1, on ? 1 : 0).Step() != SQLITE_DONE) return Sql("setting auto-lock");
    return tx.Commit() ? Status::kOk : Sql("committing auto-lock");
}

Status Store::AutoLock(bool* on) {
    Statement get(this, "SELECT value FROM settings WHERE key = 'autolock'");
    // The row comes from the schema, so its absence is an error and not "off".
    if (get.Step() != SQLITE_ROW) return Sql("reading auto-lock");
    *on = get.Int(0) != 0;
    return Status::kOk;
}

Status Store::AssignProject(const std::string& number, const std::string& project) {
    if (project.empty()) return Fail(Status::kInvalid, "a project needs a name");
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t item = 0;
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    // Assigning the same project again changes nothing and still succeeds, because the (item,
    // project) key makes the insert a no-op.
    Statement insert(this, "INSERT OR IGNORE INTO projects (item, project) VALUES (?, ?)");
    if (insert.Bind(1, item).Bind(2, project).Step() != SQLITE_DONE) return Sql("assigning a project");
    return tx.Commit() ? Status::kOk : Sql("committing a project");
}

Status Store::Projects(const std::string& number, std::vector<std::string>* projects) {
    int64_t item = 0;
    if (const Status status = ItemRow(number, &item); status != Status::kOk) return status;
    // Ordering by the implicit rowid gives the order of assignment. It needs projects to stay an
    // ordinary table; one made WITHOUT ROWID has no such column.
    Statement list(this, "SELECT project FROM projects WHERE item = ? ORDER BY rowid");
    list.Bind(1, item);
    std::vector<std::string> out;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW)
        out.push_back(list.Text(0));
    if (step != SQLITE_DONE) return Sql("listing projects");
    *projects = std::move(out);
    return Status::kOk;
}

Status Store::RecordCheckIn(const CheckIn& checkIn) {
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    int64_t revision = 0;
    // The lookup only proves that the revision exists. The id is not used, as the log keeps the
    // number and revision as texts.
    if (const Status status = RevisionRow(checkIn.number, checkIn.revision, &revision); status != Status::kOk)
        return status;
    Statement insert(this, "INSERT INTO checkins (number, revision, user, comment) VALUES (?, ?, ?, ?)");
    if (insert.Bind(1, checkIn.number)
            .Bind(2, checkIn.revision)
            .Bind(3, checkIn.user)
            .Bind(4, checkIn.comment)
            .Step() != SQLITE_DONE)
        return Sql("recording a check-in");
    return tx.Commit() ? Status::kOk : Sql("committing a check-in");
}

Status Store::CheckIns(std::vector<CheckIn>* checkIns) {
    Statement list(this, "SELECT number, revision, user, comment FROM checkins ORDER BY seq");
    std::vector<CheckIn> out;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW)
        out.push_back({list.Text(0), list.Text(1), list.Text(2), list.Text(3)});
    if (step != SQLITE_DONE) return Sql("listing check-ins");
    *checkIns = std::move(out);
    return Status::kOk;
}

// Looks up the output code and logs the call whether or not the function is known; an unknown one
// is logged with output 0 and known 0.
Status Store::InvokeSiteFunction(int32_t function, const std::string& input, int32_t* output) {
    const auto found = functions_.outputs.find(function);
    const bool known = found != functions_.outputs.end();
    const int32_t code = known ? found->second : 0;
    Transaction tx(db_);
    if (!tx.Began()) return Sql("starting a transaction");
    Statement insert(this, "INSERT INTO invocations (function, input, output, known) VALUES (?, ?, ?, ?)");
    if (insert.Bind(1, function).Bind(2, input).Bind(3, code).Bind(4, known ? 1 : 0).Step() != SQLITE_DONE)
        return Sql("recording a server function");
    // The commit comes before the test for an unknown function. Returning kNotFound earlier would
    // roll the log row back. The output is written only for a known function.
    if (!tx.Commit()) return Sql("committing a server function");
    if (!known) return Fail(Status::kNotFound, "no site function " + std::to_string(function));
    *output = code;
    return Status::kOk;
}

Status Store::Invocations(std::vector<Invocation>* invocations) {
    Statement list(this, "SELECT function, input, output, known FROM invocations ORDER BY seq");
    std::vector<Invocation> out;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW)
        out.push_back({static_cast<int32_t>(list.Int(0)), list.Text(1), static_cast<int32_t>(list.Int(2)),
                       list.Int(3) != 0});
    if (step != SQLITE_DONE) return Sql("listing server function calls");
    *invocations = std::move(out);
    return Status::kOk;
}

} // namespace nxopen::pdm
