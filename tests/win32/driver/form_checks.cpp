/*
 * Compares what MSAA tells a screen reader about the form with the expected table, first at start
 * and then through the table's calculations. Single windows are read into Read values, and
 * checkReading sets these against the table for the whole form. checkFormCases types each case,
 * clicks Calculate and then follows one of two paths: without a message it checks that the focus
 * stays put, with one it has the message checked and closed before looking at the focus and the
 * live region. COM must be initialized before any of this reading; checkFormAtStart does that,
 * checkFormCases does not.
 */
#include "checks.h"

#include "report.h"

#include "peer.h"

#include "tests/expected_form.h"

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::driver {

namespace {

// Takes over the string: it is freed here and must not be used by the caller afterwards. A null
// BSTR gives an empty text, and SysFreeString accepts null.
std::wstring taken(BSTR text)
{
    std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

// The child ID that means the object itself and not one of its children, as the IAccessible
// getters ask for it.
VARIANT self()
{
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// The MSAA role of each kind of control the table names.
LONG msaaRole(expected::Role role)
{
    // There is no default, so a compiler that warns about unhandled enumerators can point at a new
    // role; until it gets a case, it would be taken for static text.
    switch (role) {
    case expected::Role::button:
        return ROLE_SYSTEM_PUSHBUTTON;
    case expected::Role::textBox:
        return ROLE_SYSTEM_TEXT;
    case expected::Role::label:
        break;
    case expected::Role::picture:
        return ROLE_SYSTEM_GRAPHIC;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

// "Text1", or "#99" for a window that is no control of the description.
std::string controlName(HWND w)
{
    // IDs start at 100 in the order of the description, so 100 is ui::controls[0]. The live
    // region's 99 falls below the range and comes out as "#99", the name checkReading expects for
    // it.
    const int id = GetDlgCtrlID(w);
    return id >= 100 && id < 100 + int(ui::controls.size())
               ? std::string(ui::controls[std::size_t(id - 100)].name)
               : format("#%d", id);
}

// "Label1 Text1 ..."
std::string joined(const std::vector<std::string> &names)
{
    std::string all;
    for (const std::string &name : names) {
        if (!all.empty()) {
            all += ' ';
        }
        all += name;
    }
    return all;
}

// What a screen reader reads of one window: its client object's role, name
// and description.
struct Read {
    HWND window = nullptr;
    // No MSAA role is -1, so a window whose role could not be read never matches the table.
    LONG role = -1;
    std::wstring name, description;
};

// Doesn't fail outright: what cannot be read leaves a placeholder such as "<no name>", which then
// shows up in the check line beside the expected text.
Read readObject(HWND w)
{
    Read read;
    read.window = w;
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&accessible))) ||
        accessible == nullptr) {
        read.name = L"<no object>";
        return read;
    }
    BSTR text = nullptr;
    // A getter may succeed with S_FALSE and a null string when the object has no name. That reads
    // as an empty name, while "<no name>" stands for a call that failed.
    read.name = SUCCEEDED(accessible->get_accName(self(), &text)) ? taken(text) : L"<no name>";
    // Cleared so that the string just freed by taken() cannot be picked up a second time.
    text = nullptr;
    read.description = SUCCEEDED(accessible->get_accDescription(self(), &text)) ? taken(text) : L"<none>";
    VARIANT role{};
    if (SUCCEEDED(accessible->get_accRole(self(), &role)) && role.vt == VT_I4) {
        read.role = role.lVal;
    }
    accessible->Release();
    return read;
}

// The window's children in the order MSAA gives them, as a screen reader
// walks the window: the form's client object's children, each a window
// object, read through the window's own client object.
std::vector<Read> readWindow(HWND form)
{
    std::vector<Read> read;
    IAccessible *client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(form, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&client))) ||
        client == nullptr) {
        return read;
    }
    LONG count = 0;
    client->get_accChildCount(&count);
    // A failed or negative count gives an empty vector, and the call below is then skipped.
    std::vector<VARIANT> children(static_cast<std::size_t>(count > 0 ? count : 0));
    LONG got = 0;
    // AccessibleChildren may deliver fewer children than asked for, so the loop runs to `got` and
    // not to `count`.
    if (count > 0 && SUCCEEDED(AccessibleChildren(client, 0, count, children.data(), &got))) {
        for (LONG i = 0; i < got; ++i) {
            VARIANT &child = children[std::size_t(i)];
            HWND w = nullptr;
            if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
                IAccessible *object = nullptr;
                if (SUCCEEDED(child.pdispVal->QueryInterface(IID_IAccessible,
                                                             reinterpret_cast<void **>(&object))) &&
                    object != nullptr) {
                    // The child is used only to find its window; role and name come from that
                    // window's client object in readObject.
                    WindowFromAccessibleObject(object, &w);
                    object->Release();
                }
            }
            // Releases the child's own reference, separate from the one QueryInterface added and
            // released above.
            VariantClear(&child);
            // A child without a window still takes its place in the list, as "<no window>" in the
            // order, so that it shows as a mismatch and isn't silently dropped.
            read.push_back(w != nullptr ? readObject(w) : Read{});
        }
    }
    client->Release();
    return read;
}

