#include "converter/dbui/db_export.h"

bool ExportToDatabase(CQDBDatabase*, ExportSettings&, const std::vector<CString>&,
                      const std::vector<CString>&, ExportSummary*) {
    return false;
}

void RememberLastUserDbId(uint32_t) {}

bool EnsureChildNode(CQDBDatabase*, CQDBDatabase::DBObjID&, LPCSTR, uint32_t, Gdiplus::Bitmap*, const GUID*) {
    return false;
}

bool CreatePropertyTables(CDaoDatabase*, uint32_t) {
    return false;
}

bool GetRootCategoryName(uint32_t, CString&, UINT*, UINT*, UINT*) {
    return false;
}
