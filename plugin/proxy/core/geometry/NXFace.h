// The faces of NX solid bodies as script proxies: planes, cylinders, cones and every other kind.
// A face proxy keeps the face's tag and asks NX for the face on every call (IsValid: NX still holds
// it); geometry is read from NX at the call and never cached.
#pragma once

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf.h"
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/proxy/core/geometry/prxGeometryTemplates.h"

namespace TviaCadProxies::RIVU {

class NXFaceC {
public:
    virtual ~NXFaceC() = default;
    virtual tag_t getOwner() const = 0;
    // The face while NX holds it; null otherwise.
    virtual NXOpen::Face* getFace() const = 0;
    virtual tag_t faceTag() const = 0;

    // A plane, cylinder, cone or other face proxy by the face's kind; empty for a null face.
    static ProxyPtrT<cadFaceC> createFace(const tag_t& owner, NXOpen::Face* face);
    // The face's tag; 0 for an empty pointer or a proxy that is none of these faces.
    static tag_t getNativeHandle(const ProxyPtrT<cadGeometryItemC>& proxy);
    // The edges of the face in NX's order, carrying the owner tag.
    pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() const;
    // The facets of the face as a mesh document (MESHPART) in a script object; empty when no
    // script object could be made.
    static mzIDispatchC createMesh(tag_t face);
    // The mesh document itself, owned by the view.
    static mMeshPartC buildMesh(tag_t face);
};

// The members and common handlers of one face class.
template <class Leaf> class NXFaceProxyT : public Leaf, public NXFaceC {
public:
    NXFaceProxyT(const tag_t& owner, NXOpen::Face* face)
        : m_owner(owner), m_faceTag(face ? face->Tag() : 0) {}
    tag_t getOwner() const override { return m_owner; }
    NXOpen::Face* getFace() const override;
    tag_t faceTag() const override { return m_faceTag; }

protected:
    CAD_GEOMETRY_HANDLERS
    pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() override;
    mzComVariantC onGetMesh() override;
    virtual const char* traceFile() const = 0;
    virtual const char* className() const = 0;
    // The class's error: the text, the face's name between quotes and a full stop.
    [[noreturn]] void fail(const char* text);

private:
    tag_t m_owner;
    tag_t m_faceTag;
};

class NXPlaneFaceC : public NXFaceProxyT<cadPlaneFaceImplT<cadPlaneFaceC>> {
public:
    using NXFaceProxyT::NXFaceProxyT;

protected:
    vectorC3d<double> onGetOrigin() override;
    vectorC3d<double> onGetNormal() override;
    vectorC3d<double> onGetUDirection() override;
    vectorC3d<double> onGetVDirection() override;
    const char* traceFile() const override { return "NXPlaneFace"; }
    const char* className() const override { return "NXPlaneFaceC"; }

private:
    vectorC3d<double> derivative(bool v, const char* text);
};

class NXCylinderFaceC : public NXFaceProxyT<cadCylinderFaceImplT<cadCylinderFaceC>> {
public:
    using NXFaceProxyT::NXFaceProxyT;

protected:
    pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() override { return NXFaceC::onGetEdges(); }
    vectorC3d<double> onGetOrigin() override;
    vectorC3d<double> onGetXDirection() override;
    vectorC3d<double> onGetYDirection() override;
    vectorC3d<double> onGetZDirection() override;
    double onGetRadius() override;
    double onGetLength() override;
    int32_t onGetOrientation() override;
    const char* traceFile() const override { return "NXCylinderFace"; }
    const char* className() const override { return "NXCylinderFaceC"; }
};

class NXConeFaceC : public NXFaceProxyT<cadConeFaceImplT<cadConeFaceC>> {
public:
    using NXFaceProxyT::NXFaceProxyT;

protected:
    vectorC3d<double> onGetOrigin() override;
    vectorC3d<double> onGetXDirection() override;
    vectorC3d<double> onGetYDirection() override;
    vectorC3d<double> onGetZDirection() override;
    double onGetRadius() override;
    double onGetLength() override;
    double onGetAngle() override;
    int32_t onGetOrientation() override;
    const char* traceFile() const override { return "NXConeFace"; }
    const char* className() const override { return "NXConeFaceC"; }
};

class NXUnknownFaceC : public NXFaceProxyT<cadUnknownFaceImplT<cadFaceC>> {
public:
    using NXFaceProxyT::NXFaceProxyT;

protected:
    const char* traceFile() const override { return "NXUnknownFace"; }
    const char* className() const override { return "NXUnknownFaceC"; }
};

} // namespace TviaCadProxies::RIVU
