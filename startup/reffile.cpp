// The reference file VELTRAX.REF: 63-byte lines of comments, settings and locations (records,
// or shorter lines ended by LF or CR LF), read once at start-up into the Settings and the
// LocationTable. Also the colour names.
#include <string.h>

#include "keywords.h"
#include "scan.h"
#include "startup/veltrax.h"

const COLORNAME ColorNames[COLOR_NAMES] = {
    {"BLACK    ", CLR_BLACK},    {"BLUE     ", CLR_BLUE},     {"RED      ", CLR_RED},     {"GREEN    ", CLR_GREEN},
    {"PINK     ", CLR_PINK},     {"CYAN     ", CLR_CYAN},     {"BROWN    ", CLR_BROWN},   {"PALEGRAY ", CLR_PALEGRAY},
    {"WHITE    ", CLR_WHITE},    {"DARKBLUE ", CLR_DARKBLUE}, {"DARKRED  ", CLR_DARKRED}, {"DARKGREEN", CLR_DARKGREEN},
    {"DARKPINK ", CLR_DARKPINK}, {"DARKCYAN ", CLR_DARKCYAN}, {"YELLOW   ", CLR_YELLOW},  {"DARKGRAY ", CLR_DARKGRAY},
};

LONG ColorFromName(const char* name9)
{
    size_t i;

    for (i = 0; i < sizeof ColorNames / sizeof ColorNames[0]; i++)
        if (memcmp(name9, ColorNames[i].Name, COLOR_NAME_LENGTH) == 0)
            return ColorNames[i].Color;
    return CLR_WHITE;
}

// Adding a keyword: one entry here, its field in SETTINGS (with its default), and its
// description in VELTRAX.DOC; the checker reports the new line from this entry.
const SETTINGKEYWORD SettingKeywords[] = {
    {"MapPosition", 0, VALUES_NUMBERS, 12, &Settings.MapPositionX, &Settings.MapPositionY, NULL, NULL, NULL,
     "MapPosition x, y", NULL, NULL},
    {"MapSize    ", 0, VALUES_NUMBERS, 12, &Settings.MapSizeCx, &Settings.MapSizeCy, NULL, NULL, NULL, "MapSize cx, cy",
     NULL, NULL},
    {"MapColor   ", 0, VALUES_COLORS, 0, NULL, NULL, &Settings.MapBackgroundColor, &Settings.MapLandColor, NULL,
     "MapBackgroundColor, MapLandColor", NULL, NULL},
    {"MapMarker  ", 0, VALUES_COLORS, 0, NULL, NULL, &Settings.MarkerBoxColor, &Settings.MarkerLabelColor, NULL,
     "MarkerBoxColor, MarkerLabelColor", NULL, NULL},
    {"Latitude   ", 0, VALUES_COLORS, 0, NULL, NULL, &Settings.LatitudeLineColor, &Settings.EquatorColor, NULL,
     "LatitudeLineColor, EquatorColor", NULL, NULL},
    {"Longitude  ", 0, VALUES_COLORS, 0, NULL, NULL, &Settings.LongitudeLineColor, &Settings.PrimeMeridianColor, NULL,
     "LongitudeLineColor, PrimeMeridianColor", NULL, NULL},
    {"ClockSize  ", 0, VALUES_NUMBERS, 12, &Settings.ClockSizeCx, &Settings.ClockSizeCy, NULL, NULL, NULL,
     "ClockSize cx, cy", NULL, NULL},
    {"ClockColor", 11, VALUES_COLORS, 0, NULL, NULL, Settings.ClockFaceColor, Settings.ClockHandColor, NULL,
     "ClockFaceColor, ClockHandColor", NULL, NULL},
    {"ClockPos", 9, VALUES_NUMBERS, 11, Settings.ClockPosX, Settings.ClockPosY, NULL, NULL, NULL, "ClockPos x, y", NULL,
     NULL},
    {"GMT_Offset", 0, VALUES_OFFSET, 11, &Settings.GmtOffsetHours, &Settings.GmtOffsetMinutes, NULL, NULL,
     &Settings.GmtOffsetAuto, "GMT_Offset hours, minutes", NULL, NULL},
    // The zone belongs to the place line loaded just before it, not to the settings.
    {"Zone       ", 0, VALUES_ZONE, 12, NULL, NULL, NULL, NULL, NULL, "the time zone of the place before it", NULL,
     NULL},
    {"MapNight   ", 0, VALUES_COLORS, 0, NULL, NULL, &Settings.MapNightSeaColor, &Settings.MapNightLandColor, NULL,
     "MapNightSeaColor, MapNightLandColor", &Settings.MapNightPresent, "day and night shown from the start"},
    {"MapOutline ", 0, VALUES_OUTLINE, FIRST_COLOR_COLUMN, &Settings.MapOutline, NULL, NULL, NULL, NULL, "MapOutline",
     NULL, NULL},
    {"Remember   ", 0, VALUES_SWITCH, 14, NULL, NULL, NULL, NULL, &Settings.Remember,
     "Remember (the screen kept from one run to the next)", NULL, NULL},
};
static_assert(sizeof SettingKeywords / sizeof SettingKeywords[0] == SETTING_KEYWORDS,
              "SETTING_KEYWORDS counts the entries of the keyword table");

