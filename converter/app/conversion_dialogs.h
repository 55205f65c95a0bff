// The converter's option dialogs: the write-parameter pages (geometry, the load-time subset and
// textures), the single-object and directory option pages, the texture folder page, the
// containers that stack them, the material-save options, the conversion progress dialog and the
// object open dialog that knows the converter's own object files.
#pragma once

#include "converter/drivers/conversion_progress.h"
#include "converter/settings/converter_settings.h"
#include "framework/dialogs/container_dialog.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "framework/dialogs/progress_dialog.h"

#include <string>
#include <vector>

namespace convapp {
// Dialog templates and control ids of the option dialogs.
inline constexpr UINT kContainerTemplate = 2007;
inline constexpr UINT kWritePropsTitle = 507, kSingleObjectTitle = 508, kDirectoryTitle = 509;
inline constexpr UINT kTexturePathsTitle = 543;
inline constexpr UINT kGeoPage = 515, kGeoLoadPage = 524, kTexPage = 525;
inline constexpr UINT kSingleObjectPage = 510, kDirectoryPage = 512, kTexturePathsPage = 544;
inline constexpr UINT kProgressTemplate = 557, kProgressBar = 558, kProgressSource = 559,
                      kProgressTarget = 560;
inline constexpr UINT kMatSaveTemplate = 561;
inline constexpr UINT kObjectFilterString = 740;
// The valid bits of the write parameters that the pages switch.
inline constexpr uint32_t kValidXYZ = 0x1, kValidUV = 0x4, kValidUntextured = 0x8, kValidJpeg = 0x10,
                          kValidPaths = 0x20, kValidSize = 0x40, kValidSharpEdges = 0x80,
                          kValidDropOut = 0x80000, kValidJpeg2000 = 0x100000;

// Brings a texture folder list to exactly two entries: a short list is filled with empty
// strings; every non-empty entry from the third on joins the second, each after a ";".
void NormalizeTextureFolders(std::vector<std::string>& folders);

// The object filter pair of the filter string ("description|pattern|..."), each part followed by
// a zero character, appended to filter; nothing when the text has fewer than two "|".
void AppendObjectFilter(std::string& filter, const std::string& filterString);
// ";" when the list is not empty, then "*.z3q".
void AppendObjectPattern(std::string& patterns);
} // namespace convapp

// --- Pages
class CdlgP3DParamsGEO : public CQFDialogImpl {
public:
    CdlgP3DParamsGEO(P3DParams* params, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    CdlgP3DParamsGEO(UINT templateId, P3DParams* params, CWnd* parent);
    void AddSharpEdgeControls();
    P3DParams* params_;
};

// The load-time subset: only the sharp-edge options.
class CdlgP3DParamsGEOLoad : public CdlgP3DParamsGEO {
public:
    explicit CdlgP3DParamsGEOLoad(P3DParams* params, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};

class CdlgP3DParamsTEX : public CQFDialogImpl {
public:
    explicit CdlgP3DParamsTEX(P3DParams* params, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    P3DParams* params_;
};

class CdlgConvSingleObjectOptions : public CQFDialogImpl {
public:
    explicit CdlgConvSingleObjectOptions(ConvSingleObjectOptions* options, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    ConvSingleObjectOptions* options_;
};

class CdlgConvDirectoryOptions : public CQFDialogImpl {
public:
    explicit CdlgConvDirectoryOptions(ConvDirectoryOptions* options, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    ConvDirectoryOptions* options_;
};

// Edits the list through two path edits; the list is normalised when the page is made, and holds
// the two fields' texts after a save.
class CdlgTexturePathsProps : public CQFDialogImpl {
public:
    explicit CdlgTexturePathsProps(std::vector<std::string>* folders, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    bool UpdateControls(bool save, bool quiet) override;

private:
    std::vector<std::string>* folders_;
    CString first_, second_;
};

// --- Containers
// A container dialog over template 2007 titled by a string; the pages it adds that cannot make
// their windows are dropped.
class CConvContainerDlg : public CQFContainerDlg {
public:
    CConvContainerDlg(UINT titleId, CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    // Makes the page's window and adds it; a page that cannot be made is deleted. False then.
    bool AddPage(CQFDialogImpl* page, UINT templateId);
    // Confirming writes every page's controls into the edited data.
    void DoDataExchange(CDataExchange* pDX) override;
    UINT titleId_;
    std::vector<CQFDialogImpl*> pages_; // owned by the container
};

class CdlgWriteProps : public CConvContainerDlg {
public:
    explicit CdlgWriteProps(P3DParams* params, CWnd* parent = nullptr);
    void AddPages() override;

protected:
    CdlgWriteProps(UINT titleId, P3DParams* params, CWnd* parent);
    void AddParamsPages();
    P3DParams* params_;
};

class CdlgWritePropsSingleObject : public CdlgWriteProps {
public:
    CdlgWritePropsSingleObject(P3DParams* params, ConvSingleObjectOptions* options, CWnd* parent = nullptr);
    void AddPages() override;

private:
    ConvSingleObjectOptions* options_;
};

class CdlgWritePropsDirectory : public CdlgWriteProps {
public:
    CdlgWritePropsDirectory(P3DParams* params, ConvDirectoryOptions* options, CWnd* parent = nullptr);
    void AddPages() override;

private:
    ConvDirectoryOptions* options_;
};

class CdlgTexturePaths : public CConvContainerDlg {
public:
    explicit CdlgTexturePaths(std::vector<std::string>* folders, CWnd* parent = nullptr);
    void AddPages() override;

private:
    std::vector<std::string>* folders_;
};

// Runs the load-time page modally on params; the DoModal result.
INT_PTR ShowLoadOptionsDialog(P3DParams* params, CWnd* parent = nullptr);

// The two material-save bytes of the main frame, edited in place.
class Cwq5MatSaveOptionsDlg : public CQFDialogImpl {
public:
    Cwq5MatSaveOptionsDlg(BYTE* createObjectCategory, BYTE* appendObjectName, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    BYTE* createCategory_;
    BYTE* appendName_;
};

// --- Progress of conversions
struct ConvProgressFileNames {
    const char* source;
    const char* target;
};

class CConvProgDialog : public CQFProgressDialog {
public:
    CConvProgDialog();
    // The source into control 559, the target into 560; null changes nothing.
    void ShowFileNames(const ConvProgressFileNames* names);
    void SetStatus(void* status) override {
        ShowFileNames(static_cast<const ConvProgressFileNames*>(status));
    }
    // The drivers' progress callback over this dialog: file names when a pair comes, the bar
    // always; false once the user cancelled.
    ConversionProgress DriverProgress();
};

// --- The converter's object open dialog
class Cwq5ConversionFileDialog : public CQF3DObjectFileDialog {
public:
    using CQF3DObjectFileDialog::CQF3DObjectFileDialog;
    void AppendFilter(std::string& filter) override;
    void OnInitPreview() override;
    void GetExtensions(std::string& text) override;
};
