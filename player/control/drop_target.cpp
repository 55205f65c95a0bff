// Drag and drop into the viewer control: the drop target for files from other programs (object
// files to load, pictures onto the part under the pointer, material files onto the picked object),
// the script's drag-in of a new object and the material-drag mode.
#include "player/control/drop_target.h"

#include "engine/render/model_entries.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/com/dragdrop/dragdrop.h"
#include "platform/com/hglobal.h"
#include "platform/shell32/shellapi.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/file_gate.h"
#include "player/control/material_file.h"
#include "player/control/private.h"
#include "player/control/text_outputs.h"
#include "player/engine/player_engine.h"

#include <cmath>

namespace player {

namespace {

// The entry of the object table that holds the engine object; -1 when none does.
int32_t EntryHolding(const ObjectTable& table, const Object_* object) {
    if (!object) return -1;
    for (int32_t id = 0; id < table.Count(); ++id)
        if (const ObjectEntry* e = table.Find(id); e && !e->group && e->object == object) return id;
    return -1;
}

// A file another program names is taken only when it is an ordinary file that opens for reading:
// a folder, a device or a pipe is refused before anything reads it.
bool IsRegularFile(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

} // namespace

// From an accepted DragEnter to the DragLeave or Drop after it.
struct CPreviewCtrl::DropState {
    std::string file;
    DropKind kind = DropKind::None;
    MaterialRecord material{}; // the parsed material file of a material drop, else zero
    ~DropState() { ClearMaterialRecord(&material); }
};

CPreviewCtrl::DragInState::~DragInState() {
    for (Object_*& object : moving)
        QVReleaseObject(&object);
}

void CPreviewCtrl::DropStateDeleter::operator()(DropState* state) const {
    delete state;
}

// The control's IDropTarget. The window's registration holds it, not the control: the control
// revokes it before its window goes, so the target never outlives the control and needs no count.
class CPreviewCtrl::DropTarget final : public IDropTarget {
public:
    explicit DropTarget(CPreviewCtrl& control) : control_(control) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *ppv = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        const DWORD answer = control_.DropEnter(data, keys, POINT{point.x, point.y});
        if (effect) *effect = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        const DWORD answer = control_.DropOver(keys, POINT{point.x, point.y});
        if (effect) *effect = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        control_.dropState_.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override {
        const DWORD answer = control_.DropFile(keys, POINT{point.x, point.y});
        if (effect) *effect = answer;
        return S_OK;
    }

private:
    CPreviewCtrl& control_;
};

void CPreviewCtrl::DropTargetDeleter::operator()(DropTarget* target) const {
    delete target;
}

void CPreviewCtrl::RegisterDropTarget() {
    if (!HasWindow() || dropTarget_) return;
    dropTarget_.reset(new DropTarget(*this));
    if (FAILED(RegisterDragDrop(m_hWnd, dropTarget_.get()))) dropTarget_.reset();
}

void CPreviewCtrl::RevokeDropTarget() {
    if (!dropTarget_) return;
    if (HasWindow()) RevokeDragDrop(m_hWnd);
    dropTarget_.reset();
    dropState_.reset();
}

DWORD CPreviewCtrl::DropEnter(IDataObject* data, DWORD keys, POINT screen) {
    dropState_.reset();
    if (!data) return DROPEFFECT_NONE;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return DROPEFFECT_NONE;
    std::optional<std::string> file;
    if (medium.tymed == TYMED_HGLOBAL) file = ReadSingleDropFile(medium.hGlobal);
    ReleaseStgMedium(&medium);
    if (!file) return DROPEFFECT_NONE;
    const DropKind kind = ClassifyDropFile(*file);
    switch (kind) {
    case DropKind::None:
        return DROPEFFECT_NONE;
    case DropKind::Object:
        if (!(dragDropEnabled_ & wq5DragDropObjects) || !loadObjectMenu_ || inlineObjectData_)
            return DROPEFFECT_NONE;
        break;
    case DropKind::Texture:
        if (!(dragDropEnabled_ & wq5DragDropTextures)) return DROPEFFECT_NONE;
        break;
    case DropKind::Material:
        if (!(dragDropEnabled_ & wq5DragDropMaterials)) return DROPEFFECT_NONE;
        break;
    }
    // A local file a page could name goes through the same gate as the members that read files;
    // then only an ordinary file is opened.
    if (FAILED(ScriptFileAccess(*file, FileAccess::Read)) || !IsRegularFile(*file)) return DROPEFFECT_NONE;
    std::unique_ptr<DropState, DropStateDeleter> state(new DropState);
    state->file = std::move(*file);
    state->kind = kind;
    if (kind == DropKind::Material && !LoadMaterialFile(state->file, &state->material))
        return DROPEFFECT_NONE;
    dropState_ = std::move(state);
    return DropOver(keys, screen);
}

DWORD CPreviewCtrl::DropOver(DWORD keys, POINT screen) {
    if (!dropState_) return DROPEFFECT_NONE;
    if (dropState_->kind == DropKind::Object) return DROPEFFECT_COPY;
    POINT client = screen;
    if (HasWindow()) ScreenToClient(m_hWnd, &client);
    Texture_* texture = nullptr;
    int32_t object = -1;
    LONG textureIndex = -1;
    const bool accepted = DropHitTest(client, (keys & MK_CONTROL) != 0, &texture, &object, &textureIndex);
    if (texture) QVReleaseTexture(&texture);
    return accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

bool CPreviewCtrl::DropHitTest(POINT client, bool ctrlDown, Texture_** texture, int32_t* objectIndex,
                               LONG* textureIndex) {
    if (texture) *texture = nullptr;
    if (objectIndex) *objectIndex = -1;
    if (textureIndex) *textureIndex = -1;
    BYTE hit = 0;
    int32_t object = -1, part = -1, face = -1;
    Material_* material = nullptr;
    if (!PickAtClient(client, !ctrlDown, &hit, &object, &part, &face, &material)) return false;
    // The texture under the point is the picked part's colour texture.
    Texture_* under = nullptr;
    if (material) {
        {
            const EngineLock lock;
            Texture_** slot = TextureSlotOfUsage(material, 0);
            under = slot ? *slot : nullptr;
            if (under) QVTextureAddRef(under);
        }
        QVReleaseMaterial(&material);
    }
    if (!hit || object < 0 || static_cast<size_t>(object) >= hostObjects_.size()) {
        if (under) QVReleaseTexture(&under);
        return false;
    }
    int32_t subobject = -1, materialIndex = -1, partTexture = -1;
    const bool known = SUCCEEDED(ObjectGetSubsetInfo(hostObjects_[static_cast<size_t>(object)], part,
                                                     &subobject, &materialIndex, &partTexture));
    const LONG index = !known || materialIndex < 0 ? -static_cast<LONG>(part) - 2 : partTexture;
    if (objectIndex) *objectIndex = object;
    if (textureIndex) *textureIndex = index;
    if (texture)
        *texture = under;
    else if (under)
        QVReleaseTexture(&under);
    return !(dropState_ && dropState_->kind == DropKind::Texture && index == -1);
}

DWORD CPreviewCtrl::DropFile(DWORD keys, POINT screen) {
    std::unique_ptr<DropState, DropStateDeleter> state = std::move(dropState_);
    if (!state) return DROPEFFECT_NONE;
    POINT client = screen;
    if (HasWindow()) ScreenToClient(m_hWnd, &client);
    Texture_* picked = nullptr;
    int32_t object = -1;
    LONG textureIndex = -1;
    DWORD effect = DROPEFFECT_COPY;
    if (state->kind != DropKind::Object) {
        // The hit test reads the drop kind from the state.
        dropState_ = std::move(state);
        const bool accepted = DropHitTest(client, (keys & MK_CONTROL) != 0, &picked, &object, &textureIndex);
        state = std::move(dropState_);
        if (!accepted) effect = DROPEFFECT_NONE;
    }
    if (effect == DROPEFFECT_COPY) {
        if (state->kind == DropKind::Object) {
            const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, state->file);
            BSTR name = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
            VARIANT_BOOL loaded = VARIANT_FALSE;
            LoadObject(name, &loaded);
            SysFreeString(name);
        } else if (state->kind == DropKind::Texture) {
            DropTexture(*state, hostObjects_[static_cast<size_t>(object)], textureIndex, picked != nullptr);
        } else {
            DropMaterial(*state, hostObjects_[static_cast<size_t>(object)]);
        }
    }
    if (picked) QVReleaseTexture(&picked);
    events_.Fire_FileDropped(client.x, client.y, state->file);
    return effect;
}

void CPreviewCtrl::DropTexture(const DropState& state, Object_* object, LONG textureIndex,
                               bool textureUnder) {
    Texture_* texture = Caches().textures.Find(state.file).Get();
    if (!texture) texture = LoadTextureFileExpanded(state.file, state.file);
    // A part without a texture keeps its look: only a texture is replaced.
    if (!texture || !textureUnder) return;
    if (!ReplaceObjectTexture(object, textureIndex, texture, 0)) return;
    texturesChanged_ = true;
    if (FreezeCount() == 0) {
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = EntryHolding(objects_, object);
        events_.Fire_TextureChanged(0, textureIndex, state.file);
        objects_.eventObject = saved;
    }
    Redraw();
}

void CPreviewCtrl::DropMaterial(DropState& state, Object_* object) {
    Material_* material = nullptr;
    if (FAILED(ObjectFindMaterialById(object, 0, &material, nullptr)) || !material) return;
    ResolveMaterialFileTextures(state.material, state.file);
    // Only a drop that changes the material is told.
    bool changed = false;
    {
        const EngineLock lock;
        MaterialRecord before{}, after{};
        material->GetRecord(&before);
        material->SetFromRecord(state.material);
        material->GetRecord(&after);
        BYTE equal = 0;
        changed = FAILED(MaterialRecordsEqual(&before, &after, &equal)) || !equal;
        ClearMaterialRecord(&before);
        ClearMaterialRecord(&after);
    }
    QVReleaseMaterial(&material);
    if (!changed) return;
    if (FreezeCount() == 0) {
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = EntryHolding(objects_, object);
        events_.Fire_MaterialChanged(0, 0, state.file);
        objects_.eventObject = saved;
    }
    Redraw();
}

// ---------------------------------------------------------------------------------------------
// The script's members

HRESULT CPreviewCtrl::get_DragDropEnabled(LONG* result) {
    if (!result) return E_POINTER;
    *result = dragDropEnabled_;
    return S_OK;
}

HRESULT CPreviewCtrl::put_DragDropEnabled(LONG value) {
    dragDropEnabled_ = value;
    return S_OK;
}

HRESULT CPreviewCtrl::DragAndDropObject(BSTR url, LONG moveFlags, LONG* result) {
    return DragAndDropObjectWithDefault(url, moveFlags, -1, result);
}

HRESULT CPreviewCtrl::DragAndDropObjectWithDefault(BSTR url, LONG moveFlags, LONG DefaultObjectID,
                                                   LONG* result) {
    if (!result) return E_POINTER;
    const std::string address = FromBstr(url);
    if (address.empty()) return E_FAIL;
    *result = -1;
    if (objects_.dragged != -1 || !HasWindow()) return S_OK;
    // A local file the page may not reach starts nothing: the drag would move an object that never
    // loads, and the refusal is the same whether the file exists or not.
    if (const std::optional<std::string> local = LocalFileOfAddress(address);
        local && FAILED(ScriptFileAccess(*local, FileAccess::Read)))
        return E_ACCESSDENIED;
    // The drag follows the pressed button of a user at this window; a capture taken for a drag
    // that does not start is given back.
    const bool capturedHere = !mouseCaptured_;
    BeginMouseCapture();
    const auto refuse = [&] {
        if (capturedHere) EndMouseCapture();
        return S_OK;
    };
    HWND foreground = GetForegroundWindow();
    if (!foreground || (foreground != m_hWnd && !IsChild(foreground, m_hWnd))) return refuse();
    if (!inputHook_) {
        const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        if (!(GetAsyncKeyState(primary) & 0x8000)) return refuse();
    }
    if (walkthrough_) put_Walkthrough(VARIANT_FALSE);
    POINT cursor{0, 0};
    if (inputHook_)
        inputHook_->CursorPosition(&cursor);
    else
        GetCursorPos(&cursor);
    ScreenToClient(m_hWnd, &cursor);
    ComputeDragPosition(cursor, true);

    const int32_t id = objects_.Allocate();
    ObjectEntry* entry = objects_.Find(id);
    entry->url = address;
    const ObjectEntry* fallback = DefaultObjectID >= 0 ? objects_.Find(DefaultObjectID) : nullptr;
    if (!fallback || fallback->group || !fallback->object) {
        entry->visible = false;
        entry->wanted = true;
    } else {
        entry->visible = true;
        entry->usesDefault = true;
        entry->object = fallback->object;
        QVObjectAddRef(entry->object);
    }
    entry->moveFlags = moveFlags;
    entry->placement._41 = dragPosition_.x;
    entry->placement._42 = dragPosition_.y;
    entry->placement._43 = dragPosition_.z;
    objects_.dragged = id;
    dragInActive_ = true;
    dragIn_ = std::make_unique<DragInState>();
    dragIn_->startPlacement = entry->placement;
    dragIn_->tookCapture = capturedHere;
    objects_.renderListStale = true;

    VARIANT_BOOL loaded = VARIANT_FALSE;
    ObjectForceLoad(id, &loaded);
    // The load may have changed the table.
    if (ObjectEntry* e = objects_.Find(id); e && e->object) {
        QVObjectAddRef(e->object);
        dragIn_->moving.push_back(e->object);
    }
    // The mouse handling moves the new entry from here on, as if the user had grabbed it at the
    // drag position; a cancelled drag takes its object away again.
    BeginObjectDrag(id, dragPosition_, true);
    ChooseCursor(true);
    *result = id;
    return S_OK;
}

void CPreviewCtrl::EndDragIn(LONG flags) {
    if (objects_.dragged == -1) return;
    // While the mouse still moves the record, the whole drag ends as a release would end it (a
    // cancel when the record is to go): its moving lists go, ObjectMove reports the end, and the
    // release that follows finds no drag left.
    if (move_.insertedByDrop) {
        CompleteObjectDrag(flags == 0, move_.lastPoint);
        return;
    }
    FinishDragIn(flags);
}

void CPreviewCtrl::FinishDragIn(LONG flags) {
    ObjectEntry* dragged = objects_.Find(objects_.dragged);
    if (objects_.dragged == -1) return;
    if (dragged) {
        dragged->wanted = flags != 0;
        dragged->visible = flags != 0;
    }
    for (int32_t id = 0; id < objects_.Count(); ++id)
        if (ObjectEntry* e = objects_.Find(id)) e->highlight = -1;
    const bool tookCapture = dragIn_ && dragIn_->tookCapture;
    dragIn_.reset();
    objects_.dragged = -1;
    dragInActive_ = false;
    objects_.renderListStale = true;
    // The mouse goes back here, once no drag-in is left to take it again: the release lets go
    // only of a capture the control does not hold, and a navigation drag begun since lets go of
    // its own at its release.
    if (tookCapture && !nav_.captured) EndMouseCapture();
}

bool CPreviewCtrl::ComputeDragPosition(POINT client, bool) {
    if (!engineView_ || !HasWindow()) return false;
    RECT area{};
    GetClientRect(m_hWnd, &area);
    const float width = static_cast<float>(area.right - area.left),
                height = static_cast<float>(area.bottom - area.top);
    D3DXMATRIX inverse;
    if (width <= 0 || height <= 0 || FAILED(GetViewInverseViewProjection(engineView_, &inverse)))
        return false;
    D3DXVECTOR3 eye, target, up;
    if (FAILED(GetViewCamera(engineView_, &eye, &target, &up))) return false;
    // The pointer's line of sight (the engine's projected y runs downwards) meets the plane
    // through the target that faces the eye.
    const float nx = 2.0f * static_cast<float>(client.x) / width - 1.0f;
    const float ny = 2.0f * static_cast<float>(client.y) / height - 1.0f;
    const D3DXVECTOR3 nearPoint(nx, ny, 0), farPoint(nx, ny, 1);
    D3DXVECTOR3 from, to, normal = eye - target, world;
    D3DXVec3TransformCoord(&from, &nearPoint, &inverse);
    D3DXVec3TransformCoord(&to, &farPoint, &inverse);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &target, &normal);
    if (!D3DXPlaneIntersectLine(&world, &plane, &from, &to)) return false;
    dragPosition_ = world;
    return true;
}

HRESULT CPreviewCtrl::DragAndDropTexture(BSTR) {
    return S_OK;
}

HRESULT CPreviewCtrl::DragAndDropMaterialFromURL(BSTR) {
    return S_OK;
}

HRESULT CPreviewCtrl::DragAndDropMaterial(LONG, LONG, FLOAT, FLOAT, FLOAT, FLOAT, LONG, FLOAT) {
    return S_OK;
}

HRESULT CPreviewCtrl::MaterialDragMode(VARIANT_BOOL enter, LONG flags) {
    materialDragMode_ = enter != VARIANT_FALSE;
    materialDragFlags_ = flags;
    if (!materialDragMode_) EndMouseCapture();
    return S_OK;
}

HRESULT CPreviewCtrl::FireMaterialDrag(LONG, FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL coordsAreWC,
                                       LONG ignoreObject, VARIANT_BOOL ignoreTransp) {
    if (!engineView_ || !backBuffer_ || !request_ || !HasWindow()) return S_OK;
    // The ignored entry is hidden while the pick looks through it; one hidden already stays so.
    ObjectEntry* ignored = objects_.Find(ignoreObject);
    if (ignored && !ignored->visible) ignored = nullptr;
    if (ignored) {
        ignored->visible = false;
        objects_.renderListStale = true;
    }
    POINT client{0, 0};
    bool have = true;
    if (coordsAreWC) {
        D3DXMATRIX viewProjection;
        RECT area{};
        GetClientRect(m_hWnd, &area);
        const D3DXVECTOR3 world(x, y, z);
        D3DXVECTOR3 projected;
        have = SUCCEEDED(GetViewViewProjection(engineView_, &viewProjection));
        if (have) {
            D3DXVec3TransformCoord(&projected, &world, &viewProjection);
            const double px = std::trunc((area.right - area.left) * (projected.x + 1.0) * 0.5);
            const double py = std::trunc((area.bottom - area.top) * (projected.y + 1.0) * 0.5);
            have = std::fabs(px) < 1e9 && std::fabs(py) < 1e9;
            client = POINT{static_cast<LONG>(have ? px : 0), static_cast<LONG>(have ? py : 0)};
        }
    } else {
        // A script's point far outside any window (or not a number) hits nothing.
        have = std::fabs(x) < 1e9f && std::fabs(y) < 1e9f;
        if (have) client = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    if (have) MaterialDragAt(client, 16, ignoreTransp != VARIANT_FALSE);
    if (ignored) ignored->visible = true;
    objects_.renderListStale = true;
    return S_OK;
}

void CPreviewCtrl::MaterialDragMouse(LONG buttons, POINT client) {
    // Transparent parts are passed by while Ctrl is up; flag bit 0 turns that round.
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool opaqueOnly = (materialDragFlags_ & 1) == (ctrl ? 1 : 0);
    const bool pressed = (buttons & 7) != 0;
    if (KeyHeld(VK_LBUTTON)) buttons |= 2;
    if (KeyHeld(VK_RBUTTON)) buttons |= 4;
    if (!MaterialDragAt(client, buttons, opaqueOnly)) return;
    if (pressed) {
        materialDragPoint_ = client;
        BeginMouseCapture();
    }
    Redraw();
}

void CPreviewCtrl::MaterialDragMessage(UINT message, LPARAM lParam) {
    if (!materialDragMode_) return;
    const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        MaterialDragMouse(1, client);
        break;
    case WM_MOUSEMOVE:
        MaterialDragMouse(0, client);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        MaterialDragMouse(0, client);
        EndMouseCapture();
        break;
    default:
        break;
    }
}

} // namespace player
