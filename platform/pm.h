// The window-manager, graphics and control-program interface the program is written against.
// Every type, constant and call here is declared by this project; the implementation lives in
// platform/win, platform/gpi and platform/dos.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types. Integers have the widths of the original 32-bit-handle platform on every host;
// message parameters and results are pointer-sized so that they can carry pointers.
// ---------------------------------------------------------------------------------------------
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef int8_t CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef void VOID;

typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef void* PVOID;
typedef UCHAR* PUCHAR;
typedef SHORT* PSHORT;
typedef long long LONGLONG;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;

typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HRGN;
typedef LHANDLE HPOINTER;
typedef LHANDLE HACCEL;
typedef LHANDLE HSWITCH;
typedef LHANDLE HMODULE;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HZONE;  // a time zone of the system's time-zone database
typedef USHORT HDIR;
typedef USHORT HFILE;
typedef HWND* PHWND;
typedef HDIR* PHDIR;
typedef HFILE* PHFILE;

typedef void* MPARAM;
typedef void* MRESULT;
typedef ULONG ERRORID;

#define EXPENTRY
#define APIENTRY

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#define NULLHANDLE ((LHANDLE)0)

typedef MRESULT(EXPENTRY* PFNWP)(HWND, USHORT, MPARAM, MPARAM);

// Packing and unpacking of message parameters.
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)&0xFFFF))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xFFFF))
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(l, h) ((MPARAM)(uintptr_t)MAKEULONG(l, h))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)&0xFF))
#define SHORT1FROMMP(mp) ((USHORT)((uintptr_t)(mp)&0xFFFF))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp) >> 16) & 0xFFFF))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(l, h) ((MRESULT)(uintptr_t)MAKEULONG(l, h))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((uintptr_t)(mr)&0xFFFF))
#define SHORT2FROMMR(mr) ((USHORT)(((uintptr_t)(mr) >> 16) & 0xFFFF))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

// ---------------------------------------------------------------------------------------------
// Structures.
// ---------------------------------------------------------------------------------------------
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL {  // xRight and yTop are exclusive
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

typedef struct _SWP {  // fs is the first 16-bit field
    USHORT fs;
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    HWND hwndInsertBehind;
    HWND hwnd;
} SWP, *PSWP;

typedef struct _QMSG {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
} QMSG, *PQMSG;

typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

#define MAXNAMEL 60
typedef struct _SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    USHORT idProcess;
    USHORT idSession;
    UCHAR uchVisibility;
    UCHAR fbJump;
    char szSwtitle[MAXNAMEL + 1];
} SWCNTRL, *PSWCNTRL;

// The error information block: a fixed part followed by an array of 16-bit offsets (at
// offaoffszMsg from the start of the block), each the offset of a terminated message text.
typedef struct _ERRINFO {
    ULONG cbFixedErrInfo;
    ERRORID idError;
    USHORT cDetailLevel;
    USHORT offaoffszMsg;
    USHORT offBinaryData;
} ERRINFO, *PERRINFO;

typedef struct _DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year;
    SHORT timezone;
    UCHAR weekday;
} DATETIME, *PDATETIME;

typedef struct _FDATE {
    USHORT date;  // day 0-4, month 5-8, years since 1980 9-15
} FDATE;
typedef struct _FTIME {
    USHORT time;  // two-second units 0-4, minutes 5-10, hours 11-15
} FTIME;

#pragma pack(push, 1)
typedef struct _FILEFINDBUF {  // 36 bytes
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
    UCHAR cchName;
    char achName[13];
} FILEFINDBUF, *PFILEFINDBUF;
#pragma pack(pop)
static_assert(sizeof(FILEFINDBUF) == 36, "FILEFINDBUF is 36 bytes");

// WM_CREATE: mp1 is the control data given at creation, mp2 points to this.
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    USHORT id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// The control data of a WC_FRAME window created with WinCreateWindow (dialogs use it).
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// ---------------------------------------------------------------------------------------------
// Messages.
// ---------------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MATCHMNEMONIC 0x003D
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004A
#define WM_TRANSLATEACCEL 0x004B
#define WM_ERASEBACKGROUND 0x004F
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_MOUSEWHEEL \
    0x007E  // this platform's wheel message: mp2 high word is the signed notch count (+ away from the user)
#define WM_USER 0x1000

// WM_COMMAND sources (low word of mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// System commands (WM_SYSCOMMAND, low word of mp1).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

// WM_CHAR flags (low word of mp1); mp2 low word is the character, high word the virtual key.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

