// The last window-manager error, as WinGetLastError and WinGetErrorInfo report it, and the
// failure injection that lets tests make a named platform call fail.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// Records an error (a PMERR_ code with its severity) as the last error of the thread.
void SetLastError(uint32_t errorId);
uint32_t LastError();
void ClearLastError();
// The message text of an error code: a sentence a user can read. Unknown codes get a generic
// text that names the code.
std::string ErrorText(uint32_t errorId);

// Crash ends the process at the call with kCrashStatus, as if it were killed there.
enum class FaultMode { Never, Once, Always, Crash };
constexpr int kCrashStatus = 86;
// Makes the named call (for example "WinCreateStdWindow" or "GpiCreatePS") fail: once (the next
// call only) or always, until cleared. A call that honours injection asks ShouldFail first and,
// when told to, fails as it would for a real error and sets PMERR_INJECTED_FAILURE. With after,
// that many calls still succeed first (to reach, say, the second surface a start-up makes).
void InjectFault(const std::string& call, FaultMode mode, int after = 0);
void ClearFaults();
bool ShouldFail(const char* call);

}  // namespace base
