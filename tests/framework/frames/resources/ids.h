// The test dialog that a hierarchy viewer places its frames on.
#pragma once
#define IDD_TEST_BROWSER 9100
#define IDC_TEST_TREE 9101
#define IDC_TEST_LIST 9102
// Help strings of child frames: two lines, one line, three lines.
#define IDS_TEST_FRAME_TWO_LINES 9110
#define IDS_TEST_FRAME_ONE_LINE 9111
#define IDS_TEST_FRAME_THREE_LINES 9112
// The context-help test: a dialog with a field, the strings its help popups show.
#define IDD_TEST_HELP 9120
#define IDC_TEST_HELP_FIELD 9121
#define IDS_TEST_FRAME_HELP 9122
