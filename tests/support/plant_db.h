// Plant databases for the plant dialog tests: an SQLite file with "Tabelle1" in the program's
// column order (docs/plant-database.md), and optionally "Images" and "Audio".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wq5test {

// A cell: nothing (NULL), a number or a text.
using PlantCell = std::variant<std::monostate, double, std::string>;

struct PlantRow {
    std::map<int, PlantCell> cells; // by column position
    PlantRow& Set(int position, PlantCell value) {
        cells[position] = std::move(value);
        return *this;
    }
};

// A plant with number, Latin and German name and families.
PlantRow Plant(int number, const std::string& latin, const std::string& german,
               const std::string& latinFamily = "", const std::string& germanFamily = "");

struct PlantDatabase {
    std::vector<PlantRow> rows;
    // DAO types by column position instead of the layout's (dbDouble 7, dbText 10, dbLong 4).
    std::map<int, short> types;
    bool withImages = true, withAudio = true;
    std::map<int, std::vector<uint8_t>> images; // plant number -> picture file bytes
    std::map<int, std::vector<uint8_t>> sounds; // plant number -> RIFF WAVE bytes
};

// The column names of "Tabelle1" in position order.
const std::vector<std::string>& PlantColumnNames();

// Writes the database as a new file; false when it cannot be made.
bool WritePlantDatabase(const std::string& path, const PlantDatabase& database);

// An object database (id dbId, every feature) whose tInfo names the plant database file (a
// plain name beside it) and whose objects under one root refer to the given plant numbers.
bool WriteObjectDatabase(const std::string& path, uint32_t dbId, const std::string& plantFile,
                         const std::vector<int>& plantNumbers);

} // namespace wq5test
