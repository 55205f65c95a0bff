// Physical materials: NX's own material list, the MatML library files the session reads, and the
// material objects of parts with the links of bodies to them.
#pragma once

#include "platform/nxopen/model/model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nxopen::model {

struct LibraryMaterial {
    std::string name;
    std::string category;
    double density = 0; // kg/m³
};

// NX's material list, in its order.
const std::vector<LibraryMaterial>& NxMaterialLibrary();
const LibraryMaterial* FindNxMaterial(std::string_view name);

// The mass density (kg/m³) of the material of the name in a MatML document; nothing, with the
// reason, when the text is no MatML document, the material is missing or its density is absent,
// not positive and finite, or in units the reader does not know.
std::optional<double> MatmlDensity(std::string_view xml, std::string_view name, std::string* error);

// The part's material of the name and library, made when the part has none yet.
Tag PartMaterial(Tag part, const std::string& name, const std::string& library, double density);

// Links the material to the body: the body takes the material's density.
int LinkMaterial(Tag material, Tag body);

} // namespace nxopen::model
