/*
 * Writes the two database files the user interface tests read, a source and a standard one,
 * through raw SQL for the empty tables and through the database layer for the rows.
 * MakeSourceFixture drives it: the helpers turn model files, pictures and material values into
 * blobs, Object stores each blob as chunk 1 of a new row, and NodeRef gives the text by which
 * later rows name earlier ones. Rows are therefore made in dependency order: the standard material
 * first, then texture, models and materials, then the objects that use them. A failed step checked
 * through Check throws, so no half-filled fixture is returned.
 */
#include "tests/support/object_dbs.h"

#include "engine/scene/model.h"
#include "engine/scene/records/material_record.h"
#include "formats/importers/model_blob.h"
#include "formats/importers/model_loader.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/schema.h"
#include "platform/win32/guid.h"
#include "tests/support/qorn_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace wq5test {

namespace {

namespace fs = std::filesystem;
using DBObjID = CQDBDatabase::DBObjID;

// The fixture reads from the 3DS and OBJ folders below this path, so the model package has to be
// installed where the tests run.
const fs::path kModels = "/usr/share/assimp/models";

// The text ends up in the exception; Object passes the row's name, so a failure tells which row it
// was.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("object database fixture: ") + what);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The material record holds plain char pointers, so every name gets its own new[] array. The size
// + 1 takes the terminating zero along.
char* Copy(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// An empty name leaves its field as record{} set it, while any other text, even a single space, is
// stored. Ambient is 0.3 of diffuse: a red of 0.8 gives 0.24.
std::vector<uint8_t> MaterialBlob(float r, float g, float b, const std::string& texture,
                                  const std::string& bump, const std::string& attached) {
    MaterialRecord record{};
    record.diffuse = {r, g, b, 1.0f};
    record.ambient = {r * 0.3f, g * 0.3f, b * 0.3f, 1.0f};
    record.power = 10.0f;
    if (!texture.empty()) record.colorTextureName = Copy(texture);
    if (!bump.empty()) record.bumpTextureName = Copy(bump);
    if (!attached.empty()) record.attachedModelName = Copy(attached);
    BYTE* blob = nullptr;
    DWORD size = 0;
    Check(SUCCEEDED(MaterialRecordToBlob(&record, &blob, &size)), "material blob");
    // The record is no longer needed once it is encoded; the blob is a buffer of its own and is
    // released separately after the copy.
    ClearMaterialRecord(&record);
    std::vector<uint8_t> out(blob, blob + size);
    delete[] blob;
    return out;
}

// A model file converted to a model blob whose name list holds the given material references.
std::vector<uint8_t> ModelBlob(const fs::path& file, const std::vector<std::string>& materials) {
    Model_* model = nullptr;
    Check(SUCCEEDED(LoadModel(file.string().c_str(), &model)) && model, "model file");
    std::string list;
    for (const std::string& m : materials)
        list += m + '\0';
    // Each name ends in a zero and one more zero ends the list, so "A" and "B" become A, 0, B, 0,
    // 0. Without names the list stays empty and the encoder gets a null pointer instead.
    if (!list.empty()) list += '\0';
    BYTE* blob = nullptr;
    DWORD size = 0;
    const HRESULT hr = EncodeModelBlob(model, list.empty() ? nullptr : list.data(), &blob, &size);
    // The result is kept in hr and tested only after this release, so a failed encoding does not
    // leave the model behind when Check throws.
    QVReleaseModel(&model);
    Check(SUCCEEDED(hr), "model blob");
    std::vector<uint8_t> out(blob, blob + size);
    FreeBufferIfAny(&blob);
    return out;
}

// Adds the row first, because the chunk is written under the id that AddObject fills in. Empty
// data adds the row alone, which the link object uses since its chunk needs string ids made later.
DBObjID Object(CQDBDatabaseImpl* db, const DBObjID& parent, const char* name, uint32_t guid,
               const std::vector<uint8_t>& chunk1) {
    DBObjID id;
    const GUID g = FixtureGuid(guid);
    Check(db->AddObject(id, parent, name, nullptr, &g), name);
    if (!chunk1.empty())
        Check(db->WriteChunk(id, 1, chunk1.data(), static_cast<uint32_t>(chunk1.size())), name);
    return id;
}

// The caller deletes the bitmap. Only red varies, so the pictures of two nodes can be told apart
// by one pixel: 10 for Furniture, 220 for Chairs.
Gdiplus::Bitmap* Picture(uint8_t red) {
    auto* bitmap = new Gdiplus::Bitmap(8, 8, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color(255, red, 40, 200));
    return bitmap;
}

} // namespace

// Only Data1 depends on n: 40, the cube, gives 0x5EED0028. The fixture already uses 1 to 7 for
// nodes, 20 to 44 for objects, 60 for the property and 900 and 901 in the standard database; a new
// row needs a number not yet taken.
GUID FixtureGuid(uint32_t n) {
    GUID guid{};
    guid.Data1 = 0x5EED0000u + n;
    guid.Data2 = 0x1234;
    guid.Data4[7] = 0x77;
    return guid;
}

void MakeEmptyObjectDatabase(const std::string& path, uint32_t id, const char* name, int32_t flags) {
    CDaoDatabase raw;
    raw.Create(path.c_str());
    persistence::db::CreateObjectDatabaseTables(raw);
    // Name is a string id, not text: the 1 points to the tStrings row with ID 1 that the next
    // statement adds.
    raw.Execute(("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (" + std::to_string(id) + ", 1, 0, " +
                 std::to_string(flags) + ");")
                    .c_str());
    raw.Execute(("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, '" + std::string(name) + "');").c_str());
    // Closed here because the callers open the same file again, by DAO or through the database
    // layer.
    raw.Close();
}

void MakeObjectDatabaseWithoutProperties(const std::string& path, uint32_t id, const char* name) {
    MakeEmptyObjectDatabase(path, id, name, 0);
    CDaoDatabase raw;
    raw.Open(path.c_str());
    // The complete schema is created first and these tables are dropped after, so the rest stays
    // identical to a normal database.
    for (const char* table : {"tProps", "tPropDefs", "tSubPropDefs"})
        raw.Execute((std::string("DROP TABLE ") + table + ";").c_str());
    raw.Close();
}

std::vector<uint8_t> ModelLoadRefsChunk(const std::vector<std::string>& plain,
                                        const std::vector<std::string>& extended) {
    std::vector<std::string> strings;
    // Writes a 20-byte header of five numbers and then fixed-size records. One name with 12-byte
    // records gives a total of 32, and the total stands both first and last in the header.
    auto table = [&](const std::vector<std::string>& names, uint32_t recordSize) {
        Bytes out;
        PutU32(out, 20 + recordSize * static_cast<uint32_t>(names.size()));
        PutU32(out, 20);
        PutU32(out, static_cast<uint32_t>(names.size()));
        PutU32(out, recordSize);
        PutU32(out, 20 + recordSize * static_cast<uint32_t>(names.size()));
        for (const std::string& name : names) {
            const size_t at = out.size();
            // The id is 100 plus the name's position in the shared string list, so numbering runs
            // on from one table to the next.
            PutU32(out, static_cast<uint32_t>(100 + strings.size()));
            strings.push_back(name);
            // Fills the rest of the record with zeros, so that each record takes exactly
            // recordSize bytes after its 4-byte id.
            out.resize(at + recordSize, 0);
        }
        return out;
    };
    std::vector<QornChunk> chunks;
    // Both tables must be built before the string chunk, as building them fills the list. Plain
    // names come first: with one of each, the plain one gets id 100 and the extended one 101.
    const Bytes plainTable = table(plain, 12);
    const Bytes extendedTable = table(extended, 20);
    chunks.push_back(QornChunk{1, StringChunkData(strings)});
    // An empty list gets no chunk at all rather than a table with a count of zero.
    if (!extended.empty()) chunks.push_back(QornChunk{20, extendedTable});
    if (!plain.empty()) chunks.push_back(QornChunk{21, plainTable});
    return WriteQorn(chunks);
}

std::vector<uint8_t> LinkChunk(uint32_t referenceId, uint32_t secondId) {
    static const uint8_t signature[16] = {0x56, 0x72, 0xd4, 0xcb, 0x10, 0x2c, 0x24, 0x4c,
                                          0x93, 0x75, 0x81, 0x3d, 0xab, 0x16, 0x08, 0x0a};
    // The result is 32 bytes: the signature, referenceId at offset 16, secondId at 20 and the
    // eight counting bytes from 24.
    Bytes out(signature, signature + 16);
    PutU32(out, referenceId);
    PutU32(out, secondId);
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8})
        PutU8(out, b);
    return out;
}

