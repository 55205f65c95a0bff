// Path texts as the framework's path service forms them: Windows-style paths in the preferred form
// (every "/" turned into "\"), elements split at either separator. Both the core module's path
// service and the plug-in runtime's built-in one use these rules.
#pragma once

#include <string>
#include <string_view>

namespace platform::catalog::text {

// Every "/" becomes "\".
std::u16string PreferredPath(std::u16string_view path);
// The name appended as a further element: a "\" goes between unless the path is empty, ends with
// ":", "/" or "\", or the name begins with a separator.
std::u16string ChildPath(std::u16string_view path, std::u16string_view name);
// The last element ("" when the path ends with a separator).
std::u16string FileName(std::u16string_view path);
// The last element's extension without its dot ("." and ".." have none).
std::u16string Suffix(std::u16string_view path);
// The last element without its extension.
std::u16string BaseName(std::u16string_view path);
// The extension replaced; a suffix gets a leading dot, an empty one removes the extension.
std::u16string WithSuffix(std::u16string_view path, std::u16string_view suffix);
// The path without its last element; a root stays itself.
std::u16string ParentPath(std::u16string_view path);
// Absolute against the folder (which is absolute) and with "." and ".." resolved; ".." never
// climbs above the root.
std::u16string AbsolutePath(std::u16string_view path, std::u16string_view currentFolder);

} // namespace platform::catalog::text
