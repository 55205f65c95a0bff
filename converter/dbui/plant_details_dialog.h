// The plant details: a plant's names, growth size with its pictogram, month ranges and need
// levels as dimmed picture bars, yes/no features as symbols, group, life form, flower colours,
// frost hardiness, further properties, its picture, its sound and, when an object database holds
// a 3D object for it, that object in a built-in viewer. A take-over hands the object back.
#pragma once

#include "converter/dbui/plant_bars.h"
#include "converter/dbui/plant_pictures.h"
#include "converter/dbui/plant_sound.h"
#include "framework/controls/image_button.h"
#include "framework/dialogs/qf_dialog.h"
#include "persistence/db/database.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <map>
#include <memory>

class CDaoDatabase;
class CQDBRecordSet;
class qorn3DViewer;
struct PlantValueList;

class CPflanzenDetailsDlg : public CQFDialogImpl {
public:
    // The object identity is the database id, object row id and node flag of the plant's object
    // (row id 0: none); resultList and takeOverCaption may be null.
    CPflanzenDetailsDlg(CDaoDatabase* plantDatabase, const CQDBDatabase::DBEncyID& object,
                        uint32_t plantNumber, CWnd* parent, IqornVector<CString>* resultList,
                        const char* takeOverCaption, const char* mediaFolder, bool closeParentOnTakeOver);
    ~CPflanzenDetailsDlg() override;

    BOOL OnInitDialog() override;

    // Looks for the picture (of plant pictureId, else of this plant) and the sound in the
    // database, the media folder and on the disc; whether a picture was found.
    bool LoadMedia(uint32_t pictureId);
    void SetupTabs(bool pictureFound);
    void FillPropertyList();

    // The tab indices (-1: not inserted).
    int PictureTab() const { return pictureTab_; }
    int ObjectTab() const { return objectTab_; }
    int DataTab() const { return dataTab_; }
    CBmpRangeDisplay& RangeDisplay(UINT id) { return ranges_[id]; }
    // The picture buttons by id: pictograms, symbols, swatches, the plant's picture and the sound
    // button; null for another id.
    CQFImageButton* ImageButton(UINT id);
    CQFImageTextButton& PictureButton() { return picture_; }
    CListCtrl& PropertyList() { return properties_; }
    const CString& SoundPath() const { return soundPath_; }
    bool SoundInDatabase() const { return soundInDatabase_; }
    bool IsPlaying() const { return player_.IsPlaying(); }
    qorn3DViewer* Viewer() const { return viewer_; }
    // The disc root found by the first dialog that found one (empty: no disc yet).
    static const CString& DiscRoot();

protected:
    void OnPlaySound();
    void OnTakeOver();
    void OnTabChanged(NMHDR* header, LRESULT* result);
    LRESULT OnSoundDone(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The plant's row ("Tabelle1"), empty texts and zeros when the number has none.
    class Row;
    void ShowNames(Row& row);
    void ShowMonthRange(Row& row, UINT display, UINT label, uint32_t picture, int fromPosition,
                        int toPosition);
    void ShowLevel(Row& row, UINT display, UINT label, uint32_t picture, PlantValueList& list, int position);
    void ShowSizes(Row& row);
    void ShowYesNoFeatures(Row& row);
    void ShowGroup(Row& row);
    void ShowLifeForm(Row& row);
    void ShowColours(Row& row);
    void ShowFrostHardiness(Row& row);
    void AppendText(UINT label, const CString& text);
    void ShowTab(int index);
    CString ObjectReference() const;

    CDaoDatabase* plantDatabase_;
    CQDBDatabase::DBEncyID object_;
    uint32_t plantNumber_;
    IqornVector<CString>* resultList_;
    CString takeOverCaption_;
    CString mediaFolder_;
    bool closeParentOnTakeOver_;
    CString names_[4];
    CString soundPath_;
    CString borrowedPictureNote_;
    bool soundInDatabase_ = false;
    PlantSoundPlayer player_;
    int pictureTab_ = -1, objectTab_ = -1, dataTab_ = -1;
    qorn3DViewer* viewer_ = nullptr;
    bool frostWarned_ = false;
    std::map<UINT, CBmpRangeDisplay> ranges_;
    CQFImageButton sizePictogram_, groupPictogram_, sound_;
    CQFDimImageButton symbols_[4]; // cut flower, scent, poisonous, frost
    CQFCustomImageButton swatches_;
    CQFImageTextButton picture_;
    // A picture of the database: the button shows it, the dialog keeps it.
    std::unique_ptr<Gdiplus::Bitmap> databasePicture_;
    CTabCtrl tabs_;
    CStatic objectHost_;
    CListCtrl properties_;
    CString propertyCells_[11][2];
    int propertyRows_ = 0;
};
