// The two console converters as functions of their arguments, so that the programs' mains stay one
// line and the rules can be tested without starting processes.
//
// WQ5ConvertObject src [dst] [/S:<angle>] [/P:<n>] converts one model file; WQ5ConvertDirectory
// [/s:<angle>]... <source folder> [<target folder>] converts every model file of a folder tree.
// Both exit with 0 on success and -1 otherwise.
#pragma once

#include "api/sessions/p3d_params.h"
#include "converter/drivers/conversion_progress.h"

#include <functional>
#include <iosfwd>
#include <string>

constexpr int kConsoleSuccess = 0;
constexpr int kConsoleFailure = -1;

// Crease angles are used only strictly between 0 and 360 degrees.
constexpr double kMaxCreaseAngleDegrees = 360.0;
constexpr float kDegreesToRadians = 0.017453292f;
// Switches the sharp-edge option on (with its valid bit) with the angle in radians when the angle
// is inside the range; other angles leave the record as it is.
void ApplyCreaseAngle(P3DParams& params, double degrees);

// --- WQ5ConvertObject

// The conversion itself: true when the target was written.
using ObjectConverter = std::function<bool(const std::string& source, const std::string& target,
                                           const P3DParams& params, const ConversionProgress& progress)>;

// Parses the arguments (the program name first); prints the usage text to out on any error, and
// a line naming the wrong argument to err. --help (or -h) prints the usage to out and exits with 0.
// With P on, the progress callback writes one "." per call to out, and a line break ends them.
int RunConvertObject(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                     std::ostream& err, const ObjectConverter& convert);
// The same without the line naming the wrong argument.
int RunConvertObject(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                     const ObjectConverter& convert);

// --- WQ5ConvertDirectory

// The arguments as the program reads them: leading angle options (the last one wins; each must
// hold a number), the source folder, and the target folder (the source when there is none).
struct DirectoryArguments {
    enum class Error {
        kNone,
        kNoArguments,       // nothing after the program name
        kNoSource,          // only angle options
        kEmptyFolder,       // a source or target text that is empty
        kOptionAfterFolder, // an angle option where a folder belongs
        kBadAngle,          // an angle option whose value is not a number
    };
    Error error = Error::kNone;
    double angle = 0;
    std::string source;
    std::string target;
};
DirectoryArguments ParseDirectoryArguments(int argc, const char* const* argv);

// Whether the argument is an angle option ("/s:" or "/S:", compared exactly).
bool IsAngleOption(const char* argument);

// The conversion of the tree: true when every file converted; the tally counts what was done.
using DirectoryConverter = std::function<bool(const std::string& source, const std::string& target,
                                              const P3DParams& params, ConversionTally& tally)>;

// Reports usage errors and a missing source folder on err, the summary line on out; --help (or -h)
// prints the usage to out and exits with 0.
int RunConvertDirectory(int argc, const char* const* argv, const std::string& programName, std::ostream& out,
                        std::ostream& err, const DirectoryConverter& convert);

// --- What the programs run: COM for the thread, an engine session in which the texture
// protection check is active, and the conversion driver with no network-root list.
bool ConvertObjectFromConsole(const std::string& source, const std::string& target, const P3DParams& params,
                              const ConversionProgress& progress);
// No options: existing targets are overwritten and sub-folders are visited.
bool ConvertDirectoryFromConsole(const std::string& source, const std::string& target,
                                 const P3DParams& params, ConversionTally& tally);
