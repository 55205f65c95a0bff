// What the parts of one database's implementation share: the SQL text helpers and the
// transaction steps every operation runs in (see database_impl.h).
#pragma once

#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace persistence::db::work {

using DBObjID = CQDBDatabase::DBObjID;

std::string Sql(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string Quote(const char* text) {
    return JetLiteral(text);
}

// MFC throws DAO exceptions as pointers, so a handler that does not rethrow has to free them with
// Delete.
inline void Drop(CDaoException* e) {
    e->Delete();
}

inline bool Absent(const char* name) {
    return !name || !*name;
}

// Null and empty count as the same absent name; present names are compared with case.
inline bool SameName(const char* a, const char* b) {
    if (Absent(a) || Absent(b)) return Absent(a) == Absent(b);
    return std::strcmp(a, b) == 0;
}

} // namespace persistence::db::work

// --- Transactions

template <typename F> bool CQDBDatabaseImpl::Write(F&& step, bool report) {
    // Only the outermost call begins and ends the transaction; nested calls join it and just raise
    // the depth.
    const bool outer = depth == 0;
    if (outer) {
        try {
            workspace.BeginTrans();
        } catch (CDaoException* e) {
            if (report) e->ReportError();
            persistence::db::work::Drop(e);
            return false;
        }
    }
    ++depth;
    bool ok = false;
    try {
        ok = step();
    } catch (CDaoException* e) {
        if (report) e->ReportError();
        persistence::db::work::Drop(e);
    } catch (Abort&) {
    } catch (...) {
        // An exception of another type still restores the depth and rolls back before it travels
        // on; otherwise later calls would take themselves for nested.
        --depth;
        if (outer) try {
                workspace.Rollback();
            } catch (CDaoException* e) {
                persistence::db::work::Drop(e);
            }
        throw;
    }
    --depth;
    if (!outer) {
        // A nested failure must undo everything, so it becomes an Abort that passes through the
        // enclosing steps to the outermost call. The DAO error was reported where it occurred and
        // is not reported again further out.
        if (!ok) throw Abort{};
        return true;
    }
    try {
        if (ok)
            workspace.CommitTrans();
        else
            workspace.Rollback();
    } catch (CDaoException* e) {
        if (report) e->ReportError();
        persistence::db::work::Drop(e);
        ok = false;
    }
    return ok;
}

template <typename F> bool CQDBDatabaseImpl::Read(F&& step) {
    try {
        return step();
    } catch (CDaoException* e) {
        persistence::db::work::Drop(e);
        return false;
    } catch (Abort&) {
        return false;
    }
}

template <typename F> bool CQDBDatabaseImpl::Listing(F&& step) {
    // Stays false when the step throws, which separates a failed listing from an empty one; both
    // return false.
    bool completed = false;
    const bool any = Read([&] {
        const bool r = step();
        completed = true;
        return r;
    });
    listingFailed_ = !completed;
    return any;
}
