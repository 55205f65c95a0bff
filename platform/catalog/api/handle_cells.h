// The handle cells behind the client's handle classes. mzComStringC, mzComVariantC,
// mzComVariantArrayC and the other handle classes are one pointer-sized handle each, so a module
// that is handed a reference to one reads or fills the handle through the cell at its address.
#pragma once

#include "platform/catalog/api/value_services.h"

template <class Handle, class HandleClass> Handle& mzHandleCell(HandleClass& object) noexcept {
    return *reinterpret_cast<Handle*>(&object);
}
template <class Handle, class HandleClass> Handle mzHandleOf(const HandleClass& object) noexcept {
    return *reinterpret_cast<const Handle*>(&object);
}
