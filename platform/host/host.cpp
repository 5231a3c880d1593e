// The installed host.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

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

void install(Host* h) { gHost = h; }

}  // namespace host
