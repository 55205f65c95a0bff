// SZDD ("compress") expansion and the LZ calls over it.
//
// A source opened for reading is read and expanded whole when it is opened, so that a cut file,
// a wrong signature or an unknown mode is refused by LZOpenFileA before any byte reaches a
// target: a target is never half expanded. Only SZDD files are accepted as sources; a file that
// is not compressed is refused like a wrong signature (its callers check the signature first and
// use such a file as it is).
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::win32 {

enum class SzddResult { Ok, BadSignature, UnknownMode, Truncated };

// Expands a whole SZDD file. `out` is written only when the result is Ok, and then holds exactly
// the length the header announces.
SzddResult ExpandSzdd(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

} // namespace platform::win32

constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

constexpr WORD OF_READ = 0x0000;
constexpr WORD OF_WRITE = 0x0001;
constexpr WORD OF_CREATE = 0x1000;

constexpr INT LZERROR_BADINHANDLE = -1;
constexpr INT LZERROR_BADOUTHANDLE = -2;
constexpr INT LZERROR_READ = -3;
constexpr INT LZERROR_WRITE = -4;
constexpr INT LZERROR_BADVALUE = -7;
constexpr INT LZERROR_UNKNOWNALG = -8;

// OF_READ opens and expands an SZDD source (LZERROR_BADINHANDLE when it cannot be opened,
// LZERROR_BADVALUE for a wrong signature, LZERROR_UNKNOWNALG for a mode other than 'A',
// LZERROR_READ for a cut file); OF_CREATE (with or without OF_WRITE) creates or empties a target.
INT LZOpenFileA(LPCSTR fileName, LPOFSTRUCT reOpen, WORD style);
// Writes the whole expansion of `source` to `target`; the bytes written or an LZERROR_ code.
LONG LZCopy(INT source, INT target);
// Reads up to `count` expanded bytes from the current position; the bytes read or an LZERROR_.
INT LZRead(INT file, LPSTR buffer, INT count);
void LZClose(INT file);
