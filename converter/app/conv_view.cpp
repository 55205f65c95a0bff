/*
 * Hosts the 3D viewer control inside an MDI child view and shows a converted document in it.
 * Creation loads the control library, sites the object in a static child window, attaches the
 * engine and installs the callbacks; if a needed step fails, a text window takes the control's
 * place and both interface pointers are null, which later methods test before they touch the
 * control. The first update then shows the job's objects, lights and missing textures. Afterwards
 * clicks, drags and the context menu act on the part that was picked. Teardown empties the control
 * and detaches the engine before the control and its container go.
 */
#include "converter/app/conv_view.h"

#include "api/wrappers/qvh_wrappers.h"
#include "converter/app/conv_doc.h"
#include "converter/app/conv_view_host.h"
#include "converter/app/conv_view_panel.h"
#include "converter/app/material_drag.h"
#include "engine/render/all_globals.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "platform/com/oleembed.h"
#include "platform/mfc/view_print.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/menus.h"
#include "platform/user32/user32.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"
#include "player/control/services.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNCREATE(Cwq5ConvChildView, CView)
IMPLEMENT_DYNCREATE(Cwq5ConvChildFrame, CQFChildFrame)

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Red, green and blue are equal, so the reversed byte order of COLORREF makes no difference here.
constexpr COLORREF kBackgroundColour = 0xA4A4A4;
// Both context hooks use this number. The command comes back as a WORD, so it must stay below
// 65536.
constexpr UINT kSeparateMaterialCommand = 40000;
constexpr UINT kPrintCommand = 57607;
constexpr UINT kPrintDirectCommand = 57608;
constexpr UINT kPrintPreviewCommand = 57609;
constexpr UINT kCloseCommand = 57602;
constexpr int kDefaultReflections = 15;

// Takes the pointer by reference and clears it, so a second call, or a call on a pointer that was
// never filled, does nothing. The failure paths below rely on that.
template <class T> void ReleaseInto(T*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}

// The control library is never freed: it stays loaded for the life of the process. It is looked
// for at every creation, so a control file placed beside the program later is found.
HMODULE ViewerLibrary() {
    return LoadLibraryA(ViewerControlPath().c_str());
}

// Passing null as the engine detaches the control, as OnDestroy does; the layout numbers go along
// in both cases.
HRESULT AttachEngine(player::IWQ5PlayerPrivate4* control, AllGlobals_* globals) {
    return control->AttachHostEngine(globals, player::kHostLayoutGlobalsSize, player::kHostLayoutSecondSize,
                                     player::kHostLayoutThirdSize, player::kHostLayoutVersion,
                                     player::kHostLayoutFifth);
}

// The user data is the view given to SetContextCallbacks. The entry appears only when the picked
// part shares its material, since otherwise there is nothing to separate.
void ContextMenuHook(void* userData, HMENU menu) {
    auto* view = static_cast<Cwq5ConvChildView*>(userData);
    if (!view || !menu || !view->pickedPartSharesMaterial) return;
    CString text;
    platform::mfc::LoadResourceString(IDS_CONV_SEPARATE_MATERIAL, text);
    // Both insertions go to position 0, so the separator goes in first and the text then pushes it
    // down: the menu starts with the command, then the separator, then the control's own entries.
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, kSeparateMaterialCommand, text.GetString());
}

// Commands with other numbers are ignored here, and the BOOL argument is left unwritten.
void ContextCommandHook(void* userData, WORD, WORD command, HWND, BOOL*) {
    auto* view = static_cast<Cwq5ConvChildView*>(userData);
    if (view && command == kSeparateMaterialCommand) view->SeparateMaterial();
}

// Windows gives the same number for the same name throughout the session, so sender and receiver
// need to share only the text.
UINT Registered(const char* name) {
    return RegisterWindowMessageA(name);
}

} // namespace

// Puts the control's file name in place of the program's own: "C:\App\conv.exe" is cut at index 6
// and gives "C:\App/wq5Player.ocx".
std::string ViewerControlPath() {
    char module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    // A failed call reports length 0 and so gives an empty path, which has no separator and is
    // returned as it is.
    std::string path(module, length);
    const size_t cut = path.find_last_of("\\/");
    // A path without a separator after its first character stays as it is.
    if (cut == std::string::npos || cut == 0) return path;
    return path.substr(0, cut) + "/wq5Player.ocx";
}

