// The reference file's safe writer. A write reads the file again under an exclusive lock and
// goes on only when it is the file that was read (size, last change and checksum); it writes
// the new file beside it, flushes it to the disk with the old file's mode, keeps the old
// version as VELTRAX.BAK and then renames the new file over the old. Every byte it does not
// add or remove stays as it was. When the file read was the installed copy, the new file is
// the user's own copy in the configuration folder; the installed copy is never written.
#include <string.h>

#include "keywords.h"
#include "startup/refwrite.h"

REFERENCENOTE ReferenceNote;
BOOL ReferenceCopyMade;

#define CHUNK_SIZE 16384
#define LINE_CAP 1024  // the head of a line that decides what it is; longer lines pass in pieces
#define CHECKSUM_START 2166136261u
#define CHECKSUM_FACTOR 16777619u
#define USER_COPY_MODE 0644  // the mode of the user's copy, as --init makes it

static char Chunk[CHUNK_SIZE];
static char Line[LINE_CAP];
static char Message[TEXT_BUFFER_SIZE];
static char Utf8Line[3 * REFERENCE_LINE_LENGTH];

// What one pass over the file found; a pass that writes also counts what it wrote.
typedef struct _FILESCAN {
    ULONG Size;
    ULONG Checksum;
    LONG Places;  // location lines, as the loader counts them (up to MAX_LOCATIONS and past)
    BOOL CrLf;    // its first line ends with CR LF; TRUE too for a file with no line end
    BOOL SawLineEnd;
    char LastByte;
    BOOL PlacesMatch;   // its first LocationCount places are the loaded records
    BOOL RemovedFound;  // the place to remove was found where the table has it
    ULONG WrittenSize;
    ULONG WrittenChecksum;
    SHORT Utf8Pending;  // continuation bytes still due in the UTF-8 sequence being read
    BOOL Utf8Valid;     // every byte so far fits UTF-8
    BOOL Utf8Seen;      // and one sequence of more than one byte was among them
} FILESCAN;

#define LINE_OTHER 0
#define LINE_PLACE 1
#define LINE_ZONE 2

static ULONG AddToChecksum(ULONG sum, const char* bytes, ULONG count)
{
    ULONG i;

    for (i = 0; i < count; i++)
        sum = (sum ^ (UCHAR)bytes[i]) * CHECKSUM_FACTOR;
    return sum;
}

// The last part of a path, for messages.
static const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');

    return slash ? slash + 1 : path;
}

// "<call> - <file> (<the file> is as it was)" in the error box, after the platform's text.
static void ReportStep(HWND owner, const char* call, const char* path)
{
    size_t used;

    strcpy(Message, call);
    strcat(Message, " - ");
    used = strlen(Message);
    strncat(Message, BaseName(path), sizeof Message - used - 40);
    strcat(Message, " (" REFERENCE_FILE_NAME " is as it was)");
    ErrorReport(owner, Message);
}

// The folder of path, without its last slash, into folder (PATH_SIZE bytes).
static void FolderOf(const char* path, char* folder)
{
    const char* slash = strrchr(path, '/');
    size_t length = slash ? (size_t)(slash - path) : 0;

    if (slash == NULL) {
        strcpy(folder, ".");
        return;
    }
    memcpy(folder, path, length);
    folder[length] = '\0';
}

// folder + "/" + name into path (PATH_SIZE bytes); FALSE when it does not fit.
static BOOL JoinPath(const char* folder, const char* name, char* path)
{
    if (strlen(folder) + 1 + strlen(name) + 1 > PATH_SIZE)
        return FALSE;
    strcpy(path, folder);
    strcat(path, "/");
    strcat(path, name);
    return TRUE;
}

// What a line is, from its head: a place line (neither comment nor setting, as the loader
// reads it), a #Zone line (by the keyword table's own zone keyword) or anything else.
static SHORT LineKind(const char* head, ULONG length)
{
    size_t k;

    if (length == 0 || (head[0] != '*' && head[0] != '#'))
        return LINE_PLACE;
    if (head[0] == '*')
        return LINE_OTHER;
    for (k = 0; k < SETTING_KEYWORDS; k++) {
        const SETTINGKEYWORD* keyword = &SettingKeywords[k];
        size_t n = strlen(keyword->Keyword);

        if (keyword->Values == VALUES_ZONE && length >= n + 1 && memcmp(head + 1, keyword->Keyword, n) == 0)
            return LINE_ZONE;
    }
    return LINE_OTHER;
}

