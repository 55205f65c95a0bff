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

// Frame prompts: the idle text (0xE001) and a command's prompt with its tooltip line.
#define IDS_FRAME_IDLE 57345
#define ID_FRAME_OPEN 57601

// The MDI test application: the main frame's menu and title, and a document kind with its menu.
#define IDR_MDI_MAIN 400
#define IDR_PLAN 401
#define ID_PLAN_CLOSE 40101

// Status bar indicators and a dialog bar.
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_MODE 40110
#define IDD_COMMAND_BAR 410

// The file dialog's template: the place of the standard controls (stc32) and a preview below.
#define IDD_FILE_PREVIEW 420
#define IDC_FILE_PREVIEW 2038
#define IDC_FILE_STANDARD 1119
