// The floor of an idle one-second clock: a process that wakes once a second on the second and
// does nothing else. bench/run measures its CPU time beside Veltrax's and xclock's. An argument
// of N wakes it N ms past each second instead: held to one processor with Veltrax, it then
// never wakes together with it (the first of two processes woken together pays for waking the
// processor).
#include <poll.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv)
{
    const int past = argc > 1 ? atoi(argv[1]) % 1000 : 0;
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Sleep to the next whole second (and past), as a clock's timer does.
        int ms = past - static_cast<int>(now.tv_nsec / 1000000);
        if (ms <= 0)
            ms += 1000;
        poll(nullptr, 0, ms);
    }
}
