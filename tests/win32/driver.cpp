// Drives Velmora.exe from outside, the way a person at the keyboard and mouse
// would, and reads the window back through the ordinary Win32 calls any other
// program could make: classes, texts, rectangles, focus, the screen's pixels.
// Runs under Wine on an X server of its own (driver_test.sh sets that up).
//
//   driver.exe --program Velmora.exe --dpi 96 --reference chart-553x529.ppm
//              [--decimal ,] [--label "96 dpi"] [--accept NAME=FILE.ppm]...
//              [--reject NAME=FILE.ppm]... [--keep SHOWN.ppm]
//   driver.exe --picture-size 120        prints "691x661", the chart's size there
//   driver.exe --program Velmora.exe --pose FILE   leaves a copy showing one
//              Calculate and writes its window's place on the screen to FILE
//
// The expected places, texts and messages come from the toolkit-free
// description of Form1; the expected results of Calculate are this file's own
// table. --accept and --reject name pictures the chart comparison must take
// and must refuse, so a run shows the tolerance still tells a good picture
// from a wrong one; --keep saves the chart as the screen showed it. One
// "ok: ..." or "FAIL: ..." line per check, then
// "N passed, N failed"; the exit status is 1 when anything failed.

#include "ui/form1_layout.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace velmora;
using ui::ControlDescription;
using ui::ControlKind;

constexpr DWORD startTimeoutMs = 30000;
constexpr DWORD waitTimeoutMs = 10000;

int passed = 0;
int failed = 0;
std::string label;

bool check(bool ok, const std::string &what)
{
    (ok ? passed : failed) += 1;
    std::printf("%s: [%s] %s\n", ok ? "ok" : "FAIL", label.c_str(), what.c_str());
    std::fflush(stdout);
    return ok;
}

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// A string for a check line: quoted, newlines shown as \n.
std::string inQuotes(std::wstring_view text)
{
    std::string out = "'";
    for (char c : utf8(text)) {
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

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

std::string rectText(const ui::PixelRect &r)
{
    return format("{%d, %d, %d, %d}", r.left, r.top, r.width, r.height);
}

// Polls until the condition holds or the time is up; whether it held.
bool waitFor(const std::function<bool()> &condition, DWORD timeoutMs = waitTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Sleep(20);
    }
}

// ---------------------------------------------------------------------------
// Reading another process's windows.

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// WM_GETTEXT, which the control answers itself (GetWindowText would not ask
// another process's edit box); nullopt when the window does not answer.
std::optional<std::wstring> textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
        return std::nullopt;
    }
    // Room to spare: the text may grow between the two questions.
    for (std::size_t room = length + 64;; room *= 2) {
        std::wstring text(room, L'\0');
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(text.data()),
                                 SMTO_ABORTIFHUNG, 5000, &copied)) {
            return std::nullopt;
        }
        if (copied + 1 < room) {
            text.resize(copied);
            return text;
        }
    }
}

std::wstring textOr(HWND window, const wchar_t *otherwise = L"<no answer>")
{
    return textOf(window).value_or(otherwise);
}

// The window's outer rectangle in its parent's client coordinates.
ui::PixelRect placeOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

HWND focusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// ---------------------------------------------------------------------------
// Real input: keys and mouse clicks through the system's input queue.

bool isExtended(WORD vk)
{
    switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

INPUT keyEvent(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (isExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

void send(std::vector<INPUT> events)
{
    SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

// One key with modifiers held: press(VK_TAB, {VK_SHIFT}).
void press(WORD vk, std::initializer_list<WORD> modifiers = {})
{
    std::vector<INPUT> events;
    for (WORD m : modifiers) {
        events.push_back(keyEvent(m, false));
    }
    events.push_back(keyEvent(vk, false));
    events.push_back(keyEvent(vk, true));
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        events.push_back(keyEvent(*m, true));
    }
    send(events);
}

void typeText(std::wstring_view text)
{
    std::vector<INPUT> events;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = static_cast<WORD>(c);
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            events.push_back(in);
        }
    }
    send(events);
}

// Moves the pointer to a screen point with an absolute move over the virtual
// screen, then presses and releases the left button there.
bool clickAt(POINT p)
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // The centre of the target pixel in the 0..65535 scale.
    move.mi.dx = static_cast<LONG>(((p.x - left) * 65536.0 + 32768.0) / width);
    move.mi.dy = static_cast<LONG>(((p.y - top) * 65536.0 + 32768.0) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    send({move});
    const bool there = waitFor(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        },
        2000);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send({down, up});
    return there;
}