// Whether a place line's head is the loaded record: its first RECORD_TEXT_LENGTH bytes before
// the line end, a short line counting as padded with blanks.
static BOOL IsRecord(const char* head, ULONG length, SHORT place)
{
    const char* text = LocationTable[place].Text;
    ULONG content = length;
    SHORT i;

    while (content > 0 && (head[content - 1] == '\n' || head[content - 1] == '\r'))
        content--;
    for (i = 0; i < RECORD_TEXT_LENGTH; i++) {
        char own = (ULONG)i < content ? head[i] : ' ';

        // A letter beyond ASCII may have been read in another code (a UTF-8 name written in
        // code page 437): from there on the line is taken to be the record.
        if ((UCHAR)own >= 0x80 || (UCHAR)text[i] >= 0x80)
            return TRUE;
        if (text[i] != own)
            return FALSE;
    }
    return TRUE;
}

// Follows the bytes through UTF-8's rules: a file whose every byte fits them, with at least one
// letter of more than one byte, is a UTF-8 file, and its new lines are written in UTF-8 too.
static void FollowUtf8(FILESCAN* scan, const char* bytes, ULONG count)
{
    ULONG i;

    for (i = 0; i < count && scan->Utf8Valid; i++) {
        UCHAR c = (UCHAR)bytes[i];

        if (scan->Utf8Pending > 0) {
            if ((c & 0xC0) != 0x80)
                scan->Utf8Valid = FALSE;
            scan->Utf8Pending--;
        } else if (c >= 0xC2 && c <= 0xDF) {
            scan->Utf8Pending = 1;
            scan->Utf8Seen = TRUE;
        } else if (c >= 0xE0 && c <= 0xEF) {
            scan->Utf8Pending = 2;
            scan->Utf8Seen = TRUE;
        } else if (c >= 0xF0 && c <= 0xF4) {
            scan->Utf8Pending = 3;
            scan->Utf8Seen = TRUE;
        } else if (c >= 0x80) {
            scan->Utf8Valid = FALSE;
        }
    }
}

// The letters of code page 437 that a gazetteer name may hold, with their Unicode values.
static const USHORT Cp437Letters[][2] = {
    {0x80, 0x00C7}, {0x81, 0x00FC}, {0x82, 0x00E9}, {0x83, 0x00E2}, {0x84, 0x00E4}, {0x85, 0x00E0}, {0x86, 0x00E5},
    {0x87, 0x00E7}, {0x88, 0x00EA}, {0x89, 0x00EB}, {0x8A, 0x00E8}, {0x8B, 0x00EF}, {0x8C, 0x00EE}, {0x8D, 0x00EC},
    {0x8E, 0x00C4}, {0x8F, 0x00C5}, {0x90, 0x00C9}, {0x91, 0x00E6}, {0x92, 0x00C6}, {0x93, 0x00F4}, {0x94, 0x00F6},
    {0x95, 0x00F2}, {0x96, 0x00FB}, {0x97, 0x00F9}, {0x98, 0x00FF}, {0x99, 0x00D6}, {0x9A, 0x00DC}, {0xA0, 0x00E1},
    {0xA1, 0x00ED}, {0xA2, 0x00F3}, {0xA3, 0x00FA}, {0xA4, 0x00F1}, {0xA5, 0x00D1}, {0xE1, 0x00DF},
};

// A line in code page 437 as UTF-8, its blanks kept, into out (three bytes a letter at most);
// a byte without a letter in the table becomes "?".
static void LineInUtf8(const char* line, char* out)
{
    size_t length = 0;
    const UCHAR* p;

    for (p = (const UCHAR*)line; *p != '\0'; p++) {
        USHORT code = *p < 0x80 ? *p : '?';
        size_t k;

        for (k = 0; *p >= 0x80 && k < sizeof Cp437Letters / sizeof Cp437Letters[0]; k++)
            if (Cp437Letters[k][0] == *p)
                code = Cp437Letters[k][1];
        if (code < 0x80) {
            out[length++] = (char)code;
        } else {
            out[length++] = (char)(0xC0 | (code >> 6));
            out[length++] = (char)(0x80 | (code & 0x3F));
        }
    }
    out[length] = '\0';
}

