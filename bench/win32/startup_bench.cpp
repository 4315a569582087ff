// Start-up and working set of Velmora.exe against two floors: bare_window.exe,
// a Win32 window of the same title, frame, client size, background and
// manifest with nothing in it; and same_controls.exe, the same window with the
// seventeen controls of the description at their places in their fonts, but
// no chart and no calculation, which is what any program with this window
// pays. Runs alternate, Velmora first; the medians of each and the ratios of
// Velmora to each floor are printed, those to the window of the same controls
// against the goal of at most 1.05 in start-up (shown and input idle) and in
// working set.
//
//   startup_bench.exe VELMORA.EXE BARE_WINDOW.EXE SAME_CONTROLS.EXE [RUNS [HOLD_MS]]
//   e.g. under Wine, with its own prefix, Xvfb and a wineserver kept alive:
//     bench/win32/startup_bench.sh build/windows-bench 10          (all cores)
//     taskset -c 0,1 bench/win32/startup_bench.sh build/windows-bench 10
//   or by hand:
//     cd build/windows-bench &&
//       wine bench/win32/startup_bench.exe ui/win32/Velmora.exe bench/win32/bare_window.exe
//         bench/win32/same_controls.exe 10       (one line)
//
// RUNS defaults to 10 of each. HOLD_MS keeps each program open that long after
// its line is printed, so that a script outside can read what it wants of the
// process (startup_bench.sh reads its VmRSS); the default is 0.
//
// Each run measures
//   shown:  from CreateProcessW to a visible top-level window of the new
//           process with Velmora's title, found by polling FindWindowExW by
//           title every millisecond and checking GetWindowThreadProcessId and
//           IsWindowVisible: the moment ShowWindow has run;
//   idle:   from CreateProcessW until, once shown, WaitForInputIdle returns:
//           the first paint done and the message loop waiting;
//   memory: K32GetProcessMemoryInfo after a second of idling: the working set
//           and the private bytes;
// then posts WM_CLOSE and waits for the process to end. Before any timing
// each program is started once to check that it does show its window with
// the client area of the layout at this dpi; that run is not counted. A
// program that never shows a window ends the benchmark with exit status 1; a
// missed goal only says so.

#include "ui/form1_layout.h"
#include "ui/win32/text.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr double startupGoal = 1.05;
constexpr double memoryGoal = 1.05;
constexpr DWORD showTimeoutMs = 30000;
constexpr DWORD idleTimeoutMs = 30000;
constexpr DWORD idlingMs = 1000;
constexpr DWORD exitTimeoutMs = 10000;
constexpr DWORD settleMs = 250;

double milliseconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to)
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

LARGE_INTEGER now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

struct Program {
    const char *name;
    std::wstring path;
    std::vector<double> shownMs, idleMs, workingSetKb, privateKb;
};

struct Run {
    bool ok = false;
    const char *failure = "";
    double shownMs = 0;
    double idleMs = 0;
    double workingSetKb = 0;
    double privateKb = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// The process's visible top-level window of Velmora's title, if it has one yet.
HWND shownWindow(DWORD processId, const std::wstring &title)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, title.c_str())) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

void closeAndWait(const PROCESS_INFORMATION &process, HWND window)
{
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, window != nullptr ? exitTimeoutMs : 0) != WAIT_OBJECT_0) {
        std::printf("  (%s; terminated)\n",
                    window != nullptr ? "did not end on WM_CLOSE" : "no window to close");
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, exitTimeoutMs);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

Run measure(const Program &program, const std::wstring &title, const char *label, DWORD holdMs)
{
    Run run;
    std::wstring commandLine = L"\"" + program.path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};

    const LARGE_INTEGER start = now();
    if (!CreateProcessW(program.path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        run.failure = "CreateProcessW failed";
        return run;
    }

    // Polled rather than hooked: out-of-context window events are not
    // dependable under Wine, and a millisecond is well under the spread.
    HWND window = nullptr;
    for (;;) {
        window = shownWindow(process.dwProcessId, title);
        if (window != nullptr) {
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            run.failure = "ended without showing its window";
            break;
        }
        if (milliseconds(start, now()) > showTimeoutMs) {
            run.failure = "showed no window in time";
            break;
        }
    }
    if (window == nullptr) {
        closeAndWait(process, nullptr);
        return run;
    }
    run.shownMs = milliseconds(start, now());

    const DWORD idle = WaitForInputIdle(process.hProcess, idleTimeoutMs);
    run.idleMs = milliseconds(start, now());
    if (idle != 0) {
        run.failure = "never waited for input";
        closeAndWait(process, window);
        return run;
    }

    Sleep(idlingMs);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    if (!K32GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&memory),
                                 sizeof(memory))) {
        run.failure = "K32GetProcessMemoryInfo failed";
        closeAndWait(process, window);
        return run;
    }
    run.workingSetKb = static_cast<double>(memory.WorkingSetSize) / 1024.0;
    run.privateKb = static_cast<double>(memory.PrivateUsage) / 1024.0;
    RECT client{};
    GetClientRect(window, &client);
    run.clientWidth = client.right - client.left;
    run.clientHeight = client.bottom - client.top;
    run.ok = true;

    std::printf("%-6s %-12s shown %7.1f ms  idle %7.1f ms  working set %6.0f KiB  private %6.0f KiB\n", label,
                program.name, run.shownMs, run.idleMs, run.workingSetKb, run.privateKb);
    std::fflush(stdout);
    if (holdMs > 0) {
        Sleep(holdMs);
    }
    closeAndWait(process, window);
    Sleep(settleMs);
    return run;
}