// The host window may supply its own site; if it is no site factory, or its factory answers null,
// the default factory makes the site.
COleControlSite* CreateViewerSite(CWnd* hostWindow, COleControlContainer* container) {
    if (auto* own = dynamic_cast<IControlSiteFactory*>(hostWindow))
        if (COleControlSite* site = own->CreateSite(container, CLSID_WQ5Player)) return site;
    return AfxGetDefaultSiteFactory()->CreateSite(container, CLSID_WQ5Player);
}

// Gets the class object straight from the library's export, so the control need not be registered
// on the machine. Each failure up to the site releases what was obtained and answers false; once
// the site exists, the answer is true and the container holds it.
bool CreateViewerControl(CWnd* hostWindow, CWnd* parent, COleControlContainer* container) {
    if (!hostWindow || !container) return false;
    HMODULE library = ViewerLibrary();
    auto getClassObject =
        library ? reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject")) : nullptr;
    if (!getClassObject) return false;
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(CLSID_WQ5Player, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        !factory) {
        ReleaseInto(factory);
        return false;
    }
    IUnknown* control = nullptr;
    // Asked for as IWQ5Player2 but kept as IUnknown: only QueryInterface and Release are used on
    // it here. A success code with a null pointer counts as failure too.
    if (FAILED(factory->CreateInstance(nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(&control))) ||
        !control) {
        ReleaseInto(control);
        ReleaseInto(factory);
        return false;
    }
    COleControlSite* site = CreateViewerSite(hostWindow, container);
    if (!site) {
        // Without a site the view could not tell the control from a missing one: it falls back.
        ReleaseInto(control);
        ReleaseInto(factory);
        return false;
    }
    // Wired as the container wires a registered control.
    control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&site->m_pObject));
    // The client site has to be set before the activation verb below, because in-place activation
    // asks that site for its window and position.
    if (site->m_pObject) site->m_pObject->SetClientSite(site->GetClientSite());
    site->m_hWnd = hostWindow->m_hWnd;
    control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&site->m_pInPlaceObject));
    site->DoVerb(OLEIVERB_INPLACEACTIVATE);
    if (SUCCEEDED(control->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&site->m_pControl))))
        site->m_pControl->GetControlInfo(&site->m_ctlInfo);
    container->m_pSiteCurrent = site;
    site->m_pWndCtrl = hostWindow;
    (void)parent; // the host window is already a child of the parent
    site->AttachWindow();
    container->AddSite(site);
    // The interfaces queried into the site carry their own references, so the creating one can be
    // given up.
    ReleaseInto(control);
    ReleaseInto(factory);
    return true;
}

// --- Cwq5ConvChildView

Cwq5ConvChildView::Cwq5ConvChildView() {
    // The profile holds a percentage: 15 becomes 0.15. The cast to int comes before the one to
    // float because GetProfileInt returns an unsigned value, and a stored negative number would
    // otherwise turn into a huge one.
    if (CWinApp* app = AfxGetApp())
        reflectionStrength_ = static_cast<float>(static_cast<int>(
                                  app->GetProfileInt("Default Values", "Reflections", kDefaultReflections))) /
                              100.0f;
}

// After a normal WM_DESTROY both pointers are already null and this does nothing; it covers a view
// that is deleted without that message.
Cwq5ConvChildView::~Cwq5ConvChildView() {
    ReleaseInterfaces();
}

