// The registrar: runs registrar scripts, the text that says which registry keys and values a
// module writes when it is registered and removes when it is unregistered.
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {B1953AD6-C50E-11D3-B020-00A0C9251384} = s 'Viewer'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// A key is a word or a quoted text ('' stands for a quote inside it), optionally followed by
// "= <type> '<value>'" (its default value) and a block of further keys. `val <name> = ...` sets a
// named value. Types: s (text), d (a number, decimal or 0x hex), b (hex bytes). %NAME% is replaced
// by the replacement of that name (quotes doubled), %% by a single %.
//
// Registration creates the keys and writes the values; a ForceRemove key is deleted with
// everything below it before it is written, a Delete key is only deleted. Unregistration deletes
// ForceRemove keys with everything below them, never deletes NoRemove keys (but walks into them),
// removes the named values the script writes, and deletes a plain key when it no longer holds
// subkeys or values of its own (a key someone else added to stays).
//
// Registration writes only the current user's hive: HKCR stands for HKCU\Software\Classes,
// HKCU for itself; other roots are refused (E_ACCESSDENIED) and nothing is written.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::atl {

using Replacements = std::vector<std::pair<std::string, std::string>>;

// S_OK, DISP_E_EXCEPTION for a script that does not parse (nothing is written then), or the first
// registry failure as an HRESULT.
HRESULT RunRegistrarScript(std::string_view script, const Replacements& replacements, bool registering);

} // namespace platform::atl
