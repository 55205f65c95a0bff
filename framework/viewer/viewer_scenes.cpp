// The viewer's scenes, objects, lights and camera.
#include "framework/viewer/viewer_impl.h"

#include "engine/render/impostors.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "engine/scene/vectors.h"
#include "formats/importers/model_loader.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Dereferences the object without a test, so callers must pass a real one. An object with no model
// counts as not animated.
bool IsAnimated(Object_* object) {
    return object->model && object->model->Animation();
}

// The union of two boxes keeps the other one when either is invalid (minimum above maximum).
void UniteBoxes(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum, const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
    // The comparison is strict, so a flat box, with low and high equal on an axis, still counts as
    // valid.
    if (low.x > high.x || low.y > high.y || low.z > high.z) return;
    // SceneBox starts from an inverted box. The first valid box must replace it outright, because
    // merging would leave the seed's 1 and -1 in the result.
    if (minimum->x > maximum->x || minimum->y > maximum->y || minimum->z > maximum->z) {
        *minimum = low, *maximum = high;
        return;
    }
    D3DXVec3Minimize(minimum, minimum, &low);
    D3DXVec3Maximize(maximum, maximum, &high);
}

// The unit vector perpendicular to d in the vertical plane through d, on the +Z side.
D3DXVECTOR3 UpFor(const D3DXVECTOR3& d) {
    float a = 0;
    const float planar = std::sqrt(d.x * d.x + d.y * d.y);
    if (planar > 0) {
        a = std::atan2(d.y / planar, d.x / planar);
        if (a < 0) a += 2 * std::numbers::pi_v<float>;
    }
    const float c = std::cos(a), s = std::sin(a);
    const float h = c * d.x + s * d.y; // d turned about Z by -a: (h, 0, d.z)
    const D3DXVECTOR3 turned(-d.z, 0, h);
    return D3DXVECTOR3(c * turned.x, s * turned.x, turned.z);
}

// Erases and releases each given entry found in the list; true when every one was found.
template <class T, class Release>
bool RemoveEach(std::vector<T*>& list, T* const* items, int count, Release release) {
    bool all = true;
    for (int i = 0; i < count; ++i) {
        auto found = std::find(list.begin(), list.end(), items[i]);
        if (found == list.end()) {
            all = false;
            continue;
        }
        // The pointer is copied out first because erase invalidates the iterator. Release then
        // runs with the entry already gone from the list.
        T* item = *found;
        list.erase(found);
        release(item);
    }
    return all;
}

} // namespace

// Gives up the scene's reference and balances the BeginAnimation made when the object was added.
// The pointer comes by value, so the caller has to drop or overwrite its own list entry.
void qorn3DViewerImpl::ReleaseObject(Object_* object) {
    // Tested before the release, which may destroy the object and with it the way to its model.
    if (IsAnimated(object)) EndAnimation();
    QVReleaseObject(&object);
}

void qorn3DViewerImpl::NoteHidden() {
    if (m_hWnd && !CWnd::IsWindowVisible()) wasHidden_ = 1;
}

// Null entries are filtered out, and a null list adds nothing. Whether to fit is decided by the
// scene being empty before the call, so a later addition leaves the camera where the user put it.
bool qorn3DViewerImpl::AddObjectList(IqornVector<Object_*>* list, const D3DXMATRIX* transform) {
    std::vector<Object_*> objects;
    for (size_t i = 0; list && i < list->Size(); ++i)
        if (list->At(i)) objects.push_back(list->At(i));
    AddToScene(objects.data(), static_cast<int>(objects.size()), transform, current_->objects.empty());
    return true;
}

// Unlike AddObjectList, an empty scene is not enough for a fit here: oneShotRedraw_ must be set
// too.
bool qorn3DViewerImpl::AddObjects(Object_* const* objects, int count, const D3DXMATRIX* transform) {
    AddToScene(objects, count, transform, current_->objects.empty() && oneShotRedraw_);
    return true;
}

