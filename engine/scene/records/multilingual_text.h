// Multilingual texts of object files and model records: NUL-separated texts, each a list of
// entries of a two-letter language code, the text and the byte 0x01. Plain data, no engine needed.
#pragma once

#include "platform/win32/base.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The entry of the language (compared without case) in the index-th text; with fallBack the
// universal "XX" entry when the language has none, except for the language "XY". Nothing when
// neither is there or the text does not exist.
std::optional<std::string> PickMultilingualText(std::span<const BYTE> text, std::string_view language,
                                                bool fallBack, size_t index);
