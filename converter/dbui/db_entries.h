// The two entries of the database user interface, which the database views and the converter
// reach through CqornDBUIDLL: RunDatabaseDialog runs the database dialog of a request number,
// RunImageSoundDialog the name-and-picture dialog of a folder. Also the two small dialogs they
// own: the folder properties and the list of databases that failed to open.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "persistence/db/database.h"
#include "persistence/db/manager.h"
#include "platform/mfc/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CQFImageViewer;
struct DBUIEntries;

// Requests of RunDatabaseDialog.
namespace dbrequest {
inline constexpr int32_t kMissingDatabases = 1;
inline constexpr int32_t kExport = 4;
inline constexpr int32_t kExportWithCategory = 5;
inline constexpr int32_t kPlantDetails = 8;
inline constexpr int32_t kPlantSearch = 9;
inline constexpr int32_t kPlantSearchWithoutPictures = 10;
inline constexpr int32_t kPlantCare = 11;
inline constexpr int32_t kRemoveDatabases = 14;
inline constexpr int32_t kSubPositions = 15;
} // namespace dbrequest

int32_t RunDatabaseDialog(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                          IqornVector<CString>* rootRefs, CQDBDatabase* source);
// Requests 2 (new folder), 3 (existing folder) and 7 open the dialog with the name and picture
// given, 6 empty; any other answers 0. Name and picture come back also after Cancel; the caller
// owns the picture that comes back.
INT_PTR RunImageSoundDialog(HWND parent, int32_t request, std::string& name, Gdiplus::Bitmap*& picture);

// What the program links in: CqornDBUIDLL reaches the two entries above from now on.
DBUIEntries DatabaseUserInterfaceEntries();
void LinkDatabaseUserInterface();

// A folder's name and picture. The dialog owns the picture while it runs (a chosen one replaces
// it) and hands it over with TakePicture.
class CDBNewFolderPropsDlg : public CQFDialogImpl {
public:
    CDBNewFolderPropsDlg(CWnd* parent, const char* name, Gdiplus::Bitmap* picture);
    ~CDBNewFolderPropsDlg() override;

    BOOL OnInitDialog() override;
    // Shows the picture of the file as the folder's; false, nothing changed, when it cannot be read.
    bool UsePictureFile(const char* path);
    const CString& Name() const { return name_; }
    Gdiplus::Bitmap* Picture() const { return picture_; }
    Gdiplus::Bitmap* TakePicture();
    CQFImageViewer* Viewer() const { return viewer_; }

protected:
    void OnChoosePicture();
    void OnNameChanged();
    void UpdateOK();
    DECLARE_MESSAGE_MAP()

private:
    CString name_;
    Gdiplus::Bitmap* picture_;
    CQFImageViewer* viewer_; // deletes itself with its window once subclassed
    bool viewerAttached_ = false;
};

class CMissingDBsDlg : public CDialog {
public:
    CMissingDBsDlg(CWnd* parent, const std::vector<CString>& files);
    BOOL OnInitDialog() override;

protected:
    void OnHelp();
    void OnOther();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> files_;
};
