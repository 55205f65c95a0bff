// The main frame's database command (2423).
// The manager's header goes first: its constants share names with macros of the resource ids.
#include "persistence/db/manager.h"

#include "framework/app/qf_winapp.h"
#include "framework/frames/main_frame.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/message_box.h"

void CQFMainFrame::OnScratchCommand() {
    CQFWinApp* app = GetQFApp();
    CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
    if (!manager) return;
    if (AfxMessageBox(kScratchQuestion, MB_YESNO) == IDYES) manager->ScheduleScratchReplace();
}

void CQFMainFrame::OnUpdateScratchCommand(CCmdUI* pCmdUI) {
    CQFWinApp* app = GetQFApp();
    CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
    pCmdUI->Enable(manager && manager->HasScratchDatabase());
}
