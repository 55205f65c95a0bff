#include "persistence/db/string_lookup.h"

#include "platform/dao/connection.h"
#include "platform/dao/jet_sql.h"
#include "platform/mfc/text_case.h"

namespace persistence::db {

uint64_t FoldedTextHash(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull; // FNV-1a over the folded code points
    auto mix = [&](char32_t cp) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (cp >> shift) & 0xFF;
            h *= 0x100000001b3ull;
        }
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) { // as the collation compares ASCII
            mix(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        const platform::mfc::FoldedChar f = platform::mfc::FoldAt(text, i);
        mix(f.cp);
        i += f.length ? f.length : 1;
    }
    return h;
}

StringLookup::Stamp StringLookup::Now(CDaoDatabase& db) const {
    platform::dao::Connection& c = db.Connection();
    return Stamp{c.Generation(), c.DataVersion(), c.RowChanges(table_)};
}

void StringLookup::Forget() {
    loaded_ = false;
    first_.clear();
}

void StringLookup::Load(CDaoDatabase& db, const std::string& column) {
    Forget();
    platform::dao::Connection& c = db.Connection();
    table_ = c.FindTable("tStrings");
    if (table_.empty()) return;
    const Stamp before = Now(db);
    // In row order, as a scan of the table meets them: the first row of a text is the one a
    // query for it answers.
    platform::dao::Statement s = c.Prepare("SELECT ID, " + platform::dao::QuoteIdentifier(column) + " FROM " +
                                           platform::dao::QuoteIdentifier(table_) + " ORDER BY _rowid_");
    while (s.Step()) {
        if (sqlite3_column_type(s.get(), 1) != SQLITE_TEXT) continue; // NULL or a blob equals no text
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(s.get(), 1));
        first_.emplace(FoldedTextHash(std::string_view(text ? text : "", size)),
                       static_cast<uint32_t>(sqlite3_column_int64(s.get(), 0)));
    }
    column_ = column;
    stamp_ = before;
    loaded_ = true;
}

StringLookup::Answer StringLookup::Find(CDaoDatabase& db, const std::string& column, std::string_view text,
                                        uint32_t& id) {
    id = 0;
    if (!loaded_ || column != column_ || !(Now(db) == stamp_)) Load(db, column);
    if (!loaded_) return Answer::kUnknown;
    const auto known = first_.find(FoldedTextHash(text));
    if (known == first_.end()) return Answer::kAbsent;
    // The row may have gone, or hold another text of the same hash: the table decides, by the
    // same comparison a query for the text makes.
    platform::dao::Connection& c = db.Connection();
    platform::dao::Statement s =
        c.Prepare("SELECT ID FROM " + platform::dao::QuoteIdentifier(table_) + " WHERE ID=?1 AND " +
                  platform::dao::QuoteIdentifier(column) + "=?2");
    s.BindInt(1, known->second);
    s.BindText(2, text);
    if (!s.Step()) return Answer::kUnknown;
    id = known->second;
    return Answer::kFound;
}

void StringLookup::Learned(CDaoDatabase& db, std::string_view text, uint32_t id) {
    if (!loaded_) return;
    const uint64_t before = stamp_.rowChanges;
    const Stamp now = Now(db);
    // Only the row just added may have changed since the lookup was last right.
    if (now.generation != stamp_.generation || now.dataVersion != stamp_.dataVersion ||
        now.rowChanges > before + 1) {
        Forget();
        return;
    }
    stamp_ = now;
    first_[FoldedTextHash(text)] = id;
}

uint64_t StringLookup::BeforeChange(CDaoDatabase& db) const {
    return loaded_ ? db.Connection().RowChanges(table_) : 0;
}

void StringLookup::AfterChange(CDaoDatabase& db, uint64_t before) {
    if (!loaded_) return;
    if (before != stamp_.rowChanges) {
        Forget();
        return;
    }
    stamp_.rowChanges = db.Connection().RowChanges(table_);
}

} // namespace persistence::db