// Virtual keys.
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// Accelerator flags.
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

// ---------------------------------------------------------------------------------------------
// Window styles, classes, frame flags and identities.
// ---------------------------------------------------------------------------------------------
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u
#define CS_CLIPCHILDREN 0x20000000u
#define CS_CLIPSIBLINGS 0x10000000u
#define CS_PARENTCLIP 0x08000000u
#define CS_SAVEBITS 0x04000000u
#define CS_SYNCPAINT 0x02000000u

// Frame creation flags.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
#define FCF_SYSMODAL 0x00010000u
#define FCF_STANDARD 0x0000CC3Fu

// Frame styles.
#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SCREENALIGN 0x00000200u
#define FS_MOUSEALIGN 0x00000400u
#define FS_SIZEBORDER 0x00000800u

// Pre-registered window classes, given where a class name is expected.
#define WC_FRAME ((PCSZ)(uintptr_t)0xFFFF0001u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xFFFF0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xFFFF0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xFFFF0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xFFFF0006u)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xFFFF0007u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xFFFF0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xFFFF0009u)

// Static control styles.
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_HALFTONERECT 0x0006u
#define SS_BKGNDRECT 0x0007u
#define SS_FGNDFRAME 0x0008u
#define SS_HALFTONEFRAME 0x0009u
#define SS_BKGNDFRAME 0x000Au
#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

// Text drawing flags (also static text styles).
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u

// Button styles, messages and notifications.
#define BS_PUSHBUTTON 0x0000u
#define BS_CHECKBOX 0x0001u
#define BS_AUTOCHECKBOX 0x0002u
#define BS_RADIOBUTTON 0x0003u
#define BS_HELP 0x0100u
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u
#define BS_NOPOINTERFOCUS 0x0800u
#define BM_CLICK 0x0120
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
// A check box: BM_QUERYCHECK gives 1 when checked, BM_SETCHECK sets it from mp1 (0 or 1) and
// gives the old state. A BS_AUTOCHECKBOX turns itself over when clicked, then tells its owner.
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1

// List box styles, messages, item positions and notifications.
#define LS_MULTIPLESEL 0x0001u
#define LS_OWNERDRAW 0x0002u
#define LS_NOADJUSTPOS 0x0004u
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SEARCHSTRING 0x016B
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// Entry fields: one line of text that the user edits, with a caret and a selection (the
// window text is the field's text). The selection runs from its anchor to the caret; both are
// character indices from 0 to the text's length.
// EM_QUERYSEL: MRFROM2SHORT(anchor, caret). EM_SETSEL: mp1 MPFROM2SHORT(anchor, caret), each
// clamped to the text. EM_SETTEXTLIMIT: mp1 the most characters the user may type (32 at
// first). The owner hears WM_CONTROL with MPFROM2SHORT(id, code): EN_CHANGE after every
// change the user makes, EN_SETFOCUS and EN_KILLFOCUS.
#define EM_QUERYSEL 0x0142
#define EM_SETSEL 0x0143
#define EM_SETTEXTLIMIT 0x0144
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

// Scroll bar styles and messages.
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u
#define SBM_SETSCROLLBAR 0x01A0
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// Menus.
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194  // mp1: id, TRUE to search submenus; mp2: a RECTL set in the menu window's coordinates
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MID_NONE MIT_NONE
#define MID_ERROR (-1)
#define MIS_TEXT 0x0001u
#define MIS_BITMAP 0x0002u
#define MIS_SEPARATOR 0x0004u
#define MIS_OWNERDRAW 0x0008u
#define MIS_SUBMENU 0x0010u
#define MIS_SYSCOMMAND 0x0040u
#define MIS_HELP 0x0080u
#define MIS_STATIC 0x0100u
#define MIS_BREAK 0x0400u
#define MIA_NODISMISS 0x0020u
#define MIA_FRAMED 0x1000u
#define MIA_CHECKED 0x2000u
#define MIA_DISABLED 0x4000u
#define MIA_HILITED 0x8000u

// Window positioning.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// WinQueryWindow relationships.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 7

// Window words.
#define QWL_USER 0
#define QWS_ID (-1)
// A frame's normal position and size (while minimised or maximised, the one it is restored
// to), through WinQueryWindowUShort; x and y as signed values.
#define QWS_XRESTORE (-2)
#define QWS_YRESTORE (-3)
#define QWS_CXRESTORE (-4)
#define QWS_CYRESTORE (-5)
#define QWL_STYLE (-2)