BOOL Cwq5ConvChildView::PreCreateWindow(CREATESTRUCTA& cs) {
    // Clipping keeps the view's own background painting out of the control's window, which would
    // otherwise flicker.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// Null pointers are the mark of a view without a control, so after this call the other methods
// take their no-viewer paths.
void Cwq5ConvChildView::ReleaseInterfaces() {
    ReleaseInto(private_);
    ReleaseInto(player_);
}

// Returns 0 with or without a control, so a missing or refused viewer does not stop the document
// window from opening.
int Cwq5ConvChildView::OnCreate(LPCREATESTRUCTA create) {
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    createRect_ = RECT{0, 0, create ? create->cx : 0, create ? create->cy : 0};
    COleControlContainer* container = COleControlContainer::Of(m_hWnd, TRUE);
    playerWindow_.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, createRect_.right,
                           createRect_.bottom, m_hWnd, nullptr);
    if (CreateViewerControl(&playerWindow_, this, container)) {
        // CreateViewerControl reports only success, so the control is reached again through the
        // site that belongs to the host window. Both interfaces are needed; one alone leads to the
        // text window.
        if (COleControlSite* site = COleControlSite::FromWindow(playerWindow_.m_hWnd);
            site && site->m_pObject) {
            site->m_pObject->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player_));
            if (player_)
                player_->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&private_));
        }
    }
    if (player_ && private_) {
        if (AllGlobals_* engine = CurrentEngine()) {
            engine->LoadLightEffectTexturesA();
            engine->LoadLightEffectTexturesB();
        }
        // A control that refuses the engine is treated like a missing one: clearing the pointers
        // makes the next test fail and leads to the text window.
        if (FAILED(AttachEngine(private_, CurrentEngine()))) ReleaseInterfaces();
    }
    if (player_ && private_) {
        private_->SetEventSink(this);
        // Registered only after a control has been created and attached in this way.
        SetViewerControlCreator(&CreateViewerControl);
        player_->put_LoadObjectMenuEnabled(VARIANT_FALSE);
        player_->put_Filter(VARIANT_TRUE);
        player_->put_HideControls(VARIANT_TRUE);
        LONG menus = 0;
        player_->get_EnabledMenus(&menus);
        // Clears bits 16 to 18 and keeps the rest: 0x7FFFF would become 0xFFFF.
        player_->put_EnabledMenus(menus & ~0x70000);
        player::IWQ5ContextCallbacks* callbacks = nullptr;
        if (SUCCEEDED(player_->QueryInterface(player::IID_IWQ5ContextCallbacks,
                                              reinterpret_cast<void**>(&callbacks))) &&
            callbacks) {
            // The hooks are plain functions, so the view travels as user data and comes back as
            // their first argument.
            callbacks->SetContextCallbacks(this, &ContextMenuHook, &ContextCommandHook);
            callbacks->Release();
        }
        // The frame takes a reference of its own, and HasViewerInterface asks the frame first.
        if (Cwq5ConvViewHostIF* host = GetConvViewHost()) host->SetViewerInterface(player_);
        return 0;
    }
    // No 3D display: a text in its place, and every command that needs the control does nothing.
    ReleaseInterfaces();
    // The handle and the site lookup are taken before DestroyWindow, since the window object no
    // longer has its handle afterwards. The container cannot be null when a site was found,
    // because CreateViewerControl refuses to work without one.
    const HWND player = playerWindow_.m_hWnd;
    const bool sited = COleControlSite::FromWindow(player) != nullptr;
    playerWindow_.DestroyWindow(); // the control's host window goes with it
    if (sited) container->RemoveSite(player);
    CString text;
    platform::mfc::LoadResourceString(IDS_CONV_NO_VIEWER, text);
    fallback_.CreateEx(0, "STATIC", text.GetString(), WS_CHILD | WS_VISIBLE, createRect_.left,
                       createRect_.top, createRect_.right - createRect_.left,
                       createRect_.bottom - createRect_.top, m_hWnd, nullptr);
    return 0;
}

// Runs before the base class sees WM_DESTROY, while the child windows still exist. Overlays,
// background, render hook, lights and scene are taken off the control first, then the engine is
// detached, and only then are the interfaces released; the scene must go while the engine is still
// attached.
void Cwq5ConvChildView::OnDestroy() {
    DestroyPanels();
    if (private_) {
        private_->SetOverlays(nullptr);
        private_->SetBackground(nullptr);
        private_->SetRenderHook(nullptr);
        private_->SetHostLights(nullptr);
        private_->ReleaseScene();
        AttachEngine(private_, nullptr);
        ReleaseInto(private_);
    }
    ReleaseInto(player_);
    // The container goes with the view, and with it the site and the control's host window.
    delete COleControlContainer::Of(m_hWnd, FALSE);
}

// When the text window is shown the host window is gone, and the focus stays with the view.
void Cwq5ConvChildView::FocusPlayer() {
    if (!playerWindow_.m_hWnd) return;
    if (player_) ::SetFocus(playerWindow_.m_hWnd);
    if (private_) private_->ActivateControl();
}

void Cwq5ConvChildView::OnSize(int cx, int cy) {
    if (!playerWindow_.m_hWnd) {
        if (fallback_.m_hWnd) ::MoveWindow(fallback_.m_hWnd, 0, 0, cx, cy, TRUE);
        return;
    }
    ::MoveWindow(playerWindow_.m_hWnd, 0, 0, cx, cy, TRUE);
    // The control's own window does not follow its host, so it gets the same size explicitly;
    // otherwise the picture would keep its old extent.
    if (COleControlSite* site = COleControlSite::FromWindow(playerWindow_.m_hWnd); site && site->m_pHost)
        ::MoveWindow(site->m_pHost->Window(), 0, 0, cx, cy, TRUE);
    FocusPlayer();
}

