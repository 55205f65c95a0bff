/*
 * Gathers points into numbered contours, passes them and ready-made shapes to an engine model
 * constructor, and hands the finished model to the host. Contour 0 is filled by SetPoint and
 * SetContur, higher ones by the hole variants; the triangle, quadrilateral and polygon methods
 * send contours to the engine and empty them, while sphere, ring, cylinder and cuboid leave them
 * alone. The Close methods end a sub-object and give out its number. Finish builds the model,
 * attaches the names and resets points, names and numbering. Ensure makes the engine constructor
 * on demand, so another model can be started after Finish.
 */
#include "player/services/object_constructor.h"

#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "platform/atl/classinfo.h"
#include "platform/com/safearray.h"
#include "platform/com/typeinfo.h"
#include "platform/com/utf16.h"
#include "player/services/script_safety.h"

#include <cmath>

namespace player {

namespace {

using D = platform::com::DispatchOf<CObjectConstructor>;
using platform::com::kDispatchNone;
using platform::com::kDispatchResult;

// Stands in for the last two arguments, the second radii of AddSphere and AddRing. Those methods
// read 0 as "same as the first radius", so leaving them out gives round shapes.
constexpr platform::com::DispatchDefault kZero[] = {{VT_R4, 0}, {VT_R4, 0}};
// The same for the single trailing ry of AddCylinder.
constexpr platform::com::DispatchDefault kZeroOne[] = {{VT_R4, 0}};

// Callers bind to these names and numbers, so both must stay as spelled. The result flag marks the
// methods whose last parameter is an output pointer; the optional defaults fill trailing
// parameters only.
const platform::com::DispatchMember kMembers[] = {
    D::Method<&CObjectConstructor::SetPoint>(u"SetPoint", 1, kDispatchNone),
    D::Method<&CObjectConstructor::SetHolePoint>(u"SetHolePoint", 2, kDispatchNone),
    D::Method<&CObjectConstructor::AddTriangle>(u"AddTriangle", 3, kDispatchNone),
    D::Method<&CObjectConstructor::AddQuadriliteral>(u"AddQuadriliteral", 4, kDispatchNone),
    D::Method<&CObjectConstructor::AddPolygonWithHoles>(u"AddPolygonWithHoles", 5, kDispatchNone),
    D::Method<&CObjectConstructor::SetContur>(u"SetContur", 6, kDispatchNone),
    D::Method<&CObjectConstructor::SetHoleContur>(u"SetHoleContur", 7, kDispatchNone),
    D::Method<&CObjectConstructor::CloseSubObject>(u"CloseSubObject", 8, kDispatchResult),
    D::Method<&CObjectConstructor::Finish>(u"Finish", 9, kDispatchResult),
    D::Method<&CObjectConstructor::SetSubObjectName>(u"SetSubObjectName", 10, kDispatchResult),
    D::Method<&CObjectConstructor::CloseSubObjectAndSetLogType>(u"CloseSubObjectAndSetLogType", 11,
                                                                kDispatchResult),
    D::Method<&CObjectConstructor::CloseSubObjectAndSetLogTypeAndInfo>(u"CloseSubObjectAndSetLogTypeAndInfo",
                                                                       12, kDispatchResult),
    D::Method<&CObjectConstructor::AddSphere>(u"AddSphere", 13, kDispatchNone).Optional(kZero),
    D::Method<&CObjectConstructor::AddRing>(u"AddRing", 14, kDispatchNone).Optional(kZero),
    D::Method<&CObjectConstructor::AddCylinder>(u"AddCylinder", 15, kDispatchNone).Optional(kZeroOne),
    D::Method<&CObjectConstructor::AddCuboid>(u"AddCuboid", 16, kDispatchNone),
};

// The locale the values of a script array are read in.
constexpr LCID kScriptLocale = 1024;

// The length comes from the BSTR itself, so zero characters inside the text survive the conversion
// and HasRecordSeparator can find them. A null BSTR gives an empty string.
std::string Text(BSTR text) {
    return text ? platform::com::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : std::string();
}

bool HasRecordSeparator(const std::string& text) {
    return text.find('\0') != std::string::npos || text.find('\x01') != std::string::npos;
}

// Positions and texture coordinates of the points, each list in its own array.
void Split(const std::vector<ConstructorPoint>& points, size_t count, std::vector<float>& positions,
           std::vector<float>& texCoords) {
    // Appends to both lists, so calling it once per contour builds one continuous run. The caller
    // guarantees that count does not exceed the number of points.
    for (size_t i = 0; i < count; ++i) {
        const ConstructorPoint& p = points[i];
        positions.insert(positions.end(), {p.x, p.y, p.z});
        texCoords.insert(texCoords.end(), {p.u, p.v});
    }
}

// The values of the last 5 * numPoints variables of a script array object, converted to floats
// (values that do not convert are skipped); every five form a point.
void ReadScriptArray(IDispatch* object, size_t numPoints, std::vector<ConstructorPoint>* out) {
    ITypeInfo* info = nullptr;
    if (!object || FAILED(object->GetTypeInfo(0, kScriptLocale, &info)) || !info) return;
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes)) || !attributes) {
        info->Release();
        return;
    }
    // The count is copied first because the attributes must not be touched once they are released;
    // the member id below is copied out of its description for the same reason.
    const size_t variables = attributes->cVars;
    info->ReleaseTypeAttr(attributes);
    const size_t wanted = numPoints * 5;
    if (wanted == 0 || variables < wanted) {
        info->Release();
        return;
    }
    std::vector<float> values;
    values.reserve(wanted);
    // Starts behind the variables that are not point values: with 20 variables and 3 points, 15
    // are wanted and reading begins at index 5.
    for (size_t i = variables - wanted; i < variables; ++i) {
        VARDESC* description = nullptr;
        if (FAILED(info->GetVarDesc(static_cast<UINT>(i), &description)) || !description) continue;
        const MEMBERID id = description->memid;
        info->ReleaseVarDesc(description);
        DISPPARAMS none{};
        VARIANT value, number;
        VariantInit(&value);
        VariantInit(&number);
        if (SUCCEEDED(object->Invoke(id, IID_NULL, kScriptLocale, DISPATCH_PROPERTYGET, &none, &value,
                                     nullptr, nullptr)) &&
            SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R4)))
            values.push_back(number.fltVal);
        // Both variants were initialised before the call, so clearing them is valid even when the
        // read or the conversion failed, and it frees whatever the property returned.
        VariantClear(&value);
        VariantClear(&number);
    }
    info->Release();
    // Only full groups of five are used: 13 values make two points and the last three are dropped.
    for (size_t i = 0; i + 5 <= values.size(); i += 5)
        out->push_back({values[i], values[i + 1], values[i + 2], values[i + 3], values[i + 4]});
}