const char* const OutlineWords[OUTLINE_WORDS] = {"CLASSIC", "DETAILED", "AUTO"};

SHORT KeywordValueColumn(const SETTINGKEYWORD* keyword)
{
    return keyword->Values == VALUES_NUMBERS ? keyword->ValueColumn : (SHORT)FIRST_COLOR_COLUMN;
}

SHORT KeywordSlot(const SETTINGKEYWORD* keyword, const char* line)
{
    char digit;

    if (keyword->DigitColumn == 0)
        return 0;
    digit = line[keyword->DigitColumn];
    if (digit < '1' || digit > '0' + CLOCK_SLOTS)
        return -1;
    return (SHORT)(digit - '1');
}

BOOL KeywordIsAuto(const SETTINGKEYWORD* keyword, const char* line)
{
    const char* value = line + keyword->ValueColumn;
    size_t length = strlen(AUTO_WORD);

    // White space is skipped as " %d" would skip it before the first number.
    while (*value == ' ' || *value == '\t')
        value++;
    if (strncmp(value, AUTO_WORD, length) != 0)
        return FALSE;
    return value[length] == ' ' || value[length] == '\0' || value[length] == '\r' || value[length] == '\n';
}

SHORT KeywordOutlineWord(const SETTINGKEYWORD* keyword, const char* line)
{
    const char* value = line + keyword->ValueColumn;

    for (SHORT w = 0; w < OUTLINE_WORDS; w++) {
        size_t length = strlen(OutlineWords[w]);
        if (strncmp(value, OutlineWords[w], length) == 0 &&
            (value[length] == ' ' || value[length] == '\0' || value[length] == '\r' || value[length] == '\n'))
            return w;
    }
    return -1;
}

BOOL KeywordHasWord(const SETTINGKEYWORD* keyword, const char* line, const char* word)
{
    const char* value = line + keyword->ValueColumn;
    size_t length = strlen(word);

    while (*value == ' ')
        value++;
    if (strncmp(value, word, length) != 0)
        return FALSE;
    return value[length] == ' ' || value[length] == '\0' || value[length] == '\r' || value[length] == '\n';
}

SHORT KeywordZoneName(const SETTINGKEYWORD* keyword, const char* line, char* name)
{
    const char* value = line + keyword->ValueColumn;
    SHORT length = 0;

    // The name ends at the first blank, or at the line's end before its CR LF.
    while (length < ZONE_NAME_SIZE - 1 && (SHORT)(keyword->ValueColumn + length) < REFERENCE_LINE_LENGTH - 2 &&
           value[length] != ' ' && value[length] != '\0')
        length++;
    memcpy(name, value, (size_t)length);
    name[length] = '\0';
    return length;
}

// The place a #Zone line applies to: the one the last location line loaded, or PLACE_NONE
// before the first place and after a location line that was dropped.
static SHORT ZonePlace = PLACE_NONE;

// Gives the place before a #Zone line the zone it names; unknown names leave it without one.
static void ReadZoneLine(const SETTINGKEYWORD* keyword)
{
    char name[ZONE_NAME_SIZE];
    HZONE zone = NULLHANDLE;

    if (ZonePlace == PLACE_NONE)
        return;
    if (KeywordZoneName(keyword, TextBuffer, name) > 0 && DosOpenZone(name, &zone) != 0)
        zone = NULLHANDLE;
    LocationZone[ZonePlace] = zone;
}

