#include "platform/nxopen/nxopen/material.h"

#include "platform/nxopen/model/materials.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <fstream>
#include <sstream>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::As;
using nxopen::cxx::Throw;
namespace core = nxopen::core;

namespace {
// A library file larger than this is refused unread.
constexpr std::streamoff kMaxLibraryBytes = 64 << 20;
} // namespace

double PhysicalMaterial::Density() const {
    CheckAlive();
    return Get(Tag()).As<MaterialData>().density;
}

NXString PhysicalMaterial::Library() const {
    CheckAlive();
    return Get(Tag()).As<MaterialData>().library;
}

PhysicalMaterial* PhysicalMaterialCollection::LoadFromNxlibrary(const NXString& name) {
    NX_ENTER_CXX("PhysicalMaterialCollection::LoadFromNxlibrary", part_, name.str());
    Throw(Check(part_, kTypePart));
    const LibraryMaterial* m = FindNxMaterial(name.str());
    if (!m)
        throw NXException(core::kErrNotFound,
                          "Material '" + name.str() + "' is not in the NX material library");
    return As<PhysicalMaterial>(PartMaterial(part_, m->name, "", m->density));
}

PhysicalMaterial* PhysicalMaterialCollection::LoadFromLegacynxlibrary(const NXString& name) {
    NX_ENTER_CXX("PhysicalMaterialCollection::LoadFromLegacynxlibrary", part_, name.str());
    Throw(Check(part_, kTypePart));
    throw NXException(core::kErrNotFound, "No legacy material library holds '" + name.str() + "'");
}

PhysicalMaterial* PhysicalMaterialCollection::LoadFromMatmlLibrary(const NXString& library,
                                                                   const NXString& name) {
    NX_ENTER_CXX("PhysicalMaterialCollection::LoadFromMatmlLibrary", part_, library.str(), name.str());
    Throw(Check(part_, kTypePart));
    std::ifstream in(library.str(), std::ios::binary | std::ios::ate);
    if (!in) throw NXException(core::kErrFileNotFound, "Material library '" + library.str() + "' not found");
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxLibraryBytes)
        throw NXException(core::kErrFileRefused, "Material library '" + library.str() + "' is too large");
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size))
        throw NXException(core::kErrFileRefused, "Material library '" + library.str() + "' cannot be read");
    std::string error;
    const std::optional<double> density = MatmlDensity(text, name.str(), &error);
    if (!density) throw NXException(core::kErrNotFound, "Material library '" + library.str() + "': " + error);
    return As<PhysicalMaterial>(PartMaterial(part_, name.str(), library.str(), *density));
}

} // namespace NXOpen