// Creation and sizing let the base class go first and then act on the finished window, while
// destruction does its own work first. Messages that end in a break still reach the base class.
LRESULT Cwq5ConvChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT base = CView::WindowProc(message, wParam, lParam);
        // A result of -1 is how a window refuses its creation, so no control is made for it.
        if (base == -1) return -1;
        return OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
    }
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        CView::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        CView::WindowProc(message, wParam, lParam);
        FocusPlayer();
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = CreateSolidBrush(kBackgroundColour);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // TRUE tells Windows that the background is done, so the base class must not erase it
        // again.
        return TRUE;
    }
    case WM_COMMAND:
        // A high word of zero marks a menu or button command; accelerators carry 1 there and go on
        // to the base class.
        if (HIWORD(wParam) == 0 &&
            (LOWORD(wParam) == kPrintCommand || LOWORD(wParam) == kPrintDirectCommand)) {
            OnFilePrint();
            return 0;
        }
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == kPrintPreviewCommand) {
            OnFilePrintPreview();
            return 0;
        }
        break;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// The control's window fills the client area and paints itself, and paper output goes through
// OnPrint, so nothing is left to draw here.
void Cwq5ConvChildView::OnDraw(CDC*) {}

// The answer true means the command is dealt with. Without a control the update call greys the
// entry, and a command that arrives all the same is swallowed without printing.
bool Cwq5ConvChildView::RoutePrintCommand(UINT command, int code, void* extra) {
    if (command != kPrintCommand && command != kPrintDirectCommand && command != kPrintPreviewCommand)
        return false;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) ui->Enable(player_ != nullptr);
        return true;
    }
    if (code != CN_COMMAND) return false;
    if (!player_) return true;
    if (command == kPrintPreviewCommand)
        OnFilePrintPreview();
    else
        OnFilePrint();
    return true;
}

BOOL Cwq5ConvChildView::OnPreparePrinting(CPrintInfo* pInfo) {
    // The limit is set before DoPreparePrinting because that call shows the print dialog, which
    // takes its page range from here.
    if (pInfo) pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

// Fits the view's proportions into the page and centres the result. With a page of 2000 by 3000
// and a view of 800 by 600 the scale is min(2.5, 5) = 2.5, the picture 2000 by 1500 and its top
// (3000 - 1500) / 2 = 750, so the result is {0, 750, 2000, 2250}. An empty page comes back
// unchanged.
RECT Cwq5ConvChildView::PrintedPictureRect(const RECT& page) const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    const double pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;
    // A view without size prints with the page's own proportions.
    const double viewWidth = client.right > 0 ? client.right : pageWidth;
    const double viewHeight = client.bottom > 0 ? client.bottom : pageHeight;
    if (pageWidth <= 0 || pageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return page;
    const double scale = std::min(pageWidth / viewWidth, pageHeight / viewHeight);
    const LONG width = static_cast<LONG>(viewWidth * scale), height = static_cast<LONG>(viewHeight * scale);
    const LONG left = page.left + static_cast<LONG>((pageWidth - width) / 2);
    const LONG top = page.top + static_cast<LONG>((pageHeight - height) / 2);
    return RECT{left, top, left + width, top + height};
}

void Cwq5ConvChildView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pDC->m_hDC || !pInfo || !player_) return;
    // The control draws itself into any device context through its view object: on a printer it
    // renders the scene in tiles at the page's resolution.
    IViewObject* view = nullptr;
    if (FAILED(player_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) || !view) return;
    const RECT picture = PrintedPictureRect(pInfo->m_rectDraw);
    const RECTL bounds{picture.left, picture.top, picture.right, picture.bottom};
    // The index -1 asks for the whole content. No continue callback is passed, so the drawing
    // cannot be cancelled halfway.
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, pDC->m_hDC, &bounds, nullptr, nullptr, 0);
    view->Release();
}

// With a frame present its pointer decides, not this view's. The answer can therefore be true
// while player_ is null, so code that calls the control must still test its own pointer.
bool Cwq5ConvChildView::HasViewerInterface() const {
    if (Cwq5ConvViewHostIF* host = GetConvViewHost()) return host->GetViewerInterface() != nullptr;
    return player_ != nullptr;
}

