/*
 * Implements the work on what belongs to a single object: its chunks and their strings, its
 * keywords and its properties, along with material search and the list of name languages. Public
 * methods first check the object, the features or the language column, then run a lambda inside
 * Read, Write or Listing. The Step helpers run inside a caller's Write and throw Abort when they
 * cannot go on. Texts live as rows of tStrings that are held by uses: StepAddString takes a use
 * and StepRelease gives one back, so replacing keywords or properties has to do both. Material
 * search sits on top of the chunks, because it reads chunk 1 of each candidate.
 */
#include "persistence/db/database_work.h"

#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/com/objbase.h"
#include "platform/mfc/text_case.h"
#include "platform/win32/files.h"
#include "platform/win32/guid.h"
#include "platform/win32/locale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

using namespace persistence::db::work;

namespace {

// The LANGID whose column name equals the column ignoring case: the first installed locale.
LANGID g_wantedLanguage = 0;
// EnumSystemLocalesA passes no user pointer to its callback, so the wanted name and the result
// travel through these two globals. They hold one search at a time, so searches must not overlap.
std::string g_wantedColumn;
BOOL CALLBACK_FindLanguage(LPSTR localeText) {
    // Windows passes the locale id as hexadecimal text, hence base 16: "00000409" becomes 0x409,
    // whose language part is LANGID 0x0409.
    const LCID lcid = static_cast<LCID>(std::strtoul(localeText, nullptr, 16));
    const LANGID lang = LANGIDFROMLCID(lcid);
    if (platform::mfc::CompareNoCase(persistence::db::LanguageColumnName(lang), g_wantedColumn) == 0) {
        g_wantedLanguage = lang;
        // FALSE ends the enumeration, so later locales cannot overwrite the match.
        return FALSE;
    }
    return TRUE;
}
LANGID LanguageOfColumn(const std::string& column) {
    // The callback writes the result only on a match, so without this reset a column that fits no
    // installed locale would return the language of the previous search instead of 0.
    g_wantedLanguage = 0;
    g_wantedColumn = column;
    EnumSystemLocalesA(CALLBACK_FindLanguage, LCID_INSTALLED);
    return g_wantedLanguage;
}

} // namespace

// --- Material search

bool CQDBDatabaseImpl::MaterialMatches(uint32_t objectId, const MaterialRecord* wanted) {
    // No wanted material matches nothing, and the database is not read for it.
    if (!wanted) return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Chunk 1 is where the material record is read from. An object without that chunk simply does
    // not match.
    if (!ReadChunk(DBObjID{dbId, objectId, kObject}, 1, data, size)) return false;
    // ReadChunk hands over an array allocated with new[]; the array form of unique_ptr frees it on
    // each way out, including a record that cannot be decoded.
    const std::unique_ptr<uint8_t[]> owned(data);
    MaterialRecord* record = nullptr;
    if (FAILED(MaterialRecordFromBlob(data, size, &record)) || !record) return false;
    // Only the three texture names decide, and all three must agree; other values of the record
    // play no part. The comparison has to come before the record is freed.
    const bool match = SameName(record->colorTextureName, wanted->colorTextureName) &&
                       SameName(record->bumpTextureName, wanted->bumpTextureName) &&
                       SameName(record->reflectionTextureName, wanted->reflectionTextureName);
    FreeMaterialRecord(&record);
    return match;
}

bool CQDBDatabaseImpl::FindObjectsByMaterial(const IqornVector<DBObjID>& objects,
                                             const MaterialRecord* material,
                                             IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                             bool stopAtFirst) {
    // Hits are appended to what the list already holds. The result is true even when nothing
    // matched, so a caller has to look at the list itself.
    for (size_t i = 0; i < objects.Size(); ++i) {
        const DBObjID& object = objects.Element(i);
        if (!MaterialMatches(object.id, material)) continue;
        std::vector<LONG> parents;
        // The result of Read is not needed: if the query fails, the list of parents stays empty
        // and the object is passed over below.
        Read([&] {
            parents = QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object.id));
            return true;
        });
        // A hit must name the node where the object sits, so an object without a parent link is
        // left out although its material matches.
        if (parents.empty()) continue;
        ObjAndPosInfoItem item;
        if (namesOnly)
            GetEntryInfo(object, item.object);
        else
            GetEntryInfoWithPreview(object, item.object);
        // An object linked under several nodes is still reported once, with the parent from the
        // first row returned. The query sets no order, so which parent that is should not be
        // relied on.
        item.node.id = DBObjID{object.dbId, static_cast<uint32_t>(parents.front()), kNode};
        found.PushBack(item);
        if (stopAtFirst) break;
    }
    return true;
}

