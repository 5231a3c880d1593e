// The SDL functions the host calls, reached through pointers that the platform's loader fills
// from the library it opens at run time: the executable itself does not link SDL.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/base/loader.h"

namespace host::sdl {

// Every SDL function the host uses, by the name the library exports. SDL's macros resolve to
// these (SDL_BlitSurface is SDL_UpperBlit; SDL_MUSTLOCK and SDL_VERSION read or fill fields).
// clang-format off
#define VELTRAX_SDL_FUNCTIONS(X)          \
    X(SDL_Init)                           \
    X(SDL_InitSubSystem)                  \
    X(SDL_QuitSubSystem)                  \
    X(SDL_Quit)                           \
    X(SDL_SetHint)                        \
    X(SDL_GetError)                       \
    X(SDL_CreateWindow)                   \
    X(SDL_DestroyWindow)                  \
    X(SDL_ShowWindow)                     \
    X(SDL_SetWindowSize)                  \
    X(SDL_GetWindowSize)                  \
    X(SDL_SetWindowPosition)              \
    X(SDL_SetWindowMinimumSize)           \
    X(SDL_SetWindowTitle)                 \
    X(SDL_SetWindowIcon)                  \
    X(SDL_GetWindowDisplayIndex)          \
    X(SDL_GetDisplayUsableBounds)         \
    X(SDL_GetDisplayBounds)               \
    X(SDL_GetDisplayDPI)                  \
    X(SDL_GetWindowBordersSize)           \
    X(SDL_GetWindowWMInfo)                \
    X(SDL_GetWindowSurface)               \
    X(SDL_UpdateWindowSurface)            \
    X(SDL_UpdateWindowSurfaceRects)       \
    X(SDL_CreateRGBSurfaceWithFormat)     \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_FreeSurface)                    \
    X(SDL_LockSurface)                    \
    X(SDL_UnlockSurface)                  \
    X(SDL_UpperBlit)                      \
    X(SDL_PumpEvents)                     \
    X(SDL_PeepEvents)                     \
    X(SDL_PollEvent)                      \
    X(SDL_WaitEvent)                      \
    X(SDL_WaitEventTimeout)               \
    X(SDL_GetModState)                    \
    X(SDL_CreateSystemCursor)             \
    X(SDL_SetCursor)                      \
    X(SDL_FreeCursor)                     \
    X(SDL_OpenAudioDevice)                \
    X(SDL_PauseAudioDevice)               \
    X(SDL_QueueAudio)                     \
    X(SDL_CloseAudioDevice)               \
    X(SDL_TLSCleanup)
// clang-format on

VELTRAX_LIBRARY_FUNCTIONS(SdlFunctions, VELTRAX_SDL_FUNCTIONS)

// SDL's functions, as Sdl->SDL_Init(...). Sdl.load opens the library (once per process, from any
// thread) and fails with "cannot load SDL: ..." when it or one of the functions is missing;
// the library then stays loaded to the end.
inline base::SharedLibrary<SdlFunctions> Sdl{base::kSdl};

}  // namespace host::sdl
