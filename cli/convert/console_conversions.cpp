/*
 * Runs one file or one folder conversion inside the setup it needs: COM on the calling thread,
 * then an engine session, then the texture protection check.
 */
#include "cli/convert/convert_programs.h"

#include "api/sessions/sessions.h"
#include "converter/drivers/conversion_drivers.h"
#include "converter/settings/texture_protection.h"
#include "platform/com/objbase.h"

namespace {

// COM for the thread, and the engine running while the texture protection check is installed.
class ConsoleScope {
public:
    // CoInitialize also succeeds with S_FALSE when the thread already has COM, and that call needs
    // its CoUninitialize too; a failed call must not be balanced.
    ConsoleScope() : com_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ConsoleScope() {
        if (com_) CoUninitialize();
    }
    ConsoleScope(const ConsoleScope&) = delete;
    ConsoleScope& operator=(const ConsoleScope&) = delete;

private:
    bool com_;
};

} // namespace

bool ConvertObjectFromConsole(const std::string& source, const std::string& target, const P3DParams& params,
                              const ConversionProgress& progress) {
    // Locals are destroyed in reverse order, so the protection check ends first and COM last.
    ConsoleScope com;
    EngineSession engine;
    TextureProtectionScope protection;
    return ConvertObjectFile(source, target, params, nullptr, progress);
}

bool ConvertDirectoryFromConsole(const std::string& source, const std::string& target,
                                 const P3DParams& params, ConversionTally& tally) {
    ConsoleScope com;
    EngineSession engine;
    TextureProtectionScope protection;
    return ConvertDirectoryTree(source, target, params, nullptr, nullptr, &tally);
}
