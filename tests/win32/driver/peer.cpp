/*
 * Reads another process's windows and feeds keys and clicks into the system's input queue. Texts
 * are fetched by messages with a time limit, so a peer that hangs costs a wait and not the whole
 * run. Keys and clicks are built as INPUT records and handed over in batches through one helper.
 * Input goes to whatever has the focus or lies under the pointer, so callers set that up first and
 * then poll for the effect.
 */
#include "peer.h"

#include "report.h"

#include <iterator>
#include <vector>

namespace velmora::driver {

std::wstring className(HWND window)
{
    // Zeroed, so a failed call yields an empty name.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::optional<std::wstring> textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, waitTimeoutMs, &length)) {
        return std::nullopt;
    }
    // Room to spare: the text may grow between the two questions.
    for (std::size_t room = length + 64;; room *= 2) {
        std::wstring text(room, L'\0');
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(text.data()),
                                 SMTO_ABORTIFHUNG, waitTimeoutMs, &copied)) {
            return std::nullopt;
        }
        // WM_GETTEXT cuts the text to fit, so a full buffer may hide a longer text. With a length
        // of 5 the room is 69: 68 characters copied is taken as cut, and 138 is tried next.
        if (copied + 1 < room) {
            text.resize(copied);
            return text;
        }
    }
}

std::wstring textOr(HWND window, const wchar_t *otherwise)
{
    return textOf(window).value_or(otherwise);
}

ui::PixelRect placeOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    // The two corners of the rectangle are mapped as two points. For a window without a parent
    // they stay screen coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

HWND focusOf(DWORD thread)
{
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

namespace {

// These keys share scan codes with the numeric pad; the extended flag tells them apart.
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

} // namespace

// Modifiers go down in order and come up in reverse: Shift+Tab is Shift down, Tab down, Tab up,
// Shift up. One batch keeps other input from slipping in between.
void press(WORD vk, std::initializer_list<WORD> modifiers)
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
            // With KEYEVENTF_UNICODE the UTF-16 unit travels in wScan and wVk stays 0, so the
            // keyboard layout plays no part.
            in.ki.wScan = static_cast<WORD>(c);
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            events.push_back(in);
        }
    }
    send(events);
}

// An absolute move over the virtual screen.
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
    // For y 100 on a desktop 1080 high from 0 this gives 6098, which scales back to 100.49 and so
    // to pixel 100.
    move.mi.dy = static_cast<LONG>(((p.y - top) * 65536.0 + 32768.0) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    send({move});
    const bool there = waitFor(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        },
        "the pointer where it was moved");
    // The button events carry no position and act where the pointer is, hence the wait before
    // them. They are sent even if it timed out; the result tells the caller.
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

} // namespace velmora::driver
