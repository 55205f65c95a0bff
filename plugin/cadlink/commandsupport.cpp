#include "plugin/cadlink/commandsupport.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace cadlink {

namespace {
// The meta tree counts UTF-16 units in an int; a larger file could not be one document.
constexpr std::uintmax_t kLargestDocument = 0x3fffffff;
} // namespace

std::unique_ptr<metaObjectC> documentFromFile(const mzComStringC& fileName) {
    auto empty = std::make_unique<metaObjectC>();
    const std::string path = fileName.toUtf8();
    if (path.empty()) return empty;
    std::ifstream in(path, std::ios::binary);
    if (!in) return empty;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uintmax_t>(size) > kLargestDocument) return empty;
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) return empty;
    // The tree belongs to the view, so a conversion leaves nothing behind in the store.
    return std::make_unique<metaObjectC>(text.c_str(), 1, 1);
}

void closePartsLoadedSince(const std::set<tag_t>& before) {
    for (NXOpen::BasePart* part : NXOpen::Session::GetSession()->Parts()->ToArray())
        if (part && !before.count(part->Tag()))
            part->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                        nullptr);
}

mzComStringC moduleName() {
    return mzComStringC::fromUtf8(moduleTranslationDomain());
}

std::vector<mzComVariantC> runRootCommand(const char* name, const commandValuesT& parameters,
                                          const std::vector<std::string>& results) {
    return scriptingRoot().runCommand(name, parameters, results);
}

} // namespace cadlink
