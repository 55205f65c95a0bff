// The implementation templates of the geometry interfaces: items (vertices, edges, faces) and the
// collections that list them. As in prxImplTemplates.h, each public operation calls its protected
// handler through callProxyMember; the type texts are the templates' own and call no handler.
#pragma once

#include "plugin/proxy/core/prxImplTemplates.h"

namespace TviaCadProxies {

template <class I> class cadGeometryItemImplT : public cadObjectImplT<I> {
public:
    mzComStringC GetObjectType() override { return mzComStringC("cadGeometryItemC"); }
};

template <class I> class cadVertexImplT : public cadGeometryItemImplT<I> {
public:
    mzComStringC GetGeometryItemType() override { return mzComStringC("cadVertexC"); }
    double GetX() override { return callProxyMember(this, &cadVertexImplT::onGetX); }
    double GetY() override { return callProxyMember(this, &cadVertexImplT::onGetY); }
    double GetZ() override { return callProxyMember(this, &cadVertexImplT::onGetZ); }

protected:
    virtual double onGetX() = 0;
    virtual double onGetY() = 0;
    virtual double onGetZ() = 0;
};

template <class I> class cadEdgeImplT : public cadGeometryItemImplT<I> {
public:
    mzComStringC GetGeometryItemType() override { return mzComStringC("cadEdgeC"); }
    pageMemC<ProxyPtrT<cadFaceC>> GetFaces() override {
        return callProxyMember(this, &cadEdgeImplT::onGetFaces);
    }
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return callProxyMember(this, &cadEdgeImplT::onGetVertices);
    }

protected:
    virtual pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() = 0;
    virtual pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() = 0;
    // The leaf's type text; the leaf template answers GetEdgeType itself.
    virtual mzComStringC onGetEdgeType() = 0;
};

template <class I> class cadArcEdgeImplT : public cadEdgeImplT<I> {
public:
    mzComStringC GetEdgeType() override { return mzComStringC("cadArcEdgeC"); }
    vectorC3d<double> GetOrigin() override { return callProxyMember(this, &cadArcEdgeImplT::onGetOrigin); }
    vectorC3d<double> GetAxis1() override { return callProxyMember(this, &cadArcEdgeImplT::onGetAxis1); }
    vectorC3d<double> GetAxis2() override { return callProxyMember(this, &cadArcEdgeImplT::onGetAxis2); }
    double GetAngle1() override { return callProxyMember(this, &cadArcEdgeImplT::onGetAngle1); }
    double GetAngle2() override { return callProxyMember(this, &cadArcEdgeImplT::onGetAngle2); }
    double GetRadius() override { return callProxyMember(this, &cadArcEdgeImplT::onGetRadius); }

protected:
    virtual vectorC3d<double> onGetOrigin() = 0;
    virtual vectorC3d<double> onGetAxis1() = 0;
    virtual vectorC3d<double> onGetAxis2() = 0;
    virtual double onGetAngle1() = 0;
    virtual double onGetAngle2() = 0;
    virtual double onGetRadius() = 0;
};

template <class I> class cadLineEdgeImplT : public cadEdgeImplT<I> {
public:
    mzComStringC GetEdgeType() override { return mzComStringC("cadLineEdgeC"); }
    vectorC3d<double> GetEndPoint1() override {
        return callProxyMember(this, &cadLineEdgeImplT::onGetEndPoint1);
    }
    vectorC3d<double> GetEndPoint2() override {
        return callProxyMember(this, &cadLineEdgeImplT::onGetEndPoint2);
    }

protected:
    virtual vectorC3d<double> onGetEndPoint1() = 0;
    virtual vectorC3d<double> onGetEndPoint2() = 0;
};

template <class I> class cadUnknownEdgeImplT : public cadEdgeImplT<I> {
public:
    mzComStringC GetEdgeType() override { return mzComStringC("cadUnknownEdgeC"); }
};

template <class I> class cadFaceImplT : public cadGeometryItemImplT<I> {
public:
    mzComStringC GetGeometryItemType() override { return mzComStringC("cadFaceC"); }
    pageMemC<ProxyPtrT<cadEdgeC>> GetEdges() override {
        return callProxyMember(this, &cadFaceImplT::onGetEdges);
    }
    mzComVariantC GetMesh() override { return callProxyMember(this, &cadFaceImplT::onGetMesh); }

protected:
    virtual pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() = 0;
    virtual mzComVariantC onGetMesh() { throw cadExceptionC(mzComStringC("Not Implemented")); }
};