std::string NodeRef(CQDBDatabase* database, const CQDBDatabase::DBObjID& id) {
    CQDBDatabase::HierObjInfoItem item;
    Check(database->GetEntryInfo(id, item), "node reference");
    // Set from the argument, so the formatted text names this row whatever the lookup left in the
    // field.
    item.id = id;
    CString text;
    QDBNodeRef::Format(item, text);
    return text.GetString();
}

// The importers are installed before anything else because ModelBlob loads model files through
// them.
SourceFixture MakeSourceFixture(const std::string& folder) {
    InstallModelImporters();
    SourceFixture f;
    f.sourcePath = (fs::path(folder) / "source.mdb").string();
    f.standardPath = (fs::path(folder) / "standard.mdb").string();
    MakeEmptyObjectDatabase(f.sourcePath, SourceFixture::kSourceId, "Source");
    MakeEmptyObjectDatabase(f.standardPath, SourceFixture::kStandardId, "Standard");
    // The loader object names this copy as "cubes.3ds", without a folder. Overwriting lets the
    // fixture be made again in the same folder.
    fs::copy_file(kModels / "3DS" / "cubes_with_alpha.3DS", fs::path(folder) / "cubes.3ds",
                  fs::copy_options::overwrite_existing);

    CQDBDatabaseImpl* standard = CQDBDatabaseImpl::Open(SourceFixture::kStandardId, nullptr,
                                                        f.standardPath.c_str(), 0x0409, false, 31);
    Check(standard, "standard database");
    DBObjID standardRoot;
    const GUID standardRootGuid = FixtureGuid(900);
    Check(standard->AddRoot(standardRoot, 29, "Standard materials", nullptr, &standardRootGuid), "root");
    f.standardMaterial =
        Object(standard, standardRoot, "steel", 901, MaterialBlob(0.6f, 0.6f, 0.65f, "", "", ""));
    // Taken while the standard database is still open; the box in the source database lists this
    // text among its materials.
    const std::string standardRef = NodeRef(standard, f.standardMaterial);
    standard->Release();

    CQDBDatabaseImpl* db =
        CQDBDatabaseImpl::Open(SourceFixture::kSourceId, nullptr, f.sourcePath.c_str(), 0x0409, false, 31);
    Check(db, "source database");
    Gdiplus::Bitmap* rootPicture = Picture(10);
    Gdiplus::Bitmap* chairsPicture = Picture(220);
    const GUID guids[] = {FixtureGuid(1), FixtureGuid(2), FixtureGuid(3), FixtureGuid(4),
                          FixtureGuid(5), FixtureGuid(6), FixtureGuid(7)};
    Check(db->AddRoot(f.furniture, 1, "Furniture", rootPicture, &guids[0]), "root");
    Check(db->AddHierNode(f.chairs, f.furniture, "Chairs", chairsPicture, &guids[1]), "node");
    Check(db->AddHierNode(f.tables, f.furniture, "Tables", nullptr, &guids[2]), "node");
    Check(db->AddHierNode(f.round, f.tables, "Round", nullptr, &guids[3]), "node");
    Check(db->AddRoot(f.materials, 29, "Materials", nullptr, &guids[4]), "root");
    Check(db->AddRoot(f.textures, 6, "Textures", nullptr, &guids[5]), "root");
    Check(db->AddRoot(f.others, 2, "Others", nullptr, &guids[6]), "root");
    // The bitmaps still belong to this function after the nodes are added, so it deletes them
    // itself.
    delete rootPicture;
    delete chairsPicture;

    f.t1 = Object(db, f.textures, "wood", 20, ReadFile(kModels / "OBJ" / "drkwood2.jpg"));
    const std::string textureRef = NodeRef(db, f.t1);
    f.other = Object(db, f.others, "other", 30, ModelBlob(kModels / "3DS" / "cubes_with_alpha.3DS", {}));
    f.extra = Object(db, f.others, "extra", 31, ModelBlob(kModels / "3DS" / "RotatingCube.3DS", {}));
    f.m1 = Object(db, f.materials, "m1", 21, MaterialBlob(0.8f, 0.2f, 0.2f, textureRef, "", ""));
    // Shares the texture with m1, but its bump name is one space, which is not empty and so is
    // stored; m1 has none.
    f.m2 = Object(db, f.materials, "m2", 22, MaterialBlob(0.2f, 0.8f, 0.2f, textureRef, " ", ""));
    f.m3 = Object(db, f.materials, "m3", 23, MaterialBlob(0.2f, 0.2f, 0.8f, "", "", NodeRef(db, f.other)));

    f.cube = Object(db, f.chairs, "cube", 40,
                    ModelBlob(kModels / "3DS" / "cubes_with_alpha.3DS", {NodeRef(db, f.m1)}));
    // The name list keeps this order: m2, the standard database's material, m3. It mixes
    // references into the own and into another database.
    f.box = Object(
        db, f.chairs, "box", 41,
        ModelBlob(kModels / "3DS" / "RotatingCube.3DS", {NodeRef(db, f.m2), standardRef, NodeRef(db, f.m3)}));
    // The link names other by reference and carries a second text.
    f.link = Object(db, f.chairs, "link", 42, {});
    {
        // The chunk holds string ids, so the texts are added first. The same two ids also go to
        // WriteChunkWithStrings beside the chunk.
        const uint32_t reference = db->AddString(NodeRef(db, f.other).c_str());
        const uint32_t second = db->AddString("second text");
        const std::vector<uint8_t> chunk = LinkChunk(reference, second);
        qornVector<uint32_t> ids;
        ids.PushBack(reference);
        ids.PushBack(second);
        Check(db->WriteChunkWithStrings(f.link, 1, chunk.data(), static_cast<uint32_t>(chunk.size()), ids),
              "link chunk");
    }
    f.loader = Object(db, f.chairs, "loader", 43, ModelBlob(kModels / "3DS" / "RotatingCube.3DS", {}));
    {
        // The loader has its own model in chunk 1 and these references in chunk 496: extra as a
        // plain one, the copied file as an extended one.
        const std::vector<uint8_t> refs = ModelLoadRefsChunk({NodeRef(db, f.extra)}, {"cubes.3ds"});
        Check(db->WriteChunk(f.loader, 496, refs.data(), static_cast<uint32_t>(refs.size())), "chunk 496");
    }
    // Sits a level deeper than the four objects of Chairs and is the fifth below Furniture;
    // objectsUnderFurniture must follow when objects are added there.
    f.table = Object(db, f.round, "table", 44, ModelBlob(kModels / "3DS" / "RotatingCube.3DS", {}));
    // A property definition and its value on the cube.
    {
        const uint32_t name = db->AddString("Weight");
        db->GetDaoDatabase(false)->Execute(("INSERT INTO tPropDefs (PropID, Name, GUID, Type) VALUES (1, " +
                                            std::to_string(name) + ", '" +
                                            platform::win32::GuidToString(FixtureGuid(60)) + "', 1);")
                                               .c_str());
    }
    qornVector<DBProps::DBPropertyValue> values;
    DBProps::DBPropertyValue weight;
    // The same GUID as in the tPropDefs row above, which ties the value to its definition; the
    // type is 1 in both places.
    weight.guid = FixtureGuid(60);
    weight.name = "Weight";
    weight.type = 1;
    weight.dblVal = 4.5;
    values.PushBack(weight);
    db->SetProperties(f.cube, values);
    db->Release();
    return f;
}

} // namespace wq5test