static USHORT WriteOut(HFILE out, const char* bytes, ULONG count, FILESCAN* scan)
{
    USHORT written;

    if (DosWrite(out, (PVOID)bytes, (USHORT)count, &written) != 0 || written != count)
        return ERROR_WRITE_FAULT;
    scan->WrittenSize += count;
    scan->WrittenChecksum = AddToChecksum(scan->WrittenChecksum, bytes, count);
    return NO_ERROR;
}

// The state of a pass over the lines: the current line's head, whether its kind is decided
// (a line longer than LINE_CAP goes on in pieces), and whether it is kept.
typedef struct _LINEPASS {
    ULONG Length;
    BOOL Decided;
    BOOL Keep;
    BOOL Removing;  // the lines since the removed place line, up to the next place line
    SHORT RemovePlace;
    HFILE Output;
} LINEPASS;

// Decides what the line in Line is (at its first piece) and writes the piece when it is kept.
static USHORT EndPiece(LINEPASS* pass, FILESCAN* scan, BOOL lineEnd)
{
    if (!pass->Decided) {
        SHORT kind = LineKind(Line, pass->Length);

        pass->Keep = TRUE;
        if (kind == LINE_PLACE) {
            LONG place = scan->Places++;

            if (place < LocationCount && !IsRecord(Line, pass->Length, (SHORT)place))
                scan->PlacesMatch = FALSE;
            pass->Removing = place == pass->RemovePlace;
            if (pass->Removing) {
                scan->RemovedFound = place < LocationCount && IsRecord(Line, pass->Length, (SHORT)place);
                pass->Keep = FALSE;
            }
        } else if (kind == LINE_ZONE && pass->Removing) {
            pass->Keep = FALSE;
        }
        pass->Decided = TRUE;
    }
    if (pass->Keep && pass->Output != 0 && WriteOut(pass->Output, Line, pass->Length, scan) != NO_ERROR)
        return ERROR_WRITE_FAULT;
    pass->Length = 0;
    if (lineEnd)
        pass->Decided = FALSE;
    return NO_ERROR;
}

// Reads the open file from where it stands to its end, line by line (a line ends with LF; a
// last line without one counts too), into scan. With an output handle every line is written
// there except the place line of removePlace (-1: none) and the #Zone lines after it up to the
// next place line. Returns the call that failed, or NULL.
static const char* CopyLines(HFILE source, HFILE output, SHORT removePlace, FILESCAN* scan)
{
    LINEPASS pass;
    USHORT got;
    char previous = '\0';

    memset(scan, 0, sizeof *scan);
    memset(&pass, 0, sizeof pass);
    pass.RemovePlace = removePlace;
    pass.Output = output;
    scan->Checksum = CHECKSUM_START;
    scan->WrittenChecksum = CHECKSUM_START;
    scan->CrLf = TRUE;
    scan->PlacesMatch = TRUE;
    scan->Utf8Valid = TRUE;
    do {
        ULONG at = 0;

        if (DosRead(source, Chunk, CHUNK_SIZE, &got) != 0)
            return "DosRead";
        scan->Size += got;
        scan->Checksum = AddToChecksum(scan->Checksum, Chunk, got);
        FollowUtf8(scan, Chunk, got);
        // The chunk in pieces: up to each line end, or as much as the line's head still holds.
        while (at < got) {
            const char* start = Chunk + at;
            const char* end = (const char*)memchr(start, '\n', got - at);
            ULONG piece = end ? (ULONG)(end - start) + 1 : got - at;
            BOOL lineEnd = end != NULL;

            if (piece > LINE_CAP - pass.Length) {
                piece = LINE_CAP - pass.Length;
                lineEnd = FALSE;
            }
            memcpy(Line + pass.Length, start, piece);
            pass.Length += piece;
            at += piece;
            if (lineEnd && !scan->SawLineEnd) {
                scan->SawLineEnd = TRUE;
                scan->CrLf = (pass.Length >= 2 ? Line[pass.Length - 2] : previous) == '\r';
            }
            previous = Line[pass.Length - 1];
            scan->LastByte = previous;
            if ((lineEnd || pass.Length == LINE_CAP) && EndPiece(&pass, scan, lineEnd) != NO_ERROR)
                return "DosWrite";
        }
    } while (got == CHUNK_SIZE);
    if ((pass.Length > 0 || pass.Decided) && EndPiece(&pass, scan, TRUE) != NO_ERROR)
        return "DosWrite";
    return NULL;
}

