// The viewer control server's class ids and registrar resources, shared by wq5Player.ocx and the
// programs that host it.
#pragma once

#include "player/control/interfaces.h"

// The version-1 control: not served by the library, redirected to CLSID_WQ5Player through TreatAs.
// {BF3CD111-6278-11D2-9EA3-00A0C9251384}
inline constexpr CLSID CLSID_WQ5PlayerVersion1{
    0xBF3CD111, 0x6278, 0x11D2, {0x9E, 0xA3, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// The options property page.
// {34A6E9D5-6342-11D2-9EA4-00A0C9251384}
inline constexpr CLSID CLSID_WQ5PlayerOptions{
    0x34A6E9D5, 0x6342, 0x11D2, {0x9E, 0xA4, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// The paths property page.
// {C0BD7A84-6508-11D2-9EAF-00A0C9251384}
inline constexpr CLSID CLSID_WQ5PlayerPaths{
    0xC0BD7A84, 0x6508, 0x11D2, {0x9E, 0xAF, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};

inline constexpr char kWQ5PlayerProgID[] = "WQ5Player.3DView.2";

// The REGISTRY resources of the registrar scripts: the control and its file types (one per user
// interface language), the options page and the paths page.
inline constexpr WORD kRegistryControl = 101;
inline constexpr WORD kRegistryOptions = 120;
inline constexpr WORD kRegistryPaths = 115;
