// The property tables of an object database and the display names of root categories.
#include "converter/dbui/db_exporter.h"
#include "converter/dbui/plant_table.h"
#include "persistence/db/schema.h"
#include "platform/dao/exception.h"
#include "platform/mfc/winapp.h"

namespace {

// One schema step as one transaction of the database's workspace: either every table and field of
// the step is there afterwards or none is.
template <typename F> bool SchemaStep(CDaoDatabase* database, F&& step) {
    // A DAO transaction covers the databases of its own workspace, so the one this database was
    // opened in is used, and the default one only when none is set.
    CDaoWorkspace& workspace = database->m_pWorkspace ? *database->m_pWorkspace : CDaoWorkspace::Default();
    try {
        // Has its own try block because a failed start leaves nothing to roll back.
        workspace.BeginTrans();
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        return false;
    }
    try {
        step();
        workspace.CommitTrans();
        return true;
    } catch (CDaoException* e) {
        // An error of the rollback itself is dropped, so that the user sees the one that made the
        // step fail.
        try {
            workspace.Rollback();
        } catch (CDaoException* inner) {
            inner->Delete();
        }
        e->ReportError();
        e->Delete();
        return false;
    }
}

void AppendLongFields(CDaoTableDef& table, std::initializer_list<const char*> names) {
    for (const char* name : names)
        table.CreateField(name, dbLong, 4);
}

} // namespace

// Bit 4 creates the property tables, bit 0x10 adds sub-item support. The second step opens tProps,
// so that table must exist already or be created by bit 4 in the same call. Each step commits
// alone: with 0x14, a failure in the second leaves the first in place. No known bit set means
// nothing to do and returns true.
bool CreatePropertyTables(CDaoDatabase* database, uint32_t steps) {
    if (!database || !database->IsOpen()) return false;
    if (steps & 4) {
        const bool ok = SchemaStep(database, [&] {
            CDaoTableDef props(database);
            props.Create("tProps");
            AppendLongFields(props, {"ID", "PropID", "strVal"});
            props.CreateField("dblVal", dbDouble, 8);
            // Append is what stores the definition, so the fields are added before it.
            props.Append();
            props.Close();
            CDaoTableDef defs(database);
            defs.Create("tPropDefs");
            AppendLongFields(defs, {"PropID", "Name"});
            defs.CreateField("GUID", dbText, 40);
            AppendLongFields(defs, {"Type"});
            defs.Append();
            defs.Close();
            CDaoRecordset info(database);
            info.Open(dbOpenDynaset, "SELECT Flags FROM tInfo;");
            // A database without its tInfo row cannot carry the flag: the step fails as a whole.
            if (info.IsEOF()) platform::dao::ThrowJet(jet::kNoCurrentRecord, nullptr, "DAO.Recordset");
            const COleVariant old = info.GetFieldValue(0);
            // A null or differently typed field counts as 0; the OR below keeps flags that are
            // already set.
            const LONG flags = old.vt == VT_I4 ? old.lVal : 0;
            info.Edit();
            info.SetFieldValue(0,
                               COleVariant(static_cast<LONG>(flags | persistence::db::kFeatureProperties)));
            info.Update();
            info.Close();
        });
        if (!ok) return false;
    }
    if (steps & 0x10) {
        const bool ok = SchemaStep(database, [&] {
            CDaoTableDef sub(database);
            sub.Create("tSubPropDefs");
            AppendLongFields(sub, {"ObjID", "SubItem", "Count"});
            sub.Append();
            sub.Close();
            CDaoTableDef props(database);
            // This table is already stored, so CreateField extends it directly and no Append
            // follows.
            props.Open("tProps");
            props.CreateField("SubItem", dbLong, 4);
            props.Close();
        });
        if (!ok) return false;
    }
    return true;
}

// Maps a category to a string id by range: 7 gives 56107, 4001 gives 56201. The other two ids lie
// 200 and 400 higher, so 7 also yields 56307 and 56507. An unknown category returns false and
// leaves every output untouched; each id pointer may be null.
bool GetRootCategoryName(uint32_t category, CString& text, UINT* nameId, UINT* secondId, UINT* thirdId) {
    UINT id = 0;
    if (category >= 1 && category <= 55)
        id = 56100 + category;
    else if (category == 1000)
        id = 56180;
    else if (category == 1001)
        id = 56181;
    else if (category == 2000)
        id = 56182;
    else if (category == 3000)
        id = 56183;
    else if (category >= 4000 && category <= 4999)
        id = 52200 + category;
    else
        return false;
    text = LoadExportString(id);
    if (nameId) *nameId = id;
    if (secondId) *secondId = id + 200;
    if (thirdId) *thirdId = id + 400;
    return true;
}

CString LoadExportString(UINT id) {
    return LoadPlantString(id);
}
