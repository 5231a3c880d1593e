// Last-error store, error texts and failure injection.
#include "platform/base/errors.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/pm.h"

namespace base {
namespace {
// Keeps one last-error value that failing calls set and callers read back, turns such values into
// sentences, and decides from a table keyed by call name whether a platform call must fail.
// InjectFault fills the table and ShouldFail uses it up call by call. When ShouldFail says yes it
// has already recorded the injected error, so its caller needs only to return a failure.
uint32_t gLastError = 0;
struct Fault {
    FaultMode mode;
    int after;  // calls that still succeed before the first failure
};
// Built at the first use, so a fault can be injected even while other files' globals are still
// being initialised.
std::map<std::string, Fault>& faults()
{
    static std::map<std::string, Fault> f;
    return f;
}
}  // namespace

void SetLastError(uint32_t errorId)
{
    gLastError = errorId;
}
uint32_t LastError()
{
    return gLastError;
}
void ClearLastError()
{
    gLastError = 0;
}

std::string ErrorText(uint32_t errorId)
{
    // Only the code half of the id chooses the text; the severity packed beside it is dropped.
    switch (ERRORIDERROR(errorId)) {
    case PMERR_INVALID_HWND:
        return "The window handle is not valid.";
    case PMERR_INVALID_HMQ:
        return "The message queue handle is not valid.";
    case PMERR_PARAMETER_OUT_OF_RANGE:
        return "A parameter is out of range.";
    case PMERR_INVALID_FLAG:
        return "A flag is not valid.";
    case PMERR_NO_MSG_QUEUE:
        return "There is no message queue.";
    case PMERR_RESOURCE_NOT_FOUND:
        return "The resource was not found.";
    case PMERR_INVALID_STRING_PARM:
        return "A string parameter is not valid.";
    case PMERR_INSUFFICIENT_MEMORY:
        return "There is not enough memory.";
    case PMERR_ALREADY_REGISTERED:
        return "The window class is already registered.";
    case PMERR_CLASS_NOT_FOUND:
        return "The window class is not registered.";
    case PMERR_TOO_MANY_TIMERS:
        return "No more timers are available.";
    case PMERR_INVALID_HPTR:
        return "The pointer handle is not valid.";
    case PMERR_INVALID_HAB:
        return "The anchor block handle is not valid.";
    case PMERR_INVALID_HPS:
        return "The presentation space handle is not valid.";
    case PMERR_INVALID_HDC:
        return "The device context handle is not valid.";
    case PMERR_INV_IN_AREA:
        return "The call is not valid inside an area.";
    case PMERR_INV_NOT_IN_AREA:
        return "The call is valid only inside an area.";
    case PMERR_PS_BUSY:
        return "The presentation space is busy.";
    case PMERR_INV_COLOR_ATTR:
        return "The colour is not valid.";
    case PMERR_INV_MIX_ATTR:
        return "The mix mode is not valid.";
    case PMERR_INV_LINE_TYPE_ATTR:
        return "The line type is not valid.";
    case PMERR_INV_LENGTH_OR_COUNT:
        return "A length or count is not valid.";
    case PMERR_SWITCH_LIST_FULL:
        return "The switch list is full.";
    case PMERR_INJECTED_FAILURE:
        return "The call was made to fail by the test host.";
    case PMERR_FILE_NOT_FOUND:
        return "The file or its folder does not exist.";
    case PMERR_FILE_ACCESS_DENIED:
        return "The file or its folder may not be written.";
    case PMERR_FILE_LOCKED:
        return "Another program holds the file.";
    case PMERR_FILE_DISK_FULL:
        return "The disk is full.";
    case PMERR_FILE_EXISTS:
        return "A file of that name is already there.";
    case PMERR_FILE_FAILED:
        return "The file could not be written.";
    default: {
        char buf[64];
        // Padded to four hex digits: code 0x12 reads "Error 0x0012."
        std::snprintf(buf, sizeof buf, "Error 0x%04X.", ERRORIDERROR(errorId));
        return buf;
    }
    }
}

void InjectFault(const std::string& call, FaultMode mode, int after)
{
    // Never removes the entry instead of storing it, so the table is empty again once no fault is
    // pending. Any other mode replaces both the mode and the countdown of an earlier fault for the
    // same call.
    if (mode == FaultMode::Never)
        faults().erase(call);
    else
        faults()[call] = Fault{mode, after < 0 ? 0 : after};
}

void ClearFaults()
{
    faults().clear();
}

bool ShouldFail(const char* call)
{
    auto& f = faults();
    // With no faults set, the call returns before a string is built from its name for the lookup.
    if (f.empty())
        return false;
    auto it = f.find(call);
    if (it == f.end())
        return false;
    // With after = 2 the first two calls take the count to 1 and then 0 and succeed; the third
    // fails. The countdown comes before the mode is looked at, so it delays a crash as well.
    if (it->second.after > 0) {
        --it->second.after;
        return false;
    }
    // A crash ends the process here, as a kill at this call would, with nothing cleaned up.
    if (it->second.mode == FaultMode::Crash)
        std::_Exit(kCrashStatus);
    // The iterator is dead after the erase, so nothing below may use it. An Always entry stays
    // with its count at 0 and fails every later call until it is cleared.
    if (it->second.mode == FaultMode::Once)
        f.erase(it);
    SetLastError(MAKEULONG(PMERR_INJECTED_FAILURE, SEVERITY_ERROR));
    return true;
}

}  // namespace base