template <class I> class cadPlaneFaceImplT : public cadFaceImplT<I> {
public:
    mzComStringC GetFaceType() override { return mzComStringC("cadPlaneFaceC"); }
    vectorC3d<double> GetOrigin() override { return callProxyMember(this, &cadPlaneFaceImplT::onGetOrigin); }
    vectorC3d<double> GetNormal() override { return callProxyMember(this, &cadPlaneFaceImplT::onGetNormal); }
    vectorC3d<double> GetUDirection() override {
        return callProxyMember(this, &cadPlaneFaceImplT::onGetUDirection);
    }
    vectorC3d<double> GetVDirection() override {
        return callProxyMember(this, &cadPlaneFaceImplT::onGetVDirection);
    }

protected:
    virtual vectorC3d<double> onGetOrigin() = 0;
    virtual vectorC3d<double> onGetNormal() = 0;
    virtual vectorC3d<double> onGetUDirection() = 0;
    virtual vectorC3d<double> onGetVDirection() = 0;
};

// The operations cylinders and cones share; Self names the leaf template for its member pointers.
template <class I> class cadAxialFaceImplT : public cadFaceImplT<I> {
public:
    vectorC3d<double> GetOrigin() override { return callProxyMember(this, &cadAxialFaceImplT::onGetOrigin); }
    vectorC3d<double> GetXDirection() override {
        return callProxyMember(this, &cadAxialFaceImplT::onGetXDirection);
    }
    vectorC3d<double> GetYDirection() override {
        return callProxyMember(this, &cadAxialFaceImplT::onGetYDirection);
    }
    vectorC3d<double> GetZDirection() override {
        return callProxyMember(this, &cadAxialFaceImplT::onGetZDirection);
    }
    double GetRadius() override { return callProxyMember(this, &cadAxialFaceImplT::onGetRadius); }
    double GetLength() override { return callProxyMember(this, &cadAxialFaceImplT::onGetLength); }
    int32_t GetOrientation() override { return callProxyMember(this, &cadAxialFaceImplT::onGetOrientation); }

protected:
    virtual vectorC3d<double> onGetOrigin() = 0;
    virtual vectorC3d<double> onGetXDirection() = 0;
    virtual vectorC3d<double> onGetYDirection() = 0;
    virtual vectorC3d<double> onGetZDirection() = 0;
    virtual double onGetRadius() = 0;
    virtual double onGetLength() = 0;
    virtual int32_t onGetOrientation() = 0;
};

template <class I> class cadCylinderFaceImplT : public cadAxialFaceImplT<I> {
public:
    mzComStringC GetFaceType() override { return mzComStringC("cadCylinderFaceC"); }

protected:
    int32_t onGetOrientation() override {
        throw cadExceptionC(mzComStringC("CadCylinderFace::onGetOrientation"), mzComStringC("Implement Me"));
    }
};

template <class I> class cadConeFaceImplT : public cadAxialFaceImplT<I> {
public:
    mzComStringC GetFaceType() override { return mzComStringC("cadConeFaceC"); }
    double GetAngle() override { return callProxyMember(this, &cadConeFaceImplT::onGetAngle); }

protected:
    virtual double onGetAngle() = 0;
    int32_t onGetOrientation() override {
        throw cadExceptionC(mzComStringC("CodConeFace::onGetOrientation"), mzComStringC("Implement Me"));
    }
};

template <class I> class cadUnknownFaceImplT : public cadFaceImplT<I> {
public:
    mzComStringC GetFaceType() override { return mzComStringC("cadUnknownFaceC"); }
};

// Collections of geometry items.
template <class I> class cadGeometryImplT : public cadObjectImplT<I> {
public:
    mzComStringC GetObjectType() override { return mzComStringC("cadGeometryC"); }
    ProxyPtrT<cadObjectC> GetOwner() override { return callProxyMember(this, &cadGeometryImplT::onGetOwner); }
    pageMemC<ProxyPtrT<cadGeometryItemC>> GetItems() override {
        return callProxyMember(this, &cadGeometryImplT::onGetItems);
    }
    pageMemC<ProxyPtrT<cadVertexC>> GetVertices() override {
        return callProxyMember(this, &cadGeometryImplT::onGetVertices);
    }
    pageMemC<ProxyPtrT<cadEdgeC>> GetEdges() override {
        return callProxyMember(this, &cadGeometryImplT::onGetEdges);
    }
    pageMemC<ProxyPtrT<cadFaceC>> GetFaces() override {
        return callProxyMember(this, &cadGeometryImplT::onGetFaces);
    }

protected:
    virtual ProxyPtrT<cadObjectC> onGetOwner() = 0;
    virtual pageMemC<ProxyPtrT<cadGeometryItemC>> onGetItems() = 0;
    virtual pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() = 0;
    virtual pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() = 0;
    virtual pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() = 0;
};

template <class I> class cadFeatureDefinitionGeometryImplT : public cadGeometryImplT<I> {
public:
    int32_t GetGeometryType() override { return 2; }
};

template <class I> class cadModelRepresentationGeometryImplT : public cadGeometryImplT<I> {
public:
    int32_t GetGeometryType() override { return 1; }
};

} // namespace TviaCadProxies
