// The application's services: default materials, engine materials and models named by string
// resources, the check of database references, the expression scope and the database manager.
#include "framework/app/qf_winapp.h"

#include "framework/expr/qb_value.h"
#include "framework/expr/scope.h"
#include "persistence/db/manager.h"
#include "platform/com/unknown.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"

#include "api/wrappers/qvh_wrappers.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_loading.h"

#include <cmath>
#include <map>

using qornvis::qvhMaterialWrapper;

namespace {

// The trigonometric functions of expressions work in degrees, so arguments are multiplied by this
// factor and the inverse functions' answers divided by it: 90 becomes 1.5708 on the way in, and
// 1.5708 becomes 90 on the way out.
constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;

using Unary = double (*)(double);

// One built-in function: the argument as a number, the answer a Double.
template <Unary F> bool Apply(void*, const QBValue* argument, QBValue* result) {
    double x = 0;
    // A null pointer or an argument that does not convert to a number answers false and leaves the
    // result untouched. The function is a template argument, so each instance is a plain function
    // pointer that needs no context, and the first parameter stays unnamed.
    if (!argument || !result || !QBValueToDouble(*argument, &x)) return false;
    *result = QBValue::Double(F(x));
    return true;
}

double Sqrt(double x) {
    return std::sqrt(x);
}
double Tan(double x) {
    // TAN(45) computes tan(0.7854), which is about 1.
    return std::tan(x * kDegree);
}
double Cos(double x) {
    return std::cos(x * kDegree);
}
double Sin(double x) {
    return std::sin(x * kDegree);
}
double Atan(double x) {
    return std::atan(x) / kDegree;
}
double Acos(double x) {
    return std::acos(x) / kDegree;
}
double Asin(double x) {
    // ASIN(1) is 1.5708 / 0.0174533, which gives 90 degrees.
    return std::asin(x) / kDegree;
}
// The two conversions keep their historical factors: RAD multiplies by 180/pi, DEG by pi/180 in
// single precision.
double Rad(double x) {
    return x * 180 / kPi;
}
double Deg(double x) {
    return x * 0.01745329238474369;
}

// While a material or model named by a resource loads, the database cache exists, so that its
// loaders serve "*0;" references.
class DatabaseReferenceScope {
public:
    // GetCache returns a reference that this object owns until its destructor releases it. Without
    // a manager there is no cache, and the scope does nothing.
    explicit DatabaseReferenceScope(CQDBManager* manager) : cache_(manager ? manager->GetCache() : nullptr) {}
    ~DatabaseReferenceScope() {
        if (cache_) cache_->Release();
    }
    // A copy would release the same cache reference a second time.
    DatabaseReferenceScope(const DatabaseReferenceScope&) = delete;
    DatabaseReferenceScope& operator=(const DatabaseReferenceScope&) = delete;

private:
    CQDBDatabase* cache_;
};

LANGID UserInterfaceLanguage() {
    // Looked up at run time, as systems without it answer the user's default language.
    using Fn = LANGID (*)();
    // GetModuleHandleA adds no reference to the module, so there is nothing to free afterwards.
    if (HMODULE kernel = GetModuleHandleA("Kernel32.dll"))
        if (auto fn = reinterpret_cast<Fn>(GetProcAddress(kernel, "GetUserDefaultUILanguage"))) return fn();
    return GetUserDefaultLangID();
}

} // namespace

