// Ids shared by the resource script and the tests.
#pragma once

// Gives resources and controls plain macro numbers; strings 101 and 102 share string block 7 (id /
// 16 + 1), while 4001 falls in block 251, apart from them.
#define IDS_GREETING 101
#define IDS_FAREWELL 102
#define IDS_ONLY_ENGLISH 4001
#define IDM_MAIN 200
#define ID_FILE_OPEN 201
#define ID_FILE_EXIT 202
#define ID_HELP_ABOUT 203
#define IDR_KEYS 300
#define IDI_APP 400
#define IDC_POINTER 401
#define IDB_STRIPES 402
#define IDD_ABOUT 500
#define IDC_NAME 501
#define IDR_BLOB 4901
#define IDR_INLINE 4902
#define IDD_TABS 510
#define IDC_APPLY 511
#define IDC_SMALL 512
#define IDC_LARGE 513
#define IDC_BOLD 514
#define IDC_OFF 515
#define IDC_COUNT 516
#define IDD_BROKEN 520
