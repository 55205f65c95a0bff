// Parametric documents ("PDOC") as text, from members that list their primitives and attributes:
// one feature definition per primitive NAME, one feature instance, vector and location per use.
#pragma once

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pdoctest {

// One use of a primitive in a member. Uses with the same name share one feature definition, so
// only the type given at the first use is written. The numbers and the location stay separate for
// each use.
struct Primitive {
    std::string name, type;
    double e0 = 0, e1 = 0, e2 = 0;
    int negative = 0;
    double x = 0, y = 0, z = 0;    // the offset
    double dx = 0, dy = 0, dz = 1; // the Z axis (location kind 1)
    // 1 offset and Z axis; 0 offset and the angles about Z, Y and X in degrees (dx, dy, dz).
    int locationKind = 1;
};

// A named value of a member. As with primitives, the name selects a shared definition and the type
// of its first use counts; the value is written for each use.
struct Attribute {
    std::string name;
    int type = 4;
    std::string value;
};

struct Member {
    std::string name;
    std::vector<Primitive> primitives;
    std::vector<Attribute> attributes;
};

// Seventeen significant digits let a double be read back exactly. A result that looks like an
// integer gets ".0" so that it stays a real number: 5 becomes "5.0", while 0.5 and 1e+20 are left
// alone. The "n" in the search set keeps "inf" and "nan" from getting the suffix.
inline std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Nothing is escaped here, so the text must not contain a double quote itself.
inline std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The settings as CREAOPTSETS entries, the document's root model "M" with the members, selected the
// named one.
inline std::string Pdoc(const std::vector<Member>& members, const std::string& selected,
                        const std::vector<std::pair<std::string, std::string>>& settings) {
    // The lists refer to each other by zero-based position. The maps hold the position of each
    // definition by name, and the counters hold the next free position among the instances,
    // counted across all members.
    std::map<std::string, int> featureOf, attributeOf;
    std::string features, instances, vectors, locations, attributes, attributeInstances, models;
    int instanceCount = 0, attributeInstanceCount = 0;
    for (size_t m = 0; m < members.size(); ++m) {
        std::string featureRefs, attributeRefs;
        for (const Primitive& p : members[m].primitives) {
            // The size is taken before the insertion, so a new name gets the next free position,
            // and a known name keeps its old one. Uses named A, B, A give the references 0, 1, 0
            // and two PFEAT entries.
            auto [it, added] = featureOf.emplace(p.name, static_cast<int>(featureOf.size()));
            if (added) features += "PFEAT{NAME{" + Quoted(p.name) + "} TYPE{" + Quoted(p.type) + "}} ";
            // Instance, vector and location of one use share the same position, so each pass must
            // append exactly one entry to all three lists before the counter moves on.
            instances += "PFEATI{PFEATUREREF{" + std::to_string(it->second) + "} PLOCATIONREF{" +
                         std::to_string(instanceCount) + "} PFEATUREVECTORREF{" +
                         std::to_string(instanceCount) + "}} ";
            vectors += "PFEATVEC{TYPE{\"V\"} PDELS{" + Num(p.e0) + " " + Num(p.e1) + " " + Num(p.e2) +
                       "} PLELS{" + std::to_string(p.negative) + "}} ";
            locations += "PLOC{TYPE{" + std::to_string(p.locationKind) + "} PLOCVALS{" + Num(p.x) + " " +
                         Num(p.y) + " " + Num(p.z) + " " + Num(p.dx) + " " + Num(p.dy) + " " + Num(p.dz) +
                         "}} ";
            featureRefs += std::to_string(instanceCount++) + " ";
        }
        for (const Attribute& a : members[m].attributes) {
            auto [it, added] = attributeOf.emplace(a.name, static_cast<int>(attributeOf.size()));
            if (added)
                attributes += "PATTR{NAME{" + Quoted(a.name) + "} TYPE{" + std::to_string(a.type) + "}} ";
            // Attribute instances are not shared: two members with the same attribute and value
            // still get an entry each.
            attributeInstances +=
                "PATTRI{PATTRIBUTEREF{" + std::to_string(it->second) + "} VALUE{" + Quoted(a.value) + "}} ";
            attributeRefs += std::to_string(attributeInstanceCount++) + " ";
        }
        models += "PMODELI{NAME{" + Quoted(members[m].name) + "} PFEATIREFS{" + featureRefs +
                  "} PATTRIREFS{" + attributeRefs + "}} ";
    }
    std::string memberRefs;
    // PMODELIS is filled in member order, so a member's index is also its reference.
    for (size_t m = 0; m < members.size(); ++m)
        memberRefs += std::to_string(m) + " ";
    std::string sets;
    for (const auto& [key, value] : settings) {
        std::string upper = key;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        sets += "CREAOPTSET{KEY{" + Quoted(upper) + "} VAL{" + Quoted(value) + "}} ";
    }
    return "PDOC{NAME{\"family\"} CREAOPTS{CREAOPTSETS{" + sets +
           "}} PDOCPREFS{ROOTMODEL{\"M\"} SELECTEDINSTANCE{" + Quoted(selected) +
           "}} PFEATVECDESCS{PFEATVECDESC{TYPE{\"V\"} PFEATELDESCSD PFEATELDESCSL{\"Negative\"} "
           "PFEATELDESCSS "
           "PFEATELDESCSV2 PFEATELDESCSV3}} PFEATS{" +
           features + "} PFEATIS{" + instances + "} PFEATVECS{" + vectors + "} PLOCS{" + locations +
           "} PATTRS{" + attributes + "} PATTRIS{" + attributeInstances +
           "} PMODELS{PPART{NAME{\"M\"} PMODELIREFS{" + memberRefs + "}}} PMODELIS{" + models + "}}";
}

} // namespace pdoctest
