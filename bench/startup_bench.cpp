// Start-up from exec to the window mapped on the X server, and resident memory
// once idle, for Velmora against a bare Qt window, alternating runs.
//
//   startup_bench VELMORA BARE_WINDOW [RUNS]
//
// Needs DISPLAY (an Xvfb of its own is best). Prints the median of each and
// their ratio; a benchmark, so it never fails on a figure.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double startupMs = 0;
    long rssKb = 0;
};

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Starts the program and waits for a window of its to be mapped as a child of
// the root window (no window manager runs, so the client window itself is).
Run measure(xcb_connection_t *x, xcb_window_t root, const char *program)
{
    Run run;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    while (xcb_generic_event_t *event = xcb_wait_for_event(x)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            break;
        }
    }
    run.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // idle
    run.rssKb = residentKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Drain the unmap and destroy notifications of this run.
    xcb_flush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
        std::free(event);
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench VELMORA BARE_WINDOW [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 10;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<double> startup[2], rss[2];
    const char *programs[2] = {argv[1], argv[2]};
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Run run = measure(x, root, programs[which]);
            startup[which].push_back(run.startupMs);
            rss[which].push_back(static_cast<double>(run.rssKb));
        }
    }
    const double s0 = median(startup[0]), s1 = median(startup[1]);
    const double r0 = median(rss[0]), r1 = median(rss[1]);
    std::printf("start-up to mapped, median of %d: Velmora %.1f ms, bare window %.1f ms, ratio %.2f\n", runs,
                s0, s1, s0 / s1);
    std::printf("resident memory once idle, median: Velmora %.0f KiB, bare window %.0f KiB, ratio %.2f\n", r0,
                r1, r0 / r1);
    xcb_disconnect(x);
    return 0;
}