// A float array of five rows by at least numPoints columns, or of at least 5 * numPoints values.
HRESULT ReadFloatArray(SAFEARRAY* array, size_t numPoints, std::vector<ConstructorPoint>* out) {
    // The element size is tested before the type: the data is later read as plain floats, so both
    // have to agree.
    if (!array || array->cbElements != sizeof(float)) return E_INVALIDARG;
    VARTYPE type = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R4) return E_INVALIDARG;
    const UINT dims = SafeArrayGetDim(array);
    // The descriptor keeps dimension 1 last.
    if (dims == 2) {
        // Dimension 1 runs fastest in memory, so with five rows the values of one point lie side
        // by side and both array shapes are read by the same loop. Point 2 starts at value 10
        // either way.
        if (array->rgsabound[1].cElements != 5 || array->rgsabound[0].cElements < numPoints)
            return E_INVALIDARG;
    } else if (dims == 1) {
        // Dividing the element count avoids multiplying the caller's number: 14 elements hold 14 /
        // 5 = 2 whole points, so a request for 3 is refused.
        if (array->rgsabound[0].cElements / 5 < numPoints) return E_INVALIDARG;
    } else {
        return E_INVALIDARG;
    }
    // Asking for no points succeeds without locking the array and leaves the output empty.
    if (numPoints == 0) return S_OK;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return E_INVALIDARG;
    // The caller's array is unlocked again whatever was read.
    if (data) {
        const float* values = static_cast<const float*>(data);
        out->reserve(numPoints);
        for (size_t i = 0; i < numPoints; ++i) {
            const float* p = values + i * 5;
            out->push_back({p[0], p[1], p[2], p[3], p[4]});
        }
    }
    SafeArrayUnaccessData(array);
    return data ? S_OK : E_INVALIDARG;
}

} // namespace