// The whole window as MSAA reads it against the table: the order of its
// children (the live region, where there is one, last), then each control's
// role, name and description as it is `when`.
void checkReading(const Copy &copy, const Options &options, expected::Said expected::Reading::*when,
                  const std::string &moment)
{
    // Used for the order alone. The controls are read again below, each found by its ID, so a
    // wrong order does not upset the comparison of their roles and names.
    const std::vector<Read> read = readWindow(copy.window());
    std::vector<std::string> order, wanted;
    for (const Read &r : read) {
        order.push_back(r.window != nullptr ? controlName(r.window) : "<no window>");
    }
    for (const expected::Reading &r : expected::readingOrder) {
        wanted.emplace_back(r.control);
    }
    if (options.liveRegion) {
        wanted.emplace_back("#99");
    }
    check(order == wanted, moment + ", MSAA reads the window's children in the order " + joined(order) +
                               (order == wanted ? "" : " -- expected " + joined(wanted)));
    for (const expected::Reading &r : expected::readingOrder) {
        // `when` points to a member of Reading and so picks the moment's column of the table:
        // &Reading::atStart makes this r.atStart.
        const expected::Said &said = r.*when;
        const Read got = readObject(copy.control(controlNamed(r.control)));
        const std::wstring name = widen(said.name);
        const std::wstring description = widen(said.description);
        const bool ok = got.role == msaaRole(r.role) && got.name == name && got.description == description;
        check(ok, moment + ", MSAA gives " + std::string(r.control) + format(" the role %ld", got.role) +
                      ", the name " + inQuotes(got.name) + " and the description " +
                      inQuotes(got.description) +
                      (ok ? ""
                          : format(" -- expected the role %ld, ", msaaRole(r.role)) + inQuotes(name) +
                                " and " + inQuotes(description)));
    }
}

// The names MSAA gives the three results.
std::vector<std::wstring> resultNames(const Copy &copy)
{
    std::vector<std::wstring> names;
    for (const ui::Control result : {ui::raaLabel, ui::poutLabel, ui::paLabel}) {
        names.push_back(readObject(copy.control(result)).name);
    }
    return names;
}

} // namespace

void checkFormAtStart(const Copy &copy, const Options &options)
{
    initializeCom();
    checkReading(copy, options, &expected::Reading::atStart, "at start");
    HWND first = copy.control(controlNamed(expected::firstFocus));
    const bool there = waitFor([&] { return copy.focus() == first; });
    check(there, "the focus starts in " + std::string(expected::firstFocus) + " (found " +
                     narrow(nameOf(copy.focus())) + ")");
}

