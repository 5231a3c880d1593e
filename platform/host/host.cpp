// The installed host.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {
namespace {
Host* gHost = nullptr;
}

Host& current() {
    if (!gHost) {
        std::fprintf(stderr, "veltrax: no host installed\n");
        std::abort();
    }
    return *gHost;
}

bool installed() { return gHost != nullptr; }

bool Host::echoMessageBox(const char*, const char*) { return false; }

void PrintMessageBox(const char* caption, const char* text) {
    std::string t;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') {
            t += '\n';
            if (p[1] == '\n') ++p;
        } else {
            t += *p;
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption, t.c_str());
    std::fflush(stderr);
}

void install(Host* h) { gHost = h; }

}  // namespace host
