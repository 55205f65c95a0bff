/*
 * Deletes, unlinks, lists and searches the folders (tHier), the objects (tObj) and the links
 * between them (tObjHierLink) of one database. The public deletions check that they may write and
 * then run their Step functions inside Write, so an Abort or a false result rolls the whole change
 * back. Step functions open no transaction of their own and count on the caller's. Names, texts
 * and pictures live in tStrings and tPic, and a deletion gives back its uses of them through
 * StepRelease. Lookups run in Read, which turns exceptions into false; folder listings run in
 * Listing, which also notes in listingFailed_ whether the listing broke off. Object listings and
 * the name and keyword searches all end in ListObjects.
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

// --- Deleting

void CQDBDatabaseImpl::StepReleaseChunkStrings(const std::string& condition) {
    // The condition must suit both reference tables, since the same text filters each. The ids are
    // read before their rows are deleted, and without DISTINCT: a string that two rows refer to is
    // released twice, once per reference.
    if (hasForeignStringTable) {
        const std::vector<LONG> ids =
            QueryLongs("SELECT NewStrID FROM tForeignStrChunkRef WHERE " + condition + ";");
        for (LONG id : ids)
            StepRelease("tStrings", static_cast<uint32_t>(id));
        if (!ids.empty()) Exec("DELETE * FROM tForeignStrChunkRef WHERE " + condition + ";");
    }
    const std::vector<LONG> ids = QueryLongs("SELECT StringID FROM tChunkStrRef WHERE " + condition + ";");
    for (LONG id : ids)
        StepRelease("tStrings", static_cast<uint32_t>(id));
    if (!ids.empty()) Exec("DELETE * FROM tChunkStrRef WHERE " + condition + ";");
}

// Gives back the uses held by one row of tObj or tHier. It reads the ids from that row, so it has
// to run before the caller deletes it.
void CQDBDatabaseImpl::StepReleaseNameAndPreview(const char* table, uint32_t id) {
    CQDBRecordSet row(this, Sql("SELECT Name, Preview FROM %s WHERE ID=%u;", table, id).c_str(), true);
    if (!row.IsOpen()) throw Abort{};
    // A row that is already gone holds no uses, so a repeated deletion passes through here without
    // effect.
    if (row.IsEOF()) return;
    const auto name = static_cast<uint32_t>(row.GetFieldLong(0));
    const auto preview = static_cast<uint32_t>(row.GetFieldLong(1));
    // The ids are copied out first, so the recordset is closed before the release steps touch the
    // database.
    row.Close();
    StepRelease("tStrings", name);
    StepRelease("tPic", preview);
}

// An object with its links, chunks and their strings, name, preview, and also its alternatives,
// keywords and properties, so that nothing keeps pointing at it and no use is left behind.
void CQDBDatabaseImpl::StepDeleteObject(uint32_t id) {
    // The alternatives first, and theirs (a damaged file may chain them deep or in a circle).
    if (Supports(persistence::db::kFeatureAlternatives)) {
        // Collects the alternatives level by level, with the list serving as its own queue. If 5
        // has alternatives 7 and 8, and 7 has 9, the list becomes 7, 8, 9. The end test comes
        // after the query, so that the last entry is asked for alternatives too.
        std::vector<uint32_t> below;
        // Starts with the object itself, so a circle leading back to it cannot put it on the list.
        std::set<uint32_t> reached{id};
        for (size_t i = 0;; ++i) {
            const uint32_t of = i == 0 ? id : below[i - 1];
            for (LONG alternative : QueryLongs(Sql("SELECT ID FROM tObj WHERE ParentID=%u;", of)))
                if (reached.insert(static_cast<uint32_t>(alternative)).second)
                    below.push_back(static_cast<uint32_t>(alternative));
            if (i == below.size()) break;
        }
        // Backwards, so that an alternative goes before the object it belongs to: 9, 8, 7 in the
        // example, and then 5 below.
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            StepDeleteOneObject(*it);
    }
    StepDeleteOneObject(id);
}

// Deletes a single object without looking at its alternatives; StepDeleteObject sees to those.
// Wherever a row refers to a string, the string is released first and the row deleted afterwards,
// because the row is the only place here that the id is read from.
void CQDBDatabaseImpl::StepDeleteOneObject(uint32_t id) {
    Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u;", id));
    // The string reference tables name the object in ObjID, while tChunks below names it in ID.
    StepReleaseChunkStrings(Sql("ObjID=%u", id));
    Exec(Sql("DELETE * FROM tChunks WHERE ID=%u;", id));
    if (Supports(persistence::db::kFeatureKeywords)) {
        for (LONG text : QueryLongs(Sql("SELECT StrID FROM tKeywords WHERE ObjID=%u;", id)))
            StepRelease("tStrings", static_cast<uint32_t>(text));
        Exec(Sql("DELETE * FROM tKeywords WHERE ObjID=%u;", id));
    }
    if (Supports(persistence::db::kFeatureProperties)) {
        for (LONG text : QueryLongs(Sql("SELECT strVal FROM tProps WHERE ID=%u;", id)))
            StepRelease("tStrings", static_cast<uint32_t>(text));
        Exec(Sql("DELETE * FROM tProps WHERE ID=%u;", id));
        if (Supports(persistence::db::kFeatureSubItems))
            Exec(Sql("DELETE * FROM tSubPropDefs WHERE ObjID=%u;", id));
    }
    // Must stay ahead of the DELETE on tObj, which removes the row that holds both ids.
    StepReleaseNameAndPreview("tObj", id);
    Exec(Sql("DELETE * FROM tObj WHERE ID=%u;", id));
}

// A node with everything below it, depth first. Objects also linked into a node outside the
// subtree lose only their links into it; the others are deleted. The walk keeps its own stack, so
// that a tree of any depth (a damaged file's too) can be deleted; a node met twice (a cycle) is
// deleted once.
void CQDBDatabaseImpl::StepDeleteNode(uint32_t id) {
    struct Frame {
        uint32_t id;
        // Read once, when the node is entered, so deletions further down do not disturb the
        // iteration.
        std::vector<LONG> children;
        size_t next = 0;
    };
    std::set<uint32_t> reached{id};
    std::vector<Frame> stack;
    // Handles the node's objects on the way down and leaves its own row for the way up. For an
    // object linked to nodes 2 and 3 of the same subtree, entering 2 leaves a count of 1 and keeps
    // it; entering 3 brings the count to 0 and deletes it.
    auto enter = [&](uint32_t node) {
        for (LONG object : QueryLongs(Sql("SELECT Obj FROM tObjHierLink WHERE Parent=%u;", node))) {
            Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", object, node));
            if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object)) == 0)
                StepDeleteObject(static_cast<uint32_t>(object));
        }
        stack.push_back(Frame{node, QueryLongs(Sql("SELECT ID FROM tHier WHERE Parent=%u;", node))});
    };
    enter(id);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const auto child = static_cast<uint32_t>(top.children[top.next++]);
            // Entering a child pushes onto the stack and may move its frames, so the reference to
            // the top frame must not be used after this call. The loop starts over and fetches it
            // again.
            if (reached.insert(child).second) enter(child);
            continue;
        }
        // The id is copied because popping destroys the frame. A node's row goes only after its
        // children's: with 2 and 3 below 1, and 4 below 2, the order is 4, 2, 3, 1.
        const uint32_t node = top.id;
        stack.pop_back();
        StepReleaseNameAndPreview("tHier", node);
        Exec(Sql("DELETE * FROM tHier WHERE ID=%u;", node));
        // A root entry of a deleted node would list a root that is not there.
        Exec(Sql("DELETE * FROM tRoots WHERE RootID=%u;", node));
    }
}

// Removes only the entry in tRoots. The node it names, with everything below it, stays in tHier
// and can still be read by its id.
bool CQDBDatabaseImpl::DeleteRoot(uint32_t rootId) {
    if (readOnly) return false;
    return Write([&] {
        Exec(Sql("DELETE * FROM tRoots WHERE RootID=%u;", rootId));
        return true;
    });
}

// The kind decides how far the deletion reaches: a node takes its whole subtree along, an object
// only its alternatives. For an object all links go, whichever nodes they lead to; UnlinkObject is
// the call that spares an object still linked elsewhere.
bool CQDBDatabaseImpl::DeleteObject(const DBObjID& row) {
    if (!Writable(row)) return false;
    return Write([&] {
        if (row.kind == kNode) {
            StepDeleteNode(row.id);
        } else {
            StepDeleteObject(row.id);
        }
        return true;
    });
}

bool CQDBDatabaseImpl::DeleteIfWritable(const DBObjID& row) {
    return Writable(row) && DeleteObject(row);
}

// Deletes the alternatives of an object and keeps the object. Only the direct ones are queried
// here, since StepDeleteObject takes along whatever hangs below each of them.
bool CQDBDatabaseImpl::DeleteAlternatives(const DBObjID& main) {
    if (!Supports(persistence::db::kFeatureAlternatives) || !Writable(main)) return false;
    return Write([&] {
        const std::vector<LONG> ids = QueryLongs(Sql("SELECT ID FROM tObj WHERE ParentID=%u;", main.id));
        // False for nothing to delete. Inside another Write this does more than report: the nested
        // Write throws Abort, and the outer change is rolled back too.
        if (ids.empty()) return false;
        for (LONG id : ids)
            StepDeleteObject(static_cast<uint32_t>(id));
        return true;
    });
}

// Takes an entry out of one node and deletes it when no link is left.
bool CQDBDatabaseImpl::UnlinkObject(const DBObjID& row, const DBObjID& node) {
    if (!Writable(row) || !MineOrZero(node)) return false;
    return Write([&] {
        // A node has a single parent, held in its own row, so unlinking it means deleting its
        // subtree. The node argument plays no part in this case.
        if (row.kind == kNode) {
            StepDeleteNode(row.id);
            return true;
        }
        Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", row.id, node.id));
        // Counted after the link is removed and within the same transaction. An object that had no
        // links to begin with also counts 0 and is deleted.
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", row.id)) == 0)
            StepDeleteObject(row.id);
        return true;
    });
}

// The object-only form of UnlinkObject: a node passed as the object is refused, so this call
// cannot delete a subtree.
bool CQDBDatabaseImpl::RemoveLink(const DBObjID& node, const DBObjID& object) {
    if (!Writable(object) || !Mine(node) || object.kind != kObject) return false;
    return Write([&] {
        Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", object.id, node.id));
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object.id)) == 0)
            StepDeleteObject(object.id);
        return true;
    });
}

// Detaches without deleting. An object keeps its row in tObj with no links left, and a node gets
// parent 0, which the upward walks in this code take as the top. Use UnlinkObject where the last
// link should take the object with it.
bool CQDBDatabaseImpl::UnlinkAll(const DBObjID& row) {
    if (!Writable(row)) return false;
    return Write([&] {
        if (row.kind == kNode)
            Exec(Sql("UPDATE tHier SET Parent=0 WHERE ID=%u;", row.id));
        else
            Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u;", row.id));
        return true;
    });
}

// Counts link rows. A result of 0 can also mean that the object was refused or the read failed, so
// it is no proof that the object is unlinked.
uint32_t CQDBDatabaseImpl::GetLinkCount(const DBObjID& object) {
    if (!Mine(object)) return 0;
    uint32_t count = 0;
    Read([&] {
        count = static_cast<uint32_t>(
            QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object.id)));
        return true;
    });
    return count;
}

bool CQDBDatabaseImpl::IsInPrimaryOrReadOnly(const DBObjID&) {
    return false;
}

// --- Reading the structure

bool CQDBDatabaseImpl::GetRoots(IqornVector<RootInfoItem>& roots) {
    // The output is emptied even if the read then fails. The result is false when there are no
    // roots as well as on a failure.
    roots.Clear();
    return Read([&] {
        CQDBRecordSet rs(this, "SELECT RootID,Type FROM tRoots;", true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            roots.PushBack(RootInfoItem{DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode},
                                        static_cast<uint32_t>(rs.GetFieldLong(1))});
        return any;
    });
}

// True means that the node's row exists. For a node at the top it still returns true, with a
// parent id of 0, so callers have to test the id too.
bool CQDBDatabaseImpl::GetHierParent(const DBObjID& node, DBObjID& parent) {
    if (node.kind != kNode || !MineOrZero(node)) return false;
    return Read([&] {
        CQDBRecordSet rs(this, Sql("SELECT Parent FROM tHier WHERE ID=%u;", node.id).c_str(), true);
        if (!rs.HasCurrentRecord()) return false;
        parent = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode};
        return true;
    });
}

// Appends the ancestors from the nearest upwards, leaving out the node itself. For node 9 below 4
// below 1, the path receives 4 and then 1. The path is not cleared, and entries already in it
// count towards the depth limit, so pass an empty one.
bool CQDBDatabaseImpl::GetHierPath(const DBObjID& node, IqornVector<DBObjID>& path, uint32_t* rootType) {
    DBObjID top = node;
    std::set<uint32_t> seen{node.id};
    bool whole = true;
    for (DBObjID parent; GetHierParent(top, parent) && parent.id != 0;) {
        // A cycle or a chain deeper than folders nest: a damaged file.
        if (!seen.insert(parent.id).second || path.Size() >= persistence::db::kMaxFolderDepth) {
            whole = false;
            break;
        }
        path.PushBack(parent);
        top = parent;
    }
    // Looks up the topmost node reached, which is the node itself when it has no parent. Without
    // an entry in tRoots the caller's value stays as it was, so it should be set beforehand.
    if (rootType)
        Read([&] {
            CQDBRecordSet rs(this, Sql("SELECT Type FROM tRoots WHERE RootID=%u;", top.id).c_str(), true);
            if (rs.HasCurrentRecord()) *rootType = static_cast<uint32_t>(rs.GetFieldLong(0));
            return true;
        });
    return whole;
}

// Appends one entry per link row, without clearing the output. False covers an object with no
// links as well as a refused or failed read.
bool CQDBDatabaseImpl::GetObjectParents(const DBObjID& object, IqornVector<DBObjID>& parents) {
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        bool any = false;
        for (LONG parent : QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object.id))) {
            parents.PushBack(DBObjID{dbId, static_cast<uint32_t>(parent), kNode});
            any = true;
        }
        return any;
    });
}

bool CQDBDatabaseImpl::GetHierChildren(const DBObjID& node, IqornVector<HierObjInfoItem>& children,
                                       bool namesOnly) {
    // Reset before the checks, so a refused call does not carry over the failure of an earlier
    // listing.
    listingFailed_ = false;
    if (!MineOrZero(node) || languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    const std::string parent = std::to_string(node.id);
    auto list = [&](const std::string& sql, bool previews) {
        CQDBRecordSet rs(this, sql.c_str(), true);
        // Thrown rather than returned as false: Listing then sees that the step did not complete
        // and reports a failure instead of an empty folder.
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            HierObjInfoItem item;
            item.id = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode};
            rs.GetFieldString(1, item.name);
            rs.GetFieldGUID(2, item.guid);
            // Column 3 exists only in the query with pictures, so this flag has to match the SQL
            // text passed along with it.
            if (previews) item.preview = rs.GetFieldImage(3);
            children.PushBack(item);
        }
        return any;
    };
    return Listing([&] {
        // Every named child, with its preview when it has one: a folder without a picture still
        // shows beside siblings that have one.
        if (!namesOnly)
            return list(
                "SELECT tHier.ID, " + column +
                    ", tHier.GUID, tPic.Pic FROM (tStrings INNER JOIN tHier ON tStrings.ID = tHier.Name) "
                    "LEFT JOIN tPic ON tPic.ID = tHier.Preview WHERE tHier.Parent = " +
                    parent + ";",
                true);
        return list("SELECT tHier.ID, " + column +
                        ", tHier.GUID FROM tStrings INNER JOIN tHier ON tStrings.ID = tHier.Name WHERE "
                        "tHier.Parent = " +
                        parent + ";",
                    false);
    });
}

// Runs a prepared query and appends the objects that pass the root filter. The query must deliver
// ID, name and GUID in that order, followed by the picture unless namesOnly is set. It may throw
// Abort, so it has to be called inside Read or Listing.
bool CQDBDatabaseImpl::ListObjects(const std::string& sql, IqornVector<HierObjInfoItem>& out, bool namesOnly,
                                   CQDBQueryCallbackIF* callback, uint32_t rootType) {
    // The root-type filter: node verdicts are computed once per listing.
    std::optional<uint32_t> acceptedRoot;
    // Remembers for each node whether it lies below the accepted root, so objects that share
    // folders do not repeat the walk upwards.
    std::map<uint32_t, bool> verdicts;
    if (rootType != kAnyRootType) {
        CQDBRecordSet roots(this, "SELECT RootID,Type FROM tRoots;", true);
        for (; !roots.IsEOFOrClosed(); roots.MoveNext())
            if (static_cast<uint32_t>(roots.GetFieldLong(1)) == rootType) {
                // The first root of the wanted type is the one that counts; further roots of that
                // type are not considered.
                acceptedRoot = static_cast<uint32_t>(roots.GetFieldLong(0));
                break;
            }
    }
    // Walks up from a node until it meets the root, a known verdict or the top. With root 1, 4
    // below 1, and 9 and 12 below 4, asking for 9 visits 9, 4 and 1 and stores true for all three.
    // Asking for 12 afterwards takes one step up and finds the verdict of 4.
    auto nodeAccepted = [&](uint32_t node) {
        std::vector<uint32_t> visited;
        std::set<uint32_t> onPath;
        bool verdict = false;
        for (uint32_t at = node;;) {
            if (auto known = verdicts.find(at); known != verdicts.end()) {
                verdict = known->second;
                break;
            }
            // A cycle, or deeper than folders nest: not below the root.
            if (!onPath.insert(at).second || visited.size() > persistence::db::kMaxFolderDepth) break;
            visited.push_back(at);
            if (at == *acceptedRoot) {
                verdict = true;
                break;
            }
            const std::vector<LONG> up = QueryLongs(Sql("SELECT Parent FROM tHier WHERE ID=%u;", at));
            // A node without a row is refused, but nothing is stored for the nodes visited on the
            // way.
            if (up.empty()) return false;
            // The top was reached without meeting the accepted root, so the verdict stays false
            // for the whole path.
            if (up.front() == 0) break;
            at = static_cast<uint32_t>(up.front());
        }
        for (uint32_t v : visited)
            verdicts[v] = verdict;
        return verdict;
    };
    // An object may be linked to several nodes; one of them below the root is enough.
    auto passes = [&](uint32_t object) {
        if (rootType == kAnyRootType) return true;
        // No root has the wanted type, so nothing passes. This test also guards nodeAccepted,
        // which dereferences acceptedRoot unchecked.
        if (!acceptedRoot) return false;
        for (LONG node : QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object)))
            if (nodeAccepted(static_cast<uint32_t>(node))) return true;
        return false;
    };

    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    // False means that the query found no rows. True at the end means that it had rows, even if
    // the root filter dropped every one of them.
    if (rs.IsEOF()) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A cancelled listing returns false, and the objects found so far stay in the output. It
        // counts as completed, so listingFailed_ is not set by it.
        if (callback && !callback->Continue()) return false;
        const auto id = static_cast<uint32_t>(rs.GetFieldLong(0));
        if (!passes(id)) continue;
        HierObjInfoItem item;
        item.id = DBObjID{dbId, id, kObject};
        rs.GetFieldString(1, item.name);
        rs.GetFieldGUID(2, item.guid);
        if (!namesOnly) item.preview = rs.GetFieldImage(3);
        out.PushBack(item);
    }
    return true;
}

bool CQDBDatabaseImpl::GetNodeObjects(const DBObjID& node, IqornVector<HierObjInfoItem>& objects,
                                      bool namesOnly, CQDBQueryCallbackIF* callback) {
    listingFailed_ = false;
    if (!MineOrZero(node) || languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    // The form with pictures uses an inner join on tPic and so lists only objects whose Preview
    // has a row there. The names-only form does not touch tPic.
    const std::string sql =
        namesOnly
            ? "SELECT tObj.ID, " + column +
                  ", tObj.GUID FROM tStrings INNER JOIN (tObj INNER JOIN tObjHierLink ON tObj.ID = "
                  "tObjHierLink.Obj) ON tStrings.ID = tObj.Name WHERE tObjHierLink.Parent=" +
                  std::to_string(node.id) + ";"
            : "SELECT tObj.ID, " + column +
                  ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (tStrings INNER JOIN (tObj INNER JOIN "
                  "tObjHierLink ON tObj.ID = tObjHierLink.Obj) ON tStrings.ID = tObj.Name) ON tPic.ID = "
                  "tObj.Preview WHERE tObjHierLink.Parent=" +
                  std::to_string(node.id) + ";";
    return Listing([&] { return ListObjects(sql, objects, namesOnly, callback, kAnyRootType); });
}

// Uses Read and not Listing, so a search leaves listingFailed_ as the last folder listing set it.
bool CQDBDatabaseImpl::FindBy(const std::string& sql, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                              bool namesOnly, CQDBQueryCallbackIF* callback) {
    return Read([&] { return ListObjects(sql, found, namesOnly, callback, rootType); });
}

// Compares the name in the current language column with LIKE; without a language column there is
// nothing to compare and the search is refused.
bool CQDBDatabaseImpl::FindObjectsByName(LPCSTR pattern, IqornVector<HierObjInfoItem>& found,
                                         uint32_t rootType, bool namesOnly, CQDBQueryCallbackIF* callback) {
    if (languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    const std::string sql =
        namesOnly
            ? "SELECT tObj.ID, " + column +
                  ", tObj.GUID FROM tStrings INNER JOIN tObj ON tStrings.ID = tObj.Name WHERE " + column +
                  " LIKE " + Quote(pattern) + ";"
            : "SELECT tObj.ID, " + column +
                  ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (tStrings INNER JOIN tObj ON tStrings.ID = "
                  "tObj.Name) ON tPic.ID = tObj.Preview WHERE " +
                  column + " LIKE " + Quote(pattern) + ";";
    return FindBy(sql, found, rootType, namesOnly, callback);
}

bool CQDBDatabaseImpl::FindObjectsByKeyword(LPCSTR pattern, IqornVector<HierObjInfoItem>& found,
                                            uint32_t rootType, bool namesOnly,
                                            CQDBQueryCallbackIF* callback) {
    if (!Supports(persistence::db::kFeatureKeywords) || languageColumn.IsEmpty()) return false;
    // Two strings are needed per row, the object's name and the keyword, so tStrings is joined
    // twice and the name goes by the alias tStrings1. Mixing the two up would search the names or
    // return the keywords.
    const std::string name = "tStrings1." + Column();
    const std::string keyword = "tStrings." + Column();
    const std::string objects = "(tObj INNER JOIN tStrings AS tStrings1 ON tObj.Name = tStrings1.ID)";
    const std::string keywords = "(tKeywords INNER JOIN tStrings ON tKeywords.StrID = tStrings.ID)";
    // DISTINCT because an object with two matching keywords would otherwise appear twice.
    const std::string sql =
        namesOnly
            ? "SELECT DISTINCT tObj.ID, " + name + ", tObj.GUID FROM " + keywords + " INNER JOIN " + objects +
                  " ON tKeywords.ObjID = tObj.ID WHERE " + keyword + " LIKE " + Quote(pattern) + ";"
            : "SELECT DISTINCT tObj.ID, " + name + ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (" + keywords +
                  " INNER JOIN " + objects +
                  " ON tKeywords.ObjID = tObj.ID) ON tPic.ID = tObj.Preview WHERE " + keyword + " LIKE " +
                  Quote(pattern) + ";";
    return FindBy(sql, found, rootType, namesOnly, callback);
}

// Lists the ids of a node's objects or child nodes without loading pictures. It appends to ids
// and, through the listing it calls, updates listingFailed_.
bool CQDBDatabaseImpl::ListNames(uint32_t node, bool objects, std::vector<uint32_t>& ids) {
    qornVector<HierObjInfoItem> items;
    const bool any = objects ? GetNodeObjects(DBObjID{dbId, node, kNode}, items, true, nullptr)
                             : GetHierChildren(DBObjID{dbId, node, kNode}, items, true);
    for (const HierObjInfoItem& item : items.storage())
        ids.push_back(item.id.id);
    return any;
}

// Passes the objects below a node, including its own, to the callback; the nodes themselves are
// not passed. An object linked to two of the nodes is passed twice. When Apply returns false, the
// walk ends at once with false.
bool CQDBDatabaseImpl::ApplyRecursive(const DBObjID& node, IQDBApplyRecursiveCallBack* callback) {
    // A node's objects, then its children in order, each with everything below it: depth first
    // with a stack of its own. A folder deeper than folders nest is damage and ends the walk.
    std::set<uint32_t> walked;
    std::vector<std::pair<uint32_t, size_t>> pending{{node.id, 0}};
    while (!pending.empty()) {
        // Copied, not referenced, since the entry is popped on the next line.
        const auto [at, depth] = pending.back();
        pending.pop_back();
        if (!walked.insert(at).second) continue; // a cycle in a damaged file
        if (depth > persistence::db::kMaxFolderDepth) return false;
        qornVector<HierObjInfoItem> objects;
        // The result is not tested, because a node without objects gives false too and its
        // children must still be walked. The list is complete before the first Apply, so its
        // recordset is closed by then.
        GetNodeObjects(DBObjID{dbId, at, kNode}, objects, true, nullptr);
        for (const HierObjInfoItem& item : objects.storage())
            if (!callback || !callback->Apply(this, item)) return false;
        std::vector<uint32_t> children;
        ListNames(at, false, children);
        // Pushed in reverse so that the first child is popped first. With 2 and 3 below 1, and 4
        // below 2, the nodes are walked as 1, 2, 4, 3.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return true;
}

// Fills in the id, name and GUID of an object or node and does not set the picture;
// GetEntryInfoWithPreview adds that.
bool CQDBDatabaseImpl::GetEntryInfo(const DBObjID& row, HierObjInfoItem& item) {
    if (!MineOrZero(row)) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Name,Preview,GUID FROM %s WHERE ID=%u;", TableOf(row), row.id).c_str(), true);
        if (!rs.HasCurrentRecord()) return false;
        item.id = row;
        GetStringInDatabase(static_cast<uint32_t>(rs.GetFieldLong(0)), row.dbId, item.name);
        rs.GetFieldGUID(2, item.guid);
        return true;
    });
}

// The picture is optional: once the entry itself was found, the result is true even if it has no
// preview or the picture cannot be read.
bool CQDBDatabaseImpl::GetEntryInfoWithPreview(const DBObjID& row, HierObjInfoItem& item) {
    if (!GetEntryInfo(row, item)) return false;
    Read([&] {
        const LONG preview = QueryLong(Sql("SELECT Preview FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (preview == 0) return true;
        CQDBRecordSet pic(
            this, Sql("SELECT Pic FROM tPic WHERE ID=%u;", static_cast<uint32_t>(preview)).c_str(), true);
        if (pic.HasCurrentRecord()) item.preview = pic.GetFieldImage(0);
        return true;
    });
    return true;
}

// Delivers the stored bytes of the picture instead of an image. The outputs are cleared first, so
// a refused call leaves null and 0. Unlike GetEntryInfoWithPreview, it returns false when there is
// no picture.
bool CQDBDatabaseImpl::GetPreviewData(const DBObjID& row, uint8_t*& data, uint32_t& size) {
    data = nullptr;
    size = 0;
    if (!MineOrZero(row)) return false;
    return Read([&] {
        const LONG preview = QueryLong(Sql("SELECT Preview FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (preview == 0) return false;
        CQDBRecordSet pic(
            this, Sql("SELECT Pic FROM tPic WHERE ID=%u;", static_cast<uint32_t>(preview)).c_str(), true);
        return pic.HasCurrentRecord() && pic.GetFieldBlob(0, data, size);
    });
}

bool CQDBDatabaseImpl::FindByGUID(const GUID* guid, DBObjID& found) {
    if (!guid) return false;
    const std::string text = platform::win32::GuidToString(*guid);
    return Read([&] {
        // Objects are searched before nodes, so a GUID present in both tables yields the object.
        // The kind in the result tells which table matched.
        for (const int32_t kind : {kObject, kNode}) {
            CQDBRecordSet rs(this,
                             (std::string("SELECT ID FROM ") + (kind == kObject ? "tObj" : "tHier") +
                              " WHERE GUID='" + text + "';")
                                 .c_str(),
                             true);
            if (rs.HasCurrentRecord()) {
                found = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kind};
                return true;
            }
        }
        return false;
    });
}

// Appends the direct alternatives of an object: those without a tag when untagged is set,
// otherwise those with one. One call never returns both sorts, so a caller that wants all of them
// has to ask twice.
bool CQDBDatabaseImpl::GetAlternatives(const DBObjID& main, bool untagged,
                                       IqornVector<ObjLodAlternativeInfoItem>& alternatives) {
    if (!Supports(persistence::db::kFeatureAlternatives) || main.kind != kObject || !MineOrZero(main))
        return false;
    return Read([&] {
        CQDBRecordSet rs(this,
                         Sql("SELECT ID,GUID,Tag,Threshold FROM tObj WHERE %s ParentID=%u;",
                             untagged ? " Tag IS NULL AND " : " Tag IS NOT NULL AND ", main.id)
                             .c_str(),
                         true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            ObjLodAlternativeInfoItem item;
            item.id = DBObjID{main.dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kObject};
            rs.GetFieldGUID(1, item.guid);
            item.tag = rs.GetFieldLong(2);
            item.threshold = rs.GetFieldFloat(3, false);
            alternatives.PushBack(item);
        }
        return any;
    });
}

bool CQDBDatabaseImpl::FindObjectsByEncyclopaediaRefs(const IqornVector<uint32_t>& references,
                                                      IqornVector<DBEncyID>& found) {
    // An empty list would produce "IN ()", which is not valid SQL.
    if (references.Size() == 0) return false;
    std::string sql = "SELECT DISTINCT ID, EncycRef FROM tObj WHERE EncycRef IN (";
    for (size_t i = 0; i < references.Size(); ++i)
        sql += (i ? ", " : "") + std::to_string(references.Element(i));
    // Closes the list opened above. References 3 and 7 give "IN (3, 7)", and where alternatives
    // are supported the added condition keeps them out, leaving main objects only.
    sql += Supports(persistence::db::kFeatureAlternatives) ? ") AND ParentID IS NULL;" : ");";
    return Read([&] {
        CQDBRecordSet rs(this, sql.c_str(), true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            found.PushBack(DBEncyID{DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kObject},
                                    static_cast<uint32_t>(rs.GetFieldLong(1))});
        return any;
    });
}
