// The reference file's safe writer: what the program noted of the file it read, and the
// writes that add a place (its line and its #Zone line) or remove one, each to a new file in
// the same folder that then replaces the old one, the old kept as VELTRAX.BAK.
#pragma once

#include "startup/veltrax.h"

#define PATH_SIZE 512
#define BACKUP_FILE_NAME "VELTRAX.BAK"
#define NEW_FILE_NAME "VELTRAX.NEW"        // the new reference file until it replaces the old
#define NEW_BACKUP_NAME "VELTRAX.BAK.NEW"  // the new backup until it replaces the old one

// The file as it was read: where it is, which folder it came from, and its size, last change
// and checksum then. Stale when its places were not the ones loaded (it changed meanwhile).
typedef struct _REFERENCENOTE {
    BOOL Known;
    BOOL Stale;
    char Path[PATH_SIZE];
    USHORT Origin;  // FILE_ORIGIN_HERE, FILE_ORIGIN_USER or FILE_ORIGIN_INSTALLED
    ULONG Size;
    LONGLONG WriteTime;
    ULONG Checksum;
} REFERENCENOTE;

extern REFERENCENOTE ReferenceNote;

// Notes the reference file that LoadReferenceFile has just read. Reports nothing: a file that
// can't be noted is never written.
void NoteReferenceFile(void);

// What a write came to.
#define WRITE_DONE 0
#define WRITE_FAILED 1   // a step failed; the error box has said which; the file is as it was
#define WRITE_CHANGED 2  // the file is not the one read: nothing was written
#define WRITE_FULL 3     // the file holds MAX_LOCATIONS places: nothing was written

// Appends a place: its location line and its zone line, each given as its text before the
// line end (at most REFERENCE_LINE_LENGTH - 2 characters), in the file's own line ends.
USHORT WriteAddedPlace(HWND owner, const char* placeLine, const char* zoneLine);
// Removes the place of LocationTable[place] and the #Zone lines that belong to it.
USHORT WriteRemovedPlace(HWND owner, SHORT place);

// Set by a write to the user's copy made from the installed file: the path the program is to
// tell the user of, once.
extern BOOL ReferenceCopyMade;
