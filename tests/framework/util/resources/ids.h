// Strings of the drawing helper tests: colour and font texts and a face name.
#pragma once

#define IDS_RED 100
#define IDS_TWO_NUMBERS 101
#define IDS_FOUR_NUMBERS 102
#define IDS_SKY 103
#define IDS_WRAPPING 104
#define IDS_NO_DIGITS 105
#define IDS_SIZE_ONLY 110
#define IDS_SIZE_AND_WEIGHT 111
#define IDS_ZERO_SIZE 112
#define IDS_ZERO_WEIGHT 113
#define IDS_TRAILING 114
#define IDS_HUGE_SIZE 115
#define IDS_FACE 120
#define IDS_LONG_FACE 121
#define IDS_MISSING 199