// The common path for adding objects. The scene takes its own reference to each one, so the caller
// keeps and releases its own. Null entries are skipped.
void qorn3DViewerImpl::AddToScene(Object_* const* objects, int count, const D3DXMATRIX* transform, bool fit) {
    ViewerScene* scene = current_;
    for (int i = 0; i < count; ++i) {
        Object_* object = objects[i];
        if (!object) continue;
        if (transform) {
            D3DXMATRIX world;
            ObjectGetTransform(object, &world);
            // The given transform is multiplied on the right, so it acts after the object's own
            // placement. The product is written back to the object itself.
            D3DXMatrixMultiply(&world, &world, transform);
            ObjectSetTransform(object, &world);
        }
        QVObjectAddRef(object);
        scene->objects.push_back(object);
        if (IsAnimated(object)) BeginAnimation();
    }
    // BuildView derives the near and far planes from the objects' boxes, so a view built before
    // the addition could clip the new ones.
    scene->viewDirty = 1;
    // CentreOnBox aims the camera at the new box first, and FitView then sets the distance along
    // that line of sight. Without a fit a plain redraw is enough.
    if (fit && scene->autoFit) {
        CentreOnBox(true);
        FitView();
    } else {
        RedrawNow();
    }
    // Runs after the objects are listed and the camera has moved, so that the recomputed buffers
    // can take in the new objects.
    if (scene->lightBuffersOn && lightBufferDriver_) {
        lightBufferDriver_->Clear();
        lightBufferDriver_->Compute(this);
    }
}

bool qorn3DViewerImpl::RemoveAllObjects() {
    NoteHidden();
    for (Object_* object : current_->objects)
        ReleaseObject(object);
    current_->objects.clear();
    return true;
}

bool qorn3DViewerImpl::RemoveObjects(Object_* const* objects, int count) {
    NoteHidden();
    // False tells the caller that some given object was not in the current scene; the others are
    // removed all the same.
    return RemoveEach(current_->objects, objects, count, [this](Object_* object) { ReleaseObject(object); });
}

bool qorn3DViewerImpl::AddLights(Light_* const* lights, int count) {
    for (int i = 0; i < count; ++i) {
        // One reference for each list entry, given back by RemoveLights, RemoveAllLights or
        // DestroySceneRecord.
        QVLightAddRef(lights[i]);
        current_->lights.push_back(lights[i]);
    }
    return true;
}

bool qorn3DViewerImpl::RemoveLights(Light_* const* lights, int count) {
    return RemoveEach(current_->lights, lights, count, [](Light_* light) { QVReleaseLight(&light); });
}

bool qorn3DViewerImpl::RemoveAllLights() {
    for (Light_* light : current_->lights)
        QVReleaseLight(&light);
    current_->lights.clear();
    return true;
}

bool qorn3DViewerImpl::SetLightScale(float scale) {
    lightScale_ = scale;
    lightScaleSet_ = 1;
    return true;
}

void qorn3DViewerImpl::SetSearchPaths(const char* models, const char* objects, const char* textures,
                                      int flag) {
    if (models) SetLoaderSearchFolder(models, flag);
    if (objects) SetLoaderSearchFolderKind1(objects, flag);
    if (textures) SetTextureSearchPaths(textures, flag);
}

void qorn3DViewerImpl::SetAnimationSpeed(float speed) {
    current_->animationSpeed = speed;
}
void qorn3DViewerImpl::SetAnimationPeriod(float seconds) {
    // Kept as whole milliseconds: 60 seconds becomes 60000, and 0.0015 seconds is cut to 1.
    // Negative periods become 0, since converting a negative float to an unsigned integer is
    // undefined.
    current_->animationPeriodMs = static_cast<uint32_t>(std::max(0.0f, seconds * 1000.0f));
}
float qorn3DViewerImpl::GetAnimationSpeed() {
    return current_->animationSpeed;
}
float qorn3DViewerImpl::GetAnimationPeriod() {
    return static_cast<float>(current_->animationPeriodMs) / 1000.0f;
}
void qorn3DViewerImpl::SetSceneFlag(bool flag) {
    current_->sceneFlag = flag;
}

void qorn3DViewerImpl::SetMouseSink(Q3DVMouseEventSink* sink) {
    // The sink belongs to the scene current at this moment, not to the viewer, so selecting
    // another scene brings that scene's own sink into use. The same holds for the hook and the two
    // listeners below.
    if (current_) current_->mouseSink = sink;
}
void qorn3DViewerImpl::SetMessageHook(Q3DVMessageHook* hook) {
    if (current_) current_->messageHook = hook;
}
void qorn3DViewerImpl::SetViewListener(Q3DVViewListener* listener) {
    if (current_) current_->viewListener = listener;
}
void qorn3DViewerImpl::SetDataListener(Q3DVDataListener* listener) {
    if (current_) current_->dataListener = listener;
}