const platform::com::DispatchTable kWQ5ObjectConstructorTable(IID_IWQ5ObjectConstructor,
                                                              u"IWQ5ObjectConstructor", kMembers);

CObjectConstructor::CObjectConstructor() = default;

// The pointer is null after Finish until the next Ensure, and deleting null does nothing.
CObjectConstructor::~CObjectConstructor() {
    // The engine constructor releases the materials it holds.
    delete engine_;
}

// Makes the object, gives it its host and builds the engine constructor at once, so a failure
// there shows here and not at the first drawing call. On success the caller owns the one
// reference; on failure the output stays null.
HRESULT CObjectConstructor::Create(std::unique_ptr<IObjectConstructorHost> host,
                                   IWQ5ObjectConstructor** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!host) return E_INVALIDARG;
    IWQ5ObjectConstructor* object = nullptr;
    HRESULT hr = platform::atl::CreateInstance<CObjectConstructor>(nullptr, IID_IWQ5ObjectConstructor,
                                                                   reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    auto* self = static_cast<CObjectConstructor*>(object);
    self->host_ = std::move(host);
    hr = self->Ensure();
    if (FAILED(hr)) {
        // Dropping the only reference destroys the object together with the host it has just taken
        // over.
        object->Release();
        return hr;
    }
    *result = object;
    return S_OK;
}

// Does nothing while an engine constructor exists. Methods that use engine_ call this first,
// because Finish leaves it null.
HRESULT CObjectConstructor::Ensure() {
    if (engine_) return S_OK;
    const HRESULT hr = CreateModelConstructor(&engine_);
    if (FAILED(hr)) return hr;
    // A call that reports success but delivers nothing counts as a failure, so callers may use
    // engine_ without testing it again.
    return engine_ ? S_OK : E_FAIL;
}

// Counts all contours, because the point limit applies to their sum and not to each one.
size_t CObjectConstructor::TotalPoints() const {
    size_t total = 0;
    for (const auto& contour : contours_)
        total += contour.size();
    return total;
}

// Returns the contour of that number, creating it and any missing ones before it as empty. The
// pointer goes into contours_ and is valid only until that list grows or is emptied.
std::vector<ConstructorPoint>* CObjectConstructor::Contour(LONG index) {
    if (index < 0 || index > kMaxIndex) return nullptr;
    if (contours_.size() <= static_cast<size_t>(index)) contours_.resize(static_cast<size_t>(index) + 1);
    return &contours_[static_cast<size_t>(index)];
}

// Lengthens a contour to the given size but never shortens it. False means the total would pass
// the limit, and the contour is then unchanged.
bool CObjectConstructor::GrowContour(std::vector<ConstructorPoint>& contour, size_t size) {
    if (size <= contour.size()) return true;
    // Only the added points count: going from 2 points to 5 adds 3 to the total. The subtraction
    // cannot wrap, as smaller sizes have already returned.
    if (TotalPoints() + (size - contour.size()) > kMaxTotalPoints) return false;
    contour.resize(size);
    return true;
}

HRESULT CObjectConstructor::SetPoint(LONG index, FLOAT x, FLOAT y, FLOAT z, FLOAT u, FLOAT v) {
    return SetHolePoint(0, index, x, y, z, u, v);
}

