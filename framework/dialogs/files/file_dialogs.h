// The framework's open and save dialogs. CQFFileDialog owns its OPENFILENAMEA record and a large
// file-name buffer, runs the system's explorer-style dialog modally and remembers the last file of
// each file category in the profile (section "FileCategory", feature 25). CQFViewerFileDialog adds
// a template with a preview control and builds its filter list from the derived class;
// CQFImageFileDialog previews pictures in an image viewer, CQFTextureFileDialog also resolves
// texture names. The 3D object dialog is in object_file_dialog.h.
#pragma once

#include "platform/mfc/commondialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CQFImageViewer;

class CQFFileDialog : public CCommonDialog {
public:
    static constexpr DWORD kFileBufferSize = 92160;
    static constexpr DWORD kFileTitleSize = 64;

    // The filter's entries are separated by "|" ("Models|*.wq5||").
    CQFFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                  CWnd* parent);
    ~CQFFileDialog() override;

    // 1 (IDOK) when the system dialog answered OK, else 2 (IDCANCEL), errors included.
    INT_PTR DoModal() override;

    virtual int32_t Run(bool buildFilter);
    virtual int32_t OnShareViolation(const char* path);
    // True refuses the name.
    virtual bool OnFileNameOK();
    virtual void OnLBSelChangedNotify(UINT box, UINT selection, UINT code);
    // Centres the dialog frame on its owner.
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    virtual int32_t GetFileCategoryId();
    // The category's remembered file becomes the initial folder.
    virtual void BeforeRun();
    // After OK the chosen file is remembered for its category.
    virtual void AfterRun(int32_t result);

    // While the dialog is open the name in its box as a full path; afterwards the chosen path.
    std::string GetCurrentPath() const;

    // The string number of the file category; when set it overrides GetFileCategoryId.
    void SetFileCategory(int32_t stringId) { fileCategory_ = stringId; }
    OPENFILENAMEA& GetOFN() { return ofn_; }
    // The filter as the system gets it: entries separated and ended by NULs.
    const std::string& GetFilter() const { return filter_; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void SetFilter(std::string filter);
    bool IsOpenDialog() const { return open_ != 0; }
    // The category's text from the language library, empty when there is none to remember.
    std::string CategoryKey();

    // The filter given at construction, with NULs in place of the bars.
    std::string constructionFilter_;

private:
    int32_t open_;
    OPENFILENAMEA ofn_{};
    std::unique_ptr<char[]> fileBuffer_;
    char fileTitle_[kFileTitleSize] = {};
    std::string filter_;
    std::string initialFolder_;
    int32_t fileCategory_ = 0;
};

class CQFViewerFileDialog : public CQFFileDialog {
public:
    // templateId: the dialog template with the preview control previewId (0: no preview), found
    // in the resource library that holds it.
    CQFViewerFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                        CWnd* parent, UINT templateId, UINT previewId);
    ~CQFViewerFileDialog() override;

    int32_t Run(bool buildFilter) override;
    void OnInitDone() override;
    // Shows the file of the box when it can be read, else an empty preview.
    void OnFileNameChange() override;

    virtual void LayoutPreview() {}
    virtual void OnInitPreview() {}
    virtual bool WantsAllFilesEntry() { return true; }
    // Entries of the open and save filters: a description and a pattern list, each ended by NUL.
    virtual void AppendFilter(std::string& filter) {}
    virtual void AppendSaveFilter(std::string& filter) {}
    virtual CWnd* CreatePreviewWindow() = 0;
    virtual bool ShowPreview(const char* path) = 0;

    CWnd* GetPreviewWindow() const { return preview_; }
    UINT GetPreviewId() const { return previewId_; }

private:
    UINT previewId_;
    CWnd* preview_ = nullptr; // owned
};

class CQFImageFileDialog : public CQFViewerFileDialog {
public:
    using CQFViewerFileDialog::CQFViewerFileDialog;

    void OnInitDone() override;
    int32_t GetFileCategoryId() override;
    bool WantsAllFilesEntry() override { return false; }
    // "All pictures" (string 2135) over every decoder, then one entry per decoder.
    void AppendFilter(std::string& filter) override;
    void AppendSaveFilter(std::string& filter) override;
    CWnd* CreatePreviewWindow() override;
    bool ShowPreview(const char* path) override;

    void IncludeMetafiles(bool windows, bool enhanced) {
        windowsMetafiles_ = windows;
        enhancedMetafiles_ = enhanced;
    }
    void SetImageSetting(int32_t setting) { imageSetting_ = setting; }
    CQFImageViewer* GetImageViewer() const;

private:
    bool windowsMetafiles_ = true;
    bool enhancedMetafiles_ = true;
    int32_t imageSetting_ = 0;
};

class CQFTextureFileDialog : public CQFImageFileDialog {
public:
    // The first ">" of the initial file name (a texture reference) becomes a backslash.
    CQFTextureFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, UINT templateId, UINT previewId, LPCSTR textureName);

    int32_t GetFileCategoryId() override;
    // The chosen path and its file name; with resolve, the texture must load through the engine.
    // False when nothing was chosen.
    virtual bool GetResult(std::string& path, std::string& name, bool resolve);

private:
    std::string textureName_;
};
