// Text typed in UTF-8 (a reference file saved by a modern editor, a name on the command line),
// converted to code page 437, the code page the program draws with. Letters the code page
// lacks become their plain Latin letter; anything else becomes a question mark.
#include "startup/veltrax.h"

// The characters of code page 437 from 0x80 to 0xFF, as Unicode code points.
static const USHORT CodePageUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The plain letter of each accented Latin letter from U+00C0 to U+017F, for those the code page
// lacks: one character per code point, in code point order.
#define LATIN_FIRST 0x00C0
static const char LatinPlainLetters[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
#define LATIN_LAST (LATIN_FIRST + (int)sizeof LatinPlainLetters - 2)

// A few more characters people type in names: the comma-below letters of Romanian and the
// typographic quotes and dashes.
typedef struct _PLAINCHARACTER {
    USHORT CodePoint;
    char Plain;
} PLAINCHARACTER;

static const PLAINCHARACTER PlainCharacters[] = {
    {0x0218, 'S'}, {0x0219, 's'}, {0x021A, 'T'}, {0x021B, 't'}, {0x2018, '\''}, {0x2019, '\''},
    {0x201C, '"'}, {0x201D, '"'}, {0x2013, '-'}, {0x2014, '-'}, {0x02BB, '\''}, {0x02BC, '\''},
};

// Reads one UTF-8 sequence of 2 to 4 bytes at text (length bytes left); returns its length and
// the code point, or 0 when the bytes are no valid sequence (overlong forms and surrogates
// included).
static SHORT ReadSequence(const UCHAR* text, SHORT length, ULONG* codePoint)
{
    SHORT size;
    ULONG value;
    ULONG least;
    SHORT i;

    if (text[0] >= 0xC2 && text[0] <= 0xDF) {
        size = 2, value = text[0] & 0x1Fu, least = 0x80;
    } else if (text[0] >= 0xE0 && text[0] <= 0xEF) {
        size = 3, value = text[0] & 0x0Fu, least = 0x800;
    } else if (text[0] >= 0xF0 && text[0] <= 0xF4) {
        size = 4, value = text[0] & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (size > length)
        return 0;
    for (i = 1; i < size; i++) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return size;
}

BOOL IsUtf8Text(const char* text, SHORT length)
{
    const UCHAR* p = (const UCHAR*)text;
    BOOL multiByte = FALSE;
    SHORT i = 0;
    ULONG codePoint;

    while (i < length) {
        if (p[i] < 0x80) {
            i++;
            continue;
        }
        SHORT size = ReadSequence(p + i, (SHORT)(length - i), &codePoint);
        if (size == 0)
            return FALSE;
        multiByte = TRUE;
        i = (SHORT)(i + size);
    }
    return multiByte;
}

// The code page's byte for a code point beyond ASCII, or its plain letter, or '?'.
static char CodePageCharacter(ULONG codePoint)
{
    size_t k;

    for (k = 0; k < sizeof CodePageUpperHalf / sizeof CodePageUpperHalf[0]; k++)
        if (CodePageUpperHalf[k] == codePoint)
            return (char)(0x80 + k);
    if (codePoint >= LATIN_FIRST && codePoint <= LATIN_LAST)
        return LatinPlainLetters[codePoint - LATIN_FIRST];
    for (k = 0; k < sizeof PlainCharacters / sizeof PlainCharacters[0]; k++)
        if (PlainCharacters[k].CodePoint == codePoint)
            return PlainCharacters[k].Plain;
    return '?';
}

void CodePageCharToUtf8(UCHAR c, char* out)
{
    ULONG codePoint = c < 0x80 ? c : CodePageUpperHalf[c - 0x80];

    if (codePoint < 0x80) {
        out[0] = (char)codePoint;
        out[1] = '\0';
    } else if (codePoint < 0x800) {
        out[0] = (char)(0xC0 | (codePoint >> 6));
        out[1] = (char)(0x80 | (codePoint & 0x3F));
        out[2] = '\0';
    } else {
        out[0] = (char)(0xE0 | (codePoint >> 12));
        out[1] = (char)(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = (char)(0x80 | (codePoint & 0x3F));
        out[3] = '\0';
    }
}

SHORT Utf8ToCodePage(const char* text, SHORT length, char* out, SHORT outSize)
{
    const UCHAR* p = (const UCHAR*)text;
    SHORT i = 0;
    SHORT written = 0;
    ULONG codePoint;

    while (i < length && written < outSize) {
        SHORT size = p[i] < 0x80 ? 0 : ReadSequence(p + i, (SHORT)(length - i), &codePoint);

        // A byte that starts no valid sequence is kept as it is.
        if (size == 0) {
            out[written++] = (char)p[i];
            i++;
        } else {
            out[written++] = CodePageCharacter(codePoint);
            i = (SHORT)(i + size);
        }
    }
    return written;
}
