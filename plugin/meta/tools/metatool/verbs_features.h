// The metatool verbs of the feature and sketch model.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <optional>
#include <string>
#include <vector>

namespace metatool {

// Runs a feature verb on the document; false when verb is none of them. written is what is written
// instead of the document, when the verb writes something else. Failures throw std::runtime_error.
bool RunFeatureVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                    std::optional<std::string>& written);
// The same for the part verbs (verbs_part.cpp).
bool RunPartVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                 std::optional<std::string>& written);

// The same for the assembly verbs and flatten (verbs_assembly.cpp).
bool RunAssemblyVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                     std::optional<std::string>& written);

} // namespace metatool