// Writes a new file at path with the given mode: the source's lines (less a removed place), then
// the added place's two lines. Flushed to the disk and closed; on a failure it is reported,
// deleted, and FALSE returned.
static BOOL WriteNewFile(HWND owner, HFILE source, const char* path, ULONG mode, const char* placeLine,
                         const char* zoneLine, SHORT removePlace, FILESCAN* scan)
{
    HFILE out;
    USHORT action;
    ULONG position;
    const char* failed = NULL;

    // A file of that name is left from a write that was cut short: no one else writes here
    // while the reference file is locked.
    DosDelete(path, 0);
    if (DosOpen(path, &out, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_ERRORINFO,
                0) != 0) {
        ReportStep(owner, "DosOpen", path);
        return FALSE;
    }
    if (DosSetFileMode(path, mode) != 0)
        failed = "DosSetFileMode";
    else if (DosChgFilePtr(source, 0, FILE_BEGIN, &position) != 0)
        failed = "DosChgFilePtr";
    else
        failed = CopyLines(source, out, removePlace, scan);
    if (failed == NULL && placeLine != NULL) {
        const char* lineEnd = scan->CrLf ? "\r\n" : "\n";
        ULONG endLength = (ULONG)strlen(lineEnd);

        // A UTF-8 file gets its new name in UTF-8: the same letters, in the file's own code.
        if (scan->Utf8Valid && scan->Utf8Seen && scan->Utf8Pending == 0) {
            LineInUtf8(placeLine, Utf8Line);
            placeLine = Utf8Line;
        }

        // A last line without its line end gets one, so that the new line starts a line.
        if ((scan->Size > 0 && scan->LastByte != '\n' && WriteOut(out, lineEnd, endLength, scan) != NO_ERROR) ||
            WriteOut(out, placeLine, (ULONG)strlen(placeLine), scan) != NO_ERROR ||
            WriteOut(out, lineEnd, endLength, scan) != NO_ERROR ||
            WriteOut(out, zoneLine, (ULONG)strlen(zoneLine), scan) != NO_ERROR ||
            WriteOut(out, lineEnd, endLength, scan) != NO_ERROR)
            failed = "DosWrite";
    }
    if (failed == NULL && DosResetBuffer(out) != 0)
        failed = "DosResetBuffer";
    if (DosClose(out) != 0 && failed == NULL)
        failed = "DosClose";
    if (failed != NULL) {
        ReportStep(owner, failed, path);
        DosDelete(path, 0);
        return FALSE;
    }
    return TRUE;
}

void NoteReferenceFile(void)
{
    FILESTATE state;
    FILESCAN scan;
    HFILE file;
    USHORT action;
    const char* failed;

    ReferenceNote.Known = FALSE;
    ReferenceNote.Stale = FALSE;
    if (DosQueryFileOrigin(REFERENCE_FILE_NAME, ReferenceNote.Path, PATH_SIZE, &ReferenceNote.Origin) != 0 ||
        DosQueryFileState(ReferenceNote.Path, &state) != 0)
        return;
    if (DosOpen(ReferenceNote.Path, &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, 0) != 0)
        return;
    failed = CopyLines(file, 0, -1, &scan);
    DosClose(file);
    if (failed != NULL)
        return;
    ReferenceNote.Size = scan.Size;
    ReferenceNote.Checksum = scan.Checksum;
    ReferenceNote.WriteTime = state.llWriteTime;
    // A file whose places are not the loaded ones changed between the load and this reading.
    ReferenceNote.Stale = !scan.PlacesMatch || scan.Size != state.cbFile;
    ReferenceNote.Known = TRUE;
}

