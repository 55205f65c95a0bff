// NX's variable table as the host process offers it to plug-ins (UF_translate_variable).
#pragma once

#include <optional>
#include <string>

namespace wq5test {

void SetNxVariable(const std::string& name, std::optional<std::string> value);
void ClearNxVariables();

} // namespace wq5test