bool CQDBDatabaseImpl::FindNodeObjectsByMaterial(const DBObjID& node, const MaterialRecord* material,
                                                 IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                                 bool stopAtFirst, bool noRecursion,
                                                 CQDBQueryCallbackIF* callback) {
    // Depth first in the order of the listings, with a stack of its own; a folder deeper than
    // folders nest is damage: the search stops there and answers false.
    std::set<uint32_t> searched;
    // Each entry is a node id with its depth below the start node, which counts as 0.
    std::vector<std::pair<uint32_t, size_t>> pending{{node.id, 0}};
    bool stopped = false;
    while (!pending.empty() && !stopped) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        // A node that was already searched is dropped, so links that lead back end here: if 7
        // lists 9 and 9 lists 7, the second 7 is skipped. This also keeps a node's objects from
        // being reported twice.
        if (!searched.insert(at).second) continue;
        // Tested after the duplicate check, so a link back to a searched node is not taken for
        // excessive depth. Hits found before this point stay in the list although the answer is
        // false.
        if (depth > persistence::db::kMaxFolderDepth) return false;
        qornVector<HierObjInfoItem> objects;
        GetNodeObjects(DBObjID{dbId, at, kNode}, objects, namesOnly, callback);
        for (HierObjInfoItem& item : objects.storage()) {
            // After the first wanted hit the loop still runs to the end of the listing, because
            // the previews of the remaining items have to be deleted. The preview of a hit is not
            // deleted here, since the hit goes out to the caller.
            if (stopped || !MaterialMatches(item.id.id, material)) {
                delete item.preview;
                continue;
            }
            ObjAndPosInfoItem hit;
            hit.object = item;
            hit.node.id = DBObjID{dbId, at, kNode};
            found.PushBack(hit);
            if (stopAtFirst) stopped = true;
        }
        // Leaving after the first round limits the search to the start node, the only entry on the
        // stack at that time.
        if (noRecursion) break;
        std::vector<uint32_t> children;
        ListNames(at, false, children);
        // The stack gives back the last entry first, so children go on in reverse. Children 4, 5,
        // 6 are pushed as 6, 5, 4; then 4 and everything below it is searched before 5.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return true;
}

// Answers false without a query. The material searches above do not depend on such a table; they
// read the material chunk of each candidate.
bool CQDBDatabaseImpl::HasTextureRefTable() {
    return false;
}
bool CQDBDatabaseImpl::BuildTextureRefTable() {
    return false;
}
void CQDBDatabaseImpl::UpdateTextureRefs(const DBObjID&, const MaterialRecord*) {}
bool CQDBDatabaseImpl::GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>&) {
    return false;
}
bool CQDBDatabaseImpl::SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>&) {
    return false;
}

// --- Chunks

