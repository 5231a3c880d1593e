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

// How a setting line's values are written after its keyword.
typedef enum _SETTINGVALUES {
    VALUES_NUMBERS,  // two integers, read as " %d %d" from ValueColumn
    VALUES_COLORS,   // two colour names in FIRST_COLOR_COLUMN and SECOND_COLOR_COLUMN
    VALUES_OFFSET,   // two integers as VALUES_NUMBERS, or the word AUTO_WORD in ValueColumn
    VALUES_ZONE,     // a time-zone name from ValueColumn to the first blank, for the last place
    VALUES_OUTLINE,  // one of the OutlineWords in ValueColumn, its index into FirstValue
    VALUES_SWITCH,   // the word ON_WORD or OFF_WORD from ValueColumn, into *AutoFlag
} SETTINGVALUES;

// The word that stands for the two numbers of an offset that the machine itself knows.
#define AUTO_WORD "auto"
// The words of a switch setting ("#Remember     ON").
#define ON_WORD "ON"
#define OFF_WORD "OFF"
// The longest time-zone name a #Zone line can give (columns 12 to 60), and its terminator.
#define ZONE_NAME_SIZE 50

// One setting keyword: everything the loader and the checker know about it. A keyword with a
// slot digit sets the fields of that clock slot: its pointers are to the slot arrays.
typedef struct _SETTINGKEYWORD {
    const char* Keyword;  // compared from column 1 over its own length, blanks included
    SHORT DigitColumn;    // 0 when the keyword takes no slot digit
    SETTINGVALUES Values;
    SHORT ValueColumn;  // where the numbers or the name begin (not VALUES_COLORS)
    SHORT* FirstValue;  // VALUES_NUMBERS and VALUES_OFFSET
    SHORT* SecondValue;
    LONG* FirstColor;  // VALUES_COLORS
    LONG* SecondColor;
    BOOL* AutoFlag;        // VALUES_OFFSET: set by the word, cleared by numbers; VALUES_SWITCH: the switch
    const char* Sets;      // what the checker says the line sets, e.g. "MapSize cx, cy"
    BOOL* Present;         // when not NULL, set to TRUE by every line of the keyword that applies
    const char* Presence;  // what the checker adds about the Present flag, e.g. "day and night on"
} SETTINGKEYWORD;

// The words of a #MapOutline line, at the index of the MAP_OUTLINE_ value each gives.
#define OUTLINE_WORDS 3
extern const char* const OutlineWords[OUTLINE_WORDS];

// The keywords, in the order each setting line is compared with them.
#define SETTING_KEYWORDS 14
extern const SETTINGKEYWORD SettingKeywords[SETTING_KEYWORDS];

// Applies one setting line (in TextBuffer, terminated after its 63 bytes) to the Settings, as
// the loader does; a zone line gives its zone only while a file is being loaded.
void ApplySettingLine(void);

// The column where a keyword's values begin, for messages about a misplaced keyword.
SHORT KeywordValueColumn(const SETTINGKEYWORD* keyword);
// The slot a keyword line applies to: 0 for a keyword without a slot digit, the digit's slot
// 0 to CLOCK_SLOTS - 1, or -1 when the digit column holds no digit 1 to 8.
SHORT KeywordSlot(const SETTINGKEYWORD* keyword, const char* line);
// TRUE when the line holds the word AUTO_WORD after blanks from the keyword's value column,
// followed by a blank or the end of the line.
BOOL KeywordIsAuto(const SETTINGKEYWORD* keyword, const char* line);
// The index into OutlineWords of the word that stands in the keyword's value column, followed
// by a blank or the end of the line; -1 when the line holds none of them there.
SHORT KeywordOutlineWord(const SETTINGKEYWORD* keyword, const char* line);
// TRUE when the line holds word after blanks from the keyword's value column, followed by a
// blank or the end of the line.
BOOL KeywordHasWord(const SETTINGKEYWORD* keyword, const char* line, const char* word);
// Copies the zone name of a #Zone line (from the value column to the first blank) into name,
// ZONE_NAME_SIZE bytes; returns its length, 0 when the line names none.
SHORT KeywordZoneName(const SETTINGKEYWORD* keyword, const char* line, char* name);
