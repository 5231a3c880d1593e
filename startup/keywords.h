// The tables of the reference file's setting keywords and colour names, shared by the loader
// and the reference-file checker so that both read a line by the same columns.
#pragma once

#include "startup/veltrax.h"

#define COLOR_NAME_LENGTH 9
#define FIRST_COLOR_COLUMN 14
#define SECOND_COLOR_COLUMN 24

typedef struct _COLORNAME {
    const char* Name;  // 9 characters, padded with blanks
    LONG Color;
} COLORNAME;

#define COLOR_NAMES 16
extern const COLORNAME ColorNames[COLOR_NAMES];

// The setting keywords, in the order each setting line is compared with them. A keyword with
// a slot digit sets the fields of that clock slot: its pointers are to the slot arrays.
typedef struct _SETTINGKEYWORD {
    const char* Keyword;  // compared from column 1 over its own length, blanks included
    SHORT DigitColumn;    // 0 when the keyword takes no slot digit
    SHORT ValueColumn;    // where two integers begin; 0 for two colour names
    SHORT* FirstValue;
    SHORT* SecondValue;
    LONG* FirstColor;
    LONG* SecondColor;
} SETTINGKEYWORD;

#define SETTING_KEYWORDS 10
extern const SETTINGKEYWORD SettingKeywords[SETTING_KEYWORDS];
