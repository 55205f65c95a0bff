// File mapping over mmap: a mapping object of an open file, and views of it; and pages of memory
// whose contents are no longer needed given back (DiscardVirtualMemory).
//
// Only mappings of files are offered (no page-file sections); a mapping's name is ignored. A
// mapping keeps the file open by itself, and a view stays valid after the mapping handle and the
// file handle are closed, as on Windows. An empty file cannot be mapped (ERROR_FILE_INVALID).
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/files.h"

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD SEC_COMMIT = 0x08000000;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// View offsets are multiples of this, as on Windows.
constexpr DWORD kAllocationGranularity = 65536;

// Null on failure (not INVALID_HANDLE_VALUE). A size of 0 maps the whole file; a larger size
// grows the file for PAGE_READWRITE and is refused otherwise.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
// Null on failure. bytesToMap 0 maps from the offset to the end of the mapping.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytesToMap);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The size of a memory page (the system information's page size).
DWORD SystemPageSize();
// Gives back the physical pages of [virtualAddress, virtualAddress + size), both multiples of the
// page size, without freeing the range: its contents are undefined afterwards (here they read as
// zeros) until written again. ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a range not on page
// boundaries.
DWORD DiscardVirtualMemory(PVOID virtualAddress, SIZE_T size);
