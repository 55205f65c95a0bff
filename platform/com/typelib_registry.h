// Type library registration: what RegisterTypeLib writes for a library and its interfaces.
//
//     TypeLib\{libid}\<major>.<minor> = <library name>
//         ...\<lcid in hex>\win32 = <path>      ...\FLAGS = "0"      ...\HELPDIR = <folder>
//     Interface\{iid} = <interface name>        (each dual or dispatch interface)
//         ...\ProxyStubClsid32 = {00020424-0000-0000-C000-000000000046}  (the automation marshaller)
//         ...\TypeLib = {libid}, value Version = "<major>.<minor>"
//
// RegisterTypeLib writes them under HKEY_CLASSES_ROOT, RegisterTypeLibForUser under the current
// user's classes (HKEY_CURRENT_USER\Software\Classes), which is where this system's servers
// register themselves. The help folder defaults to the folder of the path.
#pragma once

#include "platform/com/typeinfo.h"

// {00020424-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_PSOAInterface{
    0x00020424, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT TYPE_E_REGISTRYACCESS = static_cast<HRESULT>(0x8002801C);

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPOLESTR szFullPath, LPOLESTR szHelpDir);
HRESULT RegisterTypeLibForUser(ITypeLib* ptlib, LPOLESTR szFullPath, LPOLESTR szHelpDir);
