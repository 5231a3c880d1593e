// The state file's lines, read and written, the lookup of a place by its text, and the safe
// writing of a whole small file (new file, flush, rename) that the state file is written with.
#include <string.h>

#include "scan.h"
#include "startup/refwrite.h"
#include "startup/statefile.h"

// The keyword of each kind, in the order they are compared.
typedef struct _STATEKEYWORD {
    const char* Word;
    SHORT Kind;
} STATEKEYWORD;

// Reading and writing both go through this table, so a new kind needs an entry here and a case in
// both ReadStateLine and WriteStateLine.
static const STATEKEYWORD StateKeywords[] = {
    {"Map", STATE_MAP},           {"Grid", STATE_GRID},   {"MarkAll", STATE_MARKALL},
    {"DayNight", STATE_DAYNIGHT}, {"Clock", STATE_CLOCK}, {"Mark", STATE_MARK},
};

// A number other than 0 or 1 is refused after *p has already moved past it, so a caller gives up
// the whole line on FALSE.
static BOOL ReadFlag(const char** p, SHORT* value)
{
    return ScanShort(p, value) && (*value == 0 || *value == 1);
}

// The place text after the fields: one blank, then 1 to 35 characters, trailing blanks dropped.
static BOOL ReadPlaceText(const char* p, char* text)
{
    size_t length;

    if (*p != ' ')
        return FALSE;
    p++;
    length = strlen(p);
    while (length > 0 && p[length - 1] == ' ')
        length--;
    // The upper bound leaves room for the terminating zero; a longer text is refused, not cut.
    if (length == 0 || length >= NAME_BUFFER_SIZE)
        return FALSE;
    memcpy(text, p, length);
    text[length] = '\0';
    return TRUE;
}

// Nothing may follow the last field but blanks.
static BOOL AtEnd(const char* p)
{
    while (*p == ' ')
        p++;
    return *p == '\0';
}

// The line comes without its line end, since AtEnd accepts only blanks after the last field. On
// STATE_BAD some fields may already be filled while state->Kind is still zero, so callers go by
// the return value.
SHORT ReadStateLine(const char* line, STATELINE* state)
{
    const char* p;
    size_t k, n;
    char letter;

    memset(state, 0, sizeof *state);
    if (line[0] == '*')
        return state->Kind = STATE_COMMENT;
    for (k = 0; k < sizeof StateKeywords / sizeof StateKeywords[0]; k++) {
        n = strlen(StateKeywords[k].Word);
        // The blank after the word keeps "Mark" from matching "MarkAll 1". line[n] is looked at
        // only once the first n characters have matched, so it lies within the string.
        if (strncmp(line, StateKeywords[k].Word, n) == 0 && line[n] == ' ')
            break;
    }
    if (k == sizeof StateKeywords / sizeof StateKeywords[0])
        return STATE_BAD;
    // p stands on the blank after the keyword: the number readers skip it, and ReadPlaceText
    // requires it.
    p = line + n;
    switch (StateKeywords[k].Kind) {
    case STATE_MAP:
        // X and Y may be negative, but a size must be positive. Numbers past the 16-bit range are
        // not refused: ScanShort holds 99999 at 32767.
        if (!ScanShort(&p, &state->X) || !ScanShort(&p, &state->Y) || !ScanShort(&p, &state->Cx) ||
            !ScanShort(&p, &state->Cy) || !ScanLetter(&p, &letter) ||
            (letter != 'N' && letter != 'M' && letter != 'X') || !AtEnd(p) || state->Cx <= 0 || state->Cy <= 0)
            return STATE_BAD;
        state->Window = letter;
        break;
    case STATE_GRID:
        if (!ReadFlag(&p, &state->First) || !ReadFlag(&p, &state->Second) || !AtEnd(p))
            return STATE_BAD;
        break;
    case STATE_MARKALL:
    case STATE_DAYNIGHT:
        if (!ReadFlag(&p, &state->First) || !AtEnd(p))
            return STATE_BAD;
        break;
    case STATE_CLOCK:
        // The place text comes last because it may hold blanks itself. Unlike a Map line, this one
        // does not accept the letter X.
        if (!ScanShort(&p, &state->Slot) || state->Slot < 1 || state->Slot > CLOCK_SLOTS || !ScanLetter(&p, &letter) ||
            (letter != 'N' && letter != 'M') || !ScanShort(&p, &state->X) || !ScanShort(&p, &state->Y) ||
            !ScanShort(&p, &state->Cx) || !ScanShort(&p, &state->Cy) || state->Cx <= 0 || state->Cy <= 0 ||
            !ReadPlaceText(p, state->PlaceText))
            return STATE_BAD;
        // Slots count from 1 in the file and from 0 in memory; WriteStateLine adds the 1 back.
        state->Slot--;
        state->Window = letter;
        break;
    case STATE_MARK:
        if (!ReadPlaceText(p, state->PlaceText))
            return STATE_BAD;
        break;
    }
    return state->Kind = StateKeywords[k].Kind;
}