void CQDBDatabaseImpl::StepWriteChunk(uint32_t objectId, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                      bool lossless, const uint8_t* data, uint32_t size) {
    // Refuses to write a chunk for an id that has no object row, which would leave data that
    // belongs to nothing.
    if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", objectId)) == 0) throw Abort{};
    // The references describe the old content, so they go before the data is replaced. A caller
    // with new references must add them after this step, or they would be released here as well.
    StepReleaseChunkStrings(Sql("ObjID=%u AND ChunkID=%u", objectId, chunkId));
    const LONG rows =
        QueryLong(Sql("SELECT COUNT(*) FROM tChunks WHERE ID=%u AND ChunkID=%u;", objectId, chunkId));
    CQDBRecordSet rs(this);
    // Keeps one row per pair of object and chunk id: a missing row is added with both key fields,
    // an existing one is edited and only its Data changes.
    if (rows == 0) {
        if (!rs.OpenTable("tChunks")) throw Abort{};
        rs.AddNew();
        rs.SetFieldLong("ID", static_cast<LONG>(objectId));
        rs.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
    } else {
        if (!rs.Open(Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", objectId, chunkId).c_str(),
                     false))
            throw Abort{};
        // DAO accepts field changes only between Edit or AddNew and Update.
        rs.Edit();
    }
    // A bitmap takes precedence, and data and size are then ignored. A failed conversion throws
    // before Update, so the half-filled row is not saved.
    if (bitmap ? !rs.SetFieldImage("Data", bitmap, lossless ? 0 : 1) : !rs.SetFieldBlob("Data", data, size))
        throw Abort{};
    rs.Update();
}

bool CQDBDatabaseImpl::WriteChunkImage(const DBObjID& object, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                       bool lossless) {
    // The null check matters because StepWriteChunk takes a null bitmap as the sign to write
    // bytes, and would here store a blob of size 0.
    if (object.kind != kObject || !Writable(object) || !bitmap) return false;
    return Write([&] {
        StepWriteChunk(object.id, chunkId, bitmap, lossless, nullptr, 0);
        return true;
    });
}

bool CQDBDatabaseImpl::WriteChunk(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                  uint32_t size) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        // The null bitmap selects the byte branch, where the lossless flag has no effect.
        StepWriteChunk(object.id, chunkId, nullptr, false, data, size);
        return true;
    });
}

bool CQDBDatabaseImpl::WriteChunkWithStrings(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                             uint32_t size, const IqornVector<uint32_t>& stringIds) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        // Must run before the rows are added below, since it releases the references this chunk
        // had until now.
        StepWriteChunk(object.id, chunkId, nullptr, false, data, size);
        CQDBRecordSet table(this);
        for (size_t i = 0; i < stringIds.Size(); ++i) {
            const uint32_t id = stringIds.Element(i);
            // Zero stands for no string and gets no row. Repeated ids are kept: 12, 0, 12 adds two
            // rows for string 12, one for each use.
            if (id == 0) continue;
            // Every row stands for a use the caller already holds of an existing string.
            if (QueryLong(Sql("SELECT COUNT(*) FROM tStrings WHERE ID=%u;", id)) == 0) return false;
            // The table is opened at the first id that needs it, so an empty list or one of zeros
            // leaves it unopened.
            if (!table.IsOpen() && !table.OpenTable("tChunkStrRef")) return false;
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
            table.SetFieldLong("StringID", static_cast<LONG>(id));
            table.Update();
        }
        return true;
    });
}

bool CQDBDatabaseImpl::DeleteChunk(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        // The strings are released along with the data, or they would keep uses for a chunk that
        // is gone. The number of deleted rows is not checked, so a chunk that was not there is not
        // reported.
        StepReleaseChunkStrings(Sql("ObjID=%u AND ChunkID=%u", object.id, chunkId));
        Exec(Sql("DELETE FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId));
        return true;
    });
}

bool CQDBDatabaseImpl::ReadChunk(const DBObjID& object, uint32_t chunkId, uint8_t*& data, uint32_t& size) {
    // Cleared before the first check, so a caller sees null and 0 when the object is refused or
    // the row is missing. After success the caller owns the buffer and frees it with delete[], as
    // MaterialMatches does.
    data = nullptr;
    size = 0;
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId).c_str(),
            true);
        return rs.HasCurrentRecord() && rs.GetFieldBlob(0, data, size);
    });
}

Gdiplus::Bitmap* CQDBDatabaseImpl::ReadChunkImage(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !MineOrZero(object)) return nullptr;
    Gdiplus::Bitmap* bitmap = nullptr;
    // The lambda answers true even without a row, because the pointer alone carries the result:
    // null means no image was obtained.
    Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId).c_str(),
            true);
        if (rs.HasCurrentRecord()) bitmap = rs.GetFieldImage(0);
        return true;
    });
    return bitmap;
}

