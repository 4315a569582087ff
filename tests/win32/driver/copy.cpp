#include "copy.h"

#include "report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmora::driver {

// An unknown name ends the whole driver with exit code 2, so callers need not handle a missing
// control.
ui::Control controlNamed(std::string_view name)
{
    for (const ui::ControlDescription &c : ui::controls) {
        if (c.name == name) {
            return c.id;
        }
    }
    std::fprintf(stderr, "driver: Form1 has no %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(2);
}

namespace {

struct Found {
    DWORD process;
    HWND window;
};

BOOL CALLBACK findForm(HWND window, LPARAM param)
{
    auto *found = reinterpret_cast<Found *>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && IsWindowVisible(window) && className(window) == L"VelmoraForm1") {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

Copy::Copy(const std::wstring &program, const std::wstring &arguments)
{
    // CreateProcessW may write to the command line it is given, so this has to be a mutable
    // string.
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
        std::fprintf(stderr, "driver: cannot start %s (error %lu)\n", narrow(program).c_str(),
                     GetLastError());
        // A null process handle tells the destructor there is nothing to end or close.
        process_ = {};
        return;
    }
    WaitForInputIdle(process_.hProcess, startTimeoutMs);
    // The window of this very process, by class and title.
    const std::wstring title = widen(ui::formTitle);
    waitFor(
        [&] {
            // Passing the last window back in resumes the search after it. Another running copy
            // has the same class and title, so the process id decides.
            for (HWND w = nullptr;
                 (w = FindWindowExW(nullptr, w, L"VelmoraForm1", title.c_str())) != nullptr;) {
                DWORD owner = 0;
                thread_ = GetWindowThreadProcessId(w, &owner);
                if (owner == process_.dwProcessId && IsWindowVisible(w)) {
                    window_ = w;
                    return true;
                }
            }
            // A process that has ended will show no window, so the wait stops early with window_
            // still null.
            return exited();
        },
        startTimeoutMs);
    if (window_ == nullptr) {
        // Some other window of the process, to tell a wrong class or title from no window at all.
        Found found{process_.dwProcessId, nullptr};
        EnumWindows(findForm, reinterpret_cast<LPARAM>(&found));
        stray_ = found.window;
    }
}

Copy::~Copy()
{
    if (process_.hProcess != nullptr) {
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            // TerminateProcess returns before the process is gone.
            WaitForSingleObject(process_.hProcess, waitTimeoutMs);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
}

bool Copy::typeInto(ui::Control box, std::wstring_view value) const
{
    HWND edit = control(box);
    // A click that reaches no window (one taken from the front as it came,
    // on a busy machine) is made again, until the focus is in the box; and
    // keys that reach no window (its activation still settling, the X
    // server's focus events late under load) are typed again, the box
    // emptied first, until it holds the text or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitTimeoutMs);
    bool focused = false;
    std::wstring seen;
    while (std::chrono::steady_clock::now() < deadline) {
        toFront();
        clickCentre(edit);
        focused = waitFor([&] { return focus() == edit; }, 5000);
        if (!focused) {
            continue;
        }
        press(VK_END);
        press(VK_HOME, {VK_SHIFT});
        press(VK_DELETE);
        typeText(value);
        if (waitFor(
                [&] {
                    const std::optional<std::wstring> text = textOf(edit);
                    seen = text ? *text : L"(unreadable)";
                    return text && *text == value;
                },
                10000)) {
            return true;
        }
    }
    if (!focused) {
        std::printf("timeout after %lu s waiting for the focus in the box clicked\n",
                    static_cast<unsigned long>(waitTimeoutMs / 1000));
    } else {
        std::printf("timeout after %lu s waiting for the box to hold '%s'; it holds '%s'\n",
                    static_cast<unsigned long>(waitTimeoutMs / 1000), narrow(std::wstring(value)).c_str(),
                    narrow(seen).c_str());
    }
    return false;
}

std::vector<HWND> Copy::messageBoxes() const
{
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{window_, {}};
    struct Each {
        static BOOL CALLBACK window(HWND w, LPARAM p)
        {
            auto *s = reinterpret_cast<Search *>(p);
            // #32770 is the system's dialog class, and the owner test leaves out dialogs not
            // opened over this form.
            if (IsWindowVisible(w) && className(w) == L"#32770" && GetWindow(w, GW_OWNER) == s->owner) {
                s->found.push_back(w);
            }
            return TRUE;
        }
    };
    EnumThreadWindows(thread_, Each::window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Needs at least three entries; "1", "2", "3" give "(1, 2, 3)".
std::wstring results(const std::vector<std::wstring> &r)
{
    return L"(" + r[0] + L", " + r[1] + L", " + r[2] + L")";
}

} // namespace velmora::driver
