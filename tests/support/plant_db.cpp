// The plant database writer of the plant dialog tests.
#include "tests/support/plant_db.h"

#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/dao/dao.h"
#include "platform/mfc/variant.h"

#include <string>

namespace wq5test {

namespace {

constexpr short kDouble = dbDouble, kText = dbText;

struct Column {
    const char* name;
    short type;
};

// The index in this table is the column position used as the key in PlantRow::cells and
// PlantDatabase::types, and as the field index when rows are written. Inserting or moving an entry
// therefore shifts the meaning of those keys, including positions 0 to 4 that Plant fills.
const Column kColumns[] = {
    {"NR", kDouble},
    {"Art (lateinisch)", kText},
    {"Art (deutsch)", kText},
    {"Familie (lateinisch)", kText},
    {"Familie (deutsch)", kText},
    {"Gruppe", kDouble},
    {"Lebensform", kDouble},
    {"Wuchsform", kText},
    {"Wuchshöhe von (in cm)", kDouble},
    {"Wuchshöhe bis (in cm)", kDouble},
    {"Durchmesser von (in cm)", kDouble},
    {"Durchmesser bis (in cm)", kDouble},
    {"Blütenfarbe", kText},
    {"Blütezeit von (Monat)", kDouble},
    {"Blütezeit bis (Monat)", kDouble},
    {"Blütenform", kText},
    {"Schnittblume", kText},
    {"Giftig", kText},
    {"Fruchtschmuck", kText},
    {"Aussaat Freiland von (Monat)", kDouble},
    {"Aussaat Freiland bis (Monat)", kDouble},
    {"Duft", kText},
    {"Lichtanspruch", kDouble},
    {"Frosthärte", kText},
    {"Bodenart", kText},
    {"Standort", kText},
    {"Verwendung", kText},
    {"Erntezeit von (Monat)", kDouble},
    {"Erntezeit bis (Monat)", kDouble},
    {"Pflanzzeit von (Monat)", kDouble},
    {"Pflanzzeit bis (Monat)", kDouble},
    {"Wasserbedarf", kDouble},
    {"Nährstoffbedarf", kDouble},
    {"Pflege", kText},
    {"Vermehrung", kText},
    {"Herkunft", kText},
    {"rep 2DBild", kDouble},
    {"Quelle", kText},
    {"Klimazone", kDouble},
    {"Pflegeleicht", kText},
};

// Creates a table with a numeric ID and one binary field. The fields must be defined before
// Append, which adds the finished definition to the database.
void MakeMediaTable(CDaoDatabase& db, const char* table, const char* field) {
    CDaoTableDef def(&db);
    def.Create(table);
    def.CreateField("ID", dbLong, 4);
    def.CreateField(field, dbLongBinary, 0);
    def.Append();
}

// Writes one row per map entry, in ascending ID order. The table must already exist with this
// field name; if it does not open, no rows are written and the caller is not told.
void FillMediaTable(CDaoDatabase& db, const char* table, const char* field,
                    const std::map<int, std::vector<uint8_t>>& blobs) {
    CQDBRecordSet rows(&db);
    if (!rows.OpenTable(table)) return;
    for (const auto& [id, bytes] : blobs) {
        rows.AddNew();
        rows.SetFieldLong("ID", id);
        rows.SetFieldBlob(field, bytes.data(), static_cast<uint32_t>(bytes.size()));
        rows.Update();
    }
}

} // namespace

// An empty family name leaves its cell out, so the column stays NULL rather than holding an empty
// text. The two species names are stored even when they are empty.
PlantRow Plant(int number, const std::string& latin, const std::string& german,
               const std::string& latinFamily, const std::string& germanFamily) {
    PlantRow row;
    row.Set(0, static_cast<double>(number)).Set(1, latin).Set(2, german);
    if (!latinFamily.empty()) row.Set(3, latinFamily);
    if (!germanFamily.empty()) row.Set(4, germanFamily);
    return row;
}

const std::vector<std::string>& PlantColumnNames() {
    // Built once on the first call and kept for the whole run, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Column& c : kColumns)
            n.emplace_back(c.name);
        return n;
    }();
    return names;
}

