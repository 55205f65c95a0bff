// The NX side of the catalog's measuring: the user picks a chain of faces or edges, and the
// distances between consecutive picks come back in millimetres.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "plugin/TviaCadXchg/TviaCadXchgMeasure.h"

#include <vector>

class myMeasureProxyC : public TviaCadXchg::cadMeasureProxyC {
public:
    myMeasureProxyC() = default;
    ~myMeasureProxyC() override = default;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

    // 0 when the chain was completed, or ended by measureEnd meanwhile; 1 otherwise.
    unsigned int measureDistanceChainStart(const mzComStringC& title, int minimumCount, int maximumCount,
                                           int kind) override;
    // 0 with an array of distances (one per pair of consecutive picks); 1 on failure.
    unsigned int measureEnd(mzComVariantC& result) override;
    // Ends a running selection and drops the chain. 0.
    unsigned int measureAbort() override;
    // Takes the highlight off every picked object and empties the chain.
    void cleanUp();

    const std::vector<NXOpen::TaggedObject*>& picked() const { return picked_; }

private:
    int minimumCount_ = 0;
    int maximumCount_ = 0;
    int kind_ = 0;
    std::vector<NXOpen::TaggedObject*> picked_;
    bool ended_ = false;
};
