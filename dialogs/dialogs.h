// The Select Location dialog, the About box and the help box.
#pragma once

#include "platform/pm.h"
#include "startup/veltrax.h"

// What the Select Location dialog lists, by SelectMode.
#define SELECT_EVERY_PLACE 0    // every place (Start Clock, Mark Location)
#define SELECT_CLOCK_PLACES 1   // the places whose status is a clock slot (Stop Clock)
#define SELECT_MARKED_PLACES 2  // the marked places (UnMark Location)

extern SHORT SelectMode;  // one of the SELECT_ modes above
extern SHORT SelectionList[MAX_LOCATIONS];

MRESULT EXPENTRY SelectDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
void HelpBox(USHORT firstId, USHORT style, HWND owner, PCSZ caption);
