// The Select Location dialog, the About box and the help box.
#pragma once

#include "platform/pm.h"
#include "startup/veltrax.h"

extern SHORT SelectMode;  // 0 every place, 1 places with a clock, 2 marked places
extern SHORT SelectionList[MAX_LOCATIONS];

MRESULT EXPENTRY SelectDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
void HelpBox(USHORT firstId, USHORT style, HWND owner, PCSZ caption);
