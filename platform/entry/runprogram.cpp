// PmRunProgram: takes the host options off the command line, brings up the host (the X host
// where an X display answers, the SDL box where there is none, the headless one for
// --snapshot), binds the program's resources as module 0 and runs the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/dos/datapath.h"
#include "platform/entry/userfolders.h"
#include "platform/entry/options.h"
#include "platform/host/headless/headless_host.h"
#include "platform/pmentry.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"
#ifdef VELTRAX_HAVE_SDL
#include "platform/host/sdl/sdl_host.h"
#endif
#ifdef VELTRAX_HAVE_X11
#include "platform/host/x11/x11_host.h"
#endif

namespace {

// The headless wall clock starts at the machine's local date and time, or at --at (a time of
// today, or of its own date), in the machine's local time.
void SetStartTime(host::HeadlessHost& h, const entry::HostOptions& o)
{
    host::WallTime t = host::LocalWallTime(std::time(nullptr));
    if (o.atGiven && o.atYear != 0) {
        t.year = o.atYear;
        t.month = o.atMonth;
        t.day = o.atDay;
    }
    if (o.atGiven) {
        t.hours = o.atSeconds / 3600;
        t.minutes = o.atSeconds / 60 % 60;
        t.seconds = o.atSeconds % 60;
    }
    h.setWallClock(t);
}

int RunSnapshot(const entry::HostOptions& o, const char* command, const RESOURCES* resources, PFNPROGRAMMAIN program)
{
    // At --scale=N the desktop is drawn at N device pels to the pel and written so; with
    // --pixelated it is drawn at one and each pel written as N x N.
    const int scale = std::max(1, o.scale);
    host::HeadlessHost h(o.desktopWidth, o.desktopHeight, o.pixelated ? 1 : scale);
    SetStartTime(h, o);
    // A snapshot shows what the file and the options give, the same at every run: it has no
    // state folder, so that the program neither puts back nor keeps a remembered screen.
    dos::SetUserFolders(dos::UserFolder(USER_FOLDER_CONFIG), "");
    host::install(&h);
    win::BindResources(0, resources);
    bool written = false, failed = false;
    std::string error;
    auto write = [&] {
        win::Compose();
        written = true;
        if (!h.writePng(o.snapshot, &error, o.pixelated ? scale : 1))
            failed = true;
    };
    // The first time the queue goes idle the desktop is written; then the program is asked to
    // end as its Exit command would, by WM_QUIT.
    h.setIdleHook([&] {
        if (written)
            return false;
        write();
        WinPostMsg(0, WM_QUIT, 0, 0);
        return true;
    });
    std::vector<char*> args = o.programArgs;
    int rc = program(static_cast<int>(args.size()) - 1, args.data());
    if (!written)
        write();
    h.setIdleHook(nullptr);
    win::ResetState();
    host::install(nullptr);
    if (failed) {
        std::fprintf(stderr, "%s: %s\n", command, error.c_str());
        return 1;
    }
    return rc;
}

#if defined(VELTRAX_HAVE_SDL) || defined(VELTRAX_HAVE_X11)
// The message for a window that cannot be opened, with the way to draw without one.
void ReportNoWindow(const char* command, const std::string& error)
{
    std::fprintf(stderr, "%s: %s\n", command, error.empty() ? "cannot open a window" : error.c_str());
    std::fprintf(stderr, "%s: --snapshot=FILE.png renders the desktop without a display\n", command);
}
#endif

// The host options every host with a real window is told.
[[maybe_unused]] host::WindowOptions WindowOptionsOf(const entry::HostOptions& o, const PROGRAMINFO* program)
{
    host::WindowOptions w;
    w.desktopWidth = o.desktopWidth;
    w.desktopHeight = o.desktopHeight;
    w.scale = o.scale;
    w.pixelated = o.pixelated;
    w.atGiven = o.atGiven;
    w.atSeconds = o.atSeconds;
    w.atYear = o.atYear;
    w.atMonth = o.atMonth;
    w.atDay = o.atDay;
    w.appName = program->pszName ? program->pszName : "";
    w.cacheFolder = entry::UserCacheFolder();
    return w;
}

#ifdef VELTRAX_HAVE_X11
// The X host: every frame a window of its own, or with --desktop the box.
int RunX11(const entry::HostOptions& o, const PROGRAMINFO* program, const char* command, const RESOURCES* resources,
           PFNPROGRAMMAIN entryPoint)
{
    host::X11Options xo;
    static_cast<host::WindowOptions&>(xo) = WindowOptionsOf(o, program);
    xo.box = o.desktopGiven;
    xo.command = command;
    std::string error;
    std::unique_ptr<host::Host> h = host::CreateX11Host(xo, error);
    if (!h) {
        ReportNoWindow(command, error);
        return 1;
    }
    host::install(h.get());
    win::BindResources(0, resources);
    std::vector<char*> args = o.programArgs;
    int rc = entryPoint(static_cast<int>(args.size()) - 1, args.data());
    win::ResetState();
    host::install(nullptr);
    return rc;
}
#endif

int RunHost(const entry::HostOptions& o, const PROGRAMINFO* program, const char* command, const RESOURCES* resources,
            PFNPROGRAMMAIN entryPoint)
{
    std::string error;
    if (!o.snapshot.empty())
        return RunSnapshot(o, command, resources, entryPoint);
#ifdef VELTRAX_HAVE_X11
    // Wherever an X display is named, the X host shows the program; SDL only without one.
    if (const char* display = std::getenv("DISPLAY"); display && *display)
        return RunX11(o, program, command, resources, entryPoint);
#endif
#ifdef VELTRAX_HAVE_SDL
    host::SdlOptions so;
    static_cast<host::WindowOptions&>(so) = WindowOptionsOf(o, program);
    // The window opens in the background while the program reads its file and draws. When
    // it cannot be opened after all, the program ends at its first need of it, as it would
    // have before starting.
    so.openFailed = [command](const std::string& why) { ReportNoWindow(command, why); };
    std::unique_ptr<host::SdlWindowHost> h = host::StartSdlHost(so, error);
    if (!h) {
        ReportNoWindow(command, error);
        return 1;
    }
    host::install(h.get());
    win::BindResources(0, resources);
    std::vector<char*> args = o.programArgs;
    int rc = entryPoint(static_cast<int>(args.size()) - 1, args.data());
    win::ResetState();
    host::install(nullptr);
    // A program that ended without ever needing the window still ends as it would have
    // without a display.
    if (!h->opened(error)) {
        ReportNoWindow(command, error);
        return 1;
    }
    return rc;
#else
    (void)program;
    (void)resources;
    (void)entryPoint;
    std::fprintf(stderr, "%s: this build has no display host\n", command);
    std::fprintf(stderr, "%s: --snapshot=FILE.png renders the desktop without a display\n", command);
    return 1;
#endif
}

}  // namespace

int PmRunProgram(int argc, char* argv[], const PROGRAMINFO* program, const RESOURCES* resources,
                 PFNPROGRAMMAIN entryPoint)
{
    static const PROGRAMINFO kNone = {"", "", "", ""};
    if (!program)
        program = &kNone;
    const char* command = program->pszCommand ? program->pszCommand : "";
    entry::SetProgram(program);
    entry::HostOptions o;
    std::string error;
    if (!entry::ParseHostOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "%s: %s\n", command, error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(entry::UsageText(command, program->pszUsage ? program->pszUsage : "").c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s %s\n", program->pszName ? program->pszName : "",
                    program->pszVersion ? program->pszVersion : "");
        return 0;
    }
    // A plain file name that is not in the current folder is looked for in the user's folder,
    // then in the installed one. When start-up fails on a file found nowhere, the places
    // searched are listed.
    entry::InstallDataPath();
    dos::TakeMissedName();
    const int rc = RunHost(o, program, command, resources, entryPoint);
    const std::string missed = dos::TakeMissedName();
    if (rc != 0 && !missed.empty())
        entry::ReportNotFound(missed);
    return rc;
}
