// The help box: joins consecutive strings of the string table while each ends in a space,
// turns every "^" into a line break and shows the text with the exclamation icon.
#include <string.h>

#include "dialogs/dialogs.h"
#include "startup/veltrax.h"

#define HELP_TEXT_SIZE 768  // 767 characters and the terminator

void HelpBox(USHORT firstId, USHORT style, HWND owner, PCSZ caption)
{
    char helpText[HELP_TEXT_SIZE];
    size_t length = 0;
    USHORT id = firstId;

    helpText[0] = '\0';
    for (;;) {
        SHORT loaded = WinLoadString(AnchorBlock, NULLHANDLE, id, TEXT_BUFFER_SIZE - 1, TextBuffer);
        if (loaded <= 0)
            break;  // a missing or empty string ends the text
        size_t room = HELP_TEXT_SIZE - 1 - length;
        size_t take = (size_t)loaded < room ? (size_t)loaded : room;
        memcpy(helpText + length, TextBuffer, take);
        length += take;
        helpText[length] = '\0';
        // A text that fills the buffer is cut there and goes no further.
        if (take < (size_t)loaded || TextBuffer[loaded - 1] != ' ' || length == HELP_TEXT_SIZE - 1)
            break;
        id++;
    }

    for (size_t i = 0; i < length; i++)
        if (helpText[i] == '^')
            helpText[i] = '\r';

    WinMessageBox(HWND_DESKTOP, owner, helpText, caption, 0, (USHORT)(style | MB_ICONEXCLAMATION));
}
