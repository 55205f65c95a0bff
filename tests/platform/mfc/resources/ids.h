// Resource ids of the MFC tests.
#pragma once

#define IDD_ORDER 100
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_EXPRESS 1003
#define IDC_SMALL 1004
#define IDC_MEDIUM 1005
#define IDC_LARGE 1006
#define IDC_NOTE 1007
#define IDC_STATIC -1

// A browser dialog: a list and a tree filled by the dialog.
#define IDD_BROWSER 110
#define IDC_FOLDERS 1101
#define IDC_ITEMS 1102

// The standard controls' dialog.
#define IDD_PICKER 120
#define IDC_PICK_NOTE 1201
#define IDC_PICK_LIST 1202
#define IDC_PICK_COMBO 1203
#define IDC_PICK_COLOUR 1204
#define IDC_PICK_SCROLL 1205

// Blobs that say which module they come from.
#define IDR_EVERYWHERE 200
#define IDR_LANGUAGE_AND_PROGRAM 201
#define IDR_PROGRAM_ONLY 202
#define IDR_NOWHERE 203

#define IDS_PROMPT 300