// Points may be set in any order. Setting point 4 of a contour with 2 points makes it 5 long, with
// points 2 and 3 value-initialised until they are set; setting an existing index overwrites it.
HRESULT CObjectConstructor::SetHolePoint(LONG holeIndex, LONG pointIndex, FLOAT x, FLOAT y, FLOAT z, FLOAT u,
                                         FLOAT v) {
    if (pointIndex < 0 || pointIndex > kMaxIndex) return E_INVALIDARG;
    std::vector<ConstructorPoint>* contour = Contour(holeIndex);
    if (!contour || !GrowContour(*contour, static_cast<size_t>(pointIndex) + 1)) return E_INVALIDARG;
    (*contour)[static_cast<size_t>(pointIndex)] = {x, y, z, u, v};
    return S_OK;
}

// Unwraps one level of by-reference variant, then takes the object directly or through its
// pointer. Null results when the value holds no object, when there is no host, or when the host
// has no material for it.
Material_* CObjectConstructor::MaterialOf(const VARIANT& mat) {
    const VARIANT* v = &mat;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    IDispatch* object = nullptr;
    if (v->vt == VT_DISPATCH)
        object = v->pdispVal;
    else if (v->vt == (VT_DISPATCH | VT_BYREF) && v->ppdispVal)
        object = *v->ppdispVal;
    return object && host_ ? host_->ConstructorMaterial(object) : nullptr;
}

// Makes the material current in the engine for the faces added next, a null one included. engine_
// must exist already. The result lets the shape methods skip a part that has no material.
Material_* CObjectConstructor::UseMaterial(const VARIANT& mat) {
    Material_* material = MaterialOf(mat);
    SetModelConstructorMaterial(engine_, material);
    return material;
}

// Shared by triangle and quadrilateral: sends the first count points of contour 0 to the engine as
// one polygon.
HRESULT CObjectConstructor::AddFirstPoints(VARIANT mat, size_t count) {
    // With too few points the call succeeds without effect and keeps the points, so the missing
    // ones can still be set.
    if (contours_.empty() || contours_[0].size() < count) return S_OK;
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    UseMaterial(mat);
    std::vector<float> positions, texCoords;
    Split(contours_[0], count, positions, texCoords);
    // Empties all contours, holes and surplus points too, before the engine call. The coordinates
    // are already copied, and the next face starts from nothing whether or not the engine accepts
    // this one.
    ClearContours();
    return ModelConstructorAddPolygon(engine_, positions.data(), static_cast<UINT>(count), texCoords.data());
}

HRESULT CObjectConstructor::AddTriangle(VARIANT mat) {
    return AddFirstPoints(mat, 3);
}

HRESULT CObjectConstructor::AddQuadriliteral(VARIANT mat) {
    return AddFirstPoints(mat, 4);
}

// Sends every non-empty contour in order as one polygon. The polygon is added even when the
// variant gives no material, unlike the parts of the ring, cylinder and cuboid.
HRESULT CObjectConstructor::AddPolygonWithHoles(VARIANT mat) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    UseMaterial(mat);
    std::vector<float> positions, texCoords;
    std::vector<UINT> sizes;
    // An empty contour adds nothing to the polygon and would only confuse the tessellation.
    for (const auto& contour : contours_) {
        if (contour.empty()) continue;
        Split(contour, contour.size(), positions, texCoords);
        sizes.push_back(static_cast<UINT>(contour.size()));
    }
    ClearContours();
    if (sizes.empty()) return S_OK;
    // The sizes tell the engine where each contour ends in the joined lists. Contours of 4, 0 and
    // 3 points give the sizes 4 and 3 and 21 position floats, so 21 / 3 = 7 points.
    return ModelConstructorAddPolygonEx(engine_, positions.data(), static_cast<UINT>(positions.size() / 3),
                                        static_cast<UINT>(sizes.size()), sizes.data(), 0, texCoords.data(),
                                        nullptr);
}

HRESULT CObjectConstructor::SetContur(LONG numPoints, VARIANT points) {
    return SetHoleContur(0, numPoints, points);
}

