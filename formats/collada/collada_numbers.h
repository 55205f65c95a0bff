// Numbers in COLLADA texts: the list tokenizers, the single "%d" and "%f" readings, colours, and
// the guard that gives a whole reading the "C" numeric conventions on its thread.
#pragma once

#include "platform/win32/locale.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Float lists: a number starts at one of 0-9 + - . and runs over 0-9 + - . e E; it is converted as
// atof converts it (the value of its valid beginning, 0 when there is none). Every other character
// separates, so "1,5" gives 1 and 5. Appends to out.
void ParseFloatList(std::string_view text, std::vector<float>& out);
// Integer lists: only 0-9 make a number (signs are separators, so "-3" gives 3), converted as atoi
// converts it; values beyond the int32 range give 2147483647. Appends to out.
void ParseIntList(std::string_view text, std::vector<int32_t>& out);
// How many numbers ParseFloatList and ParseIntList find in a text, without reading them.
size_t CountFloatList(std::string_view text);
size_t CountIntList(std::string_view text);
// ParseFloatList into out[0..room): stops when room is full; returns how many were written.
size_t ParseFloatListInto(std::string_view text, float* out, size_t room);
// The first numbers of a float list, at most count; returns how many were found. A text of count
// numbers written with decimal commas is read with them (DecimalCommas).
size_t ParseFloats(std::string_view text, float* out, size_t count);

// Exporters in locales with a decimal comma write "0,5" where COLLADA means 0.5, also in lists,
// whose numbers COLLADA separates by blanks only. How a text's commas are read:
enum class ColladaCommas {
    kNone,       // there are none
    kDecimal,    // between fewest and most blank-separated numbers, each with at most one comma
                 // between digits and none with a point: the commas are decimal points
    kSeparators, // commas the float-list rule separates by ("1,2,3", "1.5,2", or "1,2 3,4"
                 // where four numbers are due)
    kUnreadable, // numbers that look written with decimal commas, but neither reading gives as
                 // many as the text must hold
};
// Classifies the text; for kDecimal, *withPoints is the text with points in place of the commas.
ColladaCommas ReadCommas(std::string_view text, size_t fewest, size_t most, std::string* withPoints);

// The reasons why values of the document being read on this thread cannot be read. A document
// with any is refused as a whole: its numbers would make a wrong model.
class ColladaUnreadableValues {
public:
    ColladaUnreadableValues();
    ~ColladaUnreadableValues();
    ColladaUnreadableValues(const ColladaUnreadableValues&) = delete;
    ColladaUnreadableValues& operator=(const ColladaUnreadableValues&) = delete;
    std::vector<std::string> reasons;

private:
    ColladaUnreadableValues* outer_;
};
// Adds a reason to the innermost collection of this thread; none is kept without one.
void NoteUnreadableValue(std::string reason);
// A short quotation of a text for a reason: its first characters, with "..." when it is longer.
std::string QuoteValue(std::string_view text);

// Calls visit(value) for each number of an integer list, in order, without a list; stops early when
// visit returns false. Returns false when it stopped early.
template <class Visit> bool ForEachInt(std::string_view text, Visit&& visit) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p<end&& static_cast<unsigned char>(*p - '0')> 9)
            ++p;
        if (p == end) break;
        uint64_t value = 0;
        bool saturated = false;
        for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p) {
            if (!saturated) {
                value = value * 10 + static_cast<uint64_t>(*p - '0');
                if (value > 0x7FFFFFFFu) saturated = true;
            }
        }
        if (!visit(saturated ? int32_t{0x7FFFFFFF} : static_cast<int32_t>(value))) return false;
    }
    return true;
}

// "%d" from the start of a text: leading white space, an optional sign, digits; 0 when the text
// does not begin with a number; saturated to the int32 range.
int32_t ReadIntValue(std::string_view text);
// "%f" from the start of a text, read in the "C" conventions; 0 when it does not begin with one.
// A single number with a decimal comma ("0,5") is read with it.
float ReadFloatValue(std::string_view text);
// The unit's length in metres, with a decimal point or a decimal comma ("0,010000"). A value that
// is not a finite length above zero cannot be read (NoteUnreadableValue); it counts as 1.
float ReadUnitMeter(std::string_view text);
// The first four numbers of a float list as red, green, blue, alpha; components the text lacks
// keep their previous values. Three or four numbers with decimal commas are read with them.
void ParseColor4(std::string_view text, float color[4]);

// For a whole reading: the numeric conventions of the "C" locale on this thread, restored at the
// end. The process locale and other threads are not touched.
class CLocaleGuard {
public:
    CLocaleGuard() = default;
    CLocaleGuard(const CLocaleGuard&) = delete;
    CLocaleGuard& operator=(const CLocaleGuard&) = delete;

private:
    platform::win32::ScopedCNumericLocale scoped_;
};
