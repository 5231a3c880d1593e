// The error box: the failed call and its object, the platform's text for the last error, an
// error beep and a modal box with the caption "E R R O R".
#include <string.h>

#include "startup/veltrax.h"

// Appends text to TextBuffer; what does not fit into its 255 characters is cut.
static void AppendText(const char* text)
{
    size_t used = strlen(TextBuffer);
    size_t room = TEXT_BUFFER_SIZE - 1 - used;
    size_t length = strlen(text);

    if (length > room)
        length = room;
    memmove(TextBuffer + used, text, length);
    TextBuffer[used + length] = '\0';
}

void ErrorReport(HWND owner, const char* message)
{
    PERRINFO info;

    // The message may itself be in TextBuffer; it is moved to the front, never past the end.
    if (message != TextBuffer) {
        TextBuffer[0] = '\0';
        AppendText(message);
    }
    AppendText(" - ");

    info = WinGetErrorInfo(AnchorBlock);
    if (info != NULL) {
        const char* block = (const char*)info;
        USHORT firstMessage;

        // offaoffszMsg is the offset of an array of 16-bit offsets; the first gives the text.
        memcpy(&firstMessage, block + info->offaoffszMsg, sizeof firstMessage);
        AppendText(block + firstMessage);
        WinFreeErrorInfo(info);
    } else {
        AppendText("Error Info Block is Empty");
    }

    WinAlarm(HWND_DESKTOP, WA_ERROR);
    WinMessageBox(HWND_DESKTOP, owner, TextBuffer, "E R R O R", 0, MB_OK | MB_ICONHAND);
}
