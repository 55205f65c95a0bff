/*
 * Shows the selected 3D object file in a viewer window inside the file dialog and keeps the
 * objects it showed. When the system dialog is ready, the base class lets the preview take over
 * the template's control, LayoutPreview makes the viewer in it through the shared factory, and
 * OnInitPreview may widen the formats it accepts. From then on a selection change goes through
 * ShowPreview to ShowFile. Each step copes with a missing viewer, so the dialog works without one.
 */
#include "framework/dialogs/files/object_file_dialog.h"

#include "engine/render/model_entries.h"
#include "framework/app/qf_winapp.h"
#include "framework/resources/resource_ids.h"
#include "framework/util/drawing_helpers.h"

namespace {

constexpr int32_t kBehaviourImportFormats = 38;
constexpr int32_t kBehaviourDatabaseObjects = 77;
constexpr UINT kViewerId = 1;

// The viewer is linked into this library, so previews use it unless a program turns them off.
C3DObjectFileViewer::ViewerFactory viewerFactory = &C3DObjectFileViewer::ViewerFromLibrary;

bool Behaviour(int32_t id) {
    return HasBehaviour(&id);
}

} // namespace

// --- C3DObjectFileViewer

C3DObjectFileViewer::~C3DObjectFileViewer() {
    // This body runs before the members are destroyed, so the viewer goes while library_, which it
    // was made with, still exists.
    if (viewer_) viewer_->Destroy();
}

void C3DObjectFileViewer::SetViewerFactory(ViewerFactory factory) {
    // One factory serves all previews; a change affects viewers made later, not those already
    // open.
    viewerFactory = factory;
}

qorn3DViewer* C3DObjectFileViewer::ViewerFromLibrary(C3DViewerWrapper& library, const RECT& rect,
                                                     CWnd* parent, UINT id) {
    return library.IsLoaded() ? library.CreateViewer(rect, parent, id, WS_CHILD | WS_VISIBLE) : nullptr;
}

bool C3DObjectFileViewer::CreateViewer(const RECT& rect) {
    // A second call keeps the existing viewer and answers true. Without a factory or a window
    // nothing is made and the answer is false.
    if (viewer_ || !viewerFactory || !m_hWnd) return viewer_ != nullptr;
    viewer_ = viewerFactory(library_, rect, this, kViewerId);
    if (viewer_) viewer_->Initialize();
    return viewer_ != nullptr;
}

bool C3DObjectFileViewer::ShowFile(const char* path) {
    if (!viewer_) return false;
    // The old objects go before the path is looked at, so an empty path clears the preview.
    viewer_->RemoveAllObjects();
    // Removing draws nothing by itself: without this a file that does not load would leave the
    // previous one on show.
    viewer_->Invalidate(FALSE);
    if (!path || !*path) return false;
    if (!viewer_->LoadFile(path, nullptr)) return false;
    viewer_->FitView();
    return true;
}

// --- CQF3DObjectFileDialog

CQF3DObjectFileDialog::CQF3DObjectFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                                             LPCSTR filter, CWnd* parent, UINT templateId, UINT previewId)
    : CQFViewerFileDialog(open, defaultExtension, fileName,
                          flags | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEINCLUDENOTIFY, filter, parent,
                          templateId, previewId),
      objects_(std::make_unique<std::vector<qornvis::qvhObjectWrapper>>()) {}

CQF3DObjectFileDialog::~CQF3DObjectFileDialog() = default;

int32_t CQF3DObjectFileDialog::GetFileCategoryId() {
    return IDS_FILE_CATEGORY_3D_OBJECTS;
}

C3DObjectFileViewer* CQF3DObjectFileDialog::GetObjectViewer() const {
    return dynamic_cast<C3DObjectFileViewer*>(GetPreviewWindow());
}

void CQF3DObjectFileDialog::LayoutPreview() {
    C3DObjectFileViewer* preview = GetObjectViewer();
    // The viewer needs the preview's client area, which exists once the control has been taken
    // over.
    if (!preview || !preview->m_hWnd) return;
    RECT client;
    preview->GetClientRect(&client);
    preview->CreateViewer(client);
}

void CQF3DObjectFileDialog::OnInitPreview() {
    // This is also called when the preview or its viewer could not be made, so both are tested.
    C3DObjectFileViewer* preview = GetObjectViewer();
    if (!databaseOption_ || !Behaviour(kBehaviourDatabaseObjects) || !preview || !preview->GetViewer())
        return;
    CQFWinApp* app = GetQFApp();
    const GUID* const* types = app ? app->GetObjectFileTypes() : nullptr;
    if (types) preview->GetViewer()->AddAcceptedFormats(types);
}

// With an engine list of "*.a;*.b", an empty text and the database option on, the result is
// "*.a;*.b;*.dbi". If the engine gives no list, its part is left out.
void CQF3DObjectFileDialog::GetExtensions(std::string& text) {
    if (!text.empty()) text += ';';
    const char* loadable = nullptr;
    if (SUCCEEDED(GetSupportedFileFilter(Behaviour(kBehaviourImportFormats) ? 1 : 0, &loadable)) && loadable)
        text += loadable;
    if (databaseOption_ && Behaviour(kBehaviourDatabaseObjects)) text += ";*.dbi";
}

void CQF3DObjectFileDialog::AppendFilter(std::string& filter) {
    std::string title;
    persistence::util::LoadResourceText(IDS_FILTER_3D_OBJECTS, title);
    std::string extensions;
    GetExtensions(extensions);
    filter += title;
    // The NULs are appended as single characters, since a string literal would end at the first
    // one.
    filter += '\0';
    filter += extensions;
    filter += '\0';
}

CWnd* CQF3DObjectFileDialog::CreatePreviewWindow() {
    return new C3DObjectFileViewer;
}

bool CQF3DObjectFileDialog::ShowPreview(const char* path) {
    C3DObjectFileViewer* preview = GetObjectViewer();
    if (!preview || !preview->ShowFile(path)) return false;
    if (keepObjects_) {
        // ShowFile answered true, so the viewer exists. The list is not emptied between files:
        // showing one with 2 objects and then one with 3 leaves 5.
        qorn3DViewer* viewer = preview->GetViewer();
        // The viewer hands each object out with a reference added, which the kept wrapper takes.
        for (int i = 0, n = viewer->GetObjectCount(); i < n; ++i)
            objects_->emplace_back().Attach(viewer->GetObject(i), false);
    }
    return true;
}

bool CQF3DObjectFileDialog::SetDatabaseOption(bool on) {
    databaseOption_ = on && Behaviour(kBehaviourDatabaseObjects);
    return databaseOption_;
}