// Dialog results.
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// Alarms.
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// System pointers.
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10

// Switch list.
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

// Peek options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Error ids (low word the code, high word the severity).
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
#define ERRORIDERROR(id) LOUSHORT(id)
#define ERRORIDSEV(id) HIUSHORT(id)
#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_NO_MSG_QUEUE 0x1018
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_CALL_FROM_WRONG_THREAD 0x100C
#define PMERR_NOT_IN_A_PM_SESSION 0x1010
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_INSUFFICIENT_MEMORY 0x1020
#define PMERR_ALREADY_REGISTERED 0x1021
#define PMERR_CLASS_NOT_FOUND 0x1022
#define PMERR_TOO_MANY_TIMERS 0x1023
#define PMERR_INVALID_HPTR 0x1024
#define PMERR_INVALID_HAB 0x1025
#define PMERR_INVALID_HPS 0x207F
#define PMERR_INVALID_HDC 0x207C
#define PMERR_INV_HDC 0x207C
#define PMERR_INV_IN_AREA 0x2082
#define PMERR_INV_NOT_IN_AREA 0x2087
#define PMERR_INV_IN_PATH 0x2088
#define PMERR_INV_NOT_IN_PATH 0x2089
#define PMERR_PATH_UNKNOWN 0x208A
#define PMERR_INV_HRGN 0x208B
#define PMERR_INV_REGION_SCALE 0x208C
#define PMERR_PS_BUSY 0x20F4
#define PMERR_INV_COLOR_ATTR 0x2063
#define PMERR_INV_MIX_ATTR 0x2070
#define PMERR_INV_LINE_TYPE_ATTR 0x2069
#define PMERR_INV_LENGTH_OR_COUNT 0x2092
#define PMERR_SWITCH_LIST_FULL 0x1030
#define PMERR_INJECTED_FAILURE 0x10FF  // a failure forced by the test host
// The errors a file call that writes reports (and DosOpen with OPEN_FLAGS_ERRORINFO).
#define PMERR_FILE_NOT_FOUND 0x1101
#define PMERR_FILE_ACCESS_DENIED 0x1102
#define PMERR_FILE_LOCKED 0x1103
#define PMERR_FILE_DISK_FULL 0x1104
#define PMERR_FILE_EXISTS 0x1105
#define PMERR_FILE_FAILED 0x1106

// ---------------------------------------------------------------------------------------------
// Graphics constants.
// ---------------------------------------------------------------------------------------------
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define FM_DEFAULT 0
#define FM_OR 1
#define FM_OVERPAINT 2
#define FM_XOR 4
#define FM_LEAVEALONE 5
#define FM_AND 6
#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_LEAVEALONE 5

#define LINETYPE_DEFAULT 0
#define LINETYPE_DOT 1
#define LINETYPE_SHORTDASH 2
#define LINETYPE_DASHDOT 3
#define LINETYPE_DOUBLEDOT 4
#define LINETYPE_LONGDASH 5
#define LINETYPE_DASHDOUBLEDOT 6
#define LINETYPE_SOLID 7
#define LINETYPE_INVISIBLE 8

#define BA_NOBOUNDARY 0x0000u
#define BA_BOUNDARY 0x0001u
#define BA_ALTERNATE 0x0000u
#define BA_WINDING 0x0002u

// GpiRecolorRects options.
#define RCR_ALL 0x0000u           // every pel of the rectangle is looked at
#define RCR_CHECKERBOARD 0x0001u  // only the pels whose x + y (window coordinates) is even
#define RCR_MAXPAIRS 16           // the most colour pairs one call takes

#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3

#define PU_ARBITRARY 0x0004u
#define PU_PELS 0x0008u
#define GPIT_NORMAL 0x0000u
#define GPIT_MICRO 0x1000u
#define GPIA_NOASSOC 0x0000u
#define GPIA_ASSOC 0x4000u
#define GPIF_DEFAULT 0x0000u

#define GPI_ERROR 0
#define GPI_OK 1
#define GPI_HITS 2

#define HRGN_ERROR ((HRGN)-1)
#define FPATH_ALTERNATE 0
#define FPATH_WINDING 2
#define CRGN_OR 1
#define CRGN_COPY 2
#define CRGN_XOR 4
#define CRGN_AND 6
#define CRGN_DIFF 7
#define RGN_ERROR 0
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3

