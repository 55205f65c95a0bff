// The converter's command line as the shell hands it over.
#pragma once

#include <string>

namespace converter::app {

// The file a command line names: its first parameter that is not a switch ("-x", or "/" and letters
// only, as "/dde"), without surrounding quotes; empty for none.
std::string CommandLineFile(const char* commandLine);

} // namespace converter::app
