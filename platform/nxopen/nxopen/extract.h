// NXOpen's extract feature, as far as the session makes it: a non-associative copy of a body.
#pragma once

#include "platform/nxopen/nxopen/features.h"

namespace NXOpen {

class ScCollector;

namespace Features {

// Extracts the body its collector holds into a new body of the builder's part (feature
// "EXTRACT_BODY"), a copy of the body as it is at the commit that later changes of the source do not
// follow. Only the body type without association is made; anything else is refused at the commit.
class ExtractFaceBuilder : public Builder {
public:
    enum ExtractType { ExtractTypeFace = 0, ExtractTypeRegionOfFaces = 1, ExtractTypeBody = 2 };

    explicit ExtractFaceBuilder(tag_t part);

    void SetType(ExtractType type) { type_ = type; }
    ExtractType Type() const { return type_; }
    void SetFixAtCurrentTimestamp(bool fix) { fixAtCurrentTimestamp_ = fix; }
    bool FixAtCurrentTimestamp() const { return fixAtCurrentTimestamp_; }
    void SetAssociative(bool associative) { associative_ = associative; }
    bool Associative() const { return associative_; }
    // The copy takes the colour and translucency of its source.
    void SetInheritDisplayProperties(bool inherit) { inheritDisplay_ = inherit; }
    bool InheritDisplayProperties() const { return inheritDisplay_; }
    ScCollector* ExtractBodyCollector() { return bodies_; }

protected:
    Feature* Build() override;

private:
    ExtractType type_ = ExtractTypeFace;
    bool fixAtCurrentTimestamp_ = false;
    bool associative_ = true;
    bool inheritDisplay_ = false;
    ScCollector* bodies_;
};

} // namespace Features
} // namespace NXOpen
