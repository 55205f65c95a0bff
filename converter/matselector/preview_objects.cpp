// The preview objects: the shared cube a material is shown on, the six labels of extruded text
// around it that mirroring materials reflect, and the cleaner that frees both before the
// application exits.
#include "converter/matselector/matselector.h"
#include "converter/matselector/selector_globals.h"

#include "engine/render/impostors.h"
#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/model_loading.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "platform/d3dx9/d3dx9math.h"

#include <cmath>
#include <string>

namespace {

constexpr UINT kLabelTextString = 19206;

// Both objects are built on first use and then serve as originals: callers receive clones, so
// these two pointers remain the sole property of this struct.
struct Globals {
    Object_* cube = nullptr;
    Object_* label = nullptr;
    bool cleanerRegistered = false;
    CQFWinApp* cleanerApp = nullptr;
    bool freed = false;
};

Globals& TheGlobals() {
    static Globals globals;
    return globals;
}

// Can run repeatedly: the pointers are nulled, so a second call releases nothing and a later
// preview request builds the objects anew.
void FreeGlobalObjects() {
    Globals& g = TheGlobals();
    if (g.cube) QVReleaseObject(&g.cube);
    if (g.label) QVReleaseObject(&g.label);
    g.cube = nullptr;
    g.label = nullptr;
}

class GlobalsCleaner final : public CQFCleaner {
public:
    void Cleanup() override {
        // Set before the release, and read again by the destructor, which then leaves the
        // application's list alone.
        TheGlobals().freed = true;
        FreeGlobalObjects();
    }
    // The library's static clean-up: the application may outlive neither the list nor the objects.
    ~GlobalsCleaner() {
        Globals& g = TheGlobals();
        if (!g.cleanerRegistered || g.freed) return;
        // Unregisters only from the application the cleaner was put on. If another application
        // object has taken its place, the list that held this cleaner is not touched.
        if (CQFWinApp* app = GetQFApp(); app && app == g.cleanerApp) app->UnregisterCleaner(this);
        g.freed = true;
        // The engine may be gone at process end; the objects go with it then.
    }
};

GlobalsCleaner& Cleaner() {
    static GlobalsCleaner cleaner;
    return cleaner;
}

// A name the engine resolves itself: a database reference or a bare model name, never a path.
bool IsModelName(const char* name) {
    if (!name || !*name) return false;
    // This prefix is accepted before the path test, so a reference may contain separators. For the
    // one-character name "*", name[1] is the terminator and the path test decides.
    if (name[0] == '*' && name[1] == '0') return true;
    const std::string text(name);
    return text.find_first_of("/\\:") == std::string::npos && text != "." && text != "..";
}

// The caller owns the returned object, which is null when the constructor, the model or the object
// cannot be made. A missing material does not stop the build; the faces are then added without one
// being set.
Object_* BuildCube(const MaterialRecord* record) {
    Material_* material = nullptr;
    if (record)
        CreateMaterialFromRecord(record, &material);
    else
        CreateColorMaterial(0, 0, 1, 1, &material);
    ModelConstructor_* constructor = nullptr;
    if (FAILED(CreateModelConstructor(&constructor)) || !constructor) {
        if (material) QVReleaseMaterial(&material);
        return nullptr;
    }
    if (material) SetModelConstructorMaterial(constructor, material);
    // Each face seen from outside, counter-clockwise, corners at plus or minus 0.5.
    static const float kFaces[6][4][3] = {
        {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
        {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}},
        {{-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}},
        {{0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
        {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},
    };
    // One u, v pair per corner, in the corner order of kFaces. On the first face, corner 0 at y =
    // -0.5 gets (0, 1) and corner 1 at y = 0.5 gets (0, 0), so v falls as y rises.
    static const float kTexCoords[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    for (const auto& face : kFaces) {
        SetModelConstructorModeEx(constructor, 0, 0x3000, 0);
        ModelConstructorAddConvexPolygon(constructor, &face[0][0], 4, kTexCoords);
    }
    Model_* model = nullptr;
    CreateModelFromConstructor(&constructor, &model, 0);
    Object_* object = nullptr;
    if (model) CreateObject(model, &object, nullptr);
    // The local references to model and material are dropped whether or not the object was made,
    // so success and failure leave by the same path.
    if (model) QVReleaseModel(&model);
    if (material) QVReleaseMaterial(&material);
    return object;
}

// Builds the one original that the six labels are cloned from. Its size and position do not matter
// to the caller's box, because CreatePreviewLabelObjects measures, centres and scales it.
Object_* BuildLabel() {
    D3DMATERIAL9 colors{};
    colors.Diffuse = {193 / 255.0f, 195 / 255.0f, 182 / 255.0f, 1};
    colors.Ambient = {64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1};
    colors.Specular = {191 / 255.0f, 191 / 255.0f, 0, 1};
    colors.Power = 2.56f;
    Material_* material = nullptr;
    CreateMaterial(&colors, nullptr, &material);
    ModelConstructor_* constructor = nullptr;
    if (FAILED(CreateModelConstructor(&constructor)) || !constructor) {
        if (material) QVReleaseMaterial(&material);
        return nullptr;
    }
    if (material) SetModelConstructorMaterial(constructor, material);
    SetModelConstructorValues(constructor, 0, 0);
    std::string text;
    // An absent or empty string resource falls back to a fixed text, so the constructor is never
    // given an empty one.
    if (!LoadAppString(kLabelTextString, &text) || text.empty()) text = "wq5";
    ModelConstructorAddTextWithFont(constructor, text.c_str(), "Arial", 2, 0.01f, 0.3f);
    Model_* model = nullptr;
    CreateModelFromConstructor(&constructor, &model, 0);
    Object_* object = nullptr;
    if (model) CreateObject(model, &object, nullptr);
    if (model) QVReleaseModel(&model);
    if (material) QVReleaseMaterial(&material);
    return object;
}

} // namespace

void matselector::RegisterCleanerOnce() {
    Globals& g = TheGlobals();
    CQFWinApp* app = GetQFApp();
    // Once per application object: a process normally has one, a test program one per test.
    if (!app || (g.cleanerRegistered && g.cleanerApp == app)) return;
    // The cleaner is a function static and outlives this call, so its address can stay on the
    // list. For a new application object, freed is reset below, because the new list has not run
    // yet.
    app->RegisterCleaner(&Cleaner());
    g.cleanerRegistered = true;
    g.cleanerApp = app;
    g.freed = false;
}

bool matselector::GlobalsFreed() {
    return TheGlobals().freed;
}

// Unlike the cleaner's run, this leaves the freed flag and the registration as they are.
void FreeMatSelectorGlobals() {
    FreeGlobalObjects();
}

// On success the caller owns *object. A name the engine can load wins; when there is no such name,
// or loading or object creation fails, the cube is used. *object is nulled early, so the failure
// paths after that do not leave an old pointer in it.
HRESULT GetMaterialPreviewObject(const MaterialRecord* record, Object_** object) {
    matselector::RegisterCleanerOnce();
    if (!object) return E_POINTER;
    *object = nullptr;
    if (record && IsModelName(record->name)) {
        Model_* model = nullptr;
        if (SUCCEEDED(LoadSceneModelEx(record->name, TRUE, TRUE, &model)) && model) {
            CreateObject(model, object, nullptr);
            QVReleaseModel(&model);
            if (*object) return S_OK;
        }
    }
    Globals& g = TheGlobals();
    // The record matters here just for the first build. Later calls reuse the cube, which is why
    // the clone below gets the material of its own record.
    if (!g.cube) g.cube = BuildCube(record);
    if (!g.cube) return E_FAIL;
    // The material change that follows applies to the clone, so the shared cube must not be handed
    // out itself.
    if (FAILED(CloneObject(object, g.cube)) || !*object) return E_FAIL;
    if (record) {
        Material_* material = nullptr;
        if (SUCCEEDED(CreateMaterialFromRecord(record, &material)) && material) {
            ObjectSetAllMaterials(*object, material);
            QVReleaseMaterial(&material);
        }
    }
    return S_OK;
}

// The result is an array of six entries that the caller owns together with the objects in it.
// Entries may be null: when the label cannot be built all six are, and the call still returns
// S_OK. Both corner arrays must hold three floats.
HRESULT CreatePreviewLabelObjects(const float minimum[3], const float maximum[3], Object_*** objects,
                                  int32_t* count) {
    matselector::RegisterCleanerOnce();
    if (!objects || !count) return E_POINTER;
    *count = 6;
    *objects = new Object_*[6]();
    Globals& g = TheGlobals();
    if (!g.label) g.label = BuildLabel();
    if (!g.label) return S_OK;

    const D3DXVECTOR3 low(minimum[0], minimum[1], minimum[2]);
    const D3DXVECTOR3 high(maximum[0], maximum[1], maximum[2]);
    const D3DXVECTOR3 diagonal = high - low;
    // The box diagonal sets both the size and the distance of the labels. A unit cube gives d of
    // about 1.73, so the scale is about 0.35 and each label stands 1.73 from the centre. A box of
    // no extent scales the labels to nothing.
    const float d = std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z);
    const D3DXVECTOR3 c = (low + high) * 0.5f;
    D3DXVECTOR3 labelLow, labelHigh;
    ObjectGetBoundingBox(g.label, &labelLow, &labelHigh);
    const D3DXVECTOR3 m = (labelLow + labelHigh) * 0.5f;

    const float quarter = static_cast<float>(M_PI / 2);
    D3DXMATRIX toOrigin, scale, upright, below, base;
    D3DXMatrixTranslation(&toOrigin, -m.x, -m.y, -m.z);
    D3DXMatrixScaling(&scale, 0.2f * d, 0.2f * d, 0.2f * d);
    D3DXMatrixRotationX(&upright, quarter);
    D3DXMatrixTranslation(&below, 0, -d, 0);
    // D3DX products apply from left to right. The label must be centred before it is scaled and
    // turned, or it would swing around a point outside itself; the shift to y = -d comes last so
    // that the turns below carry it around the origin.
    base = toOrigin * scale * upright * below;
    D3DXMATRIX toCentre;
    D3DXMatrixTranslation(&toCentre, c.x, c.y, c.z);

    // Starting at -y, the turns about z take the label to +x, +y and -x, and the two about x take
    // it to -z and +z. That puts one label on each side of the box.
    D3DXMATRIX turns[6];
    D3DXMatrixIdentity(&turns[0]);
    D3DXMatrixRotationZ(&turns[1], quarter);
    D3DXMatrixRotationZ(&turns[2], 2 * quarter);
    D3DXMatrixRotationZ(&turns[3], 3 * quarter);
    D3DXMatrixRotationX(&turns[4], quarter);
    D3DXMatrixRotationX(&turns[5], -quarter);
    for (int i = 0; i < 6; ++i) {
        Object_* copy = nullptr;
        // A failed clone leaves its slot null and the others keep their places, so an index always
        // means the same side.
        if (FAILED(CloneObject(&copy, g.label)) || !copy) continue;
        const D3DXMATRIX world = base * turns[i] * toCentre;
        ObjectSetTransform(copy, &world);
        (*objects)[i] = copy;
    }
    return S_OK;
}