// Returns the first record whose place text equals the given one, so among duplicates the lowest
// index wins. Records are padded with blanks, not ended by a zero, hence the comparison by length.
SHORT FindPlaceText(const char* text)
{
    size_t length = strlen(text);
    SHORT i;

    for (i = 0; i < LocationCount; i++) {
        const char* own = LocationTable[i].Text + PLACE_TEXT_COLUMN;
        size_t k;

        if (length > RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN || memcmp(own, text, length) != 0)
            continue;
        // The rest of the record must be blank, or a text would also match a longer name that
        // starts with it.
        for (k = length; k < RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN && own[k] == ' '; k++)
            ;
        if (k == RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN)
            return i;
    }
    return PLACE_NONE;
}

// Appends a number in decimal.
static void AppendNumber(char* line, LONG value)
{
    // Callers pass 16-bit fields, or a slot plus one, so five digits are the most needed here.
    char digits[12];
    SHORT n = 0;
    size_t length = strlen(line);
    ULONG magnitude = value < 0 ? (ULONG)(-value) : (ULONG)value;

    // Digits come out lowest first and are copied back in reverse: -45 is stored as '5', '4' and
    // appended as " -45". The loop runs at least once, so zero gives "0".
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    line[length++] = ' ';
    if (value < 0)
        line[length++] = '-';
    while (n > 0)
        line[length++] = digits[--n];
    line[length] = '\0';
}

static void AppendLetter(char* line, char letter)
{
    size_t length = strlen(line);

    line[length++] = ' ';
    line[length++] = letter;
    line[length] = '\0';
}

// Appends one line to text, which must already be a string (empty before the first line) in a
// buffer of STATE_FILE_SIZE bytes. The line is built apart first, so a FALSE return leaves text
// unchanged; kinds without a case, comments among them, also return FALSE.
BOOL WriteStateLine(const STATELINE* state, char* text)
{
    char line[STATE_LINE_SIZE];
    size_t k;

    line[0] = '\0';
    for (k = 0; k < sizeof StateKeywords / sizeof StateKeywords[0]; k++)
        if (StateKeywords[k].Kind == state->Kind)
            strcpy(line, StateKeywords[k].Word);
    switch (state->Kind) {
    case STATE_MAP:
        AppendNumber(line, state->X);
        AppendNumber(line, state->Y);
        AppendNumber(line, state->Cx);
        AppendNumber(line, state->Cy);
        AppendLetter(line, state->Window);
        break;
    case STATE_GRID:
        AppendNumber(line, state->First);
        AppendNumber(line, state->Second);
        break;
    case STATE_MARKALL:
    case STATE_DAYNIGHT:
        AppendNumber(line, state->First);
        break;
    case STATE_CLOCK:
        AppendNumber(line, state->Slot + 1);
        AppendLetter(line, state->Window);
        AppendNumber(line, state->X);
        AppendNumber(line, state->Y);
        AppendNumber(line, state->Cx);
        AppendNumber(line, state->Cy);
        strcat(line, " ");
        strcat(line, state->PlaceText);
        break;
    case STATE_MARK:
        strcat(line, " ");
        strcat(line, state->PlaceText);
        break;
    default:
        return FALSE;
    }
    strcat(line, "\n");
    // Equality is refused too, because the terminating zero needs the last byte.
    if (strlen(text) + strlen(line) >= STATE_FILE_SIZE)
        return FALSE;
    strcat(text, line);
    return TRUE;
}

// Returns NULL, or the name of the first call that failed. The old file stays in place until the
// final rename, so a failure before it leaves the old contents whole.
const char* WriteFileSafely(const char* folder, const char* name, const char* newName, const char* bytes, ULONG length)
{
    char path[PATH_SIZE], newPath[PATH_SIZE];
    HFILE out;
    USHORT action, written;
    ULONG done = 0;
    const char* failed = NULL;

    // The 2 stands for the slash and the terminating zero. Only newName is measured, so name must
    // not be longer than it.
    if (strlen(folder) + 2 + strlen(newName) > PATH_SIZE)
        return "DosOpen";
    strcpy(path, folder);
    strcat(path, "/");
    strcpy(newPath, path);
    strcat(path, name);
    strcat(newPath, newName);
    // A leftover new file would make the open below fail, as it only creates.
    DosDelete(newPath, 0);
    if (DosOpen(newPath, &out, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_ERRORINFO, 0) != 0)
        return "DosOpen";
    while (failed == NULL && done < length) {
        // DosWrite takes a 16-bit count, so the bytes go out in parts: 70000 become 32768, 32768
        // and 4464. A length of 0 skips the loop and gives an empty file.
        USHORT part = (USHORT)(length - done > 32768 ? 32768 : length - done);

        if (DosWrite(out, (PVOID)(bytes + done), part, &written) != 0 || written != part)
            failed = "DosWrite";
        done += part;
    }
    // The flush comes before the rename, so that the name never passes to a file whose bytes are
    // not yet on the disk.
    if (failed == NULL && DosResetBuffer(out) != 0)
        failed = "DosResetBuffer";
    // The handle is closed even after a failure, and an earlier failure keeps its name.
    if (DosClose(out) != 0 && failed == NULL)
        failed = "DosClose";
    if (failed == NULL && DosMove(newPath, path, 0) != 0)
        failed = "DosMove";
    if (failed != NULL)
        DosDelete(newPath, 0);
    return failed;
}