// Each object is made anew from its model, so that its textures are loaded at the new detail.
void qorn3DViewerImpl::SetTextureDetail(float detail) {
    // Taken by reference to the pointer, so the renewed object goes into the same slot and indices
    // stay valid.
    for (Object_*& object : current_->objects) {
        Model_* model = object->model;
        if (!model) continue;
        // Keeps the model alive in case the old object holds the last other reference to it.
        QVModelAddRef(model);
        D3DXMATRIX world;
        ObjectGetTransform(object, &world);
        // Must come before CreateObject, which makes the new object from the model at this detail.
        ModelSetTextureDetail(model, detail);
        Object_* renewed = nullptr;
        // The old object is let go once its replacement exists; if creation fails it stays in the
        // scene.
        if (SUCCEEDED(::CreateObject(model, &renewed, &world)) && renewed) {
            ReleaseObject(object);
            object = renewed;
            // ReleaseObject ended the old object's animation, so the count has to be raised again
            // for the new one.
            if (IsAnimated(object)) BeginAnimation();
        }
        QVReleaseModel(&model);
    }
    current_->viewDirty = 1;
    RedrawNow();
}

void qorn3DViewerImpl::SetMaterialOnAll(Material_** material) {
    if (!material) return;
    for (Object_* object : current_->objects)
        ObjectSetAllMaterials(object, *material);
}

// The object comes back with an added reference that the caller must release. An index outside the
// list gives null.
Object_* qorn3DViewerImpl::GetObject(int index) {
    if (index < 0 || static_cast<size_t>(index) >= current_->objects.size()) return nullptr;
    Object_* object = current_->objects[index];
    QVObjectAddRef(object);
    return object;
}

// Appends to the caller's list without clearing it, and each appended object carries a reference
// for the caller to release. False means the scene is empty.
bool qorn3DViewerImpl::GetObjects(IqornVector<Object_*>* list) {
    for (Object_* object : current_->objects) {
        QVObjectAddRef(object);
        list->PushBack(object);
    }
    return !current_->objects.empty();
}

int qorn3DViewerImpl::GetObjectCount() {
    return current_ ? static_cast<int>(current_->objects.size()) : 0;
}

// The array ends with a null pointer. The GUIDs are copied and compared by value, so the caller's
// array may go away and repeated formats are kept once.
void qorn3DViewerImpl::AddAcceptedFormats(const GUID* const* formats) {
    for (; formats && *formats; ++formats)
        if (std::find(acceptedFormats_.begin(), acceptedFormats_.end(), **formats) == acceptedFormats_.end())
            acceptedFormats_.push_back(**formats);
}
bool qorn3DViewerImpl::HasAcceptedFormats() {
    return !acceptedFormats_.empty();
}

bool qorn3DViewerImpl::SetMirrorsAndTiling(bool mirrors, bool tiling) {
    mirrors_ = mirrors;
    tiling_ = tiling;
    Invalidate(TRUE);
    return true;
}

// The new scene is neither listed nor selected here; AttachScene and SelectScene do that.
void qorn3DViewerImpl::CreateScene(ViewerScene** out, int32_t id) {
    auto* scene = new ViewerScene;
    scene->id = id;
    scene->camera = new ViewerCamera;
    ViewerScene* previous = current_;
    // The setters below act on current_, so the new scene takes that place for a moment to receive
    // its defaults. It must be put back before returning.
    current_ = scene;
    const D3DXVECTOR3 eye(0, -2, 0), target(0, -1, 0);
    // Looks along +Y from (0, -2, 0); with no up vector given, UpFor yields (0, 0, 1).
    SetCamera(&eye, &target, nullptr, true);
    SetSpeeds(3.0f, 6.0f);
    SetScale(1.0f);
    SetSpin(0, 0, true);
    SetAnimationSpeed(1.0f);
    SetAnimationPeriod(60.0f);
    SetSceneFlag(true);
    EnableDrawing(true);
    SetAutoFit(true);
    current_ = previous;
    scene->drawable = 1;
    *out = scene;
}

ViewerScene* qorn3DViewerImpl::AddSceneRef(ViewerScene* scene) {
    ++scene->refCount;
    return scene;
}

// Adds no reference of its own. DestroyScene gives up one reference per list entry, so the caller
// must hand one over, for instance from AddSceneRef.
void qorn3DViewerImpl::AttachScene(ViewerScene* scene) {
    scenes_.push_back(scene);
}