bool CQDBDatabaseImpl::ReadAllChunks(const DBObjID& object, IqornVector<ObjChunkData>& chunks) {
    // Reset ahead of the argument check, so a call that is refused does not show the failure of an
    // earlier listing.
    listingFailed_ = false;
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Listing([&] {
        CQDBRecordSet rs(this, Sql("SELECT ChunkID,Data FROM tChunks WHERE ID=%u;", object.id).c_str(), true);
        // Thrown rather than returned as false, so a query that did not open is not mistaken for
        // an object without chunks.
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            const auto chunkId = static_cast<uint32_t>(rs.GetFieldLong(0));
            // Chunks 0 and 1 are not handed out, but the loop step still counts their rows. An
            // object with only chunk 1 therefore answers true and adds nothing to the list.
            if (chunkId <= 1) continue;
            ObjChunkData chunk;
            chunk.chunkId = chunkId;
            rs.GetFieldBlob(1, chunk.data, chunk.size);
            chunks.PushBack(chunk);
        }
        return any;
    });
}

bool CQDBDatabaseImpl::HasChunk(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        // Counts rows instead of opening the chunk, so the data itself is not loaded.
        return QueryLong(
                   Sql("SELECT COUNT (*) FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId)) > 0;
    });
}

bool CQDBDatabaseImpl::GetChunkStrings(const DBObjID& object, uint32_t chunkId,
                                       IqornVector<ObjChunkStrings>& strings) {
    return Read([&] {
        // References recorded by SetForeignStringRefs come first. If this chunk has any, the
        // ordinary references in tChunkStrRef are not consulted.
        if (hasForeignStringTable) {
            // The pairs are gathered in a block of their own so that the record set is closed
            // before GetString is called for each text.
            std::vector<std::pair<LONG, LONG>> pairs;
            {
                CQDBRecordSet rs(this,
                                 Sql("SELECT OrigStrID, NewStrID FROM tForeignStrChunkRef WHERE ObjID=%u AND "
                                     "ChunkID=%u;",
                                     object.id, chunkId)
                                     .c_str(),
                                 true);
                for (; !rs.IsEOFOrClosed(); rs.MoveNext())
                    pairs.emplace_back(rs.GetFieldLong(0), rs.GetFieldLong(1));
            }
            if (!pairs.empty()) {
                // The item carries the original id but the text of the local row: a pair of 70 and
                // 12 yields id 70 with the text of string 12.
                for (const auto& [original, local] : pairs) {
                    ObjChunkStrings item;
                    item.stringId = static_cast<uint32_t>(original);
                    GetString(static_cast<uint32_t>(local), item.text);
                    strings.PushBack(item);
                }
                return true;
            }
        }
        // The query below names the language column directly, so it cannot be built without one.
        if (languageColumn.IsEmpty()) return false;
        // Only the chunk's own references: a copy of the chunk takes a use of each, so strings of
        // the object's other chunks would pile up in every generation of copies.
        CQDBRecordSet rs(
            this,
            ("SELECT tChunkStrRef.StringID, tStrings." + Column() +
             " FROM tStrings INNER JOIN tChunkStrRef ON tStrings.ID = tChunkStrRef.StringID WHERE "
             "tChunkStrRef.ObjID=" +
             std::to_string(object.id) + " AND tChunkStrRef.ChunkID=" + std::to_string(chunkId) + ";")
                .c_str(),
            true);
        // The inner join yields only references whose string row exists. The list should be empty
        // on entry, because the result is taken from its total size.
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            ObjChunkStrings item;
            item.stringId = static_cast<uint32_t>(rs.GetFieldLong(0));
            rs.GetFieldString(1, item.text);
            strings.PushBack(item);
        }
        return strings.Size() != 0;
    });
}

