// The test dialog that a hierarchy viewer places its frames on.
#pragma once
#define IDD_TEST_BROWSER 9100
#define IDC_TEST_TREE 9101
#define IDC_TEST_LIST 9102
