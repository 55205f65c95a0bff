// The resource-script compiler: reads the project's subset of the resource-script language and
// makes the bundle entries of its resources in their Windows binary forms.
#pragma once

#include "platform/win32/resource_bundle.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

// An error of the script: where it is and what is wrong.
struct ScriptError : std::runtime_error {
    ScriptError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

struct Options {
    std::vector<std::string> includeDirs;
    std::map<std::string, long long> defines;
    // When set, receives every file the script made the compiler read besides itself (included
    // scripts and headers, images, data files), once each, in the order they were first read.
    std::vector<std::string>* filesRead = nullptr;
};

// Compiles the script file (and what it includes) into bundle entries; throws ScriptError.
std::vector<platform::win32::BundleEntry> Compile(const std::string& path, const Options& options);

// A make-style dependency rule, "target: file file ...", for the build to rerun the compiler when
// the script or anything it read changes; spaces, '#' and '$' in paths are escaped.
std::string DepfileText(const std::string& target, const std::vector<std::string>& files);

} // namespace rescomp
