/*
 * Keeps one pointer per thread, which an offer sets and its destructor puts back, so nested offers
 * must end in reverse order; lookups compare addresses without dereferencing them.
 */
#include "converter/app/material_drag.h"

namespace convapp {
namespace {
thread_local const qornvis::qvhMaterialWrapper* offered = nullptr;
} // namespace

OfferedMaterial::OfferedMaterial(const qornvis::qvhMaterialWrapper* material) : previous_(offered) {
    offered = material;
}

OfferedMaterial::~OfferedMaterial() {
    offered = previous_;
}

const qornvis::qvhMaterialWrapper* OfferedMaterialFrom(WPARAM wParam) {
    if (!offered || wParam != reinterpret_cast<WPARAM>(offered)) return nullptr;
    return offered;
}

} // namespace convapp
