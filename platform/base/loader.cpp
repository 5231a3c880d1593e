// Opening a run-time library and finding its functions, through the dynamic loader.
#include "platform/base/loader.h"

#include <dlfcn.h>

namespace base {

void Library::close()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

Library Library::Open(const RuntimeLibrary& library, std::string& error)
{
    Library opened;
    // Lazy binding costs the start nothing for the functions never called; local names cannot
    // stand in for another library's.
    opened.handle_ = dlopen(library.file, RTLD_LAZY | RTLD_LOCAL);
    if (!opened.handle_) {
        const char* why = dlerror();
        error = LoadError(library, why ? why : library.file);
    }
    return opened;
}

void* Library::find(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

std::string LoadError(const RuntimeLibrary& library, const std::string& reason)
{
    return std::string("cannot load ") + library.name + ": " + reason;
}

}  // namespace base
