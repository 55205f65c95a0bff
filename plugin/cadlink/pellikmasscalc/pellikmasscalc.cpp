/*
 * Weighs an NX part and stores the rounded result in its MT_WEIGHT attribute. RunCalcMass turns a
 * part name into a tag, and CalculateMass checks the part type and the manual-weight flag before
 * it chooses a method. A part without components is measured from its solid bodies, if need be
 * after their density was set from the density file; an assembly adds up the MT_WEIGHT texts of
 * its direct children. Children must therefore be weighed before their parent. No state is kept
 * here between calls: everything lives in the NX part, NX variables and the file.
 */
#include "plugin/cadlink/pellikmasscalc/pellikmasscalc.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Log(const std::string& text) {
    UF_print_syslog(text.c_str(), false);
}

// The NX variable; nullopt when NX does not define it.
std::optional<std::string> Variable(const char* name) {
    char* value = nullptr;
    UF_CALL(UF_translate_variable(name, &value));
    if (!value) return std::nullopt;
    // Copied at once, so callers do not depend on the lifetime of NX's buffer.
    return std::string(value);
}

// The part's text attribute; nullopt when it has none of the text type.
std::optional<std::string> TextAttribute(tag_t object, const char* title) {
    UF_ATTR_value_t value{};
    // Preset to a type other than text, so a read that fails or finds nothing is not mistaken for
    // a text attribute.
    value.type = 0;
    value.value.string = nullptr;
    UF_CALL(UF_ATTR_read_value(object, title, UF_ATTR_string, &value));
    if (value.type != UF_ATTR_string) return std::nullopt;
    // An attribute that exists without text gives "", which callers can tell from nullopt. The
    // copy has to be made before the next line frees NX's string.
    std::string text = value.value.string ? value.value.string : "";
    UF_free(value.value.string);
    return text;
}

void AssignText(tag_t object, const char* title, const std::string& text) {
    // The attribute structure takes a writable, zero-terminated string, so the text is copied into
    // a buffer that outlives the assign call.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    UF_ATTR_value_t value{};
    value.type = UF_ATTR_string;
    value.value.string = buffer.data();
    UF_CALL(UF_ATTR_assign(object, title, value));
}

// Compares byte by byte and trims nothing: "Steel" equals "STEEL" but not "Steel ". The casts
// matter because tolower is undefined for negative char values, which bytes above 127 can be.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The leading number of the text; 0 without one, and for one that is not finite.
double LeadingNumber(const std::string& text) {
    // Text after the number is ignored: "7.85 g" gives 7.85, while "abc" and "inf" both give 0.
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

bool CountedBody(tag_t object) {
    // The start values match no counted body, so an object NX cannot describe is left out.
    int type = 0, subtype = -1, bodyType = 0;
    UF_CALL(UF_OBJ_ask_type_and_subtype(object, &type, &subtype));
    if (type != UF_solid_type || subtype != 0) return false;
    // Sheet bodies share the solid type, so only this second question separates them from real
    // solids.
    UF_CALL(UF_MODL_ask_body_type(object, &bodyType));
    return bodyType == UF_MODL_SOLID_BODY;
}

std::vector<tag_t> CountedBodies(tag_t part) {
    std::vector<tag_t> out;
    tag_t object = NULL_TAG;
    // The cycle starts from NULL_TAG and continues from the object found last, so object must not
    // be changed inside the loop. An NX error ends the cycle with the bodies found so far.
    while (UF_CALL(UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object)) == 0 && object != NULL_TAG)
        if (CountedBody(object)) out.push_back(object);
    return out;
}

} // namespace

// Splits at the first semicolon only. For the material "steel", the line "Steel;7.85;x" gives the
// text "7.85;x" and the density 7.85. Line ends are removed first so that they do not end up in
// the logged density text.
std::optional<densityLineS> matchDensityLine(std::string_view line, std::string_view material) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    if (!EqualNoCase(line.substr(0, semicolon), material)) return std::nullopt;
    densityLineS out;
    out.densityText = std::string(line.substr(semicolon + 1));
    out.density = LeadingNumber(out.densityText);
    return out;
}

std::optional<densityLineS> findDensity(std::string_view text, std::string_view material) {
    // The line buffer of GetDensityFromFile less its terminating zero; the two sizes must change
    // together or the functions split long lines differently. A line of 1500 characters is tried
    // as 1023 and then 477.
    constexpr size_t kPiece = 1023;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const size_t lineEnd = end == std::string_view::npos ? text.size() : end + 1;
        // A longer line is read in pieces, each counting as a line.
        for (size_t from = at; from < lineEnd; from += kPiece)
            if (auto found = matchDensityLine(text.substr(from, std::min(kPiece, lineEnd - from)), material))
                return found;
        at = lineEnd;
    }
    return std::nullopt;
}

int RunCalcMass(const char* partName) {
    if (!partName || UF_PART_is_loaded(partName) == 0) return 0;
    const tag_t part = UF_PART_ask_part_tag(partName);
    CalculateMass(part);
    // Says that the calculation ran, not that a weight was stored: CalculateMass has several exits
    // that leave MT_WEIGHT alone and reports them only in the log.
    return 1;
}

