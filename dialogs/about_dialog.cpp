// The About box (template 256): the icon, the spaced name, the credit line and the version.
// Only its "Enter" button (or the Enter key) closes it.
#include <stdio.h>

#include "dialogs/dialogs.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

MRESULT EXPENTRY AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        snprintf(TextBuffer, TEXT_BUFFER_SIZE, "Version %.4s", ProgramVersion);
        WinSetWindowText(WinWindowFromID(hwnd, IDC_VERSION), TextBuffer);
        return 0;

    case WM_COMMAND:
        // Every command is taken here, so Escape (a cancel command) leaves the box open.
        if (SHORT1FROMMP(mp1) == DID_OK)
            WinDismissDlg(hwnd, TRUE);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
