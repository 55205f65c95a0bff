// Small object databases for the tests of the database user interface, written through the
// object-database layer: objects converted from Debian's assimp-testmodels files, materials sharing
// one texture, a link object, an object with model load references and a standard database whose
// material the source uses. The engine must be running while they are made (models are loaded
// and encoded).
#pragma once

#include "persistence/db/database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wq5test {

// A GUID of its own for each number.
GUID FixtureGuid(uint32_t n);

// An empty object database file (tables of the schema, one tInfo row with id, name and flags).
void MakeEmptyObjectDatabase(const std::string& path, uint32_t id, const char* name, int32_t flags = 31);

// The same without the property tables (tProps, tPropDefs, tSubPropDefs) and flags 0.
void MakeObjectDatabaseWithoutProperties(const std::string& path, uint32_t id, const char* name);

// The texts of a chunk-496 container naming the given model load references (table 21) and
// extended references (table 20).
std::vector<uint8_t> ModelLoadRefsChunk(const std::vector<std::string>& plain,
                                        const std::vector<std::string>& extended);

// The chunk 1 of a link object: signature, the two string ids and 8 bytes of its own.
std::vector<uint8_t> LinkChunk(uint32_t referenceId, uint32_t secondId);

// What the source fixture holds, by row.
struct SourceFixture {
    static constexpr uint32_t kSourceId = 501;
    static constexpr uint32_t kStandardId = 502;
    using DBObjID = CQDBDatabase::DBObjID;

    std::string sourcePath, standardPath;
    // Root "Furniture" (category 1) with "Chairs" (pictured, objects cube, box, link and loader)
    // and "Tables" > "Round" (object table); root "Materials" (29) with materials m1 and m2
    // sharing texture t1 and m3 whose object texture names the object other; root "Textures" (6)
    // with t1; root "Others" (2) with the link's target other and extra, which loader loads.
    DBObjID furniture, chairs, tables, round, materials, textures, others;
    DBObjID cube, box, link, loader, table, m1, m2, m3, t1, other, extra;
    // The standard database's material.
    DBObjID standardMaterial;
    uint32_t objectsUnderFurniture = 5;
};

// Writes source.mdb and standard.mdb into the folder (copying the model files beside the source).
SourceFixture MakeSourceFixture(const std::string& folder);

// The node reference text of a row.
std::string NodeRef(CQDBDatabase* database, const CQDBDatabase::DBObjID& id);

} // namespace wq5test
