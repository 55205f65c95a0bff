// The feature definitions of datum planes, datum axes and datum coordinate systems, and of every
// other feature or NX object (the unknown feature definition). Each adds its type text and its
// geometric operations to the shared FeatureDefinition; the datums are asked anew on every call.
#pragma once

#include "plugin/proxy/core/prxFeatureDefinition.h"

namespace TviaCadProxies::RIVU {

class PlaneFeatureDefinition
    : public featureDefinitionProxyT<cadPlaneFeatureDefinitionImplT<cadPlaneFeatureDefinitionC>> {
public:
    PlaneFeatureDefinition(tag_t ownerTag, tag_t featureTag)
        : featureDefinitionProxyT(ownerTag, featureTag) {}
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    mzComStringC onGetFeatureType() override;
    vectorC3d<double> onGetNormal() override;
    vectorC3d<double> onGetUDirection() override;
    vectorC3d<double> onGetVDirection() override;
    double onGetOffset() override;
};

class AxisFeatureDefinition
    : public featureDefinitionProxyT<cadAxisFeatureDefinitionImplT<cadAxisFeatureDefinitionC>> {
public:
    AxisFeatureDefinition(tag_t ownerTag, tag_t featureTag) : featureDefinitionProxyT(ownerTag, featureTag) {}
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    mzComStringC onGetFeatureType() override;
    vectorC3d<double> onGetPoint() override;
    vectorC3d<double> onGetDirection() override;
};

class CsysFeatureDefinition
    : public featureDefinitionProxyT<cadCsysFeatureDefinitionImplT<cadCsysFeatureDefinitionC>> {
public:
    CsysFeatureDefinition(tag_t ownerTag, tag_t featureTag) : featureDefinitionProxyT(ownerTag, featureTag) {}
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
    // Moves the objects of a plain coordinate system's feature: 2 above 255, 1 without a
    // coordinate-system object (a datum coordinate-system feature), 0 without a feature, 1 after
    // the move.
    int32_t setLayer(uint32_t layer) override;

protected:
    mzComStringC onGetFeatureType() override;
    matrixC4x4<double> onGetPosition() override;
};

class UnknownFeatureDefinition
    : public featureDefinitionProxyT<cadFeatureDefinitionImplT<cadFeatureDefinitionC>> {
public:
    UnknownFeatureDefinition(tag_t ownerTag, tag_t featureTag)
        : featureDefinitionProxyT(ownerTag, featureTag) {}
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
    // Neither can be done for an arbitrary object: both raise "Invalid Operation".
    int32_t addToProductInterface() override;
    int32_t setReferenceSet(mzComStringC name) override;

protected:
    mzComStringC onGetFeatureType() override;
};

} // namespace TviaCadProxies::RIVU