void ApplySettingLine(void)
{
    size_t k;

    for (k = 0; k < SETTING_KEYWORDS; k++) {
        const SETTINGKEYWORD* keyword = &SettingKeywords[k];
        SHORT slot;

        if (memcmp(TextBuffer + 1, keyword->Keyword, strlen(keyword->Keyword)) != 0)
            continue;
        slot = KeywordSlot(keyword, TextBuffer);
        if (slot < 0)
            continue;
        switch (keyword->Values) {
        case VALUES_NUMBERS: {
            const char* values = TextBuffer + keyword->ValueColumn;

            // " %d %d": when the first value can't be read, the second isn't read either.
            if (ScanShort(&values, &keyword->FirstValue[slot]))
                ScanShort(&values, &keyword->SecondValue[slot]);
            break;
        }
        case VALUES_COLORS:
            keyword->FirstColor[slot] = ColorFromName(TextBuffer + FIRST_COLOR_COLUMN);
            keyword->SecondColor[slot] = ColorFromName(TextBuffer + SECOND_COLOR_COLUMN);
            break;
        case VALUES_OFFSET: {
            const char* values = TextBuffer + keyword->ValueColumn;

            // The word stands for both numbers; numbers that read take the offset back from it.
            if (KeywordIsAuto(keyword, TextBuffer)) {
                keyword->AutoFlag[slot] = TRUE;
            } else if (ScanShort(&values, &keyword->FirstValue[slot])) {
                keyword->AutoFlag[slot] = FALSE;
                ScanShort(&values, &keyword->SecondValue[slot]);
            }
            break;
        }
        case VALUES_ZONE:
            ReadZoneLine(keyword);
            break;
        case VALUES_OUTLINE: {
            // A word that is none of the outline's leaves the setting as it was.
            SHORT word = KeywordOutlineWord(keyword, TextBuffer);
            if (word >= 0)
                keyword->FirstValue[slot] = word;
            break;
        }
        case VALUES_SWITCH:
            // Another word leaves the switch as it was.
            if (KeywordHasWord(keyword, TextBuffer, ON_WORD))
                *keyword->AutoFlag = TRUE;
            else if (KeywordHasWord(keyword, TextBuffer, OFF_WORD))
                *keyword->AutoFlag = FALSE;
            break;
        }
        if (keyword->Present != NULL)
            *keyword->Present = TRUE;
    }
}

// Takes the location line in TextBuffer into the next record while the table has room.
static void ReadLocationLine(void)
{
    LOCATIONRECORD* record;

    if (LocationCount >= MAX_LOCATIONS) {
        ZonePlace = PLACE_NONE;
        return;
    }
    record = &LocationTable[LocationCount];
    memcpy(record->Text, TextBuffer, RECORD_TEXT_LENGTH);
    record->Terminator = '\0';
    record->LocationStatus = STATUS_BLANK;
    LocationZone[LocationCount] = NULLHANDLE;
    ZonePlace = LocationCount;
    LocationCount++;
}

// Where the line's record ends its text: columns 61 and 62 hold its CR LF.
#define RECORD_LINE_END (REFERENCE_LINE_LENGTH - 2)

