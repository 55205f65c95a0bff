// The core module's string service: texts as UTF-16 code units in objects of the module, handed out
// as handles. 8-bit text in and out is UTF-8 (the local code page here); bytes that are not UTF-8
// become U+FFFD, and so do unpaired surrogates on the way out. Placeholders, numbers, searches and
// conversions follow the framework's conventions (Qt's, where the operations come from).
#pragma once

#include "platform/catalog/api/string_service.h"

#include <cstddef>
#include <string>

namespace platform::catalog::core {

// The one service object of the module; it is never destroyed.
mzIStringService* StringService();
size_t LiveTexts();
// For the module's other services, without recording: a text's units, and a text set into a cell
// (a new text when the cell is null).
std::u16string TextUnits(mzStringHandle text);
void SetTextUnits(mzStringHandle& cell, std::u16string units);
void AddTranslation(const char* domain, const char* source, const char* translation);
void ForgetTranslations();

} // namespace platform::catalog::core