bool CQDBDatabaseImpl::SetForeignStringRefs(const DBObjID& object, uint32_t chunkId,
                                            const IqornVector<ObjChunkStrings>& strings) {
    if (object.kind != kObject || !Writable(object)) return false;
    // Kept so the flag can be put back if Write fails after setting it.
    const bool hadTable = hasForeignStringTable;
    const bool ok = Write([&] {
        if (!hasForeignStringTable) {
            CQDBRecordSet probe(this);
            // A table that cannot be opened is taken as missing and created on first use. Once the
            // flag is set, later calls skip this probe.
            if (!probe.OpenTable("tForeignStrChunkRef")) {
                CDaoTableDef table(this);
                table.Create("tForeignStrChunkRef");
                for (const char* field : {"ObjID", "ChunkID", "OrigStrID", "NewStrID"}) {
                    CDaoFieldInfo info;
                    info.m_strName = field;
                    info.m_nType = dbLong;
                    info.m_lSize = 4;
                    table.CreateField(info);
                }
                // GetChunkStrings filters by exactly these two fields, so each gets an index of
                // its own.
                for (const char* field : {"ObjID", "ChunkID"}) {
                    CDaoIndexFieldInfo indexField;
                    indexField.m_strName = field;
                    CDaoIndexInfo index;
                    index.m_strName = field;
                    index.m_pFieldInfos = &indexField;
                    index.m_nFields = 1;
                    table.CreateIndex(index);
                }
                // The definition is only built up in memory until Append saves it to the database,
                // so fields and indexes come first.
                table.Append();
            }
            hasForeignStringTable = true;
        }
        // Holds the local string ids in the order of the input. The second loop pairs local[i]
        // with strings element i, so nothing may be skipped in only one of the two loops.
        std::vector<uint32_t> local;
        for (size_t i = 0; i < strings.Size(); ++i)
            local.push_back(StepAddString(strings.Element(i).text));
        CQDBRecordSet table(this);
        if (!table.OpenTable("tForeignStrChunkRef")) return false;
        for (size_t i = 0; i < strings.Size(); ++i) {
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
            table.SetFieldLong("OrigStrID", static_cast<LONG>(strings.Element(i).stringId));
            table.SetFieldLong("NewStrID", static_cast<LONG>(local[i]));
            table.Update();
        }
        return true;
    });
    // The flag must not claim a table that a failed Write did not leave behind; otherwise the next
    // call would skip creating it.
    if (!ok) hasForeignStringTable = hadTable;
    return ok;
}

// --- Keywords

bool CQDBDatabaseImpl::GetKeywords(const DBObjID& object, IqornVector<CString>& keywords) {
    // Keywords are read in the current language, so without a language column there is nothing to
    // select.
    if (!Supports(persistence::db::kFeatureKeywords) || languageColumn.IsEmpty()) return false;
    return Read([&] {
        CQDBRecordSet rs(this,
                         ("SELECT tStrings." + Column() +
                          " FROM tKeywords INNER JOIN tStrings ON tKeywords.StrID = tStrings.ID WHERE "
                          "tKeywords.ObjID=" +
                          std::to_string(object.id) + ";")
                             .c_str(),
                         true);
        // A query that did not open is a failure, while an object without keywords gives true and
        // adds nothing.
        if (!rs.IsOpen()) return false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            CString text;
            rs.GetFieldString(0, text);
            keywords.PushBack(text);
        }
        return true;
    });
}

