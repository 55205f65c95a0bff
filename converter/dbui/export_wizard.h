// The export wizard: four pages that fill the ExportSettings of a database export (the target
// file, a new database's id and name, the place in the target's hierarchy, what is copied along),
// the choice of the standard databases and the root-category combo box.
#pragma once

#include "converter/dbui/db_export.h"
#include "framework/controls/qf_combo.h"
#include "framework/dialogs/container_dialog.h"
#include "persistence/db/manager.h"
#include "platform/mfc/commctrl_wrappers.h"

#include <cstdint>
#include <vector>

// Given a category, fills the categories related to it; false when it knows none.
class IRootCategoryProvider {
public:
    virtual bool GetRelatedCategories(uint32_t category, std::vector<uint32_t>& categories) = 0;

protected:
    ~IRootCategoryProvider() = default;
};

// Appends the id of every open database that is not the user's write database and lies outside
// the user ids (90000 to 99999).
void FillDefaultStandardDbIds(std::vector<uint32_t>& ids);

class CExportWizNewDbOptionsPage;

class CExportDBDlg : public CQFWizardDlg {
public:
    CExportDBDlg(CQDBDatabase* source, CWnd* parent, const std::vector<CString>& itemRefs,
                 bool singleRootItem, bool chooseRootCategory, IRootCategoryProvider* categories);

    ExportSettings& Settings() { return settings_; }
    CQDBDatabase* Source() const { return source_; }
    // The pages in their order (null before the wizard made them).
    CQFDialogImpl* Page(int index) const;

    void AddPages() override;
    bool IsPageInSequence(CWnd* page) override;
    // Every page stores what its fields hold, a text typed a moment ago included; false when a
    // field refuses.
    bool CanFinishWizard() override;
    // Room for the tallest page: the buttons stay put from page to page.
    bool UseMaxPageHeight() override { return true; }

private:
    void InitialiseSettings();

    CQDBDatabase* source_;
    std::vector<CString> itemRefs_;
    bool singleRootItem_;
    bool chooseRootCategory_;
    IRootCategoryProvider* categories_;
    ExportSettings settings_;
    std::vector<CQFDialogImpl*> pages_; // the container owns them
    CExportWizNewDbOptionsPage* newDbPage_ = nullptr;
};

class CExpWizardPage : public CQFDialogImpl {
public:
    CExpWizardPage(UINT templateId, CExportDBDlg* wizard)
        : CQFDialogImpl(templateId, nullptr, nullptr, 0), wizard_(wizard), settings_(wizard->Settings()) {}

protected:
    // Asks the wizard to set its buttons again.
    void RefreshWizard() { RequestWizardUpdate(false); }

    CExportDBDlg* wizard_;
    ExportSettings& settings_;
};

class CExportWizSelectDBPage : public CExpWizardPage {
public:
    explicit CExportWizSelectDBPage(CExportDBDlg* wizard);

    void UpdateDisplay(WPARAM, LPARAM) override;
    bool QueryCommandState(UINT buttonId, bool* enabled, bool* visible) override;
    bool ValidateControls() override;
    void OnPageActivated(int direction) override;

    const CString& NewFile() const { return newFile_; }
    const CString& ExistingFile() const { return existingFile_; }

protected:
    void OnBrowseNew();
    void OnBrowseExisting();
    DECLARE_MESSAGE_MAP()

private:
    void TakeChosenFile();

    CString newFile_, existingFile_;
};

class CExportWizNewDbOptionsPage : public CExpWizardPage {
public:
    explicit CExportWizNewDbOptionsPage(CExportDBDlg* wizard);

    void UpdateDisplay(WPARAM, LPARAM) override { RefreshWizard(); }
    bool QueryCommandState(UINT buttonId, bool* enabled, bool* visible) override;
    void OnPageActivated(int direction) override;
};

class CRootCatSelCmb : public CQFComboBox {
public:
    CRootCatSelCmb(int32_t* bound, const std::vector<uint32_t>* categories)
        : CQFComboBox(nullptr, 0), bound_(bound), categories_(categories) {}
    void AddItems() override;
    bool SaveValue() override;
    bool LoadValue() override;

private:
    int32_t* bound_;
    const std::vector<uint32_t>* categories_;
};

class CExportWizSelectHierTargetPage : public CExpWizardPage {
public:
    explicit CExportWizSelectHierTargetPage(CExportDBDlg* wizard);

    BOOL OnInitDialog() override;
    void UpdateDisplay(WPARAM, LPARAM) override;
    // The lines of the preview text 4030 for the values now set.
    CString PreviewText() const;
};

class CExportWizExportOptionsPage : public CExpWizardPage {
public:
    explicit CExportWizExportOptionsPage(CExportDBDlg* wizard);

    void UpdateDisplay(WPARAM, LPARAM) override { RefreshWizard(); }

protected:
    void OnChooseStandard();
    DECLARE_MESSAGE_MAP()
};

// The databases whose references stay as they are: every open database but the user's write
// database, ticked when its id is in the list; OK puts the ticked ids back in row order.
class CStdDBSelectionDlg : public CQFDialogImpl {
public:
    CStdDBSelectionDlg(std::vector<uint32_t>& ids, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CListCtrl& List() { return list_; }

protected:
    void OnCheckAll();
    void OnUncheckAll();
    DECLARE_MESSAGE_MAP()

private:
    void CheckEvery(bool check);

    std::vector<uint32_t>& ids_;
    CListCtrl list_;
};
