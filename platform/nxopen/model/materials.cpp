/*
 * Supplies densities from a built-in list or a MatML text, and keeps material objects inside
 * parts. MatmlDensity works in two passes: it collects the ids and unit factors of the density
 * properties, then finds the material and scales its value to kg/m³. PartMaterial finds or creates
 * the object that carries a density, and LinkMaterial copies that density into a body. The lookups
 * do not touch the model; only the last two functions change it.
 */
#include "platform/nxopen/model/materials.h"

#include "platform/nxopen/model/ops.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace nxopen::model {

const std::vector<LibraryMaterial>& NxMaterialLibrary() {
    static const std::vector<LibraryMaterial> list = {
        {"Steel", "METAL", 7829},
        {"Iron_Cast_G40", "METAL", 7200},
        {"Stainless_Steel", "METAL", 7930},
        {"Aluminum_6061", "METAL", 2711},
        {"Aluminum_2014", "METAL", 2794},
        {"Brass", "METAL", 8470},
        {"Bronze", "METAL", 8800},
        {"Copper", "METAL", 8940},
        {"Titanium_Ti-6Al-4V", "METAL", 4430},
        {"ABS", "PLASTIC", 1050},
        {"Nylon", "PLASTIC", 1140},
        {"Polycarbonate", "PLASTIC", 1200},
        {"Polyethylene", "PLASTIC", 950},
        {"Rubber", "OTHER", 1100},
        {"Glass", "OTHER", 2500},
    };
    return list;
}

// A linear search with exact, case-sensitive comparison. The pointer leads into the static list,
// so it stays valid while the program runs; null means no such name.
const LibraryMaterial* FindNxMaterial(std::string_view name) {
    for (const LibraryMaterial& m : NxMaterialLibrary())
        if (m.name == name) return &m;
    return nullptr;
}

namespace {

std::string Trimmed(const char* text) {
    std::string_view v(text);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
        v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
        v.remove_suffix(1);
    return std::string(v);
}

// kg/m³ per one of the unit, 0 for units the reader does not know.
double DensityUnit(std::string unit) {
    // Dropping blanks and carets folds spellings together: "g / cm^3" becomes "g/cm3" and gives
    // 1000. Letter case still counts.
    std::string u;
    for (const char c : unit)
        if (c != ' ' && c != '^') u += c;
    if (u == "kg/m3") return 1;
    if (u == "g/cm3" || u == "kg/dm3" || u == "g/cc") return 1000;
    if (u == "kg/mm3") return 1e9;
    // Kilograms per pound over cubic metres per cubic inch: one lb/in3 is about 27679.9 kg/m³.
    if (u == "lb/in3" || u == "lbm/in3") return 0.45359237 / std::pow(0.0254, 3);
    if (u == "lb/ft3" || u == "lbm/ft3") return 0.45359237 / std::pow(0.3048, 3);
    return 0;
}

bool IsDensityName(const std::string& name) {
    return name == "Density" || name.rfind("Mass Density", 0) == 0;
}

} // namespace

std::optional<double> MatmlDensity(std::string_view xml, std::string_view name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<double> {
        if (error) *error = why;
        return std::nullopt;
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!parsed) return fail(std::string("not an XML document: ") + parsed.description());
    const pugi::xml_node root = doc.child("MatML_Doc");
    if (!root) return fail("not a MatML document");
    // The property details name the density property and its units.
    struct Detail {
        std::string id;
        double factor;
    };
    // Materials refer to properties by id, so the ids are gathered first. A density in an unknown
    // unit is kept with factor 0, so it causes a failure only if the requested material uses it.
    std::vector<Detail> densities;
    for (const pugi::xml_node details : root.child("Metadata").children("PropertyDetails")) {
        if (!IsDensityName(Trimmed(details.child_value("Name")))) continue;
        densities.push_back(
            {details.attribute("id").value(), DensityUnit(details.child("Units").attribute("name").value())});
    }
    for (const pugi::xml_node material : root.children("Material")) {
        const pugi::xml_node bulk = material.child("BulkDetails");
        if (Trimmed(bulk.child_value("Name")) != name) continue;
        for (const pugi::xml_node data : bulk.children("PropertyData")) {
            const std::string property = data.attribute("property").value();
            for (const Detail& d : densities) {
                if (d.id != property) continue;
                if (d.factor == 0)
                    return fail("the density of '" + std::string(name) + "' is in units not known");
                // A list of values: the first one counts.
                std::string value = Trimmed(data.child_value("Data"));
                // "7829,7800" becomes "7829"; without a comma, find returns npos and the whole
                // text stays.
                value = value.substr(0, value.find(','));
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                // The number must use up the whole text, so "7829x" is refused instead of read as
                // 7829. The scaled value is tested as well, since a finite number can overflow
                // when multiplied by the factor.
                if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(v) || v <= 0 ||
                    !std::isfinite(v * d.factor))
                    return fail("the density of '" + std::string(name) + "' is no positive number");
                return v * d.factor;
            }
        }
        // The first material of the name decides; a later one with the same name is not tried.
        return fail("the material '" + std::string(name) + "' has no density");
    }
    return fail("no material '" + std::string(name) + "'");
}

// Name and library together identify a material, so the same name from two libraries gives two
// objects. When one is found, its stored density stands and the argument is ignored. The part's
// tag must be valid, because Get does not check it.
Tag PartMaterial(Tag part, const std::string& name, const std::string& library, double density) {
    for (const Tag t : Get(part).As<PartData>().members) {
        const Object* o = M().Alive(t);
        if (!o || o->type != kTypeMaterial) continue;
        const MaterialData& m = o->As<MaterialData>();
        if (m.name == name && m.library == library) return t;
    }
    Object& o = M().Create(kTypeMaterial, 0, part, MaterialData{name, library, density});
    o.name = name;
    return o.tag;
}

int LinkMaterial(Tag material, Tag body) {
    if (int rc = Check(material, kTypeMaterial)) return rc;
    if (int rc = Check(body, kTypeSolid)) return rc;
    if (!Get(body).Is<BodyData>()) return core::kErrWrongType;
    // A body can only link to a material of its own part.
    if (Get(material).part != Get(body).part) return core::kErrBadArgument;
    // Taken by value before the edit. The body then holds its own copy of the number beside the
    // material's tag.
    const double density = Get(material).As<MaterialData>().density;
    BodyData& b = M().Edit(body).As<BodyData>();
    b.material = material;
    b.density = density;
    return 0;
}

} // namespace nxopen::model
