// The 3D object file dialog: a viewer file dialog whose preview shows the chosen object file in
// the built-in 3D viewer and collects the objects it showed.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/viewer/viewer.h"

#include <memory>
#include <vector>

// The preview window: a plain window that holds the viewer made inside it.
class C3DObjectFileViewer : public CWnd {
public:
    // Makes the viewer window inside the preview; null when no viewer can be made.
    using ViewerFactory = qorn3DViewer* (*)(C3DViewerWrapper& library, const RECT& rect, CWnd* parent,
                                            UINT id);

    C3DObjectFileViewer() = default;
    ~C3DObjectFileViewer() override;

    // Makes the viewer in the rectangle of this window's client area; false when none was made.
    bool CreateViewer(const RECT& rect);
    // Removes the viewer's objects, loads the file and fits the view; false without a viewer, for
    // an empty path or when the file does not load.
    bool ShowFile(const char* path);
    qorn3DViewer* GetViewer() const { return viewer_; }

    // The factory the previews use: ViewerFromLibrary, the built-in viewer, unless set otherwise.
    // Null (or a factory answering null) leaves every preview empty; the dialogs still work.
    static void SetViewerFactory(ViewerFactory factory);
    static qorn3DViewer* ViewerFromLibrary(C3DViewerWrapper& library, const RECT& rect, CWnd* parent,
                                           UINT id);

private:
    qorn3DViewer* viewer_ = nullptr; // owned
    C3DViewerWrapper library_;
};

class CQF3DObjectFileDialog : public CQFViewerFileDialog {
public:
    CQF3DObjectFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                          CWnd* parent, UINT templateId, UINT previewId);
    ~CQF3DObjectFileDialog() override;

    int32_t GetFileCategoryId() override;
    // The viewer in the preview control's client area.
    void LayoutPreview() override;
    // With the database option the viewer also accepts the application's object file types.
    void OnInitPreview() override;
    // "3D objects" (string 2139) over the loadable object files.
    void AppendFilter(std::string& filter) override;
    CWnd* CreatePreviewWindow() override;
    bool ShowPreview(const char* path) override;

    // On only when the application has behaviour 77; answers the new value.
    virtual bool SetDatabaseOption(bool on);
    // Appends ";" (when text is not empty) and the engine's loadable object files; with the
    // database option ";*.dbi" too.
    virtual void GetExtensions(std::string& text);

    void SetKeepObjects(bool keep) { keepObjects_ = keep; }
    // The objects every shown file brought while keeping was on.
    const std::vector<qornvis::qvhObjectWrapper>& GetObjects() const { return *objects_; }
    C3DObjectFileViewer* GetObjectViewer() const;

private:
    bool databaseOption_ = false;
    bool keepObjects_ = true;
    std::unique_ptr<std::vector<qornvis::qvhObjectWrapper>> objects_;
};
