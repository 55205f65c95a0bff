// The string service of the catalog framework's core module and the text receivers it delivers to.
//
// Texts live inside the service as UTF-16 code units and are reached through opaque handles.
// Positions, lengths and counts are 32-bit and count code units from 0; a length of -1 means up to
// the terminating zero, a count of -1 to the end. A case flag of 1 is case-sensitive. Results that
// are new texts go to an out cell that the caller has set to null and then owns. Every operation
// returns a status, 0 when it was carried out. The comment before each operation is its number.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

struct mzStringObjectS;
using mzStringHandle = mzStringObjectS*;

struct mzIByteReceiver : mzIUnknown {
    MZ_INTERFACE_ID(mzIByteReceiver)
    // 3: appends count bytes; may be called any number of times during one delivery.
    virtual mzStatus receive(const char* data, int32_t count) = 0;

protected:
    ~mzIByteReceiver() = default;
};

struct mzIWCharReceiver : mzIUnknown {
    MZ_INTERFACE_ID(mzIWCharReceiver)
    // 3: appends count UTF-16 code units.
    virtual mzStatus receive(const char16_t* data, int32_t count) = 0;

protected:
    ~mzIWCharReceiver() = default;
};

struct mzIStringServiceBase : mzIUnknown {
    MZ_INTERFACE_ID(mzIStringServiceBase)
    /* 3 */ virtual mzStatus create(mzStringHandle* out) = 0;
    /* 4 */ virtual mzStatus copy(mzStringHandle text, mzStringHandle* out) = 0;
    // target's text := source's text; the target keeps its handle.
    /* 5 */ virtual mzStatus assign(mzStringHandle target, mzStringHandle source) = 0;
    // Releases the text and sets the cell to null.
    /* 6 */ virtual mzStatus releaseText(mzStringHandle* cell) = 0;
    /* 7 */ virtual mzStatus fromLocal8Bit(const char* text, int32_t length, mzStringHandle* out) = 0;
    /* 8 */ virtual mzStatus fromWChar(const char16_t* text, int32_t length, mzStringHandle* out) = 0;
    /* 9 */ virtual mzStatus fromEncoded(const void* text, const void* codec, uint32_t flags,
                                         mzStringHandle* out) = 0;
    /* 10 */ virtual mzStatus fromUtf8(const char* text, int32_t length, mzStringHandle* out) = 0;
    /* 11 */ virtual mzStatus fromAscii(const char* text, int32_t length, mzStringHandle* out) = 0;
    /* 12 */ virtual mzStatus fromUnicode(const char16_t* units, int32_t length, mzStringHandle* out) = 0;
    // 13 to 18 deliver the text to a receiver.
    /* 13 */ virtual mzStatus toLocal8Bit(mzStringHandle text, mzIByteReceiver* receiver) = 0;
    /* 14 */ virtual mzStatus toWChar(mzStringHandle text, mzIWCharReceiver* receiver) = 0;
    /* 15 */ virtual mzStatus toEncoded(mzStringHandle text, void* codec, mzIByteReceiver* receiver) = 0;
    /* 16 */ virtual mzStatus toUtf8(mzStringHandle text, mzIByteReceiver* receiver) = 0;
    /* 17 */ virtual mzStatus toAscii(mzStringHandle text, mzIByteReceiver* receiver) = 0;
    /* 18 */ virtual mzStatus toBstr(mzStringHandle text, mzIWCharReceiver* receiver) = 0;
    /* 19 */ virtual mzStatus append(mzStringHandle text, mzStringHandle other) = 0;
    /* 20 */ virtual mzStatus prepend(mzStringHandle text, mzStringHandle other) = 0;
    /* 21 */ virtual mzStatus mid(mzStringHandle text, int32_t position, int32_t count,
                                  mzStringHandle* out) = 0;
    /* 22 */ virtual mzStatus left(mzStringHandle text, int32_t count, mzStringHandle* out) = 0;
    /* 23 */ virtual mzStatus right(mzStringHandle text, int32_t count, mzStringHandle* out) = 0;
    /* 24 */ virtual mzStatus length(mzStringHandle text, int32_t* result) = 0;
    /* 25 */ virtual mzStatus property(mzStringHandle text, int32_t* result) = 0;
    // 26 to 29: the text with its lowest-numbered %n placeholder replaced.
    /* 26 */ virtual mzStatus argText(mzStringHandle text, mzStringHandle argument, int32_t fieldWidth,
                                      char16_t fill, mzStringHandle* out) = 0;
    /* 27 */ virtual mzStatus argDouble(mzStringHandle text, double value, int32_t fieldWidth, char format,
                                        int32_t precision, char16_t fill, mzStringHandle* out) = 0;
    /* 28 */ virtual mzStatus argLong(mzStringHandle text, int32_t value, int32_t fieldWidth, int32_t base,
                                      char16_t fill, mzStringHandle* out) = 0;
    /* 29 */ virtual mzStatus argUInt(mzStringHandle text, uint32_t value, int32_t fieldWidth, int32_t base,
                                      char16_t fill, mzStringHandle* out) = 0;
    /* 30 */ virtual mzStatus replaceAll(mzStringHandle text, mzStringHandle before, mzStringHandle after,
                                         int32_t caseSensitive) = 0;
    /* 31 */ virtual mzStatus replaceRange(mzStringHandle text, int32_t position, int32_t count,
                                           mzStringHandle after) = 0;
    /* 32 */ virtual mzStatus clear(mzStringHandle text) = 0;
    /* 33 */ virtual mzStatus compare(mzStringHandle text, mzStringHandle other, int32_t caseSensitive,
                                      int32_t* result) = 0;
    /* 34 */ virtual mzStatus unescaped(mzStringHandle text, mzStringHandle* out) = 0;
    /* 35 */ virtual mzStatus escaped(mzStringHandle text, mzStringHandle* out) = 0;
    /* 36 */ virtual mzStatus fill(mzStringHandle text, char16_t unit, int32_t count) = 0;
    /* 37 */ virtual mzStatus numberDouble(double value, char format, int32_t precision,
                                           mzStringHandle* out) = 0;
    /* 38 */ virtual mzStatus numberInt(int32_t value, int32_t base, mzStringHandle* out) = 0;
    /* 39 */ virtual mzStatus numberLong(int32_t value, int32_t base, mzStringHandle* out) = 0;
    /* 40 */ virtual mzStatus trimmed(mzStringHandle text, mzStringHandle* out) = 0;
    // 41, 42: position of the first occurrence at or after from, of the last one starting at or
    // before from (-1: from the end); -1 when there is none.
    /* 41 */ virtual mzStatus indexOf(mzStringHandle text, mzStringHandle other, int32_t from,
                                      int32_t caseSensitive, int32_t* result) = 0;
    /* 42 */ virtual mzStatus lastIndexOf(mzStringHandle text, mzStringHandle other, int32_t from,
                                          int32_t caseSensitive, int32_t* result) = 0;
    /* 43 */ virtual mzStatus reserved43() = 0;
    /* 44 */ virtual mzStatus remove(mzStringHandle text, int32_t position, int32_t count) = 0;
    /* 45 */ virtual mzStatus resize(mzStringHandle text, int32_t count) = 0;
    /* 46 */ virtual mzStatus reserve(mzStringHandle text, int32_t count) = 0;
    /* 47 */ virtual mzStatus toDouble(mzStringHandle text, double* result, bool* ok) = 0;
    /* 48 */ virtual mzStatus toInt(mzStringHandle text, int32_t* result, bool* ok) = 0;
    /* 49 */ virtual mzStatus toLong(mzStringHandle text, int32_t* result, bool* ok) = 0;
    /* 50 */ virtual mzStatus toShort(mzStringHandle text, int16_t* result, bool* ok) = 0;
    /* 51 */ virtual mzStatus toUInt(mzStringHandle text, uint32_t* result, bool* ok) = 0;
    /* 52 */ virtual mzStatus charToUpper(char16_t* unit) = 0;
    /* 53 */ virtual mzStatus makeUpper(mzStringHandle text) = 0;
    /* 54 */ virtual mzStatus charToLower(char16_t* unit) = 0;
    /* 55 */ virtual mzStatus makeLower(mzStringHandle text) = 0;
    /* 56 */ virtual mzStatus toUpper(mzStringHandle text, mzStringHandle* out) = 0;
    /* 57 */ virtual mzStatus toLower(mzStringHandle text, mzStringHandle* out) = 0;
    /* 58 */ virtual mzStatus at(mzStringHandle text, int32_t index, char16_t* unit) = 0;
    /* 59 */ virtual mzStatus setAt(mzStringHandle text, int32_t index, char16_t unit) = 0;
    // 60 to 66: character tests. Letters and digits are exactly the units for which 61 or 66 holds.
    /* 60 */ virtual mzStatus charIsSpace(char16_t unit, bool* result) = 0;
    /* 61 */ virtual mzStatus charIsLetter(char16_t unit, bool* result) = 0;
    /* 62 */ virtual mzStatus charIsUpper(char16_t unit, bool* result) = 0;
    /* 63 */ virtual mzStatus charIsLower(char16_t unit, bool* result) = 0;
    /* 64 */ virtual mzStatus charValue(char16_t unit, uint32_t* result) = 0;
    /* 65 */ virtual mzStatus charIsPunct(char16_t unit, bool* result) = 0;
    /* 66 */ virtual mzStatus charIsDigit(char16_t unit, bool* result) = 0;
    /* 67 */ virtual mzStatus reserved67() = 0;
    /* 68 */ virtual mzStatus reserved68() = 0;
    /* 69 */ virtual mzStatus derived69(mzStringHandle text, mzStringHandle* out) = 0;
    /* 70 */ virtual mzStatus translated(mzStringHandle text, mzStringHandle domain, mzStringHandle* out) = 0;
    /* 71 */ virtual mzStatus derived71(mzStringHandle a, mzStringHandle b, mzStringHandle c,
                                        mzStringHandle* out) = 0;
    /* 72 */ virtual mzStatus derived72(mzStringHandle a, mzStringHandle b, mzStringHandle* out) = 0;
    /* 73 */ virtual mzStatus derived73(mzStringHandle text, mzStringHandle* out) = 0;
    /* 74 */ virtual mzStatus derived74(mzStringHandle text, mzStringHandle* out) = 0;
    /* 75 */ virtual mzStatus derived75(mzStringHandle text, mzStringHandle* out) = 0;
    /* 76 */ virtual mzStatus derived76(mzStringHandle text, mzStringHandle* out) = 0;
    /* 77 */ virtual mzStatus derived77(mzStringHandle text, mzStringHandle* out) = 0;
    /* 78 */ virtual mzStatus derived78(mzStringHandle text, mzStringHandle* out) = 0;
    // Every match of the pattern replaced; see the service for the replacement's references.
    /* 79 */ virtual mzStatus replaceRegExp(mzStringHandle text, mzStringHandle pattern,
                                            mzStringHandle replacement) = 0;

protected:
    ~mzIStringServiceBase() = default;
};

struct mzIStringService : mzIStringServiceBase {
    MZ_INTERFACE_ID(mzIStringService)
    /* 80 */ virtual mzStatus argInt64(mzStringHandle text, int64_t value, int32_t fieldWidth, int32_t base,
                                       char16_t fill, mzStringHandle* out) = 0;
    /* 81 */ virtual mzStatus toInt64(mzStringHandle text, int64_t* result, bool* ok) = 0;
    /* 82 */ virtual mzStatus numberInt64(int64_t value, int32_t base, mzStringHandle* out) = 0;

protected:
    ~mzIStringService() = default;
};
