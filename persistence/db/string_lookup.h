// What the string table of an object database holds in its language column, so that adding a name
// does not read the whole table each time: the column has no index (an index on a text column would
// order it by the layer's collation, which other readers of the file do not share).
//
// The lookup keeps a hash of every text with the first row that holds it. A text whose hash is
// unknown is in no row; a known hash is checked against its row before it is believed. Everything
// is read again when the connection rolled back, failed a statement or changed the schema, when
// another connection committed, or when the table's rows changed other than through the database's
// own string steps (which report their changes here).
#pragma once

#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace persistence::db {

class StringLookup {
public:
    enum class Answer {
        kAbsent,  // no row holds the text
        kFound,   // `id` is the first row that holds it
        kUnknown, // ask the table
    };
    // Throws the DAO error of a statement that fails.
    Answer Find(CDaoDatabase& db, const std::string& column, std::string_view text, uint32_t& id);
    // The string table's own answer, or a row just added for the text.
    void Learned(CDaoDatabase& db, std::string_view text, uint32_t id);

    // Brackets a change of the string table's rows that leaves its texts as they are (a use count,
    // a row deleted: a known hash is checked before it is believed).
    uint64_t BeforeChange(CDaoDatabase& db) const;
    void AfterChange(CDaoDatabase& db, uint64_t before);

    void Forget();

private:
    struct Stamp {
        uint64_t generation = 0;
        sqlite3_int64 dataVersion = 0;
        uint64_t rowChanges = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Now(CDaoDatabase& db) const;
    void Load(CDaoDatabase& db, const std::string& column);

    bool loaded_ = false;
    std::string column_;
    std::string table_; // the string table's name as stored
    Stamp stamp_;
    std::unordered_map<uint64_t, uint32_t> first_; // text hash -> ID of the first row with it
};

// The hash of a text under the collation of text columns: texts the collation calls equal hash
// alike.
uint64_t FoldedTextHash(std::string_view text);

} // namespace persistence::db