// Accepts a script array object, a float array or a float array by reference, each possibly inside
// one by-reference variant. Points go to out; other types are refused.
HRESULT CObjectConstructor::ReadPoints(LONG numPoints, const VARIANT& points,
                                       std::vector<ConstructorPoint>* out) {
    // This is a count, not an index: indexes up to kMaxIndex allow kMaxIndex + 1 points.
    if (numPoints < 0 || numPoints > kMaxIndex + 1) return E_INVALIDARG;
    const size_t count = static_cast<size_t>(numPoints);
    const VARIANT* v = &points;
    if (v->vt == (VT_VARIANT | VT_BYREF)) {
        if (!v->pvarVal) return E_INVALIDARG;
        v = v->pvarVal;
    }
    if (v->vt == VT_DISPATCH) {
        ReadScriptArray(v->pdispVal, count, out);
        // An object that yielded no points matches neither array type below and ends as an invalid
        // argument. So a count of 0 is refused for a script object but accepted for a float array.
        if (!out->empty()) return S_OK;
    }
    if (v->vt == (VT_ARRAY | VT_R4)) return ReadFloatArray(v->parray, count, out);
    if (v->vt == (VT_ARRAY | VT_R4 | VT_BYREF))
        return ReadFloatArray(v->pparray ? *v->pparray : nullptr, count, out);
    return E_INVALIDARG;
}

// Replaces a whole contour, where SetHolePoint changes a single point. A negative hole number is
// ignored with success.
HRESULT CObjectConstructor::SetHoleContur(LONG holeIndex, LONG numPoints, VARIANT points) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    if (holeIndex < 0) return S_OK;
    std::vector<ConstructorPoint>* contour = Contour(holeIndex);
    if (!contour) return E_INVALIDARG;
    // Cleared before the total is taken, so the old points do not count against the limit when a
    // contour is replaced. After a refused read the contour stays empty.
    contour->clear();
    std::vector<ConstructorPoint> read;
    if (const HRESULT hr = ReadPoints(numPoints, points, &read); FAILED(hr)) return hr;
    if (TotalPoints() + read.size() > kMaxTotalPoints) return E_INVALIDARG;
    *contour = std::move(read);
    return S_OK;
}

// Common part of the three Close methods: hands out the next sub-object number and tells the
// engine to use the given type and info. Numbers run from 0 and start again at 0 after Finish.
HRESULT CObjectConstructor::CloseSubObjectWith(LONG logicalType, LONG info, LONG* index) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    if (!index) return E_POINTER;
    // Keeps the numbers within 0 to kMaxIndex, the same range SetSubObjectName accepts.
    if (subObjectCount_ > kMaxIndex) return E_FAIL;
    *index = subObjectCount_++;
    // The engine takes info before the type, the reverse of this method's parameters: type 3 with
    // feedback value 7 is passed as 7, 3.
    return SetModelConstructorModeEx(engine_, info, logicalType, 0);
}

HRESULT CObjectConstructor::CloseSubObject(LONG* finishedSubObjectIndex) {
    return CloseSubObjectWith(0, 0, finishedSubObjectIndex);
}

HRESULT CObjectConstructor::CloseSubObjectAndSetLogType(LONG newLogType, LONG* index) {
    return CloseSubObjectWith(newLogType, 0, index);
}

HRESULT CObjectConstructor::CloseSubObjectAndSetLogTypeAndInfo(LONG newLogType, LONG feedbackValue,
                                                               LONG* index) {
    return CloseSubObjectWith(newLogType, feedbackValue, index);
}

// Packs the names into bytes: language and name run together, byte 1 ends each entry, byte 0 ends
// each sub-object, and one more 0 ends the record. With EN "Lid" on sub-object 0, nothing on 1 and
// DE "Pot" on 2 the result is ENLid 1 0 0 DEPot 1 0 0. Without names the record is empty.
std::vector<BYTE> CObjectConstructor::NamesRecord() const {
    std::vector<BYTE> record;
    if (names_.empty()) return record;
    for (const auto& subObject : names_) {
        for (const auto& [language, name] : subObject) {
            record.insert(record.end(), language.begin(), language.end());
            record.insert(record.end(), name.begin(), name.end());
            record.push_back(0x01);
        }
        // Written for a sub-object without names too, because a name's sub-object is told only by
        // its position in the record.
        record.push_back(0x00);
    }
    record.push_back(0x00);
    return record;
}

