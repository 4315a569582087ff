// Start-up from exec to the window mapped on the X server, and resident memory
// once idle, for Velmora against three floors: a bare Qt window; the same
// window showing one bold caption (the font system loaded, as for any window
// with text); and the same window with Velmora's seventeen controls, placed,
// captioned and in their fonts, but no chart and no calculation (what any
// program with this window pays). Runs alternate between the four.
//
//   startup_bench VELMORA BARE_WINDOW ONE_CAPTION SAME_CONTROLS [RUNS]
//   e.g. in build/release:
//     DISPLAY=:72 taskset -c 0,1 bench/startup_bench ui/qt/Velmora bench/bare_window bench/one_caption
//       bench/same_controls 7         (one line)
//
// Needs DISPLAY (an Xvfb of its own, at 96 dpi, is best). Prints the median of
// each and Velmora's ratio to each floor; the goal against the window of the
// same controls is at most 1.10 in start-up and 1.05 in memory. A benchmark,
// so it never fails on a figure.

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
// the root window, whose structure x is told of (no window manager runs, so
// the client window itself is).
Run measure(xcb_connection_t *x, const char *program)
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
    if (argc < 5) {
        std::fprintf(stderr, "usage: startup_bench VELMORA BARE_WINDOW ONE_CAPTION SAME_CONTROLS [RUNS]\n");
        return 2;
    }
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 10;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    constexpr int count = 4;
    const char *names[count] = {"Velmora", "bare window", "one caption", "same controls"};
    const char *programs[count] = {argv[1], argv[2], argv[3], argv[4]};
    std::vector<double> startup[count], rss[count];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < count; ++which) {
            const Run run = measure(x, programs[which]);
            startup[which].push_back(run.startupMs);
            rss[which].push_back(static_cast<double>(run.rssKb));
        }
    }
    double s[count], r[count];
    for (int which = 0; which < count; ++which) {
        s[which] = median(startup[which]);
        r[which] = median(rss[which]);
        std::printf("%-13s start-up to mapped %6.1f ms, resident once idle %6.0f KiB (medians of %d)\n",
                    names[which], s[which], r[which], runs);
    }
    for (int floor = 1; floor < count; ++floor) {
        std::printf("Velmora / %-13s start-up %.3f, memory %.3f\n", names[floor], s[0] / s[floor],
                    r[0] / r[floor]);
    }
    constexpr int sameControls = count - 1;
    constexpr double startupGoal = 1.10;
    constexpr double memoryGoal = 1.05;
    const double startupRatio = s[0] / s[sameControls];
    const double memoryRatio = r[0] / r[sameControls];
    std::printf("against the same controls: start-up %s the goal of %.2f, memory %s the goal of %.2f\n",
                startupRatio <= startupGoal ? "meets" : "misses", startupGoal,
                memoryRatio <= memoryGoal ? "meets" : "misses", memoryGoal);
    xcb_disconnect(x);
    return 0;
}