// Each material is created on its first request and kept in defaultMaterials_ until
// ReleaseServices. The index is not checked: it must be 0, 1 or 2, as the three getters below pass
// it.
Material_* CQFWinAppImpl::DefaultMaterial(int index) {
    static const float kColors[3][4] = {
        {0.7f, 0.7f, 0.7f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    if (!defaultMaterials_[index]) {
        const float* c = kColors[index];
        defaultMaterials_[index] = new qvhMaterialWrapper(c[0], c[1], c[2], c[3]);
    }
    return defaultMaterials_[index]->GetAddRefed();
}

Material_* CQFWinAppImpl::GetDefaultMaterial() {
    return DefaultMaterial(0);
}
Material_* CQFWinAppImpl::GetTranslucentMaterial() {
    return DefaultMaterial(1);
}
Material_* CQFWinAppImpl::GetRedMaterial() {
    return DefaultMaterial(2);
}

void CQFWinAppImpl::ClearMaterialCache() {
    // A null map means that nothing has been cached yet or that caching is off. The map owns its
    // wrappers through raw pointers, so they are deleted before it.
    if (!materialCache_) return;
    for (auto& [id, wrapper] : *materialCache_)
        delete wrapper;
    delete materialCache_;
    materialCache_ = nullptr;
}

// Looks in the cache first and otherwise loads the material that the string resource describes. On
// success the caller's previous material is released and replaced; on failure *material keeps its
// value, so it must be null or a valid material on entry.
bool CQFWinAppImpl::LoadMaterialFromStringId(uint32_t id, Material_** material) {
    if (!material || !HasMaterialSupport()) return false;
    if (materialCache_) {
        if (auto it = materialCache_->find(id); it != materialCache_->end()) {
            // An invalid wrapper records an earlier load that failed, so the same id is refused at
            // once instead of being loaded again.
            if (!it->second->IsValid()) return false;
            if (*material) QVReleaseMaterial(material);
            *material = it->second->GetAddRefed();
            return true;
        }
    }
    // The text comes from the mapped id, while the cache is keyed by the id as passed. A missing
    // text returns before anything is cached, so it is looked up again next time.
    const CString text = persistence::db::LoadResourceText(MaterialStringIdFor(id));
    if (text.IsEmpty()) return false;
    if (CachesResourceMaterials() && !materialCache_)
        materialCache_ = new std::map<uint32_t, qvhMaterialWrapper*>;
    // This must stay alive until LoadMaterial has returned, because the text may refer to a
    // database object.
    DatabaseReferenceScope scope(databaseManager_);
    Material_* loaded = nullptr;
    auto* wrapper = new qvhMaterialWrapper(qvhMaterialWrapper::Empty());
    const bool ok = SUCCEEDED(LoadMaterial(text, &loaded)) && loaded;
    if (ok) {
        if (*material) QVReleaseMaterial(material);
        *material = loaded;
        wrapper->Attach(loaded, true);
    }
    // Successes and failures are both entered, the latter as an empty wrapper. When there is no
    // cache, the wrapper has no further use and is deleted here.
    if (materialCache_) {
        materialCache_->emplace(id, wrapper);
    } else {
        delete wrapper;
    }
    return ok;
}

bool CQFWinAppImpl::LoadMaterialResource(uint32_t id, Material_** material) {
    if (!HasMaterialSupport()) return false;
    // The alternate material lies 200 ids higher, so 1000 is tried as 1200 first. If its text is
    // empty or its load fails, the plain id is used; the failed attempt has not touched *material.
    if (UsesAlternateMaterialIds() && !persistence::db::LoadResourceText(id + 200).IsEmpty() &&
        LoadMaterialFromStringId(id + 200, material))
        return true;
    return LoadMaterialFromStringId(id, material);
}

// Works like the material loader but without a cache, so each call loads the model anew. The
// caller's old model is released after the new one has loaded, and it survives a failure.
bool CQFWinAppImpl::LoadModelFromStringId(uint32_t id, Model_** model) {
    if (!model) return false;
    const CString text = persistence::db::LoadResourceText(id);
    if (text.IsEmpty()) return false;
    DatabaseReferenceScope scope(databaseManager_);
    Model_* loaded = nullptr;
    if (FAILED(LoadSceneModelEx(text, FALSE, FALSE, &loaded)) || !loaded) return false;
    if (*model) QVReleaseModel(model);
    *model = loaded;
    return true;
}

bool CQFWinAppImpl::LoadModelResource(uint32_t id, Model_** model) {
    // The alternate model lies 50 ids higher, so 300 is tried as 350 first; any failure there
    // falls back to the plain id.
    return (UsesAlternateModelIds() && LoadModelFromStringId(id + 50, model)) ||
           LoadModelFromStringId(id, model);
}

bool CQFWinAppImpl::CheckDatabaseReference(const char* name) {
    if (!name) return false;
    // Just the first two characters are compared. A name without the "*0" prefix is no database
    // reference and passes; one with it needs a manager and a cache to be checked.
    if (name[0] != '*' || name[1] != '0') return true;
    if (!databaseManager_) return false;
    CQDBDatabase* cache = databaseManager_->GetCache();
    if (!cache) return false;
    CQDBDatabase::HierObjInfoItem item;
    // A reference that does not parse keeps this answer and passes; one that parses passes if its
    // object is in the primary or a read-only database.
    bool answer = true;
    if (cache->ParseObjectReference(name, item)) {
        // Parsing may fill in a preview that the caller then owns. The check needs just the id, so
        // the preview is deleted at once.
        delete item.preview;
        answer = cache->IsInPrimaryOrReadOnly(item.id);
    }
    cache->Release();
    return answer;
}

CQBScope* CQFWinAppImpl::GetExpressionScope() {
    // The scope is built once, with its names registered before anyone sees it. The application
    // keeps one reference until ReleaseServices, and each caller gets another that it must
    // release.
    if (!expressionScope_) {
        expressionScope_ = CreateExpressionScope();
        if (!expressionScope_) return nullptr;
        RegisterExpressionNames(expressionScope_);
    }
    expressionScope_->AddRef();
    return expressionScope_;
}

void CQFWinAppImpl::RegisterExpressionNames(CQBScope* scope) {
    if (!scope) return;
    scope->AddDouble("PI", kPi);
    // The null context matches the parameter that Apply ignores. SIN(30) therefore reaches
    // Apply<Sin> and answers 0.5.
    scope->AddValueFunction("SQRT", nullptr, Apply<Sqrt>);
    scope->AddValueFunction("TAN", nullptr, Apply<Tan>);
    scope->AddValueFunction("COS", nullptr, Apply<Cos>);
    scope->AddValueFunction("SIN", nullptr, Apply<Sin>);
    scope->AddValueFunction("ATAN", nullptr, Apply<Atan>);
    scope->AddValueFunction("ACOS", nullptr, Apply<Acos>);
    scope->AddValueFunction("ASIN", nullptr, Apply<Asin>);
    scope->AddValueFunction("RAD", nullptr, Apply<Rad>);
    scope->AddValueFunction("DEG", nullptr, Apply<Deg>);
}

void CQFWinAppImpl::SetDatabaseManager(CQDBManager* manager) {
    LANGID language = UserInterfaceLanguage();
    if (databaseManager_) databaseManager_->Release();
    databaseManager_ = manager;
    // A null manager just drops the current one. The settings below are applied to each new
    // manager as it is set, so a later change of language does not reach it from here.
    if (!manager) return;
    manager->AddRef();
    // A language chosen in the application takes precedence over the system's user interface
    // language.
    if (LanguageIndex() >= 0) language = GetLanguageId();
    manager->SetLanguage(language);
    const int32_t renumber = 13;
    if (IsFeatureEnabled(&renumber)) manager->SetRenumberDuplicates();
    if (WantsWritableListing()) manager->SetWritableListing();
}

void CQFWinAppImpl::ReleaseServices() {
    // Every pointer is cleared after its release, so a second call finds nothing to free. The
    // Direct2D factory is not part of this; ReleaseD2DFactory handles it.
    for (qvhMaterialWrapper*& wrapper : defaultMaterials_) {
        delete wrapper;
        wrapper = nullptr;
    }
    // The list comes from a maker function, so its matching delete function destroys it rather
    // than a delete expression here.
    if (customMaterials_ && framework::app::Makers().deleteCustomMaterials)
        framework::app::Makers().deleteCustomMaterials(customMaterials_);
    customMaterials_ = nullptr;
    ClearMaterialCache();
    if (expressionScope_) expressionScope_->Release();
    expressionScope_ = nullptr;
    if (databaseManager_) databaseManager_->Release();
    databaseManager_ = nullptr;
}

// --- Objects of the libraries above the application

CQFTextureFileDialog* CQFWinAppImpl::CreateTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags,
                                                             CWnd* parent, LPCSTR textureName) {
    // Makers holds function pointers to creators of these objects. While an entry is null, the
    // matching method answers null, so callers must be ready for that.
    auto make = framework::app::Makers().textureFileDialog;
    return make ? make(open, fileName, flags, parent, textureName) : nullptr;
}

CQFCustomMaterialList* CQFWinAppImpl::GetCustomMaterials() {
    // The list is made on the first request that finds material support and a maker. If support is
    // off later, the list is kept but null is returned.
    if (!customMaterials_ && HasMaterialSupport() && framework::app::Makers().customMaterials)
        customMaterials_ = framework::app::Makers().customMaterials();
    return HasMaterialSupport() ? customMaterials_ : nullptr;
}

CListFrameWithTBs* CQFWinAppImpl::CreateListFrameWithToolbars(bool largeIcons, bool option,
                                                              int32_t cellSize) {
    auto make = framework::app::Makers().listFrameWithToolbars;
    return make ? make(largeIcons, option, cellSize) : nullptr;
}

CDashStyleExtCB* CQFWinAppImpl::CreateDashStyleCombo(int32_t* bound, bool namesInFace,
                                                     const QFComboDependency* dependencies) {
    auto make = framework::app::Makers().dashStyleCombo;
    return make ? make(bound, namesInFace, dependencies) : nullptr;
}

CDashStyleExtCB* CQFWinAppImpl::CreateDashStyleComboFromList(LineStyle* style, bool namesInFace,
                                                             const QFComboDependency* dependencies) {
    auto make = framework::app::Makers().dashStyleComboFromList;
    return make ? make(style, namesInFace, dependencies) : nullptr;
}

CQFDialogContainer* CQFWinAppImpl::CreateDialogContainer() {
    auto make = framework::app::Makers().dialogContainer;
    return make ? make() : nullptr;
}

ID2D1Factory* CQFWinAppImpl::GetD2DFactory(uint32_t options) {
    // The first outcome is final until the factory is released: a failure is remembered and not
    // retried, and later calls get the same factory whatever options they pass. No reference is
    // added, so callers must not release it.
    if (d2dFactory_ || d2dUnavailable_) return d2dFactory_;
    HMODULE library = LoadLibraryA("D2D1.DLL");
    if (!library) {
        d2dUnavailable_ = true;
        return nullptr;
    }
    // D2D1CreateFactory(type, interface id, options, factory): a single-threaded ID2D1Factory.
    using CreateFactory = HRESULT (*)(int32_t type, const GUID& iid, const void* options, void** factory);
    static constexpr GUID kIID_ID2D1Factory = {
        0x06152247, 0x6F50, 0x465A, {0x92, 0x45, 0x11, 0x8B, 0xFD, 0x3B, 0x60, 0x07}};
    const auto create = reinterpret_cast<CreateFactory>(GetProcAddress(library, "D2D1CreateFactory"));
    void* factory = nullptr;
    // The options structure of Direct2D consists of a single 32-bit debug level, so the address of
    // this variable can stand for it.
    const uint32_t debugLevel = options;
    if (!create || FAILED(create(0, kIID_ID2D1Factory, &debugLevel, &factory)) || !factory) {
        d2dUnavailable_ = true;
        return nullptr;
    }
    d2dFactory_ = static_cast<ID2D1Factory*>(factory);
    return d2dFactory_;
}

void CQFWinAppImpl::ReleaseD2DFactory() {
    // The factory is a COM object: its first operations are IUnknown's.
    if (d2dFactory_) reinterpret_cast<IUnknown*>(d2dFactory_)->Release();
    // Clearing the pointer lets the next GetD2DFactory call create a new factory.
    d2dFactory_ = nullptr;
}
