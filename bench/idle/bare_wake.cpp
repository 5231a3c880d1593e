// The floor of an idle one-second clock: a process that wakes once a second on the second and
// does nothing else. bench/run measures its CPU time beside Veltrax's and xclock's.
#include <poll.h>
#include <time.h>

int main()
{
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Sleep to the next whole second, as a clock's timer does.
        const int ms = 1000 - static_cast<int>(now.tv_nsec / 1000000);
        poll(nullptr, 0, ms);
    }
}