// Creates the table layout first, then the rows, then the optional media tables. A DAO error at
// any of these steps ends in the handler below and gives false, which can leave a partly written
// file behind.
bool WritePlantDatabase(const std::string& path, const PlantDatabase& database) {
    try {
        CDaoDatabase db;
        db.Create(path.c_str());
        {
            CDaoTableDef def(&db);
            def.Create("Tabelle1");
            int position = 0;
            for (const Column& c : kColumns) {
                // The position advances for every column, whether or not its type is overridden,
                // to stay in step with kColumns.
                const auto type = database.types.find(position++);
                const short t = type != database.types.end() ? type->second : c.type;
                // Text columns get 255 characters and long columns 4 bytes; every other type is
                // created with size 8, which fits the doubles of the layout.
                def.CreateField(c.name, t, t == dbText ? 255 : t == dbLong ? 4 : 8);
            }
            def.Append();
        }
        {
            CDaoRecordset rows(&db);
            rows.Open(dbOpenTable, "Tabelle1");
            for (const PlantRow& row : database.rows) {
                rows.AddNew();
                // Only the cells present in the row are visited. A cell that is missing or holds
                // the empty alternative sets no field.
                for (const auto& [position, cell] : row.cells) {
                    // A number is converted to the type its column was created with when that is
                    // overridden. A cell of 12.7 is stored as the integer 12 in a dbLong column,
                    // as the text "12" in a dbText column and as 12.7 otherwise.
                    if (const auto* number = std::get_if<double>(&cell)) {
                        const auto type = database.types.find(position);
                        if (type != database.types.end() && type->second == dbLong)
                            rows.SetFieldValue(position, COleVariant(static_cast<LONG>(*number), VT_I4));
                        else if (type != database.types.end() && type->second == dbText)
                            rows.SetFieldValue(position, std::to_string(static_cast<long>(*number)).c_str());
                        else
                            rows.SetFieldValue(position, COleVariant(*number));
                    } else if (const auto* text = std::get_if<std::string>(&cell)) {
                        // Texts are passed on unchanged, even when the column has a numeric type.
                        rows.SetFieldValue(position, text->c_str());
                    }
                }
                rows.Update();
            }
            rows.Close();
        }
        // The flag decides whether the table exists at all: with it set and no pictures the table
        // is empty, and with it cleared any pictures given are ignored.
        if (database.withImages) {
            MakeMediaTable(db, "Images", "Image");
            FillMediaTable(db, "Images", "Image", database.images);
        }
        if (database.withAudio) {
            MakeMediaTable(db, "Audio", "WAV");
            FillMediaTable(db, "Audio", "WAV", database.sounds);
        }
        db.Close();
        return true;
    } catch (CDaoException* e) {
        // MFC exceptions are thrown as pointers and must be freed through their own Delete.
        e->Delete();
        return false;
    }
}

namespace {

// An owner that ignores every notification. It lives on the stack of the function below, so
// reference counting must not try to free it.
struct NoOwner : CQDBDatabaseOwner {
    void AddOwnerRef() override {}
    void ReleaseOwnerRef() override {}
    void DatabaseClosed(uint32_t) override {}
};

} // namespace

// Works in two stages: plain DAO creates the tables and the settings rows, then the file is
// reopened as an object database, whose own methods add the root and the objects.
bool WriteObjectDatabase(const std::string& path, uint32_t dbId, const std::string& plantFile,
                         const std::vector<int>& plantNumbers) {
    try {
        CDaoDatabase raw;
        raw.Create(path.c_str());
        persistence::db::CreateObjectDatabaseTables(raw);
        // Name is 1, the ID of the tStrings row inserted next. The DBID and the flags value 31 are
        // the same ones passed to Open below.
        raw.Execute(("INSERT INTO tInfo (DBID, Name, Icon, Flags, Encyclopaedia) VALUES (" +
                     std::to_string(dbId) + ", 1, 0, 31, " + JetLiteral(plantFile.c_str()) + ");")
                        .c_str());
        raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Plants');");
        // The raw connection is closed before the file is opened again through CQDBDatabaseImpl.
        raw.Close();
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    NoOwner owner;
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(dbId, &owner, path.c_str(), 0x0409, false, 31);
    if (!db) return false;
    bool ok = true;
    CQDBDatabase::DBObjID root;
    // AddRoot fills in the ID that serves as the parent of every object below.
    ok = db->AddRoot(root, 1, "Garden", nullptr, nullptr);
    for (int number : plantNumbers) {
        CQDBDatabase::DBObjID object;
        const std::string name = "Object of plant " + std::to_string(number);
        // After the first failure, ok short-circuits the remaining calls, so no further objects
        // are added. Plant number 12 gives an object named "Object of plant 12" that refers to 12.
        ok = ok && db->AddObject(object, root, name.c_str(), nullptr, nullptr) &&
             db->SetEncyclopaediaRef(object, static_cast<uint32_t>(number));
    }
    // Reached on success and failure alike, and before the owner goes out of scope, since the
    // database was opened with a pointer to it.
    db->Release();
    return ok;
}

} // namespace wq5test
