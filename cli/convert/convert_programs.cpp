/*
 * Turns the argument lists of the two console converters into a conversion call and an exit code.
 * Both programs answer a help request before they judge the arguments, then fill a parameter
 * record with defaults and the crease angle. The conversion itself comes in as a function, so this
 * code only decides what is converted and what is printed.
 */
#include "cli/convert/convert_programs.h"

#include "cli/cmdline/cmdline.h"
#include "converter/drivers/object_file_format.h"
#include "engine/scene/util/file_helpers.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

void ApplyCreaseAngle(P3DParams& params, double degrees) {
    // The negated test also turns away NaN, for which both comparisons are false. 0, the value
    // when no angle option is given, and 360 are outside too.
    if (!(degrees > 0 && degrees < kMaxCreaseAngleDegrees)) return;
    params.SharpEdgeOpt = 1;
    // 90 degrees become about 1.5708 radians.
    params.SharpEdgeThreshold = static_cast<float>(degrees) * kDegreesToRadians;
    // The encoder reads the angle only under its valid bit; without it the option did nothing.
    params.valid |= kP3DValidSharpEdge;
}

namespace {

bool AsksForHelp(int argc, const char* const* argv) {
    // Index 0 is the program name. A help option counts at any later position, even beside
    // arguments that would not parse.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) return true;
    return false;
}

} // namespace

int RunConvertObject(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                     const ObjectConverter& convert) {
    std::ostringstream ignored;
    return RunConvertObject(argc, argv, programName, out, ignored, convert);
}

int RunConvertObject(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                     std::ostream& err, const ObjectConverter& convert) {
    P3DParams params;
    InitP3DParams(&params);
    std::string source;
    std::string target;
    bool progress = false;
    double angle = 0;

    CommandLineParser parser(argc, argv);
    parser.AddString(&source, true, "src\nQuelle");
    parser.AddString(&target, false, "dst\nZiel");
    parser.AddFloat("S", &angle, false, "Kantenschärfe");
    parser.AddBool("P", &progress, false, "Fortschrittsanzeige");
    if (AsksForHelp(argc, argv)) {
        out << parser.Usage(programName) << '\n';
        return kConsoleSuccess;
    }
    // A failed parse returns before the values are applied and before the converter is called.
    if (parser.Parse() != kCmdLineOk) {
        err << programName << ": " << parser.Problem() << '\n';
        out << parser.Usage(programName) << '\n';
        return kConsoleFailure;
    }
    parser.Apply();
    if (target.empty()) target = MakeObjectFileName(source);
    ApplyCreaseAngle(params, angle);

    // Without P this stays an empty function, so the converter must test it before calling it.
    ConversionProgress dots;
    bool dotted = false;
    if (progress) {
        // Holds references to locals and to the stream, so it must not be kept beyond the convert
        // call.
        dots = [&out, &dotted](float, const ConversionPathPair*) {
            out << '.' << std::flush;
            dotted = true;
            return true;
        };
    }
    const bool converted = convert(source, target, params, dots);
    // A conversion that reported no progress gets no stray empty line.
    if (dotted) out << '\n' << std::flush;
    return converted ? kConsoleSuccess : kConsoleFailure;
}

bool IsAngleOption(const char* argument) {
    // "/S:30" matches and its value starts at index 3; "/s" does not match, because its terminator
    // differs from the colon.
    return argument && (std::strncmp(argument, "/s:", 3) == 0 || std::strncmp(argument, "/S:", 3) == 0);
}

DirectoryArguments ParseDirectoryArguments(int argc, const char* const* argv) {
    DirectoryArguments result;
    if (argc < 2) {
        result.error = DirectoryArguments::Error::kNoArguments;
        return result;
    }
    int current = 1;
    // Each pass overwrites the angle: "/s:30 /S:45 in" leaves 45 and stops with current at 3, the
    // source folder.
    for (; current < argc && IsAngleOption(argv[current]); ++current)
        if (!ReadDecimalReal(argv[current] + 3, &result.angle)) {
            result.error = DirectoryArguments::Error::kBadAngle;
            return result;
        }
    if (current >= argc) {
        result.error = DirectoryArguments::Error::kNoSource;
        return result;
    }
    result.source = argv[current] ? argv[current] : "";
    const char* target = current + 1 < argc ? argv[current + 1] : nullptr;
    // An angle option after the source would otherwise become the target path.
    if (IsAngleOption(target)) {
        result.error = DirectoryArguments::Error::kOptionAfterFolder;
        return result;
    }
    // Only a missing target is replaced by the source; one given as empty text stays empty and is
    // reported below.
    result.target = target ? target : result.source;
    if (result.source.empty() || result.target.empty())
        result.error = DirectoryArguments::Error::kEmptyFolder;
    return result;
}

int RunConvertDirectory(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                        std::ostream& err, const DirectoryConverter& convert) {
    const std::string usage = "usage: " + programName + " [/s:<angle>]... <source folder> [<target folder>]";
    // Must come before parsing, which would take "--help" for the source folder.
    if (AsksForHelp(argc, argv)) {
        out << usage << '\n';
        return kConsoleSuccess;
    }
    const DirectoryArguments arguments = ParseDirectoryArguments(argc, argv);
    switch (arguments.error) {
    case DirectoryArguments::Error::kNone:
        break;
    case DirectoryArguments::Error::kOptionAfterFolder:
        err << programName << ": angle options go before the source folder\n" << usage << '\n';
        return kConsoleFailure;
    case DirectoryArguments::Error::kBadAngle:
        err << programName << ": an angle option does not hold a number\n" << usage << '\n';
        return kConsoleFailure;
    case DirectoryArguments::Error::kEmptyFolder:
        err << programName << ": a folder name is empty\n" << usage << '\n';
        return kConsoleFailure;
    // Covers kNoArguments and kNoSource, where the usage line says enough.
    default:
        err << usage << '\n';
        return kConsoleFailure;
    }
    if (!DirectoryExists(arguments.source.c_str())) {
        err << programName << ": the source folder \"" << arguments.source << "\" does not exist\n";
        return kConsoleFailure;
    }

    P3DParams params;
    InitP3DParams(&params);
    ApplyCreaseAngle(params, arguments.angle);
    ConversionTally tally;
    const bool converted = convert(arguments.source, arguments.target, params, tally);
    // Printed after a failed run as well, so the counts show how far it got.
    out << programName << ": " << tally.converted << " converted, " << tally.refused << " refused, "
        << tally.failed << " failed\n";
    return converted ? kConsoleSuccess : kConsoleFailure;
}
