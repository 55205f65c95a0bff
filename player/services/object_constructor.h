// CObjectConstructor, the object of coclass WQ5ObjectConstructor that the control's
// CreateObjectConstructor hands to scripts: it gathers points and contours, adds polygons and
// primitives (spheres, rings, cylinders, boxes) to an engine model constructor, names subobjects
// and finally turns everything into one new object of the control. It is not creatable through a
// class factory; the control makes it and is its host (IObjectConstructorHost).
#pragma once

#include "platform/atl/module.h"
#include "platform/com/control.h"
#include "platform/com/dispatch_table.h"
#include "player/services/constructor_shapes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Material_;
class Model_;
class ModelConstructor_;

// {8C206CBE-C4C2-4AB4-AAEF-0422DB65108E}
inline constexpr IID IID_IWQ5ObjectConstructor{
    0x8C206CBE, 0xC4C2, 0x4AB4, {0xAA, 0xEF, 0x04, 0x22, 0xDB, 0x65, 0x10, 0x8E}};
// {45B08DA0-CE5A-429C-853B-DD170B4F6A98}
inline constexpr CLSID CLSID_WQ5ObjectConstructor{
    0x45B08DA0, 0xCE5A, 0x429C, {0x85, 0x3B, 0xDD, 0x17, 0x0B, 0x4F, 0x6A, 0x98}};