bool clickCentre(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return clickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// ---------------------------------------------------------------------------
// Pixels.

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // top-down, 3 bytes a pixel

    const std::uint8_t *at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// A screen rectangle as the screen shows it now.
Image captureScreen(const RECT &r)
{
    Image image;
    image.width = r.right - r.left;
    image.height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, image.width, image.height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    const auto *bgra = static_cast<const std::uint8_t *>(bits);
    for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
        image.rgb[i * 3 + 0] = bgra[i * 4 + 2];
        image.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        image.rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

// A binary PPM (P6, maxval 255), as ImageMagick writes it.
std::optional<Image> readPpm(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    Image image;
    int maxval = 0;
    char magic[3] = {};
    const bool header = std::fscanf(file, "%2s %d %d %d", magic, &image.width, &image.height, &maxval) == 4 &&
                        std::strcmp(magic, "P6") == 0 && maxval == 255 && std::fgetc(file) != EOF;
    if (header) {
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        if (std::fread(image.rgb.data(), 1, image.rgb.size(), file) != image.rgb.size()) {
            image.rgb.clear();
        }
    }
    std::fclose(file);
    if (image.rgb.empty()) {
        return std::nullopt;
    }
    return image;
}

void writePpm(const std::string &path, const Image &image)
{
    if (FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
        std::fwrite(image.rgb.data(), 1, image.rgb.size(), file);
        std::fclose(file);
    }
}

struct Difference {
    double mean = 0;   // mean absolute difference over every channel, 0..1
    double strong = 0; // the share of pixels off by more than 96 of 255 in some channel
};

Difference difference(const Image &a, const Image &b)
{
    Difference d;
    const std::size_t pixels = a.rgb.size() / 3;
    std::size_t strong = 0;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        strong += worst > 96;
    }
    d.mean = sum / (pixels * 3.0 * 255.0);
    d.strong = double(strong) / pixels;
    return d;
}

// Smoothing filters differ at the edges of every line by a few levels, and a
// few pixels more where thin lines meet; a picture one pixel off, not scaled,
// cropped, or resampled without smoothing differs by twice as much or more.
constexpr double meanTolerance = 0.02;
constexpr double strongTolerance = 0.005;

bool alike(const Difference &d)
{
    return d.mean <= meanTolerance && d.strong <= strongTolerance;
}

std::string differenceText(const Difference &d)
{
    return format("mean difference %.2f%% (at most %.1f%%), %.2f%% of pixels far off (at most %.1f%%)",
                  d.mean * 100, meanTolerance * 100, d.strong * 100, strongTolerance * 100);
}

// ---------------------------------------------------------------------------
// The program under test.

struct Options {
    std::wstring program;
    int dpi = 96;
    std::wstring decimal = L".";
    std::string reference;
    std::vector<std::pair<std::string, std::string>> accept;
    std::vector<std::pair<std::string, std::string>> reject;
    std::string keep; // where to leave the captured chart, for a look after a failure
    std::string pose; // where to write the window's place
};

int indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < ui::controls.size(); ++i) {
        if (ui::controls[i].name == name) {
            return static_cast<int>(i);
        }
    }
    std::fprintf(stderr, "driver: Form1 has no %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(2);
}

int controlId(std::string_view name)
{
    return 100 + indexOf(name);
}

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

class Copy {
public:
    explicit Copy(const std::wstring &program, const std::wstring &arguments = {})
    {
        std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            std::fprintf(stderr, "driver: cannot start %s (error %lu)\n", utf8(program).c_str(),
                         GetLastError());
            process_ = {};
            return;
        }
        WaitForInputIdle(process_.hProcess, startTimeoutMs);
        // The window of this very process, by class and title.
        const std::wstring title = wide(ui::formTitle);
        waitFor(
            [&] {
                for (HWND w = nullptr;
                     (w = FindWindowExW(nullptr, w, L"VelmoraForm1", title.c_str())) != nullptr;) {
                    DWORD owner = 0;
                    thread_ = GetWindowThreadProcessId(w, &owner);
                    if (owner == process_.dwProcessId && IsWindowVisible(w)) {
                        window_ = w;
                        return true;
                    }
                }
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

    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    ~Copy()
    {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
                WaitForSingleObject(process_.hProcess, waitTimeoutMs);
            }
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }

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
    HWND control(std::string_view name) const { return GetDlgItem(window_, controlId(name)); }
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

    std::wstring text(std::string_view name) const { return textOr(control(name)); }

    // The three results: Raa, Pout, Pa.
    std::vector<std::wstring> results() const
    {
        return {text(ui::raaLabel), text(ui::poutLabel), text(ui::paLabel)};
    }

    void toFront() const
    {
        if (GetForegroundWindow() != window_) {
            SetForegroundWindow(window_);
            waitFor([&] { return GetForegroundWindow() == window_; }, 2000);
        }
    }

    // Puts the focus into a box with a click and replaces its text by typing.
    bool typeInto(std::string_view box, std::wstring_view value) const
    {
        HWND edit = control(box);
        toFront();
        clickCentre(edit);
        if (!waitFor([&] { return focus() == edit; })) {
            return false;
        }
        press(VK_END);
        press(VK_HOME, {VK_SHIFT});
        press(VK_DELETE);
        typeText(value);
        return waitFor([&] { return textOf(edit) == std::wstring(value); });
    }

    // The message boxes this copy shows over its window.
    std::vector<HWND> messageBoxes() const
    {
        struct Search {
            HWND owner;
            std::vector<HWND> found;
        } search{window_, {}};
        struct Each {
            static BOOL CALLBACK window(HWND w, LPARAM p)
            {
                auto *s = reinterpret_cast<Search *>(p);
                if (IsWindowVisible(w) && className(w) == L"#32770" && GetWindow(w, GW_OWNER) == s->owner) {
                    s->found.push_back(w);
                }
                return TRUE;
            }
        };
        EnumThreadWindows(thread_, Each::window, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    HWND stray_ = nullptr;
    DWORD thread_ = 0;
};

std::wstring results(const std::vector<std::wstring> &r)
{
    return L"(" + r[0] + L", " + r[1] + L", " + r[2] + L")";
}

// ---------------------------------------------------------------------------
// The checks.

// The tab positions in creation order: each caption label before its box,
// then the picture.
std::vector<const ControlDescription *> creationOrder()
{
    std::vector<const ControlDescription *> order;
    for (const ControlDescription &c : ui::controls) {
        order.push_back(&c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const ControlDescription *a, const ControlDescription *b) {
                         const int ka = a->tabIndex < 0 ? 1000 : a->tabIndex;
                         const int kb = b->tabIndex < 0 ? 1000 : b->tabIndex;
                         return ka < kb;
                     });
    return order;
}

int CALLBACK noteFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<std::wstring *>(found) = font->lfFaceName;
    return 0;
}

int CALLBACK noteSansSerif(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM found)
{
    if ((font->lfPitchAndFamily & 0xF0) == FF_SWISS && (font->lfPitchAndFamily & 0x03) != FIXED_PITCH &&
        font->lfFaceName[0] != L'@') {
        *reinterpret_cast<std::wstring *>(found) = font->lfFaceName;
        return 0;
    }
    return 1;
}

// The face the description asks for on this system: the first of its caption
// faces installed with Cyrillic letters, else the first plain sans-serif face
// that has them.
const std::wstring &captionFace()
{
    static const std::wstring face = [] {
        HDC screen = GetDC(nullptr);
        std::wstring found;
        for (std::string_view candidate : ui::captionFaces) {
            LOGFONTW wanted{};
            wanted.lfCharSet = static_cast<BYTE>(ui::cyrillicCharset);
            std::wcsncpy(wanted.lfFaceName, wide(candidate).c_str(), LF_FACESIZE - 1);
            EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
            if (!found.empty()) {
                break;
            }
        }
        if (found.empty()) {
            LOGFONTW any{};
            any.lfCharSet = static_cast<BYTE>(ui::cyrillicCharset);
            EnumFontFamiliesExW(screen, &any, noteSansSerif, reinterpret_cast<LPARAM>(&found), 0);
        }
        ReleaseDC(nullptr, screen);
        return found.empty() ? wide(ui::captionFaces.front()) : found;
    }();
    return face;
}

LOGFONTW expectedFont(const ControlDescription &c, int dpi)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(static_cast<int>(std::lround(c.points * 4)), dpi, 288);
    font.lfWeight = ui::captionWeight;
    font.lfCharSet = static_cast<BYTE>(ui::cyrillicCharset);
    std::wcsncpy(font.lfFaceName, captionFace().c_str(), LF_FACESIZE - 1);
    return font;
}

void checkWindow(const Copy &copy, const Options &options)
{
    HWND form = copy.window();
    check(className(form) == L"VelmoraForm1" && textOr(form) == wide(ui::formTitle),
          "the window is of class VelmoraForm1, titled " + inQuotes(wide(ui::formTitle)));
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    check((style & WS_THICKFRAME) && (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU),
          format("the window has a caption, a system menu and a resizable frame (style %08lx)", style));

    RECT client{};
    GetClientRect(form, &client);
    const int width = ui::twipsToPixels(ui::clientArea.width, options.dpi);
    const int height = ui::twipsToPixels(ui::clientArea.height, options.dpi);
    check(client.right == width && client.bottom == height,
          format("client area %ldx%ld, expected %dx%d", client.right, client.bottom, width, height));

    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        const UINT windowDpi = getDpiForWindow(form);
        check(
            windowDpi == static_cast<UINT>(options.dpi),
            format(
                "the window knows the dpi: GetDpiForWindow says %u, expected %d (dpi-aware by its manifest)",
                windowDpi, options.dpi));
    }
}