void Cwq5ConvChildView::OnInitialUpdate() {
    // Runs before the panel is made and the objects are shown, so both come after any change to
    // the materials.
    if (Cwq5ConvDoc* document = LoadedDocument()) {
        document->OfferMaterialFile();
        convapp::NameUnnamedMaterials(document->GetJob()->GetWrittenList());
    }
    // The panel is made once. If its window cannot be created the pointer is reset, so a non-null
    // optionsPanel_ means a usable panel and a later update may try again.
    if (HasViewerInterface() && LoadedDocument() && !optionsPanel_) {
        optionsPanel_ = std::make_unique<Cwq5ViewOptionsExpl>(this);
        if (optionsPanel_->CreatePanel()) {
            if (Cwq5ConvViewHostIF* host = GetConvViewHost()) host->SetPanelTopWindow(optionsPanel_.get());
        } else {
            optionsPanel_.reset();
        }
    }
    PlaceLightCombo();
    CView::OnInitialUpdate();
    Cwq5ConvDoc* document = LoadedDocument();
    if (!HasViewerInterface() || !document || !private_) return;
    Cwq5ConversionJob& job = *document->GetJob();
    ShowObjects(job.GetDisplayedList(), false);
    NoteMissingTextures(job.GetWrittenList());
    ShowLights(job.HasLightSets(), job.GetLights(1));
    if (player_) player_->SetAutoShadowUpdate(VARIANT_FALSE);
    // One repaint after objects, lights and the shadow setting are in place.
    private_->Invalidate();
}

// Collects bare file names, each once: "C:\tex\wood.jpg" and "D:\old\wood.jpg" give a single
// "wood.jpg". The search also cuts at '>', so "pack>wood.jpg" gives the same name. Objects whose
// materials cannot be read are skipped.
void Cwq5ConvChildView::NoteMissingTextures(const qornvis::CQVLoadedObjects& list) {
    std::vector<std::string> names;
    for (const auto& wrapper : list.Objects()) {
        Material_** materials = nullptr;
        DWORD count = 0;
        if (!wrapper.Get() || FAILED(GetObjectMaterials(wrapper.Get(), &materials, &count)) || !materials)
            continue;
        for (DWORD i = 0; i < count; ++i) {
            std::string missing;
            // Compared with S_OK and not with SUCCEEDED, so another success code such as S_FALSE
            // does not count as a missing texture.
            if (materials[i] && GetMaterialMissingTexture(materials[i], &missing) == S_OK) {
                const size_t cut = missing.find_last_of("\\/>");
                const std::string file = cut == std::string::npos ? missing : missing.substr(cut + 1);
                if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
            }
            // The caller owns both the references and the array: every entry is released, whether
            // or not a texture was missing, and the array is deleted after the loop.
            if (materials[i]) QVReleaseMaterial(&materials[i]);
        }
        delete[] materials;
    }
    if (names.empty()) return;
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    using framework::resources::Arg;
    const std::string text = framework::resources::FormatChecked(
        convapp::ResourceText(IDS_CONV_TEXTURES_MISSING),
        "Textures not found: %s. The model shows the colours of its materials there.", {Arg(joined)});
    // The trace keeps it; the status bar shows it until the next prompt.
    OutputDebugStringA((text + "\n").c_str());
    // Sent, not posted: the text is a local string and must outlive the handling of the message.
    if (CWnd* frame = GetTopLevelParent())
        frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    missingTextures_ = names;
}

void Cwq5ConvChildView::ShowDocumentObjects() {
    Cwq5ConvDoc* document = LoadedDocument();
    if (!private_ || !document) return;
    ShowObjects(document->GetJob()->GetDisplayedList(), false);
    private_->Invalidate();
}

// Answers true only when the click was used to apply a material; in the other cases the click is
// left to the control.
bool Cwq5ConvChildView::OnLeftButtonDown(POINT, const player::PickResult& pick) {
    if (busy_) return false;
    pickWithPart_ = false;
    // In click mode a click gives the part a copy of the panel's material.
    if (!optionsPanel_ || !optionsPanel_->PickAtClick() || !pick.hit ||
        !optionsPanel_->CurrentMaterial().Get())
        return false;
    // A clone is applied so that later changes to the panel's material do not reach the part.
    qornvis::qvhMaterialWrapper copy = qornvis::qvhMaterialWrapper::Empty();
    copy.Attach(optionsPanel_->CurrentMaterial().Get()->Clone(), false);
    ApplyMaterial(pick.objectIndex, pick.partIndex, copy, false);
    return true;
}

