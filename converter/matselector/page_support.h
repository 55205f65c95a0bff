// Small helpers the material selector's settings pages share: the sender of a display update,
// the refresh of the dialog after an edit, application options, the record's owned texts and the
// removal of controls with the space they used closed up.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "platform/mfc/wnd.h"

#include <cstdint>
#include <vector>

class CQFDialogImpl;

namespace matselector {

// The control id of the window a "QFWmUpdateDisplay" names in wParam; 0 for none.
UINT SenderId(WPARAM wParam);

// After an edit: the dialog shows and hides its pages and repaints the preview.
void RefreshDialog(MaterialPageData* data, CQFDialogImpl* sender);

bool AppOption(int32_t option);
// The page flags of the run (the default set without a dialog).
uint32_t PageFlagsOf(const MaterialPageData* data);

// Replaces an owned record text by a copy of text; an empty text leaves none.
void SetRecordText(char*& field, const CString& text);

// Takes the items off the page. A row that no other control shares is closed up: everything below
// it moves up and the page becomes that much shorter.
void CollapseItems(CWnd* page, const std::vector<UINT>& ids);

// The first ancestor of the window that is a framework dialog, or null.
CWnd* EnclosingFrameworkDialog(CWnd* window);

} // namespace matselector
