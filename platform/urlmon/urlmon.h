// URL monikers: addresses held as monikers, resolved against a base moniker and read back as
// absolute display names.
//
// A URL moniker's display name is its address after resolution (RFC 3986): the scheme in lower
// case and the dot segments removed, unless URL_MK_NO_CANONICALIZE keeps an absolute address as
// written. Windows and host paths ("C:\...", "\\server\...", and "/..." given without a base) are
// kept as they are and name local files. Only http, https and file addresses and plain paths are
// bound; any other scheme (mailto:, javascript:, ...) is refused at bind time with
// INET_E_UNKNOWN_PROTOCOL.
#pragma once

#include "platform/com/moniker.h"

// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B}
inline constexpr CLSID CLSID_StdURLMoniker{
    0x79EAC9E0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

constexpr DWORD MKSYS_URLMONIKER = 6;

constexpr HRESULT INET_E_UNKNOWN_PROTOCOL = static_cast<HRESULT>(0x800C000D);

constexpr DWORD URL_MK_LEGACY = 0;
constexpr DWORD URL_MK_UNIFORM = 1;
constexpr DWORD URL_MK_NO_CANONICALIZE = 2;

// `context` (may be null) is the base a relative address is resolved against: its display name.
// MK_E_SYNTAX for text no address can hold, and for a relative address without a base.
HRESULT CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** out);
HRESULT CreateURLMonikerEx(IMoniker* context, LPCWSTR url, IMoniker** out, DWORD flags);
// An absolute address or a plain path gives a URL moniker (all of the text is eaten); other text
// is parsed as MkParseDisplayName parses it.
HRESULT MkParseDisplayNameEx(IBindCtx* bc, LPCWSTR displayName, ULONG* eaten, IMoniker** out);
// The class of an address's object is known only once its data is read: MK_E_SYNTAX for text no
// address can hold, else MK_E_UNAVAILABLE with CLSID_NULL.
HRESULT GetClassURL(LPCWSTR url, CLSID* clsid);