void checkFormCases(const Copy &copy, const Options &options)
{
    // Null where the system has no live region; it is read only under options.liveRegion.
    HWND live = GetDlgItem(copy.window(), 99);
    for (const expected::Case &c : expected::cases) {
        // The results are written with the case's own separator, so a run with "." passes over the
        // cases meant for ",".
        if (widen(c.separator) != options.decimal) {
            continue;
        }
        const std::wstring iam = widen(c.iam), ua0 = widen(c.ua0), uamin = widen(c.uamin);
        const std::string what =
            std::string(c.what) + " (" + narrow(iam + L" / " + ua0 + L" / " + uamin) + ")";
        const std::vector<std::wstring> results{widen(c.raa), widen(c.pout), widen(c.pa)};
        // Stops at the first box that does not take its text; the case is then given up, as a
        // calculation on other inputs would say nothing about it.
        const bool typed = copy.typeInto(ui::iamBox, iam) && copy.typeInto(ui::ua0Box, ua0) &&
                           copy.typeInto(ui::uaminBox, uamin);
        if (!check(typed, what + ": typed into the three boxes")) {
            continue;
        }
        copy.toFront();
        HWND calculate = copy.control(ui::calculateButton);
        clickCentre(calculate);
        // Waits for whichever sign of the click the case promises. The outcome of the wait is not
        // used: if the time runs out, the checks below read the state again and say what was
        // found.
        if (c.message.empty()) {
            waitFor([&] { return copy.results() == results; });
        } else {
            waitFor([&] { return !copy.messageBoxes().empty(); });
        }
        // What MSAA names the results while the message is up: what a screen
        // reader finds behind it.
        const std::vector<std::wstring> names = resultNames(copy);
        check(copy.results() == results && names == results,
              what + ": the results read " + narrow(driver::results(copy.results())) + ", MSAA names them " +
                  narrow(driver::results(names)) + ", expected " + narrow(driver::results(results)));
        // While a message is up the live region says nothing: the message is read.
        const std::wstring heard = c.message.empty() ? widen(c.announcement) : std::wstring();
        if (options.liveRegion) {
            const std::wstring said = readObject(live).name;
            check(said == heard,
                  what + ": the live region says " + inQuotes(said) + ", expected " + inQuotes(heard));
        }
        if (c.message.empty()) {
            check(copy.messageBoxes().empty() && copy.focus() == calculate,
                  what + ": no message, the focus stays on Command1 (found " + narrow(nameOf(copy.focus())) +
                      ")");
            // The full reading is done only for the case named like the table's first; the other
            // cases compare just the results and the announcement. The column follows the
            // separator, since the names contain the formatted numbers.
            if (c.what == expected::cases.front().what) {
                checkReading(copy, options,
                             options.decimal == L"," ? &expected::Reading::afterComma
                                                     : &expected::Reading::afterPoint,
                             "after " + what);
            }
            continue;
        }
        // Must come after the readings above, which need the message still up: this closes it, and
        // the focus and the announcement checked next depend on that.
        checkMessage(copy, what, widen(c.message), results);
        HWND focus = copy.control(controlNamed(c.focusAfter));
        const bool there = waitFor([&] { return copy.focus() == focus; });
        check(there, what + ": once the message is closed the focus is in " + std::string(c.focusAfter) +
                         " (found " + narrow(nameOf(copy.focus())) + ")");
        if (className(focus) == L"Edit") {
            // Its whole text selected, so that typing replaces it.
            const auto length = static_cast<DWORD>(textOr(focus, L"").size());
            // The start comes in the low word and the end in the high word: "1000" selected whole
            // gives 0 and 4. An empty box does not pass, since its selection of 0 to 0 would prove
            // nothing.
            const auto selection = static_cast<DWORD>(SendMessageW(focus, EM_GETSEL, 0, 0));
            check(LOWORD(selection) == 0 && HIWORD(selection) == length && length > 0,
                  what + ": " + std::string(c.focusAfter) + "'s text is selected whole (from " +
                      std::to_string(LOWORD(selection)) + " to " + std::to_string(HIWORD(selection)) +
                      " of " + std::to_string(length) + ")");
        }
        if (options.liveRegion) {
            // Then the results the calculation did set are said.
            const std::wstring want = widen(c.announcement);
            // The text is set only after the message has closed, so it is polled for, then read
            // once more for the check line.
            waitFor([&] { return readObject(live).name == want; });
            const std::wstring said = readObject(live).name;
            check(said == want, what + ": once the message is closed the live region says " + inQuotes(said) +
                                    ", expected " + inQuotes(want));
        }
    }
}

// Gives the first case with exactly this name, whatever its separator. A name the table lacks is a
// mistake in the driver and ends it with status 2, as controlNamed does.
std::wstring expectedMessage(std::string_view what)
{
    for (const expected::Case &c : expected::cases) {
        if (c.what == what) {
            return widen(c.message);
        }
    }
    std::fprintf(stderr, "driver: the table has no case \"%.*s\"\n", static_cast<int>(what.size()),
                 what.data());
    std::exit(2);
}

} // namespace velmora::driver
