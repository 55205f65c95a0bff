/*
 * Splits a command line at blanks and tabs, keeps a token that begins with a double quote together
 * up to the next one, and returns the first token that is not a switch.
 */
#include "converter/app/command_line.h"

namespace converter::app {

std::string CommandLineFile(const char* commandLine) {
    if (!commandLine) return {};
    const char* p = commandLine;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p) break;
        std::string token;
        // Quotes also mark a token as a file: a quoted "-x" is returned, a bare one is skipped.
        const bool quoted = *p == '"';
        if (quoted) {
            ++p;
            while (*p && *p != '"')
                token += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t')
                token += *p++;
        }
        // Without this, an empty pair of quotes would be returned as an empty name and end the
        // search.
        if (token.empty()) continue;
        // Switches are "-x" and "/x" with letters only ("/dde"); a path that begins with "/" is
        // a file.
        const bool isSwitch =
            !quoted && (token[0] == '-' || (token[0] == '/' && token.size() > 1 &&
                                            token.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                                    1) == std::string::npos));
        if (!isSwitch) return token;
    }
    return {};
}

} // namespace converter::app