// ---------------------------------------------------------------------------------------------
// Control-program constants.
// ---------------------------------------------------------------------------------------------
#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)0xFFFF)
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
// This platform's own: a failure also sets the error information (WinGetErrorInfo) to the
// file error, as the calls that write always do.
#define OPEN_FLAGS_ERRORINFO 0x0200
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NO_MORE_FILES 18
#define ERROR_SHARING_VIOLATION 32
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_NO_MORE_SEARCH_HANDLES 113
#define ERROR_WRITE_FAULT 29
#define ERROR_DISK_FULL 112
#define ERROR_ALREADY_EXISTS 183

// DosChgFilePtr's methods: from the start, from the current position, from the end.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Where a plain file name is found (DosQueryFileOrigin).
#define FILE_ORIGIN_HERE 0       // the current folder
#define FILE_ORIGIN_USER 1       // the user's configuration folder, the data path's first
#define FILE_ORIGIN_INSTALLED 2  // the installed share folder
// The user's own folders (DosQueryUserFolder).
#define USER_FOLDER_CONFIG 0  // $XDG_CONFIG_HOME/<command>, else ~/.config/<command>
#define USER_FOLDER_STATE 1   // $XDG_STATE_HOME/<command>, else ~/.local/state/<command>

// What DosQueryFileState tells of a file.
typedef struct _FILESTATE {
    ULONG cbFile;          // its size in bytes (held at 0xFFFFFFFF)
    ULONG ulMode;          // its permission bits, owner, group and others (0644)
    LONGLONG llWriteTime;  // its last change, nanoseconds since 1970-01-01 00:00 UTC
} FILESTATE, *PFILESTATE;

// ---------------------------------------------------------------------------------------------
// Window manager calls.
// ---------------------------------------------------------------------------------------------
HAB WinInitialize(USHORT fsOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFirst, USHORT msgLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFirst, USHORT msgLast, USHORT fs);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);  // returns the previous procedure
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx, SHORT cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE hmod, USHORT idResources, PHWND phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
HWND WinWindowFromID(HWND hwndParent, USHORT id);
HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, SHORT cwpt);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pszBuffer);
SHORT WinQueryWindowTextLength(HWND hwnd);
ULONG WinQueryWindowULong(HWND hwnd, SHORT index);
BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, SHORT index);
HWND WinQueryDesktopWindow(HAB hab, HDC hdc);

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop, BOOL fLock);
HWND WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop, BOOL fLock);

HDC WinOpenWindowDC(HWND hwnd);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);

USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer);

USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
USHORT WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2);
USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle);

SHORT WinLoadString(HAB hab, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, USHORT idres);
HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, USHORT idAccelTable);

BOOL WinAlarm(HWND hwndDesktop, USHORT rgfType);
PERRINFO WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(PERRINFO perrinfo);
ERRORID WinGetLastError(HAB hab);

HPOINTER WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad);
HPOINTER WinQueryPointer(HWND hwndDesktop);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
BOOL WinRemoveSwitchEntry(HSWITCH hsw);

// ---------------------------------------------------------------------------------------------
// Graphics calls.
// ---------------------------------------------------------------------------------------------
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlPage, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiAssociate(HPS hps, HDC hdc);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);
BOOL GpiSetLineType(HPS hps, LONG lLineType);
LONG GpiQueryLineType(HPS hps);
BOOL GpiMove(HPS hps, PPOINTL pptl);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
BOOL GpiBeginArea(HPS hps, ULONG flOptions);
LONG GpiEndArea(HPS hps);
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG GpiCharString(HPS hps, LONG lCount, PCH pchString);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString);
// Replaces colours within rectangles (each right and top exclusive, clipped like any drawing of
// the space): a pel whose colour is alColors[2k] takes the colour alColors[2k + 1], for the
// first k below lPairs that matches; pels of any other colour are left as they are. With
// RCR_CHECKERBOARD only the pels whose x + y is even are looked at, so the two colours of a
// pair alternate like the squares of a board. The lRects rectangles of arcl are done in order.
// The current position and the attributes do not change. GPI_OK, or GPI_ERROR (nothing done)
// for a bad handle, a rectangle count below 0, a pair count outside 0 to RCR_MAXPAIRS, a
// missing array, an invalid colour, an unknown option or a call inside an area.
LONG GpiRecolorRects(HPS hps, LONG lRects, PRECTL arcl, LONG lPairs, PLONG alColors, ULONG flOptions);
// Limits what the space draws from now on to the rectangle prcl of its window (right and top
// exclusive), within the clip it has anyway; NULL lifts the limit. Every drawing is cut to it
// exactly: what lies inside is the same, pel for pel, as without the limit, so a picture may be
// drawn part by part (in bands that stay in the processor's cache, say). An area takes the
// limit in force at its GpiEndArea. The current position and the attributes do not change.
// FALSE for a bad handle.
BOOL GpiSetClipRectangle(HPS hps, PRECTL prcl);

