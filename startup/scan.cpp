// Readers for the free-format fields of the reference file, written out so that a value out
// of the 16-bit range, or text that is not a number, has a defined result.
#include "scan.h"

#define SHORT_LIMIT 32768L

static BOOL IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static BOOL IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

static const char* SkipWhite(const char* p)
{
    while (IsWhite(*p))
        p++;
    return p;
}

// Reads digits into a value that stops growing once it is past the 16-bit range.
static const char* ReadDigits(const char* p, long* value)
{
    *value = 0;
    while (IsDigit(*p)) {
        if (*value <= SHORT_LIMIT)
            *value = *value * 10 + (*p - '0');
        p++;
    }
    return p;
}

static SHORT Saturate(long value)
{
    if (value > 32767L)
        return 32767;
    if (value < -32768L)
        return -32768;
    return (SHORT)value;
}

BOOL ScanShort(const char** text, SHORT* value)
{
    const char* p = SkipWhite(*text);
    BOOL negative = FALSE;
    long digits;

    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    if (!IsDigit(*p))
        return FALSE;
    p = ReadDigits(p, &digits);
    *value = Saturate(negative ? -digits : digits);
    *text = p;
    return TRUE;
}

BOOL ScanLetter(const char** text, char* letter)
{
    const char* p = SkipWhite(*text);

    if (*p == '\0')
        return FALSE;
    *letter = *p;
    *text = p + 1;
    return TRUE;
}

BOOL ScanOffset(const char** text, SHORT* hours, SHORT* minutes)
{
    const char* p = SkipWhite(*text);
    BOOL negative = FALSE;
    long whole = 0;
    long fraction = 0;

    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1])))
        return FALSE;
    p = ReadDigits(p, &whole);
    if (*p == '.') {
        p++;
        if (IsDigit(*p)) {
            fraction = (*p - '0') * 10;
            p++;
            if (IsDigit(*p)) {
                fraction += *p - '0';
                p++;
            }
            while (IsDigit(*p))
                p++;
        }
    }
    *hours = Saturate(negative ? -whole : whole);
    *minutes = (SHORT)(negative ? -fraction : fraction);
    *text = p;
    return TRUE;
}