bool CQDBDatabaseImpl::SetKeywords(const DBObjID& object, const IqornVector<CString>& keywords) {
    if (!Supports(persistence::db::kFeatureKeywords) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", object.id)) == 0) return false;
        // The new texts take their uses first, so a keyword that stays keeps its string row.
        std::vector<uint32_t> ids;
        // A keyword given twice takes two uses and later gets two rows, so uses and rows stay
        // equal in number.
        for (size_t i = 0; i < keywords.Size(); ++i)
            ids.push_back(StepAddString(keywords.Element(i)));
        // One use is given back per old row, and this must come before the DELETE, since the ids
        // are read from those rows. With old ids 5 and 6 and new ids 6 and 9, string 6 gains a use
        // before it loses one.
        for (LONG old : QueryLongs(Sql("SELECT StrID FROM tKeywords WHERE ObjID=%u;", object.id)))
            StepRelease("tStrings", static_cast<uint32_t>(old));
        Exec(Sql("DELETE FROM tKeywords WHERE ObjID=%u;", object.id));
        // An empty list is valid and simply leaves the object without keywords.
        if (!ids.empty()) {
            CQDBRecordSet table(this);
            if (!table.OpenTable("tKeywords")) return false;
            for (uint32_t id : ids) {
                table.AddNew();
                table.SetFieldLong("StrID", static_cast<LONG>(id));
                table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
                table.Update();
            }
        }
        return true;
    });
}

// --- Properties

bool CQDBDatabaseImpl::GetPropertyDefinitions(IqornVector<DBProps::DBPropertyHeader>& definitions) {
    // False covers a missing feature, a missing language and a database without definitions alike.
    if (!Supports(persistence::db::kFeatureProperties) || languageColumn.IsEmpty()) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this,
            ("SELECT tStrings." + Column() +
             ", tPropDefs.GUID, tPropDefs.Type FROM tPropDefs INNER JOIN tStrings ON tPropDefs.Name = "
             "tStrings.ID;")
                .c_str(),
            true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            DBProps::DBPropertyHeader header;
            rs.GetFieldString(0, header.name);
            rs.GetFieldGUID(1, header.guid);
            header.type = rs.GetFieldLong(2);
            definitions.PushBack(header);
        }
        return definitions.Size() != 0;
    });
}

namespace {
// The column order is a contract: PropertyOfRow reads fields 0 to 4 by position, and
// GetSubItemProperties reads SubItem as field 5. tStrings is joined twice, once for the property's
// name and once for its text value; the left joins keep number rows, which have no text. The
// condition is used only without sub-items: object 7 with " AND tProps.SubItem IS NULL" ends in
// "WHERE tProps.ID=7 AND tProps.SubItem IS NULL;".
std::string PropertyQuery(const std::string& column, uint32_t object, const char* condition, bool subItems) {
    return "SELECT tPropDefs.Type, tPropDefs.GUID, tStrings." + column + " AS PropName, tStrings1." + column +
           " AS strVal, tProps.dblVal" + (subItems ? ", tProps.SubItem" : "") +
           " FROM ((tProps INNER JOIN tPropDefs ON tProps.PropID = tPropDefs.PropID) LEFT JOIN tStrings ON "
           "tPropDefs.Name = tStrings.ID) LEFT JOIN tStrings AS tStrings1 ON tProps.strVal = tStrings1.ID "
           "WHERE " +
           (subItems ? "(tProps.ID=" + std::to_string(object) +
                           " AND tProps.SubItem IS NOT NULL )ORDER BY tProps.SubItem;"
                     : "tProps.ID=" + std::to_string(object) + condition + ";");
}

DBProps::DBPropertyValue PropertyOfRow(CQDBRecordSet& rs) {
    DBProps::DBPropertyValue value;
    value.type = rs.GetFieldLong(0);
    rs.GetFieldGUID(1, value.guid);
    rs.GetFieldString(2, value.name);
    rs.GetFieldString(3, value.strVal);
    // Type 1 marks a number; other types carry their value in strVal.
    if (value.type == 1) {
        value.dblVal = rs.GetFieldDouble(4, true);
        // A number property that reads as NaN but has text is passed on as type 0, so the text is
        // what counts. Without text it stays type 1 with NaN.
        if (std::isnan(value.dblVal) && !value.strVal.IsEmpty()) value.type = 0;
    } else {
        value.dblVal = rs.GetFieldDouble(4, false);
    }
    return value;
}
} // namespace

