#pragma once

// The program under test: a copy of Velmora.exe started by the driver, its
// window and controls found as any other program would find them.

#include "peer.h"
#include "report.h"

#include "ui/form1_layout.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::driver {

struct Options {
    std::wstring program;
    int dpi = 96;
    std::wstring decimal = L".";
    std::string reference;
    std::vector<std::pair<std::string, std::string>> accept;
    std::vector<std::pair<std::string, std::string>> reject;
    std::string keep;          // where to leave the captured chart, for a look after a failure
    std::string pose;          // where to write the window's place
    bool captionsOnly = false; // only the window and its captions' fonts
    bool liveRegion = true;    // the system has live regions (not Windows 7)
};

// The control of that name in the description; ends the driver for a name
// it does not have, which is a fault of the driver.
ui::Control controlNamed(std::string_view name);

class Copy {
public:
    explicit Copy(const std::wstring &program, const std::wstring &arguments = {});

    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    ~Copy();

    // Leaves the process running after the driver is gone.
    void release()
    {
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }

    bool started() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    HWND stray() const { return stray_; }
    DWORD thread() const { return thread_; }
    DWORD pid() const { return process_.dwProcessId; }
    HANDLE process() const { return process_.hProcess; }
    // Each control's window has the ID 100 + the control's place in the
    // description.
    HWND control(ui::Control c) const { return GetDlgItem(window_, 100 + static_cast<int>(ui::indexOf(c))); }
    HWND focus() const { return focusOf(thread_); }

    bool exited() const
    {
        return process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    }

    // The exit status, or nullopt while it still runs after the wait.
    std::optional<DWORD> exitStatus(DWORD timeoutMs = waitTimeoutMs) const
    {
        if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

    std::wstring text(ui::Control c) const { return textOr(control(c)); }

    // The three results: Raa, Pout, Pa.
    std::vector<std::wstring> results() const
    {
        return {text(ui::raaLabel), text(ui::poutLabel), text(ui::paLabel)};
    }

    void toFront() const
    {
        if (GetForegroundWindow() != window_) {
            SetForegroundWindow(window_);
            waitFor([&] { return GetForegroundWindow() == window_; }, "the window in front");
        }
    }

    // Puts the focus into a box with a click and replaces its text by typing.
    bool typeInto(ui::Control box, std::wstring_view value) const;

    // The message boxes this copy shows over its window.
    std::vector<HWND> messageBoxes() const;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    HWND stray_ = nullptr;
    DWORD thread_ = 0;
};

// "(4533.3, 43.3, 14.3)"
std::wstring results(const std::vector<std::wstring> &r);

} // namespace velmora::driver