bool CheckPiecePart(tag_t part) {
    tag_t object = NULL_TAG;
    UF_CALL(UF_OBJ_cycle_objs_in_part(part, UF_component_type, &object));
    if (object != NULL_TAG) return false;
    // The CAD host keeps part occurrences out of the part's object cycle: its components are
    // the children of the root part occurrence.
    const tag_t root = UF_ASSEM_ask_root_part_occ(part);
    // Without a root occurrence the part has no assembly structure, so it counts as a piece part.
    if (root == NULL_TAG) return true;
    tag_t* children = nullptr;
    const int count = UF_ASSEM_ask_part_occ_children(root, &children);
    // Only the number of children matters here, but NX allocated the array and it has to be freed.
    UF_free(children);
    return count <= 0;
}

double GetDensityFromFile(const char* material) {
    const std::optional<std::string> path = Variable("MT_VELTRA_DENSITY_FILE");
    if (!path) {
        Log("masscalc exit - no variable MT_VELTRA_DENSITY_FILE defined\n");
        return -1;
    }
    FILE* file = std::fopen(path->c_str(), "r");
    if (!file) {
        Log("masscalc exit - error opening " + *path + "\n");
        return -1;
    }
    char line[1024];
    // fgets hands over at most 1023 characters at a time, and the first matching line wins, so the
    // order of the file decides between duplicate materials.
    while (std::fgets(line, sizeof line, file)) {
        if (auto found = matchDensityLine(line, material)) {
            Log(std::string("Body material ") + material + " --> Density " + found->densityText + "\n");
            std::fclose(file);
            return found->density;
        }
    }
    std::fclose(file);
    return -1;
}

bool AssignVeltraDensity(tag_t part) {
    const std::optional<std::string> material = TextAttribute(part, "MT_MATERIAL");
    if (!material) {
        Log("Masscalc exit - no material attribute found in part\n");
        return false;
    }
    const double density = GetDensityFromFile(material->c_str());
    // GetDensityFromFile answers -1 for a missing variable, an unreadable file and an unknown
    // material alike; its log line tells the first two apart.
    if (density < 0) {
        Log("Masscalc exit - Density for material " + *material + " could not be determined !\n");
        return false;
    }
    // This changes the bodies in the part itself, and the new density stays after the calculation.
    for (tag_t body : CountedBodies(part))
        UF_CALL(UF_MODL_set_body_density(body, UF_MODL_grams_cm, density));
    return true;
}

// The array comes from NX's allocator, so the caller releases it with UF_free. For an empty list
// the array is null, and after a failed allocation the count is 0; callers must go by the count.
void CopyListToArray(uf_list_p_t list, tag_t** array, int* count) {
    *count = 0;
    *array = nullptr;
    UF_CALL(UF_MODL_ask_list_count(list, count));
    if (*count <= 0) {
        *count = 0;
        return;
    }
    int status = 0;
    *array = static_cast<tag_t*>(UF_allocate_memory(static_cast<unsigned>(*count) * sizeof(tag_t), &status));
    if (!*array || status != 0) {
        *count = 0;
        return;
    }
    // Each slot is preset to NULL_TAG, so an item NX fails to deliver is a null tag and not
    // uninitialised memory.
    for (int i = 0; i < *count; ++i) {
        (*array)[i] = NULL_TAG;
        UF_CALL(UF_MODL_ask_list_item(list, i, &(*array)[i]));
    }
}

std::optional<double> CalculateMassFromBodies(tag_t part, tag_t refset, bool wholePart) {
    uf_list_p_t list = nullptr;
    UF_CALL(UF_MODL_create_list(&list));
    if (wholePart || refset == NULL_TAG) {
        for (tag_t body : CountedBodies(part))
            UF_CALL(UF_MODL_put_list_item(list, body));
    } else {
        char name[31] = {};
        double origin[3] = {}, matrix[9] = {};
        int count = 0;
        tag_t* members = nullptr;
        UF_CALL(UF_ASSEM_ask_ref_set_data(refset, name, origin, matrix, &count, &members));
        // A reference set can hold other objects than bodies, so its members pass the same test as
        // the bodies of a whole part.
        for (int i = 0; members && i < count; ++i)
            if (CountedBody(members[i])) UF_CALL(UF_MODL_put_list_item(list, members[i]));
        UF_free(members);
    }
    tag_t* bodies = nullptr;
    int count = 0;
    CopyListToArray(list, &bodies, &count);
    // The list can go now because the tags were copied; the bodies themselves are not affected.
    UF_CALL(UF_MODL_delete_list(&list));
    double accuracy[11] = {0.1};
    double properties[47] = {};
    double statistics[13] = {};
    // NX is not asked about an empty array. The -1 then leads to nullopt, so a part without solid
    // bodies keeps its old MT_WEIGHT and does not get a weight of 0.
    const int status = count > 0 ? UF_CALL(UF_MODL_ask_mass_props_3d(bodies, count, 1, 4, 1.0, 1, accuracy,
                                                                     properties, statistics))
                                 : -1;
    UF_free(bodies);
    if (status != 0) return std::nullopt;
    return properties[2];
}

