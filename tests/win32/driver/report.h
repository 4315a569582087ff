#pragma once

// How the driver reports: one "ok: ..." or "FAIL: ..." line per check, the
// texts it quotes, and waiting with a timeout instead of a bare sleep.

#include "ui/form1_layout.h"
#include "ui/win32/text.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace velmora::driver {

using win32::narrow;
using win32::widen;

// How long the driver waits for a state it needs before it gives up on it:
// reached only when something is really wrong, even on a machine whose every
// core is busy.
inline constexpr DWORD startTimeoutMs = 60000;
inline constexpr DWORD waitTimeoutMs = 60000;

// What every check line carries in brackets: "96 dpi", "ru_RU".
extern std::string label;
extern int passed;
extern int failed;

// Counts and prints one check; whether it held.
bool check(bool ok, const std::string &what);

// A string for a check line: quoted, newlines shown as \n.
std::string inQuotes(std::wstring_view text);

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

std::string rectText(const ui::PixelRect &r);

// Polls until the condition holds or the time is up; whether it held. A
// timeout with `what` told prints what was awaited (the check that follows
// says what was seen instead).
bool waitFor(const std::function<bool()> &condition, DWORD timeoutMs = waitTimeoutMs,
             const char *what = nullptr);
inline bool waitFor(const std::function<bool()> &condition, const char *what)
{
    return waitFor(condition, waitTimeoutMs, what);
}

} // namespace velmora::driver
