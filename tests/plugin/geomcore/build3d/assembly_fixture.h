// Assembly documents for the ASSEMBLY and MATES commands: block members placed by MAT, the events
// answered by the configured callbacks, and what a build raised.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace buildtest {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// A 10 mm cube from the origin.
extern const std::string kBlockItems;
// MAT texts: the identity, and a translation.
extern const std::string kIdentity;
std::string At(double x, double y, double z);

// "FileName" asm.prt in the pool, the five document events, then the extra settings.
SettingList AsmSettings(const SettingList& extra = {});
// A block part document "<name>.prt" in the pool, with the extra settings and content.
std::string BlockPart(const std::string& name, const SettingList& extra = {},
                      const std::string& content = "");
// A MEMBER with its DisplayName, placement and document.
std::string Member(const std::string& displayName, const std::string& mat, const std::string& document);
std::string AssemblyText(const std::string& name, const SettingList& settings, const std::string& members,
                         const std::string& content = "");

class AssemblySession : public Session {
public:
    AssemblySession() { core.control()->addMetaObjectClass("ASSEMBLY"); }
    // The document of the text with "@POOL@" standing for the pool folder.
    metaObjectC& Document(std::string text);
    // "" when the build ended well, "script" for a script's exception (kept in script), else the
    // failure's text.
    std::string BuildOrText(metaObjectC& document);
    // The full paths of the parts of the assembly's top-level components, in order.
    std::vector<std::string> ComponentFiles(metaObjectC& document);
    NXOpen::PartCollection* Parts() { return NXOpen::Session::GetSession()->Parts(); }

    mzComPtrT<mzIException> script;
};

} // namespace buildtest
