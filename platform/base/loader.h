// The libraries the platform opens at run time instead of linking them, and the one loader that
// opens them: a table of function pointers filled by name, with one error message for every way
// that can fail.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace base {

// A library opened at run time: the name messages give it and the file the dynamic loader is
// asked for.
struct RuntimeLibrary {
    const char* name;
    const char* file;
};

// Every library the platform opens at run time, and why. The executable links none of them: a
// start that never needs one never maps it, and a machine without one loses only what it is for.
//
// SDL: the box's window, its input, cursors and beep. Opened when a window is opened, so that
// headless starts (tests, --snapshot, --check, --init) never map it and its fifty dependencies.
inline constexpr RuntimeLibrary kSdl{"SDL", "libSDL2-2.0.so.0"};
// The X library and its RENDER library: the SDL host draws the desktop on the X server with
// them, which SDL loads anyway on X. Opened at the first such window; without RENDER's library
// the host draws through SDL's window surface instead.
inline constexpr RuntimeLibrary kX11{"the X library", "libX11.so.6"};
inline constexpr RuntimeLibrary kXRender{"RENDER", "libXrender.so.1"};
// FreeType: renders the default font's glyphs. Closed once every glyph is rendered, and with it
// go its working memory and the mapped font file.
inline constexpr RuntimeLibrary kFreeType{"FreeType", "libfreetype.so.6"};
// fontconfig: asked for the font file only where the packaged one is missing, and closed as
// soon as it has answered; every other start neither maps it nor reads its caches.
inline constexpr RuntimeLibrary kFontconfig{"fontconfig", "libfontconfig.so.1"};

// Declares struct Type with one pointer per function of LIST, an X-macro list of the names the
// library exports: each member has the function's own name and type and is null until
// OpenLibrary fills it, so that code calls table.SDL_Init(...) with the library's own names.
#define VELTRAX_LIBRARY_FUNCTIONS(Type, LIST) \
    struct Type {                             \
        LIST(VELTRAX_LIBRARY_POINTER_)        \
        template <typename Visit>             \
        void forEach(Visit&& visit)           \
        {                                     \
            LIST(VELTRAX_LIBRARY_VISIT_)      \
        }                                     \
    };
#define VELTRAX_LIBRARY_POINTER_(name) decltype(&::name) name = nullptr;
#define VELTRAX_LIBRARY_VISIT_(name) visit(#name, name);

// An opened library, closed when the object goes (or by close) unless it was kept.
class Library {
public:
    Library() = default;
    ~Library()
    {
        close();
    }
    Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr))
    {}
    Library& operator=(Library&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    explicit operator bool() const
    {
        return handle_ != nullptr;
    }
    // Unloads the library; its functions must not be called after this.
    void close();
    // Leaves the library loaded to the end of the process.
    void keep()
    {
        handle_ = nullptr;
    }

    // The library opened from its file, or an empty object with error set.
    static Library Open(const RuntimeLibrary& library, std::string& error);
    // The address of the exported function, or nullptr when the library has none of that name.
    void* find(const char* name) const;

private:
    void* handle_ = nullptr;
};

// The one message for a library that cannot be used: "cannot load NAME: REASON".
std::string LoadError(const RuntimeLibrary& library, const std::string& reason);

// Opens the library and fills every pointer of functions (a VELTRAX_LIBRARY_FUNCTIONS table) by
// name. On failure it returns an empty object, leaves functions as they were and sets error to
// one line, "cannot load NAME: REASON": the dynamic loader's reason, or "FILE has no FUNCTION"
// for the first function the library lacks. Functions are bound at their first call, as they
// would be had the executable linked the library, and the library's names stay local to it.
template <typename Functions>
Library OpenLibrary(const RuntimeLibrary& library, Functions& functions, std::string& error)
{
    Library opened = Library::Open(library, error);
    if (!opened)
        return opened;
    Functions found;
    const char* missing = nullptr;
    found.forEach([&](const char* name, auto& pointer) {
        void* address = opened.find(name);
        if (!address && !missing)
            missing = name;
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
    });
    if (missing) {
        error = LoadError(library, std::string(library.file) + " has no " + missing);
        return Library();
    }
    functions = found;
    return opened;
}

// A library that is opened at most once per process and then stays loaded to its end, for
// functions that any thread may call once it is there.
template <typename Functions>
class SharedLibrary {
public:
    explicit constexpr SharedLibrary(const RuntimeLibrary& library) : library_(library)
    {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library at the first call; every later call, from any thread, gives the first
    // one's answer and its error.
    bool load(std::string& error)
    {
        std::call_once(once_, [this] {
            Library opened = OpenLibrary(library_, functions_, error_);
            if (!opened)
                return;
            opened.keep();
            loaded_.store(true, std::memory_order_release);
        });
        if (loaded())
            return true;
        error = error_;
        return false;
    }
    bool loaded() const
    {
        return loaded_.load(std::memory_order_acquire);
    }

    // The functions: every pointer is null until load has succeeded.
    const Functions* operator->() const
    {
        return &functions_;
    }

private:
    const RuntimeLibrary library_;
    std::once_flag once_;
    std::atomic<bool> loaded_{false};
    std::string error_;  // the first attempt's, written once under once_
    Functions functions_;
};

}  // namespace base