static USHORT WriteEdited(HWND owner, const char* placeLine, const char* zoneLine, SHORT removePlace)
{
    BOOL userCopy = ReferenceNote.Origin == FILE_ORIGIN_INSTALLED;
    char folder[PATH_SIZE], target[PATH_SIZE], newPath[PATH_SIZE], backup[PATH_SIZE], newBackup[PATH_SIZE];
    FILESTATE state, present;
    FILESCAN scan, written, unused;
    HFILE source;
    USHORT action;
    USHORT rc;

    ReferenceCopyMade = FALSE;
    if (!ReferenceNote.Known) {
        ReportStep(owner, "DosQueryFileOrigin", REFERENCE_FILE_NAME);
        return WRITE_FAILED;
    }
    if (ReferenceNote.Stale)
        return WRITE_CHANGED;
    // The lock keeps every other writer out until the new file has replaced this one.
    rc = DosOpen(ReferenceNote.Path, &source, &action, 0, FILE_NORMAL,
                 OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                 OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_ERRORINFO, 0);
    if (rc != 0 && DosQueryFileState(ReferenceNote.Path, &state) != 0)
        return WRITE_CHANGED;  // it is gone
    if (rc != 0) {
        ReportStep(owner, "DosOpen", ReferenceNote.Path);
        return WRITE_FAILED;
    }
    if (DosQueryFileState(ReferenceNote.Path, &state) != 0 || state.cbFile != ReferenceNote.Size ||
        state.llWriteTime != ReferenceNote.WriteTime) {
        DosClose(source);
        return WRITE_CHANGED;
    }
    if (CopyLines(source, 0, removePlace, &scan) != NULL) {
        ReportStep(owner, "DosRead", ReferenceNote.Path);
        DosClose(source);
        return WRITE_FAILED;
    }
    if (scan.Size != ReferenceNote.Size || scan.Checksum != ReferenceNote.Checksum || !scan.PlacesMatch ||
        (removePlace >= 0 && !scan.RemovedFound)) {
        DosClose(source);
        return WRITE_CHANGED;
    }
    if (placeLine != NULL && scan.Places >= MAX_LOCATIONS) {
        DosClose(source);
        return WRITE_FULL;
    }

    // The file to write: the one read, or for the installed copy the user's new copy.
    if (userCopy) {
        if (DosQueryUserFolder(USER_FOLDER_CONFIG, folder, PATH_SIZE, TRUE) != 0) {
            ReportStep(owner, "DosQueryUserFolder", REFERENCE_FILE_NAME);
            DosClose(source);
            return WRITE_FAILED;
        }
        if (!JoinPath(folder, REFERENCE_FILE_NAME, target) || DosQueryFileState(target, &present) == 0) {
            // A copy of the user's own has appeared since the start: that is the file to read.
            DosClose(source);
            return WRITE_CHANGED;
        }
    } else {
        strcpy(target, ReferenceNote.Path);
        FolderOf(target, folder);
    }
    if (!JoinPath(folder, NEW_FILE_NAME, newPath) || !JoinPath(folder, BACKUP_FILE_NAME, backup) ||
        !JoinPath(folder, NEW_BACKUP_NAME, newBackup)) {
        DosClose(source);
        return WRITE_CHANGED;
    }

    if (!WriteNewFile(owner, source, newPath, userCopy ? USER_COPY_MODE : state.ulMode, placeLine, zoneLine,
                      removePlace, &written)) {
        DosClose(source);
        return WRITE_FAILED;
    }
    // The previous version is kept beside it; a fresh copy for the user has none.
    if (!userCopy) {
        if (!WriteNewFile(owner, source, newBackup, state.ulMode, NULL, NULL, -1, &unused)) {
            DosDelete(newPath, 0);
            DosClose(source);
            return WRITE_FAILED;
        }
        if (DosMove(newBackup, backup, 0) != 0) {
            ReportStep(owner, "DosMove", backup);
            DosDelete(newBackup, 0);
            DosDelete(newPath, 0);
            DosClose(source);
            return WRITE_FAILED;
        }
    }
    if (DosMove(newPath, target, 0) != 0) {
        ReportStep(owner, "DosMove", target);
        DosDelete(newPath, 0);
        DosClose(source);
        return WRITE_FAILED;
    }
    DosClose(source);

    // What is on disk now is what the program holds.
    strcpy(ReferenceNote.Path, target);
    if (userCopy)
        ReferenceNote.Origin = FILE_ORIGIN_USER;
    ReferenceNote.Size = written.WrittenSize;
    ReferenceNote.Checksum = written.WrittenChecksum;
    ReferenceNote.WriteTime = DosQueryFileState(target, &present) == 0 ? present.llWriteTime : 0;
    ReferenceCopyMade = userCopy;
    return WRITE_DONE;
}

USHORT WriteAddedPlace(HWND owner, const char* placeLine, const char* zoneLine)
{
    return WriteEdited(owner, placeLine, zoneLine, -1);
}

USHORT WriteRemovedPlace(HWND owner, SHORT place)
{
    if (place < 0 || place >= LocationCount)
        return WRITE_CHANGED;
    return WriteEdited(owner, NULL, NULL, place);
}
