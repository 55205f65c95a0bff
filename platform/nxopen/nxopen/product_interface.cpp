// NXOpen's product interface of a part.
#include "platform/nxopen/nxopen/product_interface.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::Throw;

// Keeps, for each part, a list of the tags of its published objects. An ObjectBuilder collects
// tags, and its Commit checks them and appends them to published_ of the part's Collection. It
// reaches that Collection through the same PerPart lookup used here, so what it adds is what
// GetProductInterfaceObjects reads back.
ProductInterface::Collection* BasePart::ProductInterface() {
    NX_ENTER_CXX("BasePart::ProductInterface", Tag());
    Throw(nxopen::model::Check(Tag(), kTypePart));
    return nxopen::cxx::PerPart<ProductInterface::Collection>(Tag());
}

namespace ProductInterface {

ObjectBuilder* Collection::CreateObjectBuilderWithBuilderVersion(int version) {
    NX_ENTER_CXX("ProductInterface::Collection::CreateObjectBuilderWithBuilderVersion", part_, version);
    Throw(nxopen::model::Check(part_, kTypePart));
    return nxopen::cxx::Keep(new ObjectBuilder(part_));
}

std::vector<NXObject*> Collection::GetProductInterfaceObjects() {
    std::vector<NXObject*> out;
    // Tags of deleted objects stay in published_ and are skipped on each read.
    for (tag_t t : published_)
        if (M().Alive(t))
            if (auto* o = nxopen::cxx::As<NXObject>(t)) out.push_back(o);
    return out;
}

void ObjectBuilder::AddProductInterfaceObject(NXObject* object) {
    NX_ENTER_CXX("ProductInterface::ObjectBuilder::AddProductInterfaceObject", part_,
                 object ? object->Tag() : 0);
    if (!object) Throw(nxopen::core::kErrBadArgument);
    objects_.push_back(object->Tag());
}

NXObject* ObjectBuilder::Commit() {
    NX_ENTER_CXX("ProductInterface::ObjectBuilder::Commit", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    // All tags are checked before the first is published, so a deleted object or one of another
    // part throws with the list unchanged.
    for (tag_t t : objects_) {
        Throw(nxopen::model::Check(t));
        if (Get(t).part != part_) Throw(nxopen::core::kErrBadArgument);
    }
    auto& published = nxopen::cxx::PerPart<Collection>(part_)->published_;
    // The search also sees tags this loop has just added: with 5 and 7 published, collected tags
    // 7, 9, 9 leave 5, 7, 9.
    for (tag_t t : objects_)
        if (std::find(published.begin(), published.end(), t) == published.end()) published.push_back(t);
    return nullptr;
}

void ObjectBuilder::Destroy() {
    NX_ENTER_CXX("ProductInterface::ObjectBuilder::Destroy", part_);
    nxopen::cxx::Release(this);
}

} // namespace ProductInterface
} // namespace NXOpen