bool CQDBDatabaseImpl::GetProperties(DBObjID object, IqornVector<DBProps::DBPropertyValue>& values) {
    listingFailed_ = false;
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || languageColumn.IsEmpty())
        return false;
    // The SubItem column is named only when the database supports it. There the condition keeps
    // sub-item values out of the object's own properties.
    const char* condition = Supports(persistence::db::kFeatureSubItems) ? " AND tProps.SubItem IS NULL" : "";
    return Listing([&] {
        CQDBRecordSet rs(this, PropertyQuery(Column(), object.id, condition, false).c_str(), true);
        // Abort separates a failed query from an object without properties, which makes the lambda
        // return false.
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            values.PushBack(PropertyOfRow(rs));
        return any;
    });
}

bool CQDBDatabaseImpl::GetSubItemProperties(DBObjID object, IqornVector<DBProps::DBSupPropHeader>& headers,
                                            IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || !Supports(persistence::db::kFeatureSubItems) ||
        object.kind != kObject || languageColumn.IsEmpty())
        return false;
    return Read([&] {
        bool anyHeader = false;
        {
            CQDBRecordSet rs(
                this, Sql("SELECT SubItem, Count FROM tSubPropDefs WHERE ObjID=%u;", object.id).c_str(),
                true);
            for (; !rs.IsEOFOrClosed(); rs.MoveNext(), anyHeader = true)
                headers.PushBack(DBProps::DBSupPropHeader{rs.GetFieldLong(0), rs.GetFieldLong(1)});
        }
        // Values are read only if the object has at least one sub-item header. If headers exist
        // but no values do, the answer is false with the headers already in the list.
        if (!anyHeader) return false;
        CQDBRecordSet rs(this, PropertyQuery(Column(), object.id, "", true).c_str(), true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            DBProps::DBPropertyValue value = PropertyOfRow(rs);
            // Field 5 exists only because the query was built with sub-items switched on.
            value.subItem = rs.GetFieldLong(5);
            values.PushBack(value);
        }
        return any;
    });
}

void CQDBDatabaseImpl::StepReplaceProperties(uint32_t objectId, bool subItems,
                                             const IqornVector<DBProps::DBPropertyValue>& values) {
    if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", objectId)) == 0) throw Abort{};
    // Limits the release and the delete to one kind of row, so replacing the object's own
    // properties leaves its sub-item values alone, and the other way round.
    const char* condition = subItems                                      ? " AND tProps.SubItem IS NOT NULL"
                            : Supports(persistence::db::kFeatureSubItems) ? " AND tProps.SubItem IS NULL"
                                                                          : "";
    // The string ids stand in the rows deleted below, so their uses have to be given back first.
    for (LONG text : QueryLongs(Sql("SELECT strVal FROM tProps WHERE ID=%u%s;", objectId, condition)))
        StepRelease("tStrings", static_cast<uint32_t>(text));
    if (subItems) Exec(Sql("DELETE FROM tSubPropDefs WHERE ObjID=%u;", objectId));
    Exec(Sql("DELETE FROM tProps WHERE ID=%u%s;", objectId, condition));
    // Values name their property by GUID while tProps stores PropID, so this maps the GUID text to
    // PropID and type. If two definitions share a GUID, emplace keeps the first one read.
    std::map<std::string, std::pair<LONG, LONG>> definitions;
    {
        CQDBRecordSet rs(this, "SELECT PropID, Type, GUID FROM tPropDefs;", true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            GUID guid{};
            rs.GetFieldGUID(2, guid);
            definitions.emplace(platform::win32::GuidToString(guid),
                                std::pair{rs.GetFieldLong(0), rs.GetFieldLong(1)});
        }
    }
    // Without definitions no value can be stored. This gives up even for an empty list of values.
    if (definitions.empty()) throw Abort{};
    CQDBRecordSet table(this);
    if (!table.OpenTable("tProps")) throw Abort{};
    for (size_t i = 0; i < values.Size(); ++i) {
        const DBProps::DBPropertyValue& value = values.Element(i);
        const auto definition = definitions.find(platform::win32::GuidToString(value.guid));
        // A value whose property is not defined in this database is passed over, and the others
        // are still written.
        if (definition == definitions.end()) continue;
        // The type in the definition decides, not the one in the value. For a type 1 definition a
        // value with text "abc" stores only dblVal and takes no string; an empty text stores 0 as
        // strVal.
        const uint32_t text =
            definition->second.second == 1 || value.strVal.IsEmpty() ? 0 : StepAddString(value.strVal);
        table.AddNew();
        table.SetFieldLong("ID", static_cast<LONG>(objectId));
        table.SetFieldLong("PropID", definition->second.first);
        if (definition->second.second == 1)
            table.SetFieldDouble("dblVal", value.dblVal);
        else
            table.SetFieldLong("strVal", static_cast<LONG>(text));
        // Left unset for the object's own properties, because the SubItem IS NULL conditions
        // recognise them by that.
        if (subItems) table.SetFieldLong("SubItem", value.subItem);
        table.Update();
    }
}