void checkControls(const Copy &copy, const Options &options)
{
    for (std::size_t i = 0; i < ui::controls.size(); ++i) {
        const ControlDescription &c = ui::controls[i];
        const std::string name(c.name);
        HWND w = copy.control(c.name);
        if (!check(w != nullptr, name + format(" is the child with ID %d", 100 + int(i)))) {
            continue;
        }
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        const LONG exStyle = GetWindowLongW(w, GWL_EXSTYLE);
        std::wstring expectedClass;
        std::string wrong;
        switch (c.kind) {
        case ControlKind::commandButton:
            expectedClass = L"Button";
            if ((style & BS_TYPEMASK) != BS_PUSHBUTTON) {
                wrong += format(" button type %lu, not BS_PUSHBUTTON;", style & BS_TYPEMASK);
            }
            break;
        case ControlKind::textBox: {
            expectedClass = L"Edit";
            if (!(exStyle & WS_EX_CLIENTEDGE)) {
                wrong += " no WS_EX_CLIENTEDGE;";
            }
            if (!(style & ES_AUTOHSCROLL) || (style & ES_MULTILINE)) {
                wrong += " not a single line with ES_AUTOHSCROLL;";
            }
            DWORD_PTR limit = 0;
            SendMessageTimeoutW(w, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 5000, &limit);
            if (limit != 0x7FFFFFFE) {
                wrong += format(" text limit %lu, not 0x7FFFFFFE;", static_cast<unsigned long>(limit));
            }
            break;
        }
        case ControlKind::label:
            expectedClass = L"Static";
            // Never wrapped: what does not fit is cut off, as on Linux.
            if ((style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP || !(style & SS_NOPREFIX)) {
                wrong += format(" style %08lx, not SS_LEFTNOWORDWRAP | SS_NOPREFIX;", style);
            }
            break;
        case ControlKind::picture: {
            expectedClass = L"VelmoraPicture";
            if (style & WS_TABSTOP) {
                wrong += " has WS_TABSTOP;";
            }
            RECT r{};
            GetWindowRect(w, &r);
            DWORD_PTR hit = 0;
            SendMessageTimeoutW(w, WM_NCHITTEST, 0,
                                MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2), SMTO_ABORTIFHUNG,
                                5000, &hit);
            if (static_cast<LRESULT>(hit) != HTTRANSPARENT) {
                wrong += format(" hit test answers %ld, not HTTRANSPARENT;", static_cast<long>(hit));
            }
            break;
        }
        }
        const std::wstring cls = className(w);
        if (cls != expectedClass) {
            wrong += " class " + inQuotes(cls) + ", not " + inQuotes(expectedClass) + ";";
        }
        const std::wstring text = textOr(w);
        const std::wstring caption = c.kind == ControlKind::picture ? std::wstring() : wide(c.caption);
        if (c.kind != ControlKind::picture && text != caption) {
            wrong += " text " + inQuotes(text) + ", not " + inQuotes(caption) + ";";
        }
        const ui::PixelRect expected = ui::twipsToPixels(c.rect, options.dpi);
        const ui::PixelRect place = placeOf(w);
        if (!(place == expected)) {
            wrong += " at " + rectText(place) + ", not " + rectText(expected) + ";";
        }
        if (GetParent(w) != copy.window() || !IsWindowVisible(w)) {
            wrong += " not a visible child of the window;";
        }
        check(wrong.empty(), name + ": " + utf8(expectedClass) + " " + inQuotes(caption) + " at " +
                                 rectText(expected) + (wrong.empty() ? "" : " --" + wrong));
    }

    // Creation order is the z-order: what screen readers and the dialog manager walk.
    std::string expected, found;
    for (const ControlDescription *c : creationOrder()) {
        if (!expected.empty()) {
            expected += ' ';
        }
        expected += c->name;
    }
    for (HWND w = GetWindow(copy.window(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(w);
        const std::string name = id >= 100 && id < 100 + int(ui::controls.size())
                                     ? std::string(ui::controls[std::size_t(id - 100)].name)
                                     : format("#%d", id);
        if (!found.empty()) {
            found += ' ';
        }
        found += name;
    }
    check(found == expected, "children in tab-position order, each caption before its box: " + found +
                                 (found == expected ? "" : " -- expected " + expected));
}

// The pixels of a control that are darker than mid-grey, the ink of its text,
// cut to their bounding box; `inset` pixels of border left out.
struct Ink {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> mask;
    int count = 0;
};

Ink inkOf(const Image &image, int inset)
{
    Ink ink;
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    const auto dark = [&](int x, int y) {
        const std::uint8_t *p = image.at(x, y);
        return p[0] * 299 + p[1] * 587 + p[2] * 114 < 128 * 1000;
    };
    for (int y = inset; y < image.height - inset; ++y) {
        for (int x = inset; x < image.width - inset; ++x) {
            if (dark(x, y)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return ink;
    }
    ink.left = minX, ink.top = minY, ink.width = maxX - minX + 1, ink.height = maxY - minY + 1;
    ink.mask.resize(std::size_t(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const bool d = dark(minX + x, minY + y);
            ink.mask[std::size_t(y) * ink.width + x] = d;
            ink.count += d;
        }
    }
    return ink;
}

// What this process draws into a bitmap of that size.
Image drawnHere(SIZE size, const std::function<void(HDC)> &draw)
{
    Image image;
    image.width = size.cx;
    image.height = size.cy;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(memory, dib);
    draw(memory);
    GdiFlush();
    image.rgb.resize(std::size_t(size.cx) * size.cy * 3);
    const auto *bgra = static_cast<const std::uint8_t *>(bits);
    for (std::size_t i = 0; i < std::size_t(size.cx) * size.cy; ++i) {
        image.rgb[i * 3 + 0] = bgra[i * 4 + 2];
        image.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        image.rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    SelectObject(memory, oldBitmap);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

// The caption drawn here, by this process, with the font the description
// asks for, black on white in a box of the control's client size, laid out
// as a static control or a push button lays out its text.
Image drawnHere(const ControlDescription &c, const std::wstring &text, SIZE client, int dpi)
{
    return drawnHere(client, [&](HDC dc) {
        const LOGFONTW logfont = expectedFont(c, dpi);
        HFONT font = CreateFontIndirectW(&logfont);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r{0, 0, client.cx, client.cy};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        const UINT layout = c.kind == ControlKind::commandButton ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                            : c.kind == ControlKind::textBox     ? DT_LEFT | DT_SINGLELINE
                                                                 : DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
        DrawTextW(dc, text.c_str(), -1, &r, layout | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(font);
    });
}

// Whether the icon a message box shows at `place` on the screen is the
// system's icon `wanted` (an IDI_ number): the nearest, by mean difference over
// the icon's control, of the icons a message box can show and of none, each
// drawn here as the control draws it (stretched to its client, on the backdrop
// its corner shows), and clearly so: under a tenth, and under a third of the
// next nearest. A message box is visible before its pixels reach the screen
// (under Wine 10 its place reads black for a while), so the screen is read
// again until it shows `wanted` or the wait ends; a box with another icon or
// none never does.
bool showsIcon(const RECT &place, WORD wanted, std::string &detail)
{
    struct Candidate {
        WORD id; // 0: no icon
        const char *name;
    };
    static constexpr Candidate candidates[] = {
        {0, "no icon"}, {32513, "error"}, {32514, "question"}, {32515, "warning"}, {32516, "information"}};
    const SIZE size{place.right - place.left, place.bottom - place.top};
    const auto nearestIsWanted = [&] {
        const Image shown = captureScreen(place);
        const std::uint8_t *corner = shown.at(0, 0);
        std::vector<std::pair<double, const Candidate *>> ranked;
        for (const Candidate &candidate : candidates) {
            const Image drawn = drawnHere(size, [&](HDC dc) {
                RECT r{0, 0, size.cx, size.cy};
                HBRUSH backdrop = CreateSolidBrush(RGB(corner[0], corner[1], corner[2]));
                FillRect(dc, &r, backdrop);
                DeleteObject(backdrop);
                if (candidate.id != 0) {
                    DrawIconEx(dc, 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(candidate.id)), size.cx, size.cy,
                               0, nullptr, DI_NORMAL);
                }
            });
            ranked.emplace_back(difference(shown, drawn).mean, &candidate);
        }
        std::sort(ranked.begin(), ranked.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        detail = format("%ldx%ld, mean difference from", size.cx, size.cy);
        for (const auto &[mean, candidate] : ranked) {
            detail +=
                format("%s %s %.1f%%", candidate == ranked[0].second ? "" : ",", candidate->name, mean * 100);
        }
        return ranked[0].second->id == wanted && ranked[0].first < 0.1 &&
               ranked[0].first * 3 < ranked[1].first;
    };
    return waitFor(nearestIsWanted);
}

// The caption's extent in the expected font.
SIZE extentOf(const ControlDescription &c, const std::wstring &text, int dpi, TEXTMETRICW *metrics = nullptr)
{
    HDC screen = GetDC(nullptr);
    const LOGFONTW logfont = expectedFont(c, dpi);
    HFONT font = CreateFontIndirectW(&logfont);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    if (metrics != nullptr) {
        GetTextMetricsW(screen, metrics);
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return size;
}

// Room a push button leaves its caption: its 3-D border and a pixel of air each side.
constexpr int buttonMargin = 3;

// Whether the text the control shows on screen is the text this process draws
// in the expected font: same ink, pixel for pixel but for a few. A wrong face,
// size or weight, or a caption cut or wrapped, changes most of it.
void checkCaptionDrawn(const Copy &copy, const ControlDescription &c, const std::wstring &text, int dpi,
                       const std::string &what)
{
    HWND w = copy.control(c.name);
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    const int inset = c.kind == ControlKind::commandButton ? buttonMargin : 0;
    const Ink shown = inkOf(captureScreen(onScreen), inset);
    const Ink here = inkOf(drawnHere(c, text, {client.right, client.bottom}, dpi), inset);
    int differing = 0;
    const bool sameBox = shown.width == here.width && shown.height == here.height;
    if (sameBox) {
        for (std::size_t i = 0; i < here.mask.size(); ++i) {
            differing += shown.mask[i] != here.mask[i];
        }
    }
    const bool placed = c.kind != ControlKind::label ||
                        (std::abs(shown.left - here.left) <= 1 && std::abs(shown.top - here.top) <= 1);
    check(here.count > 0 && sameBox && placed && differing * 10 <= here.count,
          what +
              format(": ink %dx%d at (%d, %d), %d pixels; drawn here %dx%d at (%d, %d), %d pixels; ",
                     shown.width, shown.height, shown.left, shown.top, shown.count, here.width, here.height,
                     here.left, here.top, here.count) +
              (sameBox ? format("%d differ", differing) : std::string("not the same size")));
}

// Whether a text fits its control in the expected font: its advance within
// the client width (less a push button's border), and the height of its ink
// within the client height, the rule the Linux program is held to. Where the
// substitute face's descent runs a row past a label's fixed bottom edge, the
// detail says so; the layout fixes the height and clipping is the label's way.
bool fits(const ControlDescription &c, HWND w, const std::wstring &text, int dpi, std::string &detail)
{
    RECT client{};
    GetClientRect(w, &client);
    const SIZE size = extentOf(c, text, dpi);
    const bool button = c.kind == ControlKind::commandButton;
    const int margin = button ? 2 * buttonMargin : 0;
    const Ink ink =
        inkOf(drawnHere(c, text, {std::max<LONG>(client.right, size.cx) + 8, client.bottom * 3}, dpi), 0);
    const int inkBottom = button ? ink.height : ink.top + ink.height;
    detail = format("%ldx%ld, ink down to row %d, in %ldx%ld", size.cx, size.cy, inkBottom,
                    client.right - margin, client.bottom - margin);
    if (inkBottom > client.bottom - margin) {
        detail += format(" (the last %ld ink rows cut off)",
                         static_cast<long>(inkBottom) - (client.bottom - margin));
    }
    return size.cx <= client.right - margin && ink.height <= client.bottom - margin;
}

void checkFonts(const Copy &copy, const Options &options)
{
    // What the font mapper makes of the caption font here: the first face
    // the description names, and the face the description's rule chooses.
    for (double points : {12.0, 9.75}) {
        ControlDescription c{"", ControlKind::label, "", {}, points, 0};
        LOGFONTW logfont = expectedFont(c, options.dpi);
        std::wcsncpy(logfont.lfFaceName, wide(ui::captionFaces.front()).c_str(), LF_FACESIZE - 1);
        HDC screen = GetDC(nullptr);
        HFONT font = CreateFontIndirectW(&logfont);
        HGDIOBJ old = SelectObject(screen, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(screen, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        const std::wstring cyrillic = L"РассчитатьВыход";
        std::vector<WORD> glyphs(cyrillic.size());
        GetGlyphIndicesW(screen, cyrillic.c_str(), static_cast<int>(cyrillic.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        const bool allGlyphs = std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
        SelectObject(screen, old);
        DeleteObject(font);
        ReleaseDC(nullptr, screen);
        check(metrics.tmWeight >= FW_BOLD && !metrics.tmItalic && allGlyphs,
              format("%s bold %.2f pt (lfHeight %ld) draws as ", utf8(logfont.lfFaceName).c_str(), points,
                     logfont.lfHeight) +
                  inQuotes(face) +
                  format(": weight %ld, height %ld, charset %d, Cyrillic letters %s", metrics.tmWeight,
                         metrics.tmHeight, metrics.tmCharSet, allGlyphs ? "all there" : "MISSING") +
                  "; the caption face by the description's rule is " + inQuotes(captionFace()));
    }

    for (const ControlDescription &c : ui::controls) {
        if (c.points == 0 || c.kind == ControlKind::textBox) {
            continue;
        }
        HWND w = copy.control(c.name);
        const std::wstring caption = wide(c.caption);
        if (caption.empty()) {
            continue;
        }
        std::string detail;
        const bool fit = fits(c, w, caption, options.dpi, detail);
        check(fit, std::string(c.name) + "'s caption fits: " + detail);
        checkCaptionDrawn(copy, c, caption, options.dpi,
                          std::string(c.name) + format(" shows its caption in bold %.2f pt", c.points));
    }
    // The boxes: what is typed shows in the box's font. Measured on the text
    // the table types, with the box's own frame and margins left aside.
    for (std::string_view box : {ui::iamBox, ui::ua0Box, ui::uaminBox}) {
        const ControlDescription &c = ui::control(box);
        std::string detail;
        const bool fit = fits(c, copy.control(box), L"1000", options.dpi, detail);
        check(fit, std::string(box) + " has room for a four-digit number: " + detail);
    }
}

// Points of the chart, in its own 675 x 555 pixels, and what they must look
// like wherever the chart is drawn, scaled.
struct Probe {
    const char *what;
    double x, y;
    enum { red, dark, light } kind;
};
const Probe probes[] = {
    {"the red dot at the top of the load line", 106.5, 142.5, Probe::red},
    {"the red load line halfway down", 400.5, 382.0, Probe::red},
    {"a stroke of the valve's name", 485.0, 44.0, Probe::dark},
    {"the foot of the anode-current axis", 42.5, 300.0, Probe::dark},
    {"the blank paper at the top right", 650.0, 10.0, Probe::light},
    {"the blank paper at the bottom left", 20.0, 540.0, Probe::light},
};
constexpr int chartWidth = 675;
constexpr int chartHeight = 555;

bool probeHolds(const Image &image, const Probe &probe, std::string &seen)
{
    const int cx = static_cast<int>(probe.x * image.width / chartWidth);
    const int cy = static_cast<int>(probe.y * image.height / chartHeight);
    bool any = false;
    int darkest = 255 * 3, lightest = 0;
    for (int y = std::max(0, cy - 1); y <= std::min(image.height - 1, cy + 1); ++y) {
        for (int x = std::max(0, cx - 1); x <= std::min(image.width - 1, cx + 1); ++x) {
            const std::uint8_t *p = image.at(x, y);
            const int sum = p[0] + p[1] + p[2];
            darkest = std::min(darkest, sum);
            lightest = std::max(lightest, sum);
            if (probe.kind == Probe::red && p[0] > 180 && p[0] - p[1] > 80 && p[0] - p[2] > 80) {
                any = true;
            }
        }
    }
    const std::uint8_t *centre =
        image.at(std::clamp(cx, 0, image.width - 1), std::clamp(cy, 0, image.height - 1));
    seen = format("at (%d, %d): rgb(%d, %d, %d)", cx, cy, centre[0], centre[1], centre[2]);
    switch (probe.kind) {
    case Probe::red:
        return any;
    case Probe::dark:
        return darkest < 3 * 140;
    case Probe::light:
        return lightest > 3 * 220 && darkest > 3 * 200;
    }
    return false;
}

void checkPicture(const Copy &copy, const Options &options)
{
    const std::optional<Image> reference = readPpm(options.reference);
    if (!check(reference.has_value(), "the reference chart " + options.reference + " reads")) {
        return;
    }
    const ui::PixelRect place = ui::twipsToPixels(ui::control("Image1").rect, options.dpi);
    check(reference->width == place.width && reference->height == place.height,
          format("the reference is %dx%d, the picture's size %dx%d", reference->width, reference->height,
                 place.width, place.height));

    // The calibration of the comparison itself, on pictures made beside the reference.
    for (const auto &[name, path] : options.accept) {
        const std::optional<Image> other = readPpm(path);
        check(other && other->width == reference->width && other->height == reference->height &&
                  alike(difference(*reference, *other)),
              "the comparison takes the chart " + name +
                  (other ? ": " + differenceText(difference(*reference, *other)) : ": unreadable"));
    }
    for (const auto &[name, path] : options.reject) {
        const std::optional<Image> other = readPpm(path);
        check(other && other->width == reference->width && other->height == reference->height &&
                  !alike(difference(*reference, *other)),
              "the comparison refuses the chart " + name +
                  (other ? ": " + differenceText(difference(*reference, *other)) : ": unreadable"));
    }

    copy.toFront();
    POINT origin{place.left, place.top};
    ClientToScreen(copy.window(), &origin);
    const RECT onScreen{origin.x, origin.y, origin.x + place.width, origin.y + place.height};
    const Image shown = captureScreen(onScreen);
    if (!options.keep.empty()) {
        writePpm(options.keep, shown);
    }
    if (reference->width == shown.width && reference->height == shown.height) {
        const Difference d = difference(*reference, shown);
        check(alike(d), "Image1 shows the chart stretched to " + rectText(place) + ": " + differenceText(d));
    }
    for (const Probe &probe : probes) {
        std::string seen;
        const bool holds = probeHolds(shown, probe, seen);
        check(holds, std::string("Image1 shows ") + probe.what + " " + seen);
    }
}

struct Row {
    const wchar_t *iam, *ua0, *uamin;
    enum { mouse, space, enter } press;
    const wchar_t *raa, *pout, *pa;
};
// Worked out by hand from the stage's formulas and the rounding rule.
const Row table[] = {
    {L"300", L"400", L"60", Row::mouse, L"4533.3", L"43.3", L"14.3"},
    {L"200", L"300", L"120", Row::space, L"3600", L"15.3", L"10.1"},
    {L"100", L"1000", L"363", Row::mouse, L"25480", L"27.1", L"15.9"},
    {L"100", L"200", L"250", Row::enter, L"-2000", L"-2.1", L"7.6"},
    {L"3", L"1000", L"0", Row::mouse, L"1333333", L"1.3", L"0.3"},
};

std::wstring localized(std::wstring text, const Options &options)
{
    for (std::size_t at = 0; (at = text.find(L'.', at)) != std::wstring::npos; at += options.decimal.size()) {
        text.replace(at, 1, options.decimal);
    }
    return text;
}

// Clicks Calculate, or tabs to it from the last box and presses Space or Enter.
void pressCalculate(const Copy &copy, decltype(Row::press) how)
{
    HWND button = copy.control(ui::calculateButton);
    if (how == Row::mouse) {
        clickCentre(button);
        return;
    }
    press(VK_TAB);
    waitFor([&] { return copy.focus() == button; });
    press(how == Row::space ? VK_SPACE : VK_RETURN);
}

void checkCalculate(const Copy &copy, const Options &options)
{
    for (const Row &row : table) {
        const std::vector<std::wstring> expected{localized(row.raa, options), localized(row.pout, options),
                                                 localized(row.pa, options)};
        const bool typed = copy.typeInto(ui::iamBox, row.iam) && copy.typeInto(ui::ua0Box, row.ua0) &&
                           copy.typeInto(ui::uaminBox, row.uamin);
        if (typed) {
            pressCalculate(copy, row.press);
        }
        waitFor([&] { return copy.results() == expected; });
        const char *how = row.press == Row::mouse ? "a click" : row.press == Row::space ? "Space" : "Enter";
        check(typed && copy.results() == expected,
              utf8(std::wstring(row.iam) + L", " + row.ua0 + L", " + row.uamin) + " by " + how + " gives " +
                  utf8(results(expected)) +
                  (typed ? " (read " + utf8(results(copy.results())) + ")" : " (typing failed)"));

        std::string detail, all;
        bool allFit = true;
        for (std::string_view name : {ui::raaLabel, ui::poutLabel, ui::paLabel}) {
            allFit &= fits(ui::control(name), copy.control(name), copy.text(name), options.dpi, detail);
            all += (all.empty() ? "" : ", ") + detail;
        }
        check(allFit, "its results fit their labels: " + all);
    }
    // The longest result of the table and a typed number, drawn as the
    // description's font draws them (the focus is on the button now, no caret
    // in the box).
    for (std::string_view name : {ui::raaLabel, ui::ua0Box}) {
        const ControlDescription &c = ui::control(name);
        checkCaptionDrawn(copy, c, copy.text(name), options.dpi,
                          std::string(name) + " shows " + inQuotes(copy.text(name)) +
                              format(" in bold %.2f pt", c.points));
    }
}

std::wstring nameOf(HWND w)
{
    const int id = GetDlgCtrlID(w);
    if (w != nullptr && id >= 100 && id < 100 + int(ui::controls.size())) {
        return wide(ui::controls[std::size_t(id - 100)].name);
    }
    return w == nullptr ? L"nothing" : L"#" + std::to_wstring(id) + L" " + className(w);
}

void checkFocus(const Copy &copy)
{
    const auto order = ui::focusOrder();
    copy.toFront();
    clickCentre(copy.control(order.front()->name));
    waitFor([&] { return copy.focus() == copy.control(order.front()->name); });
    for (bool back : {false, true}) {
        std::wstring walked = nameOf(copy.focus());
        bool ok = copy.focus() == copy.control(order.front()->name);
        for (std::size_t step = 1; step <= order.size(); ++step) {
            const std::size_t next = back ? (order.size() - step) % order.size() : step % order.size();
            HWND expected = copy.control(order[next]->name);
            if (back) {
                press(VK_TAB, {VK_SHIFT});
            } else {
                press(VK_TAB);
            }
            ok &= waitFor([&] { return copy.focus() == expected; });
            walked += L" " + nameOf(copy.focus());
        }
        check(ok, std::string(back ? "Shift+Tab goes back round: " : "Tab goes round: ") + utf8(walked));
    }
}

// Enter and Esc in each box; a letter typed after them shows they were read
// before the check looks.
void checkEnterAndEsc(const Copy &copy)
{
    const auto before = copy.results();
    bool typed = copy.typeInto(ui::iamBox, L"999");
    for (std::string_view box : {ui::iamBox, ui::ua0Box, ui::uaminBox}) {
        HWND edit = copy.control(box);
        const std::wstring text = textOr(edit);
        clickCentre(edit);
        typed &= waitFor([&] { return copy.focus() == edit; });
        press(VK_END);
        press(VK_RETURN);
        press(VK_ESCAPE);
        typeText(L"7");
        typed &= waitFor([&] { return copy.exited() || textOf(edit) == text + L"7"; });
        press(VK_BACK);
        typed &= waitFor([&] { return copy.exited() || textOf(edit) == text; });
    }
    check(typed && !copy.exited() && IsWindowVisible(copy.window()) && copy.messageBoxes().empty() &&
              copy.results() == before,
          "Enter and Esc in the boxes compute nothing and close nothing: results " +
              utf8(results(copy.results())) + ", before " + utf8(results(before)));
}

// Calculate with these inputs, expecting the failure's message over the
// window and the results `after` behind it; the message closed by a click on
// its OK button.
void checkFailure(const Copy &copy, const wchar_t *iam, const wchar_t *ua0, const wchar_t *uamin,
                  const calc::StageFailure &failure, const std::vector<std::wstring> &after)
{
    const std::string inputs = utf8(std::wstring(iam) + L", " + ua0 + L", " + uamin);
    const bool typed = copy.typeInto(ui::iamBox, iam) && copy.typeInto(ui::ua0Box, ua0) &&
                       copy.typeInto(ui::uaminBox, uamin);
    if (typed) {
        clickCentre(copy.control(ui::calculateButton));
    }
    HWND box = nullptr;
    waitFor([&] {
        const auto boxes = copy.messageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
    });
    if (!check(box != nullptr, inputs + ": a message box over the window")) {
        return;
    }
    const std::wstring message = wide(ui::failureMessage(failure));
    const std::wstring shown = textOr(GetDlgItem(box, 0xFFFF));
    check(shown == message, inputs + ": the message reads " + inQuotes(shown) +
                                (shown == message ? "" : ", expected " + inQuotes(message)));
    const std::wstring caption = textOr(box);
    HWND ok = GetDlgItem(box, IDOK);
    std::wstring buttons;
    for (HWND w = GetWindow(box, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (className(w) == L"Button" && IsWindowVisible(w)) {
            buttons += (buttons.empty() ? L"" : L", ") + textOr(w);
        }
    }
    // The icon of a message box is the one static control that is not its text.
    RECT iconPlace{};
    for (HWND w = GetWindow(box, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (className(w) == L"Static" && (GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            GetClientRect(w, &iconPlace);
            MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT *>(&iconPlace), 2);
        }
    }
    std::string iconDetail = "no icon control";
    const bool warning =
        !IsRectEmpty(&iconPlace) && showsIcon(iconPlace, 32515 /* IDI_WARNING */, iconDetail);
    check(caption == wide(ui::formTitle) && ok != nullptr && buttons.find(L',') == std::wstring::npos &&
              warning,
          inputs + ": titled " + inQuotes(caption) + ", buttons " + inQuotes(buttons) + ", " +
              (warning ? "the warning icon (" : "NOT the warning icon (") + iconDetail + ")");
    check(copy.results() == after, inputs + ": the results read " + utf8(results(copy.results())) +
                                       ", expected " + utf8(results(after)));
    if (ok != nullptr) {
        clickCentre(ok);
    }
    const bool closed = waitFor([&] { return copy.messageBoxes().empty(); });
    check(closed && !copy.exited(), inputs + ": OK closes the message, the program goes on");
    if (!closed) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return copy.messageBoxes().empty(); });
    }
}

void checkFailures(const Copy &copy, const Options &options)
{
    using calc::Quantity;
    using runtime::Failure;
    // Start from a known state: the first row of the table.
    const std::vector<std::wstring> first{localized(L"4533.3", options), localized(L"43.3", options),
                                          localized(L"14.3", options)};
    copy.typeInto(ui::iamBox, L"300");
    copy.typeInto(ui::ua0Box, L"400");
    copy.typeInto(ui::uaminBox, L"60");
    clickCentre(copy.control(ui::calculateButton));
    waitFor([&] { return copy.results() == first; });

    // Iam = 0 stops before any caption is set.
    checkFailure(copy, L"0", L"400", L"60", {Failure::divisionByZero, 3, Quantity::Iam}, first);
    // Ua0 = 0: Raa and Pout come first, then the division by Ua0 stops it; Pa keeps what it showed.
    checkFailure(copy, L"100", L"0", L"50", {Failure::divisionByZero, 6, Quantity::Ua0},
                 {L"-2000", localized(L"-2.1", options), first[2]});

    copy.typeInto(ui::iamBox, L"300");
    copy.typeInto(ui::ua0Box, L"400");
    copy.typeInto(ui::uaminBox, L"60");
    clickCentre(copy.control(ui::calculateButton));
    const bool again = waitFor([&] { return copy.results() == first; });
    check(again, "after the messages Calculate works again: " + utf8(results(copy.results())));
}

void checkTwoCopies(const Copy &first, const Options &options)
{
    // Arguments meant for other programs' options change nothing.
    Copy second(options.program, L"-platform xcb /? --help C:\\nowhere.txt");
    if (!check(second.started() && second.window() != first.window() && second.pid() != first.pid(),
               "a second copy, started with arguments, opens its own window")) {
        return;
    }
    const auto before = first.results();
    check(second.results() == std::vector<std::wstring>(3) && second.focus() == second.control(ui::iamBox),
          "it starts with empty results and the caret in Text1");
    second.typeInto(ui::iamBox, L"200");
    second.typeInto(ui::ua0Box, L"300");
    second.typeInto(ui::uaminBox, L"120");
    clickCentre(second.control(ui::calculateButton));
    const std::vector<std::wstring> expected{L"3600", localized(L"15.3", options),
                                             localized(L"10.1", options)};
    waitFor([&] { return second.results() == expected; });
    check(second.results() == expected && first.results() == before,
          "the copies calculate independently: " + utf8(results(second.results())) + " beside " +
              utf8(results(first.results())));
    PostMessageW(second.window(), WM_CLOSE, 0, 0);
    const auto status = second.exitStatus();
    check(status == 0u && !first.exited(),
          "closing the second copy ends it alone, with status " +
              (status ? std::to_string(*status) : std::string("(still running)")));
}

void checkExit(Copy &copy)
{
    clickCentre(copy.control(ui::exitButton));
    const auto status = copy.exitStatus();
    check(status == 0u, "Exit ends the process with status " +
                            (status ? std::to_string(*status) : std::string("(still running)")));
}

void checkClosing(const Options &options)
{
    struct Way {
        const char *what;
        std::function<void(const Copy &)> close;
    };
    const Way ways[] = {
        {"WM_CLOSE", [](const Copy &c) { PostMessageW(c.window(), WM_CLOSE, 0, 0); }},
        {"the system menu's Close",
         [](const Copy &c) { PostMessageW(c.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4",
         [](const Copy &c) {
             c.toFront();
             press(VK_F4, {VK_MENU});
         }},
    };
    for (const Way &way : ways) {
        Copy copy(options.program);
        if (!check(copy.started(), std::string("a copy starts to be closed by ") + way.what)) {
            continue;
        }
        way.close(copy);
        const auto status = copy.exitStatus();
        check(status == 0u, std::string(way.what) + " ends the process with status " +
                                (status ? std::to_string(*status) : std::string("(still running)")));
    }
}

int run(const Options &options)
{
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    check(systemDpi == options.dpi, format("the system dpi is %d, expected %d", systemDpi, options.dpi));
    {
        wchar_t decimal[8] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
        check(decimal == options.decimal,
              "the user's decimal separator is " + inQuotes(decimal) + ", expected " + inQuotes(options.decimal));
    }

    Copy copy(options.program);
    if (!check(copy.started(),
               "Velmora.exe starts and shows a window of class VelmoraForm1 titled " +
                   inQuotes(wide(ui::formTitle)) +
                   (copy.stray() ? " (found one titled " + inQuotes(textOr(copy.stray())) + ")" : ""))) {
        return 1;
    }
    checkWindow(copy, options);
    checkControls(copy, options);
    const bool inText1 = waitFor([&] { return copy.focus() == copy.control(ui::iamBox); });
    check(inText1, "the focus starts in Text1 (found " + utf8(nameOf(copy.focus())) + ")");
    checkFonts(copy, options);
    checkPicture(copy, options);
    checkCalculate(copy, options);
    checkFocus(copy);
    checkEnterAndEsc(copy);
    checkFailures(copy, options);
    checkTwoCopies(copy, options);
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
    const Row &row = table[0];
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

int main(int argc, char **argv)
{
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
            options.program = wide(value());
        } else if (arg == "--dpi") {
            options.dpi = std::atoi(value().c_str());
        } else if (arg == "--decimal") {
            options.decimal = wide(value());
        } else if (arg == "--reference") {
            options.reference = value();
        } else if (arg == "--accept") {
            options.accept.push_back(namedPath(value()));
        } else if (arg == "--reject") {
            options.reject.push_back(namedPath(value()));
        } else if (arg == "--keep") {
            options.keep = value();
        } else if (arg == "--label") {
            label = value();
        } else if (arg == "--pose") {
            options.pose = value();
        } else if (arg == "--picture-size") {
            const ui::PixelRect r = ui::twipsToPixels(ui::control("Image1").rect, std::atof(value().c_str()));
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
