// Parametric builds in a fresh session: documents from members, the build through the prepared
// entry, and what the family and the part hold afterwards.
#pragma once

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/parametric/buildnxparam.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"
#include "tests/support/pdoc_writer.h"

#include <map>
#include <string>
#include <vector>

namespace paramtest {

using pdoctest::Member;
using pdoctest::Primitive;

class Session : public buildtest::Session {
public:
    Session() { core.control()->addMetaObjectClass("PDOC"); }
    // FileName "fam.prt" in the pool with the save events.
    std::vector<std::pair<std::string, std::string>> Settings(const std::string& file = "fam.prt") const;
    // Builds the document of the members; the failure's text in `failure`, "" on success.
    int BuildFamily(const std::vector<Member>& members, const std::string& selected,
                    const std::vector<std::pair<std::string, std::string>>& settings);
    int BuildFamily(const std::vector<Member>& members, const std::string& selected) {
        return BuildFamily(members, selected, Settings());
    }
    NXOpen::Part* Built() const;
    // The family's rows: member name -> column -> value.
    std::map<std::string, std::map<std::string, std::string>> Rows() const;
    std::vector<std::string> MemberNames() const;
    std::string Rhs(const std::string& expression) const;
    // Applies the member to the built template and updates it.
    void Apply(const std::string& member);
    double Volume() const;

    int built = -1;
};

// A primitive at the origin along +Z.
Primitive Prim(const std::string& name, const std::string& type, double e0, double e1 = 0, double e2 = 0,
               int negative = 0);

} // namespace paramtest
