/*
 * Runs the program in several copies and ends them by the button, by posted messages and by the
 * keyboard, checking the exit status each time. Two of the checks start copies of their own, while
 * checkExit uses up the one it is given. A status that is still missing when the wait runs out
 * compares unequal to 0, so a copy that hangs fails its check and is reported as still running.
 */
#include "checks.h"

#include "report.h"

#include "peer.h"

#include "tests/expected_form.h"

#include <functional>

namespace velmora::driver {

void checkTwoCopies(const Copy &first, const Options &options)
{
    // Arguments meant for other programs' options change nothing.
    Copy second(options.program, L"-platform xcb /? --help C:\\nowhere.txt");
    if (!check(second.started() && second.window() != first.window() && second.pid() != first.pid(),
               "a second copy, started with arguments, opens its own window")) {
        return;
    }
    // Taken before the second copy is touched, so that the comparison after its calculation shows
    // whether the first copy's results moved.
    const auto before = first.results();
    // A vector of three empty strings: all three results must be blank.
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
          "the copies calculate independently: " + narrow(results(second.results())) + " beside " +
              narrow(results(first.results())));
    // Posting returns at once, so the wait for the process to end is left to exitStatus.
    PostMessageW(second.window(), WM_CLOSE, 0, 0);
    const auto status = second.exitStatus();
    check(status == 0u && !first.exited(),
          "closing the second copy ends it alone, with status " +
              (status ? std::to_string(*status) : std::string("(still running)")));
}

// The process is gone after this, so checks that need the copy's window must run before it. The
// check also fails if the table's first host rule stops saying that the desktop's Exit ends the
// program.
void checkExit(Copy &copy)
{
    // A click goes where the pointer is: to the window only if it is in front.
    copy.toFront();
    clickCentre(copy.control(ui::exitButton));
    const auto status = copy.exitStatus();
    // What the table's desktop rule says Exit does.
    check(expected::hostRules[0].host == "desktop" && expected::hostRules[0].exit == "ends" && status == 0u,
          "Exit ends the process with status " +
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
        // Each way needs a fresh copy, as the one before it has been closed; the destructor
        // terminates a copy that did not close, so it cannot disturb the next round.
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

} // namespace velmora::driver
