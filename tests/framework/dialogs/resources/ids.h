// Numbers of the framework dialog tests' own templates and items.
#pragma once

// Bound controls and stored defaults.
#define IDD_EXCHANGE 4000
#define IDC_TEXT 1001
#define IDC_CHECK 1002
#define IDC_REFUSING 1003
#define IDC_MISSING 1099

// Stacked controls for the initial states.
#define IDD_STACK 4001
#define IDC_ROW1 4101
#define IDC_ROW2 4102
#define IDC_ROW3 4103
#define IDC_ROW4 4104

// Without an OK button.
#define IDD_NO_OK 4002

// A page with a multi-line edit that wants Return.
#define IDD_PAGE 4003
#define IDC_NOTES 4301
#define IDC_LINE 4302

// A progress dialog.
#define IDD_PROGRESS 4004
#define IDC_PROGRESS 4401

// Transparent controls on the background.
#define IDD_BACKGROUND 4005
#define IDC_BG_CHECK 4501
#define IDC_BG_STATIC 4502
#define IDC_BG_BUTTON 4503
// A prompt of the button, without a string.
#define IDC_NO_STRING 4504
#define IDS_BG_BUTTON 4503

// Pages of the container tests: their ids are also their title strings ("title\nwindow title"),
// numbered apart from the application's own templates, which the loader would find first.
#define IDD_CPAGE 4710
#define IDD_CPAGE_TALL 4711
#define IDD_CPAGE_LIGHT 4712
#define IDD_CPAGE_EXPORT 4713
#define IDD_CPAGE_VIEW 4716
#define IDC_CPAGE_EDIT 4720
#define IDC_CPAGE_CHECK 4721
// A container dialog with OK and Cancel under the container.
#define IDD_CDIALOG 4714
// A resizable dialog with a placeholder, a list and buttons in the lower right.
#define IDD_ANCHORED 4715
#define IDC_ANCHORED_PLACEHOLDER 4730
#define IDC_ANCHORED_GROW 4731
// Selector bar groups: captions of single pages and a group value's caption.
#define IDS_SEL_MATERIALS 4601
#define IDS_SEL_LIGHTS 4602
#define IDS_SEL_VIEWS 4603
#define IDS_SEL_EXPORT 4604
#define IDS_SEL_LAYERS 4605
#define IDS_SEL_CAMERAS 4606
#define IDS_SEL_SURFACES 4607
