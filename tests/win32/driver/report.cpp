/*
 * Counts and prints check results, formats the texts they quote, and polls for awaited states. The
 * counters and the label are shared by the whole driver, and the totals are plain sums of the
 * check calls.
 */
#include "report.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace velmora::driver {

int passed = 0;
int failed = 0;
std::string label;

bool check(bool ok, const std::string &what)
{
    (ok ? passed : failed) += 1;
    std::printf("%s: [%s] %s\n", ok ? "ok" : "FAIL", label.c_str(), what.c_str());
    // Flushed at once, so the lines so far survive if the driver is stopped or hangs later.
    std::fflush(stdout);
    return ok;
}

std::string inQuotes(std::wstring_view text)
{
    std::string out = "'";
    for (char c : narrow(text)) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string format(const char *fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    // Longer output is cut to 1023 characters; callers append long texts as strings instead.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

std::string rectText(const ui::PixelRect &r)
{
    return format("{%d, %d, %d, %d}", r.left, r.top, r.width, r.height);
}

bool waitFor(const std::function<bool()> &condition, DWORD timeoutMs, const char *what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        // Looked at only after the condition has failed, so even a timeout of 0 tests it once.
        if (std::chrono::steady_clock::now() > deadline) {
            if (what != nullptr) {
                std::printf("timeout after %lu s waiting for %s\n",
                            static_cast<unsigned long>(timeoutMs / 1000), what);
                std::fflush(stdout);
            }
            return false;
        }
        Sleep(20); // a poll: the condition decides
    }
}

} // namespace velmora::driver
