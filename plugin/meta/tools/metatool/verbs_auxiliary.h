// metatool's verbs on the auxiliary documents. Each answers what is written instead of the document
// (nullopt: the changed document) and throws std::runtime_error with the reason when the operation
// does not apply.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <optional>
#include <string>
#include <vector>

namespace metatool {

// option page item [value]: the item's value as text (its default when it has none); with a value,
// the item takes it (a number for kinds that are no text) and the document is written.
std::optional<std::string> Option(metaTreePtrT root, const std::vector<std::string>& args);
// merge-pages other.mtt: the other description's option pages merged into this one's.
std::optional<std::string> MergePages(metaTreePtrT root, const std::vector<std::string>& args);
// name [limit]: the root object's name within the limit (default: none, -1).
std::optional<std::string> Name(metaTreePtrT root, const std::vector<std::string>& args);
// attachment save ident target [formats] / attachment convert ident target format [options]: the
// attachment written out; the result code (1 written, 2 converted) goes to standard error.
std::optional<std::string> AttachmentSave(metaTreePtrT root, const std::vector<std::string>& args);
std::optional<std::string> AttachmentConvert(metaTreePtrT root, const std::vector<std::string>& args);
// expand-name: the shell document's expanded default name.
std::optional<std::string> ExpandName(metaTreePtrT root, const std::vector<std::string>& args);
// ini key [section]: the entry's text.
std::optional<std::string> Ini(metaTreePtrT root, const std::vector<std::string>& args);

} // namespace metatool
