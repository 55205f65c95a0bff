// pagehost [--allow FOLDER]... [--snapshots FOLDER] PAGE.html
// Runs a test page: its controls in windows, its scripts on duktape; what the scripts print goes to
// standard output. Exits 1 when the page cannot be read or a script or control failed.
#include "platform/base/utf.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/usage/usage.h"
#include "tools/pagehost/host.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {
constexpr wq5usage::Usage
    kUsage("pagehost",
           "usage: pagehost [--allow FOLDER]... [--snapshots FOLDER] PAGE.html\n"
           "Runs a page: its controls in windows, its scripts on duktape; what the scripts print goes to\n"
           "standard output. --allow names a folder that controls declared safe may read and write;\n"
           "host.snapshot(name) writes the page's window as PNG into the --snapshots folder. Exit status\n"
           "1 when the page cannot be read or a script or control failed.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    pagehost::HostSettings settings;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--allow" || arg == "--snapshots") {
            if (i + 1 >= argc) return kUsage.NeedsValue(arg);
            const std::string value = argv[++i];
            if (arg == "--snapshots") {
                settings.snapshotFolder = value;
                continue;
            }
            std::error_code ec;
            const std::filesystem::path folder = std::filesystem::absolute(value, ec).lexically_normal();
            if (ec || !std::filesystem::is_directory(folder))
                return kUsage.Wrong("--allow " + value + ": not a folder");
            settings.safeFolders.push_back(platform::base::Utf8ToUtf16(folder.string()));
        } else if (file.empty() && !arg.empty() && !wq5usage::IsOptionLike(arg)) {
            file = arg;
        } else {
            return kUsage.Unknown(arg);
        }
    }
    if (file.empty()) return kUsage.Wrong("a page is needed");
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > pagehost::kMaxPageBytes) {
        std::cerr << "pagehost: " << file << ": " << (ec ? ec.message() : "larger than 4 MiB") << "\n";
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pagehost::Page page;
    std::string error;
    if (!pagehost::ParsePage(bytes, &page, &error)) {
        std::cerr << "pagehost: " << file << ": " << error << "\n";
        return 1;
    }
    settings.address = platform::base::Utf8ToUtf16(
        "file://" + std::filesystem::absolute(file, ec).lexically_normal().string());
    // A control the page holds draws through the program's Direct3D: without the OpenGL back end
    // its views show only their background.
    platform::d3d9::gl::UseOpenGlBackend();
    CoInitialize(nullptr);
    bool ok = false;
    {
        pagehost::PageHost host(settings, std::cout, std::cerr);
        ok = host.Run(page);
    }
    CoUninitialize();
    return ok ? 0 : 1;
}
