// Drives Velmora.exe from outside, the way a person at the keyboard and mouse
// would, and reads the window back through the ordinary Win32 calls any other
// program could make: classes, texts, rectangles, focus, the screen's pixels.
// Runs under Wine on an X server of its own (driver_test.sh sets that up).
//
//   driver.exe --program Velmora.exe --dpi 96 --reference chart-553x529.ppm
//              [--decimal ,] [--label "96 dpi"] [--accept NAME=FILE.ppm]...
//              [--reject NAME=FILE.ppm]... [--keep SHOWN.ppm] [--face NAME]
//              [--no-live-region]   the system has none (Windows 7)
//   driver.exe --program Velmora.exe --dpi 144 --captions-only [--face NAME]
//              only the window and its captions, at any dpi
//   driver.exe --picture-size 120        prints "691x661", the chart's size there
//   driver.exe --program Velmora.exe --pose FILE   leaves a copy showing one
//              Calculate and writes its window's place on the screen to FILE
//
// The controls, their kinds and captions come from the toolkit-free
// description of Form1; what they must look like (places, faces, order) from
// the layout of the hand-written tests/expected.json (tests/expected_layout.h);
// what a screen reader reads and is told, the first focus, and the results,
// messages and focus of its cases from its form (tests/expected_form.h); the face the captions are
// drawn in from --face (Liberation Sans if not given), which depends on the
// fonts of the Wine prefix; the results of more inputs from the checks' own
// tables. --accept and --reject name pictures the chart comparison must take
// and must refuse, so a run shows the tolerance still tells a good picture
// from a wrong one; --keep saves the chart as the screen showed it. One
// "ok: ..." or "FAIL: ..." line per check, then
// "N passed, N failed"; the exit status is 1 when anything failed.

#include "checks.h"
#include "report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::driver {
namespace {

int run(const Options &options)
{
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    check(systemDpi == options.dpi, format("the system dpi is %d, expected %d", systemDpi, options.dpi));
    {
        wchar_t decimal[8] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
        check(decimal == options.decimal, "the user's decimal separator is " + inQuotes(decimal) +
                                              ", expected " + inQuotes(options.decimal));
    }

    Copy copy(options.program);
    if (!check(copy.started(),
               "Velmora.exe starts and shows a window of class VelmoraForm1 titled " +
                   inQuotes(widen(ui::formTitle)) +
                   (copy.stray() ? " (found one titled " + inQuotes(textOr(copy.stray())) + ")" : ""))) {
        return 1;
    }
    checkWindow(copy, options);
    if (options.captionsOnly) {
        checkFonts(copy, options);
        return 0;
    }
    checkControls(copy, options);
    checkFormAtStart(copy, options);
    checkFonts(copy, options);
    checkPicture(copy, options);
    checkFormCases(copy, options);
    checkCalculate(copy, options);
    checkFocus(copy);
    checkEnterAndEsc(copy);
    checkFailures(copy, options);
    checkTypedSeparator(copy, options);
    checkLongResults(copy, options);
    checkCopyResults(copy, options);
    checkKeyboardCopy(copy, options);
    checkAnnouncements(copy, options);
    checkTwoCopies(copy, options);
    checkDpiChange(options);
    checkExit(copy);
    checkClosing(options);
    return 0;
}

// One copy left on screen with the first row calculated, for a screenshot;
// writes the window's outer rectangle on the screen, "left top width height".
// To a file: the copy left running holds on to the driver's standard output.
int pose(const Options &options)
{
    Copy copy(options.program);
    if (!copy.started()) {
        std::fprintf(stderr, "driver: no window\n");
        return 1;
    }
    const Row &row = firstRow();
    copy.typeInto(ui::iamBox, row.iam);
    copy.typeInto(ui::ua0Box, row.ua0);
    copy.typeInto(ui::uaminBox, row.uamin);
    clickCentre(copy.control(ui::calculateButton));
    const bool shown = waitFor([&] { return copy.results()[0] == localized(row.raa, options); });
    // The pointer away from the window, the caret back in the first box, after its number.
    clickCentre(copy.control(ui::iamBox));
    waitFor([&] { return copy.focus() == copy.control(ui::iamBox); });
    press(VK_END);
    RECT r{};
    GetWindowRect(copy.window(), &r);
    SetCursorPos(r.right + 50, r.bottom + 50);
    FILE *file = std::fopen(options.pose.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "driver: cannot write %s\n", options.pose.c_str());
        return 1;
    }
    std::fprintf(file, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(file);
    copy.release();
    return shown ? 0 : 1;
}

void enableDpiAwareness()
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContextFn = BOOL(WINAPI *)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void *>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext == nullptr || !setContext(reinterpret_cast<HANDLE>(-4))) {
        SetProcessDPIAware();
    }
}

std::pair<std::string, std::string> namedPath(const std::string &value)
{
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) {
        return {value, value};
    }
    return {value.substr(0, eq), value.substr(eq + 1)};
}

} // namespace
} // namespace velmora::driver

int main(int argc, char **argv)
{
    using namespace velmora::driver;
    // Pixels, not the scaled coordinates an unaware program would see.
    enableDpiAwareness();
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "driver: %s wants a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--program") {
            options.program = widen(value());
        } else if (arg == "--dpi") {
            options.dpi = std::atoi(value().c_str());
        } else if (arg == "--decimal") {
            options.decimal = widen(value());
        } else if (arg == "--reference") {
            options.reference = value();
        } else if (arg == "--accept") {
            options.accept.push_back(namedPath(value()));
        } else if (arg == "--reject") {
            options.reject.push_back(namedPath(value()));
        } else if (arg == "--keep") {
            options.keep = value();
        } else if (arg == "--face") {
            captionFace = widen(value());
        } else if (arg == "--captions-only") {
            options.captionsOnly = true;
        } else if (arg == "--no-live-region") {
            options.liveRegion = false;
        } else if (arg == "--label") {
            label = value();
        } else if (arg == "--pose") {
            options.pose = value();
        } else if (arg == "--picture-size") {
            const velmora::ui::PixelRect r = expectedPlace("Image1", std::atoi(value().c_str()));
            std::printf("%dx%d\n", r.width, r.height);
            return 0;
        } else {
            std::fprintf(stderr, "driver: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (options.program.empty()) {
        std::fprintf(stderr, "driver: --program Velmora.exe is needed\n");
        return 2;
    }
    if (label.empty()) {
        label = std::to_string(options.dpi) + " dpi";
    }
    if (!options.pose.empty()) {
        return pose(options);
    }
    run(options);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
