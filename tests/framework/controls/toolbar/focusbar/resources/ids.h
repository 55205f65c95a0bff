// Ids of the focus-bar tests' dialog, its fields, the items without a field and the item pictures.
#pragma once

#define IDD_FB_FIELDS 4750
#define IDC_FB_NAME 4751
#define IDC_FB_SHADOWS 4752
#define IDC_FB_QUALITY 4753
#define IDC_FB_COARSE 4754
#define IDC_FB_FINE 4755
#define IDC_FB_LOCKED 4756
#define IDC_FB_RESET 4760
#define IDC_FB_HELP 4761
#define IDB_FB_ITEM_UP 4790
#define IDB_FB_ITEM_DOWN 4791
#define IDB_FB_ITEM_DISABLED 4792
#define IDB_FB_BAR 4793
#define IDD_FB_HELPERS 4770
#define IDC_FB_ANGLE 4771
#define IDC_FB_NUMBERED_TEXT 4772
#define IDC_FB_NUMBERED_GROUP 4773
#define IDC_FB_BOUND_TEXT 4774
