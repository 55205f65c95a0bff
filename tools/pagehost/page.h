// The test pages the page host runs: the controls of a page (`<object>` with its `<param>`
// elements) and its scripts, read from a file as outside bytes. Everything else of the page is
// skipped. Handlers written `function id::Event(...)` are renamed to plain functions the host
// calls when the object fires the event.
#pragma once

#include "platform/base/windows_types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagehost {

// Limits of a page: larger pages, or more of anything, are refused as a whole.
inline constexpr size_t kMaxPageBytes = 4u << 20;
inline constexpr size_t kMaxObjects = 64;
inline constexpr size_t kMaxParams = 256; // per object
inline constexpr size_t kMaxScripts = 64;
inline constexpr size_t kMaxHandlers = 1024;
inline constexpr int kMaxExtent = 4096; // width and height, in pixels

struct PageObject {
    std::string id; // a script identifier, unique in the page
    CLSID clsid{};
    int width = 0;
    int height = 0;
    std::vector<std::pair<std::string, std::string>> params; // name, value, in page order
};

// `function id::Event(` in a script, renamed to `function <function>(`.
struct EventHandler {
    std::string object;
    std::string event;
    std::string function;
};

struct Page {
    std::vector<PageObject> objects;
    std::vector<std::string> scripts; // with the handlers renamed
    std::vector<EventHandler> handlers;
};

// Reads a page. False with a reason (and the line) for a page that breaks a limit, an object
// without a valid id or class id, a duplicate id, a bad extent or an unterminated element.
bool ParsePage(std::string_view bytes, Page* page, std::string* error);

// Renames the handlers of one script (outside strings and comments); false when there are more
// than kMaxHandlers in the page.
bool RenameHandlers(std::string_view script, std::string* out, std::vector<EventHandler>* handlers);

} // namespace pagehost
