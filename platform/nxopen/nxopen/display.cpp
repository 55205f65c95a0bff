// NXOpen's display modifications.
#include "platform/nxopen/nxopen/display.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

void DisplayModification::Apply(const std::vector<DisplayableObject*>& objects) {
    NX_ENTER_CXX("DisplayModification::Apply", static_cast<int>(objects.size()), color_, translucency_);
    if ((color_ != -1 && (color_ < 1 || color_ > 216)) ||
        (translucency_ != -1 && (translucency_ < 0 || translucency_ > 100)))
        Throw(core::kErrBadArgument);
    for (DisplayableObject* o : objects)
        if (!o)
            Throw(core::kErrBadArgument);
        else
            Throw(nxopen::model::Check(o->Tag()));
    auto change = [&](tag_t t) {
        Display& d = M().Edit(t).display;
        if (color_ != -1) d.color = color_;
        if (translucency_ != -1) d.translucency = translucency_;
    };
    for (DisplayableObject* o : objects) {
        change(o->Tag());
        const Object& object = Get(o->Tag());
        // Only faces that have tags can carry colours of their own.
        if (allFaces_ && object.Is<BodyData>() && object.As<BodyData>().topologyTagged)
            for (tag_t face : object.As<BodyData>().faces)
                if (M().Alive(face)) change(face);
    }
}

DisplayManager* DisplayManagerOf(tag_t part) {
    Throw(nxopen::model::Check(part, kTypePart));
    return nxopen::cxx::PerPart<DisplayManager>(part);
}

NXOpen::DisplayManager* Part::DisplayManager() {
    return DisplayManagerOf(Tag());
}

} // namespace NXOpen