// Looks at direct children only; a subassembly counts with the weight stored for it. Each
// occurrence adds its own weight, so a part used twice counts twice. Children with "2.50", "0.3"
// and no weight give 2.8.
double CalculateMassFromComponents(tag_t part) {
    const tag_t root = UF_ASSEM_ask_root_part_occ(part);
    tag_t* children = nullptr;
    const int count = root == NULL_TAG ? 0 : UF_ASSEM_ask_part_occ_children(root, &children);
    double sum = 0;
    for (int i = 0; children && i < count; ++i) {
        // A component shows its part's attributes where it has none of its own.
        std::optional<std::string> weight = TextAttribute(children[i], "MT_WEIGHT");
        if (!weight) weight = TextAttribute(UF_ASSEM_ask_prototype_of_occ(children[i]), "MT_WEIGHT");
        // A child without a weight adds nothing and is not logged.
        if (weight) sum += LeadingNumber(*weight);
    }
    UF_free(children);
    return sum;
}

std::string formatRoundedMass(double mass) {
    int decimals = 0;
    if (mass == 0) {
        decimals = 0;
    } else if (mass < 1) {
        decimals = 1;
        // The first non-zero decimal decides; a tiny mass stops at 15 decimals.
        for (double bound = 0.1; decimals < 15 && mass < bound; bound /= 10)
            ++decimals;
    } else if (mass < 100) {
        decimals = 2;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, mass);
    char exact[64];
    std::snprintf(exact, sizeof exact, "%g", mass);
    Log(std::string("Masscalc exit - exact mass value : ") + exact + " rounded to " + text +
        " using format %." + std::to_string(decimals) + "f\n");
    return text;
}

void CalculateMass(tag_t part) {
    Log("Masscalc exit - VELTRA weight calculation starts\n");
    const std::optional<std::string> allowed = Variable("MT_MASS_ALLOWED_TYPES");
    std::optional<std::string> type = TextAttribute(part, "DB_PART_TYPE");
    if (!type) {
        Log("Masscalc exit - no attribute DB_PART_TYPE\n");
        type = "";
    }
    if (!allowed) {
        // Without the list no type is known to be allowed.
        Log("Masscalc exit - no variable MT_MASS_ALLOWED_TYPES\n");
        return;
    }
    if (allowed->find(*type) == std::string::npos) {
        Log("Masscalc exit - not an allowed part type - " + *allowed + " " + *type + "\n");
        return;
    }
    std::optional<std::string> manual = TextAttribute(part, "MT_MANUAL_WEIGHT");
    if (!manual) {
        // Writes the missing flag into the part, so that it is there to be switched later.
        AssignText(part, "MT_MANUAL_WEIGHT", "false");
        manual = "false";
    }
    Log("Masscalc exit - Value of manual weight : " + *manual + "\n");
    // Any text other than "false", in whatever case, counts as a manual weight and protects
    // MT_WEIGHT from being overwritten.
    if (!EqualNoCase(*manual, "false")) return;
    std::optional<double> mass;
    if (CheckPiecePart(part)) {
        std::optional<std::string> veltraType = Variable("MT_VELTRA_PART_TYPE");
        if (!veltraType) {
            Log("Masscalc exit - main program - no variable MT_VELTRA_PART_TYPE\n");
            // Takes the place of a type name, so the density step below is skipped unless the
            // part's type reads exactly like this.
            veltraType = "no parttype found";
        }
        // A part of this type takes its density from the density file; without it the mass call
        // would weigh the bodies with the density argument (1 kg/m³), a weight of no meaning.
        if (EqualNoCase(*type, *veltraType) && !AssignVeltraDensity(part)) {
            Log("Masscalc exit - no density for the part's material, MT_WEIGHT kept\n");
            return;
        }
        // A missing variable yields a name that is then searched like any other; when no reference
        // set bears it, the whole part is weighed.
        const std::string refsetName = Variable("MT_MASS_REFSET").value_or("no MT_MASS_REFSET");
        bool whole = EqualNoCase(refsetName, "entire part");
        tag_t refset = NULL_TAG;
        if (!whole) {
            UF_CALL(UF_OBJ_cycle_by_name_and_type(part, refsetName.c_str(), UF_reference_set_type, false,
                                                  &refset));
            if (refset == NULL_TAG) {
                Log("Masscalc exit --- " + refsetName + " does not exist, using Entire Part\n");
                whole = true;
            }
        }
        mass = CalculateMassFromBodies(part, refset, whole);
        Log("masscalc exit - Calculated mass from bodies - ");
    } else {
        mass = CalculateMassFromComponents(part);
        Log("masscalc exit - Calculated mass from components - ");
    }
    // Covers a failed measurement, an infinite or undefined number and a negative one. A mass of 0
    // passes, so an assembly whose children have no weights is stored as "0".
    if (!mass || !std::isfinite(*mass) || *mass < 0) {
        Log("Masscalc exit - no valid mass, MT_WEIGHT kept\n");
        return;
    }
    AssignText(part, "MT_WEIGHT", formatRoundedMass(*mass));
}
