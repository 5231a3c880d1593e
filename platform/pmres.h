// Resource templates as data in code: the program describes its menus, accelerator tables,
// dialogs, strings and icons with these records and hands them to the platform as module 0.
#pragma once

#include "platform/pm.h"

// One item of a menu template. A submenu item points to its own item array.
typedef struct _MENUTPLITEM {
    PCSZ text;           // "~" marks the mnemonic; a tab separates the item text from a key hint
    USHORT afStyle;      // MIS_ flags
    USHORT afAttribute;  // MIA_ flags
    USHORT id;
    const struct _MENUTPLITEM* submenu;  // items of the pull-down when afStyle has MIS_SUBMENU
    USHORT cSubmenu;
} MENUTPLITEM;

typedef struct _MENUTEMPLATE {  // also the control data of a WC_MENU window
    USHORT id;
    const MENUTPLITEM* items;
    USHORT cItems;
} MENUTEMPLATE;

typedef struct _ACCEL {
    USHORT fs;   // AF_ flags
    USHORT key;  // a virtual key with AF_VIRTUALKEY, otherwise a character
    USHORT cmd;
} ACCEL;

typedef struct _ACCELTEMPLATE {
    USHORT id;
    const ACCEL* entries;
    USHORT cEntries;
} ACCELTEMPLATE;

// A dialog control. Position and size are in dialog units from the lower-left corner of the
// dialog frame, y upwards. For an SS_ICON static the text is "#<id>" of the icon resource.
typedef struct _DLGTITEM {
    PCSZ pszClass;  // a WC_ value or a registered class name
    PCSZ pszText;   // may be NULL
    USHORT id;
    SHORT x, y, cx, cy;
    ULONG flStyle;
} DLGTITEM;

typedef struct _DLGTEMPLATE {
    USHORT id;
    PCSZ pszTitle;        // may be NULL
    SHORT x, y, cx, cy;   // dialog units; relative to the pointer with FS_MOUSEALIGN
    ULONG flStyle;        // WS_ and FS_ styles of the dialog frame
    ULONG flCreateFlags;  // FCF_ flags of the dialog frame
    const DLGTITEM* items;
    USHORT cItems;
} DLGTEMPLATE;

typedef struct _STRINGTPL {
    USHORT id;
    PCSZ text;
} STRINGTPL;

// A monochrome icon: a 14-byte file header (type "CI", total size, hot spot x and y, offset of
// the bits), a 12-byte info header (12, cx, cy = 2 * height, planes 1, bits 1), a two-entry
// colour table of RGB triples (black, white), then the bits: rows bottom-up, each padded to
// 4 bytes; the lower half of the rows is the XOR mask, the upper half the AND mask.
// A pel with AND 0 shows colour XOR; AND 1 with XOR 0 leaves the screen; AND 1 with XOR 1
// inverts it. All multi-byte fields are little-endian. In each row the leftmost pel is the most
// significant bit of the row's first byte.
typedef struct _ICONTPL {
    USHORT id;
    const BYTE* data;
    ULONG cbData;
} ICONTPL;

typedef struct _RESOURCES {
    const MENUTEMPLATE* menus;
    USHORT cMenus;
    const ACCELTEMPLATE* accelTables;
    USHORT cAccelTables;
    const DLGTEMPLATE* dialogs;
    USHORT cDialogs;
    const STRINGTPL* strings;
    USHORT cStrings;
    const ICONTPL* icons;
    USHORT cIcons;
} RESOURCES;
