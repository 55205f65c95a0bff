// Ids shared by the resource script and the tests.
#pragma once

#define IDD_COMMON 600
#define IDC_LIST 601
#define IDC_TREE 602
#define IDC_TABS 603
#define IDC_SLIDER 604
#define IDC_COUNT 605
#define IDC_SPIN 606
#define IDC_PROGRESS 607
#define IDC_CAPTION 608