// Paths and regions. A region is a set of pels made once and painted many times, in the device
// pels of the space it was made for (at scale 2 its edges are those of an area filled at that
// scale); coordinates given to and taken from these calls are window pels, as everywhere.
// Between GpiBeginPath and GpiEndPath the moves, lines and boxes of the space build a path's
// figures as they would build an area's, and draw nothing; GpiPathToRegion turns the path into
// the region of the pels its fill would paint, under FPATH_ALTERNATE or FPATH_WINDING, and
// deletes it. Regions reach 32768 device pels from the window's (0, 0) each way; pels beyond
// are left out.
BOOL GpiBeginPath(HPS hps, LONG lPath);
BOOL GpiEndPath(HPS hps);
HRGN GpiPathToRegion(HPS hps, LONG lPath, LONG lOptions);
// The union of lCount rectangles (right and top exclusive); 0 of them makes an empty region.
HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
// hrgnDest becomes hrgnSrc1 combined with hrgnSrc2 as lMode says (CRGN_COPY takes hrgnSrc1
// alone); any of the three may be the same region. Returns the result's complexity, RGN_ERROR
// for a bad handle or mode, or regions made at different scales.
LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
// Paints the region in the space's colour and mix, clipped like any drawing of the space.
LONG GpiPaintRegion(HPS hps, HRGN hrgn);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);

// ---------------------------------------------------------------------------------------------
// Control-program calls.
// ---------------------------------------------------------------------------------------------
USHORT DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pffb, USHORT cbBuf, PUSHORT pcSearch,
                    ULONG ulReserved);
USHORT DosFindClose(HDIR hdir);
USHORT DosOpen(PCSZ pszFname, PHFILE phf, PUSHORT pusAction, ULONG ulFSize, USHORT usAttribute, USHORT fsOpenFlags,
               USHORT fsOpenMode, ULONG ulReserved);
USHORT DosRead(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesRead);
USHORT DosClose(HFILE hf);
USHORT DosGetDateTime(PDATETIME pdatetime);
// Writing files. Each of these calls sets the error information when it fails.
// DosWrite writes all cbBuf bytes at the file's position, or fails (ERROR_DISK_FULL, ...).
USHORT DosWrite(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten);
// Returns once everything written to the file is on the disk.
USHORT DosResetBuffer(HFILE hf);
// Moves the file's position by lDistance from where fsMethod says; gives the new position.
USHORT DosChgFilePtr(HFILE hf, LONG lDistance, USHORT fsMethod, PULONG pulNewPointer);
// Renames a file within its folder, replacing a file of the new name in one step, and returns
// once the folder's new entry is on the disk.
USHORT DosMove(PCSZ pszOld, PCSZ pszNew, ULONG ulReserved);
USHORT DosDelete(PCSZ pszName, ULONG ulReserved);
USHORT DosQueryFileState(PCSZ pszName, PFILESTATE pState);
USHORT DosSetFileMode(PCSZ pszName, ULONG ulMode);
// The path of the file that DosOpen reads for a plain name (the current folder's, else the
// first along the data path) and which folder that is; ERROR_FILE_NOT_FOUND when none.
USHORT DosQueryFileOrigin(PCSZ pszName, PSZ pszPath, USHORT cbPath, PUSHORT pusOrigin);
// The path of one of the user's own folders (USER_FOLDER_); with fMake it is made (mode 0700)
// when missing.
USHORT DosQueryUserFolder(USHORT usFolder, PSZ pszPath, USHORT cbPath, BOOL fMake);
// Time zones of the system's time-zone database, by name ("Europe/London"). DosOpenZone gives a
// handle that stays valid for the whole run for a name of the database's form (letters, digits,
// "_+-/"; ERROR_FILE_NOT_FOUND for any other); DosQueryZoneOffset gives the zone's offset from
// UTC, in minutes east of Greenwich, at an instant given in seconds since 1970-01-01 00:00 UTC
// (ERROR_FILE_NOT_FOUND when the database, looked at by the first query, has no such zone).
USHORT DosOpenZone(PCSZ pszZone, HZONE* phzone);
USHORT DosQueryZoneOffset(HZONE hzone, LONGLONG llUtcSeconds, PSHORT psMinutesEast);