bool CQDBDatabaseImpl::SetProperties(DBObjID object, const IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        // Replaces the whole set: a property that is absent from the values is removed from the
        // object.
        StepReplaceProperties(object.id, false, values);
        return true;
    });
}

bool CQDBDatabaseImpl::SetSubItemProperties(DBObjID object,
                                            const IqornVector<DBProps::DBSupPropHeader>& headers,
                                            const IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        // Also deletes the object's old rows in tSubPropDefs, so it has to run before the new
        // headers are added.
        StepReplaceProperties(object.id, true, values);
        CQDBRecordSet table(this);
        if (!table.OpenTable("tSubPropDefs")) return false;
        // GetSubItemProperties gives up when no header row exists, so values stored without
        // headers would not be read back. The count is stored as given and not compared with the
        // values.
        for (size_t i = 0; i < headers.Size(); ++i) {
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("SubItem", headers.Element(i).subItem);
            table.SetFieldLong("Count", headers.Element(i).count);
            table.Update();
        }
        return true;
    });
}

// --- Name languages and object references

bool CQDBDatabaseImpl::GetNameLanguages(IqornVector<NameLanguageItem>& languages) {
    return Read([&] {
        // Name is the id of a tStrings row. The languages reported are those in which that row has
        // a text, and 0 means there is no such row to look at.
        const LONG name = QueryLong("SELECT Name FROM tInfo;");
        if (name == 0) return false;
        // Each language is a column of tStrings, so the candidates come from the table definition
        // instead of a fixed list.
        CDaoTableDef table(this);
        table.Open("tStrings");
        std::vector<std::string> columns;
        for (short i = 0; i < table.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            table.GetFieldInfo(i, info);
            columns.emplace_back(static_cast<LPCSTR>(info.m_strName));
        }
        for (const std::string& column : columns) {
            // ID and use are not languages. Names with brackets are skipped because the query
            // below puts the name in brackets, and a bracket inside it would break the quoting.
            if (platform::mfc::CompareNoCase(column, "ID") == 0 ||
                platform::mfc::CompareNoCase(column, "use") == 0 ||
                column.find_first_of("[]") != std::string::npos)
                continue;
            CQDBRecordSet rs(
                this,
                ("SELECT [" + column + Sql("] FROM tStrings WHERE ID=%u;", static_cast<uint32_t>(name)))
                    .c_str(),
                true);
            CString text;
            // A column whose text is empty is not listed. One that fits no installed locale is
            // still listed, with language 0.
            if (rs.HasCurrentRecord() && rs.GetFieldString(0, text) && !text.IsEmpty())
                languages.PushBack(NameLanguageItem{column.c_str(), LanguageOfColumn(column)});
        }
        return true;
    });
}

bool CQDBDatabaseImpl::ParseObjectReference(LPCSTR reference, HierObjInfoItem& item) {
    return QDBNodeRef::Parse(reference, item);
}

bool CQDBDatabaseImpl::ParseObjectReference(const CString& reference, HierObjInfoItem& item) {
    // The cast selects the LPCSTR overload; passing the CString itself would call this same method
    // again.
    return ParseObjectReference(static_cast<LPCSTR>(reference), item);
}
