/*
 * Loads named materials into a part and reads back their density and source library. The three
 * load methods take the same path: check the part, find a density for the name, pass both to
 * PartMaterial and return its tag as a PhysicalMaterial. They differ in where the density comes
 * from: NX's own list, a file named by a session variable, or a file named by the caller. Both
 * file routes read the whole file into memory through ReadLibrary before searching it, and a
 * failed lookup ends in an exception, not a null result.
 */
#include "platform/nxopen/nxopen/material.h"

#include "platform/nxopen/model/legacy_materials.h"
#include "platform/nxopen/model/materials.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <fstream>
#include <sstream>

namespace NXOpen {

namespace {
// A library file larger than this is refused unread.
constexpr std::streamoff kMaxLibraryBytes = 64 << 20;

std::string ReadLibrary(const std::string& library) {
    // Opening at the end lets tellg give the size, so the limit is applied before memory is set
    // aside.
    std::ifstream in(library, std::ios::binary | std::ios::ate);
    if (!in) throw NXException(core::kErrFileNotFound, "Material library '" + library + "' not found");
    const std::streamoff size = in.tellg();
    // A negative size means that the position could not be read. A file of exactly 64 << 20 =
    // 67108864 bytes is still accepted.
    if (size < 0 || size > kMaxLibraryBytes)
        throw NXException(core::kErrFileRefused, "Material library '" + library + "' is too large");
    std::string text(static_cast<size_t>(size), '\0');
    // The stream still stands at the end of the file, so without this step the read would find
    // nothing.
    in.seekg(0);
    if (!in.read(text.data(), size))
        throw NXException(core::kErrFileRefused, "Material library '" + library + "' cannot be read");
    return text;
}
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
    // The material is stored under the list's own name, not the caller's text, and with an empty
    // library name because no file is involved.
    return As<PhysicalMaterial>(PartMaterial(part_, m->name, "", m->density));
}

PhysicalMaterial* PhysicalMaterialCollection::LoadFromLegacynxlibrary(const NXString& name) {
    NX_ENTER_CXX("PhysicalMaterialCollection::LoadFromLegacynxlibrary", part_, name.str());
    Throw(Check(part_, kTypePart));
    const auto variable = core::H().variables.find(kLegacyLibraryVariable);
    // A variable that is set but empty is treated like one that is not set.
    if (variable == core::H().variables.end() || variable->second.empty())
        throw NXException(core::kErrNotFound, "No legacy material library holds '" + name.str() + "'");
    const std::string& library = variable->second;
    const std::string bytes = ReadLibrary(library);
    std::string error;
    const std::optional<double> density = LegacyDensity(bytes, name.str(), &error);
    if (!density) throw NXException(core::kErrNotFound, "Material library '" + library + "': " + error);
    return As<PhysicalMaterial>(PartMaterial(part_, name.str(), library, *density));
}

PhysicalMaterial* PhysicalMaterialCollection::LoadFromMatmlLibrary(const NXString& library,
                                                                   const NXString& name) {
    NX_ENTER_CXX("PhysicalMaterialCollection::LoadFromMatmlLibrary", part_, library.str(), name.str());
    Throw(Check(part_, kTypePart));
    const std::string text = ReadLibrary(library.str());
    std::string error;
    const std::optional<double> density = MatmlDensity(text, name.str(), &error);
    // The optional keeps a density of 0 apart from a material that was not found; the error text
    // is used only in the second case.
    if (!density) throw NXException(core::kErrNotFound, "Material library '" + library.str() + "': " + error);
    return As<PhysicalMaterial>(PartMaterial(part_, name.str(), library.str(), *density));
}

} // namespace NXOpen
