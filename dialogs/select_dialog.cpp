// The Select Location dialog (template 258): lists places by SelectMode in a sorted
// multiple-selection list and, on Enter, writes the indices of the chosen places to SelectionList.
#include <string.h>

#include "dialogs/dialogs.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

SHORT SelectMode;
SHORT SelectionList[MAX_LOCATIONS];

static HPOINTER SavedPointer;  // the pointer shown before the list is filled

// The place's text as the list shows it: the record from its text column to the terminator.
static const char* PlaceText(SHORT index)
{
    return LocationTable[index].Text + PLACE_TEXT_COLUMN;
}

// Whether a place's status suits the current SelectMode.
static BOOL IsListed(SHORT index)
{
    char status = LocationTable[index].LocationStatus;
    switch (SelectMode) {
    case SELECT_EVERY_PLACE:
        return TRUE;
    case SELECT_CLOCK_PLACES:
        return IsClockSlotStatus(status);
    case SELECT_MARKED_PLACES:
        return status == STATUS_MARKED;
    default:
        return FALSE;
    }
}

static void FillList(HWND hwnd)
{
    SavedPointer = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WaitPointer);
    for (SHORT i = 0; i < LocationCount; i++) {
        SelectionList[i] = -1;
        if (IsListed(i))
            WinSendDlgItemMsg(hwnd, IDC_LOCATIONLIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING),
                              MPFROMP(PlaceText(i)));
    }
    WinSetPointer(HWND_DESKTOP, SavedPointer);
}

// Stores the index of the first record whose text equals each selected item, in list order.
static void StoreSelection(HWND hwnd)
{
    SHORT k = 0;
    SHORT p = LIT_FIRST;
    for (;;) {
        p = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_LOCATIONLIST, LM_QUERYSELECTION, MPFROMSHORT(p), MPVOID));
        if (p == LIT_NONE || p < 0)
            break;
        TextBuffer[0] = '\0';
        WinSendDlgItemMsg(hwnd, IDC_LOCATIONLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(p, TEXT_BUFFER_SIZE - 1),
                          MPFROMP(TextBuffer));
        for (SHORT i = 0; i < LocationCount; i++) {
            if (strcmp(PlaceText(i), TextBuffer) == 0) {
                if (k < LocationCount)  // never more items than places; the bound keeps it so
                    SelectionList[k++] = i;
                break;
            }
        }
    }
    WinDismissDlg(hwnd, TRUE);
}

MRESULT EXPENTRY SelectDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        FillList(hwnd);
        return 0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_ENTER:
            StoreSelection(hwnd);
            return 0;
        case IDC_CANCEL:
            WinDismissDlg(hwnd, FALSE);
            return 0;
        }
        break;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDC_LOCATIONLIST && SHORT2FROMMP(mp1) == LN_ENTER) {
            StoreSelection(hwnd);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
