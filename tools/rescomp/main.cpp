// rescomp: compiles a resource script into a resource bundle, or embeds a bundle in a C++ source
// that registers it as the program's resources.
//
//   rescomp [-I dir]... [-D name[=value]]... [--depfile file] -o bundle input.rc
//
// --depfile writes a make-style rule naming the script and every file it read (included scripts
// and headers, images, data files), so the build reruns the compiler when any of them changes.
//   rescomp --embed bundle source.cpp
#include "platform/usage/usage.h"
#include "tools/rescomp/script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr wq5usage::Usage
    kUsage("rescomp",
           "usage: rescomp [-I dir]... [-D name[=value]]... [--depfile file] -o bundle input.rc\n"
           "       rescomp --embed bundle source.cpp\n"
           "Compiles a resource script into a resource bundle; --depfile writes a make-style rule naming\n"
           "every file the script read. --embed writes a C++ source that registers the bundle as the\n"
           "program's resources.\n");

// A define's value as the scripts read numbers: decimal, 0x hexadecimal or 0 octal, whole.
bool DefineValue(const std::string& text, long long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && end && *end == 0;
}

int Embed(const std::string& bundle, const std::string& source) {
    std::ifstream in(bundle, std::ios::binary);
    if (!in) {
        std::cerr << bundle << ": cannot open\n";
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::ofstream out(source, std::ios::trunc);
    out << "// Made by rescomp from " << std::filesystem::path(bundle).filename().string() << ".\n"
        << "#include \"platform/win32/resources.h\"\n\nnamespace {\nalignas(8) const unsigned char kBundle[] "
           "= {";
    for (size_t i = 0; i < data.size(); ++i)
        out << (i % 24 ? "" : "\n    ") << static_cast<unsigned>(static_cast<unsigned char>(data[i])) << ",";
    out << "\n};\n// Registered while the module is loaded.\nstruct Registration {\n"
           "    Registration() { platform::win32::RegisterProgramResources(kBundle, sizeof kBundle); }\n"
           "    ~Registration() { platform::win32::UnregisterProgramResources(kBundle); }\n"
           "} kRegistration;\n"
        << "} // namespace\n";
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--embed") {
        if (args.size() != 3) return kUsage.Wrong("--embed takes a bundle and a source file");
        return Embed(args[1], args[2]);
    }
    rescomp::Options options;
    std::string output, input, depfile;
    std::vector<std::string> filesRead;
    options.filesRead = &filesRead;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "-I" || a == "-D" || a == "-o" || a == "--depfile") && i + 1 >= args.size())
            return kUsage.NeedsValue(a);
        if (a == "-I") {
            options.includeDirs.push_back(args[++i]);
        } else if (a == "-D") {
            const std::string d = args[++i];
            const size_t eq = d.find('=');
            long long value = 1;
            if (eq == 0 || (eq != std::string::npos && !DefineValue(d.substr(eq + 1), &value)))
                return kUsage.Wrong("-D wants name or name=number, not " + d);
            options.defines[d.substr(0, eq)] = value;
        } else if (a == "-o") {
            output = args[++i];
        } else if (a == "--depfile") {
            depfile = args[++i];
        } else if (input.empty() && !wq5usage::IsOptionLike(a)) {
            input = a;
        } else {
            return kUsage.Unknown(a);
        }
    }
    if (input.empty()) return kUsage.Wrong("a resource script is needed");
    if (output.empty()) return kUsage.Wrong("-o bundle is needed");
    try {
        const std::vector<uint8_t> bundle = platform::win32::WriteBundle(rescomp::Compile(input, options));
        if (bundle.empty()) {
            std::cerr << input << ": resources repeat a type, name and language\n";
            return 1;
        }
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bundle.data()), static_cast<std::streamsize>(bundle.size()));
        if (!out) {
            std::cerr << output << ": cannot write\n";
            return 1;
        }
        if (!depfile.empty()) {
            filesRead.insert(filesRead.begin(), input);
            std::ofstream dep(depfile, std::ios::trunc);
            dep << rescomp::DepfileText(output, filesRead);
            if (!dep) {
                std::cerr << depfile << ": cannot write\n";
                std::remove(output.c_str());
                return 1;
            }
        }
    } catch (const rescomp::ScriptError& e) {
        std::cerr << e.what() << "\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
