// Loads the SDL library at run time and fills the host's table of SDL functions from it.
#include "platform/host/sdl/sdl_api.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace host::sdl {
namespace {

std::once_flag gOnce;
std::atomic<bool> gLoaded{false};
std::string gError;  // the first attempt's error, written once under gOnce

// Fills every pointer of the table from the opened library. The functions are looked up into
// a local copy first, so that a missing one (its name goes to missing) leaves the table null.
bool FillTable(void* library, std::string& missing) {
    struct Found {
#define VELTRAX_SDL_LOCAL(name) decltype(&::name) name = nullptr;
        VELTRAX_SDL_FUNCTIONS(VELTRAX_SDL_LOCAL)
#undef VELTRAX_SDL_LOCAL
    } found;
#define VELTRAX_SDL_FIND(name)                                   \
    if (void* p = dlsym(library, #name))                         \
        found.name = reinterpret_cast<decltype(&::name)>(p);     \
    else if (missing.empty())                                    \
        missing = #name;
    VELTRAX_SDL_FUNCTIONS(VELTRAX_SDL_FIND)
#undef VELTRAX_SDL_FIND
    if (!missing.empty()) return false;
#define VELTRAX_SDL_STORE(name) SdlApi::name = found.name;
    VELTRAX_SDL_FUNCTIONS(VELTRAX_SDL_STORE)
#undef VELTRAX_SDL_STORE
    return true;
}

void Load() {
    // Functions are bound at their first call, as they were when the executable linked the
    // library: binding all fifty libraries' functions at once would cost the window's opening
    // a few milliseconds more. Kept local, so that its names cannot stand in for others'.
    void* library = dlopen(kSdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        gError = std::string("cannot load SDL: ") + (why ? why : kSdlLibrary);
        return;
    }
    std::string missing;
    if (!FillTable(library, missing)) {
        gError = std::string("cannot load SDL: ") + kSdlLibrary + " has no " + missing;
        dlclose(library);
        return;
    }
    gLoaded.store(true, std::memory_order_release);
}

}  // namespace

bool LoadSdl(std::string& error) {
    std::call_once(gOnce, Load);
    if (gLoaded.load(std::memory_order_acquire)) return true;
    error = gError;
    return false;
}

bool SdlLoaded() { return gLoaded.load(std::memory_order_acquire); }

}  // namespace host::sdl