void qorn3DViewerImpl::DestroySceneRecord(ViewerScene* scene) {
    ViewerScene* previous = current_;
    current_ = scene; // EndAnimation and the releases act on this scene
    for (Object_* object : scene->objects)
        ReleaseObject(object);
    for (Light_* light : scene->lights)
        QVReleaseLight(&light);
    // Destroying the current scene leaves none selected. Many methods here use current_ untested,
    // so another scene has to be selected before they are called.
    current_ = previous == scene ? nullptr : previous;
    scene->objects.clear();
    scene->lights.clear();
    delete scene->camera;
    if (scene->view) QVReleaseView(&scene->view);
    if (scene->fog) ReleaseFog(&scene->fog);
    if (scene->backgroundObject) ReleaseTextureGroup(&scene->backgroundObject);
    // Removes every entry of this scene, so the list keeps no pointer to the deleted record.
    scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), scene), scenes_.end());
    delete scene;
}

// The caller's pointer is cleared when the last reference goes; otherwise it keeps its value.
void qorn3DViewerImpl::ReleaseScene(ViewerScene** scene) {
    if (!scene || !*scene) return;
    if (--(*scene)->refCount > 0) return;
    DestroySceneRecord(*scene);
    *scene = nullptr;
}

void qorn3DViewerImpl::SelectSceneById(int32_t id) {
    for (ViewerScene* scene : scenes_)
        if (scene->id == id) return SelectScene(scene);
}

void qorn3DViewerImpl::SelectScene(ViewerScene* scene) {
    current_ = scene;
    RedrawNow();
}

void qorn3DViewerImpl::DestroyScene(ViewerScene* scene) {
    // Each list entry holds a reference: drop them until the scene is gone.
    while (scene && std::find(scenes_.begin(), scenes_.end(), scene) != scenes_.end()) {
        ViewerScene* entry = scene;
        // Read before the release, which deletes the scene when this is the last reference.
        const bool last = entry->refCount <= 1;
        ReleaseScene(&entry);
        if (last) break;
        // A scene listed twice with two references drops to one here and is destroyed on the next
        // pass. Listed once with three, it leaves the list and lives on with two.
        scenes_.erase(std::find(scenes_.begin(), scenes_.end(), scene));
    }
}

bool qorn3DViewerImpl::GetFrustumSize(float* width, float* height) {
    // A missing view is built, but one merely marked dirty is used as it stands. If none can be
    // built, both sizes are 0.
    if (!current_->view) BuildView();
    float left = 0, right = 0, top = 0, bottom = 0;
    if (current_->view) GetViewFrustumExtents(current_->view, &left, &right, &top, &bottom);
    if (width) *width = right - left;
    if (height) *height = top - bottom;
    return true;
}

bool qorn3DViewerImpl::GetViewProjection(D3DXMATRIX* matrix) {
    if (!current_->view || !matrix) return false;
    return SUCCEEDED(GetViewViewProjection(current_->view, matrix));
}

// Without a target the camera looks towards the origin. With unitTarget the target is pulled in to
// distance 1 from the eye, keeping the direction. For eye (0, -5, 1.5) and target (0, 0, 0) it
// lands near (0, -4.04, 1.21), and the derived up is about (0, 0.29, 0.96).
void qorn3DViewerImpl::SetCamera(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up,
                                 bool unitTarget) {
    if (!eye) return;
    ViewerCamera& camera = *current_->camera;
    camera.eye = *eye;
    if (!target)
        camera.target = *eye + Normalised(-*eye);
    else if (unitTarget)
        camera.target = *eye + Normalised(*target - *eye);
    else
        camera.target = *target;
    camera.up = up ? *up : UpFor(Normalised(camera.target - camera.eye));
    current_->viewDirty = 1;
}

void qorn3DViewerImpl::GetCamera(D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) {
    const ViewerCamera& camera = *current_->camera;
    if (eye) *eye = camera.eye;
    if (target) *target = camera.target;
    if (up) *up = camera.up;
}

void qorn3DViewerImpl::SetSpeeds(float a, float b) {
    current_->speedA = a, current_->speedB = b;
    current_->speedAThousandth = a / 1000, current_->speedBThousandth = b / 1000;
}
void qorn3DViewerImpl::GetSpeeds(float* a, float* b) {
    if (a) *a = current_->speedA;
    if (b) *b = current_->speedB;
}

