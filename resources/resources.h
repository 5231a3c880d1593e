// Resource ids and the program's resources, bound as module 0 at start.
#pragma once

#include "platform/pmres.h"

#define ID_MAPRESOURCES 205  // menu, accelerator table and icon of the map frame
#define IDM_NOTHING 206      // submenu headers and "Return to Program"
#define IDM_HELP 207
#define IDM_EXIT 208
#define IDM_ABOUT 209
#define IDM_STARTCLOCK 210
#define IDM_MARK 211
#define IDM_DRAWLATITUDE 212
#define IDM_DRAWLONGITUDE 213
#define IDM_STOPCLOCK 214
#define IDM_UNMARK 215
#define IDM_REMOVELATITUDE 216
#define IDM_REMOVELONGITUDE 217
#define IDM_SHOWCLOCKS 218
#define IDM_MARKALL 219
#define IDM_UNMARKALL 220
#define IDM_SEPARATOR 0xFFFF

#define IDD_ABOUT 256
#define IDC_VERSION 257
#define IDD_SELECT 258
#define IDC_LOCATIONLIST 259
#define IDC_ENTER 260
#define IDC_CANCEL 261

#define IDS_MAPCLASS 303
#define IDS_MAPTITLE 304
#define IDS_HELP1 305
#define IDS_HELP2 306
#define IDS_CLOCKCLASS 307

extern const RESOURCES VeltraxResources;
