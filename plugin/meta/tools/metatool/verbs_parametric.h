// The metatool verbs on parametric documents ("PDOC"): unitbase u, scale f, transform m0 .. m15, and
// pdoc (a report instead of the document).
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace metatool {

// Nothing when the verb is not one of these on a parametric document (pdoc: on any document);
// otherwise what is written instead of the document (nothing: the document itself). Numbers are read
// by number, which throws for text that is none; other failures are std::runtime_error.
std::optional<std::optional<std::string>>
RunParametric(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
              const std::function<double(const std::string&)>& number);

// The report of pdoc: the entities of every collection, the root model and every reference that
// names no entity, a line each.
std::string ParametricReport(metaTreePtrT root);

} // namespace metatool