// Ends the model: builds it, adds the names, passes it to the host and returns the number the host
// gave, or -1 without a host. Later calls start a new model.
HRESULT CObjectConstructor::Finish(BSTR Name, LONG /*additionalFlags*/, LONG* index) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    // Tested before anything is consumed, so a null pointer leaves the collected geometry and
    // names in place.
    if (!index) return E_POINTER;
    Model_* model = nullptr;
    // The result code is not used; a null model is the sign of a failed build, and the host is
    // called with it all the same.
    CreateModelFromConstructor(&engine_, &model, 0);
    // Whatever the build gave, the constructor is consumed.
    delete engine_;
    engine_ = nullptr;
    std::vector<BYTE> names = NamesRecord();
    // The names go onto the model before the host receives it. The record only points at the local
    // bytes, so they must live until the call below returns.
    if (model && !names.empty()) {
        const ModelDataRecord record{kDataRecordPartNames, names.data(), static_cast<DWORD>(names.size())};
        ApplyModelDataRecord(model, &record);
    }
    *index = host_ ? host_->AddConstructedModel(Text(Name), model) : -1;
    // Numbers, points and names belong to one model, so all three are reset together; points never
    // added to a face are dropped here.
    subObjectCount_ = 0;
    ClearContours();
    names_.clear();
    // Gives up this method's own reference, and only after the host has had its turn with the
    // model.
    if (model) QVReleaseModel(&model);
    return S_OK;
}

// Stores one name per sub-object and language; a second call for the same pair replaces the first.
// Refused input returns S_OK with success set to false, so a script sees a plain false and no
// error.
HRESULT CObjectConstructor::SetSubObjectName(LONG Index, BSTR Language, BSTR Name, VARIANT_BOOL* success) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    if (!success) return E_POINTER;
    *success = VARIANT_FALSE;
    if (Index < 0 || Index > kMaxIndex) return S_OK;
    std::string language = Text(Language);
    // Upper-cases ASCII letters only, so "en" and "EN" name the same entry.
    for (char& c : language)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // An empty language falls back to the host's, which is taken as the host gives it.
    if (language.empty() && host_) language = host_->ConstructorLanguage();
    const std::string name = Text(Name);
    // The names record has no separator between language and name and ends entries with bytes 1
    // and 0: only a two-letter language and a name without those bytes read back as they were given.
    if (language.size() != 2 || HasRecordSeparator(language) || HasRecordSeparator(name)) return S_OK;
    // The sub-object need not be closed yet. Skipped numbers get empty entries, which keeps the
    // list's positions equal to the sub-object numbers.
    if (names_.size() <= static_cast<size_t>(Index)) names_.resize(static_cast<size_t>(Index) + 1);
    names_[static_cast<size_t>(Index)][language] = name;
    *success = VARIANT_TRUE;
    return S_OK;
}

// Adds an ellipsoid with radii r, ry and rz, where 0 for ry or rz means r: 2, 0, 3 gives 2, 2, 3.
// A first radius of 0 adds nothing and succeeds.
HRESULT CObjectConstructor::AddSphere(VARIANT mat, FLOAT xCenter, FLOAT yCenter, FLOAT zCenter, LONG ntheta,
                                      LONG nphi, FLOAT r, FLOAT ry, FLOAT rz) {
    if (r == 0) return S_OK;
    // Checked before the mesh is built. The vertex bound below is worked out in 64 bits so that it
    // cannot wrap: 32 by 16 segments count as 33 * 16 = 528.
    if (ntheta < 2 || nphi < 1 || ntheta > kMaxIndex || nphi > kMaxIndex) return E_INVALIDARG;
    // The engine takes no more vertices in one call than its index span.
    if ((static_cast<uint64_t>(ntheta) + 1) * static_cast<uint64_t>(nphi) > kMaxIndexSpan)
        return E_INVALIDARG;
    // Only looks the material up, so a refused call leaves the engine's current material as it
    // was.
    if (!MaterialOf(mat)) return E_INVALIDARG;
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    const float center[3] = {xCenter, yCenter, zCenter};
    const IndexedMesh mesh = SphereMesh(center, static_cast<uint32_t>(ntheta), static_cast<uint32_t>(nphi), r,
                                        ry == 0 ? r : ry, rz == 0 ? r : rz);
    UseMaterial(mat);
    const UINT vertices = static_cast<UINT>(mesh.VertexCount());
    // Quads and triangles index the same vertex list, which is therefore passed to both calls. If
    // the quads fail, the triangles are not added.
    if (!mesh.quads.empty()) {
        const HRESULT hr =
            ModelConstructorAddIndexedFaces(engine_, mesh.positions.data(), vertices, mesh.quads.data(),
                                            static_cast<UINT>(mesh.quads.size() / 4), mesh.texCoords.data());
        if (FAILED(hr)) return hr;
    }
    return ModelConstructorAddIndexedTriangles(
        engine_, mesh.positions.data(), vertices, mesh.triangles.data(),
        static_cast<UINT>(mesh.triangles.size() / 3), mesh.texCoords.data());
}

