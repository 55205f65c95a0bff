// Ids of the material pick button tests' host dialog and its buttons.
#pragma once

#define IDD_MATERIAL_HOST 4800
#define IDC_MATERIAL_PLAIN 4801
#define IDC_MATERIAL_CUSTOM 4802
#define IDC_MATERIAL_INERT 4803
