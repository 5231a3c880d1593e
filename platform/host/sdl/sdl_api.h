// The SDL functions the host calls, reached through pointers that LoadSdl fills from the
// library it opens at run time: the executable itself does not link SDL.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace host::sdl {

// Every SDL function the host uses, by the name the library exports. SDL's macros resolve to
// these (SDL_BlitSurface is SDL_UpperBlit; SDL_MUSTLOCK and SDL_VERSION read or fill fields).
#define VELTRAX_SDL_FUNCTIONS(X)                                                                           \
    X(SDL_Init) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_Quit) X(SDL_SetHint) X(SDL_GetError)         \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_ShowWindow) X(SDL_SetWindowSize) X(SDL_GetWindowSize)                      \
    X(SDL_SetWindowPosition) X(SDL_SetWindowMinimumSize) X(SDL_SetWindowTitle) X(SDL_SetWindowIcon)        \
    X(SDL_GetWindowDisplayIndex) X(SDL_GetDisplayUsableBounds) X(SDL_GetDisplayBounds)                     \
    X(SDL_GetWindowBordersSize) X(SDL_GetWindowWMInfo) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)  \
    X(SDL_UpdateWindowSurfaceRects) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_FreeSurface) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_UpperBlit) X(SDL_PumpEvents)          \
    X(SDL_PeepEvents) X(SDL_PollEvent) X(SDL_WaitEvent) X(SDL_WaitEventTimeout) X(SDL_GetModState)          \
    X(SDL_CreateSystemCursor) X(SDL_SetCursor) X(SDL_FreeCursor) X(SDL_OpenAudioDevice)                    \
    X(SDL_PauseAudioDevice) X(SDL_QueueAudio) X(SDL_CloseAudioDevice) X(SDL_TLSCleanup)

// The table. Its members carry the functions' own names, so that code in a class derived from
// it calls SDL_Init(...) as usual and reaches the pointer: a name found among the class's
// members is not looked up in the global namespace. All are null until LoadSdl succeeds.
struct SdlApi {
#define VELTRAX_SDL_POINTER(name) static inline decltype(&::name) name = nullptr;
    VELTRAX_SDL_FUNCTIONS(VELTRAX_SDL_POINTER)
#undef VELTRAX_SDL_POINTER
};

// The library's file name, as the dynamic loader finds it.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Opens the library and fills the table, once per process; later calls give the first one's
// answer. False, with error "cannot load SDL: ..." (one line), when the library or one of the
// functions is missing. Any thread may call it. The library stays loaded to the end.
bool LoadSdl(std::string& error);

// Whether the table has been filled.
bool SdlLoaded();

}  // namespace host::sdl
