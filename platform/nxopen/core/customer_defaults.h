// The customer defaults the host is installed with (customer_defaults.def, compiled in).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace nxopen::core {

// The defaults of a defaults text: "NAME: VALUE" lines, "#" comment lines and blank lines; a line
// without a colon or without a name is passed over.
std::map<std::string, std::string> ParseCustomerDefaults(std::string_view text);

// The installed defaults, parsed once.
const std::map<std::string, std::string>& InstalledCustomerDefaults();

} // namespace nxopen::core