namespace {

// The engine calls of one polygon and one band.
HRESULT AddShapePolygon(ModelConstructor_* engine, const ShapePolygon& polygon, BYTE keepOrientation) {
    // A single contour uses the simpler engine call, which has no orientation argument;
    // keepOrientation matters only for polygons with several contours.
    if (polygon.contourSizes.size() == 1)
        return ModelConstructorAddPolygon(engine, polygon.positions.data(), polygon.contourSizes[0],
                                          polygon.texCoords.data());
    return ModelConstructorAddPolygonEx(
        engine, polygon.positions.data(), static_cast<UINT>(polygon.PointCount()),
        static_cast<UINT>(polygon.contourSizes.size()), polygon.contourSizes.data(), keepOrientation,
        polygon.texCoords.data(), nullptr);
}

HRESULT AddBand(ModelConstructor_* engine, const IndexedMesh& band) {
    return ModelConstructorAddIndexedFaces(engine, band.positions.data(),
                                           static_cast<UINT>(band.VertexCount()), band.quads.data(),
                                           static_cast<UINT>(band.quads.size() / 4), band.texCoords.data());
}

// Segment counts the tube primitives take; the limit keeps the rings' tables small.
bool ValidSegments(LONG n) {
    return n >= 1 && n <= CObjectConstructor::kMaxIndex;
}

} // namespace

