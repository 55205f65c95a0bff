// Path helpers of the shell's light-weight library (shlwapi), over MAX_PATH buffers.
//
// They work on the text only (except PathFileExists and PathIsDirectory), accept `\` and `/` as
// separators, and know the roots "X:\", "\\server\share" and "\". Joins use the separator the
// first path already uses (a path written with "/" only stays so), else "\". A result that does
// not fit in MAX_PATH characters is refused and the buffer is left untouched or emptied as the
// function says; nothing is written beyond MAX_PATH.
//
// Network paths are UNC paths; no drive letter counts as a network drive.
#pragma once

#include "platform/win32/base.h"

// Joins a folder and a name, resolving "." and "..". A second part with a drive or a share wins;
// one beginning with a separator keeps only the first part's drive or share. Returns dest, or
// null (dest emptied) when both parts are null or the result does not fit.
LPSTR PathCombineA(LPSTR dest, LPCSTR dir, LPCSTR file);
// PathCombine in place, with `more` taken as relative (leading separators skipped).
BOOL PathAppendA(LPSTR path, LPCSTR more);
// The extension of the last component ("." included), or the terminating NUL when there is none.
// A dot followed by a space does not start an extension.
LPSTR PathFindExtensionA(LPCSTR path);
void PathRemoveExtensionA(LPSTR path);
// Replaces (or adds) the extension; FALSE when the result would not fit.
BOOL PathRenameExtensionA(LPSTR path, LPCSTR extension);
// Removes the last component (or a trailing separator); keeps roots. TRUE when something was removed.
BOOL PathRemoveFileSpecA(LPSTR path);
// The last component ("dir\" for "C:\dir\").
LPSTR PathFindFileNameA(LPCSTR path);
void PathStripPathA(LPSTR path);
// The text after the first separator; the terminating NUL for a last component; null at the end.
LPSTR PathFindNextComponentA(LPCSTR path);
BOOL PathIsNetworkPathA(LPCSTR path);
// Both paths have the same root, compared without case.
BOOL PathIsSameRootA(LPCSTR path1, LPCSTR path2);
BOOL PathIsRelativeA(LPCSTR path);
// "scheme:..." with a scheme of at least two characters (so "C:\x" is not a URL).
BOOL PathIsURLA(LPCSTR path);
BOOL PathFileExistsA(LPCSTR path);
// FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
BOOL PathIsDirectoryA(LPCSTR path);
// Adds a separator unless there is one; returns the terminating NUL, or null when it would not fit.
LPSTR PathAddBackslashA(LPSTR path);
// Removes a trailing separator that is not a root's; returns where the NUL now is or the last character.
LPSTR PathRemoveBackslashA(LPSTR path);
BOOL PathIsRootA(LPCSTR path);
BOOL PathStripToRootA(LPSTR path);
// The text after the root, null for a path without one.
LPSTR PathSkipRootA(LPCSTR path);
// Matches a name against one or more patterns separated by ";" (see MatchFilePattern).
BOOL PathMatchSpecA(LPCSTR file, LPCSTR patterns);
