// The message queue of the one thread: what WinGetMsg, WinPeekMsg and the modal loops take
// from, in this order of priority.
//
//  1. Sent messages are processed at once: WinSendMsg calls the window procedure directly.
//  2. Posted messages, first in first out.
//  3. Input: messages made from host events (mouse, keys), in order. The host is polled
//     without waiting when nothing posted is left; a tracking move or size eats its events.
//  4. WM_PAINT for a visible window with an invalid area, parents before their children. It
//     stays until the area is validated (WinBeginPaint/WinEndPaint, or after a dispatch of
//     WM_PAINT whose procedure did not paint).
//  5. WM_TIMER for a timer that is due, only when everything above is empty; one pending per
//     timer: a timer that is late by several periods gives one WM_TIMER and is rescheduled.
//  6. Nothing at all to do: the damaged parts of the desktop are composed and presented, then
//     the host is waited on, with a timeout set by the next due timer (none without timers).
//     A host Quit event ("no more input will ever come") is returned as WM_QUIT.
#pragma once

#include <cstdint>

#include "platform/pm.h"

namespace win {

// Dispatches every message that is pending now (posted, input, paint, due timers) without
// waiting, then composes. Returns the number dispatched; stops after limit messages.
int PumpPending(int limit = 200000);

}  // namespace win