// The sixteen members in dispatch order (dispids 1 to 16). Material arguments are variants: a
// material object of the control (IWQ5Material) is that material; anything else, null and a left
// out argument included, counts as no material, so that a script can pass null for a part it does
// not want.
struct IWQ5ObjectConstructor : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE SetPoint(LONG index, FLOAT x, FLOAT y, FLOAT z, FLOAT u, FLOAT v) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHolePoint(LONG holeIndex, LONG pointIndex, FLOAT x, FLOAT y, FLOAT z,
                                                   FLOAT u, FLOAT v) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddTriangle(VARIANT mat) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddQuadriliteral(VARIANT mat) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPolygonWithHoles(VARIANT mat) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetContur(LONG numPoints, VARIANT points) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHoleContur(LONG holeIndex, LONG numPoints, VARIANT points) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseSubObject(LONG* finishedSubObjectIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE Finish(BSTR Name, LONG additionalFlags, LONG* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSubObjectName(LONG Index, BSTR Language, BSTR Name,
                                                       VARIANT_BOOL* success) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseSubObjectAndSetLogType(LONG newLogType, LONG* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseSubObjectAndSetLogTypeAndInfo(LONG newLogType, LONG feedbackValue,
                                                                         LONG* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddSphere(VARIANT mat, FLOAT xCenter, FLOAT yCenter, FLOAT zCenter,
                                                LONG ntheta, LONG nphi, FLOAT r, FLOAT ry, FLOAT rz) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddRing(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter0,
                                              FLOAT yCenter0, FLOAT zCenter0, FLOAT xCenter1, FLOAT yCenter1,
                                              FLOAT zCenter1, LONG n, FLOAT rOuter, FLOAT rInner,
                                              FLOAT rOuterY, FLOAT rInnerY) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddCylinder(VARIANT matBottom, VARIANT matTop, VARIANT mat,
                                                  FLOAT xCenter0, FLOAT yCenter0, FLOAT zCenter0,
                                                  FLOAT xCenter1, FLOAT yCenter1, FLOAT zCenter1, LONG n,
                                                  FLOAT r, FLOAT ry) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddCuboid(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter,
                                                FLOAT yCenter, FLOAT zCenter, FLOAT xLength, FLOAT yWidth,
                                                FLOAT zHeight) = 0;

protected:
    ~IWQ5ObjectConstructor() = default;
};
WQ5_COM_INTERFACE(IWQ5ObjectConstructor, IDispatch, IID_IWQ5ObjectConstructor);

namespace player {

// What the constructor needs of the control that made it. The constructor owns its host, which
// holds a reference on the control.
class IObjectConstructorHost {
public:
    virtual ~IObjectConstructorHost() = default;
    // The engine material of a material object of this control (no reference added); null for
    // anything else, null included.
    virtual Material_* ConstructorMaterial(IDispatch* argument) = 0;
    // The control's current language (two upper-case letters).
    virtual std::string ConstructorLanguage() = 0;
    // A new object of the control showing the model (null when none could be built) under the
    // name; its index, or -1.
    virtual LONG AddConstructedModel(const std::string& name, Model_* model) = 0;
};

extern const platform::com::DispatchTable kWQ5ObjectConstructorTable;

class CObjectConstructor final
    : public platform::atl::ComObject<
          platform::com::DispatchImpl<CObjectConstructor, IWQ5ObjectConstructor, &kWQ5ObjectConstructorTable>,
          IProvideClassInfo2, IObjectSafety> {
public:
    // Script-given indices above this are refused rather than growing the lists.
    static constexpr LONG kMaxIndex = 65535;
    // All contours together hold at most this many points.
    static constexpr size_t kMaxTotalPoints = 1u << 20;

    CObjectConstructor();
    ~CObjectConstructor() override;

    // A new constructor owning the host, with an engine model constructor of its own (the engine
    // must be started); one reference for the caller.
    static HRESULT Create(std::unique_ptr<IObjectConstructorHost> host, IWQ5ObjectConstructor** result);

    HRESULT STDMETHODCALLTYPE SetPoint(LONG index, FLOAT x, FLOAT y, FLOAT z, FLOAT u, FLOAT v) override;
    HRESULT STDMETHODCALLTYPE SetHolePoint(LONG holeIndex, LONG pointIndex, FLOAT x, FLOAT y, FLOAT z,
                                           FLOAT u, FLOAT v) override;
    HRESULT STDMETHODCALLTYPE AddTriangle(VARIANT mat) override;
    HRESULT STDMETHODCALLTYPE AddQuadriliteral(VARIANT mat) override;
    HRESULT STDMETHODCALLTYPE AddPolygonWithHoles(VARIANT mat) override;
    HRESULT STDMETHODCALLTYPE SetContur(LONG numPoints, VARIANT points) override;
    HRESULT STDMETHODCALLTYPE SetHoleContur(LONG holeIndex, LONG numPoints, VARIANT points) override;
    HRESULT STDMETHODCALLTYPE CloseSubObject(LONG* finishedSubObjectIndex) override;
    HRESULT STDMETHODCALLTYPE Finish(BSTR Name, LONG additionalFlags, LONG* index) override;
    HRESULT STDMETHODCALLTYPE SetSubObjectName(LONG Index, BSTR Language, BSTR Name,
                                               VARIANT_BOOL* success) override;
    HRESULT STDMETHODCALLTYPE CloseSubObjectAndSetLogType(LONG newLogType, LONG* index) override;
    HRESULT STDMETHODCALLTYPE CloseSubObjectAndSetLogTypeAndInfo(LONG newLogType, LONG feedbackValue,
                                                                 LONG* index) override;
    HRESULT STDMETHODCALLTYPE AddSphere(VARIANT mat, FLOAT xCenter, FLOAT yCenter, FLOAT zCenter, LONG ntheta,
                                        LONG nphi, FLOAT r, FLOAT ry, FLOAT rz) override;
    HRESULT STDMETHODCALLTYPE AddRing(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter0,
                                      FLOAT yCenter0, FLOAT zCenter0, FLOAT xCenter1, FLOAT yCenter1,
                                      FLOAT zCenter1, LONG n, FLOAT rOuter, FLOAT rInner, FLOAT rOuterY,
                                      FLOAT rInnerY) override;
    HRESULT STDMETHODCALLTYPE AddCylinder(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter0,
                                          FLOAT yCenter0, FLOAT zCenter0, FLOAT xCenter1, FLOAT yCenter1,
                                          FLOAT zCenter1, LONG n, FLOAT r, FLOAT ry) override;
    HRESULT STDMETHODCALLTYPE AddCuboid(VARIANT matBottom, VARIANT matTop, VARIANT mat, FLOAT xCenter,
                                        FLOAT yCenter, FLOAT zCenter, FLOAT xLength, FLOAT yWidth,
                                        FLOAT zHeight) override;

    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;
    HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* supported,
                                                        DWORD* enabled) override;
    HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override;

    // What the scripts have set so far, for the control's tests and the fuzz target.
    const std::vector<std::vector<ConstructorPoint>>& Contours() const { return contours_; }
    // The engine constructor (null after Finish until the next call needs one).
    ModelConstructor_* EngineConstructor() const { return engine_; }
    LONG SubObjectCount() const { return subObjectCount_; }
    // The names record Finish applies (empty when no name was set).
    std::vector<BYTE> NamesRecord() const;

private:
    // The engine constructor, made again after Finish.
    HRESULT Ensure();
    // Contour `index` (growing the list); false when that would pass the limits.
    std::vector<ConstructorPoint>* Contour(LONG index);
    bool GrowContour(std::vector<ConstructorPoint>& contour, size_t size);
    size_t TotalPoints() const;
    void ClearContours() { contours_.clear(); }
    // Adds the first `count` points of contour 0 as one polygon.
    HRESULT AddFirstPoints(VARIANT mat, size_t count);
    HRESULT CloseSubObjectWith(LONG logicalType, LONG info, LONG* index);
    // The checks the tube primitives open with: their answer when they add nothing (a zero radius,
    // a bad segment count, an axis without length, no engine constructor), else nothing, with
    // the frame across the axis from c0 to c1 in u and w.
    std::optional<HRESULT> OpenTube(FLOAT radius, LONG n, const float c0[3], const float c1[3], float u[3],
                                    float w[3]);
    // The engine material of a material argument (null when it is not one of the control's).
    Material_* MaterialOf(const VARIANT& mat);
    // Sets that material for the following geometry and answers it.
    Material_* UseMaterial(const VARIANT& mat);
    // Reads a script array object or a float array into `out`; E_INVALIDARG when neither fits.
    HRESULT ReadPoints(LONG numPoints, const VARIANT& points, std::vector<ConstructorPoint>* out);

    std::unique_ptr<IObjectConstructorHost> host_;
    ModelConstructor_* engine_ = nullptr;
    std::vector<std::vector<ConstructorPoint>> contours_;
    // Per subobject: language (upper case) to name, in byte order of the language.
    std::vector<std::map<std::string, std::string>> names_;
    LONG subObjectCount_ = 0;
    DWORD safety_ = 0;
};

} // namespace player