void qorn3DViewerImpl::SetScale(float scale) {
    current_->scale = scale;
    current_->viewDirty = 1;
}
void qorn3DViewerImpl::GetScale(float* scale) {
    if (scale) *scale = current_->scale;
}

// With no usable box the result stays inverted, from 1 down to -1. Its centre is then the origin,
// which is what CentreOnBox falls back to.
void qorn3DViewerImpl::SceneBox(bool withExclusions, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) const {
    *minimum = D3DXVECTOR3(1, 1, 1);
    *maximum = D3DXVECTOR3(-1, -1, -1);
    if (!current_) return;
    for (Object_* object : current_->objects) {
        if (withExclusions && std::find(excluded_.begin(), excluded_.end(), object) != excluded_.end())
            continue;
        D3DXVECTOR3 low, high;
        if (SUCCEEDED(ObjectGetBoundingBox(object, &low, &high))) UniteBoxes(minimum, maximum, low, high);
    }
}

// Rotation centre and target to the box centre; the eye keeps its offset to the target.
void qorn3DViewerImpl::CentreOnBox(bool withExclusions) {
    D3DXVECTOR3 low, high;
    SceneBox(withExclusions, &low, &high);
    const D3DXVECTOR3 centre = (low + high) * 0.5f;
    current_->rotationCentre = centre;
    ViewerCamera& camera = *current_->camera;
    // Eye and target move by the same amount, so viewing direction and distance do not change.
    const D3DXVECTOR3 shift = centre - camera.target;
    camera.target += shift;
    camera.eye += shift;
    current_->viewDirty = 1;
}

void qorn3DViewerImpl::FitView() {
    ViewerScene* scene = current_;
    // The extents read below must belong to the present camera, so a dirty view is rebuilt first.
    if (scene->viewDirty) BuildView();
    if (!scene->view) {
        scene->fitPending = 1;
    } else if (!scene->objects.empty()) {
        ViewerCamera& camera = *scene->camera;
        const D3DXVECTOR3 v = camera.target - camera.eye;
        const float length = D3DXVec3Length(&v);
        const D3DXVECTOR3 n = length > 0 ? v / length : D3DXVECTOR3(0, 1, 0);
        D3DXVECTOR3 low, high;
        SceneBox(true, &low, &high);
        const D3DXVECTOR3 centre = (low + high) * 0.5f;
        scene->rotationCentre = centre;
        const D3DXVECTOR3 diagonal = high - low;
        const float d = D3DXVec3Length(&diagonal);
        float left = 0, right = 0, top = 0, bottom = 0;
        GetViewFrustumExtents(scene->view, &left, &right, &top, &bottom);
        // The smaller extent decides, so that the box fits in the narrower direction of the window
        // too.
        const float m = std::min(top - bottom, right - left);
        if (m > 0) {
            // Distance grows in proportion to the box diagonal, with 2 percent to spare. With
            // length 1, m 1 and a diagonal of 2, f is 2.04 and the eye ends 2.04 before the
            // centre. The target keeps its old distance from the eye, so it need not lie on the
            // centre; rotationCentre does.
            const float f = length / m * d * 1.02f;
            const D3DXVECTOR3 shift = (centre - camera.eye) - n * f;
            camera.eye += shift;
            camera.target += shift;
        }
        scene->viewDirty = 1;
        RedrawNow();
        return;
    }
    // An empty scene has no box to fit and gets a default camera instead, whether or not a view
    // exists.
    if (scene->objects.empty()) {
        const D3DXVECTOR3 eye(0, -5, 1.5f), target(0, 0, 0);
        SetCamera(&eye, &target, nullptr, true);
    }
}

void qorn3DViewerImpl::SetExcludedObjects(std::vector<Object_*> objects) {
    // No references are taken. The pointers serve for comparison in SceneBox and are not followed
    // there.
    excluded_ = std::move(objects);
    CentreOnBox(true);
}

void qorn3DViewerImpl::SetAutoFit(bool on) {
    current_->autoFit = on;
}

