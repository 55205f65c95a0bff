// The plant search dialog: the user searches the plant table by name and up to 23 criteria, sees
// the matches with the plants that have a 3D object marked, opens a plant's details and, when the
// caller asks, takes a plant over into the caller's list.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "persistence/db/database.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/std_controls.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDaoDatabase;

// What the search criteria hold, as the dialog reads them from its controls.
struct PlantSearchCriteria {
    CString germanName, latinName;
    // The size boxes' texts: height from, to, diameter from, to.
    CString sizes[4];
    // Bits 1, 2 and 4: the yes, no and third frost value are accepted.
    uint32_t frostMask = 0;
    // Cut flower, poisonous, scented, easy care: 0 any, 1 the yes text, 2 the no text.
    int yesNo[4] = {};
    // Flowering, sowing outdoors, harvest: from and to months, 0 any.
    uint32_t months[6] = {};
    // Value-list numbers, 0 any: colour, group, life form, soil, light, water, nutrients, climate.
    uint32_t lists[8] = {};
};

// The condition of the criteria (without the picture filter); empty for none.
void BuildPlantCondition(const PlantSearchCriteria& criteria, CString& condition);
// Adds the picture filter (0 none, 1 own picture, 2 no picture at all, 3 no own picture).
void AddPictureFilter(uint32_t pictureFilter, CString& condition);
// " FROM Tabelle1", the WHERE clause of a non-empty condition, ";".
CString PlantQueryTail(const CString& condition);
// A Jet literal in double quotes, every double quote doubled.
CString QuotedJetText(const char* text);

class CPflanzenDBDlg : public CQFDialogImpl {
public:
    CPflanzenDBDlg(CWnd* parent, CQDBDatabase* objectDatabase, IqornVector<CString>* resultList,
                   const char* takeOverCaption, CDaoDatabase* plantDatabase, uint32_t titleStringId,
                   uint32_t pictureFilter);
    ~CPflanzenDBDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // The condition of the criteria now in the controls.
    void BuildSearchCondition(CString& condition);
    // Runs the search of the condition and fills the list.
    void RunSearch(CString condition);

    const std::vector<CQDBDatabase::DBEncyID>& Results() const { return results_; }
    CListCtrl& ResultList() { return list_; }
    // The row the details and take-over act on, -1 for none.
    int SelectionMark() const;
    CDaoDatabase* PlantDatabase() const { return plantDatabase_; }
    // The dialog's combo boxes (names, months, value lists) by item id; null for another id.
    CComboBox* Combo(UINT id);

protected:
    void OnSearch();
    void OnReset();
    void OnTakeOver();
    void OnDetails();
    void OnResultDblClk(NMHDR* header, LRESULT* result);
    // Right click on a row of a database that can be changed: details, pictures and sounds.
    void OnResultContextMenu(NMHDR* header, LRESULT* result);
    void OnResultChanged(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnNameEdited(UINT id);
    void OnNameChosen(UINT id);
    void OnYesNoBox(UINT id);
    // The details of a row, in the modal details dialog (which may take the plant over).
    virtual void ShowDetails(const CQDBDatabase::DBEncyID& row);
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK CompareResultRows(LPARAM first, LPARAM second, LPARAM self);
    void SetupResultList();
    void FillNameCombos();
    void FillNameCombo(UINT id, const char* sql);
    void FillMonthCombo(UINT id);
    void ClearResults(bool results);
    void ShowMatchCount(int count);

    CQDBDatabase* objectDatabase_;
    IqornVector<CString>* resultList_;
    CString takeOverCaption_;
    CDaoDatabase* plantDatabase_;
    uint32_t titleStringId_;
    uint32_t pictureFilter_;
    bool ownsPlantDatabase_ = false;
    CString mediaFolder_;
    uint32_t frostMask_ = 0;
    std::vector<CQDBDatabase::DBEncyID> results_;
    int sortColumn_ = 0;
    // List columns of the names and families (0: none).
    int latinColumn_ = 0, germanColumn_ = 0, latinFamilyColumn_ = 0, germanFamilyColumn_ = 0;
    std::map<UINT, std::unique_ptr<CComboBox>> combos_;
    CListCtrl list_;
    CImageList images_;
};
