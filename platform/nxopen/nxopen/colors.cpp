// NXOpen's colours, feature colours and the colour feature.
#include "platform/nxopen/nxopen/colors.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <strings.h>

namespace NXOpen {

namespace {

// New bodies have this colour (medium grey).
constexpr int kDefaultBodyColor = 87;

// The reference points into the part's own data, so it serves for the duration of a call and is
// not stored. The tag is checked first because Get and As rely on it naming a part.
const std::vector<Colour>& Table(tag_t part) {
    Throw(nxopen::model::Check(part, kTypePart));
    return Get(part).As<PartData>().colours;
}

} // namespace

NXString NXColor::Name() {
    NX_ENTER_CXX("NXColor::Name", part_, index_);
    const auto& table = Table(part_);
    if (index_ < 0 || index_ >= static_cast<int>(table.size())) Throw(core::kErrBadArgument);
    return NXString(table[index_].name);
}

// The index is checked again here, not just when the colour was found, because the object holds a
// part and an index but no colour values of its own.
NXColor::Rgb NXColor::GetRgb() {
    NX_ENTER_CXX("NXColor::GetRgb", part_, index_);
    const auto& table = Table(part_);
    if (index_ < 0 || index_ >= static_cast<int>(table.size())) Throw(core::kErrBadArgument);
    return {table[index_].rgb[0], table[index_].rgb[1], table[index_].rgb[2]};
}

ColorManager* BasePart::Colors() {
    NX_ENTER_CXX("BasePart::Colors", Tag());
    Throw(nxopen::model::Check(Tag(), kTypePart));
    return nxopen::cxx::PerPart<ColorManager>(Tag());
}

// The range test comes before the map access, since colors_[index] would otherwise leave an empty
// slot for a bad index. Each NXColor is made on first request and then reused; holding it by
// unique_ptr keeps its address fixed while other entries are added.
NXColor* ColorManager::Find(int index) {
    NX_ENTER_CXX("ColorManager::Find", part_, index);
    if (index < 0 || index >= static_cast<int>(Table(part_).size())) Throw(core::kErrNotFound);
    auto& slot = colors_[index];
    if (!slot) slot = std::make_unique<NXColor>(part_, index);
    return slot.get();
}

// Goes through the table in index order and hands the match to the overload above, so a lookup by
// name and one by index give the same object.
NXColor* ColorManager::Find(const NXString& name) {
    NX_ENTER_CXX("ColorManager::Find", part_, name.str());
    const auto& table = Table(part_);
    for (size_t i = 0; i < table.size(); ++i)
        if (strcasecmp(table[i].name.c_str(), name.GetUTF8Text()) == 0) return Find(static_cast<int>(i));
    return nullptr;
}

namespace Features {

// A feature's container is the first live "UDF" feature of the same part whose list names it.
// Features without udf data are skipped before the list is read; null means that no such feature
// holds this one.
Feature* Feature::ContainerFeature() {
    NX_ENTER_CXX("Feature::ContainerFeature", Tag());
    Throw(nxopen::model::Check(Tag(), kTypeFeature));
    for (tag_t t : Get(Get(Tag()).part).As<PartData>().features) {
        const Object* f = M().Alive(t);
        if (!f || !f->As<FeatureData>().udf) continue;
        const auto& members = f->As<FeatureData>().udf->features;
        if (f->As<FeatureData>().type == "UDF" &&
            std::find(members.begin(), members.end(), Tag()) != members.end())
            return nxopen::cxx::As<Feature>(t);
    }
    return nullptr;
}

NXColor* Feature::GetFeatureColor() {
    NX_ENTER_CXX("Feature::GetFeatureColor", Tag());
    Throw(nxopen::model::Check(Tag(), kTypeFeature));
    const tag_t part = Get(Tag()).part;
    tag_t body = Get(Tag()).As<FeatureData>().body;
    // A feature without a live body takes the colour of the part's first body, and in a part
    // without bodies the default colour 87.
    if (body == kNullTag || !M().Alive(body)) {
        const std::vector<tag_t> bodies = Bodies(part);
        body = bodies.empty() ? kNullTag : bodies.front();
    }
    const int index = body != kNullTag ? Get(body).display.color : kDefaultBodyColor;
    return nxopen::cxx::PerPart<ColorManager>(part)->Find(index);
}

ColorFeatureBuilder* FeatureCollection::CreateColorFeatureBuilder() {
    NX_ENTER_CXX("FeatureCollection::CreateColorFeatureBuilder", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    return nxopen::cxx::Keep(new ColorFeatureBuilder(part_));
}

Feature* ColorFeatureBuilder::Build() {
    // The operation starts at -1, so SetSpecifyColor(0) must be called before the commit. This
    // loop and the index test below finish before the first body is edited, so a refused commit
    // recolours nothing.
    if (operation_ != 0 || !color_ || features_.Features().empty()) Throw(core::kErrBadArgument);
    for (Feature* f : features_.Features()) {
        if (!f) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(f->Tag(), kTypeFeature));
        if (Get(f->Tag()).part != part_) Throw(core::kErrWrongType);
    }
    // Only the colour's index is used, and it is tested against this part's table. Index 0 is
    // refused here although ColorManager::Find accepts it.
    const int index = color_->Handle();
    if (index < 1 || index >= static_cast<int>(Table(part_).size())) Throw(core::kErrBadArgument);
    FeatureData made;
    made.type = "COLOR_FEATURE";
    made.boolean = kBoolNone;
    // Each listed feature becomes a parent, even one without a live body, which then has nothing
    // to colour.
    for (Feature* f : features_.Features()) {
        made.parents.push_back(f->Tag());
        const tag_t body = Get(f->Tag()).As<FeatureData>().body;
        if (body != kNullTag && M().Alive(body)) M().Edit(body).display.color = index;
    }
    return NXOpen::Commit(part_, std::move(made));
}

} // namespace Features
} // namespace NXOpen