void qorn3DViewerImpl::BuildView() {
    ViewerScene* scene = current_;
    if (!scene) return;
    // Cleared at the start, so a camera change made by the listener at the end marks the view
    // dirty again.
    scene->viewDirty = 0;
    if (!scene->backgroundCreated) RebuildBackground();
    if (scene->view) QVReleaseView(&scene->view);
    scene->viewExists = 1;
    float w = 1, h = 1;
    if (m_hWnd) {
        RECT client{};
        CWnd::GetClientRect(&client);
        const float width = static_cast<float>(client.right - client.left);
        const float height = static_cast<float>(client.bottom - client.top);
        if (width > 0 && height > 0) {
            // The shorter side stays 1 and the longer one grows. An 800 by 600 window gives w =
            // 1.333 and h = 1; 600 by 800 gives w = 1 and h = 1.333. A window without area keeps
            // the square.
            const float r = height / width;
            if (h < w * r)
                h = w * r;
            else
                w = h / r;
        }
    }
    ViewerCamera& camera = *scene->camera;
    float nearPlane = 0.01f, farPlane = 10.0f;
    if (!scene->objects.empty()) {
        D3DXVECTOR3 low, high;
        // Excluded objects count here, unlike in the fit: they are still in the scene and must not
        // be clipped.
        SceneBox(false, &low, &high);
        const D3DXVECTOR3 direction = Normalised(camera.target - camera.eye);
        float smallest = 1e30f, largest = -1e30f;
        // The three bits of i choose low or high on x, y and z, which visits all eight corners.
        // Their distances along the line of sight bound the depth of the scene.
        for (int i = 0; i < 8; ++i) {
            const D3DXVECTOR3 corner((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y,
                                     (i & 4) ? high.z : low.z);
            const D3DXVECTOR3 offset = corner - camera.eye;
            const float along = D3DXVec3Dot(&offset, &direction);
            smallest = std::min(smallest, along), largest = std::max(largest, along);
        }
        // Ten percent of room on both sides: depths 4 to 10 give planes at about 3.64 and 11.
        nearPlane = smallest / 1.1f;
        farPlane = largest * 1.1f;
        // The eye is inside the box, close to it or past it. Depths -2 to 5 give -1.82 and 5.5 at
        // first, then 0.01 and 7.32. For a tiny scene at 0.005 to 0.05, near stays at 0.0045 and
        // the 1.05 factor lifts far from 0.0505 to 0.0525.
        if (nearPlane < 0.1f) {
            farPlane -= nearPlane;
            // A scene smaller than a few centimetres, fitted, starts nearer than 0.01: the near
            // plane follows it there, and the far plane stays behind its back.
            nearPlane = smallest > 0 ? std::min(0.01f, smallest / 1.1f) : 0.01f;
            if (largest > 0) farPlane = std::max(farPlane, largest * 1.05f);
        }
        // Can happen with a scene behind the eye: a flat one at depth -1 gives far = -0.19 against
        // near = 0.01, and far becomes 1.01.
        if (nearPlane >= farPlane) farPlane = nearPlane + 1;
    }
    camera.nearPlane = nearPlane, camera.farPlane = farPlane;
    camera.width = scene->scale * w, camera.height = scene->scale * h;
    if (FAILED(CreateView(&camera.eye, &camera.target, &camera.up, scene->projectionKind, camera.width,
                          camera.height, nearPlane, farPlane, &scene->view)))
        return;
    // Reached when the view was created, so the listener is not told of a failed build.
    if (scene->viewListener) scene->viewListener->OnViewChanged();
}

// Rebuilds a missing or dirty view first. The caller must release the reference it receives, and
// gets null when no view could be made.
void qorn3DViewerImpl::GetView(View_** view) {
    if (!view) return;
    if (!current_->view || current_->viewDirty) BuildView();
    *view = current_->view;
    if (*view) QVViewAddRef(*view);
}

void qorn3DViewerImpl::SetFog(FogSettings* fog) {
    if (current_->fog) ReleaseFog(&current_->fog);
    current_->fog = fog;
    // The scene holds its own reference until the fog is replaced or the scene destroyed. Null
    // leaves the scene without fog.
    if (fog) ++fog->refCount;
}
void qorn3DViewerImpl::GetFog(FogSettings** fog) {
    // No reference is added, unlike in GetView, so the pointer must not be released by the caller.
    if (fog) *fog = current_->fog;
}

// Reports the planes of the last BuildView and does not rebuild a dirty view.
void qorn3DViewerImpl::GetNearFar(float* nearPlane, float* farPlane) {
    if (nearPlane) *nearPlane = current_->camera->nearPlane;
    if (farPlane) *farPlane = current_->camera->farPlane;
}