// Common start of AddRing and AddCylinder. A value means the caller must stop and return it; no
// value means u and w hold the frame across the axis from c0 to c1 and engine_ exists. A radius of
// 0 stops with success, so nothing is drawn and no error is raised.
std::optional<HRESULT> CObjectConstructor::OpenTube(FLOAT radius, LONG n, const float c0[3],
                                                    const float c1[3], float u[3], float w[3]) {
    if (radius == 0) return S_OK;
    if (!ValidSegments(n)) return E_INVALIDARG;
    const float axis[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    if (!AxisFrame(axis, u, w)) return E_INVALIDARG;
    // Comes last, so refused arguments do not create an engine constructor.
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    return std::nullopt;
}

// Draws up to four pieces: bottom and top faces, then the outer and inner walls sharing one
// material. A piece without a material is left out, and the first engine error ends the call with
// the earlier pieces already added.
HRESULT CObjectConstructor::AddRing(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter0,
                                    FLOAT yCenter0, FLOAT zCenter0, FLOAT xCenter1, FLOAT yCenter1,
                                    FLOAT zCenter1, LONG n, FLOAT rOuter, FLOAT rInner, FLOAT rOuterY,
                                    FLOAT rInnerY) {
    const float c0[3] = {xCenter0, yCenter0, zCenter0}, c1[3] = {xCenter1, yCenter1, zCenter1};
    float u[3], w[3];
    if (const std::optional<HRESULT> done = OpenTube(rOuter, n, c0, c1, u, w)) return *done;
    // Each second radius falls back to its own first one: outer 2 and 0, inner 1 and 0.5 give an
    // outer wall of 2 by 2 and an inner one of 1 by 0.5.
    const RingShape shape = RingGeometry(c0, c1, u, w, static_cast<uint32_t>(n), rOuter, rInner,
                                         rOuterY == 0 ? rOuter : rOuterY, rInnerY == 0 ? rInner : rInnerY);
    HRESULT hr = S_OK;
    if (UseMaterial(matBottom)) hr = AddShapePolygon(engine_, shape.bottom, 1);
    if (SUCCEEDED(hr) && UseMaterial(matTop)) hr = AddShapePolygon(engine_, shape.top, 1);
    if (SUCCEEDED(hr) && UseMaterial(mat)) {
        hr = AddBand(engine_, shape.outer);
        if (SUCCEEDED(hr)) hr = AddBand(engine_, shape.inner);
    }
    return hr;
}

// Works like AddRing with a single wall; a missing bottom or top material leaves that end open.
HRESULT CObjectConstructor::AddCylinder(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter0,
                                        FLOAT yCenter0, FLOAT zCenter0, FLOAT xCenter1, FLOAT yCenter1,
                                        FLOAT zCenter1, LONG n, FLOAT r, FLOAT ry) {
    const float c0[3] = {xCenter0, yCenter0, zCenter0}, c1[3] = {xCenter1, yCenter1, zCenter1};
    float u[3], w[3];
    if (const std::optional<HRESULT> done = OpenTube(r, n, c0, c1, u, w)) return *done;
    const CylinderShape shape = CylinderGeometry(c0, c1, u, w, static_cast<uint32_t>(n), r, ry == 0 ? r : ry);
    HRESULT hr = S_OK;
    if (UseMaterial(matBottom)) hr = AddShapePolygon(engine_, shape.bottom, 1);
    if (SUCCEEDED(hr) && UseMaterial(matTop)) hr = AddShapePolygon(engine_, shape.top, 1);
    if (SUCCEEDED(hr) && UseMaterial(mat)) hr = AddBand(engine_, shape.side);
    return hr;
}

// Adds six four-cornered faces without texture coordinates. As with the tubes, faces whose
// material is missing are left out.
HRESULT CObjectConstructor::AddCuboid(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter,
                                      FLOAT yCenter, FLOAT zCenter, FLOAT xLength, FLOAT yWidth,
                                      FLOAT zHeight) {
    if (const HRESULT hr = Ensure(); FAILED(hr)) return hr;
    const float center[3] = {xCenter, yCenter, zCenter};
    const auto faces = CuboidFaces(center, xLength, yWidth, zHeight);
    HRESULT hr = S_OK;
    // Shares hr with the method through the reference capture, so a failed face stops both this
    // loop and the groups after it.
    const auto addFaces = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count && SUCCEEDED(hr); ++i)
            hr = ModelConstructorAddConvexPolygon(engine_, faces[i].data(), 4, nullptr);
    };
    // The face order from CuboidFaces matters here: 0 is the top, 1 the bottom and 2 to 5 the
    // sides.
    if (UseMaterial(matTop)) addFaces(0, 1);
    if (SUCCEEDED(hr) && UseMaterial(matBottom)) addFaces(1, 1);
    if (SUCCEEDED(hr) && UseMaterial(mat)) addFaces(2, 4);
    return hr;
}

HRESULT CObjectConstructor::GetClassInfo(ITypeInfo** info) {
    return platform::atl::CreateClassInfo(CLSID_WQ5ObjectConstructor, kWQ5ObjectConstructorTable, info);
}

HRESULT CObjectConstructor::GetGUID(DWORD /*kind*/, GUID* guid) {
    if (!guid) return E_POINTER;
    // The object has no events, so there is no default source interface to name.
    *guid = GUID{};
    return E_FAIL;
}

// Reads the options kept in safety_, the same state that SetInterfaceSafetyOptions hands on for
// changing.
HRESULT CObjectConstructor::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    return GetScriptSafety(this, safety_, riid, supported, enabled);
}

HRESULT CObjectConstructor::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    return SetScriptSafety(this, safety_, riid, mask, enabled);
}

} // namespace player