// TRUE when the bytes are nothing but blanks and line ends, with a line end among them.
static BOOL BlankTail(const char* bytes, USHORT count)
{
    BOOL lineEnd = FALSE;

    for (USHORT i = 0; i < count; i++) {
        if (bytes[i] == '\n')
            lineEnd = TRUE;
        else if (bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\r')
            return FALSE;
    }
    return lineEnd;
}

USHORT TakeReferenceLine(const char* bytes, USHORT available, char* line, USHORT* form)
{
    USHORT reach = available < REFERENCE_LINE_REACH ? available : (USHORT)REFERENCE_LINE_REACH;
    const char* lineFeed = (const char*)memchr(bytes, '\n', reach);
    SHORT end;
    SHORT length;
    BOOL utf8;

    *form = LINE_RECORD;
    // Blank lines that end the file in fewer bytes than a record are no lines: a file of
    // records with an empty line at its end reads as it always has, without a place of blanks.
    if (available < REFERENCE_LINE_LENGTH && BlankTail(bytes, available))
        return 0;
    if (lineFeed != NULL) {
        end = (SHORT)(lineFeed - bytes);
        if (end > 0 && bytes[end - 1] == '\r')
            end--;
        utf8 = IsUtf8Text(bytes, end);
        // A record with its line end in place is read as it stands, whatever its text.
        if (lineFeed - bytes == REFERENCE_LINE_LENGTH - 1 && !utf8) {
            memcpy(line, bytes, REFERENCE_LINE_LENGTH);
            return REFERENCE_LINE_LENGTH;
        }
        length = utf8 ? Utf8ToCodePage(bytes, end, line, REFERENCE_LINE_LENGTH) : end;
        if (length <= REFERENCE_LINE_LENGTH - 1) {
            if (!utf8)
                memcpy(line, bytes, (size_t)length);
            if (length <= RECORD_LINE_END) {
                memset(line + length, ' ', (size_t)(RECORD_LINE_END - length));
                line[RECORD_LINE_END] = '\r';
            }
            line[REFERENCE_LINE_LENGTH - 1] = '\n';
            // A line of 63 bytes stays a record, even when its text was converted.
            if (lineFeed - bytes != REFERENCE_LINE_LENGTH - 1)
                *form = end < lineFeed - bytes ? LINE_CRLF : LINE_LF;
            if (utf8)
                *form |= LINE_UTF8;
            return (USHORT)(lineFeed - bytes + 1);
        }
    }
    // No line end where a line of its record could end: the next 63 bytes, as they stand.
    if (available < REFERENCE_LINE_LENGTH)
        return 0;
    memcpy(line, bytes, REFERENCE_LINE_LENGTH);
    return REFERENCE_LINE_LENGTH;
}

// The bytes read from the file and not yet taken as a line.
static char ReadAhead[REFERENCE_LINE_REACH];
static USHORT ReadAheadCount;

// Tops the read-ahead up from the file, of which remaining bytes are still to be read.
static void ReadMore(HFILE file, ULONG* remaining)
{
    while (ReadAheadCount<REFERENCE_LINE_REACH&& * remaining> 0) {
        USHORT want = (USHORT)(REFERENCE_LINE_REACH - ReadAheadCount);
        USHORT got = 0;

        if (want > *remaining)
            want = (USHORT)*remaining;
        DosRead(file, ReadAhead + ReadAheadCount, want, &got);
        if (got == 0) {
            *remaining = 0;
            return;
        }
        ReadAheadCount = (USHORT)(ReadAheadCount + got);
        *remaining -= got;
    }
}

BOOL LoadReferenceFile(void)
{
    FILEFINDBUF found;
    HDIR search = HDIR_CREATE;
    USHORT searchCount = 1;
    HFILE file;
    USHORT action;
    ULONG remaining;
    USHORT taken;
    USHORT form;

    if (DosFindFirst(REFERENCE_FILE_NAME, &search, FILE_NORMAL, &found, sizeof found, &searchCount, 0) != 0) {
        ErrorReport(HWND_DESKTOP, "Veltrax - Location Reference File not found! ");
        return FALSE;
    }
    DosFindClose(search);
    if (DosOpen(REFERENCE_FILE_NAME, &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR,
                0) != 0) {
        ErrorReport(HWND_DESKTOP, "Failed trying to Open Location File! ");
        return FALSE;
    }

    // A file of records is read by byte count alone, 63 bytes a line; a line ended early by
    // LF or CR LF counts as its record padded with blanks. A last, incomplete line is never
    // read. The size is 32-bit, so a file of any count of lines is read whole.
    remaining = found.cbFile;
    ReadAheadCount = 0;
    LocationCount = 0;
    ZonePlace = PLACE_NONE;
    for (;;) {
        ReadMore(file, &remaining);
        taken = TakeReferenceLine(ReadAhead, ReadAheadCount, TextBuffer, &form);
        if (taken == 0)
            break;
        ReadAheadCount = (USHORT)(ReadAheadCount - taken);
        memmove(ReadAhead, ReadAhead + taken, ReadAheadCount);
        // Ends the line's text after its own bytes, so that no value is read from what an
        // earlier, longer text left in the buffer.
        TextBuffer[REFERENCE_LINE_LENGTH] = '\0';
        if (TextBuffer[0] == '*')
            continue;
        if (TextBuffer[0] == '#')
            ApplySettingLine();
        else
            ReadLocationLine();
    }
    // Outside a load, a zone line has no place to give its zone to.
    ZonePlace = PLACE_NONE;
    DosClose(file);
    return TRUE;
}