// A click beside the model records -1 for both indices, so the menu cannot act on a part from an
// earlier click. The answer false lets the control open its menu.
bool Cwq5ConvChildView::OnRightButtonDown(POINT, const player::PickResult& pick) {
    // The context menu that follows works on this part.
    if (pick.hit)
        SetLastPick(pick.objectIndex, pick.partIndex);
    else
        SetLastPick(-1, -1);
    return false;
}

bool Cwq5ConvChildView::OnDoubleClick(POINT, const player::PickResult&) {
    pickWithPart_ = false;
    return false;
}

bool Cwq5ConvChildView::PickWholeObjects(POINT) {
    return false;
}

// The return value says whether the message was one of the three drag messages, while the result
// carries the answer to the sender: 1 for a possible or completed drop, 0 for a refusal. A refused
// drag therefore still returns true.
bool Cwq5ConvChildView::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    static const UINT targetOk = Registered(framework::messages::kDragMaterialTargetOk);
    static const UINT drag = Registered(framework::messages::kDragMaterialDrag);
    static const UINT drop = Registered(framework::messages::kDragMaterialDrop);
    if (message == targetOk) {
        *result = wParam != 0;
        return true;
    }
    if (message != drag && message != drop) return false;
    *result = 0;
    // The material travels as an address: it is read only when this thread's drag offers it, so
    // a posted message or one from another thread or process is never taken for a material.
    const qornvis::qvhMaterialWrapper* material = convapp::OfferedMaterialFrom(wParam);
    if (InSendMessage() || !material || !private_) return true;
    // The casts to SHORT keep the sign: 0xFFF6 means -10, not 65526, for a point left of or above
    // the window.
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ::ClientToScreen(playerWindow_.m_hWnd, &point);
    player::PickResult pick;
    const DWORD flags = (GetKeyState(VK_CONTROL) & 0x8000) ? 0 : 1;
    if (FAILED(private_->PickAt(&point, flags, &pick)) || !pick.hit) return true;
    if (message == drop) {
        // Only a drop needs the material itself and a loaded document; a drag merely asks whether
        // a part lies under the pointer.
        if (!material->Get() || !LoadedDocument()) return true;
        ApplyMaterial(pick.objectIndex, pick.partIndex, *material, false);
    }
    *result = 1;
    return true;
}

// The caller's state is reset first, so even when the answer is false it holds defaults, with the
// eye at the origin and zoom 1, and no leftovers.
bool Cwq5ConvChildView::GetCurrentViewState(CQMSViewState* state) {
    if (!state) return false;
    *state = CQMSViewState{};
    state->eye[0] = state->eye[1] = state->eye[2] = 0;
    state->zoom = 1.0f;
    if (!player_) return false;
    player_->get_CurrentTime(&state->time);
    // Starts as false so that a failed call which never writes it reads as no view. The comparison
    // is with VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
    VARIANT_BOOL ok = VARIANT_FALSE;
    player_->GetViewing3D(&state->lookAt[0], &state->lookAt[1], &state->lookAt[2], &state->eye[0],
                          &state->eye[1], &state->eye[2], &state->tanHalfAngle, &ok);
    return ok != VARIANT_FALSE;
}

// Answers false and leaves the caller's state untouched until StoreViewState has been called once.
bool Cwq5ConvChildView::GetStoredViewState(CQMSViewState* state) {
    if (!storedState_ || !state) return false;
    *state = *storedState_;
    return true;
}

// Keeps a copy, so the caller's object may go away. Null leaves the earlier state in place, and
// later calls overwrite the same allocation.
void Cwq5ConvChildView::StoreViewState(const CQMSViewState* state) {
    if (!state) return;
    if (!storedState_) storedState_ = std::make_unique<CQMSViewState>();
    *storedState_ = *state;
}

// --- Cwq5ConvChildFrame

BOOL Cwq5ConvChildFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!CQFChildFrame::PreCreateWindow(cs)) return FALSE;
    // Done after the base class, whose own preparation may add the sunken edge.
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

BOOL Cwq5ConvChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A non-null handler info means the framework only asks who would handle the command, so
    // nothing may be closed then. After WM_CLOSE the frame may already be destroyed, so the code
    // returns at once without touching any member.
    if (nID == kCloseCommand && nCode == CN_COMMAND && !pHandlerInfo) {
        SendMessage(WM_CLOSE);
        return TRUE;
    }
    return CQFChildFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
