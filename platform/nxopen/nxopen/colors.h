// NXOpen's colours: the entries of a part's colour table (NX's palette of 216, see nxopen.md), the
// colour of a feature, and the colour feature that gives features' bodies a colour of the table.
#pragma once

#include "platform/nxopen/nxopen/features.h"

#include <map>
#include <memory>
#include <vector>

namespace NXOpen {

// One entry of a part's colour table, read from the table at every call.
class NXColor {
public:
    struct Rgb {
        double R = 0, G = 0, B = 0;
    };
    NXColor(tag_t part, int index) : part_(part), index_(index) {}
    int Handle() const { return index_; }
    NXString Name();
    Rgb GetRgb();

private:
    tag_t part_;
    int index_;
};

class ColorManager {
public:
    explicit ColorManager(tag_t part) : part_(part) {}
    // The entry of the index; throws for an index outside the table.
    NXColor* Find(int index);
    // The first entry of the name (compared without case); null when none has it.
    NXColor* Find(const NXString& name);

private:
    tag_t part_;
    std::map<int, std::unique_ptr<NXColor>> colors_;
};

namespace Features {

// The features whose bodies a colour feature colours.
class SelectFeatureList {
public:
    void Add(const std::vector<Feature*>& features) {
        for (Feature* f : features)
            features_.push_back(f);
    }
    const std::vector<Feature*>& Features() const { return features_; }

private:
    std::vector<Feature*> features_;
};

// A feature "COLOR_FEATURE" that gives the bodies of its features one colour of the table; it
// changes no shape. Operation type 0 specifies the colour; a commit without a colour, without a
// feature or with a feature of another part is refused.
class ColorFeatureBuilder : public Builder {
public:
    explicit ColorFeatureBuilder(tag_t part) : Builder(part) {}
    void SetSpecifyColor(int operationType) { operation_ = operationType; }
    void SetColor(NXColor* color) { color_ = color; }
    SelectFeatureList* SelectFeature() { return &features_; }

private:
    Feature* Build() override;
    int operation_ = -1;
    NXColor* color_ = nullptr;
    SelectFeatureList features_;
};

} // namespace Features
} // namespace NXOpen