struct Spread {
    double median, low, high;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// One figure of Velmora and of each floor, with Velmora's ratio to each; the
// last floor's ratio judged against `goal` if it is above 0.
void printFigure(const char *what, const char *unit, const Program *programs, int count,
                 const std::vector<double> Program::*figure, double goal)
{
    const Spread v = spread(programs[0].*figure);
    std::printf("%-12s %-13s %8.1f %s (%.1f-%.1f)\n", what, programs[0].name, v.median, unit, v.low, v.high);
    for (int i = 1; i < count; ++i) {
        const Spread f = spread(programs[i].*figure);
        const double ratio = v.median / f.median;
        std::printf("%-12s %-13s %8.1f %s (%.1f-%.1f)   ratio %.3f", "", programs[i].name, f.median, unit,
                    f.low, f.high, ratio);
        if (goal > 0 && i == count - 1) {
            std::printf("  %s the goal of %.2f", ratio <= goal ? "meets" : "misses", goal);
        }
        std::printf("\n");
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: startup_bench VELMORA.EXE BARE_WINDOW.EXE SAME_CONTROLS.EXE [RUNS [HOLD_MS]]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, static_cast<int>(std::wcstol(argv[4], nullptr, 10))) : 10;
    const DWORD holdMs = argc > 5 ? static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10)) : 0;
    // The dpi the programs see, who are dpi aware by their manifest.
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const velmora::ui::PixelRect client = velmora::ui::twipsToPixels(velmora::ui::clientArea, dpi);
    const std::wstring title = velmora::win32::widen(velmora::ui::formTitle);

    constexpr int count = 3;
    Program programs[count] = {{"Velmora", argv[1], {}, {}, {}, {}},
                               {"bare window", argv[2], {}, {}, {}, {}},
                               {"same controls", argv[3], {}, {}, {}, {}}};
    std::printf("startup_bench: %d runs of each at %d dpi, client area %d x %d\n", runs, dpi, client.width,
                client.height);

    // A benchmark checks what it times: each shows its window, of the same
    // client area. This run also warms the file cache and is not counted.
    for (Program &program : programs) {
        const Run run = measure(program, title, "check", 0);
        if (!run.ok) {
            std::printf("startup_bench: %s (%ls) %s\n", program.name, program.path.c_str(), run.failure);
            return 1;
        }
        if (run.clientWidth != client.width || run.clientHeight != client.height) {
            std::printf("startup_bench: %s has a client area of %d x %d, not %d x %d; the figures would not "
                        "compare\n",
                        program.name, run.clientWidth, run.clientHeight, client.width, client.height);
            return 1;
        }
    }

    char label[16];
    for (int i = 0; i < runs; ++i) {
        for (Program &program : programs) {
            std::snprintf(label, sizeof(label), "run %d", i + 1);
            const Run run = measure(program, title, label, holdMs);
            if (!run.ok) {
                std::printf("startup_bench: %s, %s: %s\n", program.name, label, run.failure);
                return 1;
            }
            program.shownMs.push_back(run.shownMs);
            program.idleMs.push_back(run.idleMs);
            program.workingSetKb.push_back(run.workingSetKb);
            program.privateKb.push_back(run.privateKb);
        }
    }

    std::printf("\nmedians of %d runs (lowest-highest)\n", runs);
    printFigure("shown", "ms", programs, count, &Program::shownMs, startupGoal);
    printFigure("input idle", "ms", programs, count, &Program::idleMs, startupGoal);
    printFigure("working set", "KiB", programs, count, &Program::workingSetKb, memoryGoal);
    const auto reported = [](const Program &p) {
        return std::any_of(p.privateKb.begin(), p.privateKb.end(), [](double kb) { return kb > 0; });
    };
    if (std::all_of(programs, programs + count, reported)) {
        printFigure("private", "KiB", programs, count, &Program::privateKb, 0);
    } else {
        std::printf("private      not reported for another process (Wine gives 0)\n");
    }
    return 0;
}
